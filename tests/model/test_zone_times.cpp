// Zone times count the time with a heart rate: a pause without samples (an
// auto-pause, a hut stop between two tracks) and a sample without a heart
// rate add to no zone; the steps of a smart recording and of long device
// intervals stay within the recording's run, as does a long step ridden.

#include "model/import_finisher.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_gaps.h"
#include "model/track_points.h"
#include "model/zone_times.h"
#include "support/empty_import_test.h"
#include "support/options_guard.h"
#include "support/zone_and_slope_rides.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

std::vector<int> Repeat(int step, int count) { return std::vector<int>(size_t(count), step); }

std::vector<int> Joined(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(RecordingGaps, LongestRunningStepByTheRecordingsOwnSteps) {
  // A smart recording's steps of 1 to 38 s, most of them 3 to 8 s.
  std::vector<int> smart;
  for (int i = 0; i < 600; ++i) smart.push_back(3 + i % 6);
  smart.insert(smart.end(), {1, 1, 2, 27, 38, 15});
  const struct {
    const char* name;
    std::vector<int> steps;
    int interval;
    int longest;
  } cases[] = {
      {"1-s ride with auto-pauses", Joined({Repeat(1, 1000), {271}, Repeat(1, 1200), {96}, Repeat(1, 800)}), 0, 60},
      {"10-s hike with a hut stop", Joined({Repeat(10, 360), {4510}, Repeat(10, 360)}), 0, 100},
      {"smart recording", smart, 0, 60},
      {"60-s device interval", Repeat(60, 90), 60, 600},
      {"an interval beyond ten usual steps", Repeat(5, 90), 900, 900},
      {"no steps", {}, 0, 60},
      {"equal stamps only", Repeat(0, 5), 0, 60},
  };
  for (const auto& c : cases) EXPECT_EQ(LongestRunningStep(c.steps, c.interval), c.longest) << c.name;
  EXPECT_EQ(RegularStep(smart, 0), 1);
  EXPECT_EQ(RegularStep(smart, 4), 4);
}

TEST(ZoneTimes, PausesWithoutSamplesAndSamplesWithoutHeartRateCountInNoZone) {
  OptionsGuard guard;
  Options.ZoneLimits = {100, 110, 120, 130, 140, 150};
  Options.NetTimeLevel = 2;
  // 1-s steps of 7 m at 105 (zone 2); after a sample at 155 (zone 5) a
  // 300-s auto-pause that moved 20 m; 1-s steps without a heart rate; at 125
  // (zone 3) a 90-s step over 2 km that the rider rode without a fix.
  std::vector<int> rates, steps;
  std::vector<double> km;
  const auto add = [&](int rate, int seconds, double stepKm, int count) {
    for (int i = 0; i < count; ++i) rates.push_back(rate), steps.push_back(seconds), km.push_back(stepKm);
  };
  add(105, 1, 0.007, 200);
  add(155, 300, 0.020, 1);
  add(0, 1, 0.007, 50);
  add(125, 1, 0.007, 20);
  add(125, 90, 2.0, 1);
  add(125, 0, 0.0, 1);
  CountZoneTimes(rates, steps, km, 0, 0);
  EXPECT_EQ(Options.ZoneTime, (std::array<int32_t, 5>{0, 200, 110, 0, 0}));

  // Standing at a red light with the heart rate recorded counts; so does a
  // smart recording's 38-s step while riding.
  rates = {105, 105, 125, 125, 155};
  steps = {1, 38, 1, 45, 0};
  km = {0.0, 0.3, 0.0, 0.0, 0.0};
  CountZoneTimes(rates, steps, km, 0, 0);
  EXPECT_EQ(Options.ZoneTime, (std::array<int32_t, 5>{0, 39, 46, 0, 0}));
}

// A step back past midnight (a clock without its days) takes the interval;
// a stamp set back by up to an hour is no time at all, nor is the time the
// clock then goes over again.
class ZoneStepsBack : public EmptyImportTest {};

TEST_F(ZoneStepsBack, AStampSetBackIsNoTimeWhereMidnightTakesTheInterval) {
  RecordingInfo->Interval = 3;
  Options.ZoneLimits = {100, 110, 120, 130, 140, 150};
  Options.NetTimeLevel = 2;
  const std::vector<int> rates = {105, 105, 125, 125, 155, 155};
  const std::vector<int> steps = {3, -86397, 3, -720, 3, 0};
  const std::vector<double> km = {0.02, 0.02, 0.02, 0.0, 0.02, 0.0};
  CountZoneTimes(rates, steps, km, 3, 0);
  EXPECT_EQ(Options.ZoneTime, (std::array<int32_t, 5>{0, 6, 3, 0, 0}));
}

TEST(ZoneTimes, AClockFallingBackAddsToNoZoneAndTheZonesEndWithTheDuration) {
  OptionsGuard guard;
  Options.ZoneLimits = {100, 110, 120, 130, 140, 150};
  const struct {
    const char* name;
    std::vector<int> steps;  // each sample's seconds to the next
    int interval;
    int duration;  // 0: none given
    int32_t zoned;
  } cases[] = {
      // Stamps 0, 10, 20, 15, 25, 35: the step back adds nothing, and of the
      // step after it only the 5 s beyond 20.
      {"a stamp out of order", {10, 10, -5, 10, 10, 0}, 0, 0, 35},
      // A second lap that repeats the first one's stamps adds nothing.
      {"a lap repeating the track", {10, 10, 10, -30, 10, 10, 10, 0}, 0, 0, 30},
      // A lap that starts a minute before the one before it ended.
      {"a negative pause", {600, 600, -60, 600, 600, 0}, 0, 0, 2340},
      // Past midnight the step is the interval, as before.
      {"midnight", {30, -86370, 30, 0}, 7, 0, 67},
      // Samples every 238 s of a recording that lasted 2:13.
      {"samples beyond the duration", {238, 238, 238, 238, 0}, 238, 133, 133},
  };
  for (const auto& c : cases) {
    const std::vector<int> rates(c.steps.size(), 125);
    const std::vector<double> km(c.steps.size(), 0.0);
    CountZoneTimes(rates, c.steps, km, c.interval, c.duration);
    EXPECT_EQ(Options.ZoneTime, (std::array<int32_t, 5>{0, 0, c.zoned, 0, 0})) << c.name;
  }
}

using namespace zone_rides;

class ZoneTimesOfAnImport : public EmptyImportTest {
 protected:
  void SetUp() override {
    EmptyImportTest::SetUp();
    Options.ZoneLimits = kLimits;
    RecordingInfo->StartTime = QStringLiteral("06:00:00");
  }
  void TearDown() override {
    GPSCoordList.Clear();
    EmptyImportTest::TearDown();
  }
  // The points into the import buffer from 06:00:00, each a GPS point
  // northwards, as a track's reader leaves them; the recording built.
  static void Import(const std::vector<Point>& points) {
    THRMType& b = *ImportBuffer;
    GPSCoordList.Clear();
    for (size_t i = 0; i < points.size(); ++i) {
      const int t = 6 * 3600 + points[i].seconds;
      b.TimeText[i] = ClockText(t);
      b.Distance[i] = points[i].metres / 1000.0;
      b.Altitude[i] = points[i].altitude;
      b.HeartRate[i] = uint16_t(points[i].heartRate);
      GPSCoordList.Append(47.3 + points[i].metres / 111120.0, 11.4, points[i].altitude);
    }
    ImportLastSample = int(points.size()) - 1;
    TransferImportBuffer(true);
  }
};

TEST_F(ZoneTimesOfAnImport, ZonesCountTheTimeWithAHeartRate) {
  const std::vector<Point> hike = HikeWithHutStop();
  const std::vector<Point> paused = AutoPausedRide();
  const std::vector<Point> dropOut = ChestStrapDropOut();
  const std::vector<Point> stop = StopWithHeartRates();
  // The step over the hut is the summit's, in the top zone.
  ASSERT_EQ(ZoneOf(hike[kSummit].heartRate), 4);
  ASSERT_EQ(hike[kSummit + 1].seconds - hike[kSummit].seconds, 75 * 60);
  const struct {
    const char* name;
    const std::vector<Point>& points;
    std::array<int32_t, 5> expected;
  } rows[] = {
      {"hike with a hut stop between two tracks", hike, ZoneSeconds(hike, {int(kSummit)})},
      {"ride with auto-pauses of 270 s and 95 s", paused, ZoneSeconds(paused, {999, 2199})},
      {"chest strap dropping out for 600 points", dropOut, ZoneSeconds(dropOut)},
      {"red light recorded with heart rates", stop, ZoneSeconds(stop)},
  };
  for (const auto& row : rows) {
    Import(row.points);
    ASSERT_EQ(LastSample, int(row.points.size()) - 1) << row.name;
    EXPECT_EQ(Options.ZoneTime, row.expected) << row.name << ", as imported";
    Options.ZoneTime.fill(0);
    AccumulateZoneTimes();
    EXPECT_EQ(Options.ZoneTime, row.expected) << row.name << ", recounted";
  }
}

TEST_F(ZoneTimesOfAnImport, ARideKeptOnlyAtItsClimbsAndKilometresRecountsItsLongSteps) {
  // A ride of a computer without GPS at 15-s samples: the recording keeps
  // the samples that climb and one a kilometre, so that its steps run to
  // minutes on the gentle descent; ridden, they count when the zones are
  // recounted.
  Options.PowerCpu = false;
  GPSCoordList.Clear();
  THRMType& b = *ImportBuffer;
  RecordingInfo->Interval = 15;
  const int samples = 400;
  for (int i = 0; i < samples; ++i) {
    const int t = 6 * 3600 + 15 * i;
    b.TimeText[i] = ClockText(t);
    b.Distance[i] = 0.025 * i;  // 6 km/h
    b.Altitude[i] = i < 40 ? 300 + i : 340 - (i - 40) / 20;
    b.HeartRate[i] = 130;
  }
  ImportLastSample = samples - 1;
  TransferImportBuffer(true);
  ASSERT_LT(LastSample, samples / 2);
  int longest = 0;
  for (int i = 0; i < LastSample; ++i) longest = std::max(longest, Recording->Seconds[i + 1] - Recording->Seconds[i]);
  EXPECT_GE(longest, 600);
  const std::array<int32_t, 5> all{0, 15 * (samples - 1), 0, 0, 0};
  EXPECT_EQ(Options.ZoneTime, all);
  AccumulateZoneTimes();
  EXPECT_EQ(Options.ZoneTime, all);
}

}  // namespace
