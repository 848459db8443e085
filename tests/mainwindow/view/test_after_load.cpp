/*
 * Checks what the main form shows and stores once a recording has been loaded. Most tests fill the
 * global recording with made-up samples, call AfterProfileLoaded on a real form, and then read
 * back labels, command states, images and the global Options. The model, the options and the form
 * are shared state, so the fixture builds them in a fixed order and takes them down in reverse.
 * Two tests at the start need no form and check the text rules by themselves.
 */
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/after_load.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "model/track_points.h"
#include "platform/format_settings.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>
#include <QScrollArea>
#include <QTabBar>
#include <algorithm>
#include <optional>

namespace {

// A ride of Samples samples spaced KmStep apart, one minute each, heart rate
// 120..140, climbing 2 m per sample.
void FillRecording(int samples, double kmStep) {
  // LastSample is an inclusive index, so 100 samples give 99 and loops over the recording run to k
  // <= LastSample. The arrays must already be allocated.
  LastSample = samples - 1;
  for (int k = 0; k < samples; ++k) {
    Recording->Distance[k] = kmStep * k;
    Recording->Seconds[k] = 60 * k;
    Recording->Altitude[k] = 200 + 2 * k;
    // Counts minutes from 09:00, so sample 75 reads 10:15:00.
    Recording->TimeText[k] =
        QStringLiteral("%1:%2:00").arg(9 + k / 60, 2, 10, QLatin1Char('0')).arg(k % 60, 2, 10, QLatin1Char('0'));
    Recording->HeartRate[k] = quint16(120 + k % 21);
    Recording->Speed[k] = 25;
    Recording->Temperature[k] = 18;
  }
  THRMGenType& info = *RecordingInfo;
  // There is one gap fewer than samples: 100 samples at 0.25 km give 24.75 km.
  info.Distance = kmStep * (samples - 1);
  info.StartTime = QStringLiteral("09:00:00");
  // The hour has one digit on purpose: loading has to pad it to 01:39:00. This text and the ascent
  // of 198 fit 100 samples (99 minutes, 99 steps of 2 m) and stay the same for other counts.
  info.Duration = QStringLiteral("1:39:00");
  info.MovingTime = QStringLiteral("01:35:12");
  info.Ascent = 198;
  info.Descent = 12;
  // Lies exactly halfway between two decimals, so the label shows whether rounding goes up to
  // 26,13.
  info.AvgMovingSpeed = 26.125;
  info.AvgSpeed = 24.5;
  info.MaxSpeed = 48.3;
  info.AvgHeartRate = 130;
  info.PeakHeartRate = 140;
  Options.RecordingLoaded = true;
  Options.DataMode = 5;
  Options.DataSourceType = 13;
}

// Gives each test a fresh form over the global model. The form goes first in TearDown, so MakeFree
// runs there without a window, while the options guard ends last, after everything that may still
// touch Options.
class AfterLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    // Must come before the assignments below, so that the guard is in place when Options changes.
    settings_.emplace();
    Options.ChartWidth = 400;
    Options.ChartHeight = 300;
    // Keeps the chart at the 400 x 300 set above; the automatic size would replace both numbers.
    Options.AutoProfileSize = false;
    Options.RecordSetName.clear();
    Options.DefaultBackgroundPath.clear();
    form = std::make_unique<TFormTrailvex>();
  }
  void TearDown() override {
    form.reset();
    MakeFree();
    settings_.reset();
  }
  QString Label(const char* name) const { return form->ValueLabel(QString::fromLatin1(name))->text(); }
  // A missing property reads as 0, which differs from the 29 and 41 the tests expect.
  int Image(const char* name) const { return form->Command(QString::fromLatin1(name))->property("ImageIndex").toInt(); }
  bool Asked(const char* name) const { return form->IsCommandRequestedEnabled(QString::fromLatin1(name)); }

  FakeDialogService dialogs;
  std::unique_ptr<TFormTrailvex> form;

 private:
  // Optional so that its lifetime can start and end at chosen points in SetUp and TearDown.
  std::optional<OptionsGuard> settings_;
};

}  // namespace

TEST(AfterLoadRules, ModePanel) {
  struct Case {
    int mode, source, bits;
    const char* text;
  };
  // The number in brackets is the source, not the mode: mode 5 with source 13 gives "KVQ-Mode
  // (13)". For mode 9 the bits decide between GPS and BGPS. Modes 4 and 19 give an empty text.
  const Case cases[] = {
      {5, 13, 0, "KVQ-Mode (13)"},
      {0, 1, 0, "XTrainer-Mode (1)"},
      {9, 9, 0, "GPS-Mode (9)"},
      {9, 9, 3, "BGPS-Mode (9)"},
      {16, 2, 0, "CM8.x-Mode (2)"},
      {18, 0, 0, "RS-Mode (0)"},
      {4, 1, 0, ""},
      {19, 1, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ModePanelText(c.mode, c.source, c.bits), QString::fromUtf8(c.text)) << c.mode;
}

TEST(AfterLoadRules, CaptionAndDuration) {
  // Blanks around the record set name are dropped, but the caption keeps its own trailing blank,
  // with or without a name.
  EXPECT_EQ(MainCaptionText(QStringLiteral("Tour1.kvq"), QStringLiteral(" Rad 2009 ")),
            QStringLiteral("Tour1.kvq - Trailvex (Rad 2009) "));
  EXPECT_EQ(MainCaptionText(QStringLiteral("Tour1.kvq"), QString()), QStringLiteral("Tour1.kvq - Trailvex "));
  EXPECT_EQ(PaddedDuration(QStringLiteral("0:59:10")), QStringLiteral("00:59:10"));
  EXPECT_EQ(PaddedDuration(QStringLiteral("10:00:00")), QStringLiteral("10:00:00"));
}

TEST_F(AfterLoadTest, ShowsTheLoadedRecording) {
  FillRecording(100, 0.25);
  // One track point is enough to make imgGPS visible.
  GPSCoordList.Append(48.1, 11.5, 520);
  // Old text, so that the empty panel expected below proves it was cleared.
  form->Panel(9)->setText(QStringLiteral("12 km / 300 hm"));
  form->AfterProfileLoaded(QStringLiteral("/data/tours/Alpenrunde.kvq"), true, true);

  EXPECT_EQ(form->windowTitle(), QStringLiteral("Alpenrunde.kvq - Trailvex "));
  EXPECT_FALSE(form->imgGPS->isHidden());
  EXPECT_EQ(form->PanelText(10), QStringLiteral("KVQ-Mode (13)"));
  EXPECT_EQ(Options.ModeText, QStringLiteral("KVQ-Mode (13)"));
  EXPECT_EQ(form->PanelText(9), QString());
  // The list of recent files keeps the full path, while the caption uses the bare file name.
  EXPECT_EQ(form->RecentFiles, QStringList{QStringLiteral("/data/tours/Alpenrunde.kvq")});

  EXPECT_EQ(Label("Label7"), QStringLiteral("24,75 km"));
  EXPECT_EQ(Label("Label8"), QStringLiteral("198 m"));
  EXPECT_EQ(Label("Label9"), QStringLiteral("12 m"));
  EXPECT_EQ(Label("Label10"), QStringLiteral("01:35:12 h"));
  EXPECT_EQ(Label("Label12"), QStringLiteral("26,13 km/h"));
  EXPECT_EQ(Label("Label14"), QStringLiteral("48,30 km/h"));
  EXPECT_EQ(Label("Label16"), QStringLiteral("130 P/min"));
  EXPECT_EQ(Label("Label18"), QStringLiteral("140 P/min"));
  EXPECT_EQ(Label("Label20"), QStringLiteral("0,00 km\r\n24,75 km"));
  EXPECT_EQ(form->Speedbar2->text(), QStringLiteral("1/1"));

  // The padded duration is written back into the recording's summary, not just shown.
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("01:39:00"));
  EXPECT_EQ(Options.StartSeconds, 9 * 3600);
  EXPECT_DOUBLE_EQ(Options.FullDistance, 24.75);
  EXPECT_DOUBLE_EQ(Options.ViewEnd, 24.75);
  EXPECT_FALSE(Options.TimeAxis);
  EXPECT_EQ(Options.TotalSeconds, 99 * 60);
  EXPECT_EQ(Options.FullXScale, Options.XScale);

  // Axis switch: both axes usable.
  EXPECT_TRUE(Asked("SpeedItem18"));
  // The two images together tell the cases apart: 29 and 41 when both axes can be used, 41 and 41
  // when only time can, 29 and 29 when only distance can.
  EXPECT_EQ(Image("SpeedItem18"), 29);
  EXPECT_EQ(Image("WegZeitachse1"), 41);
  EXPECT_TRUE(Asked("Seziermode"));
  // Commands that need a recording are asked on, the map and send commands off.
  EXPECT_TRUE(Asked("DateiSpeichern1"));
  EXPECT_TRUE(Asked("Pulskurve1"));
  EXPECT_TRUE(Asked("VirtuelleFahrt20001"));
  EXPECT_FALSE(Asked("SpeedItem3"));
  EXPECT_FALSE(Asked("Karte1"));
  EXPECT_FALSE(Asked("Map"));
  EXPECT_FALSE(Asked("Senden1"));
  EXPECT_EQ(form->TabSet1->currentIndex(), 0);

  // The chart was drawn for the whole distance.
  EXPECT_DOUBLE_EQ(Options.PixelsPerKm, 300.0 / 24.75);
  EXPECT_EQ(form->ProfilPicture().size(), QSize(400, 300));
}

TEST_F(AfterLoadTest, ARecordingWithoutDistanceRunsOverTime) {
  FillRecording(9, 0.01);  // 0.08 km
  form->AfterProfileLoaded(QStringLiteral("kurz.hrm"), false, true);
  EXPECT_TRUE(Options.TimeAxis);
  EXPECT_FALSE(Asked("SpeedItem18"));
  EXPECT_FALSE(Asked("WegZeitachse1"));
  EXPECT_EQ(Image("SpeedItem18"), 41);
  EXPECT_EQ(Image("WegZeitachse1"), 41);
  EXPECT_FALSE(Asked("SpeedItem1"));
  EXPECT_FALSE(Asked("Seziermode"));
  EXPECT_TRUE(form->RecentFiles.isEmpty());
  // Over time the values bar shows the statistics of the time range: the
  // distance from the first to the last sample in it.
  EXPECT_EQ(Label("Label7"), FormatFloat(QStringLiteral("0.00"), 0.08) + QStringLiteral(" km"));
}

TEST_F(AfterLoadTest, GpsTrackWithoutTimesStaysOverDistance) {
  FillRecording(50, 0.2);
  // Without differing times there is no time axis to switch to, so the switch goes off but the
  // distance commands stay on.
  for (int k = 0; k <= LastSample; ++k) Recording->TimeText[k] = QStringLiteral("00:00:00");
  Options.DataMode = 9;
  Options.DataSourceType = 9;
  form->AfterProfileLoaded(QStringLiteral("track.gpx"), false, true);
  EXPECT_FALSE(Options.TimeAxis);
  EXPECT_FALSE(Asked("SpeedItem18"));
  EXPECT_EQ(Image("SpeedItem18"), 29);
  EXPECT_EQ(Image("WegZeitachse1"), 29);
  EXPECT_TRUE(Asked("Seziermode"));
}

TEST_F(AfterLoadTest, HeartRateCurveGoesOffWithoutHeartRate) {
  FillRecording(30, 0.5);
  // The samples still hold 120 to 140, so the average in the summary decides, not the curve data.
  RecordingInfo->AvgHeartRate = 0;
  // Checked beforehand, so that the load has something to switch off.
  form->CheckCommand(QStringLiteral("Pulskurve1"), true);
  form->AfterProfileLoaded(QStringLiteral("ohnepuls.kvq"), false, true);
  EXPECT_FALSE(form->IsCommandChecked(QStringLiteral("Pulskurve1")));
}

TEST_F(AfterLoadTest, NothingChangesWhileViewUpdatesAreOff) {
  FillRecording(30, 0.5);
  form->setWindowTitle(QStringLiteral("vorher"));
  form->Panel(10)->setText(QStringLiteral("alt"));
  form->ViewUpdatesEnabled = false;
  form->AfterProfileLoaded(QStringLiteral("neu.kvq"), true, true);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("vorher"));
  EXPECT_EQ(form->PanelText(10), QStringLiteral("alt"));
  EXPECT_TRUE(form->RecentFiles.isEmpty());
  // A null picture shows that no chart was drawn either.
  EXPECT_TRUE(form->ProfilPicture().isNull());
}

TEST_F(AfterLoadTest, UnknownDataModeKeepsTheModePanel) {
  FillRecording(30, 0.5);
  Options.DataMode = 4;
  form->Panel(10)->setText(QStringLiteral("Spy-Mode (1)"));
  form->AfterProfileLoaded(QStringLiteral("x.kvq"), false, false);
  EXPECT_EQ(form->PanelText(10), QStringLiteral("Spy-Mode (1)"));
  // The mode has no text of its own, so Options takes over what the panel already shows.
  EXPECT_EQ(Options.ModeText, QStringLiteral("Spy-Mode (1)"));
}

TEST_F(AfterLoadTest, CaptionWithRecordSet) {
  FillRecording(30, 0.5);
  Options.RecordSetName = QStringLiteral("Rad 2009");
  form->AfterProfileLoaded(QStringLiteral("Tour1.kvq"), false, true);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Tour1.kvq - Trailvex (Rad 2009) "));
  EXPECT_TRUE(form->imgGPS->isHidden());
}

TEST_F(AfterLoadTest, ViewDistanceAndComparisonControls) {
  FillRecording(30, 0.5);
  form->EnableCommand(QStringLiteral("SpeedItem18"), false);
  // The recording ends at 14.5 km; the given distance is taken as it is and not cut to that.
  form->SetViewDistance(42.0);
  EXPECT_EQ(Options.ViewStart, 0.0);
  EXPECT_EQ(Options.ViewEnd, 42.0);
  EXPECT_TRUE(Asked("SpeedItem18"));
  EXPECT_TRUE(Asked("WegZeitachse1"));

  // A comparison recording of three samples has no usable distance.
  EnsureCompareRecording();
  CompareLastSample = 3;
  form->UpdateAxisControls();
  // The short comparison forces the time axis although the main recording has a usable distance.
  EXPECT_TRUE(Options.TimeAxis);
  EXPECT_TRUE(Options.CompareMode);
  EXPECT_FALSE(Asked("RxSpeedButton8"));
  EXPECT_FALSE(Asked("Seziermode"));
  EXPECT_TRUE(Asked("Ueberl1"));
  EXPECT_FALSE(form->Label21->isHidden());

  CompareLastSample = 20;
  for (int k = 0; k < 20; ++k) CompareRecording->Distance[k] = 0.5 * k;
  form->UpdateAxisControls();
  EXPECT_FALSE(Options.TimeAxis);
  EXPECT_TRUE(Asked("RxSpeedButton8"));
  EXPECT_EQ(Image("SpeedItem18"), 29);
  // The checks above are EXPECTs, which do not leave the test, so this is reached even after a
  // failed one.
  ReleaseCompareRecording();
}

TEST_F(AfterLoadTest, ModifiedLamp) {
  form->MarkModifiedNow();
  EXPECT_EQ(form->AHMLed1->toolTip(), QStringLiteral("Profildaten geändert"));
  EXPECT_EQ(form->AHMLed1->property("LedState").toInt(), 1);
  EXPECT_FALSE(form->AHMLed1->pixmap().isNull());

  // Back to 0 first, so that the next call has a change to show.
  MainWindow().SetStatusLed(0, QStringLiteral("Profildaten unverändert"));
  EXPECT_EQ(form->AHMLed1->toolTip(), QStringLiteral("Profildaten unverändert"));
  EXPECT_EQ(form->AHMLed1->property("LedState").toInt(), 0);

  MainWindow().MarkModified();
  EXPECT_EQ(form->AHMLed1->property("LedState").toInt(), 1);
  // Clearing the recording turns it green again.
  MakeFree();
  EXPECT_EQ(form->AHMLed1->toolTip(), QStringLiteral("Profildaten unverändert"));
  EXPECT_EQ(form->AHMLed1->property("LedState").toInt(), 0);
}

TEST_F(AfterLoadTest, ATimeOnlyRecordingAfterADistanceOneLeavesNoNumberOfTheFirst) {
  FillRecording(100, 0.25);
  form->AfterProfileLoaded(QStringLiteral("lang.kvq"), false, true);
  // Stops here if the first recording's numbers were not shown, since the checks below would then
  // prove nothing.
  ASSERT_EQ(Label("Label8"), QStringLiteral("198 m"));

  MakeFree();
  for (const char* name :
       {"Label7", "Label8", "Label9", "Label10", "Label12", "Label14", "Label16", "Label18", "Label20"})
    EXPECT_EQ(Label(name), QString()) << name << " after clearing";

  // Filled without allocating again, so MakeFree has to leave the arrays usable. The summary gets
  // 26.125 once more, yet 26,13 must not appear: over time the speed comes from the samples in
  // range.
  FillRecording(9, 0.0);  // no distance: the chart runs over time
  // Fits nine samples (8 steps of 2 m) and rules out 198 as a rightful value.
  RecordingInfo->Ascent = 16;
  form->AfterProfileLoaded(QStringLiteral("zeit.hrm"), false, true);
  ASSERT_TRUE(Options.TimeAxis);
  for (const char* name : {"Label7", "Label9", "Label10", "Label12", "Label14", "Label16", "Label18", "Label20"}) {
    EXPECT_FALSE(Label(name).contains(QStringLiteral("24,75"))) << name;
    EXPECT_FALSE(Label(name).contains(QStringLiteral("198"))) << name;
    EXPECT_FALSE(Label(name).contains(QStringLiteral("26,13"))) << name;
  }
  EXPECT_NE(Label("Label8"), QStringLiteral("198 m"));
}

TEST_F(AfterLoadTest, AutomaticChartSizeNeverGoesBelowTheDefaultLayout) {
  Options.AutoProfileSize = true;
  FillRecording(100, 0.25);
  // A frame would take some pixels from the area being measured.
  form->ProfilScroll->setFrameShape(QFrame::NoFrame);
  // Too small both ways, large enough both ways, and too low only: width and height are limited
  // separately, so 1200 x 400 keeps its width but gets a height of 550.
  for (const QSize area : {QSize(500, 300), QSize(1200, 700), QSize(1200, 400)}) {
    SCOPED_TRACE(area.width());
    form->ProfilScroll->resize(area);
    form->AfterProfileLoaded(QStringLiteral("auto.kvq"), false, true);
    int width = 0, height = 0;
    ASSERT_TRUE(form->ProfileAreaSize(width, height));
    EXPECT_EQ(QSize(Options.ChartWidth, Options.ChartHeight), QSize(std::max(800, width), std::max(550, height)));
    // States the minimum as a plain number, independent of what ProfileAreaSize reports.
    if (area.width() < 800) EXPECT_EQ(Options.ChartWidth, 800);
  }
}

TEST_F(AfterLoadTest, OpeningAProfileKeepsTheProfileTab) {
  FillRecording(10, 0.25);
  // Called through MainWindow() but checked on the fixture's form, so both must be the same
  // window.
  MainWindow().SelectFirstYearChartPage();
  EXPECT_EQ(form->TabSet1->currentIndex(), 0);
  EXPECT_EQ(form->YearChartPage, 0);
}
