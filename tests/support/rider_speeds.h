#pragma once
// A rider's speed over the seconds from the start, for tests that sample a
// ride themselves: red lights with braking and starting, and the time the
// rider moved at the riding level.

#include <algorithm>
#include <functional>

// m/s at each second from the start.
using RiderSpeed = std::function<double(double)>;

// The time the rider moved at 2 km/h or more during the first Seconds.
inline double RidingSeconds(double seconds, const RiderSpeed& speed) {
  double riding = 0;
  for (double t = 0.05; t < seconds; t += 0.1)
    if (speed(t) >= 2 / 3.6) riding += 0.1;
  return riding;
}

// Cruise m/s, braking at 2 m/s² into Count stops of Seconds each, every
// Every seconds from Every on, and starting out of them at 1 m/s².
inline RiderSpeed StoppingAt(double cruise, double every, double seconds, int count) {
  return [=](double t) {
    for (int k = 1; k <= count; ++k) {
      const double from = k * every, to = from + seconds;
      if (t >= from - cruise / 2 && t < from) return std::min(cruise, 2 * (from - t));
      if (t >= from && t < to) return 0.0;
      if (t >= to && t < to + cruise) return std::min(cruise, t - to);
    }
    return cruise;
  };
}
