#include "model/ride_maximum.h"

#include "model/recording.h"
#include "model/ridden_steps.h"
#include "model/time_utils.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace {

// How many moving steps on either side give the pace around a step.
constexpr std::size_t kPaceSteps = 8;
// A step is judged by the ride around it only where there are this many
// moving steps beside it.
constexpr std::size_t kFewestStepsAround = 4;
// A step no faster than this many times the pace around it is ridden:
// a rider at the sport's limit gets there over many steps.
constexpr double kGlitchOverPace = 2;
// A counter's unit is a step a ride makes at least this often, and this
// share of its steps are whole units of it.
constexpr int kUnitRecurs = 3;
constexpr double kWholeUnitShare = 0.9;
// Below the sport's limit, a step this many times the whole ride's median
// pace is beyond the rider all the same (a swimmer's GPS jump at 40 km/h).
constexpr double kGlitchOverRide = 6;
// A position jump: 1 to 3 fixes off the way, so 2 to 4 steps from the fix
// before it to the fix after it; its path is this much beyond the chord
// (a fix's own error moves it by a few metres), its first and last steps
// together kJumpOverPace times faster than the rider goes around it, each
// of them kJumpEachOverPace times.
constexpr std::size_t kJumpFixes = 3;
constexpr double kJumpDetourKm = 0.01;
constexpr double kJumpOverPace = 1.6;
constexpr double kJumpEachOverPace = 1.25;
// Beyond the rider's reach (beyondReach): the fixes' path goes this much
// farther than he goes at his fastest over its time, its chord at least
// this share of his pace over it, and his way beside it turns by less than
// this angle's cosine (45 degrees) from one step to the next.
constexpr double kBeyondReachShare = 1.15;
constexpr double kStraightShare = 0.75;
constexpr double kStraightCosine = 0.7071;
// Fixes off alike (FixesOffAlike): the offsets of the steps out and back
// from the rider's own beside them agree within this share of his step,
// and are this many times that tolerance long.
constexpr double kOffAlikeStepShare = 0.5;
constexpr double kOffAlikeOverShare = 2;
// A fix thrown off inside a jump comes back more than this share of its
// shorter step: its neighbours lie closer together than that.
constexpr double kThrownOffBackShare = 0.5;
// A step beside it this many times the median pace is no pace a rider
// holds there (another jump's).
constexpr double kJumpOverAround = 3;
// A rider whose pace covers this share of a jump's chord went on over it;
// below, he stood and the chord is what he went.
constexpr double kWentOnChordShare = 0.5;

// Whether steps out and back at OutKmh and BackKmh go beyond a rider at
// RiderKmh as a jump's do: each a quarter faster, the two 1.6 times.
bool OutAndBackBeyond(double outKmh, double backKmh, double riderKmh) {
  return std::min(outKmh, backKmh) > kJumpEachOverPace * riderKmh && outKmh + backKmh > 2 * kJumpOverPace * riderKmh;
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
// A spread catch-up making up this share of what the steps before it
// lacked or more made them up.
constexpr double kSpreadMadeUpShare = 0.5;
// Slow steps at this share of the pace or less are a stalled device.
constexpr double kStalledShare = 0.5;
// A watch makes a held fix up to 4 samples later: it lags up to 3 more.
constexpr std::size_t kLaggingSteps = 3;
// Steps going on at this share of the pace after them or more are the
// rider's own ride, where they go on for a while.
constexpr double kRideOnShare = 0.5;

// The rider's step reaching sample S as a velocity, km/h east and north;
// none at the first sample or over no time.
std::optional<WayKm> StepVelocity(const std::vector<double>& clock, const std::vector<RiddenFix>& fixes,
                                  std::size_t s) {
  if (s == 0 || s >= std::min(clock.size(), fixes.size()) || !(clock[s] > clock[s - 1])) return std::nullopt;
  const double perHour = 3600 / (clock[s] - clock[s - 1]);
  const WayKm way = WayApart(fixes[s - 1], fixes[s]);
  return WayKm{way.east * perHour, way.north * perHour};
}

// How far velocity A lies from B, km/h; 0 where either is none.
double VelocityApart(const std::optional<WayKm>& a, const std::optional<WayKm>& b) {
  return a && b ? std::hypot(a->east - b->east, a->north - b->north) : 0.0;
}

// Whether the fixes between A and B (1 to kJumpFixes of them) lie off
// alike, by one offset that took the way out and brought it back: the step
// out goes by the offset beyond the rider's own steps beside it (the one
// before it and, past more than one fix, the one after it), the step back
// by the same offset short of his own beside it. The two offsets agree
// within a tolerance, half the rider's step (or as far as his own steps
// turn from one to the next around and between the jumped fixes, on a
// winding way or as he starts, or a fix's own error of kJumpDetourKm), and
// are twice that long. Beside the fastest steps around (a descent at 20-s
// samples) such a jump goes no faster than they do. At a corner of the
// rider's own each step turns as the one beside it goes; at a hairpin or a
// spur and back he gets nowhere over the two: no offset takes such steps
// out and back alike.
bool FixesOffAlike(const std::vector<double>& clock, const std::vector<RiddenFix>& fixes, std::size_t a,
                   std::size_t b, double movingLevelKmh) {
  const auto own = [&](std::size_t s) { return StepVelocity(clock, fixes, s); };
  const auto out = own(a + 1), back = own(b);
  if (!out || !back) return false;
  // The mean of the rider's steps reaching Before and After, of those he has.
  const auto beside = [&](std::size_t before, std::size_t after) -> std::optional<WayKm> {
    const auto first = own(before), second = own(after);
    if (first && second) return WayKm{0.5 * (first->east + second->east), 0.5 * (first->north + second->north)};
    return first ? first : second;
  };
  const bool oneFix = b == a + 2;
  const auto besideOut = oneFix ? own(a) : beside(a, a + 2);
  const auto besideBack = oneFix ? own(b + 1) : beside(b - 1, b + 1);
  if (!besideOut || !besideBack) return false;
  // Velocities over the two steps' mean time are metres alike.
  const double hours = 0.5 * (clock[a + 1] - clock[a] + clock[b] - clock[b - 1]) / 3600;
  const WayKm offOut = {out->east - besideOut->east, out->north - besideOut->north};
  const WayKm offBack = {besideBack->east - back->east, besideBack->north - back->north};
  const double riderKmh = std::max({std::hypot(besideOut->east, besideOut->north),
                                    std::hypot(besideBack->east, besideBack->north), movingLevelKmh});
  double turningKmh = std::max(a >= 1 ? VelocityApart(own(a - 1), own(a)) : 0.0, VelocityApart(own(b + 1), own(b + 2)));
  for (std::size_t s = a + 3; s < b; ++s) turningKmh = std::max(turningKmh, VelocityApart(own(s - 1), own(s)));
  // Across the jumped steps the rider's steps lie two apart or more.
  turningKmh = std::max({turningKmh, 0.5 * VelocityApart(own(a), own(oneFix ? b + 1 : a + 2)),
                         0.5 * VelocityApart(own(oneFix ? a : b - 1), own(b + 1))});
  const double tolerance = std::max({kOffAlikeStepShare * riderKmh * hours, turningKmh * hours, kJumpDetourKm});
  const double apart = std::hypot(offOut.east - offBack.east, offOut.north - offBack.north) * hours;
  const double offset = 0.5 * std::hypot(offOut.east + offBack.east, offOut.north + offBack.north) * hours;
  return apart <= tolerance && offset >= kOffAlikeOverShare * tolerance;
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
    if (seconds(a) > 0) {
      const double rate = mean(a - 1, a);
      while (b + 1 < n && seconds(b + 1) > 0 && std::abs((km[b + 1] - km[b]) / seconds(b + 1) - rate) < 1e-12) ++b;
    }
    const double after = mean(b, std::min(n - 1, b + kPaceSteps));
    // Equal steps are a catch-up already spread over the stretch without
    // distance before it: by a little over the pace where the steps before
    // it lagged by as much (a counter stalled 28 s at 10-s samples spreads
    // its catch-up at 1,23 times the pace).
    const bool spread = b > a;
    // No faster than the ride after it: no catch-up (and no walk back).
    if (km[b] - km[a - 1] <= (spread ? 1 : kCatchUpShare) * after * (clock[b] - clock[a - 1])) {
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
    // Slow steps the rider went on at for a while (8 or more, the last 4 at
    // half the pace after them or more) are his own slower ride (a climb
    // before a sprint into a descent), not a lagging device, which falls
    // well behind him for a few steps.
    if (ordinary == a && a - l >= kPaceSteps) {
      bool ridden = true;
      for (std::size_t s = a - kLaggingSteps - 1; s < a && ridden; ++s)
        ridden = km[s] - km[s - 1] >= kRideOnShare * pace * seconds(s);
      if (ridden) {
        l = a;
        // Before a catch-up spread over a stall, the steps below even his
        // own slower pace lagged with it (a counter stalling within a step).
        if (spread) {
          const double own = before(a - 1);
          while (l > 1 && a - l < kLaggingSteps && km[l - 1] - km[l - 2] < kLagShare * own * seconds(l - 1)) --l;
        }
      }
    }
    pace = std::max(before(l - 1), after);
    double lacked = 0;
    for (std::size_t s = l; s < ordinary; ++s) lacked += pace * seconds(s) - (km[s] - km[s - 1]);
    const double madeUp = km[b] - km[a - 1] - pace * (clock[b] - clock[a - 1]);
    // Past ordinary steps a lag carries about what was made up, no stop.
    // A few steps alone tell no ride to judge the lag by.
    const std::size_t around = std::min(l - 1, kPaceSteps) + std::min(n - 1 - b, kPaceSteps);
    const bool caughtUp = madeUp > (kCatchUpShare - 1) * pace * (clock[b] - clock[a - 1]) ||
                          (spread && ordinary == a && madeUp > 0 && madeUp >= kSpreadMadeUpShare * lacked);
    const bool lagged = l < a && around >= 2 * kFewestStepsAround && pace > 0 && caughtUp &&
                        (ordinary == a || lacked <= 2 * madeUp);
    if (lagged) {
      // Where the device stalled (its slow steps at half the pace or less)
      // and the stretch went faster than the pace, the rider sped up within
      // it: he went at its own mean through it. A coarse counter's step a
      // unit short is no stall, and a sprint after it keeps its last step.
      const bool stalled = ordinary > l && km[ordinary - 1] - km[l - 1] <=
                                               kStalledShare * pace * (clock[ordinary - 1] - clock[l - 1]);
      const double layPace = stalled ? std::max(pace, mean(l - 1, b)) : pace;
      for (std::size_t k = l; k < b; ++k)
        laid[k] = std::max(laid[k], std::min(km[l - 1] + layPace * (clock[k] - clock[l - 1]),
                                             km[b] - layPace * (clock[b] - clock[k])));
    }
    a = b + 1;
  }
  for (std::size_t k = 1; k < n; ++k) laid[k] = std::max(laid[k], laid[k - 1]);
  return laid;
}

double HeldMaximumKmh(const std::vector<double>& clock, const std::vector<double>& km, RideSport sport,
                      const DeviceMaxima& device) {
  return HeldMaximumOfLaidKmh(clock, LaidOverLags(clock, km), sport, device);
}

double HeldMaximumOfLaidKmh(const std::vector<double>& clock, const std::vector<double>& km, RideSport sport,
                            const DeviceMaxima& device) {
  const std::size_t n = std::min(clock.size(), km.size());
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
  std::vector<double> speeds;
  speeds.reserve(n);
  for (std::size_t s = 1; s < n; ++s)
    if (ridden.Kmh[s] > 0) speeds.push_back(ridden.Kmh[s]);
  const double rideKmh = MedianOf(std::move(speeds));
  // Only a step faster than the limit or six times the ride's median may be
  // a glitch: most rides have none, and are done here.
  const auto mayBeGlitch = [&](double kmh) { return !(kmh <= limit && kmh <= kGlitchOverRide * rideKmh); };
  const auto end = ridden.Kmh.begin() + static_cast<std::ptrdiff_t>(n);
  if (std::none_of(ridden.Kmh.begin() + 1, end, [&](double kmh) { return kmh > 0 && mayBeGlitch(kmh); }))
    return ridden;
  std::vector<std::size_t> moving;
  for (std::size_t s = 1; s < n; ++s)
    if (ridden.Kmh[s] > 0) moving.push_back(s);
  const auto speedOf = [&](std::size_t k) { return ridden.Kmh[moving[k]]; };
  // A catch-up's stretch (steps given less than they share, then the one
  // that made it up) is judged as the one step it was: a jump made up over
  // a stop is no ride the stretch's own steps could vouch for. It counts
  // once in the pace around others.
  const auto spreadInto = [&](std::size_t s) { return km[s] - km[s - 1] < ridden.Km[s] - ridden.Km[s - 1]; };
  std::vector<std::size_t> runStart;
  for (std::size_t k = 0; k < moving.size(); ++k)
    if (k == 0 || moving[k] != moving[k - 1] + 1 || speedOf(k) != speedOf(k - 1) || !spreadInto(moving[k - 1]))
      runStart.push_back(k);
  runStart.push_back(moving.size());
  const std::size_t runs = runStart.size() - 1;
  std::vector<double> steps(n, 0.0);
  for (std::size_t s = 1; s < n; ++s) steps[s] = ridden.Km[s] - ridden.Km[s - 1];
  // A counter in coarse units shows a rider between two of them now one
  // and now two a sample: a step a unit beyond twice the pace is its
  // rounding, no glitch. The unit is the shortest step the ride makes again
  // and again (to a decimetre) where nine in ten of its steps are whole
  // units of it, a counter's (a sample a counter dropped out at, laid
  // between its neighbours, makes a shorter one once; speeds make none).
  std::map<long long, int> stepsOfDecimetres;
  std::size_t forward = 0;
  for (std::size_t s = 1; s < n; ++s) {
    const double step = km[s] - km[s - 1];
    if (!(step > 0)) continue;
    ++forward;
    if (step <= kCounterUnitKm) ++stepsOfDecimetres[std::llround(step * 1e4)];
  }
  double unitKm = 0;
  for (const auto& [decimetres, count] : stepsOfDecimetres)
    if (decimetres > 0 && count >= kUnitRecurs) {
      unitKm = static_cast<double>(decimetres) / 1e4;
      break;
    }
  std::size_t wholeUnits = 0;
  for (std::size_t s = 1; unitKm > 0 && s < n; ++s) {
    const double units = (km[s] - km[s - 1]) / unitKm;
    wholeUnits += units > 0.5 && NearlyWhole(units);
  }
  if (wholeUnits < kWholeUnitShare * static_cast<double>(forward)) unitKm = 0;
  bool glitched = false;
  for (std::size_t r = 0; r < runs; ++r) {
    const double kmh = speedOf(runStart[r]);
    if (!mayBeGlitch(kmh)) continue;
    std::vector<double> around;
    for (std::size_t j = r > kPaceSteps ? r - kPaceSteps : 0; j < runs && j <= r + kPaceSteps; ++j)
      if (j != r) around.push_back(speedOf(runStart[j]));
    // A few steps alone tell no ride to judge the step by.
    if (around.size() < kFewestStepsAround) continue;
    const double pace = MedianOf(around);
    const double runSeconds = clock[moving[runStart[r + 1] - 1]] - clock[moving[runStart[r]] - 1];
    const double roundingKmh = runSeconds > 0 ? unitKm * 3600 / runSeconds : 0.0;
    // A ride around at half the limit or more is no rider's (a car, or a
    // train): the limit does not judge it.
    if (kmh <= kGlitchOverPace * pace + roundingKmh || pace >= 0.5 * limit) continue;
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

namespace {

// What the rider went over a jump, km, and whether he went on over it
// (moving on each of his own steps around it, at a pace that covers
// kWentOnChordShare of its chord or more) or stood for a part of it.
struct JumpRidden {
  double km;
  bool wentOn;
  double paceKmh;   // the rider's median pace around it
  double riderKmh;  // the fastest he goes around it
  bool byReach;     // found only as farther than he reaches
};

// WithoutPositionJumps over fixes that all have a position; a step of a
// jump counts at most StepCapSeconds of its time (what it spans of the
// device's usual interval) in its share of what the rider went.
std::vector<double> WithoutJumpsOfFixes(const std::vector<double>& clock, const std::vector<double>& km,
                                        const std::vector<RiddenFix>& fixes, const std::vector<double>& stepCapSeconds,
                                        double movingLevelKmh) {
  const std::size_t n = std::min({clock.size(), km.size(), fixes.size()});
  std::vector<double> kept(km.begin(), km.begin() + static_cast<std::ptrdiff_t>(n));
  const auto apartKm = [&](std::size_t a, std::size_t b) {
    return KmApart(fixes[a], fixes[b]);
  };
  // The speed of the step that reached sample S, km/h; -1 where it took no
  // time.
  const auto stepKmh = [&](std::size_t s) {
    const double seconds = clock[s] - clock[s - 1];
    return seconds > 0 ? (km[s] - km[s - 1]) * 3600.0 / seconds : -1.0;
  };
  std::vector<std::size_t> moving;
  for (std::size_t s = 1; s < n; ++s)
    if (stepKmh(s) >= movingLevelKmh && stepKmh(s) > 0) moving.push_back(s);
  // The median pace and the fastest of the kPaceSteps moving steps on
  // either side of the steps From+1..To that a rider holds beside it (not
  // another jump's); 0 beside fewer than kFewestStepsAround.
  const auto paceAround = [&](std::size_t from, std::size_t to) {
    const auto after = std::upper_bound(moving.begin(), moving.end(), to);
    const auto before = std::upper_bound(moving.begin(), moving.end(), from);
    std::vector<double> around;
    for (auto it = before; it != moving.begin() && before - it < static_cast<std::ptrdiff_t>(kPaceSteps);)
      around.push_back(stepKmh(*--it));
    for (auto it = after; it != moving.end() && it - after < static_cast<std::ptrdiff_t>(kPaceSteps); ++it)
      around.push_back(stepKmh(*it));
    if (around.size() < kFewestStepsAround) return std::pair{0.0, 0.0};
    const double median = MedianOf(around);
    double brisk = median;
    for (const double v : around)
      if (v <= kJumpOverAround * median) brisk = std::max(brisk, v);
    return std::pair{median, brisk};
  };
  std::vector<double> steps(n, 0.0);
  // The steps of the jumps found so far: none of them is the rider's; nor,
  // beside a jump, a step of those the search before found.
  std::vector<char> jumpStep(n, 0), foundBefore(n, 0);
  // Whether fix F lies off between its neighbours, out and back faster than
  // the rider goes (Brisk) and back more than half the way it went out (a
  // switchback of his own turns less): a fix thrown off inside a jump, whose
  // steps are none of the rider's beside it.
  const auto thrownOff = [&](std::size_t f, double brisk) {
    if (f == 0 || f + 1 >= n) return false;
    if (!OutAndBackBeyond(stepKmh(f), stepKmh(f + 1), brisk)) return false;
    const double chordKm = apartKm(f - 1, f + 1), outKm = apartKm(f - 1, f), backKm = apartKm(f, f + 1);
    return outKm + backKm - chordKm >= kJumpDetourKm && chordKm < kThrownOffBackShare * std::min(outKm, backKm);
  };
  // Whether the rider's way runs straight on from step S to the next: it
  // turns by less than 45 degrees.
  const auto straightOn = [&](std::size_t s) {
    const auto first = StepVelocity(clock, fixes, s), second = StepVelocity(clock, fixes, s + 1);
    return first && second && GoesOnWithin(*first, *second, kStraightCosine);
  };
  // Whether the fixes from A to B go 15 % and 10 m farther than the rider
  // goes over their time at the fastest he goes around (Rider).
  const auto pathBeyondReach = [&](std::size_t a, std::size_t b, double rider) {
    return km[b] - km[a] > kBeyondReachShare * rider * (clock[b] - clock[a]) / 3600 + kJumpDetourKm;
  };
  // Whether the fixes from A to B go farther than the rider reaches over
  // their time (15 % beyond the fastest he goes around, Rider) where he
  // went on from A to B at his pace (Pace), his way runs straight on on
  // either side, and the way out and the way back each turn off his own
  // step beside them by half a step: a fix thrown on ahead past a bend
  // goes out far and comes back short, neither beyond him alone. On a
  // winding way the fixes cut its bends, so the steps around fall short
  // of his pace and two at his fastest may go beyond them.
  const auto beyondReach = [&](std::size_t a, std::size_t b, double pace, double rider) {
    if (a == 0 || b + 2 >= n) return false;
    const double seconds = clock[b] - clock[a];
    const double paceKm = pace * seconds / 3600, chordKm = apartKm(a, b);
    if (!pathBeyondReach(a, b, rider)) return false;
    if (chordKm < kStraightShare * paceKm || chordKm > kBeyondReachShare * paceKm + kJumpDetourKm) return false;
    const auto velocity = [&](std::size_t s) { return StepVelocity(clock, fixes, s); };
    const auto turnsOff = [&](std::size_t jump, std::size_t own) {
      const double hours = (clock[jump] - clock[jump - 1]) / 3600;
      return VelocityApart(velocity(jump), velocity(own)) * hours >=
             std::max(kJumpDetourKm, kOffAlikeStepShare * pace * hours);
    };
    return turnsOff(a + 1, a) && turnsOff(b, b + 1) && straightOn(a - 1) && straightOn(b + 1);
  };
  // Whether the fixes from A to B go farther than the rider reaches over
  // their time (Rider, as beyondReach) where he stood beside them, two
  // steps or more before A or after B: out of a stop or into one he goes
  // less than at his fastest, and no bend of his own at a standstill
  // lengthens a way. A fix frozen as he rode on is no stop: the step after
  // it makes up half its missed metres at his pace (Pace) or more. Where he
  // moved on the other side, his way there runs straight on, two moving
  // steps (they keep to his pace).
  const auto beyondReachOfStop = [&](std::size_t a, std::size_t b, double pace, double rider) {
    if (a < 2 || b + 2 >= n || !pathBeyondReach(a, b, rider)) return false;
    const auto slow = [&](std::size_t s) {
      const double v = stepKmh(s);
      return v >= 0 && v < movingLevelKmh;
    };
    // Whether he stood over the slow steps from S on, one way (Back) or the
    // other: the step after them (out of A, or the first moving one after
    // B) makes up too little of their time at his pace.
    const auto stoodFrom = [&](std::size_t s, bool back) {
      if (!slow(s) || !slow(back ? s - 1 : s + 1)) return false;
      double stoodHours = 0;
      std::size_t e = s;
      for (; e >= 1 && e < n && slow(e); e = back ? e - 1 : e + 1) stoodHours += (clock[e] - clock[e - 1]) / 3600;
      const std::size_t next = back ? a + 1 : e;
      if (next >= n) return true;
      const double madeUpKm = km[next] - km[next - 1] - pace * (clock[next] - clock[next - 1]) / 3600;
      return madeUpKm < kSpreadMadeUpShare * pace * stoodHours;
    };
    const auto movesStraightOn = [&](std::size_t s) { return !slow(s) && !slow(s + 1) && straightOn(s); };
    const bool before = stoodFrom(a, true), after = stoodFrom(b + 1, false);
    if (before && after) return true;
    if (before) return movesStraightOn(b + 1);
    return after && movesStraightOn(a - 1);
  };
  // The jump from fix A to fix B (1 to kJumpFixes fixes between), if it is
  // one: what the rider went over it; else none.
  const auto jumpRidden = [&](std::size_t a, std::size_t b) -> std::optional<JumpRidden> {
    const double seconds = clock[b] - clock[a];
    const double pathKm = km[b] - km[a];
    const double chordKm = apartKm(a, b);
    if (!(seconds > 0) || !(pathKm - chordKm >= kJumpDetourKm)) return std::nullopt;
    // The first step and the last turn back on each other: the dot product
    // of their ways, from the fixes' distances alone.
    const double dot = 0.5 * (std::pow(apartKm(a + 1, b - 1), 2) + chordKm * chordKm - std::pow(apartKm(a + 1, b), 2) -
                              std::pow(apartKm(a, b - 1), 2));
    if (!(dot < 0)) return std::nullopt;
    const auto [pace, brisk] = paceAround(a, b);
    if (!(pace > 0)) return std::nullopt;
    // The rider's own steps: those on either side and, the jumped fixes
    // lying off alike, those between them (not the way back of a jump just
    // before, nor the steps of one it overlaps, nor those to or from a fix
    // thrown off inside a jump).
    double ownKmh = 0, ownKm = 0, ownSeconds = 0, ownSlowest = std::numeric_limits<double>::infinity();
    bool ownMoving = true;
    for (std::size_t s = a; s <= b + 1; ++s) {
      if (s == 0 || s >= n || s == a + 1 || s == b || jumpStep[s] || (foundBefore[s] && (s == a || s == b + 1)) ||
          thrownOff(s - 1, brisk) || thrownOff(s, brisk))
        continue;
      const double v = stepKmh(s);
      if (v < 0) continue;
      ownMoving = ownMoving && v >= movingLevelKmh;
      ownKmh = std::max(ownKmh, v);
      ownSlowest = std::min(ownSlowest, v);
      ownKm += km[s] - km[s - 1];
      ownSeconds += clock[s] - clock[s - 1];
    }
    // Out and back faster than the rider goes anywhere around, the two
    // together 1.6 times, each by a quarter at least: a fix thrown off
    // along the way goes out by the jump and the rider's step and comes
    // back by the jump less it. At a hairpin both go at the rider's own
    // pace, and beside a jump a step of his own goes at it too.
    const double rider = std::max(brisk, ownKmh);
    const double out = stepKmh(a + 1), back = stepKmh(b);
    // Else its fixes lie off alike; else, his own steps beside it moving,
    // they go farther than he reaches.
    const bool byReach = !OutAndBackBeyond(out, back, rider) && !FixesOffAlike(clock, fixes, a, b, movingLevelKmh);
    if (byReach && !(ownMoving ? beyondReach(a, b, pace, rider) : beyondReachOfStop(a, b, pace, rider)))
      return std::nullopt;
    // What the rider went: as his own steps go over their time (one over a
    // stop or a pause of the device at its own slow pace; no faster than
    // the pace around), at least the chord, at most the path. Where he stood
    // beside it, the device paused within it (it pauses as he stands), or
    // he braked or started beside it and the chord falls short of half his
    // way at that pace, he stood for a part of it: the chord is what he
    // went.
    const double riddenKmh = ownSeconds > 0 ? std::min(pace, ownKm * 3600 / ownSeconds) : pace;
    const double atPaceKm = riddenKmh * seconds / 3600.0;
    bool overPause = false;
    for (std::size_t s = a + 1; s <= b; ++s)
      overPause = overPause || clock[s] - clock[s - 1] > kPauseIntervals * stepCapSeconds[s];
    const bool stood =
        !ownMoving || overPause || (ownSlowest < kStalledShare * pace && chordKm < kWentOnChordShare * atPaceKm);
    return JumpRidden{stood ? chordKm : std::min(pathKm, std::max(chordKm, atPaceKm)),
                      !stood && atPaceKm >= kWentOnChordShare * chordKm, pace, rider, byReach};
  };
  // Whether fix A or fix B of a jump lies off too: the chord between them
  // goes beyond the rider's pace over its time (a fix's own error beside),
  // or the way reaches A or leaves B faster than he goes.
  const auto endOff = [&](std::size_t a, std::size_t b, const JumpRidden& jump) {
    const double reachKm = kJumpEachOverPace * jump.paceKmh * (clock[b] - clock[a]) / 3600 + kJumpDetourKm;
    return apartKm(a, b) > reachKm || (a > 0 && stepKmh(a) > kJumpEachOverPace * jump.riderKmh) ||
           (b + 1 < n && stepKmh(b + 1) > kJumpEachOverPace * jump.riderKmh);
  };
  // The jump that ends first, the shortest of those; where another jump
  // overlaps it and throws one of its end fixes off as well, the shortest
  // jump over both whose ends lie on the rider's way (the first one's steps
  // none of his own). A jump may take the step of one that ends later for
  // the rider's own beside it: once jumps are found, the search goes again
  // with their steps none of his there.
  bool found = false;
  for (int pass = 0; pass < 2 && (pass == 0 || found); ++pass) {
    for (std::size_t s = 1; s < n; ++s) steps[s] = km[s] - km[s - 1];
    std::swap(foundBefore, jumpStep);
    std::fill(jumpStep.begin(), jumpStep.end(), 0);
    for (std::size_t b = 2, done = 0; b < n; ++b)
      for (std::size_t a = b - 2; a + kJumpFixes + 1 >= b && a >= done; --a) {
        auto ridden = jumpRidden(a, b);
        // Found only as beyond the rider's reach, it ends at a fix of a
        // jump found otherwise that ends later: that one is the jump.
        for (std::size_t a2 = a + 1; ridden && ridden->byReach && a2 < b; ++a2)
          for (std::size_t b2 = b + 1; b2 < n && b2 <= a2 + kJumpFixes + 1; ++b2)
            if (const auto later = jumpRidden(a2, b2); later && !later->byReach) {
              ridden.reset();
              break;
            }
        // Or one found otherwise ends where it ends and begins before it:
        // that one is the jump, of which it is the end.
        for (std::size_t a2 = a; ridden && ridden->byReach && a2-- > done && a2 + kJumpFixes + 1 >= b;)
          if (const auto longer = jumpRidden(a2, b); longer && !longer->byReach) {
            ridden = longer;
            a = a2;
          }
        // One that ends at the ride's last fix lying off as well is none:
        // nothing after it tells where the rider was, and a finish faster
        // than the ride before it goes as far.
        if (ridden && b + 1 == n && endOff(a, b, *ridden)) ridden.reset();
        if (ridden) {
          if (endOff(a, b, *ridden)) {
            for (std::size_t s = a + 1; s <= b; ++s) jumpStep[s] = 1;
            std::size_t bestA = a, bestB = b;
            for (std::size_t b2 = b; b2 < n && b2 <= a + kJumpFixes + 1; ++b2)
              for (std::size_t a2 = a + 1; a2-- > done && a2 + kJumpFixes + 1 >= b2;) {
                if ((a2 == a && b2 == b) || ((bestA != a || bestB != b) && b2 - a2 >= bestB - bestA)) continue;
                if (auto over = jumpRidden(a2, b2); over && !endOff(a2, b2, *over)) {
                  ridden = over;
                  bestA = a2;
                  bestB = b2;
                }
              }
            a = bestA;
            b = bestB;
          }
          // Where the rider went on over it, he went at one pace over the
          // steps' time: the way out is no faster than the rest (a step a
          // little late counts as one of the usual interval; over a pause
          // of the device he stood). Where he stood for a part of it (a stop
          // beside it or a pause within it), the steps keep their shares:
          // when he stood is unknown.
          const auto weight = [&](std::size_t s) {
            return ridden->wentOn ? std::min(clock[s] - clock[s - 1], stepCapSeconds[s]) : km[s] - km[s - 1];
          };
          double weights = 0;
          for (std::size_t s = a + 1; s <= b; ++s) weights += weight(s);
          for (std::size_t s = a + 1; s <= b; ++s) {
            steps[s] = weights > 0 ? ridden->km * weight(s) / weights : 0.0;
            jumpStep[s] = 1;
          }
          done = b;
          found = true;
          break;
        }
        if (a == 0) break;
      }
  }
  for (std::size_t s = 1; s < n; ++s) kept[s] = kept[s - 1] + steps[s];
  return kept;
}

}  // namespace

std::vector<double> WithoutPositionJumps(const std::vector<double>& clock, const std::vector<double>& km,
                                         const std::vector<RiddenFix>& fixes, double movingLevelKmh) {
  const std::size_t n = std::min({clock.size(), km.size(), fixes.size()});
  std::vector<double> kept(km.begin(), km.begin() + static_cast<std::ptrdiff_t>(n));
  // A point without a position (a line that did not read) is no step: the
  // fixes around it are judged as if it were not there, a jump over it too;
  // the step over it spans its intervals.
  const double usualSeconds = UsualIntervalSeconds(clock);
  std::vector<std::size_t> at;
  std::vector<double> fixedClock, fixedKm, capSeconds;
  std::vector<RiddenFix> fixedFixes;
  for (std::size_t s = 0; s < n; ++s) {
    if (!HasPosition(fixes[s])) continue;
    const double ownSeconds = at.empty() ? 0.0 : clock[s] - clock[at.back()];
    const double spanned = at.empty() ? 0.0 : static_cast<double>(s - at.back());
    capSeconds.push_back(usualSeconds > 0 ? usualSeconds * spanned : ownSeconds);
    at.push_back(s);
    fixedClock.push_back(clock[s]);
    fixedKm.push_back(km[s]);
    fixedFixes.push_back(fixes[s]);
  }
  if (at.size() < 3) return kept;
  const std::vector<double> fixedKept = WithoutJumpsOfFixes(fixedClock, fixedKm, fixedFixes, capSeconds, movingLevelKmh);
  // Each sample keeps what the jumps left out up to the last fix at or
  // before it.
  double leftOut = 0;
  for (std::size_t s = 0, j = 0; s < n; ++s) {
    if (j < at.size() && at[j] == s) leftOut = km[s] - fixedKept[j++];
    kept[s] = km[s] - leftOut;
  }
  return kept;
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

void KeepMaximumAtTheAverages(THRMGenType& info) {
  info.MaxSpeed = std::max({info.MaxSpeed, info.AvgSpeed, info.AvgMovingSpeed});
}

double MedianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}
