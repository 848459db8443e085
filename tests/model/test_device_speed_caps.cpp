// A device's logged speeds as caps of a ride's maximum: each stands for the
// speeds its last digit rounds to it.

#include <gtest/gtest.h>

#include "model/device_speed_caps.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(DeviceSpeedCapsTest, EachSpeedCapsWhatItsLastDigitRoundsToIt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    std::vector<double> speeds;
    std::vector<double> caps;
  } cases[] = {
      {"tenths of a km/h", {0, 3.6, 4.9, 4.9}, {0, 3.65, 4.95, 4.95}},
      {"hundredths", {12.34, 20.5, 0}, {12.345, 20.505, 0}},
      {"whole km/h", {18, 36, 20}, {18.5, 36.5, 20.5}},
      {"a speed that does not read is none", {4.9, nan, 5.1}, {4.95, nan, 5.15}},
      {"metres a second converted: no digit of its own", {5.123 * 3.6, 4.987 * 3.6}, {5.123 * 3.6, 4.987 * 3.6}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> caps = SpeedCapsKmh(c.speeds.data(), c.speeds.size());
    ASSERT_EQ(caps.size(), c.caps.size());
    for (std::size_t k = 0; k < caps.size(); ++k) {
      if (std::isnan(c.caps[k])) {
        EXPECT_TRUE(std::isnan(caps[k])) << k;
      } else {
        EXPECT_NEAR(caps[k], c.caps[k], 1e-9) << k;
      }
    }
  }
}

}  // namespace
