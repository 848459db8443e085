#pragma once
// Coastal tours for the chart tests: profiles that touch the axis floor
// between their climbs, so the area under them falls into several parts.

#include "f1_recording.h"
#include "model/options.h"
#include "model/recording.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// Coastal tours: altitude Altitude(i) for F1's samples, the chart over
// distance or over 0..3000 s (one sample every 7 pixels either way).
struct CoastalCase {
  const char* name;
  int (*altitude)(int i);
  bool overTime;
  std::vector<int> humpSamples;   // samples in the middle of each hump
  std::vector<int> floorSamples;  // samples on the floor between humps
};

// 0 m, a 600 m hill over samples 10..40, 0 m, an 800 m hill over 60..90, 0 m.
inline int TwoClimbs(int i) {
  if (i >= 10 && i <= 40) return 600 - 40 * std::abs(i - 25);
  if (i >= 60 && i <= 90) return 800 - 53 * std::abs(i - 75);
  return 0;
}

// Five 300 m humps, down to 0 m at samples 20, 40, 60 and 80.
inline int FiveHumps(int i) {
  const int j = i % 20;
  return 30 * std::min(j, 20 - j);
}

inline const CoastalCase kCoastalCases[] = {
    {"two climbs over distance", TwoClimbs, false, {25, 75}, {5, 50, 95}},
    {"two climbs over time", TwoClimbs, true, {25, 75}, {5, 50, 95}},
    {"five humps over distance", FiveHumps, false, {10, 30, 50, 70, 90}, {20, 40, 60, 80}},
    {"five humps over time", FiveHumps, true, {10, 30, 50, 70, 90}, {20, 40, 60, 80}},
};

// Loads the altitudes of Case into F1 and switches to its axis.
inline void LoadCoastalTour(const CoastalCase& c) {
  int highest = 0;
  for (int i = 0; i <= F1LastSample; ++i) {
    Recording->Altitude[i] = c.altitude(i);
    highest = std::max(highest, Recording->Altitude[i]);
  }
  RecordingInfo->MaxAltitude = highest;
  Options.TimeAxis = c.overTime;
  Options.TimeViewStart = 0;
  Options.TimeViewEnd = 3000;
}
