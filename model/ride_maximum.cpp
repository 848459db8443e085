#include "model/ride_maximum.h"

#include "model/recording.h"
#include "model/ridden_steps.h"
#include "model/time_utils.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// How many moving steps on either side give the pace around a step.
constexpr std::size_t kPaceSteps = 8;
// A step is judged by the ride around it only where there are this many
// moving steps beside it.
constexpr std::size_t kFewestStepsAround = 4;
// A step no faster than this many times the pace around it is ridden:
// a rider at the sport's limit gets there over many steps.
constexpr double kGlitchOverPace = 2;
// Below the sport's limit, a step this many times the whole ride's median
// pace is beyond the rider all the same (a swimmer's GPS jump at 40 km/h).
constexpr double kGlitchOverRide = 6;

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The largest of Speeds above 0 and at most Limit; 0 where there is none.
double PlausibleTop(const std::vector<double>& speeds, double limit) {
  double top = 0;
  for (const double v : speeds)
    if (std::isfinite(v) && v > 0 && v <= limit) top = std::max(top, v);
  return top;
}


// A counter that stalls, or a fix held, reads behind the rider and shows the
// metres later: a step, or a stretch the steps spread one catch-up over,
// faster than the ride before and after it, right after steps slower than
// that. A span that began among the slow steps would hold the metres they
// lacked in less than their time. So there it starts where the rider was at
// least: no further than the pace from the sample before the slow steps,
// and no less than the end of the catch-up less the pace back to it. The
// pace is the faster of the rides before and after, each the mean over its
// steps (a coarse counter's single steps are whole units).
constexpr double kLagShare = 0.8;       // of the pace: a step that lagged
constexpr double kCatchUpShare = 1.25;  // of the pace: a step that caught up

std::vector<double> SpanStartsKm(const std::vector<double>& clock, const std::vector<double>& km) {
  const std::size_t n = std::min(clock.size(), km.size());
  std::vector<double> from(km.begin(), km.begin() + static_cast<std::ptrdiff_t>(n));
  const auto seconds = [&](std::size_t s) { return clock[s] - clock[s - 1]; };
  // km a second between samples From and To.
  const auto mean = [&](std::size_t first, std::size_t to) {
    return clock[to] > clock[first] ? (km[to] - km[first]) / (clock[to] - clock[first]) : 0.0;
  };
  for (std::size_t a = 1; a < n;) {
    // A run of equal steps: one catch-up spread, or a single step.
    std::size_t b = a;
    while (b + 1 < n && seconds(b + 1) > 0 && seconds(a) > 0 &&
           std::abs(mean(b, b + 1) - mean(a - 1, a)) < 1e-12)
      ++b;
    const double after = mean(b, std::min(n - 1, b + kPaceSteps));
    const auto before = [&](std::size_t first) { return mean(first > kPaceSteps ? first - kPaceSteps : 0, first); };
    double pace = std::max(before(a - 1), after);
    std::size_t l = a;
    while (l > 1 && km[l - 1] - km[l - 2] < kLagShare * pace * seconds(l - 1)) --l;
    pace = std::max(before(l - 1), after);
    if (l < a && pace > 0 && km[b] - km[a - 1] > kCatchUpShare * pace * (clock[b] - clock[a - 1]))
      for (std::size_t k = l; k < b; ++k)
        from[k] = std::max(km[k], std::min(km[l - 1] + pace * (clock[k] - clock[l - 1]),
                                           km[b] - pace * (clock[b] - clock[k])));
    a = b + 1;
  }
  return from;
}

}  // namespace

double SportLimitKmh(RideSport sport) {
  switch (sport) {
    case RideSport::Run:
      return 45;
    case RideSport::Walk:
      return 20;
    case RideSport::Swim:
      return 10;
    case RideSport::Ride:
      break;
  }
  return 120;
}

RideSport SportNamed(QStringView name) {
  const QString text = name.toString().toLower();
  const auto has = [&](const char* part) { return text.contains(QLatin1String(part)); };
  if (has("swim") || has("schwimm")) return RideSport::Swim;
  if (has("walk") || has("hik") || has("wander") || has("gehen") || has("trek")) return RideSport::Walk;
  if (has("run") || has("lauf") || has("jog")) return RideSport::Run;
  return RideSport::Ride;
}

double RiddenKmhOr(double kmh, double held, RideSport sport) {
  return std::isfinite(kmh) && kmh >= 0 && kmh <= SportLimitKmh(sport) ? kmh : held;
}

double HeldMaximumKmh(const std::vector<double>& clock, const std::vector<double>& km, RideSport sport,
                      const DeviceMaxima& device) {
  const std::size_t n = std::min(clock.size(), km.size());
  const std::vector<double> from = SpanStartsKm(clock, km);
  double best = 0;
  std::size_t i = 0;
  const auto held = [&](std::size_t first, std::size_t to) {
    return clock[to] - clock[first] >= kMaximumSpanSeconds && km[to] - from[first] >= kMaximumSpanKm;
  };
  for (std::size_t j = 1; j < n; ++j) {
    // The shortest span ending at J that lasts kMaximumSpanSeconds and
    // kMaximumSpanKm.
    while (i + 1 < j && held(i + 1, j)) ++i;
    const double seconds = clock[j] - clock[i];
    // A recording shorter than the span is held over all of it.
    if (!(seconds > 0) || (!held(i, j) && !(i == 0 && j == n - 1))) continue;
    best = std::max(best, (km[j] - from[i]) * 3600.0 / seconds);
  }
  const double limit = SportLimitKmh(sport);
  best = std::min(best, limit);
  if (const double top = PlausibleTop(device.speedsKmh, limit); top > 0) best = std::min(best, top);
  if (const double top = PlausibleTop(device.lapMaximaKmh, limit); top > 0) best = std::min(best, top);
  return best;
}

RiddenSteps RiddenWithoutGlitches(const std::vector<double>& clock, const std::vector<double>& km,
                                  double movingLevelKmh, RideSport sport) {
  const std::size_t n = std::min(clock.size(), km.size());
  RiddenSteps ridden = DecideRiddenSteps(clock, km, movingLevelKmh);
  if (n < 2) return ridden;
  const double limit = SportLimitKmh(sport);
  std::vector<std::size_t> moving;
  std::vector<double> speeds;
  for (std::size_t s = 1; s < n; ++s)
    if (ridden.Kmh[s] > 0) {
      moving.push_back(s);
      speeds.push_back(ridden.Kmh[s]);
    }
  const double rideKmh = Median(speeds);
  // A catch-up's stretch (steps given less than they share, then the one
  // that made it up) is judged as the one step it was: a jump made up over
  // a stop is no ride the stretch's own steps could vouch for. It counts
  // once in the pace around others.
  const auto spreadInto = [&](std::size_t s) { return km[s] - km[s - 1] < ridden.Km[s] - ridden.Km[s - 1]; };
  std::vector<std::size_t> runStart;
  for (std::size_t k = 0; k < moving.size(); ++k)
    if (k == 0 || moving[k] != moving[k - 1] + 1 || speeds[k] != speeds[k - 1] || !spreadInto(moving[k - 1]))
      runStart.push_back(k);
  runStart.push_back(moving.size());
  const std::size_t runs = runStart.size() - 1;
  std::vector<double> steps(n, 0.0);
  for (std::size_t s = 1; s < n; ++s) steps[s] = ridden.Km[s] - ridden.Km[s - 1];
  bool glitched = false;
  for (std::size_t r = 0; r < runs; ++r) {
    const double kmh = speeds[runStart[r]];
    if (kmh <= limit && kmh <= kGlitchOverRide * rideKmh) continue;
    std::vector<double> around;
    for (std::size_t j = r > kPaceSteps ? r - kPaceSteps : 0; j < runs && j <= r + kPaceSteps; ++j)
      if (j != r) around.push_back(speeds[runStart[j]]);
    // A few steps alone tell no ride to judge the step by.
    if (around.size() < kFewestStepsAround) continue;
    const double pace = Median(around);
    // A ride around at half the limit or more is no rider's (a car, or a
    // train): the limit does not judge it.
    if (kmh <= kGlitchOverPace * pace || pace >= 0.5 * limit) continue;
    // Each step rides its own interval at the pace of the ride around it,
    // no more than it measured: a stretch the jump was spread over stood
    // unless its samples moved.
    for (std::size_t k = runStart[r]; k < runStart[r + 1]; ++k) {
      const std::size_t s = moving[k];
      steps[s] = std::max(0.0, std::min(km[s] - km[s - 1], pace * (clock[s] - clock[s - 1]) / 3600.0));
    }
    glitched = true;
  }
  if (!glitched) return ridden;
  std::vector<double> kept(n);
  kept[0] = ridden.Km[0];
  for (std::size_t s = 1; s < n; ++s) kept[s] = kept[s - 1] + steps[s];
  return DecideRiddenSteps(clock, kept, movingLevelKmh);
}

double HeldImportMaximumKmh(int count, RideSport sport) {
  const THRMType& b = *ImportBuffer;
  const auto n = static_cast<std::size_t>(std::clamp(count, 0, SampleArraySize));
  RiddenStepClock steady;
  std::vector<double> clock(n), km(n);
  DeviceMaxima device;
  device.speedsKmh.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    clock[k] = steady.Next(TimeOfDaySecondsOrNone(b.TimeText[k]));
    km[k] = b.Distance[k];
    device.speedsKmh[k] = b.Speed[k];
  }
  // Without a distance of their own the speeds are the ride.
  if (n > 0 && !(km[n - 1] > km[0])) {
    km[0] = 0;
    for (std::size_t k = 1; k < n; ++k) {
      const double v = device.speedsKmh[k];
      km[k] = km[k - 1] + (std::isfinite(v) && v > 0 ? v : 0) * (clock[k] - clock[k - 1]) / 3600.0;
    }
  }
  return HeldMaximumKmh(clock, km, sport, device);
}
