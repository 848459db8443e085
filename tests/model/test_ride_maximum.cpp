// A ride's maximum held over a span, within its sport's limit and its
// file's own speeds; the steps no rider of the sport can ride leave the
// distance.

#include <gtest/gtest.h>

#include "model/ride_maximum.h"
#include "model/ridden_steps.h"

#include <QString>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Series {
  std::vector<double> clock;
  std::vector<double> km;
};

// Samples every Interval seconds for Seconds; Kmh gives the speed of the step
// that ends at a second, Extra metres a step adds beside it.
Series Steady(double seconds, double interval, const std::function<double(double)>& kmh,
              const std::function<double(double)>& extraMetres = {}) {
  Series s;
  double km = 0;
  for (double t = 0; t <= seconds + 1e-9; t += interval) {
    if (t > 0) km += kmh(t) * interval / 3600 + (extraMetres ? extraMetres(t) / 1000 : 0);
    s.clock.push_back(t);
    s.km.push_back(km);
  }
  return s;
}

TEST(RideMaximumTest, SportsAreNamedAsFilesNameThem) {
  const struct {
    const char* name;
    RideSport sport;
  } rows[] = {{"Running", RideSport::Run},   {"running", RideSport::Run},     {"Biking", RideSport::Ride},
              {"Other", RideSport::Ride},    {"", RideSport::Ride},           {"walking", RideSport::Walk},
              {"hiking", RideSport::Walk},   {"Wandern", RideSport::Walk},    {"open_water_swimming", RideSport::Swim},
              {"Laufen", RideSport::Run},    {"cycling", RideSport::Ride}};
  for (const auto& row : rows) EXPECT_EQ(SportNamed(QString::fromLatin1(row.name)), row.sport) << row.name;
  EXPECT_GT(SportLimitKmh(RideSport::Ride), SportLimitKmh(RideSport::Run));
  EXPECT_GT(SportLimitKmh(RideSport::Run), SportLimitKmh(RideSport::Walk));
  EXPECT_GT(SportLimitKmh(RideSport::Walk), SportLimitKmh(RideSport::Swim));
}

TEST(RideMaximumTest, TheMaximumIsHeldOverTheSpanWithinTheLimitAndTheFilesOwnSpeeds) {
  const auto at = [](double kmh) { return [kmh](double) { return kmh; }; };
  // A 10-km/h run whose step at 300 s is 30 m over its 1 s.
  const Series run = Steady(600, 1, at(10), [](double t) { return t == 300 ? 30.0 : 0.0; });
  // A 25-km/h ride with a 30-s sprint at 40 from 600 s.
  const Series sprint = Steady(1200, 1, [](double t) { return t > 600 && t <= 630 ? 40.0 : 25.0; });
  const Series fast = Steady(600, 1, at(60));
  const Series short10 = Steady(8, 1, at(10));
  const struct {
    const char* name;
    const Series& series;
    RideSport sport;
    DeviceMaxima device;
    double low, high;
  } rows[] = {
      {"a step of 30 m in 1 s on a 10-km/h run", run, RideSport::Run, {}, 10, 16},
      {"a 30-s sprint at 40 on a 25-km/h ride", sprint, RideSport::Ride, {}, 39.9, 40.1},
      {"a run at 60 km/h: the limit", fast, RideSport::Run, {}, 45, 45},
      {"a ride at 60 km/h", fast, RideSport::Ride, {}, 59.9, 60.1},
      {"the device's speeds up to 50", fast, RideSport::Ride, {{20, 50, 719820}, {}}, 50, 50},
      {"the laps' maximum 48, one of 300", fast, RideSport::Ride, {{}, {48, 300}}, 48, 48},
      {"a recording shorter than the span", short10, RideSport::Run, {}, 9.9, 10.1},
  };
  for (const auto& row : rows) {
    const double top = HeldMaximumKmh(row.series.clock, row.series.km, row.sport, row.device);
    EXPECT_GE(top, row.low) << row.name;
    EXPECT_LE(top, row.high) << row.name;
  }
}

// S as a counter in whole units of Metres shows it.
Series InUnits(Series s, double metres) {
  for (double& km : s.km) km = std::floor(km * 1000 / metres + 1e-9) * metres / 1000;
  return s;
}

// S with the sample before its first unit after 900 s a metre on from the
// one before it, as a reader lays a counter's drop-out there.
Series DroppedOutBeforeAUnit(Series s) {
  std::size_t k = 900;
  while (k + 1 < s.km.size() && !(s.km[k + 1] > s.km[k])) ++k;
  s.km[k] = s.km[k - 1] + 0.001;
  return s;
}

TEST(RideMaximumTest, AStepNoRiderOfTheSportCanRideLeavesTheDistance) {
  const auto at = [](double kmh) { return [kmh](double) { return kmh; }; };
  // 1-s samples; the excess metres of the glitch's step.
  const struct {
    const char* name;
    Series series;
    RideSport sport;
    double glitchMetres;  // what the distance loses
  } rows[] = {
      {"a walk's fix 184 m off and back", Steady(1800, 2, at(5), [](double t) { return t == 900 ? 184.0 : t == 902 ? 184.0 : 0.0; }),
       RideSport::Walk, 368},
      {"a run's 20 m in 1 s", Steady(1800, 1, at(10), [](double t) { return t == 900 ? 17.2 : 0.0; }), RideSport::Run,
       17.2},
      {"a slow ride's leap at 39 km/h", Steady(1800, 1, at(3), [](double t) { return t == 900 ? 10.0 : 0.0; }),
       RideSport::Ride, 10},
      {"a ride at 150 km/h for ten minutes", Steady(1800, 1, [](double t) { return t > 600 && t < 1200 ? 150.0 : 30.0; }),
       RideSport::Ride, 0},
      // A counter in 10-m units at 1-s samples down a descent at 40 km/h
      // on a ride at 10: now one unit a sample, now two (before: 130 m short).
      {"a 10-m counter's descent at 40 km/h",
       InUnits(Steady(1800, 1, [](double t) { return t > 600 && t < 900 ? 40.0 : 10.0; }), 10), RideSport::Ride, 0},
      // A swim's 10-m counter that dropped out a second before a unit as
      // the swimmer slowed, the sample laid between its neighbours: 1 m,
      // then 9 m in a second (before: 8 m short).
      {"a 10-m counter's swim at 3.5 km/h, a drop-out laid between",
       DroppedOutBeforeAUnit(InUnits(Steady(1800, 1, [](double t) { return t > 880 && t <= 900 ? 0.5 : 3.5; }), 10)),
       RideSport::Ride, 0},
      {"a 25-km/h ride's 8.722-km jump", Steady(1800, 1, at(25), [](double t) { return t == 900 || t == 901 ? 4361000.0 : 0.0; }),
       RideSport::Ride, 8722000},
  };
  for (const auto& row : rows) {
    const RiddenSteps ridden = RiddenWithoutGlitches(row.series.clock, row.series.km, 2, row.sport);
    EXPECT_NEAR((row.series.km.back() - ridden.Km.back()) * 1000, row.glitchMetres, 0.5) << row.name;
  }
  // A run's device shows no distance for five minutes and then 183 m in
  // 4 s: it lagged as the runner set off, and made them up at once. They
  // were run at the pace, within the stretch (66 s); the maximum is the
  // pace.
  Series stop;
  double km = 0;
  for (double t = 0; t <= 1200; t += 1) {
    if (t > 840 && t < 844) continue;
    if (t > 0 && (t <= 540 || t > 844)) km += 10 / 3.6 / 1000;
    if (t == 844) km += 0.183;
    stop.clock.push_back(t);
    stop.km.push_back(km);
  }
  const RiddenSteps ridden = RiddenWithoutGlitches(stop.clock, stop.km, 2, RideSport::Run);
  EXPECT_NEAR(ridden.Km.back(), stop.km.back(), 1e-9);
  EXPECT_NEAR(ridden.MovingSeconds, 540 + 356 + 183 / (10 / 3.6), 2);
  EXPECT_LE(ridden.MaxKmh, 10.01);
}

}  // namespace
