#pragma once
// Gaps in a recording: steps between samples in which the device recorded
// nothing, as an auto-pause or the time between two tracks leaves them. The
// steps are each sample's seconds to the next.

#include <vector>

// The step while the recording runs: the device's interval where it has one
// (Interval > 0), else the shortest step above 0 (0 without one).
int RegularStep(const std::vector<int>& steps, int interval);

// The longest step that is still part of the recording's run: the regular
// step, ten of its usual (median) steps and a minute, whichever is longest.
// A longer step is a gap without samples. A bike computer's smart recording
// leaves steps of up to half a minute between points while riding; these
// stay within the run.
int LongestRunningStep(const std::vector<int>& steps, int interval);

// The steps that are pauses: gaps beyond the longest running step in which
// the distance covered, over the step's time, is no riding (at most
// SlowestKmh km/h). Nothing was recorded and nothing done in them.
std::vector<bool> PauseSteps(const std::vector<int>& steps, const std::vector<double>& stepKm, int interval,
                             double slowestKmh);
