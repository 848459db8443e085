#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/measuring.h"
#include "model/make_free.h"
#include "model/recording_model.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "support/fake_dialogs.h"
#include "support/mouse_events.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>
#include <optional>

namespace {

// 200 samples 0.1 km and 30 s apart, climbing 1 m per sample from 200 m.
void FillRide() {
  LastSample = 199;
  for (int k = 0; k <= LastSample; ++k) {
    Recording->Distance[k] = 0.1 * k;
    Recording->Seconds[k] = 30 * k;
    Recording->Altitude[k] = 200 + k;
    Recording->TimeText[k] = FormatHms(36000 + 30 * k);
    Recording->HeartRate[k] = 100 + k % 50;
  }
  RecordingInfo->Distance = 19.9;
  Options.RecordingLoaded = true;
}

class MeasuringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    settings_.emplace();
    form = std::make_unique<TFormTrailvex>();
    Options.ChartWidth = 600;
    Options.ChartHeight = 300;
    form->MakeBitMap();
    FillRide();
    Options.TimeAxis = false;
    Options.PixelsPerKm = 50;
    Options.ViewStart = 0;
    Options.TimeViewStart = 0;
    Options.BottomMargin = 30;
    Options.AltitudeScale = 0.5;
    Options.AltitudeFloorOffset = 0;
    Options.PowerParameters = true;
    Options.TotalWeight = 85;
    SetClimbAnalysisWindow([this](const ClimbAnalysisInput& input) {
      handed.push_back(input);
      ClimbAnalysisResult result = answer;
      if (result.TotalWeight == 0) result.TotalWeight = input.TotalWeight;
      return result;
    });
  }
  void TearDown() override {
    SetClimbAnalysisWindow({});
    form.reset();
    MakeFree();
    settings_.reset();
  }

  // Ctrl + left from one column to another and back up.
  void Measure(int fromX, int toX, int y = 100) {
    Press(form->Profil, Qt::LeftButton, Qt::ControlModifier, QPoint(fromX, y));
    SendMove(form->Profil, QPoint(toX, y - 20), Qt::LeftButton, Qt::ControlModifier);
  }
  void ReleaseAt(int x, int y = 80) { ::Release(form->Profil, Qt::LeftButton, Qt::ControlModifier, QPoint(x, y)); }

  DecimalPointGuard point{QLatin1Char('.')};
  FakeDialogService dialogs;
  std::unique_ptr<TFormTrailvex> form;
  std::vector<ClimbAnalysisInput> handed;
  ClimbAnalysisResult answer;

 private:
  std::optional<OptionsGuard> settings_;
};

}  // namespace

TEST_F(MeasuringTest, PanelShowsLengthHeightAndSlope) {
  struct Case {
    bool timeAxis;
    int fromX, toX;
    const char* panel;
  };
  const Case cases[] = {
      {false, 300, 350, "1.00 km / 10 hm / 1.0 %"},     // 5.0 km (250 m) to 6.0 km (260 m)
      {false, 300, 250, "-1.00 km / -10 hm / -1.0 %"},  // to the left: negative length
      {false, 300, 300, "0.00 km / 0 hm / 0.0 %"},      // zero width
      // Time axis (1 px = 8 s): 2000 s to 2400 s is 6.7 min; the end takes
      // the sample's altitude (280 m), the start the row's (300 m).
      {true, 300, 350, "7 min / -20 hm"},
  };
  for (const Case& c : cases) {
    Options.TimeAxis = c.timeAxis;
    Options.PixelsPerKm = c.timeAxis ? 0.125 : 50;
    Measure(c.fromX, c.toX);
    EXPECT_TRUE(form->MeasureActive);
    EXPECT_EQ(form->PanelText(9), QString::fromUtf8(c.panel)) << c.fromX << "->" << c.toX;
    ReleaseAt(c.toX);
    EXPECT_FALSE(form->MeasureActive);
  }
}

TEST_F(MeasuringTest, TriangleIsDrawnAndErasedExactly) {
  const QImage blank = form->ProfilPicture().copy();
  Measure(200, 260, 150);
  // Anchor (200, 150), drag (260, 130): the upright side and the base.
  EXPECT_EQ(form->ProfilPicture().pixel(200, 140), qRgb(0, 0, 128));
  EXPECT_EQ(form->ProfilPicture().pixel(230, 130), qRgb(0, 0, 128));
  EXPECT_EQ(form->ProfilPicture().pixel(230, 120), qRgb(255, 255, 255));
  SendMove(form->Profil, QPoint(300, 100), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(form->ProfilPicture().pixel(230, 130), qRgb(255, 255, 255));
  EXPECT_EQ(form->ProfilPicture().pixel(250, 100), qRgb(0, 0, 128));
  ReleaseAt(300, 100);
  EXPECT_EQ(form->ProfilPicture(), blank);
  EXPECT_EQ(form->AnchorPoint, QPoint(-1, -1));
  EXPECT_TRUE(form->PanelText(9).isEmpty());
  form->clearbox();  // nothing left to erase
  EXPECT_EQ(form->ProfilPicture(), blank);
}

TEST_F(MeasuringTest, ReleaseHandsTheStretchToTheClimbWindow) {
  struct Case {
    const char* startClock;
    const char* endClock;
    const char* duration;
    int hours, minutes, seconds;
  };
  const Case cases[] = {
      {"23:50:00", "00:10:00", "00:20:00", 0, 20, 0},  // past midnight: its clock span
      {"10:00:00", "11:02:03", "01:02:03", 1, 2, 3},
      {"10:00:00", "10:00:00", "00:00:00", 0, 30, 0},  // no time: half an hour
  };
  for (const Case& c : cases) {
    handed.clear();
    Recording->TimeText[50] = QString::fromLatin1(c.startClock);
    Recording->TimeText[60] = QString::fromLatin1(c.endClock);
    Measure(350, 300);  // dragged to the left: 6.0 km back to 5.0 km
    ReleaseAt(300, 90);
    ASSERT_EQ(handed.size(), 1u);
    const ClimbAnalysisInput& in = handed.front();
    EXPECT_EQ(in.StartTime, QString::fromLatin1(c.startClock));
    EXPECT_EQ(in.EndTime, QString::fromLatin1(c.endClock));
    EXPECT_EQ(in.Duration, QString::fromLatin1(c.duration));
    EXPECT_EQ(in.Hours, c.hours);
    EXPECT_EQ(in.Minutes, c.minutes);
    EXPECT_EQ(in.Seconds, c.seconds);
    // The positions are put in order, the altitudes stay press and release.
    EXPECT_DOUBLE_EQ(in.StartKm, 5.0);
    EXPECT_NEAR(in.EndKm, 6.0, 1e-9);
    EXPECT_EQ(in.StartAltitude, 260);
    EXPECT_EQ(in.EndAltitude, 250);
    EXPECT_EQ(in.AvgHeartRate, 105);  // samples 50..60: 100..110
    EXPECT_EQ(in.Release, QPoint(300, 90));
    EXPECT_DOUBLE_EQ(in.TotalWeight, 85);
  }
  EXPECT_EQ(form->AnchorPosition, 0);
  EXPECT_EQ(form->MeasureStartAltitude, 0);
}

// A ride of two days: samples 0..55 from 09:35 on the first, 56..199 from
// 10:27:30 on the second. Ctrl-dragged from 10:00 on the first day (5.0 km)
// to 10:29:30 on the second (6.0 km), the stretch lasts its night too, and
// the climb window gets a speed the ride had.
TEST_F(MeasuringTest, AStretchOverANightLastsTheNight) {
  const int night = 86400 + 1470;
  for (int k = 0; k <= LastSample; ++k) {
    if (k >= 56) Recording->Seconds[k] = 30 * k + night;
    Recording->TimeText[k] = FormatHms((34500 + Recording->Seconds[k]) % 86400);
  }
  ASSERT_EQ(Recording->TimeText[50], QStringLiteral("10:00:00"));
  ASSERT_EQ(Recording->TimeText[60], QStringLiteral("10:29:30"));
  Measure(300, 350);
  ReleaseAt(350, 90);
  ASSERT_EQ(handed.size(), 1u);
  const ClimbAnalysisInput& in = handed.front();
  EXPECT_EQ(in.StartTime, QStringLiteral("10:00:00"));
  EXPECT_EQ(in.EndTime, QStringLiteral("10:29:30"));
  EXPECT_EQ(in.Duration, QStringLiteral("24:29:30"));
  EXPECT_EQ(in.Hours, 24);
  EXPECT_EQ(in.Minutes, 29);
  EXPECT_EQ(in.Seconds, 30);
  // 1 km in the stretch's time: below the ride's own 12 km/h.
  const double hours = in.Hours + in.Minutes / 60.0 + in.Seconds / 3600.0;
  EXPECT_LE((in.EndKm - in.StartKm) / hours, 12.0);
}

TEST_F(MeasuringTest, PercentValueBecomesAMarker) {
  answer.PercentSet = true;
  answer.Percent = 4.5;
  answer.TotalWeight = 90;
  form->EnableCommand(QStringLiteral("Prozi"), false);
  Measure(300, 350, 200);  // anchor row 200, release row 180
  ReleaseAt(350, 180);
  ASSERT_EQ(MarkerCount, 1);
  EXPECT_NEAR(Recording->MarkerDistance[1], 5.5, 1e-9);
  // Halfway row 190: (300 - 30 - 190 - 8) / 0.5.
  EXPECT_EQ(Recording->MarkerKind[1], 144);
  EXPECT_EQ(Recording->MarkerText[1], QStringLiteral("4.5 %"));
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("Prozi")));
  EXPECT_DOUBLE_EQ(Options.TotalWeight, 90);

  // Reversed profile: refused with the advisor's message.
  form->CheckCommand(QStringLiteral("Invertieren1"), true);
  Measure(300, 350, 200);
  ReleaseAt(350, 180);
  EXPECT_EQ(MarkerCount, 1);
  ASSERT_FALSE(dialogs.questions.isEmpty());
  EXPECT_TRUE(dialogs.questions.last().text.contains(
      QStringLiteral("Bei invertiert dargestellten Profilen können die Prozentwerte nicht gesetzt werden!")));
}

TEST_F(MeasuringTest, HundredMarkersOpenNoWindow) {
  answer.PercentSet = true;
  answer.Percent = 3;
  MarkerCount = 100;
  Measure(300, 350);
  ReleaseAt(350);
  EXPECT_TRUE(handed.empty());
  EXPECT_EQ(MarkerCount, 100);
  EXPECT_FALSE(form->MeasureActive);
  EXPECT_TRUE(form->PanelText(9).isEmpty());
}

TEST(AccumulateAscentTest, HysteresisOfTheSource) {
  OptionsGuard settings;
  struct Case {
    int sourceType;
    int hillFilter;
    std::vector<int> altitudes;
    int ascent, descent;
  };
  const Case cases[] = {
      // Type 0 with 2 m: 22 m either way is not counted, 23 m is.
      {0, 2, {100, 122, 100, 78, 100}, 0, 0},
      {0, 2, {100, 123, 100, 77}, 23, 46},
      // Type 11 with 0 m: every change counts.
      {11, 0, {100, 101, 100, 102}, 3, 1},
      // Type 1: filter + 8; the upper bit of the type is ignored.
      {1 | 128, 1, {100, 105, 100, 110, 100}, 10, 10},
      // Types without a threshold count every change.
      {5, 9, {100, 101, 99}, 1, 2},
  };
  for (const Case& c : cases) {
    Options.DataSourceType = quint8(c.sourceType);
    Options.HillFilter = quint8(c.hillFilter);
    int reference = c.altitudes.front();
    int ascent = 0, descent = 0;
    for (int a : c.altitudes) AccumulateAscent(a, reference, ascent, descent);
    EXPECT_EQ(ascent, c.ascent) << c.sourceType;
    EXPECT_EQ(descent, c.descent) << c.sourceType;
  }
}
