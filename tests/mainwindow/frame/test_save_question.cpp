// The save question before every load.

#include "mainwindow/frame/save_question.h"

#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/format_settings.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

// Checks the question asked before unsaved profile data would be lost. The fixture sets up a
// loaded, modified three-sample recording whose profile folder is a temporary directory, so a call
// to ChangeAbfrage has something to ask about and a place to save. The tests queue an answer in
// the fake dialogs, call it, then compare its result with the recorded questions and sounds, the
// file on disk and Options.Modified.
class SaveQuestionTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    // The base set-up runs first, so the values below are written on top of it.
    EmptyRecordingTest::SetUp();
    Options.ProfileFolder = temp_.path() + QLatin1Char('/');
    Options.BackgroundActive = false;
    ProfileSaveMode = 1;
    // A small loaded recording.
    LastSample = 2;
    for (int i = 0; i <= 2; ++i) {
      Recording->Distance[i] = 0.1 * i;
      Recording->Altitude[i] = 200 + i;
      Recording->HeartRate[i] = static_cast<uint16_t>(120 + i);
    }
    RecordingInfo->Date = QStringLiteral("01.05.2024");
    RecordingInfo->StartTime = QStringLiteral("10:00:00");
    Options.RecordingLoaded = true;
    Options.Modified = true;
    Options.ProfileFileName = QStringLiteral("ride.hrm");
  }
  QString Saved() const { return temp_.path() + QStringLiteral("/ride.kvq"); }

  QTemporaryDir temp_;
  FakeDialogService dialogs_;
  FakeMainWindow window_;
};

// Only the part after the last dot is exchanged, so "my.tour.kvq" keeps its inner dot, and a name
// without a dot gets the extension appended.
TEST_F(SaveQuestionTest, TextNamesTheProfileWithTheKvqExtension) {
  EXPECT_EQ(SaveQuestionText(QStringLiteral("ride.hrm")),
            QStringLiteral("\rProfildaten wurden modifziert!\rSpeichern unter ride.kvq?"));
  EXPECT_EQ(SaveQuestionText(QStringLiteral("tour")),
            QStringLiteral("\rProfildaten wurden modifziert!\rSpeichern unter tour.kvq?"));
  EXPECT_EQ(SaveQuestionText(QStringLiteral("my.tour.kvq")),
            QStringLiteral("\rProfildaten wurden modifziert!\rSpeichern unter my.tour.kvq?"));
}

// The fourth combination, loaded and modified, is the one that asks; the other tests cover it.
TEST_F(SaveQuestionTest, AsksOnlyAboutAModifiedLoadedRecording) {
  const struct {
    bool loaded;
    bool modified;
  } cases[] = {{false, false}, {true, false}, {false, true}};
  for (const auto& c : cases) {
    Options.RecordingLoaded = c.loaded;
    Options.Modified = c.modified;
    EXPECT_TRUE(ChangeAbfrage());
  }
  // The lists are not cleared between cases, so one check after the loop covers all three.
  EXPECT_TRUE(dialogs_.questions.isEmpty());
  EXPECT_TRUE(window_.systemSounds.isEmpty());
}

TEST_F(SaveQuestionTest, AnswersYesNoCancel) {
  const struct {
    DialogAnswer answer;
    bool result;
    bool saved;
  } cases[] = {
      {DialogAnswer::Yes, true, true},
      {DialogAnswer::No, true, false},
      {DialogAnswer::Cancel, false, false},
  };
  for (const auto& c : cases) {
    // Yes leaves a file behind that would make the existence check fail for No.
    QFile::remove(Saved());
    dialogs_.questions.clear();
    window_.systemSounds.clear();
    // A successful save clears this flag, and without it the next pass would ask nothing.
    Options.Modified = true;
    Options.ProfileFileName = QStringLiteral("ride.hrm");
    dialogs_.answers.enqueue(c.answer);
    EXPECT_EQ(ChangeAbfrage(), c.result) << static_cast<int>(c.answer);
    ASSERT_EQ(dialogs_.questions.size(), 1);
    EXPECT_EQ(dialogs_.questions.first().text,
              QStringLiteral("\rProfildaten wurden modifziert!\rSpeichern unter ride.kvq?"));
    EXPECT_EQ(window_.systemSounds, QList<SystemSound>{SystemSound::Warning});
    EXPECT_EQ(QFileInfo::exists(Saved()), c.saved) << static_cast<int>(c.answer);
    // No lets the load go on but leaves the flag set; only the save clears it.
    EXPECT_EQ(Options.Modified, !c.saved);
  }
}

// A failed save has the same result as Cancel: false, with the flag still set and the samples
// still there.
TEST_F(SaveQuestionTest, YesWhoseSaveFailsKeepsTheRecording) {
  // The profile folder lies below a file: the save cannot succeed.
  const QString blocker = temp_.path() + QStringLiteral("/file");
  ASSERT_TRUE(WriteFile(blocker, "x"));
  Options.ProfileFolder = blocker + QStringLiteral("/sub/");
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  EXPECT_FALSE(ChangeAbfrage());
  EXPECT_TRUE(Options.Modified);
  EXPECT_EQ(LastSample, 2);
}

}  // namespace
