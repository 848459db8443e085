/*
 * Small conversions that answer unusable input with a fallback value instead of an error. They
 * keep no state, except that SetDistanceAxisStep writes its result to the global Options. Both
 * HexToInt overloads share one template, so they accept the same texts.
 */
#include "model/number_utils.h"

#include "model/options.h"
#include "platform/format_settings.h"

#include <cstdlib>
#include <limits>

int32_t RoundHalfAway(double X) {
  if (X > 0) return static_cast<int32_t>(Trunc(X + 0.5));
  if (X < 0) return static_cast<int32_t>(Trunc(X - 0.5));
  // Zero ends here, and so does NaN, for which both comparisons are false.
  return 0;
}

int32_t AbsDiff(int32_t A, int32_t B) {
  // Widened to 64 bits first, since the difference of two int32 values can reach 4294967295.
  const int64_t diff = std::llabs(static_cast<int64_t>(A) - static_cast<int64_t>(B));
  if (diff > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(diff);
}

double StepOf(int32_t N, double From, double To) {
  if (N == 0) return 0.0;
  return (To - From) / N;
}

namespace {
bool ValidBit(int N) { return N >= 0 && N <= 31; }
}  // namespace

bool BitIsSet(int32_t Value, int N) {
  if (!ValidBit(N)) return false;
  return ((static_cast<uint32_t>(Value) >> N) & 1u) != 0;
}

int32_t BitSet(int32_t Value, int N) {
  if (!ValidBit(N)) return Value;
  // The shift is done unsigned so that bit 31, the sign bit, can be set as well.
  return static_cast<int32_t>(static_cast<uint32_t>(Value) | (1u << N));
}

int32_t BitClear(int32_t Value, int N) {
  if (!ValidBit(N)) return Value;
  return static_cast<int32_t>(static_cast<uint32_t>(Value) & ~(1u << N));
}

bool FlagFromInt(uint8_t Value) { return Value == 1; }

namespace {

// The digits between Begin and End, blanks around them ignored; 0 when they
// do not convert.
template <typename Char>
int32_t HexDigitsValue(const Char* begin, const Char* end) {
  while (begin < end && QChar(char16_t(*begin)).isSpace()) ++begin;
  while (end > begin && QChar(char16_t(end[-1])).isSpace()) --end;
  // Empty or all-blank text gives 0, the same answer as invalid text.
  if (begin == end) return 0;
  uint64_t value = 0;
  for (; begin < end; ++begin) {
    int digit;
    const char16_t c = char16_t(*begin);
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else if (c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else {
      return 0;
    }
    value = value * 16 + static_cast<uint64_t>(digit);
    // Checked after every digit, so value cannot overflow its 64 bits however long the text is;
    // leading zeros do no harm.
    if (value > 0xFFFFFFFFull) return 0;
  }
  // Eight digits fill the 32 bits: "FFFFFFFF" is -1 as in the stored settings.
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace

int32_t HexToInt(const QString& Text) { return HexDigitsValue(Text.utf16(), Text.utf16() + Text.size()); }

int32_t HexToInt(QLatin1StringView Text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(Text.data());
  return HexDigitsValue(bytes, bytes + Text.size());
}

QString ByteToHex(uint8_t Value) { return QStringLiteral("%1").arg(Value, 2, 16, QLatin1Char('0')).toUpper(); }

int32_t BcdByteToInt(uint8_t Value) {
  const int high = Value >> 4;
  const int low = Value & 0x0F;
  // For example, 0x3A has the low digit 10 and comes back as 58.
  if (high > 9 || low > 9) return Value;
  return high * 10 + low;
}

void FormatFitnessIndex(int32_t AvgHeartRate, QString& Text, double AvgMovingSpeed) {
  if (AvgHeartRate <= 60 || AvgMovingSpeed == 0) {
    Text = QStringLiteral("n.a.");
    return;
  }
  // 25 km/h at a heart rate of 125 gives 25 / 125 * 100 - 10 = 10.0.
  Text = FormatFloat(QStringLiteral("0.0"), AvgMovingSpeed / AvgHeartRate * 100.0 - 10.0);
}

void SetDistanceAxisStep(int32_t Km) {
  double step;
  // Zero and negative lengths share the widest step with those above 2000 km. The upper bounds
  // below are inclusive: 60 km gives a step of 5, 61 km a step of 10.
  if (Km <= 0 || Km > 2000) {
    step = 250;
  } else if (Km <= 20) {
    step = 1;
  } else if (Km <= 30) {
    step = 2;
  } else if (Km <= 60) {
    step = 5;
  } else if (Km <= 150) {
    step = 10;
  } else if (Km <= 250) {
    step = 20;
  } else if (Km <= 500) {
    step = 25;
  } else if (Km <= 1000) {
    step = 50;
  } else {
    step = 100;
  }
  Options.XScale = step;
}
