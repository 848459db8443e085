/*
 * Converts between numbers and text with separators of its own instead of the locale's. Formatting
 * goes through DecimalNumber: ToDecimal turns a double into digits and an exponent,
 * RoundToFraction rounds those digits, and IntegerDigits and FractionDigits cut them up for
 * FormatFloat and FloatToStr. In the other direction TryStrToFloat checks the text by hand before
 * from_chars converts it, and TryStrToInt reads decimal or hexadecimal. The separators are
 * process-wide, so changing one affects later conversions on other threads as well.
 */
#include "platform/format_settings.h"

#include <QStringList>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace {

std::atomic<char16_t> decimalSeparator{u','};
std::atomic<char16_t> thousandSeparator{u'.'};

// Significant digits kept of a double: as many as the program's texts have
// always shown, so that the noise of binary arithmetic (2.675 stored as
// 2.67499999...) never decides a rounding.
constexpr int kSignificantDigits = 15;

// A non-negative decimal number 0.d1d2d3... x 10^exponent. No trailing zeros in
// digits; zero has no digits.
struct DecimalNumber {
  std::string digits;
  // 123.45 is "12345" with exponent 3, and 0.05 is "5" with exponent -1.
  int exponent = 0;
  bool isZero() const { return digits.empty(); }
};

// Takes a finite, non-negative value. 2.675 prints as "2.67500000000000e+00", which leaves the
// digits "2675" and the exponent 1.
DecimalNumber ToDecimal(double magnitude) {
  DecimalNumber result;
  if (magnitude == 0) return result;
  char buffer[64];
  const auto converted =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, kSignificantDigits - 1);
  const std::string text(buffer, converted.ptr);  // "d.dddddddddddddde+XX"
  const auto e = text.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] != '.') result.digits.push_back(text[i]);
  // The printed form has one digit before the point and DecimalNumber has none, hence one more.
  result.exponent = std::atoi(text.c_str() + e + 1) + 1;
  while (!result.digits.empty() && result.digits.back() == '0') result.digits.pop_back();
  if (result.digits.empty()) result.exponent = 0;
  return result;
}

// Rounds to the given number of fraction digits, ties away from zero.
void RoundToFraction(DecimalNumber& number, int fractionDigits) {
  if (number.isZero()) return;
  // The number of leading digits that survive. For 2.675 and two fraction digits it is 1 + 2 = 3;
  // the digit after "267" is a 5, so the result is "268", that is 2.68.
  const long long keep = static_cast<long long>(number.exponent) + fractionDigits;
  if (keep >= static_cast<long long>(number.digits.size())) return;
  // The value is then below a tenth of the last place kept: 0.004 to one digit has -2 + 1 = -1 and
  // becomes zero. With keep at 0 the first digit still decides, so 0.05 to one digit becomes 0.1.
  if (keep < 0) {
    number = DecimalNumber{};
    return;
  }
  const bool up = number.digits[static_cast<std::size_t>(keep)] >= '5';
  number.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = static_cast<int>(number.digits.size()) - 1;
    while (i >= 0 && number.digits[static_cast<std::size_t>(i)] == '9') {
      number.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++number.digits[static_cast<std::size_t>(i)];
    } else {
      // The carry ran past the first digit, or no digit was kept. 9.99 to one digit goes from "99"
      // to "00" and then "100" with exponent 2, that is 10; the trailing zeros are stripped below.
      number.digits.insert(number.digits.begin(), '1');
      ++number.exponent;
    }
  }
  while (!number.digits.empty() && number.digits.back() == '0') number.digits.pop_back();
  if (number.digits.empty()) number.exponent = 0;
}

std::string IntegerDigits(const DecimalNumber& number) {
  if (number.isZero() || number.exponent <= 0) return {};
  std::string result = number.digits.substr(0, static_cast<std::size_t>(number.exponent));
  // Puts back the trailing zeros that digits does not hold: 1200 is "12" with exponent 4.
  result.resize(static_cast<std::size_t>(number.exponent), '0');
  return result;
}

// 123.45 gives the digits from index 3 on, "45"; 1200 has none left; 0.05 with exponent -1 gets
// one zero in front, "05".
std::string FractionDigits(const DecimalNumber& number) {
  if (number.isZero()) return {};
  if (number.exponent >= 0) {
    return number.exponent < static_cast<int>(number.digits.size())
               ? number.digits.substr(static_cast<std::size_t>(number.exponent))
               : std::string();
  }
  return std::string(static_cast<std::size_t>(-number.exponent), '0') + number.digits;
}

QString SpecialValueText(double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// ---- FormatFloat -----------------------------------------------------------

// Splits a pattern at ';' outside quoted text into at most three sections.
QStringList SplitSections(const QString& pattern) {
  // Quote marks stay in the sections, because ScanSection and FormatSection read them again. A
  // third ';' is plain text of the last section: "a;b;c;d" gives "a", "b" and "c;d".
  QStringList sections;
  QString current;
  QChar quote;
  for (const QChar c : pattern) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u';' && sections.size() < 2) {
      sections << current;
      current.clear();
      continue;
    }
    current += c;
  }
  sections << current;
  return sections;
}

struct SectionLayout {
  int integerPlaceholders = 0;
  int firstIntegerZero = -1;  // index among integer placeholders
  int fractionPlaceholders = 0;
  int fractionMinimum = 0;  // placeholders up to and including the last '0'
  bool grouping = false;
};

// Gathers what FormatSection must know before it writes the first digit. "#,##0.0#" has four
// integer placeholders with the first zero at index 3, two fraction placeholders with a minimum of
// one, and grouping.
SectionLayout ScanSection(const QString& section) {
  SectionLayout layout;
  bool afterPoint = false;
  QChar quote;
  for (const QChar c : section) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'.') {
      afterPoint = true;
    } else if (c == u',') {
      if (!afterPoint) layout.grouping = true;
    } else if (c == u'0' || c == u'#') {
      if (afterPoint) {
        ++layout.fractionPlaceholders;
        if (c == u'0') layout.fractionMinimum = layout.fractionPlaceholders;
      } else {
        if (c == u'0' && layout.firstIntegerZero < 0) layout.firstIntegerZero = layout.integerPlaceholders;
        ++layout.integerPlaceholders;
      }
    }
  }
  return layout;
}

// Formats a non-negative number with one section. isZero tells whether the
// rounded result is zero.
QString FormatSection(const QString& section, double magnitude, bool minus, bool& isZero) {
  const SectionLayout layout = ScanSection(section);
  DecimalNumber number = ToDecimal(magnitude);
  RoundToFraction(number, layout.fractionPlaceholders);
  isZero = number.isZero();

  std::string integerDigits = IntegerDigits(number);
  // Each integer placeholder from the first '0' on demands a digit: "#00" needs 3 - 1 = 2, so 5 is
  // shown as "05".
  const int minimumInteger = layout.firstIntegerZero < 0 ? 0 : layout.integerPlaceholders - layout.firstIntegerZero;
  if (static_cast<int>(integerDigits.size()) < minimumInteger)
    integerDigits.insert(0, static_cast<std::size_t>(minimumInteger) - integerDigits.size(), '0');
  std::string fractionDigits = FractionDigits(number);
  // Padded to the full width of the pattern first, then trimmed back to the last '0': for 1.5
  // under "0.0##" the fraction goes from "5" to "500" to "5".
  fractionDigits.resize(static_cast<std::size_t>(layout.fractionPlaceholders), '0');
  while (static_cast<int>(fractionDigits.size()) > layout.fractionMinimum && fractionDigits.back() == '0')
    fractionDigits.pop_back();

  const int digitCount = static_cast<int>(integerDigits.size());
  const QChar groupChar = FormatSettings::ThousandSeparator();
  QString out;
  // A value that rounds to zero loses its sign: -0.001 under "0.00" shows no minus.
  if (minus && !isZero) out += u'-';

  int nextDigit = 0;  // index into integerDigits
  auto emitIntegerDigitsUpTo = [&](int end) {
    for (; nextDigit < end; ++nextDigit) {
      out += QLatin1Char(integerDigits[static_cast<std::size_t>(nextDigit)]);
      // Groups are counted from the right by the digits still to come: 1234567 gets a separator
      // after the 1, with six remaining, and after the 4, with three remaining.
      const int remaining = digitCount - 1 - nextDigit;
      if (layout.grouping && remaining > 0 && remaining % 3 == 0) out += groupChar;
    }
  };

  int integerSlot = 0;
  int fractionSlot = 0;
  bool afterPoint = false;
  QChar quote;
  for (const QChar c : section) {
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
      else
        out += c;
      continue;
    }
    if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'.') {
      if (!afterPoint) {
        afterPoint = true;
        emitIntegerDigitsUpTo(digitCount);
        // When trimming left no fraction digit, the separator goes too, so 2 under "0.##" is just
        // "2".
        if (!fractionDigits.empty()) out += FormatSettings::DecimalSeparator();
      }
    } else if (c == u',') {
      // grouping flag only
    } else if (c == u'0' || c == u'#') {
      if (afterPoint) {
        if (fractionSlot < static_cast<int>(fractionDigits.size()))
          out += QLatin1Char(fractionDigits[static_cast<std::size_t>(fractionSlot)]);
        ++fractionSlot;
      } else {
        // Extra digits that have no placeholder of their own go with the first.
        ++integerSlot;
        // Holds back one digit for each integer placeholder still to come: 12345 under "000"
        // writes "123" at the first, then "4" and "5". With fewer digits than placeholders the end
        // is zero or negative at first, and nothing is written.
        emitIntegerDigitsUpTo(digitCount - (layout.integerPlaceholders - integerSlot));
      }
    } else {
      out += c;
    }
  }
  // Has an effect only when the section has neither an integer placeholder nor a point: 5 under
  // "abc" gives "abc5".
  emitIntegerDigitsUpTo(digitCount);
  return out;
}

}  // namespace

namespace FormatSettings {
QChar DecimalSeparator() { return QChar(decimalSeparator.load()); }
void SetDecimalSeparator(QChar separator) { decimalSeparator.store(separator.unicode()); }
QChar ThousandSeparator() { return QChar(thousandSeparator.load()); }
void SetThousandSeparator(QChar separator) { thousandSeparator.store(separator.unicode()); }
}  // namespace FormatSettings

// Swaps the process-wide separator for the guard's lifetime. Guards must end in the reverse order
// of their making, as nested scopes do, or an inner value would be put back last.
DecimalPointGuard::DecimalPointGuard(QChar separator) : previous_(FormatSettings::DecimalSeparator()) {
  FormatSettings::SetDecimalSeparator(separator);
}

DecimalPointGuard::~DecimalPointGuard() { FormatSettings::SetDecimalSeparator(previous_); }

namespace {
// Non-finite input gives 0 and out-of-range input the nearest limit, so no
// undefined conversion can happen.
int64_t ToInt64Clamped(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  // 2^63 is exact as a double but one too large for int64_t, so the upper test includes it; -2^63
  // still fits, so the lower test does not. Infinities end at the limits here.
  if (value >= kLimit) return std::numeric_limits<int64_t>::max();
  if (value < -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}
}  // namespace

// nearbyint follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5 gives
// 4, whereas RoundToFraction takes ties away from zero.
int64_t Round(double value) { return ToInt64Clamped(std::nearbyint(value)); }

int64_t Trunc(double value) { return ToInt64Clamped(std::trunc(value)); }

QString FormatFloat(const QString& pattern, double value) {
  if (!std::isfinite(value)) return SpecialValueText(value);
  if (pattern.isEmpty()) return FloatToStr(value);
  const double magnitude = std::fabs(value);
  // Beyond 18 integer digits the pattern cannot be honoured; the general
  // format is used then.
  if (magnitude >= 1e18) return FloatToStr(value);

  const QStringList sections = SplitSections(pattern);
  const bool negative = value < 0;
  int index = 0;
  // A missing or empty section falls back to the first, and only the first gets an automatic
  // minus: -5 is "-5" under "0" but "(5)" under "0;(0)".
  if (negative && sections.size() > 1 && !sections[1].isEmpty())
    index = 1;
  else if (value == 0 && sections.size() > 2 && !sections[2].isEmpty())
    index = 2;

  bool isZero = false;
  QString text = FormatSection(sections[index], magnitude, negative && index == 0, isZero);
  // A value that only became zero by rounding switches to the zero section afterwards: 0.001 under
  // "0.0;-0.0;none" gives "none".
  if (isZero && index != 2 && sections.size() > 2 && !sections[2].isEmpty())
    text = FormatSection(sections[2], 0.0, false, isZero);
  return text;
}

QString FloatToStr(double value) {
  if (!std::isfinite(value)) return SpecialValueText(value);
  const DecimalNumber number = ToDecimal(std::fabs(value));
  if (number.isZero()) return QStringLiteral("0");

  QString out;
  if (value < 0) out += u'-';
  const QChar separator = FormatSettings::DecimalSeparator();
  const QString digits = QString::fromLatin1(number.digits.data(), static_cast<qsizetype>(number.digits.size()));
  // The exponent form starts at 1e15, whose exponent is 16, and is written "1E15". On the small
  // side 0.0001 has exponent -3 and is still written out, while 0.00001 becomes "1E-5".
  if (number.exponent > kSignificantDigits || number.exponent < -3) {
    out += digits.at(0);
    if (digits.size() > 1) out += separator + digits.mid(1);
    out += u'E';
    out += QString::number(number.exponent - 1);
    return out;
  }
  if (number.exponent <= 0) {
    out += u'0';
    out += separator;
    out += QString(-number.exponent, u'0');
    out += digits;
    return out;
  }
  const std::string integerDigits = IntegerDigits(number);
  const std::string fractionDigits = FractionDigits(number);
  out += QString::fromLatin1(integerDigits.data(), static_cast<qsizetype>(integerDigits.size()));
  if (!fractionDigits.empty()) {
    out += separator;
    out += QString::fromLatin1(fractionDigits.data(), static_cast<qsizetype>(fractionDigits.size()));
  }
  return out;
}

QString IntToStr(int64_t value) { return QString::number(static_cast<qlonglong>(value)); }

namespace {
// Digits of other scripts must not pass, since the parser narrows each accepted character to a
// char.
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
}  // namespace

// Writes value only on success. Spaces at both ends are skipped, but thousand separators are not
// accepted: with ',' as the decimal separator, "1.234,5" stops at the point and fails.
bool TryStrToFloat(const QString& text, double& value) {
  const QChar separator = FormatSettings::DecimalSeparator();
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text.at(begin) == u' ') ++begin;
  while (end > begin && text.at(end - 1) == u' ') --end;
  if (begin == end) return false;

  // Validate by hand and hand a plain "C" spelling to from_chars, so neither
  // the locale nor from_chars' own leniencies decide what is a number.
  std::string plain;
  qsizetype i = begin;
  bool negative = false;
  if (text.at(i) == u'+' || text.at(i) == u'-') {
    // The sign is kept out of plain, because from_chars takes no leading '+', and is applied to
    // the result at the end.
    negative = text.at(i) == u'-';
    ++i;
  }
  int mantissaDigits = 0;
  // Decimal exponent of the leading non-zero digit (1 for "5", 0 for "0,5"),
  // to tell an underflow from an overflow.
  long long leadExponent = 0;
  bool seenNonZero = false;
  for (; i < end && IsAsciiDigit(text.at(i)); ++i) {
    plain.push_back(static_cast<char>(text.at(i).unicode()));
    ++mantissaDigits;
    if (seenNonZero) {
      ++leadExponent;
    } else if (text.at(i) != u'0') {
      seenNonZero = true;
      leadExponent = 1;
    }
  }
  if (i < end && text.at(i) == separator) {
    plain.push_back('.');
    ++i;
    long long fractionIndex = 0;
    for (; i < end && IsAsciiDigit(text.at(i)); ++i) {
      plain.push_back(static_cast<char>(text.at(i).unicode()));
      ++mantissaDigits;
      ++fractionIndex;
      if (!seenNonZero && text.at(i) != u'0') {
        seenNonZero = true;
        // In "0,005" the 5 is the third fraction digit, so this gives 1 - 3 = -2, matching 0.5 x
        // 10^-2.
        leadExponent = 1 - fractionIndex;
      }
    }
  }
  // One side of the separator may be empty, so "5," and ",5" pass, but a separator alone does not.
  if (mantissaDigits == 0) return false;
  long long exponent = 0;
  if (i < end && (text.at(i) == u'E' || text.at(i) == u'e')) {
    plain.push_back('e');
    ++i;
    bool negativeExponent = false;
    if (i < end && (text.at(i) == u'+' || text.at(i) == u'-')) {
      negativeExponent = text.at(i) == u'-';
      if (negativeExponent) plain.push_back('-');
      ++i;
    }
    const qsizetype exponentStart = i;
    for (; i < end && IsAsciiDigit(text.at(i)); ++i) {
      plain.push_back(static_cast<char>(text.at(i).unicode()));
      // Needed only to tell overflow from underflow. Growth ends once 100000 is reached, so a long
      // run of digits cannot overflow it.
      if (exponent < 100000) exponent = exponent * 10 + (text.at(i).unicode() - u'0');
    }
    if (i == exponentStart) return false;
    if (negativeExponent) exponent = -exponent;
  }
  if (i != end) return false;

  double parsed = 0;
  const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
  if (result.ptr != plain.data() + plain.size()) return false;
  // from_chars reports both extremes with the same code. The position of the leading digit
  // decides: "1E999" has 1 + 999 and fails, "1E-999" has 1 - 999 and gives 0.
  if (result.ec == std::errc::result_out_of_range) {
    // Too small to hold is zero; too large is no number.
    if (leadExponent + exponent > 0) return false;
    parsed = 0;
  } else if (result.ec != std::errc()) {
    return false;
  }
  if (!std::isfinite(parsed)) return false;
  value = negative ? -parsed : parsed;
  return true;
}

double StrToFloatDef(const QString& text, double fallback) {
  double value = 0;
  return TryStrToFloat(text, value) ? value : fallback;
}

// Writes value only on success. Leading spaces are skipped, trailing ones make it fail; a sign
// comes before the "$" or "0x" prefix.
bool TryStrToInt(const QString& text, int& value) {
  qsizetype i = 0;
  const qsizetype end = text.size();
  while (i < end && text.at(i) == u' ') ++i;
  bool negative = false;
  if (i < end && (text.at(i) == u'+' || text.at(i) == u'-')) {
    negative = text.at(i) == u'-';
    ++i;
  }
  int base = 10;
  if (i < end && text.at(i) == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < end && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')) {
    base = 16;
    i += 2;
  }
  if (i == end) return false;

  unsigned long long magnitude = 0;
  // Hexadecimal takes the full 32 bits as a bit pattern ("$FFFFFFFF" is -1).
  const unsigned long long limit = base == 16 ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
  for (; i < end; ++i) {
    const char16_t c = text.at(i).unicode();
    int digit;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    else
      return false;
    magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    // Tested after each digit, so magnitude fits 32 bits before the next multiplication and cannot
    // wrap.
    if (magnitude > limit) return false;
  }
  int64_t signedValue;
  if (base == 16) {
    signedValue = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    // The sign acts on the value of the bit pattern, so "-$FFFFFFFF" is 1. "-$80000000" would be
    // 2147483648, which the range test below turns away.
    if (negative) signedValue = -signedValue;
    if (signedValue > std::numeric_limits<int>::max() || signedValue < std::numeric_limits<int>::min()) return false;
  } else {
    signedValue = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  }
  value = static_cast<int>(signedValue);
  return true;
}

int StrToIntDef(const QString& text, int fallback) {
  int value = 0;
  return TryStrToInt(text, value) ? value : fallback;
}
