// The point editor's snapshots: matching pictures to samples by time, the
// automatic assignment end to end, removing them and the overview lines.

#include "analysis/pointeditor/snapshot_assignment.h"

#include "model/pictures.h"
#include "model/program_folder_chooser.h"
#include "platform/registry_store.h"
#include "point_editor_test.h"
#include "support/exif_jpeg.h"
#include "ui/pictures/exif_reader.h"
#include "ui/pictures/time_offset_window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTime>

namespace {

// The recording day that most matching cases use. Sample times carry no date of their own, so the
// day must be handed over separately, and pictures from other days are dropped against it.
const QDate kDay(2004, 5, 16);

QStringList Times(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* text : texts) list << QString::fromLatin1(text);
  return list;
}

}  // namespace

TEST(SnapshotMatching, TheToleranceCases) {
  // Each picture entry is "date time;path". An expected pair holds the zero-based sample index and
  // the path. With tolerance 0 the sample must lie strictly after the picture: 10:00:00 is passed
  // over for 10:00:01. The limit itself still counts, so 10:10:00 matches and 10:10:01 does not.
  // With tolerance 60 the first sample inside the window wins, not the nearest: 09:59:00 is taken
  // before 10:00:30. A sample takes one picture, so b.jpg moves on from 10:00:10 to 10:00:20.
  const struct {
    const char* name;
    QStringList pictures;
    QStringList samples;
    int tolerance;
    std::vector<SnapshotMatch> expected;
  } cases[] = {
      {"one-sided: the first sample after the picture within ten minutes",
       {"16.05.2004 10:00:00;/p/a.jpg"},
       Times({"09:59:00", "10:00:00", "10:00:01", "10:05:00"}),
       0,
       {{2, "/p/a.jpg"}}},
      {"one-sided: nothing beyond ten minutes",
       {"16.05.2004 10:00:00;/p/a.jpg"},
       Times({"09:59:00", "10:10:01"}),
       0,
       {}},
      {"one-sided: exactly ten minutes", {"16.05.2004 10:00:00;/p/a.jpg"}, Times({"10:10:00"}), 0, {{0, "/p/a.jpg"}}},
      {"a minute either way", {"16.05.2004 10:00:00;/p/a.jpg"}, Times({"09:59:00", "10:00:30"}), 60, {{0, "/p/a.jpg"}}},
      {"two pictures to consecutive samples",
       {"16.05.2004 10:00:00;/p/a.jpg", "16.05.2004 10:00:05;/p/b.jpg"},
       Times({"09:59:50", "10:00:00", "10:00:10", "10:00:20"}),
       0,
       {{2, "/p/a.jpg"}, {3, "/p/b.jpg"}}},
      {"another day is ignored",
       {"15.05.2004 10:00:00;/p/a.jpg", "16.05.2004 10:00:00;/p/b.jpg"},
       Times({"10:00:10"}),
       0,
       {{0, "/p/b.jpg"}}},
      {"an unreadable time keeps the previous one",
       {"16.05.2004 10:00:00;/p/a.jpg", "kaputt;/p/b.jpg"},
       Times({"10:00:10", "10:00:20"}),
       0,
       {{0, "/p/a.jpg"}, {1, "/p/b.jpg"}}},
      {"midnight pictures carry no time", {"16.05.2004;/p/a.jpg"}, Times({"00:05:00"}), 0, {{0, "/p/a.jpg"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchSnapshots(c.pictures, c.samples, kDay, c.tolerance), c.expected) << c.name;
  // Without a valid day nothing is matched, although this picture would otherwise fit the sample
  // ten seconds later.
  EXPECT_TRUE(MatchSnapshots({"16.05.2004 10:00:00;/p/a.jpg"}, Times({"10:00:10"}), QDate(), 0).empty());
}

// The expected values follow 50 + 50 * j / (n - 1): j = 1 of n = 5 gives 62.5, shown as 62. For n
// = 1 that divisor would be zero, so the single step has to give 100 directly.
TEST(SnapshotMatching, TheBarRunsThroughTheSecondHalfAndOnePictureShowsAll) {
  EXPECT_EQ(SnapshotMatchPercent(0, 1), 100);
  EXPECT_EQ(SnapshotMatchPercent(0, 3), 50);
  EXPECT_EQ(SnapshotMatchPercent(2, 3), 100);
  EXPECT_EQ(SnapshotMatchPercent(1, 5), 62);
  std::vector<int> bar;
  MatchSnapshots({"16.05.2004 10:00:00;/p/a.jpg"}, Times({"10:00:10"}), kDay, 0,
                 [&bar](int j, int n) { bar.push_back(SnapshotMatchPercent(j, n)); });
  EXPECT_EQ(bar, std::vector<int>{100});
}

// Day and month may have one digit, but the separator must be a dot. A date that does not exist,
// such as 31 February, comes back invalid instead of rolling over into March.
TEST(SnapshotMatching, RecordingDaysAreDates) {
  EXPECT_EQ(RecordingDay(QStringLiteral("16.05.2004")), kDay);
  EXPECT_EQ(RecordingDay(QStringLiteral("6.5.2004")), QDate(2004, 5, 6));
  EXPECT_FALSE(RecordingDay(QStringLiteral("31.02.2004")).isValid());
  EXPECT_FALSE(RecordingDay(QStringLiteral("16/05/2004")).isValid());
}

namespace {

// Runs the assignment against real JPEG files in a temporary folder, so that folder search, EXIF
// reading and matching work together. The dialogs are answered by queued replies and hooks.
class SnapshotAssignmentTest : public PointEditorTest {
 protected:
  void SetUp() override {
    PointEditorTest::SetUp();
    SetExifTagReader([](const QString& file, QStringList& tags) { return ReadJpegExifTags(file, tags); });
    ASSERT_TRUE(pictures_.isValid());
  }
  void TearDown() override {
    // The hooks outlive the single test, and some of them capture its local variables by
    // reference. They must be cleared here, or a later test could call into a dead stack frame.
    SetExifTagReader({});
    TFormZeitV::SetShowHook({});
    SetProgramFolderChooser({});
    PointEditorTest::TearDown();
  }
  // A recording on 16.05.2004 from 10:00:00, one sample every 10 s.
  void LoadDay(int samples) {
    LoadAltitudes(std::vector<int>(size_t(samples), 100));
    RecordingInfo->Date = QStringLiteral("16.05.2004");
    RecordingInfo->StartTime = QStringLiteral("10:00:00");
    // Sample i lies 10 * i seconds after ten o'clock, so 30 samples end at 10:04:50.
    for (int i = 0; i < samples; ++i) Recording->TimeText[i] = QTime(10, 0).addSecs(10 * i).toString("hh:mm:ss");
  }
  // Returns the full path, which is the text the snapshot cells are expected to hold. The length
  // of the relative name picks the first argument of the JPEG builder: "a.jpg" has 5 characters
  // and "tag2/b.jpg" has 10, so one test covers both variants.
  QString Camera(const QString& relative, const QString& dateTime) {
    const QString path = pictures_.filePath(relative);
    // A name like "tag2/b.jpg" needs its subfolder before the file can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in
    // a function that returns a string.
    EXPECT_TRUE(WriteTestFile(path, CameraExifJpeg(relative.size() % 2 == 0, dateTime)));
    return path;
  }
  QString LastFolder() {
    MemoryRegistryStore store(home.registry);
    store.OpenKey(QLatin1String(kMainSettingsKey), false);
    return store.ReadString(QStringLiteral("LSNAP"));
  }

  QTemporaryDir pictures_;
};

}  // namespace

TEST_F(SnapshotAssignmentTest, AFolderOfCameraPicturesIsAssignedAndRemembered) {
  LoadDay(30);
  const QString first = Camera(QStringLiteral("a.jpg"), QStringLiteral("2004:05:16 10:00:05"));
  const QString second = Camera(QStringLiteral("tag2/b.jpg"), QStringLiteral("2004:05:16 10:01:00"));
  Camera(QStringLiteral("c.jpg"), QStringLiteral("2004:05:17 10:00:05"));  // another day
  Options.PictureFolder = pictures_.path();
  dialogs.chosenFolders.enqueue(pictures_.path());
  QString period;
  // Answers the offset window as soon as it is shown. The label has to be read before the window
  // is closed.
  TFormZeitV::SetShowHook([&period](TFormZeitV& window) {
    period = window.lblStartTime->text();
    window.done(TFormZeitV::ResultEscape);  // no offset: ten minutes after the picture
  });
  PointEditorState state = Open();
  SnapshotExtensions snapshots;
  EXPECT_TRUE(snapshots.AssignSnapshotsAutomatically(state, 0));
  EXPECT_EQ(period, QStringLiteral("Zeitperiode: 16.05.2004, 10:00:00 - 10:04:50"));
  EXPECT_EQ(dialogs.folderStarts, QStringList{pictures_.path()});
  // Table rows count from 1, samples from 0. The picture of 10:00:05 goes to sample 1, which is
  // row 2.
  EXPECT_EQ(state.Table.Cell(2, ColSnapshot), first);   // 10:00:10
  // Sample 6 has exactly the picture's time, 10:01:00, and is passed over. Sample 7 follows, which
  // is row 8.
  EXPECT_EQ(state.Table.Cell(8, ColSnapshot), second);  // 10:01:10
  EXPECT_EQ(Column(state, ColSnapshot).filter(QStringLiteral(".jpg")).size(), 2);
  EXPECT_TRUE(state.SnapshotRowsPresent);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Es wurden 2 Snapshotbilder zugewiesen."));
  EXPECT_EQ(LastFolder(), pictures_.path());

  // The next run with Ctrl starts in the remembered folder.
  dialogs.chosenFolders.enqueue(QString());
  // The picture folder now points elsewhere, so the expected start folder can only come from the
  // stored value.
  Options.PictureFolder = QStringLiteral("/nowhere");
  // The empty folder queued above stands for a cancelled choice, which ends the run with false.
  EXPECT_FALSE(snapshots.AssignSnapshotsAutomatically(state, 2));
  EXPECT_EQ(dialogs.folderStarts.value(1), pictures_.path());
}

// The picture folder is asked for with the program's folder chooser.
TEST_F(SnapshotAssignmentTest, TheFolderIsAskedWithTheProgramsFolderChooser) {
  LoadDay(30);
  Camera(QStringLiteral("a.jpg"), QStringLiteral("2004:05:16 10:00:05"));
  Options.PictureFolder = pictures_.path();
  QStringList asked;
  SetProgramFolderChooser([&](const QString& title, const QString& start) {
    asked << title + QLatin1Char('|') + start;
    return pictures_.path();
  });
  TFormZeitV::SetShowHook([](TFormZeitV& window) { window.done(TFormZeitV::ResultEscape); });
  PointEditorState state = Open();
  SnapshotExtensions snapshots;
  const bool assigned = snapshots.AssignSnapshotsAutomatically(state, 0);
  // Cleared while the list captured by the lambda still exists.
  SetProgramFolderChooser({});
  EXPECT_TRUE(assigned);
  EXPECT_EQ(asked, QStringList{QStringLiteral("Bilderordner auswählen|") + pictures_.path()});
  // With a chooser set, the ordinary folder dialog must not be asked as well.
  EXPECT_TRUE(dialogs.folderStarts.isEmpty());
  EXPECT_EQ(Column(state, ColSnapshot).filter(QStringLiteral(".jpg")).size(), 1);
}

TEST_F(SnapshotAssignmentTest, RemovingAllAsksFirstAndTheOverviewListsFoundPictures) {
  LoadDay(4);
  const QString picture = Camera(QStringLiteral("a.jpg"), QStringLiteral("2004:05:16 10:00:05"));
  PointEditorState state = Open();
  state.Table.SetCell(1, ColKm, QStringLiteral("0,000"));
  state.Table.SetCell(1, ColSnapshot, picture);
  state.Table.SetCell(2, ColSnapshot, QStringLiteral("/gone/a.jpg"));  // found by name in the picture folder
  state.Table.SetCell(3, ColSnapshot, QStringLiteral("/gone/x.jpg"));
  Options.PictureFolder = pictures_.path();
  // Row 2 is listed with the path where the picture was found, not with the path in its cell. Row
  // 3 is left out because its file exists in neither place. The time comes from the list at row -
  // 1, the km text straight from the table.
  EXPECT_EQ(SnapshotOverviewLines(state.Table, Times({"10:00:00", "10:00:10", "10:00:20", "10:00:30"})),
            (QStringList{QStringLiteral("$Snap 1-> %1;0,000;10:00:00").arg(picture),
                         QStringLiteral("$Snap 2-> %1;%2;10:00:10").arg(picture, state.Table.Cell(2, ColKm))}));

  SnapshotExtensions snapshots;
  dialogs.answers.enqueue(DialogAnswer::No);
  EXPECT_FALSE(snapshots.RemoveAllSnapshots(state));
  EXPECT_EQ(state.Table.Cell(1, ColSnapshot), picture);
  dialogs.answers.enqueue(DialogAnswer::Yes);
  EXPECT_TRUE(snapshots.RemoveAllSnapshots(state));
  // The table and the flag in the state are checked separately, since both must follow the
  // removal.
  EXPECT_FALSE(HasSnapshotRows(state.Table));
  EXPECT_FALSE(state.SnapshotRowsPresent);
  EXPECT_EQ(dialogs.questions.last().text, QStringLiteral("Sollen wirklich alle Snapshotzuweisungen gelöscht werden?"));
}
