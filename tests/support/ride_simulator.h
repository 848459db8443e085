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
// - Speed sensor: the rider's speed at the sample, to 0.1 km/h; a cadence
//   sensor beside it counts while he moves, and none of the faults below
//   touch it.
// - Position jumps: 1 to 3 fixes in a row lie 20 to 200 m off in one
//   direction, then the fixes are back on the track (multipath, a lost
//   satellite).
// - Restarts: the counter falls to 0 at a sample in the middle 80 % of the
//   ride and counts on from there; at boot, the counter and the speed read 0
//   in the first three samples while the device already counts (the fourth
//   shows all of it).
// - Glitches, one sample each, anywhere but the first: a spike (the counter
//   4,000 km, the speed 2,000 km/h, the fix 5 degrees north), a 0 (counter,
//   speed and fix 0), NaN (all of them), a negative value (counter and speed
//   below 0, at least one unit; fixes keep their sign, as a negative
//   coordinate is a place) and a line that does not read (the file's own
//   way: a GPX or TCX number with a letter in it, a text line cut in half,
//   a binary record of 0xFF).
// - Auto-pause: once the rider has stood 3 s, the device records nothing
//   until he moves again; the clock jumps over the gap.
// - Two days: the device's clock starts late in the evening and the ride
//   runs across midnight.
// The faults of the last five kinds come from a random stream of their own,
// so a seed's ride and its other faults stay as they were without them.

#include <cstdint>
#include <string>
#include <vector>

enum class SimSport { Ride, Run, Walk, Swim };

const char* SimSportName(SimSport sport);

struct SimDevice {
  double interval = 1;        // seconds between samples
  double gpsSigma = 2;        // metres per axis
  double gpsTau = 30;         // seconds
  double standingJitter = 0;  // metres per axis, fix to fix, while standing
  double holdsPerHour = 0;    // fixes held 1-3 s, made up 1-4 samples later
  int freezes = 0;            // fixes frozen 10-60 s, made up at once
  double counterUnit = 1;     // metres
  int counterStalls = 0;      // counter stalls of 5-60 s, caught up at once
  int jumps = 0;              // 1-3 fixes 20-200 m off, then back
  int restarts = 0;           // the counter starts again from 0
  bool bootZeros = false;     // counter and speed 0 in the first three samples
  int spikes = 0;             // glitched samples of each kind
  int zeros = 0;
  int nans = 0;
  int negatives = 0;
  int unreadable = 0;
  bool autoPause = false;          // nothing recorded while standing 3 s or more
  double startClock = 7 * 3600.0;  // the clock at the first sample, seconds after midnight
};

// Whether the device has any of the faults of jumps, restarts, glitches,
// auto-pause or a ride over midnight.
bool HasDeviceFaults(const SimDevice& device);

// One sample as the device records it.
struct SimSample {
  double seconds = 0;  // from the start
  double latitude = 0;
  double longitude = 0;
  double metres = 0;  // the counter
  double kmh = 0;     // the speed sensor
  // The cadence sensor, its own: the rider pedals (or strides, or strokes)
  // while he moves at the riding level, not while he stands, whatever the
  // speed sensor shows.
  int cadence = 0;
  bool positioned = true;
  bool unreadable = false;  // the file writes the line so that it does not read
};

struct SimTruth {
  double duration = 0;       // seconds from the first sample to the last
  double ridingSeconds = 0;  // at 2 km/h or more, up to the last sample
  int stops = 0;             // standstills spanning two samples or more
  double standingSeconds = 0;
  double metres = 0;       // ridden up to the last sample
  double chordMetres = 0;  // the sum of the steps between the true fixes
  // What a speed sensor's samples tell: each sample's speed over the
  // interval before it (the speeds between the samples are unknown).
  double sensorMetres = 0;
  double maxKmh = 0;       // the fastest mean over the span a maximum is held over
  // What a speed sensor's samples tell of the maximum: the fastest speed at
  // a sample (the sensor measures the speed itself, and its device shows
  // the fastest it measured; the speeds between the samples are unknown).
  double sensorMaxKmh = 0;
  // Of the rider, never of the device: a jump, a restart or a glitch leaves
  // metres, chordMetres and maxKmh as they are. The riding time and the
  // stops count through the auto-pause gaps as the rider rode and stood.
  int gaps = 0;           // auto-pause gaps
  double gapSeconds = 0;  // their spans beyond one interval each
  // The date of the first sample (the second day's, for the last, when
  // days is 2); its clock is the device's startClock. In January, so that
  // a file's UTC stamps are the local clock.
  int year = 2026, month = 1, day = 14;
  int days = 1;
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
