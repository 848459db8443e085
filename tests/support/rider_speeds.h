#pragma once
// A rider's speed over the seconds from the start, for tests that sample a
// ride themselves: red lights with braking and starting, and the time the
// rider moved at the riding level.

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// m/s at each second from the start.
using RiderSpeed = std::function<double(double)>;

// The time the rider moved at 2 km/h or more during the first Seconds.
inline double RidingSeconds(double seconds, const RiderSpeed& speed) {
  double riding = 0;
  for (double t = 0.05; t < seconds; t += 0.1)
    if (speed(t) >= 2 / 3.6) riding += 0.1;
  return riding;
}

// A stop: standing from At for Seconds.
struct RiderStop {
  double at;
  double seconds;
};

// Cruise m/s, braking at 2 m/s² into the Stops (in order, apart by more
// than their braking and starting) and starting out of them at 1 m/s².
inline RiderSpeed StoppingAt(double cruise, std::vector<RiderStop> stops) {
  return [=](double t) {
    for (const RiderStop& stop : stops) {
      const double from = stop.at, to = from + stop.seconds;
      if (t >= from - cruise / 2 && t < from) return std::min(cruise, 2 * (from - t));
      if (t >= from && t < to) return 0.0;
      if (t >= to && t < to + cruise) return std::min(cruise, t - to);
    }
    return cruise;
  };
}

// Count stops of Seconds each, every Every seconds from Every on.
inline RiderSpeed StoppingAt(double cruise, double every, double seconds, int count) {
  std::vector<RiderStop> stops;
  for (int k = 1; k <= count; ++k) stops.push_back({k * every, seconds});
  return StoppingAt(cruise, std::move(stops));
}
