// The first-steps assistant in the program: at the first start and from the
// menu, with the one "assistant running" flag, its import lessons on the
// sample files, and the sample playlist.

#include "formats/track_chooser_window.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/import/smoothing_editor.h"
#include "mainwindow/presentation/playlist_files.h"
#include "model/main_window_services.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/track_points.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"
#include "ui/advisor/advisor_window.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>
#include "support/test_paths.h"

namespace {

QString SampleFile(const char* name) {
  return TestFixtureDir() + QStringLiteral("/../../samples/") + QLatin1String(name);
}

// The altitude smoothing editor, closed with Cancel; counts its showings.
class CountingSmoothingEditor : public SmoothingEditorWindow {
 public:
  explicit CountingSmoothingEditor(int& shown) : shown_(shown) {}
  void SetRecording(const THRMType&, int, int, double) override {}
  bool ShowModal() override {
    ++shown_;
    return false;
  }
  int SmoothingFactor() const override { return 10; }

 private:
  int& shown_;
};

class AdvisorOpeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    SetSmoothingEditorFactory([this] { return std::make_unique<CountingSmoothingEditor>(editorShown_); });
    SetTrackChooserHook([](TFormGPSRo& chooser) { chooser.FlatButton1Click(); });
  }
  void TearDown() override {
    TFAdvisor::SetShowHook({});
    SetSmoothingEditorFactory(nullptr);
    SetTrackChooserHook({});
    SetAssistantRunningFlag(false);
    // The lessons load recordings and a track: the next test starts without.
    MakeFree();
  }

  // Starts the program without arguments as a first start: the first-run
  // advice and the assistant follow at the activation. The smoothing offer
  // is switched on for GPS recordings, with its advice.
  void StartFresh(ProgramSession& session) {
    ASSERT_TRUE(session.Start());
    Options.HintFlags = static_cast<quint8>((Options.HintFlags & ~0x20) | 0x04);
    Options.AltitudeOptions = static_cast<quint8>(Options.AltitudeOptions | 0x02);
  }

  int SmoothingAdvices() const {
    int count = 0;
    for (const auto& question : dialogs_.questions)
      if (question.text.contains(QStringLiteral("Höhenglättungseditor"))) ++count;
    return count;
  }

  TemporaryHome home_;
  FakeDialogService dialogs_;
  int editorShown_ = 0;
};

TEST_F(AdvisorOpeningTest, FirstStartShowsPageZeroWhileTheFlagIsSet) {
  ProgramSession session({}, false);
  StartFresh(session);
  int shown = 0;
  TFAdvisor::SetShowHook([&](TFAdvisor& advisor) {
    ++shown;
    EXPECT_TRUE(OpenerAssistantRunning());
    EXPECT_EQ(advisor.CurrentPage, 0);
    EXPECT_EQ(advisor.windowTitle(), QStringLiteral("Erste Schritte Assistent"));
  });
  session.Activate();
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(OpenerAssistantRunning());
  session.Finish();
}

TEST_F(AdvisorOpeningTest, MenuCommandOpensTheAssistantWithTheSameFlag) {
  InstallProgramWindows();
  ProgramSession session({}, false);
  StartFresh(session);
  Options.HintFlags = static_cast<quint8>(Options.HintFlags | 0x20);  // no first-run assistant
  session.Activate();
  QAction* item = session.Form().Command(QStringLiteral("mnuAssistenten"));
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(session.Form().IsHandlerBound(QStringLiteral("mnuAssistentenClick")));
  int shown = 0;
  TFAdvisor::SetShowHook([&](TFAdvisor&) {
    ++shown;
    EXPECT_TRUE(OpenerAssistantRunning());
  });
  item->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(OpenerAssistantRunning());
  session.Finish();
  SetWindowFactory(nullptr);
}

TEST_F(AdvisorOpeningTest, FirstStartLessonsImportTheSamplesWithoutTheSmoothingAdvice) {
  ProgramSession session({}, false);
  StartFresh(session);
  TFAdvisor::SetShowHook([&](TFAdvisor& advisor) {
    // The import lesson on the HACtronic sample.
    advisor.RadioButton4->setChecked(true);
    advisor.btnWeiter->click();
    dialogs_.files.enqueue(SampleFile("Hac4.tur"));
    advisor.btnWeiter->click();
    EXPECT_EQ(advisor.CurrentPage, 4);
    EXPECT_TRUE(Options.RecordingLoaded);
    EXPECT_GT(LastSample, 200);

    // The GPS lesson: a GPS import offers the smoothing editor, without the
    // advice question while the assistant runs.
    advisor.btnAbort->click();
    advisor.RadioButton6->setChecked(true);
    advisor.btnWeiter->click();
    dialogs_.files.enqueue(SampleFile("Frankenstein.gpx"));
    advisor.btnWeiter->click();
    EXPECT_EQ(advisor.CurrentPage, 7);
    EXPECT_GT(GPSCoordList.Count(), 1);
    EXPECT_EQ(editorShown_, 1);
    EXPECT_EQ(SmoothingAdvices(), 0);
  });
  session.Activate();
  ASSERT_EQ(editorShown_, 1);

  // The same import outside the assistant gives the advice.
  dialogs_.files.enqueue(SampleFile("Frankenstein.gpx"));
  ASSERT_TRUE(MainWindow().Import(true, false, true, false, true, QString()));
  EXPECT_EQ(editorShown_, 2);
  EXPECT_EQ(SmoothingAdvices(), 1);
  session.Finish();
}

TEST(AdvisorSamples, ThePlaylistUnpacksWithTitleAuthorAndItsTwoTours) {
  Playlist list;
  QString error;
  ASSERT_TRUE(ReadPlaylist(SampleFile("SnapShot_Example.hcp"), list, &error)) << error.toStdString();
  EXPECT_TRUE(list.Compiled);
  EXPECT_EQ(list.Title, QStringLiteral("Beispiel TV-Bericht"));
  EXPECT_EQ(list.Author, QStringLiteral("Trailvex"));
  ASSERT_EQ(list.Tours.size(), 2);
  for (const QString& tour : list.Tours) {
    const QString found = LocatePlaylistTour(list, tour);
    EXPECT_TRUE(found.startsWith(list.UnpackFolder)) << tour.toStdString() << " -> " << found.toStdString();
  }
}

}  // namespace
