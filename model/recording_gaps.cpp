/*
 * Separates pauses from normal recording by comparing each step with a limit derived from the
 * recording's own rhythm, then checking how fast the gap was crossed.
 */
#include "model/recording_gaps.h"

#include <algorithm>

namespace {

constexpr int UsualStepsPerGap = 10;
constexpr int ShortestGap = 60;  // seconds

// Ignores steps of 0 or less; for an even count it takes the upper middle, so 1, 2, 3, 4 gives 3.
int MedianStep(const std::vector<int>& steps) {
  std::vector<int> positive;
  positive.reserve(steps.size());
  for (const int s : steps)
    if (s > 0) positive.push_back(s);
  if (positive.empty()) return 0;
  const auto middle = positive.begin() + std::ptrdiff_t(positive.size() / 2);
  std::nth_element(positive.begin(), middle, positive.end());
  return *middle;
}

}  // namespace

int RegularStep(const std::vector<int>& steps, int interval) {
  if (interval > 0) return interval;
  int shortest = 0;
  for (const int s : steps)
    if (s > 0 && (shortest == 0 || s < shortest)) shortest = s;
  return shortest;
}

int LongestRunningStep(const std::vector<int>& steps, int interval) {
  const long long usual = static_cast<long long>(MedianStep(steps)) * UsualStepsPerGap;
  // Usual steps of 5 s give 50, so the minute wins; steps of 10 s give 100.
  return static_cast<int>(
      std::min<long long>(std::max<long long>({usual, ShortestGap, RegularStep(steps, interval)}), 2147483647LL));
}

std::vector<bool> PauseSteps(const std::vector<int>& steps, const std::vector<double>& stepKm, int interval,
                             double slowestKmh) {
  const int longest = LongestRunningStep(steps, interval);
  const size_t n = std::min(steps.size(), stepKm.size());
  std::vector<bool> pauses(n, false);
  // The limit is at least 60, so testing it first also rules out dividing by zero. 0.1 km in 120 s
  // is 3 km/h.
  for (size_t i = 0; i < n; ++i) pauses[i] = steps[i] > longest && stepKm[i] * 3600.0 / steps[i] <= slowestKmh;
  return pauses;
}
