#include "model/zone_times.h"

#include "model/import_finisher.h"
#include "model/options.h"
#include "model/recording_gaps.h"

#include <algorithm>

void CountZoneTimes(const std::vector<int>& heartRates, const std::vector<int>& steps,
                    const std::vector<double>& stepKm, int interval) {
  Options.ZoneTime.fill(0);
  const int longest = LongestRunningStep(steps, interval);
  const size_t n = std::min({heartRates.size(), steps.size(), stepKm.size()});
  for (size_t i = 0; i < n; ++i) {
    if (heartRates[i] <= 0) continue;
    // A stamp set back by up to an hour is no time step; a clock falling
    // back further has passed midnight, where AddZoneTime takes the
    // interval.
    if (steps[i] < 0 && steps[i] >= -3600) continue;
    const bool pause = steps[i] > longest && stepKm[i] * 3600.0 / steps[i] <= Options.NetTimeLevel;
    if (!pause) AddZoneTime(heartRates[i], steps[i]);
  }
}
