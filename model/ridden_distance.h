#pragma once
// The distance ridden from a device's distance counter, as readers and the
// repair of distance gaps take it. A counter that starts above 0 (a ride cut
// out of a longer one) counts from its first value; one that falls back (a
// restart, an activity recorded on its own) counts from its new value and
// goes on from the distance reached before, so that a recording's distance
// never falls back and its last sample holds what was ridden. A restart
// costs nothing: its own step rides as the step before it did, and so do
// the samples a booting device writes at its new start before it counts
// again; a restart within the first samples keeps what was counted before.
// A counter that drops out for a while (a few values of 0) and then comes
// back to where it was at the pace it went (rather than climbing on from 0
// at it, as a restart does) resumes its old count: the gap is not counted
// twice. A count that falls before it ever rose began at a glitch (a first
// value far above the later ones): it starts again, having ridden nothing.
//
// Given the counter values of the samples that follow, a value is told from
// a glitch by the values around it: a counter runs on, so of the values that
// follow, those that go on from a true value outnumber those that go on from
// a glitch. A value that the next ones do not go on from (a spike above the
// count, a drop below it, a value that is no number or below 0) was never
// ridden: it lies on the line from the count before it to where the counter
// goes on, so no step is faster than the ride around it; a counter in units
// as large as a sample's ride holds its count there instead, where it goes
// on by one unit (no part of a unit). Where as many values go on from
// either, the one nearer the ride's pace is the count (a glitch
// lies far above it); a value far faster than the pace that nothing confirms
// (a spike in the last sample) takes the ride's pace instead. Given the
// samples' seconds, a rise in the last samples is measured over its own
// time: one after a pause, or at the ride's own recent pace, is ridden; one
// several times faster than the ride only where the next value goes on from
// it at its pace and no rider is that fast (a finish ridden fast goes on; a
// glitch falls back). Before the count rose, a rise far faster than the
// values after it go on is a spike.

#include "model/counter_chains.h"
#include "model/import_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <optional>

class RiddenDistance {
 public:
  // The counter value of the sample Ahead samples after the one being read
  // (1 the next one); nullopt when there is no such sample. A sample without
  // a value of its own may give NaN.
  using Upcoming = std::function<std::optional<double>(int ahead)>;
  // How far the values that confirm a value are looked for.
  static constexpr int LookAheadSamples = counter_chains::LookAheadSamples;

  // The distance at counter value CounterKm of a recording that stood at
  // BeforeKm with the sample before (its first sample's own value, or 0 to
  // measure from the first point). Without Upcoming nothing is told from a
  // glitch.
  // Seconds is the sample's time in seconds (a clock of the day may pass
  // midnight); without it the last samples are judged by their rise per
  // sample.
  double Next(double counterKm, double beforeKm, const Upcoming& upcoming = {},
              std::optional<double> seconds = std::nullopt) {
    if (!ImportCounterRulesOn) return AsRead(counterKm, beforeKm);
    Clock(seconds);
    if (upcoming) Keep(counterKm, upcoming);
    // A counter that runs on through all the values looked ahead, as it
    // mostly does, is counted as it stands: no value after it tells of a
    // glitch, a restart or a drop-out. Counted finds the same for such a
    // window; this only spares making it at every sample.
    if (count_ && upcoming && RunsOnAhead(counterKm)) {
      Step(counterKm);
      return Out(Here());
    }
    int looked = upcoming ? kept_ : 0;
    if (count_) looked = counter_chains::BeforeRestart(counterKm, Ahead(), looked, previous_, lastStep_);
    const counter_chains::Window window = counter_chains::Window::Of(counterKm, Ahead(), looked);
    if (!count_) {
      // A first value that the next ones do not go on from is no start.
      if (!Valid(counterKm) || (upcoming && counter_chains::NoStart(window, refused_))) {
        mended_ = true;
        refused_ = true;
        return beforeKm;
      }
      count_ = Count{counterKm, beforeKm};
      out_ = beforeKm;
      lastStep_ = 0;
      lastRiseSamples_ = 0;
      previousRiseSamples_ = 0;
      sameRises_ = 0;
      stepsSinceHold_ = kUnitHoldSteps + 1;
      riseSeconds_ = seconds_;
      Taken(counterKm);
      return Out(Here());
    }
    return Out(Counted(counterKm, window, bool(upcoming)));
  }
  // The next counter value starts a count of its own, whatever it is.
  void Restart() {
    kept_ = 0;
    keptEnds_ = false;
    count_.reset();
    droppedFrom_.reset();
    bridged_ = 0;
    booting_ = 0;
    risen_ = false;
    refused_ = false;
  }
  // The next counter value is the first of a new part of the recording (the
  // next activity of a multisport session): one that runs on goes on, one
  // that falls back starts a count of its own and is no drop-out.
  void NextPart() {
    kept_ = 0;
    keptEnds_ = false;
    droppedFrom_.reset();
    newPart_ = true;
  }
  // True once the counter fell back below the value before it, or a value of
  // it was not taken as it stands (a glitch, a drop-out, no count).
  bool Mended() const { return mended_; }

  static bool Valid(double counterKm) { return std::isfinite(counterKm) && counterKm >= 0; }
  // True when a count cannot start at CounterKm: it is no value, or the next
  // values do not go on from it.
  static bool NoStart(double counterKm, const Upcoming& upcoming) {
    if (!Valid(counterKm)) return true;
    if (!upcoming) return false;
    return counter_chains::NoStart(counter_chains::Window::Read(counterKm, upcoming), false);
  }

 private:
  struct Count {
    double startKm;  // counter value where the count began
    double baseKm;   // distance ridden there
  };
  struct Dropped {
    Count count;      // the count before the fall
    double value;     // its last value
    double fallenTo;  // the value it fell to
  };

  double Here() const { return count_->baseKm + (previous_ - count_->startKm); }

  // True when CounterKm and all the values looked ahead go on from the
  // count, each at least the one before, with a full window after it (at
  // least JumpConfirmation values confirm a rise, and it is not in the last
  // samples): Counted would take it as it stands. A value the same as the
  // count's only where no restart is booting and the count has risen (a
  // held start may yet catch up).
  bool RunsOnAhead(double counterKm) const {
    static_assert(LookAheadSamples > counter_chains::JumpConfirmation);
    if (!Valid(counterKm) || newPart_ || keptEnds_ || kept_ < LookAheadSamples || counterKm < previous_) return false;
    if (counterKm == previous_ && (booting_ > 0 || !risen_)) return false;
    const double* ahead = Ahead();
    return fallsAt_ == 0 && ahead[0] >= counterKm && std::isfinite(ahead[0]);
  }

  // The distance at CounterKm with the rules off: counted from the first
  // value as it stands.
  double AsRead(double counterKm, double beforeKm) {
    if (!count_) count_ = Count{counterKm, beforeKm};
    previous_ = counterKm;
    return Here();
  }

  // The values after the one being read, those read for the sample before
  // kept: a reader is asked for one new value a sample. The value being read
  // must be the one kept as the next, or the kept ones are let go.
  void Keep(double counterKm, const Upcoming& upcoming) {
    const double* ahead = Ahead();
    if (kept_ > 0 && (ahead[0] == counterKm || (std::isnan(ahead[0]) && std::isnan(counterKm)))) {
      // The window slides on along its store; only at the store's end are
      // the kept values moved back to its start.
      if (++aheadAt_ + LookAheadSamples > int(ahead_.size())) {
        std::copy(ahead_.begin() + aheadAt_, ahead_.begin() + aheadAt_ + kept_ - 1, ahead_.begin());
        aheadAt_ = 0;
      }
      --kept_;
      fallsAt_ = std::max(fallsAt_ - 1, 0);
    } else {
      kept_ = 0;
      keptEnds_ = false;
      fallsAt_ = 0;
    }
    while (kept_ < LookAheadSamples && !keptEnds_) {
      const std::optional<double> next = upcoming(kept_ + 1);
      if (!next) {
        keptEnds_ = true;
        break;
      }
      const std::size_t at = std::size_t(aheadAt_ + kept_);
      ahead_[at] = *next;
      if (kept_ > 0 && !(*next >= ahead_[at - 1] && std::isfinite(*next))) fallsAt_ = kept_;
      ++kept_;
    }
  }

  // The distance at the sample read, once a count runs.
  double Counted(double counterKm, const counter_chains::Window& window, bool lookingAhead) {
    const counter_chains::Rate rate{pace_, sinceRise_ + bridged_ + 1};
    if (!Valid(counterKm)) {
      mended_ = true;
      if (!lookingAhead) return Held();
      const std::optional<counter_chains::Return> back = HeldStart(window, rate);
      return back ? Bridged(*back) : Held();
    }
    if (!lookingAhead || newPart_) {
      Step(counterKm);
      return Here();
    }
    const double rise = counterKm - previous_;
    if (rise > 0) {
      const int confirmed = window.ChainFrom(0, previous_);
      // Every value after it going on from it, no other way on has as many.
      const bool all = confirmed == window.Size();
      std::optional<counter_chains::Return> back = all ? std::nullopt : HeldStart(window, rate);
      const int other = back ? back->chain : 0;
      const bool onFromIt =
          confirmed > other || (confirmed == other && rate.Prefers(window.AtCurrent(), *back, previous_));
      // A rise far beyond the ride's pace needs values after it that go on
      // from it: a catch-up after a stall has them, a spike does not. In the
      // last samples there are none to tell: their time does.
      const bool timed = keptEnds_ && TimedPace() > 0 && RiseSeconds() > 0;
      const bool jump = confirmed <= counter_chains::JumpConfirmation &&
                        (timed ? UnriddenFinish(rise, window) : rate.Jump(rise) || WildStart(rise, window, rate));
      if (onFromIt && !jump) {
        Step(counterKm);
        return Here();
      }
      mended_ = true;
      // The values after a jump in the last samples go on from it: none
      // tells where the counter goes on.
      if (all && !timed) back = HeldStart(window, rate);
      if (back) return Bridged(*back);
      // Nothing after it to go on from: the ride's pace tells what was ridden.
      ++bridged_;
      const double paced = timed && StepSeconds() > 0 ? TimedPace() * StepSeconds() : pace_;
      return std::min(Here() + rise, std::max(Here(), out_) + paced);
    }
    if (rise < 0) {
      // A restart climbs on from its new value; a drop-out comes back to the
      // count.
      const std::optional<counter_chains::Return> back = HeldStart(window, rate);
      if (!back || window.RestartFrom(previous_) > back->chain ||
          counter_chains::ClimbsOn(counterKm, Ahead(), kept_, previous_, 0, lastStep_, lastStep_)) {
        Step(counterKm);
        return Here();
      }
      mended_ = true;
      return Bridged(*back);
    }
    // The same value again: standing, unless a counter held since its start
    // catches up faster than it goes on after that, or one that restarted
    // boots while the rider rides on.
    if (booting_ > 0 && Booting(window, rate)) {
      --booting_;
      count_->baseKm += restartStep_;
      Step(counterKm);
      return Here();
    }
    booting_ = 0;
    if (!risen_) {
      const std::optional<counter_chains::Window::Rise> up = window.FirstRise(previous_, rate);
      if (counter_chains::Stalled(up, previous_)) {
        mended_ = true;
        return Bridged(up->at);
      }
    }
    Step(counterKm);
    return Here();
  }

  // Where the counter goes on from the count; for a counter held since its
  // start that then catches up faster than it goes on, its first rise.
  std::optional<counter_chains::Return> HeldStart(const counter_chains::Window& window,
                                                  const counter_chains::Rate& rate) const {
    std::optional<counter_chains::Return> back = window.OnFrom(previous_, rate);
    if (!risen_ && back && back->value <= previous_) {
      const std::optional<counter_chains::Window::Rise> up = window.FirstRise(previous_, rate);
      if (counter_chains::Stalled(up, previous_)) back = up->at;
    }
    return back;
  }

  // The distance handed out: never below the one before (a bridged sample
  // may lie above the count it comes back to).
  double Out(double km) {
    out_ = std::max(out_, km);
    return out_;
  }

  void Step(double counterKm) {
    if (counterKm < previous_) {
      mended_ = true;
      // A restart's own step was ridden as the one before it (or as far as
      // the counter counted since it started again, where that is more). A
      // count that falls before it ever rose began at a glitch: it starts
      // again at the value it fell to, having ridden nothing.
      // A counter's step is its last rise over the samples it took (the
      // newest of rises_: this count rose twice), while the count has not
      // held longer than that. A coarse one (its last two rises each over
      // more than one sample) rises by its unit every few samples alike: it
      // may hold a sample more (a unit over two samples and then three, as
      // a walk's pace falls between them), and the restart's own sample
      // rises by the unit where more than half the samples a rise takes
      // have passed since the last one, else holds: the unit the rider had
      // nearly ridden is not lost to the stretch before it, and a half unit
      // would read as a finer counter's to the steps around it (a sample
      // bridged since the rise keeps the step). A rise after a longer hold
      // than the one before it (a start after a stop) went over its own
      // sample.
      const bool coarse = lastRiseSamples_ > 1 && previousRiseSamples_ > 1;
      const bool counting = previousRiseSamples_ > 0 && lastRiseSamples_ <= previousRiseSamples_ + 1 &&
                            sinceRise_ + bridged_ < lastRiseSamples_ + (coarse ? 1 : 0);
      const double step = counting ? rises_[(risesAt_ - 1) % rises_.size()] : lastStep_;
      const double rise = !counting || !coarse || bridged_ > 0      ? step
                          : 2 * (sinceRise_ + 1) > lastRiseSamples_ ? step * lastRiseSamples_
                                                                    : 0.0;
      const double lost = newPart_ || !risen_ ? 0.0 : std::max(rise, counterKm);
      if (!newPart_) droppedFrom_ = Dropped{*count_, previous_, counterKm};
      count_ = Count{counterKm, std::max(Here(), out_) + lost};
      restartStep_ = newPart_ ? 0.0 : step;
      // The new count's rises are its own.
      lastRiseSamples_ = 0;
      sameRises_ = 0;
      stepsSinceHold_ = kUnitHoldSteps + 1;
      booting_ = restartStep_ > 0 ? counter_chains::BootSamples : 0;
    } else if (droppedFrom_ && counterKm >= droppedFrom_->value &&
               counterKm - previous_ >= droppedFrom_->value - droppedFrom_->fallenTo &&
               !counter_chains::NearerFromFallen(counterKm - previous_, counterKm - droppedFrom_->value,
                                                 restartStep_)) {
      // Back at the old count in one step, at the pace before the fall
      // rather than from where it fell to: a drop-out, not a restart.
      count_ = droppedFrom_->count;
      droppedFrom_.reset();
    }
    if (counterKm >= previous_) lastStep_ = (counterKm - previous_) / (bridged_ + 1);
    if (counterKm > previous_) {
      booting_ = 0;
      double& oldest = rises_[risesAt_ % rises_.size()];
      const double left = oldest;
      previousRiseSamples_ = lastRiseSamples_;
      lastRiseSamples_ = sinceRise_ + bridged_ + 1;
      oldest = (counterKm - previous_) / lastRiseSamples_;
      timedRises_[risesAt_++ % timedRises_.size()] = RiseSeconds() > 0 ? (counterKm - previous_) / RiseSeconds() : 0;
      // The largest of them, looked for anew only where it left.
      if (oldest >= pace_) pace_ = oldest;
      else if (left == pace_) pace_ = *std::max_element(rises_.begin(), rises_.end());
      riseSeconds_ = seconds_;
      sinceRise_ = 0;
      risen_ = true;
      const double riseKm = counterKm - previous_;
      sameRises_ = std::fabs(riseKm - lastRiseKm_) < 1e-9 ? sameRises_ + 1 : 1;
      lastRiseKm_ = riseKm;
      stepsSinceHold_ = std::min(stepsSinceHold_ + 1, kUnitHoldSteps + 1);
    } else {
      sinceRise_ += bridged_ + 1;
      if (counterKm == previous_) stepsSinceHold_ = 0;
    }
    Taken(counterKm);
  }

  // The sample's seconds, a clock of the day going on past midnight.
  void Clock(std::optional<double> seconds) {
    lastSeconds_ = seconds_;
    if (!seconds) {
      seconds_.reset();
      return;
    }
    if (dayRead_ && *seconds + dayOffset_ < *dayRead_ - 43200) dayOffset_ += 86400;
    dayRead_ = *seconds + dayOffset_;
    seconds_ = dayRead_;
  }
  // The seconds from the counter's last rise to the sample read, and from
  // the sample before; 0 where a time is not known.
  double RiseSeconds() const { return seconds_ && riseSeconds_ ? *seconds_ - *riseSeconds_ : 0; }
  double StepSeconds() const { return seconds_ && lastSeconds_ ? *seconds_ - *lastSeconds_ : 0; }
  // The fastest recent rise per second; 0 where the times are not known.
  double TimedPace() const {
    const auto end = timedRises_.begin() + std::ptrdiff_t(std::min(risesAt_, timedRises_.size()));
    if (end == timedRises_.begin() || std::find(timedRises_.begin(), end, 0.0) != end) return 0;
    return *std::max_element(timedRises_.begin(), end);
  }

  // True when a rise in the last samples, measured over its own time, was
  // never ridden: far faster than the ride, and faster than any rider or not
  // carried on by the value after it at its pace. One the ride's own pace
  // matches was ridden, however fast the ride.
  bool UnriddenFinish(double rise, const counter_chains::Window& window) const {
    const double perSecond = rise / RiseSeconds();
    if (perSecond <= counter_chains::LastFactor * TimedPace()) return false;
    if (perSecond * 3600 > counter_chains::RideLimitKmh) return true;
    const std::optional<double> next = window.NextRise();
    const double perSample = rise / (sinceRise_ + bridged_ + 1);
    return !next || *next < counter_chains::CarriedOnShare * perSample ||
           *next > perSample / counter_chains::CarriedOnShare;
  }

  // True when a rise before the count ever rose (no pace to judge it by) is
  // far faster than the values after it go on on their longest way, and
  // more of them go on there than from it: a spike after the first value,
  // even where that way lies below the count (a glitched first value).
  bool WildStart(double rise, const counter_chains::Window& window, const counter_chains::Rate& rate) const {
    if (risen_) return false;
    const std::optional<counter_chains::Return> other = window.LongestAfter();
    return other && other->chain > window.ChainFrom(0, previous_) && other->paceLow > 0 &&
           rise > counter_chains::WildFactor * other->paceLow * rate.samples;
  }

  // True when a counter that restarted and stands at its new start is
  // booting: it rises again within the boot samples, by no less than half
  // the step it rode before the restart (the samples it stood at its start
  // counted nothing). A rise that holds the steps of all the samples since
  // the restart was counted through them: a coarse counter's unit not yet
  // reached, not a device booting.
  bool Booting(const counter_chains::Window& window, const counter_chains::Rate& rate) const {
    const std::optional<counter_chains::Window::Rise> up = window.FirstRise(previous_, rate);
    if (!up || up->at.ahead > booting_) return false;
    const double rise = up->at.value - previous_;
    const int sinceRestart = counter_chains::BootSamples - booting_ + up->at.ahead;
    return rise >= 0.5 * restartStep_ && rise < (sinceRestart - 0.5) * restartStep_;
  }

  // Counter value taken as counted.
  void Taken(double counterKm) {
    previous_ = counterKm;
    newPart_ = false;
    bridged_ = 0;
  }

  // A sample on the line from the count to where the counter goes on; the
  // count itself stays where it was. A gap whose return is no faster than
  // the step before it keeps the count it had.
  // Where the samples' times are known, no faster than the ride's pace over
  // the sample's own time (a return after a pause is spread by samples).
  double Bridged(const counter_chains::Return& back) {
    ++bridged_;
    const double rise = back.value - previous_;
    if (rise <= lastStep_) return Here();
    // A counter in units as large as a sample's ride or larger (its last
    // rises of one size, a sample holding the count among its last steps,
    // not a glitch) shows each unit at one sample and holds it at others:
    // where it goes on by no more than that unit, the sample read held the
    // count or showed the unit, never a part of it, and a part would read
    // as a slow step to the steps around it. It holds; the unit comes with
    // the value after it.
    if (sameRises_ >= 2 && stepsSinceHold_ <= kUnitHoldSteps && rise <= lastRiseKm_ + 1e-9) return Here();
    const double km = Here() + rise * bridged_ / (bridged_ + back.ahead);
    if (TimedPace() <= 0 || StepSeconds() <= 0) return km;
    return std::min(km, std::max(Here(), out_) + TimedPace() * StepSeconds());
  }
  // A sample that keeps the count.
  double Held() {
    ++bridged_;
    return Here();
  }

  // The values after the one read: kept_ of them from ahead_[aheadAt_] on.
  std::array<double, 4 * LookAheadSamples> ahead_{};
  int aheadAt_ = 0;
  // The last of them that is no value or falls below the one before it
  // (0: none after the first), for RunsOnAhead.
  int fallsAt_ = 0;
  const double* Ahead() const { return ahead_.data() + aheadAt_; }
  int kept_ = 0;                                  // of them kept
  bool keptEnds_ = false;                         // no more after them
  std::optional<Count> count_;
  std::optional<Dropped> droppedFrom_;
  double previous_ = 0;                 // the last value counted
  double out_ = 0;                      // the last distance handed out
  double lastStep_ = 0;                 // the counter's step per sample up to it
  int lastRiseSamples_ = 0;             // the samples the last rise was spread over
  int previousRiseSamples_ = 0;         // and the rise before it
  // A counter in units: its last rise's size, how many rises in a row were
  // of it, the steps taken since a sample held the count (kUnitHoldSteps
  // and one: none among them).
  static constexpr int kUnitHoldSteps = 8;
  double lastRiseKm_ = 0;
  int sameRises_ = 0;
  int stepsSinceHold_ = kUnitHoldSteps + 1;
  double pace_ = 0;                     // its fastest recent rise per sample, 0 before any
  std::array<double, 8> rises_{};       // its recent rises per sample
  std::array<double, 8> timedRises_{};  // and per second, 0 where untimed
  std::optional<double> seconds_;       // the time of the sample read
  std::optional<double> lastSeconds_;   // of the sample before
  std::optional<double> riseSeconds_;   // of the counter's last rise
  std::optional<double> dayRead_;       // the last time read, past midnight
  double dayOffset_ = 0;
  size_t risesAt_ = 0;
  double restartStep_ = 0;  // the step per sample before the counter restarted
  int booting_ = 0;         // samples it may yet stand at its new start, booting
  int sinceRise_ = 0;     // samples from that rise to the last value counted
  int bridged_ = 0;       // samples bridged since it
  bool risen_ = false;    // the count rose since it started
  bool refused_ = false;  // a value before the count was none to start from
  bool mended_ = false;
  bool newPart_ = false;
};
