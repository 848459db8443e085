// The analysis windows as the main window opens them: every menu item and
// button of the analysis opens the window on its sheet with the loaded
// tour's values, "&Histogramme..." shows the six charts only with a
// recording, and "HF-Zonen ändern" asks for the settings dialog at list
// entry 3.

#include "analysis/histograms/form_histogramme.h"
#include "analysis/zones/form_pulsbereiche.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/help_page.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/tools/analysis_windows_opening.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/format_settings.h"
#include "support/fake_dialogs.h"
#include "support/logging_window_factory.h"
#include "support/recording_shell.h"
#include "support/temporary_home.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Each test gets a fresh model, default options and its own main window with the program's windows
// installed. No recording is loaded until a test calls Load, which the histogram test relies on.
class AnalysisOpeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(help_.isValid());
    SetHelpFolder(help_.path());
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    // Comes before the other model calls and before Load, which writes straight into the sample
    // arrays behind Recording.
    AllocateRecordingModel();
    InitDefaults(Options);
    MakeFree();
    InstallProgramWindows();
    form = std::make_unique<TFormTrailvex>();
  }
  void TearDown() override {
    // The hooks of the tests capture local variables by reference, so they must not stay set after
    // the test body has ended.
    TFormPulsbereiche::SetShowHook({});
    TFormHistogramme::SetShowHook({});
    SetWindowFactory(nullptr);
    form.reset();
    MakeFree();
    SetHelpFolder(QString());
  }

  // A ride of an hour at 120 bpm with a comment, loaded.
  static void Load() {
    // LastSample is an index, not a count: the loop with <= fills 61 samples, 0 to 60. The last
    // one lies at 60 * 60 = 3600 s and 0.25 * 60 = 15 km, which fits the 15 km/h.
    LastSample = 60;
    for (int i = 0; i <= LastSample; ++i) {
      Recording->Seconds[i] = 60 * i;
      Recording->Distance[i] = 0.25 * i;
      Recording->HeartRate[i] = 120;
      Recording->Speed[i] = 15;
      // The clock text stays the same for all samples; the course of time is carried by Seconds
      // alone.
      Recording->TimeText[i] = QStringLiteral("10:00:00");
    }
    // The only comment of the ride, halfway at 30 minutes and 7.5 km. The sheet test expects a
    // split count of 1.
    Recording->Comment[30] = QStringLiteral("Rast");
    // The summary is written by hand and must agree with the samples above: anyone who changes the
    // loop has to change these values too.
    RecordingInfo->StartTime = QStringLiteral("10:00:00");
    RecordingInfo->Duration = QStringLiteral("1:00:00");
    RecordingInfo->MovingTime = QStringLiteral("1:00:00");
    RecordingInfo->Distance = 15;
    RecordingInfo->AvgSpeed = 15;
    RecordingInfo->PeakHeartRate = 120;
    RecordingInfo->MaxSpeed = 15;
    // The zone times start at zero with a recount requested, so the hour seen on the sheet can't
    // be a leftover and must have been counted from the samples.
    Options.ZoneTime = {0, 0, 0, 0, 0};
    Options.RecountZones = true;
    Options.RecordingLoaded = true;
  }

  // Enabling is only a request: an action without a handler stays disabled, which the second check
  // reports. A failed ASSERT leaves just this helper, so the calling test records the failure and
  // carries on with its next line.
  void Trigger(const QString& name) {
    QAction* action = form->Command(name);
    ASSERT_NE(action, nullptr) << name.toStdString();
    form->EnableCommand(name, true);
    ASSERT_TRUE(action->isEnabled()) << name.toStdString() << " has no handler";
    action->trigger();
  }

  TemporaryHome home_;
  QTemporaryDir help_;
  RecordingShell shell_;
  FakeDialogService dialogs_;
  std::unique_ptr<TFormTrailvex> form;
};

TEST_F(AnalysisOpeningTest, EveryAnalysisCommandOpensItsSheet) {
  Load();
  // A handler still on the waiting list has no opener registered; checking the names first tells
  // that case apart from a window that opens on the wrong sheet.
  for (const char* handler : {"Pulsbereiche1Click", "Pulsbereiche2Click", "RxSpeedButton5Click", "Zwischenzeiten1Click",
                              "Zwischenzeiten2Click", "RxSpeedButton3Click", "Standzeiten1Click", "Wegeverhltnis1Click",
                              "mnuHistogrammeClick", "RxSpeedButton30Click"})
    EXPECT_FALSE(OpenersWaitingForWindows().contains(QLatin1String(handler))) << handler;

  QStringList sheets;
  QStringList zoneTimes, splitCounts;
  // Runs once for each opened window and notes sheet, first zone time and split count, then closes
  // the window so that the next command can follow.
  TFormPulsbereiche::SetShowHook([&](TFormPulsbereiche& window) {
    sheets << window.PageControl1->currentWidget()->objectName();
    zoneTimes << window.ZoneTimeEdits[0]->text();
    splitCounts << window.SplitCountEdit->text();
    window.reject();
  });
  // Ten commands share four sheets. The left side is the command name given to Trigger, the right
  // side the object name of the sheet that must be in front.
  const struct {
    const char* command;
    const char* sheet;
  } cases[] = {{"Pulsbereiche1", "Puls"},        {"Pulsbereiche2", "Puls"},          {"RxSpeedButton5", "Puls"},
               {"Zwischenzeiten1", "Zwischen"},  {"Zwischenzeiten2", "Zwischen"},    {"RxSpeedButton3", "Zwischen"},
               {"Standzeiten1", "Standzeiten1"}, {"RxSpeedButton2", "Standzeiten1"}, {"Wegeverhltnis1", "GenutzteWege"},
               {"Wegeverteil", "GenutzteWege"}};
  QStringList expected;
  for (const auto& c : cases) {
    Trigger(QString::fromUtf8(c.command));
    expected << QString::fromLatin1(c.sheet);
  }
  // Comparing whole lists also catches a command that opens nothing or opens twice, since either
  // changes the length.
  EXPECT_EQ(sheets, expected);
  // The zone command recounted the zones before the window opened: the hour
  // at 120 bpm is zone 1.
  EXPECT_EQ(zoneTimes.first(), QStringLiteral("01:00:00"));
  // Taken from the first opening, as the zone time is; the ride has one comment.
  EXPECT_EQ(splitCounts.first(), QStringLiteral("1"));
}

// Run first without and then with a recording, so the order of the steps matters: after Load the
// refusal could no longer be seen.
TEST_F(AnalysisOpeningTest, HistogramsOnlyWithARecording) {
  int shown = 0;
  int charts = 0;
  TFormHistogramme::SetShowHook([&](TFormHistogramme& window) {
    ++shown;
    for (int chart = 1; chart <= 6; ++chart)
      if (window.Series(chart)) ++charts;
    window.reject();
  });
  // Called directly and not through Trigger, because the return value tells that the opener
  // declined.
  EXPECT_FALSE(RunOpener(QStringLiteral("mnuHistogrammeClick")));
  EXPECT_EQ(shown, 0);
  Load();
  Trigger(QStringLiteral("mnuHistogramme"));
  Trigger(QStringLiteral("RxSpeedButton30"));
  EXPECT_EQ(shown, 2);
  // Two openings with a series in each of the charts 1 to 6 make 2 * 6 = 12; a single missing
  // series shows up here.
  EXPECT_EQ(charts, 12);
}

TEST_F(AnalysisOpeningTest, ZoneChangeAsksForTheSettingsDialogAtEntryThree) {
  // Logs the calls for the settings dialog, so the test sees the order of the steps and needs no
  // real dialog.
  LoggingWindowFactory factory(QStringLiteral("TFormPagesDlg"), true);
  OpenZoneSettings();
  // The order counts: the list entry has to be set before the dialog is shown and run, or it would
  // come up on another page.
  EXPECT_EQ(factory.log, (QStringList{QStringLiteral("create TFormPagesDlg"), QStringLiteral("ListEntry=3"),
                                      QStringLiteral("show HF-Zonen"), QStringLiteral("exec")}));
}

}  // namespace
