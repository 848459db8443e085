/*
 * Exercises the code that finds, checks, lists, copies and moves the program's data folders, on
 * real files below a temporary directory. The path helper tests need no fixture; the others share
 * one with a recording model, an options guard, scripted dialogs and a fake main window. A typical
 * test builds a folder tree with WriteFile, queues the user's answers in dialogs_ before the call
 * that asks for them, and compares the result by file content, often with a snapshot of the whole
 * tree taken beforehand. Refusals and failures are checked the same way, to show that the files
 * stayed as they were.
 */
#include "model/data_folders.h"

#include "model/options.h"
#include "model/recording_model.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/test_files.h"
#include "support/write_budget.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stand in the global
// namespace beside QString and not in the unnamed one below. Without it a failed comparison would
// list the string character by character.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// GoogleTest builds a new object for each test, so folders, queued answers and logged messages do
// not carry over. temp_ is the first member and thus destroyed last, after the fakes.
class DataFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running. With an invalid temporary folder the
    // path is empty and root_ would become "/", so the tests would write to the real file system
    // root.
    ASSERT_TRUE(temp_.isValid());
    AllocateRecordingModel();
    // The optional delays the guard until the model has been allocated and lets TearDown end it
    // while the temporary folder still exists.
    settings_.emplace();
    root_ = temp_.path() + "/";
  }
  void TearDown() override { settings_.reset(); }

  // Every file below folder with its content, by relative path.
  static QMap<QString, QByteArray> Tree(const QString& folder) {
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    // A work list replaces recursion: folders found on the way are appended and taken from the
    // front until none is left. Empty folders leave no entry in the result, so tests that care
    // about them must check them separately.
    QStringList pending{folder};
    while (!pending.isEmpty()) {
      const QString current = pending.takeFirst();
      for (const QFileInfo& info :
           QDir(current).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)) {
        // A link is entered like a file and not descended into, so one that points up the tree
        // cannot make the loop endless.
        if (info.isDir() && !info.isSymLink())
          pending << info.filePath();
        else
          files[dir.relativeFilePath(info.filePath())] = ReadAll(info.filePath());
      }
    }
    return files;
  }

  QTemporaryDir temp_;
  std::optional<OptionsGuard> settings_;
  QString root_;
  FakeDialogService dialogs_;
  FakeMainWindow window_;
};

// ---- Path helpers ----------------------------------------------------------------

TEST(DataFolderPaths, ParentFolder) {
  // The result keeps its trailing separator, and one at the end of the input does not count as a
  // level: "/home/bob/" and "/home/bob" both give "/home/". A root is its own parent, and a name
  // without a separator comes back unchanged.
  const struct {
    const char* path;
    const char* parent;
  } cases[] = {
      {"C:\\Users\\bob\\", "C:\\Users\\"},
      {"C:\\Users\\", "C:\\"},
      {"C:\\", "C:\\"},
      {"C:\\x", "C:\\"},
      {"/home/bob/", "/home/"},
      {"/home/bob", "/home/"},
      {"/home/", "/"},
      {"/", "/"},
      {"bob", "bob"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ParentFolder(c.path), QString(c.parent)) << c.path;
}

TEST(DataFolderPaths, DriveAndFirstFolderAndSplit) {
  // head and last do not add up to the path: "C:\\Users\\bob\\x" gives "C:\\Users\\" and "\\x",
  // and bob is dropped. "/home" has no separator after its first folder, so the whole string is
  // both head and last; a bare root has an empty last part.
  const struct {
    const char* path;
    const char* head;
    const char* last;
  } cases[] = {
      {"C:\\Users\\bob\\x", "C:\\Users\\", "\\x"},
      {"C:\\Users\\bob\\", "C:\\Users\\", "\\bob"},
      {"C:\\", "C:\\", ""},
      {"/home/bob/x", "/home/", "/x"},
      {"/home/bob/", "/home/", "/bob"},
      {"/home", "/home", "/home"},
      {"/", "/", ""},
  };
  for (const auto& c : cases) {
    QString head, last;
    SplitParentPath(c.path, head, last);
    EXPECT_EQ(DriveAndFirstFolder(c.path), QString(c.head)) << c.path;
    EXPECT_EQ(head, QString(c.head)) << c.path;
    EXPECT_EQ(last, QString(c.last)) << c.path;
  }
}

TEST(DataFolderPaths, UsersRootFolder) {
  // The cut comes after the first folder below the drive or root, whatever its name.
  // "/root/.local/share" therefore gives "/root/", while "/home/bob/.local/share" gives the folder
  // above bob.
  const struct {
    const char* appData;
    const char* root;
  } cases[] = {
      {"C:\\Users\\bob\\AppData\\Roaming", "C:\\Users\\"},
      {"C:\\Dokumente und Einstellungen\\bob\\Anwendungsdaten", "C:\\Dokumente und Einstellungen\\"},
      {"/home/bob/.local/share", "/home/"},
      {"/root/.local/share", "/root/"},
      {"/", "/"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UsersRootFolderOf(c.appData), QString(c.root)) << c.appData;
}

// Unknown kinds such as 3 and 0x99 must give an empty string. Kinds 0 to 2 come without a closing
// slash, so a caller has to add one before appending a file name.
TEST(DataFolderPaths, UnknownKindsAndNoVirtualStore) {
  EXPECT_TRUE(GetShellFolder(3).isEmpty());
  EXPECT_TRUE(GetShellFolderOrRegistry(0x99, QStringLiteral("Nothing")).isEmpty());
  for (int kind = 0; kind < 3; ++kind) EXPECT_FALSE(GetShellFolder(kind).endsWith('/')) << kind;
  EXPECT_TRUE(FindVirtualStoreFolder(QStringLiteral("Orvexsoft")).isEmpty());
  EXPECT_TRUE(GetVirtualStoreMigrationFolder(false).isEmpty());
}

TEST(DataFolderPaths, UserNameComesFromTheEnvironment) {
  const QByteArray saved = qgetenv("USER");
  qputenv("USER", "radler");
  EXPECT_EQ(GetWindowsUserName(), QStringLiteral("radler"));
  qunsetenv("USER");
  EXPECT_FALSE(GetWindowsUserName().isEmpty());  // the account database knows the user
  // A variable that was not set reads as a null array, one set to nothing as an empty array, so
  // isNull tells which state to restore. The checks above are EXPECT and not ASSERT, so this point
  // is reached even when they fail.
  if (saved.isNull())
    qunsetenv("USER");
  else
    qputenv("USER", saved);
}

// ---- Folders and rights ------------------------------------------------------------

TEST_F(DataFoldersTest, IsFolderEmpty) {
  QDir().mkpath(root_ + "empty");
  ASSERT_TRUE(WriteFile(root_ + "one/file.txt", "x"));
  ASSERT_TRUE(WriteFile(root_ + "hidden/.dot", "x"));
  QDir().mkpath(root_ + "sub/inner");
  EXPECT_TRUE(IsFolderEmpty(root_ + "empty"));
  EXPECT_TRUE(IsFolderEmpty(root_ + "EMPTY/"));  // any case, trailing separator
  // A hidden file counts as content, and so does a sub-folder that is empty itself. A missing path
  // or a plain file also gives false, so false does not prove that the folder exists.
  EXPECT_FALSE(IsFolderEmpty(root_ + "one"));
  EXPECT_FALSE(IsFolderEmpty(root_ + "hidden"));
  EXPECT_FALSE(IsFolderEmpty(root_ + "sub"));
  EXPECT_FALSE(IsFolderEmpty(root_ + "missing"));
  EXPECT_FALSE(IsFolderEmpty(root_ + "one/file.txt"));
}

TEST_F(DataFoldersTest, WriteAccessProbeLeavesForeignFilesAlone) {
  QDir().mkpath(root_ + "data");
  EXPECT_TRUE(CheckWriteAccess(root_ + "data", false));
  EXPECT_TRUE(QDir(root_ + "data").isEmpty());

  // The check has to succeed beside an existing file of this name, without changing its content or
  // leaving a second file behind.
  ASSERT_TRUE(WriteFile(root_ + "data/Trailvex.sig", "someone else's"));
  EXPECT_TRUE(CheckWriteAccess(root_ + "data", false));
  EXPECT_EQ(ReadAll(root_ + "data/Trailvex.sig"), "someone else's");
  EXPECT_EQ(QDir(root_ + "data").entryList(QDir::Files), QStringList{"Trailvex.sig"});
  EXPECT_TRUE(dialogs_.messages.isEmpty());

  // With true as second argument the failure is only returned; with false it is also reported in
  // one message.
  EXPECT_FALSE(CheckWriteAccess(root_ + "missing", true));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  EXPECT_FALSE(CheckWriteAccess(root_ + "missing", false));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].text.startsWith("Sie haben in dem Verzeichnis (" + root_ +
                                                   "missing) keine Schreibrechte! "));
}

// ---- Uninstall guard -----------------------------------------------------------

TEST_F(DataFoldersTest, UninstallGuardListsTheProgramsFolders) {
  const QString bob = root_ + "users/bob/.local/share/Orvexsoft/Trailvex";
  ASSERT_TRUE(WriteFile(bob + "/Trailvex.dat", QByteArray(796, 'x')));
  ASSERT_TRUE(WriteFile(bob + "/.hidden", QByteArray(4, 'x')));
  ASSERT_TRUE(WriteFile(bob + "/datas/tour.kvq", QByteArray(1234, 'x')));
  ASSERT_TRUE(WriteFile(root_ + "users/ann/Trailvex/notes.txt", QByteArray(5, 'x')));
  ASSERT_TRUE(WriteFile(root_ + "users/ann/Fotos/big.jpg", QByteArray(5000, 'x')));
  ASSERT_TRUE(WriteFile(root_ + "profiles/a.kvq", QByteArray(10, 'x')));
  ASSERT_TRUE(WriteFile(root_ + "profiles/old/b.kvq", QByteArray(20, 'x')));
  // A link back up the tree must not be followed.
  ASSERT_TRUE(QFile::link(root_ + "users", root_ + "users/bob/loop"));

  // The first folder is searched for the program's own folders, so Fotos with its 5000 bytes stays
  // out of the list. The second is listed with its sub-folder although neither is named after the
  // program, and the empty third adds no lines.
  const QStringList lines = UninstallGuardLines({root_ + "users/", root_ + "profiles/", QString()});
  // Hidden files count: 796 + 4 gives the 800 bytes in bob's folder. Sizes are padded to three
  // digits, so 5 becomes 005. The total is 800 + 1234 + 5 + 10 + 20 = 2069 bytes, which is 0 whole
  // MB.
  const QStringList expected{
      "Folgende Verzeichnisse enthalten Trailvex spezifische Daten,",
      "die Sie unter Umständen nach einer Programmdeinstallation manuell löschen müssen.",
      "",
      bob + " ->   2 Dateien,   800 Bytes",
      bob + "/datas ->   1 Dateien,   1.234 Bytes",
      "---",
      root_ + "users/ann/Trailvex ->   1 Dateien,   005 Bytes",
      "---",
      root_ + "profiles ->   1 Dateien,   010 Bytes",
      root_ + "profiles/old ->   1 Dateien,   020 Bytes",
      "---",
      "",
      "Total: 6 Dateien, 0 MB (2.069 Bytes)",
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(DataFoldersTest, UninstallGuardGroupsSeparateInstallations) {
  ASSERT_TRUE(WriteFile(root_ + "a/Orvexsoft/Trailvex/x", QByteArray(2 * 1048576 + 1, 'x')));
  ASSERT_TRUE(WriteFile(root_ + "b/Orvexsoft/Trailvex/y", "y"));
  const QStringList lines = UninstallGuardLines({root_, QString(), QString()});
  // The two heading lines are taken from the result itself, as their wording is checked in the
  // test above. 2097153 + 1 bytes make 2097154, just over 2 * 1048576, and the MB figure is cut to
  // 2.
  const QStringList expected{
      lines[0],
      lines[1],
      "",
      root_ + "a/Orvexsoft/Trailvex ->   1 Dateien,   2.097.153 Bytes",
      "---",
      root_ + "b/Orvexsoft/Trailvex ->   1 Dateien,   001 Bytes",
      "---",
      "",
      "Total: 2 Dateien, 2 MB (2.097.154 Bytes)",
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(DataFoldersTest, UninstallGuardOnATreeWithoutData) {
  QDir().mkpath(root_ + "plain/folder");
  const QStringList lines = UninstallGuardLines({root_ + "plain", QString(), QString()});
  // Three heading lines, a separator, an empty line and the total remain when nothing is found.
  // The size must be asserted first, since the checks below index into the list.
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[3], "---");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "Total: 0 Dateien, 0 MB (000 Bytes)");
}

// ---- Copying and moving ---------------------------------------------------------

TEST_F(DataFoldersTest, FolderCopyAndMove) {
  ASSERT_TRUE(WriteFile(root_ + "src/a.txt", "alpha"));
  ASSERT_TRUE(WriteFile(root_ + "src/sub/b.bin", QByteArray(3 << 20, 'b')));  // several chunks
  ASSERT_TRUE(WriteFile(root_ + "src/.hidden", "h"));
  QDir().mkpath(root_ + "src/empty");
  ASSERT_TRUE(QFile::link("a.txt", root_ + "src/link"));
  const auto source = Tree(root_ + "src");

  ASSERT_TRUE(ShellFolderOp(root_ + "src/", root_ + "copy", 2));
  EXPECT_EQ(Tree(root_ + "copy"), source);
  // Tree has no entry for an empty folder, so the comparison above would not notice if it were
  // lost.
  EXPECT_TRUE(QFileInfo(root_ + "copy/empty").isDir());
  // The link was made with the relative target a.txt. Copied as it is, it resolves inside the new
  // folder; rewritten to an absolute path it would still point into src and dangle once src is
  // moved away.
  EXPECT_EQ(QFileInfo(root_ + "copy/link").symLinkTarget(), root_ + "copy/a.txt");
  EXPECT_EQ(Tree(root_ + "src"), source);
  EXPECT_FALSE(window_.progress.isEmpty());

  ASSERT_TRUE(ShellFolderOp(root_ + "src", root_ + "moved", 1));
  EXPECT_EQ(Tree(root_ + "moved"), source);
  EXPECT_FALSE(QFileInfo::exists(root_ + "src"));
}

TEST_F(DataFoldersTest, FolderOperationsThatMustNotRun) {
  ASSERT_TRUE(WriteFile(root_ + "src/a.txt", "alpha"));
  // 2 copies and 1 moves; 3 is neither and must be refused. The source must also be an existing
  // folder, not a file.
  EXPECT_FALSE(ShellFolderOp(root_ + "src", root_ + "x", 3));
  EXPECT_FALSE(ShellFolderOp(root_ + "missing", root_ + "x", 2));
  EXPECT_FALSE(ShellFolderOp(root_ + "src/a.txt", root_ + "x", 2));
  // A target inside the source would make the copy run into its own output, and a move onto itself
  // could end by removing the data.
  EXPECT_FALSE(ShellFolderOp(root_ + "src", root_ + "src/inside", 2));
  EXPECT_FALSE(ShellFolderOp(root_ + "src", root_ + "src", 1));
  EXPECT_FALSE(QFileInfo::exists(root_ + "x"));
  EXPECT_EQ(ReadAll(root_ + "src/a.txt"), "alpha");
  EXPECT_FALSE(QFileInfo::exists(root_ + "src/inside"));
}

TEST_F(DataFoldersTest, OverwritingAsksFirst) {
  ASSERT_TRUE(WriteFile(root_ + "src/a.txt", "new"));
  ASSERT_TRUE(WriteFile(root_ + "dst/a.txt", "old"));
  // The answer must be queued before the call, because the question is asked while the call runs.
  // After No the operation counts as failed and both files keep their content.
  dialogs_.answers.enqueue(DialogAnswer::No);
  EXPECT_FALSE(ShellFolderOp(root_ + "src", root_ + "dst", 1));
  EXPECT_EQ(ReadAll(root_ + "dst/a.txt"), "old");
  EXPECT_EQ(ReadAll(root_ + "src/a.txt"), "new");
  EXPECT_EQ(dialogs_.questions.size(), 1);

  dialogs_.answers.enqueue(DialogAnswer::Yes);
  EXPECT_TRUE(ShellFolderOp(root_ + "src", root_ + "dst", 1));
  EXPECT_EQ(ReadAll(root_ + "dst/a.txt"), "new");
  EXPECT_FALSE(QFileInfo::exists(root_ + "src"));
}

// An installation: the single files, index files, folders and a file that
// does not belong to the data.
void MakeInstallation(const QString& folder) {
  // The names are appended directly, so folder must end with a separator.
  WriteFile(folder + "Trailvex.dat", QByteArray(796, 'u'));
  WriteFile(folder + "Trailvex.his", "history");
  WriteFile(folder + "GPS_Map.jpg", "map");
  WriteFile(folder + "JVQData.idx", "master index");
  WriteFile(folder + "Anna.idx", "anna index");
  WriteFile(folder + "Datas/tour1.kvq", "tour 1");
  WriteFile(folder + "Datas/Anna/tour2.kvq", "tour 2");
  WriteFile(folder + "Datas/datapic/p.jpg", "preview");
  // Connect and Exporte are expected below the work folder, while Datas and the index files go to
  // the data folder.
  WriteFile(folder + "Connect/c.txt", "connect");
  WriteFile(folder + "Exporte/e.gpx", "export");
  WriteFile(folder + "KMZ/k.kmz", "kmz");
  WriteFile(folder + "program.bin", "not data");
}

TEST_F(DataFoldersTest, MovingAnInstallationKeepsEveryFile) {
  const QString source = root_ + "old/";
  MakeInstallation(source);
  const auto before = Tree(source);

  ASSERT_TRUE(MoveDataFolder(source, root_ + "data", root_ + "work", 1));
  // Both targets are merged into one map, and program.bin is added from the source, where it must
  // stay. The result equals the first snapshot only if no file was lost, altered or added on the
  // way.
  QMap<QString, QByteArray> after = Tree(root_ + "data");
  const auto work = Tree(root_ + "work");
  for (auto it = work.cbegin(); it != work.cend(); ++it) after[it.key()] = it.value();
  after["program.bin"] = ReadAll(source + "program.bin");
  EXPECT_EQ(after, before);
  EXPECT_TRUE(QFileInfo::exists(root_ + "data/Datas/Anna/tour2.kvq"));
  EXPECT_TRUE(QFileInfo::exists(root_ + "work/Connect/c.txt"));
  // The source keeps only what does not belong to the data.
  EXPECT_EQ(Tree(source).keys(), QStringList{"program.bin"});
  // Tree would not show an empty folder left behind, so its removal is checked by itself.
  EXPECT_FALSE(QFileInfo::exists(source + "Connect"));
  EXPECT_TRUE(dialogs_.questions.isEmpty());
}

TEST_F(DataFoldersTest, CopyingAnInstallationLeavesTheSource) {
  const QString source = root_ + "old/";
  MakeInstallation(source);
  const auto before = Tree(source);
  ASSERT_TRUE(MoveDataFolder(source, root_ + "data", root_ + "work", 2));
  EXPECT_EQ(Tree(source), before);
  EXPECT_EQ(ReadAll(root_ + "data/Anna.idx"), "anna index");
  EXPECT_EQ(ReadAll(root_ + "data/Datas/datapic/p.jpg"), "preview");
  EXPECT_EQ(ReadAll(root_ + "work/Exporte/e.gpx"), "export");
  EXPECT_FALSE(QFileInfo::exists(root_ + "data/program.bin"));
}

TEST_F(DataFoldersTest, IndexFilesGoOnlyWithTheMasterIndex) {
  const QString source = root_ + "old/";
  WriteFile(source + "Trailvex.dat", "users");
  // There is no JVQData.idx here. The call still succeeds and takes Trailvex.dat along, but
  // Anna.idx is not copied without the master index.
  WriteFile(source + "Anna.idx", "anna index");
  ASSERT_TRUE(MoveDataFolder(source, root_ + "data", root_ + "work", 2));
  EXPECT_EQ(ReadAll(root_ + "data/Trailvex.dat"), "users");
  EXPECT_FALSE(QFileInfo::exists(root_ + "data/Anna.idx"));
}

TEST_F(DataFoldersTest, MovingOntoAnExistingInstallationAsksFirst) {
  const QString source = root_ + "old/";
  MakeInstallation(source);
  const auto before = Tree(source);
  ASSERT_TRUE(WriteFile(root_ + "data/Trailvex.dat", "the other installation"));
  dialogs_.answers.enqueue(DialogAnswer::No);
  EXPECT_FALSE(MoveDataFolder(source, root_ + "data", root_ + "work", 1));
  EXPECT_EQ(ReadAll(root_ + "data/Trailvex.dat"), "the other installation");
  EXPECT_EQ(Tree(source), before);
  // Not even the work folder may exist after No, so the question has to come before the first
  // change on disk.
  EXPECT_FALSE(QFileInfo::exists(root_ + "work"));
  ASSERT_EQ(dialogs_.questions.size(), 1);
}

TEST_F(DataFoldersTest, AFailedCopyLeavesTheWholeSource) {
  const QString source = root_ + "old/";
  MakeInstallation(source);
  const auto before = Tree(source);
  // The map picture cannot be written: a folder stands where it would go.
  QDir().mkpath(root_ + "data/GPS_Map.jpg/x");
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  EXPECT_FALSE(MoveDataFolder(source, root_ + "data", root_ + "work", 1));
  // Operation 1 is a move, so nothing may be removed from the source until the whole copy has
  // succeeded.
  EXPECT_EQ(Tree(source), before);
  EXPECT_FALSE(dialogs_.messages.isEmpty());
}

TEST_F(DataFoldersTest, ProfileFolderGoesAlongWithBitTwo) {
  const QString source = root_ + "old/";
  MakeInstallation(source);
  ASSERT_TRUE(WriteFile(root_ + "profiles/Runde.kvq", "profile"));
  // Both options name the same folder here; the next test sets them apart. Adding 4 to the
  // operation takes the profiles along into "KVQ Dateien" below the work folder, and as 1 moves,
  // their old folder must be gone afterwards.
  Options.ProfileFolder = root_ + "profiles/";
  Options.ProfileFolder2 = root_ + "profiles/";
  ASSERT_TRUE(MoveDataFolder(source, root_ + "data", root_ + "work", 1 | 4));
  EXPECT_EQ(ReadAll(root_ + "work/KVQ Dateien/Runde.kvq"), "profile");
  EXPECT_FALSE(QFileInfo::exists(root_ + "profiles"));
}

TEST_F(DataFoldersTest, EveryUsersProfileFilesGoAlong) {
  // Anna is the current user: her profile folder is a sub-folder of the base
  // profile folder, which goes along whole.
  const QString source = root_ + "old/";
  MakeInstallation(source);
  ASSERT_TRUE(WriteFile(root_ + "profiles/Master.kvq", "master's"));
  ASSERT_TRUE(WriteFile(root_ + "profiles/Anna/Anna.kvq", "anna's"));
  Options.ProfileFolder2 = root_ + "profiles/";
  Options.ProfileFolder = root_ + "profiles/Anna/";
  ASSERT_TRUE(MoveDataFolder(source, root_ + "data", root_ + "work", 2 | 4));
  EXPECT_EQ(ReadAll(root_ + "work/KVQ Dateien/Master.kvq"), "master's");
  EXPECT_EQ(ReadAll(root_ + "work/KVQ Dateien/Anna/Anna.kvq"), "anna's");
  // Anna's file keeps its place relative to ProfileFolder2. Handling her folder as a second source
  // would also put the file directly into "KVQ Dateien".
  EXPECT_FALSE(QFileInfo::exists(root_ + "work/KVQ Dateien/Anna.kvq"));
}

TEST_F(DataFoldersTest, AFailedCopyTakesBackWhatItMadeAndSaysWhichFile) {
  const QString source = root_ + "old/";
  MakeInstallation(source);
  const auto sourceBefore = Tree(source);
  // The target holds files of its own; one of them is replaced by the copy.
  ASSERT_TRUE(WriteFile(root_ + "data/Trailvex.dat", "the target's users"));
  ASSERT_TRUE(WriteFile(root_ + "data/datas/mine.kvq", "already there"));
  const auto targetBefore = Tree(root_ + "data");

  // The bytes the whole copy needs, then a disk that fills up at points
  // along the way.
  WriteBudgetGuard budget;
  {
    QTemporaryDir other;
    // A trial run into a throwaway folder measures the need: what is missing from the budget
    // afterwards is what the copy has written. It must be a copy and not a move, because the loop
    // below needs the source intact.
    budget.Set(1 << 30);
    ASSERT_TRUE(MoveDataFolder(source, other.path() + "/data", other.path() + "/work", 2));
  }
  const qint64 needed = (1 << 30) - WriteBudgetForTests();
  // The largest fixed budget below is 810, so the need must lie above it or that round would
  // succeed instead of failing.
  ASSERT_GT(needed, 820);
  // 0 stops the first write, 796 is exactly the size of Trailvex.dat, and needed - 1 falls one
  // byte short of a complete copy, when nearly everything has to be taken back.
  for (const qint64 b : {qint64(0), qint64(5), qint64(796), qint64(810), needed / 2, needed - 1}) {
    SCOPED_TRACE(b);
    dialogs_.messages.clear();
    // Each round needs a new Yes, since the round before has put the target's own Trailvex.dat
    // back and the question comes up again.
    dialogs_.answers.enqueue(DialogAnswer::Yes);  // overwrite
    budget.Set(b);
    EXPECT_FALSE(MoveDataFolder(source, root_ + "data", root_ + "work", 1));
    budget.Set(-1);
    EXPECT_EQ(Tree(root_ + "data"), targetBefore);
    // The work folder did not exist before the call, so undoing the copy includes removing the
    // folder itself.
    EXPECT_FALSE(QFileInfo::exists(root_ + "work"));
    EXPECT_EQ(Tree(source), sourceBefore);
    ASSERT_EQ(dialogs_.messages.size(), 1);
    const QString text = dialogs_.messages[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("Die Datei '") + QDir::toNativeSeparators(source))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Speicherplatz"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Das Ziel ist unverändert"))) << text.toStdString();
  }
}

TEST_F(DataFoldersTest, BadFlagsAndOverlappingTargetsDoNothing) {
  const QString source = root_ + "old/";
  MakeInstallation(source);
  const auto before = Tree(source);
  // 3 asks for copy and move at once, and 4 names the profiles without saying which of the two to
  // do. The next two calls use the source as data folder and then as work folder.
  EXPECT_FALSE(MoveDataFolder(source, root_ + "data", root_ + "work", 3));
  EXPECT_FALSE(MoveDataFolder(source, root_ + "data", root_ + "work", 4));
  EXPECT_FALSE(MoveDataFolder(source, source, root_ + "work", 1));
  EXPECT_FALSE(MoveDataFolder(source, root_ + "data", source, 1));
  EXPECT_EQ(Tree(source), before);
  // The last call had a usable data folder and only its work folder was wrong, so both must be
  // checked before either is created.
  EXPECT_FALSE(QFileInfo::exists(root_ + "data"));
}

TEST_F(DataFoldersTest, ExistingTargetFoldersAreFoundInAnyCase) {
  const QString source = root_ + "old/";
  MakeInstallation(source);
  ASSERT_TRUE(WriteFile(root_ + "data/datas/mine.kvq", "already there"));
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  ASSERT_TRUE(MoveDataFolder(source, root_ + "data", root_ + "work", 2));
  // On a file system that distinguishes case, a second folder Datas would appear beside datas and
  // split the tours between them. The existing folder is used instead and its own file stays.
  EXPECT_FALSE(QFileInfo::exists(root_ + "data/Datas"));
  EXPECT_EQ(ReadAll(root_ + "data/datas/tour1.kvq"), "tour 1");
  EXPECT_EQ(ReadAll(root_ + "data/datas/mine.kvq"), "already there");
}

// ---- CicloTour take-over ------------------------------------------------------------

TEST_F(DataFoldersTest, CicloTourTakeOver) {
  const QString ciclo = root_ + "ciclo/";
  WriteFile(ciclo + "ciclotour.dat", "ciclo users");
  WriteFile(ciclo + "ciclodata.idx", "ciclo index");
  WriteFile(ciclo + "Other.idx", "other index");
  WriteFile(ciclo + "Datas/t1.cpr", "tour");
  const QString base = root_ + "base/";
  WriteFile(base + "Trailvex.dat", "own users");
  WriteFile(base + "Jvqdata.idx", "own index");
  WriteFile(base + "JVQData.old", "older index");
  WriteFile(base + "datas/t1.cpr", "own tour");
  // The single files go to BaseFolder and the tours to DatasFolder, so both have to be set before
  // the call.
  Options.BaseFolder = base;
  Options.DatasFolder = base + "datas/";

  dialogs_.answers.enqueue(DialogAnswer::Yes);
  EXPECT_EQ(ImportCicloTourDatabase(ciclo), 16);
  EXPECT_EQ(ReadAll(base + "Trailvex.dat"), "ciclo users");
  EXPECT_EQ(ReadAll(base + "Trailvex.dat.bak"), "own users");
  EXPECT_EQ(ReadAll(base + "JVQData.idx"), "ciclo index");
  // The replaced index is kept as an .old file. JVQData.old is already taken by an older one, so
  // the name moves on to JVQData_1.old and neither backup is lost.
  EXPECT_EQ(ReadAll(base + "JVQData.old"), "older index");
  EXPECT_EQ(ReadAll(base + "JVQData_1.old"), "own index");
  // The own index was spelled Jvqdata.idx and must be recognised in that case too; otherwise two
  // index files would stand side by side.
  EXPECT_FALSE(QFileInfo::exists(base + "Jvqdata.idx"));
  EXPECT_FALSE(QFileInfo::exists(base + "ciclodata.idx"));
  EXPECT_EQ(ReadAll(base + "Other.idx"), "other index");
  EXPECT_EQ(ReadAll(base + "datas/t1.cpr"), "tour");
  EXPECT_EQ(ReadAll(base + "datas/t1.cpr.bak"), "own tour");
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(DataFoldersTest, CicloTourTakeOverNeedsBothFilesAndAYes) {
  const QString ciclo = root_ + "ciclo/";
  WriteFile(ciclo + "ciclotour.dat", "ciclo users");
  Options.BaseFolder = root_ + "base/";
  // With ciclodata.idx missing the call ends with a message and 0, before the user is asked
  // anything.
  EXPECT_EQ(ImportCicloTourDatabase(ciclo), 0);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text,
            "Es wurde keine CicloTour-Datenbank gefunden.\r\n"
            "Eine Konvertierung/Datenbankübernahme ist daher nicht möglich!");
  EXPECT_TRUE(dialogs_.questions.isEmpty());

  // The index is found in capitals as well: this time the question comes up, and No leaves the
  // base folder without a Trailvex.dat.
  WriteFile(ciclo + "CICLODATA.IDX", "ciclo index");
  dialogs_.answers.enqueue(DialogAnswer::No);
  EXPECT_EQ(ImportCicloTourDatabase(ciclo), 0);
  EXPECT_EQ(dialogs_.questions.size(), 1);
  EXPECT_FALSE(QFileInfo::exists(root_ + "base/Trailvex.dat"));

  // Without the folder browser nothing is chosen.
  EXPECT_EQ(ImportCicloTourDatabase(), 0);
  // The count still stems from the call before, so this one gave up without asking.
  EXPECT_EQ(dialogs_.questions.size(), 1);
}

}  // namespace
