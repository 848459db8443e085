/*
 * Checks how the users file is created, loaded, edited and rescued from damage, mostly by
 * comparing raw bytes. Helpers build the expected file by hand: a 398-byte header block, then one
 * 398-byte record per user, so that record n, counted from 1, starts at 398 * n. The fixture
 * points the global Options at a temporary folder and puts fakes in place of the dialogs and the
 * main window. A typical test writes a file, runs a TUserProfile on it, then looks at the file, at
 * Options and at the recorded messages. Where a test adds or deletes a user as the dialog does, it
 * adjusts UserCount first, because the header is written from it.
 */
#include "model/user_profile.h"

#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "model/user_names.h"
#include "model/users_file.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <optional>
#include "model/file_utils.h"
#include "support/test_paths.h"

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the global
// namespace where QString lives. It makes failed comparisons show readable text.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// ---- The layout, written out by hand -----------------------------------------

void PutText(QByteArray& bytes, int offset, const QString& text, int capacity) {
  // Stored text is one length byte followed by Latin-1 characters, so a field takes capacity + 1
  // bytes. "Jürgen" becomes a 6 and six bytes, where UTF-8 would need seven.
  const QByteArray latin1 = text.left(capacity).toLatin1();
  bytes[offset] = static_cast<char>(latin1.size());
  // Bytes behind the text are not touched. The callers start from zero-filled arrays, so the
  // unused part of a field stays zero.
  for (int i = 0; i < latin1.size(); ++i) bytes[offset + 1 + i] = latin1[i];
}
// Low byte first: 300 is 0x012C and is stored as 2C 01.
void PutU16(QByteArray& bytes, int offset, quint16 value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}
// Copies a value with the width of its own type, so the type of the option decides how many bytes
// are used: 306 and 314 leave eight for a weight, 323 and 327 four for the temperature. memcpy
// also copes with the odd offsets. The array must already reach that far.
template <typename T>
void PutRaw(QByteArray& bytes, int offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);  // little-endian host
}

// The layout is tight: the magic takes bytes 0 to 10, the name bytes 11 to 31, each with its
// length byte in front, and the count is byte 32, which makes 33 in total.
QByteArray HeaderBytes(const QString& name, quint8 count) {
  QByteArray h(33, '\0');
  PutText(h, 0, QStringLiteral("JVQUser002"), 10);
  PutText(h, 11, name, 20);
  h[32] = static_cast<char>(count);
  return h;
}

QByteArray RecordBytes(const TOptions& o, const QString& name, const QString& recordSet) {
  // The fields end at byte 352, as the twelve planner values start at 329 and take 24 bytes. Bytes
  // 353 to 397 remain zero; several tests place marks in that tail to see whether it survives a
  // rewrite.
  QByteArray r(398, '\0');
  PutText(r, 0, name, 20);
  PutText(r, 21, recordSet, 30);
  for (int i = 0; i < 6; ++i) PutU16(r, 52 + 2 * i, static_cast<quint16>(o.ZoneLimits[i]));
  PutU16(r, 64, o.MaxHeartRate);
  for (int i = 0; i < 8; ++i) r[66 + i] = static_cast<char>(o.SymbolPictures[i] & 0xFF);
  for (int i = 0; i < 4; ++i) r[74 + i] = static_cast<char>(o.Colors[9 + i]);
  // A name of 18 characters takes 19 bytes with its length. Eight symbol names from 78 end at 230,
  // where the four surface names start; those end at 306, where the weights begin.
  for (int i = 0; i < 8; ++i) PutText(r, 78 + 19 * i, o.SymbolNames[i], 18);
  for (int i = 0; i < 4; ++i) PutText(r, 230 + 19 * i, o.SurfaceNames[i], 18);
  PutRaw(r, 306, o.TotalWeight);
  PutRaw(r, 314, o.PersonWeight);
  r[322] = static_cast<char>(o.RestingHeartRate);
  PutRaw(r, 323, o.TourTemperature);
  r[327] = static_cast<char>(o.WeatherIndex);
  r[328] = static_cast<char>(o.MoodIndex);
  for (int i = 0; i < 12; ++i) PutU16(r, 329 + 2 * i, o.YearPlannerThresholds[i]);
  return r;
}

// Pads the header to the size of a record, which is what makes the simple offset rule for records
// hold. The header passed in must not be longer than 398 bytes.
QByteArray FileBytes(const QByteArray& header, const QList<QByteArray>& records) {
  QByteArray file = header + QByteArray(398 - header.size(), '\0');
  for (const QByteArray& r : records) file += r;
  return file;
}

// ---- Fixture -------------------------------------------------------------------

class UserProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    AllocateRecordingModel();
    // Created before InitDefaults and the folder changes below, so that the guard sees the options
    // as they were before this test altered them.
    settings_.emplace();
    InitDefaults(Options);
    // The folder options end with a slash because paths are formed by plain joining, such as base_
    // + "datas/".
    base_ = temp_.path() + "/base/";
    profiles_ = temp_.path() + "/profiles/";
    QDir().mkpath(base_);
    QDir().mkpath(profiles_);
    Options.BaseFolder = base_;
    // Both start at the common profile folder. Loading a user moves ProfileFolder into a subfolder
    // such as profiles/Anna/, while Master stays in the common one.
    Options.ProfileFolder2 = profiles_;
    Options.ProfileFolder = profiles_;
    // No conversion library: an old users file cannot be converted here.
    SetMakerLibraryFolder(temp_.path() + "/no-libraries");
  }
  // Takes back the two global settings the fixture made: the guarded options and the library
  // folder. Otherwise they would carry over into the next test.
  void TearDown() override {
    settings_.reset();
    SetMakerLibraryFolder(QString());
  }

  QString UsersFile() const { return base_ + "Trailvex.dat"; }
  // Reads the file anew at each call, so a check sees what is on disk and not what a profile holds
  // in memory. Compare with a copy taken earlier to detect changes.
  QByteArray Users() const { return ReadAll(UsersFile()); }

  // A users file holding Master and the given users, each with the settings
  // record of a fresh installation apart from the body weight.
  void WriteUsers(const QString& current, const QStringList& users) {
    QList<QByteArray> records;
    TOptions o;
    for (int i = 0; i < users.size(); ++i) {
      // The body weight tells the records apart: the first gets 60, the second 61, the third 62.
      // Later tests read Options.PersonWeight to learn which record was really loaded.
      o.PersonWeight = 60 + i;
      records << RecordBytes(o, users[i], QString());
    }
    // A failed ASSERT leaves just this helper, not the test that called it; the failure is still
    // recorded.
    ASSERT_TRUE(WriteFile(UsersFile(), FileBytes(HeaderBytes(current, users.size()), records)));
  }

  QTemporaryDir temp_;
  // Held in an optional so that SetUp and TearDown choose the moments at which the options are
  // guarded and released.
  std::optional<OptionsGuard> settings_;
  QString base_;
  QString profiles_;
  FakeDialogService dialogs_;
  FakeMainWindow window_;
};

// ---- Names -----------------------------------------------------------------------

TEST(UserNames, RulesOfTheUsersDialogAndPathSafety) {
  // The rows mark the limits: 20 characters pass, 21 do not. Reserved words match in any case.
  // They are names of folders below datas/: a user "Stats" would share the folder that Master, who
  // works in datas/ directly, uses for statistics.
  const struct {
    const char* name;
    UserNameProblem problem;
  } cases[] = {
      {"Anna", UserNameProblem::None},
      {"Anna Lena-2", UserNameProblem::None},
      {"Jürgen", UserNameProblem::None},
      {"12345678901234567890", UserNameProblem::None},  // 20 characters
      {"", UserNameProblem::Empty},
      {"Stats", UserNameProblem::Reserved},
      {"DATAPIC", UserNameProblem::Reserved},
      {"mappic", UserNameProblem::Reserved},
      {"123456789012345678901", UserNameProblem::TooLong},
      {"Dr. Who", UserNameProblem::DotOrComma},
      {"..", UserNameProblem::DotOrComma},
      {"a,b", UserNameProblem::DotOrComma},
      {"a|b", UserNameProblem::ForbiddenCharacter},
      {"a\\b", UserNameProblem::ForbiddenCharacter},
      {"\"x\"", UserNameProblem::ForbiddenCharacter},
      {"<x>", UserNameProblem::ForbiddenCharacter},
      {"a/b", UserNameProblem::PathSeparator},
      {"tab\there", UserNameProblem::NotStorable},
      {"Łukasz", UserNameProblem::NotStorable},
  };
  // The narrow literals hold UTF-8, so they are decoded as such; read as Latin-1, the "ü" of
  // Jürgen would turn into two characters.
  for (const auto& c : cases) EXPECT_EQ(CheckUserName(QString::fromUtf8(c.name)), c.problem) << c.name;
  EXPECT_EQ(CountForbiddenUserNameCharacters(QStringLiteral("a||b")), 2);
}

TEST(UserNames, FolderComponentStaysOneFolder) {
  const struct {
    const char* stored;
    const char* folder;
  } cases[] = {
      {"Anna", "Anna"}, {"Dr. Who", "Dr. Who"}, {"..", "__"}, {".", "_"}, {"../x", ".._x"}, {"a\\b", "a_b"}, {"", "_"},
  };
  // Names that are nothing but dots have the dots replaced, since ".." would lead out of the data
  // folder. Otherwise only separators change: "../x" becomes ".._x", one harmless component, and
  // "Dr. Who" keeps its dot.
  for (const auto& c : cases)
    EXPECT_EQ(UserFolderComponent(QString::fromUtf8(c.stored)), QString::fromUtf8(c.folder)) << c.stored;
}

// ---- First start, loading --------------------------------------------------------------

TEST_F(UserProfileTest, FirstStartWritesHeaderAndMasterRecord) {
  Options.RecordSetName = QStringLiteral("Radtouren");
  TUserProfile profile;
  ASSERT_TRUE(profile.Init());
  // Apart from the two names, the record must equal one made from default options. That ties the
  // written offsets to RecordBytes for the whole record.
  const QByteArray expected = FileBytes(HeaderBytes("Master", 1), {RecordBytes(TOptions{}, "Master", "Radtouren")});
  ASSERT_EQ(Users().size(), 796);
  EXPECT_EQ(Users(), expected);
  EXPECT_EQ(profile.CurrentUserName, QStringLiteral("Master"));
  EXPECT_EQ(profile.UserCount, 1);
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(UserProfileTest, StartLoadsTheHeadersUserAndFolders) {
  WriteUsers("Anna", {"Master", "Anna"});
  TUserProfile profile;
  ASSERT_TRUE(profile.Init());
  EXPECT_EQ(profile.CurrentUserName, QStringLiteral("Anna"));
  EXPECT_EQ(profile.UserCount, 2);
  // 61 is the weight of the second record, so Anna's settings were loaded and not Master's 60.
  EXPECT_DOUBLE_EQ(Options.PersonWeight, 61);
  EXPECT_EQ(Options.IndexFileName, QStringLiteral("Anna.idx"));
  EXPECT_EQ(Options.DatasFolder, base_ + "datas/Anna/");
  EXPECT_EQ(Options.ProfileFolder, profiles_ + "Anna/");
  EXPECT_EQ(Options.PreviewFolder, base_ + "datas/Anna/datapic/");
  EXPECT_EQ(Options.MapPictureFolder, base_ + "datas/Anna/mappic/");
  EXPECT_EQ(Options.KmzFolder, base_ + "datas/Anna/kmz/");
  EXPECT_EQ(Options.StatsFolder, base_ + "datas/Anna/stats/");
  EXPECT_TRUE(window_.isEnabled("Master1"));
  EXPECT_EQ(UserMenuCaption(QStringLiteral("Anna")), QStringLiteral("&User: Anna"));
  // The seven characters "&User: " and a name of the full 20 characters make 27: the longest
  // storable name is not cut in the caption.
  EXPECT_EQ(UserMenuCaption(QStringLiteral("12345678901234567890")).size(), 27);
}

TEST_F(UserProfileTest, MasterUsesTheDataFoldersDirectly) {
  WriteUsers("Master", {"Master", "Anna"});
  Options.MultiUser = true;  // the user is chosen later: the menu item is left alone
  TUserProfile profile;
  ASSERT_TRUE(profile.Init());
  EXPECT_DOUBLE_EQ(Options.PersonWeight, 60);
  EXPECT_EQ(Options.IndexFileName, QStringLiteral("Jvqdata.idx"));
  EXPECT_EQ(Options.DatasFolder, base_ + "datas/");
  EXPECT_EQ(Options.ProfileFolder, profiles_);
  EXPECT_EQ(Options.StatsFolder, base_ + "datas/stats/");
  EXPECT_FALSE(window_.isEnabled("Master1"));
}

TEST_F(UserProfileTest, FoldersAndFileAreFoundInAnyCase) {
  WriteUsers("Anna", {"Master", "Anna"});
  // Only the case of the file name changes. On a case-sensitive file system a plain open of
  // Trailvex.dat would now fail, so the load has to search for the name.
  ASSERT_TRUE(QFile::rename(UsersFile(), base_ + "TRAILVEX.DAT"));
  QDir().mkpath(base_ + "Datas/Anna/DataPic");
  TUserProfile profile;
  profile.LoadUser(1);
  EXPECT_EQ(profile.CurrentUserName, QStringLiteral("Anna"));
  EXPECT_DOUBLE_EQ(Options.PersonWeight, 61);
  EXPECT_EQ(Options.DatasFolder, base_ + "Datas/Anna/");
  EXPECT_EQ(Options.PreviewFolder, base_ + "Datas/Anna/DataPic/");
  // Folders that exist are taken in the spelling found on disk. There is no kmz folder yet, so it
  // gets its usual lower-case name, below the parent as found.
  EXPECT_EQ(Options.KmzFolder, base_ + "Datas/Anna/kmz/");
}

TEST_F(UserProfileTest, StoredNamesThatWouldNowBeRefusedStillLoad) {
  WriteUsers("Dr. Who", {"Master", "Dr. Who", "../evil"});
  TUserProfile profile;
  profile.LoadUser(1);
  EXPECT_EQ(profile.CurrentUserName, QStringLiteral("Dr. Who"));
  EXPECT_DOUBLE_EQ(Options.PersonWeight, 61);
  EXPECT_EQ(Options.DatasFolder, base_ + "datas/Dr. Who/");
  EXPECT_EQ(Options.IndexFileName, QStringLiteral("Dr. Who.idx"));

  // A stored name with a separator still gets a folder inside the data folder.
  profile.CurrentUserName = QStringLiteral("../evil");
  // With 0 the name set in CurrentUserName is loaded, whereas LoadUser(1) takes it from the
  // header. The raw name finds the record (weight 62), and only the folder name is changed.
  profile.LoadUser(0);
  EXPECT_DOUBLE_EQ(Options.PersonWeight, 62);
  EXPECT_EQ(Options.DatasFolder, base_ + "datas/.._evil/");
  EXPECT_EQ(Options.ProfileFolder, profiles_ + ".._evil/");
}

TEST_F(UserProfileTest, ChoosingAUserPersistsItInTheHeader) {
  const QString stem = QStringLiteral("Alexandra-Charlotte");  // 19 characters
  WriteUsers("Master", {"Master", "Bob", stem + "X"});
  TUserProfile profile;
  profile.LoadUser(1);
  // 19 + 5 = 24 characters. Cut to the 20 that fit, the name equals the third stored one, so its
  // record with weight 62 must be found; a search for the uncut name would miss it.
  profile.CurrentUserName = stem + "XYZAB";  // longer than a stored name
  profile.LoadUser(0);
  EXPECT_DOUBLE_EQ(Options.PersonWeight, 62);
  // The first 33 bytes cover magic, name and count, so the choice was written to disk without a
  // separate save, and the count of 3 was kept.
  EXPECT_EQ(Users().left(33), HeaderBytes(stem + "X", 3));
  EXPECT_EQ(Options.IndexFileName, stem + "X.idx");
  EXPECT_EQ(Options.IndexFileName.size(), 24);
  EXPECT_EQ(Options.DatasFolder, base_ + "datas/" + stem + "X/");

  // A second profile object knows nothing of the first one's state; that it arrives at the same
  // name shows that the file alone carries the choice.
  TUserProfile nextStart;
  nextStart.LoadUser(1);
  EXPECT_EQ(nextStart.CurrentUserName, stem + "X");
}

TEST_F(UserProfileTest, TheLastOfTwoEqualRecordsWinsAndSavingRewritesBoth) {
  WriteUsers("Anna", {"Master", "Anna", "Anna"});
  TUserProfile profile;
  profile.LoadUser(1);
  // The two Annas weigh 61 and 62. 62 means that the search goes on after the first match and lets
  // the later record win.
  EXPECT_DOUBLE_EQ(Options.PersonWeight, 62);

  Options.PersonWeight = 70.5;
  ASSERT_TRUE(profile.SaveCurrentUser(false));
  const QByteArray file = Users();
  double first = 0, second = 0;
  // 796 = 2 * 398 is the start of record 2 and 1194 = 3 * 398 that of record 3; 314 is the offset
  // of the body weight inside a record.
  std::memcpy(&first, file.constData() + 796 + 314, 8);
  std::memcpy(&second, file.constData() + 1194 + 314, 8);
  EXPECT_DOUBLE_EQ(first, 70.5);
  EXPECT_DOUBLE_EQ(second, 70.5);
  EXPECT_EQ(file.mid(398, 398), UserRecordAt(ReadAll(UsersFile()), 1));
  // Master's record lies directly before the rewritten ones and must still hold its 60.
  double master = 0;
  std::memcpy(&master, file.constData() + 398 + 314, 8);
  EXPECT_DOUBLE_EQ(master, 60);
}

TEST_F(UserProfileTest, SavingWithoutListsKeepsTheStoredLists) {
  WriteUsers("Anna", {"Master", "Anna"});
  QByteArray file = Users();
  file[796 + 380] = '\x5C';  // a byte of the unused tail
  ASSERT_TRUE(WriteFile(UsersFile(), file));
  TUserProfile profile;
  profile.LoadUser(1);

  Options.ZoneLimits[0] = 99;
  Options.RestingHeartRate = 44;
  Options.RecordSetName = QStringLiteral("Neu");
  // With false, single values such as the resting heart rate and the record set name are saved,
  // but lists such as the zone limits keep their stored content. The changed limit in Options must
  // therefore not reach the file yet.
  ASSERT_TRUE(profile.SaveCurrentUser(false));
  QByteArray record = UserRecordAt(Users(), 2);
  EXPECT_EQ(static_cast<quint8>(record[52]), TOptions{}.ZoneLimits[0] & 0xFF);
  EXPECT_EQ(record[322], 44);
  EXPECT_EQ(UserRecordSetName(record), QStringLiteral("Neu"));
  EXPECT_EQ(record[380], '\x5C');

  // With true the lists are written as well. 99 fits into the low byte of the first zone limit, so
  // looking at byte 52 is enough.
  ASSERT_TRUE(profile.SaveCurrentUser(true));
  record = UserRecordAt(Users(), 2);
  EXPECT_EQ(record[52], 99);
  EXPECT_EQ(record[380], '\x5C');
}

TEST_F(UserProfileTest, MapCommandsFollowTheMapFilesOfTheLoadedProfile) {
  WriteUsers("Anna", {"Master", "Anna"});
  Options.ProfileFileName = temp_.path() + "/tours/Runde.kvq";
  TUserProfile profile;
  profile.LoadUser(1);
  EXPECT_FALSE(window_.isEnabled("Karte1"));
  EXPECT_FALSE(window_.isEnabled("Map"));

  // The map of a profile is looked for in the user's map folder under "M" plus the profile's base
  // name: Runde.kvq leads to MRunde.jpg.
  ASSERT_TRUE(WriteFile(base_ + "datas/Anna/mappic/MRunde.jpg", "jpg"));
  // The commands are set while a user is loaded, so a map file that turns up later takes effect
  // with the next load.
  profile.LoadUser(2);
  EXPECT_TRUE(window_.isEnabled("Karte1"));
  EXPECT_TRUE(window_.isEnabled("Karte2"));
  EXPECT_TRUE(window_.isEnabled("Map"));
}

// ---- Adding, renaming, deleting -----------------------------------------------------

TEST_F(UserProfileTest, AddingAndDeletingAUserAsTheUsersDialogDoes) {
  TUserProfile profile;
  ASSERT_TRUE(profile.Init());
  const QByteArray masterRecord = UserRecordAt(Users(), 1);
  Options.PersonWeight = 55;

  // The caller raises the count and sets the current name before AddUser, which then writes both
  // into the header. Left undone, the header would not match the records.
  profile.UserCount += 1;
  profile.CurrentUserName = QStringLiteral("Anna");
  ASSERT_TRUE(profile.AddUser(QStringLiteral("Anna"), QString()));
  // A new user's record takes the settings in force at that moment, including the weight of 55;
  // only the names differ.
  TOptions expected = Options;
  ASSERT_EQ(Users().size(), 1194);
  EXPECT_EQ(Users(), FileBytes(HeaderBytes("Anna", 2), {masterRecord, RecordBytes(expected, "Anna", QString())}));

  // Lowered before the call for the same reason as it was raised above: the header is written with
  // this count.
  profile.UserCount -= 1;
  ASSERT_TRUE(profile.DeleteUser(QStringLiteral("Anna")));
  // The deleted user was the current one: the header names Master again.
  EXPECT_EQ(Users(), FileBytes(HeaderBytes("Master", 1), {masterRecord}));
}

TEST_F(UserProfileTest, AddingWithARecordSetNameLeavesTheHeader) {
  WriteUsers("Master", {"Master"});
  TUserProfile profile;
  profile.LoadUser(1);
  const QByteArray header = Users().left(398);
  profile.CurrentUserName = QStringLiteral("Bernd");
  // With a record set name given, a record is appended and nothing else. The header keeps its user
  // and its count, although CurrentUserName was changed before the call.
  ASSERT_TRUE(profile.AddUser(QStringLiteral("Bernd"), QStringLiteral("Bernds Touren")));
  EXPECT_EQ(Users().left(398), header);
  EXPECT_EQ(UserRecordSetName(UserRecordAt(Users(), 2)), QStringLiteral("Bernds Touren"));
}

TEST_F(UserProfileTest, UnsafeOrTakenNamesAreRefused) {
  WriteUsers("Master", {"Master", "Anna"});
  const QByteArray before = Users();
  TUserProfile profile;
  for (const char* name :
       {"../x", "a/b", "a\\b", "Dr. Who", "STATS", "a|b", "", "anna", "ANNA", "123456789012345678901"}) {
    // "anna" and "ANNA" are refused because Anna exists: names are compared without regard to
    // case, as the folders are. The others break a rule checked by CheckUserName.
    EXPECT_FALSE(profile.AddUser(QString::fromUtf8(name), QString())) << name;
  }
  EXPECT_FALSE(profile.RenameUser(QStringLiteral("Anna"), QStringLiteral("x/y")));
  EXPECT_FALSE(profile.RenameUser(QStringLiteral("Anna"), QStringLiteral("master")));
  EXPECT_FALSE(profile.RenameUser(QStringLiteral("Master"), QStringLiteral("Boss")));
  EXPECT_FALSE(profile.DeleteUser(QStringLiteral("Master")));
  // One comparison of the whole file covers the refused calls above: none of them may have written
  // a byte, not even to the header.
  EXPECT_EQ(Users(), before);
  // The counterpart to the refusals: a valid name of exactly 20 characters is accepted by the same
  // profile object.
  EXPECT_TRUE(profile.AddUser(QStringLiteral("12345678901234567890"), QStringLiteral("x")));
}

TEST_F(UserProfileTest, RenameChangesEveryRecordOfThatNameOnly) {
  WriteUsers("Anna", {"Master", "Anna", "Bob", "Anna"});
  QByteArray file = Users();
  file[200] = '\x42';        // header gap
  file[796 + 390] = '\x42';  // unused tail of Anna's first record
  ASSERT_TRUE(WriteFile(UsersFile(), file));
  TUserProfile profile;
  // No user was loaded into this profile, so the header is changed because its stored name equals
  // the old one, not because of CurrentUserName.
  ASSERT_TRUE(profile.RenameUser(QStringLiteral("Anna"), QStringLiteral("Annika")));
  const QByteArray after = Users();
  ASSERT_EQ(after.size(), file.size());
  EXPECT_EQ(UserRecordName(UserRecordAt(after, 2)), QStringLiteral("Annika"));
  EXPECT_EQ(UserRecordName(UserRecordAt(after, 3)), QStringLiteral("Bob"));
  EXPECT_EQ(UserRecordName(UserRecordAt(after, 4)), QStringLiteral("Annika"));
  // The header names the renamed current user; the rest of the block stays.
  EXPECT_EQ(DecodeUserHeader(after).UserName, QStringLiteral("Annika"));
  EXPECT_EQ(after.mid(33, 365), file.mid(33, 365));
  EXPECT_EQ(after.left(11), file.left(11));
  // A record's name field is its first 21 bytes; the remaining 377 must be the same as before, the
  // marked tail byte included.
  EXPECT_EQ(after.mid(796 + 21, 377), file.mid(796 + 21, 377));  // rest of the record too
  EXPECT_EQ(after.mid(1194, 398), file.mid(1194, 398));          // Bob untouched
}

TEST_F(UserProfileTest, RenamingTheFoldersNeverOverwrites) {
  ASSERT_TRUE(WriteFile(base_ + "Anna.idx", "index"));
  ASSERT_TRUE(WriteFile(base_ + "datas/Anna/tour.kvq", "tour"));
  ASSERT_TRUE(WriteFile(profiles_ + "Anna/a.kvq", "profile"));
  // The result counts what was moved: the index file, the data folder and the profile folder.
  EXPECT_EQ(RenameUserFolders(QStringLiteral("Anna"), QStringLiteral("Annika")), 3);
  EXPECT_EQ(ReadAll(base_ + "Annika.idx"), "index");
  EXPECT_EQ(ReadAll(base_ + "datas/Annika/tour.kvq"), "tour");
  EXPECT_EQ(ReadAll(profiles_ + "Annika/a.kvq"), "profile");

  ASSERT_TRUE(WriteFile(base_ + "Bob.idx", "bob"));
  // Annika.idx is already there, so Bob's index file may not take its place. He has no folders
  // either, hence 0, and both files keep their content.
  EXPECT_EQ(RenameUserFolders(QStringLiteral("Bob"), QStringLiteral("Annika")), 0);
  EXPECT_EQ(ReadAll(base_ + "Annika.idx"), "index");
  EXPECT_EQ(ReadAll(base_ + "Bob.idx"), "bob");
}

TEST_F(UserProfileTest, DeleteRemovesOnlyThatUsersEmptyFolders) {
  WriteUsers("Bob", {"Master", "Anna", "Bob"});
  for (const char* sub : {"datapic", "mappic", "kmz", "stats"}) {
    QDir().mkpath(base_ + "datas/Anna/" + sub);
    QDir().mkpath(base_ + "datas/Bob/" + sub);
  }
  QDir().mkpath(profiles_ + "Anna");
  QDir().mkpath(profiles_ + "Bob");
  // A single file in one of Anna's four subfolders. Deleting the user may remove empty folders
  // only, so this one has to remain.
  ASSERT_TRUE(WriteFile(base_ + "datas/Anna/mappic/MRunde.jpg", "keep"));
  TUserProfile profile;
  profile.LoadUser(1);  // Bob is current; his folders are in Options
  // Makes sure that Options holds Bob's folders during the deletion. Were Anna's folders derived
  // from Options instead of from her name, the wrong user's folders would be removed.
  ASSERT_EQ(Options.DatasFolder, base_ + "datas/Bob/");

  profile.UserCount -= 1;
  ASSERT_TRUE(profile.DeleteUser(QStringLiteral("Anna")));
  // Anna's empty folders went; the one with a file stayed with its content.
  EXPECT_FALSE(QFileInfo::exists(base_ + "datas/Anna/datapic"));
  EXPECT_FALSE(QFileInfo::exists(base_ + "datas/Anna/stats"));
  EXPECT_FALSE(QFileInfo::exists(profiles_ + "Anna"));
  EXPECT_EQ(ReadAll(base_ + "datas/Anna/mappic/MRunde.jpg"), "keep");
  // The current user's and the master's folders are untouched.
  for (const char* sub : {"datapic", "mappic", "kmz", "stats"})
    EXPECT_TRUE(QFileInfo(base_ + "datas/Bob/" + sub).isDir()) << sub;
  EXPECT_TRUE(QFileInfo(profiles_ + "Bob").isDir());
  EXPECT_TRUE(QFileInfo(base_ + "datas").isDir());
  EXPECT_TRUE(QFileInfo(profiles_).isDir());

  const QByteArray file = Users();
  ASSERT_EQ(file.size(), 398 * 3);
  EXPECT_EQ(file[32], 2);
  EXPECT_EQ(UserRecordName(UserRecordAt(file, 1)), QStringLiteral("Master"));
  EXPECT_EQ(UserRecordName(UserRecordAt(file, 2)), QStringLiteral("Bob"));
}

TEST_F(UserProfileTest, DeleteKeepsTheBytesItDoesNotInterpret) {
  WriteUsers("Master", {"Master", "Anna", "Bob"});
  QByteArray file = Users();
  file[100] = '\x21';              // header gap
  file[398 * 3 + 370] = '\x22';    // unused tail of Bob's record
  // The file now has 4 * 398 + 10 bytes. The odd end belongs to no record and must neither be
  // counted as one nor be dropped.
  file += QByteArray(10, '\x23');  // a short tail behind the last record
  ASSERT_TRUE(WriteFile(UsersFile(), file));
  TUserProfile profile;
  profile.LoadUser(1);
  profile.UserCount = 2;
  ASSERT_TRUE(profile.DeleteUser(QStringLiteral("Anna")));
  const QByteArray after = Users();
  EXPECT_EQ(after.left(32), file.left(32));
  EXPECT_EQ(after[32], 2);
  EXPECT_EQ(after.mid(33, 365), file.mid(33, 365));
  EXPECT_EQ(after.mid(398, 398), file.mid(398, 398));
  // Anna's record is cut out, so Bob's moves up from 1194 to 796 with its marked tail, and the ten
  // extra bytes follow it at 1194.
  EXPECT_EQ(after.mid(796, 398), file.mid(398 * 3, 398));
  EXPECT_EQ(after.mid(1194), QByteArray(10, '\x23'));
}

// ---- Limits and failures ------------------------------------------------------------

TEST_F(UserProfileTest, TheCountByteNeverWraps) {
  QStringList users{"Master"};
  // Master and U1 to U254 make 255 users, the most that one count byte can hold.
  for (int i = 1; i < 255; ++i) users << QStringLiteral("U%1").arg(i);
  WriteUsers("Master", users);
  const QByteArray before = Users();
  TUserProfile profile;
  profile.LoadUser(1);
  // The value a caller has after raising the count for a 256th user. Reduced to one byte it would
  // be 0, and the file would claim to have no users.
  profile.UserCount = 256;
  EXPECT_FALSE(profile.AddUser(QStringLiteral("Zuviel"), QString()));
  EXPECT_EQ(Users(), before);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].text.contains("255"));

  // Writing the header while UserCount still stands at 256 must store 255, the highest value the
  // byte can take.
  ASSERT_TRUE(profile.WriteHeader());
  EXPECT_EQ(static_cast<quint8>(Users()[32]), 255);
}

// A corrupt file that cannot be set aside (every backup name taken): the
// user is told that the program closes, and the main window is asked to end.
TEST_F(UserProfileTest, CorruptFileThatCannotBeSetAsideEndsTheProgram) {
  // 33 + 500 = 533 bytes: the header reads well, but a first complete record would need 796.
  ASSERT_TRUE(WriteFile(UsersFile(), HeaderBytes("Anna", 2) + QByteArray(500, '\0')));
  ASSERT_TRUE(WriteFile(base_ + "Trailvex.bak", "taken"));
  // Occupies the numbered backup names up to the limit of the search, so no free name is left for
  // the file.
  for (int n = 1; n <= kMaxUniqueNumber; ++n)
    ASSERT_TRUE(WriteFile(base_ + QStringLiteral("Trailvex_%1.bak").arg(n), "taken"));
  Options.RecordSetName = QString();
  TUserProfile profile;
  profile.Init();
  ASSERT_FALSE(dialogs_.messages.isEmpty());
  EXPECT_TRUE(dialogs_.messages[0].text.endsWith(QStringLiteral("Trailvex wird nun geschlossen!")));
  // Asked exactly once, and the damaged file remains in place, since ending the program must not
  // cost the user the only copy.
  EXPECT_EQ(window_.calls.count(QStringLiteral("EndProgram")), 1);
  EXPECT_EQ(ReadAll(UsersFile()).size(), 533);  // left as it was
}

TEST_F(UserProfileTest, CorruptFileIsSetAsideUnderAFreeName) {
  // No complete first record.
  ASSERT_TRUE(WriteFile(UsersFile(), HeaderBytes("Anna", 2) + QByteArray(500, '\0')));
  // The first choice of backup name is taken by an older backup, which must not be overwritten;
  // the search goes on to Trailvex_1.bak.
  ASSERT_TRUE(WriteFile(base_ + "Trailvex.bak", "older backup"));
  Options.RecordSetName = QString();
  TUserProfile profile;
  ASSERT_TRUE(profile.Init());
  EXPECT_EQ(ReadAll(base_ + "Trailvex.bak"), "older backup");
  EXPECT_EQ(ReadAll(base_ + "Trailvex_1.bak").size(), 533);
  // The user is told where the file went, and the run goes on with a new
  // file holding "Master" instead of silently without one.
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Warning);
  EXPECT_TRUE(dialogs_.messages[0].text.contains(QDir::toNativeSeparators(base_ + "Trailvex_1.bak")));
  EXPECT_EQ(Users(), FileBytes(HeaderBytes("Master", 1), {RecordBytes(Options, "Master", "")}));
  EXPECT_EQ(profile.CurrentUserName, QStringLiteral("Master"));
  EXPECT_EQ(Options.DatasFolder, base_ + "datas/");
}

TEST_F(UserProfileTest, HeaderWithAFlippedByteIsKeptAndANewFileMade) {
  // Every row flips bits in one header byte. Length 10 ^ 2 becomes 8, so the magic no longer has
  // its size; name length 4 ^ 0x40 becomes 68, more than the field's 20; the "n" at 13 becomes
  // 0x0E, a control character that no stored name may hold.
  const struct {
    const char* what;
    int offset;
    char mask;
  } cases[] = {
      {"magic character", 4, 0x01},
      {"magic length", 0, 0x02},
      {"name length", 11, 0x40},
      {"name character", 13, 0x60},
  };
  for (const auto& c : cases) {
    // Starts with an empty folder, so that the backup of the previous case does not push this one
    // to a numbered name.
    QDir(base_).removeRecursively();
    QDir().mkpath(base_);
    dialogs_.messages.clear();
    Options.RecordSetName = QString();
    WriteUsers("Anna", {"Master", "Anna"});
    QByteArray damaged = Users();
    damaged[c.offset] = static_cast<char>(damaged[c.offset] ^ c.mask);
    ASSERT_TRUE(WriteFile(UsersFile(), damaged));

    TUserProfile profile;
    ASSERT_TRUE(profile.Init()) << c.what;
    // The message says where the kept copy is.
    ASSERT_EQ(dialogs_.messages.size(), 1) << c.what;
    EXPECT_TRUE(dialogs_.messages[0].text.contains(QDir::toNativeSeparators(base_ + "Trailvex.bak"))) << c.what;
    EXPECT_EQ(ReadAll(base_ + "Trailvex.bak"), damaged) << c.what;
    // A working new file: it loads, and saves reach it.
    EXPECT_EQ(profile.CurrentUserName, QStringLiteral("Master")) << c.what;
    Options.PersonWeight = 81.5;
    EXPECT_TRUE(profile.SaveCurrentUser(false)) << c.what;
    // Acts as the next program start. The message count stays at 1, so the new file is accepted
    // without a complaint.
    TUserProfile next;
    ASSERT_TRUE(next.Init()) << c.what;
    EXPECT_EQ(dialogs_.messages.size(), 1) << c.what;
    EXPECT_EQ(next.Header.UserName, QStringLiteral("Master")) << c.what;
    EXPECT_EQ(CompleteUserRecords(Users()), 1) << c.what;
    // Zeroed so that the 81.5 found after loading must come from the file and not from the value
    // still in memory.
    Options.PersonWeight = 0;
    next.LoadUser(1);
    EXPECT_DOUBLE_EQ(Options.PersonWeight, 81.5) << c.what;
  }
}

// Without a conversion library fit for it (missing, without a version, or
// too old) an old users file ends the program after the library's message;
// the file stays as it was and nothing new is made.
TEST_F(UserProfileTest, OldLayoutWithoutAFitConversionLibraryEndsTheProgram) {
  const QString tooOld = QStringLiteral("VELKOR.DLL zu alt!");
  const QString missing = QStringLiteral("VELKOR.DLL nicht vorhanden!");
  // Gives a test library its own folder and the file name the program looks for, so a case can be
  // chosen by folder alone.
  const auto withLibrary = [this](const char* built) {
    const QString folder = temp_.path() + QStringLiteral("/libs-") + QString::fromLatin1(built);
    QDir().mkpath(folder);
    EXPECT_TRUE(QFile::copy(TestMakerLibraryDir() + QStringLiteral("/lib") + QString::fromLatin1(built) + ".so",
                            folder + QStringLiteral("/libVelkor.so")));
    return folder;
  };
  struct Case {
    QString folder;
    QString reason;
  } const cases[] = {
      {temp_.path() + "/no-libraries", tooOld},
      {withLibrary("TestOldVersion"), tooOld},
      {withLibrary("TestNoVersion"), missing},
  };
  // An old header whose user name reads ("AAAAA").
  QByteArray old(700, '\x41');
  // The magic's length byte is 10, and its text differs from the current one in the last digit
  // only, which is what marks the older layout.
  old[0] = 10;
  std::memcpy(old.data() + 1, "JVQUser001", 10);
  old[11] = 5;
  for (const Case& c : cases) {
    QDir(base_).removeRecursively();
    QDir().mkpath(base_);
    dialogs_.messages.clear();
    window_.calls.clear();
    SetMakerLibraryFolder(c.folder);
    ASSERT_TRUE(WriteFile(UsersFile(), old));
    Options.RecordSetName = QString();
    TUserProfile profile;
    profile.Init();

    ASSERT_EQ(dialogs_.messages.size(), 1) << qPrintable(c.folder);
    EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Error);
    EXPECT_TRUE(dialogs_.messages[0].text.startsWith(QStringLiteral("Programm kann nicht ausgeführt werden!")));
    EXPECT_TRUE(dialogs_.messages[0].text.contains(c.reason)) << qPrintable(dialogs_.messages[0].text);
    EXPECT_EQ(window_.calls.count(QStringLiteral("EndProgram")), 1) << qPrintable(c.folder);
    EXPECT_EQ(Users(), old) << qPrintable(c.folder);
    // The folder listing must hold nothing but the users file: no backup was made and no new file
    // put beside it.
    EXPECT_EQ(QDir(base_).entryList(QDir::Files), QStringList{QStringLiteral("Trailvex.dat")}) << qPrintable(c.folder);
  }
}

TEST_F(UserProfileTest, OldLayoutGoesThroughTheConversionLibraryFirst) {
  // The program's own conversion library passes the version check but
  // converts nothing; the magic read again tells.
  SetMakerLibraryFolder(TestMakerLibraryDir());
  QByteArray old(900, '\x41');
  // Only the magic is set. The name's length byte at 11 keeps the filler 0x41, which is 65 and
  // more than the 20 a name may have; so nothing here depends on a readable user name.
  old[0] = 10;
  std::memcpy(old.data() + 1, "JVQUser001", 10);
  ASSERT_TRUE(WriteFile(UsersFile(), old));
  TUserProfile profile;
  profile.LoadUser(1);
  EXPECT_EQ(ReadAll(base_ + "Trailvex.bak"), old);
  // 796 bytes are a header block and one record: after the unsuccessful conversion the old file
  // was set aside and a new one with a single user was made.
  EXPECT_EQ(Users().size(), 796);
  ASSERT_EQ(dialogs_.messages.size(), 1);  // no complaint about the library itself
  EXPECT_TRUE(dialogs_.messages[0].text.contains("Trailvex.bak"));
}

TEST_F(UserProfileTest, NothingOfTheNewLayoutIsWrittenIntoAnOldFile) {
  // 1200 bytes are more than a header block and two records (1194), so the refusals below cannot
  // come from the file being too short.
  QByteArray old(1200, '\x41');
  old[0] = 10;
  std::memcpy(old.data() + 1, "JVQUser001", 10);
  ASSERT_TRUE(WriteFile(UsersFile(), old));
  TUserProfile profile;
  // The three calls that write to the file must check the magic first. Current records written at
  // 398-byte steps into the older layout would destroy what is there.
  EXPECT_FALSE(profile.WriteHeader());
  EXPECT_FALSE(profile.SaveCurrentUser(true));
  EXPECT_FALSE(profile.AddUser(QStringLiteral("Anna"), QString()));
  EXPECT_EQ(Users(), old);
}

TEST_F(UserProfileTest, WriteFailuresAreReported) {
  // A users file on a place where no file can be created beside it.
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/status"), UsersFile()));
  TUserProfile profile;
  profile.UserCount = 2;
  EXPECT_FALSE(profile.AddUser(QStringLiteral("Anna"), QStringLiteral("x")));
  // The failure is shown once and names the file, and LastError keeps its text, so a caller can
  // still get at the reason after AddUser returned false.
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Error);
  EXPECT_TRUE(dialogs_.messages[0].text.contains("Trailvex.dat"));
  EXPECT_FALSE(profile.LastError().isEmpty());
}

TEST_F(UserProfileTest, AHeaderNamingAMissingUserLoadsMasterAndKeepsTheFile) {
  // Both header names are well formed but have no record. "Ahna" is one letter away from Anna: it
  // must not be matched to her, and it does not make the file count as corrupt.
  const struct {
    const char* what;
    const char* header;
  } cases[] = {
      {"deleted by an older version", "Zoe"},
      {"a damaged name that still reads", "Ahna"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs_.messages.clear();
    WriteUsers(QString::fromUtf8(c.header), {"Master", "Anna"});
    const QByteArray before = Users();

    TUserProfile profile;
    ASSERT_TRUE(profile.Init());
    EXPECT_EQ(profile.CurrentUserName, QStringLiteral("Master"));
    EXPECT_DOUBLE_EQ(Options.PersonWeight, 60);  // Master's record
    EXPECT_EQ(Options.DatasFolder, base_ + "datas/");
    // The header is rewritten, the users and the rest of the file stay.
    const QByteArray after = Users();
    EXPECT_EQ(DecodeUserHeader(after).UserName, QStringLiteral("Master"));
    // From 398 on the bytes are the records. Only the header may change here, and since the
    // records are intact, no backup is made either.
    EXPECT_EQ(after.mid(398), before.mid(398));
    EXPECT_FALSE(QFileInfo::exists(base_ + "Trailvex.bak"));
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("'") + c.header + "'"))
        << dialogs_.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("nicht gefunden")));
    // Settings saved from now on reach Master's record, and the next start is quiet.
    Options.PersonWeight = 77;
    EXPECT_TRUE(profile.SaveCurrentUser(false));
    // A second start on the corrected file. The message count stays at 1, and the 77 read back
    // shows that the save went into Master's record.
    TUserProfile next;
    ASSERT_TRUE(next.Init());
    EXPECT_EQ(dialogs_.messages.size(), 1);
    EXPECT_DOUBLE_EQ(Options.PersonWeight, 77);
  }
}

TEST_F(UserProfileTest, RenamingOrDeletingTheCurrentUserKeepsTheHeaderTrue) {
  WriteUsers("Anna", {"Master", "Anna", "Bob"});
  TUserProfile profile;
  ASSERT_TRUE(profile.Init());
  ASSERT_TRUE(profile.RenameUser(QStringLiteral("Anna"), QStringLiteral("Annika")));
  EXPECT_EQ(DecodeUserHeader(Users()).UserName, QStringLiteral("Annika"));
  // The object's own name follows the rename too. If it kept "Anna", later saves would look for a
  // record that no longer exists.
  EXPECT_EQ(profile.CurrentUserName, QStringLiteral("Annika"));
  // Renaming another user leaves the header alone.
  ASSERT_TRUE(profile.RenameUser(QStringLiteral("Bob"), QStringLiteral("Bert")));
  EXPECT_EQ(DecodeUserHeader(Users()).UserName, QStringLiteral("Annika"));

  TUserProfile next;
  ASSERT_TRUE(next.Init());
  EXPECT_EQ(next.CurrentUserName, QStringLiteral("Annika"));
  // Deleting the user the header names must also change the header, or the next start would report
  // a missing user. The empty message list at the end shows that it does not.
  ASSERT_TRUE(next.DeleteUser(QStringLiteral("Annika")));
  EXPECT_EQ(DecodeUserHeader(Users()).UserName, QStringLiteral("Master"));
  TUserProfile third;
  ASSERT_TRUE(third.Init());
  EXPECT_EQ(third.CurrentUserName, QStringLiteral("Master"));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

}  // namespace
