// Which stretches without distance were stops: the step that ends each one
// decides, whatever the sampling.

#include <gtest/gtest.h>

#include "model/geo_utils.h"
#include "model/ride_maximum.h"
#include "model/ridden_steps.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "support/empty_import_test.h"
#include "support/rider_speeds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

// A ride at Kmh sampled every Interval seconds for Samples samples; the
// samples in [HeldFrom, HeldTo) keep the distance of HeldFrom. Stood: the
// rider stood there (the distance goes on from where it stopped), else the
// counter caught up.
struct Series {
  std::vector<double> clock;
  std::vector<double> km;
};

Series Steady(int samples, double interval, double kmh, int heldFrom = -1, int heldTo = -1, bool stood = false) {
  Series s;
  double km = 0;
  for (int i = 0; i < samples; ++i) {
    s.clock.push_back(i * interval);
    if (i > 0 && !(i >= heldFrom && i < heldTo)) {
      km += kmh * interval / 3600;
      if (!stood && i == heldTo) km += (heldTo - heldFrom) * kmh * interval / 3600;
    }
    s.km.push_back(km);
  }
  return s;
}

// A step slower than the riding level stood, but its distance was ridden:
// at the pace around it, so the net average never passes that pace. A ride
// at 18 km/h every 10 s with one step of Metres in a minute: the device
// paused for 50 s (auto-pause while its rider stood, or a lost signal). A
// step over it above the level but below half the pace held a stop: it
// rides its braking (2 m/s²) and its start (1 m/s²), 3,75 s more than its
// distance at the pace (before, it rode its whole minute); one at more
// than half the pace rode on through the pause.
TEST(RiddenSteps, ASlowStepRidesOnlyItsDistanceAtThePace) {
  const struct {
    double metres;
    double level;
    double moving;  // seconds
  } cases[] = {
      {50, 5, 990 + 10},      // 3 km/h, below the level: 50 m at 18 km/h
      {100, 5, 990 + 23.75},  // 6 km/h: 100 m at 18 km/h, braking and starting
      {5, 5, 990 + 1},        // a few metres creeping at a stop
      {50, 2, 990 + 13.75},   // 3 km/h above a lower level: the same
      {200, 5, 990 + 60},     // 12 km/h, two thirds of the pace, rides its minute
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.metres);
    Series s = Steady(100, 10, 18);
    s.clock.push_back(s.clock.back() + 60);
    s.km.push_back(s.km.back() + c.metres / 1000);
    const RiddenSteps ridden = DecideRiddenSteps(s.clock, s.km, c.level);
    EXPECT_NEAR(ridden.MovingSeconds, c.moving, 1e-6);
    EXPECT_NEAR(ridden.MaxKmh, 18, 1e-6);
    EXPECT_LE(s.km.back() * 3600 / ridden.MovingSeconds, ridden.MaxKmh + 1e-6);
  }
}

TEST(RiddenSteps, TheStepThatEndsAStretchDecidesWhetherItStood) {
  const struct {
    const char* name;
    Series series;
    double moving;  // seconds
    double maxKmh;
  } cases[] = {
      {"never stood", Steady(101, 1, 28.8), 100, 28.8},
      // One sample standing between ordinary steps, without braking or
      // starting, is what a counter whose unit is an interval's distance
      // shows of a skipped unit: it rides.
      {"a standstill of one sample at 1-s points", Steady(101, 1, 28.8, 50, 51, true), 100, 28.8},
      {"a stop of two samples at 1-s points", Steady(101, 1, 28.8, 50, 52, true), 98, 28.8},
      {"a stop of 9 s at 1-s points", Steady(101, 1, 28.8, 50, 59, true), 91, 28.8},
      {"a stop of 60 s at 5-s points", Steady(101, 5, 28.8, 50, 62, true), 440, 28.8},
      {"a counter held for 30 s at 1-s samples", Steady(101, 1, 28.8, 50, 80), 100, 28.8},
      {"a counter held for 50 s at 10-s samples", Steady(101, 10, 36, 50, 55), 1000, 36},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RiddenSteps ridden = DecideRiddenSteps(c.series.clock, c.series.km, 2);
    EXPECT_NEAR(ridden.MovingSeconds, c.moving, 1e-6);
    EXPECT_NEAR(ridden.MaxKmh, c.maxKmh, 1e-6);
    for (size_t i = 1; i < ridden.Km.size(); ++i) EXPECT_GE(ridden.Km[i], ridden.Km[i - 1]);
    EXPECT_NEAR(ridden.Km.back(), c.series.km.back(), 1e-9);
  }
}

TEST(RiddenSteps, ACounterInCoarseUnitsRidesAtItsPace) {
  // 18 km/h at 1-s samples counted in whole 10 m: 0, 0, 10, 10, 20, ...
  Series s;
  for (int i = 0; i <= 600; ++i) {
    s.clock.push_back(i);
    s.km.push_back(0.01 * (i / 2));
  }
  const RiddenSteps ridden = DecideRiddenSteps(s.clock, s.km, 2);
  EXPECT_NEAR(ridden.MovingSeconds, 600, 1e-6);
  EXPECT_NEAR(ridden.MaxKmh, 18, 1e-6);
  for (size_t i = 1; i < s.km.size(); ++i) {
    EXPECT_NEAR(ridden.Kmh[i], 18, 1e-6) << i;
    EXPECT_NEAR(ridden.Km[i], 0.005 * i, 1e-9) << i;
  }
}

// A rider a little slower than the counter's unit an interval: a swimmer at
// 3.5 km/h counted in whole metres every second, a runner at 6.8 km/h in
// whole 10 m every 5 s. Now and then a sample shows no new unit, and the
// stretch rides at the pace of whole units around it. So does a swimmer at
// 3.5 km/h counted in whole 10 m every 20 s, whose samples show 20 m and
// now and then 10 m, below the riding level: one unit short of the pace.
TEST(RiddenSteps, ARiderJustSlowerThanAUnitAnIntervalSkipsAUnitAndRides) {
  const struct {
    double interval, kmh, unitMetres;
  } cases[] = {{1, 3.5, 1}, {5, 6.8, 10}, {20, 3.5, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kmh);
    Series s;
    for (int i = 0; i * c.interval <= 1800; ++i) {
      s.clock.push_back(i * c.interval);
      s.km.push_back(std::floor(i * c.interval * c.kmh / 3.6 / c.unitMetres + 1e-9) * c.unitMetres / 1000);
    }
    const RiddenSteps ridden = DecideRiddenSteps(s.clock, s.km, 2);
    EXPECT_NEAR(ridden.MovingSeconds, 1800, c.interval);
  }
}

// A counter in whole 10 m that cannot show one interval's distance (every
// few samples it shows none) at 28.8 km/h at 1-s samples and 14.4 km/h at
// 2-s samples: it rides throughout, and red lights of 9 s among it still
// stand. The riding time is the samples' within what the counter cannot
// tell: where in its last 10 m before a stop the rider stood.
TEST(RiddenSteps, ACounterThatCannotShowAnIntervalsDistanceRidesBetweenItsStops) {
  for (const double interval : {1.0, 2.0}) {
    for (const int stops : {0, 10}) {
      const double kmh = 28.8 / interval;
      SCOPED_TRACE(std::to_string(interval) + "-s samples, " + std::to_string(stops) + " stops");
      Series s;
      double clock = 0, ridden = 0, riding = 0;
      for (int i = 0; i <= 1200; ++i) {
        if (stops > 0 && i > 0 && i % (1200 / stops) == 0 && i < 1200) {
          // Nine seconds standing, a sample a second interval.
          for (double t = interval; t <= 9; t += interval) {
            s.clock.push_back(clock + t);
            s.km.push_back(s.km.back());
          }
          clock += 9;
        }
        if (i > 0) {
          clock += interval;
          ridden += kmh * interval / 3600;
          riding += interval;
        }
        s.clock.push_back(clock);
        s.km.push_back(0.01 * std::floor(ridden * 100 + 1e-9));
      }
      const RiddenSteps steps = DecideRiddenSteps(s.clock, s.km, 2);
      // Up to 10 m of riding at each stop is the counter's to hide.
      EXPECT_NEAR(steps.MovingSeconds, riding, 0.01 * 3600 / kmh * stops + interval);
      for (size_t i = 1; i < steps.Km.size(); ++i) EXPECT_GE(steps.Km[i], steps.Km[i - 1]);
    }
  }
}

// A ride sampled every Interval seconds from a rider's speed (m/s) over
// time; Shown gives the seconds whose distance a sample shows (a held or
// lagging fix shows an earlier one).
Series Sampled(double seconds, double interval, const std::function<double(double)>& speed,
               const std::function<double(double)>& shown = [](double t) { return t; }) {
  // The rider's distance every tenth of a second.
  std::vector<double> metres{0};
  for (double t = 0.1; t <= seconds + 1e-9; t += 0.1)
    metres.push_back(metres.back() + 0.05 * (speed(t - 0.1) + speed(t)));
  const auto at = [&](double t) { return metres[static_cast<std::size_t>(std::lround(std::max(0.0, t) * 10))]; };
  Series s;
  for (double t = 0; t <= seconds + 1e-9; t += interval) {
    s.clock.push_back(t);
    s.km.push_back(at(shown(t)) / 1000);
  }
  return s;
}

// Where the missed metres go decides: after a held fix the next steps carry
// them, after a stop they do not.
TEST(RiddenSteps, AHoldIsMadeUpAndAStopIsNot) {
  const auto run = [](double) { return 2.5; };  // 9 km/h
  const auto swim = [](double) { return 3 / 3.6; };
  const RiderSpeed swimRests = StoppingAt(3 / 3.6, 400, 30, 8);
  // A watch holds every 23rd fix 3 s and lags by that 4 s more.
  const auto heldEvery23 = [](double t) {
    const int k = int(t) % 23;
    return t < 23 || k == 0 || k > 7 ? t : t - std::min(k, 3);
  };
  const struct {
    const char* name;
    Series series;
    double moving;  // seconds
    double tolerance;
    double maxKmh;
  } cases[] = {
      // A watch that repeats every 7th fix and makes it up three steps
      // later; one that holds every 9th fix for 2 s.
      {"a run, every 7th fix held 1 s, made up three steps later",
       Sampled(3600, 1, run, [](double t) { return int(t) % 7 < 3 && t > 0 ? t - 1 : t; }), 3600, 1, 9},
      {"a run, every 9th fix held 2 s, made up at once",
       Sampled(3600, 1, run, [](double t) { return int(t) % 9 < 2 && t > 1 ? t - 1 - int(t) % 9 : t; }), 3600, 1, 9},
      // Twenty 9-s red lights at 1-s samples, braking and starting: 3:00
      // stood.
      {"twenty 9-s lights at 1-s samples", Sampled(1400, 1, StoppingAt(8, 60, 9, 20)),
       RidingSeconds(1400, StoppingAt(8, 60, 9, 20)), 20, 28.8},
      // 20 km/h at 20-s samples, a 20-s stop, then a brisk start (1 m/s²)
      // into a descent at 45 km/h.
      {"a 20-s stop at 20-s samples, a brisk start into a descent",
       Sampled(1200, 20,
               [](double t) {
                 if (t >= 597.2 && t < 600) return (600 - t) * 2;
                 if (t >= 600 && t < 620) return 0.0;
                 if (t >= 620 && t < 720) return std::min(12.5, t - 620);
                 return 20 / 3.6;
               }),
       1180, 3, 45},
      // A counter stalled 16 s while the rider sprints from 16,5 to
      // 40,5 km/h, then 101 m in a second: the pace of both sides together
      // (the sprint's) asks more of the stretch than it missed; it was taken
      // for a stop and its make-up for a step of 364 km/h.
      {"a counter stalled 16 s through a sprint at 1-s samples",
       Sampled(1200, 1,
               [](double t) { return (16.5 + 24 * std::clamp((t - 606) / 12, 0.0, 1.0)) / 3.6; },
               [](double t) { return t >= 600 && t < 616 ? 600.0 : t; }),
       1200, 1, 40.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RiddenSteps ridden = DecideRiddenSteps(c.series.clock, c.series.km, 2);
    EXPECT_NEAR(ridden.MovingSeconds, c.moving, c.tolerance);
    EXPECT_NEAR(ridden.MaxKmh, c.maxKmh, 0.02 * c.maxKmh);
    for (size_t i = 1; i < ridden.Km.size(); ++i) EXPECT_GE(ridden.Km[i], ridden.Km[i - 1]);
    EXPECT_NEAR(ridden.Km.back(), c.series.km.back(), 1e-9);
    const double net = ridden.Km.back() * 3600 / ridden.MovingSeconds;
    EXPECT_LE(ridden.Km.back() * 3600 / c.series.clock.back(), net + 1e-9);
    EXPECT_LE(net, ridden.MaxKmh + 1e-6);
  }
  // A fix held within one step of a slow swim leaves the step short, below
  // the level, and a step after it makes it up: the step swam its whole
  // time (before, at 5-s samples: 56:02 of 1:00:00). Its rests still stand.
  const struct {
    const char* name;
    Series series;
    double moving;  // seconds
    double tolerance;
  } swims[] = {
      {"a swim at 3 km/h, 2-s samples, every 23rd fix held 3 s", Sampled(3600, 2, swim, heldEvery23), 3600, 2},
      {"a swim at 3 km/h, 5-s samples, every 23rd fix held 3 s", Sampled(3600, 5, swim, heldEvery23), 3600, 5},
      {"a swim with eight 30-s rests, 5-s samples, every 23rd fix held 3 s",
       Sampled(3600, 5, swimRests, heldEvery23), RidingSeconds(3600, swimRests), 8 * 2},
  };
  for (const auto& c : swims) {
    SCOPED_TRACE(c.name);
    const RiddenSteps ridden = DecideRiddenSteps(c.series.clock, c.series.km, 2);
    EXPECT_NEAR(ridden.MovingSeconds, c.moving, c.tolerance);
    EXPECT_NEAR(ridden.Km.back(), c.series.km.back(), 1e-9);
  }
}

// At coarse samples the step into a stop holds the braking and some of the
// standing, the step out of it some standing and the start: each rides only
// what its distance needs braking from the pace or starting up to it. A
// rider at 25 km/h with eight stops of 12 s to 5 minutes, braking at 2 m/s²
// and starting at 1 m/s², sampled every 10 or 20 s: a stretch without
// distance stood, and its neighbours rode their braking and starting.
TEST(RiddenStepsAroundAStop, BrakingAndStartingRideOnlyTheirOwnTime) {
  const RiderSpeed rider = StoppingAt(25 / 3.6, {{207, 12},
                                                 {431, 47},
                                                 {702, 25},
                                                 {983, 300},
                                                 {1519, 90},
                                                 {1766, 33},
                                                 {2004, 160},
                                                 {2391, 64}});
  const double seconds = 2700, truth = RidingSeconds(seconds, rider);
  for (const double interval : {10.0, 20.0}) {
    SCOPED_TRACE(std::to_string(interval) + "-s samples");
    const Series s = Sampled(seconds, interval, rider);
    const RiddenSteps ridden = DecideRiddenSteps(s.clock, s.km, 2);
    EXPECT_NEAR(ridden.MovingSeconds, truth, 8 * 2.0);
    EXPECT_NEAR(ridden.Km.back(), s.km.back(), 1e-9);
    EXPECT_NEAR(ridden.MaxKmh, 25, 0.02 * 25);
    // A device that pauses while its rider stands writes no sample there:
    // one step spans each stop with its braking and start, above the level
    // but far below the pace. Before, each rode whole (20-s samples:
    // 0:38:56 for 0:32:42).
    Series paused;
    for (std::size_t i = 0; i < s.clock.size(); ++i) {
      if (i > 0 && i + 1 < s.clock.size() && (s.km[i] == s.km[i - 1] || s.km[i] == s.km[i + 1])) continue;
      paused.clock.push_back(s.clock[i]);
      paused.km.push_back(s.km[i]);
    }
    ASSERT_LT(paused.clock.size(), s.clock.size() - 20);
    const RiddenSteps pausedRidden = DecideRiddenSteps(paused.clock, paused.km, 2);
    EXPECT_NEAR(pausedRidden.MovingSeconds, truth, 8 * 2.0);
    EXPECT_NEAR(pausedRidden.Km.back(), s.km.back(), 1e-9);
  }
}

// A stop shorter than an interval, braking and starting within one step,
// leaves a single slow step between riding ones, still above the riding
// level (a ride's stop of 6 to 8 s, a walk's of 10 s at 20-s samples).
// Where it covers less than half its time's distance at the pace and the
// steps after it make nothing up, the rider stood in it: the step rides
// its braking, its start and its distance at the pace (a shorter stop
// leaves more than half the step and rides, costing less than half an
// interval). Before, a ride with a stop of 6 to 8 s in every 200 s rode
// them all (2:15 over the truth in an hour at 20-s samples).
TEST(RiddenStepsAroundAStop, AStopWithinOneStepStandsInIt) {
  const struct {
    const char* rider;
    double kmh;
    std::vector<double> stops;  // seconds, in turn
  } rides[] = {
      {"a ride at 25 km/h", 25, {6, 7, 8}},
      {"a walk at 6 km/h", 6, {9.5, 10, 11}},
      // Slower than the riding level over the step that holds the stop:
      // 20 m short of a walker's 23 m, 10 m of a swimmer's 16 m.
      {"a walk at 4.2 km/h", 4.2, {15, 16, 17}},
      {"a swim at 2.8 km/h", 2.8, {12, 13, 14}},
  };
  for (const auto& ride : rides) {
    SCOPED_TRACE(ride.rider);
    const double cruise = ride.kmh / 3.6, seconds = 3600;
    std::vector<RiderStop> stops;
    // Every 200 s, braking from 4 s into a 20-s step.
    for (int k = 1; 200.0 * k + 20 < seconds; ++k)
      stops.push_back({200.0 * k + 4 + cruise / 2, ride.stops[size_t(k) % ride.stops.size()]});
    const RiderSpeed rider = StoppingAt(cruise, stops);
    const double truth = RidingSeconds(seconds, rider);
    const Series s = Sampled(seconds, 20, rider);
    const RiddenSteps ridden = DecideRiddenSteps(s.clock, s.km, 2);
    // Braking and starting ride, as a rider's speed reaches 2 km/h
    // within them: under a second and a half a stop.
    EXPECT_NEAR(ridden.MovingSeconds, truth, 1.5 * double(stops.size()));
    EXPECT_NEAR(ridden.Km.back(), s.km.back(), 1e-9);
  }
}

// A stop across a sample leaves two slower steps, the braking one and the
// starting one, each above half the pace: the rider stood in both (before,
// both rode whole: the run rode 1:00:00 for 0:55:29).
TEST(RiddenStepsAroundAStop, AStopAcrossASampleStandsInBothItsSteps) {
  const struct {
    const char* rider;
    double kmh;
    std::vector<double> stops;  // seconds, in turn
    double unitMetres;          // a counter's unit; 0: exact
  } rides[] = {
      {"a run at 13 km/h", 13, {14, 15, 16}, 0},
      {"a run at 13 km/h, a 10-m counter", 13, {14, 15, 16}, 10},
      {"a ride at 25 km/h", 25, {10, 12, 14}, 0},
      {"a walk at 6 km/h", 6, {13, 14, 15}, 0},
      // A slow walker's 11-s stop misses little beyond a fix's error and
      // 5 s: his braking and start are not allowed for on top of that.
      {"a walk at 3.9 km/h", 3.9, {11, 12, 13}, 0},
  };
  for (const auto& ride : rides) {
    SCOPED_TRACE(ride.rider);
    const double cruise = ride.kmh / 3.6, seconds = 3600;
    std::vector<RiderStop> stops;
    // Every 200 s, standing from 13 s into a 20-s step into the next one.
    for (int k = 1; 200.0 * k + 40 < seconds; ++k)
      stops.push_back({200.0 * k + 13, ride.stops[size_t(k) % ride.stops.size()]});
    const RiderSpeed rider = StoppingAt(cruise, stops);
    const double truth = RidingSeconds(seconds, rider);
    Series s = Sampled(seconds, 20, rider);
    if (ride.unitMetres > 0)
      for (double& km : s.km) km = std::floor(km * 1000 / ride.unitMetres + 1e-9) * ride.unitMetres / 1000;
    const RiddenSteps ridden = DecideRiddenSteps(s.clock, s.km, 2);
    EXPECT_NEAR(ridden.MovingSeconds, truth, (ride.unitMetres > 0 ? 4 : 2) * double(stops.size()));
    EXPECT_NEAR(ridden.Km.back(), s.km.back(), 1e-9);
  }
}

// A rider who slows for a corner without stopping rides the corner: its two
// slow steps miss seconds at the ride's pace, but fewer than a stop's
// braking and start and 5 s (before: 0:59:38 and 0:59:32 of 1:00:00 on the
// first and third rides, 17 corners each).
TEST(RiddenStepsAroundAStop, ASlowCornerAcrossASampleRidesWhole) {
  const struct {
    const char* rider;
    double kmh, cornerKmh, holdSeconds, interval;
  } rides[] = {
      {"a ride at 33 km/h, corners at 10 km/h for 6 s, 5-s samples", 33, 10, 6, 5},
      {"a ride at 33 km/h, corners at 12 km/h for 4 s, 6-s samples", 33, 12, 4, 6},
      {"a ride at 30 km/h, corners at 8 km/h for 8 s, 5-s samples", 30, 8, 8, 5},
      {"a ride at 25 km/h, corners at 8 km/h for 5 s, 4-s samples", 25, 8, 5, 4},
  };
  for (const auto& ride : rides) {
    SCOPED_TRACE(ride.rider);
    const double cruise = ride.kmh / 3.6, low = ride.cornerKmh / 3.6, hold = ride.holdSeconds;
    // Every 200 s: braking at 2 m/s² to the corner, through it, then
    // speeding up at 1 m/s².
    const auto speed = [=](double t) {
      const double c = std::fmod(t, 200.0), at = 100;
      if (t < 200) return cruise;
      if (c < at) return std::min(cruise, low + 2 * (at - c));
      if (c < at + hold) return low;
      return std::min(cruise, low + (c - at - hold));
    };
    const double seconds = 3600;
    const Series s = Sampled(seconds, ride.interval, speed);
    const RiddenSteps ridden = DecideRiddenSteps(s.clock, s.km, 2);
    EXPECT_NEAR(ridden.MovingSeconds, seconds, ride.interval);
  }
}

// Fixes of a ride north at 28.8 km/h every second with a 30-s stop every
// 5 minutes, the standing fix wandering by Wander; the distance measured
// between the fixes as a GPS reader measures it.
struct FixSeries {
  Series series;
  std::vector<RiddenFix> fixes;
  double metres = 0;  // ridden
};
FixSeries RideWithStandingFixes(const std::function<std::pair<double, double>(int)>& wander, double kmh = 28.8,
                                int stops = 12) {
  FixSeries f;
  double metres = 0, clock = 0, km = 0;
  const auto push = [&](double north, double east) {
    const RiddenFix fix{48.1 + north / 111120.0, 11.5 + east / (111120.0 * std::cos(48.1 * std::numbers::pi / 180))};
    if (!f.fixes.empty()) km += GreatCircleKm(f.fixes.back().latitude, fix.latitude, f.fixes.back().longitude, fix.longitude);
    f.fixes.push_back(fix);
    f.series.clock.push_back(clock);
    f.series.km.push_back(km);
  };
  push(0, 0);
  for (int k = 1; k <= 300 * (stops + 1); ++k) {
    clock += 1;
    metres += kmh / 3.6;
    push(metres, 0);
    if (k % 300 == 0 && k < 300 * (stops + 1)) {
      for (int s = 1; s <= 30; ++s) {
        clock += 1;
        const auto [north, east] = wander(s);
        push(metres + north, east);
      }
    }
  }
  f.metres = metres;
  return f;
}

// Metres north and east, each up to Reach either way, scattered over the
// seconds of a stop.
std::pair<double, double> Scatter(int second, double reach) {
  const auto unit = [](unsigned k) { return static_cast<double>((k * 2654435761u) >> 8 & 0xffff) / 0xffff * 2 - 1; };
  return {reach * unit(2 * second + 1), reach * unit(2 * second + 2)};
}

// A standing receiver's wander is no riding and no distance; a slow rider
// who gets somewhere keeps what he rode.
// A counter that stalls as its rider sets off after a stop shows nothing
// over the stop and the start, then all he rode at once: 730 m in a second
// after six minutes (a 10-m counter on a 30-km/h ride, stalled 57 s). The
// stop stands; the metres were ridden at the pace within the stretch, and
// keep the distance. Before, the step rode its own interval and, far
// beyond any rider, was taken for a glitch: 0,73 km short and 60 s less
// riding.
TEST(RiddenStepsAroundAStop, ACounterStalledAsTheRiderSetOffRidesWhatItMadeUp) {
  const RiderSpeed rider = StoppingAt(30 / 3.6, {{1200, 362}});
  const double seconds = 1800, truth = RidingSeconds(seconds, rider);
  for (const double interval : {1.0, 5.0, 20.0}) {
    SCOPED_TRACE(std::to_string(interval) + "-s samples");
    Series s = Sampled(seconds, interval, rider, [](double t) { return t > 1565 && t < 1622 ? 1565.0 : t; });
    for (double& km : s.km) km = std::floor(km * 100 + 1e-9) / 100;
    const RiddenSteps ridden = RiddenWithoutGlitches(s.clock, s.km, 2, RideSport::Ride);
    EXPECT_NEAR(ridden.Km.back(), s.km.back(), 1e-9);
    EXPECT_NEAR(ridden.MovingSeconds, truth, 2 * interval + 5);
    EXPECT_LE(ridden.MaxKmh, 40);
  }
  // A runner's fix that comes back from an 11-s stop 7 m ahead of him is no
  // stall: the step rides its own second, not 3 s at his pace.
  Series run;
  for (int t = 0; t <= 600; ++t) {
    const double metres = 12.3 / 3.6 * (std::min(t, 300) + std::max(0, t - 311)) + (t >= 312 ? 7 : 0);
    run.clock.push_back(t);
    run.km.push_back(metres / 1000);
  }
  const RiddenSteps ran = DecideRiddenSteps(run.clock, run.km, 2);
  const RiddenSteps steady = DecideRiddenSteps(run.clock, [&] {
    std::vector<double> km = run.km;
    for (std::size_t t = 312; t < km.size(); ++t) km[t] -= 0.007;
    return km;
  }(), 2);
  EXPECT_NEAR(ran.MovingSeconds, steady.MovingSeconds, 0.5);
}

TEST(RiddenSteps, AStandingFixsWanderStandsAndAddsNoDistance) {
  const int pattern[] = {1, -1, 0, 1, -1, -1, 1, 0};
  const struct {
    const char* name;
    std::function<std::pair<double, double>(int)> wander;
    double edgeMetres;  // what a stop's jitter may add
  } cases[] = {
      {"jitter of 0.3 m", [&](int s) { return std::pair{0.3 * pattern[s % 8], 0.3 * pattern[(s + 3) % 8]}; }, 2 * 0.85},
      {"a drift of 1 cm a second", [](int s) { return std::pair{0.01 * s, 0.005 * s}; }, 2 * 0.85},
      {"a phone's fix jumping by up to 3 m each way", [](int s) { return Scatter(s, 3); }, 3},
      {"a fix under trees jumping by up to 6 m each way", [](int s) { return Scatter(s, 6); }, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FixSeries f = RideWithStandingFixes(c.wander);
    const std::vector<double> km = WithoutStandingWander(f.series.clock, f.series.km, f.fixes, 2);
    const RiddenSteps ridden = DecideRiddenSteps(f.series.clock, km, 2);
    // 13 stretches of 300 s ridden, twelve of 30 s stood.
    EXPECT_NEAR(ridden.MovingSeconds, 3900, 12);
    // A jitter step at either end of a stop, above the riding level and
    // going on the rider's way, is taken for braking or starting: up to
    // 0.85 m each for a watch's jitter, one jump's reach a stop for more.
    EXPECT_NEAR(km.back() * 1000, f.metres, 12 * c.edgeMetres);
    for (size_t i = 1; i < km.size(); ++i) EXPECT_GE(km[i], km[i - 1]);
    // A line that did not read in the middle of each stop leaves a point
    // without a position, and a device switched on before its rider set
    // off begins with a stop: no fix comes before it. Neither is the end
    // of a stop, nor a way the rider came by (before, a watch's jitter
    // over the twelve 30-s stops rode 4:54 and 192 m more).
    FixSeries unread = f;
    for (std::size_t k = 315; k < unread.fixes.size(); k += 330) unread.fixes[k] = {std::nan(""), std::nan("")};
    FixSeries late;
    for (std::size_t k = 301; k < unread.fixes.size(); ++k) {
      late.fixes.push_back(unread.fixes[k]);
      late.series.clock.push_back(unread.series.clock[k] - unread.series.clock[301]);
    }
    late.metres = f.metres - 300 * 8;
    // A watch holding its fix for a second now and then as its rider rolls
    // up to a stop and as he leaves it: a fix held at the edge of a stop's
    // circle goes no way, and is no way the rider came or left by (before,
    // every step of the stop went on from it and rode: up to 4:54 and 195 m
    // more with the watch's jitter, 6:00 and 1.509 m with a phone's fix). A
    // hold beside the stop moves its edge, by up to one more step's reach.
    std::vector<std::pair<FixSeries, double>> held;
    for (std::size_t p = 0; p <= 1; ++p) {
      FixSeries g = f;
      for (std::size_t k = 300; k + 30 < f.fixes.size(); k += 330)
        for (const std::size_t j : {p, p + 2}) {
          g.fixes[k - j] = g.fixes[k - j - 1];
          g.fixes[k + 31 + j] = g.fixes[k + 30 + j];
        }
      held.emplace_back(g, 2);
    }
    // Each with the edges its stops may have: a second and a jitter step
    // or a jump's reach at each.
    std::vector<std::pair<FixSeries*, double>> variants = {{&unread, 1}, {&late, 1}};
    for (auto& [g, edges] : held) variants.emplace_back(&g, edges);
    for (auto [g, edges] : variants) {
      // The distance from the last fix, as a GPS reader measures it.
      g->series.km.assign(g->fixes.size(), 0.0);
      std::size_t last = 0;
      for (std::size_t k = 1; k < g->fixes.size(); ++k) {
        g->series.km[k] = g->series.km[k - 1];
        if (!HasPosition(g->fixes[k])) continue;
        g->series.km[k] += KmApart(g->fixes[last], g->fixes[k]);
        last = k;
      }
      const std::vector<double> kept = WithoutStandingWander(g->series.clock, g->series.km, g->fixes, 2);
      const RiddenSteps keptRidden = DecideRiddenSteps(g->series.clock, kept, 2);
      EXPECT_NEAR(keptRidden.MovingSeconds, g == &late ? 3600 : 3900, 12 * edges);
      EXPECT_NEAR(kept.back() * 1000, g->metres, 12 * c.edgeMetres * edges);
    }
  }
  // A walker at 1.5 km/h, below the riding level, going one way: he got
  // somewhere, his distance stays; so does a ride at 18.1 km/h with a point
  // without a position now and then (a circle may not end at such a point:
  // its reach, measured from nowhere, would let the fixes after it stand).
  const auto still = [](int) { return std::pair{0.0, 0.0}; };
  FixSeries unread = RideWithStandingFixes(still, 18.1, 0);
  for (std::size_t k = 100; k < unread.fixes.size(); k += 7) unread.fixes[k] = {std::nan(""), std::nan("")};
  for (const FixSeries& g : {RideWithStandingFixes(still, 1.5, 0), unread}) {
    const std::vector<double> km = WithoutStandingWander(g.series.clock, g.series.km, g.fixes, 2);
    EXPECT_NEAR(km.back(), g.series.km.back(), 1e-9);
  }
}

TEST(RiddenSteps, ARepeatedStampsDistanceTakesNoTime) {
  const RiddenSteps ridden = DecideRiddenSteps({0, 1, 1, 2, 3}, {0, 0.008, 0.016, 0.024, 0.032}, 2);
  EXPECT_NEAR(ridden.MovingSeconds, 3, 1e-9);
  EXPECT_NEAR(ridden.Kmh[2], 0, 1e-9);
  EXPECT_NEAR(ridden.Kmh[3], 28.8, 1e-6);
  EXPECT_NEAR(ridden.MaxKmh, 28.8, 1e-6);
}

TEST(RiddenSteps, TheClockPassesMidnightAndHoldsAStepBack) {
  RiddenStepClock clock;
  EXPECT_EQ(clock.Next(86398), 86398);
  EXPECT_EQ(clock.Next(86399), 86399);
  EXPECT_EQ(clock.Next(1), 86401);
  EXPECT_EQ(clock.Next(std::nullopt), 86401);
  EXPECT_EQ(clock.Next(0), 86401);  // a second back is no time
  EXPECT_EQ(clock.Next(5), 86405);
}

// A counter reader's samples in the import buffer: the riding time by the
// steps, a stalled counter's catch-up spread over its stretch; none where
// the counter never moved, so that the reader's speeds decide there.
using RiddenImportSecondsTest = EmptyImportTest;

TEST_F(RiddenImportSecondsTest, TheCounterDecidesWhereItMoved) {
  // 36 km/h at 1-s samples; a 9-s stop after 30 s, the counter held 5 s
  // after 60 s, then caught up.
  const Series stop = Steady(41, 1, 36, 31, 40, true);
  std::vector<double> clock = stop.clock, km = stop.km;
  const Series held = Steady(40, 1, 36, 20, 25);
  for (size_t i = 1; i < held.km.size(); ++i) {
    clock.push_back(clock.back() + 1);
    km.push_back(stop.km.back() + held.km[i]);
  }
  const int count = int(clock.size());
  for (int i = 0; i < count; ++i) {
    ImportBuffer->TimeText[i] = FormatHms(36000 + int(clock[size_t(i)]));
    ImportBuffer->Distance[i] = km[size_t(i)];
    ImportBuffer->Speed[i] = 36;
  }
  const std::optional<int64_t> seconds = RiddenImportSeconds(count, true);
  ASSERT_TRUE(seconds.has_value());
  // All but the 9 s stood (the step after the stop rides its own second).
  EXPECT_EQ(*seconds, int64_t(clock.back()) - 9);
  // The catch-up's 60 m lie spread over the five seconds held.
  for (int i = 41 + 20; i <= 41 + 25; ++i)
    EXPECT_NEAR(ImportBuffer->Distance[i] - ImportBuffer->Distance[i - 1], 0.01, 1e-9) << i;
  EXPECT_DOUBLE_EQ(ImportBuffer->Speed[50], 36.0);  // the file's speeds stay

  // A counter that never moved, or a single sample, leaves it to the speeds.
  for (int i = 0; i < count; ++i) ImportBuffer->Distance[i] = 0;
  EXPECT_FALSE(RiddenImportSeconds(count, true).has_value());
  EXPECT_FALSE(RiddenImportSeconds(1, true).has_value());
}

}  // namespace
