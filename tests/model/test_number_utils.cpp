/*
 * Pins the small numeric helpers with tables of inputs and expected results: rounding, saturated
 * differences, bit access, hex and BCD digits, the fitness index text and the distance axis step.
 * Most helpers are pure, so their cases stand alone. Two depend on shared state: the fitness text
 * follows the current decimal separator, which a guard sets, and the axis step is written to the
 * global Options, which its test saves and puts back.
 */
#include "model/number_utils.h"

#include "model/options.h"
#include "platform/format_settings.h"

#include <gtest/gtest.h>

#include <limits>

TEST(NumberUtilsTest, RoundHalfAwayMovesHalvesAwayFromZero) {
  struct Case {
    double x;
    int32_t expected;
  };
  // The halves in the table are exact in a double, even 1000000000.5, so they test the tie rule
  // itself and not a representation error.
  const Case cases[] = {
      {2.5, 3}, {-2.5, -3}, {0.5, 1},   {-0.5, -1},  {1.5, 2},   {-1.5, -2},
      {0.0, 0}, {0.49, 0},  {-0.49, 0}, {2.4999, 2}, {-7.6, -8}, {1000000000.5, 1000000001},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfAway(c.x), c.expected) << c.x;
  }
}

TEST(NumberUtilsTest, AbsDiffAndStepOf) {
  EXPECT_EQ(AbsDiff(3, 7), 4);
  EXPECT_EQ(AbsDiff(7, 3), 4);
  EXPECT_EQ(AbsDiff(-5, 5), 10);
  EXPECT_EQ(AbsDiff(-9, -9), 0);
  // The true distance, 4294967295, does not fit into 32 bits, so the result stops at the largest
  // int32_t instead of wrapping.
  EXPECT_EQ(AbsDiff(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()),
            std::numeric_limits<int32_t>::max());

  // The step is (end - start) / count, here (10 - 0) / 4 = 2.5. A negative count or a falling
  // range turns the sign, and a count of 0 gives 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(StepOf(4, 0.0, 10.0), 2.5);
  EXPECT_DOUBLE_EQ(StepOf(-2, 0.0, 10.0), -5.0);
  EXPECT_DOUBLE_EQ(StepOf(5, 10.0, 0.0), -2.0);
  EXPECT_EQ(StepOf(0, 1.0, 5.0), 0.0);
}

TEST(NumberUtilsTest, BitsOfSettingsValues) {
  struct Case {
    int32_t value;
    int bit;
    bool isSet;
    int32_t afterSet;
    int32_t afterClear;
  };
  // Bit 31 is the sign bit, so setting it in 0 gives the smallest int32_t.
  const int32_t top = std::numeric_limits<int32_t>::min();
  const Case cases[] = {
      {0b1010, 1, true, 0b1010, 0b1000},
      {0b1010, 0, false, 0b1011, 0b1010},
      {0, 31, false, top, 0},
      {-1, 31, true, -1, std::numeric_limits<int32_t>::max()},
      {-1, 0, true, -1, -2},
      {0x37, 3, false, 0x3F, 0x37},
      // Bit numbers outside the value leave it alone.
      {5, 32, false, 5, 5},
      {-1, -1, false, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BitIsSet(c.value, c.bit), c.isSet) << c.value << " bit " << c.bit;
    EXPECT_EQ(BitSet(c.value, c.bit), c.afterSet) << c.value << " bit " << c.bit;
    EXPECT_EQ(BitClear(c.value, c.bit), c.afterClear) << c.value << " bit " << c.bit;
  }
}

// Stricter than C++ truth: a stored 2 or 255 counts as off.
TEST(NumberUtilsTest, FlagFromIntIsOnlyOne) {
  EXPECT_TRUE(FlagFromInt(1));
  EXPECT_FALSE(FlagFromInt(0));
  EXPECT_FALSE(FlagFromInt(2));
  EXPECT_FALSE(FlagFromInt(255));
}

TEST(NumberUtilsTest, HexAndBcdDigits) {
  struct HexCase {
    const char* text;
    int32_t value;
  };
  // Blanks around the digits are dropped, including tab, carriage return and the no-break space.
  // Any other foreign character makes the whole text 0, as do more than eight digits after leading
  // zeros. "1A2b" is 4096 + 2560 + 32 + 11 = 6699, and eight digits fill the sign bit, so
  // "FFFFFFFF" is -1.
  const HexCase hexCases[] = {
      {"FF", 255},
      {"ff", 255},
      {"1A2b", 6699},
      {"0", 0},
      {"7f ", 127},
      {"FFFFFFFF", -1},
      {"", 0},
      {"G1", 0},
      {"0x10", 0},
      {"-1", 0},
      {"1 2", 0},
      {"100000000", 0},
      {"000000010", 16},
      {"80000000", std::numeric_limits<int32_t>::min()},
      {"\t\xA0"
       "1f\r",
       31},
      {"\x85", 0},
  };
  for (const HexCase& c : hexCases) {
    EXPECT_EQ(HexToInt(QString::fromLatin1(c.text)), c.value) << c.text;
    // The overload for Latin-1 bytes must agree with the QString one in every case.
    EXPECT_EQ(HexToInt(QLatin1StringView(c.text)), c.value) << c.text << " as bytes";
  }

  EXPECT_EQ(ByteToHex(0), QStringLiteral("00"));
  EXPECT_EQ(ByteToHex(10), QStringLiteral("0A"));
  EXPECT_EQ(ByteToHex(0x7B), QStringLiteral("7B"));
  EXPECT_EQ(ByteToHex(255), QStringLiteral("FF"));
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(HexToInt(ByteToHex(static_cast<uint8_t>(b))), b);
  }

  struct BcdCase {
    uint8_t byte;
    int32_t value;
  };
  const BcdCase bcdCases[] = {
      {0x25, 25},
      {0x00, 0},
      {0x09, 9},
      {0x10, 10},
      {0x99, 99},
      // A digit A-F: the byte's own value.
      {0x1A, 26},
      {0xA1, 161},
      {0xFF, 255},
  };
  for (const BcdCase& c : bcdCases) {
    EXPECT_EQ(BcdByteToInt(c.byte), c.value) << int(c.byte);
  }
}

TEST(NumberUtilsTest, FitnessIndexText) {
  DecimalPointGuard comma(QLatin1Char(','));
  struct Case {
    int32_t heartRate;
    double speed;
    const char* text;
  };
  // The expected values fit 100 * speed / heart rate - 10: 125 and 25.0 give 20 - 10 = 10,0. Heart
  // rates of 60 or less and a speed of 0 give "n.a.".
  const Case cases[] = {
      {60, 25.0, "n.a."}, {0, 25.0, "n.a."},  {-100, 25.0, "n.a."}, {61, 0.0, "n.a."},  {125, 25.0, "10,0"},
      {140, 21.0, "5,0"}, {100, 5.0, "-5,0"}, {160, 30.4, "9,0"},   {61, 30.5, "40,0"},
  };
  for (const Case& c : cases) {
    QString text = QStringLiteral("old");
    FormatFitnessIndex(c.heartRate, text, c.speed);
    EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.heartRate << " " << c.speed;
  }

  DecimalPointGuard point;
  QString text;
  FormatFitnessIndex(125, text, 25.0);
  EXPECT_EQ(text, QStringLiteral("10.0"));
}

TEST(NumberUtilsTest, DistanceAxisStepByLength) {
  // The step lives in the global Options, so it is kept here and restored after the loop.
  const double saved = Options.XScale;
  struct Case {
    int32_t km;
    double step;
  };
  const Case cases[] = {
      {-5, 250}, {0, 250},   {1, 1},      {20, 1},     {21, 2},     {30, 2},       {31, 5},
      {60, 5},   {61, 10},   {150, 10},   {151, 20},   {250, 20},   {251, 25},     {500, 25},
      {501, 50}, {1000, 50}, {1001, 100}, {2000, 100}, {2001, 250}, {100000, 250},
  };
  for (const Case& c : cases) {
    // A mark that is no valid step, so a call that sets nothing cannot pass on the previous case's
    // value.
    Options.XScale = -1;
    SetDistanceAxisStep(c.km);
    EXPECT_EQ(Options.XScale, c.step) << c.km;
  }
  Options.XScale = saved;
}
