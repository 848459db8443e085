#pragma once
// A rider sampled by a test itself: going north from 48.1 N 11.5 E at a
// given speed, with held fixes and a standing fix's wander where the test
// asks for them.

#include "support/ride_simulator.h"
#include "support/rider_speeds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

// A rider going north from 48.1 N 11.5 E every Interval seconds for Seconds:
// Shown gives the seconds whose fix a point shows (a held fix an earlier
// one), Wander how far a standing fix lies off (metres north and east).
inline std::vector<SimSample> Track(double seconds, double interval, const RiderSpeed& speed,
                                    const std::function<double(double)>& shown = {},
                                    const std::function<std::pair<double, double>(double)>& wander = {}) {
  // The distance every tenth of a second, counted in whole tenths (a clock
  // summed in tenths would run out of the table on long rides).
  std::vector<double> metres{0};
  const long tenths = std::lround(seconds * 10);
  for (long k = 1; k <= tenths; ++k) metres.push_back(metres.back() + 0.05 * (speed((k - 1) / 10.0) + speed(k / 10.0)));
  const auto at = [&](double t) {
    return metres[std::min(metres.size() - 1, static_cast<std::size_t>(std::lround(std::max(0.0, t) * 10)))];
  };
  std::vector<SimSample> track;
  for (double t = 0; t <= seconds + 1e-9; t += interval) {
    const double fix = shown ? shown(t) : t;
    const auto [north, east] = wander ? wander(t) : std::pair{0.0, 0.0};
    SimSample p;
    p.seconds = t;
    p.latitude = 48.1 + (at(fix) + north) / 111120.0;
    p.longitude = 11.5 + east / (111120.0 * std::cos(48.1 * std::numbers::pi / 180));
    p.metres = at(t);
    p.kmh = speed(t) * 3.6;
    track.push_back(p);
  }
  return track;
}
