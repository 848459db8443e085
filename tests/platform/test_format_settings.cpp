/*
 * Checks how numbers turn into text and text into numbers while one decimal separator, held in
 * static state, governs both directions. The fixture puts the comma in place around each test, and
 * tests that need another separator hold a DecimalPointGuard for a scope. Integer rounding,
 * pattern formatting, the general float form and parsing are mostly driven by tables of cases,
 * whose loops print the input when a case fails. Parsing cases also check that a refused text
 * leaves the caller's variable as it was.
 */
#include "platform/format_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Every test starts and ends with the program's decimal comma.
class FormatSettingsTest : public ::testing::Test {
 protected:
  // The separator outlives a test, so each one sets it first and does not depend on what ran
  // before.
  void SetUp() override { FormatSettings::SetDecimalSeparator(QLatin1Char(',')); }
  // Runs after a failed assertion too, so a test that stops halfway cannot hand its separator on
  // to the next.
  void TearDown() override { FormatSettings::SetDecimalSeparator(QLatin1Char(',')); }
};

TEST_F(FormatSettingsTest, DefaultSeparatorIsComma) { EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(',')); }

TEST_F(FormatSettingsTest, GuardSwitchesAndRestores) {
  {
    DecimalPointGuard guard;
    EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char('.'));
    EXPECT_EQ(FloatToStr(1.5), QStringLiteral("1.5"));
    {
      // The inner guard has to put back what it found, the point, and not a fixed comma. The check
      // after this scope tells the two apart.
      DecimalPointGuard inner(QLatin1Char(';'));
      EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(';'));
    }
    EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char('.'));
  }
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
  EXPECT_EQ(FloatToStr(1.5), QStringLiteral("1,5"));
}

TEST_F(FormatSettingsTest, GuardRestoresWhenAnExceptionPasses) {
  // The exception leaves while the guard is alive, so only its destructor, run as the stack
  // unwinds, can bring the comma back.
  auto reader = [] {
    DecimalPointGuard guard;
    throw std::runtime_error("broken file");
  };
  EXPECT_THROW(reader(), std::runtime_error);
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

// A tie goes to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2. The sum 1e12 + 0.5 is
// exact in a double, so it is a true tie as well.
TEST_F(FormatSettingsTest, RoundTakesHalvesToEven) {
  const struct {
    double value;
    int64_t expected;
  } cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {-2.5, -2},
      {-1.5, -2},
      {3.5, 4},
      {2.4999, 2},
      {2.5001, 3},
      {-0.4, 0},
      {-0.6, -1},
      {1e12 + 0.5, 1000000000000},
  };
  for (const auto& c : cases) EXPECT_EQ(Round(c.value), c.expected) << c.value;
}

// The negative cases separate truncation from floor, which would turn -2.9 into -3 and -0.5 into
// -1.
TEST_F(FormatSettingsTest, TruncGoesTowardZero) {
  const struct {
    double value;
    int64_t expected;
  } cases[] = {{2.9, 2}, {-2.9, -2}, {-0.5, 0}, {7.0, 7}, {-7.0, -7}};
  for (const auto& c : cases) EXPECT_EQ(Trunc(c.value), c.expected) << c.value;
}

TEST_F(FormatSettingsTest, RoundAndTruncNeverOverflow) {
  // Casting NaN or a value out of range to int64_t is undefined in C++. NaN therefore gives 0, and
  // values too large either way stop at the nearest limit.
  EXPECT_EQ(Round(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(Round(1e300), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Trunc(-1e300), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Trunc(std::numeric_limits<double>::infinity()), std::numeric_limits<int64_t>::max());
}

TEST_F(FormatSettingsTest, FormatFloatPatterns) {
  const struct {
    // A 0 forces a digit and a # drops it when it is not needed, so "#,#" turns zero into an empty
    // text. Semicolons part the forms for positive, negative and zero. The zero form is chosen
    // after rounding: 0.001 under "0.00" counts as zero and gives null.
    const char* pattern;
    double value;
    const char* expected;
  } cases[] = {
      // ties away from zero on the decimal value, not the binary one
      {"0.00", 0.125, "0,13"},
      {"0.00", 2.675, "2,68"},
      {"0.00", 1.005, "1,01"},
      {"0.00", -0.125, "-0,13"},
      {"0.00", -0.004, "0,00"},
      {"0.00", -0.005, "-0,01"},
      {"0.00", 0.0, "0,00"},
      {"0.00", 9.999, "10,00"},
      {"0.00", 1234567.891, "1234567,89"},
      {"0.0", 0.05, "0,1"},
      {"0.0", 0.04, "0,0"},
      {"0.0", -12.34, "-12,3"},
      {"0", 2.5, "3"},
      {"0", 0.4, "0"},
      {"0", -0.4, "0"},
      {"0", -0.5, "-1"},
      {"00", 7, "07"},
      {"00", 123, "123"},
      {"000", 5, "005"},
      {"0.#", 2.0, "2"},
      {"0.#", 2.25, "2,3"},
      {"0.#", 0.04, "0"},
      {"0.##", 1.5, "1,5"},
      {"0.##", 1.006, "1,01"},
      {".0#", 0.5, ",5"},
      {".0#", 0.123, ",12"},
      {".0#", 12.5, "12,5"},
      {"#0.0", 0.25, "0,3"},
      {"#0.0", 123.45, "123,5"},
      {"0.00000000", 51.123456785, "51,12345679"},
      {"0.00000000", -7.5e-9, "-0,00000001"},
      {"#,##0.00", 1234567.891, "1.234.567,89"},
      {"#,##0.00", 999.995, "1.000,00"},
      {"#,##0.00", 12.3, "12,30"},
      {"#,##0.00", -1234.5, "-1.234,50"},
      {"#,#", 0.0, ""},
      {"#,#", 1536.0, "1.536"},
      {"#,0", 1000000.0, "1.000.000"},
      {"#", 0.3, ""},
      {"0.0 km", 12.34, "12,3 km"},
      {"\"Nr. \"0", 5, "Nr. 5"},
      {"0.00;(0.00)", -3.14159, "(3,14)"},
      {"0.00;;\"null\"", 0.0, "null"},
      {"0.00;;\"null\"", 0.001, "null"},
      {"0.00;;\"null\"", -0.001, "null"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected))
        << c.pattern << " " << c.value;
}

TEST_F(FormatSettingsTest, FormatFloatUsesCurrentSeparator) {
  DecimalPointGuard guard;
  // The point in a pattern only marks the place of the decimals. The character written comes from
  // the current separator, so the same pattern gives a comma in the table above.
  EXPECT_EQ(FormatFloat(QStringLiteral("0.00000000"), 8.123456789), QStringLiteral("8.12345679"));
  EXPECT_EQ(FormatFloat(QStringLiteral(".0#"), 0.5), QStringLiteral(".5"));
}

TEST_F(FormatSettingsTest, FormatFloatOfSpecialValues) {
  // NaN and the infinities have no digits to lay out, so the pattern is ignored.
  EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NAN"));
  EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), -std::numeric_limits<double>::infinity()), QStringLiteral("-INF"));
  // Too many integer digits for a pattern: the general form.
  EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 1e20), QStringLiteral("1E20"));
}

// Fifteen significant digits are kept, which hides the binary remainder of 0.1 + 0.2. The exponent
// form starts at 1E15 and again below 0.0001.
TEST_F(FormatSettingsTest, FloatToStrForms) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.0, "1"},
      {-2.5, "-2,5"},
      {0.1 + 0.2, "0,3"},
      {1.0 / 3.0, "0,333333333333333"},
      {2.0 / 3.0, "0,666666666666667"},
      {123456.789, "123456,789"},
      {100.0, "100"},
      {0.0001, "0,0001"},
      {0.00001, "1E-5"},
      {0.000015, "1,5E-5"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {-1.25e20, "-1,25E20"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), QString::fromUtf8(c.expected)) << c.value;
}

TEST_F(FormatSettingsTest, IntToStrCoversTheWholeRange) {
  EXPECT_EQ(IntToStr(0), QStringLiteral("0"));
  EXPECT_EQ(IntToStr(-42), QStringLiteral("-42"));
  // The smallest value has no positive counterpart in int64_t, so negating it before taking its
  // digits would overflow.
  EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), QStringLiteral("-9223372036854775808"));
}

// Blanks around the number are accepted, blanks inside it are not. Too small a number becomes 0
// (1e-400), while too large a one is refused (1e400).
TEST_F(FormatSettingsTest, TryStrToFloatWithComma) {
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1,5", true, 1.5},    {"  -1,5  ", true, -1.5}, {"+3", true, 3.0},    {",5", true, 0.5},
      {"5,", true, 5.0},     {"1,5E3", true, 1500.0},  {"2e-2", true, 0.02}, {"1E+2", true, 100.0},
      {"1e-400", true, 0.0}, {"1.5", false, 0},        {"1,5,0", false, 0},  {"", false, 0},
      {"   ", false, 0},     {",", false, 0},          {"-", false, 0},      {"1E", false, 0},
      {"1E+", false, 0},     {"abc", false, 0},        {"12abc", false, 0},  {"1 000", false, 0},
      {"0x10", false, 0},    {"1e400", false, 0},      {"inf", false, 0},    {"nan", false, 0},
  };
  for (const auto& c : cases) {
    // No accepted case yields -99, so finding it afterwards shows that a refusal wrote nothing.
    double value = -99;
    const bool ok = TryStrToFloat(QString::fromUtf8(c.text), value);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    } else {
      EXPECT_EQ(value, -99) << "value changed on failure: " << c.text;
    }
  }
}

TEST_F(FormatSettingsTest, TryStrToFloatWithPoint) {
  DecimalPointGuard guard;
  double value = 0;
  EXPECT_TRUE(TryStrToFloat(QStringLiteral("51.123456789"), value));
  EXPECT_DOUBLE_EQ(value, 51.123456789);
  EXPECT_FALSE(TryStrToFloat(QStringLiteral("1,5"), value));
  EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("1,5"), -1.0), -1.0);
  EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("-0.25"), -1.0), -0.25);
}

TEST_F(FormatSettingsTest, FormattedTextParsesBack) {
  const double values[] = {0.1, -123.456, 1.0 / 7.0, 6378137.0, 1e-7, 3e200};
  for (const double v : values) {
    double back = 0;
    ASSERT_TRUE(TryStrToFloat(FloatToStr(v), back)) << v;
    // The text keeps 15 digits, so the last bits may be lost: 1/7 comes back as 0.142857142857143.
    // The tolerance grows with the value because the loss does.
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-14) << v;
  }
}

// Hexadecimal texts may fill all 32 bits, so $FFFFFFFF is -1, while decimal ones must fit a signed
// int. Leading blanks are accepted but trailing ones are not, unlike with floats.
TEST_F(FormatSettingsTest, TryStrToIntForms) {
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"42", true, 42},
      {"  -17", true, -17},
      {"+8", true, 8},
      {"$FF", true, 255},
      {"$ff", true, 255},
      {"0x1A", true, 26},
      {"0X1a", true, 26},
      {"-$10", true, -16},
      {"$FFFFFFFF", true, -1},
      {"$7FFFFFFF", true, 2147483647},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"$100000000", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"0x", false, 0},
      {"1.5", false, 0},
      {"12 ", false, 0},
      {"1 2", false, 0},
      {"$G", false, 0},
      {"1e3", false, 0},
  };
  for (const auto& c : cases) {
    int value = -99;
    const bool ok = TryStrToInt(QString::fromUtf8(c.text), value);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : -99) << c.text;
    // The default 7 is not the value of any accepted case, so it cannot be mistaken for a parsed
    // result.
    EXPECT_EQ(StrToIntDef(QString::fromUtf8(c.text), 7), c.ok ? c.value : 7) << c.text;
  }
}

}  // namespace
