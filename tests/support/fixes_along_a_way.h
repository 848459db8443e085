#pragma once
// A rider along a way of straight legs, fixed by a GPS device at a steady
// interval: the fixes a GPS reader is given, the distance it measures
// between them, and the sum of the steps between the rider's true places,
// for the tests of the rules on a track's fixes.

#include "model/geo_utils.h"
#include "model/ridden_steps.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

// A way of straight legs: (heading in degrees from north, metres).
using Way = std::vector<std::pair<double, double>>;
inline const Way kNorth = {{0, 1e6}};

struct Fixes {
  std::vector<double> clock;
  std::vector<double> km;
  std::vector<RiddenFix> fixes;
  double trueKm = 0;
  std::vector<double> trueKmAt;  // the sum of the true steps up to each fix
};

// The rider along Way for Seconds, his distance at a second given by
// Metres, fixed every Interval seconds. At second T, the K-th fix, the
// device shows the rider's place at Shown(T) (his own without it), moved
// East(T, K) metres east.
inline Fixes RecordAlongWay(const Way& way, double seconds, double interval, const std::function<double(double)>& metres,
                            const std::function<double(double)>& shown = {},
                            const std::function<double(double, int)>& east = {}) {
  const double cosine = std::cos(48.1 * std::numbers::pi / 180);
  const auto placeAt = [&](double t, double offset) {
    double along = metres(t), x = 0, y = 0;
    for (const auto& [heading, length] : way) {
      const double part = std::min(along, length);
      x += part * std::sin(heading * std::numbers::pi / 180);
      y += part * std::cos(heading * std::numbers::pi / 180);
      along -= part;
    }
    return RiddenFix{48.1 + y / 111120.0, 11.5 + (x + offset) / (111120.0 * cosine)};
  };
  const auto apart = [](const RiddenFix& a, const RiddenFix& b) {
    return GreatCircleKm(a.latitude, b.latitude, a.longitude, b.longitude);
  };
  Fixes f;
  RiddenFix lastTrue{};
  int k = 0;
  for (double t = 0; t <= seconds + 1e-9; t += interval, ++k) {
    const RiddenFix truth = placeAt(t, 0);
    const RiddenFix fix = placeAt(shown ? shown(t) : t, east ? east(t, k) : 0);
    if (!f.fixes.empty()) {
      f.km.push_back(f.km.back() + apart(f.fixes.back(), fix));
      f.trueKm += apart(lastTrue, truth);
    } else {
      f.km.push_back(0);
    }
    f.trueKmAt.push_back(f.trueKm);
    f.clock.push_back(t);
    f.fixes.push_back(fix);
    lastTrue = truth;
  }
  return f;
}

// The distance, metres, of a rider at a steady speed after T seconds.
inline std::function<double(double)> SteadyAt(double kmh) {
  return [kmh](double t) { return kmh / 3.6 * t; };
}
