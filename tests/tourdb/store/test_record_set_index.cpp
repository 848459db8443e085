// The index file, the rules for new record-set names, and creating and
// deleting whole record sets in a temporary data folder.

#include "model/options.h"
#include "model/record_set_totals.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "platform/binary_codec.h"
#include "platform/cp1252.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "support/test_files.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/store/record_set_maintenance.h"
#include "tourdb/store/record_set_names.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

namespace {

// Keeps the numbers of the played sounds in order and drops the other two arguments, so a test can
// check which sound came and that no further one did.
class RecordingSink : public SoundSink {
 public:
  void Play(int number, const QString&, bool) override { played << number; }
  QList<int> played;
};

// The 72 bytes of a new record set, built from the documented layout.
QByteArray InitialHeaderBytes() {
  // The bytes are spelled out here instead of coming from EncodeRecordSetHeader, so an error in
  // the encoder cannot hide by appearing on both sides of a comparison. Each replace puts in as
  // many bytes as it takes out, which keeps the array at 72 and the later offsets valid.
  QByteArray bytes(72, '\0');
  // A length byte of 4 followed by the four characters of the magic.
  bytes.replace(0, 5, QByteArray("\x04KVQ1", 5));
  // The literal is split after \x08 because a hex escape takes in all hex digits that follow;
  // joined, the zeros of the time would become part of the escape.
  bytes.replace(16, 9,
                QByteArray("\x08"
                           "00:00:00"));
  // Little-endian: 9999 is 0x270F, so 0F comes first. The explicit length of 4 is needed because
  // the zero bytes would otherwise end the string early.
  bytes.replace(60, 4, QByteArray("\x0F\x27\x00\x00", 4));  // 9999
  // The two temperatures are 4-byte little-endian floats: 90.0 is 0x42B40000 and -40.0 is
  // 0xC2200000.
  bytes.replace(64, 4, QByteArray("\x00\x00\xB4\x42", 4));  // 90.0
  bytes.replace(68, 4, QByteArray("\x00\x00\x20\xC2", 4));  // -40.0
  return bytes;
}

// A tour record holding just a profile name (at offset 21, sstr[20]).
QByteArray TourWithProfile(const QString& profile) {
  QByteArray bytes(96, '\0');
  WriteShortString(bytes, 21, 20, profile);
  return bytes;
}

// A record set with the given tours' profile names, header count matching.
QByteArray SetWithProfiles(const QStringList& profiles) {
  // The header takes 72 bytes and zeros fill up to offset 192, where the 96-byte tour records
  // begin. Two profiles therefore give 192 + 2 * 96 = 384 bytes. The count must match the list, or
  // the set would disagree with its own records.
  TTotType totals = InitialRecordSetTotals();
  totals.TourCount = int(profiles.size());
  QByteArray bytes = EncodeRecordSetHeader(totals);
  bytes.append(QByteArray(192 - 72, '\0'));
  for (const QString& p : profiles) bytes += TourWithProfile(p);
  return bytes;
}

// Points the global Options at a fresh temporary folder for each test and catches sounds and
// dialogs. The members are built before SetUp runs, so settings_ already exists when Options is
// changed, and it is destroyed before dir_ because members go in reverse order.
class RecordSetIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The trailing slash matters: the paths below are made by plain concatenation.
    base_ = dir_.path() + QLatin1Char('/');
    Options.BaseFolder = base_;
    Options.IndexFileName = QStringLiteral("Jvqdata.idx");
    // The folder is only named here, not created. The tests for refused names rely on this when
    // they check that it still does not exist.
    Options.DatasFolder = base_ + QStringLiteral("datas/");
    Options.PreviewFolder = Options.DatasFolder + QStringLiteral("datapic/");
    Options.MapPictureFolder = Options.DatasFolder + QStringLiteral("mappic/");
    Options.KmzFolder = Options.DatasFolder + QStringLiteral("kmz/");
    Options.ProfileFolder = base_ + QStringLiteral("profiles/");
    // Starts empty so that a test can tell whether a failed creation selected a set after all.
    Options.RecordSetName.clear();
    Options.SoundsEnabled = true;
    SetSoundSink(&sounds_);
  }
  // Both settings outlive the fixture. The sink pointer would dangle once sounds_ is destroyed,
  // and a remover set by one test would still act in the next.
  void TearDown() override {
    SetSoundSink(nullptr);
    SetRecordSetFileRemover({});
  }

  // Fixed to the default index name, whatever Options.IndexFileName holds. Tests that switch to
  // another user's index use it to show that the default one was left alone.
  QString IndexPath() const { return base_ + QStringLiteral("Jvqdata.idx"); }
  // Reads Options.DatasFolder at each call, so it follows a test that changes the folder.
  QString DataPath(const QString& name) const { return Options.DatasFolder + name; }

  QTemporaryDir dir_;
  QString base_;
  OptionsGuard settings_;
  FakeDialogService dialogs_;
  RecordingSink sounds_;
};

// ---- Index path and reading ---------------------------------------------------

TEST_F(RecordSetIndexTest, IndexPathFollowsTheUsersIndexName) {
  EXPECT_EQ(RecordSetIndexPath(), base_ + "Jvqdata.idx");
  Options.IndexFileName = QStringLiteral("Lisa.idx");
  EXPECT_EQ(RecordSetIndexPath(), base_ + "Lisa.idx");
  // An index name that would lead out of the base folder gives no path.
  for (const char* bad : {"../Jvqdata.idx", "a/b.idx", ""}) {
    Options.IndexFileName = QString::fromLatin1(bad);
    EXPECT_TRUE(RecordSetIndexPath().isEmpty()) << bad;
  }
  // The valid name is put back first, so that the empty result below can come only from the
  // missing base folder.
  Options.IndexFileName = QStringLiteral("Jvqdata.idx");
  Options.BaseFolder.clear();
  EXPECT_TRUE(RecordSetIndexPath().isEmpty());
}

// The file on disk is spelled JVQData.idx while the options say Jvqdata.idx. The path function
// returns the spelling on disk, and the reader finds the file even when given the other spelling.
TEST_F(RecordSetIndexTest, IndexIsFoundInAnySpelling) {
  ASSERT_TRUE(WriteFile(base_ + "JVQData.idx", "Touren.dat\r\n"));
  EXPECT_EQ(RecordSetIndexPath(), base_ + "JVQData.idx");
  EXPECT_EQ(ReadRecordSetIndex(IndexPath()), QStringList{"Touren.dat"});
  // Appending goes to the file that is there, not to a second one.
  ASSERT_TRUE(AppendToRecordSetIndex(RecordSetIndexPath(), "Berge.dat"));
  EXPECT_EQ(ReadAll(base_ + "JVQData.idx"), QByteArray("Touren.dat\r\nBerge.dat\r\n"));
  // This tells the two spellings apart only on a file system that distinguishes case.
  EXPECT_FALSE(QFileInfo::exists(base_ + "Jvqdata.idx"));
}

// The reader keeps the order of the file and does not sort. It drops blank lines and names holding
// a path part or a drive, without giving up on the usable lines around them: of four lines in the
// mixed case, only A.dat is left.
TEST_F(RecordSetIndexTest, ReadingGivesTheUsableLinesInFileOrder) {
  struct Case {
    const char* what;
    QByteArray bytes;
    QStringList names;
  };
  const QString umlaut = QString::fromUtf8("Über Berge.dat");
  const Case cases[] = {
      {"CR LF lines", "C.dat\r\nA.dat\r\nB.dat\r\n", {"C.dat", "A.dat", "B.dat"}},
      {"no final line end", "C.dat\r\nA.dat", {"C.dat", "A.dat"}},
      {"Windows-1252 text", UnicodeToCp1252(umlaut) + "\r\n", {umlaut}},
      {"blank lines", "\r\nA.dat\r\n\r\n   \r\n", {"A.dat"}},
      {"names leading out of the folder", "../x.dat\r\nA.dat\r\nC:y.dat\r\nsub\\z.dat\r\n", {"A.dat"}},
      {"empty file", "", {}},
      {"only blank lines", "\r\n\r\n", {}},
  };
  // Each case overwrites the same index file, so nothing carries over from the case before.
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFile(IndexPath(), c.bytes));
    EXPECT_EQ(ReadRecordSetIndex(IndexPath()), c.names) << c.what;
  }
  // A missing file and an empty path both read as an empty list, the same as an index without
  // entries.
  QFile::remove(IndexPath());
  EXPECT_TRUE(ReadRecordSetIndex(IndexPath()).isEmpty());
  EXPECT_TRUE(ReadRecordSetIndex(QString()).isEmpty());
}

// ---- Writing the index --------------------------------------------------------

TEST_F(RecordSetIndexTest, AppendingAddsCrLfLinesAndCreatesTheFile) {
  ASSERT_TRUE(AppendToRecordSetIndex(IndexPath(), "Touren_2024.dat"));
  EXPECT_EQ(ReadAll(IndexPath()), QByteArray("Touren_2024.dat\r\n"));
  ASSERT_TRUE(AppendToRecordSetIndex(IndexPath(), "Abend.dat"));
  EXPECT_EQ(ReadAll(IndexPath()), QByteArray("Touren_2024.dat\r\nAbend.dat\r\n"));

  // A last line without its line end does not merge with the new one.
  ASSERT_TRUE(WriteFile(IndexPath(), "A.dat"));
  ASSERT_TRUE(AppendToRecordSetIndex(IndexPath(), "B.dat"));
  EXPECT_EQ(ReadAll(IndexPath()), QByteArray("A.dat\r\nB.dat\r\n"));

  // Unusable names never reach the file.
  EXPECT_FALSE(AppendToRecordSetIndex(IndexPath(), "../evil.dat"));
  EXPECT_FALSE(AppendToRecordSetIndex(IndexPath(), QString()));
  EXPECT_EQ(ReadAll(IndexPath()), QByteArray("A.dat\r\nB.dat\r\n"));
}

// A folder at the index path makes opening the file fail on any system, without changing access
// rights. The last check shows that the failed call did not replace the folder.
TEST_F(RecordSetIndexTest, AppendFailureLeavesNoFile) {
  ASSERT_TRUE(QDir().mkpath(IndexPath()));  // a folder where the file should be
  EXPECT_FALSE(AppendToRecordSetIndex(IndexPath(), "A.dat"));
  EXPECT_TRUE(QFileInfo(IndexPath()).isDir());
}

// Removing writes the whole file anew in sorted order: C, A, B without B becomes A, C. When no
// name is left the file is deleted instead of being left empty, and removing from a missing index
// counts as success.
TEST_F(RecordSetIndexTest, RemovingRewritesSortedAndDeletesTheLastLine) {
  ASSERT_TRUE(WriteFile(IndexPath(), "C.dat\r\nA.dat\r\nB.dat\r\n"));
  ASSERT_TRUE(RemoveFromRecordSetIndex(IndexPath(), "B.dat"));
  EXPECT_EQ(ReadAll(IndexPath()), QByteArray("A.dat\r\nC.dat\r\n"));
  ASSERT_TRUE(RemoveFromRecordSetIndex(IndexPath(), "c.DAT"));  // case ignored
  EXPECT_EQ(ReadAll(IndexPath()), QByteArray("A.dat\r\n"));
  ASSERT_TRUE(RemoveFromRecordSetIndex(IndexPath(), "A.dat"));
  EXPECT_FALSE(QFileInfo::exists(IndexPath()));
  EXPECT_TRUE(RemoveFromRecordSetIndex(IndexPath(), "A.dat"));  // nothing left to do
}

TEST_F(RecordSetIndexTest, SortingIgnoresCase) {
  // A plain comparison by character code would put Alpha and Delta before beta, since capitals
  // have the lower codes.
  QStringList names{"beta.dat", "Alpha.dat", "gamma.dat", "Delta.dat"};
  SortRecordSetNames(names);
  EXPECT_EQ(names, (QStringList{"Alpha.dat", "beta.dat", "Delta.dat", "gamma.dat"}));
  // The names go in unsorted, which shows that rewriting sorts by itself and callers need not. An
  // empty list deletes the file.
  ASSERT_TRUE(RewriteRecordSetIndex(IndexPath(), {"b.dat", "A.dat"}));
  EXPECT_EQ(ReadAll(IndexPath()), QByteArray("A.dat\r\nb.dat\r\n"));
  ASSERT_TRUE(RewriteRecordSetIndex(IndexPath(), {}));
  EXPECT_FALSE(QFileInfo::exists(IndexPath()));
}

// ---- Names --------------------------------------------------------------------

TEST(RecordSetNames, KeyFilterTakesOnlyTheWhitelist) {
  for (const char c : QByteArray("AZaz09_Mm5")) EXPECT_TRUE(IsRecordSetNameKey(QLatin1Char(c))) << c;
  // The sharp s and the a umlaut are letters in Unicode but are refused, so the filter must not be
  // widened to a general letter test. The dot is refused too, because AddRecordSet adds the .dat
  // itself.
  for (const char16_t c :
       {u' ', u'.', u'/', u'\\', u':', u'-', u'|', u'"', u'<', u'>', u'\u00e4', u'\u00df', u'\t', u'\0', u'*', u'?'})
    EXPECT_FALSE(IsRecordSetNameKey(QChar(c))) << int(c);
}

// The text is the name without .dat and may have 3 to 30 characters, both ends included. The
// characters are checked before the length, so a two-character name with a dot is reported as
// invalid, not as too short. The one umlaut name that passes must match as a whole: with a 2
// behind it, it is refused.
TEST(RecordSetNames, TypedOrPastedNamesAreChecked) {
  struct Case {
    QString text;
    RecordSetNameCheck check;
  };
  const Case cases[] = {
      {"Touren_2024", RecordSetNameCheck::Ok},
      {"abc", RecordSetNameCheck::Ok},
      {QString(30, u'x'), RecordSetNameCheck::Ok},
      {"ab", RecordSetNameCheck::TooShort},
      {"", RecordSetNameCheck::TooShort},
      {QString(31, u'x'), RecordSetNameCheck::TooLong},
      {"a|b", RecordSetNameCheck::InvalidCharacters},
      {"../../x", RecordSetNameCheck::InvalidCharacters},
      {"a/b", RecordSetNameCheck::InvalidCharacters},
      {"a\\b", RecordSetNameCheck::InvalidCharacters},
      {"C:tour", RecordSetNameCheck::InvalidCharacters},
      {"zwei Wörter", RecordSetNameCheck::InvalidCharacters},
      {"x.", RecordSetNameCheck::InvalidCharacters},  // characters before length
      // The advisor's own practice name passes; other umlaut names do not.
      {QString::fromUtf8("Übungsdaten"), RecordSetNameCheck::Ok},
      {QString::fromUtf8("Übungsdaten2"), RecordSetNameCheck::InvalidCharacters},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckNewRecordSetName(c.text), c.check) << c.text.toStdString();
}

// The leading carriage return belongs to the text. Ok gives an empty text, so there is nothing to
// show for a name that passes.
TEST(RecordSetNames, MessagesAreExact) {
  EXPECT_EQ(RecordSetNameMessage(RecordSetNameCheck::InvalidCharacters),
            QString::fromUtf8("\rDateiname enthält ungültige Zeichen!"));
  EXPECT_EQ(RecordSetNameMessage(RecordSetNameCheck::TooShort),
            QString::fromUtf8("\rDateiname muß mindestens 3 Zeichen enthalten!"));
  EXPECT_EQ(RecordSetNameMessage(RecordSetNameCheck::TooLong), QString::fromUtf8("\rDateiname zu lang!"));
  EXPECT_EQ(RecordSetNameMessage(RecordSetNameCheck::Exists), QString::fromUtf8("\rDateiname existiert bereits"));
  EXPECT_TRUE(RecordSetNameMessage(RecordSetNameCheck::Ok).isEmpty());
}

// The rule for names in an index is looser than the one for new names: blanks, umlauts and the dot
// pass here, so sets with such names stay usable. Path separators, a colon and an empty name are
// refused, and so is a carriage return, which would break the line structure of the index.
TEST(RecordSetNames, IndexNamesKeepBlanksAndUmlauts) {
  EXPECT_TRUE(IsRecordSetIndexName(QString::fromUtf8("Touren 2009 Überführung.dat")));
  for (const char* bad : {"../x.dat", "a/b.dat", "a\\b.dat", "C:x.dat", "x\ry.dat", ""})
    EXPECT_FALSE(IsRecordSetIndexName(QString::fromLatin1(bad))) << bad;
}

// ---- Creating a record set ----------------------------------------------------

TEST_F(RecordSetIndexTest, CreatingWritesTheInitialHeaderThenTheIndexLine) {
  EXPECT_EQ(AddRecordSet("Touren_2024"), NewRecordSetResult::Created);
  EXPECT_EQ(ReadAll(DataPath("Touren_2024.dat")), InitialHeaderBytes());
  EXPECT_EQ(ReadAll(IndexPath()), QByteArray("Touren_2024.dat\r\n"));
  EXPECT_EQ(Options.RecordSetName, "Touren_2024.dat");
  EXPECT_EQ(sounds_.played, QList<int>{8});
  EXPECT_TRUE(dialogs_.messages.isEmpty());

  // A second set is appended behind the first.
  EXPECT_EQ(AddRecordSet("Abend"), NewRecordSetResult::Created);
  EXPECT_EQ(ReadAll(IndexPath()), QByteArray("Touren_2024.dat\r\nAbend.dat\r\n"));
}

// The subfolder Lisa does not exist beforehand, so creating the set also has to create the folders
// on the way to it.
TEST_F(RecordSetIndexTest, CreatingForAnotherUserUsesHisFolderAndIndex) {
  Options.IndexFileName = QStringLiteral("Lisa.idx");
  Options.DatasFolder = base_ + QStringLiteral("datas/Lisa/");
  EXPECT_EQ(AddRecordSet("Touren"), NewRecordSetResult::Created);
  EXPECT_EQ(ReadAll(base_ + "datas/Lisa/Touren.dat"), InitialHeaderBytes());
  EXPECT_EQ(ReadAll(base_ + "Lisa.idx"), QByteArray("Touren.dat\r\n"));
  EXPECT_FALSE(QFileInfo::exists(IndexPath()));
}

// A wrong length gives an Information dialog, wrong characters an Error. The check must come
// before any work on the disk, since not even the data folder may appear.
TEST_F(RecordSetIndexTest, RefusedNamesChangeNothing) {
  struct Case {
    QString text;
    DialogKind kind;
    const char* message;
  };
  const Case cases[] = {
      {"ab", DialogKind::Information, "\rDateiname muß mindestens 3 Zeichen enthalten!"},
      {QString(31, u'a'), DialogKind::Information, "\rDateiname zu lang!"},
      {"a|b", DialogKind::Error, "\rDateiname enthält ungültige Zeichen!"},
      {"../../etc/x", DialogKind::Error, "\rDateiname enthält ungültige Zeichen!"},
      {"a/b", DialogKind::Error, "\rDateiname enthält ungültige Zeichen!"},
  };
  for (const Case& c : cases) {
    // Cleared for each case so that the size of 1 below counts only the message of this name.
    dialogs_.messages.clear();
    EXPECT_EQ(AddRecordSet(c.text), NewRecordSetResult::NameRefused) << c.text.toStdString();
    // Fatal on purpose: without a message, the access to element 0 below would be out of range.
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].kind, c.kind);
    EXPECT_EQ(dialogs_.messages[0].text, QString::fromUtf8(c.message));
  }
  // Checked once after the loop, because a trace left by any of the names would still be there.
  EXPECT_FALSE(QFileInfo::exists(IndexPath()));
  EXPECT_FALSE(QFileInfo::exists(Options.DatasFolder));
  EXPECT_FALSE(QFileInfo::exists(base_ + "etc"));
  EXPECT_TRUE(Options.RecordSetName.isEmpty());
  EXPECT_TRUE(sounds_.played.isEmpty());
}

// The set on disk is touren.dat and the new name is Touren. The comparison ignores case, as two
// names differing only in case would be one file on some systems.
TEST_F(RecordSetIndexTest, AnExistingSetIsNotReplaced) {
  const QByteArray old = SetWithProfiles({"A.kvq"});
  ASSERT_TRUE(WriteFile(DataPath("touren.dat"), old));
  ASSERT_TRUE(WriteFile(IndexPath(), "touren.dat\r\n"));
  EXPECT_EQ(AddRecordSet("Touren"), NewRecordSetResult::Exists);  // any case
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Information);
  EXPECT_EQ(dialogs_.messages[0].text, QString::fromUtf8("\rDateiname existiert bereits"));
  EXPECT_EQ(ReadAll(DataPath("touren.dat")), old);
  EXPECT_EQ(ReadAll(IndexPath()), QByteArray("touren.dat\r\n"));
  EXPECT_FALSE(QFileInfo::exists(DataPath("Touren.dat")));
}

// The folder at the index path lets the data file be written but not the index line. This result
// is not an undo: the new file stays on disk and is selected, and the user gets a warning instead
// of an error.
TEST_F(RecordSetIndexTest, AFailedIndexLineIsWarnedAndTheSetStays) {
  ASSERT_TRUE(QDir().mkpath(IndexPath()));
  EXPECT_EQ(AddRecordSet("Touren"), NewRecordSetResult::CreatedWithoutIndex);
  EXPECT_EQ(ReadAll(DataPath("Touren.dat")), InitialHeaderBytes());
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Warning);
  // The system's reason follows on a line of its own.
  const QString text = dialogs_.messages[0].text;
  EXPECT_TRUE(text.startsWith(QStringLiteral("Datensatzdatei konnte nicht angelegt werden!\r\n")))
      << text.toStdString();
  // The system's wording varies, so the test asks only that something follows the fixed first
  // line.
  EXPECT_GT(text.size(), QStringLiteral("Datensatzdatei konnte nicht angelegt werden!\r\n").size());
  EXPECT_EQ(Options.RecordSetName, "Touren.dat");
}

TEST_F(RecordSetIndexTest, AFileThatCannotBeWrittenIsReported) {
  // A plain file cannot contain folders, so the data folder below it can never be created. The
  // index line comes after the data file, which is why no index may exist after this failure.
  ASSERT_TRUE(WriteFile(base_ + "blocker", "x"));
  Options.DatasFolder = base_ + QStringLiteral("blocker/datas/");
  EXPECT_EQ(AddRecordSet("Touren"), NewRecordSetResult::FileFailed);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Error);
  EXPECT_FALSE(QFileInfo::exists(IndexPath()));
  EXPECT_TRUE(Options.RecordSetName.isEmpty());
}

// ---- Deleting a record set ----------------------------------------------------

class RecordSetRemovalTest : public RecordSetIndexTest {
 protected:
  // The base SetUp has to run first, because every path used below is built from the options it
  // sets.
  void SetUp() override {
    RecordSetIndexTest::SetUp();
    AllocateRecordingModel();
    // The index is unsorted on purpose: a removal that rewrites it shows up as A, C, while an
    // untouched index still reads C, A, B.
    ASSERT_TRUE(WriteFile(IndexPath(), "C.dat\r\nA.dat\r\nB.dat\r\n"));
    for (const char* set : {"A.dat", "C.dat"}) ASSERT_TRUE(WriteFile(DataPath(set), SetWithProfiles({})));
    ASSERT_TRUE(WriteFile(DataPath("B.dat"), SetWithProfiles({"Tour1.kvq", "Tour2.kvq"})));
    // No record set names the Fremd files, so they show whether a removal takes more than the
    // pictures of its own tours.
    for (const QString& file : TourFiles("Tour1") + TourFiles("Tour2") + TourFiles("Fremd"))
      ASSERT_TRUE(WriteFile(file, "x"));
  }

  // The files that belong to a tour: profile, preview, map picture, KMZ.
  QStringList TourFiles(const QString& stem) const {
    return {Options.ProfileFolder + stem + ".kvq", Options.PreviewFolder + stem + ".jpg",
            Options.MapPictureFolder + "M" + stem + ".jpg", Options.KmzFolder + stem + ".kmz"};
  }
};

// The profile names stand only in B.dat, so they have to be read before that file is deleted.
// Afterwards the first remaining name in sorted order, A.dat, becomes the selected set.
TEST_F(RecordSetRemovalTest, DeletesFilePicturesAndIndexLine) {
  const RecordSetRemoval removal = RemoveRecordSet("B.dat");
  EXPECT_TRUE(removal.Removed);
  EXPECT_EQ(removal.RemainingNames, (QStringList{"A.dat", "C.dat"}));
  EXPECT_FALSE(QFileInfo::exists(DataPath("B.dat")));
  EXPECT_EQ(ReadAll(IndexPath()), QByteArray("A.dat\r\nC.dat\r\n"));
  EXPECT_EQ(Options.RecordSetName, "A.dat");
  EXPECT_EQ(sounds_.played, QList<int>{12});
  for (const QString& stem : {QStringLiteral("Tour1"), QStringLiteral("Tour2")}) {
    const QStringList files = TourFiles(stem);
    EXPECT_TRUE(QFileInfo::exists(files[0])) << "the profile file stays";
    for (int i = 1; i < files.size(); ++i) EXPECT_FALSE(QFileInfo::exists(files[i])) << files[i].toStdString();
  }
  for (const QString& file : TourFiles("Fremd")) EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
  EXPECT_TRUE(QFileInfo::exists(DataPath("A.dat")));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(RecordSetRemovalTest, AFileThatCannotBeDeletedKeepsItsPictures) {
  const QByteArray before = ReadAll(DataPath("B.dat"));
  // Makes the deletion of the data file fail without touching access rights; TearDown takes the
  // remover out again. Pictures and index line may go only after the data file is gone, or a set
  // that is still there would lose them.
  SetRecordSetFileRemover([](const QString&) { return false; });
  const RecordSetRemoval removal = RemoveRecordSet("B.dat");
  EXPECT_FALSE(removal.Removed);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Error);
  EXPECT_EQ(ReadAll(DataPath("B.dat")), before);
  for (const QString& file : TourFiles("Tour1") + TourFiles("Tour2"))
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
  EXPECT_EQ(ReadAll(IndexPath()), QByteArray("C.dat\r\nA.dat\r\nB.dat\r\n"));
}

// The totals in memory are reset only when no set is left. Both temperatures then become 0.0, not
// the 90.0 and -40.0 that a new header starts with.
TEST_F(RecordSetRemovalTest, DeletingTheLastSetRemovesTheIndexAndClearsTheTotals) {
  *RecordSetTotals = InitialRecordSetTotals();
  RecordSetTotals->TourCount = 7;
  RecordSetTotals->TotalDistance = 123.5;
  RecordSetTotals->MinTemperature = 5;
  for (const char* set : {"C.dat", "A.dat"}) EXPECT_TRUE(RemoveRecordSet(set).Removed);
  EXPECT_EQ(ReadAll(IndexPath()), QByteArray("B.dat\r\n"));
  EXPECT_EQ(RecordSetTotals->TourCount, 7) << "totals stay while sets are left";
  const RecordSetRemoval last = RemoveRecordSet("B.dat");
  EXPECT_TRUE(last.Removed);
  EXPECT_TRUE(last.RemainingNames.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(IndexPath()));
  EXPECT_TRUE(Options.RecordSetName.isEmpty());
  EXPECT_EQ(RecordSetTotals->TourCount, 0);
  EXPECT_EQ(RecordSetTotals->TotalDistance, 0.0);
  EXPECT_EQ(RecordSetTotals->MinTemperature, 0.0);
  EXPECT_EQ(RecordSetTotals->MaxTemperature, 0.0);
  EXPECT_EQ(RecordSetTotals->TotalDuration, "00:00:00");
}

// A data file that is already gone counts as removed. Otherwise its name could never be taken out
// of the index.
TEST_F(RecordSetRemovalTest, AMissingFileStillLeavesTheIndex) {
  QFile::remove(DataPath("C.dat"));
  EXPECT_TRUE(RemoveRecordSet("C.dat").Removed);
  EXPECT_EQ(ReadAll(IndexPath()), QByteArray("A.dat\r\nB.dat\r\n"));
}

TEST_F(RecordSetRemovalTest, NamesLeadingOutOfTheFolderAreRefused) {
  // The outside file is a valid set that names Tour1, so following the path would also cost Tour1
  // its preview. That picture, element 1, is checked below.
  ASSERT_TRUE(WriteFile(base_ + "outside.dat", SetWithProfiles({"Tour1.kvq"})));
  const RecordSetRemoval removal = RemoveRecordSet("../outside.dat");
  EXPECT_FALSE(removal.Removed);
  EXPECT_TRUE(QFileInfo::exists(base_ + "outside.dat"));
  EXPECT_TRUE(QFileInfo::exists(TourFiles("Tour1")[1]));
  EXPECT_TRUE(sounds_.played.isEmpty());
}

TEST_F(RecordSetRemovalTest, StoredProfileNamesNeverDeleteOutsideThePictureFolders) {
  // A crafted record names a file beside the data folder.
  ASSERT_TRUE(WriteFile(base_ + "keep.jpg", "x"));
  // Joined to the preview folder, the first name would give datas/datapic/../../keep.jpg, which is
  // keep.jpg in the base folder. Tour1 comes second to show that a skipped name does not stop the
  // clean-up of the tours behind it.
  ASSERT_TRUE(WriteFile(DataPath("B.dat"), SetWithProfiles({"../../keep.kvq", "Tour1.kvq"})));
  EXPECT_TRUE(RemoveRecordSet("B.dat").Removed);
  EXPECT_TRUE(QFileInfo::exists(base_ + "keep.jpg"));
  EXPECT_FALSE(QFileInfo::exists(TourFiles("Tour1")[1]));
}

}  // namespace
