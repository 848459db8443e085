/*
 * Runs the settings dialog for tests and turns the chart settings into comparable text. SetUp puts
 * the global settings into a known state, Run shows one dialog and lets the test act on it through
 * a show hook, and TearDown clears what the dialog class and its services keep between runs.
 * ChartPageSettings reads the same globals, so a test can call it before and after a run and
 * compare the two lists.
 */
#pragma once
// The settings dialog shown offscreen: a fake main window and dialog
// service, the settings saved and put back, and a run of the dialog with the
// test's steps on the shown window.

#include "model/options.h"
#include "model/recording_model.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "ui/settings/form_pages_dlg.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <functional>
#include <optional>

class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    // The guard must exist before the two InitDefaults calls overwrite the global settings; the
    // weight comes after them, or the defaults would replace it.
    guard_.emplace();
    InitDefaults(Options);
    InitDefaults(LooseSettings);
    // A weight is given: closing asks nothing about it.
    Options.TotalWeight = 80;
    // A flag of the class, shared by all dialogs. It is cleared before and after each test, so
    // that a recalculation left pending by one does not show up in the next.
    TFormPagesDlg::RecalcPending = false;
  }
  void TearDown() override {
    TFormPagesDlg::SetShowHook({});
    // Replaces the services a test may have installed with empty ones; they could hold references
    // to variables of that test.
    SettingsDialogServices() = {};
    TFormPagesDlg::RecalcPending = false;
    // Comes last, after the hook and the services are cleared.
    guard_.reset();
  }

  // Shows a dialog (prepared by before) and runs step on it; the result.
  int Run(const std::function<void(TFormPagesDlg&)>& step, const std::function<void(TFormPagesDlg&)>& before = {}) {
    // Set before the dialog is shown, since ShowModal returns only when the dialog has ended. The
    // step therefore has to close the dialog itself, for example by pressing a button.
    TFormPagesDlg::SetShowHook(step);
    TFormPagesDlg dialog;
    // Runs on the finished but not yet shown dialog. The test for an empty function is needed
    // because calling an empty std::function throws.
    if (before) before(dialog);
    return dialog.ShowModal();
  }

  FakeMainWindow main_;
  FakeDialogService dialogs_;
  // Optional, so that SetUp and TearDown decide when the guard begins and ends, rather than the
  // life of the fixture.
  std::optional<OptionsGuard> guard_;
};

// The settings of the five chart pages as text, one "name=value" each, so that
// two records can be compared field by field.
inline QStringList ChartPageSettings() {
  // A reference to the live settings, not a copy: each call gives the state at that moment. To
  // compare two states, keep the returned lists.
  const TOptions& o = Options;
  QStringList s;
  // Goes through QVariant, so numbers, truth values and texts share one form. The name in front
  // lets a failed comparison show which setting differs.
  auto add = [&s](const char* name, const QVariant& value) {
    s << QLatin1String(name) + QLatin1Char('=') + value.toString();
  };
  add("ChartWidth", o.ChartWidth);
  add("ChartHeight", o.ChartHeight);
  add("AutoProfileSize", o.AutoProfileSize);
  add("ProfileLineWidth", o.ProfileLineWidth);
  add("LabelAngle", o.LabelAngle);
  add("AltitudeLines", o.AltitudeLines);
  add("DistanceTimeLines", o.DistanceTimeLines);
  add("MaxAltitudeMark", o.MaxAltitudeMark);
  add("KmScaleBar", o.KmScaleBar);
  add("ClimbFigures", o.ClimbFigures);
  add("SpeedFigures", o.SpeedFigures);
  add("Comments", o.Comments);
  add("PercentMarkers", o.PercentMarkers);
  add("SecondAltitudeScale", o.SecondAltitudeScale);
  add("ZoneBands", o.ZoneBands);
  add("BoldSecondCurves", o.BoldSecondCurves);
  add("SecondCurveWidth", o.SecondCurveWidth);
  add("AllCurves", o.AllCurves);
  add("InfoBox", o.InfoBox);
  add("HeartRateFigures", o.HeartRateFigures);
  add("Legend", o.Legend);
  add("DateFooter", o.DateFooter);
  // The index is part of the name, so each entry of an array can be told apart. The bound must
  // match the array's length in TOptions, as in the loops below.
  for (int i = 0; i < 19; ++i) s << QStringLiteral("Colors[%1]=%2").arg(i).arg(o.Colors[i]);
  add("Fill3DColor", o.Fill3DColor);
  add("FillStyle", o.FillStyle);
  add("GradientSteps", o.GradientSteps);
  add("FontSmoothing", o.FontSmoothing);
  add("SteppedGradient", o.SteppedGradient);
  // The three fonts are kept in LooseSettings and not in Options, so a comparison of Options alone
  // would miss them.
  for (const ChartFontSetting* f :
       {&LooseSettings.AnnotationFont, &LooseSettings.HeadingFont, &LooseSettings.TitleFont})
    s << QStringLiteral("Font=%1,%2,%3,%4,%5").arg(f->Name).arg(f->Size).arg(f->Color).arg(f->Bold).arg(f->Italic);
  for (int i = 0; i < 4; ++i) s << QStringLiteral("SurfaceNames[%1]=%2").arg(i).arg(o.SurfaceNames[i]);
  add("SurfaceColoring", o.SurfaceColoring);
  for (int i = 0; i < 8; ++i) s << QStringLiteral("SymbolNames[%1]=%2").arg(i).arg(o.SymbolNames[i]);
  for (int i = 0; i < 8; ++i) s << QStringLiteral("SymbolPictures[%1]=%2").arg(i).arg(o.SymbolPictures[i]);
  add("SymbolFrames", o.SymbolFrames);
  add("TourNameTitle", o.TourNameTitle);
  add("TransparentInfoBox", o.TransparentInfoBox);
  add("NetRidingTime", o.NetRidingTime);
  add("TextAlignment", o.TextAlignment);
  for (int i = 0; i < 6; ++i) s << QStringLiteral("ZoneLimits[%1]=%2").arg(i).arg(o.ZoneLimits[i]);
  add("ZoneBand1", o.ZoneBand1);
  add("ZoneBand2", o.ZoneBand2);
  add("ZoneBand3", o.ZoneBand3);
  add("ZoneThresholdsOnly", o.ZoneThresholdsOnly);
  add("RecountZones", o.RecountZones);
  for (int i = 0; i < 5; ++i) s << QStringLiteral("ZoneNames[%1]=%2").arg(i).arg(o.ZoneNames[i]);
  // 17 significant digits are enough to tell any two different doubles apart. With fewer digits, a
  // small change of the scale could go unnoticed.
  s << QStringLiteral("XScale=%1").arg(o.XScale, 0, 'g', 17);
  add("YScale", o.YScale);
  add("AltitudeAxisFloor", o.AltitudeAxisFloor);
  // Written with full precision for the same reason as XScale.
  s << QStringLiteral("AltitudeScale=%1").arg(o.AltitudeScale, 0, 'g', 17);
  return s;
}
