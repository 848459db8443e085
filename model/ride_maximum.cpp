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

// Of the pace around: a step that lagged, and one that caught up.
constexpr double kLagShare = 0.8;
constexpr double kCatchUpShare = 1.25;
// A watch makes a held fix up to 4 samples later: it lags up to 3 more.
constexpr std::size_t kLaggingSteps = 3;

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

std::vector<double> LaidOverLags(const std::vector<double>& clock, const std::vector<double>& km) {
  const std::size_t n = std::min(clock.size(), km.size());
  std::vector<double> laid(km.begin(), km.begin() + static_cast<std::ptrdiff_t>(n));
  const auto seconds = [&](std::size_t s) { return clock[s] - clock[s - 1]; };
  // km a second between samples First and To.
  const auto mean = [&](std::size_t first, std::size_t to) {
    return clock[to] > clock[first] ? (km[to] - km[first]) / (clock[to] - clock[first]) : 0.0;
  };
  const auto before = [&](std::size_t first) { return mean(first > kPaceSteps ? first - kPaceSteps : 0, first); };
  for (std::size_t a = 1; a < n;) {
    // A run of equal steps: one catch-up spread, or a single step.
    std::size_t b = a;
    while (b + 1 < n && seconds(b + 1) > 0 && seconds(a) > 0 && std::abs(mean(b, b + 1) - mean(a - 1, a)) < 1e-12) ++b;
    const double after = mean(b, std::min(n - 1, b + kPaceSteps));
    // No faster than the ride after it: no catch-up (and no walk back).
    if (km[b] - km[a - 1] <= kCatchUpShare * after * (clock[b] - clock[a - 1])) {
      a = b + 1;
      continue;
    }
    double pace = std::max(before(a - 1), after);
    const auto slow = [&](std::size_t s) { return km[s] - km[s - 1] < kLagShare * pace * seconds(s); };
    const auto fast = [&](std::size_t s) { return km[s] - km[s - 1] >= kCatchUpShare * pace * seconds(s); };
    // Ordinary steps a held fix lagged, then the slow steps it began with.
    std::size_t ordinary = a;
    while (ordinary > 1 && a - ordinary < kLaggingSteps && !slow(ordinary - 1) && !fast(ordinary - 1)) --ordinary;
    std::size_t l = ordinary;
    while (l > 1 && slow(l - 1)) --l;
    if (l == ordinary) l = a;
    pace = std::max(before(l - 1), after);
    double lacked = 0;
    for (std::size_t s = l; s < ordinary; ++s) lacked += pace * seconds(s) - (km[s] - km[s - 1]);
    const double madeUp = km[b] - km[a - 1] - pace * (clock[b] - clock[a - 1]);
    // Past ordinary steps a lag carries about what was made up, no stop.
    // A few steps alone tell no ride to judge the lag by.
    const std::size_t around = std::min(l - 1, kPaceSteps) + std::min(n - 1 - b, kPaceSteps);
    const bool lagged = l < a && around >= 2 * kFewestStepsAround && pace > 0 && madeUp > (kCatchUpShare - 1) * pace * (clock[b] - clock[a - 1]) &&
                        (ordinary == a || lacked <= 2 * madeUp);
    if (lagged)
      for (std::size_t k = l; k < b; ++k)
        laid[k] = std::max(laid[k], std::min(km[l - 1] + pace * (clock[k] - clock[l - 1]),
                                             km[b] - pace * (clock[b] - clock[k])));
    a = b + 1;
  }
  for (std::size_t k = 1; k < n; ++k) laid[k] = std::max(laid[k], laid[k - 1]);
  return laid;
}

double HeldMaximumKmh(const std::vector<double>& clock, const std::vector<double>& rawKm, RideSport sport,
                      const DeviceMaxima& device) {
  const std::vector<double> km = LaidOverLags(clock, rawKm);
  const std::size_t n = km.size();
  double best = 0;
  std::size_t i = 0;
  const auto held = [&](std::size_t from, std::size_t to) {
    return clock[to] - clock[from] >= kMaximumSpanSeconds && km[to] - km[from] >= kMaximumSpanKm;
  };
  for (std::size_t j = 1; j < n; ++j) {
    // The shortest span ending at J that lasts kMaximumSpanSeconds and
    // kMaximumSpanKm.
    while (i + 1 < j && held(i + 1, j)) ++i;
    const double seconds = clock[j] - clock[i];
    // A recording shorter than the span is held over all of it.
    if (!(seconds > 0) || (!held(i, j) && !(i == 0 && j == n - 1))) continue;
    best = std::max(best, (km[j] - km[i]) * 3600.0 / seconds);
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
  moving.reserve(n);
  speeds.reserve(n);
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
