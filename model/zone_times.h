#pragma once
// The heart-rate zone times of a recording from its samples' heart rates,
// the seconds from each sample to the next and the kilometres between them.

#include <vector>

// Options.ZoneTime := each sample's step added to the zone of its heart rate
// (AddZoneTime). A sample without a heart rate (0) adds to no zone, nor does
// a pause without samples: a step beyond LongestRunningStep that its own
// distance over its time does not ride (at most Options.NetTimeLevel km/h),
// as the "Standzeiten" sheet counts it a stop. No heart rate was measured
// then. A stop recorded with heart rates counts as ridden time does.
// A step whose clock falls back by up to an hour adds to no zone, and the
// time it goes over again adds nothing (ForwardSteps); one falling back
// further passed midnight and adds the interval. Given the recording's
// duration (DurationSeconds > 0), no zone counts time beyond it from the
// start: the zones never hold more than the duration their shares are of.
void CountZoneTimes(const std::vector<int>& heartRates, const std::vector<int>& steps,
                    const std::vector<double>& stepKm, int interval, int durationSeconds);
