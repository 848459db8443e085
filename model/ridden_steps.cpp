#include "model/ridden_steps.h"

#include "model/options.h"
#include "model/recording.h"
#include "model/time_utils.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace {

// Less than this is no distance (what rounding leaves of a held position).
constexpr double kNoDistanceKm = 1e-7;
// How many steps on either side give the pace of the ride around a stretch.
constexpr std::size_t kPaceSteps = 8;

// A step that made distance: from the last sample that did (or the first
// sample) to the sample it reached.
struct Step {
  std::size_t from;
  std::size_t to;
  double km;
  double span;  // seconds from the sample it started at
  double last;  // seconds of its own interval (from the sample before it)
  double Kmh() const { return km * 3600.0 / span; }
};

// The ride around step K, from the steps beside it, each over its whole
// stretch (a catch-up rides at the pace, the step after a stop below it).
struct RideAround {
  double median = 0;  // km/h, the median speed; 0 when there are no steps
  // km/h, the distance over the time of the steps at (about) half the
  // median or more: a counter in units coarser than an interval's distance
  // makes steps of one unit over one or two intervals, whose median is the
  // faster one.
  double pace = 0;
  double unitKm = 0;  // the shortest step: the counter's unit where it is coarse
};

RideAround RideAroundStep(const std::vector<Step>& steps, std::size_t k) {
  RideAround around;
  std::vector<double> speeds;
  const std::size_t first = k > kPaceSteps ? k - kPaceSteps : 0;
  const std::size_t end = std::min(steps.size(), k + kPaceSteps + 1);
  for (std::size_t j = first; j < end; ++j)
    if (j != k) speeds.push_back(steps[j].Kmh());
  if (speeds.empty()) return around;
  const auto middle = speeds.begin() + static_cast<std::ptrdiff_t>(speeds.size() / 2);
  std::nth_element(speeds.begin(), middle, speeds.end());
  around.median = *middle;
  double km = 0, seconds = 0;
  around.unitKm = std::numeric_limits<double>::infinity();
  for (std::size_t j = first; j < end; ++j) {
    if (j == k) continue;
    around.unitKm = std::min(around.unitKm, steps[j].km);
    if (steps[j].Kmh() < 0.4 * around.median) continue;
    km += steps[j].km;
    seconds += steps[j].span;
  }
  around.pace = km * 3600.0 / seconds;
  return around;
}

}  // namespace

RiddenSteps DecideRiddenSteps(const std::vector<double>& clock, const std::vector<double>& km, double movingLevelKmh) {
  const std::size_t n = std::min(clock.size(), km.size());
  RiddenSteps ridden;
  ridden.Kmh.assign(n, 0.0);
  ridden.Km.assign(km.begin(), km.begin() + static_cast<std::ptrdiff_t>(n));
  std::vector<Step> steps;
  std::size_t from = 0;
  for (std::size_t i = 1; i < n; ++i) {
    const double distance = km[i] - km[from];
    const double span = clock[i] - clock[from];
    if (!(distance > kNoDistanceKm)) continue;
    // A step without time (a repeated or corrected stamp) has no speed: its
    // distance counts, but no step after it takes it over.
    if (!(span > 0)) {
      from = i;
      continue;
    }
    std::size_t before = i - 1;
    while (before > from && clock[before] >= clock[i]) --before;
    steps.push_back({from, i, distance, span, clock[i] - clock[before]});
    from = i;
  }
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const Step& step = steps[k];
    bool catchUp = step.to - step.from > 1 && step.last < step.span;
    double seconds = step.span;
    if (catchUp) {
      // Ordinary when its distance lies nearer (by ratio) to one interval's
      // at the pace than to the stretch's; without a pace to go by it rides.
      const RideAround around = RideAroundStep(steps, k);
      catchUp = around.median <= 0 || step.km * 3600.0 / std::sqrt(step.last * step.span) >= around.median;
      // A counter whose unit is more than an interval's distance at the pace
      // shows no distance for an interval now and then while the rider goes
      // on: the step rides the stretch where it lies within one unit of the
      // stretch's distance at the pace. After a stop, it rode its distance
      // at the pace, not in the one interval the counter showed it in.
      const double intervalKm = around.pace * step.last / 3600.0;
      if (!catchUp && around.unitKm > 1.1 * intervalKm) {
        catchUp = step.km + around.unitKm >= around.pace * step.span / 3600.0;
        if (!catchUp) seconds = std::clamp(step.km * 3600.0 / around.pace, step.last, step.span);
      } else if (!catchUp) {
        seconds = step.last;
      }
    }
    const double kmh = step.km * 3600.0 / seconds;
    for (std::size_t s = catchUp ? step.from + 1 : step.to; s <= step.to; ++s) {
      ridden.Kmh[s] = kmh;
      if (catchUp) ridden.Km[s] = km[step.from] + step.km * (clock[s] - clock[step.from]) / step.span;
    }
    if (kmh >= movingLevelKmh) ridden.MovingSeconds += seconds;
    ridden.MaxKmh = std::max(ridden.MaxKmh, kmh);
  }
  return ridden;
}

double RiddenStepClock::Next(std::optional<double> secondsOfDay) {
  if (!secondsOfDay || !std::isfinite(*secondsOfDay)) return last_.value_or(0.0);
  double clock = *secondsOfDay + days_;
  if (last_) {
    while (clock < *last_ - 3600) {
      days_ += 86400;
      clock += 86400;
    }
    clock = std::max(clock, *last_);
  }
  last_ = clock;
  return clock;
}

RiddenSteps RideImportSamples(int count, bool keepSpeeds) {
  THRMType& b = *ImportBuffer;
  const auto n = static_cast<std::size_t>(std::clamp(count, 0, SampleArraySize));
  RiddenStepClock steady;
  std::vector<double> clock(n);
  std::vector<double> km(n);
  for (std::size_t k = 0; k < n; ++k) {
    int seconds = 0;
    clock[k] = steady.Next(TimeOfDaySeconds(b.TimeText[k], seconds) ? std::optional<double>(seconds) : std::nullopt);
    km[k] = b.Distance[k];
  }
  RiddenSteps ridden = DecideRiddenSteps(clock, km, Options.NetTimeLevel);
  double top = 0;
  for (std::size_t k = 0; k < n; ++k) {
    b.Distance[k] = ridden.Km[k];
    // A step without time of its own keeps the speed the reader gave it.
    if (!keepSpeeds && !(k > 0 && clock[k] <= clock[k - 1])) b.Speed[k] = ridden.Kmh[k];
    top = std::max(top, b.Speed[k]);
  }
  RecordingInfo->MaxSpeed = top;
  return ridden;
}

std::optional<int64_t> RiddenImportSeconds(int count, bool keepSpeeds) {
  count = std::min(count, SampleArraySize);
  if (count < 2 || !(ImportBuffer->Distance[count - 1] > ImportBuffer->Distance[0])) return std::nullopt;
  return std::llround(RideImportSamples(count, keepSpeeds).MovingSeconds);
}
