#pragma once
// The system's time zone as UTC for as long as the object lives, so that
// the readers' conversions of UTC stamps to local time give the same result
// on every machine (EU summer time still adds its hour).

#include "model/time_utils.h"

class UtcTimeZone {
 public:
  UtcTimeZone() { SetSystemTimeZoneForTests(&zone_); }
  ~UtcTimeZone() { SetSystemTimeZoneForTests(nullptr); }
  UtcTimeZone(const UtcTimeZone&) = delete;
  UtcTimeZone& operator=(const UtcTimeZone&) = delete;

 private:
  SystemTimeZoneInfo zone_{true, 0, 0};
};
