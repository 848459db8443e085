#pragma once
// The heart-rate zone times of a recording from its samples' heart rates,
// the seconds from each sample to the next and the kilometres between them.

#include <vector>

// Options.ZoneTime := each sample's step added to the zone of its heart rate
// (AddZoneTime). A sample without a heart rate (0) adds to no zone, nor does
// a pause without samples: a step beyond LongestRunningStep that its own
// distance over its time does not ride (at most Options.NetTimeLevel km/h),
// as the "Standzeiten" sheet counts it a stop. No heart rate was measured
// then. A stop recorded with heart rates counts as ridden time does. A step
// back of up to an hour (a stamp set back) adds nothing; one further back
// (the clock past midnight) adds the interval.
void CountZoneTimes(const std::vector<int>& heartRates, const std::vector<int>& steps,
                    const std::vector<double>& stepKm, int interval);
