// A device's logged speeds as caps of a ride's maximum: never below the net
// average the ride's own distance gives where that lies within the rounding
// of their last digit.

#include <gtest/gtest.h>

#include "model/device_speed_caps.h"

#include <limits>
#include <vector>

namespace {

TEST(DeviceSpeedCapsTest, TheCapsReachTheRidesNetAverageWithinTheirLastDigit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    std::vector<double> speeds;
    double average;
    std::vector<double> caps;
  } cases[] = {
      {"a walker's counter a hair faster than his logged 4.9", {0, 3.6, 4.9, 4.9}, 4.94, {0, 3.6, 4.9, 4.9, 4.94}},
      {"beyond the last digit's rounding", {0, 3.6, 4.9}, 4.96, {0, 3.6, 4.9}},
      {"whole km/h", {30, 36}, 36.4, {30, 36, 36.4}},
      {"hundredths", {12.34, 20.05}, 20.06, {12.34, 20.05}},
      {"a counter far ahead of its speeds", {22.5, 24, 30}, 68.6, {22.5, 24, 30}},
      {"metres a second converted: no digit of their own", {5.123 * 3.6}, 18.45, {5.123 * 3.6}},
      {"an average below the top speed", {12.3, 20.5, 0}, 15, {12.3, 20.5, 0}},
      {"a speed that does not read is none", {4.9, nan}, 4.94, {4.9, nan, 4.94}},
      {"no speed logged caps nothing", {0, 0}, 0.4, {0, 0}},
      {"none", {}, 10, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> caps = DeviceSpeedCapsKmh(c.speeds.data(), c.speeds.size(), c.average);
    ASSERT_EQ(caps.size(), c.caps.size());
    for (std::size_t k = 0; k < caps.size(); ++k) {
      if (c.caps[k] != c.caps[k]) {
        EXPECT_NE(caps[k], caps[k]) << k;
      } else {
        EXPECT_DOUBLE_EQ(caps[k], c.caps[k]) << k;
      }
    }
  }
}

}  // namespace
