#pragma once
#include <algorithm>
#include <cstdint>

// Elapsed seconds from the times of day of consecutive samples. A day is
// counted when the clock falls back by more than one hour against the
// previous sample's clock: a recording running past midnight, or an overnight
// pause of any length on a tour of several days. A step back of up to one
// hour (a clock correction, a summer-time change, a duplicated stamp) counts
// no day.

class ElapsedSecondsCounter {
 public:
  // The elapsed seconds of the next sample with this clock time (seconds of
  // the day); the first sample's clock becomes the start and gives 0.
  int Next(int clockSeconds) {
    if (!started_) {
      started_ = true;
      start_ = clockSeconds;
      previous_ = clockSeconds;
      return 0;
    }
    if (clockSeconds < previous_ - OneHour) ++days_;
    previous_ = clockSeconds;
    return clockSeconds + 86400 * days_ - start_;
  }

  bool Started() const { return started_; }
  int StartSeconds() const { return start_; }
  int Days() const { return days_; }

 private:
  static constexpr int OneHour = 3600;
  bool started_ = false;
  int start_ = 0;
  int previous_ = 0;
  int days_ = 0;
};

// The time each step between consecutive samples adds to a recording's sums
// (zone times, riding and standing time) where its clock may fall back:
// stamps out of order, a lap that repeats the track, a negative pause. A
// step back adds nothing, and neither does the time the clock then goes over
// again: it was counted when the clock first passed it. So the sums never
// exceed the span from the first stamp to the latest.
class ForwardSteps {
 public:
  // The seconds of the next step (the next sample's time less this one's)
  // that lie beyond every time reached before.
  int64_t Next(int64_t seconds) {
    if (seconds < 0) {
      behind_ -= seconds;
      return 0;
    }
    const int64_t forward = std::max<int64_t>(0, seconds - behind_);
    behind_ = std::max<int64_t>(0, behind_ - seconds);
    return forward;
  }

 private:
  int64_t behind_ = 0;  // how far the clock stands below the latest time it reached
};
