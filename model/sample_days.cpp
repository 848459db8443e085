#include "model/sample_days.h"

#include "model/elapsed_seconds.h"
#include "model/time_utils.h"

#include <cmath>

namespace {

constexpr int64_t kSecondsPerDay = 86400;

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
  int32_t carried = 0;
  bool beyond = false;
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
      const int64_t more = (*dated - *firstDated) - (elapsed - firstElapsed);
      carried = static_cast<int32_t>(std::llround(static_cast<double>(more) / kSecondsPerDay));
      if (carried < 0) carried = 0;
    }
    days[static_cast<size_t>(i)] = carried;
    beyond = beyond || carried > 0;
  }
  if (!beyond) return;
  buffer.Days.TimeText.assign(buffer.TimeText.begin(), buffer.TimeText.begin() + last + 1);
  buffer.Days.Days = std::move(days);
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
