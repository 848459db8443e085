// Which stretches without distance were stops: the step that ends each one
// decides, whatever the sampling.

#include <gtest/gtest.h>

#include "model/ridden_steps.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "support/empty_import_test.h"

#include <cmath>
#include <string>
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

TEST(RiddenSteps, TheStepThatEndsAStretchDecidesWhetherItStood) {
  const struct {
    const char* name;
    Series series;
    double moving;  // seconds
    double maxKmh;
  } cases[] = {
      {"never stood", Steady(101, 1, 28.8), 100, 28.8},
      {"a stop of one sample at 1-s points", Steady(101, 1, 28.8, 50, 51, true), 99, 28.8},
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
