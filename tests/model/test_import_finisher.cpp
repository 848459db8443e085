#include "model/import_finisher.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "support/clock_cases.h"
#include "support/empty_import_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

struct ImportSample {
  double distance;
  int altitude;
  const char* time;
  int heartRate = 0;
  const char* comment = "";
};

class ImportFinisherTest : public EmptyImportTest {
 protected:
  void SetUp() override {
    EmptyImportTest::SetUp();
    RecordingInfo->StartTime = QStringLiteral("08:15:00");
    RecordingInfo->Interval = 10;
  }

  void TearDown() override {
    GPSCoordList.Clear();
    EmptyImportTest::TearDown();
  }

  // Fills the import buffer from index 0 and sets ImportLastSample.
  static void Fill(const std::vector<ImportSample>& samples) {
    THRMType& b = *ImportBuffer;
    for (int i = 0; i < int(samples.size()); ++i) {
      const ImportSample& s = samples[i];
      b.Distance[i] = s.distance;
      b.Altitude[i] = s.altitude;
      b.TimeText[i] = QString::fromLatin1(s.time);
      b.HeartRate[i] = uint16_t(s.heartRate);
      b.Comment[i] = QString::fromLatin1(s.comment);
    }
    ImportLastSample = int(samples.size()) - 1;
  }

  // Samples ten seconds apart from 10:00:00 with the given altitudes.
  static void FillAltitudes(const std::vector<int>& altitudes) {
    std::vector<ImportSample> samples;
    std::vector<QByteArray> times;
    for (int i = 0; i < int(altitudes.size()); ++i) {
      times.push_back(QStringLiteral("10:%1:%2")
                          .arg(i * 10 / 60, 2, 10, QLatin1Char('0'))
                          .arg(i * 10 % 60, 2, 10, QLatin1Char('0'))
                          .toLatin1());
    }
    for (int i = 0; i < int(altitudes.size()); ++i) {
      samples.push_back({0.1 * i, altitudes[i], times[i].constData()});
    }
    Fill(samples);
  }

  FakeMainWindow window_;
  FakeDialogService dialogs_;
};

TEST_F(ImportFinisherTest, EmptyImportBufferLeavesNoSampleAndNoTotals) {
  RecordingInfo->Ascent = 77;
  RecordingInfo->Descent = 66;
  RecordingInfo->MaxAltitude = 900;
  Options.ZoneTime = {1, 2, 3, 4, 5};
  ImportLastSample = -1;

  TransferImportBuffer(true);

  EXPECT_EQ(LastSample, -1);
  EXPECT_EQ(RecordingInfo->Ascent, 0);
  EXPECT_EQ(RecordingInfo->Descent, 0);
  EXPECT_EQ(RecordingInfo->MaxAltitude, 0);
  EXPECT_EQ(Options.ZoneTime, (std::array<int32_t, 5>{0, 0, 0, 0, 0}));
}

TEST_F(ImportFinisherTest, AnOversizedImportIndexStopsAtTheSampleLimit) {
  ImportLastSample = MaxSamples + 500;
  TransferImportBuffer(true);
  EXPECT_EQ(LastSample, MaxSamples);
}

TEST_F(ImportFinisherTest, FirstEntryIsLabelledWithTheStartTimeUnlessTheReaderLabelledIt) {
  struct Case {
    const char* firstComment;
    const char* secondComment;
    QString expectedFirst;
    QString expectedSecond;
  };
  const Case cases[] = {
      {"", "", QStringLiteral("Start: (08:15:00)"), QString()},
      {"Abfahrt", "WP1 (00:00:10)", QStringLiteral("Abfahrt"), QStringLiteral("WP1 (00:00:10)")},
      // A single character is no label: the entry is written without one.
      {"", "x", QStringLiteral("Start: (08:15:00)"), QString()},
      {"", "ok", QStringLiteral("Start: (08:15:00)"), QStringLiteral("ok")},
  };
  for (const Case& c : cases) {
    Recording->Comment[1] = QStringLiteral("stale");
    Fill({{0.0, 100, "10:00:00", 0, c.firstComment}, {0.1, 100, "10:00:10", 0, c.secondComment}});
    TransferImportBuffer(true);
    ASSERT_EQ(LastSample, 1);
    EXPECT_EQ(Recording->Comment[0], c.expectedFirst) << c.firstComment;
    EXPECT_EQ(Recording->Comment[1], c.expectedSecond) << c.secondComment;
  }
}

TEST_F(ImportFinisherTest, CopiesTheChannelsAndStartsTheDistanceAtZero) {
  Fill({{0.4, 210, "09:00:00", 120}, {1.5, 215, "09:00:05", 131}});
  THRMType& b = *ImportBuffer;
  b.Cadence[1] = 88;
  b.Temperature[1] = 17.5;
  b.Speed[1] = 24.25;
  b.Power[0] = 180;
  b.Power[1] = 190;
  Recording->Power[1] = 333;  // a power already in the entry is not overwritten

  TransferImportBuffer(true);

  ASSERT_EQ(LastSample, 1);
  const TKVQType& r = *Recording;
  EXPECT_EQ(r.Distance[0], 0.0);
  EXPECT_EQ(r.Distance[1], 1.5);
  EXPECT_EQ(r.Altitude[1], 215);
  EXPECT_EQ(r.TimeText[1], QStringLiteral("09:00:05"));
  EXPECT_EQ(r.Seconds[1], 5);
  EXPECT_EQ(r.HeartRate[1], 131);
  EXPECT_EQ(r.Cadence[1], 88);
  EXPECT_EQ(r.Temperature[1], 17.5);
  EXPECT_EQ(r.Speed[1], 24.25);
  EXPECT_EQ(r.Power[0], 180);
  EXPECT_EQ(r.Power[1], 333);
}

TEST_F(ImportFinisherTest, ElapsedSecondsCountADayAtMidnight) {
  std::vector<ClockCase> cases = {
      {"half minutes over midnight", {"23:59:00", "23:59:30", "00:00:00", "00:00:30"}, {0, 30, 60, 90}},
      {"start 23:59 one sample a minute", {"23:59:00", "00:00:00", "00:01:00"}, {0, 60, 120}},
      {"small step back adds no day", {"10:00:00", "10:00:10", "10:00:05"}, {0, 10, 5}},
      {"unreadable time keeps the clock before", {"10:00:00", "", "10:00:20"}, {0, 0, 20}},
      {"five hour digits", {"12345:00:00", "12345:00:10", "12345:0x:20"}, {0, 10, 10}},
  };
  cases.insert(cases.end(), ClockCases().begin(), ClockCases().end());
  for (const ClockCase& c : cases) {
    std::vector<ImportSample> samples;
    for (const char* t : c.times) samples.push_back({0.0, 100, t});
    Fill(samples);
    TransferImportBuffer(true);
    ASSERT_EQ(LastSample, int(c.elapsed.size()) - 1) << c.name;
    for (int i = 0; i <= LastSample; ++i) EXPECT_EQ(Recording->Seconds[i], c.elapsed[i]) << c.name << " " << i;
  }
}

TEST_F(ImportFinisherTest, TotalsStopAtTheirLimitInsteadOfWrapping) {
  const int top = std::numeric_limits<int32_t>::max();
  const int bottom = std::numeric_limits<int32_t>::min();
  const struct {
    const char* name;
    std::vector<int> altitudes;
    int ascent;
    int descent;
  } cases[] = {
      {"one climb over the whole range", {bottom, top}, top, 0},
      {"one fall over the whole range", {top, bottom}, 0, top},
      {"climbs that add up past the limit", {0, 2000000000, 0, 2000000000}, top, 2000000000},
      {"limit against a plain recording", {100, top, 100}, top - 100, top - 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int kind : {0, 3}) {  // with and without hysteresis
      Options.DataSourceType = quint8(kind);
      RecordingInfo->MinAltitude = 5000;
      FillAltitudes(c.altitudes);
      // Built from the import, a height off the earth is none: what is left
      // is flat.
      TransferImportBuffer(true);
      EXPECT_EQ(RecordingInfo->Ascent, 0) << kind;
      EXPECT_EQ(RecordingInfo->Descent, 0) << kind;
      // A recount of heights put in afterwards still stops at the limit.
      FillAltitudes(c.altitudes);
      TransferImportBuffer(false);
      EXPECT_EQ(RecordingInfo->Ascent, c.ascent) << kind;
      EXPECT_EQ(RecordingInfo->Descent, c.descent) << kind;
    }
  }
}

TEST_F(ImportFinisherTest, ZoneDurationOverMidnightIsReplacedByTheInterval) {
  RecordingInfo->Interval = 7;
  // Heart rates put every sample in a zone of its own.
  Fill({{0.0, 100, "23:59:00", 100},
        {0.0, 100, "23:59:30", 140},
        {0.0, 100, "00:00:00", 160},
        {0.0, 100, "00:00:30", 180}});
  TransferImportBuffer(true);
  // below 30 s, zone 1 gets the interval instead of a negative duration,
  // zone 2 30 s, zone 3 is the last sample and gets 0.
  EXPECT_EQ(Options.ZoneTime, (std::array<int32_t, 5>{30, 7, 30, 0, 0}));
}

TEST_F(ImportFinisherTest, AscentHysteresisDependsOnTheDataSource) {
  struct Case {
    int kind;
    int altitudeOptions;
    int hillFilter;
    int threshold;  // a change must exceed this to count
  };
  const Case cases[] = {
      {0, 0, 1, 11}, {0, 0, 2, 22}, {1, 0, 1, 9}, {8, 0, 2, 10}, {2, 0, 1, 3}, {9, 0, 1, 3},  {9, 1, 1, 0},
      {17, 0, 1, 0}, {11, 0, 1, 1}, {3, 0, 1, 0}, {19, 0, 5, 0}, {7, 0, 1, 2}, {18, 0, 3, 4},
  };
  for (const Case& c : cases) {
    Options.DataSourceType = quint8(c.kind);
    Options.AltitudeOptions = quint8(c.altitudeOptions);
    Options.HillFilter = quint8(c.hillFilter);
    const int k = c.threshold;
    // Up by exactly k (ignored), by k + 1 (counted), back down by k
    // (ignored) and by k + 1 from the new reference (counted).
    FillAltitudes({100, 100 + k, 101 + k, 101, 100});
    TransferImportBuffer(true);
    EXPECT_EQ(RecordingInfo->Ascent, k + 1) << "kind " << c.kind << " h " << c.hillFilter;
    EXPECT_EQ(RecordingInfo->Descent, k + 1) << "kind " << c.kind << " h " << c.hillFilter;
  }
}

TEST_F(ImportFinisherTest, RecountWithoutRebuildLeavesTheRecordingAlone) {
  Options.DataSourceType = 3;
  FillAltitudes({100, 130, 120});
  TransferImportBuffer(true);
  ASSERT_EQ(LastSample, 2);
  EXPECT_EQ(RecordingInfo->Ascent, 30);
  EXPECT_EQ(RecordingInfo->Descent, 10);

  // An edit changed the import buffer; only the totals follow.
  ImportBuffer->Altitude[1] = 180;
  Options.AltitudeAxisFloor = 400;
  TransferImportBuffer(false);
  EXPECT_EQ(LastSample, 2);
  EXPECT_EQ(Recording->Altitude[1], 130);
  EXPECT_EQ(RecordingInfo->Ascent, 80);
  EXPECT_EQ(RecordingInfo->Descent, 60);
  EXPECT_EQ(RecordingInfo->MaxAltitude, 180);
  EXPECT_EQ(Options.AltitudeAxisFloor, 400);
}

TEST_F(ImportFinisherTest, AltitudeExtremes) {
  RecordingInfo->MaxAltitude = 9999;  // reset by the finisher
  FillAltitudes({420, 380, 515, 400});
  TransferImportBuffer(true);
  EXPECT_EQ(RecordingInfo->MaxAltitude, 515);
  EXPECT_EQ(RecordingInfo->MinAltitude, 380);

  // The minimum is not reset: a lower value from before stays.
  RecordingInfo->MinAltitude = 50;
  TransferImportBuffer(true);
  EXPECT_EQ(RecordingInfo->MinAltitude, 50);

  // The maximum starts from 0, so a recording below sea level reports 0.
  RecordingInfo->MinAltitude = 5000;
  FillAltitudes({-20, -5, -30});
  TransferImportBuffer(true);
  EXPECT_EQ(RecordingInfo->MaxAltitude, 0);
  EXPECT_EQ(RecordingInfo->MinAltitude, -30);
}

TEST_F(ImportFinisherTest, ZoneTimesFollowTheZoneLimits) {
  // Ten seconds per sample; the last sample has no duration.
  const std::vector<int> rates{132, 133, 155, 156, 175, 176, 186, 187, 187};
  std::vector<ImportSample> samples;
  std::vector<QByteArray> times;
  for (int i = 0; i < int(rates.size()); ++i)
    times.push_back(QByteArray("11:00:") + QByteArray::number(10 + i * 5 * 2));
  for (int i = 0; i < int(rates.size()); ++i) samples.push_back({0.0, 100, times[i].constData(), rates[i]});
  Fill(samples);

  TransferImportBuffer(true);
  const std::array<int32_t, 5> expected{10, 20, 20, 20, 10};
  EXPECT_EQ(Options.ZoneTime, expected);

  Options.ZoneTime = {9, 9, 9, 9, 9};
  AccumulateZoneTimes();
  EXPECT_EQ(Options.ZoneTime, expected);
}

TEST_F(ImportFinisherTest, AddZoneTimeBetweenZonesCountsNowhere) {
  Options.ZoneLimits = {100, 110, 120, 130, 140, 150};
  RecordingInfo->Interval = 4;
  struct Case {
    int heartRate;
    int seconds;
    std::array<int32_t, 5> expected;
  };
  const Case cases[] = {
      {99, 10, {10, 0, 0, 0, 0}}, {100, 10, {0, 10, 0, 0, 0}}, {115, 10, {0, 0, 0, 0, 0}},  {120, 10, {0, 0, 10, 0, 0}},
      {135, 10, {0, 0, 0, 0, 0}}, {150, 10, {0, 0, 0, 10, 0}}, {151, 10, {0, 0, 0, 0, 10}}, {105, -3, {0, 4, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Options.ZoneTime.fill(0);
    AddZoneTime(c.heartRate, c.seconds);
    EXPECT_EQ(Options.ZoneTime, c.expected) << c.heartRate;
  }
}

TEST_F(ImportFinisherTest, ZoneTimesStopAtTheLargestValueInsteadOfWrapping) {
  // A device clock that jumps by months between samples: the zone's total
  // stays at the largest value, never turns negative.
  Options.ZoneLimits = {100, 110, 120, 130, 140, 150};
  Options.ZoneTime.fill(0);
  Options.ZoneTime[2] = INT32_MAX - 5;
  AddZoneTime(125, 16777215);
  EXPECT_EQ(Options.ZoneTime[2], INT32_MAX);
  AddZoneTime(125, 16777215);
  EXPECT_EQ(Options.ZoneTime[2], INT32_MAX);
  Options.ZoneTime[0] = 40;
  AddZoneTime(90, 2);
  EXPECT_EQ(Options.ZoneTime[0], 42);
}

TEST_F(ImportFinisherTest, AltitudeAxisFloorFollowsTheLowestAltitude) {
  struct Case {
    int minAltitude;
    int floorBefore;
    int floorAfter;
  };
  const Case cases[] = {
      {350, 500, 0},      {-30, 500, -50},   {-30, -100, -100}, {0, 0, -50},     {1, 1, 0},        {6000, 7000, 0},
      {6001, 7000, 7000}, {-50, 0, -50},     {-51, 0, -100},    {-100, 0, -100}, {-101, 0, -200},  {-200, 0, -200},
      {-201, 0, -400},    {-400, 0, -400},   {-401, 0, -800},   {-800, 0, -800}, {-801, 0, -1000}, {-1000, 0, -1000},
      {-1001, 0, -2000},  {-2000, 0, -2000}, {-2001, 0, 0},     {700, 600, 600},
  };
  for (const Case& c : cases) {
    Options.AltitudeAxisFloor = c.floorBefore;
    RecordingInfo->MinAltitude = c.minAltitude;
    FillAltitudes({c.minAltitude});
    TransferImportBuffer(true);
    EXPECT_EQ(Options.AltitudeAxisFloor, c.floorAfter) << c.minAltitude << " from " << c.floorBefore;
  }
}

TEST_F(ImportFinisherTest, ClassifyTourBoundaries) {
  const std::pair<int, int> categories[] = {{-1, 6},   {0, 1},    {300, 1},  {301, 2},  {600, 2},  {601, 3},
                                            {1100, 3}, {1101, 4}, {1500, 4}, {1501, 5}, {3000, 5}, {3001, 6}};
  for (auto [ascent, category] : categories) {
    ClassifyTour(ascent, 0);
    EXPECT_EQ(RecordingInfo->Category, category) << ascent;
  }
  const std::pair<int, int> levels[] = {{0, 1},  {49, 1}, {50, 2}, {65, 2}, {66, 3}, {75, 3},
                                        {76, 4}, {82, 4}, {83, 5}, {90, 5}, {91, 6}, {140, 6}};
  for (auto [percent, level] : levels) {
    ClassifyTour(0, percent);
    EXPECT_EQ(RecordingInfo->Level, level) << percent;
  }
}

TEST_F(ImportFinisherTest, FinishAveragesTurnsTheSumIntoPercentages) {
  struct Case {
    int sum, count, maxRate, peak;
    int average, maxAfter, peakPercent, averagePercent;
    bool curveStaysChecked;
  };
  const Case cases[] = {
      {1500, 10, 0, 180, 150, 200, 90, 75, true},
      {1505, 10, 190, 171, 150, 190, 90, 78, true},
      {1505, 10, -3, 171, 150, 200, 85, 75, true},
      {0, 0, 180, 0, 0, 180, 0, 0, false},
  };
  for (const Case& c : cases) {
    window_.CheckCommand(QStringLiteral("Pulskurve1"), true);
    RecordingInfo->AvgHeartRate = c.sum;
    RecordingInfo->MaxHeartRate = c.maxRate;
    RecordingInfo->PeakHeartRate = c.peak;
    FinishAverages(c.count);
    EXPECT_EQ(RecordingInfo->AvgHeartRate, c.average);
    EXPECT_EQ(RecordingInfo->MaxHeartRate, c.maxAfter);
    EXPECT_EQ(RecordingInfo->PeakHeartRatePercent, c.peakPercent);
    EXPECT_EQ(RecordingInfo->AvgHeartRatePercent, c.averagePercent);
    EXPECT_EQ(window_.IsCommandChecked(QStringLiteral("Pulskurve1")), c.curveStaysChecked);
  }
}

TEST_F(ImportFinisherTest, SampleLimitRefusesAboveFiftyFiveThousandLines) {
  EXPECT_EQ(SampleLimitMessage(), QStringLiteral("Importdatensatz übersteigt das Limit von 55000 Datenpunkten!"));

  RecordingInfo->InputLineCount = 55000;
  EXPECT_TRUE(CheckSampleLimit());
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  EXPECT_TRUE(window_.waves.isEmpty());

  RecordingInfo->InputLineCount = 55001;
  EXPECT_FALSE(CheckSampleLimit());
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Warning);
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("\r") + SampleLimitMessage());
  EXPECT_EQ(window_.waves, QList<int>{10});

  Options.SoundsEnabled = false;
  EXPECT_FALSE(CheckSampleLimit());
  EXPECT_EQ(dialogs_.messages.size(), 2);
  EXPECT_EQ(window_.waves.size(), 1);
}

class ThinningTest : public ImportFinisherTest {
 protected:
  void SetUp() override {
    ImportFinisherTest::SetUp();
    Options.PowerCpu = false;
    Options.DataSourceType = 3;  // every altitude change moves the reference
  }

  static void FillRide() {
    Fill({
        {0.0, 100, "10:00:00"},            // 0 first: kept
        {0.5, 100, "10:00:10"},            // 1 below the km window, flat: dropped
        {1.2, 100, "10:00:20"},            // 2 in (1, 3): kept, counter 2
        {1.8, 90, "10:00:30"},             // 3 not in (2, 4), falling: dropped
        {2.5, 95, "10:00:40"},             // 4 in (2, 4): kept, counter 3
        {2.9, 120, "10:00:50"},            // 5 rising: kept
        {3.0, 110, "10:01:00"},            // 6 not strictly above 3, falling: dropped
        {3.05, 110, "10:01:10", 0, "WP"},  // 7 labelled: kept
        {3.1, 110, "10:01:20", 0, "x"},    // 8 in (3, 5): kept without label, counter 4
        {9.0, 100, "10:01:30"},            // 9 after a jump, falling: dropped
        {9.5, 100, "10:01:40"},            // 10 last: kept
    });
  }
};

TEST_F(ThinningTest, KeepsWindowRisingLabelledAndLastSamples) {
  FillRide();
  TransferImportBuffer(true);

  const int kept[] = {0, 2, 4, 5, 7, 8, 10};
  ASSERT_EQ(LastSample, int(std::size(kept)) - 1);
  for (int j = 0; j <= LastSample; ++j) {
    const int i = kept[j];
    EXPECT_EQ(Recording->Distance[j], j == 0 ? 0.0 : ImportBuffer->Distance[i]) << j;
    EXPECT_EQ(Recording->Seconds[j], 10 * i) << j;
    EXPECT_EQ(Recording->Altitude[j], ImportBuffer->Altitude[i]) << j;
  }
  EXPECT_EQ(Recording->Comment[4], QStringLiteral("WP"));
  EXPECT_TRUE(Recording->Comment[5].isEmpty());
  // Dropped samples still count for the totals.
  EXPECT_EQ(RecordingInfo->Descent, 10 + 10 + 10);
  EXPECT_EQ(RecordingInfo->Ascent, 5 + 25);
}

TEST_F(ThinningTest, WhatKeepsEverySample) {
  struct Case {
    const char* name;
    bool powerCpu;
    int gpsPoints;
    bool allDistancesZero;
    int lastSample;
  };
  const Case cases[] = {
      {"thinned", false, 0, false, 6},
      {"PowerCpu on", true, 0, false, 10},
      {"a GPS track", false, 2, false, 10},
      {"a single GPS point does not count", false, 1, false, 6},
      {"no distance at all", false, 0, true, 10},
  };
  for (const Case& c : cases) {
    Options.PowerCpu = c.powerCpu;
    GPSCoordList.Clear();
    for (int p = 0; p < c.gpsPoints; ++p) GPSCoordList.Append(50.0 + p * 0.001, 8.0, 100);
    FillRide();
    if (c.allDistancesZero) {
      for (int i = 0; i <= ImportLastSample; ++i) ImportBuffer->Distance[i] = 0.0;
    }
    TransferImportBuffer(true);
    EXPECT_EQ(LastSample, c.lastSample) << c.name;
  }
}

TEST(ImportHelpers, GuessRecordingInterval) {
  struct Case {
    int t0, t1, t2, t3, mode, expected;
  };
  const Case cases[] = {
      {0, 5, 10, 15, 0, 5},                 // first two gaps equal
      {0, 5, 15, 25, 0, 10},                // last two gaps equal
      {0, 5, 15, 15, 0, 0},                 // last gap 0
      {0, 1, 3, 6, 0, 3},                   // no pair: the last gap
      {0, 1, 3, 6, 1, 5},                   // no pair, mode 1, below 4
      {0, 1, 3, 7, 1, 4},                   // no pair, mode 1, not below 4
      {0, 0, 0, 7, 1, 7},                   // equal gaps of 0: the last gap
      {0, 0, 0, 2, 1, 2},                   // ... and mode 1 leaves it as it is
      {41, 48, 54, 2, 0, 8},                // seconds of the minute across a minute: 7, 6, 8
      {50, 55, 0, 5, 0, 5},                 // ... and a pair found across it
      {15, 10, 5, 0, 0, 55},                // every stamp a minute on, less 5 s
      {86380, 86390, 0, 10, 0, 10},         // seconds of the day across midnight
      {36000, 36060, 36120, 36180, 0, 60},  // a minute's interval stays
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GuessRecordingInterval(c.t0, c.t1, c.t2, c.t3, c.mode), c.expected)
        << c.t0 << " " << c.t1 << " " << c.t2 << " " << c.t3 << " mode " << c.mode;
  }
}

class SpeedSmoothingTest : public ImportFinisherTest {
 protected:
  static void SetSpeeds(const std::vector<double>& speeds, double lastDistance = 1.0) {
    for (int i = 0; i < int(speeds.size()); ++i) {
      ImportBuffer->Speed[i] = speeds[i];
      ImportBuffer->Distance[i] = lastDistance * i / (int(speeds.size()) - 1);
    }
    ImportLastSample = int(speeds.size()) - 1;
  }
  static std::vector<double> Speeds() {
    return {ImportBuffer->Speed.begin(), ImportBuffer->Speed.begin() + ImportLastSample + 1};
  }
};

TEST_F(SpeedSmoothingTest, DeriveImportSpeedRampsEachWindowFromTheSpeedBefore) {
  struct Case {
    int kind;
    std::vector<double> distances;
    std::vector<double> speeds;  // expected
    double maxSpeed;
  };
  const Case cases[] = {
      // 20 s windows of two samples: 18 km/h, 18 km/h, standstill; the
      // sample after the last full window keeps its speed (99).
      {10, {0.0, 0.05, 0.1, 0.15, 0.2, 0.2, 0.2, 0.2}, {99, 9, 18, 18, 18, 0, 0, 99}, 18},
      // Four samples a window: the first ramp starts from 0.
      {5, {0.0, 0.0, 0.0, 0.0, 0.1}, {99, 4.5, 9, 13.5, 18}, 18},
      {2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.05}, {99, 0.9, 1.8, 2.7, 3.6, 4.5, 5.4, 6.3, 7.2, 8.1, 9}, 9},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < int(c.distances.size()); ++i) {
      ImportBuffer->Distance[i] = c.distances[i];
      ImportBuffer->Speed[i] = 99;
    }
    ImportLastSample = int(c.distances.size()) - 1;
    RecordingInfo->MaxSpeed = 0;
    DeriveImportSpeed(c.kind);
    const std::vector<double> got = Speeds();
    ASSERT_EQ(got.size(), c.speeds.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.speeds[i], 1e-9) << "kind " << c.kind << " i " << i;
    EXPECT_NEAR(RecordingInfo->MaxSpeed, c.maxSpeed, 1e-9) << c.kind;
  }
}

TEST_F(SpeedSmoothingTest, SmoothImportSpeedAveragesDownwards) {
  Options.InterpolateSpeed = false;
  struct Case {
    int kind;
    std::vector<double> before;
    std::vector<double> after;
    double maxSpeed;
  };
  const Case cases[] = {
      {5, {10, 20, 30, 40}, {10, 15, 25, 35}, 35},
      {2, {0, 10, 20, 30, 40, 50, 60}, {0, 5, 15, 25, 20, 30, 40}, 40},
      {2, {10, 20, 30}, {10, 15, 25}, 25},
      {10, {10, 20, 30}, {10, 20, 30}, 77},  // no smoothing without interpolation
  };
  for (const Case& c : cases) {
    SetSpeeds(c.before);
    RecordingInfo->MaxSpeed = 77;
    SmoothImportSpeed(c.kind);
    const std::vector<double> got = Speeds();
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.after[i], 1e-9) << "kind " << c.kind << " i " << i;
    EXPECT_NEAR(RecordingInfo->MaxSpeed, c.maxSpeed, 1e-9) << c.kind;
  }
}

TEST_F(SpeedSmoothingTest, SmoothImportSpeedInterpolatesOrLeavesRecordingsWithoutDistance) {
  Options.InterpolateSpeed = true;
  SetSpeeds({99, 99, 99, 99, 99}, 0.1);  // 0.1 km in 20 s: 18 km/h
  RecordingInfo->MaxSpeed = 50;
  SmoothImportSpeed(5);
  EXPECT_NEAR(ImportBuffer->Speed[4], 18.0, 1e-9);
  EXPECT_NEAR(RecordingInfo->MaxSpeed, 18.0, 1e-9);

  SetSpeeds({10, 20, 30}, 0.0);
  RecordingInfo->MaxSpeed = 50;
  SmoothImportSpeed(5);
  EXPECT_EQ(Speeds(), (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(RecordingInfo->MaxSpeed, 50);
}

TEST_F(ImportFinisherTest, SetImportSampleTimeWrapsAtMidnight) {
  struct Step {
    int elapsed;
    int index;
    const char* text;
    int dayOffset;
  };
  const Step steps[] = {
      {0, 0, "23:53:20", 0},        {399, 1, "23:59:59", 0},
      {400, 2, "00:00:00", 86400},  {401, 3, "00:00:01", 86400},
      {3999, 4, "00:59:59", 86400}, {4000, -1, "01:00:00", 86400},  // index -1: nothing written
  };
  int dayOffset = 0;
  for (const Step& s : steps) {
    int h = -1, m = -1, sec = -1, total = -1;
    ImportBuffer->TimeText[5] = QStringLiteral("untouched");
    SetImportSampleTime(86000, s.elapsed, s.index, h, m, sec, dayOffset, total);
    EXPECT_EQ(total, 86000 + s.elapsed);
    EXPECT_EQ(dayOffset, s.dayOffset) << s.elapsed;
    EXPECT_EQ(QString::asprintf("%02d:%02d:%02d", h, m, sec), QString::fromLatin1(s.text));
    if (s.index >= 0) {
      EXPECT_EQ(ImportBuffer->TimeText[s.index], QString::fromLatin1(s.text));
    }
  }
  EXPECT_EQ(ImportBuffer->TimeText[5], QStringLiteral("untouched"));
}

TEST_F(ImportFinisherTest, ComputeMovingTimeCountsSamplesAtOrAboveTheStopSpeed) {
  Options.NetTimeLevel = 2;
  const double speeds[] = {50, 1.9, 2.0, 30, 0, 2.1};  // sample 0 never counts
  for (int i = 0; i < 6; ++i) ImportBuffer->Speed[i] = speeds[i];
  ImportLastSample = 5;
  int moving = -1;
  ComputeMovingTime(36000, 5, moving);
  EXPECT_EQ(moving, 15);

  ImportLastSample = -1;
  ComputeMovingTime(36000, 5, moving);
  EXPECT_EQ(moving, 0);
}

TEST_F(ImportFinisherTest, ComputeMovingTimeCountsTheLastSampleOnlyForItsOwnSpan) {
  Options.NetTimeLevel = 2;
  struct Case {
    const char* name;
    std::vector<int> clocks;  // seconds of the day; -1: no time text
    std::vector<double> speeds;
    int interval;
    int moving;
  };
  const Case cases[] = {
      // 5 s apart, the last sample 2 s after the one before: 4 x 5 + 2, as
      // the recording lasts (a full interval would give 25 for 22).
      {"shortened last", {36000, 36005, 36010, 36015, 36020, 36022}, {0, 20, 20, 20, 20, 20}, 5, 22},
      {"standing last", {36000, 36005, 36010, 36012}, {0, 20, 20, 0}, 5, 10},
      {"full last", {36000, 36010, 36020}, {0, 20, 20}, 10, 20},
      // Across midnight.
      {"midnight", {86390, 86395, 0, 3}, {0, 20, 20, 20}, 5, 13},
      // Clocks that jump back within the recording still never give more
      // than the span they cover.
      {"never past the span", {36000, 36001, 36002, 36003}, {0, 20, 20, 20}, 5, 3},
      // Without readable clocks every moving sample counts a full interval.
      {"no clocks", {-1, -1, -1}, {0, 20, 20}, 5, 10},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.clocks.size(); ++i) {
      ImportBuffer->TimeText[i] = c.clocks[i] < 0 ? QString() : FormatHms(c.clocks[i]);
      ImportBuffer->Speed[i] = c.speeds[i];
    }
    ImportLastSample = int(c.clocks.size()) - 1;
    int moving = -1;
    ComputeMovingTime(36000, c.interval, moving);
    EXPECT_EQ(moving, c.moving) << c.name;
  }
}

TEST_F(ImportFinisherTest, RepairDistanceGapsContinuesRestartedCounters) {
  struct Case {
    const char* name;
    std::vector<double> before;
    std::vector<double> after;
    double soFar;
    double result;
  };
  const Case cases[] = {
      // A restarted counter counts from its own first value and goes on from
      // the distance before; the restart's own step rides as the one before
      // it, or as far as the counter counted since, where that is more. The
      // summary is the last sample's.
      {"restart", {0, 1, 2, 3, 0.5, 1.5, 2.5}, {0, 1, 2, 3, 4, 5, 6}, 0.6, 6},
      {"every restart", {0, 1, 2, 0, 1, 2, 0, 1, 2}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 2, 8},
      {"restarts above 0", {0, 2, 4, 1, 3, 0.5, 1.5}, {0, 2, 4, 6, 8, 10, 11}, 1.5, 11},
      {"nothing to repair", {0, 1, 2, 2, 3}, {0, 1, 2, 2, 3}, 0.1, 0.1},
      // A step back of a metre is no restart: the count goes on as it was,
      // nothing is added.
      {"small step back", {0, 1, 0.999, 1.005}, {0, 1, 1, 1.005}, 1.005, 1.005},
      // A counter that drops out and jumps back to where it was resumes its
      // count: the gap is not added twice.
      {"drop-out", {0, 1, 2, 0, 0, 2.2, 3}, {0, 1, 2, 2, 2, 2.2, 3}, 0, 3},
      // One that comes back faster than the ride went spreads the gap over
      // the samples it dropped out for.
      {"drop-out faster than the ride", {0, 1, 2, 0, 0, 5, 6}, {0, 1, 2, 3, 4, 5, 6}, 0, 6},
      // A value that rises and that the next ones fall back from was never
      // ridden: it lies on the line between the samples around it.
      {"glitch", {0, 1, 2, 4000, 4, 5}, {0, 1, 2, 3, 4, 5}, 4000, 5},
      {"glitch of two samples", {0, 1, 4000, 4000.5, 4, 5}, {0, 1, 2, 3, 4, 5}, 4000, 5},
      {"glitch in the second sample", {0, 4000, 2, 3}, {0, 1, 2, 3}, 4000, 3},
      {"glitches again and again", {0, 4000, 2, 3, 9e9, 5}, {0, 1, 2, 3, 4, 5}, 0, 5},
      // A first value the next ones fall below is no start; neither is one
      // below 0 or no number at all.
      {"glitch in the first sample", {4000, 1, 2, 3}, {0, 0, 1, 2}, 4000, 2},
      {"counter starting far below 0", {-1e300, 1, 2, 3}, {0, 0, 1, 2}, 0, 2},
      // A value that is no number lies on the line between the samples
      // around it, as a glitch does: the step after it is no faster.
      {"no number", {0, 1, std::nan(""), 3}, {0, 1, 2, 3}, 0, 3},
      // A glitch followed by a value of 0, and a value of 0 followed by a
      // glitch: neither lets the distance fall or jump.
      {"glitch before a drop-out", {0, 1, 2, 4000, 0, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}, 0, 7},
      {"drop-out before a glitch", {0, 1, 2, 0, 4000, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}, 0, 7},
      // A glitch in the last sample: the ride's pace tells what was ridden.
      {"glitch in the last sample", {0, 1, 2, 3, 4000}, {0, 1, 2, 3, 4}, 4000, 4},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < int(c.before.size()); ++i) ImportBuffer->Distance[i] = c.before[i];
    const double result = RepairDistanceGaps(int(c.before.size()) - 1, c.soFar);
    EXPECT_NEAR(result, c.result, 1e-12) << c.name;
    for (int i = 0; i < int(c.after.size()); ++i)
      EXPECT_NEAR(ImportBuffer->Distance[i], c.after[i], 1e-12) << c.name << " " << i;
  }
}

// Where the samples' clocks read, a rise in the last samples is measured
// over its own time: a runner setting off after a stop of ten minutes keeps
// his finish (per sample it would outrun the standing samples before it),
// and a spike in the last sample is still none.
TEST_F(ImportFinisherTest, RepairDistanceGapsTimesTheLastRisesByTheClocks) {
  const auto ride = [](bool spike) {
    std::vector<double> km{0};
    for (int i = 0; i < 10; ++i) km.push_back(km.back() + 0.048);
    for (int i = 0; i < 30; ++i) km.push_back(km.back() + 0.0002);
    for (const double step : {0.016, 0.060, 0.059}) km.push_back(km.back() + step);
    if (spike) km.back() = 4000;
    return km;
  };
  for (const bool spike : {false, true}) {
    SCOPED_TRACE(spike ? "spike in the last sample" : "finish after a stop");
    const std::vector<double> km = ride(spike);
    const int last = int(km.size()) - 1;
    for (int i = 0; i <= last; ++i) {
      ImportBuffer->Distance[i] = km[size_t(i)];
      ImportBuffer->TimeText[i] = FormatHms((23 * 3600 + 59 * 60 + 20 * i) % 86400);  // over midnight
    }
    const double result = RepairDistanceGaps(last, km.back());
    const double finish = ride(false)[size_t(last)];
    for (int i = 1; i <= last; ++i) EXPECT_GE(ImportBuffer->Distance[i], ImportBuffer->Distance[i - 1]) << i;
    if (!spike) {
      // The first step off the stop may come with the next: the finish's
      // metres are all there at its end.
      EXPECT_NEAR(result, finish, 1e-12);
      for (int i = 0; i < last - 2; ++i) EXPECT_NEAR(ImportBuffer->Distance[i], km[size_t(i)], 1e-12) << i;
      EXPECT_NEAR(ImportBuffer->Distance[last], finish, 1e-12);
    } else {
      EXPECT_LT(result, finish);
      EXPECT_LE(ImportBuffer->Distance[last] - ImportBuffer->Distance[last - 1], 0.060 + 1e-9);
    }
  }
}

}  // namespace
