// A standing receiver's fix that wanders by metres from fix to fix, or
// drifts through a long pause, neither rides nor adds distance; a slow
// walker whose fixes get somewhere rides. Written as a GPX without device
// speeds (and a TCX without them), imported, shown and stored.

#include <gtest/gtest.h>

#include "gps_ride_files.h"
#include "ride_figures_check.h"
#include "ride_import_test.h"
#include "sampled_track.h"
#include "support/rider_speeds.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// Metres north and east, each up to Reach either way, scattered over the
// seconds (the same on every run).
std::pair<double, double> Scatter(double seconds, double reach) {
  const auto unit = [](unsigned k) { return static_cast<double>((k * 2654435761u) >> 8 & 0xffff) / 0xffff * 2 - 1; };
  const auto s = static_cast<unsigned>(std::lround(seconds));
  return {reach * unit(2 * s + 1), reach * unit(2 * s + 2)};
}

class StandingDriftTest : public RideImportTest {};

TEST_F(StandingDriftTest, AStandingFixsWanderNeitherRidesNorAddsDistance) {
  // 28.8 km/h with one 30-s red light; a hike at 4.5 km/h with three pauses
  // of 10 min; a slow walk at 2.5 km/h without a stop.
  const RiderSpeed light = StoppingAt(8, 300, 30, 1);
  const RiderSpeed hike = StoppingAt(1.25, 1800, 600, 3);
  const RiderSpeed slow = [](double) { return 2.5 / 3.6; };
  // Scattered by Reach while standing (the rider's fix otherwise).
  const auto standing = [](const RiderSpeed& speed, double reach) {
    return [=](double t) { return speed(t) == 0 ? Scatter(t, reach) : std::pair{0.0, 0.0}; };
  };
  // A pause's fix drifting 15 m and back through the pause and jumping by up
  // to 2 m from fix to fix.
  const auto drifting = [=](double t) {
    if (hike(t) != 0) return std::pair{0.0, 0.0};
    const auto [north, east] = Scatter(t, 2);
    return std::pair{north + 15 * std::sin(std::fmod(t, 1800) / 600 * std::numbers::pi), east};
  };
  const struct {
    const char* name;
    bool tcx;
    double interval;
    std::vector<SimSample> track;
    double riding;           // seconds
    double tolerance;        // seconds
    double maxKmh;           // checked where given
    double metresTolerance;  // of the distance ridden; none: the jumps lengthen the way
  } cases[] = {
      {"GPX, a 30-s light at 28.8 km/h, the fix jumping by up to 3 m each way", false, 1,
       Track(600, 1, light, {}, standing(light, 3)), RidingSeconds(600, light), 2, 28.8, 10},
      {"GPX, a 30-s light at 28.8 km/h, the fix jumping by up to 6 m each way", false, 1,
       Track(600, 1, light, {}, standing(light, 6)), RidingSeconds(600, light), 2, 28.8, 10},
      {"TCX without speeds, the same light with 6-m jumps", true, 1, Track(600, 1, light, {}, standing(light, 6)),
       RidingSeconds(600, light), 2, 28.8, 10},
      {"GPX, a hike with three 10-min pauses, the fix drifting 15 m and jumping 2 m", false, 1,
       Track(7200, 1, hike, {}, drifting), RidingSeconds(7200, hike), 6, 0, 15},
      {"GPX, a hike at 5-s fixes, the same pauses", false, 5, Track(7200, 5, hike, {}, drifting),
       RidingSeconds(7200, hike), 20, 0, 30},
      {"GPX, a walk at 2.5 km/h for 30 min, the fix jumping by half a metre", false, 1,
       Track(1800, 1, slow, {}, [](double t) { return Scatter(t, 0.5); }), 1800, 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RideFigures figures =
        c.tcx ? ImportShowAndStore(QStringLiteral("ride.tcx"), gps_files::TcxFile(c.track, c.interval, false))
              : ImportShowAndStore(QStringLiteral("ride.gpx"), gps_files::GpxFile(c.track, c.interval, 7));
    std::printf("%-80s | %9.3f km | avg %6.2f | net %6.2f | max %6.2f | %s of %s\n", c.name, figures.Distance,
                figures.AvgSpeed, figures.AvgMovingSpeed, figures.MaxSpeed, figures.MovingTime.toLatin1().constData(),
                figures.Duration.toLatin1().constData());
    ExpectRideFiguresAgree(figures);
    EXPECT_NEAR(SecondsOf(figures.MovingTime), c.riding, c.tolerance) << figures.MovingTime.toStdString();
    if (c.maxKmh > 0) EXPECT_NEAR(figures.MaxSpeed, c.maxKmh, 0.05 * c.maxKmh);
    if (c.metresTolerance > 0)
      EXPECT_NEAR(figures.Distance * 1000, c.track.back().metres, c.metresTolerance);
    else
      EXPECT_GE(figures.Distance * 1000, c.track.back().metres);
  }
}

}  // namespace
