#include "model/ridden_steps.h"

#include "model/device_speed_caps.h"
#include "model/geo_utils.h"
#include "model/import_rules.h"
#include "model/options.h"
#include "model/ride_maximum.h"
#include "model/recording.h"
#include "model/time_utils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>

namespace {

// Less than this is no distance (what rounding leaves of a held position).
constexpr double kNoDistanceKm = 1e-7;
constexpr double kTenMetresKm = 0.01;
// How many steps on either side give the pace of the ride around a stretch.
constexpr std::size_t kPaceSteps = 8;
// How far a standing receiver's fix jitters from fix to fix (a watch's
// ±0.3 m, a phone's metre or two); its drift, 10 to 20 m in half an hour,
// leaves this circle only every minute or more.
constexpr double kStandingJitterKm = 0.002;
// How far a standing receiver's fixes lie from one another over a stop: a
// phone's or a watch under trees jumps by up to 6 m each way from fix to
// fix (17 m corner to corner) and drifts the while.
constexpr double kStandingWanderKm = 0.02;
// Fixes that keep going one way stood where they move slower than this
// share of the moving level: a standing receiver's drift, not a rider.
constexpr double kDriftLevelShare = 0.1;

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
  bool wholeUnits = false;  // every step a whole number of that unit: a counter's
  // km/h, the pace with step K's own stretch: a counter a unit ahead of the
  // rider shows the ride around a skipped unit a little faster than it was.
  double paceWithStretch = 0;
};

// The ride around each step of a ride (RideAround), asked for step after
// step: a long ride asks at every other step. Each step's speed is taken
// once, each step's wholeness once for a unit, the speeds beside the step
// asked for are kept in order, the window sliding on a step or two instead
// of being sorted anew, and the answer for the step asked for last is kept.
class RideAroundSteps {
 public:
  explicit RideAroundSteps(const std::vector<Step>& steps)
      : steps_(steps), kmh_(steps.size()), wholeOf_(steps.size(), std::numeric_limits<double>::quiet_NaN()),
        whole_(steps.size()) {
    for (std::size_t j = 0; j < steps.size(); ++j) kmh_[j] = steps[j].Kmh();
  }

  // The ride around step K, from the steps beside it, each over its whole
  // stretch (a catch-up rides at the pace, the step after a stop below it).
  RideAround At(std::size_t k) {
    if (k == k_) return around_;
    Slide(k);
    RideAround around;
    const std::size_t first = First(k), end = End(k);
    if (count_ == 0) return around_ = around;
    around.median = sorted_[count_ / 2];
    double km = 0, seconds = 0;
    around.unitKm = std::numeric_limits<double>::infinity();
    const double slow = 0.4 * around.median;
    // The steps before K, then those after it.
    const auto beside = [&](auto each) {
      for (std::size_t j = first; j < k; ++j) each(j);
      for (std::size_t j = k + 1; j < end; ++j) each(j);
    };
    beside([&](std::size_t j) {
      around.unitKm = std::min(around.unitKm, steps_[j].km);
      if (kmh_[j] < slow) return;
      km += steps_[j].km;
      seconds += steps_[j].span;
    });
    around.pace = km * 3600.0 / seconds;
    // Counters count in whole metres or tens of them; equal steps longer
    // than that are a steady rider's, no counter's unit.
    around.wholeUnits = around.unitKm <= kCounterUnitKm;
    if (around.wholeUnits)
      beside([&](std::size_t j) { around.wholeUnits = around.wholeUnits && Whole(j, around.unitKm); });
    around.paceWithStretch = (km + steps_[k].km) * 3600.0 / (seconds + steps_[k].span);
    return around_ = around;
  }

  // True when every step beside step K is a whole number of UnitKm, a
  // counter's unit (kCounterUnitKm or less).
  bool AllWholeUnits(std::size_t k, double unitKm) {
    if (!(unitKm > kNoDistanceKm && unitKm <= kCounterUnitKm)) return false;
    for (std::size_t j = First(k); j < End(k); ++j)
      if (j != k && !Whole(j, unitKm)) return false;
    return true;
  }

  // km/h, the median speeds of the steps before step K and of those after
  // it (-1 for a side without any).
  std::pair<double, double> SideMediansKmh(std::size_t k) const {
    std::array<double, kPaceSteps> side;
    const auto median = [&](std::size_t from, std::size_t to) {
      std::size_t count = 0;
      for (std::size_t j = from; j < to; ++j) side[count++] = kmh_[j];
      if (count == 0) return -1.0;
      const auto middle = side.begin() + static_cast<std::ptrdiff_t>(count / 2);
      std::nth_element(side.begin(), middle, side.begin() + static_cast<std::ptrdiff_t>(count));
      return *middle;
    };
    return {median(First(k), k), median(k + 1, End(k))};
  }

 private:
  static std::size_t First(std::size_t k) { return k > kPaceSteps ? k - kPaceSteps : 0; }
  std::size_t End(std::size_t k) const { return std::min(steps_.size(), k + kPaceSteps + 1); }

  // True when step J is a whole number of UnitKm: told once for each unit
  // (the unit mostly stays from one step asked for to the next).
  bool Whole(std::size_t j, double unitKm) {
    if (!(wholeOf_[j] == unitKm)) {
      wholeOf_[j] = unitKm;
      whole_[j] = steps_[j].km == unitKm || NearlyWhole(steps_[j].km / unitKm);
    }
    return whole_[j];
  }

  // The speeds of the steps beside K into Sorted_, in order.
  void Slide(std::size_t k) {
    if (k_ < k && k - k_ <= kPaceSteps) {
      // Step K leaves (it is the one asked for) and step K_ comes in; the
      // steps the window leaves behind at its start leave, those it reaches
      // at its end come in.
      constexpr double kPast = std::numeric_limits<double>::infinity();
      Replace(kmh_[k], kmh_[k_]);
      std::size_t out = First(k_), in = End(k_);
      for (; out < First(k) && in < End(k); ++out, ++in) Replace(kmh_[out], kmh_[in]);
      for (; out < First(k); ++out) {
        Replace(kmh_[out], kPast);
        --count_;
      }
      for (; in < End(k); ++in) {
        sorted_[count_++] = kPast;
        Replace(kPast, kmh_[in]);
      }
    } else {
      count_ = 0;
      for (std::size_t j = First(k); j < End(k); ++j)
        if (j != k) sorted_[count_++] = kmh_[j];
      std::sort(sorted_.begin(), sorted_.begin() + static_cast<std::ptrdiff_t>(count_));
    }
    k_ = k;
  }
  // One speed in the window for another: the new one moved to its place
  // from where the old one was (mostly a place or none on a steady ride).
  void Replace(double old, double kmh) {
    std::size_t at = static_cast<std::size_t>(
        std::lower_bound(sorted_.begin(), sorted_.begin() + static_cast<std::ptrdiff_t>(count_), old) -
        sorted_.begin());
    for (; at > 0 && sorted_[at - 1] > kmh; --at) sorted_[at] = sorted_[at - 1];
    for (; at + 1 < count_ && sorted_[at + 1] < kmh; ++at) sorted_[at] = sorted_[at + 1];
    sorted_[at] = kmh;
  }

  const std::vector<Step>& steps_;
  std::vector<double> kmh_;  // each step's speed
  std::vector<double> wholeOf_;  // the unit each step was last told against
  std::vector<char> whole_;      // and whether it was a whole number of it
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  std::size_t k_ = kNone;  // the step the window and the answer are of
  std::array<double, 2 * kPaceSteps> sorted_;
  std::size_t count_ = 0;
  RideAround around_;
};

// A fix held for a second or two, or a counter that stalled, shows no
// distance while the rider goes on, and the device makes the missed metres
// up with the step that ends the stretch or within a few steps after it; a
// rider who stopped makes nothing up (the steps after a stop are ordinary or
// slower, starting). So the steps from the one ending the stretch on are
// summed against the pace: the stretch was ridden once they carry half its
// missed metres (three quarters for a stretch of 5 s or more, which stands
// where the data cannot tell a stop from a hold). The last step that made
// them up; kNotMadeUp for a stop.
constexpr std::size_t kNotMadeUp = std::numeric_limits<std::size_t>::max();
// Devices make a held fix up within four steps, a few seconds after it.
constexpr std::size_t kMakeUpSteps = 4;
constexpr double kMakeUpSeconds = 8;
constexpr double kLongStretchSeconds = 5;
// A rider a little slower than one unit an interval skips a unit now and
// then: one unit over two intervals is half the pace, less what the pace's
// own rounding holds (the pace comes from whole units too).
constexpr double kUnitSlack = 0.9;

// The pace a stretch without distance missed, from the median speed of the
// ride around it and those of the steps before and after it. Over a stretch
// longer than a held fix (a counter stalled for a while) a rider may speed
// up a lot: he went at about the mean of the paces before and after, which
// the median of both sides together (the faster side's) overstates. Steps
// after it slower than those before are a start out of a stop as well as a
// rider slowing down: the ride around it holds.
double MissedPaceKmh(double aroundKmh, const RideAroundSteps& rideAround, std::size_t k, double stretchSeconds) {
  if (stretchSeconds <= kMakeUpSeconds) return aroundKmh;
  const auto [before, after] = rideAround.SideMediansKmh(k);
  if (before > 0 && after > before) return std::min(aroundKmh, 0.5 * (before + after));
  return aroundKmh;
}

std::size_t MadeUpBy(const std::vector<Step>& steps, std::size_t k, const std::vector<double>& clock,
                     double paceKmh) {
  const Step& stretch = steps[k];
  const double share = stretch.span - stretch.last >= kLongStretchSeconds ? 0.75 : 0.5;
  double missedKm = 0, excessKm = 0;
  for (std::size_t j = k; j < steps.size() && j <= k + kMakeUpSteps; ++j) {
    const Step& step = steps[j];
    if (j > k && clock[step.to] - clock[stretch.to] > kMakeUpSeconds) break;
    // A fix held again before the last was made up: both are made up
    // together.
    missedKm += paceKmh * (step.span - step.last) / 3600.0;
    excessKm += step.km - paceKmh * step.last / 3600.0;
    if (excessKm >= share * missedKm) return j;
  }
  return kNotMadeUp;
}

// A fix held within one step leaves it short rather than empty: a slow
// step whose missed metres, at the median pace around it (the make-up
// steps around raise a mean), the next steps make up as a held stretch's
// are (half of them, three quarters where they stand for 5 s or more) rode
// its whole time. AnyLength: however much of its time it missed (a device
// lagging by more than a held fix); else a step that missed more than a
// hold's few seconds stopped within it.
bool SlowStepMadeUp(const std::vector<Step>& steps, std::size_t k, const std::vector<double>& clock,
                    double paceKmh, bool anyLength = false) {
  const Step& slow = steps[k];
  const double missedKm = paceKmh * slow.span / 3600.0 - slow.km;
  if (!(missedKm > 0)) return true;
  // A hold is a few seconds: a step that missed more of its time stopped
  // within it (a short stop inside a coarse step).
  const double missedSeconds = missedKm * 3600.0 / paceKmh;
  if (missedSeconds > kMakeUpSeconds && !anyLength) return false;
  const double share = missedSeconds >= kLongStretchSeconds ? 0.75 : 0.5;
  double excessKm = 0;
  // The step that holds the make-up starts within those few seconds; at
  // coarse samples it ends an interval later.
  for (std::size_t j = k + 1; j < steps.size() && j <= k + kMakeUpSteps; ++j) {
    if (clock[steps[j].from] - clock[slow.to] >= kMakeUpSeconds) break;
    excessKm += steps[j].km - paceKmh * steps[j].span / 3600.0;
    if (excessKm >= share * missedKm) return true;
  }
  return false;
}

// A rider brakes at about 2 m/s² into a stop and starts at about 1 m/s² out
// of it.
constexpr double kBrakingMps2 = 2;
constexpr double kStartingMps2 = 1;

// The seconds Km takes from a standstill (Starts) and/or into one (Brakes)
// at the braking and starting above, cruising at PaceKmh between: a short
// step never reaches the pace and takes the time of its own peak.
// Seconds² a metre: what reaching a speed and leaving it cost together.
double Slowness(bool starts, bool brakes) {
  return (starts ? 1 / kStartingMps2 : 0) + (brakes ? 1 / kBrakingMps2 : 0);
}
double BrakingAndStartingSeconds(double km, double paceKmh, bool starts, bool brakes) {
  const double metres = km * 1000, pace = paceKmh / 3.6;
  const double slowness = Slowness(starts, brakes);
  if (metres >= 0.5 * pace * pace * slowness) return metres / pace + 0.5 * pace * slowness;
  return std::sqrt(2 * metres * slowness);
}
// What a step of Km over Seconds that brakes and/or starts rode at
// PaceKmh: those seconds, never less than its distance at the pace nor more
// than its time.
double BrakingAndStartingRodeSeconds(double km, double seconds, double paceKmh, bool starts, bool brakes) {
  return std::clamp(BrakingAndStartingSeconds(km, paceKmh, starts, brakes), std::min(km * 3600.0 / paceKmh, seconds),
                    seconds);
}
// The least of those seconds at any pace: the step's own peak.
double FewestBrakingAndStartingSeconds(double km, bool starts, bool brakes) {
  return std::sqrt(2 * km * 1000 * Slowness(starts, brakes));
}

// How far a receiver's error moves a step: each fix lies a few metres off
// (σ 1.5 to 3 m), so a step between two is up to about 6 m short.
constexpr double kFixErrorKm = 0.006;

// How much shorter than its time's distance at the pace around it a slow
// step may be and still have ridden all of it: the shortest step beside
// it where the steps are a coarse counter's whole units (of the shortest,
// or of the slow step's own KmOfUnits: a 10-m counter shows a walker 20,
// 30, 10, 20 and a swimmer 20, 20, 10, 20, whatever he did within a step),
// where the next steps make its missed metres up (MadeUp: a device lagging
// behind him) and at a slow swim's 1-s fixes, which scatter by as much as
// its steps; else no more than a fix's error: a walker's step 20 m short of
// 23 m at 20-s samples, made up by none, stood within it.
double ShortOfThePaceKm(RideAroundSteps& rideAround, std::size_t k, double kmOfUnits, bool madeUp,
                        const RideAround& around) {
  if (around.wholeUnits || madeUp || rideAround.AllWholeUnits(k, kmOfUnits)) return around.unitKm;
  return std::min(around.unitKm, kFixErrorKm);
}

// A step out of a stop carrying this many times its interval's distance at
// the pace or more made up a device's stall.
constexpr double kCaughtUpAfterStopShare = 2;

// A slow step that covers less than this share of its time's distance at
// the pace around it held a stop; a swimmer's or a walker's step just below
// the riding level, where the fixes scatter, is none.
constexpr double kStoodShare = 0.5;
// Two slower steps across a sample that together cover less than this
// share of the pace of the steps beside them held a stop.
constexpr double kAcrossShare = 0.75;

// The value nine in ten of Values are no larger than; 0 without any.
double NineTenthsOf(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto nineTenths = values.begin() + static_cast<std::ptrdiff_t>(values.size() * 9 / 10);
  std::nth_element(values.begin(), nineTenths, values.end());
  return *nineTenths;
}

// The longest seconds a device usually lets pass between its samples: nine
// in ten of the steps' own intervals are no longer (0 without any). A
// device that writes a sample at key points only (on a straight road every
// 10 s, in a bend every second) passes several seconds now and then without
// pausing.
double UsualIntervalSeconds(const std::vector<Step>& steps) {
  std::vector<double> lasts;
  lasts.reserve(steps.size());
  for (const Step& step : steps) lasts.push_back(step.last);
  return NineTenthsOf(std::move(lasts));
}

// What a step over a device's pause rode, Seconds long with Km at PaceKmh
// around it: its braking and its start where it covers less than half its
// time's distance at the pace (never less than its distance at the pace);
// else all of it.
double PausedStepRodeSeconds(double km, double seconds, double paceKmh, double movingLevelKmh) {
  if (!(paceKmh >= movingLevelKmh) || km * 3600.0 / seconds >= kStoodShare * paceKmh) return seconds;
  return BrakingAndStartingRodeSeconds(km, seconds, paceKmh, true, true);
}

// What one step (or a stretch with the steps that made it up) rode.
struct RiddenStep {
  std::size_t last;     // the last of its steps
  double km;            // its distance
  double seconds;       // the time it spans as decided (a stop's: its own interval)
  double rode;          // the time it rode
  bool plain = false;   // one step of one interval, no stretch before it
  bool endsStop = false;  // it ends a stretch that stood, riding its own interval
  bool afterStop = false;  // a stretch that stood lies before it
  bool stood = false;      // a slow step that held a stop (kStoodShare)
};

}  // namespace

double UsualIntervalSeconds(const std::vector<double>& clock) {
  std::vector<double> lasts;
  for (std::size_t s = 1; s < clock.size(); ++s)
    if (clock[s] > clock[s - 1]) lasts.push_back(clock[s] - clock[s - 1]);
  return NineTenthsOf(std::move(lasts));
}

bool HasPosition(const RiddenFix& fix) { return std::isfinite(fix.latitude) && std::isfinite(fix.longitude); }

double KmApart(const RiddenFix& a, const RiddenFix& b) {
  return GreatCircleKm(a.latitude, b.latitude, a.longitude, b.longitude);
}

WayKm WayApart(const RiddenFix& a, const RiddenFix& b) {
  const double cosine = std::cos(a.latitude * std::numbers::pi / 180);
  return {(b.longitude - a.longitude) * KmPerDegree * cosine, (b.latitude - a.latitude) * KmPerDegree};
}

bool GoesOnWithin(const WayKm& a, const WayKm& b, double cosine) {
  const double lengthA = std::hypot(a.east, a.north);
  return !(lengthA > 0) || a.east * b.east + a.north * b.north >= cosine * lengthA * std::hypot(b.east, b.north);
}

RiddenSteps DecideRiddenSteps(const std::vector<double>& clock, const std::vector<double>& km, double movingLevelKmh) {
  const std::size_t n = std::min(clock.size(), km.size());
  RiddenSteps ridden;
  ridden.Kmh.assign(n, 0.0);
  ridden.Km.assign(km.begin(), km.begin() + static_cast<std::ptrdiff_t>(n));
  std::vector<Step> steps;
  steps.reserve(n);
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
  RideAroundSteps rideAround(steps);
  const double interval = UsualIntervalSeconds(steps);
  const auto ridingStep = [&](std::size_t j) {
    return j < steps.size() && steps[j].span == steps[j].last && steps[j].Kmh() >= movingLevelKmh;
  };
  // A stop across a sample leaves two slower steps between riding ones,
  // the braking one and the starting one, each at the level or above and
  // short of the steps beside them by a tenth or more (a step at about
  // their pace beside a stop within the next step brakes into none):
  // where together they cover less than three quarters of those steps'
  // pace, take 5 s longer than their distance at the pace around beyond
  // the larger of a fix's error and a stop's own braking and start (a
  // walker's 6 m are seconds, a cyclist's braking and start as many; one
  // slowing for a corner loses up to about those), a counter's unit
  // besides, and the steps after them do not make the missed metres up,
  // he stood across the sample between them.
  // Each rode its braking or its start and its distance at the pace.
  // Asked for a step as its braking one and for the next as its starting
  // one: the answer for the pair asked last is kept.
  std::size_t acrossAsked = std::numeric_limits<std::size_t>::max();
  bool acrossAnswer = false;
  const auto stoppedAcross = [&](std::size_t first) {
    if (first == acrossAsked) return acrossAnswer;
    acrossAsked = first;
    acrossAnswer = false;
    // The cheap tests first: most steps are no pair's (no slower than the
    // step before them).
    if (first == 0 || first + 2 >= steps.size()) return false;
    const Step &before = steps[first - 1], &into = steps[first], &outOf = steps[first + 1], &after = steps[first + 2];
    if (!(into.km * before.span < kUnitSlack * before.km * into.span)) return false;
    const double pairSeconds = into.last + outOf.last;
    if (pairSeconds < kLongStretchSeconds) return false;
    const double besideKmh = std::min(before.Kmh(), after.Kmh());
    const double pairKm = into.km + outOf.km;
    if (!(into.Kmh() < kUnitSlack * besideKmh && outOf.Kmh() < kUnitSlack * besideKmh &&
          pairKm * 3600.0 / pairSeconds < kAcrossShare * besideKmh) ||
        !ridingStep(first - 1) || !ridingStep(first) || !ridingStep(first + 1) || !ridingStep(first + 2))
      return false;
    // Two steps of whole units read up to a unit short of what the rider
    // went over both (a walker's 25 m a step in 10-m units reads 20, 20
    // now and then), two steps between fixes up to a fix's error (a
    // walker's 6 m at 5-s samples).
    const RideAround within = rideAround.At(first);
    const double unitKm = within.wholeUnits                                 ? within.unitKm
                          : rideAround.AllWholeUnits(first, kTenMetresKm) ? kTenMetresKm
                                                                           : 0.0;
    const double shortKm = pairKm + unitKm + kFixErrorKm;
    const double rodeSeconds = std::max(shortKm * 3600.0 / within.pace,
                                        BrakingAndStartingSeconds(pairKm + unitKm, within.pace, true, true));
    acrossAnswer = pairSeconds - rodeSeconds >= kLongStretchSeconds &&
                   shortKm < kUnitSlack * within.pace * pairSeconds / 3600.0 &&
                   !SlowStepMadeUp(steps, first + 1, clock, within.median);
    return acrossAnswer;
  };
  std::vector<RiddenStep> rode;
  rode.reserve(steps.size());
  for (std::size_t k = 0; k < steps.size(); ++k) {
    Step step = steps[k];
    bool catchUp = step.to - step.from > 1 && step.last < step.span;
    const bool plain = !catchUp && step.to - step.from == 1;
    bool endsStop = false;
    double seconds = step.span;
    RideAround around;
    if (catchUp) {
      around = rideAround.At(k);
      // Without a pace to go by it rides; else where the missed metres go
      // decides.
      const std::size_t madeUp =
          around.median > 0
              ? MadeUpBy(steps, k, clock, MissedPaceKmh(around.median, rideAround, k, step.span - step.last))
              : k;
      catchUp = around.median <= 0 || madeUp != kNotMadeUp;
      if (catchUp && madeUp > k) {
        // The steps that made the metres up ride with the stretch, at the
        // pace of all of them together.
        for (std::size_t j = k + 1; j <= madeUp; ++j) step.km += steps[j].km;
        step.to = steps[madeUp].to;
        step.span = clock[step.to] - clock[step.from];
        k = madeUp;
      }
      seconds = step.span;
      // A counter whose unit is more than an interval's distance at the
      // pace shows no distance for an interval now and then while the rider
      // goes on (10-m units at 33 km/h every second: 10, 10, ..., 0, 10):
      // the step rides the stretch where it lies within one unit of the
      // stretch's distance at the pace. A standstill of one sample between
      // ordinary steps, without braking or starting, cannot be told from it
      // and rides too. After a stop, it rode its distance
      // at the pace, not in the one interval the counter showed it in.
      // Below 5 s the skipped unit's own stretch counts in the pace (a
      // counter a unit ahead of the rider shows the ride a little faster);
      // a longer stretch stands unless the unit clearly exceeds an
      // interval's distance. A counter's stretch of one interval is one
      // skipped unit however long the interval: a stop there falls short
      // by more.
      const double stretch = step.span - step.last;
      const double unitPaceKmh = stretch < kLongStretchSeconds || (around.wholeUnits && stretch <= step.last)
                                     ? around.paceWithStretch
                                     : 1.1 * around.pace;
      if (!catchUp && around.unitKm > unitPaceKmh * step.last / 3600.0) {
        catchUp = step.km + around.unitKm >= kUnitSlack * around.pace * step.span / 3600.0;
        if (!catchUp) seconds = std::clamp(step.km * 3600.0 / around.pace, step.last, step.span);
      } else if (!catchUp) {
        // The step out of a stop rides its own interval, unless it carries
        // more than twice that interval's distance at the pace and, over
        // it, more than a fix's error and than 5 s at the pace (a runner's
        // fix 7 m ahead as he sets off is no stall): the device stalled or
        // froze as the rider set off and made it all up at once (a counter
        // stalled 57 s after a 6-min stop shows 730 m in its next second).
        // He rode those metres at the pace, within the stretch.
        const double intervalKm = around.pace * step.last / 3600.0;
        seconds = around.pace > 0 && step.km > kCaughtUpAfterStopShare * intervalKm &&
                          step.km - intervalKm > std::max(kFixErrorKm, around.pace * kLongStretchSeconds / 3600.0)
                      ? std::clamp(step.km * 3600.0 / around.pace, step.last, step.span)
                      : step.last;
        endsStop = true;
      }
    }
    const bool afterStop = step.to - step.from > 1 && step.last < step.span && !catchUp;
    double rodeSeconds = 0;
    bool stood = false;
    const double kmh = step.km * 3600.0 / seconds;
    for (std::size_t s = catchUp ? step.from + 1 : step.to; s <= step.to; ++s) {
      ridden.Kmh[s] = kmh;
      if (catchUp) ridden.Km[s] = km[step.from] + step.km * (clock[s] - clock[step.from]) / step.span;
    }
    // A stretch made up at about the pace of a ride above the level rides,
    // though its coarse counter or held fix spreads it a little below.
    const bool madeUpRiding = catchUp && around.pace >= movingLevelKmh && kmh >= 0.5 * kUnitSlack * around.pace;
    // A device that pauses while its rider stands (auto-pause) leaves one
    // step over the pause, longer than its interval: where it covers less
    // than half its time's distance at the pace around it, the rider stood
    // in it and rode only his braking into the stop and his start.
    const bool paused = plain && step.span > kPauseIntervals * interval && kmh >= movingLevelKmh;
    // A rider who stops for less than an interval leaves one slow step
    // between riding ones, the same way: where it rides at the level or
    // above but covers less than half its time's distance at the pace
    // around it (told by PausedStepRodeSeconds, as for a pause) and at the
    // pace of either step beside it (a climb after a descent slows the
    // rider for good), misses 5 s of it or more (a fix is held for 1 to
    // 3 s) and more than a counter's unit, and the steps after it do not
    // make its missed metres up, he stood in it. (A slower one holds a stop
    // as below.)
    const auto stoppedWithin = [&] {
      if (!plain || !(kmh >= movingLevelKmh) || k == 0 || !ridingStep(k - 1) || !ridingStep(k + 1) ||
          !(kmh < kStoodShare * std::min(steps[k - 1].Kmh(), steps[k + 1].Kmh())))
        return false;
      const RideAround within = rideAround.At(k);
      return seconds - step.km * 3600.0 / within.pace >= kLongStretchSeconds &&
             step.km + (within.wholeUnits ? within.unitKm : 0.0) < kUnitSlack * within.pace * seconds / 3600.0 &&
             !SlowStepMadeUp(steps, k, clock, within.median);
    };
    const bool startsAcross = plain && k > 0 && stoppedAcross(k - 1);
    const bool braking = plain && stoppedAcross(k), starting = startsAcross && !braking;
    const double pauseRodeSeconds =
        paused || stoppedWithin() ? PausedStepRodeSeconds(step.km, seconds, rideAround.At(k).pace, movingLevelKmh)
                                  : seconds;
    if (pauseRodeSeconds < seconds) {
      rodeSeconds = pauseRodeSeconds;
    } else if ((braking || starting) && rideAround.At(k).pace > 0) {
      const double paceKmh = rideAround.At(k).pace;
      rodeSeconds = BrakingAndStartingRodeSeconds(step.km, seconds, paceKmh, starting, braking);
    } else if (kmh >= movingLevelKmh || madeUpRiding) {
      rodeSeconds = seconds;
    } else {
      // Too slow to ride: the step held a stop, but its distance was ridden,
      // at the pace of the ride around it; the rest of its time stood. A
      // step within one unit of the pace's distance is a counter's unit
      // short of it (a slow swim counted in whole metres): it rides.
      // One short slow step between riding ones is the fixes' noise: no
      // rider stops and starts within it.
      const RideAround slow = rideAround.At(k);
      const bool noise = !catchUp && step.span < kLongStretchSeconds && k > 0 && ridingStep(k - 1) && ridingStep(k + 1);
      // A step braking into a stop or starting out of one is slow too, and
      // the steps after a start go faster than a median the stop lowered:
      // only a slow step after a riding one is a fix held within it.
      const bool heldWithin = !catchUp && k > 0 && ridingStep(k - 1) && slow.median >= movingLevelKmh &&
                              SlowStepMadeUp(steps, k, clock, slow.median);
      if (noise || heldWithin ||
          (slow.pace >= movingLevelKmh &&
           step.km + ShortOfThePaceKm(rideAround, k, step.km,
                                      !catchUp && SlowStepMadeUp(steps, k, clock, slow.median, true), slow) >=
               kUnitSlack * slow.pace * seconds / 3600.0))
        rodeSeconds = seconds;
      else if (slow.pace >= movingLevelKmh && slow.pace > 0)
        rodeSeconds = step.km * 3600.0 / slow.pace;
      // A held fix's step is slow too, but the step after it makes the
      // metres up: it stood only where the next one is no faster than the pace.
      stood = rodeSeconds < seconds && kmh < kStoodShare * slow.pace &&
              (k + 1 >= steps.size() || steps[k + 1].Kmh() <= slow.pace);
    }
    rode.push_back({k, step.km, seconds, rodeSeconds, plain, endsStop, afterStop, stood});
    ridden.MaxKmh = std::max(ridden.MaxKmh, kmh);
  }
  // The step into a stop held the braking and the standing after it, the
  // step out of one the standing and the start: each rode only what its
  // distance needs, braking from the pace the rider came at or starting up
  // to the one he leaves at (never less than its distance at that pace),
  // and stood the rest. Which steps rode whole is taken before any is cut.
  std::vector<char> whole(rode.size());
  for (std::size_t g = 0; g < rode.size(); ++g) whole[g] = rode[g].rode >= rode[g].seconds;
  // The pace of the steps on one side of step G up to the next stop, those
  // that rode their whole time; 0 without any.
  const auto sidePaceKmh = [&](std::size_t g, bool before) {
    double km = 0, seconds = 0;
    for (std::size_t n = 1; n <= kPaceSteps; ++n) {
      if (before ? n > g : g + n >= rode.size()) break;
      const std::size_t j = before ? g - n : g + n;
      if (rode[j].afterStop || rode[j].stood) break;
      if (!whole[j]) continue;
      km += rode[j].km;
      seconds += rode[j].seconds;
    }
    return seconds > 0 ? km * 3600.0 / seconds : 0.0;
  };
  for (std::size_t g = 0; g < rode.size(); ++g) {
    RiddenStep& step = rode[g];
    const bool starts = step.endsStop || (step.plain && g > 0 && rode[g - 1].stood);
    const bool brakes =
        (step.plain || step.endsStop) && g + 1 < rode.size() && (rode[g + 1].afterStop || rode[g + 1].stood);
    // Where even the step's own peak takes its whole time (a 10-m unit in
    // a second), no pace cuts it: the pace around it is not asked for.
    if ((starts || brakes) && whole[g] && FewestBrakingAndStartingSeconds(step.km, starts, brakes) < step.seconds) {
      // The pace around it, or the one on the side the rider came or left
      // by where that is slower (a stop at the foot of a descent).
      double paceKmh = rideAround.At(step.last).pace;
      const double sideKmh = starts && brakes ? 0 : sidePaceKmh(g, brakes);
      if (sideKmh >= movingLevelKmh) paceKmh = std::min(paceKmh, sideKmh);
      if (paceKmh >= movingLevelKmh)
        step.rode = BrakingAndStartingRodeSeconds(step.km, step.seconds, paceKmh, starts, brakes);
    }
    ridden.MovingSeconds += step.rode;
  }
  return ridden;
}

std::vector<double> WithoutStandingWander(const std::vector<double>& clock, const std::vector<double>& km,
                                          const std::vector<RiddenFix>& fixes, double movingLevelKmh) {
  const std::size_t n = std::min({clock.size(), km.size(), fixes.size()});
  std::vector<double> kept(km.begin(), km.begin() + static_cast<std::ptrdiff_t>(n));
  const auto fixed = [&](std::size_t i) { return HasPosition(fixes[i]); };
  const auto apartKm = [&](std::size_t a, std::size_t b) {
    return KmApart(fixes[a], fixes[b]);
  };
  const auto way = [&](std::size_t a, std::size_t b) { return WayApart(fixes[a], fixes[b]); };
  // Step B goes on the way of step A (within 60 degrees); any way goes on
  // from a held fix.
  const auto onward = [](const WayKm& a, const WayKm& b) { return GoesOnWithin(a, b, 0.5); };
  std::vector<char> stood(n, 0);
  // The samples from First on whose fixes stay within the wander of its
  // fix; Order steps forwards or backwards through the samples, so that a
  // stop the circle of one first fix cuts is whole in the other's.
  const auto scan = [&](bool backwards) {
    const auto at = [&](std::size_t k) { return backwards ? n - 1 - k : k; };
    for (std::size_t first = 0; first + 1 < n;) {
      std::size_t end = first + 1;
      // A point without a position (a line that did not read) tells
      // nothing: it is passed, not taken for the circle's end.
      while (fixed(at(first)) && end < n && (!fixed(at(end)) || apartKm(at(first), at(end)) <= kStandingWanderKm) &&
             clock[std::max(at(end - 1), at(end))] >= clock[std::min(at(end - 1), at(end))])
        ++end;
      // Nor is it the circle's last fix: the reach and the ways are
      // measured from fixes.
      while (end > first + 1 && !fixed(at(end - 1))) --end;
      if (end - first > 2) {
        const std::size_t from = std::min(at(first), at(end - 1)), to = std::max(at(first), at(end - 1));
        // The steps of braking into the stop and starting out of it go on
        // the way the rider came or leaves by; a standing fix's steps go
        // any way.
        // A held fix among them goes no way and is passed; a drift as slow
        // as a standing fix's is no braking or starting.
        const auto held = [&](std::size_t s) { return !(km[s] - km[s - 1] > kNoDistanceKm); };
        const auto drifts = [&](std::size_t s) {
          return clock[s] > clock[s - 1] &&
                 (km[s] - km[s - 1]) * 3600.0 / (clock[s] - clock[s - 1]) < kDriftLevelShare * movingLevelKmh;
        };
        std::size_t in = from + 1, out = to;
        // The ways come by and left by reach the nearest fix outside the
        // circle that lies apart from its edge (a point without a position
        // between is passed, and so is a fix held at the edge: it goes no
        // way, and every way would go on from it); at the ride's start or
        // end there is none, and nothing brakes or starts there.
        const auto apart = [&](std::size_t a, std::size_t b) { return fixed(a) && apartKm(a, b) > kNoDistanceKm; };
        std::optional<WayKm> came, leaves;
        for (std::size_t before = from; before > 0 && !came;)
          if (apart(--before, from)) came = way(before, from);
        for (std::size_t after = to + 1; after < n && !leaves; ++after)
          if (apart(after, to)) leaves = way(to, after);
        while (in <= out && (held(in) || (came && onward(*came, way(in - 1, in)) && !drifts(in)))) ++in;
        while (out >= in && (held(out) || (leaves && onward(way(out - 1, out), *leaves) && !drifts(out)))) --out;
        // Between them: to and fro (a path at least twice the farthest
        // reach and, beyond a watch's jitter, turning back again and
        // again; a rider turns back once at most), or a drift.
        double reachKm = 0;
        int steps = 0, turns = 0;
        WayKm last;
        for (std::size_t s = in; s <= out; ++s) {
          reachKm = std::max(reachKm, apartKm(in - 1, s));
          const WayKm step = way(s - 1, s);
          if (!(std::hypot(step.east, step.north) > 0)) continue;
          if (steps > 0 && step.east * last.east + step.north * last.north < 0) ++turns;
          ++steps;
          last = step;
        }
        const double pathKm = in <= out ? km[out] - km[in - 1] : 0;
        const double seconds = in <= out ? clock[out] - clock[in - 1] : 0;
        const bool wandered =
            pathKm >= 2 * reachKm && (reachKm <= kStandingJitterKm || (turns >= 3 && 4 * turns >= steps));
        const bool drifted = seconds > 0 && pathKm * 3600.0 / seconds < kDriftLevelShare * movingLevelKmh;
        // One step alone (a pause the device left out) is no wander.
        if (out > in && (wandered || drifted))
          for (std::size_t s = in; s <= out; ++s) stood[s] = 1;
      }
      first = end > first + 1 ? end - 1 : first + 1;
    }
  };
  scan(false);
  scan(true);
  double wanderKm = 0;
  for (std::size_t s = 1; s < n; ++s) {
    if (stood[s]) wanderKm += km[s] - km[s - 1];
    kept[s] = km[s] - wanderKm;
  }
  return kept;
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
  std::vector<double> clock, km;
  clock.reserve(n);
  km.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    int seconds = 0;
    clock.push_back(steady.Next(TimeOfDaySeconds(b.TimeText[k], seconds) ? std::optional<double>(seconds) : std::nullopt));
    km.push_back(b.Distance[k]);
  }
  // A counter's spike no rider rode leaves the distance and the maximum.
  RiddenSteps ridden = RiddenWithoutGlitches(clock, km, Options.NetTimeLevel, RideSport::Ride);
  DeviceMaxima device;
  if (keepSpeeds && n > 0)
    device.speedsKmh = DeviceSpeedCapsKmh(
        b.Speed.data(), n, ridden.MovingSeconds > 0 ? (ridden.Km[n - 1] - ridden.Km[0]) * 3600 / ridden.MovingSeconds : 0);
  // The metres a stalled counter showed late lie where they were ridden.
  const std::vector<double> laid = LaidOverLags(clock, ridden.Km);
  for (std::size_t k = 0; k < n; ++k) {
    b.Distance[k] = laid[k];
    // A step without time of its own keeps the speed the reader gave it.
    if (!keepSpeeds && !(k > 0 && clock[k] <= clock[k - 1])) b.Speed[k] = ridden.Kmh[k];
  }
  RecordingInfo->MaxSpeed = HeldMaximumOfLaidKmh(clock, laid, RideSport::Ride, device);
  return ridden;
}

std::optional<int64_t> RiddenImportSeconds(int count, bool keepSpeeds) {
  if (!ImportCounterRulesOn) return std::nullopt;
  count = std::min(count, SampleArraySize);
  if (count < 2 || !(ImportBuffer->Distance[count - 1] > ImportBuffer->Distance[0])) return std::nullopt;
  return std::llround(RideImportSamples(count, keepSpeeds).MovingSeconds);
}
