#pragma once
// Rides whose truth is known: a seeded rider (a ride, run, walk or swim
// with climbs, descents, sprints, a finish and stops of 3 s to 75 min, each
// with braking and starting) and a seeded device that records the rider
// every few seconds with stated faults. A test writes the device's samples
// as a file, imports it and holds the figures shown to the truth.
//
// The device's noise models:
// - GPS: the fix is the true position plus an error that drifts smoothly
//   (two first-order Gauss-Markov stages in turn, sigma 1.5 to 3 m per axis,
//   time constant 20 to 60 s), as receivers filter it. While the rider
//   stands, the fix wanders slowly instead (about 10 to 20 m in half an
//   hour) and jitters by up to 0.3 m per axis from fix to fix.
// - Held fixes: while moving, a fix is now and then repeated for 1 to 3 s
//   and the device lags by as much for 1 to 4 samples, then catches up
//   (a watch); a freeze of 10 to 60 s is made up at once (a tunnel).
// - Counter: the wheel's distance in whole units of 1 or 10 m; now and then
//   it stalls for 5 to 60 s while the rider goes on and then shows all of
//   it again.
// - Speed sensor: the rider's speed at the sample, to 0.1 km/h.

#include <cstdint>
#include <string>
#include <vector>

enum class SimSport { Ride, Run, Walk, Swim };

const char* SimSportName(SimSport sport);

struct SimDevice {
  double interval = 1;          // seconds between samples
  double gpsSigma = 2;          // metres per axis
  double gpsTau = 30;           // seconds
  double standingJitter = 0;    // metres per axis, fix to fix, while standing
  double holdsPerHour = 0;      // fixes held 1-3 s, made up 1-4 samples later
  int freezes = 0;              // fixes frozen 10-60 s, made up at once
  double counterUnit = 1;       // metres
  int counterStalls = 0;        // counter stalls of 5-60 s, caught up at once
};

// One sample as the device records it.
struct SimSample {
  double seconds = 0;  // from the start
  double latitude = 0;
  double longitude = 0;
  double metres = 0;  // the counter
  double kmh = 0;     // the speed sensor
  bool positioned = true;
};

struct SimTruth {
  double duration = 0;       // seconds from the first sample to the last
  double ridingSeconds = 0;  // at 2 km/h or more, up to the last sample
  int stops = 0;             // standstills spanning two samples or more
  double standingSeconds = 0;
  double metres = 0;       // ridden up to the last sample
  double chordMetres = 0;  // the sum of the steps between the true fixes
  double maxKmh = 0;       // the fastest mean speed over one sample interval
};

struct SimulatedRide {
  uint32_t seed = 0;
  SimSport sport = SimSport::Ride;
  SimDevice device;
  std::vector<SimSample> samples;
  SimTruth truth;
  // What happened, in order: the stops, holds, freezes and stalls, with the
  // seconds they began at.
  std::vector<std::string> events;
};

// The ride of Seed for Sport recorded every Interval seconds; the device's
// faults are drawn from the seed too.
SimulatedRide SimulateRide(uint32_t seed, SimSport sport, double interval);

// Seed, sport, device and truth on a line, the events after it: enough to
// find the ride again.
std::string DescribeRide(const SimulatedRide& ride);
