#pragma once
// The distance ridden from a device's distance counter, as readers and the
// repair of distance gaps take it. A counter that starts above 0 (a ride cut
// out of a longer one) counts from its first value; one that falls back (a
// restart, an activity recorded on its own) counts from its new value and
// goes on from the distance reached before, so that a recording's distance
// never falls back and its last sample holds what was ridden. A counter that
// drops out for a while (a few values of 0) and then jumps back to where it
// was resumes its old count: the gap is not counted twice.
//
// Given the counter values of the samples that follow, a glitch is told
// from a step: a value that rises above the count and that the next values
// fall back from (to where the count stood or beyond) was never ridden, and
// values that fall and come back within a few samples are a drop-out. Both
// lie on the line from the count before them to the value the counter comes
// back to, so no step is faster than the ride around it (a drop-out whose
// return is no faster than the step before it keeps the count it had). A
// value that is no number or below 0 is no count at all.

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

class RiddenDistance {
 public:
  // The counter value of the sample Ahead samples after the one being read
  // (1 the next one); nullopt when there is no such sample. A sample without
  // a value of its own may give NaN.
  using Upcoming = std::function<std::optional<double>(int ahead)>;
  // How far a glitch and a drop-out are looked for.
  static constexpr int GlitchSamples = 3;
  static constexpr int DropOutSamples = 8;

  // The distance at counter value CounterKm of a recording that stood at
  // BeforeKm with the sample before (its first sample's own value, or 0 to
  // measure from the first point). Without Upcoming nothing is told from a
  // glitch.
  double Next(double counterKm, double beforeKm, const Upcoming& upcoming = {}) {
    if (!Valid(counterKm)) {
      mended_ = true;
      return beforeKm;
    }
    if (!count_) {
      // A first value that the next ones fall below is no start.
      if (NoStart(counterKm, upcoming)) {
        mended_ = true;
        return beforeKm;
      }
      count_ = Count{counterKm, beforeKm};
      lastStep_ = 0;
      Taken(counterKm);
    } else if (counterKm > previous_ && upcoming) {
      if (const auto back = GlitchReturn(counterKm, upcoming)) return Bridged(*back, false);
      Step(counterKm);
    } else if (counterKm < previous_ && upcoming && !newPart_) {
      if (const auto back = DropOutReturn(counterKm, upcoming)) return Bridged(*back, true);
      Step(counterKm);
    } else {
      Step(counterKm);
    }
    return Here();
  }
  // The next counter value starts a count of its own, whatever it is.
  void Restart() {
    count_.reset();
    droppedFrom_.reset();
    bridged_ = 0;
  }
  // The next counter value is the first of a new part of the recording (the
  // next activity of a multisport session): one that runs on goes on, one
  // that falls back starts a count of its own and is no drop-out.
  void NextPart() {
    droppedFrom_.reset();
    newPart_ = true;
  }
  // True once the counter fell back below the value before it, or a value of
  // it was not taken as it stands (a glitch, a drop-out, no count).
  bool Mended() const { return mended_; }

  static bool Valid(double counterKm) { return std::isfinite(counterKm) && counterKm >= 0; }
  // True when a count cannot start at CounterKm: it is no value, or the next
  // values fall below it.
  static bool NoStart(double counterKm, const Upcoming& upcoming) {
    if (!Valid(counterKm)) return true;
    if (!upcoming) return false;
    const std::optional<Return> next = NextValid(upcoming);
    return next && next->value < counterKm;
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
  // Where the counter comes back to, and how many samples ahead.
  struct Return {
    double value;
    int ahead;
  };

  double Here() const { return count_->baseKm + (previous_ - count_->startKm); }

  void Step(double counterKm) {
    if (counterKm < previous_) {
      mended_ = true;
      if (!newPart_) droppedFrom_ = Dropped{*count_, previous_, counterKm};
      count_ = Count{counterKm, Here()};
    } else if (droppedFrom_ && counterKm >= droppedFrom_->value &&
               counterKm - previous_ >= droppedFrom_->value - droppedFrom_->fallenTo) {
      // Back at the old count in one step: a drop-out, not a restart.
      count_ = droppedFrom_->count;
      droppedFrom_.reset();
    }
    if (counterKm >= previous_) lastStep_ = (counterKm - previous_) / (bridged_ + 1);
    Taken(counterKm);
  }

  // Counter value taken as counted.
  void Taken(double counterKm) {
    previous_ = counterKm;
    newPart_ = false;
    bridged_ = 0;
  }

  // A sample on the line from the count to the value the counter comes back
  // to; the count itself stays where it was.
  double Bridged(const Return& back, bool dropOut) {
    mended_ = true;
    ++bridged_;
    const double rise = back.value - previous_;
    if (dropOut && rise <= lastStep_) return Here();
    return Here() + rise * bridged_ / (bridged_ + back.ahead);
  }

  // The next value of the counter within a few samples.
  static std::optional<Return> NextValid(const Upcoming& upcoming) {
    for (int ahead = 1; ahead <= DropOutSamples; ++ahead) {
      const std::optional<double> next = upcoming(ahead);
      if (!next) return std::nullopt;
      if (Valid(*next)) return Return{*next, ahead};
    }
    return std::nullopt;
  }

  // A rise to CounterKm is a glitch when the counter falls back from it to
  // the count or beyond, nearer to the count than to the rise, and goes on
  // from there (one that comes back up to the rise dropped out after it). Of
  // a glitch of a few samples, each lies that far above where the counter
  // falls back to, and the glitch runs on by less than it rose (a counter
  // that rode on and then restarted rose step by step).
  std::optional<Return> GlitchReturn(double counterKm, const Upcoming& upcoming) const {
    int values = 0;
    double highest = counterKm;
    for (int ahead = 1; ahead <= DropOutSamples && values < GlitchSamples; ++ahead) {
      const std::optional<double> next = upcoming(ahead);
      if (!next) return std::nullopt;
      if (!Valid(*next)) continue;
      ++values;
      if (*next >= counterKm) {
        highest = std::max(highest, *next);
        // Running on as far as it rose: a step, however far it falls later.
        if (highest - counterKm >= counterKm - previous_) return std::nullopt;
        continue;
      }
      const double back = *next;
      if (back < previous_ || counterKm - back <= back - previous_) return std::nullopt;
      if (values > 1 && (back <= previous_ || highest - counterKm >= counterKm - previous_)) return std::nullopt;
      // A counter that comes back up to the rise after it dropped out there.
      for (int later = ahead + 1; later <= ahead + DropOutSamples; ++later) {
        const std::optional<double> after = upcoming(later);
        if (!after) break;
        if (!Valid(*after)) continue;
        if (*after >= counterKm) return std::nullopt;
        break;
      }
      return Return{back, ahead};
    }
    return std::nullopt;
  }

  // A fall to FallenTo is a drop-out when the counter jumps back to the
  // count within a few samples, by at least as much as it fell (a counter
  // that restarted climbs back only step by step).
  std::optional<Return> DropOutReturn(double fallenTo, const Upcoming& upcoming) const {
    double before = fallenTo;
    for (int ahead = 1; ahead <= DropOutSamples; ++ahead) {
      const std::optional<double> next = upcoming(ahead);
      if (!next) return std::nullopt;
      if (!Valid(*next)) continue;
      if (*next >= previous_) {
        if (*next - before < previous_ - fallenTo) return std::nullopt;
        return Return{*next, ahead};
      }
      before = *next;
    }
    return std::nullopt;
  }

  std::optional<Count> count_;
  std::optional<Dropped> droppedFrom_;
  double previous_ = 0;   // the last value counted
  double lastStep_ = 0;   // the counter's step per sample up to it
  int bridged_ = 0;       // samples bridged since it
  bool mended_ = false;
  bool newPart_ = false;
};
