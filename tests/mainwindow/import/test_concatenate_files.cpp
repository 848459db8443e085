/*
 * Exercises joining a second tour onto the loaded recording, by appending it or by merging a
 * channel, with fake windows, dialogs and hooks around the real run. Run gets an opener callback
 * that plays the import; it either finishes at once or, while a raw-data window is open, answers
 * Waiting until SetImportWaitState reports how the reader ended. The global Recording, LastSample
 * and Options carry the data between the steps, so the tests refill them before a run and inspect
 * them after it. Success leaves the combined recording under the user's file name; failure must
 * bring the user's recording back.
 */
#include "mainwindow/import/concatenate_files.h"

#include "model/concatenate_merge.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

namespace {

using Outcome = FileConcatenation::Outcome;

// n samples every 10 s from `start`; heart rate `heartRate` + index and
// altitude 300 m above it, every sample with a comment so that rebuilding
// keeps it.
void FillRecording(int n, int start, int heartRate, const QString& tag) {
  // The heart rates tell whose sample is whose after a join: the base gives 90, 91, 92 and the
  // tour 140 to 143, so neither can pass for the other.
  TKVQType& r = *Recording;
  for (int i = 0; i < n; ++i) {
    r.TimeText[i] = FormatHms(start + 10 * i);
    r.Seconds[i] = 10 * i;
    r.Distance[i] = 0.1 * i;
    r.Altitude[i] = 300 + heartRate + i;
    r.HeartRate[i] = static_cast<uint16_t>(heartRate + i);
    r.Temperature[i] = 18;
    r.Comment[i] = tag + QString::number(i);
  }
  // These are indices of the last sample, not counts: three samples give 2, and three joined with
  // four give 6.
  LastSample = n - 1;
  ImportLastSample = n - 1;
  THRMGenType& info = *RecordingInfo;
  info.Date = QStringLiteral("03.04.2025");
  info.StartTime = FormatHms(start);
  // The samples span one interval fewer than their number: 3 of them last 20 s.
  info.Duration = FormatHms(10 * (n - 1));
  info.MovingTime = info.Duration;
  info.Distance = r.Distance[n - 1];
  info.AvgHeartRate = heartRate;
  Options.RecordingLoaded = true;
}

// Every test starts from a base recording of three samples named basis.kvq. The hooks write into
// the fields below, which the tests then compare, and they capture the fixture, so a run that
// outlives a test must drop them.
class ConcatenateFilesTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    FillRecording(3, 10 * 3600, 90, QStringLiteral("B"));
    Options.ProfileFileName = QStringLiteral("basis.kvq");
    Options.ProfilePath = QStringLiteral("/daten/profile/basis.kvq");
    hooks_.SetViewUpdatesEnabled = [this](bool enabled) { viewUpdates_ << enabled; };
    hooks_.Unzoom = [this] { ++unzooms_; };
    hooks_.RawDataWindowOpen = [this] { return rawDataWindow_; };
    // Looks for the file during the call, because the run's temporary folder is gone once the run
    // has ended. The returned 0 is what the test expects from LastResult.
    hooks_.MergeTours = [this](int mode, const QString& path) {
      mergeTours_ << QStringLiteral("%1 %2").arg(mode).arg(QFileInfo(path).fileName());
      mergeFileExisted_ = QFileInfo::exists(path);
      return 0;
    };
  }

  // The import: replaces the loaded recording by a tour of 4 samples (as a
  // reader does) and answers `succeeds`; a failing one leaves the recording
  // half cleared. It notes the temporary folder of the run.
  OpenFileFunction Import(FileConcatenation& run, bool succeeds) {
    // The run is captured by reference and asked for its folder here, inside the opener, since
    // TempFolder is empty again after the run. The first profile must already exist at this point:
    // the next step clears the recording it was written from.
    return [this, &run, succeeds](const QString& name) {
      opened_ << name;
      tempFolder_ = run.TempFolder();
      firstFileExisted_ = QFileInfo::exists(QDir(tempFolder_).filePath("ConcateFile1.kvq"));
      MakeFree();
      if (succeeds) ImportTour();
      return succeeds;
    };
  }
  // A device file: its raw-data window opens and lists the tours; the
  // recording stays as it is until one is picked.
  OpenFileFunction OpensRawDataWindow(FileConcatenation& run) {
    // Answering true with the recording untouched makes Run wait, provided the RawDataWindowOpen
    // hook also says true; otherwise Run fails.
    return [this, &run](const QString& name) {
      opened_ << name;
      tempFolder_ = run.TempFolder();
      return true;
    };
  }
  // Overwrites the profile name as a reader would, so a test that finds basis.kvq afterwards knows
  // the run put it back.
  static void ImportTour() {
    FillRecording(4, 10 * 3600, 140, QStringLiteral("T"));
    Options.ProfileFileName = QStringLiteral("tour.hrm");
  }

  // An ASSERT here leaves just this helper, and the calling test goes on.
  void ExpectBaseRecordingBack() {
    ASSERT_EQ(LastSample, 2);
    for (int i = 0; i <= 2; ++i) {
      EXPECT_EQ(Recording->HeartRate[i], 90 + i);
      EXPECT_EQ(Recording->Comment[i], QStringLiteral("B%1").arg(i));
    }
  }
  void ExpectRunEnded(const FileConcatenation& run) {
    EXPECT_FALSE(run.Busy());
    EXPECT_EQ(run.ImportWaitState(), 0);
    EXPECT_TRUE(run.TempFolder().isEmpty());
    // An empty path would make QDir mean the current directory, which exists, so the opener must
    // have noted a folder before the next check says anything.
    ASSERT_FALSE(tempFolder_.isEmpty());
    EXPECT_FALSE(QDir(tempFolder_).exists());
    // The list must hold exactly one off and on pair, so a test with several runs has to clear it
    // between them.
    EXPECT_EQ(viewUpdates_, (QList<bool>{false, true}));
    EXPECT_EQ(window_.cursors.last(), CursorShape::Default);
  }

  FakeMainWindow window_;
  FakeDialogService dialogs_;
  ConcatenateFilesHooks hooks_;
  QList<bool> viewUpdates_;
  int unzooms_ = 0;
  bool rawDataWindow_ = false;
  QStringList mergeTours_;
  bool mergeFileExisted_ = false;
  QStringList opened_;
  QString tempFolder_;
  bool firstFileExisted_ = false;
};

// The third argument, true here, asks for appending. The base keeps indices 0 to 2 and the tour's
// samples follow at 3 to 6, so index 6 carries the tour's comment T3.
TEST_F(ConcatenateFilesTest, ImportedTourIsAppendedThroughTemporaryProfiles) {
  FileConcatenation run(hooks_);
  ASSERT_EQ(run.Run(Import(run, true), QStringLiteral("/irgendwo/tour.hrm"), true, 0, false, 0), Outcome::Combined);
  EXPECT_EQ(opened_, QStringList{QStringLiteral("/irgendwo/tour.hrm")});
  EXPECT_TRUE(firstFileExisted_);
  EXPECT_EQ(run.LastResult(), 1);
  ASSERT_EQ(LastSample, 6);
  EXPECT_EQ(Recording->HeartRate[2], 92);
  EXPECT_EQ(Recording->HeartRate[3], 140);
  EXPECT_EQ(Recording->Comment[6], QStringLiteral("T3"));
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
  EXPECT_EQ(Options.ProfilePath, QStringLiteral("/daten/profile/basis.kvq"));
  EXPECT_TRUE(window_.calls.contains(QStringLiteral("UpdateMainCaption")));
  EXPECT_EQ(unzooms_, 1);
  ExpectRunEnded(run);
}

TEST_F(ConcatenateFilesTest, NamedFileIsMergedAndAnUnnamedOneGoesToTheMergeDialog) {
  {
    FileConcatenation run(hooks_);
    // The tour's altitudes are 300 + 140 + i, so 440 to 443, against 390 to 392 in the base. For k
    // = 2 the window reaches index 3, hence 443 below.
    ASSERT_EQ(run.Run(Import(run, true), QStringLiteral("tour.hrm"), false, 0, true, MergeChannel::Altitude),
              Outcome::Combined);
    EXPECT_EQ(run.LastResult(), 1);
    ASSERT_EQ(LastSample, 2);
    // The imported tour has more samples: the highest of its window k - 3..k + 1.
    EXPECT_EQ(Recording->Altitude[2], 443);
    // Heart rate stays at the base's 90 + 2, as altitude was the one channel asked for.
    EXPECT_EQ(Recording->HeartRate[2], 92);
    ASSERT_FALSE(dialogs_.messages.isEmpty());
    EXPECT_TRUE(dialogs_.messages.last().text.contains(QLatin1String("Alt: 2\r")));
    EXPECT_TRUE(mergeTours_.isEmpty());
  }
  {
    FileConcatenation run(hooks_);
    // The first run already left its off and on pair here, and ExpectRunEnded accepts one pair.
    viewUpdates_.clear();
    ASSERT_EQ(run.Run(Import(run, true), QString(), false, 0, true, 0), Outcome::Combined);
    EXPECT_EQ(opened_.last(), QString());
    EXPECT_EQ(mergeTours_, QStringList{QStringLiteral("1 ConcateFile2.kvq")});
    EXPECT_TRUE(mergeFileExisted_);
    EXPECT_EQ(run.LastResult(), 0);
    ExpectRunEnded(run);
  }
}

TEST_F(ConcatenateFilesTest, MergeDialogHookDoesNothingUntilItIsProvided) {
  // With no hook to call, the unnamed file must still end as Combined, with result 0 and no
  // message.
  hooks_.MergeTours = nullptr;
  FileConcatenation run(hooks_);
  ASSERT_EQ(run.Run(Import(run, true), QString(), false, 0, true, 0), Outcome::Combined);
  EXPECT_EQ(run.LastResult(), 0);
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(ConcatenateFilesTest, FailedImportBringsTheRecordingBackUnderItsName) {
  // With a raw-data window, importSucceeds set to true means that no tour is picked at all, and
  // false that one is picked and its import fails.
  struct Case {
    const char* name;
    const char* file;
    bool importSucceeds;
    bool rawDataWindow;
    int readerEnds;  // -1: the reader does not report
  };
  // A raw-data window replaces the recording only when a tour is picked
  // (TakeSecondTour); the failed extraction leaves it cleared.
  const Case cases[] = {
      {"profile import fails", "tour.gpx", false, false, -1},
      {"device file without raw-data window", "tour.dat", true, false, -1},
      {"raw-data window closed without tour", "tour.HRZ", true, true, 2},
      {"picked tour fails", "tour.daz", false, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's recording and names must not leak into this one.
    MakeFree();
    FillRecording(3, 10 * 3600, 90, QStringLiteral("B"));
    Options.ProfileFileName = QStringLiteral("basis.kvq");
    Options.ProfilePath = QStringLiteral("/daten/profile/basis.kvq");
    viewUpdates_.clear();
    rawDataWindow_ = c.rawDataWindow;
    FileConcatenation run(hooks_);
    QList<Outcome> finished;
    // Run has already returned Waiting when a reader ends, so the final outcome arrives through
    // this callback.
    run.Finished = [&](Outcome outcome) { finished << outcome; };

    const OpenFileFunction import = Import(run, c.importSucceeds);
    Outcome outcome = run.Run(c.rawDataWindow ? OpensRawDataWindow(run) : import, QLatin1String(c.file), true, 0,
                              false, 0);
    if (c.readerEnds >= 0) {
      ASSERT_EQ(outcome, Outcome::Waiting);
      if (!c.importSucceeds) {
        // The pick is announced before the import clears the recording, so that the run can still
        // bring it back.
        ASSERT_TRUE(run.TakeSecondTour());
        import(QString());
      }
      run.SetImportWaitState(c.readerEnds);
      ASSERT_EQ(finished.size(), 1);
      outcome = finished.first();
    }
    EXPECT_EQ(outcome, Outcome::Failed);
    ExpectBaseRecordingBack();
    EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
    EXPECT_EQ(Options.ProfilePath, QStringLiteral("/daten/profile/basis.kvq"));
    // The counter is not reset between the cases, so none of them may have unzoomed.
    EXPECT_EQ(unzooms_, 0);
    ExpectRunEnded(run);
  }
}

TEST_F(ConcatenateFilesTest, DeviceImportIsAwaitedWhileEveryoneElseStaysAway) {
  rawDataWindow_ = true;
  // This run is the shared one that ConcatenationBusy reports on, unlike the local runs of the
  // other tests.
  FileConcatenation& run = Concatenation();
  run.SetHooks(hooks_);
  QList<Outcome> finished;
  run.Finished = [&](Outcome outcome) { finished << outcome; };

  // The raw-data window takes the file over; its tour arrives later.
  const OpenFileFunction openDevice = [&](const QString& name) {
    opened_ << name;
    tempFolder_ = run.TempFolder();
    return true;
  };
  ASSERT_EQ(run.Run(openDevice, QStringLiteral("C:/geraet/TOUR.DAZ"), true, 0, false, 0), Outcome::Waiting);
  EXPECT_TRUE(ConcatenationBusy());
  EXPECT_EQ(run.ImportWaitState(), 1);
  EXPECT_TRUE(QDir(tempFolder_).exists());
  // A second Run while the first waits must be turned away before it calls its opener, which is
  // why opened_ still holds one name.
  EXPECT_EQ(run.Run(openDevice, QStringLiteral("zweite.hrm"), true, 0, false, 0), Outcome::NothingDone);
  EXPECT_EQ(opened_.size(), 1);

  MakeFree();
  ImportTour();
  // State 0 reports that the tour has arrived and completes the run; 2 would report an end without
  // one.
  run.SetImportWaitState(0);
  EXPECT_EQ(finished, QList<Outcome>{Outcome::Combined});
  EXPECT_FALSE(ConcatenationBusy());
  EXPECT_EQ(LastSample, 6);
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
  ExpectRunEnded(run);
  // The callback refers to a local list and the hooks to this fixture, and the shared run must not
  // keep either beyond the test.
  run.Finished = nullptr;
  run.SetHooks({});
}

TEST_F(ConcatenateFilesTest, WhileTheRunWaitsTheRecordingIsTheUsersOwn) {
  rawDataWindow_ = true;
  struct Case {
    const char* name;
    int readerEnds;  // 0 the picked tour arrives, 2 it fails
    bool savedMeanwhile;
  };
  const Case cases[] = {
      {"appended", 0, false},
      {"appended after a save", 0, true},
      {"picked tour fails", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFree();
    FillRecording(3, 10 * 3600, 90, QStringLiteral("B"));
    Options.ProfileFileName = QStringLiteral("basis.kvq");
    Options.ProfilePath = QStringLiteral("/daten/profile/basis.kvq");
    Options.Modified = true;
    // Calls pile up over the loop, and a MarkModified from an earlier case would satisfy the check
    // below.
    window_.calls.clear();
    FileConcatenation run(hooks_);
    ASSERT_EQ(run.Run(OpensRawDataWindow(run), QStringLiteral("tour.dat"), true, 0, false, 0), Outcome::Waiting);

    // Saving or closing now is about the user's file, and it is modified.
    EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
    EXPECT_EQ(Options.ProfilePath, QStringLiteral("/daten/profile/basis.kvq"));
    EXPECT_TRUE(Options.Modified);
    EXPECT_TRUE(window_.calls.contains(QStringLiteral("MarkModified")));

    // The user changes the recording, saves it under another name, picks.
    Recording->HeartRate[0] = 77;
    // Plays a save under a new name: the run must end with the name in force at the pick, not the
    // one it started with.
    if (c.savedMeanwhile) {
      Options.ProfileFileName = QStringLiteral("anders.kvq");
      Options.Modified = false;
    }
    // Comes before MakeFree, while the recording still holds the edited 77 that has to survive
    // both a join and a failure.
    ASSERT_TRUE(run.TakeSecondTour());
    MakeFree();
    if (c.readerEnds == 0) ImportTour();
    run.SetImportWaitState(c.readerEnds);

    EXPECT_FALSE(run.Busy());
    EXPECT_EQ(Recording->HeartRate[0], 77);
    EXPECT_EQ(LastSample, c.readerEnds == 0 ? 6 : 2);
    EXPECT_EQ(Options.ProfileFileName, c.savedMeanwhile ? QStringLiteral("anders.kvq") : QStringLiteral("basis.kvq"));
    // A combined tour is a change; a failed run leaves the flag as it was.
    EXPECT_EQ(Options.Modified, c.readerEnds == 0 || !c.savedMeanwhile);
  }
}

TEST_F(ConcatenateFilesTest, AWindowClosedWithoutAPickKeepsTheChangesMadeMeanwhile) {
  rawDataWindow_ = true;
  FileConcatenation run(hooks_);
  ASSERT_EQ(run.Run(OpensRawDataWindow(run), QStringLiteral("tour.hrz"), false, 0, false, 0), Outcome::Waiting);
  Recording->HeartRate[1] = 66;
  Options.Modified = true;
  // No tour was picked, so the recording on screen is the valid one; restoring the profile written
  // at the start would turn 66 back into 91.
  run.SetImportWaitState(2);
  EXPECT_FALSE(run.Busy());
  EXPECT_EQ(Recording->HeartRate[1], 66);
  EXPECT_TRUE(Options.Modified);
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
  ExpectRunEnded(run);
}

TEST_F(ConcatenateFilesTest, ACombinedTourIsAChange) {
  // Starts from an unmodified state, so the flag checked below can come from the run alone.
  Options.Modified = false;
  FileConcatenation run(hooks_);
  ASSERT_EQ(run.Run(Import(run, true), QStringLiteral("tour.hrm"), true, 0, false, 0), Outcome::Combined);
  EXPECT_TRUE(Options.Modified);
  EXPECT_TRUE(window_.calls.contains(QStringLiteral("MarkModified")));
}

TEST_F(ConcatenateFilesTest, NothingHappensWithoutALoadedRecording) {
  // The three samples from SetUp are still there: the refusal goes by this flag, and it must come
  // before the opener or the view hooks are called.
  Options.RecordingLoaded = false;
  FileConcatenation run(hooks_);
  EXPECT_EQ(run.Run(Import(run, true), QStringLiteral("tour.hrm"), true, 0, false, 0), Outcome::NothingDone);
  EXPECT_TRUE(opened_.isEmpty());
  EXPECT_TRUE(viewUpdates_.isEmpty());
  EXPECT_EQ(LastSample, 2);
}

}  // namespace
