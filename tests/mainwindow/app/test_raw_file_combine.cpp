// A device raw file appended or merged through the program's own wiring:
// "Touren verketten" and "Touren zusammenführen" with a .dat file open its
// raw-data window and wait; the tour picked there is appended or merged into
// the recording, and closing the window without a choice leaves the
// recording as it was, without a message.

#include "mainwindow/frame/command_openers.h"
#include "formats/memory_image_fixtures.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/import/concatenate_files.h"
#include "mainwindow/rawdata/form_hac_ro.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "support/fake_dialogs.h"
#include "support/raw_data_window_test.h"
#include "support/temporary_home.h"
#include "ui/smalldialogs/form_merge_options.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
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
    // Two HAC4 tours: 31.12. 10:00 (5.70 km) and 01.01. 09:00.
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
  EXPECT_NEAR(Recording->Distance[LastSample], 0.2 + 5.70, 1e-9);
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_TRUE(dialogs_.messages.isEmpty());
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

}  // namespace
