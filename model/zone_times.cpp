#include "model/zone_times.h"

#include "model/elapsed_seconds.h"
#include "model/import_finisher.h"
#include "model/options.h"
#include "model/recording_gaps.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// A clock falling back by more than this passed midnight (a day), as the
// elapsed seconds count it.
constexpr int OneHour = 3600;

}  // namespace

void CountZoneTimes(const std::vector<int>& heartRates, const std::vector<int>& steps,
                    const std::vector<double>& stepKm, int interval, int durationSeconds) {
  Options.ZoneTime.fill(0);
  const int longest = LongestRunningStep(steps, interval);
  const size_t n = std::min({heartRates.size(), steps.size(), stepKm.size()});
  ForwardSteps forward;
  int64_t reached = 0;  // seconds from the start passed so far
  for (size_t i = 0; i < n; ++i) {
    const int step = steps[i];
    // Past midnight the step is the interval; a smaller step back adds no
    // time, nor does the time the clock then goes over again.
    const int64_t ahead = step < -OneHour ? std::max(interval, 0) : forward.Next(step);
    int64_t counted = ahead;
    if (durationSeconds > 0) counted = std::clamp<int64_t>(durationSeconds - reached, 0, ahead);
    reached += ahead;
    if (heartRates[i] <= 0 || counted <= 0) continue;
    const bool pause = step > longest && stepKm[i] * 3600.0 / step <= Options.NetTimeLevel;
    if (!pause) AddZoneTime(heartRates[i], int(std::min<int64_t>(counted, std::numeric_limits<int>::max())));
  }
}
