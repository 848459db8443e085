#pragma once
// Speeds a wheel or foot sensor missed while the rider went on.
//
// A speed sensor that boots as the ride starts, or loses its magnet for a
// while, writes 0 while the rider goes on; the cadence sensor beside it
// counts on its own. No rider pedals, strides or strokes while he stands,
// so a speed of 0 where the cadence is above 0 is a speed the sensor did
// not measure: it lies between the speeds measured beside it, in a straight
// line between two, or the one there is where the other side stood (a 0
// without cadence) or the file ends. Where the sensor measured no speed on
// either side (a trainer ridden without one), the zeros stay.

#include <cstdint>

// Fills the missed speeds among Kmh (Count samples, km/h) by Cadence (rpm).
void FillSpeedsTheSensorMissed(double* kmh, const uint16_t* cadence, int count);
