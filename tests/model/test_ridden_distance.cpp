// A device's distance counter with glitches of any pattern read as the
// distance ridden: spikes, values of 0, values that are no number or below
// 0, alone, in pairs, on every other sample, at the first and the last
// sample. Whatever the pattern, the distance never falls, ends within the
// glitched samples' own steps of the steady ride, and no step is faster than
// the ride around it.

#include <gtest/gtest.h>

#include "model/ridden_distance.h"

#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// The distance of each sample, read as a reader reads the counter: sample by
// sample, with the values after it to look at.
std::vector<double> Ridden(const std::vector<double>& counter) {
  std::vector<double> km(counter.size());
  int at = 0;
  const RiddenDistance::Upcoming upcoming = [&](int ahead) -> std::optional<double> {
    if (at + ahead >= int(counter.size())) return std::nullopt;
    return counter[size_t(at + ahead)];
  };
  RiddenDistance ridden;
  for (at = 0; at < int(counter.size()); ++at)
    km[size_t(at)] = ridden.Next(counter[size_t(at)], at > 0 ? km[size_t(at - 1)] : 0.0, upcoming);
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
      // But for the last sample: without the samples' times a last step ten
      // times the pace may be one after a pause.
      {"+1 km on every other sample", 200, 0.1,
       [](auto& c) {
         for (size_t i = 1; i + 1 < c.size(); i += 2) c[i] += 1;
       },
       99},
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
    const std::vector<double> km = Ridden(counter);
    ExpectSteadyRide(km, p.stepKm, p.affected, p.name);
    // A glitch on every other sample costs at most the last sample: the
    // ride is not halved.
    EXPECT_GE(km.back(), p.stepKm * (p.samples - 2) - 1e-9) << p.name;
  }
}

// Up to three spikes, values of 0, values that are no number or below 0 at
// random places of a steady counter, near its start and its end more often.
TEST(RiddenDistanceTest, UpToThreeGlitchesAnywhereAreNoDistance) {
  constexpr int kSamples = 200;
  constexpr double kStep = 0.1;
  std::mt19937 random(20261216);
  for (int placement = 0; placement < 30000; ++placement) {
    std::vector<double> counter = Steady(kSamples, kStep);
    const int glitches = 1 + int(random() % 3);
    std::set<int> affected;
    std::string why = "placement " + std::to_string(placement) + ":";
    for (int g = 0; g < glitches; ++g) {
      const int where = int(random() % 4);
      const int sample = where == 0   ? int(random() % 6)
                         : where == 1 ? kSamples - 1 - int(random() % 6)
                         : where == 2 ? kSamples / 2 + int(random() % 8)
                                      : int(random() % kSamples);
      const int kind = int(random() % 4);
      // Spikes of 100 km up to 10 million km.
      const double spike = std::pow(10.0, 2 + int(random() % 6)) * (1 + int(random() % 9));
      counter[size_t(sample)] = kind == 0 ? spike : kind == 1 ? 0.0 : kind == 2 ? NAN : -5.0;
      affected.insert(sample);
      why += " " + std::to_string(sample) + "=" + std::to_string(counter[size_t(sample)]);
    }
    ExpectSteadyRide(Ridden(counter), kStep, int(affected.size()), why);
    if (HasFailure()) return;
  }
}

}  // namespace
