// A device's distance counter with glitches of any pattern read as the
// distance ridden: spikes, values of 0, values that are no number or below
// 0, alone, in pairs, on every other sample, at the first and the last
// sample. Whatever the pattern, the distance never falls, ends within the
// glitched samples' own steps of the steady ride, and no step is faster than
// the ride around it.

#include <gtest/gtest.h>

#include "model/ridden_distance.h"
#include "model/ridden_steps.h"

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// The distance of each sample, read as a reader reads the counter: sample by
// sample, with the values after it to look at, and each sample's seconds
// where Seconds gives them.
std::vector<double> Ridden(const std::vector<double>& counter, const std::vector<double>& seconds = {}) {
  std::vector<double> km(counter.size());
  int at = 0;
  const RiddenDistance::Upcoming upcoming = [&](int ahead) -> std::optional<double> {
    if (at + ahead >= int(counter.size())) return std::nullopt;
    return counter[size_t(at + ahead)];
  };
  RiddenDistance ridden;
  for (at = 0; at < int(counter.size()); ++at)
    km[size_t(at)] = ridden.Next(counter[size_t(at)], at > 0 ? km[size_t(at - 1)] : 0.0, upcoming,
                                 seconds.empty() ? std::nullopt : std::optional<double>(seconds[size_t(at)]));
  return km;
}

std::vector<double> Steady(int samples, double stepKm) {
  std::vector<double> counter(size_t(samples), 0.0);
  for (int i = 0; i < samples; ++i) counter[size_t(i)] = stepKm * i;
  return counter;
}

// What every reading of a steady counter with Affected samples glitched
// must hold; Why names the case.
void ExpectSteadyRide(const std::vector<double>& km, double stepKm, int affected, const std::string& why) {
  const double steady = stepKm * double(km.size() - 1);
  for (size_t i = 1; i < km.size(); ++i) {
    ASSERT_GE(km[i], km[i - 1]) << why << ": the distance falls at sample " << i;
    ASSERT_LE(km[i] - km[i - 1], 1.2 * stepKm + 1e-9) << why << ": sample " << i << " is faster than the ride";
  }
  EXPECT_LE(km.back(), steady + 1e-9) << why;
  EXPECT_GE(km.back(), steady - stepKm * affected - 1e-9) << why;
}

struct Pattern {
  const char* name;
  int samples;
  double stepKm;
  std::function<void(std::vector<double>&)> glitch;
  int affected;
};

TEST(RiddenDistanceTest, GlitchesOfAnyPatternAreNoDistance) {
  constexpr double kSpike = 4000;
  const Pattern patterns[] = {
      {"a spike followed by 0", 200, 0.1, [](auto& c) { c[100] = kSpike, c[101] = 0; }, 2},
      {"two spikes two apart", 200, 0.1, [](auto& c) { c[100] = c[102] = kSpike; }, 2},
      {"ten spikes on every other sample", 200, 0.1,
       [](auto& c) {
         for (int i = 0; i < 10; ++i) c[size_t(100 + 2 * i)] = kSpike;
       },
       10},
      {"0 followed by a spike", 200, 0.1, [](auto& c) { c[100] = 0, c[101] = kSpike; }, 2},
      {"a negative value on every other sample", 200, 0.1,
       [](auto& c) {
         for (size_t i = 1; i < c.size(); i += 2) c[i] = -1;
       },
       100},
      {"+1 km on every other sample", 200, 0.1,
       [](auto& c) {
         for (size_t i = 1; i < c.size(); i += 2) c[i] += 1;
       },
       100},
      {"+1 km in the last sample", 200, 0.1, [](auto& c) { c.back() += 1; }, 1},
      {"+1 km in the last two samples", 200, 0.1, [](auto& c) { c[198] += 1, c[199] += 1; }, 2},
      {"+1 km on every other sample from the first", 200, 0.1,
       [](auto& c) {
         for (size_t i = 0; i < c.size(); i += 2) c[i] += 1;
       },
       100},
      {"a spike in the last sample", 200, 0.1, [](auto& c) { c.back() = kSpike; }, 1},
      {"54,000 1-s samples, a spike on every other", 54000, 0.005,
       [](auto& c) {
         for (size_t i = 1; i < c.size(); i += 2) c[i] = kSpike;
       },
       27000},
      {"54,000 1-s samples, a spike on every other from the first", 54000, 0.005,
       [](auto& c) {
         for (size_t i = 0; i < c.size(); i += 2) c[i] = kSpike;
       },
       27000},
  };
  for (const Pattern& p : patterns) {
    std::vector<double> counter = Steady(p.samples, p.stepKm);
    p.glitch(counter);
    std::vector<double> seconds(counter.size());
    // At 18 km/h.
    for (size_t i = 0; i < seconds.size(); ++i) seconds[i] = 200 * p.stepKm * double(i);
    const std::vector<double> km = Ridden(counter, seconds);
    ExpectSteadyRide(km, p.stepKm, p.affected, p.name);
    // A glitch on every other sample costs at most the last sample: the
    // ride is not halved.
    EXPECT_GE(km.back(), p.stepKm * (p.samples - 2) - 1e-9) << p.name;
  }
}

// A device that restarts counts from 0 again; a ride that ends faster than
// it went. Read with the samples' times, the ride keeps what was ridden: a
// restart after 0,1 to 0,3 km keeps what was counted, its own step and the
// samples of 0 a booting device writes ride as the steps before them, and
// three samples at four or five times the ride's pace at the end are its
// finish. Glitched first values are no distance.
TEST(RiddenDistanceTest, ARestartCostsNothingAndAFastFinishIsRidden) {
  const struct {
    const char* name;
    std::vector<double> counter;
    double stepSeconds;
    double ridden;
  } cases[] = {
      {"restart after 0,1 km", {0, 0.1, 0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}, 20, 1.2},
      {"restart after 0,2 km", {0, 0.1, 0.2, 0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}, 20, 1.3},
      {"restart after 0,3 km", {0, 0.1, 0.2, 0.3, 0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}, 20, 1.4},
      {"restart after 0,1 km with three boot samples of 0",
       {0, 0.1, 0, 0, 0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0},
       20,
       1.4},
      {"restart in the middle", {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0, 0.1, 0.2, 0.3, 0.4, 0.5}, 20, 1.2},
      // A device booting as the ride starts: three samples of 0, then the
      // count of the minute at 28 km/h before the ride slows to 18.
      {"three boot samples of 0 at the start",
       {0, 0, 0, 0.47, 0.57, 0.67, 0.77, 0.87, 0.97, 1.07, 1.17, 1.27, 1.37},
       20,
       1.37},
      {"restart with three boot samples of 0",
       {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0, 0, 0, 0.1, 0.2, 0.3, 0.4, 0.5},
       20,
       1.4},
      {"climb at 10 km/h ending at 40 km/h", {0, 0.0556, 0.1111, 0.1667, 0.2222, 0.2778, 0.3333, 0.3889, 0.4444, 0.5,
                                              0.5556, 0.7778, 1.0, 1.2222},
       20, 1.2222},
      // A counter that comes back from a drop-out of 0 at the pace before
      // it is no restart.
      {"drop-out of 0", {0, 1, 0, 2, 3}, 60, 3},
      // A first value far above the later ones is a glitch, not a restart,
      // and so is a spike after a first value above the count: the count
      // starts where the values go on.
      {"first value above the later ones", {4, 0.009, 1.009, 2.009}, 60, 2},
      {"first value 1 km above the count, then a spike",
       {1, 4000, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2},
       20,
       1.0},
      {"ride at 15 km/h ending at 50 km/h", {0, 0.0417, 0.0833, 0.125, 0.1667, 0.2083, 0.25, 0.2917, 0.3333, 0.375,
                                             0.4167, 0.5556, 0.6944, 0.8333},
       10, 0.8333},
  };
  for (const auto& c : cases) {
    std::vector<double> seconds(c.counter.size());
    for (size_t i = 0; i < seconds.size(); ++i) seconds[i] = c.stepSeconds * double(i);
    const std::vector<double> km = Ridden(c.counter, seconds);
    for (size_t i = 1; i < km.size(); ++i) ASSERT_GE(km[i], km[i - 1]) << c.name << " " << i;
    EXPECT_NEAR(km.back(), c.ridden, 1e-9) << c.name;
  }
}

// A counter in 10-m units on a walk of 3,3 m a sample rises every third
// sample; restarting, it reads 0 until it has counted its first 10 m again.
// Its step into the restart is a whole unit where the walk was more than
// half into it, else none (half a unit would read as a finer counter's), and
// the samples of 0 after it counted through (no device booting): the walk
// keeps its distance within a unit a count, wherever between its rises it
// restarts.
TEST(RiddenDistanceTest, ACoarseCounterRestartingKeepsTheWalksDistance) {
  const double perSample = 10.0 / 3 / 1000;
  for (int restartAt = 30; restartAt < 33; ++restartAt) {
    std::vector<double> counter, seconds;
    for (int k = 0; k < 60; ++k) {
      const double counted = (k < restartAt ? k : k - restartAt) * perSample;
      counter.push_back(std::floor(counted * 100 + 1e-9) / 100);
      seconds.push_back(2.0 * k);
    }
    const std::vector<double> km = Ridden(counter, seconds);
    for (size_t i = 1; i < km.size(); ++i) {
      ASSERT_GE(km[i], km[i - 1]) << restartAt << " " << i;
      const double units = (km[i] - km[i - 1]) * 100;
      EXPECT_NEAR(units, std::round(units), 1e-6) << "restart at sample " << restartAt << ", step " << i;
    }
    // Each count loses the part of a unit it held at its end, no more; the
    // restart counts the unit the rider was more than half into, no more
    // than half a unit beyond what was ridden.
    EXPECT_LE(km.back(), 59 * perSample + 0.005 + 1e-9) << "restart at sample " << restartAt;
    EXPECT_GE(km.back(), 59 * perSample - 0.020) << "restart at sample " << restartAt;
  }
}

// A 10-m counter shows each unit at one sample and holds the count at
// others: a swimmer's at 2-s samples a unit every six or seven samples, a
// walker's at 10-s samples three units in four samples. A glitch at any of
// its samples (a spike, a 0, no number, below 0) holds the count there or
// shows the unit, never a part of it: every step stays whole units, and the
// ride rides as long as without the glitch (a part would read as a slow step
// beside a unit, or a pair of them as a stop across a sample).
TEST(RiddenDistanceTest, AGlitchAmongACountersUnitsLeavesWholeUnits) {
  const struct {
    const char* name;
    double metresPerSample;
    double seconds;
  } rides[] = {{"swim", 1.56, 2}, {"walk", 7.8, 10}};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& ride : rides) {
    for (const double glitch : {4000.0, 0.0, nan, -0.01}) {
      for (int at = 40; at < 48; ++at) {
        const std::string where = std::string(ride.name) + ", " + std::to_string(glitch) + " at " + std::to_string(at);
        std::vector<double> counter, seconds;
        for (int k = 0; k < 90; ++k) {
          counter.push_back(std::floor(k * ride.metresPerSample / 10 + 1e-9) / 100);
          seconds.push_back(ride.seconds * k);
        }
        const double clean = DecideRiddenSteps(seconds, Ridden(counter, seconds), 2).MovingSeconds;
        counter[size_t(at)] = glitch;
        const std::vector<double> km = Ridden(counter, seconds);
        for (size_t i = 1; i < km.size(); ++i) {
          ASSERT_GE(km[i], km[i - 1]) << where << ", step " << i;
          const double units = (km[i] - km[i - 1]) * 100;
          EXPECT_NEAR(units, std::round(units), 1e-6) << where << ", step " << i;
        }
        EXPECT_NEAR(km.back(), counter.back(), 1e-9) << where;
        EXPECT_NEAR(DecideRiddenSteps(seconds, km, 2).MovingSeconds, clean, 1e-6) << where;
      }
    }
  }
}

// Up to three spikes, values of 0, values that are no number or below 0 at
// random places of a steady counter of 20-s samples, near its start and its
// end more often. Timed: the reader gives the samples' seconds; then a value
// 1 km above the count in the last samples is a glitch too, and the last sample comes a minute
// after the one before as often as not (a pause, its three steps ridden).
void ExpectRandomPlacementsAreNoDistance(bool timed) {
  constexpr int kSamples = 200;
  constexpr double kStep = 0.1;
  std::mt19937 random(timed ? 20261217 : 20261216);
  for (int placement = 0; placement < 30000; ++placement) {
    std::vector<double> counter = Steady(kSamples, kStep);
    std::vector<double> seconds(kSamples);
    for (int i = 0; i < kSamples; ++i) seconds[size_t(i)] = 20.0 * i;
    if (timed && random() % 2 == 0) {
      counter.back() += 2 * kStep;
      seconds.back() += 40;
    }
    const std::vector<double> truth = counter;
    const int glitches = 1 + int(random() % 3);
    std::set<int> affected;
    std::string why = std::string(timed ? "timed " : "") + "placement " + std::to_string(placement) + ":";
    for (int g = 0; g < glitches; ++g) {
      const int where = int(random() % 4);
      const int sample = where == 0   ? int(random() % 6)
                         : where == 1 ? kSamples - 1 - int(random() % 6)
                         : where == 2 ? kSamples / 2 + int(random() % 8)
                                      : int(random() % kSamples);
      // A value 1 km above the count (ten times the ride's step) in the last
      // samples, where no values after it tell.
      const int kind = int(random() % (timed && sample >= kSamples - 6 ? 5 : 4));
      // Spikes of 100 km up to 10 million km.
      const double spike = std::pow(10.0, 2 + int(random() % 6)) * (1 + int(random() % 9));
      const double glitch[] = {spike, 0.0, NAN, -5.0, truth[size_t(sample)] + 1};
      counter[size_t(sample)] = glitch[kind];
      affected.insert(sample);
      why += " " + std::to_string(sample) + "=" + std::to_string(counter[size_t(sample)]);
    }
    // What the glitched samples rode: the step to each (the first's, the
    // step after it).
    double ownKm = 0;
    for (int i : affected) ownKm += i > 0 ? truth[size_t(i)] - truth[size_t(i - 1)] : truth[1] - truth[0];
    const std::vector<double> km = Ridden(counter, timed ? seconds : std::vector<double>());
    for (size_t i = 1; i < km.size(); ++i) {
      ASSERT_GE(km[i], km[i - 1]) << why << ": the distance falls at sample " << i;
      const double pace = kStep / 20 * (seconds[i] - seconds[i - 1]);
      ASSERT_LE(km[i] - km[i - 1], 1.2 * pace + 1e-9) << why << ": sample " << i << " is faster than the ride";
    }
    ASSERT_LE(km.back(), truth.back() + 1e-9) << why;
    ASSERT_GE(km.back(), truth.back() - ownKm - 1e-9) << why;
  }
}

TEST(RiddenDistanceTest, UpToThreeGlitchesAnywhereAreNoDistance) { ExpectRandomPlacementsAreNoDistance(false); }

TEST(RiddenDistanceTest, UpToThreeGlitchesAnywhereAreNoDistanceByTheSamplesTimes) {
  ExpectRandomPlacementsAreNoDistance(true);
}

}  // namespace
