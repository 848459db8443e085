// Synchronisation from another installation: what is listed with and without
// the CRC check and for one record set, the copy (times kept, nothing
// deleted, the index merged), the file-by-file copy with its question and
// Escape, the stored options and the dialog.

#include "tourdb/exchange/database_sync.h"
#include "tourdb/exchange/database_sync_dialog.h"

#include "model/data_folders.h"
#include "model/options.h"
#include "model/pictures.h"
#include "model/record_set_totals.h"
#include "model/user_profile.h"
#include "render/command_icons.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "tourdb/frame/tour_database_state.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/store/tour_record.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <zlib.h>
#include <optional>

namespace {

// Both times are whole seconds, so a file system that stores no fractions still gives them back
// unchanged and they can be compared with ==. More than three years lie between them, which leaves
// no doubt about which file is older.
const QDateTime kOld = QDateTime(QDate(2020, 1, 1), QTime(10, 0, 0));
const QDateTime kNew = QDateTime(QDate(2023, 6, 1), QTime(12, 30, 0));

// Replaces a file of the same name and makes the folders above it. ASSERT_TRUE in a helper returns
// from the helper alone: the test that called it is marked as failed but runs on, so a later
// failure in the same test may be a mere consequence of this one.
void WriteBytes(const QString& path, const QByteArray& bytes, const QDateTime& time = kOld) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
  // The bytes must reach the file before its time is set. Data still in QFile's buffer would be
  // written on closing and give the file the present time instead.
  ASSERT_TRUE(file.flush());
  ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// A missing file and an empty one both give an empty array. Where that difference matters, the
// tests ask QFileInfo::exists as well.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QDateTime TimeOf(const QString& path) { return QFileInfo(path).lastModified(); }

// A record set: the header, the unused gap, one record per profile name.
QByteArray RecordSetBytes(const QStringList& profiles) {
  // Totals of a new, empty set are enough here; the tests look at the records and not at the sums
  // in the header.
  QByteArray bytes = EncodeRecordSetHeader(InitialRecordSetTotals());
  // The records begin at FirstTourOffset, so the header is filled up with zero bytes to exactly
  // that length. Without the gap the first record would lie too early and the profile names could
  // not be read back.
  bytes.append(QByteArray(FirstTourOffset - bytes.size(), '\0'));
  // The records follow the order of the list, and the same list has to give the same bytes: the
  // backup test builds its expected file contents by calling this function again.
  for (const QString& profile : profiles) {
    TTourRecord record;
    record.TourName = QStringLiteral("Tour ") + profile;
    record.ProfileName = profile;
    record.Date = QStringLiteral("01.05.2023");
    record.Duration = QStringLiteral("01:00:00");
    bytes.append(EncodeTourRecord(record));
  }
  return bytes;
}

// The format of Jvqdata.idx: one Latin-1 name per line, each ended by CR LF, the last one too.
// {"A.dat", "B.dat"} becomes "A.dat\r\nB.dat\r\n", and an empty list an empty file.
QByteArray IndexBytes(const QStringList& names) {
  QByteArray bytes;
  for (const QString& name : names) bytes += name.toLatin1() + "\r\n";
  return bytes;
}

// Two installations: "other" (the master computer) and "here".
class DatabaseSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    // Comes before the first write to the global Options, which the lines below and some of the
    // tests change.
    guard_.emplace();
    // The folder members end with a slash, so the tests append file names directly.
    root_ = temp_.path() + "/";
    other_ = root_ + "other/";
    otherKvq_ = root_ + "otherkvq/";
    here_ = root_ + "here/";
    hereKvq_ = root_ + "herekvq/";
    Options.BaseFolder = here_;
    Options.ProfileFolder2 = hereKvq_;
    ApplyUserFolders(UserFoldersFor(QStringLiteral("Master"), here_, hereKvq_), Options);
    // The dialog test expects this name to be preselected in ComboBox1.
    Options.RecordSetName = QStringLiteral("Touren.dat");
    // Just the local folders are made here. Those of the other installation come into being when a
    // test writes a file into them, so a test that needs a source folder has to put something
    // there.
    QDir().mkpath(hereKvq_);
    QDir().mkpath(here_ + "datas");
    const QString ini = root_ + "settings.ini";
    // Every call opens the same ini file in the temporary folder. What one dialog stores is
    // therefore found by the next one in the same test, and neither the user's real settings nor
    // another test's are touched. The path is captured by value because the lambda outlives SetUp.
    SetTourDbSettingsMaker([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
    // The copies would otherwise show a progress window per group.
    SetSyncProgressMaker([](QWidget*) { return std::unique_ptr<ScanProgressWindow>(); });
  }
  // The hooks are global and the tests fill them with lambdas that refer to their own local
  // variables. A hook left in place would be called by the next test with references to variables
  // that no longer exist. A new hook used in this file needs its reset here.
  void TearDown() override {
    SetSyncProgressMaker({});
    SetSyncOverwriteQuestion({});
    SetSyncFolderBrowser({});
    SetCicloTourFolderChooser({});
    TDAbgleich::SetShowHook({});
    SetTourDbSettingsMaker({});
    guard_.reset();
  }

  // The other side spells its data folder "Datas", as the old program did.
  void BuildInstallations() {
    // Profiles: missing here, older here, newer but smaller here, newer and
    // different here, the same.
    WriteBytes(otherKvq_ + "a.kvq", "AAAA", kOld);
    // Same size on both sides, so without the CRC check the older local time is the one reason to
    // list it.
    WriteBytes(otherKvq_ + "b.kvq", "BBBB", kNew);
    WriteBytes(hereKvq_ + "b.kvq", "bbbb", kOld);
    // The local c.kvq below is newer but has 2 bytes instead of 6, so its size alone gets it
    // listed without the CRC check.
    WriteBytes(otherKvq_ + "c.kvq", "CCCCCC", kOld);
    WriteBytes(hereKvq_ + "c.kvq", "CC", kNew);
    // Four bytes on both sides and newer here: neither time nor size gives it away, and just the
    // CRC check can list it.
    WriteBytes(otherKvq_ + "d.kvq", "DDDD", kOld);
    WriteBytes(hereKvq_ + "d.kvq", "dddd", kNew);
    WriteBytes(otherKvq_ + "e.kvq", "EEEE", kOld);
    WriteBytes(hereKvq_ + "e.kvq", "EEEE", kOld);
    // Lies in the profile folder with another extension, to show that the scan goes by the file
    // pattern.
    WriteBytes(otherKvq_ + "notes.txt", "not a profile", kNew);
    WriteBytes(hereKvq_ + "local-only.kvq", "mine", kOld);
    // Index: the other side knows Touren.dat and Berge.dat, here only Lokal.dat.
    WriteBytes(other_ + "Jvqdata.idx", IndexBytes({"Touren.dat", "Berge.dat"}), kNew);
    // The local index is older and shares no name with the other one, so a plain copy over it
    // would lose Lokal.dat. The merge is tested against exactly that.
    WriteBytes(here_ + "Jvqdata.idx", IndexBytes({"Lokal.dat"}), kOld);
    WriteBytes(other_ + "Datas/Touren.dat", RecordSetBytes({"a.kvq", "b.kvq"}), kNew);
    WriteBytes(other_ + "Datas/Berge.dat", RecordSetBytes({"c.kvq"}), kOld);
    WriteBytes(here_ + "datas/Lokal.dat", RecordSetBytes({"local-only.kvq"}), kOld);
    // 100 bytes on both sides: this file is listed for its age without the check and for its
    // contents with it.
    WriteBytes(other_ + "Datas/stats/2023.dat", QByteArray(100, 's'), kNew);
    WriteBytes(here_ + "datas/stats/2023.dat", QByteArray(100, 't'), kOld);
    // The pictures and the KMZ file are named after the profile: a.kvq has a.jpg as its preview,
    // Ma.jpg as its map and a.kmz. None of them exists on the local side.
    WriteBytes(other_ + "Datas/datapic/a.jpg", "preview-a", kOld);
    WriteBytes(other_ + "Datas/mappic/Ma.jpg", "map-a", kOld);
    WriteBytes(other_ + "Datas/kmz/a.kmz", "kmz-a", kOld);
  }

  // The tests change their own copy of these settings. Whatever is not set here keeps its default:
  // the CRC check is on, and the groups are ticked except KMZ.
  SyncSettings Settings() const {
    SyncSettings settings;
    settings.DatabaseSource = root_ + "other";  // without a trailing separator
    settings.ProfileSource = otherKvq_;
    return settings;
  }

  // An optional, so that SetUp and TearDown decide when the guard begins and ends, not the
  // construction and destruction of the fixture.
  std::optional<OptionsGuard> guard_;
  QTemporaryDir temp_;
  // Takes the place of real message boxes: it records the texts and answers questions from its
  // queue. It is made anew for each test, so the counts start at zero.
  FakeDialogService dialogs_;
  FakeMainWindow window_;
  QString root_, other_, otherKvq_, here_, hereKvq_;
};

TEST_F(DatabaseSyncTest, WithoutCrcListsMissingOlderAndSmallerFiles) {
  BuildInstallations();
  SyncSettings settings = Settings();
  settings.Crc = false;
  const SyncScanResult scan = ScanForSync(settings);
  ASSERT_TRUE(scan.Ran);
  EXPECT_FALSE(scan.Stopped);
  const QString otherTime = kNew.toString("dd.MM.yyyy hh:mm:ss");
  const QString oldTime = kOld.toString("dd.MM.yyyy hh:mm:ss");
  // d.kvq is newer here and of equal size, e.kvq is the same on both sides; without the check both
  // are left out.
  EXPECT_EQ(scan.PendingFiles[SyncKvq], (QStringList{"a.kvq", "b.kvq", "c.kvq"}));
  // A line is made of the name, the time of the source file and the reason. For b.kvq that is
  // "b.kvq / 01.06.2023 12:30:00 -> obsolet", with the other side's time and not the local one.
  EXPECT_EQ(scan.Lines[SyncKvq], (QStringList{"a.kvq / " + oldTime + " -> n.v.", "b.kvq / " + otherTime + " -> obsolet",
                                              "c.kvq / " + oldTime + " -> Dateigröße"}));
  EXPECT_EQ(scan.PendingFiles[SyncIdx], QStringList{"Jvqdata.idx"});
  // Sorted by name, although the other index has Touren.dat before Berge.dat.
  EXPECT_EQ(scan.PendingFiles[SyncDat], (QStringList{"Berge.dat", "Touren.dat"}));
  EXPECT_EQ(scan.PendingFiles[SyncStats], QStringList{"2023.dat"});
  EXPECT_EQ(scan.PendingFiles[SyncPreview], QStringList{"a.jpg"});
  EXPECT_EQ(scan.PendingFiles[SyncMaps], QStringList{"Ma.jpg"});
  EXPECT_TRUE(scan.PendingFiles[SyncKmz].isEmpty()) << "KMZ files are not ticked at first";
  // 3 profiles, 1 index, 2 record sets, 1 statistics file, 1 preview and 1 map.
  EXPECT_EQ(scan.PendingCount, 9);
  // The size to be copied is that of the source files; the local files they replace are not
  // subtracted.
  qint64 bytes = 0;
  for (const QString& path : {otherKvq_ + "a.kvq", otherKvq_ + "b.kvq", otherKvq_ + "c.kvq", other_ + "Jvqdata.idx",
                              other_ + "Datas/Berge.dat", other_ + "Datas/Touren.dat", other_ + "Datas/stats/2023.dat",
                              other_ + "Datas/datapic/a.jpg", other_ + "Datas/mappic/Ma.jpg"})
    bytes += QFileInfo(path).size();
  EXPECT_EQ(scan.PendingBytes, bytes);
  // Every candidate of the ticked groups was looked at: 5 profiles, the
  // index, 2 sets, 1 statistics file, 1 preview, 1 map.
  EXPECT_EQ(scan.ExaminedCount, 11);
}

TEST_F(DatabaseSyncTest, WithCrcListsDifferentContentsWhateverTheDate) {
  BuildInstallations();
  // Older here but the same contents: not listed with the check.
  WriteBytes(otherKvq_ + "f.kvq", "FFFF", kNew);
  // By its time this file would be "obsolet", so its absence from the list shows that the check
  // replaces the comparison of times and does not come on top of it.
  WriteBytes(hereKvq_ + "f.kvq", "FFFF", kOld);
  const SyncScanResult scan = ScanForSync(Settings());
  ASSERT_TRUE(scan.Ran);
  EXPECT_EQ(scan.PendingFiles[SyncKvq], (QStringList{"a.kvq", "b.kvq", "c.kvq", "d.kvq"}));
  // Index 3 is d.kvq, which is not listed at all without the check.
  EXPECT_TRUE(scan.Lines[SyncKvq][3].endsWith(" -> CRC32"));
  // Index 1 is b.kvq. Without the check its reason was "obsolet"; with it the reason is the
  // differing contents, although the local file is still older.
  EXPECT_TRUE(scan.Lines[SyncKvq][1].endsWith(" -> CRC32"));
}

// The table shows the order of the rules. A missing local file comes first, with or without the
// check. With the check the contents alone decide. Without it an older local file counts, then a
// smaller one; a local file that is newer or equally old and not smaller counts as up to date.
TEST_F(DatabaseSyncTest, CompareSyncFileFollowsTheRules) {
  struct Case {
    QByteArray there, here;
    QDateTime thereTime, hereTime;
    bool crc, hereExists;
    SyncDifference expected;
  };
  const Case cases[] = {
      {"x", "x", kOld, kOld, false, false, SyncDifference::Missing},
      {"x", "x", kOld, kOld, true, false, SyncDifference::Missing},
      {"abc", "abd", kOld, kNew, false, true, SyncDifference::None},  // newer, not smaller
      {"abc", "abd", kOld, kNew, true, true, SyncDifference::Crc},    // contents differ
      {"abc", "abc", kNew, kOld, true, true, SyncDifference::None},   // older, same CRC
      {"abc", "abc", kNew, kOld, false, true, SyncDifference::Older},
      {"abcd", "abc", kOld, kNew, false, true, SyncDifference::Smaller},
      {"abc", "abcd", kOld, kOld, false, true, SyncDifference::None},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Numbered names give every case its own pair. With a shared name, the local file of an
    // earlier case would still be there when a case needs it to be missing.
    const QString there = root_ + QStringLiteral("cmp/there%1").arg(i);
    const QString here = root_ + QStringLiteral("cmp/here%1").arg(i);
    WriteBytes(there, c.there, c.thereTime);
    // For the "Missing" cases the local file is left out, and the contents and time in their rows
    // play no part.
    if (c.hereExists) WriteBytes(here, c.here, c.hereTime);
    EXPECT_EQ(CompareSyncFile(there, here, c.crc), c.expected) << "case " << i;
    ++i;
  }
}

TEST_F(DatabaseSyncTest, Crc32IsZlibs) {
  WriteBytes(root_ + "crc.bin", "123456789");
  quint32 crc = 0;
  ASSERT_TRUE(FileCrc32(root_ + "crc.bin", crc));
  EXPECT_EQ(crc, 0xCBF43926u);  // the check value of CRC-32
  // The failure is told by the return value, so a file that cannot be read is not mistaken for one
  // with some particular CRC.
  EXPECT_FALSE(FileCrc32(root_ + "missing.bin", crc));
}

TEST_F(DatabaseSyncTest, CopyBringsEverythingOverKeepsTimesDeletesNothingAndMergesTheIndex) {
  BuildInstallations();
  SyncSettings settings = Settings();
  settings.Crc = false;
  // b.kvq, c.kvq and the statistics file exist here already, so without this the copy would stop
  // at a question for each of them.
  settings.SilentOverwrite = true;
  const SyncScanResult scan = ScanForSync(settings);
  QList<int> groups;
  // The callback gets the number of each group as the copy comes to it. KMZ is not ticked and has
  // nothing pending, so it is not reported.
  ASSERT_TRUE(CopyPendingFiles(settings, scan, nullptr, [&groups](int g) { groups << g; }));
  EXPECT_EQ(groups, (QList<int>{SyncKvq, SyncIdx, SyncDat, SyncStats, SyncPreview, SyncMaps}));

  // Copied with the source's contents and time, into the local spelling "datas".
  const QStringList pairs[] = {
      {otherKvq_ + "a.kvq", hereKvq_ + "a.kvq"},
      {otherKvq_ + "b.kvq", hereKvq_ + "b.kvq"},
      {otherKvq_ + "c.kvq", hereKvq_ + "c.kvq"},
      {other_ + "Datas/Touren.dat", here_ + "datas/Touren.dat"},
      {other_ + "Datas/Berge.dat", here_ + "datas/Berge.dat"},
      {other_ + "Datas/stats/2023.dat", here_ + "datas/stats/2023.dat"},
      {other_ + "Datas/datapic/a.jpg", here_ + "datas/datapic/a.jpg"},
      {other_ + "Datas/mappic/Ma.jpg", here_ + "datas/mappic/Ma.jpg"},
  };
  for (const QStringList& pair : pairs) {
    EXPECT_EQ(ReadBytes(pair[1]), ReadBytes(pair[0])) << pair[1].toStdString();
    // The time has to be carried over because the scan without the check compares times. A copy
    // dated today would look newer than its source, and a later change over there with an earlier
    // date and no greater size would go unnoticed.
    EXPECT_EQ(TimeOf(pair[1]), TimeOf(pair[0])) << pair[1].toStdString();
  }
  // Where the file system tells upper from lower case, a copy to "Datas" would make a second
  // folder beside "datas", and the files would land where this installation does not look.
  EXPECT_FALSE(QFileInfo::exists(here_ + "Datas")) << "no second data folder in the other spelling";
  EXPECT_FALSE(QFileInfo::exists(here_ + "datas/kmz/a.kmz"));
  // Not listed, so untouched; nothing deleted on either side.
  EXPECT_EQ(ReadBytes(hereKvq_ + "d.kvq"), QByteArray("dddd"));
  EXPECT_EQ(ReadBytes(hereKvq_ + "e.kvq"), QByteArray("EEEE"));
  EXPECT_EQ(ReadBytes(hereKvq_ + "local-only.kvq"), QByteArray("mine"));
  EXPECT_TRUE(QFileInfo::exists(here_ + "datas/Lokal.dat"));
  EXPECT_FALSE(QFileInfo::exists(hereKvq_ + "notes.txt"));
  for (const QString& path :
       {otherKvq_ + "a.kvq", otherKvq_ + "d.kvq", other_ + "Jvqdata.idx", other_ + "Datas/Touren.dat"})
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
  // The local-only record set stays in the index; the other's are added.
  EXPECT_EQ(ReadRecordSetIndex(here_ + "Jvqdata.idx"), (QStringList{"Lokal.dat", "Touren.dat", "Berge.dat"}));

  // Scanned again without the check, nothing is left to catch up.
  EXPECT_EQ(ScanForSync(settings).PendingCount, 0);
}

TEST_F(DatabaseSyncTest, MergeOfTheIndexKeepsLocalSetsAndRefusesUnsafeNames) {
  struct Case {
    const char* label;
    QStringList other;
    // Empty means that no local index file exists, which is not the same as an index without
    // names.
    std::optional<QStringList> local;
    QStringList expected, added;
  };
  const Case cases[] = {
      {"adds missing", {"A.dat", "B.dat"}, QStringList{"C.dat"}, {"C.dat", "A.dat", "B.dat"}, {"A.dat", "B.dat"}},
      {"case ignored", {"touren.DAT", "Neu.dat"}, QStringList{"Touren.dat"}, {"Touren.dat", "Neu.dat"}, {"Neu.dat"}},
      {"no local index", {"A.dat"}, std::nullopt, {"A.dat"}, {"A.dat"}},
      {"unsafe names",
       {"../x.dat", "a\\b.dat", "..", "Gut.dat"},
       QStringList{"C.dat"},
       {"C.dat", "Gut.dat"},
       {"Gut.dat"}},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Each case gets a folder of its own, merge0 to merge3, so no local index is left over from
    // the case before.
    const QString folder = root_ + QStringLiteral("merge%1/").arg(i++);
    WriteBytes(folder + "other.idx", IndexBytes(c.other));
    if (c.local) WriteBytes(folder + "local.idx", IndexBytes(*c.local));
    QStringList added;
    // The refused names do not make the merge fail: they are left out and the good name in the
    // same index is still added.
    EXPECT_TRUE(MergeRecordSetIndex(folder + "other.idx", folder + "local.idx", &added)) << c.label;
    // For "case ignored" the local spelling Touren.dat stays, and touren.DAT does not become a
    // second entry for the same set.
    EXPECT_EQ(ReadRecordSetIndex(folder + "local.idx"), c.expected) << c.label;
    // Holds just the names that were really new, not the whole index of the other side.
    EXPECT_EQ(added, c.added) << c.label;
  }
  // The local index of the first case exists, so the missing source is what makes this call fail.
  EXPECT_FALSE(MergeRecordSetIndex(root_ + "none.idx", root_ + "merge0/local.idx"));
}

TEST_F(DatabaseSyncTest, OneRecordSetTakesOnlyItsToursAndSkipsNamesWithSeparators) {
  // Three tours, one of them named with a separator that points into a
  // sub-folder holding a matching file.
  WriteBytes(other_ + "Datas/Touren.dat", RecordSetBytes({"t1.kvq", "t2.kvq", "sub/x.kvq", "..\\y.kvq"}));
  // A second set with its own tour, preview, map and KMZ file. All of these match the usual
  // patterns and have to be held back by the choice of the record set.
  WriteBytes(other_ + "Datas/Andere.dat", RecordSetBytes({"o.kvq"}));
  WriteBytes(otherKvq_ + "t1.kvq", "t1");
  WriteBytes(otherKvq_ + "t2.kvq", "t2");
  WriteBytes(otherKvq_ + "o.kvq", "other set");
  // The file really exists, as does y.kvq below, which "..\\y.kvq" would reach from the profile
  // folder. So they are missing from the result because of their names and not because nothing was
  // found.
  WriteBytes(otherKvq_ + "sub/x.kvq", "escape");
  WriteBytes(root_ + "y.kvq", "escape");
  WriteBytes(other_ + "Datas/datapic/t1.jpg", "p1");
  WriteBytes(other_ + "Datas/datapic/o.jpg", "po");
  WriteBytes(other_ + "Datas/mappic/Mt2.jpg", "m2");
  WriteBytes(other_ + "Datas/mappic/Mo.jpg", "mo");
  // No tour of the set leads to this name: a map is looked for as "M" plus the profile's name,
  // which gives Mt1.jpg and Mt2.jpg here.
  WriteBytes(other_ + "Datas/mappic/x.jpg", "mx");
  WriteBytes(other_ + "Datas/kmz/t1.kmz", "k1");
  WriteBytes(other_ + "Datas/kmz/o.kmz", "ko");
  WriteBytes(other_ + "Datas/stats/2022.dat", "st");
  WriteBytes(other_ + "Jvqdata.idx", IndexBytes({"Touren.dat", "Andere.dat"}));

  SyncSettings settings = Settings();
  settings.DatasetOnly = true;
  settings.RecordSet = "Touren.dat";
  settings.Groups[SyncKmz] = true;
  const SyncScanResult scan = ScanForSync(settings);
  ASSERT_TRUE(scan.Ran);
  // t2 has no preview, t1 has no map, and two names were refused. None of this counts as a missing
  // source.
  EXPECT_EQ(scan.MissingSourceCount, 0);
  EXPECT_EQ(scan.PendingFiles[SyncKvq], (QStringList{"t1.kvq", "t2.kvq"}));
  EXPECT_EQ(scan.PendingFiles[SyncDat], QStringList{"Touren.dat"});
  EXPECT_EQ(scan.PendingFiles[SyncPreview], QStringList{"t1.jpg"});
  EXPECT_EQ(scan.PendingFiles[SyncMaps], QStringList{"Mt2.jpg"});
  EXPECT_EQ(scan.PendingFiles[SyncKmz], QStringList{"t1.kmz"});
  // Statistics and index keep their patterns.
  EXPECT_EQ(scan.PendingFiles[SyncStats], QStringList{"2022.dat"});
  EXPECT_EQ(scan.PendingFiles[SyncIdx], QStringList{"Jvqdata.idx"});

  QStringList names;
  // Reading the names is where those with a slash or a backslash drop out; the names left are the
  // two the scan lists above.
  ASSERT_TRUE(ReadRecordSetProfileNames(other_ + "Datas/Touren.dat", names));
  EXPECT_EQ(names, (QStringList{"t1.kvq", "t2.kvq"}));

  settings.SilentOverwrite = true;
  ASSERT_TRUE(CopyPendingFiles(settings, scan));
  EXPECT_TRUE(QFileInfo::exists(hereKvq_ + "t1.kvq"));
  EXPECT_FALSE(QFileInfo::exists(hereKvq_ + "o.kvq"));
  // Neither the sub-folder nor a flattened x.kvq may appear, so the refused name is not shortened
  // to its last part either.
  EXPECT_FALSE(QFileInfo::exists(hereKvq_ + "sub/x.kvq"));
  EXPECT_FALSE(QFileInfo::exists(hereKvq_ + "x.kvq"));
  EXPECT_TRUE(QFileInfo::exists(here_ + "datas/kmz/t1.kmz")) << "the KMZ folder is made";
}

TEST_F(DatabaseSyncTest, AMissingChosenRecordSetIsReportedOnce) {
  BuildInstallations();
  SyncSettings settings = Settings();
  settings.DatasetOnly = true;
  settings.RecordSet = "Fehlt.dat";
  const SyncScanResult scan = ScanForSync(settings);
  // Four groups depend on the chosen set, yet it is counted and reported a single time.
  EXPECT_EQ(scan.MissingSourceCount, 1);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text,
            "Die Datei 'Fehlt.dat' ist auf dem Quellenrechner '" + settings.DatabaseSource + "' nicht vorhanden!");
  // The groups that take their files from the record set. Index and statistics are not among them
  // because they go by their own patterns.
  for (int g : {SyncKvq, SyncDat, SyncPreview, SyncMaps}) EXPECT_TRUE(scan.PendingFiles[g].isEmpty());
}

TEST_F(DatabaseSyncTest, MissingFoldersStopTheScanWithTheirMessages) {
  BuildInstallations();
  SyncSettings settings = Settings();
  settings.DatabaseSource = root_ + "nowhere";
  // Ran is false when the scan did not begin, which differs from a scan that ran and found
  // nothing.
  EXPECT_FALSE(ScanForSync(settings).Ran);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text, "Quellenverzeichnis '" + root_ + "nowhere' nicht vorhanden!");

  settings = Settings();
  settings.ProfileSource = root_ + "nokvq";
  EXPECT_FALSE(ScanForSync(settings).Ran);
  // The fake service keeps its messages, so the new one is the second and is read at index 1.
  ASSERT_EQ(dialogs_.messages.size(), 2);
  EXPECT_EQ(dialogs_.messages[1].text, "Quellenverzeichnis '" + root_ + "nokvq' nicht vorhanden!");

  // Now it is the local profile folder that is missing. This arrives as a question, not as a
  // message, so it is counted in the other list; with no answer queued, the scan does not run.
  Options.ProfileFolder = root_ + "no-profile-folder/";
  EXPECT_FALSE(ScanForSync(Settings()).Ran);
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_TRUE(dialogs_.questions[0].text.startsWith("Sie haben in den Grundeinstellungen noch keinen Pfad"));
}

TEST_F(DatabaseSyncTest, OtherUsersUseTheirSubFolders) {
  WriteBytes(other_ + "Datas/Anna/Touren.dat", RecordSetBytes({"r.kvq"}));
  WriteBytes(other_ + "Datas/Anna/datapic/r.jpg", "pr");
  WriteBytes(otherKvq_ + "Anna/r.kvq", "anna");
  // Lies in the folder above Anna's and must not appear among her profiles.
  WriteBytes(otherKvq_ + "master.kvq", "master");
  ApplyUserFolders(UserFoldersFor(QStringLiteral("Anna"), here_, hereKvq_), Options);
  // The local profile folder of the user has to exist, or the scan would end with the question
  // about the missing path.
  QDir().mkpath(Options.ProfileFolder);
  SyncSettings settings = Settings();
  settings.UserName = "Anna";
  // This test writes no index on either side, so the group is left out.
  settings.Groups[SyncIdx] = false;
  settings.SilentOverwrite = true;
  const SyncScanResult scan = ScanForSync(settings);
  EXPECT_EQ(scan.PendingFiles[SyncKvq], QStringList{"r.kvq"});
  EXPECT_EQ(scan.PendingFiles[SyncDat], QStringList{"Touren.dat"});
  ASSERT_TRUE(CopyPendingFiles(settings, scan));
  // Both ends lead into the user's sub-folder: the source through UserName in the settings, the
  // target through the folders applied to Options.
  EXPECT_EQ(ReadBytes(hereKvq_ + "Anna/r.kvq"), QByteArray("anna"));
  EXPECT_TRUE(QFileInfo::exists(here_ + "datas/Anna/Touren.dat"));
  EXPECT_TRUE(QFileInfo::exists(here_ + "datas/Anna/datapic/r.jpg"));
}

// ---- The file-by-file copy ------------------------------------------------------

class RecordingProgress : public ScanProgressWindow {
 public:
  // The list belongs to the test and is held by reference, because the copy owns and destroys the
  // window before the test reads the steps. The list must outlive the window.
  explicit RecordingProgress(QStringList& steps, std::function<void(int)> onStep = {})
      : steps_(steps), onStep_(std::move(onStep)) {}
  void Show() override { steps_ << "Show"; }
  // One entry per call with the four parts joined by "|", for example "25|25 %|Kopiere:
  // 1.dat|1/4".
  void Step(int percent, const QString& percentText, const QString& state, const QString& counter) override {
    steps_ << QString::number(percent) + "|" + percentText + "|" + state + "|" + counter;
    // Passes the index of the entry just added. In a fresh list "Show" has index 0, so the first
    // file reports 1.
    if (onStep_) onStep_(steps_.size() - 1);
  }

 private:
  QStringList& steps_;
  std::function<void(int)> onStep_;
};

TEST_F(DatabaseSyncTest, TheOverwriteQuestionOffersAllThroughTheDialogService) {
  SetSyncOverwriteQuestion({});
  // Made after the fixture's own dialogs_, this service is the one that gets the questions; its
  // queue and its counts belong to this test alone.
  FakeDialogService dialogs;
  // The answers are used up in this order, one for each question.
  dialogs.answers << DialogAnswer::All << DialogAnswer::Yes << DialogAnswer::No;
  EXPECT_EQ(AskSyncOverwrite("1.dat"), SyncOverwriteAnswer::All);
  EXPECT_EQ(AskSyncOverwrite("2.dat"), SyncOverwriteAnswer::Yes);
  EXPECT_EQ(AskSyncOverwrite("3.dat"), SyncOverwriteAnswer::No);
  ASSERT_EQ(dialogs.questions.size(), 3);
  EXPECT_EQ(dialogs.buttonSets[0], DialogButtons::YesNoAll);
  EXPECT_EQ(dialogs.questions[0].text, QString::fromUtf8("Soll die Datei '1.dat' überschrieben werden?"));
}

TEST_F(DatabaseSyncTest, CopyFileListShowsProgressAndAsksBeforeOverwriting) {
  const QString from = root_ + "from/";
  const QString to = root_ + "to/";
  WriteBytes(from + "1.dat", "new1", kNew);
  WriteBytes(from + "2.dat", "new2", kNew);
  WriteBytes(from + "3.dat", "new3", kNew);
  WriteBytes(from + "4.dat", "new4", kNew);
  // The target has the name in capitals. The copy must find and replace this file instead of
  // putting a second one beside it.
  WriteBytes(to + "1.DAT", "old1");  // found in any case
  WriteBytes(to + "2.dat", "old2");
  WriteBytes(to + "3.dat", "old3");
  QStringList steps;
  SetSyncProgressMaker([&steps](QWidget*) { return std::make_unique<RecordingProgress>(steps); });

  struct Case {
    const char* label;
    QList<SyncOverwriteAnswer> answers;
    bool expected;
    QByteArray one, two, three;
    // At most three: 4.dat does not exist in the target, so nothing has to be asked for it.
    int questions;
  };
  const Case cases[] = {
      {"no to the first",
       {SyncOverwriteAnswer::No, SyncOverwriteAnswer::Yes, SyncOverwriteAnswer::Yes},
       false,
       "old1",
       "new2",
       "new3",
       3},
      {"all at once", {SyncOverwriteAnswer::All}, true, "new1", "new2", "new3", 1},
  };
  for (const Case& c : cases) {
    // Puts the old contents back before each case. n[0] is the digit the name begins with, so
    // 2.dat gets "old2".
    for (const char* n : {"1.DAT", "2.dat", "3.dat"}) WriteBytes(to + n, QByteArray("old") + n[0]);
    QFile::remove(to + "4.dat");
    QStringList asked;
    // The hook takes answers out of the list, so it works on a copy; the cases are const.
    QList<SyncOverwriteAnswer> answers = c.answers;
    SetSyncOverwriteQuestion([&](const QString& name) {
      asked << name;
      // A question beyond the expected ones is answered with No. It then shows both in the count
      // and in a file that kept its old contents.
      return answers.isEmpty() ? SyncOverwriteAnswer::No : answers.takeFirst();
    });
    steps.clear();
    // One file refused is enough for false, even though the others are copied. "All" covers the
    // file asked about and those after it, so the second case asks once and returns true.
    EXPECT_EQ(CopyFileList({"1.dat", "2.dat", "3.dat", "4.dat"}, to, "DAT-Dateien kopieren", from, false), c.expected)
        << c.label;
    EXPECT_EQ(asked.size(), c.questions) << c.label;
    EXPECT_EQ(ReadBytes(to + "1.DAT"), c.one) << c.label;
    // The names 1.DAT, 2.dat, 3.dat and 4.dat; a 1.dat beside 1.DAT would make five.
    EXPECT_EQ(QDir(to).entryList(QDir::Files).size(), 4) << "no twin in the other case";
    EXPECT_EQ(ReadBytes(to + "2.dat"), c.two) << c.label;
    EXPECT_EQ(ReadBytes(to + "3.dat"), c.three) << c.label;
    EXPECT_EQ(ReadBytes(to + "4.dat"), QByteArray("new4")) << c.label;
    EXPECT_EQ(TimeOf(to + "4.dat"), kNew) << c.label;
  }
  // The list is cleared before each case, so these are the steps of the last one: "Show" and one
  // step for each of the four files.
  ASSERT_EQ(steps.size(), 5);
  EXPECT_EQ(steps[0], "Show");
  EXPECT_EQ(steps[1], "25|25 %|Kopiere: 1.dat|1/4");
  EXPECT_EQ(steps[4], "100|100 %|Kopiere: 4.dat|4/4");

  // Silent: no question, every file replaced.
  SetSyncOverwriteQuestion([](const QString&) -> SyncOverwriteAnswer {
    ADD_FAILURE() << "asked although silent";
    return SyncOverwriteAnswer::No;
  });
  EXPECT_TRUE(CopyFileList({"1.dat"}, to, "t", from, true));
  EXPECT_EQ(ReadBytes(to + "1.DAT"), QByteArray("new1"));
  // An empty list is not a success: nothing was copied.
  EXPECT_FALSE(CopyFileList({}, to, "t", from, true));
}

TEST_F(DatabaseSyncTest, CopyFileListWithoutTheHookAsksTheDialogService) {
  const QString from = root_ + "from/";
  const QString to = root_ + "to/";
  WriteBytes(from + "1.dat", "new1");
  WriteBytes(to + "1.dat", "old1");
  // Queued before the call, because the question is asked and answered while the copy is running.
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  EXPECT_TRUE(CopyFileList({"1.dat"}, to, "t", from, false));
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_EQ(dialogs_.questions[0].text, "Soll die Datei '1.dat' überschrieben werden?");
  EXPECT_EQ(ReadBytes(to + "1.dat"), QByteArray("new1"));
}

TEST_F(DatabaseSyncTest, CopyFileListReportsFailuresAndStopsOnEscape) {
  const QString from = root_ + "from/";
  const QString to = root_ + "to/";
  WriteBytes(from + "1.dat", "1");
  WriteBytes(from + "3.dat", "3");
  // A missing source file and a name leading out of the folder fail, the rest goes on.
  EXPECT_FALSE(CopyFileList({"1.dat", "2.dat", "../escape.dat", "3.dat"}, to, "t", from, true));
  EXPECT_TRUE(QFileInfo::exists(to + "1.dat"));
  EXPECT_TRUE(QFileInfo::exists(to + "3.dat"));
  EXPECT_FALSE(QFileInfo::exists(root_ + "escape.dat"));
  // Only the missing source brings a message. The name that leads out of the folder makes the
  // result false without one.
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text, "Error: 2.dat");

  // Escape pressed while the first file is copied stops before the second.
  QWidget target;
  QStringList steps;
  SetSyncProgressMaker([&](QWidget*) {
    return std::make_unique<RecordingProgress>(steps, [&target](int index) {
      // Index 1 is the step of the first file, after "Show" at 0. The list is not cleared between
      // the two copies, so the index does not come to 1 again and no second Escape is sent during
      // the last one.
      if (index != 1) return;
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      // sendEvent delivers at once, so the key is dealt with inside the step, before the copy goes
      // on. The first file is still finished and the stop takes effect before the next.
      QCoreApplication::sendEvent(&target, &press);
    });
  });
  const QString to2 = root_ + "to2/";
  EXPECT_FALSE(CopyFileList({"1.dat", "3.dat"}, to2, "t", from, true));
  EXPECT_TRUE(QFileInfo::exists(to2 + "1.dat"));
  EXPECT_FALSE(QFileInfo::exists(to2 + "3.dat"));
  // The filter is gone with the copy.
  EXPECT_TRUE(CopyFileList({"3.dat"}, to2, "t", from, true));
}

// "&Aufholen" with the CRC check: a local record set holding more tours than
// the master's older copy is listed; one "Ja" replaces it, but the set as it
// was lies in the data folder's Backup, and a second catch-up keeps the first
// copy. Without a possible copy nothing is replaced and the user is told.
TEST_F(DatabaseSyncTest, CatchUpKeepsEveryFileItReplacesInTheBackupFolder) {
  const QStringList seven{"1.kvq", "2.kvq", "3.kvq", "4.kvq", "5.kvq", "6.kvq", "7.kvq"};
  const QStringList six = seven.mid(0, 6);
  WriteBytes(other_ + "Datas/Touren.dat", RecordSetBytes(six), kOld);
  // The local set is newer and larger, so a scan without the check would not list it. With the
  // check its contents differ, and the older, shorter master copy is offered as a replacement.
  WriteBytes(here_ + "datas/Touren.dat", RecordSetBytes(seven), kNew);
  WriteBytes(otherKvq_ + "1.kvq", "master", kOld);
  const QString backup = here_ + "datas/Backup/";
  EXPECT_EQ(SyncBackupFolder(), here_ + "datas/Backup");

  // One catch-up through the dialog, every question answered by "answer".
  auto catchUp = [&](DialogAnswer answer) {
    // Written anew for each run: a catch-up that replaced it leaves the master's contents here,
    // and the profile would then no longer be pending.
    WriteBytes(hereKvq_ + "1.kvq", "local", kNew);
    TDAbgleich dialog;
    TDAbgleich::SetShowHook([&](TDAbgleich& d) {
      d.ComboEdit1->setText(root_ + "other");
      d.ComboEdit2->setText(otherKvq_);
      ASSERT_TRUE(d.chkCRC32->isChecked());
      QTest::mouseClick(d.Button1, Qt::LeftButton);
      ASSERT_EQ(d.LastScan().PendingFiles[SyncDat], QStringList{"Touren.dat"});
      ASSERT_EQ(d.LastScan().PendingFiles[SyncKvq], QStringList{"1.kvq"});
      // More answers than the two pending files need, so the number of questions asked is not
      // fixed here. What is left over is cleared below, or it would answer the questions of the
      // next run.
      for (int i = 0; i < 4; ++i) dialogs_.answers.enqueue(answer);
      ASSERT_EQ(d.Button2->text(), "&Aufholen");
      QTest::mouseClick(d.Button2, Qt::LeftButton);
      dialogs_.answers.clear();
      d.FlatButton3->click();
    });
    dialog.ShowModal();
    // The hook refers to the answer of this call and must not stay installed after it.
    TDAbgleich::SetShowHook({});
  };

  catchUp(DialogAnswer::Yes);
  EXPECT_EQ(ReadBytes(here_ + "datas/Touren.dat"), RecordSetBytes(six));
  EXPECT_EQ(ReadBytes(backup + "Touren.dat"), RecordSetBytes(seven)) << "the seven tours are kept";
  EXPECT_EQ(ReadBytes(backup + "1.kvq"), QByteArray("local"));

  // The local set grows again; the next catch-up keeps both earlier states.
  WriteBytes(here_ + "datas/Touren.dat", RecordSetBytes(seven + QStringList{"8.kvq"}), kNew);
  catchUp(DialogAnswer::Yes);
  EXPECT_EQ(ReadBytes(backup + "Touren.dat"), RecordSetBytes(seven));
  // The name is taken already, so a number is put before the extension: Touren.dat, then
  // Touren_1.dat.
  EXPECT_EQ(ReadBytes(backup + "Touren_1.dat"), RecordSetBytes(seven + QStringList{"8.kvq"}));

  // "Nein" replaces nothing and copies nothing aside.
  WriteBytes(here_ + "datas/Touren.dat", RecordSetBytes(seven), kNew);
  catchUp(DialogAnswer::No);
  // The next free name after Touren.dat and Touren_1.dat, so a backup made in spite of "Nein"
  // would show here.
  EXPECT_FALSE(QFileInfo::exists(backup + "Touren_2.dat"));

  // No backup possible (a file stands where the folder would be): the set stays.
  ASSERT_TRUE(QDir(backup).removeRecursively());
  // The path without the slash now names a plain file, which is possible only because the folder
  // was removed first. The backup folder can then not be made.
  WriteBytes(here_ + "datas/Backup", "in the way");
  // Earlier messages must not be taken for the one expected now.
  dialogs_.messages.clear();
  catchUp(DialogAnswer::Yes);
  // The user agreed, but without a backup copy the local file is kept. The same holds for the
  // profile below.
  EXPECT_EQ(ReadBytes(here_ + "datas/Touren.dat"), RecordSetBytes(seven));
  EXPECT_EQ(ReadBytes(hereKvq_ + "1.kvq"), QByteArray("local"));
  // The texts are searched as a whole, so neither the order nor the number of the other messages
  // matters.
  QStringList told;
  for (const auto& m : dialogs_.messages) told << m.text;
  EXPECT_TRUE(told.contains("Die Datei 'Touren.dat' wurde nicht ersetzt: ihre Sicherungskopie im Ordner '" +
                            QDir::toNativeSeparators(here_ + "datas/Backup") + "' konnte nicht angelegt werden."))
      << told.join("\n").toStdString();
}

// ---- Stored options --------------------------------------------------------------

TEST_F(DatabaseSyncTest, OptionsTextsRoundTripWithoutTheSilentOverwrite) {
  SyncSettings settings;
  // In the order of the SyncGroup numbers, from SyncKvq to SyncKmz.
  settings.Groups = {true, false, true, false, true, false, true};
  settings.DatasetOnly = true;
  settings.SilentOverwrite = true;
  settings.Crc = false;
  // The seven groups, followed by DatasetOnly as the eighth value.
  EXPECT_EQ(SyncOptionsText(settings), "1,0,1,0,1,0,1,1");
  EXPECT_EQ(SyncOptions2Text(settings), "0,1,0,0");
  SyncSettings read;
  ASSERT_TRUE(ApplySyncOptionsText(SyncOptionsText(settings), read));
  ASSERT_TRUE(ApplySyncOptions2Text(SyncOptions2Text(settings), read));
  EXPECT_EQ(read.Groups, settings.Groups);
  EXPECT_TRUE(read.DatasetOnly);
  EXPECT_FALSE(read.Crc);
  EXPECT_FALSE(read.SilentOverwrite) << "never read back";

  // No text at all, too few values, and the right number with one that is not a digit.
  for (const QString& bad : {QString(), QStringLiteral("1,0,1"), QStringLiteral("1,0,x,0,1,0,1,1")}) {
    SyncSettings untouched;
    EXPECT_FALSE(ApplySyncOptionsText(bad, untouched)) << bad.toStdString();
    // A text is taken over whole or not at all. In "1,0,x,..." the second value would already have
    // unticked the index, so values applied before the error would show here.
    EXPECT_EQ(untouched.Groups, SyncSettings{}.Groups);
    EXPECT_FALSE(ApplySyncOptions2Text(bad.left(1), untouched));
    EXPECT_TRUE(untouched.Crc);
  }
}

// ---- The dialog --------------------------------------------------------------------

TEST_F(DatabaseSyncTest, DialogScansCopiesAndKeepsItsChoices) {
  BuildInstallations();
  // Replaces the index from BuildInstallations so that the list holds two sets, one of them the
  // current one. It has to be done before the dialog is made, because the list is checked before
  // the dialog is shown.
  WriteBytes(here_ + "Jvqdata.idx", IndexBytes({"Lokal.dat", "Touren.dat"}), kOld);
  FakeMainWindow& window = window_;
  // An optional, so that the first dialog can be destroyed before the second is built and reads
  // what was stored.
  std::optional<TDAbgleich> dialog;
  dialog.emplace();
  EXPECT_EQ(dialog->ComboBox1->count(), 2);
  EXPECT_EQ(dialog->ComboBox1->currentText(), "Touren.dat");
  EXPECT_FALSE(dialog->ComboBox1->isEnabled());
  EXPECT_TRUE(dialog->chkCRC32->isChecked());
  EXPECT_FALSE(dialog->chkKMZ->isChecked());
  EXPECT_FALSE(dialog->Button2->isEnabled());

  // Choosing one set frees the list, turns the caption into the singular and sets the profile
  // group in bold. Unticking must take all of that back.
  dialog->ChkbDataset->setChecked(true);
  EXPECT_TRUE(dialog->ComboBox1->isEnabled());
  EXPECT_EQ(dialog->ChkbDat->text(), "DAT-Datei");
  EXPECT_TRUE(dialog->ChkbKVQ->font().bold());
  dialog->ChkbDataset->setChecked(false);
  EXPECT_EQ(dialog->ChkbDat->text(), "DAT-Dateien");
  EXPECT_FALSE(dialog->ChkbKVQ->font().bold());

  // Runs while the dialog is shown modally, which is how the test gets to press its buttons.
  TDAbgleich::SetShowHook([&](TDAbgleich& d) {
    // The sources come through the folder browser.
    QStringList picked{root_ + "other", otherKvq_};
    // The first click gets the database source and the second the profile source. The order of the
    // two clicks must match the list.
    SetSyncFolderBrowser([&picked](const QString&, const QString&) { return picked.takeFirst(); });
    d.Button3->click();
    d.Button4->click();
    EXPECT_EQ(d.ComboEdit1->text(), root_ + "other");
    d.chkCRC32->setChecked(false);
    d.ChkbOverwrite->setChecked(true);
    d.Button1->click();
    EXPECT_EQ(d.PageControl1->currentWidget(), d.TabCopy);
    EXPECT_EQ(d.PendingCount(), 9);
    EXPECT_EQ(d.Label3->text(), "Anzahl aufzuholender Dateien: 9");
    EXPECT_TRUE(d.Label4->text().startsWith("Gesamtgröße: "));
    EXPECT_TRUE(d.Label4->text().endsWith(" bytes"));
    EXPECT_TRUE(d.Button2->isEnabled());
    QTreeWidgetItem* root = d.TreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "Aufzuholende Dateien");
    // All seven groups have a node, even KMZ, which is not ticked and has no files.
    ASSERT_EQ(root->childCount(), 7);
    EXPECT_EQ(root->child(0)->text(0), "KVQ-Dateien");
    EXPECT_EQ(root->child(0)->childCount(), 3);
    EXPECT_EQ(root->child(6)->text(0), "KMZ-Dateien");
    EXPECT_TRUE(root->isExpanded());

    // Cleared just before the copy, so the call found below was made by the catch-up and not by
    // building or showing the dialog.
    window.calls.clear();
    d.Button2->click();
    // Caught up: the new scan lists nothing and the tour count is reloaded.
    EXPECT_EQ(d.PendingCount(), 0);
    EXPECT_FALSE(d.Button2->isEnabled());
    EXPECT_TRUE(window.calls.contains("ShowRecordPosition"));
    d.FlatButton3->click();
  });
  EXPECT_EQ(dialog->ShowModal(), TDAbgleich::ResultAbort);
  EXPECT_EQ(ReadBytes(hereKvq_ + "a.kvq"), QByteArray("AAAA"));
  EXPECT_EQ(TimeOf(hereKvq_ + "a.kvq"), kOld);
  EXPECT_EQ(ReadRecordSetIndex(here_ + "Jvqdata.idx"), (QStringList{"Lokal.dat", "Touren.dat", "Berge.dat"}));

  // The next dialog starts with the stored sources and options, but never
  // with the silent overwrite.
  dialog.reset();
  TDAbgleich next;
  TDAbgleich::SetShowHook([&](TDAbgleich& d) {
    EXPECT_EQ(d.ComboEdit1->text(), root_ + "other");
    EXPECT_EQ(d.ComboEdit2->text(), otherKvq_);
    EXPECT_FALSE(d.chkCRC32->isChecked());
    EXPECT_FALSE(d.ChkbOverwrite->isChecked());
  });
  next.ShowModal();
  QSettings stored(root_ + "settings.ini", QSettings::IniFormat);
  // Six groups ticked, KMZ not, and no single record set. Going through a list and join gives the
  // same text whether QSettings returns the value as one string or splits it at the commas.
  EXPECT_EQ(stored.value("Abgleich/Options").toStringList().join(','), "1,1,1,1,1,1,0,0");
}

// The tree shows each node's picture: the root and every opened group an
// open folder (17), a closed group a closed one (65), each file its group's
// picture. The user closes and opens a group with the keys and a double
// click, and its picture follows.
TEST_F(DatabaseSyncTest, TheTreeShowsEachNodesPictureAndAGroupsFollowsItsOpening) {
  BuildInstallations();
  // The reference picture is drawn at the same 16 x 16 size as the node's icon, so the two images
  // can be compared pixel by pixel.
  const auto picture = [](int image) {
    return CommandIcon(QStringLiteral("DAbgleich.ImageList1.%1").arg(image)).pixmap(16, 16).toImage();
  };
  const auto shown = [](const QTreeWidgetItem* item) { return item->icon(0).pixmap(16, 16).toImage(); };
  struct GroupPicture {
    SyncGroup Group;
    const char* Caption;
    int Image;
  };
  const GroupPicture groups[] = {{SyncKvq, "KVQ-Dateien", 45},      {SyncIdx, "IDX-Dateien", 24},
                                 {SyncDat, "DAT-Dateien", 7},       {SyncStats, "Jahresstatistiken", 8},
                                 {SyncPreview, "Preview-JPGs", 66}, {SyncMaps, "Karten-JPGs", 61},
                                 {SyncKmz, "KMZ-Dateien", 47}};
  // Nine pictures, none empty, no two alike.
  QList<int> images{17, 65};
  for (const GroupPicture& group : groups) images << group.Image;
  // Compares every picture with those before it, 36 pairs in all. If two were alike, the checks
  // below could pass with the wrong picture shown.
  for (int i = 0; i < images.size(); ++i) {
    ASSERT_FALSE(picture(images[i]).isNull()) << images[i];
    for (int j = 0; j < i; ++j) EXPECT_NE(picture(images[i]), picture(images[j])) << images[i] << " " << images[j];
  }

  TDAbgleich dialog;
  SyncSettings settings = Settings();
  // KMZ is off by default; with it every group has at least one file, which the loop below relies
  // on.
  settings.Groups[SyncKmz] = true;
  dialog.ApplySettings(settings);
  TDAbgleich::SetShowHook([&](TDAbgleich& d) {
    QTest::mouseClick(d.Button1, Qt::LeftButton);
    QTreeWidgetItem* root = d.TreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), kSyncGroupCount);
    EXPECT_EQ(shown(root), picture(17));
    for (const GroupPicture& group : groups) {
      QTreeWidgetItem* node = root->child(group.Group);
      ASSERT_EQ(node->text(0), QString::fromUtf8(group.Caption));
      ASSERT_GT(node->childCount(), 0) << group.Caption;
      EXPECT_TRUE(node->isExpanded()) << group.Caption;
      EXPECT_EQ(shown(node), picture(17)) << group.Caption;
      // The number is kept beside the icon, and both have to change together when a group is
      // opened or closed.
      EXPECT_EQ(node->data(0, Qt::UserRole).toInt(), 17) << group.Caption;
      for (int i = 0; i < node->childCount(); ++i) {
        EXPECT_EQ(shown(node->child(i)), picture(group.Image)) << group.Caption;
        EXPECT_EQ(node->child(i)->data(0, Qt::UserRole).toInt(), group.Image) << group.Caption;
      }
    }

    QTreeWidgetItem* profiles = root->child(SyncKvq);
    // The keys go to the tree and act on its current item, so both the focus and the item are set
    // first.
    d.TreeView1->setFocus();
    d.TreeView1->setCurrentItem(profiles);
    const struct {
      Qt::Key Key;
      bool Open;
    } steps[] = {{Qt::Key_Minus, false}, {Qt::Key_Plus, true}, {Qt::Key_Left, false}, {Qt::Key_Right, true}};
    // The group starts open and the steps alternate, so each key has to change its state and none
    // can pass by doing nothing.
    for (const auto& step : steps) {
      QTest::keyClick(d.TreeView1, step.Key);
      ASSERT_EQ(profiles->isExpanded(), step.Open) << step.Key;
      EXPECT_EQ(shown(profiles), picture(step.Open ? 17 : 65)) << step.Key;
      EXPECT_EQ(profiles->data(0, Qt::UserRole).toInt(), step.Open ? 17 : 65) << step.Key;
    }
    // visualItemRect counts from the viewport while the click goes to the window, so the point is
    // converted to the dialog's coordinates. It stays right for both clicks, because closing the
    // group hides the rows below it and does not move its own.
    const QPoint at = d.TreeView1->viewport()->mapTo(&d, d.TreeView1->visualItemRect(profiles).center());
    // The last key left the group open, so the first double click closes it.
    for (bool open : {false, true}) {
      QTest::mouseDClick(d.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
      ASSERT_EQ(profiles->isExpanded(), open);
      EXPECT_EQ(shown(profiles), picture(open ? 17 : 65));
    }

    // A group without files stays closed after the next scan.
    QTest::mouseClick(d.FlatButton1, Qt::LeftButton);
    d.chkKMZ->setFocus();
    QTest::keyClick(d.chkKMZ, Qt::Key_Space);
    ASSERT_FALSE(d.chkKMZ->isChecked());
    QTest::mouseClick(d.Button1, Qt::LeftButton);
    // Fetched again from the tree, because the new scan fills it anew and the nodes held from
    // before may be gone.
    QTreeWidgetItem* earth = d.TreeView1->topLevelItem(0)->child(SyncKmz);
    ASSERT_EQ(earth->childCount(), 0);
    EXPECT_EQ(shown(earth), picture(65));
    EXPECT_EQ(shown(d.TreeView1->topLevelItem(0)->child(SyncKvq)), picture(17));
    d.FlatButton3->click();
  });
  dialog.ShowModal();
}

// With the CRC check (the default) the index is behind only while the other
// lists a set this one lacks: after one catch-up nothing is pending, and the
// sets that exist only here stay listed.
TEST_F(DatabaseSyncTest, WithTheCrcCheckOneCatchUpFinishes) {
  BuildInstallations();
  TDAbgleich dialog;
  TDAbgleich::SetShowHook([&](TDAbgleich& d) {
    d.ComboEdit1->setText(root_ + "other");
    d.ComboEdit2->setText(otherKvq_);
    ASSERT_TRUE(d.chkCRC32->isChecked());
    d.ChkbOverwrite->setChecked(true);
    d.Button1->click();
    ASSERT_GT(d.PendingCount(), 0);
    ASSERT_TRUE(d.Button2->isEnabled());
    d.Button2->click();
    // The merged index has three names and the source two, so their CRCs still differ. If the
    // index were compared like any other file, it would stay pending however often one caught up.
    EXPECT_EQ(d.PendingCount(), 0);
    EXPECT_FALSE(d.Button2->isEnabled());
    d.FlatButton3->click();
  });
  dialog.ShowModal();
  EXPECT_EQ(ReadRecordSetIndex(here_ + "Jvqdata.idx"), (QStringList{"Lokal.dat", "Touren.dat", "Berge.dat"}));
  // A scan apart from the dialog must come to the same result.
  EXPECT_EQ(ScanForSync(Settings()).PendingCount, 0);

  // A set added on the other side makes the index pending again.
  WriteBytes(other_ + "Jvqdata.idx", IndexBytes({"Touren.dat", "Berge.dat", "Neu.dat"}), kNew);
  EXPECT_EQ(ScanForSync(Settings()).PendingFiles[SyncIdx], QStringList{"Jvqdata.idx"});
}

TEST_F(DatabaseSyncTest, EscapeDuringAScanStopsItAndLeavesTheDialogOpen) {
  BuildInstallations();
  TDAbgleich dialog;
  dialog.ApplySettings(Settings());
  // Kept outside the hook, so the count can be checked after ShowModal has returned.
  int examined = 0;
  // Escape arrives while the first candidate is looked at.
  TDAbgleich::SetShowHook([&](TDAbgleich& d) {
    // The scan polls the events per file; post the key so the first poll sees it.
    QCoreApplication::postEvent(&d, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(d.Scan());
    examined = d.LastScan().ExaminedCount;
    EXPECT_TRUE(d.isVisible());
    // A stopped scan does not go on to TabCopy, so the choices are still in front of the user.
    EXPECT_EQ(d.PageControl1->currentWidget(), d.TabAuswahl);
  });
  dialog.ShowModal();
  // One candidate had been looked at when the key was seen, and the scan stopped before the
  // second.
  EXPECT_EQ(examined, 1);
}

TEST_F(DatabaseSyncTest, TheTakeOverAsksTheSynchronisationsFolderBrowser) {
  // With no chooser installed the result is empty, which shows that the folder further down comes
  // through the installed link.
  EXPECT_TRUE(ChooseCicloTourFolder("x").isEmpty());
  InstallSyncFolderBrowser();
  QString title;
  // Set after the installation on purpose: the link has to look up the browser when it is called,
  // not keep the one that was there when it was installed.
  SetSyncFolderBrowser([&title](const QString& t, const QString&) {
    title = t;
    return QStringLiteral("/somewhere");
  });
  EXPECT_EQ(ChooseCicloTourFolder("CicloTour-Ordner auswählen..."), "/somewhere");
  EXPECT_EQ(title, "CicloTour-Ordner auswählen...");
}

}  // namespace
