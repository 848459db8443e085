/*
 * Checks time helpers that work on three forms: whole seconds, "h:mm:ss" texts, and dates held as
 * a double counting days. Most tests run a table of cases through one helper and print the input
 * on failure, so a broken row can be found. Output variables start at odd values such as 7, 9 or
 * -1, which shows whether a helper wrote them or left them alone. Results that depend on today's
 * date or the system zone need SetNowForTests or SetSystemTimeZoneForTests first and a reset
 * afterwards, because those overrides and Options outlive a single test.
 */
#include "model/time_utils.h"

#include "model/options.h"
#include "model/recording.h"
#include "platform/binary_codec.h"
#include "support/fake_dialogs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

namespace {

// Gives a date as a day count, where one second is 1/86400; the differences and offsets below rely
// on that unit.
double Days(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return DelphiFromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

// Fixes "now" and the system time zone for one test and puts the real ones back.
class TimeUtilsClock : public ::testing::Test {
 protected:
  // gtest also runs this after a failed ASSERT, so an aborted test can't pass its fixed clock or
  // zone on to the next one.
  void TearDown() override {
    SetNowForTests(QDateTime());
    SetSystemTimeZoneForTests(nullptr);
    Options.UtcOffset = savedUtcOffset_;
  }
  // Biases are in minutes and run against the offset: a base bias of -60 means one hour ahead of
  // UTC.
  void SetZone(bool known, int baseBias, int currentBias) {
    const SystemTimeZoneInfo info{known, baseBias, currentBias};
    SetSystemTimeZoneForTests(&info);
  }

 private:
  // Read when gtest builds the fixture, before the test body can change the option.
  qint8 savedUtcOffset_ = Options.UtcOffset;
};

}  // namespace

// Hours don't wrap at a day: 90061 s is 25:01:01, and the return value is the whole minutes, 25 *
// 60 + 1 = 1501. For negative input each part carries the sign, so -61 gives 0, -1, -1.
TEST(TimeUtilsSeconds, SecondsToHmsTruncatesTowardZero) {
  struct Case {
    int seconds;
    int hours, minutes, secs, totalMinutes;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},         {59, 0, 0, 59, 0},       {3661, 1, 1, 1, 61},
      {86400, 24, 0, 0, 1440}, {90061, 25, 1, 1, 1501}, {-61, 0, -1, -1, -1},
  };
  for (const Case& c : cases) {
    int h = 7, m = 7, s = 7;
    EXPECT_EQ(SecondsToHms(c.seconds, h, m, s), c.totalMinutes) << c.seconds;
    EXPECT_EQ(h, c.hours) << c.seconds;
    EXPECT_EQ(m, c.minutes) << c.seconds;
    EXPECT_EQ(s, c.secs) << c.seconds;

    quint16 wh = 7, wm = 7, ws = 7;
    // The word variant has unsigned outputs, which couldn't hold the -1 parts of the negative
    // case.
    if (c.seconds >= 0) {
      EXPECT_EQ(SecondsToHmsWords(c.seconds, wh, wm, ws), c.totalMinutes);
      EXPECT_EQ(wh, c.hours);
      EXPECT_EQ(wm, c.minutes);
      EXPECT_EQ(ws, c.secs);
    }
  }
}

// A full day stays 86400 and is shown as 24:00:00; wrapping starts one second later. So 172800
// reduces to 86400, not to 0, while 172801 becomes 1.
TEST(TimeUtilsSeconds, DaySecondsWrapAboveOneDay) {
  struct Case {
    int seconds;
    int reduced;
    int hours, minutes, secs;
  };
  const Case cases[] = {
      {86400, 86400, 24, 0, 0}, {86401, 1, 0, 0, 1},   {172800, 86400, 24, 0, 0},
      {172801, 1, 0, 0, 1},     {3723, 3723, 1, 2, 3}, {0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    quint16 h = 9, m = 9, s = 9;
    EXPECT_EQ(DaySecondsToHms(c.seconds, h, m, s), c.reduced) << c.seconds;
    EXPECT_EQ(h, c.hours) << c.seconds;
    EXPECT_EQ(m, c.minutes) << c.seconds;
    EXPECT_EQ(s, c.secs) << c.seconds;

    int wrapped = c.seconds;
    WrapDaySeconds(wrapped);
    EXPECT_EQ(wrapped, c.reduced) << c.seconds;
  }
  // The sum follows the same wrap: 87000 - 86400 = 600, but exactly 86400 is kept. Negative sums
  // stay negative.
  EXPECT_EQ(AddDaySeconds(86000, 1000), 600);
  EXPECT_EQ(AddDaySeconds(43200, 43200), 86400);
  EXPECT_EQ(AddDaySeconds(172800, 1), 1);
  EXPECT_EQ(AddDaySeconds(-100, 50), -50);
  // With true the second value is added to the first; with false the first is subtracted from the
  // second, 36125 - 36000 = 125.
  EXPECT_EQ(OffsetSeconds(36000, 125, true), 36125);
  EXPECT_EQ(OffsetSeconds(36000, 36125, false), 125);
}

TEST(TimeUtilsSeconds, FormatHmsHasTwoDigitsEach) {
  EXPECT_EQ(FormatHms(0), QStringLiteral("00:00:00"));
  EXPECT_EQ(FormatHms(3661), QStringLiteral("01:01:01"));
  EXPECT_EQ(FormatHms(86399), QStringLiteral("23:59:59"));
  // Two digits are a minimum; the hours grow rather than wrap.
  EXPECT_EQ(FormatHms(360000), QStringLiteral("100:00:00"));
}

// The speed is km * 3600 / seconds, for example 0.30 * 3600 / 30 = 36. Zero or negative time must
// give 0 instead of a division result. The tolerance matches expected values rounded to four
// decimals.
TEST(TimeUtilsSeconds, AverageKmhCountsEverySecond) {
  struct Case {
    double km;
    int64_t seconds;
    double kmh;
  };
  const Case cases[] = {
      {7.53, 1139, 23.7998},  // 00:18:59: whole minutes would give 25.10
      {4.49, 606, 26.6733},   // 00:10:06
      {0.30, 30, 36.0},       // under a minute
      {5.0, 0, 0.0},          // no time
      {5.0, -10, 0.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(AverageKmh(c.km, c.seconds), c.kmh, 1e-4) << c.km << " " << c.seconds;
}

// The distance is first rounded to whole kilometres; the results then fit one hour per 20 km plus
// half an hour for a remainder such as 5 or 15. 39.84 becomes 40 and gives two hours, 45 gives two
// and a half, and 19.4 becomes 19 and gives only the half hour. Negative distances count as zero.
TEST(TimeUtilsSeconds, EstimatedRideDurationTakesHoursAndHalfHourFromTheWholeKilometres) {
  struct Case {
    double km;
    const char* duration;
  };
  const Case cases[] = {
      {35, "01:30:00"},    {40, "02:00:00"},    {45, "02:30:00"},
      {0.4, "00:00:00"},   {39.84, "02:00:00"},  // not 01:00:00: the last half kilometre below 40 km
      {19.6, "01:00:00"},  {19.4, "00:30:00"},  {20.4, "01:00:00"},
      {10.84, "00:30:00"}, {2005, "100:30:00"}, {-3, "00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(EstimatedRideDuration(c.km), QString::fromLatin1(c.duration)) << c.km;
}

// All or nothing: exactly three numeric parts are needed, and on failure the output keeps its -5.
TEST(TimeUtilsSeconds, HmsToSecondsReportsUnreadableParts) {
  struct Case {
    const char* text;
    bool ok;
    int seconds;
  };
  const Case cases[] = {
      {"1:02:03", true, 3723}, {"00:00:07", true, 7}, {"25:00:00", true, 90000}, {"1:02", false, -5},
      {"a:00:00", false, -5},  {"", false, -5},       {"1:2:3:4", false, -5},
  };
  for (const Case& c : cases) {
    int seconds = -5;
    EXPECT_EQ(HmsToSeconds(QString::fromUtf8(c.text), seconds), c.ok) << c.text;
    EXPECT_EQ(seconds, c.seconds) << c.text;
  }
}

// Unlike HmsToSeconds, this writes each part as soon as it is read and reports no error.
// "12:3x:45" sets the hours, fails on the minutes and never gets to 45, so callers must preset all
// three outputs.
TEST(TimeUtilsSeconds, ParseHmsStopsAtFirstUnreadablePart) {
  struct Case {
    const char* text;
    quint16 hours, minutes, secs;  // outputs start at 9, 9, 9
  };
  const Case cases[] = {
      {"1:02:03", 1, 2, 3},
      {"12:34:56", 12, 34, 56},
      {"1:02", 1, 2, 9},  // seconds part empty
      {"", 9, 9, 9},
      {"x:02:03", 9, 9, 9},
      {"12:3x:45", 12, 9, 9},
      {"123", 9, 9, 9},  // no colon
      {"100:00:00", 100, 0, 0},
  };
  for (const Case& c : cases) {
    quint16 h = 9, m = 9, s = 9;
    ParseHms(QString::fromUtf8(c.text), h, m, s);
    EXPECT_EQ(h, c.hours) << c.text;
    EXPECT_EQ(m, c.minutes) << c.text;
    EXPECT_EQ(s, c.secs) << c.text;
  }
}

// The result is a fraction of a day; a missing seconds part counts as zero, and unreadable text
// gives 0.0.
TEST(TimeUtilsSeconds, HmsTextToTimeAcceptsHoursBeyondOneDay) {
  struct Case {
    const char* text;
    double days;
  };
  const Case cases[] = {
      {"12:00:00", 0.5},
      {"06:30:00", 23400.0 / 86400},
      {"6:30", 23400.0 / 86400},
      {"25:00:00", 90000.0 / 86400},
      {"48:00:30", 172830.0 / 86400},
      {"abc", 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(HmsTextToTime(QString::fromUtf8(c.text)), c.days) << c.text;
  }
}

// A stop before the start is taken as the next day: 600 + 86400 - 85800 = 1200 s, or 20 minutes.
// With sum set the two times are added, and 24:00:00 is not wrapped. An empty start returns true
// yet writes nothing, so a true result alone doesn't mean the outputs are filled.
TEST(TimeUtilsSeconds, HmsDifferencePassesMidnight) {
  struct Case {
    const char* start;
    const char* stop;
    bool sum;
    bool ok;
    int hours, minutes, secs;  // outputs start at -1
  };
  const Case cases[] = {
      {"23:50:00", "00:10:00", false, true, 0, 20, 0},  {"23:50:00", "00:10:00", true, true, 24, 0, 0},
      {"10:00:00", "12:30:15", false, true, 2, 30, 15}, {"10:00:00", "10:00:00", false, true, 0, 0, 0},
      {"", "12:00:00", false, true, -1, -1, -1},        {"10:00:00", "later", false, false, -1, -1, -1},
  };
  for (const Case& c : cases) {
    int h = -1, m = -1, s = -1;
    EXPECT_EQ(HmsDifference(QString::fromUtf8(c.start), QString::fromUtf8(c.stop), c.sum, h, m, s), c.ok)
        << c.start << " " << c.stop;
    EXPECT_EQ(h, c.hours) << c.start << " " << c.stop;
    EXPECT_EQ(m, c.minutes) << c.start << " " << c.stop;
    EXPECT_EQ(s, c.secs) << c.start << " " << c.stop;
  }
}

// Whole days are dropped from the end time: 23:00 plus 50 hours is 73 hours, which leaves
// 01:00:00. Without a recording, or with an empty start time, the text is 00:00:00.
TEST(TimeUtilsSeconds, TourEndTimeWrapsPastMidnight) {
  THRMGenType* const saved = RecordingInfo;
  RecordingInfo = nullptr;
  EXPECT_EQ(TourEndTime(), QStringLiteral("00:00:00"));

  THRMGenType info;
  RecordingInfo = &info;
  struct Case {
    const char* start;
    const char* duration;
    const char* end;
  };
  const Case cases[] = {
      {"08:15:00", "02:30:05", "10:45:05"},
      {"22:30:00", "03:45:10", "02:15:10"},
      {"23:00:00", "50:00:00", "01:00:00"},
      {"", "01:00:00", "00:00:00"},
  };
  for (const Case& c : cases) {
    info.StartTime = QString::fromUtf8(c.start);
    info.Duration = QString::fromUtf8(c.duration);
    EXPECT_EQ(TourEndTime(), QString::fromUtf8(c.end)) << c.start << " + " << c.duration;
  }
  // The global points at a local object until here and must not outlive it.
  RecordingInfo = saved;
}

TEST(TimeUtilsDates, DiffSecondsIsWholeSeconds) {
  EXPECT_EQ(DiffSeconds(Days(2024, 5, 7, 10, 0, 10), Days(2024, 5, 7, 10, 0, 0)), 10);
  EXPECT_EQ(DiffSeconds(Days(2024, 5, 7, 10, 0, 0), Days(2024, 5, 7, 10, 0, 10)), -10);
  EXPECT_EQ(DiffSeconds(Days(2024, 5, 8), Days(2024, 5, 7, 23, 59, 59)), 1);
  // Every step of a day's recording, as readers compute them.
  const double base = Days(2024, 5, 7, 6, 0, 0);
  // Fractions of a day are rarely exact in binary, so the difference can land just below a whole
  // second. Bare truncation would then lose one; each step must come back exactly.
  for (int step = 1; step < 2000; step += 7) {
    EXPECT_EQ(DiffSeconds(base + step / 86400.0, base), step) << step;
  }
  // Real fractions are still cut toward zero on both sides, and NaN gives 0.
  EXPECT_EQ(DiffSeconds(1.5 / 86400, 0), 1);
  EXPECT_EQ(DiffSeconds(0, 1.5 / 86400), -1);
  EXPECT_EQ(DiffSeconds(std::numeric_limits<double>::quiet_NaN(), 0), 0);
}

// When the days go negative, the length of the earlier date's month is added and one month is
// taken off. For 15 March against 20 January that is 15 - 20 + 31 = 26 days and 2 - 1 = 1 month.
// For 5 March 2013 against 10 February 2012, February has the 28 days of 2013: 5 - 10 + 28 = 23.
TEST(TimeUtilsDates, YmdBetweenBorrowsFieldWise) {
  struct Case {
    QDate later, earlier;
    int years, months, days;
  };
  const Case cases[] = {
      {{2010, 3, 15}, {2010, 1, 20}, 0, 1, 26},
      {{2012, 3, 1}, {2012, 2, 29}, 0, 0, 1},
      {{2011, 1, 10}, {2010, 12, 20}, 0, 0, 21},
      {{2013, 3, 5}, {2012, 2, 10}, 1, 0, 23},  // February judged by the later year
      {{2020, 6, 1}, {2000, 6, 1}, 20, 0, 0},
  };
  for (const Case& c : cases) {
    int y = -1, m = -1, d = -1;
    YmdBetween(DelphiFromDateTime(c.later.startOfDay()), DelphiFromDateTime(c.earlier.startOfDay()), y, m, d);
    EXPECT_EQ(y, c.years) << c.later.toString().toStdString();
    EXPECT_EQ(m, c.months) << c.later.toString().toStdString();
    EXPECT_EQ(d, c.days) << c.later.toString().toStdString();
  }
  EXPECT_EQ(YearOfDate(Days(2008, 3, 30, 12)), 2008);
  EXPECT_EQ(YearOfDate(std::numeric_limits<double>::infinity()), 0);
}

TEST(TimeUtilsDates, DateTextsParseAndFormat) {
  // "07.05" carries no year and is expected to get the one from this fixed clock.
  SetNowForTests(QDateTime(QDate(2024, 5, 7), QTime(9, 0)));
  struct Case {
    const char* text;
    bool ok;
    QDate date;
  };
  const Case cases[] = {
      {"07.05.2024", true, {2024, 5, 7}},
      {"7.5.2024", true, {2024, 5, 7}},
      {" 07.05.2024 ", true, {2024, 5, 7}},
      {"07.05.24", true, {2024, 5, 7}},
      {"07.05.80", true, {1980, 5, 7}},
      {"07.05", true, {2024, 5, 7}},
      {"31.02.2024", false, {}},
      {"07-05-2024", false, {}},
      {"", false, {}},
      {"a.b.c", false, {}},
  };
  for (const Case& c : cases) {
    QDate date;
    EXPECT_EQ(TryParseDateText(QString::fromUtf8(c.text), date), c.ok) << c.text;
    EXPECT_EQ(date, c.date) << c.text;
  }
  EXPECT_EQ(FormatDateText(QDate(2024, 5, 7)), QStringLiteral("07.05.2024"));
  SetNowForTests(QDateTime());
}

TEST_F(TimeUtilsClock, DatedAndTourNames) {
  SetNowForTests(QDateTime(QDate(2024, 5, 7), QTime(18, 30)));
  FakeDialogService dialogs;

  EXPECT_EQ(DatedFileName(QStringLiteral("x")), QStringLiteral("2024050007x"));
  EXPECT_EQ(TourNameFromDate(QStringLiteral("24.12.2023"), QStringLiteral("_a")), QStringLiteral("20231224_a"));
  EXPECT_TRUE(dialogs.messages.isEmpty());

  // An impossible date falls back to today's and warns once; the list was empty just before, so
  // the message comes from this call.
  EXPECT_EQ(TourNameFromDate(QStringLiteral("32.13.2023"), QStringLiteral("x")), QStringLiteral("20240507x"));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Warning);
  EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8("Datumskonflikt: 32.13.2023\r\rDer Tourname wird anhand des "
                                                        "aktuellen Tagesdatum generiert!\rBitte korrigieren Sie das "
                                                        "Tourdatum im Tourendatenfenster."));
}

TEST_F(TimeUtilsClock, FileDates) {
  SetNowForTests(QDateTime(QDate(2024, 5, 7), QTime(18, 30)));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString name = dir.filePath(QStringLiteral("tour.kvq"));
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
  ASSERT_TRUE(file.flush());  // a later flush would set the time again
  const QDateTime modified(QDate(2015, 6, 1), QTime(12, 0, 0));
  ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
  file.close();

  QString year = QStringLiteral("unchanged");
  EXPECT_TRUE(FileYearText(name, year));
  EXPECT_EQ(year, QStringLiteral("2015"));
  // The year still holds 2015 from the call above, so a failed lookup that cleared it would show
  // up.
  EXPECT_FALSE(FileYearText(dir.filePath(QStringLiteral("missing.kvq")), year));
  EXPECT_EQ(year, QStringLiteral("2015"));
  EXPECT_FALSE(FileYearText(dir.path(), year));  // a folder is no file

  EXPECT_EQ(DateTimeFromDelphi(FileTimeOrNow(name)), modified);
  EXPECT_EQ(DateTimeFromDelphi(FileTimeOrNow(dir.filePath(QStringLiteral("missing.kvq")))),
            QDateTime(QDate(2024, 5, 7), QTime(18, 30)));
}

// The first day of summer time counts as summer and the day it ends does not. The end moves from
// September in 1995 to October in 1996, and 1979 has no summer time at all.
TEST(TimeUtilsZones, EuSummerTimeByWholeDays) {
  struct Case {
    QDate date;
    bool summer;
  };
  const Case cases[] = {
      {{2008, 3, 30}, true}, {{2008, 3, 29}, false}, {{2008, 10, 26}, false}, {{2008, 10, 25}, true},
      {{1995, 9, 23}, true}, {{1995, 9, 24}, false}, {{1996, 9, 29}, true},   {{1996, 10, 27}, false},
      {{1979, 7, 1}, false}, {{1980, 7, 1}, true},   {{2020, 1, 15}, false},  {{2021, 12, 31}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsEuSummerTime(DelphiFromDateTime(QDateTime(c.date, QTime(23, 59)))), c.summer)
        << c.date.toString().toStdString();
  }
  EXPECT_FALSE(IsEuSummerTime(std::numeric_limits<double>::quiet_NaN()));
}

// An unknown zone gives 0 whatever its biases. Half hours are cut, so -330 gives 5. The current
// bias can't simply be added or ignored: with base -60 it changes nothing, but with base 60 a
// current bias of -60 brings the result to 0.
TEST_F(TimeUtilsClock, SystemOffsetFromZoneBiases) {
  struct Case {
    bool known;
    int baseBias, currentBias;
    int hours;
  };
  const Case cases[] = {
      {false, -60, 0, 0}, {true, 0, 0, 0},    {true, 0, -60, 0},    {true, -60, 0, 1},  {true, -60, -60, 1},
      {true, -330, 0, 5}, {true, 300, 0, -5}, {true, 210, -60, -3}, {true, 60, -60, 0},
  };
  for (const Case& c : cases) {
    SetZone(c.known, c.baseBias, c.currentBias);
    EXPECT_EQ(SystemUtcOffsetHours(), c.hours) << c.baseBias << " " << c.currentBias;
  }
}

// An option of 0 means the system zone decides, here +1, with one more hour in EU summer time. A
// configured -4 is returned as it stands, with no summer hour; passing true bypasses it and gives
// 1 in July as well as January.
TEST_F(TimeUtilsClock, UtcOffsetPrefersConfiguredOffset) {
  SetZone(true, -60, 0);
  const double summer = Days(2019, 7, 1, 12);
  const double winter = Days(2019, 1, 15, 12);

  Options.UtcOffset = 0;
  EXPECT_EQ(UtcOffsetHours(false, summer), 2);
  EXPECT_EQ(UtcOffsetHours(false, winter), 1);
  EXPECT_EQ(UtcOffsetHours(true, summer), 2);

  Options.UtcOffset = -4;
  EXPECT_EQ(UtcOffsetHours(false, summer), -4);
  EXPECT_EQ(UtcOffsetHours(true, summer), 1);
  EXPECT_EQ(UtcOffsetHours(true, winter), 1);
}
