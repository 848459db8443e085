// The curve scaling dialog: the x grid's lower bound, OK over distance and
// time and with the fixed axis, the range limits, the grid coupling, the
// dialog's Unzoom and a bad box that changes nothing.

#include "analysis/profiletools/curve_scaling.h"
#include "analysis/profiletools/curve_scaling_window.h"
#include "analysis/profiletools/range_spin_field.h"

#include "model/options.h"
#include "model/recording.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "widgets/spin_edit.h"

#include <gtest/gtest.h>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

namespace {

// Checks how text typed into the scaling boxes becomes the chart settings in the global Options,
// first through the free functions and then through TFormKurven. Tests typically fill the boxes
// from Options, edit them as text, apply or unzoom them, and compare Options afterwards. The
// fixture supplies a 20 km recording with its whole range in view, while the fake main window logs
// the calls made on it and the fake dialog service collects messages. Since Options is shared, a
// test has to set its mode and range before it fills the boxes or constructs a dialog.
class CurveScalingTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    // The bound is inclusive, so there are 41 samples and the last, index 40, lies at 0.5 * 40 =
    // 20 km, matching ViewEnd and the recording's distance.
    for (int i = 0; i <= 40; ++i) Recording->Distance[i] = 0.5 * i;  // 20 km
    LastSample = 40;
    RecordingInfo->Distance = 20.0;
    RecordingInfo->Ascent = 640;
    RecordingInfo->Descent = 610;
    RecordingInfo->AvgSpeed = 21.5;
    RecordingInfo->MaxSpeed = 48.0;
    // The trailing letters matter to the unzoom test, which expects ViewDuration to be just
    // "01:02:03".
    RecordingInfo->Duration = QStringLiteral("01:02:03xyz");
    Options.RecordingLoaded = true;
    Options.TimeAxis = false;
    // 3723 s are 62.05 minutes, which is why the time tests expect 62 as the upper limit.
    Options.TotalSeconds = 3723;
    Options.XScale = 5;
    Options.SectionLength = 5;
    Options.FullXScale = 2;
    Options.ViewStart = 0;
    Options.ViewEnd = 20;
    Options.CompareOffset = 0;
    Options.CompareShift = 0;
    Options.CompareMode = false;
    window_.calls.clear();  // the emptying of the recording
  }
  // The boxes are a snapshot of Options at the call, so a test that switches TimeAxis must fetch
  // them again.
  CurveScalingBoxes Boxes() const { return FillCurveScalingBoxes(false); }

  FakeMainWindow window_;
  FakeDialogService dialogs_;
};

TEST_F(CurveScalingTest, OkOverDistanceZoomsAndMovesTheOverlay) {
  Options.CompareOffset = 1.5;
  CurveScalingBoxes b = Boxes();
  b.HeartRateHigh = QStringLiteral("180");
  b.SpeedGrid = QStringLiteral("20");
  b.XGrid = QStringLiteral("0");  // stored as 1 km
  b.ViewHigh = QStringLiteral("12,50");
  b.ViewLow = QStringLiteral("4,00");
  b.YGrid = QStringLiteral("100");
  // An empty result means the boxes were accepted; otherwise the returned text is the message for
  // the user.
  EXPECT_EQ(ApplyCurveScaling(b, {}), QString());
  EXPECT_EQ(Options.HeartRateAxisMax, 180);
  EXPECT_EQ(Options.SpeedAxisStep, 20);
  EXPECT_EQ(Options.XScale, 1.0);
  EXPECT_EQ(Options.YScale, 100);
  EXPECT_EQ(Options.ViewEnd, 12.5);
  EXPECT_EQ(Options.ViewStart, 4.0);
  // The view started at 0 with the overlay at 1.5, so 1.5 is kept as the shift, and the new offset
  // is 4.0 + 1.5 = 5.5.
  EXPECT_EQ(Options.CompareShift, 1.5);   // the overlay's position before zooming
  EXPECT_EQ(Options.CompareOffset, 5.5);  // view start + that
  EXPECT_TRUE(Options.Zoomed);
  EXPECT_EQ(window_.calls, QStringList{QStringLiteral("Calcdatas")});

  // The whole range again: not zoomed, the statistics of the whole.
  window_.calls.clear();
  b.ViewHigh = QStringLiteral("20,00");
  b.ViewLow = QStringLiteral("0");
  // The grid is stored in whole kilometres: 2.4 comes back as 2.0, whereas the range above kept
  // its fraction of 12.5.
  b.XGrid = QStringLiteral("2,4");
  EXPECT_EQ(ApplyCurveScaling(b, {}), QString());
  EXPECT_EQ(Options.XScale, 2.0);
  EXPECT_FALSE(Options.Zoomed);
  EXPECT_EQ(window_.calls, QStringList{QStringLiteral("ShowProfileStatistics")});
}

TEST_F(CurveScalingTest, OkOverTimeAndWithTheFixedAxis) {
  Options.TimeAxis = true;
  Options.TimeViewEnd = 3723;
  CurveScalingBoxes b = Boxes();
  EXPECT_EQ(b.ViewHigh, QStringLiteral("62"));
  b.ViewHigh = QStringLiteral("50");
  b.ViewLow = QStringLiteral("10");
  EXPECT_EQ(ApplyCurveScaling(b, {}), QString());
  // The boxes hold minutes and Options holds seconds: 50 * 60 = 3000 and 10 * 60 = 600.
  EXPECT_EQ(Options.TimeViewEnd, 3000);
  EXPECT_EQ(Options.TimeViewStart, 600);
  EXPECT_EQ(Options.ViewEnd, 20.0);  // the distance range stays

  Options.TimeAxis = false;
  b = Boxes();
  b.ViewHigh = QStringLiteral("8");
  b.ViewLow = QStringLiteral("2");
  // With a fixed axis the range boxes are ignored, so the 8 and 2 typed here must leave the view
  // at 0 to 20 km.
  CurveScalingView fixed;
  fixed.FixedAxisKm = 10;
  EXPECT_EQ(ApplyCurveScaling(b, fixed), QString());
  EXPECT_EQ(Options.ViewEnd, 20.0);
  EXPECT_EQ(Options.ViewStart, 0.0);
}

TEST_F(CurveScalingTest, ABadBoxChangesNothing) {
  const TOptions before = Options;
  const struct {
    const char* label;
    // A pointer to member lets each case spoil a different box with the same loop body.
    QString CurveScalingBoxes::*box;
    const char* named;
  } cases[] = {{"heart rate", &CurveScalingBoxes::HeartRateLow, "Pulsachse: Nieder"},
               {"y grid", &CurveScalingBoxes::YGrid, "Y-Achse: Raster"},
               {"view end", &CurveScalingBoxes::ViewHigh, "X-Achse: Hoch"}};
  for (const auto& c : cases) {
    CurveScalingBoxes b = Boxes();
    // This valid value would reach Options if boxes were stored one after the other. Finding the
    // old maximum afterwards shows that the conversions are settled before anything is written.
    b.HeartRateHigh = QStringLiteral("170");  // would be stored first
    b.*c.box = QStringLiteral("viel");
    const QString message = ApplyCurveScaling(b, {});
    // The message has to name the box by its German label and quote the text that failed to
    // convert.
    EXPECT_TRUE(message.contains(QString::fromLatin1(c.named))) << c.label;
    EXPECT_TRUE(message.contains(QStringLiteral("\"viel\""))) << c.label;
    EXPECT_EQ(Options.HeartRateAxisMax, before.HeartRateAxisMax) << c.label;
    EXPECT_EQ(Options.ViewEnd, before.ViewEnd) << c.label;
    EXPECT_TRUE(window_.calls.isEmpty()) << c.label;
  }
  // A section grid that does not convert is 1 km, as before.
  CurveScalingBoxes b = Boxes();
  b.Section = QStringLiteral("x");
  CurveScalingView section;
  section.SectionMode = true;
  EXPECT_EQ(ApplyCurveScaling(b, section), QString());
  EXPECT_EQ(Options.SectionLength, 1.0);
}

TEST_F(CurveScalingTest, RangeLimitsAndGridCoupling) {
  // A value above the limit or below zero is replaced by the limit itself, while one in range
  // keeps its typed form: "12,5" is not rewritten as "12,50".
  EXPECT_EQ(LimitViewHigh(QStringLiteral("25"), false, 20.0), QStringLiteral("20,00"));
  EXPECT_EQ(LimitViewHigh(QStringLiteral("-1"), false, 20.0), QStringLiteral("20,00"));
  EXPECT_EQ(LimitViewHigh(QStringLiteral("12,5"), false, 20.0), QStringLiteral("12,5"));
  // Over time the limit comes from Options.TotalSeconds, so the distance passed as 0 plays no
  // part.
  EXPECT_EQ(LimitViewHigh(QStringLiteral("70"), true, 0), QStringLiteral("62"));
  // Equal bounds are refused over distance but allowed over time, where the lower bound is reset
  // only once it exceeds the upper one, as 13 does against 12.
  EXPECT_EQ(LimitViewLow(QStringLiteral("12"), QStringLiteral("12"), false), QStringLiteral("0"));
  EXPECT_EQ(LimitViewLow(QStringLiteral("12"), QStringLiteral("12"), true), QStringLiteral("12"));
  EXPECT_EQ(LimitViewLow(QStringLiteral("13"), QStringLiteral("12"), true), QStringLiteral("0"));
  EXPECT_EQ(LimitViewLow(QStringLiteral("-3"), QStringLiteral("12"), false), QStringLiteral("0"));

  CurveScalingBoxes b = Boxes();
  b.XGrid = QStringLiteral("2");
  // The slider counts tenths of a kilometre, so 35 gives a section of 3.5 km.
  b.Slider = 35;
  SectionSliderChanged(b);
  EXPECT_EQ(b.Section, QStringLiteral("3,5"));
  EXPECT_EQ(b.XGrid, QStringLiteral("4"));  // 3.5 formatted "0"
  b.XGrid = QStringLiteral("1");
  // The coupling also runs the other way: a grid of 1 km sets the section to 1 and the slider to 1
  // * 10 = 10.
  XGridChanged(b);
  EXPECT_EQ(b.Section, QStringLiteral("1"));
  EXPECT_EQ(b.Slider, 10);
}

TEST_F(CurveScalingTest, TheDialogsUnzoomKeepsAScaleNeverSaved) {
  // A first start: no stretch was saved yet, the chart shows 0.7.
  Options.AltitudeScaleSaved = 0;
  Options.AltitudeScale = 0.7;
  CurveScalingBoxes b = Boxes();
  UnzoomCurveScaling(b, {false, 0, 20.0});
  EXPECT_EQ(Options.AltitudeScale, 0.7);
  EXPECT_EQ(window_.altitudeScaleBox, 70);
}

TEST_F(CurveScalingTest, TheDialogsUnzoomPutsTheOverlayBack) {
  Options.CompareOffset = 5.5;
  Options.CompareShift = 1.5;
  Options.Zoomed = true;
  Options.PageCount = 2;
  Options.CurrentPage = 3;
  Options.AltitudeScaleSaved = 0.25;
  CurveScalingBoxes b = Boxes();
  UnzoomCurveScaling(b, {false, 0, 20.0});
  // The grid returns to the fixture's FullXScale of 2 rather than its XScale of 5, and the section
  // and slider follow as 2.0 km and 20 tenths.
  EXPECT_EQ(b.XGrid, QStringLiteral("2"));
  EXPECT_EQ(b.Section, QStringLiteral("2,0"));
  EXPECT_EQ(b.Slider, 20);
  EXPECT_EQ(b.ViewLow, QStringLiteral("0"));
  EXPECT_EQ(b.ViewHigh, QStringLiteral("20,00"));
  // The shift saved when zooming becomes the offset again and is then cleared, undoing the 4 km
  // that the view start had added.
  EXPECT_EQ(Options.CompareOffset, 1.5);
  EXPECT_EQ(Options.CompareShift, 0.0);
  EXPECT_EQ(Options.CurrentPage, 1);
  EXPECT_FALSE(Options.Zoomed);
  EXPECT_EQ(Options.ViewAscent, 640);
  EXPECT_EQ(Options.ViewDuration, QStringLiteral("01:02:03"));
  EXPECT_EQ(Options.AltitudeScale, 0.25);
  EXPECT_EQ(window_.altitudeScaleBox, 25);
  // The "?" default tells a panel that was set to an empty text from one that was never set.
  EXPECT_EQ(window_.panels.value(9, QStringLiteral("?")), QString());
  EXPECT_FALSE(window_.isEnabled(QStringLiteral("SpeedItem4")));
  EXPECT_FALSE(window_.isEnabled(QStringLiteral("SpeedItem10")));
  EXPECT_TRUE(window_.isEnabled(QStringLiteral("SpeedItem5")));
  EXPECT_TRUE(window_.isEnabled(QStringLiteral("SpeedItem11")));
  // Comparing the whole list fixes the order of the two calls and also rules out further logged
  // ones.
  EXPECT_EQ(window_.calls, (QStringList{QStringLiteral("ShowPageCounter"), QStringLiteral("ShowProfileStatistics")}));
  EXPECT_EQ(window_.waves, QList<int>{18});
}

TEST_F(CurveScalingTest, TheDialog) {
  // The command state is set before construction because the group box is checked straight after
  // it, without the dialog being shown.
  window_.CheckCommand(QStringLiteral("Seziermode"), false);
  TFormKurven dialog;
  EXPECT_TRUE(dialog.GroupBox5->isHidden());
  EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("20,00"));
  // The range boxes hold their limits while typed.
  dialog.Edit1->setText(QStringLiteral("30"));
  dialog.Edit1Change();
  EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("20,00"));
  // The upper box holds 20,00 again, so a lower bound of 20 is equal to it and falls back to 0.
  dialog.Edit2->setText(QStringLiteral("20"));
  dialog.Edit2change();
  EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("0"));
  // The start altitude only with a recording; a double click empties it.
  dialog.Starthoeheedit->SetValue(250);
  // While a recording is loaded, leaving the field stores 250. Without one, the 300 is dropped,
  // the box returns to 0 and the stored 250 survives.
  dialog.StarthoeheeditExit();
  EXPECT_EQ(Options.AltitudeAxisFloor, 250);
  Options.RecordingLoaded = false;
  dialog.Starthoeheedit->SetValue(300);
  dialog.StarthoeheeditExit();
  EXPECT_EQ(Options.AltitudeAxisFloor, 250);
  EXPECT_EQ(dialog.Starthoeheedit->Value(), 0);
  Options.RecordingLoaded = true;

  dialog.Button3->click();
  EXPECT_EQ(window_.helpContexts, QList<int>{402});

  // A bad box: a message, the dialog stays open.
  dialog.ComboBox2->setEditText(QStringLiteral("viel"));
  // The hook is static and serves both ShowModal calls below. It must be cleared afterwards, or it
  // would press OK in dialogs opened by later tests.
  TFormKurven::SetShowHook([](TFormKurven& d) { d.Button1->click(); });
  EXPECT_NE(dialog.ShowModal(), TFormKurven::ResultOk);
  EXPECT_FALSE(dialog.OkPressed);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  dialog.ComboBox2->setEditText(QStringLiteral("40"));
  dialog.Edit1->setText(QStringLiteral("15,00"));
  EXPECT_EQ(dialog.ShowModal(), TFormKurven::ResultOk);
  TFormKurven::SetShowHook({});
  EXPECT_TRUE(dialog.OkPressed);
  EXPECT_EQ(Options.HeartRateAxisMin, 40);
  EXPECT_EQ(Options.ViewEnd, 15.0);
  EXPECT_TRUE(Options.Zoomed);

  dialog.Button4->click();  // "&Unzoom"
  EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("20,00"));
  EXPECT_EQ(dialog.ComboBox7->currentText(), QStringLiteral("2"));
}

// "Hoch" and "Nieder" are spin fields: the arrow keys and the wheel step
// by 1, with Shift by 0.1, over distance and over time alike (over time a
// tenth of a minute stays, it is not rounded back to the same minute), and
// "&OK" takes the stepped minutes.
TEST_F(CurveScalingTest, TheRangeBoxesStepAsSpinFields) {
  struct Case {
    bool timeAxis;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* high;  // "Hoch" after the step
  };
  const Case cases[] = {
      {false, Qt::Key_Down, Qt::NoModifier, "19,00"},  {false, Qt::Key_Down, Qt::ShiftModifier, "19,90"},
      {true, Qt::Key_Down, Qt::ShiftModifier, "61,9"}, {true, Qt::Key_Down, Qt::NoModifier, "61"},
      {true, Qt::Key_Up, Qt::ShiftModifier, "62"},     {false, Qt::Key_Up, Qt::ShiftModifier, "20,00"},
  };
  // Each case gets a new dialog with the range reset, so steps do not add up from one case to the
  // next.
  for (const Case& c : cases) {
    Options.TimeAxis = c.timeAxis;
    Options.TimeViewEnd = 3720;  // 62 minutes
    Options.TimeViewStart = 0;
    TFormKurven dialog;
    EXPECT_NE(qobject_cast<QAbstractSpinBox*>(dialog.Edit1), nullptr);
    EXPECT_NE(qobject_cast<QAbstractSpinBox*>(dialog.Edit2), nullptr);
    dialog.show();
    // Key clicks depend on the focus, so the test stops here if the window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.Edit1->setFocus();
    // The box opens at its upper limit, where a step up would show nothing. The Up cases therefore
    // step down first, for example from 62 to 61.9 and back to 62.
    if (c.key == Qt::Key_Up) QTest::keyClick(dialog.Edit1, Qt::Key_Down, c.modifiers);
    QTest::keyClick(dialog.Edit1, c.key, c.modifiers);
    EXPECT_EQ(dialog.Edit1->text(), QString::fromLatin1(c.high)) << c.timeAxis << " " << c.key << " " << c.modifiers;
    dialog.reject();
  }

  // The wheel with Shift over time, then "&OK".
  Options.TimeAxis = true;
  Options.TimeViewEnd = 3720;
  TFormKurven dialog;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  const QPoint centre = dialog.Edit2->rect().center();
  // An angle delta of 120 is one notch of an ordinary wheel. The lower bound is still 0 from the
  // loop above, so one notch with Shift gives 0.1.
  QWheelEvent wheel(centre, dialog.Edit2->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::ShiftModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(dialog.Edit2, &wheel);
  EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("0,1"));
  dialog.Edit1->setFocus();
  QTest::keyClick(dialog.Edit1, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("61,9"));
  QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  EXPECT_TRUE(dialog.OkPressed);
  // The tenths survive the conversion to seconds: 61.9 * 60 = 3714 and 0.1 * 60 = 6.
  EXPECT_EQ(Options.TimeViewEnd, 3714);
  EXPECT_EQ(Options.TimeViewStart, 6);
}

}  // namespace
