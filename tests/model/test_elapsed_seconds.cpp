#include "model/elapsed_seconds.h"

#include <gtest/gtest.h>

TEST(ElapsedSecondsCounter, CountsADayOnlyWhenTheClockFallsBackPastMidnight) {
  struct Case {
    const char* name;
    std::initializer_list<int> clocks;
    std::initializer_list<int> expected;
  };
  const Case cases[] = {
      {"plain", {36000, 36010, 36020}, {0, 10, 20}},
      {"start just before midnight", {86340, 86399, 60, 120}, {0, 59, 120, 180}},
      {"duplicate and backward step", {36000, 36010, 36010, 36005}, {0, 10, 10, 5}},
      {"two midnights", {80000, 1000, 80000, 1000}, {0, 7400, 0 + 86400 - 0, 1000 + 2 * 86400 - 80000}},
  };
  for (const Case& c : cases) {
    ElapsedSecondsCounter counter;
    auto e = c.expected.begin();
    for (int clock : c.clocks) EXPECT_EQ(counter.Next(clock), *e++) << c.name;
  }
}
