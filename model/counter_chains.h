#pragma once
// The values of a distance counter around the one being read, and how many
// of them go on from each: a counter runs on, so a true value is one that the
// values after it go on from (they stand at it or above it, in order), and
// of two values the one more of them go on from is the count. RiddenDistance
// tells glitches from steps with it.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace counter_chains {

// How many samples ahead the values that go on from a value are looked for.
inline constexpr int LookAheadSamples = 8;
// Of as many values going on from two, one that rises this many times
// faster than the ride goes on is a glitch.
inline constexpr double WildFactor = 5.0;
// A rise this many times the ride's pace per sample is a jump, and one that
// no more than JumpConfirmation values go on from was never ridden. Without
// the samples' times a step after a pause may be several times the pace: a
// jump is far beyond that.
inline constexpr double JumpFactor = 50.0;
inline constexpr int JumpConfirmation = 3;
// Measured over its own time, a rise in the last samples this many times
// faster than the ride's recent fastest is never ridden, unless the values
// after it go on at its pace (a finish ridden faster than the ride: a
// sprint, the descent after a climb); a lone value that far up is a glitch.
inline constexpr double LastFactor = 3.0;
// The values after a fast rise go on at its pace when the next one rises
// between this share of its rise per sample and the inverse share of it.
inline constexpr double CarriedOnShare = 0.5;
// The fastest a rider moves, km/h, where the file does not say the sport:
// a descent on a road bike. A last rise several times faster than the ride
// and faster than this was never ridden.
inline constexpr double RideLimitKmh = 120.0;
// Samples a device that restarted may write at its new start after the one
// it fell to, before it counts again (booting), while the rider rides on.
inline constexpr int BootSamples = 3;
// A counter held at its start catches up when the step after the hold is
// this much faster than the counter goes on after it.
inline constexpr double StallFactor = 1.2;

// Where the counter goes on: a value, how many samples ahead, and how many
// values go on from it (itself included).
struct Return {
  double value;
  int ahead;
  int chain;
  // The step per sample to the next rise of the values that go on from it,
  // on the nearest and on the lowest way on.
  double paceOn = 0;
  double paceLow = 0;
};

// The rate of a rise measured from the counter's last rise, against the
// ride's pace per sample then (0 before any).
struct Rate {
  double pace;
  int samples;  // from the last rise to the value being read

  bool Jump(double rise, int ahead = 0) const { return pace > 0 && rise / (samples + ahead) > JumpFactor * pace; }
  // True when a rise of A lies nearer the pace than one of B: far above it
  // is a glitch's, below it a slow stretch's. Before the ride has a pace,
  // A is the count unless it rises far faster than both the values after it
  // and those after B (on their lowest way) go on, and B does not.
  bool Prefers(const Return& a, const Return& b, double floor) const {
    const double rateA = (a.value - floor) / (samples + a.ahead);
    const double rateB = (b.value - floor) / (samples + b.ahead);
    if (pace > 0) return Distance(rateA, pace) <= Distance(rateB, pace);
    const double onA = std::max(a.paceOn, b.paceLow);
    const double onB = std::max(b.paceOn, a.paceLow);
    const bool wildA = onA > 0 && rateA > WildFactor * onA;
    const bool wildB = onB > 0 && rateB > WildFactor * onB;
    return !wildA || wildB;
  }

 private:
  static double Distance(double rate, double pace) { return rate >= pace ? rate / pace : 2 - rate / pace; }
};

class Window {
 public:
  using Upcoming = std::function<std::optional<double>(int ahead)>;

  // The value being read and the readable values of the samples after it.
  static Window Read(double current, const Upcoming& upcoming) {
    std::array<double, LookAheadSamples> after{};
    int count = 0;
    if (upcoming) {
      for (; count < LookAheadSamples; ++count) {
        const std::optional<double> value = upcoming(count + 1);
        if (!value) break;
        after[size_t(count)] = *value;
      }
    }
    return Of(current, after.data(), count);
  }
  // The value being read and Count values of the samples after it.
  static Window Of(double current, const double* after, int count) {
    Window w;
    w.Add(current, 0);
    for (int ahead = 1; ahead <= count; ++ahead) w.Add(after[ahead - 1], ahead);
    w.Chains();
    return w;
  }

  // How many values the window holds (the one being read included).
  int Size() const { return size_; }

  // The rise to the next sample's value; none where it is no value or the
  // window ends.
  std::optional<double> NextRise() const {
    if (size_ < 2 || ahead_[1] != 1 || !valid_[0] || !valid_[1]) return std::nullopt;
    return value_[1] - value_[0];
  }

  double Current() const { return value_[0]; }
  Return AtCurrent() const { return At(0); }

  // How many values go on from value J (0 the one being read) when it stands
  // at Floor or above; 0 when it does not, or is no value.
  int ChainFrom(int j, double floor) const { return j < size_ && valid_[j] && value_[j] >= floor ? Chain(j) : 0; }

  // Where the counter goes on from Floor among the values after the one
  // being read: the value most values go on from, or of as many the one
  // nearer the pace. A jump that too few go on from is none.
  std::optional<Return> OnFrom(double floor, const Rate& rate) const {
    std::optional<Return> best;
    for (int j = 1; j < size_; ++j) {
      const int chain = ChainFrom(j, floor);
      if (chain == 0) continue;
      if (rate.Jump(value_[j] - floor, ahead_[j]) && chain <= JumpConfirmation) continue;
      const Return here = At(j);
      if (!best || chain > best->chain || (chain == best->chain && !rate.Prefers(*best, here, floor))) best = here;
    }
    return best;
  }

  // How many values climb on from the one being read below Ceiling (a
  // counter that restarted there), itself included; 0 when none of them
  // rises above it.
  int RestartFrom(double ceiling) const {
    if (!valid_[0] || value_[0] >= ceiling) return 0;
    bool climbs = false;
    for (int j = 1; j < size_; ++j) climbs = climbs || (valid_[j] && value_[j] > value_[0] && value_[j] < ceiling);
    if (!climbs) return 0;
    std::array<int, Capacity> below{};
    for (int j = size_ - 1; j >= 0; --j) {
      if (!valid_[j] || value_[j] < value_[0] || value_[j] >= ceiling) continue;
      below[j] = 1;
      for (int k = j + 1; k < size_; ++k)
        if (below[k] > 0 && value_[k] >= value_[j]) below[j] = std::max(below[j], below[k] + 1);
    }
    return below[0];
  }

  // The most values that go on from one after the one being read, and the
  // lowest of the values they go on from.
  std::optional<Return> LongestAfter() const {
    std::optional<Return> best;
    for (int j = 1; j < size_; ++j) {
      if (!valid_[j]) continue;
      if (!best || Chain(j) > best->chain || (Chain(j) == best->chain && value_[j] < best->value)) best = At(j);
    }
    return best;
  }

  // The first rise above Floor on the way the counter goes on from it, and
  // the counter's step per sample to its next rise (0 when none); the
  // smallest rise along the way in Quantum (a coarse counter's unit).
  struct Rise {
    Return at;
    double paceAfter;
    double quantum;
  };
  std::optional<Rise> FirstRise(double floor, const Rate& rate) const {
    const std::optional<Return> on = OnFrom(floor, rate);
    if (!on) return std::nullopt;
    int j = IndexOf(on->ahead);
    double quantum = INFINITY;
    double before = floor;
    std::optional<Rise> rise;
    while (j >= 0) {
      if (value_[j] > before) quantum = std::min(quantum, value_[j] - before);
      if (!rise && value_[j] > floor) rise = Rise{At(j), 0, 0};
      before = value_[j];
      const int next = NextOn(j);
      if (next < 0) break;
      j = next;
    }
    if (!rise) return std::nullopt;
    rise->paceAfter = rise->at.paceOn;
    rise->quantum = quantum;
    return rise;
  }

 private:
  static constexpr int Capacity = LookAheadSamples + 1;

  void Add(double value, int ahead) {
    const bool valid = std::isfinite(value) && value >= 0;
    // The value being read keeps its place even when it is none.
    if (!valid && ahead > 0) return;
    value_[size_] = value;
    ahead_[size_] = ahead;
    valid_[size_] = valid;
    ++size_;
  }

  // For each value, the longest way of values that go on from it (each at
  // least the one before), and the next value on it.
  void Chains() {
    // A counter running on, as it mostly does: each value goes on from the
    // one before it, and the ways need no table (Chain, NextOn, LowOn).
    runsOn_ = valid_[0];
    for (int j = 1; runsOn_ && j < size_; ++j) runsOn_ = value_[j] >= value_[j - 1];
    if (runsOn_) return;
    for (int j = size_ - 1; j >= 0; --j) {
      chain_[j] = valid_[j] ? 1 : 0;
      next_[j] = -1;
      low_[j] = -1;
      if (!valid_[j]) continue;
      low_[j] = -1;
      for (int k = j + 1; k < size_; ++k) {
        if (value_[k] >= value_[j] && chain_[k] + 1 > chain_[j]) {
          chain_[j] = chain_[k] + 1;
          next_[j] = k;
        }
      }
      for (int k = j + 1; k < size_; ++k)
        if (value_[k] >= value_[j] && chain_[k] + 1 == chain_[j] && (low_[j] < 0 || value_[k] < value_[low_[j]]))
          low_[j] = k;
    }
  }

  // The longest way on from value J: how many values, and the nearest and
  // the lowest next value on it (-1 at its end).
  int Chain(int j) const { return runsOn_ ? size_ - j : chain_[j]; }
  int NextOn(int j) const {
    if (runsOn_) return j + 1 < size_ ? j + 1 : -1;
    return next_[j];
  }
  int LowOn(int j) const { return runsOn_ ? NextOn(j) : low_[j]; }

  // Value J as a place the counter may go on from.
  Return At(int j) const {
    const double low = PaceAfter(j, true);
    return Return{value_[j], ahead_[j], Chain(j), PaceAfter(j, false), low};
  }

  // The step per sample from value J to the next rise on the way on from
  // it (the nearest or the Lowest); 0 when there is none.
  double PaceAfter(int j, bool lowest) const {
    for (int k = lowest ? LowOn(j) : NextOn(j); k >= 0; k = lowest ? LowOn(k) : NextOn(k))
      if (value_[k] > value_[j]) return (value_[k] - value_[j]) / (ahead_[k] - ahead_[j]);
    return 0;
  }

  int IndexOf(int ahead) const {
    for (int j = 0; j < size_; ++j)
      if (ahead_[j] == ahead) return j;
    return -1;
  }

  // The first Size_ entries are set (Add); the ways only where the values
  // do not run on (Chains). A window is made for every sample read: nothing
  // more is cleared.
  std::array<double, Capacity> value_;
  std::array<int, Capacity> ahead_;
  std::array<bool, Capacity> valid_;
  std::array<int, Capacity> chain_;
  std::array<int, Capacity> next_;  // the nearest value on the longest way on
  std::array<int, Capacity> low_;   // the lowest
  int size_ = 0;
  bool runsOn_ = false;  // each value at least the one before
};

// True when the counter, held at Floor, catches up at its next rise faster
// than it goes on after it: the samples held were ridden (a stalled start).
inline bool Stalled(const std::optional<Window::Rise>& rise, double floor) {
  if (!rise || rise->paceAfter <= 0) return false;
  const double step = rise->at.value - floor;
  return step / rise->at.ahead > StallFactor * rise->paceAfter && step > 1.5 * rise->quantum;
}

// True when a count cannot start at the value being read: at least as many
// of the values after it go on from another one far below it, or, the
// values before it being none to start from, the counter stands there while
// the ride goes on. A first value the counter holds while the ride goes on
// (a device booting as the ride starts) is its start: its catch-up was
// ridden over the samples it held.
inline bool NoStart(const Window& w, bool afterRefused) {
  const int own = w.ChainFrom(0, -INFINITY);
  if (own == 0) return true;
  const std::optional<Return> other = w.LongestAfter();
  // A value far above the one they go on from, by the pace they go on at.
  if (other && other->chain >= own && w.Current() - other->value > WildFactor * other->paceLow * other->ahead)
    return true;
  const std::optional<Window::Rise> rise = w.FirstRise(w.Current(), Rate{0, 1});
  return afterRefused && Stalled(rise, w.Current());
}

// True when the step from the value a counter fell to (FromFallen) lies
// no farther from the step per sample before the fall (Pace) than the step
// per sample from the value it fell from (FromTop): the counter restarted
// rather than dropping out and coming back (where both go on at the pace,
// the restart loses nothing of the ride).
inline bool NearerFromFallen(double fromFallen, double fromTop, double pace) {
  return std::abs(fromFallen - pace) <= std::abs(fromTop - pace);
}

// True when a counter that fell from Top to Fallen climbs on from it (Count
// values After it): after at most BootSamples - 1 more values at Fallen (a
// device booting), over at least two steps reaching Floor, at a pace that
// the rise before the fall (RosePerSample) does not exceed WildFactor times
// (a spike does not restart a counter). Past Top only at the ride's step per
// sample before the fall (Pace; the rise before the fall where the counter
// made no step before it): its second step no more than WildFactor times its
// first or the pace, and its first nearer the pace from Fallen than from Top
// (a drop-out of a few values of 0 comes back to the count at its pace
// instead).
inline bool ClimbsOn(double fallen, const double* after, int count, double top, double floor, double rosePerSample,
                     double pace) {
  int boot = 0;
  while (boot + 1 < BootSamples && boot < count && after[boot] == fallen) ++boot;
  if (count - boot < 2) return false;
  const double a = after[boot], b = after[boot + 1];
  if (!(a > fallen && b > a && b >= floor)) return false;
  const double ridePace = pace > 0 ? pace : rosePerSample;
  if (b >= top && !(b - a <= WildFactor * std::min(a - fallen, ridePace) &&
                    NearerFromFallen(a - fallen, (a - top) / (boot + 2), ridePace)))
    return false;
  return rosePerSample <= WildFactor * (b - fallen) / 2;
}

// Of Count values After the one being read (Current), how many come before
// a restart of the counter among them that competes with the count standing
// at Floor: a fall below the value before it that the values after it climb
// on from (ClimbsOn; Pace the counter's step per sample up to Floor). Count
// where there is none. The values after a restart count on their own: they
// are no place for the count to go on from (a counter that restarts within
// its first samples would otherwise lose what it counted before).
inline int BeforeRestart(double current, const double* after, int count, double floor, double pace) {
  double top = current;
  for (int k = 0; k < count; ++k) {
    const double value = after[k];
    if (!std::isfinite(value) || value < 0) return count;
    if (value >= top) {
      top = value;
      continue;
    }
    return ClimbsOn(value, after + k + 1, count - k - 1, top, floor, (top - floor) / (k + 1), pace) ? k : count;
  }
  return count;
}

}  // namespace counter_chains
