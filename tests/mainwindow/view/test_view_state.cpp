/*
 * Checks the chart's coordinate mapping, the lookup of samples by position, and how the form
 * redraws its picture and switches its commands. The mapping tests work on plain ViewMapping
 * values. The fixture tests share the global recording model and Options, which they fill before
 * calling the code under test. SetUp allocates the model first, then a test builds the form if it
 * needs one, and TearDown takes them down in the opposite order.
 */
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/view_state.h"
#include "model/make_free.h"
#include "model/recording_model.h"
#include "render/profile_chart.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QTemporaryDir>
#include <cmath>
#include <optional>

namespace {

// A ride of Samples samples, 0.25 km and 60 s apart, rolling between 200 and
// 300 m.
void FillRide(int samples) {
  // LastSample is an inclusive index, so 10 samples give 9 and a total distance of 0.25 * 9 = 2.25
  // km. Cadence and power are not touched, so values a test put there survive another fill.
  LastSample = samples - 1;
  for (int k = 0; k < samples; ++k) {
    Recording->Distance[k] = 0.25 * k;
    Recording->Seconds[k] = 60 * k;
    Recording->Altitude[k] = 250 + int(50 * std::sin(k / 5.0));
    // The minute wraps at 60, so the clock text repeats from sample 60 on while Seconds keeps
    // growing.
    Recording->TimeText[k] = QStringLiteral("10:%1:00").arg(k % 60, 2, 10, QLatin1Char('0'));
    Recording->HeartRate[k] = 130;
  }
  RecordingInfo->Distance = 0.25 * (samples - 1);
  RecordingInfo->StartTime = QStringLiteral("10:00:00");
  Options.RecordingLoaded = true;
}

class ViewStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    settings_.emplace();
  }
  void TearDown() override {
    // The form goes first, while the model is still allocated. The guard is released last, so it
    // spans the whole life of both.
    form.reset();
    MakeFree();
    settings_.reset();
  }
  // Separate from SetUp so that tests of the free functions run without a form. The fake dialog
  // service already exists by then, being a member of the fixture.
  void MakeForm() { form = std::make_unique<TFormTrailvex>(); }

  FakeDialogService dialogs;
  std::unique_ptr<TFormTrailvex> form;

 private:
  std::optional<OptionsGuard> settings_;
};

}  // namespace

TEST(ViewMappingTest, PixelsAndPositionsBothWays) {
  ViewMapping distance;
  distance.PixelsPerKm = 70;
  distance.ViewStart = 2;
  distance.TimeViewStart = 999;  // not used over distance
  struct Case {
    int x;
    double km;
  };
  // Kilometre 2 lies at pixel 50, the left edge of the plot. Pixel 120 is 70 pixels further, which
  // is 1 km, and pixel 15 lies left of the edge: 2 + (15 - 50) / 70 = 1.5.
  const Case cases[] = {{50, 2.0}, {120, 3.0}, {190, 4.0}, {15, 1.5}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(PixelToPosition(c.x, distance), c.km) << c.x;
    EXPECT_EQ(PositionToPixel(c.km, distance), c.x) << c.km;
  }

  ViewMapping time;
  time.TimeAxis = true;
  time.PixelsPerKm = 0.5;  // pixels per second
  time.TimeViewStart = 600;
  time.ViewStart = 99;
  // (150 - 50) / 0.5 + 600 = 800 s. ViewStart is set to 99 so that using the distance start by
  // mistake would show.
  EXPECT_DOUBLE_EQ(PixelToPosition(150, time), 800.0);
  EXPECT_EQ(PositionToPixel(800, time), 150);
  // Halves round to even, as everywhere in the chart.
  EXPECT_EQ(PositionToPixel(601, time), 50);
  // 603 s lies 1.5 pixels right of 50 and goes up to 52, while 601 s lies 0.5 pixels right and
  // goes down to 50. Rounding halves up would give 51 for 601 s.
  EXPECT_EQ(PositionToPixel(603, time), 52);
}

TEST(ViewMappingTest, AltitudeRows) {
  ViewMapping view;
  view.ChartHeight = 550;
  view.BottomMargin = 30;
  view.AltitudeScale = 0.5;
  view.AltitudeFloorOffset = 0;
  // Altitude 0 sits 20 pixels above the bottom margin: 550 - 30 - 20 = 500, less 100 m * 0.5 =
  // 450. An offset of 40 pixels moves the row down to 490.
  EXPECT_EQ(AltitudeToPixel(100, view), 450);
  EXPECT_EQ(PixelToAltitude(450, view), 100);
  view.AltitudeFloorOffset = 40;  // floor at 80 m
  EXPECT_EQ(AltitudeToPixel(100, view), 490);
  EXPECT_EQ(PixelToAltitude(490, view), 100);
}

TEST(ViewMappingTest, ZeroRangeAndZeroScaleGiveFiniteResults) {
  EXPECT_EQ(PixelsPerUnit(800, 5.0, 5.0), 0.0);
  EXPECT_EQ(PixelsPerUnit(800, 6.0, 5.0), 0.0);
  // 100 of the 800 pixels are not part of the plot, so 700 pixels cover 10 units. Empty and
  // reversed ranges give 0 instead of a division by zero or a negative scale.
  EXPECT_DOUBLE_EQ(PixelsPerUnit(800, 0.0, 10.0), 70.0);
  ViewMapping view;
  view.ViewStart = 5;
  const double p = PixelToPosition(400, view);
  EXPECT_TRUE(std::isfinite(p));
  // With a scale of 0 each pixel maps to the start of the view, and each altitude to the floor
  // row, 550 - 20 = 530.
  EXPECT_EQ(p, 5.0);
  EXPECT_EQ(PixelToAltitude(100, view), 0);
  view.ChartHeight = 550;
  EXPECT_EQ(AltitudeToPixel(1000, view), 530);
}

TEST_F(ViewStateTest, SampleUnderAPosition) {
  FillRide(10);
  EXPECT_EQ(SampleAtPosition(0.0, false), 0);
  // The result is the first sample at or after the position: 0.3 km falls between samples 1 (0.25)
  // and 2 (0.5). Past the last sample, or with no samples, it is -1.
  EXPECT_EQ(SampleAtPosition(0.3, false), 2);
  EXPECT_EQ(SampleAtPosition(0.5, false), 2);
  EXPECT_EQ(SampleAtPosition(5.0, false), -1);
  EXPECT_EQ(SampleAtPosition(61, true), 2);
  LastSample = -1;
  EXPECT_EQ(SampleAtPosition(0.0, false), -1);
}

TEST_F(ViewStateTest, FullDistanceOfAShiftedProfile) {
  FillRide(10);
  // Deliberately different from the last sample's 2.25 km, to show which source is used. Once the
  // first sample no longer starts at 0, the last sample's distance counts: 4.75 km.
  RecordingInfo->Distance = 7.0;
  EXPECT_DOUBLE_EQ(FullRecordingDistance(), 7.0);
  for (int k = 0; k <= LastSample; ++k) Recording->Distance[k] += 2.5;
  EXPECT_DOUBLE_EQ(FullRecordingDistance(), 2.5 + 0.25 * 9);
}

TEST_F(ViewStateTest, WholeTimeRangeDropsTrailingZeroSamples) {
  struct Case {
    int sourceType;
    int zeroSampleOne;  // seconds of sample 1
    int trailingZeros;
    int lastAfter;
    int total;
  };
  const Case cases[] = {
      {5, 60, 0, 9, 540}, {5, 60, 1, 8, 480}, {5, 60, 2, 7, 420}, {3, 60, 2, 9, 420},  // text data keeps its samples
      {5, 0, 2, 9, 420},  // sample 1 without seconds keeps them too
  };
  for (const Case& c : cases) {
    // Refilled for each case, because the call below can lower LastSample and the case itself
    // zeroes some seconds.
    FillRide(10);
    Options.DataSourceType = quint8(c.sourceType);
    Recording->Seconds[1] = c.zeroSampleOne;
    // Two zeros clear samples 9 and 8, leaving sample 7 at 7 * 60 = 420 s as the end. That total
    // holds even where LastSample stays 9.
    for (int k = 0; k < c.trailingZeros; ++k) Recording->Seconds[9 - k] = 0;
    SetWholeTimeRange();
    EXPECT_EQ(LastSample, c.lastAfter) << c.sourceType << "/" << c.trailingZeros;
    EXPECT_EQ(Options.TimeViewEnd, c.total);
    EXPECT_EQ(Options.TotalSeconds, c.total);
    EXPECT_EQ(Options.TimeViewStart, 0);
  }
}

TEST_F(ViewStateTest, IniGraphDrawsThroughTheRenderer) {
  MakeForm();
  FillRide(41);
  Options.ChartWidth = 800;
  Options.ChartHeight = 500;
  Options.ViewStart = 0;
  Options.ViewEnd = 10;
  Options.TimeAxis = false;
  // -1 marks the scale as not computed; drawing replaces it with (800 - 100) / 10 = 70. The
  // emptied bitmap likewise proves that the picture is made anew.
  Options.PixelsPerKm = -1;
  ChartBitmap = QImage();
  form->IniGraphNow();
  EXPECT_TRUE(form->ProfileRedrawn);
  EXPECT_DOUBLE_EQ(Options.PixelsPerKm, 70.0);
  EXPECT_EQ(ChartBitmap.size(), QSize(800, 500));
  EXPECT_EQ(form->ProfilPicture().size(), QSize(800, 500));
  EXPECT_EQ(form->Profil->size(), QSize(800, 500));
  EXPECT_EQ(Options.CrosshairX, -1);
}

TEST_F(ViewStateTest, IniGraphDoesNothingWhileAnAnimationRuns) {
  MakeForm();
  FillRide(41);
  Options.ViewEnd = 10;
  Options.PixelsPerKm = -1;
  form->AnimationRunning = true;
  // An arbitrary value that a redraw would reset to -1, so finding 17 afterwards shows the call
  // returned early.
  Options.CrosshairX = 17;
  form->IniGraphNow();
  EXPECT_FALSE(form->ProfileRedrawn);
  EXPECT_EQ(Options.PixelsPerKm, -1);
  EXPECT_EQ(Options.CrosshairX, 17);
  EXPECT_TRUE(form->ProfilPicture().isNull());
}

TEST_F(ViewStateTest, WithoutARecordingThePictureIsBlank) {
  MakeForm();
  Options.RecordingLoaded = false;
  Options.ChartWidth = 300;
  Options.ChartHeight = 200;
  Options.PixelsPerKm = -1;
  form->IniGraphNow();
  EXPECT_EQ(Options.PixelsPerKm, -1);
  const QImage& picture = form->ProfilPicture();
  ASSERT_EQ(picture.size(), QSize(300, 200));
  EXPECT_EQ(picture.pixel(150, 100), qRgb(255, 255, 255));
  // F5 without a recording: nothing happens.
  form->ProfileRedrawn = false;
  form->Command(QStringLiteral("Aktualisieren1"))->trigger();
  EXPECT_FALSE(form->ProfileRedrawn);
}

TEST_F(ViewStateTest, BackgroundPictureAndYearTabs) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QImage red(40, 20, QImage::Format_RGB32);
  red.fill(qRgb(255, 0, 0));
  const QString path = folder.path() + QStringLiteral("/bg.png");
  ASSERT_TRUE(red.save(path));

  MakeForm();
  Options.RecordingLoaded = false;
  Options.ChartWidth = 120;
  Options.ChartHeight = 80;
  Options.BackgroundActive = true;
  Options.BackgroundPicturePath = path;
  Options.ResampleMode = 1;
  LooseSettings.BackgroundSaturation = 12;
  form->ProofMode(true);
  // The picture is brightened by the saturation value as it is loaded.
  EXPECT_EQ(form->ProfilPicture().pixel(60, 40), qRgb(255, 12, 12));
  EXPECT_EQ(form->LoadedBackgroundPath, path);
  // isHidden reads the label's own flag; isVisible would be false here because the form is never
  // shown.
  EXPECT_FALSE(form->lblWater->isHidden());
  EXPECT_EQ(form->lblWater->text(), QStringLiteral("H: 12"));

  // The same picture under a name that differs only in case is not reloaded.
  form->BackgroundPicture.fill(qRgb(0, 0, 255));
  // Needs a case-sensitive file system, since QFile::copy refuses an existing target. The blue
  // fill exists only in memory, so seeing blue below proves that no file was read again.
  ASSERT_TRUE(QFile::copy(path, folder.path() + QStringLiteral("/BG.PNG")));
  Options.BackgroundPicturePath = folder.path() + QStringLiteral("/BG.PNG");
  form->ProofMode(false);
  EXPECT_EQ(form->ProfilPicture().pixel(60, 40), qRgb(0, 0, 255));

  // A year tab always starts from a blank picture.
  {
    // Keeps the tab change from running its handlers; the block ends before ProofMode, which then
    // has to notice the new tab itself.
    const QSignalBlocker quiet(form->TabSet1);
    form->TabSet1->setCurrentIndex(1);
  }
  form->ProofMode(true);
  EXPECT_EQ(form->ProfilPicture().pixel(60, 40), qRgb(255, 255, 255));
}

TEST_F(ViewStateTest, ProofModeEnablesChannelButtons) {
  MakeForm();
  FillRide(20);
  for (int k = 1; k < 19; ++k) Recording->Cadence[k] = 80;
  Options.TimeAxis = false;
  // Both buttons start disabled, so an enabled one can only come from ProofMode.
  form->EnableCommand(QStringLiteral("RxSpeedButton19"), false);
  form->EnableCommand(QStringLiteral("RxSpeedButton20"), false);
  form->ProofMode(false);
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("RxSpeedButton20")));
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("RxSpeedButton19")));  // no power
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("SpeedItem17")));
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("SpeedItem14")));

  // When the condition ends the items go off again: over time the distance
  // axis cannot be fixed, and a recording without cadence has no cadence curve.
  Options.TimeAxis = true;
  for (int k = 0; k < 20; ++k) Recording->Cadence[k] = 0;
  for (int k = 1; k < 19; ++k) Recording->Power[k] = 200;
  form->ProofMode(false);
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("SpeedItem17")));
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("SpeedItem14")));
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("RxSpeedButton20")));
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("RxSpeedButton19")));
  // Back on the distance axis without power, "Zeitachsentyp" and the power
  // button go off as well.
  Options.TimeAxis = false;
  for (int k = 0; k < 20; ++k) Recording->Power[k] = 0;
  form->ProofMode(false);
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("SpeedItem14")));
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("RxSpeedButton19")));
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("SpeedItem17")));

  // While view updates are off only the snapshot menu is refreshed.
  form->EnableCommand(QStringLiteral("SpeedItem17"), false);
  // The distance axis would switch SpeedItem17 on again, as it did above, so its staying off shows
  // that the update was skipped.
  form->ViewUpdatesEnabled = false;
  form->ProofMode(false);
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("SpeedItem17")));
}
