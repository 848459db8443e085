// A device raw file appended or merged through the program's own wiring:
// "Touren verketten" and "Touren zusammenführen" with a .dat file open its
// raw-data window and wait; the tour picked there is appended or merged into
// the recording, and closing the window without a choice leaves the
// recording as it was, without a message. While the run waits, the
// recording is the user's: saving writes the user's file, the close asks
// about it, and nothing else may load, import or combine.

#include "mainwindow/frame/command_openers.h"
#include "formats/memory_image_fixtures.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/frame/save_question.h"
#include "mainwindow/import/concatenate_files.h"
#include "mainwindow/rawdata/form_hac_ro.h"
#include "model/file_utils.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "support/fake_dialogs.h"
#include "support/raw_data_window_test.h"
#include "support/temporary_home.h"
#include "ui/smalldialogs/form_merge_options.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <optional>

using namespace ciclo_fixture;

namespace {

class RawFileCombineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallProgramWindows();
    ASSERT_TRUE(home_.isValid());
    session_.emplace(QStringList(), false);
    ASSERT_TRUE(session_->Start());
    session_->Activate();
    // Two HAC4 tours: 31.12. 10:00 (5.625 km) and 01.01. 09:00.
    TextImage image;
    SetHac4Header(image);
    AddTextTour(image, TourLayout{.Header = 20});
    AddTextTour(image, TourLayout{.Header = 40, .Hour = 9, .Month = 1, .Day = 1});
    raw_ = home_.filePath(QStringLiteral("memory.dat"));
    ASSERT_TRUE(WriteImage(raw_, image.Bytes()));
    LoadBase();
  }
  void TearDown() override {
    TFormMergeZeitV::SetShowHook({});
    if (TFormHacRo* window = FormHacRo()) window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Options.Modified = false;
    Options.RecordingLoaded = false;
    session_->Finish();
    session_.reset();
    MakeFree();
    // The next tests open the stand-ins of the windows, not the program's.
    SetWindowFactory(nullptr);
  }

  // A loaded recording of three samples, at 10:00:00.
  void LoadBase() {
    LoadThreeSampleBase();
    session_->Form().EnableProfileCommandsNow();
  }
  static void ExpectBaseHeartRates() {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Recording->HeartRate[i], 90 + i) << i;
  }

  // The menu command, with the raw file chosen in its open dialog; the run
  // then waits for the raw-data window the import opened.
  TFormHacRo* RunWithRawFile(const char* command) {
    QAction* action = session_->Form().Command(QString::fromLatin1(command));
    EXPECT_NE(action, nullptr);
    if (!action) return nullptr;
    EXPECT_TRUE(action->isEnabled()) << command;
    dialogs_.files.enqueue(raw_);
    action->trigger();
    EXPECT_TRUE(dialogs_.files.isEmpty()) << command;
    EXPECT_TRUE(Concatenation().Busy()) << command;
    EXPECT_EQ(Concatenation().ImportWaitState(), 1) << command;
    return FormHacRo();
  }

  // The user clicks the first row and presses Enter.
  static void PickFirstTour(TFormHacRo& window) {
    QTreeWidgetItem* item = window.ListView1->topLevelItem(0);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(window.ListView1->viewport(), Qt::LeftButton, Qt::NoModifier,
                      window.ListView1->visualItemRect(item).center());
    ASSERT_EQ(window.SelectedRow(), 0);
    QTest::keyClick(window.ListView1, Qt::Key_Return);
  }

  // A menu command or tool button, as a click on it.
  void Trigger(const char* command) {
    QAction* action = session_->Form().Command(QString::fromLatin1(command));
    ASSERT_NE(action, nullptr) << command;
    session_->Form().EnableCommand(QString::fromLatin1(command), true);
    action->trigger();
  }
  // A file dragged onto the main window and dropped there.
  void DropOnTheWindow(const QString& file) {
    TFormTrailvex& form = session_->Form();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    const QPoint at(form.width() / 2, form.height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &drop);
    QCoreApplication::processEvents();
  }
  // The user's profile file in the profile folder.
  static QString InProfileFolder(const QString& name) {
    QDir().mkpath(Options.ProfileFolder);
    return IncludeBackslash(Options.ProfileFolder) + name;
  }
  // The save question about the user's own profile, as the last question.
  bool AskedAboutTheUsersProfile() const {
    return !dialogs_.questions.isEmpty() &&
           dialogs_.questions.last().text == SaveQuestionText(QStringLiteral("basis.kvq"));
  }

  TemporaryHome home_;
  FakeDialogService dialogs_;
  std::optional<ProgramSession> session_;
  QString raw_;
};

TEST_F(RawFileCombineTest, TheTourPickedInTheRawDataWindowIsAppended) {
  TFormHacRo* window = RunWithRawFile("KVQDateienzusammenfgen1");
  ASSERT_NE(window, nullptr);
  // Waiting leaves the recording loaded as it was.
  EXPECT_EQ(LastSample, 2);
  PickFirstTour(*window);

  EXPECT_FALSE(Concatenation().Busy());
  EXPECT_GT(LastSample, 2 + 50);
  ExpectBaseHeartRates();
  // The appended tour comes back in whole 10 m.
  EXPECT_NEAR(Recording->Distance[LastSample], 0.2 + 5.62, 1e-9);
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << (dialogs_.messages.isEmpty() ? std::string()
                                                                           : dialogs_.messages.first().text.toStdString());
}

TEST_F(RawFileCombineTest, ClosingTheRawDataWindowWithoutAChoiceKeepsTheRecording) {
  TFormHacRo* window = RunWithRawFile("KVQDateienzusammenfgen1");
  ASSERT_NE(window, nullptr);
  QTest::mouseClick(window->FlatButton2, Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_EQ(FormHacRo(), nullptr);
  EXPECT_FALSE(Concatenation().Busy());
  ASSERT_EQ(LastSample, 2);
  ExpectBaseHeartRates();
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(RawFileCombineTest, TheTourPickedInTheRawDataWindowIsMerged) {
  // The merge settings as the dialog proposes them, confirmed with OK.
  TFormMergeZeitV::SetShowHook([](TFormMergeZeitV& dialog) { QTest::mouseClick(dialog.OkButton, Qt::LeftButton); });
  TFormHacRo* window = RunWithRawFile("KVQDateienzusammenfhrenmergen1");
  ASSERT_NE(window, nullptr);
  PickFirstTour(*window);

  EXPECT_FALSE(Concatenation().Busy());
  // Merged by time into the three samples, not loaded in their place: the
  // base has no average heart rate and no ascent, so the tour's heart rate
  // and its altitude (the image's 200 m start) are taken.
  ASSERT_EQ(LastSample, 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Recording->HeartRate[i], 100) << i;
  EXPECT_EQ(Recording->Altitude[0], 200);
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].text.startsWith(QStringLiteral("Folgende Parameter wurden von Tour2 übernommen:")));
}

// ---- While the run waits ---------------------------------------------------------

TEST_F(RawFileCombineTest, SavingWhileTheRunWaitsWritesTheUsersOwnFile) {
  Options.Modified = true;
  const QString own = InProfileFolder(QStringLiteral("basis.kvq"));
  dialogs_.answers.enqueue(DialogAnswer::No);  // not saved before the concatenation
  TFormHacRo* window = RunWithRawFile("KVQDateienzusammenfgen1");
  ASSERT_NE(window, nullptr);
  ASSERT_FALSE(QFileInfo::exists(own));
  Trigger("DateiSpeichern1");

  EXPECT_TRUE(QFileInfo::exists(own));
  EXPECT_FALSE(QFileInfo::exists(InProfileFolder(QStringLiteral("ConcateFile1.kvq"))));
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
  EXPECT_FALSE(Options.Modified);
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  // The run still waits, and the tour picked afterwards is appended.
  ASSERT_TRUE(Concatenation().Waiting());
  PickFirstTour(*window);
  EXPECT_GT(LastSample, 2 + 50);
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
}

TEST_F(RawFileCombineTest, LoadsImportsAndCombinesWaitForTheRawDataWindow) {
  const QString other = InProfileFolder(QStringLiteral("andere.kvq"));
  Options.ProfileFileName = QStringLiteral("andere.kvq");
  ASSERT_TRUE(SaveProfileFile());
  LoadBase();
  for (const char* run : {"KVQDateienzusammenfgen1", "KVQDateienzusammenfhrenmergen1"}) {
    SCOPED_TRACE(run);
    const bool concatenate = QLatin1String(run) == QLatin1String("KVQDateienzusammenfgen1");
    TFormMergeZeitV::SetShowHook(
        [](TFormMergeZeitV& dialog) { QTest::mouseClick(dialog.OkButton, Qt::LeftButton); });
    TFormHacRo* window = RunWithRawFile(run);
    ASSERT_NE(window, nullptr);
    for (const char* command : {"DateiLaden1", "HRMImport1", "SpeedImport", "Neu1", "KVQDateienzusammenfgen1",
                                "KVQDateienzusammenfhrenmergen1", "drop"}) {
      SCOPED_TRACE(command);
      dialogs_.messages.clear();
      dialogs_.questions.clear();
      // Every dialog would take this file, but none may be asked.
      dialogs_.files.enqueue(other);
      if (QLatin1String(command) == QLatin1String("drop"))
        DropOnTheWindow(other);
      else
        Trigger(command);
      ASSERT_EQ(dialogs_.messages.size(), 1);
      EXPECT_EQ(dialogs_.messages[0].text, CombineWaitsText(concatenate));
      EXPECT_TRUE(dialogs_.questions.isEmpty());
      dialogs_.files.clear();
      EXPECT_TRUE(Concatenation().Waiting());
      EXPECT_EQ(LastSample, 2);
      EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
    }
    QTest::mouseClick(window->FlatButton2, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Concatenation().Busy());
  }
}

TEST_F(RawFileCombineTest, ClosingTheMainWindowWhileWaitingAsksAboutTheUsersRecording) {
  Options.Modified = true;
  const QString own = InProfileFolder(QStringLiteral("basis.kvq"));
  dialogs_.answers.enqueue(DialogAnswer::No);  // not saved before the concatenation
  ASSERT_NE(RunWithRawFile("KVQDateienzusammenfgen1"), nullptr);
  ASSERT_FALSE(QFileInfo::exists(own));
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  session_->Form().close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_TRUE(AskedAboutTheUsersProfile());
  EXPECT_TRUE(QFileInfo::exists(own));
  // The raw-data window closes in any case and the run ends with the
  // recording as it was.
  EXPECT_EQ(FormHacRo(), nullptr);
  EXPECT_FALSE(Concatenation().Busy());
  ASSERT_EQ(LastSample, 2);
  ExpectBaseHeartRates();
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
  EXPECT_FALSE(Options.Modified);
}

// ---- After the run -----------------------------------------------------------------

TEST_F(RawFileCombineTest, TheCombinedTourIsAChangeTheCloseAsksAbout) {
  TFormHacRo* window = RunWithRawFile("KVQDateienzusammenfgen1");
  ASSERT_NE(window, nullptr);
  PickFirstTour(*window);
  ASSERT_GT(LastSample, 2 + 50);
  EXPECT_TRUE(Options.Modified);
  EXPECT_EQ(session_->Form().AHMLed1->toolTip(), QStringLiteral("Profildaten geändert"));

  dialogs_.answers.enqueue(DialogAnswer::Cancel);
  session_->Form().close();
  EXPECT_TRUE(AskedAboutTheUsersProfile());
  EXPECT_GT(LastSample, 2 + 50);
}

}  // namespace
