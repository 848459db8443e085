// The histograms as numbers: class widths and lower edges, the shares over
// all samples, skipped pairs, the axis maximum, the hover texts and the
// stored modes.

#include "analysis/histograms/histogram_classes.h"
#include "analysis/histograms/histogram_modes.h"
#include "model/import_finisher.h"
#include "model/recording.h"
#include "support/empty_recording_test.h"
#include "support/zone_and_slope_rides.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iostream>
#include <vector>

namespace {

class HistogramTest : public EmptyRecordingTest {
 protected:
  HistogramInput Input(int samples) const {
    LastSample = samples - 1;
    HistogramInput input;
    input.Samples = Recording;
    input.LastSample = LastSample;
    return input;
  }
};

TEST_F(HistogramTest, HeartRateBelow140InFiveBeatClassesFrom30) {
  HistogramInput in = Input(4);
  in.PeakHeartRate = 139;
  const quint16 rates[] = {29, 30, 139, 140};
  for (int i = 0; i < 4; ++i) Recording->HeartRate[i] = rates[i];
  const HistogramChart chart = BuildHeartRateHistogram(in, true);
  ASSERT_EQ(chart.Values.size(), 22);
  EXPECT_EQ(chart.Labels.first(), QStringLiteral("30"));
  EXPECT_EQ(chart.Labels.last(), QStringLiteral("135"));
  EXPECT_DOUBLE_EQ(chart.Values[0], 25.0);   // 30; 29 is in no class but counts in N
  EXPECT_DOUBLE_EQ(chart.Values[21], 25.0);  // 139; 140 lies above all classes
  EXPECT_EQ(chart.AxisMaximum, 30);
  EXPECT_EQ(chart.Title, QStringLiteral("Herzfrequenz"));
  EXPECT_EQ(chart.XCaption, QStringLiteral("P/min"));

  in.PeakHeartRate = 140;
  const HistogramChart wide = BuildHeartRateHistogram(in, true);
  EXPECT_EQ(wide.Labels[1], QStringLiteral("10"));
  EXPECT_DOUBLE_EQ(wide.Values[2], 25.0);   // 29
  EXPECT_DOUBLE_EQ(wide.Values[13], 25.0);  // 139
  EXPECT_DOUBLE_EQ(wide.Values[14], 25.0);  // 140
}

TEST_F(HistogramTest, PowerClassesStartAtOneWatt) {
  HistogramInput in = Input(5);
  const double watts[] = {0, 1, 9.9, 10, 209};
  for (int i = 0; i < 5; ++i) Recording->Power[i] = watts[i];
  const HistogramChart chart = BuildPowerHistogram(in, false);
  ASSERT_EQ(chart.Values.size(), 21);
  EXPECT_DOUBLE_EQ(chart.Values[0], 40.0);
  EXPECT_DOUBLE_EQ(chart.Values[1], 20.0);
  EXPECT_DOUBLE_EQ(chart.Values[20], 20.0);
  EXPECT_EQ(chart.Labels[20], QStringLiteral("200"));
  EXPECT_EQ(chart.Colour, QColor(255, 255, 0));
  EXPECT_EQ(PowerClassWidth(209), 10);
  EXPECT_EQ(PowerClassWidth(210), 25);
  EXPECT_EQ(PowerClassWidth(525), 50);
}

TEST_F(HistogramTest, NoPowerGivesEmptyBarsAndAxisZero) {
  const HistogramChart chart = BuildPowerHistogram(Input(10), true);
  EXPECT_EQ(chart.Values, QList<double>(21, 0.0));
  EXPECT_EQ(chart.AxisMaximum, 0);
}

TEST_F(HistogramTest, ClimbRateSkipsEqualTimes) {
  HistogramInput in = Input(4);
  const int seconds[] = {0, 60, 60, 120};
  const int altitudes[] = {100, 110, 120, 120};
  for (int i = 0; i < 4; ++i) {
    Recording->Seconds[i] = seconds[i];
    Recording->Altitude[i] = altitudes[i];
  }
  const HistogramChart chart = BuildClimbRateHistogram(in, true);
  ASSERT_EQ(chart.Values.size(), 26);
  EXPECT_DOUBLE_EQ(chart.Values[5], 25.0);  // 10 m/min
  EXPECT_DOUBLE_EQ(chart.Values[0], 25.0);  // unchanged altitude
  double sum = 0;
  for (double v : chart.Values) sum += v;
  EXPECT_DOUBLE_EQ(sum, 50.0);
  EXPECT_EQ(HistogramHoverText(chart, 5, 0), QStringLiteral("Prozentwert: 25,0 % (600 m/h)"));
}

TEST_F(HistogramTest, SlopeSkipsEqualDistances) {
  HistogramInput in = Input(4);
  in.Distance = 0.2;
  const double kms[] = {0, 0.1, 0.1, 0.2};
  const int altitudes[] = {100, 105, 110, 104};
  for (int i = 0; i < 4; ++i) {
    Recording->Distance[i] = kms[i];
    Recording->Altitude[i] = altitudes[i];
  }
  const HistogramChart shares = BuildSlopeHistogram(in, true);
  EXPECT_DOUBLE_EQ(shares.Values[2], 25.0);  // 5 %; the descent is dropped
  double sum = 0;
  for (double v : shares.Values) sum += v;
  EXPECT_DOUBLE_EQ(sum, 25.0);

  const HistogramChart perKm = BuildSlopePerKmHistogram(in, true);
  ASSERT_EQ(perKm.Values.size(), 31);
  EXPECT_EQ(perKm.Labels.first(), QStringLiteral("-30"));
  EXPECT_EQ(perKm.Labels.last(), QStringLiteral("30"));
  EXPECT_EQ(perKm.Labels[12], QStringLiteral("-6"));
  EXPECT_NEAR(perKm.Values[12], 0.1, 1e-12);
  EXPECT_NEAR(perKm.Values[17], 0.1, 1e-12);
  EXPECT_EQ(perKm.LeftCaption, QStringLiteral("km"));
  EXPECT_EQ(HistogramHoverText(perKm, 17, in.Distance), QStringLiteral("Kilometerwert: 0,100 km  ->  50,0 %"));
  EXPECT_EQ(HistogramHoverText(perKm, 17, 0), QStringLiteral("Kilometerwert: 0,100 km  ->  0,0 %"));
}

TEST_F(HistogramTest, SlopeAndClimbRateOverSpansOfFiftyMetresAndThirtySeconds) {
  // 1-s samples 8 m apart on a 5 % grade, heights in whole metres; then a
  // stop of 12 s at the same place, and 3 s more of the climb. Neighbours
  // give 0 % or 12 %, 0 or 60 m/min.
  const struct {
    const char* name;
    int climbing;  // seconds before the stop
  } cases[] = {{"a minute's climb", 60}, {"a few seconds' climb", 5}};
  for (const auto& c : cases) {
    const int samples = c.climbing + 12 + 3 + 1;
    HistogramInput in = Input(samples);
    for (int i = 0; i < samples; ++i) {
      const int moving = i <= c.climbing ? i : i <= c.climbing + 12 ? c.climbing : i - 12;
      Recording->Seconds[i] = i;
      Recording->Distance[i] = 0.008 * moving;
      Recording->Altitude[i] = static_cast<int32_t>(std::lround(100 + 0.4 * moving));
    }
    in.Distance = Recording->Distance[samples - 1];
    const HistogramChart slope = BuildSlopeHistogram(in, true);
    const HistogramChart perKm = BuildSlopePerKmHistogram(in, true);
    const HistogramChart climb = BuildClimbRateHistogram(in, true);
    // Every step with a distance of its own in the 4-%-class, every
    // kilometre too; the tail shorter than a span joins the one before.
    const double moved = (c.climbing + 3) * 100.0 / samples;
    EXPECT_DOUBLE_EQ(slope.Values[2], moved) << c.name;
    EXPECT_NEAR(perKm.Values[17], in.Distance, 1e-12) << c.name;
    // Each step with a time of its own counts once, at the rate of its span.
    double sum = 0;
    for (const double v : climb.Values) sum += v;
    EXPECT_DOUBLE_EQ(sum, (samples - 1) * 100.0 / samples) << c.name;
    EXPECT_EQ(climb.Values[0], 0.0) << c.name;
    if (c.climbing == 60) {
      // A span of 30 s climbing 12 m (24 m/min); the tail with the stop
      // joins the second: 13 m in 45 s (17,3 m/min).
      EXPECT_DOUBLE_EQ(climb.Values[12], 30 * 100.0 / samples);
      EXPECT_DOUBLE_EQ(climb.Values[8], 45 * 100.0 / samples);
    } else {
      // One span, shorter than 30 s: 3 m in 20 s.
      EXPECT_DOUBLE_EQ(climb.Values[4], 20 * 100.0 / samples);
    }
  }
}

// The climb at 5 % with a point every Step seconds, built as an import
// builds it.
void ImportClimbAtFivePercent(int step) {
  const std::vector<zone_rides::Point> points = zone_rides::ClimbAtFivePercent(step);
  THRMType& b = *ImportBuffer;
  for (size_t i = 0; i < points.size(); ++i) {
    b.TimeText[i] = zone_rides::ClockText(9 * 3600 + points[i].seconds);
    b.Distance[i] = points[i].metres / 1000.0;
    b.Altitude[i] = points[i].altitude;
    b.Speed[i] = 28.8;
  }
  ImportLastSample = int(points.size()) - 1;
  RecordingInfo->StartTime = QStringLiteral("09:00:00");
  Options.PowerCpu = true;
  TransferImportBuffer(true);
}

TEST_F(HistogramTest, AClimbAtOneSecondPointsShowsItsSlopeAndClimbRate) {
  for (const int step : {1, 20}) {
    SCOPED_TRACE(step);
    MakeFree();
    ImportClimbAtFivePercent(step);
    ASSERT_EQ(LastSample, 1800 / step);
    HistogramInput in = Input(LastSample + 1);
    in.Distance = Recording->Distance[LastSample];
    const HistogramChart climb = BuildClimbRateHistogram(in, true);
    const HistogramChart slope = BuildSlopeHistogram(in, true);
    const HistogramChart perKm = BuildSlopePerKmHistogram(in, true);

    // The 4-%-class holds every step and kilometre, the climb rate of 24
    // m/min (0,4 m/s) every step; nothing at 0.
    const double steps = LastSample * 100.0 / (LastSample + 1);
    EXPECT_EQ(slope.Labels[2], QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(slope.Values[2], steps);
    EXPECT_EQ(perKm.Labels[17], QStringLiteral("4"));
    EXPECT_NEAR(perKm.Values[17], in.Distance, 1e-9);
    EXPECT_EQ(climb.Labels[12], QStringLiteral("24"));
    EXPECT_DOUBLE_EQ(climb.Values[12], steps);
    EXPECT_EQ(climb.Values[0], 0.0);
    EXPECT_EQ(slope.Values[0], 0.0);

    if (step == 20) {
      // Points 160 m and 20 s apart: the neighbour samples' charts.
      const std::array<QList<double>, 3> neighbours = zone_rides::NeighbourCharts();
      EXPECT_EQ(climb.Values, neighbours[0]);
      EXPECT_EQ(slope.Values, neighbours[1]);
      EXPECT_EQ(perKm.Values, neighbours[2]);
    }
  }
}

// A climb that steepens smoothly from 3 to 21 m/min over 48 minutes, heights
// in whole metres, with a point every Step seconds, built as an import
// builds it.
void ImportSteepeningClimb(int step) {
  THRMType& b = *ImportBuffer;
  int last = 0;
  for (int s = 0; s <= 2880; s += step, ++last) {
    const double t = s;
    b.TimeText[last] = zone_rides::ClockText(9 * 3600 + s);
    b.Distance[last] = t / 300.0;  // 12 km/h
    b.Altitude[last] = static_cast<int32_t>(std::lround(400 + (3 * t + 9 * t * t / 2880) / 60));
    b.Speed[last] = 12;
  }
  ImportLastSample = last - 1;
  RecordingInfo->StartTime = QStringLiteral("09:00:00");
  Options.PowerCpu = true;
  TransferImportBuffer(true);
}

// Every class of 2 m/min the climb passes through holds some of it, at any
// sampling; a recording every 20 s keeps the classes of its neighbour
// samples, where a metre is 3 m/min.
TEST_F(HistogramTest, ASmoothClimbFillsEveryClassItPassesThrough) {
  for (const int step : {2, 3, 5, 20}) {
    SCOPED_TRACE(step);
    MakeFree();
    ImportSteepeningClimb(step);
    ASSERT_EQ(LastSample, 2880 / step);
    const HistogramChart climb = BuildClimbRateHistogram(Input(LastSample + 1), true);
    QStringList filled;
    for (int k = 0; k < climb.Values.size(); ++k)
      if (climb.Values[k] > 0) filled << climb.Labels[k];
    std::cout << "[ figures  ] " << step << "-s points: classes filled " << filled.join(QLatin1Char(' ')).toStdString()
              << "\n";
    double sum = 0;
    for (const double v : climb.Values) sum += v;
    EXPECT_DOUBLE_EQ(sum, LastSample * 100.0 / (LastSample + 1));
    if (step == 20) {
      EXPECT_EQ(climb.Values, zone_rides::NeighbourCharts()[0]);
      continue;
    }
    // 3 to 21 m/min: the classes from 4 to 18 m/min lie wholly inside.
    for (int k = 2; k <= 9; ++k) EXPECT_GT(climb.Values[k], 0.0) << climb.Labels[k].toStdString();
    for (int k = 12; k < climb.Values.size(); ++k) EXPECT_EQ(climb.Values[k], 0.0) << climb.Labels[k].toStdString();
  }
}

TEST_F(HistogramTest, SpeedClassEdges) {
  HistogramInput in = Input(4);
  in.MaxSpeed = 30;  // width 2
  const double speeds[] = {4.0, 3.99, 5.5, 200};
  for (int i = 0; i < 4; ++i) {
    Recording->Speed[i] = speeds[i];
    Recording->Distance[i] = 0.5 * i;
  }
  const HistogramChart shares = BuildSpeedHistogram(in, 1, true);
  EXPECT_DOUBLE_EQ(shares.Values[1], 25.0);  // 3,99
  EXPECT_DOUBLE_EQ(shares.Values[2], 50.0);  // 4,0 and 5,5
  EXPECT_EQ(shares.Title, QStringLiteral("Geschwindigkeit"));
  EXPECT_EQ(shares.LeftCaption, QStringLiteral("%"));
  const HistogramChart km = BuildSpeedHistogram(in, 2, true);
  EXPECT_DOUBLE_EQ(km.Values[1], 0.5);  // the stretch up to sample 1
  EXPECT_DOUBLE_EQ(km.Values[2], 0.5);  // sample 0 adds nothing
  EXPECT_EQ(km.Title, QStringLiteral("Geschwindigkeit pro Kilometer"));
  const struct {
    double speed;
    int width;
  } widths[] = {{21.9, 1}, {22, 2}, {44, 3}, {66, 5}, {110, 10}, {220, 50}};
  for (const auto& w : widths) EXPECT_EQ(SpeedClassWidth(w.speed), w.width) << w.speed;
}

TEST_F(HistogramTest, CadenceInTenRpmClasses) {
  HistogramInput in = Input(2);
  Recording->Cadence[0] = 95;
  Recording->Cadence[1] = 215;
  const HistogramChart chart = BuildCadenceHistogram(in, false);
  ASSERT_EQ(chart.Values.size(), 21);
  EXPECT_DOUBLE_EQ(chart.Values[9], 50.0);
  EXPECT_EQ(chart.AxisMaximum, 60);
}

TEST(HistogramAxis, NextMultipleOfTenAboveTheRoundedLargestBar) {
  const struct {
    QList<double> values;
    int axis;
  } cases[] = {{{35.4}, 40}, {{100}, 110}, {{40}, 50}, {{0, 0}, 0}, {{9.5, 3}, 20}, {{0.4}, 0}};
  for (const auto& c : cases) EXPECT_EQ(HistogramAxisMaximum(c.values), c.axis) << c.values.first();
  HistogramChart chart;
  chart.Values = {35.4};
  EXPECT_EQ(HistogramHoverText(chart, 0, 0), QStringLiteral("Prozentwert: 35,4 %"));
  EXPECT_EQ(HistogramHoverText(chart, 1, 0), QString());
}

TEST(HistogramModes, ParseAndFormat) {
  const HistogramModes modes = ParseHistogramModes(QStringLiteral("2,7,1,3,4,5"));
  EXPECT_EQ(modes.SlopeMode, 2);
  EXPECT_EQ(modes.Slots[0], 7);
  EXPECT_EQ(modes.SpeedMode, 1);
  EXPECT_EQ(modes.Slots[1], 1);  // only the first three are read
  EXPECT_EQ(FormatHistogramModes(modes), QStringLiteral("2,7,1,1,1,1"));
  EXPECT_EQ(ParseHistogramModes(QStringLiteral("9,1,1")).SlopeMode, 2);
  const HistogramModes broken = ParseHistogramModes(QStringLiteral("a,,x"));
  EXPECT_EQ(broken.SlopeMode, 1);
  EXPECT_EQ(broken.SpeedMode, 2);
  EXPECT_EQ(FormatHistogramModes(HistogramModes{}), QStringLiteral("1,1,2,1,1,1"));
}

TEST(HistogramModes, WheelSteps) {
  EXPECT_EQ(SpeedModeAfterWheel(1), 2);
  EXPECT_EQ(SpeedModeAfterWheel(2), 1);
  const struct {
    int mode, delta, want;
  } cases[] = {{2, 120, 1}, {1, 120, 2}, {0, 120, 2}, {1, -120, 2}, {2, -120, 1}, {0, -120, 0}};
  for (const auto& c : cases) EXPECT_EQ(SlopeModeAfterWheel(c.mode, c.delta), c.want) << c.mode << " " << c.delta;
}

}  // namespace
