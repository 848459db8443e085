// The span a maximum is held over, where the samples read behind the rider:
// a counter that stalls, or a fix held, shows the metres a step or more
// later. The maximum is the pace ridden, not the metres made up; a rider who
// truly goes faster after riding at his pace keeps it.

#include <gtest/gtest.h>

#include "model/ride_maximum.h"
#include "model/ridden_steps.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Samples every Interval seconds for Seconds of a rider at Kmh (by the
// second), each read by Shown (the seconds whose distance the sample shows).
struct Series {
  std::vector<double> clock, km;
};

Series Ride(double seconds, double interval, const std::function<double(double)>& kmh,
            const std::function<double(double)>& shown) {
  std::vector<double> metres{0};
  for (int t = 1; t <= static_cast<int>(seconds); ++t) metres.push_back(metres.back() + kmh(t - 0.5) / 3.6);
  Series s;
  for (double t = 0; t <= seconds + 1e-9; t += interval) {
    s.clock.push_back(t);
    s.km.push_back(metres[static_cast<std::size_t>(std::lround(shown(t)))] / 1000);
  }
  return s;
}

TEST(RideMaximumSpanTest, AStallOrAHeldFixMakesUpNoMaximum) {
  const auto steady = [](double) { return 30.0; };
  const auto asRead = [](double t) { return t; };
  // The counter stands from 583 s to 611 s and then shows all of it.
  const auto stalled = [](double t) { return t > 583 && t < 611 ? 583.0 : t; };
  // A watch holds its fix 3 s at 590 s and catches up at the next sample.
  const auto held = [](double t) { return t > 590 && t <= 593 ? 590.0 : t; };
  // ... or is 3 s behind for 3 more samples at 5 s.
  const auto lagging = [](double t) { return t > 590 && t <= 605 ? t - 3 : t; };
  // A climb at 15 km/h, then a descent at 45 from 600 s.
  const auto climbAndDescent = [](double t) { return t < 600 ? 15.0 : 45.0; };
  // A 20-s sprint at 40 from 600 s on a 30-km/h ride, and one a minute
  // after a stop of a minute.
  const auto afterStop = [](double t) { return t >= 480 && t < 540 ? 0.0 : t >= 600 && t < 620 ? 40.0 : 30.0; };
  const auto sprint = [](double t) { return t >= 600 && t < 620 ? 40.0 : 30.0; };
  // A climb at 18 km/h, a sprint at 50 over its top, a descent at 38 to a
  // stop of a minute.
  const auto sprintOverTheTop = [](double t) {
    return t < 600 ? 18.0 : t < 615 ? 50.0 : t < 720 ? 38.0 : t < 780 ? 0.0 : 30.0;
  };
  const struct {
    const char* name;
    double interval;
    std::function<double(double)> kmh, shown;
    double low, high;
  } rows[] = {
      {"a counter stalled 28 s at 20-s samples", 20, steady, stalled, 29, 31.5},
      {"a counter stalled 28 s at 10-s samples", 10, steady, stalled, 29, 31.5},
      {"a counter stalled 28 s at 5-s samples", 5, steady, stalled, 29, 31.5},
      {"a fix held 3 s at 5-s samples", 5, steady, held, 29, 31.5},
      {"a fix held 3 s at 1-s samples", 1, steady, held, 29, 31.5},
      {"a fix 3 s behind for 4 samples of 5 s", 5, steady, lagging, 29, 31.5},
      {"a climb, then a descent at 20-s samples", 20, climbAndDescent, asRead, 44.9, 45.1},
      {"a sprint at 20-s samples", 20, sprint, asRead, 39.9, 40.1},
      {"a sprint at 1-s samples", 1, sprint, asRead, 39.9, 40.1},
      {"a sprint a minute after a stop, 20-s samples", 20, afterStop, asRead, 39.9, 40.1},
      // Its fastest step: 15 s of the sprint and 5 s of the descent.
      {"a sprint over a climb's top into a descent, 20-s samples", 20, sprintOverTheTop, asRead, 46.9, 47.1},
  };
  for (const auto& row : rows) {
    const Series s = Ride(1200, row.interval, row.kmh, row.shown);
    const double top = HeldMaximumKmh(s.clock, s.km, RideSport::Ride);
    EXPECT_GE(top, row.low) << row.name;
    EXPECT_LE(top, row.high) << row.name;
    // A reader that laid the distance over its lags already gets the same.
    EXPECT_EQ(HeldMaximumOfLaidKmh(s.clock, LaidOverLags(s.clock, s.km), RideSport::Ride), top) << row.name;
    // ... and so does an import, which spreads a catch-up over the stretch
    // without distance before it.
    const RiddenSteps ridden = RiddenWithoutGlitches(s.clock, s.km, 2, RideSport::Ride);
    const double imported = HeldMaximumOfLaidKmh(s.clock, LaidOverLags(s.clock, ridden.Km), RideSport::Ride);
    EXPECT_GE(imported, row.low) << row.name << " imported";
    EXPECT_LE(imported, row.high) << row.name << " imported";
  }
}

// A 10-m counter at 20-s samples stalls 36 s as its rider, after a slow
// start, speeds up from 32 to 40 km/h, and a counter's reader spreads the
// catch-up over the stretch without distance first: the lag lies at the
// stretch's own mean (40,2 km/h), not at the slower pace of the steps before
// it with the rest in its last step (before: 52,2 km/h). A sprint after a
// coarse counter's step a unit short keeps its maximum.
TEST(RideMaximumSpanTest, ALagAsTheRiderSpedUpLiesAtItsOwnMean) {
  Series s;
  for (const double metres : {0,    60,   140,  210,  290,  370,  440,  520,  590,  670,  740,
                              860,  1040, 1230, 1410, 1590, 1770, 1960, 2160, 2380, 2440, 2440,
                              3050, 3270, 3500, 3720, 3940, 4060, 4170, 4280, 4410, 4510}) {
    s.clock.push_back(20.0 * static_cast<double>(s.clock.size()));
    s.km.push_back(metres / 1000);
  }
  const RiddenSteps ridden = RiddenWithoutGlitches(s.clock, s.km, 2, RideSport::Ride);
  EXPECT_NEAR(ridden.Km.back(), s.km.back(), 1e-9);
  const std::vector<double> laid = LaidOverLags(s.clock, ridden.Km);
  EXPECT_LE(HeldMaximumOfLaidKmh(s.clock, laid, RideSport::Ride), 41.5);
  // The stall's three steps go at one pace.
  EXPECT_NEAR(laid[21] - laid[20], laid[22] - laid[21], 1e-9);
  EXPECT_NEAR(laid[20] - laid[19], laid[22] - laid[21], 1e-9);

  // A 10-m counter every 10 s shows a ride at 27 km/h as 70 and 80 m, then
  // a 20-s sprint at 40 (110 m, 110 m; 38,5 km/h over 20 s): the 70-m step
  // before it is a unit short, no stall, and the sprint keeps what it kept
  // before (33,3; laid evenly 32,4).
  Series sprint;
  for (const double metres : {0,    20,   50,   70,   100,  130,  160,  180,  210,  240,  270,  290,
                              320,  350,  380,  400,  430,  460,  490,  570,  640,  720,  790,  870,
                              940,  1010, 1120, 1230, 1310, 1400, 1490, 1580, 1670, 1760, 1850, 1930,
                              2020, 2110, 2200, 2290, 2320, 2340, 2370, 2400, 2430}) {
    sprint.clock.push_back(10.0 * static_cast<double>(sprint.clock.size()));
    sprint.km.push_back(metres / 1000);
  }
  const RiddenSteps sprinted = RiddenWithoutGlitches(sprint.clock, sprint.km, 2, RideSport::Ride);
  EXPECT_GE(HeldMaximumOfLaidKmh(sprint.clock, LaidOverLags(sprint.clock, sprinted.Km), RideSport::Ride), 33);
}

// A walker at 5,4 km/h, slower for a while (30 m every 20 s) and then
// faster (40 m), whose 10-m counter stalls within one step: 20 m, 0, then
// 100 m. The import spreads the catch-up over the stretch without distance
// (50, 50); the step of 20 m, below even the walker's slower pace, lagged
// with it, and the three lie at the pace after them (40 m each). Before,
// his slower steps were taken for his own ride and the lag for none: Max
// 9,00 for his fastest 7,46.
TEST(RideMaximumSpanTest, AStepLaggingBehindARidersOwnSlowerPaceLagsWithTheStall) {
  Series s;
  double metres = 0;
  for (const double step : {0,  30, 40, 40, 40, 40, 40, 40, 40, 40, 30, 40, 40, 40, 40, 40, 40, 40, 40, 40,
                            40, 40, 40, 30, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 30, 40, 40, 40, 40,
                            30, 30, 20, 30, 30, 20, 30, 30, 30, 30, 20, 30, 20, 0,  60, 30, 20, 30, 30, 30,
                            20, 30, 30, 20, 30, 30, 20, 30, 30, 30, 20, 30, 30, 10, 30, 30, 30, 20, 30, 30,
                            20, 30, 30, 30, 20, 0,  100, 40, 40, 30, 40, 50, 40}) {
    metres += step;
    s.clock.push_back(20.0 * static_cast<double>(s.clock.size()));
    s.km.push_back(metres / 1000);
  }
  const RiddenSteps ridden = RiddenWithoutGlitches(s.clock, s.km, 2, RideSport::Walk);
  const std::vector<double> laid = LaidOverLags(s.clock, ridden.Km);
  EXPECT_LE(HeldMaximumOfLaidKmh(s.clock, laid, RideSport::Walk), 1.15 * 7.46);
  EXPECT_NEAR(laid.back(), s.km.back(), 1e-9);
}

// The distance with a lag's metres laid back: where the rider was, within a
// few metres, and the rest as read; a ride read as ridden stays as it is.
TEST(RideMaximumSpanTest, ALagsMetresLieWhereTheyWereRidden) {
  const auto steady = [](double) { return 30.0; };
  const auto asRead = [](double t) { return t; };
  const auto stalled = [](double t) { return t > 583 && t < 611 ? 583.0 : t; };
  const auto sprint = [](double t) { return t >= 600 && t < 620 ? 40.0 : t >= 300 && t < 400 ? 0.0 : 30.0; };
  const auto sprintOverTheTop = [](double t) {
    return t < 600 ? 18.0 : t < 615 ? 50.0 : t < 720 ? 38.0 : t < 780 ? 0.0 : 30.0;
  };
  const struct {
    const char* name;
    double interval;
    std::function<double(double)> kmh, shown;
    double metres;  // at most this far from the rider at any sample
  } rows[] = {
      {"a counter stalled 28 s at 20-s samples", 20, steady, stalled, 3},
      {"a counter stalled 28 s at 1-s samples", 1, steady, stalled, 3},
      {"a stop and a sprint read as ridden", 20, sprint, asRead, 0},
      {"a climb, a sprint over its top and a descent read as ridden", 20, sprintOverTheTop, asRead, 0},
  };
  for (const auto& row : rows) {
    const Series read = Ride(1200, row.interval, row.kmh, row.shown);
    const Series ridden = Ride(1200, row.interval, row.kmh, asRead);
    const std::vector<double> laid = LaidOverLags(read.clock, read.km);
    ASSERT_EQ(laid.size(), read.km.size());
    for (std::size_t k = 0; k < laid.size(); ++k) {
      EXPECT_NEAR(laid[k], ridden.km[k], row.metres / 1000 + 1e-9) << row.name << ", sample " << k;
      if (k > 0) {
        EXPECT_GE(laid[k], laid[k - 1]) << row.name << ", sample " << k;
      }
    }
  }
}

}  // namespace
