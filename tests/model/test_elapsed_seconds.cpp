/*
 * Checks the counter that turns clock readings into seconds since the first one, adding a day when
 * the clock falls back far enough. Readings must be fed in order, as the counter remembers the
 * earlier ones.
 */
#include "model/elapsed_seconds.h"
#include "model/time_utils.h"
#include "support/clock_cases.h"

#include <gtest/gtest.h>

TEST(ElapsedSecondsCounter, CountsADayOnlyWhenTheClockFallsBackByMoreThanAnHour) {
  struct Case {
    const char* name;
    std::initializer_list<int> clocks;
    std::initializer_list<int> expected;
  };
  // Falling back 3600 s is a plain step back, 3601 s a midnight: 36000 + 86400 - 36000 = 86400.
  const Case cases[] = {
      {"plain", {36000, 36010, 36020}, {0, 10, 20}},
      {"start just before midnight", {86340, 86399, 60, 120}, {0, 59, 120, 180}},
      {"duplicate and backward step", {36000, 36010, 36010, 36005}, {0, 10, 10, 5}},
      {"one hour back", {36000, 39600, 36000}, {0, 3600, 0}},
      {"one hour and a second back", {36000, 39601, 36000}, {0, 3601, 86400}},
      {"two midnights", {80000, 1000, 80000, 1000}, {0, 7400, 0 + 86400 - 0, 1000 + 2 * 86400 - 80000}},
  };
  for (const Case& c : cases) {
    ElapsedSecondsCounter counter;
    auto e = c.expected.begin();
    for (int clock : c.clocks) EXPECT_EQ(counter.Next(clock), *e++) << c.name;
  }
}

TEST(ElapsedSecondsCounter, SharedClockTable) {
  for (const ClockCase& c : ClockCases()) {
    // Each case needs a fresh counter, since its first reading sets the zero point.
    ElapsedSecondsCounter counter;
    for (size_t i = 0; i < c.times.size(); ++i) {
      int seconds = 0;
      ASSERT_TRUE(HmsToSeconds(QString::fromLatin1(c.times[i]), seconds)) << c.times[i];
      EXPECT_EQ(counter.Next(seconds), c.elapsed[i]) << c.name << " sample " << i;
    }
  }
}
