/*
 * Checks the helpers that find, name, list, recover, delete and open files, against real files in
 * a temporary folder. The fixture points the folders in the global Options into that tree before a
 * test and puts the globals back afterwards; a test creates its files with Make and compares full
 * paths. Many cases hold the helpers to Windows habits on a file system that may tell upper from
 * lower case: names match in either case, and backslashes separate folders. Programs are not
 * started, because a recording shell stands in for the real one.
 */
#include "model/file_utils.h"
#include "support/options_guard.h"
#include "support/test_files.h"

#include "model/options.h"
#include "platform/atomic_file.h"
#include "platform/file_lock.h"
#include "platform/shell.h"

#include <gtest/gtest.h>
#include <zlib.h>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <optional>

// Must stay outside the unnamed namespace: GoogleTest finds PrintTo through the namespace of its
// argument's type, and QString lives in the global one.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

QByteArray Deflated(const QByteArray& text) {
  // Goes in as the room available and comes back from compress2 as the bytes used; the resize
  // below then cuts off the unused rest.
  uLongf size = compressBound(text.size());
  QByteArray out(static_cast<int>(size), '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.constData()), text.size(),
            9);
  out.resize(static_cast<int>(size));
  return out;
}

// Installs itself as the shell service for as long as it lives, so a local variable covers exactly
// one test. It notes each request, also those it answers with failure.
class RecordingShell : public ShellService {
 public:
  RecordingShell() { SetShellService(this); }
  ~RecordingShell() override { SetShellService(nullptr); }
  bool OpenDocument(const QString& path) override {
    opened << path;
    return openSucceeds;
  }
  bool OpenUrl(const QUrl& url) override { return false; }
  bool StartDetached(const QString&, const QStringList&) override { return false; }
  QString FindExecutable(const QString& name) override {
    asked << name;
    // A program counts as installed only if the test has put its name into programs.
    return programs.contains(name) ? "/usr/bin/" + name : QString();
  }
  QStringList opened, asked, programs;
  bool openSucceeds = true;
};

// The data tree of one test, with the folders of Options pointing into it.
class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    // Set up before the first change to Options below and released in TearDown; the optional
    // allows both moments to be chosen.
    settings_.emplace();
    savedSnapshots_ = SnapshotFolders;
    savedExternal_ = ExternalDataFolders;
    // Ends in a slash because the tests append relative names directly.
    root_ = temp_.path() + "/";
    Options.BaseFolder = root_ + "base/";
    Options.ProfileFolder = root_ + "base/Datas/";
    Options.PictureFolder = root_ + "pictures/";
    Options.PreviewFolder = root_ + "base/Preview/";
    Options.MapPictureFolder = root_ + "base/Maps/";
    Options.KmzFolder = root_ + "base/Kmz/";
    // The base folder comes into being as a parent of these. Its temporary folder is left out, so
    // tests that need it create it through Make.
    for (const QString& folder : {Options.ProfileFolder, Options.PictureFolder, Options.PreviewFolder,
                                  Options.MapPictureFolder, Options.KmzFolder})
      ASSERT_TRUE(QDir().mkpath(folder));
    // Emptied so that folders configured elsewhere are not searched and cannot supply a match.
    SnapshotFolders.clear();
    ExternalDataFolders.clear();
  }
  void TearDown() override {
    settings_.reset();
    SnapshotFolders = savedSnapshots_;
    ExternalDataFolders = savedExternal_;
  }
  // Callers pass paths whose folders do not exist yet and rely on WriteFile to create them. A
  // failure is noted with EXPECT, because ASSERT cannot be used in a function that returns a
  // value.
  QString Make(const QString& relative, const QByteArray& data = "x") {
    const QString path = root_ + relative;
    EXPECT_TRUE(WriteFile(path, data)) << qPrintable(path);
    return path;
  }

  QTemporaryDir temp_;
  QString root_;
  std::optional<OptionsGuard> settings_;
  QStringList savedSnapshots_, savedExternal_;
};

// Appends a forward slash despite its name, and only where neither kind of separator ends the
// path. An empty path stays empty, since a lone slash would mean the root folder.
TEST(IncludeBackslash, Table) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"", ""}, {"/a/b", "/a/b/"}, {"/a/b/", "/a/b/"}, {"C:\\x\\", "C:\\x\\"}, {"x", "x/"}};
  for (const auto& c : cases) EXPECT_EQ(IncludeBackslash(c.in), QString(c.out)) << c.in;
}

// Only the part after the last separator counts, bare or with .exe. A folder of that name, shown
// by the trailing slash, does not qualify, nor does another extension.
TEST(IsGpsBabelTool, FileNameInAnyCaseWithEitherSeparator) {
  const struct {
    const char* path;
    bool gpsBabel;
  } cases[] = {{"/usr/bin/gpsbabel", true},
               {"C:\\Programme\\GPSBabel\\GPSBABEL.EXE", true},
               {"GpsBabel", true},
               {"gpsbabel.exe", true},
               {"/opt/G7ToWin/g7towin.exe", false},
               {"/usr/local/bin/gpsbabel.sh", false},
               {"/usr/bin/gpsbabel/", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsGpsBabelTool(QString::fromUtf8(c.path)), c.gpsBabel) << c.path;
}

// Parts found on disk take the spelling they have there, and from the first missing one on the
// text stays as given. Dot parts are resolved, so LONG/./tree/../Tree becomes Long/Tree, and a
// relative name is completed from the current folder.
TEST_F(FileUtilsTest, ToLongPathNameSpellsExistingPartsAsOnDisk) {
  Make("Long/Tree/Tour.kvq");
  EXPECT_EQ(ToLongPathName(root_ + "long/tree/tour.KVQ"), root_ + "Long/Tree/Tour.kvq");
  EXPECT_EQ(ToLongPathName(root_ + "LONG/./tree/../Tree/new/File.x"), root_ + "Long/Tree/new/File.x");
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(root_ + "Long"));
  EXPECT_EQ(ToLongPathName("TREE/TOUR.kvq"), root_ + "Long/Tree/Tour.kvq");
  // The current folder belongs to the whole process; left inside the temporary tree it would
  // affect later tests.
  QDir::setCurrent(before);
  EXPECT_EQ(ToLongPathName(""), QString());
}

TEST_F(FileUtilsTest, UniqueFileNameCountsUp) {
  const QString tour = Make("gps/Tour.gpx");
  EXPECT_EQ(UniqueFileName(root_ + "gps/Other.gpx", false), root_ + "gps/Other.gpx");
  EXPECT_EQ(UniqueFileName(tour, false), root_ + "gps/Tour_1.gpx");
  Make("gps/TOUR_1.GPX");  // taken whatever the case
  EXPECT_EQ(UniqueFileName(tour, false), root_ + "gps/Tour_2.gpx");
  Make("gps/NoExt");
  EXPECT_EQ(UniqueFileName(root_ + "gps/NoExt", false), root_ + "gps/NoExt_1");

  Make("base/Datas/CP_1.kvq");
  // With true, the bare name is looked up in the profile folder. An existing number is not counted
  // on but gets a suffix of its own: CP_1 becomes CP_1_1.
  EXPECT_EQ(UniqueFileName("CP_1.kvq", true), Options.ProfileFolder + "CP_1_1.kvq");
  EXPECT_EQ(UniqueFileName("CP_2.kvq", true), Options.ProfileFolder + "CP_2.kvq");
}

TEST_F(FileUtilsTest, UniqueFileNameGivesUpWhenEveryNumberIsTaken) {
  const QString tour = Make("full/Tour.gpx");
  // Leaves exactly one number free, the highest, to show that the limit itself may still be used.
  // Once that is taken too, the answer is an empty name, which callers must check for.
  for (int n = 1; n < kMaxUniqueNumber; ++n) Make(QString("full/Tour_%1.gpx").arg(n));
  EXPECT_EQ(UniqueFileName(tour, false), root_ + QString("full/Tour_%1.gpx").arg(kMaxUniqueNumber));
  Make(QString("full/Tour_%1.gpx").arg(kMaxUniqueNumber));
  EXPECT_EQ(UniqueFileName(tour, false), QString());
}

// The base is limited to 16 characters including the suffix: 16 letters alone, 14 with _1, 13 with
// _10. The source's folder is dropped and its extension becomes .kvq.
TEST_F(FileUtilsTest, UniqueProfileFileNameCutsTheBase) {
  const QString name = "/somewhere/ABCDEFGHIJKLMNOPQRST.gpx";  // base of 20 characters
  EXPECT_EQ(UniqueProfileFileName(name), Options.ProfileFolder + "ABCDEFGHIJKLMNOP.kvq");
  Make("base/Datas/ABCDEFGHIJKLMNOP.kvq");
  EXPECT_EQ(UniqueProfileFileName(name), Options.ProfileFolder + "ABCDEFGHIJKLMN_1.kvq");
  // Takes the one-digit numbers for the 14-letter base; the two-digit suffix then costs one more
  // letter.
  for (int n = 1; n <= 9; ++n) Make(QString("base/Datas/ABCDEFGHIJKLMN_%1.kvq").arg(n));
  EXPECT_EQ(UniqueProfileFileName(name), Options.ProfileFolder + "ABCDEFGHIJKLM_10.kvq");
  EXPECT_EQ(UniqueProfileFileName("C:\\Import\\Short.hrm"), Options.ProfileFolder + "Short.kvq");
}

TEST_F(FileUtilsTest, UniqueProfileFileNameGivesUpWhenEveryNumberIsTaken) {
  Make("base/Datas/Ride.kvq");
  for (int n = 1; n <= kMaxUniqueNumber; ++n) Make(QString("base/Datas/Ride_%1.kvq").arg(n));
  EXPECT_EQ(UniqueProfileFileName("Ride.hrm"), QString());
}

// The mode chooses where to look: 0 in the profile folder, 1 in the temporary folder, 2 in the
// picture folders; 3 finds nothing here. The name is both input and output, and a hit replaces it
// with the path as spelled on disk.
TEST_F(FileUtilsTest, LocateFileModes) {
  const QString inProfiles = Make("base/Datas/Tour.kvq");
  const QString inTemp = Make("base/Temp/Pic.jpg");

  QString name = inProfiles;
  EXPECT_TRUE(LocateFile(name, 7));  // an existing name needs no mode
  EXPECT_EQ(name, inProfiles);

  name = "C:\\Old\\Tours\\TOUR.kvq";
  EXPECT_TRUE(LocateFile(name, 0));
  EXPECT_EQ(name, inProfiles);
  // A miss in mode 0 still rewrites the name to the place in the profile folder where the file
  // would belong, whereas modes 2 and 3 leave it as it was.
  name = "C:\\Old\\Missing.kvq";
  EXPECT_FALSE(LocateFile(name, 0));
  EXPECT_EQ(name, Options.ProfileFolder + "Missing.kvq");

  name = "D:\\x\\pic.jpg";
  EXPECT_TRUE(LocateFile(name, 1));
  EXPECT_EQ(name, inTemp);
  name = "D:\\x\\nothing.jpg";
  EXPECT_FALSE(LocateFile(name, 1));
  EXPECT_TRUE(name.endsWith("/nothing.jpg"));

  name = "D:\\x\\nothing.jpg";
  EXPECT_FALSE(LocateFile(name, 3));
  EXPECT_EQ(name, "D:\\x\\nothing.jpg");
}

TEST_F(FileUtilsTest, LocateFileSearchesSnapshotFoldersInOrder) {
  // The first folder exists but lacks the file, and the third has it as well, so a hit in the
  // second shows that the list's order decides. The entries work with or without a closing slash.
  SnapshotFolders << root_ + "snap1" << root_ + "snap2/" << root_ + "snap3";
  QDir().mkpath(root_ + "snap1");
  const QString second = Make("snap2/Shot.jpg");
  Make("snap3/Shot.jpg");

  QString name = "E:\\Bilder\\Shot.jpg";
  EXPECT_TRUE(LocateFile(name, 2));
  EXPECT_EQ(name, second);

  // The picture folder comes before the listed ones: its copy now wins although snap2 still holds
  // one.
  const QString inPictures = Make("pictures/Shot.jpg");
  name = "Shot.jpg";
  EXPECT_TRUE(LocateFile(name, 2));
  EXPECT_EQ(name, inPictures);

  name = "E:\\Bilder\\None.jpg";
  EXPECT_FALSE(LocateFile(name, 2));
  EXPECT_EQ(name, "E:\\Bilder\\None.jpg");
}

// The older extension is tried only for a missing .kvq, so Both.kvq wins over Both.crp and a
// missing .gpx stays missing. Case and a trailing blank in the extension do not matter, and a
// failed search leaves the name alone.
TEST_F(FileUtilsTest, LocateProfileFileTriesCrp) {
  const QString crp = Make("base/Datas/Old.crp");
  const QString kvq = Make("base/Datas/Both.kvq");
  Make("base/Datas/Both.crp");
  const struct {
    QString in;
    bool found;
    QString out;
  } cases[] = {
      {Options.ProfileFolder + "Old.kvq", true, crp},
      {Options.ProfileFolder + "Old.KVQ ", true, crp},
      {Options.ProfileFolder + "Both.kvq", true, kvq},
      {Options.ProfileFolder + "None.kvq", false, Options.ProfileFolder + "None.kvq"},
      {Options.ProfileFolder + "Old.gpx", false, Options.ProfileFolder + "Old.gpx"},
  };
  for (const auto& c : cases) {
    QString name = c.in;
    EXPECT_EQ(LocateProfileFile(name), c.found) << qPrintable(c.in);
    EXPECT_EQ(name, c.out);
  }
}

// A candidate needs the target's base name and compressed contents with the profile's header. The
// .bak matches by name only and must be passed over, and Tourist merely begins with the same
// letters.
TEST_F(FileUtilsTest, RecoverProfileFileMovesOnlyACompressedProfile) {
  const QByteArray profile = Deflated("TrailvexDatas\r\n105\r\n");
  const QString target = Options.ProfileFolder + "Tour.kvq";
  const QString junk = Make("base/Datas/Tour.bak", Deflated("something else\r\n"));
  Make("base/Datas/Tour.tmp", profile);
  Make("base/Datas/Tourist.tmp", profile);  // another base name

  QString found = "unchanged";
  RecoverProfileFile(target, found);
  EXPECT_EQ(found, target);
  EXPECT_EQ(ReadAll(target), profile);
  // The file is moved, not copied, so nothing is left under the old name.
  EXPECT_FALSE(QFileInfo::exists(Options.ProfileFolder + "Tour.tmp"));
  EXPECT_EQ(ReadAll(junk), Deflated("something else\r\n"));
  EXPECT_TRUE(QFileInfo::exists(Options.ProfileFolder + "Tourist.tmp"));
}

// The second argument reports the first file with a matching base name even when nothing is moved,
// and it is left alone when there is no match. A caller must therefore not take a changed name as
// proof of a recovery.
TEST_F(FileUtilsTest, RecoverProfileFileLeavesOtherFiles) {
  const QString target = Options.ProfileFolder + "Ride.kvq";
  QString found = "unchanged";
  RecoverProfileFile(target, found);
  EXPECT_EQ(found, "unchanged");

  // Plain text and unrelated compressed data are never moved.
  const QString plain = Make("base/Datas/Ride.txt", "TrailvexDatas\r\n105\r\n");
  const QString other = Make("base/Datas/ride.zz", Deflated("Hello\r\n"));
  RecoverProfileFile(target, found);
  EXPECT_EQ(found, plain);  // the first match
  EXPECT_TRUE(QFileInfo::exists(other));
  EXPECT_FALSE(QFileInfo::exists(target));
  EXPECT_TRUE(QFileInfo::exists(plain));

  // An existing file at the target is never overwritten.
  const QByteArray profile = Deflated("TrailvexDatas\r\n105\r\n");
  // A proper profile this time, so the existing target is the only thing that keeps it from being
  // moved.
  const QString candidate = Make("base/Datas/Ride.aaa", profile);
  Make("base/Datas/Ride.kvq", "keep me");
  RecoverProfileFile(target, found);
  EXPECT_EQ(ReadAll(target), "keep me");
  EXPECT_EQ(ReadAll(candidate), profile);
  EXPECT_EQ(found, candidate);
}

TEST_F(FileUtilsTest, FindFilesUsesWindowsWildcards) {
  Make("list/a.TXT");
  Make("list/b.txt");
  Make("list/c.kml");
  Make("list/noext");
  Make("list/.hidden.txt");
  // The old entry shows that the list is replaced, not added to; a missing folder leaves it empty.
  QStringList list{"stale"};
  const QString folder = root_ + "list/";
  FindFiles(list, folder, "*.txt");
  EXPECT_EQ(list, (QStringList{folder + ".hidden.txt", folder + "a.TXT", folder + "b.txt"}));
  FindFiles(list, folder, "?.k*");
  EXPECT_EQ(list, QStringList{folder + "c.kml"});
  // As on Windows, this pattern also matches names without a dot. The five files plus the two
  // folder entries make 7, so callers have to expect names that are not files.
  FindFiles(list, folder, "*.*");
  EXPECT_EQ(list.size(), 7);  // everything, "." and ".." included
  EXPECT_TRUE(list.contains(folder + "noext"));
  EXPECT_TRUE(list.contains(folder + ".."));
  FindFiles(list, root_ + "missing/", "*");
  EXPECT_TRUE(list.isEmpty());
}

TEST_F(FileUtilsTest, ListSubfoldersBreadthThenDepth) {
  const QString top = root_ + "tree";
  for (const char* folder : {"a/a2/x", "a/a1", "b/b1", ".hidden"}) QDir().mkpath(top + "/" + folder);
  Make("tree/file.txt");
  // A link to a folder is neither listed nor entered; following it would bring up the contents of
  // a a second time.
  ASSERT_TRUE(QFile::link(top + "/a", top + "/b/loop"));
  QStringList lines{"kept"};
  ListSubfolders(top + "/", lines);
  // A folder's direct subfolders come first as a block, then the tree below each in turn, so
  // a/a2/x stands before b/b1. Results are added behind what the list already holds.
  EXPECT_EQ(lines, (QStringList{"kept", top + "/.hidden", top + "/a", top + "/b", top + "/a/a1", top + "/a/a2",
                                top + "/a/a2/x", top + "/b/b1"}));
}

// The folder is given by the second argument or, where that is empty, taken from the file path in
// the first; that file need not exist. Hidden files count as entries, and missing or empty names
// give false.
TEST_F(FileUtilsTest, FolderHasEntriesKeepsTheCurrentFolder) {
  const QString before = QDir::currentPath();
  QDir().mkpath(root_ + "empty");
  Make("full/.only-hidden");
  EXPECT_FALSE(FolderHasEntries("", root_ + "empty"));
  EXPECT_TRUE(FolderHasEntries("", root_ + "full"));
  EXPECT_TRUE(FolderHasEntries(root_ + "FULL/anything.kvq", ""));
  EXPECT_FALSE(FolderHasEntries(root_ + "empty/x", ""));
  EXPECT_FALSE(FolderHasEntries("", root_ + "missing"));
  EXPECT_FALSE(FolderHasEntries("", ""));
  EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(FileUtilsTest, PatternsAndSizes) {
  Make("p/Track.gpx", "12345");
  Make("p/b.hrm", "");
  QDir().mkpath(root_ + "p/sub.gpx");
  const struct {
    QString name;
    bool exists;
    qint64 size;
  } cases[] = {
      {root_ + "p/Track.gpx", true, 5},   {root_ + "p/track.GPX", true, 5},
      {root_ + "p/*.gpx", true, 5},       {root_ + "p/T?ack.*", true, 5},
      {root_ + "p/b.hrm", true, 0},       {root_ + "p/*.kml", false, -1},
      {root_ + "p/sub.gpx", true, -1},    {root_ + "q/*.gpx", false, -1},
      {root_ + "*/Track.gpx", false, -1}, {"", false, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileOrPatternExists(c.name), c.exists) << qPrintable(c.name);
    EXPECT_EQ(FileSizeByName(c.name), c.size) << qPrintable(c.name);
  }
}

TEST_F(FileUtilsTest, FindInProgramFoldersTakesTheFirstFolderHoldingEither) {
  // The empty entry must be skipped, and the blank in one folder's name must not split the path
  // into two arguments.
  ExternalDataFolders << "" << root_ + "ext1" << root_ + "ext two/" << root_ + "ext3";
  QDir().mkpath(root_ + "ext1");
  const QString second = Make("ext two/09052401.hrm");
  Make("ext3/Tour.hrm");
  QStringList arguments{"-open"};
  // The order of folders outweighs the order of names: the second name in an earlier folder beats
  // the first name in ext3. The path found is added after the arguments already there.
  EXPECT_TRUE(FindInProgramFolders("Tour.hrm", "09052401.hrm", arguments));
  EXPECT_EQ(arguments, (QStringList{"-open", second}));

  const QString first = Make("ext1/Tour.hrm");
  arguments.clear();
  EXPECT_TRUE(FindInProgramFolders("Tour.hrm", "09052401.hrm", arguments));
  EXPECT_EQ(arguments, QStringList{first});

  arguments.clear();
  // The second name is empty, which must not count as found merely because the folder itself
  // exists.
  EXPECT_FALSE(FindInProgramFolders("None.hrm", "", arguments));
  EXPECT_TRUE(arguments.isEmpty());
}

TEST_F(FileUtilsTest, ZipFileKindTable) {
  const struct {
    const char* name;
    QByteArray data;
    int kind;
  } cases[] = {
      {"a.zip", QByteArray("PK\x03\x04rest", 8), 1},
      {"a.hrz", "plain text", 2},
      {"b.HRZ", QByteArray("PK\x03\x04", 4), 2},
      {"c.txt", "plain text", 0},
      {"d.zip", "", 0},
      {"e.hrz", "", 0},
      {"f.zip", "PK", 0},
  };
  for (const auto& c : cases) {
    const QString path = Make(QString("z/") + c.name, c.data);
    EXPECT_EQ(ZipFileKind(path), c.kind) << c.name;
  }
  EXPECT_EQ(ZipFileKind(root_ + "z/missing.hrz"), 0);
}

TEST(ClipboardFileName, FirstLocalFile) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  auto put = [&](const QList<QUrl>& urls) {
    // Not deleted here, because the clipboard takes ownership in setMimeData.
    auto* data = new QMimeData;
    data->setUrls(urls);
    clipboard->setMimeData(data);
  };
  put({QUrl("https://example.org/a.gpx"), QUrl::fromLocalFile("/tmp/my tour.gpx"),
       QUrl::fromLocalFile("/tmp/second.gpx")});
  EXPECT_EQ(ClipboardFileName(), "/tmp/my tour.gpx");
  // With the slash this path has 301 characters and is refused; the next one has exactly 260 and
  // is the longest that the test expects to pass.
  put({QUrl::fromLocalFile("/" + QString(300, 'a'))});
  EXPECT_EQ(ClipboardFileName(), QString());
  put({QUrl::fromLocalFile("/" + QString(259, 'a'))});
  EXPECT_EQ(ClipboardFileName().size(), 260);
  clipboard->setText("just text");
  EXPECT_EQ(ClipboardFileName(), QString());
}

// The result tells whether something was deleted, so repeating a successful call gives false.
// Patterns and folder names match in either case, and a folder goes with everything in it.
TEST_F(FileUtilsTest, DeleteFilesSilentFilesFoldersPatterns) {
  const QString single = Make("del/one.kvq");
  Make("del/a.tmp");
  Make("del/B.TMP");
  const QString kept = Make("del/keep.txt");
  Make("del/sub/deep/x.txt");
  const QString outside = Make("outside/precious.txt");
  ASSERT_TRUE(QFile::link(root_ + "outside", root_ + "del/link"));

  EXPECT_TRUE(DeleteFilesSilent(single));
  EXPECT_FALSE(QFileInfo::exists(single));
  EXPECT_FALSE(DeleteFilesSilent(single));  // nothing there any more

  EXPECT_TRUE(DeleteFilesSilent(root_ + "del/*.tmp"));
  EXPECT_EQ(QDir(root_ + "del").entryList(QDir::Files), QStringList{"keep.txt"});
  EXPECT_FALSE(DeleteFilesSilent(root_ + "del/*.tmp"));

  EXPECT_TRUE(DeleteFilesSilent(root_ + "del/link"));  // the link, not its target
  EXPECT_TRUE(QFileInfo::exists(outside));

  EXPECT_TRUE(DeleteFilesSilent(root_ + "DEL/sub/"));
  EXPECT_FALSE(QFileInfo::exists(root_ + "del/sub"));
  EXPECT_TRUE(QFileInfo::exists(kept));

  // An empty or blank name, or a wildcard in the folder part, must delete nothing: such a request
  // could reach far more than one folder's files.
  EXPECT_FALSE(DeleteFilesSilent(""));
  EXPECT_FALSE(DeleteFilesSilent("  "));
  EXPECT_FALSE(DeleteFilesSilent(root_ + "*/keep.txt"));
  EXPECT_TRUE(QFileInfo::exists(kept));
}

TEST_F(FileUtilsTest, ClearTempFolderDeletesFilesAndSubFolders) {
  const QString before = QDir::currentPath();
  const QString sibling = Make("base/sibling.txt");
  const QString temp = root_ + "base/Temp";  // spelled differently from the default
  Make("base/Temp/a.kml");
  Make("base/Temp/.hidden");
  const QString readOnly = Make("base/Temp/locked.bmp");
  // Files without write permission have to go as well.
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
  const QString outside = Make("outside/precious.txt");
  // Links to a file and to a folder outside: clearing must remove the links and leave what they
  // point to.
  ASSERT_TRUE(QFile::link(outside, temp + "/link.txt"));
  ASSERT_TRUE(QFile::link(root_ + "outside", temp + "/folderlink"));
  // What an unpacked archive leaves: folders, nested deep.
  Make("base/Temp/sub/inner.txt");
  QString deep = "base/Temp/n";
  // Forty levels, so clearing must not stop at a small fixed depth.
  for (int i = 0; i < 40; ++i) deep += "/n";
  Make(deep + "/bild.bmp");

  // Without an argument the folder is derived from Options.BaseFolder. The folder itself goes too,
  // not only its contents.
  ClearTempFolder();
  EXPECT_EQ(QDir::currentPath(), before);
  EXPECT_TRUE(QFileInfo::exists(sibling));
  EXPECT_TRUE(QFileInfo::exists(outside));
  EXPECT_FALSE(QFileInfo::exists(temp));
  ClearTempFolder(temp);  // already gone: nothing happens
}

TEST_F(FileUtilsTest, ClearTempFolderSparesWhatAnotherWindowWorksOn) {
  const QString temp = root_ + "base/temp";
  Make("base/temp/old.kml");
  const QString busyFile = Make("base/temp/busy/member.kml");
  const QString endedFile = Make("base/temp/ended/member.kml");
  // The busy folder's window holds its lock; the ended one left its lock
  // file behind when it was ended.
  FileLock busy(temp + "/busy");
  ASSERT_TRUE(busy.tryAcquire());
  // Imitates the lock of a window that no longer runs: a process number beyond what Linux hands
  // out, with this machine as host. Such a folder must be cleared, unlike the one whose lock is
  // held.
  ASSERT_TRUE(WriteFile(LockFilePath(temp + "/ended"), "999999999\nx\n" + QSysInfo::machineHostName().toUtf8() + "\n"));
  // A temporary whose writer lives.
  AtomicFileWriter writer;
  ASSERT_TRUE(writer.open(temp + "/Seite.html"));

  ClearTempFolder(temp);
  EXPECT_TRUE(QFileInfo::exists(busyFile));
  EXPECT_TRUE(QFileInfo::exists(LockFilePath(temp + "/busy")));
  EXPECT_FALSE(QFileInfo::exists(endedFile));
  EXPECT_FALSE(QFileInfo::exists(temp + "/old.kml"));
  // Writing and committing can succeed only if the temporary behind the open writer outlived the
  // clearing.
  EXPECT_TRUE(writer.write("page"));
  EXPECT_TRUE(writer.commit()) << writer.errorString().toStdString();

  busy.release();
  // With the lock released and the page committed nothing is in use any more, so this pass removes
  // the whole folder.
  ClearTempFolder(temp);
  EXPECT_FALSE(QFileInfo::exists(temp));
}

TEST_F(FileUtilsTest, ClearTempFolderIgnoresRelativeFolders) {
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(root_));
  const QString file = Make("temp/a.txt");
  ClearTempFolder("temp");
  EXPECT_TRUE(QFileInfo::exists(file));
  // With an empty base folder the default path would be relative too and, from the current folder
  // set above, would hit the very file checked here.
  Options.BaseFolder.clear();
  ClearTempFolder();
  EXPECT_TRUE(QFileInfo::exists(file));
  QDir::setCurrent(before);
}

// One name leads to three files: the same name in the preview folder, an M put in front of it in
// the map folder, and the extension changed to .kmz in the third.
TEST_F(FileUtilsTest, DeleteTourPicturesRemovesTheThreeFiles) {
  const QString preview = Make("base/Preview/Tour.jpg");
  const QString map = Make("base/Maps/MTour.jpg");
  const QString kmz = Make("base/Kmz/Tour.kmz");
  const QString other = Make("base/Preview/Tour2.jpg");
  const QString escape = Make("base/Tour.jpg");
  DeleteTourPictures("Tour.jpg");
  EXPECT_FALSE(QFileInfo::exists(preview));
  EXPECT_FALSE(QFileInfo::exists(map));
  EXPECT_FALSE(QFileInfo::exists(kmz));
  EXPECT_TRUE(QFileInfo::exists(other));
  // Seen from the preview folder, the unshortened path would lead to the Tour.jpg in the base
  // folder.
  DeleteTourPictures("../Tour.jpg");  // only the file name counts
  EXPECT_TRUE(QFileInfo::exists(escape));
}

TEST_F(FileUtilsTest, ShellOpenings) {
  RecordingShell shell;
  const QString pdf = Make("docs/Manual.pdf");
  // Follows the ShellExecute convention, where results above 32 mean success. A missing file gives
  // 0 without the shell being asked, which is why only two requests are logged below.
  EXPECT_GT(OpenWithAssociatedProgram(pdf), 32);
  EXPECT_EQ(OpenWithAssociatedProgram(root_ + "docs/none.pdf"), 0);
  shell.openSucceeds = false;
  EXPECT_EQ(OpenWithAssociatedProgram(pdf), 0);
  EXPECT_EQ(shell.opened, (QStringList{pdf, pdf}));

  shell.openSucceeds = true;
  shell.opened.clear();
  const QString kmz = Make("base/Kmz/Tour.kmz");
  EXPECT_FALSE(IsEarthPlusInstalled());
  OpenKmzInEarthViewer("Tour.kvq");
  EXPECT_TRUE(shell.opened.isEmpty());

  shell.programs << "googleearth";
  // The answer follows the change made since the first call, so a "not installed" must not be
  // remembered.
  EXPECT_TRUE(IsEarthPlusInstalled());
  // The profile's name is turned into the .kmz of the same base in the Kmz folder; the second call
  // finds no such file and opens nothing.
  OpenKmzInEarthViewer("Tour.kvq");
  OpenKmzInEarthViewer("Missing.kvq");
  EXPECT_EQ(shell.opened, QStringList{kmz});
}

TEST_F(FileUtilsTest, ReadOverlayColors) {
  std::array<int, 41> colors;
  // 99 is not a result the function gives here, so it shows that a missing file leaves the array
  // untouched.
  colors.fill(99);
  EXPECT_FALSE(ReadOverlayColors(colors));
  EXPECT_EQ(colors[0], 99);

  Make("base/TTVQColors.ini",
       "[Colors]\r\nTTQVColor0=2\r\nTTQVColor3=7\r\nttqvcolor4=4\r\nTTQVColor5=abc\r\n"
       "TTQVColor6=-1\r\nTTQVColor40=0\r\n[Other]\r\nTTQVColor1=3\r\n");
  EXPECT_TRUE(ReadOverlayColors(colors));
  // Entries that are absent, not a number or out of range become -1: 7 is refused while 4 is
  // taken. Key names match in either case, and the line for colour 1 does not count because it
  // stands in another section.
  const int expected[] = {2, -1, -1, -1, 4, -1, -1};
  for (int n = 0; n < 7; ++n) EXPECT_EQ(colors[n], expected[n]) << n;
  EXPECT_EQ(colors[39], -1);
  // The last of the 41 entries, which shows that the highest number is read as well.
  EXPECT_EQ(colors[40], 0);
}

}  // namespace
