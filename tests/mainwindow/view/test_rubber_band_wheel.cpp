// The rubber band and the mouse wheel of the profile picture, driven by
// mouse and wheel events on the picture and the two value boxes.

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/rubber_band.h"
#include "mainwindow/view/view_commands.h"
#include "mainwindow/view/view_paging.h"
#include "mainwindow/view/view_state.h"
#include "mainwindow/view/view_wheel.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/format_settings.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QWheelEvent>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// With the left button these keys draw the rubber band; with the wheel they change the label
// angle.
constexpr Qt::KeyboardModifiers kShiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;

// A ride of km kilometres in steps of 0.1 km, one sample a minute, between
// 250 and 350 m.
void FillRide(double km) {
  // Rounding matters, since km / 0.1 can land just under a whole number and a plain cast would
  // then lose a sample. 40 km gives 400 steps and so 401 samples.
  const int samples = int(std::lround(km / 0.1)) + 1;
  LastSample = samples - 1;
  for (int k = 0; k < samples; ++k) {
    // The last sample takes km itself, as 0.1 * k may miss it by a rounding error and the ride's
    // end would then differ from info.Distance.
    Recording->Distance[k] = k == samples - 1 ? km : 0.1 * k;
    Recording->Seconds[k] = 60 * k;
    Recording->Altitude[k] = 300 + int(50 * std::sin(k / 20.0));
    Recording->TimeText[k] =
        QStringLiteral("%1:%2:00").arg(9 + k / 60, 2, 10, QLatin1Char('0')).arg(k % 60, 2, 10, QLatin1Char('0'));
    Recording->HeartRate[k] = 130;
    Recording->Speed[k] = 25;
  }
  THRMGenType& info = *RecordingInfo;
  info.Distance = km;
  info.StartTime = QStringLiteral("09:00:00");
  info.Duration = QStringLiteral("04:10:00");
  info.MaxAltitude = 350;
  Options.RecordingLoaded = true;
  Options.DataMode = 5;
  Options.DataSourceType = 13;
}

// Drives the picture with raw mouse and wheel events over a ride whose length each test picks
// through Load. The columns in the distance and time tests rest on the 500 pixel wide chart set up
// here, with the plot beginning at column 50; another width would shift the expected kilometres.
class BandWheelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    settings_.emplace();
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    Options.SoundsEnabled = false;
    // 40 km over 400 plot pixels: 10 pixels a kilometre.
    Options.ChartWidth = 500;
    Options.ChartHeight = 400;
    Options.AutoProfileSize = false;
    Options.DefaultBackgroundPath.clear();
    Options.MouseWheel = true;
    form = std::make_unique<TFormTrailvex>();
  }
  void TearDown() override {
    SetPagingModifiers({});
    form.reset();
    MakeFree();
    settings_.reset();
  }

  // FillRide only writes the data; AfterProfileLoaded then brings the view in line with it, such
  // as the 10 pixels a kilometre for 40 km. Tests that zoom in several rounds call this again to
  // get back to the whole ride.
  void Load(double km) {
    FillRide(km);
    form->AfterProfileLoaded(QStringLiteral("tour.kvq"), false, true);
  }
  // A move carries no changed button, only the held ones in buttons; for a release the callers
  // pass NoButton there, since nothing is held any more.
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(form->Profil->mapToGlobal(at)), button, buttons, keys);
    QApplication::sendEvent(form->Profil, &event);
  }
  void Band(QPoint from, QPoint to, Qt::KeyboardModifiers keys = kShiftCtrl) {
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, keys);
    Mouse(QEvent::MouseMove, to, Qt::LeftButton, keys);
    Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton, keys);
  }
  // Events start out accepted, so calling ignore() first makes the result mean something: true
  // only if a receiver took the wheel. angle is in eighths of a degree, as Qt counts it, with y
  // for the usual wheel and x for a sideways one.
  bool Wheel(QWidget* target, QPoint angle, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    const QPoint at(60, 60);
    QWheelEvent event(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), angle, Qt::NoButton, keys,
                      Qt::NoScrollPhase, false);
    event.ignore();
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
  }
  // 120 units are one notch; positive notches turn the wheel up, away from the user.
  bool Wheel(int notches, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    return Wheel(form->Profil, QPoint(0, 120 * notches), keys);
  }

  FakeDialogService dialogs;
  std::unique_ptr<TFormTrailvex> form;

 private:
  std::optional<OptionsGuard> settings_;
};

}  // namespace

// ---- Rubber band --------------------------------------------------------------------------

TEST(BandRuleTest, RangesAndTexts) {
  // Without the section option the start goes to a whole number, 12.7 to 13, and the end stays
  // exact. A band drawn backwards is put in order, and both ends are kept within 0 and whole: -1.2
  // to 50 becomes 0 to 40. Over time 3000.6 is cut to 2400 s, and 2400 - 125 = 2275 s reads as 38
  // min.
  const struct {
    double anchor, position;
    bool time, section;
    double whole;
    BandRange expected;
    const char* text;
  } cases[] = {
      {12.7, 18.2, false, false, 40, {13, 18.2}, "13,00 km / 18,20 km / 5,20 km"},
      {18.2, 12.7, false, true, 40, {12.7, 18.2}, "12,70 km / 18,20 km / 5,50 km"},
      {-1.2, 50, false, true, 40, {0, 40}, "0,00 km / 40,00 km / 40,00 km"},
      {125.4, 3000.6, true, false, 2400, {125, 2400}, "2 min / 40 min / 38 min"},
  };
  for (const auto& c : cases) {
    const BandRange range = BandRangeOf(c.anchor, c.position, c.time, c.section, c.whole);
    EXPECT_NEAR(range.Start, c.expected.Start, 1e-9) << c.text;
    EXPECT_NEAR(range.End, c.expected.End, 1e-9) << c.text;
    EXPECT_EQ(BandRangeText(range, c.time), QString::fromUtf8(c.text));
  }
}

TEST_F(BandWheelTest, BandSelectsWholeKilometresOrTheExactSection) {
  const struct {
    bool section;
    double start;
  } cases[] = {{false, 13}, {true, 12.7}};
  for (const auto& c : cases) {
    Load(40);
    ASSERT_DOUBLE_EQ(Options.PixelsPerKm, 10);
    form->CheckCommand(QStringLiteral("Seziermode"), c.section);
    // A shift other than 0 shows that the offset becomes the new view start plus the shift: 13.5
    // for the start at 13, 13.2 for the one at 12.7.
    Options.CompareShift = 0.5;
    // 12.7 km lies at column 177, 18.2 km at 232.
    Mouse(QEvent::MouseButtonPress, QPoint(177, 120), Qt::LeftButton, kShiftCtrl);
    Mouse(QEvent::MouseMove, QPoint(232, 160), Qt::LeftButton, kShiftCtrl);
    EXPECT_TRUE(form->SelectionActive);
    EXPECT_EQ(form->PanelText(9), BandRangeText({c.start, 18.2}, false));
    // These are taken before the release, because the release zooms and may change the highest
    // point in view, while the new scale is worked out from the old values.
    const int chartHeight = Options.ChartHeight, bottom = Options.BottomMargin;
    const int highest = Options.MaxAltitudeInView, floor = Options.AltitudeAxisFloor;
    ASSERT_GT(highest, floor);
    Mouse(QEvent::MouseButtonRelease, QPoint(232, 160), Qt::NoButton, kShiftCtrl);

    EXPECT_FALSE(form->SelectionActive);
    EXPECT_NEAR(Options.ViewStart, c.start, 1e-9);
    EXPECT_NEAR(Options.ViewEnd, 18.2, 1e-9);
    EXPECT_TRUE(Options.Zoomed);
    EXPECT_DOUBLE_EQ(Options.XScale, 1);  // a 5 km span
    // The band's top row (120) becomes the height of the highest point.
    const double scale = double(chartHeight - bottom - 20 - 120) / (highest - floor);
    EXPECT_DOUBLE_EQ(Options.AltitudeScale, scale);
    EXPECT_EQ(form->Edit1->text(), QString::number(std::lround(scale * 100)));
    EXPECT_NEAR(Options.CompareOffset, c.start + 0.5, 1e-9);
    EXPECT_EQ(Options.CrosshairX, -1);
  }
}

TEST_F(BandWheelTest, BandDrawsOnlyItsRectangleAndAShortOneLeavesNoTrace) {
  Load(40);
  // A copy of its own, independent of whatever is drawn on the picture later.
  const QImage before = form->ProfilPicture().copy();
  const double scale = Options.AltitudeScale;
  Mouse(QEvent::MouseButtonPress, QPoint(177, 120), Qt::LeftButton, kShiftCtrl);
  Mouse(QEvent::MouseMove, QPoint(232, 160), Qt::LeftButton, kShiftCtrl);

  const QImage& during = form->ProfilPicture();
  const QRect band = QRect(QPoint(177, 120), QPoint(232, 160)).adjusted(-2, -2, 2, 2);
  int changed = 0;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      if (during.pixel(x, y) != before.pixel(x, y)) {
        ++changed;
        EXPECT_TRUE(band.contains(x, y)) << x << "," << y;
      }
  EXPECT_GT(changed, 0);
  EXPECT_EQ(during.pixel(200, 140), before.pixel(200, 140));  // inside stays

  // Back to 0.3 km wide: the band is erased and nothing else changes.
  Mouse(QEvent::MouseMove, QPoint(180, 130), Qt::LeftButton, kShiftCtrl);
  Mouse(QEvent::MouseButtonRelease, QPoint(180, 130), Qt::NoButton, kShiftCtrl);
  EXPECT_EQ(form->ProfilPicture(), before);
  EXPECT_NEAR(Options.ViewStart, 0, 1e-9);
  EXPECT_NEAR(Options.ViewEnd, 40, 1e-9);
  EXPECT_DOUBLE_EQ(Options.AltitudeScale, scale);
  EXPECT_TRUE(Options.Zoomed);  // it starts beyond 0
}

// The scale is the band's height above the baseline divided by highest - floor. With the floor
// raised to the highest point the divisor is 0 and the old 0.37 stays; with row 399 the height is
// 400 - bottom - 20 - 399, below 0, and the result is lifted to MinAltitudeScale.
TEST_F(BandWheelTest, BandNeverFlattensTheScaleBelowTheLimit) {
  const struct {
    bool flat;
    int top;
    double expected;  // < 0: unchanged
  } cases[] = {{true, 100, -1}, {false, 399, MinAltitudeScale}};
  for (const auto& c : cases) {
    // Set back in each round, because the first one raises the floor to the highest point.
    Options.AltitudeAxisFloor = 0;
    Load(40);
    Options.AltitudeScale = 0.37;
    if (c.flat) Options.AltitudeAxisFloor = Options.MaxAltitudeInView;
    Band(QPoint(100, c.top), QPoint(300, c.top));
    EXPECT_NEAR(Options.ViewEnd, 25, 1e-9);
    EXPECT_DOUBLE_EQ(Options.AltitudeScale, c.expected < 0 ? 0.37 : c.expected);
    EXPECT_GE(Options.AltitudeScale, MinAltitudeScale);
  }
}

TEST_F(BandWheelTest, TimeAxisBandTakesWholeSeconds) {
  Load(40);
  Options.TimeAxis = true;
  Options.TimeViewStart = 0;
  Options.TimeViewEnd = 24000;
  Options.TotalSeconds = 24000;
  // The new axis and range reach the scale through this call. On the time axis PixelsPerKm holds
  // pixels per second: 400 / 24000, or 60 s a pixel, so column 110 is (110 - 50) * 60 = 3600 s.
  form->IniGraphNow();
  ASSERT_DOUBLE_EQ(Options.PixelsPerKm, 400.0 / 24000);
  Band(QPoint(110, 100), QPoint(170, 150));  // 3600 s .. 7200 s
  EXPECT_EQ(Options.TimeViewStart, 3600);
  EXPECT_EQ(Options.TimeViewEnd, 7200);
  EXPECT_TRUE(Options.Zoomed);
}

TEST_F(BandWheelTest, YearChartBandSelectsMonths) {
  Load(40);
  // 372 days over 372 pixels: day d lies at column 49 + d.
  Options.ChartWidth = 472;
  // Each month counts 31 days, and end is the month after the last one touched: day 40 is in month
  // 2 and day 100 in month 4, so 2 and 5. A band drawn backwards gives the same, and one without
  // width still selects a whole month.
  const struct {
    int fromDay, toDay, first, end;
  } cases[] = {{40, 100, 2, 5}, {100, 40, 2, 5}, {5, 5, 1, 2}, {340, 372, 11, 13}};
  for (const auto& c : cases) {
    form->TabSet1->setCurrentIndex(1);
    Options.YearChartWidth = 372;
    Options.YearChartFirstMonth = 1;
    Options.YearChartEndMonth = 13;
    Band(QPoint(49 + c.fromDay, 50), QPoint(49 + c.toDay, 80));
    EXPECT_FALSE(form->SelectionActive);
    EXPECT_EQ(Options.YearChartFirstMonth, c.first) << c.fromDay << ".." << c.toDay;
    EXPECT_EQ(Options.YearChartEndMonth, c.end) << c.fromDay << ".." << c.toDay;
    EXPECT_EQ(Options.YearChartWidth, (c.end - c.first) * 31);
  }
  // Unzoom on a year tab shows the whole year again.
  form->Command(QStringLiteral("SpeedItem7"))->trigger();
  EXPECT_EQ(Options.YearChartWidth, 372);
  EXPECT_EQ(Options.YearChartFirstMonth, 1);
  EXPECT_EQ(Options.YearChartEndMonth, 13);
}

// ---- Wheel ------------------------------------------------------------------------------------

TEST(WheelRuleTest, NotchesAndCycles) {
  // remainder carries deltas too small for a notch: 30 + 30 + 70 = 130 gives one notch and leaves
  // 10. A turn the other way drops that 10; if kept, it would make -240 into -230 and so only one
  // notch.
  int remainder = 0;
  EXPECT_EQ(TakeWheelNotches(remainder, 30), 0);
  EXPECT_EQ(TakeWheelNotches(remainder, 30), 0);
  EXPECT_EQ(TakeWheelNotches(remainder, 70), 1);
  EXPECT_EQ(remainder, 10);
  EXPECT_EQ(TakeWheelNotches(remainder, -240), -2);  // the other way starts afresh
  EXPECT_EQ(remainder, 0);
  EXPECT_EQ(TakeWheelNotches(remainder, 360), 3);

  // The range includes both 0 and the upper limit, so one step past either end lands on the other.
  EXPECT_EQ(CycleWithin(25, 1, 25), 0);
  EXPECT_EQ(CycleWithin(0, -1, 25), 25);
  EXPECT_EQ(CycleWithin(26, 1, 26), 0);
  EXPECT_EQ(CycleWithin(7, 1, 26), 8);
}

TEST_F(BandWheelTest, WheelMovesTheCrosshairAcrossPages) {
  Load(90);
  // Triggered twice, this command leads to the three pages of the 90 km ride that the table counts
  // on.
  form->Command(QStringLiteral("SpeedItem2"))->trigger();
  form->Command(QStringLiteral("SpeedItem2"))->trigger();
  const int right = Options.ChartWidth - 50;
  const struct {
    int page, x, notches, pageAfter, xAfter;
  } cases[] = {
      {3, 50, 1, 2, right},      // up at the left edge: previous page, right edge
      {1, 50, 1, 1, 50},         // no page before the first
      {1, right, -1, 2, 50},     // down at the right edge: next page, left edge
      {3, right, -1, 3, right},  // no page after the last
      {2, 100, -1, 2, 101},     {2, 100, 1, 2, 99},
  };
  for (const auto& c : cases) {
    Options.CurrentPage = quint16(c.page);
    ShowPage(*form);
    form->DragPoint = QPoint(c.x, 77);
    EXPECT_TRUE(Wheel(c.notches));
    EXPECT_EQ(Options.CurrentPage, c.pageAfter) << c.page << "/" << c.x;
    EXPECT_EQ(form->Speedbar2->text(), QStringLiteral("%1/3").arg(c.pageAfter));
    EXPECT_EQ(form->DragPoint.x(), c.xAfter) << c.page << "/" << c.x;
  }
}

TEST_F(BandWheelTest, WheelWithKeysChangesViewSettings) {
  Load(40);
  enum Field { Background, Angle, Fill, Fill3D };
  // The colours run in a circle, 0 to 25 for the background and 0 to 26 for the fill, while the
  // angle stops at 0 and at 90.
  const struct {
    Qt::KeyboardModifiers keys;
    QPoint angle;
    Field field;
    int before, after;
    bool threeD;
  } cases[] = {
      {Qt::ControlModifier, {0, 120}, Background, 25, 0, false},
      {Qt::ControlModifier, {0, -120}, Background, 0, 25, false},
      {kShiftCtrl, {0, 120}, Angle, 90, 90, false},
      {kShiftCtrl, {0, -120}, Angle, 0, 0, false},
      {kShiftCtrl, {0, 120}, Angle, 45, 46, false},
      {Qt::AltModifier, {0, 120}, Fill, 14, 15, false},
      {Qt::AltModifier, {120, 0}, Fill, 26, 0, false},  // Alt turned the wheel horizontal
      {Qt::AltModifier, {0, -120}, Fill, 0, 26, false},
      {Qt::AltModifier, {0, 120}, Fill3D, 26, 0, true},
  };
  auto field = [](Field f) -> int {
    switch (f) {
      case Background:
        return Options.Colors[3];
      case Angle:
        return Options.LabelAngle;
      case Fill:
        return Options.Colors[6];
      case Fill3D:
        return Options.Fill3DColor;
    }
    return -1;
  };
  for (const auto& c : cases) {
    form->CheckCommand(QStringLiteral("N3DProfil1"), c.threeD);
    // Set anew in each case so that nothing carries over; the 3 in Colors[6] also shows that the
    // 3D case leaves the flat fill alone.
    Options.Colors[3] = Options.Colors[6] = Options.Fill3DColor = 3;
    Options.LabelAngle = 45;
    switch (c.field) {
      case Background:
        Options.Colors[3] = quint8(c.before);
        break;
      case Angle:
        Options.LabelAngle = quint16(c.before);
        break;
      case Fill:
        Options.Colors[6] = quint8(c.before);
        break;
      case Fill3D:
        Options.Fill3DColor = quint8(c.before);
        break;
    }
    EXPECT_TRUE(Wheel(form->Profil, c.angle, c.keys));
    EXPECT_EQ(field(c.field), c.after) << int(c.field) << " from " << c.before;
    if (c.field == Fill) {
      // The steps follow the fill number, and the gradient belongs to fills 15 to 26 only: going
      // from 14 to 15 must leave it on, from 26 to 0 off.
      EXPECT_EQ(Options.GradientSteps, c.after);
      EXPECT_EQ(Options.GradientFill, c.after >= 15 && c.after <= 26);
    }
    if (c.field == Fill3D) EXPECT_EQ(Options.Colors[6], 3);
    EXPECT_EQ(TakeAltWheelUsed(*form), c.keys == Qt::AltModifier);
  }
}

TEST_F(BandWheelTest, TouchpadDeltasAddUpToNotches) {
  Load(40);
  Options.Colors[3] = 5;
  // Three times 30 is 90, short of the 120 of a notch; the fourth event completes it and moves the
  // colour on by one.
  for (int k = 0; k < 3; ++k) Wheel(form->Profil, QPoint(0, 30), Qt::ControlModifier);
  EXPECT_EQ(Options.Colors[3], 5);
  Wheel(form->Profil, QPoint(0, 30), Qt::ControlModifier);
  EXPECT_EQ(Options.Colors[3], 6);
}

TEST_F(BandWheelTest, WheelStepsTheAltitudeScaleNeverBelowTheLimit) {
  Load(40);
  Options.AltitudeScale = 0.03;
  // The box shows percent, from 3 down to 2 and 1; the third turn meets the limit and stays there.
  const char* boxes[] = {"2", "1", "1"};
  for (const char* box : boxes) {
    Wheel(-1, Qt::ShiftModifier);
    EXPECT_EQ(form->Edit1->text(), QString::fromLatin1(box));
    EXPECT_GE(Options.AltitudeScale, MinAltitudeScale);
  }
  EXPECT_DOUBLE_EQ(Options.AltitudeScale, MinAltitudeScale);

  // Over the stretch box with the option on, every second event acts.
  Options.WheelOption = true;
  // Starting from true lets the next event through, and after that they alternate: act, skip, act,
  // skip gives 11, 11, 12, 12.
  Options.WheelSkip = true;
  Options.ScaleRedrawPending = false;
  Options.AltitudeScale = 0.1;
  const char* stepped[] = {"11", "11", "12", "12"};
  for (const char* box : stepped) {
    Wheel(form->Edit1, QPoint(0, 120));
    EXPECT_EQ(form->Edit1->text(), QString::fromLatin1(box));
  }
  EXPECT_TRUE(Options.ScaleRedrawPending);
}

TEST_F(BandWheelTest, WheelOverTheOffsetBoxShiftsTheOverlay) {
  Load(40);
  form->OffsetStepMode = 2;  // coarse: 10 km a wheel step
  // The first turn therefore acts, the second is swallowed and the third brings the offset from 10
  // back to 0.
  Options.WheelSkip = true;
  Options.CompareOffset = 0;
  Options.CompareShift = 0;
  Wheel(form->Label22, QPoint(0, -120));
  EXPECT_DOUBLE_EQ(Options.CompareOffset, 10);
  EXPECT_DOUBLE_EQ(Options.CompareShift, 10);
  EXPECT_EQ(form->Label22->text(), QStringLiteral("-10,00"));
  Wheel(form->Label22, QPoint(0, 120));  // every second event is skipped
  EXPECT_DOUBLE_EQ(Options.CompareOffset, 10);
  Wheel(form->Label22, QPoint(0, 120));
  EXPECT_DOUBLE_EQ(Options.CompareOffset, 0);
}

TEST_F(BandWheelTest, WheelRowsByPlaceKeysAndTab) {
  Load(40);
  // Shift leads to the altitude scale over the picture even with MouseWheel off, and over the
  // offset box it beats the box's own row. The scale box needs neither a key nor the option. Ctrl
  // over the picture does nothing while the option is off.
  const struct {
    int tab;
    Qt::KeyboardModifiers keys;
    WheelPlace place;
    bool wheelOn;
    WheelRow row;
  } cases[] = {
      {1, Qt::NoModifier, WheelPlace::Picture, true, WheelRow::YearCharts},
      {2, Qt::ControlModifier, WheelPlace::Picture, false, WheelRow::None},
      {0, Qt::NoModifier, WheelPlace::Picture, true, WheelRow::Crosshair},
      {0, Qt::NoModifier, WheelPlace::Picture, false, WheelRow::None},
      {0, Qt::ControlModifier, WheelPlace::Picture, false, WheelRow::None},
      {0, Qt::ShiftModifier, WheelPlace::Picture, false, WheelRow::AltitudeScale},
      {0, Qt::NoModifier, WheelPlace::ScaleBox, false, WheelRow::AltitudeScale},
      {0, Qt::NoModifier, WheelPlace::OffsetBox, true, WheelRow::OverlayOffset},
      {0, Qt::ShiftModifier, WheelPlace::OffsetBox, true, WheelRow::AltitudeScale},
  };
  for (const auto& c : cases) {
    {
      const QSignalBlocker quiet(form->TabSet1);
      form->TabSet1->setCurrentIndex(c.tab);
    }
    Options.MouseWheel = c.wheelOn;
    EXPECT_EQ(WheelRowFor(*form, c.keys, c.place), c.row) << c.tab << "/" << int(c.place);
  }
  // A wheel nobody uses is left to the scroll box.
  Options.MouseWheel = false;
  // No key, tab 0 left from the last row and the option off: the same as the fourth row, now sent
  // as a real event that must stay ignored.
  EXPECT_FALSE(Wheel(1));
}
