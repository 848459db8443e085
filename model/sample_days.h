#pragma once
// Whole days a sample lies beyond what its time of day tells. The samples
// keep only their time of day, and their elapsed seconds count a day where
// the clock falls back by more than an hour; a second day that starts later
// in the day than the first one ended hides from that rule. A reader whose
// stamps carry their dates gives the days it knows beside the samples, and
// the elapsed seconds (the charts over time, the stops, the zones) take them.
// They live in memory only, for the very times of day they were given for:
// a buffer whose times changed since (another recording, an edit, a profile
// read back) counts by the clock alone.

#include "model/recording.h"

#include <cstdint>
#include <optional>
#include <vector>

// The days beside the samples 0..Last of Buffer, from each sample's running
// seconds by its dated stamp (none for a sample without a stamp): where they
// say more than the clock rule, the difference in whole days is kept; else
// nothing is.
void GiveSampleDays(THRMType& buffer, int last, const std::vector<std::optional<int64_t>>& datedSeconds);

// The whole days to add to the clock rule's count of each of the samples
// 0..Last; empty when none were given for the buffer's present times.
std::vector<int32_t> SampleDaysOf(const THRMType& buffer, int last);

void ClearSampleDays(THRMType& buffer);
