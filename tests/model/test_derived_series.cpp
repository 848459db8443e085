/*
 * Pins down how values are derived from a loaded recording: average temperature, smoothed
 * altitudes, distance per surface, stop times, and distances or speeds made up from time and
 * slope. The functions under test work mostly on shared globals (Recording, ImportBuffer,
 * RecordingInfo, Options), so a test fills the sample arrays, sets LastSample or ImportLastSample
 * to the last valid index, calls the function and reads the same globals back. Fakes for the
 * window and the dialogs log what the user would have seen. Random draws are scripted where exact
 * speeds are expected.
 */
#include "model/derived_series.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "support/empty_import_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

class DerivedSeriesTest : public EmptyImportTest {
 protected:
  // LastSample is an index, not a count: four altitudes give 3, an empty list gives -1. Slots
  // beyond it keep their old contents.
  static void SetAltitudes(const std::vector<int>& altitudes) {
    for (int i = 0; i < int(altitudes.size()); ++i) Recording->Altitude[i] = altitudes[i];
    LastSample = int(altitudes.size()) - 1;
  }
  // The end iterator needs the + 1 because LastSample itself is still a valid sample.
  static std::vector<int> Altitudes() {
    return {Recording->Altitude.begin(), Recording->Altitude.begin() + LastSample + 1};
  }
  static std::vector<int> ImportAltitudes() {
    return {ImportBuffer->Altitude.begin(), ImportBuffer->Altitude.begin() + ImportLastSample + 1};
  }

  // The functions under test are not handed these fakes; tests only read the calls, cursors and
  // questions they logged and queue the answers.
  FakeMainWindow window_;
  FakeDialogService dialogs_;
};

// A random source that hands out the given values in turn.
Random01 Scripted(std::vector<double> values) {
  // The position sits behind a shared pointer so that copies of the returned source go on from one
  // common place; a counter held by value would start over in each copy.
  auto next = std::make_shared<size_t>(0);
  // Wraps round after the last value, so a single value serves any number of draws. The list must
  // not be empty, as the remainder would then divide by zero.
  return [values = std::move(values), next]() { return values[(*next)++ % values.size()]; };
}

// A sample for the stop times: elapsed seconds, speed, and the distance.
struct StopSample {
  // Rows that leave out km give a recording without distances, which makes the stop times rely on
  // the samples' speeds.
  int seconds;
  double speed;
  double km = 0;
};

// The recording's samples become the given ones.
void SetStopSamples(const std::vector<StopSample>& samples) {
  for (int i = 0; i < int(samples.size()); ++i) {
    Recording->Seconds[i] = samples[i].seconds;
    Recording->Speed[i] = samples[i].speed;
    Recording->Distance[i] = samples[i].km;
  }
  LastSample = int(samples.size()) - 1;
}

// What ComputeStopTimes gives for the recording as it stands.
struct StopTimes {
  // The starting values differ from what the cases expect, so an output that ComputeStopTimes
  // fails to write shows up as a mismatch.
  bool unusable = true;
  int lastSeconds = -1, slow = -1, longStop = -1;
  QString end;
  std::array<int, 3> duration{};
};
StopTimes ComputeStops() {
  StopTimes t;
  quint16 h = 0, m = 0, s = 0;
  t.unusable = ComputeStopTimes(t.lastSeconds, t.slow, t.longStop, t.end, h, m, s);
  t.duration = {h, m, s};
  return t;
}

TEST_F(DerivedSeriesTest, AverageTemperatureLeavesOutMissingValues) {
  struct Case {
    const char* name;
    std::vector<double> temperatures;
    float before;
    float expected;
  };
  // -40 stands for "not set" in the average and for "missing" in a sample. An average that is
  // already set is kept, and a lone sample does not produce one. The limit lies between -39, which
  // is left out, and -38.5, which counts: (-38.5 + 20.5) / 2 = -9.
  const Case cases[] = {
      {"three samples", {10, 20, 30}, -40.0f, 20.0f},
      {"one sample only", {25}, -40.0f, -40.0f},
      {"already set", {10, 20, 30}, 15.0f, 15.0f},
      {"a missing value", {10, -40, 30}, -40.0f, 20.0f},
      {"-39 counts as missing", {-39, 20, 22}, -40.0f, 21.0f},
      {"just above the limit", {-38.5, 20.5}, -40.0f, -9.0f},
      {"all missing", {-40, -40, -40}, -40.0f, -40.0f},
      // Beyond a float's range: a floating-point fault leaves none.
      {"beyond a float", {10, 5e78, 30}, -40.0f, -40.0f},
      {"sum beyond a float", {3e38, 3e38, 3e38}, -40.0f, -40.0f},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < int(c.temperatures.size()); ++i) Recording->Temperature[i] = c.temperatures[i];
    LastSample = int(c.temperatures.size()) - 1;
    // Has to be set anew for each case: the 20 left by the first one would count as already set,
    // and the later cases would compute nothing.
    RecordingInfo->AvgTemperature = c.before;
    AverageTemperature();
    EXPECT_FLOAT_EQ(RecordingInfo->AvgTemperature, c.expected) << c.name;
  }
}

TEST_F(DerivedSeriesTest, SmoothAltitudeSeriesAveragesInPlaceGoingDown) {
  struct Case {
    const char* name;
    int width;
    std::vector<int> before;
    std::vector<int> after;
  };
  // The window spans width + 1 samples, and samples without a full window keep their value. The
  // direction matters: going up instead, width 2 would turn {0, 0, 30, 0, 0} into {0, 10, 13, 4,
  // 0}. With width 1 a sample is averaged with the one before it, so {3, 2} gives 2.5 at index 1,
  // rounded to 3.
  const Case cases[] = {
      {"width 0", 0, {100, 130, 90, 120}, {100, 130, 90, 120}},
      {"window wider than the recording", 10, {1, 50, 2, 60, 3, 70}, {1, 50, 2, 60, 3, 70}},
      // Each window sees what the windows above it wrote: 30/3 = 10 at 3,
      // (0 + 30 + 10)/3 = 13 at 2, (0 + 0 + 13)/3 = 4 at 1.
      {"width 2", 2, {0, 0, 30, 0, 0}, {0, 4, 13, 10, 0}},
      {"halves away from zero", 1, {3, 2}, {3, 3}},
      {"negative halves away from zero", 1, {-3, -2}, {-3, -3}},
      {"width beyond the buffer", 250, {0, 0, 30, 0, 0}, {0, 0, 30, 0, 0}},
      {"negative width", -1, {0, 0, 30, 0, 0}, {0, 0, 30, 0, 0}},
  };
  for (const Case& c : cases) {
    SetAltitudes(c.before);
    SmoothAltitudeSeries(c.width);
    EXPECT_EQ(Altitudes(), c.after) << c.name;
  }
}

// One call smooths both buffers, each judged by its own length: two samples cannot fill a window
// of three, while the five in the import buffer can.
TEST_F(DerivedSeriesTest, SmoothAltitudeSeriesTreatsTheImportBufferOnItsOwn) {
  SetAltitudes({0, 30});
  for (int i = 0; i < 5; ++i) ImportBuffer->Altitude[i] = i == 2 ? 30 : 0;
  ImportLastSample = 4;
  SmoothAltitudeSeries(2);
  EXPECT_EQ(Altitudes(), (std::vector<int>{0, 30}));  // too short for the window
  EXPECT_EQ(ImportAltitudes(), (std::vector<int>{0, 4, 13, 10, 0}));
}

TEST_F(DerivedSeriesTest, SurfaceDistancesPerCode) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, int>> samples;  // distance, surface code
    std::array<double, 5> expected;
  };
  // A code holds from its sample until the next known code, and code n is summed in slot n - 1.
  // Without a known code at the start, code 1 applies. In "three stretches" code 2 covers 0 to 3
  // km, code 5 covers 3 to 7 because the 0 at 5 km changes nothing, and code 1 covers 7 to 10,
  // which gives {3, 3, 0, 0, 4}.
  const Case cases[] = {
      {"no codes", {{0, 0}, {4, 0}, {10, 0}}, {10, 0, 0, 0, 0}},
      {"code 3 from 4 km", {{0, 0}, {4, 3}, {10, 0}}, {4, 0, 6, 0, 0}},
      {"three stretches", {{0, 2}, {3, 5}, {5, 0}, {7, 1}, {10, 0}}, {3, 3, 0, 0, 4}},
      {"unknown code is no change", {{0, 0}, {4, 3}, {5, 9}, {10, 0}}, {4, 0, 6, 0, 0}},
      {"unknown code at the start", {{0, 255}, {6, 4}, {10, 0}}, {6, 0, 0, 4, 0}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < int(c.samples.size()); ++i) {
      Recording->Distance[i] = c.samples[i].first;
      Recording->Surface[i] = uint8_t(c.samples[i].second);
    }
    LastSample = int(c.samples.size()) - 1;
    // Leftovers from an earlier run: the function must replace the sums, as adding to them would
    // leave every slot 7 too high.
    Options.SurfaceDistance = {7, 7, 7, 7, 7};
    ComputeSurfaceDistances();
    for (int n = 0; n < 5; ++n)
      EXPECT_DOUBLE_EQ(Options.SurfaceDistance[n], c.expected[n]) << c.name << " code " << n + 1;
  }
}

TEST_F(DerivedSeriesTest, StopTimesCountLongStopsFromFiveMinutes) {
  // A sample counts as standing up to and including this speed, which is why the rows with speed 2
  // below still belong to the stop.
  Options.NetTimeLevel = 2;
  // The end time comes from start plus duration, 10:00:00 + 01:30:15 = 11:30:15, and not from the
  // samples' seconds, which differ from case to case.
  RecordingInfo->StartTime = QStringLiteral("10:00:00");
  RecordingInfo->Duration = QStringLiteral("01:30:15");
  struct Case {
    const char* name;
    std::vector<StopSample> samples;
    int slow;
    int longStop;
  };
  // A step belongs to the sample that ends it. In the first case the steps ending at 100, 200 and
  // 300 s are slow and make 300, while the one ending at 310 is ridden. Two stops of 200 s add up
  // to 400 slow seconds but no long stop, since each stop is measured alone. In the last case the
  // clock has already reached 400 before it falls back to 100, so running on to 500 adds only 100.
  const Case cases[] = {
      {"stop of 300 s", {{0, 20}, {100, 0}, {200, 0}, {300, 2}, {310, 20}}, 300, 300},
      {"stop of 299 s", {{0, 20}, {100, 0}, {200, 0}, {299, 2}, {310, 20}}, 299, 0},
      {"long stop goes on", {{0, 20}, {150, 0}, {300, 0}, {400, 0}, {400, 0}, {410, 20}}, 400, 400},
      {"two short stops", {{0, 20}, {200, 0}, {210, 20}, {410, 0}, {420, 20}}, 400, 0},
      // A clock running backwards inside a long stop adds nothing, neither
      // as a stop nor as a midnight (the seconds count days already).
      {"backwards in a long stop", {{86000, 20}, {86100, 0}, {86400, 0}, {100, 0}}, 400, 400},
      // Nor does the time it then goes over again.
      {"backwards and over again", {{0, 20}, {100, 0}, {400, 0}, {100, 0}, {500, 0}, {510, 20}}, 500, 500},
  };
  for (const Case& c : cases) {
    SetStopSamples(c.samples);
    const StopTimes t = ComputeStops();
    EXPECT_FALSE(t.unusable) << c.name;
    EXPECT_EQ(t.slow, c.slow) << c.name;
    EXPECT_EQ(t.longStop, c.longStop) << c.name;
    // The last sample's own seconds are reported even where the clock ran backwards, so that case
    // expects 100 and not the highest value, 86400.
    EXPECT_EQ(t.lastSeconds, c.samples.back().seconds) << c.name;
    EXPECT_EQ(t.end, QStringLiteral("11:30:15"));
    EXPECT_EQ(t.duration, (std::array<int, 3>{1, 30, 15}));
  }
}

// A sample's speed may be the device's at that point only. A gap longer than
// the recording's interval (its shortest step without one), as an auto-pause
// or a marked pause leaves, counts by its own distance over its time; the
// recording's regular steps, and every step of one without distances, keep
// the sample's speed.
TEST_F(DerivedSeriesTest, StopTimesJudgeAGapByItsOwnDistance) {
  Options.NetTimeLevel = 2;
  RecordingInfo->Duration = QStringLiteral("00:20:00");
  struct Case {
    const char* name;
    int interval;
    std::vector<StopSample> samples;  // seconds, speed, km
    int slow;
    int longStop;
  };
  // In the first case the gap from 1 to 302 s covers 0.001 km, about 0.01 km/h, and counts as 301
  // s standing although its sample says 25. The gap ridden through covers 0.493 km in 60 s, nearly
  // 30 km/h, and does not count although its sample says 0. With a 5 s interval the steps ending
  // at 5 and 15 s count by their samples' speeds, 1.8 and 0, which makes 10.
  const Case cases[] = {
      {"auto-pause, then the speed of setting off",
       1,
       {{0, 25, 0}, {1, 25, 0.007}, {302, 25, 0.008}, {303, 25, 0.015}},
       301,
       301},
      {"short auto-pause", 1, {{0, 25, 0}, {1, 25, 0.007}, {41, 25, 0.008}, {42, 25, 0.015}}, 40, 0},
      {"a gap ridden through ends standing", 1, {{0, 25, 0}, {1, 25, 0.007}, {61, 0, 0.5}, {62, 25, 0.507}}, 0, 0},
      {"no distances: the samples' speeds", 1, {{0, 25}, {1, 25}, {302, 25}, {303, 0}}, 1, 0},
      // A log every 5 s whose distance per step is not its speed's.
      {"fixed interval: regular steps by the sample",
       5,
       {{0, 1.8, 0}, {5, 1.8, 0.01}, {10, 20, 0.01}, {15, 0, 0.04}, {20, 20, 0.07}},
       10,
       0},
      {"fixed interval: a marked pause", 5, {{0, 20, 0}, {5, 20, 0.028}, {605, 20, 0.056}, {610, 20, 0.084}}, 600, 600},
      {"no interval: the shortest step", 0, {{0, 15, 0}, {2, 15, 0.008}, {42, 15, 0.009}, {44, 15, 0.009}}, 40, 0},
  };
  for (const Case& c : cases) {
    RecordingInfo->Interval = static_cast<uint16_t>(c.interval);
    SetStopSamples(c.samples);
    const StopTimes t = ComputeStops();
    EXPECT_EQ(t.slow, c.slow) << c.name;
    EXPECT_EQ(t.longStop, c.longStop) << c.name;
  }
}

TEST_F(DerivedSeriesTest, StopTimesReadAnUnreadableDurationByPosition) {
  struct Case {
    const char* duration;
    bool unusable;
    int h, m, s;
  };
  // The fields are read from fixed places, so the separators do not matter and letters in a field
  // give 0. Exactly 24 hours is still usable, while 25:30:15 is reported as unusable with its
  // fields filled in all the same.
  const Case cases[] = {
      {"02:05:09", false, 2, 5, 9},   {"25h30m15", true, 25, 30, 15}, {"24x00x00", false, 24, 0, 0},
      {"xx:30:15", false, 0, 30, 15}, {"", false, 0, 0, 0},
  };
  // A single sample has no steps, so nothing but the duration text can influence the result.
  LastSample = 0;
  for (const Case& c : cases) {
    RecordingInfo->Duration = QString::fromLatin1(c.duration);
    int lastSeconds, slow, longStop;
    QString end;
    // Several cases expect 0, so the outputs start at 99 to prove that they are written.
    quint16 h = 99, m = 99, s = 99;
    EXPECT_EQ(ComputeStopTimes(lastSeconds, slow, longStop, end, h, m, s), c.unusable) << c.duration;
    EXPECT_EQ((std::array<int, 3>{h, m, s}), (std::array<int, 3>{c.h, c.m, c.s})) << c.duration;
  }
}

TEST_F(DerivedSeriesTest, DistanceFromTimeAtConstantSpeed) {
  const int seconds[] = {0, 60, 120, 30, 90, 0, 10};
  // Running time: restarts continue from where the clock stood, a zero adds 20 s.
  const int running[] = {0, 60, 120, 150, 210, 230, 240};
  // 36 km/h is 0.01 km a second. The fourth sample has run 150 s and lies at 1.5 km, or at 0.9 km
  // with 60 start seconds. The subtraction is not clamped, so the first sample then lies at -0.6
  // km.
  for (int startSeconds : {0, 60}) {
    for (int i = 0; i < 7; ++i) Recording->Seconds[i] = seconds[i];
    LastSample = 6;
    Options.StartSeconds = startSeconds;
    // Without this the second pass would find the view call logged by the first and pass even if
    // it made none itself.
    window_.calls.clear();
    RecomputeDistanceFromTime(12.5, 36.0);
    for (int i = 0; i < 7; ++i) {
      EXPECT_FLOAT_EQ(float(Recording->Distance[i]), float((running[i] - startSeconds) * 36.0 / 3600.0)) << i;
      EXPECT_EQ(Recording->Speed[i], 36.0);
    }
    EXPECT_EQ(Options.ViewStart, 0.0);
    // The view takes the distance handed in, 12.5, although the samples reach only 2.4 km.
    EXPECT_EQ(Options.ViewEnd, 12.5);
    EXPECT_TRUE(window_.calls.contains(QStringLiteral("SetViewDistance")));
  }
}

TEST_F(DerivedSeriesTest, DistanceFromTimeNeedsElapsedTime) {
  const double distances[] = {0, 1.5, 3.0};
  for (int i = 0; i < 3; ++i) {
    Recording->Distance[i] = distances[i];
    // The last sample stands at 0 s; the 60 in the middle shows that one later time among the
    // samples is not enough to rebuild the distances.
    Recording->Seconds[i] = i == 1 ? 60 : 0;
  }
  LastSample = 2;
  RecomputeDistanceFromTime(3.0, 20.0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Recording->Distance[i], distances[i]);
  EXPECT_EQ(Options.ViewEnd, 3.0);  // the typed distance is still shown
}

TEST(EstimateSpeed, ScriptedDraws) {
  struct Case {
    const char* name;
    int kind, altitude1, altitude2;
    double random, fraction;
    double expected;
  };
  // For hiking and cycling, where two draws are taken, the first picks the whole km/h within the
  // slope's range and the second adds the fraction: cycling on the level with 0.0 and 0.75 gives
  // 12 + 0.75. Kind 2 takes the caller's speed for up, down or level and adds one draw, so 15 and
  // 0.5 make 15.5. An unknown kind gives 0.
  const Case cases[] = {
      {"hiking up", 0, 100, 110, 0.99, 0.5, 4.5},
      {"hiking down", 0, 110, 100, 0.99, 0.25, 8.25},
      {"hiking level", 0, 100, 100, 0.25, 0.25, 5.25},  // level takes one draw only
      {"bike up 1 m, slowest", 1, 100, 101, 0.0, 0.5, 10.5},
      {"bike up 1 m, fastest", 1, 100, 101, 0.99, 0.5, 20.5},
      {"bike up 5 m", 1, 100, 105, 0.99, 0.0, 16.0},
      {"bike up steeply", 1, 100, 150, 0.99, 0.0, 15.0},
      {"bike down 3 m", 1, 130, 127, 0.5, 0.0, 35.0},
      {"bike down steeply", 1, 150, 100, 0.99, 0.0, 79.0},
      {"bike level, slowest", 1, 100, 100, 0.0, 0.75, 12.75},
      {"bike level, fastest", 1, 100, 100, 0.99, 0.0, 19.0},
      {"own speeds up", 2, 100, 101, 0.5, 0.0, 15.5},
      {"own speeds down", 2, 101, 100, 0.5, 0.0, 50.5},
      {"own speeds level", 2, 100, 100, 0.5, 0.0, 30.5},
      {"unknown kind", 7, 100, 100, 0.5, 0.5, 0.0},
  };
  for (const Case& c : cases) {
    // Where only one draw is taken it supplies the fraction, so the value comes from the random
    // column and the fraction column is ignored.
    const bool oneDraw = c.kind == 2 || (c.kind == 0 && c.altitude1 == c.altitude2);
    const Random01 random = oneDraw ? Scripted({c.random}) : Scripted({c.random, c.fraction});
    EXPECT_DOUBLE_EQ(EstimateSpeed(c.kind, c.altitude1, c.altitude2, 15, 50, 30, random), c.expected) << c.name;
  }
}

TEST(EstimateSpeed, ProgramRandomStaysInTheDocumentedRanges) {
  struct Case {
    int kind, altitude1, altitude2;
    double low, high;
  };
  // The lower limit belongs to the range and the upper does not, matching the GE and LT checks
  // below.
  const Case cases[] = {
      {1, 100, 100, 12, 20}, {0, 100, 100, 5, 6},  {2, 100, 130, 15, 16},
      {1, 100, 103, 10, 20}, {1, 100, 90, 20, 80}, {0, 90, 100, 2, 5},
  };
  for (const Case& c : cases) {
    double lowest = 1e9, highest = -1e9;
    for (int k = 0; k < 2000; ++k) {
      // Leaves out the last argument, so the program's own random source is used here in place of
      // a script.
      const double v = EstimateSpeed(c.kind, c.altitude1, c.altitude2, 15, 50, 30);
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
    }
    EXPECT_GE(lowest, c.low) << c.kind;
    EXPECT_LT(highest, c.high) << c.kind;
    EXPECT_LT(lowest, highest) << "the source must vary";
  }
}

TEST_F(DerivedSeriesTest, ManualSpeedsBuildDistancesFromTheInterval) {
  RecordingInfo->Interval = 10;
  RecordingInfo->Duration = QStringLiteral("00:02:00");
  RecordingInfo->MaxSpeed = 0;
  const int altitudes[] = {100, 110, 110, 90, 95};
  // The four steps go up, level, down and up, so each of the three speeds handed in is used at
  // least once.
  for (int i = 0; i < 5; ++i) {
    ImportBuffer->Altitude[i] = altitudes[i];
    ImportBuffer->TimeText[i] = QStringLiteral("10:00:%1").arg(i * 10, 2, 10, QLatin1Char('0'));
    Recording->Altitude[i] = altitudes[i];
  }
  ImportLastSample = 4;
  LastSample = 4;
  Options.TimeAxis = true;

  // The arguments after the kind are the speeds for up, down and level, then the wish to build
  // distances. A draw of 0.0 adds nothing, which leaves exactly 36, 72 and 18 km/h: the first step
  // is 36 * 10 / 3600 = 0.1 km, the level one 0.05.
  EXPECT_TRUE(RecomputeManualSpeeds(2, 36, 72, 18, true, Scripted({0.0})));

  // 10 s at 36, 18, 72, 36 km/h.
  const double expected[] = {0, 0.1, 0.15, 0.35, 0.45};
  ASSERT_EQ(LastSample, 4);
  for (int i = 1; i < 5; ++i) {
    EXPECT_NEAR(ImportBuffer->Distance[i], expected[i], 1e-12) << i;
    EXPECT_NEAR(Recording->Distance[i], expected[i], 1e-12) << i;
  }
  EXPECT_EQ(Recording->Speed[3], 72.0);
  EXPECT_DOUBLE_EQ(RecordingInfo->Distance, 0.45);
  // The averages divide by the recording's duration of two minutes, giving 13.5 km/h, and not by
  // the 40 s that the samples cover.
  EXPECT_NEAR(RecordingInfo->AvgSpeed, 0.45 * 60 / 2, 1e-12);
  EXPECT_NEAR(RecordingInfo->AvgMovingSpeed, 0.45 * 60 / 2, 1e-12);
  EXPECT_EQ(RecordingInfo->MaxSpeed, 72.0);
  EXPECT_DOUBLE_EQ(Options.ViewEnd, 0.45);
  EXPECT_FALSE(Options.TimeAxis);
  EXPECT_TRUE(window_.isEnabled(QStringLiteral("VirtuelleFahrt20001")));
  // The order is checked too: the hourglass has to be taken back once the work is done.
  EXPECT_EQ(window_.cursors, (QList<CursorShape>{CursorShape::Hourglass, CursorShape::Default}));
}

TEST_F(DerivedSeriesTest, ManualSpeedsWithoutIntervalNeverBuildDistances) {
  RecordingInfo->Interval = 0;
  RecordingInfo->AvgSpeed = 0;
  // A 0 after the start reads as missing. Sample 2 holds 2.0 here but 1.9 in the recording, so the
  // result tells which buffer wins.
  const double importDistances[] = {0, 0, 2.0, 0};
  const double recordingDistances[] = {0, 1.0, 1.9, 3.0};
  for (int i = 0; i < 4; ++i) {
    ImportBuffer->Distance[i] = importDistances[i];
    ImportBuffer->Altitude[i] = 100;
    Recording->Distance[i] = recordingDistances[i];
  }
  ImportLastSample = 3;
  LastSample = 3;

  // Distances are asked for, but without an interval there is no time per step to build them from.
  RecomputeManualSpeeds(1, 15, 50, 30, true, Scripted({0.5}));

  // Missing import distances come from the recording; the others stay.
  const double expected[] = {0, 1.0, 2.0, 3.0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Recording->Distance[i], expected[i]) << i;
  EXPECT_EQ(RecordingInfo->AvgSpeed, 0.0);
  EXPECT_EQ(RecordingInfo->Distance, 0.0);
  EXPECT_FALSE(window_.calls.contains(QStringLiteral("SetViewDistance")));
}

TEST_F(DerivedSeriesTest, ManualSpeedsAfterAThinnedImportFollowTheRecording) {
  // The import buffer still holds eleven samples of which the recording kept
  // five; their altitudes differ, so misaligned buffers show in the speeds.
  for (int i = 0; i <= 10; ++i) {
    // One altitude throughout: if speeds were worked out from these samples, each step would be
    // level and get 30 km/h.
    ImportBuffer->Altitude[i] = 500;
    ImportBuffer->Distance[i] = 0.1 * i;
  }
  ImportLastSample = 10;
  const int altitudes[] = {100, 110, 110, 90, 95};
  const double distances[] = {0, 1.2, 2.5, 3.1, 9.5};
  for (int i = 0; i < 5; ++i) {
    Recording->Altitude[i] = altitudes[i];
    Recording->Distance[i] = distances[i];
    Recording->TimeText[i] = QStringLiteral("10:00:%1").arg(i * 10, 2, 10, QLatin1Char('0'));
  }
  LastSample = 4;
  RecordingInfo->Interval = 10;

  // The steps up, level, down and up take 10, 30, 50 and 10 km/h. Distances are not asked for, so
  // the recording must keep its own.
  RecomputeManualSpeeds(2, 10, 50, 30, false, Scripted({0.0}));

  ASSERT_EQ(LastSample, 4);
  // The import buffer is cut to the recording's five samples, so that equal indexes mean the same
  // point again.
  EXPECT_EQ(ImportLastSample, 4);
  const double speeds[] = {10, 30, 50, 10};
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(Recording->Altitude[i], altitudes[i]) << i;
    EXPECT_EQ(Recording->Distance[i], distances[i]) << i;
    // A speed is stored at the sample that ends its step, hence i - 1; sample 0 ends none and is
    // not checked.
    EXPECT_EQ(Recording->Speed[i], speeds[i - 1]) << i;
  }
}

TEST_F(DerivedSeriesTest, ConfirmSpeedRecalculationAsksOnlyWhenThereIsASpeed) {
  RecordingInfo->AvgSpeed = 0;
  EXPECT_TRUE(ConfirmSpeedRecalculation());
  EXPECT_TRUE(dialogs_.questions.isEmpty());

  RecordingInfo->AvgSpeed = 21.3;
  const std::pair<DialogAnswer, bool> answers[] = {{DialogAnswer::Yes, true}, {DialogAnswer::No, false}};
  for (auto [answer, result] : answers) {
    // One answer is queued for each question expected. The call further up needs none, since
    // without an average speed nothing is asked.
    dialogs_.answers.enqueue(answer);
    EXPECT_EQ(ConfirmSpeedRecalculation(), result);
  }
  // Stops the test here if a question is missing, because the lines below index into the list.
  ASSERT_EQ(dialogs_.questions.size(), 2);
  EXPECT_EQ(dialogs_.questions[0].kind, DialogKind::Warning);
  EXPECT_TRUE(dialogs_.questions[0].text.startsWith(QStringLiteral("Achtung: \r\n\r\nSie wollen")));
  EXPECT_TRUE(dialogs_.questions[0].text.endsWith(QStringLiteral("\r\nWollen Sie das wirklich?")));
}

}  // namespace
