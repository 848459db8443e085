#pragma once
// The remaining-time estimate of a progress bar: how long the rest of a job
// takes at the pace of the part already done.

#include <QDateTime>

// Seconds per day as the estimate counts them (the reciprocal of the
// 0.0000115740 days the program takes for one second).
inline constexpr double kEstimateSecondsPerDay = 86400.55296353897;

// Remaining seconds after ElapsedDays when Position of Minimum..Maximum is
// reached: the elapsed seconds / (Position - Minimum) * (Maximum - Position),
// rounded half to even. -1 while no time has passed or the position has not
// moved past the minimum.
int RemainingSeconds(double ElapsedDays, int Position, int Minimum, int Maximum);

// The start of a job and the estimate from it at the clock's present time
// (ClockNow). Measured from date and time, so a job over midnight goes on
// counting forwards.
class RemainingTimeClock {
 public:
  void Start();
  bool Started() const { return start_.isValid(); }
  // -1 before Start.
  int RemainingSeconds(int Position, int Minimum, int Maximum) const;

 private:
  QDateTime start_;
};
