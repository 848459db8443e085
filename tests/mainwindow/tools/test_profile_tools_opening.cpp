// The profile tools as the main window opens them: the smoothing editor
// after a GPS import, end to end, and the command rows of the smoothing
// editor, the percent markers, the sequence analysis and the curve scaling.

#include "mainwindow/tools/profile_tools_opening.h"

#include "analysis/profiletools/curve_scaling_window.h"
#include "analysis/profiletools/percent_marker_editor.h"
#include "analysis/profiletools/sequence_window.h"
#include "analysis/profiletools/smoothing_editor_window.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/import/smoothing_editor.h"
#include "mainwindow/view/curve_commands.h"
#include "model/derived_series.h"
#include "model/import_finisher.h"
#include "model/options.h"
#include "model/recording.h"
#include "support/chooser_takes_preselection.h"
#include "support/import_file_test.h"
#include "widgets/spin_edit.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QPushButton>

#include <vector>

namespace {

// The program's host without the save question and the track preview.
class SmoothingHost : public ProfileNotingHost {
 public:
  // True lets an import go ahead without a question, which the three imports in a row of the
  // smoothing test depend on.
  bool ChangeAbfrage() override { return true; }
  void ShowTrackPreview() override {}
};

// 120 points about 55 m apart heading north, with a noisy climb.
QByteArray NoisyClimb() {
  QByteArray gpx =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
      "<trk><name>Rampe</name><trkseg>\n";
  // The climb gains 1 m every two points, with a repeatable scatter of 0 to 22 m on top: the first
  // altitudes are 400, 414 and 406. The last point lies at 1190 seconds, or 10:19:50, so the
  // minutes stay within the hour.
  for (int i = 0; i < 120; ++i) {
    const int ele = 400 + i / 2 + (i * 37) % 23;
    const int seconds = 10 * i;
    gpx += QStringLiteral("<trkpt lat=\"%1\" lon=\"9.5\"><ele>%2</ele><time>2024-05-07T10:%3:%4Z</time></trkpt>\n")
               .arg(49.2 + 0.0005 * i, 0, 'f', 4)
               .arg(ele)
               .arg(seconds / 60, 2, 10, QLatin1Char('0'))
               .arg(seconds % 60, 2, 10, QLatin1Char('0'))
               .toUtf8();
  }
  return gpx + "</trkseg></trk></gpx>\n";
}

// Imports the same noisy track several times, with and without the smoothing editor, and compares
// the resulting recordings. The file is written once in SetUp, and the options make the import
// offer the editor.
class SmoothingAfterImportTest : public ImportFileTest<SmoothingHost> {
 protected:
  void SetUp() override {
    ImportFileTest::SetUp();
    Options.AltitudeOptions = 0x02;  // "Höhenglättungsdialog aufrufen"
    Options.HintFlags = 0;           // no advice first
    Options.HillFilter = 1;
    file_ = Write(QStringLiteral("rampe.gpx"), NoisyClimb());
  }
  void TearDown() override {
    TFASmooth::SetShowHook({});
    SetSmoothingEditorFactory(nullptr);
    SetWindowFactory(nullptr);
    ImportFileTest::TearDown();
  }

  // LastSample is an index, hence the + 1. The result is a copy, so it stays as it was when a
  // later import overwrites the recording.
  std::vector<int32_t> Altitudes() const {
    return std::vector<int32_t>(Recording->Altitude.begin(), Recording->Altitude.begin() + LastSample + 1);
  }

  QString file_;
  ChooserTakesPreselection chooser_;
};

TEST_F(SmoothingAfterImportTest, FactorTwentySmoothsTheRecordingAndCancelLeavesIt) {
  // Without the editor: the recording as imported.
  SetSmoothingEditorFactory(nullptr);
  ASSERT_TRUE(ImportFile(file_));
  // A tour with distance and ascent is needed for the comparisons below to mean anything.
  ASSERT_GT(RecordingInfo->Distance, 0.5);
  ASSERT_GT(RecordingInfo->Ascent, 0);
  const std::vector<int32_t> imported = Altitudes();
  const int importLast = ImportLastSample;
  const int importedAscent = RecordingInfo->Ascent;
  // What the main window makes of it with factor 20.
  SmoothAltitudeSeries(20);
  TransferImportBuffer(false);
  const std::vector<int32_t> smoothed = Altitudes();
  const int smoothedAscent = RecordingInfo->Ascent;
  const int smoothedDescent = RecordingInfo->Descent;
  // If factor 20 changed nothing, the last import could not be told from an unsmoothed one.
  ASSERT_NE(smoothed, imported);
  ASSERT_NE(smoothedAscent, importedAscent);

  // Registered after the reference values are taken, because from here on an import brings up the
  // editor.
  RegisterProfileToolWindows();
  ASSERT_TRUE(SmoothingEditorAvailable());
  int shown = 0;
  TFASmooth::SetShowHook([&shown](TFASmooth& editor) {
    ++shown;
    editor.MyBitBtn4->click();  // "Ab&bruch"
  });
  ASSERT_TRUE(ImportFile(file_));
  EXPECT_EQ(shown, 1);
  // Cancelling must give the same recording as an import with no editor at all, although the
  // recording held smoothed values just before.
  EXPECT_EQ(Altitudes(), imported);
  EXPECT_EQ(ImportLastSample, importLast);
  EXPECT_EQ(RecordingInfo->Ascent, importedAscent);

  // Replaces the cancelling hook but goes on with the same counter, so two openings are expected
  // in the end.
  TFASmooth::SetShowHook([&shown](TFASmooth& editor) {
    ++shown;
    editor.BMSpinEdit1->SetValue(20);
    editor.MyBitBtn3->click();  // "&Übernehmen"
  });
  ASSERT_TRUE(ImportFile(file_));
  EXPECT_EQ(shown, 2);
  // The import reads the file afresh, so the altitudes are smoothed once and must match the
  // reference exactly.
  EXPECT_EQ(Altitudes(), smoothed);
  EXPECT_EQ(RecordingInfo->Ascent, smoothedAscent);
  EXPECT_EQ(RecordingInfo->Descent, smoothedDescent);
  EXPECT_EQ(ImportLastSample, importLast);
}

// Binds the profile tools to a main window on an empty recording, without an import, and runs them
// through commands, openers and the CurveDialogs callbacks.
class ProfileToolCommandsTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    form = std::make_unique<TFormTrailvex>();
    RegisterProfileToolWindows();
    SetWindowFactory(&ProgramWindows());
    BindOpenerCommands(*form);
    BindProfileToolCommands(*form);
  }
  void TearDown() override {
    TFASmooth::SetShowHook({});
    TFormProzedit::SetShowHook({});
    TFormParametervergleich::SetShowHook({});
    TFormKurven::SetShowHook({});
    // The callbacks are held outside the main window, so they are emptied before the window is
    // destroyed.
    CurveDialogs() = {};
    SetSmoothingEditorFactory(nullptr);
    SetWindowFactory(nullptr);
    form.reset();
    EmptyRecordingTest::TearDown();
  }

  FakeDialogService dialogs;
  std::unique_ptr<TFormTrailvex> form;
};

TEST_F(ProfileToolCommandsTest, TheRowsAreBound) {
  for (const char* handler : {"mnuSAltiClick", "Prozentwerteliste1Click", "ProziClick", "VirtuelleFahrt991Click"})
    EXPECT_TRUE(form->IsHandlerBound(QLatin1String(handler))) << handler;
  // These two are reached through callbacks and not through a bound handler, so the test asks
  // whether they are set.
  EXPECT_TRUE(static_cast<bool>(CurveDialogs().CurveScaling));
  EXPECT_TRUE(static_cast<bool>(CurveDialogs().PercentMarkerList));
}

TEST_F(ProfileToolCommandsTest, TheOpenersFollowTheirConditions) {
  int markers = 0;
  TFormProzedit::SetShowHook([&markers](TFormProzedit& editor) {
    ++markers;
    editor.Button2->click();
  });
  // "Prozentwerteliste" button: only with markers, as "Prozi".
  CurveDialogs().PercentMarkerList(*form);
  // With no markers the callback must return without opening the editor; one marker is enough to
  // open it.
  EXPECT_EQ(markers, 0);
  MarkerCount = 1;
  CurveDialogs().PercentMarkerList(*form);
  EXPECT_EQ(markers, 1);

  int replays = 0;
  TFormParametervergleich::SetShowHook([&replays](TFormParametervergleich& window) {
    ++replays;
    window.Button1->click();
  });
  // Without a loaded recording the opener reports false. The counter is checked after the second
  // call and must be 1, which also shows that the refused call opened no window.
  EXPECT_FALSE(RunOpener(QStringLiteral("VirtuelleFahrt991Click"), Qt::NoModifier, form.get()));
  Options.RecordingLoaded = true;
  EXPECT_TRUE(RunOpener(QStringLiteral("VirtuelleFahrt991Click"), Qt::NoModifier, form.get()));
  EXPECT_EQ(replays, 1);

  int scalings = 0;
  TFormKurven::SetShowHook([&scalings](TFormKurven& dialog) {
    ++scalings;
    dialog.Button2->click();
  });
  CurveDialogs().CurveScaling(*form);
  EXPECT_EQ(scalings, 1);
}

TEST_F(ProfileToolCommandsTest, TheSmoothingCommandRunsTheEditor) {
  // The altitudes jump between 300 and 310 m, so smoothing is bound to change them. Both buffers
  // get the same values, and the distance reaches 2.9 km at index 29.
  for (int i = 0; i < 30; ++i) {
    ImportBuffer->Altitude[i] = 300 + (i % 2) * 10;
    ImportBuffer->Distance[i] = 0.1 * i;
    Recording->Altitude[i] = ImportBuffer->Altitude[i];
    Recording->Distance[i] = ImportBuffer->Distance[i];
  }
  ImportLastSample = LastSample = 29;
  RecordingInfo->Distance = 2.9;
  RecordingInfo->MaxAltitude = 310;
  Options.RecordingLoaded = true;
  // Starts at -1 so that an editor that was never shown cannot pass for one with no samples.
  int count = -1;
  TFASmooth::SetShowHook([&count](TFASmooth& editor) {
    count = editor.Count;
    editor.MyBitBtn1->click();  // automatic
    editor.MyBitBtn3->click();
  });
  // Copied before the command runs, while the buffer still holds the unsmoothed altitudes.
  std::vector<int32_t> expected(ImportBuffer->Altitude.begin(), ImportBuffer->Altitude.begin() + 30);
  // The automatic button has to equal three passes of SmoothInPlace with 10, each working on the
  // result of the one before. The 29 is the index of the last sample, not the number of samples.
  for (int pass = 0; pass < 3; ++pass) SmoothInPlace(expected.data(), 29, 10);
  // The recording was filled by hand and not loaded, so the command is enabled here; triggering a
  // disabled action would do nothing.
  form->EnableCommand(QStringLiteral("mnuSAlti"), true);
  form->Command(QStringLiteral("mnuSAlti"))->trigger();
  // The editor's Count is the last index as well: 29 for 30 samples.
  EXPECT_EQ(count, 29);
  EXPECT_EQ(std::vector<int32_t>(Recording->Altitude.begin(), Recording->Altitude.begin() + 30), expected);
}

}  // namespace
