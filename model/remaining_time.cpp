/*
 * Extrapolates a job's remaining time linearly from its progress so far; the clock class supplies
 * the elapsed days and the free function does the calculation.
 */
#include "model/remaining_time.h"

#include "model/time_utils.h"
#include "platform/format_settings.h"

int RemainingSeconds(double ElapsedDays, int Position, int Minimum, int Maximum) {
  const double elapsed = ElapsedDays * kEstimateSecondsPerDay;
  // A clock set back gives no estimate rather than a negative one.
  if (elapsed <= 0 || Position <= Minimum) return -1;
  // After 30 s at position 25 of 0 to 100, 30 / 25 * 75 gives 90.
  const double remaining = elapsed / double(Position - Minimum) * double(Maximum - Position);
  return static_cast<int>(Round(remaining));
}

void RemainingTimeClock::Start() { start_ = ClockNow(); }

int RemainingTimeClock::RemainingSeconds(int Position, int Minimum, int Maximum) const {
  if (!start_.isValid()) return -1;
  const double elapsedDays = double(start_.msecsTo(ClockNow())) / (1000.0 * SecondsPerDay);
  return ::RemainingSeconds(elapsedDays, Position, Minimum, Maximum);
}
