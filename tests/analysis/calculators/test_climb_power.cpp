// The climbing-power estimate of a measured stretch (TFormLeistung) and of
// the free calculator (TLeistung2): the worked example as the fields show
// it, the copied summaries, the time carries and the percent-marker buttons.

#include "analysis/calculators/climb_power.h"
#include "analysis/calculators/climb_power_calculator_window.h"
#include "analysis/calculators/climb_power_window.h"
#include "analysis/calculators/duration_edits.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/format_settings.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "widgets/decimal_spin_box.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <optional>

namespace {

// The pattern is written with a point, but the result carries the decimal separator of the format
// settings: "0.0" turns 8 into "8,0".
QString Fixed(const char* pattern, double value) { return FormatFloat(QLatin1String(pattern), value); }

// 2 km and 160 m in ten minutes, 80 kg: every value of the worked example.
const char* const kExampleSummary =
    "Distanz: 2,00 km\rAnstieg: 160 hm\rGewicht: 80,0 kg\r%1Zeit: 00:10:00\r \r"
    "Steigung: 8,0 %\rAufstiegsrate: 960,0 m/h\r \r"
    "Steigungsleistung: 209,3 Watt\rLuftwiderstand: 9,0 Watt\rRollwiderstand: 13,34 Watt\r \r"
    "Gesamtleistung: 231,66 Watt\rDurchschnittstempo: 12,00 km/h\r \r"
    "geschätzter Kalorienverbrauch: 144,3 kcal / 604,3 KJ";

// The argument replaces %1 and must bring its own "\r"; an empty string therefore drops the
// heart-rate line without leaving a blank one. The other percent signs stay, since QString::arg
// replaces only those followed by a number.
QString ExampleSummary(const char* heartRateLine) {
  return QString::fromUtf8(kExampleSummary).arg(QString::fromUtf8(heartRateLine));
}

class ClimbPowerTest : public ::testing::Test {
 protected:
  // The recording model is allocated before RecordingInfo is written to, and the options guard is
  // in place before InitDefaults changes Options.
  void SetUp() override {
    AllocateRecordingModel();
    settings_.emplace();
    InitDefaults(Options);
    // Long enough for the stretch window to compute climbing power and energy; with 0.1 it leaves
    // those fields at 0.
    RecordingInfo->Distance = 25;
  }
  void TearDown() override { settings_.reset(); }

  // The worked example as the main window hands it over.
  void FillExample(TFormLeistung& window) {
    // The stretch is given by its ends: 12.0 - 10.0 = 2 km and 660 - 500 = 160 m. Call this before
    // FormShow, which works out the fields from these values; a test that needs other values
    // overwrites them in between.
    window.StartKm = 10.0;
    window.EndKm = 12.0;
    window.StartAltitude = 500;
    window.EndAltitude = 660;
    window.Hours = 0;
    window.Minutes = 10;
    window.Seconds = 0;
    window.Weight = 80;
    window.AvgHeartRate = 140;
    // The duration is handed over twice, as numbers and as text. Keep the two equal when changing
    // the example.
    window.edDuration->setText(QStringLiteral("00:10:00"));
  }

  FakeMainWindow main_;
  FakeDialogService dialogs_;

 private:
  // Optional, so that the guard can be built in SetUp after the model is allocated; a plain member
  // would be built before SetUp runs.
  std::optional<OptionsGuard> settings_;
};

TEST_F(ClimbPowerTest, BothOrdersGiveTheWorkedExample) {
  // The arguments are km, metres of ascent, seconds, kg and the slope to keep when none can be
  // computed. Both functions must agree on the example.
  const ClimbPowerValues stretch = ComputeStretchPower(2.0, 160, 600, 80, 0);
  const ClimbPowerValues typed = ComputeTypedClimbPower(2.0, 160, 600, 80, 0);
  for (const ClimbPowerValues& v : {stretch, typed}) {
    // 160 m over 2000 m is 8 %; 160 m in 600 s is 960 m/h; 2 km in 600 s is 12 km/h. The total is
    // the sum of climbing, air and rolling power, taken before rounding.
    EXPECT_EQ(Fixed("0.0", v.Slope), QStringLiteral("8,0"));
    EXPECT_EQ(PassIndexText(v), QStringLiteral("(Passindex: 44,8)"));
    EXPECT_EQ(Fixed("0.0", v.ClimbRate), QStringLiteral("960,0"));
    EXPECT_EQ(Fixed("0.00", v.Speed), QStringLiteral("12,00"));
    EXPECT_EQ(Fixed("0.0", v.ClimbPower), QStringLiteral("209,3"));
    EXPECT_EQ(Fixed("0.0", v.AirPower), QStringLiteral("9,0"));
    EXPECT_EQ(Fixed("0.00", v.RollingPower), QStringLiteral("13,34"));
    EXPECT_EQ(Fixed("0.00", v.TotalPower), QStringLiteral("231,66"));
    EXPECT_EQ(Fixed("0.0", v.Kcal), QStringLiteral("144,3"));
    EXPECT_EQ(Fixed("0.0", v.Kj), QStringLiteral("604,3"));
  }
}

TEST_F(ClimbPowerTest, SlopeIsKeptWithoutDistanceAndTimeZeroGivesNoClimbing) {
  // Without a distance the slope would be a division by zero, so the passed 6.5 comes back. The
  // typed variant also keeps it when the ascent is 0.
  EXPECT_DOUBLE_EQ(ComputeStretchPower(0, 50, 600, 80, 6.5).Slope, 6.5);
  EXPECT_DOUBLE_EQ(ComputeTypedClimbPower(2, 0, 600, 80, 6.5).Slope, 6.5);
  EXPECT_DOUBLE_EQ(ComputeTypedClimbPower(0, 160, 600, 80, 6.5).Slope, 6.5);
  // A descent has a real slope, -160 / 2000 = -8 %, and negative climbing power, but no pass
  // index.
  const ClimbPowerValues descent = ComputeStretchPower(2, -160, 600, 80, 0);
  EXPECT_DOUBLE_EQ(descent.Slope, -8.0);
  EXPECT_LT(descent.ClimbPower, 0);
  EXPECT_EQ(PassIndexText(descent), QStringLiteral("(Passindex: n.a.)"));

  // With no time there is no speed to divide out; HasTime reports this and the results are plain
  // zeros.
  const ClimbPowerValues still = ComputeTypedClimbPower(2, 160, 0, 80, 0);
  EXPECT_FALSE(still.HasTime);
  EXPECT_EQ(still.Speed, 0);
  EXPECT_EQ(still.ClimbPower, 0);
  EXPECT_EQ(still.TotalPower, 0);
  EXPECT_EQ(still.Kcal, 0);
  EXPECT_EQ(still.Kj, 0);
}

TEST_F(ClimbPowerTest, StretchWindowShowsTheWorkedExample) {
  TFormLeistung window;
  FillExample(window);
  window.FormShow();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Durchschnittliche Leistung der Bergauffahrt"));
  EXPECT_EQ(window.edDeltaKm->text(), QStringLiteral("2,00"));
  EXPECT_EQ(window.edStartKm->text(), QStringLiteral("10,00"));
  EXPECT_EQ(window.edDeltaAltitude->text(), QStringLiteral("160"));
  EXPECT_EQ(window.Edit9->text(), QStringLiteral("8,0"));
  EXPECT_EQ(window.lblPassIndex->text(), QStringLiteral("(Passindex: 44,8)"));
  EXPECT_EQ(window.edClimbRate->text(), QStringLiteral("960,0"));
  EXPECT_EQ(window.edClimbPower->text(), QStringLiteral("209,3"));
  EXPECT_EQ(window.edTotalPower->text(), QStringLiteral("231,66"));
  EXPECT_EQ(window.edKcal->text(), QStringLiteral("144,3"));
  EXPECT_EQ(window.edKj->text(), QStringLiteral("604,3"));
  // Edit17 holds the minutes, Edit2 the hours and Edit18 the seconds, shown with two digits.
  EXPECT_EQ(window.Time->Edit17->text(), QStringLiteral("10"));
  EXPECT_EQ(window.Time->Edit2->text(), QStringLiteral("00"));

  // Copies the summary to the clipboard. The average heart rate of 140 adds its line here, unlike
  // in the calculator's summary.
  window.FlatButton1Click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), ExampleSummary("ø-Puls: 140 P/min\r"));
  EXPECT_EQ(main_.waves, QList<int>{17});
}

TEST_F(ClimbPowerTest, StretchWindowLeavesClimbingAndEnergyWithoutARecording) {
  // Replaces the 25 from SetUp. Speed and rolling power depend on the stretch alone and are still
  // shown.
  RecordingInfo->Distance = 0.1;
  TFormLeistung window;
  FillExample(window);
  window.FormShow();
  EXPECT_EQ(window.edSpeed->text(), QStringLiteral("12,00"));
  EXPECT_EQ(window.edRollingPower->text(), QStringLiteral("13,34"));
  // The text is a bare "0", not the "0,0" of a formatted value: these fields have not been given a
  // result.
  for (QLineEdit* field : {window.edClimbPower, window.edTotalPower, window.edKcal, window.edKj})
    EXPECT_EQ(field->text(), QStringLiteral("0")) << field->objectName().toStdString();
}

TEST_F(ClimbPowerTest, TimeCarriesAndRecomputes) {
  TFormLeistung window;
  FillExample(window);
  // Overrides the ten minutes of the example, so that one step up crosses the hour.
  window.Minutes = 59;
  window.Seconds = 0;
  window.FormShow();
  window.Time->Edit17->stepUp();  // 59 -> 60: 1 hour, 00 minutes
  EXPECT_EQ(window.Time->Edit17->text(), QStringLiteral("00"));
  EXPECT_EQ(window.Time->Edit2->text(), QStringLiteral("01"));
  EXPECT_EQ(window.Hours, 1);
  EXPECT_EQ(window.Minutes, 0);
  EXPECT_EQ(window.edSpeed->text(), QStringLiteral("2,00"));  // 2 km in one hour

  window.Time->Edit18->stepDown();  // 01:00:00 -> seconds -1: 00:59:59
  EXPECT_EQ(window.Time->Edit18->text(), QStringLiteral("59"));
  EXPECT_EQ(window.Time->Edit17->text(), QStringLiteral("59"));
  EXPECT_EQ(window.Time->Edit2->text(), QStringLiteral("00"));
  // The window's own numbers must follow the boxes through the carry: 59 × 60 + 59 = 3599.
  EXPECT_EQ(window.Hours * 3600 + window.Minutes * 60 + window.Seconds, 3599);

  // The hours are already 0, so this makes 00:00:00. Stepping down borrows through seconds and
  // minutes to 59 each, while the hours stop at 0: 59 × 60 + 59 = 3599.
  window.Time->Edit17->setValue(0);
  window.Time->Edit18->setValue(0);
  window.Time->Edit18->stepDown();  // 00:00:00 stays at 00:59:59, never below zero
  EXPECT_EQ(window.Time->TotalSeconds(), 3599);
}

TEST_F(ClimbPowerTest, StretchWindowKeepsTheSlopeOfEqualDistancesAndChecksTypedSlopes) {
  TFormLeistung window;
  FillExample(window);
  // A distance of 0 gives no slope to compute, so the 4.5 set by the opener stays.
  window.EndKm = window.StartKm;
  window.Slope = 4.5;
  window.FormShow();
  EXPECT_EQ(window.Edit9->text(), QStringLiteral("4,5"));

  window.Edit9->setText(QStringLiteral("6,2"));
  window.Edit9Exit();
  EXPECT_DOUBLE_EQ(window.Slope, 6.2);
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  // Text that is not a number leaves Slope at the last good value, 6.2, and the message quotes
  // what was typed.
  window.Edit9->setText(QStringLiteral("steil"));
  window.Edit9Exit();
  EXPECT_DOUBLE_EQ(window.Slope, 6.2);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("steil")));
}

TEST_F(ClimbPowerTest, SettingAndDeletingPercentMarkers) {
  {
    TFormLeistung window;
    FillExample(window);
    // ShowModal returns only once the window is closed, so the hook presses the button from
    // inside. The hook is static and stays set for later windows until it is replaced.
    TFormLeistung::SetShowHook([](TFormLeistung& shown) { shown.BitBtn2->click(); });
    EXPECT_EQ(window.ShowModal(), TFormLeistung::ResultRetry);
    EXPECT_TRUE(Options.Modified);
    // The computed slope, 160 / 2000 = 8 %, remains readable for the opener after the window has
    // closed.
    EXPECT_DOUBLE_EQ(window.Slope, 8.0);
  }
  // Markers are counted from 1; index 0 is not filled.
  MarkerCount = 3;
  for (int k = 1; k <= 3; ++k) {
    Recording->MarkerDistance[k] = k;
    Recording->MarkerKind[k] = 100;
    Recording->MarkerText[k] = QStringLiteral("5 %");
  }
  // The first half left this true; without the reset the last check of the test would prove
  // nothing.
  Options.Modified = false;
  TFormLeistung window;
  FillExample(window);
  TFormLeistung::SetShowHook([](TFormLeistung& shown) { shown.BitBtn3->click(); });
  EXPECT_EQ(window.ShowModal(), TFormLeistung::ResultYes);
  // Removes the static hook so that it does not click in a later test's window.
  TFormLeistung::SetShowHook({});
  EXPECT_TRUE(window.MarkersCleared);
  EXPECT_EQ(MarkerCount, 0);
  // Runs over the whole array, not just the three markers, so that index 0 and the unused tail are
  // checked as well.
  for (int k = 0; k < MarkerArraySize; ++k) {
    EXPECT_EQ(Recording->MarkerDistance[k], 0);
    EXPECT_EQ(Recording->MarkerKind[k], 0);
    EXPECT_TRUE(Recording->MarkerText[k].isEmpty());
  }
  for (const char* command : {"Prozentwerteliste1", "Prozi", "SpeedItem8"}) {
    // Checked apart from the enabled state, to show that the window really switched the command
    // rather than leaving it at a default.
    EXPECT_TRUE(main_.wasSet(QLatin1String(command))) << command;
    EXPECT_FALSE(main_.isEnabled(QLatin1String(command))) << command;
  }
  EXPECT_TRUE(Options.Modified);
}

TEST_F(ClimbPowerTest, OverTimeTheMarkerButtonsAreOffAndHelpHasItsPage) {
  // Set before FormShow, after which both marker buttons are expected to be off.
  Options.TimeAxis = true;
  TFormLeistung window;
  FillExample(window);
  window.FormShow();
  EXPECT_FALSE(window.BitBtn2->isEnabled());
  EXPECT_FALSE(window.BitBtn3->isEnabled());
  window.BitBtn1->click();
  EXPECT_EQ(main_.helpContexts, QList<int>{202});
  // Escape answers like OK.
  window.reject();
  EXPECT_EQ(window.result(), TFormLeistung::ResultOk);
}

TEST_F(ClimbPowerTest, CalculatorShowsTheWorkedExampleWithTheIndexInItsCaption) {
  TLeistung2 window;
  window.Weight = 80;
  window.FormShow();
  // No button is pressed: the results follow the input boxes as they change. They are complete
  // once distance, ascent and time are all set.
  window.SpinSliderEdit1->setValue(2.0);
  window.SpinSliderEdit2->setValue(160);
  window.Time->Edit17->setValue(10);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Bergleistungskalkulator (Passindex: 44,8)"));
  EXPECT_EQ(window.edSlope->text(), QStringLiteral("8,0"));
  EXPECT_EQ(window.edClimbRate->text(), QStringLiteral("960,0"));
  EXPECT_EQ(window.edClimbPower->text(), QStringLiteral("209,3"));
  EXPECT_EQ(window.edAirPower->text(), QStringLiteral("9,0"));
  EXPECT_EQ(window.edRollingPower->text(), QStringLiteral("13,34"));
  EXPECT_EQ(window.edTotalPower->text(), QStringLiteral("231,66"));
  EXPECT_EQ(window.edSpeed->text(), QStringLiteral("12,00"));
  EXPECT_EQ(window.edKcal->text(), QStringLiteral("144,3"));
  EXPECT_EQ(window.edKj->text(), QStringLiteral("604,3"));
  window.FlatButton1Click();
  // The calculator has no heart rate, so the summary comes without that line.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), ExampleSummary(""));

  // The weight typed here goes back to the opener.
  window.SpinSliderEdit3->setValue(82.5);
  EXPECT_DOUBLE_EQ(window.Weight, 82.5);
}

TEST_F(ClimbPowerTest, CalculatorKeepsTheSlopeAndResetsTheTimeWhenActivated) {
  TLeistung2 window;
  window.Weight = 80;
  window.FormShow();
  window.SpinSliderEdit1->setValue(2.0);
  window.SpinSliderEdit2->setValue(160);
  window.Time->Edit17->setValue(10);
  window.SpinSliderEdit2->setValue(0);  // no ascent: the last slope stays
  EXPECT_EQ(window.edSlope->text(), QStringLiteral("8,0"));
  // -100 m over 2000 m is -5 %. A descent has no pass index, so the caption drops it.
  window.SpinSliderEdit2->setValue(-100);
  EXPECT_EQ(window.edSlope->text(), QStringLiteral("-5,0"));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Bergleistungskalkulator"));

  // Sent directly, so the test does not depend on the desktop activating the window. Activation
  // clears the time, and with no time power and energy are computed as zero, shown as "0,0".
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&window, &activate);
  EXPECT_EQ(window.Time->TotalSeconds(), 0);
  EXPECT_EQ(window.Time->Edit17->text(), QStringLiteral("00"));
  EXPECT_EQ(window.edClimbPower->text(), QStringLiteral("0,0"));
  EXPECT_EQ(window.edKcal->text(), QStringLiteral("0,0"));
}

TEST_F(ClimbPowerTest, CalculatorStepsFinerWhileShiftIsHeld) {
  TLeistung2 window;
  window.FormShow();
  // The events go straight to the boxes, which therefore need no focus. sendEvent does not take
  // ownership, so one event on the stack serves both boxes.
  QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  QApplication::sendEvent(window.SpinSliderEdit1, &shift);
  EXPECT_DOUBLE_EQ(window.SpinSliderEdit1->singleStep(), 0.1);
  QApplication::sendEvent(window.SpinSliderEdit2, &shift);
  // Shift works the other way round here: the distance goes from steps of 1.0 to 0.1, the ascent
  // from 1 to 100.
  EXPECT_EQ(window.SpinSliderEdit2->singleStep(), 100);
  // Releasing Shift must restore the normal step in both boxes, or it would stay changed for later
  // input.
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
  QApplication::sendEvent(window.SpinSliderEdit1, &release);
  QApplication::sendEvent(window.SpinSliderEdit2, &release);
  EXPECT_DOUBLE_EQ(window.SpinSliderEdit1->singleStep(), 1.0);
  EXPECT_EQ(window.SpinSliderEdit2->singleStep(), 1);
}

}  // namespace
