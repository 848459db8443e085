/*
 * Checks how colour numbers turn into colours and how the chart's working colours, fonts and
 * status texts follow from global settings. PaletteIndexToColor and BackgroundStyleToColor return
 * a colour but can also set Options.GradientFill and LayerPictureIndex as a side effect.
 * ComputeWorkingColors maps many entries of Options.Colors in a fixed order, so those side effects
 * add up and the order decides which layer picture remains. The tests therefore reset both
 * switches before each result they compare.
 */
#include "render/palette.h"

#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "render/render_context.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// SetUp has to allocate the model before it reads RecordingInfo->Interval, and it saves the
// globals before a test can change them. LayerPictureIndex is not saved: it starts at 0 and goes
// back to 0.
class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    settings_.emplace();
    savedLastSample_ = LastSample;
    savedInterval_ = RecordingInfo->Interval;
    InitDefaults(Options);
    LayerPictureIndex = 0;
  }
  void TearDown() override {
    settings_.reset();
    LastSample = savedLastSample_;
    RecordingInfo->Interval = savedInterval_;
    LayerPictureIndex = 0;
  }

 private:
  // Optional, so that the guard is built inside SetUp after the model exists, and ends at the
  // start of TearDown instead of with the fixture object.
  std::optional<OptionsGuard> settings_;
  int32_t savedLastSample_ = 0;
  uint16_t savedInterval_ = 0;
};

const QColor kBlack(0, 0, 0), kMaroon(128, 0, 0), kGreen(0, 128, 0), kNavy(0, 0, 128), kPurple(128, 0, 128),
    kGrey(128, 128, 128), kSilver(192, 192, 192), kRed(255, 0, 0), kLime(0, 255, 0), kYellow(255, 255, 0),
    kBlue(0, 0, 255), kFuchsia(255, 0, 255), kAqua(0, 255, 255), kWhite(255, 255, 255);

}  // namespace

// Numbers 0 to 14 are plain colours, with 13 repeating the grey of 5. From 15 to 25 the colour is
// white and the palette mapping turns the gradient on; 21 to 25 also choose layer picture number -
// 20, so 23 gives 3. The background mapping returns the same colours there, but leaves the
// gradient alone and sets the layer only in 3D.
TEST_F(PaletteTest, BothMappingsOverEveryNumberWithTheirSwitches) {
  struct Case {
    int number;
    QColor palette;
    bool gradient;     // PaletteIndexToColor sets GradientFill
    int paletteLayer;  // ... and LayerPictureIndex (0 = untouched)
    QColor background;
    int background3DLayer;  // BackgroundStyleToColor with the 3D item checked
  } cases[] = {
      {0, kBlack, false, 0, kBlack, 0},
      {1, kMaroon, false, 0, kMaroon, 0},
      {2, kGreen, false, 0, kGreen, 0},
      {3, kNavy, false, 0, kNavy, 0},
      {4, kPurple, false, 0, kPurple, 0},
      {5, kGrey, false, 0, kGrey, 0},
      {6, kSilver, false, 0, kSilver, 0},
      {7, kRed, false, 0, kRed, 0},
      {8, kLime, false, 0, kLime, 0},
      {9, kYellow, false, 0, kYellow, 0},
      {10, kBlue, false, 0, kBlue, 0},
      {11, kFuchsia, false, 0, kFuchsia, 0},
      {12, kAqua, false, 0, kAqua, 0},
      {13, kGrey, false, 0, kGrey, 0},
      {14, kWhite, false, 0, kWhite, 0},
      {15, kWhite, true, 0, kWhite, 0},
      {16, kWhite, true, 0, kWhite, 0},
      {17, kWhite, true, 0, kWhite, 0},
      {18, kWhite, true, 0, kWhite, 0},
      {19, kWhite, true, 0, kWhite, 0},
      {20, kWhite, true, 0, kWhite, 0},
      {21, kWhite, true, 1, kWhite, 1},
      {22, kWhite, true, 2, kWhite, 2},
      {23, kWhite, true, 3, kWhite, 3},
      {24, kWhite, true, 4, kWhite, 4},
      {25, kWhite, true, 5, kWhite, 5},
      // Beyond the defined range: the chosen defaults, black and white.
      {26, kWhite, true, 0, kWhite, 0},
      {27, kBlack, false, 0, kWhite, 0},
  };
  // Without the resets a switch set by one number would still be on for the next: the layer 5 of
  // number 25 would show up at 26.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    Options.GradientFill = false;
    LayerPictureIndex = 0;
    EXPECT_EQ(PaletteIndexToColor(c.number), c.palette);
    EXPECT_EQ(Options.GradientFill, c.gradient);
    EXPECT_EQ(LayerPictureIndex, c.paletteLayer);

    Options.GradientFill = false;
    LayerPictureIndex = 0;
    EXPECT_EQ(BackgroundStyleToColor(c.number, false), c.background);
    EXPECT_EQ(LayerPictureIndex, 0);
    EXPECT_FALSE(Options.GradientFill);
    // Needs no reset before it, because the call without 3D has just been shown to leave both
    // switches untouched.
    EXPECT_EQ(BackgroundStyleToColor(c.number, true), c.background);
    EXPECT_EQ(LayerPictureIndex, c.background3DLayer);
    EXPECT_FALSE(Options.GradientFill);
  }
  // A caller's own default wins outside the range.
  EXPECT_EQ(PaletteIndexToColor(200, kBlue), kBlue);
  // Negative numbers count as outside the range too.
  EXPECT_EQ(PaletteIndexToColor(-1, kBlue), kBlue);
  // 26 is already outside for the background mapping, so the caller's default applies, while the
  // palette mapping still treats 26 as a white gradient.
  EXPECT_EQ(BackgroundStyleToColor(26, false, kLime), kLime);
}

// 23 sets the gradient and layer 3. Neither the plain 3 nor the gradient 17, which has no picture,
// takes the layer back, and a plain background in 3D doesn't either. Whoever needs a fresh answer
// must clear both switches first.
TEST_F(PaletteTest, SwitchesAreSetButNeverCleared) {
  Options.GradientFill = false;
  LayerPictureIndex = 0;
  PaletteIndexToColor(23);
  PaletteIndexToColor(3);
  PaletteIndexToColor(17);
  EXPECT_TRUE(Options.GradientFill);
  EXPECT_EQ(LayerPictureIndex, 3);
  BackgroundStyleToColor(4, true);
  EXPECT_EQ(LayerPictureIndex, 3);
}

// Entry 13 holds 14 and not 13, since 13 would give the same grey as the 5 in entry 18. All values
// stay below 15, which is why the gradient must still be off and the layer 0 at the end.
TEST_F(PaletteTest, WorkingColoursTakeEachFieldFromItsOwnEntry) {
  // Every entry a different plain colour, so a swapped entry shows.
  Options.Colors = {0, 1, 2, 3, 4, 0, 6, 0, 8, 9, 10, 11, 12, 14, 7, 0, 0, 0, 5};
  RenderContext context;
  // Fonts already set in the context are kept and copied into WorkingColors; only a context
  // without them gets the defaults.
  context.AxisFont.Color = QColor(1, 2, 3);
  context.AxisFont.Font = QFont(QStringLiteral("Arial"));
  context.AxisFont.Font.setPointSize(11);
  context.CommentFont.Color = QColor(4, 5, 6);
  context.CommentFont.Font = QFont(QStringLiteral("Times"));
  ComputeWorkingColors(context);
  const TWorkingColors& w = WorkingColors;
  EXPECT_EQ(w.AxisColor, kBlack);              // entry 0
  EXPECT_EQ(w.MaxAltitudeColor, kMaroon);      // entry 1
  EXPECT_EQ(w.GridColor, kGreen);              // entry 2
  EXPECT_EQ(w.BackgroundColor, kNavy);         // entry 3
  EXPECT_EQ(w.LegendFillColor, kPurple);       // entry 4
  EXPECT_EQ(w.FillColor, kSilver);             // entry 6
  EXPECT_EQ(w.HeartRateColor, kLime);          // entry 8
  EXPECT_EQ(w.ProfileLineColor, kYellow);      // entry 9
  EXPECT_EQ(w.SurfaceColorB, kBlue);           // entry 10
  EXPECT_EQ(w.SurfaceColorC, kFuchsia);        // entry 11
  EXPECT_EQ(w.SurfaceColorD, kAqua);           // entry 12
  EXPECT_EQ(w.ThirdCurveColor, kWhite);        // entry 13
  EXPECT_EQ(w.SecondCurveColor, kRed);         // entry 14
  EXPECT_EQ(w.ZoneModeHeartRateColor, kGrey);  // entry 18
  EXPECT_EQ(w.AxisFontColor, QColor(1, 2, 3));
  EXPECT_EQ(w.CommentFontColor, QColor(4, 5, 6));
  EXPECT_EQ(w.AxisFontName, QStringLiteral("Arial"));
  EXPECT_EQ(w.AxisFontSize, 11);
  EXPECT_EQ(w.CommentFontName, QStringLiteral("Times"));
  EXPECT_FALSE(Options.GradientFill);
  EXPECT_EQ(LayerPictureIndex, 0);
}

// The last mapped entry that has a picture wins. With 22 in entry 6 and 24 in entry 13 the layer
// is 4, swapped it is 2, and with a plain 3 in entry 13 the fill's 2 stays. In 3D a background of
// 25 gives 5, until a fill of 21 replaces it with 1.
TEST_F(PaletteTest, LaterEntriesDecideTheLayerPicture) {
  struct Case {
    int entry6, entry13, entry3;
    bool threeD;
    int layer;
    bool gradient;
  } cases[] = {
      // Fill (8th mapped) before the third curve colour (14th mapped).
      {22, 24, 14, false, 4, true},
      {24, 22, 14, false, 2, true},
      {22, 3, 14, false, 2, true},
      // The background style comes first and only counts in 3D.
      {7, 3, 25, false, 0, false},
      {7, 3, 25, true, 5, false},
      {21, 3, 25, true, 1, true},
      // A gradient without a layer picture.
      {16, 3, 14, false, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entry6 << "/" << c.entry13 << "/" << c.entry3 << "/" << c.threeD);
    // GradientFill is part of Options and goes back to off here; LayerPictureIndex is a global of
    // its own and needs its own reset.
    InitDefaults(Options);
    LayerPictureIndex = 0;
    Options.Colors[6] = c.entry6;
    Options.Colors[13] = c.entry13;
    Options.Colors[3] = c.entry3;
    RenderContext context;
    context.View.ThreeD = c.threeD;
    ComputeWorkingColors(context);
    EXPECT_EQ(LayerPictureIndex, c.layer);
    EXPECT_EQ(Options.GradientFill, c.gradient);
    EXPECT_EQ(WorkingColors.BackgroundColor, c.entry3 >= 14 ? kWhite : kNavy);
  }
}

// The axis font comes from AnnotationFont, the comment font from HeadingFont and the title font
// from TitleFont.
TEST_F(PaletteTest, DefaultFontsComeFromTheLooseSettings) {
  LooseSettings.AnnotationFont = {QStringLiteral("Verdana"), 8, 0x0000FF, true, false};
  RenderContext context;
  ComputeWorkingColors(context);
  EXPECT_EQ(WorkingColors.AxisFontName, QStringLiteral("Verdana"));
  EXPECT_EQ(WorkingColors.AxisFontSize, 8);
  EXPECT_EQ(WorkingColors.AxisFontColor, kRed);  // 0x00BBGGRR
  // The defaults are written into the context itself, not only into WorkingColors.
  EXPECT_TRUE(context.AxisFont.Font.bold());
  EXPECT_EQ(context.CommentFont.Family(), LooseSettings.HeadingFont.Name);
  EXPECT_EQ(context.TitleFont.PointSize(), LooseSettings.TitleFont.Size);
}

// LastSample is an index, so the count is one more: 100 gives 101 points, and -1 stands for an
// empty recording with 0.
TEST_F(PaletteTest, StatusTextsCountSamplesAndShowTheInterval) {
  struct Case {
    int lastSample;
    int interval;
    const char* points;
    const char* interval_text;
  } cases[] = {
      {100, 30, "Punkte: 101", "HRM-Intervall: 30 sek"},
      {-1, 5, "Punkte: 0", "HRM-Intervall: 5 sek"},
      {0, 0, "Punkte: 1", "HRM-Intervall: 0 sek"},
  };
  for (const auto& c : cases) {
    LastSample = c.lastSample;
    RecordingInfo->Interval = c.interval;
    RenderContext context;
    QStringList sunk;
    // The sink records each text as it is sent, so the comparison below also fixes the order,
    // panel 3 before panel 4, and that nothing else is sent.
    context.PanelSink = [&](int panel, const QString& text) { sunk << QString::number(panel) + ":" + text; };
    ShowChartStatusTexts(context);
    EXPECT_EQ(context.PanelText(3), QString::fromUtf8(c.points));
    EXPECT_EQ(context.PanelText(4), QString::fromUtf8(c.interval_text));
    EXPECT_EQ(sunk, QStringList({QStringLiteral("3:") + QString::fromUtf8(c.points),
                                 QStringLiteral("4:") + QString::fromUtf8(c.interval_text)}));
  }
}
