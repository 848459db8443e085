// The build number: the part of the version after its last dot.

#include "model/program_version.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramVersion, BuildNumberAfterTheLastDot) {
  const struct {
    const char* version;
    const char* text;
    int number;
  } cases[] = {
      {"4.0.152", "152", 152}, {"4.0.0.1234", "1234", 1234}, {"4.0.0.123456", "3456", 3456},
      {"152", "152", 152},     {"4.0.beta", "beta", 0},      {"", "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildNumberText(QString::fromLatin1(c.version)), QString::fromLatin1(c.text)) << c.version;
    EXPECT_EQ(BuildNumber(QString::fromLatin1(c.version)), c.number) << c.version;
  }
}

}  // namespace
