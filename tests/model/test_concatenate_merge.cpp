/*
 * Tests joining a second tour file to the loaded recording, either appended at its end or merged
 * into the existing samples. A typical test fills the global recording with flat or zero values,
 * writes a second tour with rising values to a temporary file, passes its path to the function
 * under test, then reads the globals and the fake dialogs. A result thus reveals its source: heart
 * rate 105 is second sample 5. The recording, its info, the options and the track point list are
 * shared state, so loops call MakeFree before loading the next case, and base coordinates are
 * added after the base samples they are built from.
 */
#include "model/concatenate_merge.h"

#include "model/options.h"
#include "model/profile_codec.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/profile_files.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// Twelve significant digits drop binary rounding noise: 0.1 * 3 * 100 is slightly above 30 as a
// double but is written as 30. The decimal separator becomes a comma, so 15.5 is written as 15,5.
QString Decimal(double value) { return QString::number(value, 'g', 12).replace('.', ','); }

// One sample line of a second tour (version 105).
struct TourSample {
  int heartRate = 0;
  double speed = 0;
  double km = 0;
  int altitude = 0;
  double temperature = 20;
  QString time;
  int cadence = 0;
  // Both zero means that the sample has no position; Tour leaves them so unless coordinates are
  // asked for.
  double latitude = 0, longitude = 0;
  QString comment = QStringLiteral("Z");
  int surface = 0, symbol = 0;
};

// A tour of n samples, one every `step` seconds from `start` (seconds of
// the day, wrapping at midnight); every channel rises with the index.
std::vector<TourSample> Tour(int n, int start, int step, bool withCoordinates = false) {
  // The start values and steps are the basis of the expected numbers in the tests below: sample k
  // has heart rate 100 + k, speed 20 + k, cadence 80 + k, altitude 300 + 2k and distance 0.1k.
  // Changing one of them here means recalculating those tests.
  std::vector<TourSample> samples(n);
  for (int k = 0; k < n; ++k) {
    TourSample& s = samples[k];
    s.heartRate = 100 + k;
    s.speed = 20 + k;
    s.km = 0.1 * k;
    s.altitude = 300 + 2 * k;
    s.temperature = 15.5 + k;
    // Without the remainder a tour that starts at 86390 with step 10 would give 86400 for its
    // second sample instead of 0, the start of the next day.
    s.time = FormatHms((start + k * step) % 86400);
    s.cadence = 80 + k;
    if (withCoordinates) {
      s.latitude = 48.0 + 0.001 * k;
      s.longitude = 11.0 + 0.001 * k;
    }
    s.comment = QStringLiteral("Z%1").arg(k);
  }
  return samples;
}

// Builds the file as text lines: two header lines, one tab-separated line per sample, then the
// info lines. Sample k is therefore at index k + 2, which the tests with damaged files rely on.
// The start time and duration in the info lines are independent of the samples: the start stays
// 08:00:00 by default even if the first sample is at 10:00:20.
QStringList TourLines(const std::vector<TourSample>& samples, const QString& duration,
                      const QString& startTime = QStringLiteral("08:00:00")) {
  QStringList lines{QStringLiteral("TrailvexDatas"), QStringLiteral("105\t1200\t300\t550\t800\t10\t200\t15")};
  for (const TourSample& s : samples) {
    lines << QStringList{QString::number(s.heartRate),
                         Decimal(s.speed * 100),
                         Decimal(s.km * 100),
                         QString::number(s.altitude),
                         QString::number(s.surface),
                         QString::number(s.symbol),
                         Decimal(s.temperature),
                         s.time,
                         s.comment,
                         QString(),
                         QString::number(s.cadence),
                         QStringLiteral("0"),
                         s.latitude == 0 ? QStringLiteral("0") : Decimal(s.latitude),
                         s.longitude == 0 ? QStringLiteral("0") : Decimal(s.longitude)}
                 .join(QLatin1Char('\t'));
  }
  lines << ProfileInfoLines(105, QStringLiteral("01.02.2025\t%1\t%2\t3\t2\tZweite").arg(startTime, duration));
  return lines;
}

class ConcatenateMergeTest : public EmptyRecordingTest {
 protected:
  // The step probe is global and outlives a test, so it is emptied both before and after each one.
  // A probe left behind would throw inside an unrelated test, or call a lambda whose captured
  // locals no longer exist.
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    SetCombineStepProbe({});
  }
  void TearDown() override {
    SetCombineStepProbe({});
    EmptyRecordingTest::TearDown();
  }

  // The file name is fixed, so each call replaces the previous tour and only one second tour
  // exists at a time. EXPECT is used because gtest's ASSERT macros need a function that returns
  // void.
  QString WriteTour(const std::vector<TourSample>& samples, const QString& duration = QStringLiteral("01:00:00")) {
    const QString path = dir_.filePath(QStringLiteral("tour2.kvq"));
    EXPECT_TRUE(WriteFile(path, ProfileText(TourLines(samples, duration))));
    return path;
  }

  // A loaded recording of n samples, one every `step` seconds from `start`:
  // no heart rate, cadence, speed, temperature, climb or track points, every
  // sample with a comment so that the rebuild keeps it.
  void LoadBase(int n, int start = 10 * 3600, int step = 10) {
    TKVQType& r = *Recording;
    for (int i = 0; i < n; ++i) {
      r.TimeText[i] = FormatHms(start + i * step);
      // Elapsed time counts from 0 whatever the clock start is, so both kinds of matching in the
      // merge can be tested with the same base.
      r.Seconds[i] = i * step;
      r.Distance[i] = 0.05 * i;
      r.Altitude[i] = 200;
      r.HeartRate[i] = 0;
      r.Temperature[i] = NoTemperature;
      r.Speed[i] = 0;
      r.Cadence[i] = 0;
      r.Comment[i] = QStringLiteral("B%1").arg(i);
    }
    // LastSample is an index, not a count: three samples give 2.
    LastSample = n - 1;
    ImportLastSample = n - 1;
    THRMGenType& info = *RecordingInfo;
    info.StartTime = FormatHms(start);
    info.Duration = FormatHms((n - 1) * step);
    info.MovingTime = info.Duration;
    info.Distance = r.Distance[n - 1];
    info.AvgHeartRate = 0;
    info.AvgSpeed = 0;
    info.AvgTemperature = NoTemperature;
    info.Ascent = 0;
    Options.RecordingLoaded = true;
  }

  // Call it after LoadBase, and after any change to the altitudes, because it takes the number of
  // lines from LastSample and copies the altitude into each line. Clearing first keeps a repeated
  // call from doubling the list.
  void AddBaseCoordinates() {
    GPSCoordList.Clear();
    for (int i = 0; i <= LastSample; ++i)
      GPSCoordList.Append(47.5 + 0.001 * i, 9.5 + 0.001 * i, Recording->Altitude[i]);
  }

  // Gives an empty string if no dialog was shown, so a comparison fails normally instead of
  // reading the last element of an empty list.
  QString LastMessage() const { return dialogs_.messages.isEmpty() ? QString() : dialogs_.messages.last().text; }

  QTemporaryDir dir_;
  FakeMainWindow window_;
  FakeDialogService dialogs_;
};

// ---- Concatenation ---------------------------------------------------------------

TEST_F(ConcatenateMergeTest, ConcatenationRunsDistanceAndClockOnAndAddsTimes) {
  LoadBase(3);
  // The durations are chosen so that the sum passes 24 hours: 10:00:00 + 20:30:00 must give
  // 30:30:00, not wrap round to 06:30:00.
  RecordingInfo->Duration = QStringLiteral("10:00:00");
  RecordingInfo->MovingTime = QStringLiteral("09:00:00");
  MarkerCount = 1;
  // The marker's entry is at index 1, not 0, with MarkerCount at 1.
  Recording->MarkerDistance[1] = 0.05;
  std::vector<TourSample> tour = Tour(3, 8 * 3600, 5);
  // Makes the intervals uneven, 5 s and then 10 s. With equal intervals the test could not tell
  // which interval an appended sample receives.
  tour[2].time = FormatHms(8 * 3600 + 15);
  tour[1].surface = 2;
  tour[1].symbol = 7;

  ASSERT_EQ(ConcatenateProfile(WriteTour(tour, QStringLiteral("20:30:00"))), 1);

  const TKVQType& r = *Recording;
  ASSERT_EQ(LastSample, 5);
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("30:30:00"));
  EXPECT_EQ(RecordingInfo->MovingTime, QStringLiteral("10:02:03"));  // + 01:02:03
  // The base ends at 0.1 km, so the second tour's 0, 0.1 and 0.2 become 0.1, 0.2 and 0.3. The
  // joint therefore has two samples at the same distance.
  const double distances[] = {0, 0.05, 0.1, 0.1, 0.2, 0.3};
  const char* times[] = {"10:00:00", "10:00:10", "10:00:20", "10:00:25", "10:00:35", "10:00:35"};
  // An appended sample advances by the interval to its successor in the second tour: 20 + 5 = 25,
  // then 25 + 10 = 35. The last one has no successor and repeats 35.
  const int elapsed[] = {0, 10, 20, 25, 35, 35};
  for (int i = 0; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(r.Distance[i], distances[i], 1e-9);
    EXPECT_EQ(r.TimeText[i], QLatin1String(times[i]));
    EXPECT_EQ(r.Seconds[i], elapsed[i]);
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.HeartRate[3 + i], 100 + i);
    EXPECT_EQ(r.Altitude[3 + i], 300 + 2 * i);
    EXPECT_EQ(r.Cadence[3 + i], 80 + i);
    EXPECT_NEAR(r.Speed[3 + i], 20 + i, 1e-9);
    EXPECT_EQ(r.Comment[3 + i], QStringLiteral("Z%1").arg(i));
  }
  EXPECT_EQ(r.Comment[1], QStringLiteral("B1"));
  EXPECT_EQ(r.Surface[4], 2);
  EXPECT_EQ(r.Symbol[4], 7);
  EXPECT_EQ(MarkerCount, 1);
  EXPECT_NEAR(RecordingInfo->Distance, 0.3, 1e-9);
  // (100 + 101 + 102) / 3 = 101. Counting the three zeros of the base as well would halve it.
  EXPECT_EQ(RecordingInfo->AvgHeartRate, 101);  // only the second tour has heart rates
  EXPECT_EQ(RecordingInfo->PeakHeartRate, 102);
  EXPECT_NEAR(RecordingInfo->MaxSpeed, 22, 1e-9);
  EXPECT_EQ(ImportLastSample, 5);
  EXPECT_EQ(CompareRecording, nullptr);
  EXPECT_EQ(CompareLastSample, 3);
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(ConcatenateMergeTest, ConcatenationContinuesThroughMidnight) {
  LoadBase(3, 86400 - 25);  // last sample at 23:59:55
  ASSERT_EQ(ConcatenateProfile(WriteTour(Tour(3, 12 * 3600, 10))), 1);
  // 23:59:55 plus the 10 s interval wraps on the clock, while the elapsed seconds run on from 20
  // to 30 without a jump.
  EXPECT_EQ(Recording->TimeText[3], QStringLiteral("00:00:05"));
  EXPECT_EQ(Recording->Seconds[3], 30);
  EXPECT_EQ(Recording->Seconds[4], 40);
}

TEST_F(ConcatenateMergeTest, SampleLimitHoldsForTheCombinedRecording) {
  struct Case {
    int lastSample;
    int result;
  };
  // The second tour has 100 samples. Last index 54900 means 54901 samples, 55001 together, one
  // over the limit. With 54899 the total is exactly 55000, which is still accepted and ends at
  // index 54999.
  for (const Case c : {Case{54900, 0}, Case{54899, 1}}) {
    SCOPED_TRACE(c.lastSample);
    MakeFree();
    dialogs_.messages.clear();
    // Steps of 1 s keep the long base within one day: 54900 s is 15:15:00.
    LoadBase(c.lastSample + 1, 0, 1);
    // All distances 0: the rebuild keeps every sample.
    for (int i = 0; i <= LastSample; ++i) Recording->Distance[i] = 0;
    RecordingInfo->Distance = 0;
    std::vector<TourSample> tour = Tour(100, 0, 1);
    for (TourSample& s : tour) s.km = 0;

    EXPECT_EQ(ConcatenateProfile(WriteTour(tour)), c.result);
    if (c.result == 0) {
      EXPECT_EQ(LastSample, c.lastSample);
      EXPECT_EQ(LastMessage(), QStringLiteral("Limit von 55000 Datenpunkten erreicht!\rDie beiden KVQ-Dateien "
                                              "können nicht miteinander verkettet werden."));
    } else {
      EXPECT_EQ(LastSample, 54999);
      EXPECT_TRUE(dialogs_.messages.isEmpty());
    }
  }
}

TEST_F(ConcatenateMergeTest, FailedReadsLeaveTheRecordingAndReportNothingDone) {
  struct Case {
    const char* name;
    QByteArray bytes;  // empty: no file
    const char* message;
    bool recordingLoaded;
    MessageButton button;
  };
  QStringList broken = TourLines(Tour(4, 0, 1), QStringLiteral("01:00:00"));
  broken[4].replace(0, 3, QStringLiteral("abc"));
  QStringList refused = TourLines(Tour(2, 0, 1), QStringLiteral("01:00:00"));
  // Overwrites the version 105 at the start of the second header line; the rest of the file stays
  // well formed.
  refused[1].replace(0, 3, QStringLiteral("210"));
  const Case cases[] = {
      {"missing", {}, "\rDatei existiert nicht!", false, MessageButton::Ok},
      {"not a profile", "Irgendwas\r\n1\t2\r\n", "Error-Code 2101: Unbekanntes Datenformat!", false,
       MessageButton::Cancel},
      {"refused version", ProfileText(refused), "\rError-Code 2102: Fehlerhafte KVQ-Datei!", true,
       MessageButton::Cancel},
      {"no number", ProfileText(broken), "Error-Code 2103", true, MessageButton::Ok},
  };
  for (const Case& c : cases) {
    for (const bool merge : {false, true}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.name)).arg(merge).toStdString());
      MakeFree();
      LoadBase(4);
      AddBaseCoordinates();
      dialogs_.messages.clear();
      const QString path = dir_.filePath(QStringLiteral("bad.kvq"));
      QFile::remove(path);
      if (!c.bytes.isEmpty()) ASSERT_TRUE(WriteFile(path, c.bytes));
      const int result = merge ? MergeProfile(path, false, 0, MergeChannel::Automatic) : ConcatenateProfile(path);
      EXPECT_EQ(result, 0);
      // The samples and track points must stay in place even in the cases where RecordingLoaded is
      // turned off.
      EXPECT_EQ(LastSample, 3);
      EXPECT_EQ(Recording->HeartRate[2], 0);
      EXPECT_EQ(GPSCoordList.Count(), 4);
      EXPECT_TRUE(LastMessage().contains(QLatin1String(c.message))) << LastMessage().toStdString();
      ASSERT_FALSE(dialogs_.messageButtons.isEmpty());
      EXPECT_EQ(dialogs_.messageButtons.last(), c.button);
      // Only concatenation forgets the recording over a missing file.
      const bool expectLoaded = c.recordingLoaded || (merge && QLatin1String(c.name) == "missing");
      EXPECT_EQ(Options.RecordingLoaded, expectLoaded);
      EXPECT_EQ(CompareRecording, nullptr);
    }
  }
}

TEST_F(ConcatenateMergeTest, FaultPartWayPutsTheRecordingBack) {
  for (const bool merge : {false, true}) {
    for (int failAt = 1; failAt <= 3; ++failAt) {
      SCOPED_TRACE(QStringLiteral("merge %1, step %2").arg(merge).arg(failAt).toStdString());
      MakeFree();
      LoadBase(5);
      AddBaseCoordinates();
      const QStringList linesBefore = GPSCoordList.Lines();
      const QString durationBefore = RecordingInfo->Duration;
      const QString path = WriteTour(Tour(5, 10 * 3600, 10, true));
      int steps = 0;
      bool thrown = false;
      // Throws on call number failAt, so the outer loop places the fault at each step in turn. The
      // exception must not leave the function under test, which has to report it as result 0.
      SetCombineStepProbe([&] {
        if (++steps == failAt) {
          thrown = true;
          throw std::runtime_error("fault");
        }
      });
      const int result = merge ? MergeProfile(path, true, 0, 0x3F) : ConcatenateProfile(path);
      // The lambda refers to steps, thrown and failAt, which end with this pass of the loop, so
      // the probe has to be removed before then.
      SetCombineStepProbe({});
      // The merge has two steps that change the recording, concatenation three.
      if (merge && failAt == 3) {
        EXPECT_FALSE(thrown);
        continue;
      }
      ASSERT_TRUE(thrown);
      EXPECT_EQ(result, 0);
      EXPECT_EQ(LastSample, 4);
      EXPECT_EQ(ImportLastSample, 4);
      EXPECT_EQ(RecordingInfo->Duration, durationBefore);
      EXPECT_EQ(GPSCoordList.Lines(), linesBefore);
      for (int i = 0; i <= 4; ++i) {
        EXPECT_EQ(Recording->HeartRate[i], 0);
        EXPECT_EQ(Recording->Altitude[i], 200);
        EXPECT_NEAR(Recording->Distance[i], 0.05 * i, 1e-9);
      }
      // Index 5 is the first one past the base, where concatenation would write its first appended
      // sample. Text left there would show that the rollback covered only the old range.
      EXPECT_EQ(Recording->TimeText[5], QString());
      EXPECT_EQ(CompareRecording, nullptr);
    }
  }
}

TEST_F(ConcatenateMergeTest, ConcatenationLeavesOneCoordinateLinePerSample) {
  struct Case {
    const char* name;
    bool base, second;
    int lines;
  };
  for (const Case c : {Case{"both", true, true, 7}, Case{"second only", false, true, 7},
                       Case{"base only", true, false, 7}, Case{"none", false, false, 0}}) {
    SCOPED_TRACE(c.name);
    MakeFree();
    LoadBase(3);
    if (c.base) AddBaseCoordinates();
    // Taken before the call, as concatenation changes the list. It is empty without base
    // coordinates, so the lines below index it only if c.base is set.
    const QStringList baseLines = GPSCoordList.Lines();
    const std::vector<TourSample> tour = Tour(4, 0, 10, c.second);
    ASSERT_EQ(ConcatenateProfile(WriteTour(tour)), 1);
    ASSERT_EQ(LastSample, 6);
    EXPECT_EQ(GPSCoordList.Count(), c.lines);
    if (c.lines == 0) continue;
    // The loaded tour's lines stay as they were, gaps repeat a neighbour.
    const QString firstSecond = TrackPointLineOf(48.0f, 11.0f, 300);
    const QString lastBase = c.base ? baseLines[2] : QString();
    EXPECT_EQ(GPSCoordList.Line(0), c.base ? baseLines[0] : firstSecond);
    EXPECT_EQ(GPSCoordList.Line(2), c.base ? baseLines[2] : firstSecond);
    EXPECT_EQ(GPSCoordList.Line(3), c.second ? firstSecond : lastBase);
    EXPECT_EQ(GPSCoordList.Line(6), c.second ? TrackPointLineOf(48.003f, 11.003f, 306) : lastBase);
  }
}

// ---- Merge -----------------------------------------------------------------------

TEST_F(ConcatenateMergeTest, MergeMatchesByTimeOfDayOrElapsedTimeWithOffsets) {
  struct Case {
    const char* name;
    bool timeOfDay;
    int secondStart;
    int offset;
    int shiftSamples;  // the second tour lies this many base samples later
    const char* report;
  };
  // Base samples are 10 s apart, so an offset of 20 s shifts by two samples. A second start two
  // hours later is moved back to 10:00:00, with the real time in brackets, and shifts nothing.
  // Elapsed matching ignores the clock, so a start at 14:00:17 is reported as 00:00:00.
  const Case cases[] = {
      {"same start", true, 10 * 3600, 0, 0, "Startzeit Basistour: 10:00:00\rStartzeit Mergetour: 10:00:00\r\r"},
      {"20 s later", true, 10 * 3600 + 20, 0, 2, "Startzeit Basistour: 10:00:00\rStartzeit Mergetour: 10:00:20\r\r"},
      {"two hours later", true, 12 * 3600, 0, 0,
       "Startzeit Basistour: 10:00:00\rStartzeit Mergetour: 10:00:00 (12:00:00)\r\r"},
      {"offset", true, 10 * 3600, 20, 2, "Startzeit Basistour: 10:00:00\rStartzeit Mergetour: 10:00:00\r\r"},
      {"elapsed", false, 14 * 3600 + 17, 0, 0, "Startzeit Basistour: 00:00:00\rStartzeit Mergetour: 00:00:00\r\r"},
      {"elapsed with offset", false, 14 * 3600 + 17, 30, 3,
       "Startzeit Basistour: 00:00:00\rStartzeit Mergetour: 00:00:00\r\r"},
      {"elapsed, second earlier", false, 0, -20, -2,
       "Startzeit Basistour: 00:00:00\rStartzeit Mergetour: 00:00:00\r\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFree();
    LoadBase(10);
    dialogs_.messages.clear();
    ASSERT_EQ(MergeProfile(WriteTour(Tour(10, c.secondStart, 10)), c.timeOfDay, c.offset, MergeChannel::HeartRate), 1);
    // The bounds keep i - shiftSamples within the second tour's indices 0 to 9 and leave out the
    // first base samples. With a shift of 2, samples 6 to 8 must hold 104 to 106; with -2, samples
    // 4 to 7 must hold 106 to 109.
    for (int i = std::max(4, 4 + c.shiftSamples); i <= std::min(8, 9 + c.shiftSamples); ++i)
      EXPECT_EQ(Recording->HeartRate[i], 100 + i - c.shiftSamples) << i;
    EXPECT_TRUE(LastMessage().startsWith(QStringLiteral("Folgende Parameter wurden von Tour2 übernommen:      \r\r") +
                                         QLatin1String(c.report)))
        << LastMessage().toStdString();
    EXPECT_EQ(dialogs_.messages.last().kind, DialogKind::Information);
  }
}

TEST_F(ConcatenateMergeTest, MergeReportCountsEveryChannel) {
  LoadBase(10);
  ASSERT_EQ(MergeProfile(WriteTour(Tour(10, 10 * 3600, 10, true)), true, 0, 0x3F), 1);
  // Ten samples give a count of 9 because base sample 0 is not matched. One mask,
  // SpeedAndDistance, feeds two counters, Speed and Kilometer.
  EXPECT_EQ(LastMessage(), QStringLiteral("Folgende Parameter wurden von Tour2 übernommen:      \r\r"
                                          "Startzeit Basistour: 10:00:00\rStartzeit Mergetour: 10:00:00\r\r"
                                          "HR: 9\rCAD: 9\rTemperatur: 9\rSpeed: 9\rKilometer: 9\rAlt: 9\rGPS: 9\r"));
  EXPECT_TRUE(window_.gpsSymbolShown);
}

TEST_F(ConcatenateMergeTest, EachChannelMergesOnlyItself) {
  struct Case {
    const char* name;
    std::uint8_t mask;
    const char* counter;
    std::function<double(int)> value;  // of the recording at sample i
    double expected5;                  // what sample 5 holds after the merge
  };
  // The lambdas look up the global Recording when they are called, after the merge, so they see
  // the data of the current case. The expected numbers are those of second sample 5, such as 15.5
  // + 5 = 20.5 and 0.1 * 5 = 0.5, where the base distance was 0.25.
  const Case cases[] = {
      {"heart rate", MergeChannel::HeartRate, "HR: 9", [](int i) { return double(Recording->HeartRate[i]); }, 105},
      {"cadence", MergeChannel::Cadence, "CAD: 9", [](int i) { return double(Recording->Cadence[i]); }, 85},
      {"temperature", MergeChannel::Temperature, "Temperatur: 9", [](int i) { return Recording->Temperature[i]; },
       20.5},
      {"speed", MergeChannel::SpeedAndDistance, "Speed: 9", [](int i) { return Recording->Speed[i]; }, 25},
      {"distance", MergeChannel::SpeedAndDistance, "Kilometer: 9", [](int i) { return Recording->Distance[i]; }, 0.5},
      {"altitude", MergeChannel::Altitude, "Alt: 9", [](int i) { return double(Recording->Altitude[i]); }, 310},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFree();
    LoadBase(10);
    dialogs_.messages.clear();
    ASSERT_EQ(MergeProfile(WriteTour(Tour(10, 10 * 3600, 10)), true, 0, c.mask), 1);
    EXPECT_NEAR(c.value(5), c.expected5, 1e-9);
    EXPECT_TRUE(LastMessage().contains(QLatin1String(c.counter))) << LastMessage().toStdString();
    // The channels not chosen keep the loaded values.
    if (c.mask != MergeChannel::HeartRate) EXPECT_EQ(Recording->HeartRate[5], 0);
    if (c.mask != MergeChannel::Altitude) EXPECT_EQ(Recording->Altitude[5], 200);
    if (c.mask != MergeChannel::Temperature) EXPECT_EQ(Recording->Temperature[5], NoTemperature);
    if (c.mask != MergeChannel::SpeedAndDistance) {
      EXPECT_NEAR(Recording->Distance[5], 0.25, 1e-9);
      EXPECT_EQ(Recording->Speed[5], 0);
    }
    if (c.mask != MergeChannel::Cadence) EXPECT_EQ(Recording->Cadence[5], 0);
    EXPECT_EQ(GPSCoordList.Count(), 0);
  }
}

TEST_F(ConcatenateMergeTest, AutomaticChoiceTakesWhatTheRecordingLacks) {
  struct Case {
    const char* name;
    bool secondHasCoordinates;
    const char* report;
  };
  for (const Case c :
       {Case{"without track", false, "HR: 0\rCAD: 0\rTemperatur: 9\rSpeed: 0\rKilometer: 0\rAlt: 0\rGPS: 0\r"},
        Case{"with track", true, "HR: 0\rCAD: 0\rTemperatur: 9\rSpeed: 0\rKilometer: 0\rAlt: 0\rGPS: 9\r"}}) {
    SCOPED_TRACE(c.name);
    MakeFree();
    LoadBase(10);
    // Heart rate, cadence, speed and climb present; no temperature; a track
    // only in the first case.
    for (int i = 0; i <= LastSample; ++i) {
      Recording->HeartRate[i] = 90;
      Recording->Cadence[i] = 60;
      Recording->Speed[i] = 12;
      Recording->Altitude[i] = 200 + 10 * i;
    }
    RecordingInfo->AvgHeartRate = 90;
    RecordingInfo->AvgSpeed = 12;
    RecordingInfo->Ascent = 90;
    // Comes after the altitudes are changed, because the lines copy them.
    if (!c.secondHasCoordinates) AddBaseCoordinates();
    dialogs_.messages.clear();
    ASSERT_EQ(
        MergeProfile(WriteTour(Tour(10, 10 * 3600, 10, c.secondHasCoordinates)), true, 0, MergeChannel::Automatic), 1);
    EXPECT_TRUE(LastMessage().endsWith(QLatin1String(c.report))) << LastMessage().toStdString();
    EXPECT_NEAR(Recording->Temperature[5], 20.5, 1e-9);
    EXPECT_EQ(Recording->HeartRate[5], 90);
    EXPECT_EQ(Recording->Altitude[5], 250);
    // Ten lines in both cases, but from different sources: the base's own track in the first, the
    // merged one in the second.
    EXPECT_EQ(GPSCoordList.Count(), 10);
  }
}

TEST_F(ConcatenateMergeTest, AltitudesAtOrBelowZeroAndMissingTemperaturesAreNeverMerged) {
  LoadBase(10);
  std::vector<TourSample> tour = Tour(10, 10 * 3600, 10);
  tour[4].altitude = 0;
  tour[5].altitude = -5;
  tour[4].temperature = NoTemperature;
  // Every base sample meets its own second sample: no interpolation.
  ASSERT_EQ(MergeProfile(WriteTour(tour), true, 0, MergeChannel::Altitude | MergeChannel::Temperature), 1);
  // Second sample i holds 300 + 2i, so its neighbours 3 and 6 arrive as 306 and 312 while 4 and 5
  // keep the base's 200. Rejected values are not counted: 9 - 2 = 7 altitudes and 9 - 1 = 8
  // temperatures.
  EXPECT_EQ(Recording->Altitude[3], 306);
  EXPECT_EQ(Recording->Altitude[4], 200);
  EXPECT_EQ(Recording->Altitude[5], 200);
  EXPECT_EQ(Recording->Altitude[6], 312);
  EXPECT_EQ(Recording->Temperature[4], NoTemperature);
  EXPECT_NEAR(Recording->Temperature[5], 20.5, 1e-9);
  EXPECT_TRUE(LastMessage().contains(QLatin1String("Alt: 7\r")));
  EXPECT_TRUE(LastMessage().contains(QLatin1String("Temperatur: 8\r")));
}

TEST_F(ConcatenateMergeTest, NoInterpolationTowardsAnAltitudeThatIsNotMerged) {
  // Second samples every 30 s; the one at 30 s has no altitude, so the base
  // samples before the match at 60 s keep theirs instead of sinking to 0.
  LoadBase(10);
  std::vector<TourSample> tour = Tour(4, 10 * 3600, 30);
  tour[1].altitude = 0;
  ASSERT_EQ(MergeProfile(WriteTour(tour), true, 0, MergeChannel::Altitude), 1);
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(Recording->Altitude[i], 200) << i;
  EXPECT_EQ(Recording->Altitude[6], 304);
  EXPECT_EQ(Recording->Altitude[7], 305);  // 306 + 2 x (304 - 306) / 3, rounded
  EXPECT_EQ(Recording->Altitude[9], 306);
}

TEST_F(ConcatenateMergeTest, SkippedSamplesAreInterpolatedTowardsThePreviousValue) {
  // The second tour has a sample every 30 s: the base samples between two
  // matches lie on the line between them.
  LoadBase(10);
  ASSERT_EQ(MergeProfile(WriteTour(Tour(4, 10 * 3600, 30)), true, 0, MergeChannel::HeartRate), 1);
  // Match of base 3 (30 s) with second 1, base 6 with second 2, base 9 with 3.
  const int expected[] = {100, 100, 101, 101, 101, 102, 102, 102, 103, 103};
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(Recording->HeartRate[i], expected[i]) << i;
  // Counts the matches at base 3, 6 and 9; the six interpolated samples are not included.
  EXPECT_TRUE(LastMessage().contains(QLatin1String("HR: 3\r")));
}

TEST_F(ConcatenateMergeTest, DenserSecondTourGivesTheWindowsHighestValue) {
  LoadBase(10);
  ASSERT_EQ(MergeProfile(WriteTour(Tour(20, 10 * 3600, 5)), true, 0,
                         MergeChannel::HeartRate | MergeChannel::SpeedAndDistance),
            1);
  // Base i meets second sample k = 2i. For i = 3 that is k = 6: heart rate takes the higher value
  // at 7, which is 107. Speed first gets 26 and is then set to 27 by the match of base 4, whose k
  // - 1 is 7. Base 9 has no later match, so its speed stays 20 + 18 = 38.
  for (int i = 1; i <= 9; ++i) {
    EXPECT_EQ(Recording->HeartRate[i], 100 + 2 * i + 1) << i;  // window up to k + 1
    // Speed's window ends at k; the next match then draws sample i to the
    // second tour's value at its own k - 1.
    EXPECT_NEAR(Recording->Speed[i], i < 9 ? 21 + 2 * i : 38, 1e-9) << i;
    EXPECT_NEAR(Recording->Distance[i], 0.1 * (2 * i + 1), 1e-9) << i;
  }
  EXPECT_FALSE(Options.TimeAxis);
  EXPECT_TRUE(window_.isEnabled(QStringLiteral("SpeedItem18")));
  EXPECT_NEAR(RecordingInfo->Distance, 1.9, 1e-9);
}

TEST_F(ConcatenateMergeTest, MidnightInTheSecondTourKeepsItsElapsedTime) {
  for (const char* midnight : {"00:00:00", "24:00:00"}) {
    SCOPED_TRACE(midnight);
    MakeFree();
    LoadBase(10);
    // Starts at 23:59:50, so the second sample falls exactly on midnight. Both spellings of it
    // must count as 10 s elapsed; taken as a plain 0, the time would run backwards and the
    // matching would fail.
    std::vector<TourSample> tour = Tour(10, 86400 - 10, 10);
    tour[1].time = QLatin1String(midnight);
    ASSERT_EQ(MergeProfile(WriteTour(tour), false, 0, MergeChannel::HeartRate), 1);
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(Recording->HeartRate[i], 100 + i) << i;
  }
}

TEST_F(ConcatenateMergeTest, TrackPointsByMaskReplaceTheListOneLinePerSample) {
  struct Case {
    const char* name;
    std::uint8_t mask;
    int altitude0;  // sample 0 lies before the first match
  };
  for (const Case c : {Case{"track only", MergeChannel::TrackPoints, 0},
                       Case{"track and altitude", MergeChannel::TrackPoints | MergeChannel::Altitude, 302}}) {
    SCOPED_TRACE(c.name);
    MakeFree();
    LoadBase(10);
    // A zero here shows whether sample 0 is filled from the first match. That happens only when
    // the altitude channel is merged too.
    Recording->Altitude[0] = 0;
    AddBaseCoordinates();
    ASSERT_EQ(MergeProfile(WriteTour(Tour(10, 10 * 3600, 10, true)), true, 0, c.mask), 1);
    ASSERT_EQ(GPSCoordList.Count(), LastSample + 1);
    // Sample 0 has no match of its own and repeats the line of second sample 1. The line carries
    // altitude 302 even if the altitude channel is not chosen, so track lines and
    // Recording->Altitude can differ.
    EXPECT_EQ(GPSCoordList.Line(0), TrackPointLineOf(48.001f, 11.001f, 302));
    for (int i = 1; i <= 9; ++i)
      EXPECT_EQ(GPSCoordList.Line(i), TrackPointLineOf(float(48.0 + 0.001 * i), float(11.0 + 0.001 * i), 300 + 2 * i));
    EXPECT_EQ(Recording->Altitude[0], c.altitude0);
    EXPECT_TRUE(window_.gpsSymbolShown);
  }
}

TEST_F(ConcatenateMergeTest, TrackPointsByMaskNeedAPositionInTheFirstSample) {
  LoadBase(10);
  AddBaseCoordinates();
  const QStringList before = GPSCoordList.Lines();
  // A merge that transfers nothing still returns 1. The existing track has to survive, since
  // replacing it with positions of 0 would lose it.
  ASSERT_EQ(MergeProfile(WriteTour(Tour(10, 10 * 3600, 10, false)), true, 0, MergeChannel::TrackPoints), 1);
  EXPECT_EQ(GPSCoordList.Lines(), before);
  EXPECT_TRUE(LastMessage().endsWith(QLatin1String("GPS: 0\r")));
}

}  // namespace
