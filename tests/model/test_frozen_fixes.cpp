// A fix frozen for 10 s to a minute and made up with one step to where the
// rider is keeps the stretch's distance at any sampling, round a bend too,
// while a jump made up after a freeze (off the way and back, or faster than
// any rider over the stretch) and a stop whose fix was held add nothing.

#include <gtest/gtest.h>

#include "model/frozen_fixes.h"
#include "model/ridden_steps.h"
#include "model/ride_maximum.h"
#include "support/fixes_along_a_way.h"

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

// The rider along Way, the device showing at second T his place at
// Shown(T), moved East(T) metres east.
Fixes Record(const Way& way, double seconds, double interval, const std::function<double(double)>& metres,
             const std::function<double(double)>& shown, const std::function<double(double)>& east = {}) {
  return RecordAlongWay(way, seconds, interval, metres, shown,
                        [&east](double t, int) { return east ? east(t) : 0.0; });
}

// The device shows the place of second From from then on for Frozen
// seconds, then the rider's own again.
std::function<double(double)> FrozenAt(double from, double frozen) {
  return [from, frozen](double t) { return t > from && t <= from + frozen ? from : t; };
}

// The distance as a GPS reader keeps it: a standing fix's wander, position
// jumps and frozen fixes taken, then the glitches left out.
double KeptKm(const Fixes& f, double movingLevelKmh = 2) {
  std::vector<double> km = WithoutStandingWander(f.clock, f.km, f.fixes, movingLevelKmh);
  km = WithoutPositionJumps(f.clock, km, f.fixes, movingLevelKmh);
  km = WithFrozenFixesRidden(f.clock, km, f.fixes, movingLevelKmh);
  return RiddenWithoutGlitches(f.clock, km, movingLevelKmh, RideSport::Ride).Km.back();
}

TEST(FrozenFixesTest, AFixFrozenAndMadeUpAtOnceKeepsTheStretchsDistance) {
  // 13 km/h up to 372 s, then 9.5: made up at 9.8 over the stretch, three
  // quarters of the pace before it.
  const auto slowing = [](double t) { return t < 372 ? 13 / 3.6 * t : 13 / 3.6 * 372 + 9.5 / 3.6 * (t - 372); };
  // 500 m north, then on 60 degrees to the east: at 30 km/h the bend is
  // passed 25 s after 1200 s.
  const Way bend = {{0, 30 / 3.6 * 1225}, {60, 1e6}};
  const struct {
    const char* name;
    Fixes fixes;
    double stretchSeconds;
  } rows[] = {
      {"a ride at 25 km/h, 1-s fixes, frozen 40 s", Record(kNorth, 1800, 1, SteadyAt(25), FrozenAt(900, 40)), 40},
      {"a ride at 25 km/h, 5-s fixes, frozen 40 s", Record(kNorth, 1800, 5, SteadyAt(25), FrozenAt(900, 40)), 40},
      {"a ride at 20 km/h, 2-s fixes, frozen 60 s", Record(kNorth, 1800, 2, SteadyAt(20), FrozenAt(600, 60)), 60},
      {"a run slowing from 13 to 9.5 km/h while frozen 38 s, 1-s fixes",
       Record(kNorth, 1200, 1, slowing, FrozenAt(370, 38)), 38},
      {"a ride at 30 km/h, 1-s fixes, frozen 50 s round a bend of 60 degrees",
       Record(bend, 1800, 1, SteadyAt(30), FrozenAt(1200, 50)), 50},
      {"a ride at 30 km/h, 5-s fixes, frozen 50 s round a bend of 60 degrees",
       Record(bend, 1800, 5, SteadyAt(30), FrozenAt(1200, 50)), 50},
      {"a ride at 30 km/h, 10-s fixes, frozen 53 s from 1201 s round a bend of 60 degrees",
       Record(bend, 1800, 10, SteadyAt(30), FrozenAt(1201, 53)), 53},
      {"a ride at 30 km/h, 20-s fixes, frozen 53 s from 1201 s round a bend of 60 degrees",
       Record(bend, 1800, 20, SteadyAt(30), FrozenAt(1201, 53)), 53},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Fixes& f = row.fixes;
    const std::vector<double> km = WithFrozenFixesRidden(f.clock, f.km, f.fixes, 2);
    // Every sample moves on, the stretch's too: the first that does not.
    size_t still = 1;
    while (still < km.size() && km[still] > km[still - 1]) ++still;
    EXPECT_EQ(still, km.size());
    // Within a tenth of the stretch's own metres at the end (a bend's
    // chord alone falls short by a sixth).
    const double stretchKm = f.trueKm / f.clock.back() * row.stretchSeconds;
    EXPECT_NEAR(KeptKm(f), f.trueKm, 0.1 * stretchKm);
    EXPECT_NEAR(km.back(), f.trueKm, 0.1 * stretchKm);
  }
}

TEST(FrozenFixesTest, AJumpMadeUpAfterAFreezeOrAHeldStopAddsNothing) {
  // Standing from 600 to 660 s, the fix held the while.
  const auto standing = [](double t) { return 20 / 3.6 * (t < 600 ? t : t < 660 ? 600 : t - 60); };
  const auto held = [](double t) { return t > 600 && t < 660 ? 600.0 : t; };
  // Frozen 30 s, then one fix 150 m east of the way and back on it.
  const auto offAt = [](double at) { return [at](double t) { return std::abs(t - at) < 0.5 ? 150.0 : 0.0; }; };
  // Frozen 20 s, then shown 600 m ahead of the rider from then on.
  const auto ahead = [](double t) { return t > 900 && t <= 920 ? 900 : t > 920 ? t + 600 / (25 / 3.6) : t; };
  const struct {
    const char* name;
    Fixes fixes;
    double addedKm;  // at least what the device's fixes add beyond the rider's way
  } rows[] = {
      {"a ride at 25 km/h, 1-s fixes, frozen 30 s, then a fix 150 m off and back",
       Record(kNorth, 1800, 1, SteadyAt(25), FrozenAt(900, 30), offAt(931)), 0.15},
      {"a ride at 25 km/h, 5-s fixes, frozen 30 s, then a fix 150 m off and back",
       Record(kNorth, 1800, 5, SteadyAt(25), FrozenAt(900, 30), offAt(935)), 0.15},
      {"a ride at 25 km/h, 1-s fixes, frozen 20 s, then on 600 m ahead", Record(kNorth, 1800, 1, SteadyAt(25), ahead),
       0.4},
      {"a ride at 20 km/h standing a minute, 1-s fixes held the while", Record(kNorth, 1800, 1, standing, held), 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Fixes& f = row.fixes;
    ASSERT_GE(f.km.back() - f.trueKm, row.addedKm - 1e-9);
    // Nothing beyond the rider's way, and no more left out than the
    // freeze's own stretch.
    const double kept = KeptKm(f);
    EXPECT_LT(kept, f.trueKm + 0.005);
    EXPECT_GT(kept, f.trueKm - 0.15);
  }
}

}  // namespace
