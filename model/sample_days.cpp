/*
 * Finds the whole days by which samples lie beyond the elapsed count made from their times of day,
 * and keeps them beside the recording. The days come either from dated stamps or from a known
 * total duration, each compared with what ElapsedSecondsCounter makes of the same clocks. Kept
 * days are stored with a copy of the times they were given for, and are handed out only while that
 * copy still matches the buffer.
 */
#include "model/sample_days.h"

#include "model/elapsed_seconds.h"
#include "model/time_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// A stored duration that misses whole days by no more than this tells days.
constexpr int64_t kDayTolerance = 60;

// Stores nothing when no day is above 0, and leaves older days in place then, so the caller clears
// them first.
void KeepSampleDays(THRMType& buffer, int last, std::vector<int32_t> days) {
  if (std::none_of(days.begin(), days.end(), [](int32_t d) { return d > 0; })) return;
  buffer.Days.TimeText.assign(buffer.TimeText.begin(), buffer.TimeText.begin() + last + 1);
  buffer.Days.Days = std::move(days);
}

}  // namespace

void GiveSampleDays(THRMType& buffer, int last, const std::vector<std::optional<int64_t>>& datedSeconds) {
  ClearSampleDays(buffer);
  if (last < 0 || last >= SampleArraySize) return;
  std::vector<int32_t> days(static_cast<size_t>(last) + 1, 0);
  ElapsedSecondsCounter counter;
  int clock = 0;
  int elapsed = 0;
  std::optional<int64_t> firstDated;
  int firstElapsed = 0;
  // A sample without a stamp takes the days of the last stamped one before it, or 0 before the
  // first.
  int32_t carried = 0;
  for (int i = 0; i <= last; ++i) {
    // The count the elapsed seconds make of the texts: one that does not
    // read keeps the clock before it.
    int seconds = 0;
    if (TimeOfDaySeconds(buffer.TimeText[i], seconds)) clock = seconds;
    elapsed = counter.Next(clock);
    const std::optional<int64_t> dated =
        static_cast<size_t>(i) < datedSeconds.size() ? datedSeconds[static_cast<size_t>(i)] : std::nullopt;
    if (dated) {
      if (!firstDated) {
        firstDated = dated;
        firstElapsed = elapsed;
      }
      // Both spans run from the first stamped sample, so the stamps' starting point drops out.
      // Stamps 90000 s apart over a counted 3600 s leave 86400, one day; rounding absorbs
      // differences under half a day.
      const int64_t more = (*dated - *firstDated) - (elapsed - firstElapsed);
      carried = static_cast<int32_t>(std::llround(static_cast<double>(more) / kSecondsPerDay));
      if (carried < 0) carried = 0;
    }
    days[static_cast<size_t>(i)] = carried;
  }
  KeepSampleDays(buffer, last, std::move(days));
}

std::vector<int32_t> SampleDaysOf(const THRMType& buffer, int last) {
  const TSampleDays& given = buffer.Days;
  if (last < 0 || given.Days.size() != static_cast<size_t>(last) + 1 || given.TimeText.size() != given.Days.size())
    return {};
  for (int i = 0; i <= last; ++i) {
    if (given.TimeText[static_cast<size_t>(i)] != buffer.TimeText[i]) return {};
  }
  return given.Days;
}

void ClearSampleDays(THRMType& buffer) {
  buffer.Days.TimeText.clear();
  buffer.Days.Days.clear();
}

void GiveRecordingDays(THRMType& buffer, const SampleArray<int32_t>& seconds, int last) {
  if (last < 0 || last >= SampleArraySize) {
    ClearSampleDays(buffer);
    return;
  }
  GiveSampleDays(buffer, last, std::vector<std::optional<int64_t>>(seconds.begin(), seconds.begin() + last + 1));
}

std::vector<int32_t> DaysOfKnownSpan(const std::vector<int>& clocks, int64_t knownSpan) {
  if (clocks.size() < 2) return {};
  ElapsedSecondsCounter counter;
  std::vector<int> counted;
  counted.reserve(clocks.size());
  for (const int clock : clocks) counted.push_back(counter.Next(clock));
  const int64_t missing = knownSpan - counted.back();
  const int64_t wholeDays = std::llround(static_cast<double>(missing) / kSecondsPerDay);
  // With a count of 3600 s, a known span of 90030 s is 30 s off one day and passes; 90100 s is 100
  // s off and gives none.
  if (wholeDays < 1 || std::llabs(missing - wholeDays * kSecondsPerDay) > kDayTolerance) return {};
  // Steps at which the rule counted no day, longest first (the earlier of
  // two alike).
  std::vector<size_t> steps;
  for (size_t i = 1; i < clocks.size(); ++i) {
    // Where the rule added a day, the counted step differs from the plain clock difference.
    if (counted[i] - counted[i - 1] == clocks[i] - clocks[i - 1]) steps.push_back(i);
  }
  // A step takes one hidden day at most.
  if (static_cast<int64_t>(steps.size()) < wholeDays) return {};
  std::stable_sort(steps.begin(), steps.end(),
                   [&clocks](size_t a, size_t b) { return clocks[a] - clocks[a - 1] > clocks[b] - clocks[b - 1]; });
  std::vector<int32_t> days(clocks.size(), 0);
  for (int64_t k = 0; k < wholeDays; ++k) days[steps[static_cast<size_t>(k)]] = 1;
  // The running sum carries each day on to all later samples: marks 0, 1, 0, 1 become 0, 1, 1, 2.
  std::partial_sum(days.begin(), days.end(), days.begin());
  return days;
}

bool AddDaysOfDuration(int32_t* seconds, const std::vector<int>& clocks, const QString& duration) {
  int known = 0;
  if (!HmsToSeconds(duration, known)) return false;
  const std::vector<int32_t> days = DaysOfKnownSpan(clocks, known);
  // Adds to what seconds already holds, so the clock rule's count must be there beforehand, one
  // entry for each clock.
  for (size_t i = 0; i < days.size(); ++i) seconds[i] += static_cast<int32_t>(days[i] * kSecondsPerDay);
  return !days.empty();
}

int WithElapsedDays(int clockSeconds, int64_t elapsedSeconds) {
  const int64_t days = std::llround(static_cast<double>(elapsedSeconds - clockSeconds) / kSecondsPerDay);
  if (days <= 0) return clockSeconds;
  // Only days are taken from the elapsed seconds: clock 3600 with 90010 elapsed gives 90000.
  return static_cast<int>(std::min<int64_t>(clockSeconds + days * kSecondsPerDay, INT32_MAX));
}
