#include "model/device_speed_caps.h"

#include <algorithm>
#include <cmath>

namespace {

bool WholeMultiples(const double* speeds, std::size_t count, double step) {
  for (std::size_t k = 0; k < count; ++k) {
    const double units = speeds[k] / step;
    if (std::isfinite(units) && std::abs(units - std::round(units)) > 1e-6 * std::max(1.0, std::abs(units)))
      return false;
  }
  return true;
}

}  // namespace

std::vector<double> SpeedCapsKmh(const double* speeds, std::size_t count) {
  double half = 0;
  for (const double step : {1.0, 0.1, 0.01, 0.001})
    if (WholeMultiples(speeds, count, step)) {
      half = step / 2;
      break;
    }
  std::vector<double> caps(speeds, speeds + count);
  for (double& cap : caps)
    if (std::isfinite(cap) && cap > 0) cap += half;
  return caps;
}
