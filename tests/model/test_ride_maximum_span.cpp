// The span a maximum is held over, where the samples read behind the rider:
// a counter that stalls, or a fix held, shows the metres a step or more
// later. The maximum is the pace ridden, not the metres made up; a rider who
// truly goes faster after riding at his pace keeps it.

#include <gtest/gtest.h>

#include "model/ride_maximum.h"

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
  }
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
