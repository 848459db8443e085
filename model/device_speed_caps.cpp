/*
 * Infers the decimal step of the speeds by divisibility; half of it limits how far the average may
 * exceed their top.
 */
#include "model/device_speed_caps.h"

#include <algorithm>
#include <cmath>

namespace {

bool WholeMultiples(const std::vector<double>& speeds, double step) {
  for (const double v : speeds) {
    const double units = v / step;
    // The tolerance grows with the quotient; non-finite values pass.
    if (std::isfinite(units) && std::abs(units - std::round(units)) > 1e-6 * std::max(1.0, std::abs(units)))
      return false;
  }
  return true;
}

// Half the last digit Speeds are written in; 0 where they have none.
double HalfLastDigit(const std::vector<double>& speeds) {
  // 4.9 and 5.2 fail at 1, fit 0.1 and give 0.05.
  for (const double step : {1.0, 0.1, 0.01, 0.001})
    if (WholeMultiples(speeds, step)) return step / 2;
  return 0;
}

}  // namespace

std::vector<double> DeviceSpeedCapsKmh(const double* speeds, std::size_t count, double riddenAverageKmh) {
  std::vector<double> caps(speeds, speeds + count);
  double top = 0;
  for (const double v : caps)
    if (std::isfinite(v)) top = std::max(top, v);
  // Without a positive speed top stays 0 and nothing is added.
  if (top > 0 && riddenAverageKmh > top && riddenAverageKmh <= top + HalfLastDigit(caps))
    caps.push_back(riddenAverageKmh);
  return caps;
}
