/*
 * Checks the labels, captions, positions and colours of the value scales drawn next to the chart,
 * the formulas that turn values into curve heights, and the curve pieces and comments of a
 * comparison recording. A test sets switches in context_.View and values in Options, draws, and
 * then looks texts up in log_, which the canvas fills as it writes them. Curve segments leave no
 * text, so they are checked by counting pixels of their colour. Options, Recording, LastSample,
 * CompareRecording and WorkBuffer are shared globals that the fixtures prepare before each test.
 * Entries stay in the log from one drawing to the next, so a test clears it before it looks at a
 * second one.
 */
#include "render/extra_curve_scales.h"

#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "render/altitude_labels.h"
#include "render/gdi_compat.h"
#include "render/palette.h"
#include "render/profile_chart.h"
#include "render/render_context.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each colour is different, so the colour of a logged text shows which argument of
// DrawExtraCurveScales it came from.
const QColor kZone(1, 2, 3);
const QColor kHeartRate(4, 5, 6);
const QColor kAxisFont(7, 8, 9);
const QColor kSecond(10, 11, 12);
const QColor kThird(13, 14, 15);

// Scales of an 800-pixel-wide chart (plot width 700) with a bottom margin of
// 80: B = ChartHeight - 80, baseline at B - 20.
class ExtraCurveScalesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The defaults must come first, as they would overwrite the chart size and margin set below.
    InitDefaults(Options);
    Options.ChartWidth = 800;
    Options.BottomMargin = 80;
    SetHeight(550);
    // A recording with a measured temperature: its curve and scale are drawn.
    AllocateRecordingModel();
    // Both values are kept before they are overwritten, since they live in globals that outlast
    // the fixture. Only sample 0 is saved here; a test that changes further samples has to put
    // them back itself.
    lastSample_ = LastSample;
    firstTemperature_ = Recording->Temperature[0];
    LastSample = 0;
    Recording->Temperature[0] = 20;
  }
  void TearDown() override {
    Recording->Temperature[0] = firstTemperature_;
    LastSample = lastSample_;
  }

  // Gives the test a blank picture of the new height, an empty log and a canvas bound to both.
  // Anything drawn or logged before is gone afterwards.
  void SetHeight(int height) {
    Options.ChartHeight = static_cast<quint16>(height);
    canvas_.reset();  // it paints on the old picture
    image_ = NewChartImage(800, height);
    log_.Clear();
    canvas_ = std::make_unique<GdiCanvas>(image_, &log_);
  }
  int B() const { return Options.ChartHeight - 80; }
  int BaseY() const { return B() - 20; }

  // The scales are computed anew at each call, so a change to Options between two drawings takes
  // effect without further steps.
  void Draw() {
    DrawExtraCurveScales(context_, *canvas_, kZone, kHeartRate, kAxisFont, kSecond, kThird, ComputeValueScales(),
                         kPlotWidth, BaseY());
  }
  // This variant is handed no colours, so the tests expect fixed ones from it.
  void DrawCompare() { DrawCompareExtraCurveScales(context_, *canvas_, kPlotWidth, BaseY(), ComputeValueScales()); }
  bool Has(const char* text) const { return log_.First(QString::fromUtf8(text)) != nullptr; }
  // A missing text fails the test but does not end it: the static empty entry keeps the returned
  // reference valid, and the remaining checks still run.
  const TextLogEntry& Entry(const char* text) const {
    const TextLogEntry* e = log_.First(QString::fromUtf8(text));
    static const TextLogEntry none;
    EXPECT_NE(e, nullptr) << text;
    return e ? *e : none;
  }

  static constexpr int kPlotWidth = 700;
  RenderContext context_;
  TextLog log_;
  QImage image_;
  // Declared after log_ and image_, so it is destroyed before the two objects it was given.
  std::unique_ptr<GdiCanvas> canvas_;

 private:
  // Being a member, it exists before SetUp writes to Options and is destroyed only after TearDown.
  OptionsGuard settings_;
  int32_t lastSample_ = 0;
  double firstTemperature_ = 0;
};

// Covers both sides of each threshold: up to a height of 400 the step is 200, up to 800 it is 100,
// and above that 50.
TEST_F(ExtraCurveScalesTest, PowerLabelStepFollowsTheChartHeight) {
  struct Case {
    int height;
    int step;
    const char* written;
    const char* notWritten;
  } cases[] = {
      {400, 200, "200", "100"},
      {401, 100, "100", "50"},
      {800, 100, "100", "50"},
      {801, 50, "50", "25"},
  };
  context_.View.PowerCurve = true;
  context_.View.HeartRateCurve = true;  // power is the only scale then
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    EXPECT_EQ(PowerLabelStep(c.height), c.step);
    SetHeight(c.height);
    Draw();
    EXPECT_TRUE(Has(c.written));
    EXPECT_FALSE(Has(c.notWritten));
    EXPECT_TRUE(Has("1200"));
    // Zero gets no label: step 200 gives 6 numbers and the caption, 7 entries, and step 50 gives
    // 25. A heart-rate scale drawn as well would raise the count.
    EXPECT_EQ(log_.Count(), 1 + 1200 / c.step);  // "Watt" and the numbers
    EXPECT_FALSE(Has("P/Min"));
    const TextLogEntry& watt = Entry("Watt");
    EXPECT_EQ(watt.X, kPlotWidth + 65);
    EXPECT_EQ(watt.Y, B() - 30);
    // TA_CENTER contains the bit of TA_RIGHT, so masking with it leaves just the horizontal
    // alignment.
    EXPECT_EQ(watt.Align & TA_CENTER, TA_LEFT);
    EXPECT_EQ(watt.Color, QColor(0, 0, 255));
  }
  // 600 W at H 800: U = 630 pixels for 1200 W.
  SetHeight(800);
  Draw();
  const TextLogEntry& label = Entry("600");
  EXPECT_EQ(label.X, kPlotWidth + 90);
  // 600 W is half of 1200 W, so the label belongs 315 pixels above the baseline at 700. The
  // further 8 pixels lift the text, and the other scales' numbers have the same shift.
  EXPECT_EQ(label.Y, 700 - 315 - 8);
  EXPECT_EQ(label.Align & TA_CENTER, TA_RIGHT);
}

TEST_F(ExtraCurveScalesTest, PowerNeedsAFormula) {
  context_.View.PowerCurve = true;
  // With formula 0 the power switch has no effect, so power does not push out the heart-rate scale
  // either.
  Options.PowerFormula = 0;
  context_.View.HeartRateCurve = true;
  Draw();
  EXPECT_FALSE(Has("Watt"));
  EXPECT_TRUE(Has("P/Min"));
}

TEST_F(ExtraCurveScalesTest, SpeedScaleMovesLeftWhenAnotherScaleIsShown) {
  context_.View.SpeedCurve = true;
  Draw();
  EXPECT_EQ(Entry("10").X, kPlotWidth + 85);
  EXPECT_EQ(Entry("10").Color, QColor(0, 0, 0));
  EXPECT_EQ(Entry("km/h").X, kPlotWidth + 87);
  EXPECT_EQ(Entry("km/h").Y, B() - 30);

  // Any one of these curves is enough to move the speed scale. Temperature and wind chill count
  // only because SetUp stored a measured value in sample 0.
  struct Other {
    const char* name;
    bool ViewSwitches::*item;
  } others[] = {
      {"heart rate", &ViewSwitches::HeartRateCurve},
      {"cadence", &ViewSwitches::CadenceCurve},
      {"temperature", &ViewSwitches::TemperatureCurve},
      {"wind chill", &ViewSwitches::WindChillCurve},
      {"slope", &ViewSwitches::SlopeCurve},
  };
  for (const Other& o : others) {
    SCOPED_TRACE(o.name);
    // Starting from cleared switches keeps the previous case's curve from moving the scale in this
    // one.
    context_.View = ViewSwitches{};
    context_.View.SpeedCurve = true;
    context_.View.*o.item = true;
    log_.Clear();
    Draw();
    // Speed 150 is the top label: 380 pixels above the baseline.
    const TextLogEntry& top = Entry("150");
    EXPECT_EQ(top.X, 85);
    EXPECT_EQ(top.Color, kThird);
    EXPECT_EQ(Entry("km/h").X, 85);
    // The caption stands 40 pixels above the top label's height: 450 - 380 - 40 = 30.
    EXPECT_EQ(Entry("km/h").Y, BaseY() - 380 - 40);
  }
  // Shown as a band below the chart, the slope leaves the right edge free.
  context_.View = ViewSwitches{};
  context_.View.SpeedCurve = true;
  context_.View.SlopeCurve = true;
  context_.View.SlopeDiagram = true;
  log_.Clear();
  Draw();
  EXPECT_EQ(Entry("10").X, kPlotWidth + 85);
}

TEST_F(ExtraCurveScalesTest, HeartRateLabelsFromMinusTenOnAreLeftOut) {
  context_.View.HeartRateCurve = true;
  // The axis still starts at -20 although its negative numbers are not written, so 0 lies above
  // the baseline: 20 * 380 / 220 rounds to 35, and the text is at 450 - 35 - 8 = 407.
  Options.HeartRateAxisMin = -20;
  Options.HeartRateAxisMax = 200;
  Options.HeartRateAxisStep = 10;
  Draw();
  EXPECT_FALSE(Has("-10"));
  EXPECT_FALSE(Has("-20"));
  const TextLogEntry& zero = Entry("0");
  EXPECT_EQ(zero.X, kPlotWidth + 90);
  // 20 beats above the minimum, 380 pixels for 220 beats.
  EXPECT_EQ(zero.Y, BaseY() - ChartRound(20 * 380.0 / 220) - 8);
  EXPECT_TRUE(Has("200"));
  EXPECT_EQ(Entry("P/Min").X, kPlotWidth + 57);
  EXPECT_EQ(Entry("P/Min").Color, kAxisFont);
}

// Heart rate wins the caption over cadence. Alone, the scale uses the axis font colour; next to
// speed it takes the heart-rate colour, and zone bands override that.
TEST_F(ExtraCurveScalesTest, HeartRateCaptionAndColour) {
  struct Case {
    bool heartRate, cadence, zones, speed;
    const char* caption;
    QColor colour;
  } cases[] = {
      {true, false, false, false, "P/Min", kAxisFont}, {false, true, false, false, "RPM", kAxisFont},
      {true, true, false, false, "P/Min", kAxisFont},  {true, false, false, true, "P/Min", kHeartRate},
      {true, false, true, true, "P/Min", kZone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    context_.View = ViewSwitches{};
    context_.View.HeartRateCurve = c.heartRate;
    context_.View.CadenceCurve = c.cadence;
    context_.View.SpeedCurve = c.speed;
    Options.ZoneBands = c.zones;
    log_.Clear();
    Draw();
    EXPECT_EQ(Entry(c.caption).Color, c.colour);
    EXPECT_EQ(Entry("200").Color, c.colour);
  }
}

TEST_F(ExtraCurveScalesTest, AxisWithoutRangeOrStepWritesNoLabels) {
  context_.View.HeartRateCurve = true;
  context_.View.SpeedCurve = true;
  // An empty range must give a scale of 0 instead of a division by zero. The captions are still
  // written, without numbers.
  Options.HeartRateAxisMin = Options.HeartRateAxisMax = 100;
  Options.SpeedAxisStep = 0;
  const ValueScales scales = ComputeValueScales();
  EXPECT_EQ(scales.HeartRateScale, 0.0);
  Draw();
  EXPECT_EQ(log_.Texts(), (QStringList{"P/Min", "km/h"}));
  // Without labels the speed caption stands 40 pixels above the baseline.
  EXPECT_EQ(Entry("km/h").Y, BaseY() - 40);
}

// With the default offset of 120 the formula is y = 270 - 5 t, which puts -30 at 420, 40 at 70 and
// 45 at 45.
TEST_F(ExtraCurveScalesTest, TemperatureScaleStopsAtTheTop) {
  context_.View.TemperatureCurve = true;
  // Defaults: y(t) = 470 - 80 - 5 t - 120; labels between 60 and 435.
  Draw();
  EXPECT_FALSE(Has("-35"));  // 445: too low
  EXPECT_EQ(Entry("-30").Y, 420 - 8);
  EXPECT_EQ(Entry("40").Y, 70 - 8);
  EXPECT_FALSE(Has("45"));  // 45: above the top
  EXPECT_EQ(Entry("40").X, kPlotWidth + 79);
  EXPECT_EQ(Entry("C").X, kPlotWidth + 79);
  EXPECT_EQ(Entry("C").Y, B() - 30);

  // With heart rate the numbers move inside and the unit sits over the top label.
  context_.View.HeartRateCurve = true;
  log_.Clear();
  Draw();
  // (Heart-rate numbers are multiples of 20; 35 is the temperature's.)
  EXPECT_EQ(Entry("35").X, kPlotWidth + 35);
  EXPECT_EQ(Entry("35").Color, kSecond);
  EXPECT_EQ(Entry("C").X, kPlotWidth + 35);
  // Next to another scale the unit follows the topmost number, 35 pixels above it, instead of
  // standing at the bottom.
  EXPECT_EQ(Entry("C").Y, 70 - 35);
}

// A recording without temperature (-40 is none) draws no temperature curve,
// so no scale claims one; a single measured value brings it back.
TEST_F(ExtraCurveScalesTest, NoTemperatureScaleWithoutTemperature) {
  // Samples 0 to 3 now count, so all four must lose their temperature before the scale may vanish.
  LastSample = 3;
  double kept[4];
  for (int i = 0; i <= 3; ++i) {
    kept[i] = Recording->Temperature[i];
    Recording->Temperature[i] = NoTemperature;
  }
  for (bool ViewSwitches::*curve : {&ViewSwitches::TemperatureCurve, &ViewSwitches::WindChillCurve}) {
    context_.View = ViewSwitches{};
    context_.View.*curve = true;
    log_.Clear();
    Draw();
    EXPECT_EQ(log_.Count(), 0) << log_.Texts().join(QLatin1Char(' ')).toStdString();
  }
  // One value in the middle of the range is enough; the first and last sample still have none.
  Recording->Temperature[2] = 12.5;
  context_.View = ViewSwitches{};
  context_.View.TemperatureCurve = true;
  log_.Clear();
  Draw();
  EXPECT_TRUE(Has("C"));
  EXPECT_TRUE(Has("-30"));
  // TearDown puts back sample 0 only, so samples 1 to 3 are restored here.
  for (int i = 0; i <= 3; ++i) Recording->Temperature[i] = kept[i];
}

TEST_F(ExtraCurveScalesTest, TemperatureScaleEntirelyAboveTheChart) {
  context_.View.TemperatureCurve = true;
  context_.View.HeartRateCurve = true;
  // Now y = 390 - 5 t - 1000, so even -35 degrees lands at -435, far above the picture.
  Options.TempCurveOffset = 1000;
  Draw();
  EXPECT_FALSE(Has("-35"));
  // No label: the unit and the axis end stand at the baseline.
  const TextLogEntry& unit = Entry("C");
  EXPECT_EQ(unit.X, kPlotWidth + 35);
  EXPECT_EQ(unit.Y, BaseY() - 35);
}

TEST_F(ExtraCurveScalesTest, WindChillCaption) {
  context_.View.WindChillCurve = true;
  Draw();
  EXPECT_EQ(Entry("WC").X, kPlotWidth + 92);
  EXPECT_EQ(Entry("WC").Y, B() - 13);
  EXPECT_EQ(Entry("WC").Color, QColor(128, 0, 0));

  context_.View.HeartRateCurve = true;
  log_.Clear();
  Draw();
  // This is 20 pixels above the height of the temperature unit, so the two captions do not share a
  // line.
  EXPECT_EQ(Entry("WC").Y, 70 - 55);

  // Comparison mode drops the wind-chill caption although its curve is still switched on.
  Options.CompareMode = true;
  log_.Clear();
  Draw();
  EXPECT_FALSE(Has("WC"));
}

TEST_F(ExtraCurveScalesTest, SlopeScale) {
  context_.View.SlopeCurve = true;
  // y(s) = 470 - 80 - 5.5 s - 140.
  Draw();
  // The formula comes to 250 - 5.5 s, so -30 lies at 250 + 165 = 415 and 30 at 85.
  EXPECT_EQ(Entry("-30").Y, 415 - 8);
  EXPECT_EQ(Entry("30").Y, 85 - 8);
  EXPECT_EQ(Entry("30").Color, kAxisFont);
  EXPECT_EQ(Entry("%").X, kPlotWidth + 79);

  context_.View.SpeedCurve = true;
  log_.Clear();
  Draw();
  // A negative number is looked up because a positive one such as 30 could also come from the
  // speed scale.
  EXPECT_EQ(Entry("-25").Color, QColor(128, 0, 0));

  // As a band below the chart it has no scale here.
  context_.View.SlopeDiagram = true;
  context_.View.SpeedCurve = false;
  log_.Clear();
  Draw();
  EXPECT_FALSE(Has("%"));
}

TEST_F(ExtraCurveScalesTest, ComparisonVariant) {
  context_.View.HeartRateCurve = true;
  context_.View.PowerCurve = true;
  context_.View.SpeedCurve = true;
  context_.View.TemperatureCurve = true;
  // At this offset -35 lies at 425, inside the limit of 435. Its absence below therefore comes
  // from where the comparison scale starts, not from lack of room.
  Options.TempCurveOffset = 140;  // y(t) = 250 - 5 t: -35 would fit
  WorkingColors.AxisFontColor = kAxisFont;
  DrawCompare();
  EXPECT_EQ(Entry("P/Min").Color, QColor(128, 0, 0));
  EXPECT_EQ(Entry("Watt").Color, QColor(0, 0, 128));  // not exclusive here
  EXPECT_FALSE(Has("-35"));
  EXPECT_EQ(Entry("-30").X, kPlotWidth + 35);
  EXPECT_EQ(Entry("-30").Color, QColor(0, 0, 0));
  EXPECT_EQ(Entry("km/h").X, 80);
  EXPECT_EQ(Entry("km/h").Color, QColor(0, 0, 128));
  EXPECT_FALSE(Has("WC"));

  // Cadence does not move the temperature numbers inside.
  context_.View = ViewSwitches{};
  context_.View.CadenceCurve = true;
  context_.View.TemperatureCurve = true;
  log_.Clear();
  DrawCompare();
  EXPECT_EQ(Entry("-30").X, kPlotWidth + 79);
  EXPECT_TRUE(Has("RPM"));

  // The normal scale starts at -35.
  log_.Clear();
  Draw();
  EXPECT_TRUE(Has("-35"));
}

// Runs without the fixture, so it saves and restores Options itself. Heart rate and speed count
// from their axis minimum, as in 450 - (140 - 40) * 2 = 250, while power counts from zero: 450 -
// 300 * 0.3 = 360.
TEST(CurvePositions, Formulas) {
  const TOptions saved = Options;
  InitDefaults(Options);
  Options.ChartHeight = 550;
  Options.BottomMargin = 80;
  Options.HeartRateAxisMin = 40;
  Options.SpeedAxisMin = 5;
  EXPECT_EQ(HeartRateCurveY(140, 450, 2.0), 250);
  EXPECT_EQ(SpeedCurveY(25, 450, 2.5), 400);
  EXPECT_EQ(PowerCurveY(300, 450, 0.3), 360);
  EXPECT_EQ(TemperatureCurveY(10), 470 - 80 - 50 - 120);
  EXPECT_EQ(SlopeCurveY(-4), 470 - 80 + 22 - 140);
  // Halves go to the even neighbour.
  EXPECT_EQ(HeartRateCurveY(40.5, 450, 1.0), 450);
  // The exact height is 448.5; rounding halves up would give 449.
  EXPECT_EQ(HeartRateCurveY(41.5, 450, 1.0), 448);
  Options = saved;
}

// Adds a comparison recording of five samples, 100 pixels apart, with constant altitude and heart
// rate. Sample 1 has no temperature, which leaves a gap in that curve.
class CompareSampleCurvesTest : public ExtraCurveScalesTest {
 protected:
  void SetUp() override {
    ExtraCurveScalesTest::SetUp();
    AllocateRecordingModel();
    // Noted before the recording is ensured, so TearDown releases it only if it did not exist
    // beforehand.
    hadCompare_ = CompareRecording != nullptr;
    EnsureCompareRecording();
    WorkBuffer.Allocate();
    for (int k = 0; k < 5; ++k) {
      // The position of sample k is stored at index k + 1, so sample 3 lies at x = 350.
      WorkBuffer.X[k + 1] = 50 + 100 * k;
      CompareRecording->Altitude[k] = 500;
      CompareRecording->Temperature[k] = 10 + k;
      CompareRecording->HeartRate[k] = 120;
      CompareRecording->Comment[k].clear();
    }
    CompareRecording->Temperature[1] = NoTemperature;
    Options.AltitudeScale = 0.1;
    Options.AltitudeFloorOffset = 0;
  }
  void TearDown() override {
    // The comments are cleared while the recording still exists, since it may be released two
    // lines further down.
    for (int k = 0; k < 5; ++k) CompareRecording->Comment[k].clear();
    WorkBuffer.Release();
    if (!hadCompare_) ReleaseCompareRecording();
    ExtraCurveScalesTest::TearDown();
  }
  // Counts over the full height and includes both column x0 and column x1.
  int CountColour(const QColor& colour, int x0, int x1) {
    QImage& image = canvas_->Image();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = x0; x <= x1; ++x)
        if (image.pixel(x, y) == (colour.rgb() | 0xFF000000u)) ++n;
    return n;
  }
  // Draws one sample only. Its curve segment runs from the previous sample to this one, so index 4
  // covers x = 350 to 450.
  void DrawSample(int index) {
    DrawCompareSampleCurves(context_, *canvas_, index, BaseY(), BaseY() - 1, 800, ComputeValueScales(), WorkBuffer,
                            kPlotWidth);
  }

 private:
  bool hadCompare_ = false;
};

TEST_F(CompareSampleCurvesTest, CommentsShownOnlyWhenMeaningful) {
  Options.CompareComments = true;
  // A comment that starts with a semicolon and one that is a lone x between blanks must both leave
  // no entry.
  CompareRecording->Comment[1] = QStringLiteral(";intern");
  CompareRecording->Comment[2] = QStringLiteral(" x ");
  CompareRecording->Comment[3] = QStringLiteral("Gipfel");
  for (int i = 1; i <= 3; ++i) DrawSample(i);
  EXPECT_EQ(log_.Texts(), QStringList{QStringLiteral("Gipfel")});
  const TextLogEntry& e = Entry("Gipfel");
  EXPECT_EQ(e.X, 350 - 4);
  EXPECT_EQ(e.Y, AltitudeLabelY(800, BaseY()) - 15);
  // The log holds angles in tenths of a degree, while the option holds whole degrees.
  EXPECT_EQ(e.AngleTenths, Options.LabelAngle * 10);
  EXPECT_EQ(e.Color, QColor(0, 0, 255));

  // Switched off by the tool button.
  Options.CompareComments = false;
  log_.Clear();
  DrawSample(3);
  EXPECT_EQ(log_.Count(), 0);
}

TEST_F(CompareSampleCurvesTest, TemperatureSegmentNeedsBothValues) {
  context_.View.TemperatureCurve = true;
  const QColor red(255, 0, 0);
  DrawSample(1);  // 10 -> none
  DrawSample(2);  // none -> 12
  EXPECT_EQ(CountColour(red, 0, 799), 0);
  DrawSample(4);  // 13 -> 14
  // The segment spans about 100 columns, so more than 50 red pixels show a real line and not stray
  // dots.
  EXPECT_GT(CountColour(red, 350, 450), 50);
  EXPECT_EQ(CountColour(red, 0, 340), 0);
}

TEST_F(CompareSampleCurvesTest, HeartRateColourFollowsTheBackground) {
  context_.View.HeartRateCurve = true;
  DrawSample(1);
  EXPECT_GT(CountColour(QColor(255, 255, 0), 50, 150), 50);
  Options.CompareWhiteBackground = true;
  // The yellow segment of sample 1 is still in the picture, but sample 2 has its own columns, 150
  // to 250.
  DrawSample(2);
  EXPECT_GT(CountColour(QColor(128, 128, 128), 150, 250), 50);
  // Sample 0 has no segment.
  Options.CompareWhiteBackground = false;
  // A blank picture is needed here, or the yellow pixels drawn for sample 1 would be counted
  // again.
  SetHeight(550);
  DrawSample(0);
  EXPECT_EQ(CountColour(QColor(255, 255, 0), 0, 799), 0);
}

}  // namespace
