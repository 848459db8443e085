#pragma once
// Whole days a sample lies beyond what its time of day tells. The samples
// keep only their time of day, and their elapsed seconds count a day where
// the clock falls back by more than an hour; a second day that starts later
// in the day than the first one ended hides from that rule. A reader whose
// stamps carry their dates gives the days it knows beside the samples, and
// the elapsed seconds (the charts over time, the stops, the zones) take them.
// They live in memory beside the very times of day they were given for: a
// buffer whose times changed since (another recording, an edit) counts by
// the clock alone. A profile keeps only the times of day and the duration;
// read back, the days come again from the duration (AddDaysOfDuration).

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

// The days beside the samples 0..Last of Buffer that the elapsed seconds
// Seconds[0..Last] hold beyond the clock rule's count of its times of day.
void GiveRecordingDays(THRMType& buffer, const SampleArray<int32_t>& seconds, int last);

// The whole days each sample of these clocks (seconds of the day, one a
// sample) lies beyond the clock rule's count, when the recording is known to
// have lasted KnownSpan seconds: the span the rule counts falls short of it
// by D days (within a minute) where nights hid from the rule, and the days
// lie at the D longest steps at which the rule counted none. Empty when the
// known span tells no whole day more (a duration typed by hand).
std::vector<int32_t> DaysOfKnownSpan(const std::vector<int>& clocks, int64_t knownSpan);

// Seconds[0..] := the clock rule's count of Clocks plus the days the
// duration text ("hh:mm:ss", hours past 24) tells beyond it; true when it
// added any. A profile read back has only its times of day and duration.
bool AddDaysOfDuration(int32_t* seconds, const std::vector<int>& clocks, const QString& duration);

// A span by the clocks (ClockSeconds, as a rule over times of day counts it)
// with the whole days the samples' elapsed seconds hold beyond it; never
// fewer days than the clock's own (a clock set back stays as it counts).
int WithElapsedDays(int clockSeconds, int64_t elapsedSeconds);
