#include "model/frozen_fixes.h"

#include "model/ridden_steps.h"
#include "model/ride_maximum.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// How many steps on either side give the pace around a frozen stretch, and
// how many of them it takes at least.
constexpr std::size_t kPaceSteps = 8;
constexpr std::size_t kFewestSteps = 4;
// The step over the frozen stretch, against the paces around it: a rider
// slows or speeds up a little in a minute, and the chord cuts bends; a jump
// is faster than any of that, a stop's restart far slower.
constexpr double kFrozenSlowerShare = 0.75;
constexpr double kFrozenFasterShare = 1.6;
// A chord this share of the slower pace or more is the rider's own way: a
// pace measured between fixes a few metres off runs up to a tenth ahead of
// the way where the steps are short (a walker's), a rider's varies as much.
constexpr double kBendShare = 0.9;
// The step after it, against the pace after: a jump's way back is faster.
constexpr double kOnwardOverPace = 2;
// The fix after the made-up one that shows whether the track goes on from
// there or comes back: the first this far from it (over a metre or two a
// fix's own error turns the way), or this many steps on (a road winds
// beyond).
constexpr double kOnwardKm = 0.02;
constexpr std::size_t kOnwardSteps = 4;

}  // namespace

std::vector<double> WithFrozenFixesRidden(const std::vector<double>& clock, const std::vector<double>& km,
                                          const std::vector<RiddenFix>& fixes, double movingLevelKmh) {
  const std::size_t n = std::min({clock.size(), km.size(), fixes.size()});
  std::vector<double> kept(km.begin(), km.begin() + static_cast<std::ptrdiff_t>(n));
  if (n < 2) return kept;
  const auto fixed = [&](std::size_t i) {
    return HasPosition(fixes[i]);
  };
  const auto same = [&](std::size_t a, std::size_t b) {
    return fixes[a].latitude == fixes[b].latitude && fixes[a].longitude == fixes[b].longitude;
  };
  const auto apartKm = [&](std::size_t a, std::size_t b) {
    return KmApart(fixes[a], fixes[b]);
  };
  // The speed of the step that reached sample S, km/h; -1 where it took no
  // time.
  const auto stepKmh = [&](std::size_t s) {
    const double seconds = clock[s] - clock[s - 1];
    return seconds > 0 ? (km[s] - km[s - 1]) * 3600.0 / seconds : -1.0;
  };
  // The median speed of up to kPaceSteps timed steps reached from S on by
  // Next (S-1 before, S+1 after); 0 with fewer than kFewestSteps.
  const auto paceFrom = [&](std::size_t s, auto next) {
    std::vector<double> speeds;
    for (; s >= 1 && s < n && speeds.size() < kPaceSteps; s = next(s))
      if (const double v = stepKmh(s); v >= 0) speeds.push_back(v);
    return speeds.size() >= kFewestSteps ? MedianOf(speeds) : 0.0;
  };
  std::vector<double> steps(n, 0.0);
  for (std::size_t s = 1; s < n; ++s) steps[s] = km[s] - km[s - 1];
  for (std::size_t a = 0; a + 1 < n;) {
    // Fix A repeated up to sample B-1, and B the first fix after it.
    std::size_t b = a + 1;
    while (b < n && fixed(a) && fixed(b) && same(a, b)) ++b;
    std::size_t from = a;
    a = b > a + 1 ? b - 1 : a + 1;
    if (b == from + 1 || b >= n || !fixed(b)) continue;
    const auto back = [](std::size_t s) { return s - 1; };
    // The fix may have frozen within the step to its first sample, which
    // then went only part of its interval: the stretch begins before it.
    if (from >= 1 && stepKmh(from) >= 0 && stepKmh(from) < kFrozenSlowerShare * paceFrom(from - 1, back)) --from;
    const double seconds = clock[b] - clock[from];
    if (!(seconds >= kFrozenSeconds)) continue;
    const double before = paceFrom(from, back);
    const double after = paceFrom(b + 1, [](std::size_t s) { return s + 1; });
    const double slower = std::min(before, after), faster = std::max(before, after);
    if (!(slower >= movingLevelKmh) || !(slower > 0)) continue;
    const double madeUpKm = km[b] - km[from];
    const double madeUpKmh = madeUpKm * 3600.0 / seconds;
    if (madeUpKmh < kFrozenSlowerShare * slower || madeUpKmh > kFrozenFasterShare * faster) continue;
    if (stepKmh(b + 1) > kOnwardOverPace * after) continue;
    // The way on from B keeps off the way back to A (turns by no more than
    // 90 degrees): the dot product of the two ways from the fixes' distances.
    std::size_t on = b + 1;
    while (on + 1 < n && on < b + kOnwardSteps && fixed(on) && apartKm(b, on) < kOnwardKm) ++on;
    if (on >= n || !fixed(on)) continue;
    const double dot =
        0.5 * (std::pow(apartKm(from, on), 2) - std::pow(apartKm(from, b), 2) - std::pow(apartKm(b, on), 2));
    if (dot < 0) continue;
    // A chord well short of the slower pace cut a bend the rider rode round.
    const double paceKm = slower * seconds / 3600.0;
    const double riddenKm = madeUpKm < kBendShare * paceKm ? paceKm : madeUpKm;
    for (std::size_t s = from + 1; s <= b; ++s) steps[s] = riddenKm * (clock[s] - clock[s - 1]) / seconds;
  }
  for (std::size_t s = 1; s < n; ++s) kept[s] = kept[s - 1] + steps[s];
  return kept;
}
