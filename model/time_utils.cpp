/*
 * Converts between clock texts, whole seconds, day counts and calendar dates, and works out the
 * hours to add to UTC. Clock texts are read in two ways: TryParseTimeOfDay accepts only a time
 * within one day, while HmsToSeconds and ParseHms also take longer durations. Calculations on day
 * counts go through DateOfDays, so a value that is no date shows as an invalid QDate. The current
 * time comes from ClockNow and the zone from CurrentSystemTimeZone, each of which looks at its
 * override first; code that asks the system directly would escape the tests' settings.
 */
#include "model/time_utils.h"

#include "model/options.h"
#include "model/recording.h"
#include "model/string_utils.h"
#include "platform/binary_codec.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"

#include <QFileInfo>
#include <QStringList>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

// Invalid by default, which means no override. It does not reach CurrentSystemTimeZone, which
// takes the offsets in force at the real current time.
QDateTime g_nowOverride;
std::optional<SystemTimeZoneInfo> g_zoneOverride;

// Calendar date of a day count; invalid for values that are no date.
QDate DateOfDays(double days) {
  if (!std::isfinite(days)) return {};
  return DateTimeFromDelphi(days).date();
}

// Accepts 0 to 9 only, not the other digits Unicode knows, and refuses an empty text, so "1..2024"
// fails as a date.
bool IsAsciiDigits(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  return true;
}

// A time of day "h:m" or "h:m:s" within one day, as the system's time parser
// accepts it.
// Read in place: the readers take the time of every sample.
bool TryParseTimeOfDay(const QString& text, int& seconds) {
  // "hh:mm:ss" as the readers write it, read at once.
  if (text.size() == 8) {
    const QChar* c = text.constData();
    const auto digit = [c](int k) { return c[k] >= QLatin1Char('0') && c[k] <= QLatin1Char('9'); };
    const auto two = [c](int k) { return (c[k].unicode() - u'0') * 10 + (c[k + 1].unicode() - u'0'); };
    if (digit(0) && digit(1) && c[2] == QLatin1Char(':') && digit(3) && digit(4) && c[5] == QLatin1Char(':') &&
        digit(6) && digit(7)) {
      // The shape is certain here, so a value out of range is final. Eight characters in another
      // shape go on to the general loop below.
      if (two(0) >= 24 || two(3) >= 60 || two(6) >= 60) return false;
      seconds = two(0) * 3600 + two(3) * 60 + two(6);
      return true;
    }
  }
  const QStringView trimmed = QStringView(text).trimmed();
  int values[3] = {0, 0, 0};
  int part = 0;
  int digits = 0;
  for (const QChar c : trimmed) {
    if (c == QLatin1Char(':')) {
      if (digits == 0 || ++part > 2) return false;
      digits = 0;
      continue;
    }
    // At most four digits a part keep the value at 9999 or less, so it cannot overflow before the
    // range check.
    if (c < QLatin1Char('0') || c > QLatin1Char('9') || ++digits > 4) return false;
    values[part] = values[part] * 10 + (c.unicode() - u'0');
  }
  // Needs at least one colon and digits after the last one: "7:05" gives 25,500, while "7" and
  // "7:" are refused.
  if (part < 1 || digits == 0) return false;
  if (values[0] >= 24 || values[1] >= 60 || values[2] >= 60) return false;
  seconds = values[0] * 3600 + values[1] * 60 + values[2];
  return true;
}

QDate LastSundayOnOrBefore(QDate date) {
  while (date.dayOfWeek() != Qt::Sunday) date = date.addDays(-1);
  return date;
}

int DaysInMonth(int year, int month) {
  static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && QDate::isLeapYear(year) ? 29 : days[month - 1];
}

}  // namespace

// ---- Seconds and "h:m:s" ----------------------------------------------------

int SecondsToHms(int Seconds, int& Hours, int& Minutes, int& Secs) {
  Hours = Seconds / 3600;
  Minutes = (Seconds % 3600) / 60;
  Secs = Seconds % 60;
  return Seconds / 60;
}

int SecondsToHmsWords(int Seconds, quint16& Hours, quint16& Minutes, quint16& Secs) {
  int h = 0, m = 0, s = 0;
  const int minutes = SecondsToHms(Seconds, h, m, s);
  // The casts keep the low 16 bits, so a part of -1 would come out as 65535; callers need Seconds
  // of 0 or more.
  Hours = static_cast<quint16>(h);
  Minutes = static_cast<quint16>(m);
  Secs = static_cast<quint16>(s);
  return minutes;
}

void WrapDaySeconds(int& Seconds) {
  // Same as subtracting a day while above one day; exactly 86,400 stays.
  if (Seconds > SecondsPerDay) Seconds = (Seconds - 1) % SecondsPerDay + 1;
}

int DaySecondsToHms(int Seconds, quint16& Hours, quint16& Minutes, quint16& Secs) {
  WrapDaySeconds(Seconds);
  SecondsToHmsWords(Seconds, Hours, Minutes, Secs);
  return Seconds;
}

int AddDaySeconds(int A, int B) {
  // Added in 64 bits and clamped, as an int sum could overflow before the wrap.
  int sum = static_cast<int>(
      std::clamp<int64_t>(int64_t(A) + B, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  WrapDaySeconds(sum);
  return sum;
}

// With Base 36,000, a Value of 90 becomes 36,090 with Add, and 36,090 becomes 90 without. Nothing
// wraps at midnight here.
int OffsetSeconds(int Base, int Value, bool Add) { return Add ? Base + Value : Value - Base; }

QString TwoDigits(int64_t Value) {
  return Value >= 0 && Value < 10 ? QLatin1Char('0') + QString::number(Value) : QString::number(Value);
}

double AverageKmh(double Km, int64_t Seconds) { return Seconds > 0 ? Km * 3600.0 / double(Seconds) : 0.0; }

QString EstimatedRideDuration(double Km) {
  const int64_t wholeKm = std::max<int64_t>(0, Round(Km));
  // Any remainder adds the half hour: 40 km give "02:00:00", 41 km already "02:30:00".
  return TwoDigits(wholeKm / 20) + (wholeKm % 20 != 0 ? QStringLiteral(":30:00") : QStringLiteral(":00:00"));
}

QString FormatHms(int Seconds) {
  quint16 h = 0, m = 0, s = 0;
  SecondsToHmsWords(Seconds, h, m, s);
  // The readers format a clock for every sample: the C library's formatter
  // costs a fraction of QString's.
  char text[24];
  const int length = std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", int(h), int(m), int(s));
  return QString::fromLatin1(text, length);
}

bool HmsToSeconds(const QString& Text, int& Seconds) {
  // The code below reads parts[0] to parts[2] unchecked, so it relies on SplitFields returning at
  // least three entries.
  const QStringList parts = SplitFields(2, QLatin1Char(':'), Text);
  int h = 0, m = 0, s = 0;
  if (!TryStrToInt(parts[0], h) || !TryStrToInt(parts[1], m) || !TryStrToInt(parts[2], s)) return false;
  // The parts are not held to clock ranges: "30:75:00" gives 112,500. The sum is made in 64 bits
  // so that large hours reach the range check intact.
  const int64_t total = int64_t(h) * 3600 + int64_t(m) * 60 + s;
  if (total < std::numeric_limits<int>::min() || total > std::numeric_limits<int>::max()) return false;
  Seconds = static_cast<int>(total);
  return true;
}

void ParseHms(const QString& Text, quint16& Hours, quint16& Minutes, quint16& Secs) {
  if (Text.isEmpty()) return;
  const int colon = Text.indexOf(QLatin1Char(':'));
  int value = 0;
  if (colon < 0 || !TryStrToInt(Text.left(colon), value)) return;
  Hours = static_cast<quint16>(value);
  // Minutes and seconds are taken by position, not by a second colon: in "7:05:09" they start 1
  // and 4 characters after the first one.
  if (!TryStrToInt(Text.mid(colon + 1, 2), value)) return;
  Minutes = static_cast<quint16>(value);
  if (!TryStrToInt(Text.mid(colon + 4, 2), value)) return;
  Secs = static_cast<quint16>(value);
}

bool TimeOfDaySeconds(const QString& Text, int& Seconds) { return TryParseTimeOfDay(Text, Seconds); }

std::optional<double> TimeOfDaySecondsOrNone(const QString& Text) {
  int seconds = 0;
  if (!TryParseTimeOfDay(Text, seconds)) return std::nullopt;
  return seconds;
}

double HmsTextToTime(const QString& Text) {
  int seconds = 0;
  if (TryParseTimeOfDay(Text, seconds)) return double(seconds) / SecondsPerDay;
  // Reached for durations of a day or more, such as "30:00:00", which gives 1.25. The zeros stand
  // for what ParseHms cannot read, so a text without a colon gives 0.
  quint16 h = 0, m = 0, s = 0;
  ParseHms(Text, h, m, s);
  return (double(h) * 3600 + double(m) * 60 + s) / SecondsPerDay;
}

bool HmsDifference(const QString& Start, const QString& Stop, bool Sum, int& Hours, int& Minutes, int& Secs) {
  if (Start.isEmpty()) return true;
  int start = 0, stop = 0;
  // Both texts are read before an output is written, which keeps the outputs unchanged on failure.
  if (!HmsToSeconds(Start, start) || !HmsToSeconds(Stop, stop)) return false;
  int64_t result;
  if (Sum) {
    result = int64_t(start) + stop;
  } else {
    result = int64_t(stop) - start;
    // From "23:50:00" to "00:10:00" the difference is -85,200, and the added day makes it 1,200,
    // or 20 minutes.
    if (stop < start) result += SecondsPerDay;
  }
  result = std::clamp<int64_t>(result, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  SecondsToHms(static_cast<int>(result), Hours, Minutes, Secs);
  return true;
}

QString TourEndTime() {
  int h = 0, m = 0, s = 0;
  // The result is not checked, because the outputs stay at zero when a text cannot be read, and
  // the end time then reads "00:00:00".
  if (RecordingInfo) HmsDifference(RecordingInfo->StartTime, RecordingInfo->Duration, true, h, m, s);
  // Takes off whole days, at most 51 of them: a start of "22:00:00" and a duration of "05:30:00"
  // make 27:30, shown as "03:30:00".
  for (int i = 0; i < 51 && h >= 24; ++i) h -= 24;
  return QString::asprintf("%.2d:%.2d:%.2d", h, m, s);
}

// ---- Dates ------------------------------------------------------------------

int64_t DiffSeconds(double A, double B) {
  double seconds = (A - B) * SecondsPerDay;
  if (!std::isfinite(seconds)) return 0;
  // Day counts near 45,000 carry about a microsecond of error: a difference
  // of 10 s must not come out as 9.
  const double nearest = std::nearbyint(seconds);
  // Only differences within 0.0001 s of a whole second are snapped: 9.99999 becomes 10, while 9.5
  // is still cut to 9.
  if (std::fabs(seconds - nearest) < 1e-4) seconds = nearest;
  // Just below the largest int64_t (about 9.22e18). Converting a double outside that range is
  // undefined, so the ends are handled before the cast.
  constexpr double limit = 9.2e18;
  if (seconds >= limit) return std::numeric_limits<int64_t>::max();
  if (seconds <= -limit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::trunc(seconds));
}

void YmdBetween(double A, double B, int& Years, int& Months, int& Days) {
  const QDate later = DateOfDays(A);
  const QDate earlier = DateOfDays(B);
  if (!later.isValid() || !earlier.isValid()) {
    Years = Months = Days = 0;
    return;
  }
  Years = later.year() - earlier.year();
  Months = later.month() - earlier.month();
  Days = later.day() - earlier.day();
  // From 15.11.2023 to 10.02.2024 the fields differ by 1, -9 and -5. Borrowing November's 30 days
  // gives 25 days and -10 months, and borrowing a year gives 0 years, 2 months and 25 days. Days
  // must come first, as their borrow can push the months below zero.
  if (Days < 0) {
    Days += DaysInMonth(later.year(), earlier.month());
    --Months;
  }
  if (Months < 0) {
    Months += 12;
    --Years;
  }
}

int YearOfDate(double DateTime) {
  const QDate date = DateOfDays(DateTime);
  return date.isValid() ? date.year() : 0;
}

bool FileYearText(const QString& FileName, QString& Text) {
  const QFileInfo info(FileName);
  // A folder is no file either: the result is false and Text keeps its value.
  if (!info.isFile()) return false;
  Text = QString::number(info.lastModified().date().year());
  return true;
}

double FileTimeOrNow(const QString& FileName) {
  const QFileInfo info(FileName);
  return DelphiFromDateTime(info.isFile() ? info.lastModified() : ClockNow());
}

QString DatedFileName(const QString& Suffix) {
  const QDate today = ClockToday();
  return QString::asprintf("%04d%02d%04d", today.year(), today.month(), today.day()) + Suffix;
}

QString TourNameFromDate(const QString& DateText, const QString& Suffix) {
  QDate date;
  if (!TryParseDateText(DateText, date)) {
    Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"),
                          QStringLiteral("Datumskonflikt: ") + DateText +
                              QStringLiteral("\r\rDer Tourname wird anhand des aktuellen "
                                             "Tagesdatum generiert!\rBitte korrigieren Sie das "
                                             "Tourdatum im Tourendatenfenster."));
    date = ClockToday();
  }
  // Built from the parsed date, not the text, so "7.5.2024" and "07.05.2024" give the same name.
  return QString::asprintf("%04d%02d%02d", date.year(), date.month(), date.day()) + Suffix;
}

bool TryParseDateText(const QString& Text, QDate& Date) {
  const QStringList parts = Text.trimmed().split(QLatin1Char('.'));
  if (parts.size() < 2 || parts.size() > 3) return false;
  for (const QString& part : parts) {
    if (!IsAsciiDigits(part)) return false;
  }
  if (parts[0].size() > 2 || parts[1].size() > 2) return false;
  const int day = parts[0].toInt();
  const int month = parts[1].toInt();
  // Without a year the current one is taken: "24.12" is accepted, but "24.12." has an empty third
  // part and is refused above.
  int year = ClockToday().year();
  if (parts.size() == 3) {
    if (parts[2].size() > 4) return false;
    year = parts[2].toInt();
    if (parts[2].size() <= 2) {
      // The hundred years starting 50 years ago hold each two-digit year once. In 2024 the base is
      // 1974, so 74 becomes 1974, while 73 gives 1973, lies below the base and becomes 2073.
      const int centuryBase = ClockToday().year() - 50;
      year += centuryBase / 100 * 100;
      if (year < centuryBase) year += 100;
    }
  }
  const QDate date(year, month, day);
  if (!date.isValid()) return false;
  Date = date;
  return true;
}

QString NormalizedDateText(const QString& Text) {
  const QStringList parts = Text.trimmed().split(QLatin1Char('.'));
  if (parts.size() != 3) return Text;
  for (const QString& part : parts) {
    if (!IsAsciiDigits(part)) return Text;
  }
  if (parts[0].size() > 2 || parts[1].size() > 2 || (parts[2].size() != 2 && parts[2].size() != 4)) return Text;
  int year = parts[2].toInt();
  // The dividing year is fixed and does not move with today as in TryParseDateText: 95 is 1995, 94
  // is 2094.
  if (parts[2].size() == 2) year += year > 94 ? 1900 : 2000;
  const QDate date(year, parts[1].toInt(), parts[0].toInt());
  return date.isValid() ? FormatDateText(date) : Text;
}

// Date must be valid; an invalid one has zero for all its fields and would print as "00.00.0000".
QString FormatDateText(const QDate& Date) {
  return QString::asprintf("%02d.%02d.%04d", Date.day(), Date.month(), Date.year());
}

// ---- Time zones ---------------------------------------------------------------

SystemTimeZoneInfo CurrentSystemTimeZone() {
  if (g_zoneOverride) return *g_zoneOverride;
  SystemTimeZoneInfo info;
  const QTimeZone zone = QTimeZone::systemTimeZone();
  if (!zone.isValid()) return info;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  info.Known = true;
  // Qt gives seconds ahead of UTC, the bias is minutes the other way: an hour ahead, 3,600,
  // becomes -60.
  info.BaseBias = -zone.standardTimeOffset(now) / 60;
  info.CurrentBias = -zone.daylightTimeOffset(now) / 60;
  return info;
}

int SystemUtcOffsetHours() {
  const SystemTimeZoneInfo info = CurrentSystemTimeZone();
  // The sum is the whole offset in force now. A zone one hour behind UTC has 60 and, in summer
  // time, -60, so it yields 0 during that time.
  if (!info.Known || info.BaseBias + info.CurrentBias == 0) return 0;
  return info.BaseBias / -60;
}

bool IsEuSummerTime(double DateTime) {
  const QDate date = DateOfDays(DateTime);
  if (!date.isValid() || date.year() < 1980) return false;
  const int year = date.year();
  const QDate start = LastSundayOnOrBefore(QDate(year, 3, 31));
  // For 2024 the span runs from 31 March to 26 October; the last Sunday, 27 October, is already
  // outside. For 1995 it ends before 24 September.
  const QDate end = year <= 1995 ? LastSundayOnOrBefore(QDate(year, 9, 30)) : LastSundayOnOrBefore(QDate(year, 10, 31));
  return date >= start && date < end;
}

int UtcOffsetHours(bool SystemOnly, double DateTime) {
  // A configured offset of 0 counts as none, and SystemOnly then makes no difference. With one
  // configured, neither branch adds a summer hour.
  if (Options.UtcOffset != 0) return SystemOnly ? SystemUtcOffsetHours() : Options.UtcOffset;
  // The summer hour follows DateTime, not today: a July time handled in January in a zone one hour
  // ahead gets 2.
  return SystemUtcOffsetHours() + (IsEuSummerTime(DateTime) ? 1 : 0);
}

// ---- Clock -----------------------------------------------------------------

QDateTime ClockNow() { return g_nowOverride.isValid() ? g_nowOverride : QDateTime::currentDateTime(); }

QDate ClockToday() { return ClockNow().date(); }

void SetNowForTests(const QDateTime& Now) { g_nowOverride = Now; }

void SetSystemTimeZoneForTests(const SystemTimeZoneInfo* Info) {
  if (Info) {
    // Copied, so the caller's object need not outlive the call.
    g_zoneOverride = *Info;
  } else {
    g_zoneOverride.reset();
  }
}
