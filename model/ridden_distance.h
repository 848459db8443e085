#pragma once
// The distance ridden from a device's distance counter, as readers and the
// repair of distance gaps take it. A counter that starts above 0 (a ride cut
// out of a longer one) counts from its first value; one that falls back (a
// restart, an activity recorded on its own, a glitch in the first value)
// counts from its new value and goes on from the distance reached before, so
// that a recording's distance never falls back and its last sample holds
// what was ridden. A counter that drops out for a while (a few values of 0)
// and then jumps back to where it was resumes its old count: the gap is not
// counted twice.

#include <optional>

class RiddenDistance {
 public:
  // The distance at counter value CounterKm of a recording that stood at
  // BeforeKm with the sample before (its first sample's own value, or 0 to
  // measure from the first point).
  double Next(double counterKm, double beforeKm) {
    if (!count_) {
      count_ = Count{counterKm, beforeKm};
    } else if (counterKm < previous_) {
      fellBack_ = true;
      if (!newPart_) droppedFrom_ = Dropped{*count_, previous_, counterKm};
      count_ = Count{counterKm, beforeKm};
    } else if (droppedFrom_ && counterKm >= droppedFrom_->value &&
               counterKm - previous_ >= droppedFrom_->value - droppedFrom_->fallenTo) {
      // Back at the old count in one step: a drop-out, not a restart.
      count_ = droppedFrom_->count;
      droppedFrom_.reset();
    }
    previous_ = counterKm;
    newPart_ = false;
    return count_->baseKm + (counterKm - count_->startKm);
  }
  // The next counter value starts a count of its own, whatever it is.
  void Restart() {
    count_.reset();
    droppedFrom_.reset();
  }
  // The next counter value is the first of a new part of the recording (the
  // next activity of a multisport session): one that runs on goes on, one
  // that falls back starts a count of its own and is no drop-out.
  void NextPart() {
    droppedFrom_.reset();
    newPart_ = true;
  }
  // True once the counter fell back below the value before it.
  bool FellBack() const { return fellBack_; }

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
  std::optional<Count> count_;
  std::optional<Dropped> droppedFrom_;
  double previous_ = 0;
  bool fellBack_ = false;
  bool newPart_ = false;
};
