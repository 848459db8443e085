/*
 * Feeds lines of text to the importers for record tables, TRP files, iBike CSV files and column
 * texts and checks the recording that comes out. The rows go into ImportBuffer, with
 * ImportLastSample as the index of the last one, and the facts of the ride into RecordingInfo; a
 * finishing step then works out the totals, sets the data kind in Options and fills Recording up
 * to LastSample. All of these are globals, so the fixture resets them for each test, and loops
 * that read several inputs call MakeFree again in between. The Import functions tell a failed
 * conversion from a text with too few rows, while the Read functions give a bool.
 */
#include "model/column_text_readers.h"
#include "model/import_finisher.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <limits>
#include <optional>

#include <functional>

namespace {

// A DataMode no reader sets: still there after a read means nothing was built.
constexpr quint8 UntouchedKind = 77;

class ColumnTextReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    settings_.emplace();
    MakeFree();
    // Heart rates above this are cut down to it by the readers, which is why a reading of 200 or
    // 230 is expected as 190 throughout.
    Options.MaxHeartRate = 190;
    Options.NetTimeLevel = 2;
    Options.PowerCpu = true;
    Options.SplitTimesAsRidingTime = false;
    Options.CommaDecimals = false;
    Options.SoundsEnabled = true;
    Options.TimeAxis = false;
    Options.PowerOrigin = 0;
    Options.DataMode = UntouchedKind;
    Options.DataSourceType = UntouchedKind;
    // Cleared last, so that a test sees just the calls its own read made and not those of the
    // setup.
    window_.progress.clear();
    window_.calls.clear();
  }
  void TearDown() override {
    MakeFree();
    settings_.reset();
    // One test pins the current time. The invalid QDateTime takes that value out again, so that it
    // does not carry over into the next test.
    SetNowForTests(QDateTime());
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
  }

  // Holds only if DataMode was UntouchedKind before the read. A successful read overwrites it, so
  // a loop that checks this has to set the value again for each case.
  bool NothingBuilt() const { return Options.DataMode == UntouchedKind; }

  FakeDialogService dialogs_;
  FakeMainWindow window_;

 private:
  std::optional<OptionsGuard> settings_;
};

// A record-table row: 11 TAB separators, the columns the reader uses filled.
QString RecordRow(const QString& kind, const QString& heartRate, const QString& speed, const QString& distance,
                  const QString& temperature, const QString& altitude, const QString& time,
                  const QString& date = QString()) {
  // Twelve fields joined give the eleven separators. Columns 3, 7, 10 and 11 stay empty; the
  // reader goes by position, so a field put one place further would be read as another value.
  QStringList fields(12);
  fields[0] = kind;
  fields[1] = heartRate;
  fields[2] = speed;
  fields[4] = distance;
  fields[5] = temperature;
  fields[6] = altitude;
  fields[8] = time;
  fields[9] = date;
  return fields.join(QLatin1Char('\t'));
}

// The first line of each record table here. It is no sample: row n of the text becomes sample n -
// 1, and seven lines give a last index of 5.
const QString RecordHeading = QStringLiteral("Satz\tPuls\tGeschw.\tx\tStrecke\tTemp\tHöhe");

// ---- Record tables ------------------------------------------------------------

TEST_F(ColumnTextReaders, RecordTableReadsKindsWaypointsAndTotals) {
  // The unit of the distance depends on the kind of row: kind 0 counts in 0.1 km, so "25" is 2.5
  // km, and kind 4 in 0.01 km, so "400" is 4.0 km. A row of kind 1 brings no distance and takes
  // over the one before. Temperatures are in tenths of a degree, "185" being 18.5. Speeds may have
  // a decimal comma although CommaDecimals is off.
  const QStringList lines{
      RecordHeading,
      RecordRow("1", "100", "0", "", "185", "250", "10:00:00", "12.06.2005"),  // start point
      RecordRow("0", "120", "22,5", "10", "190", "255", "10:01:00"),
      RecordRow("0", "200", "24,0", "25", "x", "260", "10:02:00"),  // temperature unreadable
      RecordRow("1", "130", "1,0", "", "200", "258", "10:02:30"),   // first numbered waypoint
      RecordRow("4", "0", "30,0", "400", "210", "240", "10:04:00"),
      RecordRow("9", "110", "0", "77", "-400", "??", "11:00:00"),  // other kind
  };
  EXPECT_EQ(ImportRecordTableText(lines), TextImportResult::Loaded);

  const THRMType& b = *ImportBuffer;
  const THRMGenType& info = *RecordingInfo;
  ASSERT_EQ(ImportLastSample, 5);
  EXPECT_EQ(info.StartTime, "10:00:00");
  EXPECT_EQ(info.Date, "12.06.2005");

  struct Expected {
    double distance;
    int altitude;
    const char* time;
    int heartRate;
    double speed;
    double temperature;
    const char* comment;
  };
  const Expected expected[] = {
      {0.0, 250, "10:00:00", 100, 0.0, 18.5, ""},  {1.0, 255, "10:01:00", 120, 22.5, 19.0, ""},
      {2.5, 260, "10:02:00", 190, 24.0, 19.0, ""}, {2.5, 258, "10:02:30", 130, 1.0, 20.0, "WP1 (10:02:30)"},
      {4.0, 240, "10:04:00", 0, 30.0, 21.0, ""},   {4.0, 240, "10:04:00", 110, 0.0, -40.0, ""},
  };
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(b.Distance[i], expected[i].distance);
    EXPECT_EQ(b.Altitude[i], expected[i].altitude);
    EXPECT_EQ(b.TimeText[i], QString::fromLatin1(expected[i].time));
    EXPECT_EQ(b.HeartRate[i], expected[i].heartRate);
    EXPECT_DOUBLE_EQ(b.Speed[i], expected[i].speed);
    EXPECT_DOUBLE_EQ(b.Temperature[i], expected[i].temperature);
    EXPECT_EQ(b.Comment[i], QString::fromLatin1(expected[i].comment));
  }

  EXPECT_EQ(info.Interval, 60);
  // Moving: 60 + 60 (rows 2, 3), row 4 below 2 km/h, row 6 at 0; row 5
  // starts off the stop at 1 m/s² up to the 75 km/h of rows 2 and 3: its
  // 1.5 km take 82.4 s of its 90.
  EXPECT_EQ(info.MovingTime, "00:03:22");
  EXPECT_EQ(info.Duration, "00:04:00");
  // The average goes by the duration: 4 km in the 240 s from 10:00:00 to 10:04:00 are 60 km/h. The
  // moving average below divides the same 4 km by the shorter moving time.
  EXPECT_DOUBLE_EQ(info.AvgSpeed, 60.0);
  EXPECT_DOUBLE_EQ(info.AvgMovingSpeed, 4.0 * 3600 / 202);  // every second of 03:22
  EXPECT_DOUBLE_EQ(info.Distance, 4.0);
  EXPECT_DOUBLE_EQ(info.MaxSpeed, 30.0);
  EXPECT_EQ(info.PeakHeartRate, 190);
  // The row with a heart rate of 0 is left out of the average; counted as a sixth value it would
  // pull 130 down to 108. The reading of 200 enters as 190.
  EXPECT_EQ(info.AvgHeartRate, 130);  // (100 + 120 + 190 + 130 + 110) / 5
  EXPECT_EQ(info.MaxHeartRate, 190);
  // The last row's -40.0 does not count towards the lowest temperature.
  EXPECT_FLOAT_EQ(info.MinTemperature, 18.5f);
  EXPECT_FLOAT_EQ(info.MaxTemperature, 21.0f);

  EXPECT_EQ(Options.DataMode, RecordTableDataKind);
  EXPECT_EQ(Options.DataSourceType, RecordTableDataKind);
  EXPECT_EQ(LastSample, 5);
  EXPECT_EQ(Recording->Comment[3], "WP1 (10:02:30)");
  ASSERT_FALSE(window_.progress.isEmpty());
  // The total of the progress display is the number of lines, the heading included.
  EXPECT_EQ(window_.progress.first(), qMakePair(0, 7));
  EXPECT_TRUE(window_.calls.contains("HideProgress"));
}

TEST_F(ColumnTextReaders, RecordTableWaypointLabelsFollowTheSplitTimeSetting) {
  const QStringList lines{
      RecordHeading,
      RecordRow("1", "100", "0", "", "185", "250", "23:50:00", "12.06.2005"),
      RecordRow("0", "120", "20", "10", "185", "250", "23:55:00"),
      RecordRow("1", "120", "20", "", "185", "250", "23:58:10"),
      RecordRow("1", "120", "20", "", "185", "250", "00:05:00"),
  };
  struct Case {
    bool ridingTime;
    const char* first;
    const char* second;
  } const cases[] = {
      {false, "WP1 (23:58:10)", "WP2 (00:05:00)"},
      {true, "WP1 (00:08:10)", "WP2 (00:15:00)"},  // past midnight counts on
  };
  // With riding time on, a label shows the time since the start at 23:50:00. The second waypoint
  // lies at 00:05:00 of the next day, which is 15 minutes on; a plain difference of the two clock
  // times would be negative. The first row is of kind 1 as well, but as the start it stays without
  // a label.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ridingTime);
    MakeFree();
    Options.SplitTimesAsRidingTime = c.ridingTime;
    ASSERT_TRUE(ReadRecordTableText(lines));
    EXPECT_EQ(ImportBuffer->Comment[0], "");
    EXPECT_EQ(ImportBuffer->Comment[2], c.first);
    EXPECT_EQ(ImportBuffer->Comment[3], c.second);
  }
}

// Only some fields end the read when they do not convert: the kind, the distance and, with riding
// time on, the time of a waypoint, which is then needed as a number for the label. With the time
// of day the label copies the text as it stands, so "kurz" ends up in it and the table loads.
TEST_F(ColumnTextReaders, RecordTableRowsThatCannotBeConvertedEndTheRead) {
  struct Case {
    const char* name;
    QString badRow;
    bool ridingTime;
    TextImportResult result;
  } const cases[] = {
      {"unreadable kind", RecordRow("x", "120", "20", "10", "185", "250", "10:02:00"), false, TextImportResult::Failed},
      {"empty line", QString(), false, TextImportResult::Failed},
      {"unreadable distance", RecordRow("0", "120", "20", "zehn", "185", "250", "10:02:00"), false,
       TextImportResult::Failed},
      {"waypoint time, riding time", RecordRow("1", "120", "20", "", "185", "250", "kurz"), true,
       TextImportResult::Failed},
      {"waypoint time, time of day", RecordRow("1", "120", "20", "", "185", "250", "kurz"), false,
       TextImportResult::Loaded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFree();
    // The case before may have loaded and set the kind, so it is put back here; otherwise
    // NothingBuilt would answer for the wrong case.
    Options.DataMode = UntouchedKind;
    Options.SplitTimesAsRidingTime = c.ridingTime;
    window_.calls.clear();
    const QStringList lines{
        RecordHeading,
        RecordRow("1", "100", "0", "", "185", "250", "10:00:00", "12.06.2005"),
        RecordRow("0", "110", "20", "5", "185", "250", "10:01:00"),
        c.badRow,
        RecordRow("0", "130", "20", "20", "185", "250", "10:03:00"),
    };
    EXPECT_EQ(ImportRecordTableText(lines), c.result);
    // The same lines go through both entry points. The Read function answers true just for Loaded,
    // and the check for an untouched DataMode further down then covers both calls.
    EXPECT_EQ(ReadRecordTableText(lines), c.result == TextImportResult::Loaded);
    if (c.result == TextImportResult::Failed) {
      EXPECT_TRUE(NothingBuilt());
      // A read that breaks off has to take its progress display down too, or it would stay on the
      // window.
      EXPECT_TRUE(window_.calls.contains("HideProgress"));
    } else {
      EXPECT_EQ(ImportBuffer->Comment[2], "WP1 (kurz)");
    }
  }
}

// NotLoaded differs from Failed: the row converts without trouble, but one sample makes no
// recording. The finishing step is not run, and the cursor still goes back to its default shape.
TEST_F(ColumnTextReaders, RecordTableWithOneRowBuildsNothing) {
  const QStringList lines{RecordHeading, RecordRow("0", "100", "10", "5", "185", "250", "10:00:00", "12.06.2005")};
  EXPECT_EQ(ImportRecordTableText(lines), TextImportResult::NotLoaded);
  EXPECT_TRUE(NothingBuilt());
  EXPECT_EQ(LastSample, 0);  // as MakeFree left it
  ASSERT_FALSE(window_.cursors.isEmpty());
  EXPECT_EQ(window_.cursors.last(), CursorShape::Default);
}

// ---- TRP files ------------------------------------------------------------------

TEST_F(ColumnTextReaders, TrpDerivesSpeedFromDistanceSteps) {
  // The fields used are kind, date, time, height, temperature in tenths (sixth), distance in 0.01
  // km (seventh), cadence and heart rate. Kind 0 is the start, kind 2 a waypoint; kind 7 is one
  // the reader does not know. There is no heading, so line n is sample n. The blanks around the
  // first time are dropped.
  const QStringList lines{
      "0,12.06.2005, 10:00:00 ,250,0,185,0,80,120",
      "1,,10:00:05,252,0,190,10,85,125",
      "2,,10:00:10,255,0,190,20,x,130",
      "3,,10:00:15,254,0,195,25,90,200",
      "7,,10:00:20,253,0,-400,99,90,128",
  };
  EXPECT_EQ(ImportTrpFile(lines), TextImportResult::Loaded);
  const THRMType& b = *ImportBuffer;
  const THRMGenType& info = *RecordingInfo;
  ASSERT_EQ(ImportLastSample, 4);
  EXPECT_EQ(info.StartTime, "10:00:00");
  EXPECT_EQ(info.Date, "12.06.2005");
  EXPECT_EQ(info.Interval, 5);

  struct Expected {
    double distance;
    const char* time;
    double speed;
    int cadence;
    int heartRate;
    const char* comment;
  };
  // The speed is the step in distance over the interval of 5 s: 0.1 km gives 0.1 * 3600 / 5 = 72
  // km/h, and 0.05 km gives 36. An unreadable cadence becomes 0 and is not held from the row
  // before. The row of the other kind makes no step and so has a speed of 0.
  const Expected expected[] = {
      {0.0, "10:00:00", 0.0, 80, 120, ""},
      {0.1, "10:00:05", 72.0, 85, 125, ""},
      {0.2, "10:00:10", 72.0, 0, 130, "WP1 (10:00:10)"},
      {0.25, "10:00:15", 36.0, 90, 190, ""},
      {0.25, "10:00:15", 0.0, 90, 128, ""},  // other kind: distance and time stay
  };
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(b.Distance[i], expected[i].distance, 1e-12);
    EXPECT_EQ(b.TimeText[i], QString::fromLatin1(expected[i].time));
    EXPECT_NEAR(b.Speed[i], expected[i].speed, 1e-9);
    EXPECT_EQ(b.Cadence[i], expected[i].cadence);
    EXPECT_EQ(b.HeartRate[i], expected[i].heartRate);
    EXPECT_EQ(b.Comment[i], QString::fromLatin1(expected[i].comment));
  }
  EXPECT_DOUBLE_EQ(b.Temperature[4], -40.0);
  // The -40.0 of the last row is a stored value but no measured low, so the minimum stays at the
  // start's 18.5.
  EXPECT_FLOAT_EQ(info.MinTemperature, 18.5f);
  EXPECT_FLOAT_EQ(info.MaxTemperature, 19.5f);
  EXPECT_EQ(info.Duration, "00:00:15");
  EXPECT_EQ(info.MovingTime, "00:00:15");  // lines 1 to 3; line 4 stands still
  EXPECT_EQ(Options.DataMode, TrpDataKind);
  EXPECT_EQ(LastSample, 4);
}

TEST_F(ColumnTextReaders, TrpMarkerLineSwitchesToTheSpeedColumn) {
  // The marker is the line of commas ending in "00". It makes no sample, so five lines end at
  // index 3, and the rows after it carry the speed as a tenth field. Derived from the distance,
  // sample 1 would have 72 km/h (0.1 km in 5 s); the expected 25 shows that the column was used.
  // The kind "000" still reads as 0, the start.
  const QStringList lines{
      "000,12.06.2005,10:00:00,250,0,185,0,80,120", ",,,,,,,,00",
      "1,,10:00:05,252,0,190,10,85,125,25",         "1,,10:00:10,252,0,190,20,85,126,30",
      "1,,10:00:15,252,0,190,30,85,127,schnell",
  };
  ASSERT_TRUE(ReadTrpFile(lines));
  ASSERT_EQ(ImportLastSample, 3);
  EXPECT_DOUBLE_EQ(ImportBuffer->Speed[0], 0.0);
  EXPECT_DOUBLE_EQ(ImportBuffer->Speed[1], 25.0);
  EXPECT_DOUBLE_EQ(ImportBuffer->Speed[2], 30.0);
  EXPECT_DOUBLE_EQ(ImportBuffer->Speed[3], 30.0);  // unreadable: the speed before stays
  EXPECT_EQ(ImportBuffer->HeartRate[2], 126);
  EXPECT_DOUBLE_EQ(ImportBuffer->Distance[2], 0.2);
}

// The interval is the time between the start row and the row after it, taken across midnight if
// need be. It is what the speeds are divided by, so the cases look at the ways it could come out
// as 0.
TEST_F(ColumnTextReaders, TrpIntervalFromTheRowAfterTheStart) {
  struct Case {
    const char* start;
    const char* next;
    int interval;
  } const cases[] = {
      {"10:00:00", "10:00:05", 5}, {"23:59:58", "00:00:03", 5},  // over midnight
      {"10:00:00", "10:00:00", 0},                               // same time: no interval
      {"10:00:00", "10:0:00", 1},                                // other text, same time: at least 1
      {"10:00:00", "spät", 0},                                   // no time: no interval
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    MakeFree();
    const QStringList lines{
        QStringLiteral("0,12.06.2005,%1,250,0,185,0,80,120").arg(c.start),
        QStringLiteral("1,,%1,252,0,190,10,85,125").arg(c.next),
    };
    ASSERT_TRUE(ReadTrpFile(lines));
    EXPECT_EQ(RecordingInfo->Interval, c.interval);
    // Without an interval no speed is derived (and nothing divides by zero).
    EXPECT_DOUBLE_EQ(ImportBuffer->Speed[1], c.interval ? 0.1 * 3600 / c.interval : 0.0);
  }
}

// A start row needs a row after it to take the interval from, so one on the last line fails, even
// as the only line. A single row of another kind converts and is merely too little: NotLoaded. An
// empty distance counts as unreadable and not as 0.
TEST_F(ColumnTextReaders, TrpRowsThatCannotBeConvertedEndTheRead) {
  struct Case {
    const char* name;
    QStringList lines;
    TextImportResult result;
  } const cases[] = {
      {"start row on the last line",
       {"1,12.06.2005,10:00:00,250,0,185,0,80,120", "0,,10:00:05,252,0,190,10,85,125"},
       TextImportResult::Failed},
      {"single start row", {"0,12.06.2005,10:00:00,250,0,185,0,80,120"}, TextImportResult::Failed},
      {"unreadable kind",
       {"0,12.06.2005,10:00:00,250,0,185,0,80,120", "a,,10:00:05,252,0,190,10,85,125",
        "1,,10:00:10,252,0,190,20,85,125"},
       TextImportResult::Failed},
      {"unreadable distance",
       {"0,12.06.2005,10:00:00,250,0,185,0,80,120", "1,,10:00:05,252,0,190,,85,125", "1,,10:00:10,252,0,190,20,85,125"},
       TextImportResult::Failed},
      {"one row", {"1,12.06.2005,10:00:00,250,0,185,0,80,120"}, TextImportResult::NotLoaded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFree();
    Options.DataMode = UntouchedKind;
    EXPECT_EQ(ImportTrpFile(c.lines), c.result);
    EXPECT_TRUE(NothingBuilt());
  }
}

// ---- iBike CSV ------------------------------------------------------------------

QStringList IBikeFile(const QString& units, const QStringList& samples) {
  // Five heading lines come before the samples. The third field of the first line gives the units,
  // the second line holds year, month, day, hour, minute and second, and the fifth field of the
  // fourth line is the interval in seconds. Samples have no time of their own; it follows from the
  // start and the interval.
  QStringList lines{
      QStringLiteral("iBike,10,") + units,
      "2009,6,12,9,5,7",
      "Speed,Wind,Power,Distance,Cadence,HR,Elevation,Slope",
      "0,0,0,0,2.5,0,0,0",
      "Speed (mph),Wind Speed (mph),Power (W),Distance (miles),Cadence (RPM),Heartrate (BPM),"
      "Elevation (feet),Hill slope (%)",
  };
  return lines + samples;
}

TEST_F(ColumnTextReaders, IBikeReadsHeaderAndSamples) {
  const QStringList lines = IBikeFile("metric", {
                                                    "20.0,0,150.5,0.0,80.4,120.6,250.5,0",
                                                    "1.0,0,200.4,0.01,85,230,251.6,0",
                                                    "30.0,0,250,0.03,90,130,253,0",
                                                });
  EXPECT_TRUE(ReadIBikeCsv(lines));
  const THRMType& b = *ImportBuffer;
  const THRMGenType& info = *RecordingInfo;
  ASSERT_EQ(ImportLastSample, 2);
  EXPECT_EQ(info.TourName, "iBike Import");
  EXPECT_TRUE(CommentLines.contains("iBike Import"));
  EXPECT_EQ(info.Date, "12.06.2009");
  EXPECT_EQ(info.StartTime, "09:05:07");
  EXPECT_EQ(info.Interval, 3);  // 2.5 rounds away from zero

  // Sample i lies i intervals after the start: 3 s each, since the 2.5 s of the heading are
  // rounded first.
  const char* times[] = {"09:05:07", "09:05:10", "09:05:13"};
  const double power[] = {150, 200, 250};  // halves to even
  const int cadence[] = {80, 85, 90};
  // 120.6 is rounded up to 121, and 230 is cut to the maximum heart rate of 190.
  const int heartRate[] = {121, 190, 130};
  // Heights are rounded to the nearest metre with halves going to the even one: 250.5 becomes 250
  // and 251.6 becomes 252.
  const int altitude[] = {250, 252, 253};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b.TimeText[i], QString::fromLatin1(times[i]));
    EXPECT_DOUBLE_EQ(b.Power[i], power[i]);
    EXPECT_EQ(b.Cadence[i], cadence[i]);
    EXPECT_EQ(b.HeartRate[i], heartRate[i]);
    EXPECT_EQ(b.Altitude[i], altitude[i]);
    // The format has no temperature column; -40 is the value that then stands in the samples.
    EXPECT_DOUBLE_EQ(b.Temperature[i], -40.0);
    EXPECT_EQ(b.Comment[i], "");
  }
  // Each sample counts for its whole interval, so three samples last 9 s although the first and
  // the last clock time are just 6 s apart.
  EXPECT_EQ(info.Duration, "00:00:09");
  // Samples 0 and 2 move by their speeds, each for its interval (the first
  // one too: a ride that never stood rides its duration); sample 1 by its
  // counter's step (10 m in 3 s while the sensor read 1 km/h).
  EXPECT_EQ(info.MovingTime, "00:00:09");
  EXPECT_DOUBLE_EQ(info.Distance, 0.03);
  // The counter's 30 m over the 6 s it held them; the sensor's 30 km/h is
  // one moment's.
  EXPECT_NEAR(info.MaxSpeed, 18.0, 1e-9);
  // The setup put this at 0, so the 1 comes from the reader.
  EXPECT_EQ(Options.PowerOrigin, 1);
  EXPECT_EQ(Options.DataMode, IBikeDataKind);
  EXPECT_EQ(LastSample, 2);
  // The file is written with decimal points. The separator is a global setting, and the reader has
  // to leave it as a comma whatever it used while reading.
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

TEST_F(ColumnTextReaders, IBikeEnglishHeadingConvertsMilesAndFeet) {
  struct Case {
    QString units;
    double km;
    int metres;
  } const cases[] = {
      {"english", 16.09344, 305},
      {"english,,,", 16.09344, 305},  // the heading's trailing commas do not count
      {"metric", 10.0, 1000},
      {"English", 10.0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units.toStdString());
    MakeFree();
    // The ride is measured from its first row: the second one is 10 miles
    // or kilometres on.
    ASSERT_TRUE(ReadIBikeCsv(IBikeFile(c.units, {"10.0,0,100,10.0,80,120,1000,0", "10.0,0,100,20.0,80,120,1000,0"})));
    EXPECT_EQ(ImportBuffer->Distance[0], 0.0);
    EXPECT_NEAR(ImportBuffer->Distance[1], c.km, 1e-6);
    EXPECT_NEAR(ImportBuffer->Speed[0], c.km, 1e-6);
    EXPECT_EQ(ImportBuffer->Altitude[0], c.metres);
  }
}

// A ride whose first row's distance is above 0 (cut out of a longer one) is
// measured from that row: its distance is what was ridden, and its average
// stays below its top speed.
TEST_F(ColumnTextReaders, TimedRidesStartingAbove0AreMeasuredFromTheirFirstRow) {
  // Each case names its reader and the distances expected after the first row's value was taken
  // off. The readers differ in format but share this rule, so they go through the same checks.
  struct Case {
    const char* name;
    std::function<bool()> read;
    QList<double> km;
  };
  const Case cases[] = {
      // 12 km/h, a row every 3 s: the rows' distances from 12 km on.
      {"iBike",
       [] {
         return ReadIBikeCsv(IBikeFile("metric", {"12.0,0,100,12.00,80,120,100,0", "12.0,0,100,12.01,80,120,100,0",
                                                  "12.0,0,100,12.02,80,120,100,0"}));
       },
       {0, 0.01, 0.02}},
      // 36 km/h, a row every 10 s.
      {"column text with times",
       [] {
         return ReadColumnText(
             QStringList{"Zeit:\tStrecke:\tHöhe:\tGeschw.:\tPuls:\tTemp.:", "10:00:00\t12.0\t250\t36.0\t0\t18.5\t",
                         "10:00:10\t12.1\t250\t36.0\t130\t18.5\t", "10:00:20\t12.2\t250\t36.0\t130\t18.5\t"},
             2);
       },
       {0, 0.1, 0.2}},
      // 36 km/h, a row every 10 s, the counter in 0.01 km.
      {"record table",
       [] {
         return ReadRecordTableText(
             QStringList{RecordHeading, RecordRow("4", "120", "36", "1200", "185", "250", "10:00:00", "12.06.2005"),
                         RecordRow("4", "120", "36", "1210", "185", "250", "10:00:10"),
                         RecordRow("4", "120", "36", "1220", "185", "250", "10:00:20")});
       },
       {0, 0.1, 0.2}},
      // The speeds come from the steps: the rider sets off after the second
      // row, at 36 km/h.
      {"TRP",
       [] {
         return ReadTrpFile(QStringList{"0,12.06.2005,10:00:00,250,0,185,1200,80,120",
                                        "1,,10:00:10,250,0,185,1200,80,120", "1,,10:00:20,250,0,185,1210,80,120",
                                        "1,,10:00:30,250,0,185,1220,80,120"});
       },
       {0, 0, 0.1, 0.2}},
      // The same ride, its counter starting again after the third row: the
      // ride goes on from where it was, and the step into it is no ride
      // backwards but rides as the step before it did (100 m at 36 km/h), of
      // which the counter holds the 50 m it counted since it started again.
      {"TRP whose counter starts again",
       [] {
         return ReadTrpFile(QStringList{"0,12.06.2005,10:00:00,250,0,185,1200,80,120",
                                        "1,,10:00:10,250,0,185,1200,80,120", "1,,10:00:20,250,0,185,1210,80,120",
                                        "1,,10:00:30,250,0,185,5,80,120", "1,,10:00:40,250,0,185,15,80,120"});
       },
       {0, 0, 0.1, 0.2, 0.3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFree();
    // The column text among the cases is written with decimal points and would not read with this
    // option on.
    Options.CommaDecimals = false;
    ASSERT_TRUE(c.read());
    const int last = static_cast<int>(c.km.size()) - 1;
    ASSERT_EQ(ImportLastSample, last);
    for (int i = 0; i <= last; ++i) {
      EXPECT_NEAR(ImportBuffer->Distance[i], c.km[i], 1e-9) << i;
      // When a counter starts again, the plain difference of two rows is negative. No speed may
      // show that.
      EXPECT_GE(ImportBuffer->Speed[i], 0.0) << i;
    }
    const THRMGenType& info = *RecordingInfo;
    EXPECT_NEAR(info.Distance, c.km.last(), 1e-9);
    // The distance is checked in the finished recording as well as in the import buffer, as both
    // have to be measured from the first row.
    EXPECT_NEAR(Recording->Distance[LastSample], c.km.last(), 1e-9);
    // With the first row's 12 km still in the distance, the average would lie far above the top
    // speed. The small margin is for rounding in the last digits.
    EXPECT_LE(info.AvgSpeed, info.MaxSpeed + 1e-9);
    EXPECT_LE(info.AvgMovingSpeed, info.MaxSpeed + 1e-9);
  }
}

TEST_F(ColumnTextReaders, IBikeKeepsWhatItReadBeforeABadLine) {
  struct Case {
    const char* name;
    QStringList lines;
    int lastSample;
    const char* startTime;
  } const cases[] = {
      {"bad samples to the end",
       IBikeFile("metric", {"10,0,100,0.1,80,120,200,0", "10,0,100,0.2,80,120,200,0", "zehn,0,100,0.3,80,120,200,0",
                            "10,0,100,0.4,80"}),
       1, "09:05:07"},
      {"blank-separated samples", IBikeFile("metric", {"10 0 100 0.1 80 120 200 0", "10 0 100 0.2 80 120 200 0"}), 1,
       "09:05:07"},
      {"seconds with a fraction",
       QStringList{"iBike,10,metric", "2009,6,12,9,5,42.0", "", "0,0,0,0,1,0,0,0", "", "10,0,100,0.1,80,120,200,0",
                   "10,0,100,0.2,80,120,200,0"},
       1, "09:05:42"},
      {"unreadable start",
       QStringList{"iBike,10,metric", "2009,Juni,12,9,5,7", "", "0,0,0,0,1,0,0,0", "", "10,0,100,0.1,80,120,200,0"}, -1,
       ""},
      {"heading only", QStringList{"iBike,10,metric"}, -1, ""},
      {"no lines", QStringList{}, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFree();
    Options.DataMode = UntouchedKind;
    // The result is true even when nothing was read, so a caller learns that no sample came in
    // from ImportLastSample being -1.
    EXPECT_TRUE(ReadIBikeCsv(c.lines));
    EXPECT_EQ(ImportLastSample, c.lastSample);
    EXPECT_EQ(RecordingInfo->StartTime, QString::fromLatin1(c.startTime));
    EXPECT_EQ(Options.DataMode, IBikeDataKind);  // the finisher always runs
    EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
  }
}

// A sample line that does not read between readable ones is a sample the
// device lost: its interval passes and it holds the values before it, so the
// ride after it is read on its clock; a speed no rider rides holds the one
// before it.
TEST_F(ColumnTextReaders, IBikeReadsOnPastASampleItLost) {
  MakeFree();
  // At 10 km/h a sample covers 8.33 m in 3 s, which the counter shows with four decimals. Two
  // lines do not read at all, one as NaN and one cut off after three fields; two more have a speed
  // of 2000 and of -3 km/h with a counter that is right.
  ASSERT_TRUE(ReadIBikeCsv(IBikeFile("metric", {"10,0,100,0.1000,80,120,200,0", "10,0,100,0.1083,80,120,200,0",
                                                "NaN,0,100,NaN,80,120,200,0", "10,0,1", "10,0,100,0.1333,80,120,200,0",
                                                "2000,0,100,0.1417,80,120,200,0", "-3,0,100,0.1500,80,120,200,0",
                                                "10,0,100,0.1583,80,120,200,0"})));
  // The two unreadable lines still take their places, so eight lines end at index 7. Left out,
  // they would move the samples behind them 6 s forward on the clock.
  ASSERT_EQ(ImportLastSample, 7);
  const THRMType& b = *ImportBuffer;
  const char* clocks[] = {"09:05:07", "09:05:10", "09:05:13", "09:05:16", "09:05:19", "09:05:22", "09:05:25", "09:05:28"};
  for (int i = 0; i <= 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b.TimeText[i], QString::fromLatin1(clocks[i]));
    // 10 km/h, 3 s a sample: the lost samples' stretch ridden at its pace.
    EXPECT_NEAR(b.Distance[i], i * 10.0 * 3 / 3600, 0.0005);
    EXPECT_NEAR(b.Speed[i], 10, 1e-9);
  }
  // Eight samples of 3 s each, the lost ones included.
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:00:24"));
  EXPECT_LE(RecordingInfo->MaxSpeed, 10.05 + 1e-9);
}

// ---- Column texts ---------------------------------------------------------------

TEST_F(ColumnTextReaders, ColumnTextMode3ReadsMetresAndTheFirstTwoValues) {
  // Mode 3 takes the first field as metres and stores kilometres, so "4500.5" becomes 4.5005.
  // Fields after the second are ignored. A line whose distance does not read gives no sample here,
  // so four data lines end at index 2.
  const QStringList lines{"Strecken (m)\tHöhe (m)", "1500\t230", "3000\t240\t17\tx", "x\t5", "4500.5\t250.4"};
  ASSERT_TRUE(ReadColumnText(lines, 3));
  ASSERT_EQ(ImportLastSample, 2);
  EXPECT_DOUBLE_EQ(ImportBuffer->Distance[0], 1.5);
  EXPECT_EQ(ImportBuffer->Altitude[0], 230);
  EXPECT_DOUBLE_EQ(ImportBuffer->Distance[1], 3.0);
  EXPECT_EQ(ImportBuffer->Altitude[1], 240);
  EXPECT_DOUBLE_EQ(ImportBuffer->Distance[2], 4.5005);
  EXPECT_EQ(ImportBuffer->Altitude[2], 250);
  EXPECT_EQ(Options.DataMode, ColumnTextDataKind);
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

TEST_F(ColumnTextReaders, ColumnTextMode1KeepsThePointBeforeAnUnreadableLine) {
  // Mode 1 has no heading: the first line is already a sample. The empty line ends the samples, so
  // the row at 5.0 km is not read, and the named values after it supply the link and the tour
  // name. The "abc" line stays in as a copy of the point before it, at 1.0 km and 200 m, unlike
  // mode 3, which drops such a line.
  const QStringList lines{
      "0,180,x",
      "1.0,200,x",
      "abc,250,x",
      "2.0,300,x",
      "3.0,hoch,x",
      "4.0,320,\"Passo Gavia\"",
      "",
      "5.0,400,x",
      "WebsiteUrl=http://example.org/7",
      "IDPercorso=4711",
  };
  ASSERT_TRUE(ReadColumnText(lines, 1));
  ASSERT_EQ(ImportLastSample, 5);
  const double distance[] = {0.0, 1.0, 1.0, 2.0, 3.0, 4.0};
  // The unreadable height at 3 km lies between those at 2 and 4 km.
  const int altitude[] = {180, 200, 200, 300, 310, 320};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(ImportBuffer->Distance[i], distance[i]);
    EXPECT_EQ(ImportBuffer->Altitude[i], altitude[i]);
    EXPECT_EQ(ImportBuffer->TimeText[i], "00:00:00");
    EXPECT_EQ(ImportBuffer->HeartRate[i], 0);
    EXPECT_DOUBLE_EQ(ImportBuffer->Temperature[i], -40.0);
  }
  EXPECT_EQ(ImportBuffer->Comment[0], "");
  // A third field in quotes becomes the comment, with the height in front of it. The bare x of the
  // other rows gives none.
  EXPECT_EQ(ImportBuffer->Comment[5], "320 Passo Gavia");
  EXPECT_EQ(RecordingInfo->Link, "http://example.org/7");
  EXPECT_EQ(RecordingInfo->TourName, "4711");
  EXPECT_DOUBLE_EQ(RecordingInfo->Distance, 4.0);
}

TEST_F(ColumnTextReaders, ColumnTextWithoutTimesAssumesTwentyKmPerHour) {
  // The text has no date, so the recording is dated with the current day, pinned here to make the
  // result known. The start time is 12:00:00 and does not follow the pinned 9:00.
  SetNowForTests(QDateTime(QDate(2024, 5, 7), QTime(9, 0)));
  struct Case {
    const char* distance;
    const char* duration;
  } const cases[] = {
      {"45", "02:30:00"},  {"40", "02:00:00"},
      {"10", "00:30:00"},  {"19.6", "01:00:00"},  // rounds to 20 km: one hour, not none
      {"250", "12:30:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    MakeFree();
    const QStringList lines{"JVQTextimport Typ0", "0\t100", QString::fromLatin1(c.distance) + "\t120"};
    ASSERT_TRUE(ReadColumnText(lines, 0));
    const THRMGenType& info = *RecordingInfo;
    EXPECT_EQ(info.Duration, QString::fromLatin1(c.duration));
    EXPECT_EQ(info.MovingTime, info.Duration);
    EXPECT_EQ(info.StartTime, "12:00:00");
    EXPECT_EQ(info.Date, "07.05.2024");
    // No row has a time, so there is no interval, and the start, date and duration come from the
    // assumptions alone.
    EXPECT_EQ(info.Interval, 0);
    EXPECT_EQ(info.AvgHeartRate, 0);
    EXPECT_EQ(info.AvgHeartRatePercent, 0);
    EXPECT_EQ(info.Level, 1);
    EXPECT_EQ(Options.DataSourceType, ColumnTextDataKind);
    EXPECT_EQ(LastSample, 1);
  }
}

TEST_F(ColumnTextReaders, ColumnTextMode2ReadsBothTimedLayouts) {
  struct Case {
    const char* name;
    bool commaDecimals;
    QStringList lines;
    int lastSample;
    const char* startTime;
    const char* duration;
    double avgSpeed;
    int peak;
    int average;
  } const cases[] = {
      {"riding time first",
       false,
       {"Fahrzeit:\tUhrzeit:\tStrecke:\tHöhe:\tGeschw.:\tPuls:\tTemp.:", "00:00:00\t09:30:00\t0.0\t250\t0.0\t0\t18.5\t",
        "00:10:00\t09:40:00\t4.0\t260\t24.0\t130\t19.0\t", "00:15:00\t09:45:00\tkaputt\t260\t24.0\t130\t19.0\t",
        "00:20:00\t09:50:00\t8.0\t255\t26.0\t200\t20.5\t"},
       2,
       "09:30:00",
       "00:20:00",
       24.0,
       190,
       160},
      {"time first, decimal comma",
       true,
       {"Zeit:\tStrecke:\tHöhe:\tGeschw.:\tPuls:\tTemp.:", "00:00:00\t0,0\t250\t0,0\t0\t18,5\t",
        "00:30:00\t10,5\t300\t21,0\t140\t19,0\t"},
       1,
       "00:00:00",
       "00:30:00",
       21.0,
       140,
       140},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFree();
    // This has to fit the decimals in the text and therefore changes with the case; the separator
    // is expected to be a comma afterwards in both.
    Options.CommaDecimals = c.commaDecimals;
    ASSERT_TRUE(ReadColumnText(c.lines, 2));
    const THRMGenType& info = *RecordingInfo;
    EXPECT_EQ(ImportLastSample, c.lastSample);
    EXPECT_EQ(info.StartTime, QString::fromLatin1(c.startTime));
    EXPECT_EQ(info.Duration, QString::fromLatin1(c.duration));
    EXPECT_EQ(info.MovingTime, QString::fromLatin1(c.duration));
    EXPECT_DOUBLE_EQ(info.AvgSpeed, c.avgSpeed);
    EXPECT_EQ(info.PeakHeartRate, c.peak);
    // Rows with a heart rate of 0 are left out: the first case averages 130 and 190 (from 200) to
    // 160, not three values to 106.
    EXPECT_EQ(info.AvgHeartRate, c.average);
    EXPECT_EQ(info.Interval, 0);
    EXPECT_FLOAT_EQ(info.MinTemperature, 18.5f);
    // The samples carry the clock time where the layout has one and the riding time otherwise. The
    // flag for the decimals serves to tell the two cases apart.
    EXPECT_EQ(ImportBuffer->TimeText[1], c.commaDecimals ? "00:30:00" : "09:40:00");
    EXPECT_EQ(Options.DataMode, ColumnTextTimedDataKind);
    EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
  }
}

TEST_F(ColumnTextReaders, ColumnTextMode4SkipsUpToTheCountLine) {
  // Samples begin after the line that starts with "Anzahl". Blanks inside a number are dropped, so
  // "1, 5" is 1.5 and "2 60" is 260, and a comma and a point both work in the same text. The line
  // with "nichts" gives no sample.
  const QStringList lines{
      "Strecke\tHöhe",
      "9\t999",  // before the count line: not a sample
      "Anzahl Punkte: 3", "0,0\t250\tx\tx\tx\tx\tx",  "1, 5\t2 60\tx\tx\tx\tx\tx",
      "nichts\t1",        "3.25\t270\tx\tx\tx\tx\tx",
  };
  ASSERT_TRUE(ReadColumnText(lines, 4));
  ASSERT_EQ(ImportLastSample, 2);
  EXPECT_DOUBLE_EQ(ImportBuffer->Distance[0], 0.0);
  EXPECT_EQ(ImportBuffer->Altitude[0], 250);
  EXPECT_DOUBLE_EQ(ImportBuffer->Distance[1], 1.5);
  EXPECT_EQ(ImportBuffer->Altitude[1], 260);
  EXPECT_DOUBLE_EQ(ImportBuffer->Distance[2], 3.25);
  EXPECT_EQ(RecordingInfo->Duration, "00:30:00");  // 3.25 km: no whole hour, then half an hour
}

TEST_F(ColumnTextReaders, ColumnTextWithFewerThanTwoSamplesBuildsNothing) {
  struct Case {
    const char* name;
    int mode;
    QStringList lines;
  } const cases[] = {
      {"mode 0, one line", 0, {"JVQTextimport Typ0", "1.0\t200", "x\ty"}},
      {"mode 1, empty first line", 1, {"", "1.0,200,x", "2.0,300,x"}},
      {"mode 2, no line parses", 2, {"Zeit:\tStrecke:", "00:00:00\t1,0\t2\t3\t4\t5"}},
      {"mode 3, heading only", 3, {"Strecken"}},
      {"mode 4, no count line", 4, {"Strecke", "1.0\t200", "2.0\t300"}},
      {"unknown mode", 5, {"x", "1.0\t200", "2.0\t300"}},
      {"no lines", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFree();
    Options.DataMode = UntouchedKind;
    EXPECT_FALSE(ReadColumnText(c.lines, c.mode));
    EXPECT_TRUE(NothingBuilt());
    // The separator has to be put back on the ways out that build nothing as well.
    EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
  }
}

// ---- Damaged files ----------------------------------------------------------------

TEST_F(ColumnTextReaders, CutOffLinesNeverReadPastWhatIsThere) {
  // Each case is a text that reads well. One line at a time is cut to each shorter length, from
  // empty to one character less, and the whole text is read again. The functions' results are
  // ignored, since a cut line may be kept, dropped or end the read.
  struct Case {
    const char* name;
    QStringList lines;
    std::function<void(const QStringList&)> read;
  } const cases[] = {
      {"record table",
       {RecordHeading, RecordRow("1", "100", "0", "", "185", "250", "10:00:00", "12.06.2005"),
        RecordRow("0", "120", "22,5", "10", "190", "255", "10:01:00"),
        RecordRow("1", "130", "1,0", "", "200", "258", "10:02:30")},
       [](const QStringList& l) { ImportRecordTableText(l); }},
      {"trp",
       {"0,12.06.2005,10:00:00,250,0,185,0,80,120", ",,,,,,,,00", "2,,10:00:05,252,0,190,10,85,125,25",
        "1,,10:00:10,252,0,190,20,85,126,30"},
       [](const QStringList& l) { ImportTrpFile(l); }},
      {"ibike", IBikeFile("english", {"20.0,0,150.5,0.0,80.4,120.6,250.5,0", "1.0,0,200.4,0.01,85,230,251.6,0"}),
       [](const QStringList& l) { ReadIBikeCsv(l); }},
      {"column text 1",
       {"0,180,x", "1.0,200,\"Pass\"", "", "WebsiteUrl=http://example.org/7"},
       [](const QStringList& l) { ReadColumnText(l, 1); }},
      {"column text 2",
       {"Fahrzeit:\tUhrzeit:", "00:00:00\t09:30:00\t0.0\t250\t0.0\t0\t18.5\t",
        "00:10:00\t09:40:00\t4.0\t260\t24.0\t130\t19.0\t"},
       [](const QStringList& l) { ReadColumnText(l, 2); }},
      {"column text 4",
       {"Strecke", "ANZAHL", "0,0\t250\tx\tx\tx\tx\tx", "1,5\t260\tx\tx\tx\tx\tx"},
       [](const QStringList& l) { ReadColumnText(l, 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int line = 0; line < c.lines.size(); ++line) {
      for (int length = 0; length < c.lines[line].size(); ++length) {
        // Called for each cut, so that samples left by the read before cannot hide what this one
        // did.
        MakeFree();
        QStringList damaged = c.lines;
        damaged[line].truncate(length);
        c.read(damaged);
        // A line gives at most one sample, so the last index stays below the number of lines; -1
        // means that there was none.
        ASSERT_LT(ImportLastSample, damaged.size());
        ASSERT_GE(ImportLastSample, -1);
        ASSERT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
      }
    }
  }
}

// A row whose time does not read (a line cut off after its distance, a
// garbled clock) follows the row before by an interval: in the middle it
// lies where it was taken, at the end the tour ends on time. Before, a last
// such row gave the tour no duration at all, and one in the middle a step
// of its distance in no time.
TEST_F(ColumnTextReaders, ARowWhoseTimeDoesNotReadFollowsTheRowBefore) {
  // Builds 31 rows, 10 s apart from 10:00:00 on, with an unreadable time in row 9 and in the last
  // row. The heading is added only for formats that have one. Both formats count 5 * 0.01 km per
  // row here: 50 m in 10 s, which is 18 km/h and 1.5 km in all.
  const auto rideOf = [](const std::function<QString(int row, const QString& time)>& line, const QString& head) {
    QStringList lines;
    if (!head.isEmpty()) lines << head;
    for (int row = 0; row <= 30; ++row) {
      const QString time = row == 9 || row == 30 ? QStringLiteral("x") : FormatHms(10 * 3600 + row * 10);
      lines << line(row, time);
    }
    return lines;
  };
  struct Case {
    const char* name;
    QStringList lines;
    std::function<TextImportResult(const QStringList&)> read;
  } const cases[] = {
      {"record table",
       rideOf(
           [](int row, const QString& time) {
             return RecordRow("4", "130", "18,0", QString::number(row * 5), "185", "250", time,
                              row == 0 ? QStringLiteral("12.06.2005") : QString());
           },
           RecordHeading),
       [](const QStringList& l) { return ImportRecordTableText(l); }},
      {"trp", rideOf(
                  [](int row, const QString& time) {
                    // The first row is the start, of kind 0 and with the date; the others are of
                    // kind 1 with an empty date.
                    return QStringLiteral("%1,%2,%3,250,0,185,%4,80,120")
                        .arg(row == 0 ? 0 : 1)
                        .arg(row == 0 ? QStringLiteral("12.06.2005") : QString(), time)
                        .arg(row * 5);
                  },
                  QString()),
       [](const QStringList& l) { return ImportTrpFile(l); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFree();
    ASSERT_EQ(c.read(c.lines), TextImportResult::Loaded);
    ASSERT_EQ(ImportLastSample, 30);
    // Row 8 lies at 10:01:20, and one interval of 10 s more gives the time that row 9 really had.
    // The last row gets its 10:05:00 the same way, which keeps the duration at five full minutes.
    EXPECT_EQ(ImportBuffer->TimeText[9], QStringLiteral("10:01:30"));
    EXPECT_EQ(ImportBuffer->TimeText[30], QStringLiteral("10:05:00"));
    EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:05:00"));
    EXPECT_EQ(RecordingInfo->MovingTime, QStringLiteral("00:05:00"));
    EXPECT_DOUBLE_EQ(RecordingInfo->Distance, 1.5);
    EXPECT_NEAR(RecordingInfo->AvgMovingSpeed, 18.0, 1e-9);
    EXPECT_NEAR(RecordingInfo->MaxSpeed, 18.0, 1e-9);
  }
}

// ---- The sample limit -----------------------------------------------------------

TEST_F(ColumnTextReaders, MoreLinesThanTheLimitAreRefused) {
  const QString limitText = QStringLiteral("\rImportdatensatz übersteigt das Limit von 55000 Datenpunkten!");
  struct Case {
    const char* name;
    QString heading;
    QString row;
    int headingLines;  // lines before the first sample
    std::function<bool(const QStringList&)> read;
  } const cases[] = {
      {"record table", RecordHeading, RecordRow("0", "100", "20", "1", "185", "250", "10:00:00"), 1,
       [](const QStringList& l) { return ReadRecordTableText(l); }},
      {"trp", "1,12.06.2005,10:00:00,250,0,185,0,80,120", "1,,10:00:05,252,0,190,10,85,125", 0,
       [](const QStringList& l) { return ReadTrpFile(l); }},
      {"column text", "Strecken", "1500\t230", 1, [](const QStringList& l) { return ReadColumnText(l, 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two counts lie on either side of the limit. What counts is the number of lines, the
    // heading included, so at MaxSamples lines a format with one heading line ends at index
    // MaxSamples - 2.
    for (const int lineCount : {MaxSamples + 1, MaxSamples}) {
      SCOPED_TRACE(lineCount);
      MakeFree();
      // The accepted count comes second, so the order alone would do within a case, but the next
      // case starts after a read that has set the kind.
      Options.DataMode = UntouchedKind;
      dialogs_.messages.clear();
      window_.waves.clear();
      QStringList lines(lineCount, c.row);
      // Replaces a row instead of adding a line, which keeps the number of lines exact. For TRP
      // the "heading" is an ordinary first row, hence its 0 heading lines.
      lines[0] = c.heading;
      const bool refused = lineCount > MaxSamples;
      EXPECT_EQ(c.read(lines), !refused);
      EXPECT_EQ(NothingBuilt(), refused);
      if (refused) {
        ASSERT_EQ(dialogs_.messages.size(), 1);
        EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Warning);
        EXPECT_EQ(dialogs_.messages[0].text, limitText);
        EXPECT_EQ(window_.waves, QList<int>{10});
        EXPECT_DOUBLE_EQ(ImportBuffer->Distance[1], 0.0);  // nothing was read
      } else {
        EXPECT_TRUE(dialogs_.messages.isEmpty());
        EXPECT_EQ(ImportLastSample, lineCount - c.headingLines - 1);
      }
    }
  }
}

// A counter that stalls for five 3-s samples at 36 km/h and then shows all
// of it again: the stretch is ridden at the pace around it, no step faster.
TEST_F(ColumnTextReaders, IBikeLaysACountersCatchUpOverTheStretchItStalled) {
  QStringList samples;
  for (int k = 0; k < 20; ++k) {
    // The counter stays at step 5 (0.15 km) for samples 6 to 10 and shows 0.33 km at sample 11.
    // Taken as it stands, that is 180 m in 3 s, or 216 km/h; laid over the six steps since sample
    // 5 it is 30 m each, the 36 km/h of the sensor.
    const int counted = k >= 6 && k <= 10 ? 5 : k;  // 30-m steps
    samples << QStringLiteral("36.0,0,150,%1,85,130,200,0").arg(counted * 0.03, 0, 'f', 2);
  }
  ASSERT_TRUE(ReadIBikeCsv(IBikeFile("metric", samples)));
  ASSERT_EQ(LastSample, 19);
  EXPECT_NEAR(Recording->Distance[19], 0.57, 1e-9);
  for (int k = 1; k <= 19; ++k)
    EXPECT_NEAR((Recording->Distance[k] - Recording->Distance[k - 1]) * 3600 / 3, 36.0, 0.5) << "sample " << k;
  EXPECT_DOUBLE_EQ(RecordingInfo->MaxSpeed, 36.0);
  // The stalled samples count as ridden, so all twenty of 3 s make up the minute.
  EXPECT_EQ(RecordingInfo->MovingTime, QStringLiteral("00:01:00"));
}

TEST_F(ColumnTextReaders, IBikeStopsAfterTheSampleBeyondTheLimit) {
  QStringList samples(MaxSamples + 10, QStringLiteral("10,0,100,0.1,80,120,200,0"));
  // Unlike the other readers, this one does not refuse the text beforehand. It reads up to the
  // limit, warns with the same message and still returns true with what it has.
  EXPECT_TRUE(ReadIBikeCsv(IBikeFile("metric", samples)));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text,
            QStringLiteral("\rImportdatensatz übersteigt das Limit von 55000 Datenpunkten!"));
  EXPECT_EQ(window_.waves, QList<int>{10});
  // 55,001 samples were written; the recording keeps 54,999 of them.
  EXPECT_EQ(ImportLastSample, MaxSamples - 2);
  EXPECT_EQ(LastSample, MaxSamples - 2);
  // The time of the sample beyond the limit shows that it was written. From 09:05:07 the 55,000
  // intervals of 3 s pass midnight twice, so the remainder by a day's 86,400 s is taken: 197,707 s
  // leave 24,907 s, which is 06:55:07.
  EXPECT_EQ(ImportBuffer->TimeText[MaxSamples],
            TextImportHms((9 * 3600 + 5 * 60 + 7 + int64_t(MaxSamples) * 3) % 86400));
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

// Only samples count towards the limit here, not the five heading lines, so a text of MaxSamples +
// 5 lines is read without a warning and to its last sample.
TEST_F(ColumnTextReaders, IBikeAtTheLimitKeepsEverySample) {
  QStringList samples(MaxSamples, QStringLiteral("10,0,100,0.1,80,120,200,0"));
  EXPECT_TRUE(ReadIBikeCsv(IBikeFile("metric", samples)));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  EXPECT_EQ(ImportLastSample, MaxSamples - 1);
}

}  // namespace

// ---- Kept fuzzing inputs -------------------------------------------------------------

namespace {

// Adds nothing to the fixture; it gives the tests that read stored files a suite name of their
// own, with the same setup.
class ColumnTextKeptInputs : public ColumnTextReaders {};

}  // namespace

TEST_F(ColumnTextKeptInputs, HugeAltitudesNeverWrapTheTotals) {
  const struct {
    const char* file;
    quint8 mode;
    int ascent;
    int descent;
  } cases[] = {
      // 0 m, then -1e11 m: no height, the last given one holds.
      {"column-text-huge-altitude-1.txt", 0, 0, 0},
      // 0 m, 3,999,999,999 m (no height: between its neighbours), 2 m, 9 m.
      {"column-text-huge-altitude-2.txt", 1, 9, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    MakeFree();
    ASSERT_TRUE(ReadColumnText(TextToList(KeptInputBody(c.file)), c.mode));
    EXPECT_EQ(RecordingInfo->Ascent, c.ascent);
    EXPECT_EQ(RecordingInfo->Descent, c.descent);
  }
}

TEST_F(ColumnTextKeptInputs, ReaderDatesAreWrittenWithTwoDigitsAndTheCentury) {
  // A record table dated "1.6.2005": the recording is dated "01.06.2005",
  // also after it was saved and loaded again.
  ASSERT_TRUE(ReadRecordTableText(TextToList(KeptInputBody("record-table-short-date.txt"))));
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("01.06.2005"));

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The slash is needed because folder and file name are kept apart in Options, while the load
  // below names the whole path of the same file.
  Options.ProfileFolder = folder.path() + QLatin1Char('/');
  Options.ProfileFileName = QStringLiteral("Tabelle.kvq");
  Options.BackgroundActive = false;
  // The second round saves what the first one loaded, so a date that changed a little with each
  // round would show.
  for (int cycle = 0; cycle < 2; ++cycle) {
    dialogs_.answers.enqueue(DialogAnswer::Yes);
    ASSERT_TRUE(SaveProfileFile());
    ASSERT_TRUE(LoadProfileFile(true, false, folder.filePath(QStringLiteral("Tabelle.kvq"))));
    EXPECT_EQ(RecordingInfo->Date, QStringLiteral("01.06.2005")) << cycle;
  }

  // TRP files and the other spellings a reader may meet.
  MakeFree();
  // The second row is a start row as well, but its date is empty; the date of the first row stays.
  const QStringList trp{"0,1.6.05, 10:00:00 ,250,0,185,0,80,120", "0,,10:00:05,252,0,190,10,85,125",
                        "1,,10:00:10,254,0,190,20,85,125"};
  ASSERT_TRUE(ReadTrpFile(trp));
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("01.06.2005"));
  // One-digit days and months get a leading zero, and a two-digit year gets its century: 05
  // becomes 2005 and 98 becomes 1998. A text that is no such date, like the 32nd of a month or one
  // written year first, comes back unchanged, and an empty one stays empty.
  const struct {
    const char* text;
    const char* date;
  } spellings[] = {{"1.6.2005", "01.06.2005"},
                   {"01.06.98", "01.06.1998"},
                   {"24.12.2005", "24.12.2005"},
                   {"32.1.2005", "32.1.2005"},
                   {"", ""},
                   {"2005-06-01", "2005-06-01"}};
  for (const auto& s : spellings) EXPECT_EQ(NormalizedDateText(QLatin1String(s.text)), QLatin1String(s.date)) << s.text;
}
