/*
 * Checks the readers of three Suunto logs, X6HR, SDF and STE, on texts built in memory, apart from
 * two corpus files. For each format small helpers turn sample values into lines and put them
 * behind a header; a test hands the lines to the reader and then looks at the shared results in
 * RecordingInfo, ImportBuffer, Recording and Options. Where a test reads more than once,
 * MakeFree() stands between the reads, and a new case has to keep that order. The number of header
 * lines each builder writes matters, because tests insert, remove and cut lines by index.
 */
#include "device_log_test.h"
#include "formats/gps_multitrack.h"
#include "formats/suunto_sdf_reader.h"
#include "formats/suunto_ste_reader.h"
#include "formats/suunto_x6hr_reader.h"
#include "model/options.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/string_utils.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "support/clock_cases.h"
#include "support/corpus.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include "support/test_paths.h"

namespace {

using SuuntoReaderTest = DeviceLogTest;

// The spans the clock rule gives a log read from a clock case: the duration
// to the last sample's elapsed seconds, each sample's seconds as the case
// says.
void ExpectSpansOfClockCase(const ClockCase& c) {
  // If the last clock lies before the first, its elapsed seconds are negative: the duration is
  // then held at zero, while the seconds of each sample are compared with their sign.
  EXPECT_EQ(RecordingInfo->Duration, FormatHms(std::max(0, c.elapsed.back()))) << c.name;
  for (size_t k = 0; k < c.elapsed.size(); ++k) EXPECT_EQ(Recording->Seconds[k], c.elapsed[k]) << c.name << " " << k;
}

// The moving time of a clock case whose samples all move: to the furthest
// clock.
QString FurthestClock(const ClockCase& c) { return FormatHms(*std::max_element(c.elapsed.begin(), c.elapsed.end())); }

// ==== X6HR ======================================================================================

struct X6hrSample {
  // Clock, heart rate and altitude are text rather than numbers, so that a test can write a value
  // that cannot be read. An empty marker means that the sample starts no lap.
  QString clock;
  QString heartRate = QStringLiteral("120");
  QString altitude = QStringLiteral("500");
  QString marker;
};

// The export: header lines, the "Samples" block, its column line, then one
// line of fourteen tab-separated fields per sample.
QStringList X6hrFile(const QList<X6hrSample>& samples, const QString& start = QStringLiteral("10:00:00"),
                     const QString& interval = QStringLiteral("10")) {
  // Seven header lines, so sample k stands at index 7 + k. Tests count on this: they remove the
  // start line at index 1, and a text of nine lines is one with exactly two samples. Another
  // header line would shift all of them.
  QStringList lines{QStringLiteral("Suunto X6HR\tLog export"),
                    QStringLiteral("Start\t\t01.05.2005 ") + start,
                    QStringLiteral("Log name\t\t\tRunde am See"),
                    QStringLiteral("Sample interval\t\t") + interval + QStringLiteral("\ts"),
                    QString(),
                    QStringLiteral("Log\tSamples"),
                    QStringLiteral("Calendar time\tTime\tAlt\tHR")};
  for (const X6hrSample& s : samples) {
    // Fields without a value stay empty, but join() still writes their tabs. That keeps the heart
    // rate in field 4, the altitude in field 6 and the marker in field 10, counted from 0.
    QStringList fields(14);
    fields[0] = QStringLiteral("01.05.2005 ") + s.clock;
    fields[1] = QStringLiteral("0");
    fields[4] = s.heartRate;
    fields[6] = s.altitude;
    fields[10] = s.marker;
    lines << fields.join(QLatin1Char('\t'));
  }
  return lines;
}

// Heart rate and altitude rise by one with the index, so a value tells which sample it came from:
// sample 2 has 102 and 502. The default start of 36000 s is 10:00:00, the start time X6hrFile()
// writes by default; a clock past midnight wraps to the new day.
QList<X6hrSample> X6hrSamples(int count, int firstSecond = 36000, int step = 10) {
  QList<X6hrSample> samples;
  for (int i = 0; i < count; ++i) {
    X6hrSample s;
    s.clock = FormatHms((firstSecond + i * step) % SecondsPerDay);
    s.heartRate = QString::number(100 + i);
    s.altitude = QString::number(500 + i);
    samples << s;
  }
  return samples;
}

using SuuntoX6hrReaderTest = SuuntoReaderTest;

TEST_F(SuuntoX6hrReaderTest, HeaderAndSamples) {
  QStringList lines = X6hrFile(X6hrSamples(4));
  // Index 9 is behind the header and two samples, so the empty line falls between the second and
  // the third sample and not at the end, where skipping it would prove less.
  lines.insert(9, QString());  // empty lines among the samples are no samples
  ASSERT_TRUE(ReadSuuntoX6hr(lines));
  const THRMGenType& info = *RecordingInfo;
  EXPECT_EQ(ImportLastSample, 3);
  EXPECT_EQ(info.Date, QStringLiteral("01.05.2005"));
  EXPECT_EQ(info.StartTime, QStringLiteral("10:00:00"));
  EXPECT_EQ(info.TourName, QStringLiteral("Runde am See"));
  EXPECT_EQ(info.Interval, 10);
  EXPECT_EQ(Times(), (QStringList{"10:00:00", "10:00:10", "10:00:20", "10:00:30"}));
  EXPECT_EQ(ImportBuffer->HeartRate[2], 102);
  EXPECT_EQ(ImportBuffer->Altitude[3], 503);
  // -40 is the mark for "no temperature", not a reading.
  EXPECT_DOUBLE_EQ(ImportBuffer->Temperature[1], -40.0);
  EXPECT_DOUBLE_EQ(ImportBuffer->Distance[3], 0.0);  // the file has no distance
  EXPECT_DOUBLE_EQ(ImportBuffer->Speed[3], 0.0);
  EXPECT_EQ(info.Duration, QStringLiteral("00:00:30"));
  EXPECT_EQ(info.MovingTime, info.Duration);
  EXPECT_EQ(info.PeakHeartRate, 103);
  // The sum is 406 and the mean 101.5: the average drops the fraction and does not round up to
  // 102.
  EXPECT_EQ(info.AvgHeartRate, 101);  // (100 + 101 + 102 + 103) / 4
  EXPECT_EQ(Options.DataMode, 10);
  EXPECT_EQ(Options.DataSourceType, 10);
  EXPECT_EQ(LastSample, 3);
  EXPECT_EQ(Recording->Seconds[3], 30);
}

// The marker's text does not reach the label, it only has to be there: "1" and "x" give WP1 and
// WP2 in the order of the samples. Sample 7 lies 70 s after the start, so its label shows 10:01:10
// as a clock or 00:01:10 as riding time.
TEST_F(SuuntoX6hrReaderTest, MarkersBecomeLapLabels) {
  QList<X6hrSample> samples = X6hrSamples(9);
  samples[3].marker = QStringLiteral("1");
  samples[7].marker = QStringLiteral("x");
  const struct {
    bool ridingTime;
    QString first;
    QString second;
  } rows[] = {{false, QStringLiteral("WP1 (10:00:30)"), QStringLiteral("WP2 (10:01:10)")},
              {true, QStringLiteral("WP1 (00:00:30)"), QStringLiteral("WP2 (00:01:10)")}};
  for (const auto& row : rows) {
    Options.SplitTimesAsRidingTime = row.ridingTime;
    ASSERT_TRUE(ReadSuuntoX6hr(X6hrFile(samples)));
    QStringList expected(9);
    expected[3] = row.first;
    expected[7] = row.second;
    EXPECT_EQ(Comments(), expected) << row.ridingTime;
    MakeFree();
  }
}

// This reader lets the conversion error out to its caller, where the tests of the SDF and STE
// readers expect a plain false for the same kind of fault.
TEST_F(SuuntoX6hrReaderTest, ValuesThatAreNoNumberRaiseTheConversionError) {
  const struct {
    const char* name;
    int sample;
    // A pointer to a member lets each row choose which field of the sample is spoilt, so the loop
    // needs no case for each field.
    QString X6hrSample::*field;
    QString value;
  } rows[] = {
      {"heart rate", 1, &X6hrSample::heartRate, QStringLiteral("1x0")},
      {"last clock", 3, &X6hrSample::clock, QStringLiteral("kaputt")},
  };
  for (const auto& row : rows) {
    QList<X6hrSample> samples = X6hrSamples(4);
    samples[row.sample].*row.field = row.value;
    EXPECT_THROW(ReadSuuntoX6hr(X6hrFile(samples)), GpsConversionError) << row.name;
    MakeFree();
  }
  EXPECT_THROW(ReadSuuntoX6hr(X6hrFile(X6hrSamples(3), QStringLiteral("10:00:00"), QStringLiteral("zehn"))),
               GpsConversionError);
  MakeFree();
  // Without a start time the duration cannot be told.
  QStringList noStart = X6hrFile(X6hrSamples(3));
  // Index 1 is the "Start" line; the samples and their clocks stay complete.
  noStart.removeAt(1);
  EXPECT_THROW(ReadSuuntoX6hr(noStart), GpsConversionError);
}

// An altitude is the one value here that may be unreadable without ending the reading. The heights
// around sample 2 are 501 and 503, so it gets 502, and the ascent stays 503 - 500 = 3; a stored
// 99999 or 0 would show up in the maximum or the ascent.
TEST_F(SuuntoX6hrReaderTest, AnAltitudeThatIsNoHeightTakesTheHeightsAroundIt) {
  for (const QString& value : {QString(), QStringLiteral("hoch"), QStringLiteral("99999"), QStringLiteral("-20000")}) {
    SCOPED_TRACE(value.toStdString());
    QList<X6hrSample> samples = X6hrSamples(4);
    samples[2].altitude = value;
    ASSERT_TRUE(ReadSuuntoX6hr(X6hrFile(samples)));
    EXPECT_EQ(ImportBuffer->Altitude[2], 502);
    EXPECT_EQ(RecordingInfo->MaxAltitude, 503);
    EXPECT_EQ(RecordingInfo->Ascent, 3);
    MakeFree();
  }
}

// A maximum of 0 means that none is set: 210 is then stored as it stands. With 180 set, both the
// sample and the peak become 180, so the peak is that of the capped values.
TEST_F(SuuntoX6hrReaderTest, HeartRatesAreCappedOnlyWhenAMaximumIsKnown) {
  QList<X6hrSample> samples = X6hrSamples(2);
  samples[0].heartRate = QStringLiteral("210");
  for (const auto& [maximum, stored] : {std::pair{0, 210}, std::pair{180, 180}}) {
    Options.MaxHeartRate = static_cast<quint16>(maximum);
    ASSERT_TRUE(ReadSuuntoX6hr(X6hrFile(samples)));
    EXPECT_EQ(ImportBuffer->HeartRate[0], stored) << maximum;
    EXPECT_EQ(RecordingInfo->PeakHeartRate, stored) << maximum;
    if (maximum > 0) {
      EXPECT_EQ(RecordingInfo->MaxHeartRate, maximum);
    }
    MakeFree();
  }
}

// One sample gives no recording, since a duration needs two. The limit on size counts all lines,
// not samples: the text below has two good samples and is refused for its 55,001 lines. The SDF
// and STE readers differ here: they keep the samples up to the limit and load the log.
TEST_F(SuuntoX6hrReaderTest, FewerThanTwoSamplesAndTooManyLines) {
  EXPECT_FALSE(ReadSuuntoX6hr(X6hrFile(X6hrSamples(1))));
  EXPECT_EQ(ImportLastSample, 0);
  MakeFree();
  EXPECT_FALSE(ReadSuuntoX6hr(X6hrFile({})));
  MakeFree();
  // More lines than a recording holds: refused before reading.
  QStringList lines = X6hrFile(X6hrSamples(2));
  while (lines.size() < 55001) lines << QString();
  EXPECT_FALSE(ReadSuuntoX6hr(lines));
  EXPECT_EQ(Warnings(), QStringList{kSampleLimitWarning});
}

// The samples start at 85,800 s and are 600 s apart, so the second one falls on 86,400 s, which is
// 00:00:00 of the next day. The duration has to be 1,200 s and must not turn negative at the
// change of day.
TEST_F(SuuntoX6hrReaderTest, ARecordingPastMidnight) {
  ASSERT_TRUE(ReadSuuntoX6hr(X6hrFile(X6hrSamples(3, 23 * 3600 + 50 * 60, 600), QStringLiteral("23:50:00"))));
  EXPECT_EQ(Times(), (QStringList{"23:50:00", "00:00:00", "00:10:00"}));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:20:00"));
}

// ==== SDF =======================================================================================

// A T6LOG line: 16 fields, the clock with points.
QString T6Log(const QString& clock, int heartRate, int altitude, const QString& metres,
              const QString& metresPerSecond) {
  // Field 2 is the clock, 3 the altitude, 6 the heart rate, 14 the distance in metres and 15 the
  // speed in metres per second, counted from 0. Distance and speed are passed as text, so that a
  // test can choose how they are written or leave them empty.
  QStringList f(16, QStringLiteral("0"));
  f[0] = QStringLiteral("T6LOG");
  f[2] = QString(clock).replace(QLatin1Char(':'), QLatin1Char('.'));
  f[3] = QString::number(altitude);
  f[6] = QString::number(heartRate);
  f[14] = metres;
  f[15] = metresPerSecond;
  return f.join(QLatin1Char(','));
}
// A sample with altitude and heart rate alone: it carries no clock, distance or speed, so the
// reader has to work out its time from the start and the interval.
QString AltHr(int altitude, int heartRate) {
  QStringList f(16, QStringLiteral("0"));
  f[0] = QStringLiteral("ALTHR");
  f[2] = QString::number(altitude);
  f[15] = QString::number(heartRate);
  return f.join(QLatin1Char(','));
}
// A lap line has its own date, which the reader compares with the log's, and a clock with points
// like the one of a sample.
QString T6Lap(const QString& date, const QString& clock) {
  return QStringLiteral("T6LAP,") + date + QLatin1Char(',') +
         QString(clock).replace(QLatin1Char(':'), QLatin1Char('.')) + QStringLiteral(",0,0");
}

QStringList SdfFile(const QStringList& points, const QString& start = QStringLiteral("10.00.00"),
                    const QString& interval = QStringLiteral("10")) {
  // Seven header lines here too, so the points begin at index 7 and STARTTIME is at index 2, where
  // a test replaces it by a DATE line.
  QStringList lines{QStringLiteral("[HEADER]"),
                    QStringLiteral("NAME=Morgenrunde"),
                    QStringLiteral("STARTTIME=01.05.2005 ") + start,
                    QStringLiteral("INTERVAL=") + interval,
                    QStringLiteral("NOTES=Gute Beine"),
                    QString(),
                    QStringLiteral("[POINTS]")};
  return lines + points;
}

using SuuntoSdfReaderTest = SuuntoReaderTest;

// The SDF tests read through this helper and not by calling ReadSuuntoSdf themselves. Through it a
// value that cannot be read comes back as false, so a test can go on to its next row.
bool ReadSdf(const QStringList& lines) { return ReadLeavingTheReport(ReadSuuntoSdf, lines); }

TEST_F(SuuntoSdfReaderTest, LogSamples) {
  const QStringList points{T6Log("10:00:00", 110, 500, "0", "0"), T6Log("10:00:10", 120, 502, "50.5", "5.05"),
                           T6Log("10:00:20", 130, 504, "100", "5,0"), T6Log("10:01:20", 140, 506, "400.0", "1.0")};
  ASSERT_TRUE(ReadSdf(SdfFile(points)));
  const THRMGenType& info = *RecordingInfo;
  EXPECT_EQ(ImportLastSample, 3);
  EXPECT_EQ(info.TourName, QStringLiteral("Morgenrunde"));
  EXPECT_EQ(info.Date, QStringLiteral("01.05.2005"));
  EXPECT_EQ(info.StartTime, QStringLiteral("10:00:00"));
  EXPECT_EQ(info.Interval, 10);
  EXPECT_TRUE(CommentLines.contains(QStringLiteral("Gute Beine")));
  EXPECT_EQ(Times(), (QStringList{"10:00:00", "10:00:10", "10:00:20", "10:01:20"}));
  EXPECT_NEAR(ImportBuffer->Distance[1], 0.0505, 1e-12);
  EXPECT_NEAR(ImportBuffer->Speed[1], 5.05 * 3.6, 1e-12);
  EXPECT_NEAR(ImportBuffer->Speed[2], 18.0, 1e-12);  // a decimal comma reads too
  EXPECT_EQ(ImportBuffer->HeartRate[3], 140);
  EXPECT_EQ(ImportBuffer->Altitude[2], 504);
  EXPECT_DOUBLE_EQ(ImportBuffer->Temperature[0], -40.0);
  // The distance held over 20 s and 100 m (100 m in the first 20 s), below
  // the device's 18.18.
  EXPECT_NEAR(info.MaxSpeed, 18.0, 1e-9);
  EXPECT_NEAR(info.Distance, 0.4, 1e-12);
  EXPECT_EQ(info.Duration, QStringLiteral("00:01:20"));
  // 1.0 m/s is 3.6 km/h, above the 2 km/h threshold: every step moves.
  EXPECT_EQ(info.MovingTime, QStringLiteral("00:01:20"));
  EXPECT_NEAR(info.AvgSpeed, 0.4 * 3600 / 80, 1e-9);  // every second: 0.4 km in 1:20
  EXPECT_NEAR(info.AvgMovingSpeed, 0.4 * 3600 / 80, 1e-9);
  EXPECT_EQ(info.PeakHeartRate, 140);
  EXPECT_EQ(info.AvgHeartRate, 125);
  EXPECT_EQ(Options.DataMode, 10);

  // A step of the counter below the threshold stood but for its distance:
  // 50 m in the last minute (3 km/h) ride 10 s at the 18 km/h before.
  MakeFree();
  // Raises the threshold from 2 to 5 km/h, so that the 3 km/h of the changed last step falls below
  // it. The first two steps ride 20 s, and 50 m at 5 m/s add 10 s, which makes the 30 s expected.
  Options.NetTimeLevel = 5;
  QStringList slowEnd = points;
  slowEnd[3] = T6Log("10:01:20", 140, 506, "150", "1.0");
  ASSERT_TRUE(ReadSdf(SdfFile(slowEnd)));
  EXPECT_EQ(RecordingInfo->MovingTime, QStringLiteral("00:00:30"));
}

// The first altitude sample takes the start time itself and the next one lies an interval of 15 s
// behind it, although a log sample stands before them. That is why samples 0 and 1 share 10:00:00.
// The log sample at the end brings its own clock, 10:00:35, and is not moved to a multiple of the
// interval.
TEST_F(SuuntoSdfReaderTest, AltitudeSamplesAreSpacedByTheInterval) {
  const QStringList points{T6Log("10:00:00", 110, 500, "0", "1"), AltHr(510, 111), AltHr(520, 112),
                           T6Log("10:00:35", 113, 530, "900", "2")};
  ASSERT_TRUE(ReadSdf(SdfFile(points, QStringLiteral("10.00.00"), QStringLiteral("15"))));
  EXPECT_EQ(Times(), (QStringList{"10:00:00", "10:00:00", "10:00:15", "10:00:35"}));
  EXPECT_EQ(ImportBuffer->Altitude[1], 510);
  EXPECT_EQ(ImportBuffer->HeartRate[2], 112);
  EXPECT_DOUBLE_EQ(ImportBuffer->Distance[1], 0.0);
  EXPECT_DOUBLE_EQ(ImportBuffer->Speed[2], 0.0);
  // The later log sample's distance is the file's again.
  EXPECT_NEAR(ImportBuffer->Distance[3], 0.9, 1e-12);
  EXPECT_NEAR(RecordingInfo->Distance, 0.9, 1e-12);
}

// With no clock in any of its lines, the times of this log come from the start and the interval
// alone: 23:59:40 plus 20 s is 00:00:00, and the duration still counts on to 40 s.
TEST_F(SuuntoSdfReaderTest, AltitudeSamplesPastMidnightKeepCounting) {
  const QStringList points{AltHr(500, 100), AltHr(501, 101), AltHr(502, 102)};
  ASSERT_TRUE(ReadSdf(SdfFile(points, QStringLiteral("23.59.40"), QStringLiteral("20"))));
  EXPECT_EQ(Times(), (QStringList{"23:59:40", "00:00:00", "00:00:20"}));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:00:40"));
}

// A lap goes to the first sample at or after its clock, but its label keeps the lap's own clock.
// Samples lie a minute apart, so the lap at 10:01:30 is shown at sample 2 (10:02:00) and the one
// at 10:03:00 at sample 3. A single lap that finds no such sample goes to the last one, as the
// rows with another date and with 11:00:00 show.
TEST_F(SuuntoSdfReaderTest, Laps) {
  QStringList samples;
  for (int i = 0; i < 6; ++i) samples << T6Log(FormatHms(36000 + i * 60), 120, 500, QString::number(i * 100), "2");
  const QString day = QStringLiteral("01.05.2005");
  const QString other = QStringLiteral("02.05.2005");
  const struct {
    const char* name;
    QStringList laps;
    QStringList comments;  // of samples 0..5
  } rows[] = {
      {"two laps",
       {T6Lap(day, "10:01:30"), T6Lap(day, "10:03:00")},
       {"", "", "WP1 (10:01:30)", "WP2 (10:03:00)", "", ""}},
      // The last lap line (the end of the log) stands first: moved behind.
      {"end lap first",
       {T6Lap(day, "10:05:00"), T6Lap(day, "10:02:00")},
       {"", "", "WP1 (10:02:00)", "", "", "WP2 (10:05:00)"}},
      // A lap of another date holds back every lap behind it.
      {"other date first", {T6Lap(other, "10:01:00"), T6Lap(day, "10:02:00")}, {"", "", "", "", "", ""}},
      {"single lap of another date", {T6Lap(other, "10:02:00")}, {"", "", "", "", "", "WP1 (10:02:00)"}},
      {"lap beyond the last sample", {T6Lap(day, "11:00:00")}, {"", "", "", "", "", "WP1 (11:00:00)"}},
  };
  for (const auto& row : rows) {
    ASSERT_TRUE(ReadSdf(SdfFile(samples + row.laps))) << row.name;
    EXPECT_EQ(Comments(), row.comments) << row.name;
    MakeFree();
  }
  // A non-lap line after the laps ends the reading: no sample after it.
  ASSERT_TRUE(ReadSdf(
      SdfFile(samples.mid(0, 3) + QStringList{T6Lap(day, "10:01:00"), QStringLiteral("[CUSTOM1]")} + samples.mid(3))));
  // Three samples stand before the lap and three behind "[CUSTOM1]"; an index of 2 means that only
  // the first three were taken.
  EXPECT_EQ(ImportLastSample, 2);
  EXPECT_EQ(ImportBuffer->Comment[1], QStringLiteral("WP1 (10:01:00)"));
  MakeFree();
  Options.SplitTimesAsRidingTime = true;
  // In this style the label holds the time since the start, 10:01:30 - 10:00:00, and not the
  // clock.
  ASSERT_TRUE(ReadSdf(SdfFile(samples + QStringList{T6Lap(day, "10:01:30")})));
  EXPECT_EQ(ImportBuffer->Comment[2], QStringLiteral("WP1 (00:01:30)"));
}

TEST_F(SuuntoSdfReaderTest, WhatCannotBeReadIsNoLog) {
  // A sample with nothing wrong in it. Most rows put it beside one broken line, so that the log
  // has its two samples and can only fail for the value the row names.
  const QString good = T6Log("10:00:10", 120, 500, "10", "1");
  const struct {
    const char* name;
    QStringList lines;
  } rows[] = {
      {"heart rate", SdfFile({good, T6Log("10:00:20", 120, 500, "10", "1").replace(",120,", ",x,")})},
      {"speed", SdfFile({good, T6Log("10:00:20", 120, 500, "10", "schnell")})},
      {"distance", SdfFile({good, T6Log("10:00:20", 120, 500, "", "1")})},
      {"interval", SdfFile({good, good}, QStringLiteral("10.00.00"), QStringLiteral("zehn"))},
      {"last clock", SdfFile({good, T6Log("kaputt", 120, 500, "10", "1")})},
      {"start", SdfFile({good, good}, QStringLiteral("zehn Uhr"))},
      {"lap clock", SdfFile({good, good, T6Lap("01.05.2005", "halb elf")})},
      {"one sample", SdfFile({good})},
      {"no points", SdfFile({})},
  };
  for (const auto& row : rows) {
    EXPECT_FALSE(ReadSdf(row.lines)) << row.name;
    MakeFree();
  }
  // A refused log is told by the return value alone: no message was shown for any of the rows, and
  // the cursor is back to its default after the last one.
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  EXPECT_EQ(window_.cursors.last(), CursorShape::Default);
}

// Once a STARTTIME has been read, the DATE line must not replace it. In the second part STARTTIME
// is inserted above DATE, so a reader that simply took the later line would give 15:02:47 and not
// 15:02:40.
TEST_F(SuuntoSdfReaderTest, TheDateLineGivesTheStartOnlyWithoutAStartTime) {
  QStringList lines = SdfFile({T6Log("15:02:47", 1, 1, "0", "0"), T6Log("15:03:00", 1, 1, "9", "1")});
  lines[2] = QStringLiteral("DATE=01.05.2005 15.02.47");
  ASSERT_TRUE(ReadSdf(lines));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("15:02:47"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:00:13"));
  MakeFree();
  lines.insert(1, QStringLiteral("STARTTIME=01.05.2005 15.02.40"));
  ASSERT_TRUE(ReadSdf(lines));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("15:02:40"));
}

TEST_F(SuuntoSdfReaderTest, TrekManagerFilesOfTheCorpusAreNoLog) {
  SKIP_WITHOUT_CORPUS();
  for (const char* name : {"stmsdf-track.sdf", "stmsdf-route.sdf"}) {
    const QByteArray bytes = ReadAll((TestCorpusDir() + QStringLiteral("/sdf-other/")) + QLatin1String(name));
    // Without this check a corpus file that is not there would be refused as well, and the test
    // would pass without having read it.
    ASSERT_NE(bytes, QByteArray("<missing>")) << name;
    EXPECT_FALSE(ReadSdf(TextToList(bytes))) << name;
    EXPECT_LE(ImportLastSample, 0) << name;
    MakeFree();
  }
}

// The last index is 54,998 because samples count from 0. The second part marks the exact limit:
// 54,999 samples fill the recording without a warning, one more is dropped with one.
TEST_F(SuuntoSdfReaderTest, KeepsAtMost54999Samples) {
  QStringList points;
  points.reserve(55000);
  for (int i = 0; i < 55000; ++i) points << T6Log(FormatHms(i % SecondsPerDay), 120, 500, "0", "0");
  ASSERT_TRUE(ReadSdf(SdfFile(points, QStringLiteral("00.00.00"))));
  EXPECT_EQ(ImportLastSample, 54998);
  EXPECT_EQ(Warnings(), QStringList{kSampleLimitWarning});

  MakeFree();
  // The warning of the first read has to go, or the check for no warnings below would find it.
  dialogs_.messages.clear();
  points.removeLast();
  ASSERT_TRUE(ReadSdf(SdfFile(points, QStringLiteral("00.00.00"))));
  EXPECT_EQ(ImportLastSample, 54998);
  EXPECT_TRUE(Warnings().isEmpty());
}

// The clock rule: a day counts only where the clock falls back by more than an
// hour; a smaller step back is no time step.
TEST_F(SuuntoSdfReaderTest, ClockTimesBecomeSpansByTheSharedRule) {
  for (const ClockCase& c : ClockCases()) {
    QStringList points;
    // The distance stays at 0 in all samples, so it is the logged 5 m/s, 18 km/h, that makes them
    // count as moving.
    for (const char* time : c.times) points << T6Log(QString::fromLatin1(time), 120, 500, "0", "5");
    const QString start = QString::fromLatin1(c.times.front()).replace(QLatin1Char(':'), QLatin1Char('.'));
    ASSERT_TRUE(ReadSdf(SdfFile(points, start))) << c.name;
    ExpectSpansOfClockCase(c);
    // Every sample moves: the moving time reaches the furthest clock.
    EXPECT_EQ(RecordingInfo->MovingTime, FurthestClock(c)) << c.name;
    MakeFree();
  }
}

// ==== STE =======================================================================================

struct SteSample {
  // Altitude and heart rate are numbers here, unlike in X6hrSample: a test that needs an
  // unreadable one has to change the finished lines. The default speed of 2.5 m/s is 9 km/h, above
  // the threshold for moving.
  QString clock;
  int altitude = 500;
  int heartRate = 120;
  QString metres = QStringLiteral("0");
  QString metresPerSecond = QStringLiteral("2.5");
};

QStringList SteFile(const QList<SteSample>& samples, const QStringList& laps = {},
                    const QString& start = QStringLiteral("18.00.00")) {
  // Nine header lines up to "<SAMPLES>", then six lines for each sample, with the speed in the
  // fifth. The tests on size and on cut logs reckon with these numbers.
  QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
                    QStringLiteral("<LOG>"),
                    QStringLiteral("<HEADER>"),
                    QStringLiteral("  <LOGTITLE>Abendlauf</LOGTITLE>"),
                    QStringLiteral("  <LOGNOTES>Mit Wind</LOGNOTES>"),
                    QStringLiteral("  <STARTTIME>01.05.2005 ") + start + QStringLiteral("</STARTTIME>"),
                    QStringLiteral("  <SAMPLEINTERVAL>10</SAMPLEINTERVAL>"),
                    QStringLiteral("</HEADER>"),
                    QStringLiteral("<SAMPLES>")};
  for (const SteSample& s : samples) {
    lines << QStringLiteral("<SAMPLE><UTC>01.05.2005 ") + QString(s.clock).replace(QLatin1Char(':'), QLatin1Char('.')) +
                 QStringLiteral("</UTC>")
          << QStringLiteral("  <ALT>%1</ALT>").arg(s.altitude) << QStringLiteral("  <HR>%1</HR>").arg(s.heartRate)
          << QStringLiteral("  <DS>") + s.metres + QStringLiteral("</DS>")
          << QStringLiteral("  <HS>") + s.metresPerSecond + QStringLiteral("</HS>") << QStringLiteral("</SAMPLE>");
  }
  lines << QStringLiteral("</SAMPLES>") << QStringLiteral("<LAPS>");
  for (const QString& lap : laps)
    lines << QStringLiteral("<LAP>") << QStringLiteral("  <L_ST>") + lap + QStringLiteral("</L_ST>")
          << QStringLiteral("</LAP>");
  lines << QStringLiteral("</LAPS>") << QStringLiteral("</LOG>");
  return lines;
}

// The list gives the seconds of the day and may run past midnight: 98,800 s is written as
// 03:26:40. The distance is taken from the seconds before they wrap, so it goes on growing at 1
// m/s over the change of day.
QList<SteSample> SteSamples(const QList<int>& seconds) {
  QList<SteSample> samples;
  for (int i = 0; i < seconds.size(); ++i) {
    SteSample s;
    s.clock = FormatHms(seconds[i] % SecondsPerDay);
    s.heartRate = 120 + i;
    s.altitude = 500 + i;
    s.metres = QString::number(seconds[i] - seconds[0]);  // 1 m/s
    s.metresPerSecond = QStringLiteral("1.0");
    samples << s;
  }
  return samples;
}

using SuuntoSteReaderTest = SuuntoReaderTest;

// As for SDF, an unreadable value comes back as false through this helper.
bool ReadSte(const QStringList& lines) { return ReadLeavingTheReport(ReadSuuntoSte, lines); }

TEST_F(SuuntoSteReaderTest, HeaderAndSamples) {
  ASSERT_TRUE(ReadSte(SteFile(SteSamples({64800, 64810, 64820, 64920}))));
  const THRMGenType& info = *RecordingInfo;
  EXPECT_EQ(ImportLastSample, 3);
  EXPECT_EQ(info.TourName, QStringLiteral("Abendlauf"));
  EXPECT_TRUE(CommentLines.contains(QStringLiteral("Mit Wind")));
  EXPECT_EQ(info.Date, QStringLiteral("01.05.2005"));
  EXPECT_EQ(info.StartTime, QStringLiteral("18:00:00"));
  EXPECT_EQ(info.Interval, 10);
  EXPECT_EQ(Times(), (QStringList{"18:00:00", "18:00:10", "18:00:20", "18:02:00"}));
  EXPECT_EQ(ImportBuffer->Altitude[3], 503);
  EXPECT_EQ(ImportBuffer->HeartRate[2], 122);
  EXPECT_NEAR(ImportBuffer->Distance[3], 0.12, 1e-12);
  EXPECT_NEAR(ImportBuffer->Speed[1], 3.6, 1e-12);
  EXPECT_DOUBLE_EQ(ImportBuffer->Temperature[2], -40.0);
  EXPECT_NEAR(info.Distance, 0.12, 1e-12);
  EXPECT_EQ(info.Duration, QStringLiteral("00:02:00"));
  EXPECT_EQ(info.MovingTime, QStringLiteral("00:02:00"));
  EXPECT_NEAR(info.AvgSpeed, 3.6, 1e-12);  // 0.12 km in 2 min
  EXPECT_EQ(Options.DataMode, 10);
  EXPECT_EQ(Options.DataSourceType, 10);
}

// A lap start is given in seconds since the start of the log, rounded and then kept modulo 65,536:
// 70000 becomes 4,464 s, which is 1:14:24 after 08:00:00. The last sample at 70,000 s shows that
// the value wraps: without that the lap would fall on sample 3 and not on sample 2, the first at
// or after 4,464 s.
TEST_F(SuuntoSteReaderTest, LapStartsAreHeldInSixteenBits) {
  // Start 08:00:00; samples at 0, 4,000, 5,000 and 70,000 s.
  const QList<SteSample> samples = SteSamples({28800, 32800, 33800, 98800});
  const struct {
    const char* lap;
    int sample;
    const char* label;
  } rows[] = {
      {"70000", 2, "WP1 (09:14:24)"},                                   // 4,464 s
      {"4463.5", 2, "WP1 (09:14:24)"},                                  // rounded half away from zero
      {"3999.4", 1, "WP1 (09:06:39)"}, {"65536", 0, "WP1 (08:00:00)"},  // wraps to 0
      {"4000,0", 1, "WP1 (09:06:40)"},                                  // a decimal comma reads too
  };
  for (const auto& row : rows) {
    ASSERT_TRUE(ReadSte(SteFile(samples, {QString::fromLatin1(row.lap)}, QStringLiteral("08.00.00")))) << row.lap;
    QStringList expected(4);
    expected[row.sample] = QString::fromLatin1(row.label);
    EXPECT_EQ(Comments(), expected) << row.lap;
    MakeFree();
  }
  // Several laps, one after the other; with the riding-time style.
  Options.SplitTimesAsRidingTime = true;
  // 100 s lies before the sample at 4,000 s and 4,500 s before the one at 5,000 s, so the two laps
  // fall on samples 1 and 2.
  ASSERT_TRUE(ReadSte(SteFile(samples, {QStringLiteral("100"), QStringLiteral("4500")}, QStringLiteral("08.00.00"))));
  EXPECT_EQ(Comments(), (QStringList{"", "WP1 (00:01:40)", "WP2 (01:15:00)", ""}));
}

TEST_F(SuuntoSteReaderTest, WhatCannotBeReadIsNoLog) {
  QList<SteSample> badHeartRate = SteSamples({0, 10, 20});
  QStringList heartRate = SteFile(badHeartRate);
  // The heart rate of a SteSample is a number, so the text is put into the finished lines. Only
  // the second sample has 121, so just one line changes.
  heartRate.replaceInStrings(QStringLiteral("<HR>121</HR>"), QStringLiteral("<HR>hoch</HR>"));
  QList<SteSample> badSpeed = SteSamples({0, 10, 20});
  badSpeed[1].metresPerSecond = QStringLiteral("-");
  QList<SteSample> badClock = SteSamples({0, 10, 20});
  badClock[2].clock = QStringLiteral("spät");
  const struct {
    const char* name;
    QStringList lines;
  } rows[] = {
      {"heart rate", heartRate},
      {"speed", SteFile(badSpeed)},
      {"last clock", SteFile(badClock)},
      {"lap", SteFile(SteSamples({0, 10, 20}), {QStringLiteral("bald")})},
      {"one sample", SteFile(SteSamples({0}))},
      {"no samples", SteFile({})},
  };
  for (const auto& row : rows) {
    EXPECT_FALSE(ReadSte(row.lines)) << row.name;
    MakeFree();
  }
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

// The first sample's 120 is below both limits, so the peak shows what became of the 230 in the
// second.
TEST_F(SuuntoSteReaderTest, HeartRatesAreCappedOnlyWhenAMaximumIsKnown) {
  QList<SteSample> samples = SteSamples({0, 10});
  samples[1].heartRate = 230;
  for (const auto& [maximum, stored] : {std::pair{0, 230}, std::pair{190, 190}}) {
    Options.MaxHeartRate = static_cast<quint16>(maximum);
    ASSERT_TRUE(ReadSte(SteFile(samples)));
    EXPECT_EQ(ImportBuffer->HeartRate[1], stored) << maximum;
    EXPECT_EQ(RecordingInfo->PeakHeartRate, stored) << maximum;
    MakeFree();
  }
}

TEST_F(SuuntoSteReaderTest, KeepsAtMost54999Samples) {
  QStringList lines = SteFile({});
  QStringList samples;
  samples.reserve(55000 * 3);
  // Each sample has only a clock, a heart rate and a speed, without altitude, distance or a
  // closing tag. That is enough for the reader to count it and keeps the list at three lines a
  // sample.
  for (int i = 0; i < 55000; ++i)
    samples << QStringLiteral("<SAMPLE><UTC>x ") + FormatHms(i % SecondsPerDay) + QStringLiteral("</UTC>")
            << QStringLiteral("<HR>100</HR>") << QStringLiteral("<HS>0</HS>");
  // The first nine lines are the header of an empty log; the samples go in behind "<SAMPLES>" and
  // the closing tags follow.
  lines = lines.mid(0, 9) + samples + lines.mid(9);
  // Sets the start to the first sample's clock. The samples write their clocks with colons, so the
  // text with points is found in the header only.
  ASSERT_TRUE(ReadSte(lines.replaceInStrings(QStringLiteral("18.00.00"), QStringLiteral("00.00.00"))));
  EXPECT_EQ(ImportLastSample, 54998);
  EXPECT_EQ(Warnings(), QStringList{kSampleLimitWarning});
}

}  // namespace

namespace {

// A log cut off after any of its lines (a broken transfer) ends in a result,
// never in an error that escapes the reader, and keeps no sample beyond the
// ones it holds.
TEST_F(SuuntoSdfReaderTest, ALogCutOffAnywhereEndsInAResult) {
  QStringList samples;
  for (int i = 0; i < 4; ++i) samples << T6Log(FormatHms(36000 + i * 60), 120, 500, QString::number(i * 100), "2");
  const QStringList lines = SdfFile(samples + QStringList{T6Lap("01.05.2005", "10:01:00")});
  for (int size = 0; size <= lines.size(); ++size) {
    bool loaded = false;
    EXPECT_NO_THROW(loaded = ReadSdf(lines.mid(0, size))) << size;
    // Seven header lines and two samples. Whether the lap line at the end is there makes no
    // difference to the result.
    EXPECT_EQ(loaded, size >= 9) << size;  // two samples read
    if (loaded) {
      EXPECT_LE(ImportLastSample, 3) << size;
    }
    MakeFree();
  }
}

TEST_F(SuuntoSteReaderTest, ALogCutOffAnywhereEndsInAResult) {
  // The samples begin at 0 s, so the start is set to midnight to match them.
  const QStringList lines = SteFile(SteSamples({0, 10, 20}), {QStringLiteral("5")}, QStringLiteral("00.00.00"));
  for (int size = 0; size <= lines.size(); ++size) {
    bool loaded = false;
    EXPECT_NO_THROW(loaded = ReadSte(lines.mid(0, size))) << size;
    // The second sample is complete with its "<HS>" line.
    EXPECT_EQ(loaded, size >= 9 + 6 + 5) << size;
    MakeFree();
  }
}

TEST_F(SuuntoX6hrReaderTest, AnExportCutOffAnywhereEndsInAResult) {
  const QStringList lines = X6hrFile(X6hrSamples(3));
  for (int size = 0; size <= lines.size(); ++size) {
    // Cutting between lines leaves each remaining sample whole, so no conversion error may come up
    // here, even if the header stops before the start or the interval.
    bool loaded = false;
    EXPECT_NO_THROW(loaded = ReadSuuntoX6hr(lines.mid(0, size))) << size;
    EXPECT_EQ(loaded, size >= 9) << size;
    MakeFree();
  }
  // A sample line cut inside its fields lacks its heart rate: the
  // conversion error.
  QStringList cut = lines;
  // Fourteen characters keep "01.05.2005 10:" and no tab, so the line has only its first field,
  // and that one is cut inside the clock.
  cut.last() = cut.last().left(14);
  EXPECT_THROW(ReadSuuntoX6hr(cut), GpsConversionError);
}

}  // namespace

namespace {

// The clock rule in the other two Suunto logs: the duration runs to the last
// sample's elapsed seconds; the X6HR moving time is the duration, the STE one
// reaches the furthest clock.
TEST_F(SuuntoX6hrReaderTest, ClockTimesBecomeSpansByTheSharedRule) {
  for (const ClockCase& c : ClockCases()) {
    QList<X6hrSample> samples;
    for (const char* time : c.times) {
      X6hrSample s;
      s.clock = QString::fromLatin1(time);
      samples << s;
    }
    ASSERT_TRUE(ReadSuuntoX6hr(X6hrFile(samples, QString::fromLatin1(c.times.front())))) << c.name;
    ExpectSpansOfClockCase(c);
    // The export has neither distance nor speed to tell a stop by, so the whole duration counts as
    // moving. In a case whose clock ends on a step back this is less than the furthest clock,
    // which the SDF and STE tests expect.
    EXPECT_EQ(RecordingInfo->MovingTime, RecordingInfo->Duration) << c.name;
    MakeFree();
  }
}

TEST_F(SuuntoSteReaderTest, ClockTimesBecomeSpansByTheSharedRule) {
  for (const ClockCase& c : ClockCases()) {
    QList<SteSample> samples;
    for (const char* time : c.times) {
      SteSample s;
      s.clock = QString::fromLatin1(time);
      samples << s;
    }
    const QString start = QString::fromLatin1(c.times.front()).replace(QLatin1Char(':'), QLatin1Char('.'));
    // The start is the case's first clock, as the elapsed seconds of the case count from there.
    ASSERT_TRUE(ReadSte(SteFile(samples, {}, start))) << c.name;
    ExpectSpansOfClockCase(c);
    // Every sample moves: the moving time reaches the furthest clock.
    EXPECT_EQ(RecordingInfo->MovingTime, FurthestClock(c)) << c.name;
    MakeFree();
  }
}

// ==== Both logs ==================================================================================

// A log whose distance counter stood at 12 km when it began is measured from
// its first sample: its distance is what was ridden, with no leap at the
// start, and its average stays below its top speed.
TEST_F(SuuntoReaderTest, LogsWhoseCounterStartsAbove0AreMeasuredFromTheirFirstSample) {
  // The counter goes from 12,000 to 12,200 m at 10 m/s. Taken as it stands, it would give 12.2 km
  // in 20 s, an average of about 2,196 km/h against a top speed of 36.
  QList<SteSample> steSamples = SteSamples({36000, 36010, 36020});
  for (int i = 0; i < steSamples.size(); ++i) {
    steSamples[i].metres = QString::number(12000 + 100 * i);
    steSamples[i].metresPerSecond = QStringLiteral("10.0");
  }
  const struct {
    const char* name;
    // The two formats have different sample types and builders, so each row holds its whole read
    // as a function and the checks below are shared.
    std::function<bool()> read;
  } cases[] = {
      {"SDF",
       [] {
         return ReadSdf(
             SdfFile({T6Log("10:00:00", 120, 500, "12000", "10.0"), T6Log("10:00:10", 120, 500, "12100", "10.0"),
                      T6Log("10:00:20", 120, 500, "12200", "10.0")}));
       }},
      {"STE", [&] { return ReadSte(SteFile(steSamples, {}, QStringLiteral("10.00.00"))); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFree();
    ASSERT_TRUE(c.read());
    ASSERT_EQ(ImportLastSample, 2);
    // Each sample is checked and not only the total, since the 12 km could also be left in the
    // first sample or turn up as a leap to the second.
    for (int i = 0; i <= 2; ++i) EXPECT_NEAR(ImportBuffer->Distance[i], 0.1 * i, 1e-9) << i;
    const THRMGenType& info = *RecordingInfo;
    EXPECT_NEAR(info.Distance, 0.2, 1e-9);
    EXPECT_NEAR(Recording->Distance[LastSample], 0.2, 1e-9);
    // At a steady pace average and maximum are the same, so the small allowance keeps a rounding
    // difference from failing the test.
    EXPECT_LE(info.AvgSpeed, info.MaxSpeed + 1e-9);
    EXPECT_LE(info.AvgMovingSpeed, info.MaxSpeed + 1e-9);
  }
}

}  // namespace
