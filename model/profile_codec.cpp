/*
 * Converts a recording to and from the text of a profile file: lines of TAB-separated fields in
 * Windows-1252. BuildProfileText writes the globals (Recording, RecordingInfo, Options,
 * GPSCoordList, CommentLines) in a fixed order: magic, header, samples, summary group, markers,
 * comments. ProfileReader takes the sections in that same order, and the version in the header
 * decides which columns and lines it expects, so a change to one side needs the matching change to
 * the other. Numbers go through fast paths that fall back to the general converters for unusual
 * input. Parsed fields are views into the text held by ProfileLines.
 */
#include "model/profile_codec.h"

#include "model/elapsed_seconds.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/sample_days.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "platform/cp1252.h"
#include "platform/format_settings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---- Versions ---------------------------------------------------------------

ProfileVersionGate ClassifyProfileVersion(int storedVersion) {
  // The tests run in order, so a version up to ProfileFileVersion is accepted even if a later
  // range holds it too. Zero, negative numbers and the gaps between the ranges end as Unknown.
  if (storedVersion >= 1 && storedVersion <= ProfileFileVersion) return ProfileVersionGate::Accepted;
  if (storedVersion >= 106 && storedVersion <= 150) return ProfileVersionGate::Newer;
  if (storedVersion >= 200 && storedVersion <= 250) return ProfileVersionGate::Refused;
  return ProfileVersionGate::Unknown;
}

// The reader turns away only Refused versions. Newer and Unknown ones are still read, and the 0
// returned here makes it use the oldest rules for them.
int ProfileRulesVersion(int storedVersion) {
  return ClassifyProfileVersion(storedVersion) == ProfileVersionGate::Accepted ? storedVersion : 0;
}

// Gives the column index of each optional field; users test for >= 0, so a negative index means
// the column is absent. separators is the index of the last field: version 10 has 9 separators,
// hence ten fields, with the cadence in field 9.
ProfileSampleLayout ProfileSampleLayoutFor(int v) {
  ProfileSampleLayout layout;
  if (v <= 0) {
    layout.separators = 6;
    layout.comment = 6;
    return layout;
  }
  layout.temperature = 6;
  if (v == 1) {
    layout.separators = 7;
    layout.comment = 7;
    return layout;
  }
  layout.time = 7;
  layout.comment = 8;
  layout.separators = 8;
  if (v <= 5) return layout;
  // Speeds are in hundredths from version 105 on and in tenths from 6 to 104: 2534 in a version
  // 105 file and 253 in a version 104 file mean 25.34 and 25.3.
  layout.speedDivisor = v >= 105 ? 100 : 10;
  // Versions not named in this chain, such as 6 or 11, keep the eight separators set above.
  if (v == 10) {
    layout.separators = 9;
    layout.cadence = 9;
  } else if (v == 101) {
    layout.separators = 9;
    layout.snapshot = 9;
  } else if (v == 102 || v == 103) {
    layout.separators = 10;
    layout.snapshot = 9;
    layout.cadence = 10;
  } else if (v >= 104) {
    layout.separators = 13;
    layout.snapshot = 9;
    layout.cadence = 10;
    layout.power = 11;
    layout.latitude = 12;
    layout.longitude = 13;
  }
  return layout;
}

// ---- Lines, fields and numbers ----------------------------------------------

namespace {
// Bytes that end a field (TAB) or a line (CR, LF): every other byte is above
// CR, so one compare rules most bytes out.
inline bool IsBreak(char c) { return static_cast<unsigned char>(c) <= '\r' && (c == '\r' || c == '\n' || c == '\t'); }
}  // namespace

// Takes CR, LF or CR LF as one line end. The view points into text_ and copies nothing. Past the
// end it returns an empty view, which looks like an empty line, so loops must ask EndOfList.
QByteArrayView ProfileLines::ReadLine() {
  const qsizetype size = text_.size();
  if (position_ >= size) return {};
  const char* data = text_.constData();
  const qsizetype start = position_;
  qsizetype end = start;
  while (end < size && data[end] != '\r' && data[end] != '\n') ++end;
  // After a last line without a line break the position is size + 1, which is why it is compared
  // with >= and limited with qMin elsewhere.
  position_ = end + 1;
  if (end < size && data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ++position_;
  return QByteArrayView(data + start, end - start);
}

// Finds the line end and splits the fields in a single pass. fields must have room for separators
// + 1 views. TABs beyond separators stay in the last field: "a TAB b TAB c" with one separator
// gives "a" and "b TAB c".
QByteArrayView ProfileLines::ReadLine(int separators, QByteArrayView* fields) {
  const qsizetype size = text_.size();
  const char* data = text_.constData();
  const qsizetype start = qMin(position_, size);
  qsizetype fieldStart = start;
  int field = 0;
  qsizetype end = start;
  bool found = false;
#if defined(__SSE2__)
  // Sixteen bytes at a time: one mask of line breaks, one of TABs.
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  // Only whole chunks that lie inside the text are loaded; the plain loop below handles the last
  // bytes, fewer than sixteen.
  while (end + 16 <= size) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + end));
    const unsigned breaks =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf))));
    unsigned tabs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, tab)));
    const int stop = breaks ? std::countr_zero(breaks) : 16;
    // TABs behind the line break belong to the next line. With the break at byte 5 the mask is
    // binary 11111, which keeps bytes 0 to 4.
    if (breaks) tabs &= (1u << stop) - 1;
    // tabs & (tabs - 1) clears the lowest set bit, so the TABs are visited from left to right.
    for (; tabs != 0 && field < separators; tabs &= tabs - 1) {
      const qsizetype at = end + std::countr_zero(tabs);
      fields[field++] = QByteArrayView(data + fieldStart, at - fieldStart);
      fieldStart = at + 1;
    }
    end += stop;
    if (breaks) {
      found = true;
      break;
    }
  }
#endif
  // Continues from where the chunks stopped, with field and fieldStart carried over; without SSE2
  // it does the whole line.
  if (!found) {
    for (; end < size; ++end) {
      const char c = data[end];
      if (!IsBreak(c)) continue;
      if (c != '\t') break;
      if (field < separators) {
        fields[field++] = QByteArrayView(data + fieldStart, end - fieldStart);
        fieldStart = end + 1;
      }
    }
  }
  // Without a TAB left every further field but the last is empty.
  for (; field < separators; ++field) fields[field] = QByteArrayView();
  fields[separators] = QByteArrayView(data + fieldStart, end - fieldStart);
  // At the end of the text the position stays put, so further calls keep returning empty lines.
  if (position_ < size) {
    position_ = end + 1;
    if (end < size && data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ++position_;
  }
  return QByteArrayView(data + start, end - start);
}

// The same splitting rule for a line that was already read: exactly separators + 1 views are
// written, whatever the line holds, so callers may use every index even for a short line.
void SplitProfileLine(QByteArrayView line, int separators, QByteArrayView* fields) {
  const char* data = line.data();
  const qsizetype size = line.size();
  qsizetype start = 0;
  int field = 0;
  for (qsizetype i = 0; i < size && field < separators; ++i) {
    if (data[i] != '\t') continue;
    fields[field++] = QByteArrayView(data + start, i - start);
    start = i + 1;
  }
  // Without a TAB left every further field but the last is empty.
  for (; field < separators; ++field) fields[field] = QByteArrayView();
  fields[separators] = QByteArrayView(data + start, size - start);
}

namespace {
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

QString SlowText(QByteArrayView field) { return Cp1252ToUnicode(field.toByteArray()); }

// Every power of ten up to 1e22 is exact as a double, which the single division in ProfileToFloat
// relies on.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
}  // namespace

// Plain texts of up to nine digits are converted here; 999999999 fits an int, so no overflow test
// is needed. Everything else, such as an empty text, a lone minus, blanks or ten digits, is left
// to TryStrToInt, which decides whether it is a number.
bool ProfileToInt(QByteArrayView text, int& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  if (p < end && end - p <= 9) {
    int result = 0;
    for (; p < end; ++p) {
      const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
      if (digit > 9) break;
      result = result * 10 + static_cast<int>(digit);
    }
    if (p == end) {
      value = negative ? -result : result;
      return true;
    }
  }
  return TryStrToInt(SlowText(text), value);
}

namespace {
// Appends the digits from p on to digits; returns where they stop. More than
// 15 digits leave the fast path, so an overflow here is never used.
inline const char* TakeDigits(const char* p, const char* end, uint64_t& digits) {
  for (; p < end; ++p) {
    const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
    if (digit > 9) break;
    digits = digits * 10 + digit;
  }
  return p;
}
}  // namespace

// Example with a comma as separator: "-12,5" gives digits 125 and fraction 1, so 125 / 10 = 12.5,
// negated to -12.5. "5," and ",5" pass as well. Exponents, blanks and longer numbers go to
// TryStrToFloat.
bool ProfileToFloat(QByteArrayView text, char separator, double& value) {
  // Up to 15 digits the integer of all digits is exact, and so is its
  // division by a power of ten: the quotient is the correctly rounded value.
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  uint64_t digits = 0;
  const char* const first = p;
  p = TakeDigits(p, end, digits);
  qsizetype count = p - first;
  qsizetype fraction = 0;
  if (p < end && *p == separator) {
    const char* const point = ++p;
    p = TakeDigits(p, end, digits);
    fraction = p - point;
    count += fraction;
  }
  // count is checked only after all digits were taken: a value that wrapped around in digits has
  // more than 15 of them and is dropped here. count > 0 keeps a lone minus or separator out.
  if (p == end && count > 0 && count <= 15) {
    const double whole = static_cast<double>(static_cast<int64_t>(digits));
    const double magnitude = fraction == 0 ? whole : whole / kPowersOfTen[fraction];
    value = negative ? -magnitude : magnitude;
    return true;
  }
  return TryStrToFloat(SlowText(text), value);
}

namespace {
// The blanks QByteArrayView::trimmed removes.
inline bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// The subtraction is unsigned, so a character below '0' wraps to a huge number and a single test
// for <= 9 finds every non-digit.
inline unsigned DigitAt(QByteArrayView text, qsizetype i) {
  return static_cast<unsigned>(static_cast<unsigned char>(text[i])) - '0';
}
}  // namespace

// Reads "h:m" or "h:m:s" into seconds: "01:02:03" gives 3600 + 120 + 3 = 3723. Hours have no upper
// limit of 24. On failure seconds is left alone, and ReadSample depends on that to keep the clock
// of the sample before.
bool ProfileClockSeconds(QByteArrayView text, int& seconds) {
  if (!text.isEmpty() && (IsAsciiSpace(text.front()) || IsAsciiSpace(text.back()))) text = text.trimmed();
  const qsizetype n = text.size();
  // The usual "hh:mm:ss".
  if (n == 8 && text[2] == ':' && text[5] == ':') {
    const unsigned d[6] = {DigitAt(text, 0), DigitAt(text, 1), DigitAt(text, 3),
                           DigitAt(text, 4), DigitAt(text, 6), DigitAt(text, 7)};
    if (d[0] <= 9 && d[1] <= 9 && d[2] <= 9 && d[3] <= 9 && d[4] <= 9 && d[5] <= 9) {
      const int hours = int(d[0] * 10 + d[1]);
      const int minutes = int(d[2] * 10 + d[3]);
      const int secs = int(d[4] * 10 + d[5]);
      if (minutes >= 60 || secs >= 60) return false;
      seconds = hours * 3600 + minutes * 60 + secs;
      return true;
    }
  }
  // General form with one to four digits per part: "7:05" gives 25200 + 300 = 25500. Parts not
  // given count as zero.
  int parts[3] = {0, 0, 0};
  int count = 0;
  qsizetype i = 0;
  while (true) {
    if (count == 3) return false;
    int value = 0;
    int digits = 0;
    for (; i < n && IsDigit(text[i]); ++i) {
      value = value * 10 + (text[i] - '0');
      // The limit of four digits also keeps the result within an int: 9999 hours are 35996400
      // seconds.
      if (++digits > 4) return false;
    }
    if (digits == 0) return false;
    parts[count++] = value;
    if (i == n) break;
    if (text[i] != ':') return false;
    ++i;
  }
  // A single number without a colon is no time.
  if (count < 2 || parts[1] >= 60 || parts[2] >= 60) return false;
  seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
  return true;
}

// Columns missing from the layout keep what n held on entry, so the caller passes a fresh one. On
// the first field that is no number the rest is not read and n stays partly filled.
bool ReadProfileSampleNumbers(const QByteArrayView* f, const ProfileSampleLayout& layout, char sep,
                              ProfileSampleNumbers& n) {
  if (!ProfileToInt(f[0], n.heartRate) || !ProfileToFloat(f[1], sep, n.speed) ||
      !ProfileToFloat(f[2], sep, n.distance) || !ProfileToInt(f[3], n.altitude) || !ProfileToInt(f[4], n.surface) ||
      !ProfileToInt(f[5], n.symbol))
    return false;
  if (layout.temperature >= 0 && !ProfileToFloat(f[layout.temperature], sep, n.temperature)) return false;
  if (layout.cadence >= 0 && !ProfileToInt(f[layout.cadence], n.cadence)) return false;
  if (layout.power >= 0 && !ProfileToFloat(f[layout.power], sep, n.power)) return false;
  return true;
}

// An empty field becomes a null string, which ReadSample tests for with isNull. Bytes below 0x80
// mean the same in Windows-1252 and Latin-1, so only texts with higher bytes need the table
// conversion.
QString ProfileTextOf(QByteArrayView field) {
  if (field.isEmpty()) return QString();
  for (const char c : field)
    if (static_cast<unsigned char>(c) >= 0x80) return SlowText(field);
  return QString::fromLatin1(field.data(), field.size());
}

// Fields use a one-byte separator; when the setting has no Windows-1252 byte, a comma stands in.
// Reader and writer both get it here, so a file is read with the separator in force at that
// moment.
char ProfileDecimalSeparator() {
  const QByteArray byte = UnicodeToCp1252(QString(FormatSettings::DecimalSeparator()));
  return byte.isEmpty() ? ',' : byte[0];
}

// "05.03.98" becomes "05.03.1998" and "05.03.07" becomes "05.03.2007"; 95 is the first year put in
// the 1900s. False means that characters 6 and 7 are no number. True does not promise an expanded
// date: ten or more characters, or another shape, are left unchanged.
bool ExpandTwoDigitYear(QString& date) {
  if (date.size() >= 10) return true;
  int year = 0;
  const QByteArray digits = UnicodeToCp1252(date.mid(6, 2));
  if (!ProfileToInt(digits, year)) return false;
  const auto digit = [&](int i) { return date[i] >= u'0' && date[i] <= u'9'; };
  const bool twoDigitYear = date.size() == 8 && digit(0) && digit(1) && date[2] == u'.' && digit(3) && digit(4) &&
                            date[5] == u'.' && digit(6) && digit(7);
  if (twoDigitYear) date.insert(6, year > 94 ? QLatin1String("19") : QLatin1String("20"));
  return true;
}

// Replaces character for character, so the length stays the same and no text can add a field or a
// line to the file.
QString ProfileFieldText(const QString& text) {
  QString result = text;
  for (QChar& c : result) {
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  }
  return result;
}

// ---- Number texts -------------------------------------------------------------

namespace {

// A non-negative number as 0.d1d2...dn x 10^exponent with at most 15
// significant digits and no trailing zeros; zero has no digits.
struct Decimal15 {
  char digits[20];
  int count = 0;
  int exponent = 0;
};

// Scientific format with 14 decimals yields 15 significant digits. 0.00125 is printed as
// 1.25000000000000e-03 and becomes digits 125 with exponent -2, meaning 0.125 x 10^-2.
void ToDecimal15(double magnitude, Decimal15& d) {
  d.count = 0;
  d.exponent = 0;
  if (magnitude == 0) return;
  char buffer[40];
  const auto converted = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14);
  const char* e = std::find(buffer, converted.ptr, 'e');
  for (const char* p = buffer; p < e; ++p)
    if (*p != '.') d.digits[d.count++] = *p;
  const char* exponentText = e + 1;
  // from_chars does not accept a leading plus sign, so it is stepped over.
  if (exponentText < converted.ptr && *exponentText == '+') ++exponentText;
  int exponent = 0;
  std::from_chars(exponentText, converted.ptr, exponent);
  // The printed form has one digit before the point and Decimal15 has none, hence one more.
  d.exponent = exponent + 1;
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
  if (d.count == 0) d.exponent = 0;
}

// Ties away from zero on the decimal digits.
void RoundToFraction(Decimal15& d, int fractionDigits) {
  if (d.count == 0) return;
  // keep is the number of stored digits that survive. 9.96 to one decimal: digits 996, exponent 1,
  // keep 2; the 6 rounds up, both nines turn to zero, and the carry gives 1 with exponent 2, which
  // is 10.
  const int keep = d.exponent + fractionDigits;
  if (keep >= d.count) return;
  // The value is below a tenth of the last decimal's unit: 0.004 to one decimal has keep -1 and
  // becomes zero. With keep 0 the first digit still decides, so 0.06 becomes 0.1.
  if (keep < 0) {
    d.count = 0;
    d.exponent = 0;
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.count = keep;
  if (up) {
    int i = d.count - 1;
    while (i >= 0 && d.digits[i] == '9') {
      d.digits[i] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[i];
    } else {
      // All kept digits were nines, or none was kept: a new leading 1 goes in front and the number
      // gains a place.
      std::memmove(d.digits + 1, d.digits, static_cast<std::size_t>(d.count));
      d.digits[0] = '1';
      ++d.count;
      ++d.exponent;
    }
  }
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
  if (d.count == 0) d.exponent = 0;
}

// The digit of weight 10^(exponent - 1 - k).
inline char DigitAt(const Decimal15& d, int k) { return k >= 0 && k < d.count ? d.digits[k] : '0'; }

// Enough for the longest fixed number: a sign, 19 integer digits, the separator and 15 decimals
// make 36 characters.
constexpr int kNumberBuffer = 64;

// Length written, or -1 when the value needs the general formatter.
int WriteGeneral(char* out, double value, char separator) {
  if (!std::isfinite(value)) return -1;
  Decimal15 d;
  ToDecimal15(std::fabs(value), d);
  char* p = out;
  // Negative zero also lands here and is written without a sign.
  if (d.count == 0) {
    *p++ = '0';
    return 1;
  }
  if (value < 0) *p++ = '-';
  // Exponent form is used beyond 15 integer digits and below 0.0001: 0.0001 has exponent -3 and is
  // written out, while 0.00001 has -4 and becomes 1E-5.
  if (d.exponent > 15 || d.exponent < -3) {
    *p++ = d.digits[0];
    if (d.count > 1) {
      *p++ = separator;
      std::memcpy(p, d.digits + 1, static_cast<std::size_t>(d.count - 1));
      p += d.count - 1;
    }
    *p++ = 'E';
    p = std::to_chars(p, out + kNumberBuffer, d.exponent - 1).ptr;
  } else if (d.exponent <= 0) {
    *p++ = '0';
    *p++ = separator;
    for (int k = d.exponent; k < 0; ++k) *p++ = '0';
    std::memcpy(p, d.digits, static_cast<std::size_t>(d.count));
    p += d.count;
  } else {
    // Places behind the stored digits are filled with zeros: 1200 is stored as 12 with exponent 4.
    for (int k = 0; k < d.exponent; ++k) *p++ = DigitAt(d, k);
    if (d.count > d.exponent) {
      *p++ = separator;
      std::memcpy(p, d.digits + d.exponent, static_cast<std::size_t>(d.count - d.exponent));
      p += d.count - d.exponent;
    }
  }
  return static_cast<int>(p - out);
}

// Returns -1 for values that are not finite, for magnitudes from 1e18 and for decimals outside
// 1..15. Otherwise 12.345 with two decimals has digits 12345 and keep 4; the 5 rounds up and
// "12.35" is written.
int WriteFixed(char* out, double value, int decimals, char separator) {
  const double magnitude = std::fabs(value);
  if (!std::isfinite(value) || magnitude >= 1e18 || decimals < 1 || decimals > 15) return -1;
  Decimal15 d;
  ToDecimal15(magnitude, d);
  RoundToFraction(d, decimals);
  char* p = out;
  // The sign is decided after rounding, so -0.04 with one decimal is written as 0.0 and not as
  // -0.0.
  if (value < 0 && d.count > 0) *p++ = '-';
  if (d.count == 0 || d.exponent <= 0) {
    *p++ = '0';
  } else {
    for (int k = 0; k < d.exponent; ++k) *p++ = DigitAt(d, k);
  }
  *p++ = separator;
  // Decimal j has index exponent - 1 + j. For 0.05 the exponent is -1: j = 1 gives index -1, read
  // as '0', and j = 2 gives the stored 5.
  for (int j = 1; j <= decimals; ++j) *p++ = d.count == 0 ? '0' : DigitAt(d, d.exponent - 1 + j);
  return static_cast<int>(p - out);
}

QString FixedPattern(int decimals) { return QStringLiteral("0.") + QString(qBound(1, decimals, 15), u'0'); }

}  // namespace

// Only infinities and NaN reach FloatToStr, as WriteGeneral handles every finite value itself.
void AppendGeneralNumber(QByteArray& out, double value, char separator) {
  char buffer[kNumberBuffer];
  const int length = WriteGeneral(buffer, value, separator);
  if (length < 0) {
    out += UnicodeToCp1252(FloatToStr(value));
    return;
  }
  out.append(buffer, length);
}

void AppendFixedNumber(QByteArray& out, double value, int decimals, char separator) {
  char buffer[kNumberBuffer];
  const int length = WriteFixed(buffer, value, decimals, separator);
  if (length < 0) {
    // FormatFloat takes no separator argument, so the guard stays in scope around the call.
    const DecimalPointGuard guard{QChar::fromLatin1(separator)};
    out += UnicodeToCp1252(FormatFloat(FixedPattern(decimals), value));
    return;
  }
  out.append(buffer, length);
}

namespace {

constexpr uint64_t kIntegerPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// value / Divisor, halves rounded up.
template <uint64_t Divisor>
inline uint64_t RoundedQuotient(uint64_t value) {
  // The remainder is doubled and compared instead of adding half the divisor first: for divisor
  // 10000, a remainder of 5000 rounds up and 4999 does not.
  const uint64_t quotient = value / Divisor;
  return (value - quotient * Divisor) * 2 >= Divisor ? quotient + 1 : quotient;
}

// WriteFixed(value, 8, '.') for a float, in integer arithmetic. A float of
// magnitude 1..999 is M x 2^E exactly (M < 2^24, -23 <= E <= -14), so
// value x 10^8 = M x 5^8 / 2^j with j = -(8 + E) fits 64 bits even scaled by
// the few further decimals that the first rounding to 15 significant digits
// keeps (ties to even there, as that rounding does; ties away from zero at
// the 8th decimal).
int WriteFloatFixed8(char* out, float value) {
  const float magnitude = std::fabs(value);
  if (magnitude == 0) {
    std::memcpy(out, "0.00000000", 10);
    return 10;
  }
  // The negated test also sends NaN to WriteFixed, which answers -1.
  if (!(magnitude >= 1.0f && magnitude < 1000.0f)) return WriteFixed(out, value, 8, '.');
  // magnitude = m x 2^(e - 23) with the 24-bit mantissa m and 0 <= e <= 9.
  const uint32_t bits = std::bit_cast<uint32_t>(magnitude);
  const int e = static_cast<int>(bits >> 23) - 127;
  const uint64_t m = (bits & 0x7FFFFFu) | 0x800000u;
  const int j = 15 - e;
  const int integerDigits = magnitude < 10.0f ? 1 : magnitude < 100.0f ? 2 : 3;
  // Integer digits, 8 decimals and extra add up to 15 significant digits. For 12.5 that is 2 + 8 +
  // 5: e is 3, j is 12, and kept becomes 125000000000000; dividing by 10^5 gives z = 1250000000,
  // written as 12.50000000.
  const int extra = 7 - integerDigits;
  const uint64_t scaled = m * 390625u * kIntegerPowersOfTen[extra];
  uint64_t kept = scaled >> j;
  // The bits shifted out decide the first rounding; half is exactly the middle between two
  // neighbours.
  const uint64_t rest = scaled & ((uint64_t(1) << j) - 1);
  const uint64_t half = uint64_t(1) << (j - 1);
  if (rest > half || (rest == half && (kept & 1))) ++kept;
  uint64_t z = 0;
  switch (extra) {  // constant divisors compile to multiplications
    case 4:
      z = RoundedQuotient<10000>(kept);
      break;
    case 5:
      z = RoundedQuotient<100000>(kept);
      break;
    default:
      z = RoundedQuotient<1000000>(kept);
      break;
  }

  char* p = out;
  if (value < 0) *p++ = '-';
  p = std::to_chars(p, p + 8, z / 100000000u).ptr;
  *p++ = '.';
  uint32_t fraction = static_cast<uint32_t>(z % 100000000u);
  // The eight decimals are filled in pairs from the right, so leading zeros come out by
  // themselves: 5000000 becomes 05000000.
  for (int k = 6; k >= 0; k -= 2) {
    std::memcpy(p + k, kDigitPairs + 2 * (fraction % 100), 2);
    fraction /= 100;
  }
  p += 8;
  return static_cast<int>(p - out);
}

}  // namespace

// Builds the coordinate line directly: 12.5, 8 and 300 give "12.50000000;8.00000000;300". If
// either coordinate cannot be written this way, the whole line comes from FormatLine.
QString TrackPointLineOf(float latitude, float longitude, int altitude) {
  char buffer[3 * kNumberBuffer];
  int length = WriteFloatFixed8(buffer, latitude);
  if (length < 0) return TrackPointList::FormatLine(latitude, longitude, altitude);
  char* p = buffer + length;
  *p++ = ';';
  length = WriteFloatFixed8(p, longitude);
  if (length < 0) return TrackPointList::FormatLine(latitude, longitude, altitude);
  p += length;
  *p++ = ';';
  p = std::to_chars(p, buffer + sizeof buffer, altitude).ptr;
  return QString::fromLatin1(buffer, p - buffer);
}

// ---- Writing --------------------------------------------------------------------

namespace {

// Grows one byte buffer without per-append bookkeeping of QByteArray.
class TextBuilder {
 public:
  // The buffer is resized, not just reserved, because text is written through its data pointer;
  // size_ alone says how much of it is valid.
  explicit TextBuilder(qsizetype capacity) { buffer_.resize(qMax<qsizetype>(capacity, 256)); }

  // Makes room for n bytes but does not count them: the caller adds what it really wrote to size_.
  // The pointer holds only until the next call, which may move the buffer.
  char* Room(qsizetype n) {
    if (size_ + n > buffer_.size()) buffer_.resize(qMax(buffer_.size() * 2, size_ + n));
    return buffer_.data() + size_;
  }
  void Char(char c) {
    *Room(1) = c;
    ++size_;
  }
  void Tab() { Char('\t'); }
  void EndLine() {
    char* p = Room(2);
    p[0] = '\r';
    p[1] = '\n';
    size_ += 2;
  }
  void Latin1(QLatin1String text) {
    std::memcpy(Room(text.size()), text.data(), static_cast<std::size_t>(text.size()));
    size_ += text.size();
  }
  void Int(int64_t value) {
    char* p = Room(24);
    size_ += std::to_chars(p, p + 24, value).ptr - p;
  }
  void Rounded(double value) { Int(Round(value)); }
  void Fixed(double value, int decimals, char separator) {
    char* p = Room(kNumberBuffer);
    const int length = WriteFixed(p, value, decimals, separator);
    if (length >= 0) {
      size_ += length;
      return;
    }
    QByteArray slow;
    AppendFixedNumber(slow, value, decimals, separator);
    Bytes(slow);
  }
  void General(double value, char separator) {
    char* p = Room(kNumberBuffer);
    const int length = WriteGeneral(p, value, separator);
    if (length >= 0) {
      size_ += length;
      return;
    }
    QByteArray slow;
    AppendGeneralNumber(slow, value, separator);
    Bytes(slow);
  }
  // A coordinate of a position. A bare "0" is what a sample without a
  // position holds, so a position on the equator or the prime meridian
  // keeps a decimal part that tells it apart.
  void Coordinate(double value, char separator) {
    if (value == 0) {
      const char zero[] = {'0', separator, '0'};
      std::memcpy(Room(3), zero, 3);
      size_ += 3;
      return;
    }
    General(value, separator);
  }
  void Bytes(const QByteArray& bytes) {
    std::memcpy(Room(bytes.size()), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    size_ += bytes.size();
  }
  // Texts as Windows-1252 with TAB, CR and LF turned into blanks.
  void Text(const QString& text) {
    const qsizetype n = text.size();
    const QChar* data = text.constData();
    char* p = Room(n);
    for (qsizetype i = 0; i < n; ++i) {
      const char16_t c = data[i].unicode();
      // The ASCII bytes written so far were not yet counted in size_, so the converted text simply
      // overwrites them from the start.
      if (c >= 0x80) {
        Bytes(UnicodeToCp1252(ProfileFieldText(text)));
        return;
      }
      p[i] = c == u'\t' || c == u'\r' || c == u'\n' ? ' ' : static_cast<char>(c);
    }
    size_ += n;
  }

  QByteArray Take() {
    // Cuts off the unused room. size_ is not reset, so the builder must not be used after this.
    buffer_.resize(size_);
    return std::move(buffer_);
  }

 private:
  QByteArray buffer_;
  qsizetype size_ = 0;
};

// Latitude and longitude of a coordinate line ("lat;lon;alt", decimal point).
bool CoordinatesOfLine(const QString& line, double& latitude, double& longitude) {
  // The fast path wants exactly three non-empty fields of digits, points and minus signs that
  // convert completely; every other line, including one with an exponent, goes to ParseLine.
  const QChar* data = line.constData();
  const qsizetype n = line.size();
  double values[3];
  qsizetype start = 0;
  // The length limit guarantees that each field fits the 128-byte buffer below.
  bool fast = n < 120;
  for (int field = 0; fast && field < 3; ++field) {
    qsizetype end = start;
    while (end < n && data[end] != u';') ++end;
    // The first two fields must end at a semicolon and the third at the end of the line; equal
    // truth values mean the opposite happened.
    if ((field < 2) == (end >= n) || end == start) {
      fast = false;
      break;
    }
    char buffer[128];
    for (qsizetype i = start; i < end; ++i) {
      const char16_t c = data[i].unicode();
      if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-')) {
        fast = false;
        break;
      }
      buffer[i - start] = static_cast<char>(c);
    }
    if (!fast) break;
    const char* last = buffer + (end - start);
    const auto result = std::from_chars(buffer, last, values[field]);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(values[field])) fast = false;
    start = end + 1;
  }
  if (!fast) {
    double altitude = 0;
    return TrackPointList::ParseLine(line, latitude, longitude, altitude);
  }
  latitude = values[0];
  longitude = values[1];
  return true;
}

}  // namespace

// text is emptied first, so a false return leaves it empty. The fields follow the newest layout
// that ProfileReader expects; their number and order on each line must stay in step with it.
bool BuildProfileText(QByteArray& text, const std::function<void(int)>& progress) {
  text.clear();
  if (!Recording || !RecordingInfo) return false;
  // -1 stands for a recording without samples and is written without sample lines; the upper bound
  // matches the number of samples the reader accepts.
  if (LastSample < -1 || LastSample >= MaxProfileSamples) return false;
  const TKVQType& r = *Recording;
  const THRMGenType& info = *RecordingInfo;
  const char sep = ProfileDecimalSeparator();

  // About 100 bytes per sample is only a starting size; TextBuilder grows when long texts need
  // more.
  TextBuilder out(qsizetype(LastSample + 2) * 100 + 4096);
  out.Latin1(ProfileMagic);
  out.EndLine();

  // Header.
  out.Int(ProfileFileVersion);
  out.Tab();
  out.Int(info.MaxAltitude);
  out.Tab();
  out.Int(info.MinAltitude);
  out.Tab();
  out.Int(Options.ChartHeight);
  out.Tab();
  out.Int(Options.ChartWidth);
  out.Tab();
  out.Rounded(Options.XScale);
  out.Tab();
  out.Int(Options.YScale);
  out.Tab();
  out.Rounded(Options.AltitudeScale * 100);
  out.EndLine();

  // Samples; coordinates come from line i of the coordinate list.
  const QStringList& coordinates = GPSCoordList.Lines();
  for (int i = 0; i <= LastSample; ++i) {
    // Called at samples 0, 4096, 8192 and so on, as the low twelve bits are zero there.
    if (progress && (i & 4095) == 0) progress(i);
    out.Int(r.HeartRate[i]);
    out.Tab();
    // Speed and distance are stored as whole hundredths, so 25.34 is written as 2534. ReadSample
    // divides speeds by 100 only from version 105 on.
    out.Rounded(r.Speed[i] * 100);
    out.Tab();
    out.Rounded(r.Distance[i] * 100);
    out.Tab();
    out.Int(r.Altitude[i]);
    out.Tab();
    out.Int(r.Surface[i]);
    out.Tab();
    out.Int(r.Symbol[i]);
    out.Tab();
    out.Fixed(r.Temperature[i], 1, sep);
    out.Tab();
    out.Text(r.TimeText[i]);
    out.Tab();
    out.Text(r.Comment[i]);
    out.Tab();
    out.Text(r.Snapshot[i]);
    out.Tab();
    out.Int(r.Cadence[i]);
    out.Tab();
    out.Fixed(r.Power[i], 1, sep);
    out.Tab();
    double latitude = 0, longitude = 0;
    // A line at (0, 0) is the list's sample without a fix.
    if (i < coordinates.size() && CoordinatesOfLine(coordinates.at(i), latitude, longitude) &&
        (latitude != 0 || longitude != 0)) {
      out.Coordinate(latitude, sep);
      out.Tab();
      out.Coordinate(longitude, sep);
    } else {
      // Two bare zeros mark a sample without a position; IsMissingCoordinate recognises this exact
      // text.
      out.Latin1(QLatin1String("0\t0"));
    }
    out.EndLine();
  }
  out.Latin1(ProfileSectionEnd);
  out.EndLine();

  // Summary group.
  out.Rounded(info.Distance * 100);
  out.Tab();
  out.Int(info.Ascent);
  out.Tab();
  out.Int(info.Descent);
  out.Tab();
  out.Rounded(info.MaxSpeed * 100);
  out.Tab();
  out.Rounded(info.AvgSpeed * 100);
  out.Tab();
  out.Int(info.AvgHeartRate);
  out.Tab();
  out.Int(info.PeakHeartRate);
  out.Tab();
  out.Int(LastSample);
  out.Tab();
  out.Int(info.PeakHeartRatePercent);
  out.Tab();
  out.Int(info.AvgHeartRatePercent);
  out.Tab();
  out.Int(info.MaxHeartRate);
  out.Tab();
  out.Fixed(info.MinTemperature, 1, sep);
  out.Tab();
  out.Fixed(info.MaxTemperature, 1, sep);
  out.Tab();
  out.Int(Options.AltitudeAxisFloor);
  out.Tab();
  out.Text(info.MovingTime);
  out.Tab();
  out.Fixed(info.AvgMovingSpeed, 2, sep);
  out.Tab();
  out.Fixed(info.AvgTemperature, 2, sep);
  out.EndLine();

  out.Text(info.Date);
  out.Tab();
  out.Text(info.StartTime);
  out.Tab();
  out.Text(info.Duration);
  out.Tab();
  out.Int(info.Level);
  out.Tab();
  out.Int(info.Category);
  out.Tab();
  out.Text(info.TourName);
  out.EndLine();

  for (int k = 0; k < 5; ++k) {
    if (k > 0) out.Tab();
    out.Int(Options.ZoneTime[k]);
  }
  out.EndLine();

  // The first field is constant and the reader uses only the second. Without an active background
  // the path is left empty, but the line must still be written because the lines are taken by
  // position.
  out.Latin1(QLatin1String("0\t"));
  if (Options.BackgroundActive) out.Text(Options.BackgroundPicturePath);
  out.EndLine();

  out.Int(info.Interval);
  out.Tab();
  out.Int(Options.DataSourceType);
  out.Tab();
  out.Text(info.Link);
  out.EndLine();

  // Each note has its own line even when it is empty, since the reader takes two lines here from
  // version 9 on.
  out.Text(info.Note1);
  out.EndLine();
  out.Text(info.Note2);
  out.EndLine();
  out.Latin1(ProfileSectionEnd);
  out.EndLine();

  // Markers. An empty text would end the marker section for older readers,
  // so it is written as one blank (read back as empty).
  const int markers = qMin<int>(MarkerCount, MaxMarkers);
  for (int k = 1; k <= markers; ++k) {
    out.Rounded(r.MarkerDistance[k] * 100);
    out.Tab();
    out.Int(r.MarkerKind[k]);
    out.Tab();
    if (r.MarkerText[k].isEmpty())
      out.Char(' ');
    else
      out.Text(r.MarkerText[k]);
    out.EndLine();
  }
  out.Latin1(ProfileSectionEnd);
  out.EndLine();

  // The comments run to the end of the file without an end line, so a comment line may equal
  // ProfileSectionEnd without cutting the rest off.
  for (const QString& line : CommentLines) {
    out.Text(line);
    out.EndLine();
  }
  text = out.Take();
  return true;
}

// ---- Reading --------------------------------------------------------------------

namespace {

template <typename T>
T Clamped(int value) {
  // Out-of-range numbers stop at the nearest limit instead of wrapping: for uint16_t, -5 becomes 0
  // and 70000 becomes 65535.
  return static_cast<T>(std::clamp<int>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// A temperature beyond the range of the stored float would be saved as "INF",
// which no load takes back: such a number counts as none (0), as a text that
// is no number does.
float StoredTemperature(double value) {
  const float stored = static_cast<float>(value);
  return std::isfinite(stored) ? stored : 0.0f;
}

// The text is compared, not the value: "0" means no position, while the "0" with a decimal part
// that Coordinate writes is a real zero.
bool IsMissingCoordinate(QByteArrayView field) { return field.isEmpty() || field == "0"; }

// True when the coordinate list writes the value as zero (eight decimals).
bool IsListZero(float value) {
  if (value == 0) return true;
  // Whatever rounds to zero at eight decimals is far below this limit, so ordinary coordinates are
  // ruled out without being formatted. NaN is no zero either.
  if (!(std::fabs(value) < 1e-7f)) return false;
  char buffer[kNumberBuffer];
  const int length = WriteFloatFixed8(buffer, value);
  return length > 0 && std::all_of(buffer, buffer + length, [](char c) { return c == '0' || c == '.' || c == '-'; });
}

// The coordinates of the samples, one point per sample: a sample without a
// fix repeats the fix before it, samples before the first fix get (0, 0)
// and are then given the first fix by FixLeadingPoints. Only the coordinate
// lines are filled: the altitude channel stays as the file holds it.
class TrackCollector {
 public:
  // Must be called with rising indexes from 0 without gaps, because count_ is taken from the last
  // index; ReadSamples keeps the index below MaxProfileSamples.
  void Add(int index, bool hasFix, double latitude, double longitude, int altitude) {
    // Allocated at the first sample, so files without position columns do not pay for the point
    // arrays.
    if (!points_) points_ = std::make_unique<TGPSPoints>();
    // A fix whose coordinate line reads (0, 0) is no fix: the list's (0, 0)
    // is a sample without one, and so it is saved.
    if (hasFix && IsListZero(static_cast<float>(latitude)) && IsListZero(static_cast<float>(longitude)))
      hasFix = false;
    if (hasFix) {
      latitude_ = static_cast<float>(latitude);
      longitude_ = static_cast<float>(longitude);
      anyFix_ = true;
    }
    // Only the altitude in the coordinate line is set to 0 outside -600..25000; Recording keeps
    // the value from the file.
    if (altitude > 25000 || altitude < -600) altitude = 0;
    points_->Latitude[index] = latitude_;
    points_->Longitude[index] = longitude_;
    points_->Altitude[index] = altitude;
    count_ = index + 1;
  }

  // Hands the points to GPSCoordList; a track without any fix makes no list.
  void Finish() {
    // Without a fix GPSCoordList is not touched at all, so whatever it held before stays.
    if (!anyFix_ || !points_) return;
    QStringList lines;
    lines.reserve(count_);
    for (int k = 0; k < count_; ++k)
      lines.append(TrackPointLineOf(points_->Latitude[k], points_->Longitude[k], points_->Altitude[k]));
    GPSCoordList.SetLines(lines);
    points_->PointCount = count_;
    points_->FixLeadingPoints(false);
  }

 private:
  std::unique_ptr<TGPSPoints> points_;
  int count_ = 0;
  bool anyFix_ = false;
  float latitude_ = 0;
  float longitude_ = 0;
};

// Reads one profile from front to back, filling Recording, ImportBuffer, RecordingInfo, Options
// and the marker and comment globals as it goes. A failure midway does not undo what was stored,
// so the caller must treat the recording as partly filled unless the status is Ok.
class ProfileReader {
 public:
  explicit ProfileReader(ProfileLines& lines) : lines_(lines), sep_(ProfileDecimalSeparator()) {}

  ProfileReadResult Read() {
    if (!Recording || !ImportBuffer || !RecordingInfo) return result_;
    Next();
    if (line_ != ProfileMagic) return Finish(ProfileReadStatus::WrongMagic);
    if (!ReadHeader()) return Finish(ProfileReadStatus::BadData);
    // ReadHeader leaves before storing anything for a refused version, so only the result tells of
    // it.
    if (result_.gate == ProfileVersionGate::Refused) return Finish(ProfileReadStatus::RefusedVersion);
    const bool samplesRead = ReadSamples();
    // Runs even when a sample failed, so the track holds the samples read up to there.
    track_.Finish();
    if (!samplesRead || !ReadSummaryGroup() || !ReadMarkers()) return Finish(ProfileReadStatus::BadData);
    ReadComments();

    const int n = result_.sampleLinesRead;
    // In versions 0 to 3 the last line before the section end is no sample: ten lines give
    // LastSample 8, in later versions 9. Without lines the result is -1.
    LastSample = qMax(-1, v_ <= 3 ? n - 2 : n - 1);
    ImportLastSample = LastSample;
    // Needs LastSample from above and the duration from the summary group, so it comes last.
    RestoreDays();
    return Finish(ProfileReadStatus::Ok);
  }

 private:
  ProfileReadResult Finish(ProfileReadStatus status) {
    result_.status = status;
    return result_;
  }

  void Next() { line_ = lines_.ReadLine(); }

  // The file keeps the times of day and the duration: the days of a tour
  // whose nights its clock does not show come back from the duration, for
  // the recording and beside the import buffer's samples.
  void RestoreDays() {
    // clocks_ is filled only when the layout has a time column; without one value for each sample
    // there is nothing to restore.
    if (LastSample < 1 || static_cast<int>(clocks_.size()) <= LastSample) return;
    // Drops the entry of the closing line that is no sample in versions 2 and 3.
    clocks_.resize(static_cast<size_t>(LastSample) + 1);
    if (AddDaysOfDuration(Recording->Seconds.data(), clocks_, RecordingInfo->Duration))
      GiveRecordingDays(*ImportBuffer, Recording->Seconds, LastSample);
  }

  bool ReadHeader() {
    Next();
    QByteArrayView f[8];
    SplitProfileLine(line_, 7, f);
    int version = 0, maxAltitude = 0, minAltitude = 0, height = 0, width = 0, yScale = 0;
    double xScale = 0, altitudeScale = 0;
    // The version is parsed before the rest, so a refused file is reported as such even when its
    // other header fields do not read.
    if (!ProfileToInt(f[0], version)) return false;
    result_.storedVersion = version;
    result_.gate = ClassifyProfileVersion(version);
    // v_ steers every later step, from the sample columns to whether there is a marker section.
    result_.rulesVersion = v_ = ProfileRulesVersion(version);
    if (result_.gate == ProfileVersionGate::Refused) return true;
    // All numbers are parsed before the first one is stored, so a bad header changes neither
    // RecordingInfo nor Options.
    if (!ProfileToInt(f[1], maxAltitude) || !ProfileToInt(f[2], minAltitude) || !ProfileToInt(f[3], height) ||
        !ProfileToInt(f[4], width) || !ProfileToFloat(f[5], sep_, xScale) || !ProfileToInt(f[6], yScale) ||
        !ProfileToFloat(f[7], sep_, altitudeScale))
      return false;
    RecordingInfo->MaxAltitude = maxAltitude;
    RecordingInfo->MinAltitude = minAltitude;
    Options.ChartHeight = Clamped<quint16>(height);
    Options.ChartWidth = Clamped<quint16>(width);
    Options.XScale = xScale;
    Options.SectionLength = xScale;
    Options.YScale = Clamped<quint16>(yScale);
    // Stored as a percentage: 150 means a scale of 1.5.
    Options.AltitudeScale = altitudeScale * 0.01;
    Options.AltitudeScaleSaved = Options.AltitudeScale;
    return true;
  }

  bool ReadSamples() {
    layout_ = ProfileSampleLayoutFor(v_);
    int n = 0;
    while (!lines_.EndOfList()) {
      line_ = lines_.ReadLine(layout_.separators, fields_.data());
      if (line_ == ProfileSectionEnd) break;
      // Checked before the sample is read, so the index stays within the arrays. A file with
      // exactly MaxProfileSamples lines still passes.
      if (n >= MaxProfileSamples) {
        result_.tooManySamples = true;
        return false;
      }
      if (!ReadSample(n)) return false;
      result_.sampleLinesRead = ++n;
    }
    // Takes the distance of the last line but one: with ten lines that is index 8. qMax keeps
    // files with no line or a single line at index 0.
    result_.fullDistance = Recording->Distance[qMax(0, n - 2)];
    return true;
  }

  bool ReadSample(int i) {
    const std::array<QByteArrayView, MaxProfileFields>& f = fields_;
    ProfileSampleNumbers numbers;
    if (!ReadProfileSampleNumbers(f.data(), layout_, sep_, numbers)) return false;
    // The names bind by position to the members of ProfileSampleNumbers, so their order there must
    // match this list; swapping two of the same type would still compile.
    const auto [heartRate, altitude, surface, symbol, cadence, speed, distance, temperature, power] = numbers;
    bool hasFix = false;
    double latitude = 0, longitude = 0;
    if (layout_.latitude >= 0) {
      const QByteArrayView la = f[layout_.latitude];
      const QByteArrayView lo = f[layout_.longitude];
      // One missing coordinate makes the whole position missing. Two present ones must both be
      // numbers, or the load fails.
      if (!IsMissingCoordinate(la) && !IsMissingCoordinate(lo)) {
        if (!ProfileToFloat(la, sep_, latitude) || !ProfileToFloat(lo, sep_, longitude)) return false;
        hasFix = true;
      }
    }

    TKVQType& r = *Recording;
    THRMType& b = *ImportBuffer;
    r.HeartRate[i] = Clamped<uint16_t>(heartRate);
    r.Speed[i] = speed / layout_.speedDivisor;
    r.Distance[i] = distance / 100;
    r.Altitude[i] = altitude;
    r.Surface[i] = Clamped<uint8_t>(surface);
    r.Symbol[i] = Clamped<uint16_t>(symbol);
    r.Temperature[i] = temperature;
    if (layout_.time >= 0) {
      const QByteArrayView time = f[layout_.time];
      r.TimeText[i] = ProfileTextOf(time);
      // A text that is no time keeps the clock of the sample before.
      int clock = 0;
      if (ProfileClockSeconds(time, clock)) clock_ = clock;
      r.Seconds[i] = elapsed_.Next(clock_);
      // The clock kept from an earlier sample is pushed as well, so clocks_ has one entry per line
      // and its index equals the sample's.
      clocks_.push_back(clock_);
    }
    if (layout_.comment >= 0) r.Comment[i] = ProfileTextOf(f[layout_.comment]);
    if (layout_.snapshot >= 0) r.Snapshot[i] = ProfileTextOf(f[layout_.snapshot]);
    r.Cadence[i] = Clamped<uint16_t>(cadence);
    r.Power[i] = power;
    if (layout_.latitude >= 0) track_.Add(i, hasFix, latitude, longitude, altitude);

    b.Speed[i] = r.Speed[i];
    b.TimeText[i] = r.TimeText[i];
    // Skips the assignment when both are null, the common case, yet still clears a comment left in
    // the buffer from before.
    if (!r.Comment[i].isNull() || !b.Comment[i].isNull()) b.Comment[i] = r.Comment[i];
    b.Temperature[i] = r.Temperature[i];
    b.HeartRate[i] = r.HeartRate[i];
    b.Cadence[i] = r.Cadence[i];
    b.Distance[i] = r.Distance[i];
    b.Altitude[i] = r.Altitude[i];
    return true;
  }

  // The number of lines grows with the version: two up to version 3, three from 4, four from 7,
  // five from 8 and seven from 9. The last Next of a pass takes the section end; if a pass is
  // repeated, its values replace the earlier ones.
  bool ReadSummaryGroup() {
    do {
      Next();
      if (!ReadSummaryLine()) return false;
      Next();
      ReadDateLine();
      if (v_ >= 4) {
        Next();
        if (!ReadZoneLine()) return false;
      }
      if (v_ >= 7) {
        Next();
        QByteArrayView f[2];
        SplitProfileLine(line_, 1, f);
        result_.backgroundPicture = ProfileTextOf(f[1]);
      }
      if (v_ >= 8) {
        Next();
        if (!ReadIntervalLine()) return false;
      }
      if (v_ >= 9) {
        Next();
        RecordingInfo->Note1 = ProfileTextOf(line_);
        Next();
        RecordingInfo->Note2 = ProfileTextOf(line_);
      }
      Next();
    } while (line_ != ProfileSectionEnd && !lines_.EndOfList());
    // Files before version 8 have no interval line, so the interval is the time between samples 1
    // and 2: with 5 and 10 seconds it is 5.
    if (v_ < 8) {
      RecordingInfo->Interval = static_cast<uint16_t>(Recording->Seconds[2] - Recording->Seconds[1]);
    }
    return true;
  }

  bool ReadSummaryLine() {
    // Field 16 has two meanings: the energy in version 11 and the average temperature from version
    // 103 on.
    const bool withField16 = v_ == 11 || v_ >= 103;
    const int separators = v_ == 0 ? 10 : v_ <= 2 ? 12 : withField16 ? 16 : 15;
    QByteArrayView f[MaxProfileFields];
    SplitProfileLine(line_, separators, f);
    THRMGenType& info = *RecordingInfo;
    double distance = 0, maxSpeed = 0, avgSpeed = 0;
    int ascent = 0, descent = 0, avgHeartRate = 0, peakHeartRate = 0, peakPercent = 0, avgPercent = 0, maxHeartRate = 0;
    // f[7], the stored last sample, is left out on purpose: the count of lines read decides.
    if (!ProfileToFloat(f[0], sep_, distance) || !ProfileToInt(f[1], ascent) || !ProfileToInt(f[2], descent) ||
        !ProfileToFloat(f[3], sep_, maxSpeed) || !ProfileToFloat(f[4], sep_, avgSpeed) ||
        !ProfileToInt(f[5], avgHeartRate) || !ProfileToInt(f[6], peakHeartRate) || !ProfileToInt(f[8], peakPercent) ||
        !ProfileToInt(f[9], avgPercent) || !ProfileToInt(f[10], maxHeartRate))
      return false;
    info.Distance = distance / 100;
    info.Ascent = ascent;
    info.Descent = descent;
    info.MaxSpeed = maxSpeed / 100;
    info.AvgSpeed = avgSpeed / 100;
    info.AvgHeartRate = avgHeartRate;
    info.PeakHeartRate = peakHeartRate;
    info.PeakHeartRatePercent = Clamped<uint16_t>(peakPercent);
    info.AvgHeartRatePercent = Clamped<uint16_t>(avgPercent);
    info.MaxHeartRate = maxHeartRate;
    // Raised to the last line read and, where that line is no sample
    // (versions 0 to 3), to the last sample as well: the file saved from
    // this recording ends with that sample, and loading it must find the
    // same distance.
    const int n = result_.sampleLinesRead;
    // LastSample is not set yet at this point, so the lines read so far are used.
    if (n > 0 && info.Distance < Recording->Distance[n - 1]) info.Distance = Recording->Distance[n - 1];
    if (v_ <= 3 && n > 1 && info.Distance < Recording->Distance[n - 2]) info.Distance = Recording->Distance[n - 2];
    if (v_ >= 1) {
      double lowest = 0, highest = 0;
      // Unlike the numbers above, a temperature that does not read counts as 0 and does not fail
      // the load.
      info.MinTemperature = ProfileToFloat(f[11], sep_, lowest) ? StoredTemperature(lowest) : 0.0f;
      info.MaxTemperature = ProfileToFloat(f[12], sep_, highest) ? StoredTemperature(highest) : 0.0f;
    }
    if (v_ >= 3) {
      int floor = 0;
      double movingSpeed = 0;
      if (!ProfileToInt(f[13], floor) || !ProfileToFloat(f[15], sep_, movingSpeed)) return false;
      Options.AltitudeAxisFloor = floor;
      info.MovingTime = ProfileTextOf(f[14]);
      info.AvgMovingSpeed = movingSpeed;
    }
    if (v_ == 11) {
      int energy = 0;
      if (!ProfileToInt(f[16], energy)) return false;
      info.Energy = energy;
    } else if (v_ >= 103) {
      double average = 0;
      if (!ProfileToFloat(f[16], sep_, average)) return false;
      info.AvgTemperature = StoredTemperature(average);
    }
    return true;
  }

  // This line cannot fail the load: an unreadable level or category becomes 0, and a date that
  // ExpandTwoDigitYear rejects is replaced by today's.
  void ReadDateLine() {
    QByteArrayView f[6];
    SplitProfileLine(line_, 5, f);
    THRMGenType& info = *RecordingInfo;
    info.Date = ProfileTextOf(f[0]);
    if (!ExpandTwoDigitYear(info.Date)) info.Date = FormatDateText(ClockToday());
    info.StartTime = ProfileTextOf(f[1]);
    info.Duration = ProfileTextOf(f[2]);
    int level = 0, category = 0;
    info.Level = ProfileToInt(f[3], level) ? Clamped<uint8_t>(level) : 0;
    info.Category = ProfileToInt(f[4], category) ? Clamped<uint8_t>(category) : 0;
    info.TourName = ProfileTextOf(f[5]);
  }

  bool ReadZoneLine() {
    QByteArrayView f[5];
    SplitProfileLine(line_, 4, f);
    // Collected first and stored only when all five read, so a bad line does not leave the zones
    // half replaced.
    int zones[5];
    for (int k = 0; k < 5; ++k)
      if (!ProfileToInt(f[k], zones[k])) return false;
    for (int k = 0; k < 5; ++k) Options.ZoneTime[k] = zones[k];
    return true;
  }

  bool ReadIntervalLine() {
    QByteArrayView f[3];
    SplitProfileLine(line_, 2, f);
    int interval = 0, kind = 0;
    if (!ProfileToInt(f[0], interval)) return false;
    RecordingInfo->Interval = Clamped<uint16_t>(interval);
    // A kind that is no number is taken from everything after the first TAB.
    QByteArrayView f2[2];
    SplitProfileLine(line_, 1, f2);
    // When neither reading gives a number, Options.DataSourceType keeps its value.
    if (ProfileToInt(f[1], kind) || ProfileToInt(f2[1], kind)) Options.DataSourceType = Clamped<quint8>(kind);
    RecordingInfo->Link = ProfileTextOf(f[2]);
    return true;
  }

  bool ReadMarkers() {
    // Before version 5 the comments follow the summary group directly; reading markers there would
    // swallow them.
    if (v_ < 5) return true;
    while (!lines_.EndOfList()) {
      Next();
      if (line_ == ProfileSectionEnd) break;
      QByteArrayView f[3];
      SplitProfileLine(line_, 2, f);
      double distance = 0;
      int kind = 0;
      if (!ProfileToFloat(f[0], sep_, distance) || !ProfileToInt(f[1], kind)) return false;
      // Surplus markers are skipped but still parsed, so the section is read to its end, and a bad
      // number among them still fails the load.
      if (MarkerCount >= MaxMarkers) continue;
      // Raised before use because slots count from 1. The markers are added to those already
      // counted, so MarkerCount must be 0 before a load.
      ++MarkerCount;
      Recording->MarkerDistance[MarkerCount] = distance / 100;
      Recording->MarkerKind[MarkerCount] = kind;
      // A single blank is how BuildProfileText writes an empty marker text.
      Recording->MarkerText[MarkerCount] = f[2] == " " ? QString() : ProfileTextOf(f[2]);
    }
    return true;
  }

  // The first line is appended without asking for the end, so CommentLines gains at least one
  // entry, an empty one when the text is over.
  void ReadComments() {
    Next();
    CommentLines.append(ProfileTextOf(line_));
    while (!lines_.EndOfList()) {
      Next();
      CommentLines.append(ProfileTextOf(line_));
    }
  }

  // Held by reference: line_ and fields_ point into its text, so it must outlive the reader.
  ProfileLines& lines_;
  const char sep_;
  QByteArrayView line_;
  ProfileReadResult result_;
  int v_ = 0;
  ProfileSampleLayout layout_;
  std::array<QByteArrayView, MaxProfileFields> fields_;
  ElapsedSecondsCounter elapsed_;
  int clock_ = 0;
  std::vector<int> clocks_;  // each sample's time of day as counted
  TrackCollector track_;
};

}  // namespace

// Each call starts with a new reader, so clock, track and line count begin afresh. The globals it
// fills are not reset here.
ProfileReadResult ReadProfile(ProfileLines& lines) { return ProfileReader(lines).Read(); }
