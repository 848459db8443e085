// A read into a recording of its own: dropped, it leaves the loaded
// recording exactly as it was (samples, totals, settings, track points,
// markers, comments, counters, and the main window not told of a clearing);
// taken over, the records read stay and the window hears of the clearing
// once.

#include "model/fresh_recording.h"
#include "model/make_free.h"
#include "model/profile_check.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/track_points.h"
#include "support/fake_main_window.h"
#include "support/profile_files.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

class FreshRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    MakeFree();
    window.calls.clear();
  }
  void TearDown() override {
    Options.RecordingLoaded = false;
    Options.ProfilePath.clear();
    Options.ProfileFileName.clear();
    MakeFree();
  }

  // The loaded tour: two samples at the far end of the arrays as well, a
  // marker, a comment line, a track point and its settings.
  static void LoadTour() {
    LastSample = MaxSamples;
    ImportLastSample = MaxSamples;
    Recording->HeartRate[0] = 120;
    Recording->HeartRate[MaxSamples] = 171;
    Recording->Comment[7] = QStringLiteral("Gipfel");
    Recording->MarkerText[1] = QStringLiteral("Ziel");
    ImportBuffer->Altitude[MaxSamples] = 1234;
    RecordingInfo->TourName = QStringLiteral("Runde");
    RecordingInfo->Distance = 42.5;
    MarkerCount = 1;
    CommentLines = QStringList{QStringLiteral("Notiz")};
    GPSCoordList.Append(48.1, 11.5, 520);
    Options.RecordingLoaded = true;
    Options.Modified = true;
    Options.ProfileFileName = QStringLiteral("runde.kvq");
    Options.ProfilePath = QStringLiteral("/touren/runde.kvq");
    Options.ChartWidth = 1111;
    Options.DataMode = 5;
  }
  static void ExpectTour() {
    EXPECT_EQ(LastSample, MaxSamples);
    EXPECT_EQ(ImportLastSample, MaxSamples);
    EXPECT_EQ(Recording->HeartRate[0], 120);
    EXPECT_EQ(Recording->HeartRate[MaxSamples], 171);
    EXPECT_EQ(Recording->Comment[7], QStringLiteral("Gipfel"));
    EXPECT_EQ(Recording->MarkerText[1], QStringLiteral("Ziel"));
    EXPECT_EQ(ImportBuffer->Altitude[MaxSamples], 1234);
    EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Runde"));
    EXPECT_DOUBLE_EQ(RecordingInfo->Distance, 42.5);
    EXPECT_EQ(MarkerCount, 1);
    EXPECT_EQ(CommentLines, QStringList{QStringLiteral("Notiz")});
    EXPECT_EQ(GPSCoordList.Lines(), QStringList{TrackPointList::FormatLine(48.1, 11.5, 520)});
    EXPECT_TRUE(Options.RecordingLoaded);
    EXPECT_TRUE(Options.Modified);
    EXPECT_EQ(Options.ProfileFileName, QStringLiteral("runde.kvq"));
    EXPECT_EQ(Options.ChartWidth, 1111);
    EXPECT_EQ(Options.DataMode, 5);
  }
  // What a reader leaves: a cleared recording with one sample of its own.
  static void ReadOtherTour() {
    MakeFree();
    Options.RecordingLoaded = false;
    LastSample = 0;
    ImportLastSample = 0;
    Recording->HeartRate[0] = 99;
    RecordingInfo->TourName = QStringLiteral("Fremd");
    GPSCoordList.Append(50.0, 8.0, 100);
    CommentLines << QStringLiteral("fremd");
    Options.ChartWidth = 900;
    Options.DataMode = 9;
    Options.ProfilePath = QStringLiteral("/import/fremd.gpx");
  }

  FakeMainWindow window;
};

TEST_F(FreshRecordingTest, ADroppedReadLeavesTheLoadedRecordingAsItWas) {
  LoadTour();
  enum class End { Destroyed, Restored };
  for (const End end : {End::Destroyed, End::Restored}) {
    SCOPED_TRACE(end == End::Destroyed ? "destroyed" : "restored");
    const TKVQType* loaded = Recording;
    {
      FreshRecording fresh;
      // The reader starts on other records and finds nothing of the tour.
      EXPECT_NE(Recording, loaded);
      EXPECT_EQ(LastSample, 0);
      EXPECT_EQ(MarkerCount, 0);
      EXPECT_TRUE(CommentLines.isEmpty());
      EXPECT_EQ(GPSCoordList.Count(), 0);
      ReadOtherTour();
      if (end == End::Restored) {
        fresh.Restore();
        EXPECT_FALSE(fresh.Open());
      }
    }
    EXPECT_EQ(Recording, loaded);
    ExpectTour();
    EXPECT_EQ(Options.ProfilePath, QStringLiteral("/touren/runde.kvq"));
    // The window never heard of the clearing.
    EXPECT_FALSE(window.calls.contains(QStringLiteral("RecordingCleared")));
  }
}

TEST_F(FreshRecordingTest, ATakenOverReadStaysAndTheWindowHearsOfTheClearingOnce) {
  LoadTour();
  window.EnableCommand(QStringLiteral("Prozi"), true);
  {
    FreshRecording fresh;
    ReadOtherTour();
    MakeFree();
    ReadOtherTour();
    EXPECT_FALSE(window.calls.contains(QStringLiteral("RecordingCleared")));
    EXPECT_TRUE(window.isEnabled(QStringLiteral("Prozi")));
    fresh.TakeOver();
    EXPECT_EQ(window.calls.count(QStringLiteral("RecordingCleared")), 1);
    EXPECT_FALSE(window.isEnabled(QStringLiteral("Prozi")));
  }
  EXPECT_EQ(window.calls.count(QStringLiteral("RecordingCleared")), 1);
  EXPECT_EQ(LastSample, 0);
  EXPECT_EQ(Recording->HeartRate[0], 99);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Fremd"));
  EXPECT_EQ(CommentLines, QStringList{QStringLiteral("fremd")});
  EXPECT_EQ(Options.DataMode, 9);

  // Without a MakeFree the window is told nothing.
  window.calls.clear();
  FreshRecording quiet;
  quiet.TakeOver();
  EXPECT_FALSE(window.calls.contains(QStringLiteral("RecordingCleared")));
}

TEST_F(FreshRecordingTest, AReadInsideAReadAnswersToTheOuterOne) {
  LoadTour();
  const struct {
    const char* name;
    bool innerTakesOver;
    bool outerTakesOver;
    int noticed;
  } cases[] = {
      {"both taken over", true, true, 1},
      {"inner taken over, outer dropped", true, false, 0},
      {"inner dropped, outer taken over", false, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window.calls.clear();
    {
      FreshRecording outer;
      MakeFree();
      {
        FreshRecording inner;
        ReadOtherTour();
        if (c.innerTakesOver) inner.TakeOver();
      }
      EXPECT_FALSE(window.calls.contains(QStringLiteral("RecordingCleared")));
      EXPECT_EQ(Recording->HeartRate[0], c.innerTakesOver ? 99 : 0);
      if (c.outerTakesOver) outer.TakeOver();
    }
    EXPECT_EQ(window.calls.count(QStringLiteral("RecordingCleared")), c.noticed);
    if (!c.outerTakesOver) ExpectTour();
    MakeFree();
    LoadTour();
  }
}

TEST_F(FreshRecordingTest, ARefusedImportGivesBackThePathTheWayInReplaced) {
  LoadTour();
  NameImportFile(QStringLiteral("/import/junk.hrm"));
  EXPECT_EQ(Options.ProfilePath, QStringLiteral("/import/junk.hrm"));
  QString before;
  ASSERT_TRUE(TakeImportPathBefore(before));
  EXPECT_EQ(before, QStringLiteral("/touren/runde.kvq"));
  // Taken once.
  EXPECT_FALSE(TakeImportPathBefore(before));
  {
    FreshRecording fresh;
    fresh.KeepProfilePath(before);
    ReadOtherTour();
  }
  EXPECT_EQ(Options.ProfilePath, QStringLiteral("/touren/runde.kvq"));
  ExpectTour();
}

TEST_F(FreshRecordingTest, ProfileChecksSetTheTourAsideOnlyForProfilesAndReuseTheRecords) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString ride = dir.filePath(QStringLiteral("ride.hrm"));
  ASSERT_TRUE(WriteFile(ride, "[Params]\r\nVersion=106\r\n"));
  const QString profile = dir.filePath(QStringLiteral("tour.kvq"));
  ASSERT_TRUE(WriteFile(profile, ProfileText(SmallProfileLines())));
  const QString broken = dir.filePath(QStringLiteral("kaputt.kvq"));
  ASSERT_TRUE(WriteFile(broken, "TrailvexDatas\r\n105\tkeine Zahl\r\n"));
  LoadTour();
  const std::size_t made = FreshRecordSetsMade();
  {
    ProfileFileCheck check;
    const auto member = ProfileMemberCheck(check);
    // An archive of other members costs no records.
    EXPECT_TRUE(member(QStringLiteral("ride.hrm"), ride).isEmpty());
    EXPECT_EQ(FreshRecordSetsMade(), made);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(member(QStringLiteral("tour.kvq"), profile).isEmpty());
      EXPECT_EQ(member(QStringLiteral("kaputt.kvq"), broken), UnreadableProfileMemberText(QStringLiteral("kaputt.kvq")));
    }
  }
  // Every profile read the records of the one before.
  EXPECT_LE(FreshRecordSetsMade(), made + 1);
  ExpectTour();
  EXPECT_FALSE(window.calls.contains(QStringLiteral("RecordingCleared")));
}

}  // namespace

// A presentation sets the loaded tour aside while its tours are read and
// shown one after another: each read is a read of its own (taken over, the
// window hears of it), no read reuses the set-aside records, the reads in
// between cost at most one set of records more, and the tour comes back
// whole, modified flag and all.
TEST_F(FreshRecordingTest, ASetAsideTourOutlastsAnyNumberOfReadsAndComesBackWhole) {
  LoadTour();
  // A read before, so that a spare set exists as it does in the program.
  { FreshRecording warm; }
  const TKVQType* loaded = Recording;
  const std::size_t made = FreshRecordSetsMade();
  {
    RecordingAside aside;
    EXPECT_TRUE(aside.Held());
    EXPECT_NE(Recording, loaded);
    // Nothing is loaded meanwhile, nothing a save question would offer.
    EXPECT_FALSE(Options.RecordingLoaded);
    EXPECT_FALSE(Options.Modified);
    EXPECT_EQ(LastSample, 0);
    EXPECT_EQ(GPSCoordList.Count(), 0);
    for (int tour = 0; tour < 12; ++tour) {
      SCOPED_TRACE(tour);
      window.calls.clear();
      FreshRecording read;
      EXPECT_NE(Recording, loaded);
      ReadOtherTour();
      Recording->HeartRate[MaxSamples] = tour;
      ImportBuffer->Altitude[MaxSamples] = tour;
      if (tour % 3 == 2) {
        read.Restore();  // a tour that does not load
        continue;
      }
      read.TakeOver();
      Options.RecordingLoaded = true;
      EXPECT_EQ(window.calls.count(QStringLiteral("RecordingCleared")), 1);
    }
    EXPECT_LE(FreshRecordSetsMade(), made + 1);
  }
  EXPECT_EQ(Recording, loaded);
  ExpectTour();
  EXPECT_EQ(Options.ProfilePath, QStringLiteral("/touren/runde.kvq"));

  // Given back by hand, once.
  RecordingAside aside;
  ReadOtherTour();
  aside.GiveBack();
  EXPECT_FALSE(aside.Held());
  ExpectTour();
  aside.GiveBack();
  ExpectTour();
}
