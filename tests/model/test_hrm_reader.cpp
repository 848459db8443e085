/*
 * Feeds heart-rate monitor files, given as lists of text lines, to ReadHrmFile and checks what it
 * leaves in global state. Synthetic files are assembled by HrmFile, real ones come from the corpus
 * directory. A read first fills ImportBuffer and ImportLastSample; on success Recording,
 * LastSample, RecordingInfo and CommentLines follow, along with some Options and window commands.
 * Because those globals outlive a read, a test that reads more than once calls MakeFree in between
 * and sets again the options it depends on.
 */
#include "model/hrm_reader.h"
#include "model/import_finisher.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/time_utils.h"
#include "support/corpus.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <optional>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>
#include "support/test_paths.h"

namespace {

// A Polar HRM file put together from its parts; the parameters are written
// the way the watch software writes them.
struct HrmFile {
  int Version = 106;
  int Monitor = 12;
  // Nine zeros select no optional column, so by default a row is just a heart rate such as "120".
  QString SMode = QStringLiteral("000000000");
  QString Date = QStringLiteral("20240507");
  QString StartTime = QStringLiteral("10:00:00.0");
  int Interval = 5;      // below 0: no "Interval=" line
  int MaxHR = 200;       // below 0: no "MaxHR=" line
  // Lines() puts no blank after these, so a section that must end before "[HRData]" has to bring
  // its own closing empty string.
  QStringList Sections;  // lines between the parameters and "[HRData]"
  QStringList Rows;

  // Emits the blocks in file order: parameters, a blank, Sections, then the samples with no blank
  // after them. Length is fixed at ten minutes whatever Rows and Interval say, so a test that
  // cares about it replaces that line in the result.
  QStringList Lines() const {
    QStringList lines{QStringLiteral("[Params]"),
                      QStringLiteral("Version=%1").arg(Version),
                      QStringLiteral("Monitor=%1").arg(Monitor),
                      QStringLiteral("SMode=") + SMode,
                      QStringLiteral("Date=") + Date,
                      QStringLiteral("StartTime=") + StartTime,
                      QStringLiteral("Length=0:10:00.0")};
    // Zero still writes "Interval=0"; a negative number leaves the line out, which the reader has
    // to handle as a separate case.
    if (Interval >= 0) lines << QStringLiteral("Interval=%1").arg(Interval);
    if (MaxHR >= 0) lines << QStringLiteral("MaxHR=%1").arg(MaxHR);
    lines << QStringLiteral("RestHR=60") << QString();
    lines << Sections << QStringLiteral("[HRData]") << Rows;
    return lines;
  }
};

// Builds a block of equal sample rows. Callers ask for at least two, because ReadHrmFile returns
// false for a file with a single sample.
QStringList Repeat(const QString& row, int count) {
  QStringList rows;
  for (int i = 0; i < count; ++i) rows << row;
  return rows;
}

// One lap of a version-106 "[IntTimes]" section: the split time leads the
// first line, the altitude follows the fifth TAB of the second line and the
// temperature in tenths is the fourth value of the fourth line.
QStringList LapBlock(const QString& split, int altitude = 0, int temperatureTenths = 0) {
  // The split, altitude and temperature are the values the tests vary; the rest is filler that
  // keeps the TAB positions right. LapBlock("0:00:20.0", 315, 200) stands for a lap at 20 s, 315 m
  // and 20.0 degrees.
  return {split + QStringLiteral("\t130\t100\t125\t150"), QStringLiteral("0\t0\t0\t0\t0\t%1").arg(altitude),
          QStringLiteral("0\t0\t0\t0\t0"), QStringLiteral("0\t1000\t0\t%1\t0\t0").arg(temperatureTenths),
          QStringLiteral("0\t0\t0\t0\t0\t0")};
}

// Reads a whole corpus file and cuts it into lines with TextToList. The corpus may not be present,
// so the tests run SKIP_WITHOUT_CORPUS before they call this.
QStringList CorpusLines(const char* name) {
  return TextToList(ReadAll((TestCorpusDir() + QStringLiteral("/hrm/")) + QLatin1String(name)));
}

// Gives each test an allocated, emptied recording model and default options. The reader works on
// globals, so without this a test would see samples, laps or settings from the one before it.
class HrmReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The model has to exist before a test touches RecordingInfo, Recording or ImportBuffer, which
    // are used through pointers.
    AllocateRecordingModel();
    // Put in place before Options is overwritten and released in TearDown after the last MakeFree,
    // so the guard's lifetime spans every change a test makes to Options.
    settings_.emplace();
    Options = TOptions{};
    MakeFree();
    // Drops the calls recorded during set-up, so assertions on window.calls concern the test's own
    // actions.
    window.calls.clear();
  }
  void TearDown() override {
    MakeFree();
    settings_.reset();
  }

  // The fakes are built with the fixture, before SetUp runs, and record cursors, progress, calls
  // and messages for the tests to inspect.
  FakeMainWindow window;
  FakeDialogService dialogs;

 private:
  // Optional, so that the guard begins in SetUp and ends in TearDown instead of following the
  // fixture's own construction and destruction.
  std::optional<OptionsGuard> settings_;
};

// ---- Header rules -------------------------------------------------------------

TEST_F(HrmReaderTest, HeaderGivesDateStartTimeDurationAndInterval) {
  HrmFile file;
  file.Date = QStringLiteral("20021120");
  file.StartTime = QStringLiteral("14:07:44.0");
  file.Interval = 15;
  file.Rows = Repeat(QStringLiteral("120"), 3);
  QStringList lines = file.Lines();
  // The searched text must stay identical to what Lines() writes; otherwise indexOf yields -1,
  // which is no valid position for replace.
  lines.replace(lines.indexOf(QStringLiteral("Length=0:10:00.0")), QStringLiteral("Length=1:13:15.0"));

  ASSERT_TRUE(ReadHrmFile(lines));
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("20.11.2002"));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("14:07:44"));
  // Taken from the header's Length with the tenths dropped. The three samples span just 30 s, so
  // the value cannot have been computed from them.
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("1:13:15"));
  EXPECT_EQ(RecordingInfo->Interval, 15);
  EXPECT_EQ(ImportLastSample, 2);
  EXPECT_EQ(ImportBuffer->TimeText[0], QStringLiteral("14:07:44"));
  // Sample 2 lies two intervals after the start: 14:07:44 plus 2 * 15 s is 14:08:14.
  EXPECT_EQ(ImportBuffer->TimeText[2], QStringLiteral("14:08:14"));
}

// Pins both ends of the accepted range: 480 is kept, while 481 and 0 fall back to 5. The case -3
// makes HrmFile omit the line altogether.
TEST_F(HrmReaderTest, IntervalThatCannotBeUsedBecomesFive) {
  const struct {
    int interval;
    int expected;
  } cases[] = {{1, 1}, {238, 238}, {480, 480}, {481, 5}, {600, 5}, {0, 5}, {-3, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    MakeFree();
    HrmFile file;
    file.Interval = c.interval;
    file.Rows = Repeat(QStringLiteral("120"), 2);
    ASSERT_TRUE(ReadHrmFile(file.Lines()));
    EXPECT_EQ(RecordingInfo->Interval, c.expected);
    int seconds = 0;
    ASSERT_TRUE(HmsToSeconds(ImportBuffer->TimeText[1], seconds));
    // Subtracting 10:00:00, which is 36,000 s, leaves the step the clock really took. Interval and
    // time texts must agree: for 480 the second sample is at 10:08:00.
    EXPECT_EQ(seconds - 10 * 3600, c.expected);
  }
}

// Covers no line at all (the empty string adds just a blank), a key without a value and a value
// that is no number.
TEST_F(HrmReaderTest, MissingOrUnreadableIntervalIsFiveSeconds) {
  for (const char* interval : {"", "Interval=", "Interval=abc"}) {
    SCOPED_TRACE(interval);
    MakeFree();
    HrmFile file;
    // Suppresses the regular line, so the variant placed in Sections is the only one in the file.
    file.Interval = -1;
    file.SMode = QStringLiteral("100000000");
    file.Sections << QLatin1String(interval);
    file.Rows = Repeat(QStringLiteral("120\t360"), 3);
    RecordingInfo->Interval = 9;  // never inherited from the recording before

    ASSERT_TRUE(ReadHrmFile(file.Lines()));
    EXPECT_EQ(RecordingInfo->Interval, 5);
    // Time passes, so the chart over time has a width and speeds are finite.
    EXPECT_EQ(ImportBuffer->TimeText[2], QStringLiteral("10:00:10"));
    // Each of the three samples adds a full interval: 3 * 5 s at 36 km/h is 0.15 km. Only two
    // intervals elapse between the first and the last, which is why the average below comes out at
    // 54 and not 36.
    EXPECT_NEAR(RecordingInfo->Distance, 3 * 5 * 36.0 / 3600, 1e-9);
    EXPECT_NEAR(RecordingInfo->AvgSpeed, 54.0, 1e-9);  // 0.15 km over the 10 s elapsed
    EXPECT_EQ(Recording->Seconds[LastSample], 10);
  }
}

// Text, an hour beyond the day, a minute beyond 59 and an empty value all start the clock at
// midnight, and the samples then count on from there.
TEST_F(HrmReaderTest, StartTimeThatIsNoTimeOfDayIsMidnight) {
  for (const char* start : {"abc", "25:00:00.0", "10:61:00.0", ""}) {
    SCOPED_TRACE(start);
    MakeFree();
    HrmFile file;
    file.StartTime = QLatin1String(start);
    file.Rows = Repeat(QStringLiteral("120"), 2);
    ASSERT_TRUE(ReadHrmFile(file.Lines()));
    EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("00:00:00"));
    EXPECT_EQ(ImportBuffer->TimeText[0], QStringLiteral("00:00:00"));
    EXPECT_EQ(ImportBuffer->TimeText[1], QStringLiteral("00:00:05"));
  }
}

// The maximum is chosen from the file first and the settings second, then used as a ceiling for
// the samples. A sample above it is lowered to it, not dropped, so 230 under a maximum of 185 is
// stored as 185.
TEST_F(HrmReaderTest, MaximumHeartRateFromFileOrSettingsCutsTheSamples) {
  const struct {
    int fileMax;  // below 0: no "MaxHR=" line
    int settingsMax;
    int expectedMax;     // after the finisher (0 becomes 200 there)
    int expectedSample;  // the sample of 230
  } cases[] = {
      {185, 170, 185, 185},  // the file's value wins
      {0, 170, 170, 170},    // 0 in the file: the settings
      {9, 170, 170, 170},    // below 10: the settings
      {-1, 175, 175, 175},   // no line: the settings
      {0, 0, 200, 230},      // none known anywhere: nothing is cut
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileMax);
    MakeFree();
    Options.MaxHeartRate = static_cast<quint16>(c.settingsMax);
    HrmFile file;
    file.MaxHR = c.fileMax;
    file.Rows = QStringList{QStringLiteral("120"), QStringLiteral("230"), QStringLiteral("140")};
    ASSERT_TRUE(ReadHrmFile(file.Lines()));
    EXPECT_EQ(RecordingInfo->MaxHeartRate, c.expectedMax);
    // In the last case the sample stays at 230 although MaxHeartRate ends at 200: that default
    // arrives after the samples were read and is not applied to them.
    EXPECT_EQ(ImportBuffer->HeartRate[1], c.expectedSample);
    EXPECT_EQ(ImportBuffer->HeartRate[2], 140);
    // The peak follows the stored samples, so it is the lowered value too.
    EXPECT_EQ(RecordingInfo->PeakHeartRate, c.expectedSample);
  }
}

TEST_F(HrmReaderTest, StartTimeBeforeMidnightRunsIntoTheNextDay) {
  HrmFile file;
  file.StartTime = QStringLiteral("23:59:00.0");
  file.Interval = 60;
  file.Rows = Repeat(QStringLiteral("120"), 3);

  ASSERT_TRUE(ReadHrmFile(file.Lines()));
  EXPECT_EQ(ImportBuffer->TimeText[0], QStringLiteral("23:59:00"));
  // Exactly 86,400 s is still written as 24:00:00. The clock wraps one step later, when 86,460 s
  // becomes 00:01:00.
  EXPECT_EQ(ImportBuffer->TimeText[1], QStringLiteral("24:00:00"));
  EXPECT_EQ(ImportBuffer->TimeText[2], QStringLiteral("00:01:00"));
  ASSERT_EQ(LastSample, 2);
  // Elapsed seconds count from the start of the ride and must keep rising over midnight, where the
  // time texts jump back.
  EXPECT_EQ(Recording->Seconds[1], 60);
  EXPECT_EQ(Recording->Seconds[2], 120);
}

TEST_F(HrmReaderTest, StartTimeWithHundredthsDropsThem) {
  HrmFile file;
  file.StartTime = QStringLiteral("08:14:11.05");
  file.Rows = Repeat(QStringLiteral("120"), 2);
  ASSERT_TRUE(ReadHrmFile(file.Lines()));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("08:14:11"));
  // The second sample is five whole seconds later, so no fraction of the start time survives in
  // the running clock.
  EXPECT_EQ(ImportBuffer->TimeText[1], QStringLiteral("08:14:16"));
}

// Seven seconds do not divide 3,600, so a clock that restarted its count at the full hour would
// drift. Sample 515 is at 515 * 7 = 3,605 s, which must read as one hour and five seconds.
TEST_F(HrmReaderTest, IntervalThatDoesNotDivideTheHourKeepsTheClockExact) {
  HrmFile file;
  file.Interval = 7;
  file.SMode = QStringLiteral("100000000");
  file.Rows = Repeat(QStringLiteral("120\t360"), 600);  // 36.0 km/h, 0 .. 4,193 s

  ASSERT_TRUE(ReadHrmFile(file.Lines()));
  EXPECT_EQ(ImportBuffer->TimeText[515], QStringLiteral("11:00:05"));  // 3,605 s
  EXPECT_EQ(ImportBuffer->TimeText[599], QStringLiteral("11:09:53"));  // 4,193 s
  // Every sample, the first one too, adds one interval of riding.
  EXPECT_NEAR(RecordingInfo->Distance, 600 * 7 * 36.0 / 3600, 1e-9);
  // Averages over the whole elapsed time, not over the hour in progress.
  EXPECT_NEAR(RecordingInfo->AvgSpeed, 42.0 * 3600 / 4193, 1e-9);
  // Moving time counts the 599 steps between samples, 4,193 s in all, while the distance counts
  // 600 intervals and reaches 42 km. Both averages therefore lie slightly above 36 km/h.
  EXPECT_EQ(RecordingInfo->MovingTime, QStringLiteral("01:09:53"));
  EXPECT_NEAR(RecordingInfo->AvgMovingSpeed, 42.0 * 3600 / 4193, 1e-9);
  EXPECT_EQ(Recording->Seconds[LastSample], 4193);
}

// ---- Sample columns ---------------------------------------------------------------

TEST_F(HrmReaderTest, SModeBitsChooseTheColumnsInTheirDocumentedOrder) {
  // Columns: heart rate, then speed, cadence, altitude and power as far as
  // their bits are set; further columns (balance, air pressure) follow.
  const struct {
    const char* smode;
    // The columns carry no names, so an unset bit moves all later ones to the left: the 85 is the
    // second value under 010000000 but the third under 110000000.
    const char* row;
    double speed;
    int cadence;
    // 10 is what a sample gets when the altitude bit is not set. Rows with a power of 300 or a
    // pressure of 1013 show that such extra columns do not slip into the altitude.
    int altitude;
  } cases[] = {
      {"000000000", "130", 0, 0, 10},
      {"100000000", "130\t250", 25.0, 0, 10},
      {"010000000", "130\t85", 0, 85, 10},
      {"001000000", "130\t420", 0, 0, 420},
      {"110000000", "130\t250\t85", 25.0, 85, 10},
      {"101000000", "130\t250\t420", 25.0, 0, 420},
      {"011000000", "130\t85\t420", 0, 85, 420},
      {"111000000", "130\t250\t85\t420", 25.0, 85, 420},
      {"000100000", "130\t300", 0, 0, 10},
      {"010100000", "130\t85\t300", 0, 85, 10},
      {"001100000", "130\t420\t300", 0, 0, 420},
      {"101100000", "130\t250\t420\t300", 25.0, 0, 420},
      {"011100000", "130\t85\t420\t300", 0, 85, 420},
      {"111110000", "130\t250\t85\t420\t300\t12", 25.0, 85, 420},
      {"100000001", "130\t250\t1013", 25.0, 0, 10},
      {"10100010", "130\t250\t-12", 25.0, 0, -12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.smode);
    MakeFree();
    HrmFile file;
    file.SMode = QLatin1String(c.smode);
    file.Rows = Repeat(QLatin1String(c.row), 2);
    ASSERT_TRUE(ReadHrmFile(file.Lines()));
    EXPECT_EQ(ImportBuffer->HeartRate[1], 130);
    EXPECT_DOUBLE_EQ(ImportBuffer->Speed[1], c.speed);
    EXPECT_EQ(ImportBuffer->Cadence[1], c.cadence);
    EXPECT_EQ(ImportBuffer->Altitude[1], c.altitude);
  }
}

// If the first value is empty or no number, the second one is taken, and if that fails too the
// result is 0.
TEST_F(HrmReaderTest, HeartRateFallsBackToTheSecondValue) {
  const struct {
    const char* row;
    int heartRate;
  } cases[] = {{"\t140", 140}, {"x\t140", 140}, {"x\ty", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    MakeFree();
    HrmFile file;
    file.Rows = Repeat(QLatin1String(c.row), 2);
    ASSERT_TRUE(ReadHrmFile(file.Lines()));
    // Checked on the first sample, where no earlier heart rate exists that could be held instead.
    EXPECT_EQ(ImportBuffer->HeartRate[0], c.heartRate);
  }
}

TEST_F(HrmReaderTest, OlderVersionsReadHeartRateSpeedAltitude) {
  const struct {
    int version;
    const char* row;
    int heartRate;
    // In the row that starts with a TAB, 150 is used up as the heart rate and does not count as a
    // speed of 15.0 as well; the third value is still read as the altitude.
    double speed;
    int altitude;
  } cases[] = {
      {102, "120\t250\t35", 120, 25.0, 350},                                     // altitudes in tens of metres
      {105, "120\t250\t35", 120, 25.0, 35},  {102, "120\t250", 120, 25.0, 100},  // one TAB: altitude "10"
      {105, "120\t250", 120, 25.0, 10},      {105, "\t150\t35", 150, 0.0, 35},   // empty heart rate: the next value
      {105, "120\t-250\t35", 120, 0.0, 35},  // a speed below 0 is none: the one before (none) holds
      {105, "120\t20000\t35", 120, 0.0, 35},  // 2,000 km/h is no rider's: the one before (none) holds
  };
  for (const auto& c : cases) {
    // The same rows occur under both versions, so the trace needs the version to tell the cases
    // apart.
    SCOPED_TRACE(std::string(c.row) + " v" + std::to_string(c.version));
    MakeFree();
    HrmFile file;
    file.Version = c.version;
    file.SMode = QStringLiteral("111000000");  // ignored before version 106
    file.Rows = Repeat(QLatin1String(c.row), 2);
    ASSERT_TRUE(ReadHrmFile(file.Lines()));
    EXPECT_EQ(ImportBuffer->HeartRate[1], c.heartRate);
    EXPECT_DOUBLE_EQ(ImportBuffer->Speed[1], c.speed);
    EXPECT_EQ(ImportBuffer->Altitude[1], c.altitude);
  }
}

TEST_F(HrmReaderTest, DamagedRowsKeepThePreviousSamplesValues) {
  // Columns heart rate, speed, cadence, altitude: every row but the damaged
  // one is read; a missing or unreadable value keeps the value before.
  constexpr int kNone = -1;
  const struct {
    const char* name;
    const char* row;
    // Heart rate follows its own rule: "abc" with nothing after it gives 0, not the 120 of the row
    // before, whereas "abc" followed by 150 takes that 150.
    int heartRate;
    // A number that was cut short still reads as a number: "30" left over from "300" gives 3.0 and
    // not the previous 25.0. In the row starting with "abc", 150 serves both as heart rate and as
    // a speed of 15.0.
    double speed;
    int cadence;
    int altitude;
  } cases[] = {
      {"intact", "150\t300\t90\t420", 150, 30.0, 90, 420},
      {"speed no number", "150\tabc\t90\t420", 150, 25.0, 90, 420},
      // A sensor's glitch below 0 would take distance back.
      {"negative speed", "150\t-300\t90\t420", 150, 25.0, 90, 420},
      // A sensor's spike no rider rides would leap the distance on.
      {"speed beyond any rider", "150\t20000\t90\t420", 150, 25.0, 90, 420},
      {"empty cadence", "150\t300\t\t420", 150, 30.0, 85, 420},
      // A height that does not read is none (kNone): it lies between the
      // rows around it, or is the one before in the last row.
      {"altitude beyond the integer range", "150\t300\t90\t99999999999", 150, 30.0, 90, kNone},
      {"altitude off the earth", "150\t300\t90\t-20000", 150, 30.0, 90, kNone},
      {"cut after the speed", "150\t30", 150, 3.0, 85, kNone},
      {"cut in the heart rate", "1", 1, 25.0, 85, kNone},
      {"heart rate no number", "abc\t150\t90\t420", 150, 15.0, 90, 420},
      {"row of abc", "abc", 0, 25.0, 85, kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The damaged row is tried with and without a row after it, because an altitude gap can be
    // filled from both sides only when a later row exists.
    for (const bool last : {false, true}) {
      SCOPED_TRACE(last ? "last row" : "middle row");
      MakeFree();
      HrmFile file;
      file.SMode = QStringLiteral("111000000");
      // The first row supplies the values that are held: 25.0 km/h, a cadence of 85 and 400 m.
      file.Rows = QStringList{QStringLiteral("120\t250\t85\t400"), QLatin1String(c.row)};
      if (!last) file.Rows << QStringLiteral("130\t260\t86\t410");
      ASSERT_TRUE(ReadHrmFile(file.Lines()));
      ASSERT_EQ(ImportLastSample, last ? 1 : 2);
      EXPECT_EQ(ImportBuffer->HeartRate[1], c.heartRate);
      EXPECT_DOUBLE_EQ(ImportBuffer->Speed[1], c.speed);
      EXPECT_EQ(ImportBuffer->Cadence[1], c.cadence);
      if (c.altitude != kNone) {
        EXPECT_EQ(ImportBuffer->Altitude[1], c.altitude);
      } else if (last) {
        EXPECT_EQ(ImportBuffer->Altitude[1], 400);
      } else {
        // Just the bounds are checked, so the exact way of filling between 400 and 410 is left
        // open.
        EXPECT_GE(ImportBuffer->Altitude[1], 400);
        EXPECT_LE(ImportBuffer->Altitude[1], 410);
      }
      // Damage must stay local: the row after it has to come through with its own values.
      if (!last) {
        EXPECT_EQ(ImportBuffer->HeartRate[2], 130);
        EXPECT_EQ(ImportBuffer->Altitude[2], 410);
      }
    }
  }
}

// A sensor's spike of 2,000 km/h: the speed before it holds, so the
// distance goes on at the pace around it and the maximum is the rider's.
TEST_F(HrmReaderTest, ASpeedNoRiderRidesAddsNoDistanceAndIsNoMaximum) {
  HrmFile file;
  file.SMode = QStringLiteral("100000000");
  file.Rows = QStringList{QStringLiteral("120\t250"), QStringLiteral("121\t20000"), QStringLiteral("122\t260")};
  ASSERT_TRUE(ReadHrmFile(file.Lines()));
  const int interval = RecordingInfo->Interval;
  ASSERT_GT(interval, 0);
  // At 5 s per sample this is 5 * 76 / 3600, about 0.106 km. Taken at face value, the spike alone
  // would add about 2.8 km.
  EXPECT_NEAR(RecordingInfo->Distance, interval * (25.0 + 25.0 + 26.0) / 3600, 1e-9);
  EXPECT_DOUBLE_EQ(RecordingInfo->MaxSpeed, 26.0);
}

// A speed of 0 while the cadence counts is a sensor that did not measure
// (booting, or its magnet lost): no rider pedals while he stands. It lies
// between the speeds measured beside it; a 0 without cadence is a stop.
TEST_F(HrmReaderTest, ASpeedOfZeroWhileTheCadenceCountsLiesBetweenTheSpeedsBesideIt) {
  const struct {
    const char* name;
    const char* smode;
    QStringList rows;  // speed in tenths and cadence
    // Gaps are filled in equal steps: between 20 and 26 two lost samples become 22 and 24. Without
    // a measured speed on one side the other side's is held. The opening "0 0" is a real stop, so
    // the booting samples take 20 from what follows and do not ramp up from 0.
    std::vector<double> speeds;
  } cases[] = {
      {"booting as the ride starts", "111000000", {"0 0", "0 85", "0 85", "200 85", "210 85"}, {0, 20, 20, 20, 21}},
      {"a lone 0 among riding speeds", "111000000", {"0 0", "200 85", "0 85", "300 85"}, {0, 20, 25, 30}},
      {"lost for two samples", "111000000", {"0 0", "200 85", "0 85", "0 85", "260 85"}, {0, 20, 22, 24, 26}},
      {"lost to the end", "111000000", {"0 0", "200 85", "0 85"}, {0, 20, 20}},
      {"an unreadable speed after the start", "111000000", {"0 0", "abc 85", "200 85"}, {0, 20, 20}},
      // Standing, and setting off from a stop: no cadence, no fill.
      {"a stop", "111000000", {"0 0", "200 85", "0 0", "0 0", "200 85"}, {0, 20, 0, 0, 20}},
      {"a trainer without a speed sensor", "111000000", {"0 85", "0 85", "0 85"}, {0, 0, 0}},
      {"no cadence column", "100000000", {"0", "200", "0", "300"}, {0, 20, 0, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFree();
    // Speeds from 2 km/h up count as moving; the sum of riding seconds below uses the same
    // threshold.
    Options.NetTimeLevel = 2;
    HrmFile file;
    file.SMode = QLatin1String(c.smode);
    // Heart rate, the speed and cadence given, the altitude where SMode has it.
    const bool altitude = QLatin1String(c.smode) != QLatin1String("100000000");
    // Copied by value because replace edits the string in place and the cases are const.
    for (QString row : c.rows)
      file.Rows << QStringLiteral("130\t") + row.replace(u' ', u'\t') + QLatin1String(altitude ? "\t400" : "");
    ASSERT_TRUE(ReadHrmFile(file.Lines()));
    ASSERT_EQ(ImportLastSample + 1, int(c.speeds.size()));
    double km = 0;
    int riding = 0;
    for (int i = 0; i <= ImportLastSample; ++i) {
      EXPECT_NEAR(ImportBuffer->Speed[i], c.speeds[size_t(i)], 1e-9) << "sample " << i;
      // Each sample, the first included, adds its speed over the default interval of 5 s. Filled
      // speeds count as well, so 0, 20, 25, 30 gives 5 * 75 / 3600, about 0.104 km.
      km += 5 * c.speeds[size_t(i)] / 3600;
      EXPECT_NEAR(ImportBuffer->Distance[i], km, 1e-9) << "sample " << i;
      // No time has passed at sample 0, so it adds no moving time even if its speed is high
      // enough. The same four speeds give 15 s.
      if (i > 0 && c.speeds[size_t(i)] >= 2) riding += 5;
    }
    EXPECT_NEAR(RecordingInfo->Distance, km, 1e-9);
    EXPECT_EQ(RecordingInfo->MovingTime, FormatHms(riding));
    EXPECT_DOUBLE_EQ(RecordingInfo->MaxSpeed, *std::max_element(c.speeds.begin(), c.speeds.end()));
  }
}

TEST_F(HrmReaderTest, EnglishUnitsAreConvertedWhileReading) {
  // Eighth SMode character "1": 0.1 mph, feet, degrees Fahrenheit in laps.
  HrmFile file;
  // The first and third characters select speed and altitude, so each row holds heart rate, speed
  // and altitude.
  file.SMode = QStringLiteral("101000010");
  file.Interval = 3600;  // above 480: 5 s
  file.Sections << QStringLiteral("[IntTimes]") << LapBlock(QStringLiteral("0:00:05.0"), 1000, 500) << QString();
  file.Rows = QStringList{QStringLiteral("120\t100\t885"), QStringLiteral("121\t218\t-5"), QStringLiteral("122\tx\ty")};
  // The check on Temperature[0] depends on this: in mode 1 the lap temperatures are carried over
  // to the samples, in modes 0 and 2 they are not.
  Options.S710Mode = 1;
  ASSERT_TRUE(ReadHrmFile(file.Lines()));
  // The raw 100 is 10.0 mph, and 10.0 * 1.609344 is 16.09344 km/h. Likewise 218 is 21.8 mph or
  // about 35.08 km/h.
  EXPECT_NEAR(ImportBuffer->Speed[0], 16.09344, 1e-6);
  EXPECT_NEAR(ImportBuffer->Speed[1], 35.0837, 1e-4);
  EXPECT_EQ(ImportBuffer->Altitude[0], 270);  // 269.75 m
  EXPECT_EQ(ImportBuffer->Altitude[1], -2);   // -1.524 m, half away from zero
  // The damaged row keeps the converted values, not the raw ones.
  EXPECT_NEAR(ImportBuffer->Speed[2], 35.0837, 1e-4);
  EXPECT_EQ(ImportBuffer->Altitude[2], -2);
  EXPECT_EQ(ImportBuffer->LapAltitude[0], 305);              // 304.8 m
  EXPECT_NEAR(ImportBuffer->LapTemperature[0], 10.0, 1e-9);  // 50 °F
  EXPECT_NEAR(ImportBuffer->Temperature[0], 10.0, 1e-9);
  EXPECT_NEAR(RecordingInfo->MaxSpeed, 35.0837, 1e-4);
  // The third sample repeats the second one's converted speed, hence the factor 2.
  EXPECT_NEAR(RecordingInfo->Distance, 5 * (16.09344 + 2 * 35.08370) / 3600, 1e-6);
  EXPECT_EQ(RecordingInfo->MaxAltitude, 270);

  // A metric file with the same values stays as it is.
  MakeFree();
  Options.S710Mode = 0;
  // Same rows and laps with the eighth character back at 0, so differences from the first read
  // come from the unit switch: 218 is now 21.8 km/h and 885 stays 885 m.
  file.SMode = QStringLiteral("101000000");
  ASSERT_TRUE(ReadHrmFile(file.Lines()));
  EXPECT_DOUBLE_EQ(ImportBuffer->Speed[1], 21.8);
  EXPECT_EQ(ImportBuffer->Altitude[0], 885);
  EXPECT_EQ(ImportBuffer->LapAltitude[0], 1000);
}

TEST_F(HrmReaderTest, OlderVersionKeepsThePreviousValuesFromABadOne) {
  HrmFile file;
  file.Version = 105;
  // In these versions one unreadable value also discards what follows it in the row: the good 99
  // after "x" and the good 300 and 40 after "y" are ignored. Version 106 judges the columns one by
  // one instead.
  file.Rows = QStringList{QStringLiteral("120\t250\t35"), QStringLiteral("130\tx\t99"), QStringLiteral("y\t300\t40"),
                          QStringLiteral("140\t310\t41")};
  ASSERT_TRUE(ReadHrmFile(file.Lines()));
  // The bad speed keeps speed and altitude; the bad heart rate keeps all three.
  EXPECT_EQ(ImportBuffer->HeartRate[1], 130);
  EXPECT_DOUBLE_EQ(ImportBuffer->Speed[1], 25.0);
  EXPECT_EQ(ImportBuffer->Altitude[1], 35);
  EXPECT_EQ(ImportBuffer->HeartRate[2], 130);
  EXPECT_DOUBLE_EQ(ImportBuffer->Speed[2], 25.0);
  // The next intact row is read in full again, so holding values does not outlast the damage.
  EXPECT_EQ(ImportBuffer->HeartRate[3], 140);
  EXPECT_EQ(ImportBuffer->Altitude[3], 41);
}

// ---- Results without a recording -----------------------------------------------

TEST_F(HrmReaderTest, UnusableFilesGiveFalseAndLeaveTheLoadedRecordingAlone) {
  // Monitor, date and note all differ from what is loaded below. If the header were applied before
  // the samples are known to be usable, the tour name, date, interval or data mode would change.
  const QString params = QStringLiteral(
      "[Params]\nVersion=106\nMonitor=12\nSMode=100000000\nDate=20240507\n"
      "StartTime=10:00:00.0\nInterval=5\n\n[Note]\nNeue Tour\n\n");
  const struct {
    const char* name;
    QString text;
  } cases[] = {
      {"no samples section", params},
      {"no sample", params + QStringLiteral("[HRData]\n")},
      {"one sample", params + QStringLiteral("[HRData]\n120\t250\n")},
      {"samples after an empty line", params + QStringLiteral("[HRData]\n\n120\t250\n121\t251\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFree();
    // A recording that is already loaded.
    Recording->HeartRate[0] = 111;
    Recording->Distance[3] = 1.5;
    LastSample = 3;
    ImportLastSample = 3;
    RecordingInfo->TourName = QStringLiteral("Alte Tour");
    RecordingInfo->Date = QStringLiteral("01.01.2020");
    RecordingInfo->Interval = 15;
    CommentLines = QStringList{QStringLiteral("Alte Tour")};
    Options.DataMode = 3;
    Options.DataSourceType = 3;
    window.cursors.clear();
    window.calls.clear();

    // Splitting at the newline leaves an empty string after the last row, which also closes the
    // samples section. In the last case the blank comes straight after "[HRData]", so the rows
    // behind it are not read at all.
    EXPECT_FALSE(ReadHrmFile(c.text.split(QLatin1Char('\n'))));
    EXPECT_EQ(LastSample, 3);
    EXPECT_EQ(Recording->HeartRate[0], 111);
    EXPECT_EQ(Recording->Distance[3], 1.5);
    // The number of samples read, less one.
    EXPECT_EQ(ImportLastSample, QString::fromLatin1(c.name) == QStringLiteral("one sample") ? 0 : -1);
    EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Alte Tour"));
    EXPECT_EQ(RecordingInfo->Date, QStringLiteral("01.01.2020"));
    EXPECT_EQ(RecordingInfo->Interval, 15);
    EXPECT_EQ(CommentLines, QStringList{QStringLiteral("Alte Tour")});
    EXPECT_EQ(Options.DataMode, 3);
    EXPECT_EQ(Options.DataSourceType, 3);
    // A ride without moving time switches this on, but a refused file must not.
    EXPECT_FALSE(Options.TimeAxis);
    ASSERT_FALSE(window.cursors.isEmpty());
    // The cursor and the progress display have to be put back on the failing path as well.
    EXPECT_EQ(window.cursors.last(), CursorShape::Default);
    EXPECT_TRUE(window.calls.contains(QStringLiteral("HideProgress")));
    // These refusals are silent; the caller learns of them from the return value alone.
    EXPECT_TRUE(dialogs.messages.isEmpty());
  }
}

TEST_F(HrmReaderTest, SampleLimitCountsSamplesNotHeaderLines) {
  HrmFile file;
  file.Interval = 1;
  // Exactly the limit in samples. Together with the header the file has more lines than MaxSamples
  // and must still be accepted.
  file.Rows = Repeat(QStringLiteral("120"), MaxSamples);
  ASSERT_TRUE(ReadHrmFile(file.Lines()));
  EXPECT_EQ(ImportLastSample, MaxSamples - 1);
  EXPECT_EQ(LastSample, MaxSamples - 1);
  EXPECT_TRUE(dialogs.messages.isEmpty());

  MakeFree();
  // One row more crosses the limit, and the whole file is refused with a warning instead of being
  // shortened.
  file.Rows << QStringLiteral("121");
  EXPECT_FALSE(ReadHrmFile(file.Lines()));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Warning);
  EXPECT_TRUE(dialogs.messages[0].text.contains(SampleLimitMessage()));
  EXPECT_EQ(ImportLastSample, -1);
  EXPECT_EQ(ImportBuffer->HeartRate[0], 0);  // refused before reading a sample
}

// ---- Laps, labels and notes ---------------------------------------------------

TEST_F(HrmReaderTest, LapsLabelTheSampleThatReachesTheirSplit) {
  HrmFile file;
  // The splits are written in different forms, with tenths and with one or two hour digits, and
  // all of them become whole seconds: 20.4 s is stored as 20.
  file.Sections << QStringLiteral("[IntTimes]") << LapBlock(QStringLiteral("0:00:20.4"), 315)
                << LapBlock(QStringLiteral("00:00:40.0"), 330) << LapBlock(QStringLiteral("1:00:00.0")) << QString();
  file.Rows = Repeat(QStringLiteral("120"), 10);  // 0 .. 45 s

  ASSERT_TRUE(ReadHrmFile(file.Lines()));
  EXPECT_EQ(RecordingInfo->LapCount, 3);
  EXPECT_EQ(ImportBuffer->LapTime[0], 20);
  EXPECT_EQ(ImportBuffer->LapTime[1], 40);
  EXPECT_EQ(ImportBuffer->LapTime[2], 3600);
  EXPECT_EQ(ImportBuffer->LapAltitude[0], 315);
  EXPECT_EQ(ImportBuffer->LapAltitude[1], 330);
  QStringList labels;
  for (int i = 0; i <= ImportLastSample; ++i) labels << ImportBuffer->Comment[i];
  // The third split lies beyond the recording: the last sample takes it.
  const QString none;
  // With 5 s per sample, 20 s falls on sample 4 and 40 s on sample 8. The lap moved to sample 9
  // still shows its own time, 11:00:00, not that of the sample.
  EXPECT_EQ(labels, (QStringList{none, none, none, none, QStringLiteral("WP1 (10:00:20)"), none, none, none,
                                 QStringLiteral("WP2 (10:00:40)"), QStringLiteral("WP3 (11:00:00)")}));
}

TEST_F(HrmReaderTest, LapNotesNameTheLabels) {
  HrmFile file;
  // The number before the TAB in "[IntNotes]" is the lap's position counted from 1. Lap 1 has no
  // note here and keeps the generated name WP1.
  file.Sections << QStringLiteral("[IntTimes]") << LapBlock(QStringLiteral("0:00:10.0"))
                << LapBlock(QStringLiteral("0:00:20.0")) << LapBlock(QStringLiteral("0:00:30.0")) << QString()
                << QStringLiteral("[IntNotes]") << QStringLiteral("2\tAnstieg Kapellenberg")
                << QStringLiteral("3\tGipfel") << QString();
  file.Rows = Repeat(QStringLiteral("120"), 8);

  ASSERT_TRUE(ReadHrmFile(file.Lines()));
  EXPECT_EQ(ImportBuffer->Comment[2], QStringLiteral("WP1 (10:00:10)"));
  EXPECT_EQ(ImportBuffer->Comment[4], QStringLiteral("Anstieg Kapellenberg (10:00:20)"));
  EXPECT_EQ(ImportBuffer->Comment[6], QStringLiteral("Gipfel (10:00:30)"));
}

TEST_F(HrmReaderTest, SplitTimesAsRidingTimeLabelsWithTheElapsedSplit) {
  Options.SplitTimesAsRidingTime = true;
  HrmFile file;
  file.StartTime = QStringLiteral("23:59:50.0");
  file.Sections << QStringLiteral("[IntTimes]") << LapBlock(QStringLiteral("0:00:20.0")) << QString()
                << QStringLiteral("[IntNotes]") << QStringLiteral("1\tZiel") << QString();
  file.Rows = Repeat(QStringLiteral("120"), 6);
  ASSERT_TRUE(ReadHrmFile(file.Lines()));
  // With this option the label shows the split itself, and the lap's note "Ziel" gives way to the
  // generated name.
  EXPECT_EQ(ImportBuffer->Comment[4], QStringLiteral("WP1 (00:00:20)"));

  MakeFree();
  // With the option off, the label uses the note and the time of day: 23:59:50 plus 20 s is
  // 00:00:10.
  Options.SplitTimesAsRidingTime = false;
  ASSERT_TRUE(ReadHrmFile(file.Lines()));
  // The time of day of the split wraps at midnight.
  EXPECT_EQ(ImportBuffer->Comment[4], QStringLiteral("Ziel (00:00:10)"));
}

TEST_F(HrmReaderTest, OlderVersionsHaveThreeLineLaps) {
  HrmFile file;
  // Version 102 uses three lines per lap, so the six lines below are two laps. Grouping them by
  // five, as in version 106, would mistake the second split time for a line inside the first lap.
  file.Version = 102;
  file.Sections << QStringLiteral("[IntTimes]") << QStringLiteral("0:00:10.0\t130\t100\t125\t150")
                << QStringLiteral("0\t0\t0\t0\t0\t31") << QStringLiteral("0\t0\t0\t0\t0")
                << QStringLiteral("0:00:20.0\t130\t100\t125\t150") << QStringLiteral("0\t0\t0\t0\t0\t33")
                << QStringLiteral("0\t0\t0\t0\t0") << QString();
  file.Rows = Repeat(QStringLiteral("120\t250\t31"), 6);
  ASSERT_TRUE(ReadHrmFile(file.Lines()));
  EXPECT_EQ(RecordingInfo->LapCount, 2);
  EXPECT_EQ(ImportBuffer->LapTime[1], 20);
  // Lap altitudes are in tens of metres in this version, like the sample altitudes: 31 gives 310.
  EXPECT_EQ(ImportBuffer->LapAltitude[0], 310);
  EXPECT_EQ(ImportBuffer->LapAltitude[1], 330);
  // A three-line lap has no fourth line, where the temperature would stand, so it stays at 0.
  EXPECT_EQ(ImportBuffer->LapTemperature[0], 0.0);
  EXPECT_EQ(ImportBuffer->Comment[4], QStringLiteral("WP2 (10:00:20)"));
}

// A line without a time must be passed over before the block starts. Counted as the lap's first
// line, it would shift the others by one and the altitude would be looked for in the wrong place.
TEST_F(HrmReaderTest, LapBlockLedByALineWithoutTime) {
  HrmFile file;
  file.Sections << QStringLiteral("[IntTimes]") << QStringLiteral("Runde") << LapBlock(QStringLiteral("0:00:10.0"), 250)
                << QString();
  file.Rows = Repeat(QStringLiteral("120"), 4);
  ASSERT_TRUE(ReadHrmFile(file.Lines()));
  EXPECT_EQ(RecordingInfo->LapCount, 1);
  EXPECT_EQ(ImportBuffer->LapTime[0], 10);
  EXPECT_EQ(ImportBuffer->LapAltitude[0], 250);
}

TEST_F(HrmReaderTest, NoteGivesTourNameAndCommentLinesButNoKeys) {
  HrmFile file;
  // The blank ends the note, so "Interval=1" is neither comment text nor a setting. The line
  // starting with "Date=" lies inside the note and stays plain text, and the date keeps its value
  // from the parameters.
  file.Sections << QStringLiteral("[Note]") << QStringLiteral("Abendrunde")
                << QStringLiteral("Date=19990101 stand im Tacho") << QString() << QStringLiteral("Interval=1")
                << QString();
  file.Rows = Repeat(QStringLiteral("120"), 3);

  ASSERT_TRUE(ReadHrmFile(file.Lines()));
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Abendrunde"));
  EXPECT_EQ(CommentLines, (QStringList{QStringLiteral("Abendrunde"), QStringLiteral("Date=19990101 stand im Tacho")}));
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("07.05.2024"));
  EXPECT_EQ(RecordingInfo->Interval, 5);
}

TEST_F(HrmReaderTest, NoteTakesAtMostFiftyOneLines) {
  HrmFile file;
  file.Sections << QStringLiteral("[Note]");
  for (int i = 1; i <= 60; ++i) file.Sections << QStringLiteral("Zeile %1").arg(i);
  file.Sections << QString();
  file.Rows = Repeat(QStringLiteral("120"), 2);
  ASSERT_TRUE(ReadHrmFile(file.Lines()));
  ASSERT_EQ(CommentLines.size(), 51);
  EXPECT_EQ(CommentLines.last(), QStringLiteral("Zeile 51"));
}

// ---- Temperatures ---------------------------------------------------------------

TEST_F(HrmReaderTest, LapTemperaturesRampBetweenSplits) {
  // Laps at 20 s (20.0 °C) and at the second split (22.0 °C), one sample
  // every 5 s (the last at 45 s). The sample at the last split carries the
  // last lap's value, the samples after it hold it; a last split beyond the
  // file's end is taken by the last sample. The samples' range becomes the
  // tour's (the presets 90 / -40 without any).
  const struct {
    int s710Mode;
    // A first lap of 0 is judged by mode: in mode 1 it is a real 0.0 degrees and the ramp starts
    // there, in mode 4 it means that the samples get no temperature.
    int firstLapTenths;
    const char* lastSplit;
    // Sample 4 sits on the first split and already takes the first step. From 20 s to 40 s there
    // are four samples, so the step is 2.0 / 4 = 0.5: sample 4 has 20.5 and sample 7 reaches 22.0.
    double at0, at4, at7, at8, at9;
    float lowest, highest;
  } cases[] = {
      {4, 200, "0:00:40.0", 20.0, 20.5, 22.0, 22.0, 22.0, 20.0f, 22.0f},
      {1, 200, "0:00:40.0", 20.0, 20.5, 22.0, 22.0, 22.0, 20.0f, 22.0f},
      {1, 0, "0:00:40.0", 0.0, 5.5, 22.0, 22.0, 22.0, 0.0f, 22.0f},
      // Ten samples' worth of ramp from the first split: the last sample
      // takes its final step.
      {1, 200, "0:00:50.0", 20.0, 20.0 + 1 / 3.0, 21.0 + 1 / 3.0, 21.0 + 2 / 3.0, 22.0, 20.0f, 22.0f},
      // 37 s rounds to seven samples, so the ramp runs one step past the
      // lap's value before its split: the split brings it back, and it holds.
      {4, 200, "0:00:37.0", 20.0, 20.0 + 2 / 3.0, 22.0 + 2 / 3.0, 22.0, 22.0, 20.0f, 22.0f + 2 / 3.0f},
      {4, 0, "0:00:40.0", NoTemperature, NoTemperature, NoTemperature, NoTemperature, NoTemperature, 90.0f, -40.0f},
      {0, 200, "0:00:40.0", NoTemperature, NoTemperature, NoTemperature, NoTemperature, NoTemperature, 90.0f, -40.0f},
      {2, 200, "0:00:40.0", NoTemperature, NoTemperature, NoTemperature, NoTemperature, NoTemperature, 90.0f, -40.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.s710Mode) + "/" + std::to_string(c.firstLapTenths) + "/" + c.lastSplit);
    MakeFree();
    Options.S710Mode = static_cast<quint8>(c.s710Mode);
    HrmFile file;
    file.Sections << QStringLiteral("[IntTimes]") << LapBlock(QStringLiteral("0:00:20.0"), 0, c.firstLapTenths)
                  << LapBlock(QString::fromLatin1(c.lastSplit), 0, 220) << QString();
    file.Rows = Repeat(QStringLiteral("120"), 10);
    ASSERT_TRUE(ReadHrmFile(file.Lines()));
    // The lap's own temperature is read in all modes, even where the samples receive none.
    EXPECT_DOUBLE_EQ(ImportBuffer->LapTemperature[1], 22.0);
    EXPECT_NEAR(ImportBuffer->Temperature[0], c.at0, 1e-9);
    EXPECT_NEAR(ImportBuffer->Temperature[4], c.at4, 1e-9);
    EXPECT_NEAR(ImportBuffer->Temperature[7], c.at7, 1e-9);
    EXPECT_NEAR(ImportBuffer->Temperature[8], c.at8, 1e-9);
    EXPECT_NEAR(ImportBuffer->Temperature[9], c.at9, 1e-9);
    EXPECT_FLOAT_EQ(RecordingInfo->MinTemperature, c.lowest);
    EXPECT_FLOAT_EQ(RecordingInfo->MaxTemperature, c.highest);
  }
}

// The ramp has to use the corrected interval of 5 s. Dividing by the 0 in the header would not
// give finite steps.
TEST_F(HrmReaderTest, TemperatureRampWithAZeroIntervalCountsFiveSecondSamples) {
  Options.S710Mode = 1;
  HrmFile file;
  file.Interval = 0;
  // The first split is at 0 s, so the ramp begins at sample 0: from 15 to 25 degrees in two steps
  // of 5, giving 20 and then 25.
  file.Sections << QStringLiteral("[IntTimes]") << LapBlock(QStringLiteral("0:00:00.0"), 0, 150)
                << LapBlock(QStringLiteral("0:00:10.0"), 0, 250) << QString();
  file.Rows = Repeat(QStringLiteral("120"), 4);
  ASSERT_TRUE(ReadHrmFile(file.Lines()));
  // The next lap's 25 degrees are reached after 10 s / 5 s = 2 samples.
  const double expected[] = {20.0, 25.0, 25.0, 25.0};
  for (int i = 0; i <= ImportLastSample; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(std::isfinite(ImportBuffer->Temperature[i]));
    EXPECT_DOUBLE_EQ(ImportBuffer->Temperature[i], expected[i]);
  }
  EXPECT_EQ(RecordingInfo->AvgSpeed, 0.0);
}

// ---- Device, totals, screen ----------------------------------------------------------

TEST_F(HrmReaderTest, MonitorCodeSetsTheDataMode) {
  const struct {
    int monitor;
    int dataMode;
  } cases[] = {{4, 0},   {12, 7},  {22, 7},  {23, 7},  {33, 14}, {34, 14},
               {35, 14}, {36, 18}, {37, 18}, {38, 18}, {9, 3},   {24, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.monitor);
    MakeFree();
    Options.DataMode = 3;
    // Deliberately different from DataMode. After a read the two agree even for an unmapped code,
    // where 11 turns into 3.
    Options.DataSourceType = 11;
    HrmFile file;
    file.Monitor = c.monitor;
    file.Rows = Repeat(QStringLiteral("120"), 2);
    ASSERT_TRUE(ReadHrmFile(file.Lines()));
    EXPECT_EQ(Options.DataMode, c.dataMode);
    EXPECT_EQ(Options.DataSourceType, c.dataMode);
  }
}

TEST_F(HrmReaderTest, HeartRateTotalsCountOnlyPositiveValues) {
  HrmFile file;
  file.MaxHR = 200;
  // Only 100 and 140 count, so the average is 240 / 2 = 120. Against the maximum of 200 that is 60
  // percent, and the peak of 140 is 70 percent.
  file.Rows = QStringList{QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("140"), QStringLiteral("-5")};
  ASSERT_TRUE(ReadHrmFile(file.Lines()));
  EXPECT_EQ(RecordingInfo->AvgHeartRate, 120);
  EXPECT_EQ(RecordingInfo->PeakHeartRate, 140);
  EXPECT_EQ(RecordingInfo->AvgHeartRatePercent, 60);
  EXPECT_EQ(RecordingInfo->PeakHeartRatePercent, 70);
  EXPECT_EQ(RecordingInfo->Level, 2);
  // A negative heart rate is stored as 0.
  EXPECT_EQ(ImportBuffer->HeartRate[3], 0);
}

TEST_F(HrmReaderTest, WithoutMovingTimeTheChartRunsOverTime) {
  HrmFile file;
  file.Rows = Repeat(QStringLiteral("120"), 3);
  // Enabled first, so that finding it disabled afterwards proves the read did it.
  window.EnableCommand(QStringLiteral("SpeedItem18"), true);
  ASSERT_TRUE(ReadHrmFile(file.Lines()));
  EXPECT_TRUE(Options.TimeAxis);
  EXPECT_FALSE(window.isEnabled(QStringLiteral("SpeedItem18")));
  EXPECT_EQ(RecordingInfo->MovingTime, QStringLiteral("00:00:00"));

  MakeFree();
  // The previous read switched this on; it is cleared so the next check shows that a ride with
  // moving time leaves it off.
  Options.TimeAxis = false;
  window.EnableCommand(QStringLiteral("SpeedItem18"), true);
  file.SMode = QStringLiteral("100000000");
  // Speeds of 0, 1.0, 30.0 and 31.0 km/h: the last two count as moving at 5 s each, which makes 10
  // s.
  file.Rows = QStringList{QStringLiteral("120\t0"), QStringLiteral("120\t10"), QStringLiteral("120\t300"),
                          QStringLiteral("120\t310")};
  ASSERT_TRUE(ReadHrmFile(file.Lines()));
  EXPECT_FALSE(Options.TimeAxis);
  EXPECT_TRUE(window.isEnabled(QStringLiteral("SpeedItem18")));
  // 1.0 km/h stays below the net-time level of 2 km/h.
  EXPECT_EQ(RecordingInfo->MovingTime, QStringLiteral("00:00:10"));
  EXPECT_DOUBLE_EQ(RecordingInfo->MaxSpeed, 31.0);
}

TEST_F(HrmReaderTest, ProgressAndCursorAreRestoredAfterARead) {
  HrmFile file;
  file.Rows = Repeat(QStringLiteral("120"), 3000);
  const QStringList lines = file.Lines();
  window.cursors.clear();
  window.progress.clear();
  ASSERT_TRUE(ReadHrmFile(lines));
  ASSERT_GE(window.progress.size(), 2);
  // Progress is counted in lines of the whole file, header included, and must begin at 0 and
  // finish at the full count.
  EXPECT_EQ(window.progress.first(), qMakePair(0, int(lines.size())));
  EXPECT_EQ(window.progress.last(), qMakePair(int(lines.size()), int(lines.size())));
  EXPECT_TRUE(window.calls.contains(QStringLiteral("HideProgress")));
  // Exactly two changes, hourglass and back, so no later change can leave the cursor in the wrong
  // shape.
  ASSERT_EQ(window.cursors.size(), 2);
  EXPECT_EQ(window.cursors[0], CursorShape::Hourglass);
  EXPECT_EQ(window.cursors[1], CursorShape::Default);
}

TEST_F(HrmReaderTest, CarriageReturnsAndBlanksAroundValuesAreTolerated) {
  HrmFile file;
  file.SMode = QStringLiteral("101000000");
  QStringList lines = file.Lines();
  // The header's blank line and "[HRData]" get a carriage return too, so section ends and titles
  // must be recognised despite it. Rows is empty here, which lets the samples be appended after
  // the loop.
  for (QString& line : lines) line += QLatin1Char('\r');
  lines << QStringLiteral("120\t250\t 300\r") << QStringLiteral(" 121 \t251\t301\r") << QStringLiteral("\r");
  ASSERT_TRUE(ReadHrmFile(lines));
  // The final line holds nothing but a carriage return and counts as empty, not as a third sample.
  EXPECT_EQ(ImportLastSample, 1);
  EXPECT_EQ(RecordingInfo->Interval, 5);
  EXPECT_EQ(ImportBuffer->HeartRate[1], 121);
  EXPECT_EQ(ImportBuffer->Altitude[0], 300);
}

// ---- Real files ---------------------------------------------------------------------

TEST_F(HrmReaderTest, CorpusS710Metric) {
  SKIP_WITHOUT_CORPUS();
  ASSERT_TRUE(ReadHrmFile(CorpusLines("s710-cycling-metric.hrm")));
  EXPECT_EQ(ImportLastSample, 293);
  EXPECT_EQ(LastSample, 293);
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("20.11.2002"));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("14:07:44"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("1:13:15"));
  EXPECT_EQ(RecordingInfo->Interval, 15);
  EXPECT_EQ(Options.DataMode, 7);

  const struct {
    int index;
    int heartRate;
    int altitude;
    double speed;
    const char* time;
  } samples[] = {{0, 101, 240, 4.2, "14:07:44"},
                 {100, 147, 278, 17.1, "14:32:44"},
                 {200, 166, 275, 14.1, "14:57:44"},
                 {293, 121, 228, 15.3, "15:20:59"}};
  // The times follow from the 15 s interval: sample 100 is 1,500 s after 14:07:44, and sample 293
  // is 4,395 s after it, equal to the stated duration of 1:13:15.
  for (const auto& s : samples) {
    SCOPED_TRACE(s.index);
    EXPECT_EQ(ImportBuffer->HeartRate[s.index], s.heartRate);
    EXPECT_EQ(ImportBuffer->Altitude[s.index], s.altitude);
    EXPECT_NEAR(ImportBuffer->Speed[s.index], s.speed, 1e-9);
    EXPECT_EQ(ImportBuffer->TimeText[s.index], QLatin1String(s.time));
  }
  // The file's maximum of 200 cuts the 218 of sample 281.
  EXPECT_EQ(RecordingInfo->MaxHeartRate, 200);
  EXPECT_EQ(ImportBuffer->HeartRate[281], 200);
  EXPECT_EQ(RecordingInfo->PeakHeartRate, 200);
  EXPECT_GE(RecordingInfo->AvgHeartRate, 130);
  EXPECT_LE(RecordingInfo->AvgHeartRate, 140);
  EXPECT_GT(RecordingInfo->Distance, 28.5);
  EXPECT_LT(RecordingInfo->Distance, 31.5);
  EXPECT_GT(RecordingInfo->AvgSpeed, 23.0);
  EXPECT_LT(RecordingInfo->AvgSpeed, 27.0);
  EXPECT_NEAR(RecordingInfo->MaxSpeed, 96.9, 1e-9);

  EXPECT_EQ(RecordingInfo->LapCount, 5);
  EXPECT_EQ(ImportBuffer->LapTime[0], 419);
  EXPECT_EQ(ImportBuffer->LapTime[2], 2418);
  EXPECT_EQ(ImportBuffer->LapAltitude[0], 231);
  EXPECT_DOUBLE_EQ(ImportBuffer->LapTemperature[0], 4.0);
  // The split at 419 s lies between samples 27 (405 s) and 28 (420 s), so the first sample to
  // reach it gets the label. The label shows the split's own time, 14:14:43, not the sample's
  // 14:14:44.
  EXPECT_EQ(ImportBuffer->Comment[28], QStringLiteral("WP1 (14:14:43)"));
  // One lap per sample: the fourth split (1:13:05) falls on the last sample,
  // the fifth (after the end of the recording) finds no sample left.
  EXPECT_EQ(ImportBuffer->Comment[293], QStringLiteral("WP4 (15:20:49)"));
  EXPECT_DOUBLE_EQ(ImportBuffer->Temperature[0], 4.0);
}

TEST_F(HrmReaderTest, CorpusS710English) {
  SKIP_WITHOUT_CORPUS();
  // Recorded in 0.1 mph and feet; read in km/h and metres.
  ASSERT_TRUE(ReadHrmFile(CorpusLines("s710-cycling-english.hrm")));
  EXPECT_EQ(ImportLastSample, 204);
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("13:10:42"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("0:51:00"));
  EXPECT_EQ(RecordingInfo->LapCount, 4);
  EXPECT_EQ(ImportBuffer->LapTime[0], 20 * 60 + 34);
  const struct {
    int index;
    int heartRate;
    int altitude;
    double speed;
  } samples[] = {{0, 83, 221, 0.0}, {100, 124, 270, 35.1}, {200, 138, 242, 29.1}, {204, 121, 241, 0.0}};
  for (const auto& s : samples) {
    SCOPED_TRACE(s.index);
    EXPECT_EQ(ImportBuffer->HeartRate[s.index], s.heartRate);
    EXPECT_EQ(ImportBuffer->Altitude[s.index], s.altitude);
    // The expected speeds are noted to a tenth of a km/h, so half a tenth of play is allowed.
    EXPECT_NEAR(ImportBuffer->Speed[s.index], s.speed, 0.05);
  }
  EXPECT_EQ(ImportBuffer->TimeText[204], QStringLiteral("14:01:42"));
  // 20,921 m, top speed 107.7 km/h, altitudes 221 to 277 m. The distance is
  // the sum of speed times interval, as for the metric file (within 5 %).
  EXPECT_NEAR(RecordingInfo->Distance, 20.921, 1.05);
  EXPECT_NEAR(ImportBuffer->Distance[100], 9.970, 0.5);
  EXPECT_NEAR(RecordingInfo->MaxSpeed, 107.7, 0.05);
  EXPECT_EQ(RecordingInfo->MaxAltitude, 277);
  EXPECT_EQ(RecordingInfo->MinAltitude, 221);
}

TEST_F(HrmReaderTest, CorpusFileWithADamagedRowKeepsEveryOtherRow) {
  SKIP_WITHOUT_CORPUS();
  const QStringList intact = CorpusLines("s710-cycling-metric.hrm");
  // If the title is not found, indexOf gives -1 and first becomes 0, which the assertion below
  // catches.
  const int first = int(intact.indexOf(QStringLiteral("[HRData]"))) + 1;
  ASSERT_GT(first, 0);
  int end = first;
  while (end < intact.size() && !intact[end].trimmed().isEmpty()) ++end;
  const int last = end - 1;
  ASSERT_EQ(last - first, 293);

  struct Damage {
    const char* name;
    int row;  // index among the sample rows
    QString text;
  };
  const QString lastRow = intact[last];
  const Damage damages[] = {
      {"last row cut in the middle", 293, lastRow.left(lastRow.indexOf(QLatin1Char('\t')) + 2)},
      {"row of abc", 100, QStringLiteral("abc")},
  };
  // Reads the intact file first and copies its values, because the next read overwrites
  // ImportBuffer.
  ASSERT_TRUE(ReadHrmFile(intact));
  std::vector<int> heartRates, altitudes;
  std::vector<double> speeds;
  for (int i = 0; i <= 293; ++i) {
    heartRates.push_back(ImportBuffer->HeartRate[i]);
    altitudes.push_back(ImportBuffer->Altitude[i]);
    speeds.push_back(ImportBuffer->Speed[i]);
  }
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    MakeFree();
    QStringList lines = intact;
    lines[first + d.row] = d.text;
    ASSERT_TRUE(ReadHrmFile(lines));
    ASSERT_EQ(ImportLastSample, 293);
    for (int i = 0; i <= 293; ++i) {
      // The damaged row is judged by the bounds below; the other 293 must match the intact read
      // exactly.
      if (i == d.row) continue;
      EXPECT_EQ(ImportBuffer->HeartRate[i], heartRates[i]) << i;
      EXPECT_EQ(ImportBuffer->Altitude[i], altitudes[i]) << i;
      EXPECT_DOUBLE_EQ(ImportBuffer->Speed[i], speeds[i]) << i;
    }
    // Its height is none: it lies between the rows around it (the last row
    // takes the one before).
    const int after = d.row < 293 ? altitudes[d.row + 1] : altitudes[d.row - 1];
    // For the last row both bounds are the row before it, so the altitude has to equal that value.
    EXPECT_GE(ImportBuffer->Altitude[d.row], std::min(altitudes[d.row - 1], after));
    EXPECT_LE(ImportBuffer->Altitude[d.row], std::max(altitudes[d.row - 1], after));
  }
}

TEST_F(HrmReaderTest, AltitudeAtTheIntegerLimitNeverWrapsTheTotals) {
  // A kept fuzzing input: an options byte, then a file whose rows carry an
  // altitude of 2147483647.
  const QByteArray bytes = KeptInputBody("hrm-altitude-at-integer-limit.hrm");
  // Makes sure the kept input still holds the extreme altitude; without it the checks below would
  // prove nothing.
  ASSERT_TRUE(bytes.contains("2147483647"));
  // The result is ignored on purpose: accepted or refused, the totals must not have wrapped below
  // zero.
  ReadHrmFile(TextToList(bytes));
  EXPECT_GE(RecordingInfo->Ascent, 0);
  EXPECT_GE(RecordingInfo->Descent, 0);

  // The same in a well-formed file: falls and climbs across the whole range,
  // under the hysteresis of a Polar watch (monitor 4) and with none. Heights
  // off the earth are none, and a file of only such has none at all.
  for (const int monitor : {4, 99}) {
    SCOPED_TRACE(monitor);
    MakeFree();
    HrmFile file;
    file.Monitor = monitor;
    file.SMode = QStringLiteral("001000000");
    // Neighbouring rows differ by 4,294,967,294, more than a 32-bit signed integer can hold, so
    // adding up such differences would overflow.
    file.Rows = QStringList{QStringLiteral("120\t-2147483647"), QStringLiteral("120\t2147483647"),
                            QStringLiteral("120\t-2147483647"), QStringLiteral("120\t2147483647")};
    // Preset for a code the reader does not map; monitor 4 replaces it with mode 0.
    Options.DataMode = 3;
    ASSERT_TRUE(ReadHrmFile(file.Lines()));
    EXPECT_EQ(RecordingInfo->Ascent, 0);
    EXPECT_EQ(RecordingInfo->Descent, 0);
    EXPECT_EQ(RecordingInfo->MaxAltitude, 0);
    EXPECT_EQ(RecordingInfo->MinAltitude, 0);
  }
}

TEST_F(HrmReaderTest, CorpusS725WithCadence) {
  SKIP_WITHOUT_CORPUS();
  ASSERT_TRUE(ReadHrmFile(CorpusLines("09052101.hrm")));
  EXPECT_EQ(ImportLastSample, 842);
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("21.05.2009"));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("08:14:11"));
  // The header's duration is 4,212 s, two more than the last sample's 842 * 5 = 4,210 s, and it is
  // kept as written.
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("01:10:12"));
  EXPECT_EQ(RecordingInfo->Interval, 5);
  EXPECT_EQ(RecordingInfo->LapCount, 4);
  EXPECT_EQ(Options.DataMode, 7);
  EXPECT_EQ(ImportBuffer->HeartRate[0], 74);
  // English units: 685 ft, 9.4 mph, 440 ft.
  EXPECT_EQ(ImportBuffer->Altitude[0], 209);
  EXPECT_EQ(ImportBuffer->HeartRate[842], 124);
  EXPECT_NEAR(ImportBuffer->Speed[842], 9.4 * 1.609344, 1e-6);
  EXPECT_EQ(ImportBuffer->Cadence[842], 77);
  EXPECT_EQ(ImportBuffer->Altitude[842], 134);
  EXPECT_EQ(ImportBuffer->TimeText[842], QStringLiteral("09:24:21"));
  // More than an hour: the elapsed time runs on past the hour.
  EXPECT_EQ(Recording->Seconds[LastSample], 842 * 5);
  EXPECT_GT(RecordingInfo->Distance, 0.0);
}

TEST_F(HrmReaderTest, CorpusS410HeartRateOnly) {
  SKIP_WITHOUT_CORPUS();
  ASSERT_TRUE(ReadHrmFile(CorpusLines("s410-sample.hrm")));
  EXPECT_EQ(ImportLastSample, 109);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("1 Schneller Kilometer"));
  EXPECT_EQ(CommentLines, QStringList{QStringLiteral("1 Schneller Kilometer")});
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("26.04.2004"));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("11:09:37"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("0:54:24"));
  EXPECT_EQ(RecordingInfo->Interval, 30);
  EXPECT_EQ(RecordingInfo->MaxHeartRate, 185);
  EXPECT_EQ(RecordingInfo->LapCount, 11);
  EXPECT_EQ(ImportBuffer->HeartRate[0], 91);
  EXPECT_EQ(ImportBuffer->HeartRate[109], 158);
  // The file has no altitude column, so the samples carry the default of 10.
  EXPECT_EQ(ImportBuffer->Altitude[0], 10);
  EXPECT_EQ(ImportBuffer->Speed[50], 0.0);
  // The split is 338 s after the start. At 30 s per sample, sample 12 at 360 s is the first to
  // reach it.
  EXPECT_EQ(ImportBuffer->Comment[12], QStringLiteral("WP1 (11:15:15)"));
  // Without speeds there is no moving time, so the chart is switched to run over time.
  EXPECT_TRUE(Options.TimeAxis);
}

}  // namespace
