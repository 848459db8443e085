#pragma once
// Times of day of consecutive samples and the elapsed seconds every reader
// and loader must derive from them: a day is counted when the clock falls
// back by more than one hour, never for a smaller step back.

#include <vector>

struct ClockCase {
  const char* name;
  std::vector<const char*> times;
  std::vector<int> elapsed;
};

inline const std::vector<ClockCase>& ClockCases() {
  static const std::vector<ClockCase> cases = {
      {"two-day tour with an overnight pause",
       {"08:00:00", "12:00:00", "18:00:00", "08:30:00", "12:00:00"},
       {0, 14400, 36000, 88200, 100800}},
      {"start just before midnight", {"23:59:40", "00:00:00", "00:00:20"}, {0, 20, 40}},
      {"small step back", {"10:00:00", "10:00:30", "10:00:20"}, {0, 30, 20}},
      {"step back of exactly one hour", {"10:00:00", "11:00:00", "10:00:00"}, {0, 3600, 0}},
      {"24:00:00 is midnight of the first day", {"23:59:00", "24:00:00", "00:01:00"}, {0, 60, 120}},
  };
  return cases;
}
