#pragma once
// Reversing the direction of a recording ("Invertieren"): the ride is shown
// as if it had been ridden from its end back to its start.

#include "model/recording.h"

class TrackPointList;

// Reverses samples 0..LastSample of Recording in place. D is the distance of
// the last sample before anything changes: every marker position p (markers
// 1..MarkerCount) becomes D - p, the new distance of sample i is D minus the
// old distance of sample LastSample - i, and the altitude, heart rate,
// temperature, speed, symbol, surface, comment, cadence, snapshot and power
// of sample i are those of sample LastSample - i. The elapsed seconds and the
// time-of-day texts stay where they are, so the time still runs forward from
// the new start. The coordinate lines, when there are any, are reversed too.
// Nothing happens for LastSample below 0.
void ReverseRecording(TKVQType& Recording, int32_t LastSample, int MarkerCount, TrackPointList& Coordinates);
