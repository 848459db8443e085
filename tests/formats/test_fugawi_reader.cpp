#include "formats/fugawi_reader.h"
#include "gps_reader_test.h"
#include "model/geo_utils.h"
#include "model/options.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/string_utils.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "reader_test_views.h"
#include "support/clock_cases.h"
#include "support/corpus.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include "support/test_paths.h"

#include <algorithm>

namespace {

const QString kHead = QStringLiteral("# Each record: latitude, longitude, altitude, date, time\n#\n");

constexpr double KmPerDegree = 111.12;

// A data line on the meridian 9.25, Km north of 48.0; Stamp "yyyymmdd,hhmmss"
// (a comma after the time keeps it out of the last field).
QString Line(double km, const char* altitude, const char* stamp) {
  return QStringLiteral("%1,9.25,%2,%3,\n")
      .arg(48.0 + km / KmPerDegree, 0, 'f', 10)
      .arg(QLatin1String(altitude), QLatin1String(stamp));
}
double Latitude(double km) { return QString::number(48.0 + km / KmPerDegree, 'f', 10).toDouble(); }
double StepKm(double fromKm, double toKm) { return GreatCircleKm(Latitude(fromKm), Latitude(toKm), 9.25, 9.25); }
// "hh:mm:ss" as the export writes it: "hhmmss".
QString Digits(const char* time) { return QString::fromLatin1(time).remove(QLatin1Char(':')); }

class FugawiReaderTest : public GpsReaderTest {
 protected:
  bool Read(const QString& text, bool interactive = false) {
    GpsLines lines = GpsLines::FromText(text);
    trackCount_ = 7;
    return ReadFugawiFile(lines, trackCount_, QStringLiteral("tour.fug"), interactive);
  }
  bool ReadNoGps(const QString& text) { return ReadFugawiNoGps(TextToStringList(text)); }
};

// ---- The GPS export -----------------------------------------------------------------------------

TEST_F(FugawiReaderTest, PositionsAltitudesDatesAndTimes) {
  const QString file = kHead + Line(0, "500.5", "20100515,235950") + Line(0.1, "501.5", "20100516,000000") +
                       Line(0.2, "-3.5", "20100516,000010");
  ASSERT_TRUE(Read(file));
  ASSERT_EQ(LastSample, 2);
  EXPECT_EQ(trackCount_, 7);  // the format knows no tracks
  // Altitudes round half to even.
  EXPECT_EQ(Recording->Altitude[0], 500);
  EXPECT_EQ(Recording->Altitude[1], 502);
  EXPECT_EQ(Recording->Altitude[2], -4);
  EXPECT_EQ(TimeTexts(), (QStringList{"23:59:50", "00:00:00", "00:00:10"}));
  // The first timed point gives the date.
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("15.05.2010"));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("23:59:50"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:00:20"));
  // The first speed is 0, the others the step over its 10 s.
  EXPECT_EQ(Recording->Speed[0], 0.0);
  EXPECT_NEAR(Recording->Speed[1], StepKm(0, 0.1) * 3600 / 10, 1e-9);
  EXPECT_NEAR(Recording->Speed[2], 36.0, 1e-3);
  EXPECT_NEAR(RecordingInfo->Distance, StepKm(0, 0.1) + StepKm(0.1, 0.2), 1e-9);
  EXPECT_NEAR(Recording->Distance[2], 0.2, 1e-4);
  EXPECT_DOUBLE_EQ(Recording->Temperature[1], NoTemperature);
  EXPECT_EQ(Recording->HeartRate[1], 0);
  EXPECT_EQ(CommentLines, QStringList{QStringLiteral("Fugawi GPS Data Import")});
  EXPECT_EQ(Options.DataMode, 9);
  EXPECT_EQ(Options.DataSourceType, 9);
  EXPECT_EQ(ImportLastSample, 2);
  ASSERT_EQ(GPSCoordList.Count(), 3);
  EXPECT_EQ(GPSCoordList.Line(0), QStringLiteral("48.00000000;9.25000000;500"));
}

// The first line is always a header: data start after it.
TEST_F(FugawiReaderTest, LineZeroIsNeverData) {
  const QString data =
      Line(0, "1", "20100515,101500,") + Line(0.1, "2", "20100515,101510,") + Line(0.2, "3", "20100515,101520,");
  ASSERT_TRUE(Read(data));
  ASSERT_EQ(LastSample, 1);
  EXPECT_EQ(Recording->Altitude[0], 2);
  // Several header lines, blank lines among the data.
  MakeFree();
  ASSERT_TRUE(Read(kHead + QStringLiteral("# more\n") + Line(0, "1", "20100515,101500") + QStringLiteral("\n   \n") +
                   Line(0.1, "2", "20100515,101510") + QStringLiteral("\n")));
  ASSERT_EQ(LastSample, 1);
  EXPECT_EQ(Recording->Altitude[0], 1);
}

struct FieldCase {
  const char* name;
  const char* line;
  int altitude;
  const char* time;  // of the sample in the import buffer
  const char* date;  // the recording's
};

class FugawiFields : public FugawiReaderTest, public ::testing::WithParamInterface<FieldCase> {};

// Lines split at six commas; where the altitude field is empty the line is
// split again for fewer values. A line without a height takes the next
// line's (7 m), never 0 m; one without a time takes the next line's time
// (12:00:00), the first one given.
TEST_P(FugawiFields, SplittingTheLine) {
  const FieldCase& c = GetParam();
  // The second line has as many values as any case, so it does not look cut.
  ASSERT_TRUE(Read(kHead + QString::fromLatin1(c.line) + QLatin1Char('\n') + Line(0.1, "7", "20100601,120000,,")));
  EXPECT_EQ(ImportBuffer->Altitude[0], c.altitude);
  EXPECT_EQ(ImportBuffer->TimeText[0], QString::fromLatin1(c.time));
  EXPECT_EQ(RecordingInfo->Date, QString::fromLatin1(c.date));
  double latitude = 0, longitude = 0, altitude = 0;
  ASSERT_TRUE(TrackPointList::ParseLine(GPSCoordList.Line(0), latitude, longitude, altitude));
  EXPECT_DOUBLE_EQ(latitude, 48.5);
  EXPECT_DOUBLE_EQ(longitude, 9.25);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FugawiFields,
    ::testing::Values(FieldCase{"TwoValues", "48.5,9.25", 7, "12:00:00", "01.06.2010"},
                      FieldCase{"ThreeValues", "48.5,9.25,333", 333, "12:00:00", "01.06.2010"},
                      FieldCase{"FourValues", "48.5,9.25,333,20100516", 333, "12:00:00", "01.06.2010"},
                      // The time lands in the seventh field: a date without a time.
                      FieldCase{"FiveValues", "48.5,9.25,333,20100516,101505", 333, "12:00:00", "16.05.2010"},
                      FieldCase{"TimeClosedByAComma", "48.5,9.25,333,20100516,101505,", 333, "10:15:05", "16.05.2010"},
                      FieldCase{"SevenFields", "48.5,9.25,333,20100516,101505,x,y", 333, "10:15:05", "16.05.2010"},
                      FieldCase{"EmptyAltitude", "48.5,9.25,,20100516,101505,,", 7, "10:15:05", "16.05.2010"},
                      FieldCase{"AltitudeNoNumber", "48.5,9.25,hoch,20100516,101505,", 7, "10:15:05", "16.05.2010"},
                      FieldCase{"HalfToEven", "48.5,9.25,332.5,20100516,101505,", 332, "10:15:05", "16.05.2010"},
                      FieldCase{"PaddedAltitude", "48.5,9.25,333.0    ,20100516,101505,", 333, "10:15:05",
                                "16.05.2010"},
                      // An hour of 24 or more loses 24.
                      FieldCase{"HourTwentyFour", "48.5,9.25,1,20100516,240000,", 1, "00:00:00", "16.05.2010"},
                      FieldCase{"HourTwentyFive", "48.5,9.25,1,20100516,251505,", 1, "01:15:05", "16.05.2010"},
                      FieldCase{"HourFortySeven", "48.5,9.25,1,20100516,475959,", 1, "23:59:59", "16.05.2010"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NoDataCase {
  const char* name;
  QString text;
  int points;
  bool conversionError;
};

class FugawiNoData : public FugawiReaderTest, public ::testing::WithParamInterface<NoDataCase> {};

// Header lines with nothing after them do not convert (an error); no lines
// at all, or one point, give no recording and no error (an unknown format).
TEST_P(FugawiNoData, NoRecording) {
  ImportLastSample = -1;
  if (GetParam().conversionError) {
    EXPECT_THROW(Read(GetParam().text), GpsConversionError);
  } else {
    bool loaded = true;
    EXPECT_NO_THROW(loaded = Read(GetParam().text));
    EXPECT_FALSE(loaded);
  }
  EXPECT_EQ(trackCount_, 7);
  EXPECT_EQ(GPSCoordList.Count(), GetParam().points);
}

INSTANTIATE_TEST_SUITE_P(Files, FugawiNoData,
                         ::testing::Values(NoDataCase{"HeaderOnly", kHead, 0, true},
                                           NoDataCase{"OneHeaderLine", QStringLiteral("# Each record\n"), 0, true},
                                           NoDataCase{"HeaderAndBlankLines", kHead + QStringLiteral("\n  \n"), 0, true},
                                           NoDataCase{"Empty", QString(), 0, false},
                                           NoDataCase{"OnePoint", kHead + Line(0, "1", "20100515,101500"), 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Clock times ---------------------------------------------------------------------------------

TEST_F(FugawiReaderTest, SharedClockTable) {
  for (const ClockCase& c : ClockCases()) {
    SCOPED_TRACE(c.name);
    MakeFree();
    QString file = kHead;
    for (size_t i = 0; i < c.times.size(); ++i) {
      const QString stamp = QStringLiteral("20100515,") + Digits(c.times[i]);
      file += Line(0.1 * double(i), "100", stamp.toLatin1().constData());
    }
    ASSERT_TRUE(Read(file));
    ASSERT_EQ(LastSample + 1, int(c.times.size()));
    for (int i = 0; i <= LastSample; ++i) {
      EXPECT_EQ(Recording->Seconds[i], c.elapsed[size_t(i)]) << i;
      EXPECT_GE(Recording->Speed[i], 0.0) << i;
    }
    // A stamp set back does not shorten the recording.
    EXPECT_EQ(RecordingInfo->Duration, FormatHms(*std::max_element(c.elapsed.begin(), c.elapsed.end())));
  }
}

struct FugawiClockCase {
  const char* name;
  std::vector<const char*> times;
  std::vector<double> speeds;  // of points 100 m apart
  const char* duration;
  const char* movingTime;
};

class FugawiClock : public FugawiReaderTest, public ::testing::WithParamInterface<FugawiClockCase> {};

TEST_P(FugawiClock, SpeedsAndMovingTime) {
  const FugawiClockCase& c = GetParam();
  QString file = kHead;
  for (size_t i = 0; i < c.times.size(); ++i) {
    const QString stamp = QStringLiteral("20100515,") + Digits(c.times[i]);
    file += Line(0.1 * double(i), "100", stamp.toLatin1().constData());
  }
  ASSERT_TRUE(Read(file));
  for (size_t i = 0; i < c.speeds.size(); ++i) EXPECT_NEAR(Recording->Speed[int(i)], c.speeds[i], 1e-3) << i;
  EXPECT_EQ(RecordingInfo->Duration, QString::fromUtf8(c.duration));
  EXPECT_EQ(RecordingInfo->MovingTime, QString::fromUtf8(c.movingTime));
}

INSTANTIATE_TEST_SUITE_P(Cases, FugawiClock,
                         ::testing::Values(
                             // Across midnight: positive speeds, moving time and a duration that
                             // gains the day.
                             FugawiClockCase{"AcrossMidnight",
                                             {"23:59:40", "23:59:50", "00:00:10", "00:00:20"},
                                             {0, 36.0, 18.0, 36.0},
                                             "00:00:40",
                                             "00:00:40"},
                             FugawiClockCase{"SmallStepBack",
                                             {"10:00:00", "10:00:30", "10:00:20", "10:00:50"},
                                             {0, 12.0, 0, 18.0},
                                             "00:00:50",
                                             "00:00:50"},
                             FugawiClockCase{"SameStampTwice",
                                             {"10:00:00", "10:00:30", "10:00:30", "10:01:00"},
                                             {0, 12.0, 0, 12.0},
                                             "00:01:00",
                                             "00:01:00"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Damaged lines and limits --------------------------------------------------------------------

struct BrokenCase {
  const char* name;
  const char* line;
};

class FugawiBroken : public FugawiReaderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(FugawiBroken, ErrorInsideLeftOutAtTheEnd) {
  const QString good = kHead + Line(0, "1", "20100515,101500") + Line(0.1, "2", "20100515,101510");
  const QString bad = QString::fromLatin1(GetParam().line) + QLatin1Char('\n');
  EXPECT_THROW(Read(good + bad + Line(0.3, "4", "20100515,101530")), GpsConversionError);
  // The last line of a broken transfer is left out.
  MakeFree();
  ASSERT_TRUE(Read(good + bad));
  EXPECT_EQ(LastSample, 1);
  EXPECT_EQ(GPSCoordList.Count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Lines, FugawiBroken,
                         ::testing::Values(BrokenCase{"LatitudeNoNumber", "48.x,9.25,3,20100515,101520,"},
                                           BrokenCase{"EmptyLatitude", ",,,48.5,9.25,3,20100515"},
                                           BrokenCase{"LongitudeNoNumber", "48.5,east,3,20100515,101520,"},
                                           BrokenCase{"HourNoNumber", "48.5,9.25,3,20100515,1x1520,"},
                                           BrokenCase{"MinutesNoNumber", "48.5,9.25,3,20100515,10xx20,"},
                                           BrokenCase{"LaterHeaderLine", "# end"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A last line with fewer values than the one before was cut off.
TEST_F(FugawiReaderTest, LastLineWithFewerValuesIsLeftOut) {
  const QString good = kHead + Line(0, "1", "20100515,101500") + Line(0.1, "2", "20100515,101510");
  for (const char* cut :
       {"48.0017", "48.0017,9.2", "48.0017,9.25,3", "48.0017,9.25,3,201005", "48.0017,9.25,3,20100515,1015"}) {
    SCOPED_TRACE(cut);
    MakeFree();
    ASSERT_TRUE(Read(good + QLatin1String(cut)));
    EXPECT_EQ(LastSample, 1);
  }
}

TEST_F(FugawiReaderTest, LineLimitIsCheckedBeforeReading) {
  QString file = QStringLiteral("# Each record\n");
  for (int i = 1; i < MaxSamples; ++i) file += Line(i * 0.001, "5", "20100515,101500");
  ASSERT_TRUE(Read(file));
  EXPECT_EQ(LastSample, MaxSamples - 2);
  EXPECT_TRUE(Warnings().isEmpty());

  MakeFree();
  ImportLastSample = -1;
  EXPECT_FALSE(Read(file + Line(60, "5", "20100515,101500")));
  EXPECT_EQ(Warnings(), QStringList{kSampleLimitWarning});
  EXPECT_EQ(ImportLastSample, -1);
  EXPECT_EQ(GPSCoordList.Count(), 0);
}

// The corpus files are another layout (name, comment and description before
// the position): renamed to ".FUG", their first field is no latitude.
TEST_F(FugawiReaderTest, CorpusFilesOfAnotherLayoutAreNoNumbers) {
  SKIP_WITHOUT_CORPUS();
  for (const char* name : {"fugawi.txt", "fugawi.notime.txt"}) {
    SCOPED_TRACE(name);
    MakeFree();
    GpsLines lines(TextToList(ReadAll((TestCorpusDir() + QStringLiteral("/fugawi/")) + QLatin1String(name))));
    int tracks = 0;
    EXPECT_THROW(ReadFugawiFile(lines, tracks, QLatin1String(name), true), GpsConversionError);
  }
}

// ---- The export without positions ---------------------------------------------------------------

TEST_F(FugawiReaderTest, NoGpsSamples) {
  const QString file = QStringLiteral(
      "# Felder: Hoehe,Datum,Zeit,Geschwindigkeit,Distanz\n#\n"
      "500.5,20100515,235900,0,0\n"
      "501.5,20100515,235930,18.5,150\n"
      "499,20100516,000000,21.25,300.5\n"
      "498,20100516,000130,19.0,750\n");
  ASSERT_TRUE(ReadNoGps(file));
  ASSERT_EQ(LastSample, 3);
  EXPECT_EQ(Recording->Altitude[0], 500);
  EXPECT_EQ(Recording->Altitude[1], 502);
  EXPECT_EQ(TimeTexts(), (QStringList{"23:59:00", "23:59:30", "00:00:00", "00:01:30"}));
  EXPECT_DOUBLE_EQ(Recording->Speed[2], 21.25);
  EXPECT_NEAR(Recording->Distance[2], 0.3005, 1e-9);
  EXPECT_DOUBLE_EQ(Recording->Temperature[2], NoTemperature);
  // The counter held 150.5 m in 30 s at most: the lines' 21.25 is no speed
  // its distance shows.
  EXPECT_NEAR(RecordingInfo->MaxSpeed, 150.5 * 3.6 / 30, 1e-9);
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("15.05.2010"));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("23:59:00"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:02:30"));
  EXPECT_EQ(RecordingInfo->MovingTime, RecordingInfo->Duration);
  EXPECT_NEAR(RecordingInfo->Distance, 0.75, 1e-9);
  EXPECT_NEAR(RecordingInfo->AvgSpeed, 0.75 * 3600 / 150, 1e-9);  // every second: 2:30
  EXPECT_NEAR(RecordingInfo->AvgMovingSpeed, RecordingInfo->AvgSpeed, 1e-9);
  EXPECT_EQ(RecordingInfo->Interval, 0);
  EXPECT_EQ(CommentLines, QStringList{QStringLiteral("Fugawi Import (NoGPS)")});
  EXPECT_EQ(Options.DataMode, 9);
  EXPECT_EQ(Options.DataSourceType, 9);
  EXPECT_EQ(GPSCoordList.Count(), 0);
}

// An export of two days whose second starts later in the day than the first
// ended lasts by its dates, and its samples' time runs through the night.
TEST_F(FugawiReaderTest, NoGpsExportOverTwoDaysLastsByItsDates) {
  const QString file = QStringLiteral(
      "# Felder: Hoehe,Datum,Zeit,Geschwindigkeit,Distanz\n"
      "500,20100515,100000,18.0,0\n"
      "500,20100515,101000,18.0,3000\n"
      "500,20100516,110000,18.0,3000\n"
      "500,20100516,111000,18.0,6000\n");
  ASSERT_TRUE(ReadNoGps(file));
  ASSERT_EQ(LastSample, 3);
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("25:10:00"));
  EXPECT_NEAR(RecordingInfo->AvgSpeed, 6.0 * 3600 / (25 * 3600 + 600), 1e-9);
  EXPECT_EQ(Recording->Seconds[2], 25 * 3600);
  EXPECT_EQ(Recording->Seconds[3], 25 * 3600 + 600);
}

// An export whose distance stood at 12 km when it began is measured from its
// first line: its distance is what was ridden, and its average stays below
// its top speed.
TEST_F(FugawiReaderTest, NoGpsExportStartingAbove0IsMeasuredFromItsFirstLine) {
  const QString file = QStringLiteral(
      "# Felder: Hoehe,Datum,Zeit,Geschwindigkeit,Distanz\n"
      "500,20100515,101500,36.0,12000\n"
      "500,20100515,101510,36.0,12100\n"
      "500,20100515,101520,36.0,12200\n");
  ASSERT_TRUE(ReadNoGps(file));
  ASSERT_EQ(ImportLastSample, 2);
  for (int i = 0; i <= 2; ++i) EXPECT_NEAR(ImportBuffer->Distance[i], 0.1 * i, 1e-9) << i;
  EXPECT_NEAR(RecordingInfo->Distance, 0.2, 1e-9);
  EXPECT_NEAR(Recording->Distance[LastSample], 0.2, 1e-9);
  EXPECT_LE(RecordingInfo->AvgSpeed, RecordingInfo->MaxSpeed + 1e-9);
}

class FugawiNoGpsBadLine : public FugawiReaderTest, public ::testing::WithParamInterface<const char*> {};

// A line with a value that does not read is skipped; the next one takes its
// place.
TEST_P(FugawiNoGpsBadLine, IsSkipped) {
  const QString file = QStringLiteral(
                           "Felder: Hoehe,Datum,Zeit,Speed,Distanz\n"
                           "100,20100515,101500,10,0\n") +
                       QString::fromLatin1(GetParam()) +
                       QStringLiteral("\n102,20100515,101520,12,100\n103,20100515,101530,13,150\n");
  ASSERT_TRUE(ReadNoGps(file));
  ASSERT_EQ(LastSample, 2);
  EXPECT_EQ(Recording->Altitude[1], 102);
  EXPECT_EQ(Recording->TimeText[1], QStringLiteral("10:15:20"));
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("15.05.2010"));
  EXPECT_NEAR(RecordingInfo->Distance, 0.15, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Lines, FugawiNoGpsBadLine,
                         ::testing::Values("101,20100515,101510,x,50",
                                           "101,20100515,101510,11,", "101,20100515,1x1510,11,50",
                                           "101,20100515,10:15,11,50", "", "# later note",
                                           "101;20100515;101510;11;50"));

// A height that does not read is none: the line is a sample, its height on
// the line between those around it.
TEST_F(FugawiReaderTest, NoGpsLineWithAHeightThatDoesNotReadIsASample) {
  const QString file = QStringLiteral(
      "Felder: Hoehe,Datum,Zeit,Speed,Distanz\n100,20100515,101500,10,0\nhoch,20100515,101510,11,50\n"
      "102,20100515,101520,12,100\n103,20100515,101530,13,150\n");
  ASSERT_TRUE(ReadNoGps(file));
  ASSERT_EQ(LastSample, 3);
  EXPECT_EQ(Recording->Altitude[1], 101);
  EXPECT_EQ(Recording->TimeText[1], QStringLiteral("10:15:10"));
  EXPECT_EQ(RecordingInfo->MaxAltitude, 103);
}

TEST_F(FugawiReaderTest, NoGpsDurationAcrossMidnightFollowsTheClockRule) {
  const QString file = QStringLiteral(
      "#\n100,20100515,235950,10,0\n100,20100515,000010,10,50\n100,20100516,000005,10,60\n"
      "100,20100516,000030,10,100\n");
  ASSERT_TRUE(ReadNoGps(file));
  // The small step back counts no day.
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:00:40"));
  const int expected[] = {0, 20, 15, 40};
  for (int i = 0; i <= LastSample; ++i) EXPECT_EQ(Recording->Seconds[i], expected[i]) << i;
}

TEST_F(FugawiReaderTest, NoGpsWithoutTwoSamples) {
  ImportLastSample = -1;
  const struct {
    const char* text;
    bool noDataLine;
  } cases[] = {{"# Felder:\n#\n", true}, {"# Felder:\nkaputt\n", true}, {"#\n100,20100515,101500,1,1\n", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    bool loaded = true;
    bool noDataLine = !c.noDataLine;
    EXPECT_NO_THROW(loaded = ReadFugawiNoGps(TextToStringList(QString::fromLatin1(c.text)), &noDataLine));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(noDataLine, c.noDataLine);
  }
}

TEST_F(FugawiReaderTest, NoGpsLineLimit) {
  QString file = QStringLiteral("Felder:\n");
  for (int i = 0; i < MaxSamples; ++i) file += QStringLiteral("100,20100515,101500,1,1\n");
  EXPECT_FALSE(ReadNoGps(file));
  EXPECT_EQ(Warnings(), QStringList{kSampleLimitWarning});
}

}  // namespace
