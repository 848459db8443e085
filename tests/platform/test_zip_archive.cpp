/*
 * Tests packing and unpacking of ZIP archives, from harmless round trips to hostile names, links,
 * damaged members and archives that inflate enormously. Input comes from BuildArchive, which
 * drives QuaZip directly, from kept regression files, and from WriteBombArchive, while QuaZip also
 * serves to inspect what the packer wrote. The tests share a fixture whose temporary folder holds
 * archive and target, so a file written outside the target can be found by listing that folder.
 * Many tests check the return value, the list of extracted files, the error text and the disk
 * together, because a call may fail and still have extracted some members.
 */
#include "platform/system_error_text.h"
#include "platform/zip_archive.h"
#include "support/test_files.h"
#include "support/write_budget.h"
#include "support/zip_bombs.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include "support/test_paths.h"

// Makes failed comparisons print the text itself. GoogleTest finds this overload through QString's
// own namespace, the global one, so it has to stay outside the unnamed namespace below.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

struct Entry {
  QString name;
  QByteArray data;
  // Holds the file type bits as well as the permissions: 0120777 is a symbolic link.
  quint32 unixMode = 0;  // 0: a plain file
};

// Builds the archive by hand so that it can carry names no packer would write.
bool BuildArchive(const QString& path, const QList<Entry>& entries) {
  QuaZip zip(path);
  if (!zip.open(QuaZip::mdCreate)) return false;
  for (const Entry& entry : entries) {
    QuaZipNewInfo info(entry.name);
    // The upper 16 bits of the external attributes carry the Unix mode. With mode 0 the attributes
    // stay as QuaZipNewInfo set them.
    if (entry.unixMode) info.externalAttr = entry.unixMode << 16;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, info)) return false;
    file.write(entry.data);
    file.close();
  }
  zip.close();
  // Asked after close, because the central directory is only written then and can fail as well.
  return zip.getZipError() == 0;
}

class ZipArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    // Lies two levels below the temporary folder, so that names climbing one or two folders out of
    // the target still land where the tests can look for them. Neither level exists at the start.
    target_ = temp_.filePath("box/target");
    archive_ = temp_.filePath("in.zip");
  }
  QTemporaryDir temp_;
  QString target_;
  QString archive_;
};

// Both kinds of slash separate parts, and ".." is refused only as a whole part, so "a..b.txt" and
// "..txt" pass. It is refused even where the path would stay inside, as in "a\..\b.txt". Drive
// letters are refused with and without a slash after them, and so is an empty name.
TEST(ZipEntryName, Judgement) {
  const struct {
    const char* name;
    bool safe;
  } cases[] = {
      {"Manifest.txt", true},  {"sub/dir/a.kvq", true},
      {"sub\\win.kvq", true},  {"./here.txt", true},
      {"a..b.txt", true},      {"..txt", true},
      {"../evil.txt", false},  {"/abs.txt", false},
      {"..\\evil.txt", false}, {"a/../../evil.txt", false},
      {"a\\..\\b.txt", false}, {"C:\\drive.txt", false},
      {"c:evil.txt", false},   {"\\\\server\\x", false},
      {"..", false},           {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeZipEntryName(QString::fromUtf8(c.name)), c.safe) << c.name;
}

TEST_F(ZipArchiveTest, EscapingEntriesAreSkippedAndTheRestExtracted) {
  ASSERT_TRUE(BuildArchive(archive_, {{"good.txt", "good"},
                                      {"../evil.txt", "evil"},
                                      {"/abs.txt", "abs"},
                                      {"sub\\inner.txt", "inner"},
                                      {"sub/../../../evil2.txt", "evil2"},
                                      {"C:\\evil3.txt", "evil3"}}));
  // Listing judges nothing: all six names appear, the escaping ones included.
  ASSERT_EQ(ListZipEntries(archive_).size(), 6);

  QStringList extracted;
  QString error;
  // False means that not everything was extracted, not that nothing was. The two good members are
  // on the disk and in the list.
  EXPECT_FALSE(ExtractZipSafely(archive_, target_, &extracted, &error));
  EXPECT_EQ(ReadAll(target_ + "/good.txt"), "good");
  // The backslash in the member's name became a folder separator.
  EXPECT_EQ(ReadAll(target_ + "/sub/inner.txt"), "inner");
  QStringList expected{target_ + "/good.txt", target_ + "/sub/inner.txt"};
  EXPECT_EQ(extracted, expected);
  EXPECT_TRUE(error.contains("../evil.txt"));
  EXPECT_TRUE(error.contains("/abs.txt"));
  EXPECT_TRUE(error.contains("C:\\evil3.txt"));

  // Nothing anywhere above the target.
  for (const char* name : {"evil.txt", "evil2.txt", "abs.txt", "evil3.txt"}) {
    // Two levels are searched because the names climb differently far: "../evil.txt" would end in
    // box, while "sub/../../../evil2.txt" leaves sub, target and box and would end in the
    // temporary folder itself.
    EXPECT_FALSE(QFileInfo::exists(temp_.filePath(name))) << name;
    EXPECT_FALSE(QFileInfo::exists(temp_.filePath("box/") + name)) << name;
  }
  EXPECT_FALSE(QFileInfo::exists("/abs.txt"));
  const QStringList inTarget = QDir(target_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  EXPECT_EQ(inTarget, (QStringList{"good.txt", "sub"}));
}

TEST_F(ZipArchiveTest, CleanArchiveExtractsCompletely) {
  ASSERT_TRUE(BuildArchive(
      archive_, {{"Manifest.txt", "HWP$100\r\n"}, {"tours/", ""}, {"tours/a.kvq", QByteArray(100000, 'x')}}));
  QStringList extracted;
  // Preset so that the check below proves a successful run clears an old message.
  QString error = "old";
  EXPECT_TRUE(ExtractZipSafely(archive_, target_, &extracted, &error));
  EXPECT_TRUE(error.isEmpty());
  // The folder entry "tours/" is not listed; only files count as extracted.
  EXPECT_EQ(extracted, (QStringList{target_ + "/Manifest.txt", target_ + "/tours/a.kvq"}));
  EXPECT_EQ(ReadAll(target_ + "/tours/a.kvq"), QByteArray(100000, 'x'));
}

TEST_F(ZipArchiveTest, LinksNeverRedirectWrites) {
  const QString outside = temp_.filePath("outside");
  ASSERT_TRUE(QDir().mkpath(outside));
  ASSERT_TRUE(WriteFile(outside + "/victim.txt", "precious"));
  ASSERT_TRUE(QDir().mkpath(target_));
  // Two links already wait in the target, one to a folder and one to a file, and the archive
  // brings a third as a member. They are treated differently: a member below the linked folder is
  // refused, the file link gives way to a plain file, and the link member is not created.
  ASSERT_TRUE(QFile::link(outside, target_ + "/dirlink"));
  ASSERT_TRUE(QFile::link(outside + "/victim.txt", target_ + "/filelink.txt"));

  ASSERT_TRUE(BuildArchive(archive_, {{"dirlink/victim.txt", "through a folder link"},
                                      {"filelink.txt", "through a file link"},
                                      {"made-link", "../outside/victim.txt", 0120777}}));
  {
    // Makes sure the archive really carries a symbolic link. If the mode were lost in building,
    // the member would be a plain file and the check on it would prove nothing.
    QuaZip check(archive_);
    ASSERT_TRUE(check.open(QuaZip::mdUnzip));
    ASSERT_TRUE(check.setCurrentFile("made-link"));
    QuaZipFileInfo64 info;
    ASSERT_TRUE(check.getCurrentFileInfo(&info));
    ASSERT_TRUE(info.isSymbolicLink());
  }
  QString error;
  EXPECT_FALSE(ExtractZipSafely(archive_, target_, nullptr, &error));
  EXPECT_EQ(ReadAll(outside + "/victim.txt"), "precious");
  // The old link was replaced by a plain file; the link entry was not made.
  const QFileInfo replaced(target_ + "/filelink.txt");
  EXPECT_FALSE(replaced.isSymLink());
  EXPECT_EQ(ReadAll(target_ + "/filelink.txt"), "through a file link");
  // exists() follows links and is false for a dangling one, so isSymLink is asked as well.
  EXPECT_FALSE(QFileInfo(target_ + "/made-link").exists() || QFileInfo(target_ + "/made-link").isSymLink());
  EXPECT_TRUE(error.contains("dirlink/victim.txt"));
  EXPECT_TRUE(error.contains("made-link"));
}

TEST_F(ZipArchiveTest, AFailedMemberNeverCostsTheFileOfAnEarlierOneOfTheSameName) {
  // A kept fuzzing input: two stored members "a.txt", the second with a
  // wrong checksum. The first survives and the list matches the disk.
  const QString kept = (TestRegressionDir() + QStringLiteral("/zip-two-members-one-name.zip"));
  ASSERT_TRUE(QFileInfo::exists(kept));
  QStringList extracted;
  QString error;
  EXPECT_FALSE(ExtractZipSafely(kept, target_, &extracted, &error));
  EXPECT_TRUE(error.contains("a.txt"));
  // The list names the file once and still names it after the second member failed, since the
  // first member's content is what lies there.
  EXPECT_EQ(extracted, QStringList{target_ + "/a.txt"});
  EXPECT_EQ(ReadAll(target_ + "/a.txt"), "good");
  // Nothing half-written is left beside it.
  EXPECT_EQ(QDir(target_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"a.txt"});

  // Two good members of one name: the later one wins and is listed once.
  ASSERT_TRUE(BuildArchive(archive_, {{"b.txt", "first"}, {"b.txt", "second"}}));
  const QString other = temp_.filePath("other");
  EXPECT_TRUE(ExtractZipSafely(archive_, other, &extracted, &error));
  // The list still held the path from the first extraction, so this also shows that each call
  // starts it afresh.
  EXPECT_EQ(extracted, QStringList{other + "/b.txt"});
  EXPECT_EQ(ReadAll(other + "/b.txt"), "second");
}

TEST_F(ZipArchiveTest, AMemberNameWithANulIsSkipped) {
  // A kept fuzzing input: a member name with a NUL inside, which the file
  // system would cut short.
  const QString kept = (TestRegressionDir() + QStringLiteral("/zip-member-name-with-nul.zip"));
  ASSERT_TRUE(QFileInfo::exists(kept));
  QStringList extracted;
  QString error;
  // The return value is left open here. What counts is that the list and the disk agree, which the
  // loops check in both directions.
  ExtractZipSafely(kept, target_, &extracted, &error);
  for (const QString& path : extracted) {
    EXPECT_FALSE(path.contains(QChar(0)));
    EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
  }
  // Everything on disk is listed.
  const QStringList onDisk = QDir(target_).entryList(QDir::Files | QDir::Hidden);
  for (const QString& name : onDisk) EXPECT_TRUE(extracted.contains(target_ + "/" + name)) << name.toStdString();
  EXPECT_FALSE(IsSafeZipEntryName(QStringLiteral("a.") + QChar(0) + QStringLiteral("x")));
}

TEST_F(ZipArchiveTest, ProgressSeesEveryMemberAndCanStop) {
  ASSERT_TRUE(
      BuildArchive(archive_, {{"a.txt", QByteArray(300, 'a')}, {"b.txt", QByteArray(500, 'b')}, {"c.txt", "c"}}));
  // The sum of the unpacked sizes: 300 + 500 + 1.
  EXPECT_EQ(ZipUncompressedTotal(archive_), 801);
  QStringList seen;
  QList<qint64> sizes;
  QStringList extracted;
  // The callback gets each member's name and unpacked size in archive order, and returning true
  // lets the extraction go on.
  EXPECT_TRUE(ExtractZipSafely(archive_, target_, &extracted, nullptr, [&](const QString& name, qint64 size) {
    seen << name;
    sizes << size;
    return true;
  }));
  EXPECT_EQ(seen, (QStringList{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(sizes, (QList<qint64>{300, 500, 1}));

  // Stopped at the second member: the first is there, nothing after it.
  const QString other = temp_.filePath("stopped");
  QString error;
  // Returning false stops before the named member is written, so b.txt must not exist, while a.txt
  // from before the stop stays on disk and in the list.
  EXPECT_FALSE(ExtractZipSafely(archive_, other, &extracted, &error,
                                [](const QString& name, qint64) { return name != "b.txt"; }));
  EXPECT_EQ(extracted, QStringList{other + "/a.txt"});
  EXPECT_FALSE(QFileInfo::exists(other + "/b.txt"));
  EXPECT_TRUE(error.contains("Abgebrochen"));
}

TEST_F(ZipArchiveTest, UnreadableArchiveFails) {
  ASSERT_TRUE(WriteFile(archive_, "this is no archive"));
  QString error;
  // A broken archive and a missing one both list as empty, so the list alone cannot tell them from
  // an archive without members.
  EXPECT_TRUE(ListZipEntries(archive_).isEmpty());
  EXPECT_TRUE(ListZipEntries(temp_.filePath("missing.zip")).isEmpty());
  EXPECT_FALSE(ExtractZipSafely(archive_, target_, nullptr, &error));
  EXPECT_FALSE(error.isEmpty());
  // An empty target folder is refused, and the list and error pointers may both be null.
  EXPECT_FALSE(ExtractZipSafely(archive_, QString(), nullptr, nullptr));
}

TEST_F(ZipArchiveTest, CreateZipRoundTrip) {
  ASSERT_TRUE(WriteFile(temp_.filePath("one.txt"), "first"));
  // The length is given because the data begins with a NUL byte, at which a plain string literal
  // would end.
  ASSERT_TRUE(WriteFile(temp_.filePath("two.bin"), QByteArray("\x00\x01\x02", 3)));
  const QString zip = temp_.filePath("out.zip");
  // Files and entry names are matched by position, so one.txt is stored as Manifest.txt.
  ASSERT_TRUE(
      CreateZip(zip, {temp_.filePath("one.txt"), temp_.filePath("two.bin")}, {"Manifest.txt", "tours/two.bin"}));
  EXPECT_EQ(ListZipEntries(zip), (QStringList{"Manifest.txt", "tours/two.bin"}));
  ASSERT_TRUE(ExtractZipSafely(zip, target_));
  EXPECT_EQ(ReadAll(target_ + "/Manifest.txt"), "first");
  EXPECT_EQ(ReadAll(target_ + "/tours/two.bin"), QByteArray("\x00\x01\x02", 3));

  // Without entry names the bare file names are used.
  ASSERT_TRUE(CreateZip(zip, {temp_.filePath("one.txt")}, {}));
  EXPECT_EQ(ListZipEntries(zip), QStringList{"one.txt"});
}

TEST_F(ZipArchiveTest, FailedCreateLeavesOldArchive) {
  ASSERT_TRUE(WriteFile(temp_.filePath("one.txt"), "first"));
  const QString zip = temp_.filePath("out.zip");
  ASSERT_TRUE(CreateZip(zip, {temp_.filePath("one.txt")}, {"keep.txt"}));
  const QByteArray before = ReadAll(zip);

  // The missing file comes second, so the failure can strike after a first member was already
  // packed. The next call fails for another reason: one file against two names.
  EXPECT_FALSE(CreateZip(zip, {temp_.filePath("one.txt"), temp_.filePath("missing.txt")}, {"a.txt", "b.txt"}));
  EXPECT_FALSE(CreateZip(zip, {temp_.filePath("one.txt")}, {"a.txt", "b.txt"}));
  EXPECT_EQ(ReadAll(zip), before);
  // No half-written archive left behind.
  EXPECT_EQ(QDir(temp_.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"one.txt", "out.zip"}));
}

}  // namespace

namespace {

TEST_F(ZipArchiveTest, OneMemberIsReadIntoMemory) {
  // A kept fuzzing input: two members "a.txt", the second with a wrong checksum.
  const QString twoOfOneName = (TestRegressionDir() + QStringLiteral("/zip-two-members-one-name.zip"));
  // The names doc.kml and Doc.KML differ only in case and hold different data, so a lookup that
  // ignored case would return the wrong member for one of them.
  ASSERT_TRUE(BuildArchive(
      archive_, {{"doc.kml", "<kml/>"}, {"files/big.bin", QByteArray(70000, 'b')}, {"Doc.KML", "other case"}}));
  const QStringList before = QDir(temp_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  struct Case {
    QString archive;
    const char* member;
    // The largest number of unpacked bytes accepted. The member of 70000 bytes passes under the
    // default limit and fails at 69999.
    qint64 limit;
    bool ok;
    QByteArray data;
    const char* error;
  } const cases[] = {
      {archive_, "doc.kml", kZipMemberReadLimit, true, "<kml/>", ""},
      {archive_, "Doc.KML", kZipMemberReadLimit, true, "other case", ""},
      {archive_, "files/big.bin", kZipMemberReadLimit, true, QByteArray(70000, 'b'), ""},
      {archive_, "files/big.bin", 69999, false, "", "zu groß"},
      {archive_, "missing.kml", kZipMemberReadLimit, false, "", "missing.kml"},
      {twoOfOneName, "a.txt", kZipMemberReadLimit, true, "good", ""},
      {temp_.filePath("none.zip"), "doc.kml", kZipMemberReadLimit, false, "", "none.zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " limit " + std::to_string(c.limit));
    // Both outputs start stale. A failure must leave the data empty, and a success must clear the
    // error.
    QByteArray data = "stale";
    QString error = "stale";
    // With two members of one name the first is read, so the wrong checksum of the second a.txt
    // does not matter here.
    EXPECT_EQ(ReadZipMember(c.archive, QString::fromUtf8(c.member), data, &error, c.limit), c.ok);
    EXPECT_EQ(data, c.data);
    if (c.ok) {
      EXPECT_TRUE(error.isEmpty());
    } else {
      EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
    }
  }
  // Nothing was written anywhere.
  EXPECT_EQ(QDir(temp_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

TEST_F(ZipArchiveTest, PrivateExtractionStaysInItsOwnFolderAndNamesWhatItRefused) {
  ASSERT_TRUE(BuildArchive(archive_, {{"good.kml", "good"},
                                      {"../x", "evil"},
                                      {"/tmp/abs.txt", "abs"},
                                      {"C:\\drive.txt", "drive"},
                                      {"sub/../../up.txt", "up"},
                                      {"files/pic.png", "pic"}}));
  const QString parent = temp_.filePath("parent");
  ASSERT_TRUE(QDir().mkpath(parent));
  // Kept outside the block so that the folder can be looked for after the extraction object is
  // gone.
  QString folder;
  {
    PrivateZipExtraction extraction(parent);
    ASSERT_TRUE(extraction.IsValid());
    folder = extraction.Path();
    EXPECT_TRUE(folder.startsWith(parent + "/"));
    EXPECT_FALSE(extraction.Extract(archive_));
    // Refused names are reported as they stand in the archive and in its order, not in a cleaned
    // form.
    EXPECT_EQ(extraction.Rejected(), (QStringList{"../x", "/tmp/abs.txt", "C:\\drive.txt", "sub/../../up.txt"}));
    EXPECT_EQ(extraction.Extracted(), (QStringList{folder + "/good.kml", folder + "/files/pic.png"}));
    EXPECT_EQ(ReadAll(folder + "/good.kml"), "good");
    EXPECT_TRUE(extraction.Error().contains("../x"));
    // The parent holds the private folder and nothing else; nothing above it.
    EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QFileInfo(folder).fileName()});
    EXPECT_EQ(QDir(temp_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"in.zip", "parent"}));
    // Another program may own a file of this name in /tmp, so only one with this member's content
    // counts as a failure.
    EXPECT_FALSE(QFileInfo::exists("/tmp/abs.txt") && ReadAll("/tmp/abs.txt") == "abs");
  }
  EXPECT_FALSE(QFileInfo::exists(folder)) << "the folder goes with the extraction";

  // Two extractions never share a folder.
  PrivateZipExtraction one;
  PrivateZipExtraction two;
  // Both are made without a parent folder, and asked while both are alive, so an equal path would
  // mean a shared folder.
  ASSERT_TRUE(one.IsValid() && two.IsValid());
  EXPECT_NE(one.Path(), two.Path());
  EXPECT_TRUE(one.Extract(temp_.filePath("missing.zip")) == false && !one.Error().isEmpty());
}

// A private extraction writes its members and nothing else: no line in the
// journal of temporaries and no temporary for each of them (its folder goes
// whole when it is given up), and never through a link in its folder.
TEST_F(ZipArchiveTest, APrivateExtractionWritesItsMembersAndNothingElse) {
  // Makes T100 to T499 with seven digits each, so all members together are only 2800 bytes and any
  // extra writing per member stands out.
  QList<Entry> entries;
  qint64 bytes = 0;
  for (int i = 0; i < 400; ++i) {
    entries << Entry{QStringLiteral("Touren/T%1.kvq").arg(100 + i), QByteArray::number(1000000 + i)};
    bytes += entries.last().data.size();
  }
  ASSERT_TRUE(BuildArchive(archive_, entries));
  const QString outside = temp_.filePath("outside.kvq");
  ASSERT_TRUE(WriteFile(outside, "precious"));
  PrivateZipExtraction extraction(temp_.path());
  ASSERT_TRUE(QDir().mkpath(extraction.Path() + "/Touren"));
  // The link sits where the first member goes. The extraction has to put a plain file in its place
  // and leave the target outside as it is.
  ASSERT_TRUE(QFile::link(outside, extraction.Path() + "/Touren/T100.kvq"));
  // A negative figure means the system gives no count of written bytes, and the comparison at the
  // end is then left out. Otherwise 2800 + 8192 bytes is the bound: spread over 400 members the
  // allowance is about 20 bytes each, too little for a journal line with a path.
  const qint64 before = WrittenBytes();
  EXPECT_TRUE(extraction.Extract(archive_)) << extraction.Error().toStdString();
  const qint64 written = WrittenBytes() - before;
  EXPECT_EQ(extraction.Extracted().size(), 400);
  EXPECT_EQ(ReadAll(outside), "precious");
  EXPECT_FALSE(QFileInfo(extraction.Path() + "/Touren/T100.kvq").isSymLink());
  EXPECT_EQ(ReadAll(extraction.Path() + "/Touren/T499.kvq"), "1000399");
  EXPECT_EQ(
      QDir(extraction.Path() + "/Touren").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
      400);
  // The members' bytes, and not a journal line for each of them.
  if (before >= 0) EXPECT_LT(written, bytes + 8 * 1024);
}

TEST_F(ZipArchiveTest, FlatPackingAtTheHighestLevel) {
  const QString picture = temp_.filePath("deep/er/picture.png");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(picture).absolutePath()));
  const QByteArray text = QByteArray("<kml>").repeated(2000);
  ASSERT_TRUE(WriteFile(picture, QByteArray("\x89PNG", 4) + text));
  const QString zip = temp_.filePath("out.kmz");
  QString error;
  // A source carries a name, a file path and data. Tour.kml has an empty path and comes from
  // memory, picture.png is read from its file.
  ASSERT_TRUE(PackZipFlat(zip, {{"Tour.kml", QString(), text}, {"picture.png", picture, {}}}, &error))
      << error.toStdString();
  EXPECT_EQ(ListZipEntries(zip), (QStringList{"Tour.kml", "picture.png"}));
  QuaZip check(zip);
  ASSERT_TRUE(check.open(QuaZip::mdUnzip));
  for (bool more = check.goToFirstFile(); more; more = check.goToNextFile()) {
    QuaZipFileInfo64 info;
    ASSERT_TRUE(check.getCurrentFileInfo(&info));
    EXPECT_EQ(info.method, Z_DEFLATED) << info.name.toStdString();
    // Bits 1 and 2 of the flags: "10" marks maximum compression.
    EXPECT_EQ(info.flags & 6, 2) << info.name.toStdString();
  }
  check.close();
  QByteArray data;
  ASSERT_TRUE(ReadZipMember(zip, "Tour.kml", data));
  EXPECT_EQ(data, text);
  ASSERT_TRUE(ReadZipMember(zip, "picture.png", data));
  EXPECT_EQ(data, ReadAll(picture));

  // Names with a folder, escaping names and names twice (in any case) are
  // refused, and the archive written before stays.
  const QByteArray before = ReadAll(zip);
  // The first five rows fail on a name alone. The sixth has two names that differ only in case and
  // would collide on a file system that ignores case, and the last names a source file that does
  // not exist.
  const QList<QList<ZipSource>> refused = {
      {{"sub/a.png", picture, {}}},
      {{"sub\\a.png", picture, {}}},
      {{"../a.png", picture, {}}},
      {{"C:a.png", picture, {}}},
      {{"", picture, {}}},
      {{"a.png", picture, {}}, {"A.PNG", picture, {}}},
      {{"b.png", temp_.filePath("missing.png"), {}}},
  };
  for (const QList<ZipSource>& members : refused) {
    // The offending member is the last one in each row, so its name identifies the case.
    SCOPED_TRACE(members.last().name.toStdString());
    error.clear();
    EXPECT_FALSE(PackZipFlat(zip, members, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(zip), before);
  }
  // The picture lies deeper, in deep/er, so out.kmz is the only file expected at this level.
  // Hidden files are listed to catch leftover temporaries.
  EXPECT_EQ(QDir(temp_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.kmz"});
}

}  // namespace

namespace {

TEST_F(ZipArchiveTest, MembersAreOrdinaryFilesAndNamesBeyondAsciiCarryTheUtf8Flag) {
  // A source file that only its owner may read still becomes an ordinary
  // member.
  const QString privateFile = temp_.filePath("private.jpg");
  ASSERT_TRUE(WriteFile(privateFile, "picture"));
  // The source has mode 0600, while the member is expected with 0644, so the packer must not copy
  // the permissions of the file.
  ASSERT_TRUE(QFile::setPermissions(privateFile, QFile::ReadOwner | QFile::WriteOwner));
  const QString zip = temp_.filePath("out.kmz");
  QString error;
  ASSERT_TRUE(PackZipFlat(zip,
                          {{"Tour.kml", QString(), "<kml/>"},
                           {QStringLiteral("Höhenweg Ärmelkanal.kml"), QString(), "<kml/>"},
                           {"private.jpg", privateFile, {}}},
                          &error))
      << error.toStdString();
  QuaZip check(zip);
  ASSERT_TRUE(check.open(QuaZip::mdUnzip));
  QStringList names;
  for (bool more = check.goToFirstFile(); more; more = check.goToNextFile()) {
    QuaZipFileInfo64 info;
    ASSERT_TRUE(check.getCurrentFileInfo(&info));
    names << info.name;
    SCOPED_TRACE(info.name.toStdString());
    EXPECT_EQ(info.versionCreated >> 8, 3);  // the attributes are Unix ones
    // A regular file (0100000) that its owner may write and everyone may read (0644).
    EXPECT_EQ(info.externalAttr >> 16, 0100644u);
    // Checked for each member, the two plain ASCII names included: one name beyond ASCII puts the
    // flag on the whole archive. The second archive, with ASCII names alone, has it nowhere.
    EXPECT_NE(info.flags & 0x0800, 0) << info.flags;
  }
  check.close();
  // Only names beyond ASCII need the flag.
  const QString plain = temp_.filePath("plain.kmz");
  ASSERT_TRUE(PackZipFlat(plain, {{"Tour.kml", QString(), "<kml/>"}}));
  QuaZip plainCheck(plain);
  ASSERT_TRUE(plainCheck.open(QuaZip::mdUnzip) && plainCheck.goToFirstFile());
  QuaZipFileInfo64 plainInfo;
  ASSERT_TRUE(plainCheck.getCurrentFileInfo(&plainInfo));
  EXPECT_EQ(plainInfo.flags & 0x0800, 0);
  EXPECT_EQ(plainInfo.externalAttr >> 16, 0100644u);
  plainCheck.close();
  EXPECT_EQ(names, (QStringList{"Tour.kml", QStringLiteral("Höhenweg Ärmelkanal.kml"), "private.jpg"}));
  // Unpacking brings the umlauts back as well, so packer and extractor agree on the encoding.
  ASSERT_TRUE(ExtractZipSafely(zip, target_));
  EXPECT_EQ(ReadAll(target_ + QStringLiteral("/Höhenweg Ärmelkanal.kml")), "<kml/>");
}

TEST_F(ZipArchiveTest, AnArchiveThatDoesNotFitOnTheDiskIsAFailure) {
  QByteArray picture(150 * 1024, '\0');
  // Varied bytes keep the archive from shrinking to almost nothing. The largest product is about
  // 1.2 thousand million and fits an int; from roughly 271,000 bytes on it would overflow.
  for (int i = 0; i < picture.size(); ++i) picture[i] = char((i * 7919) >> 3);
  const QList<ZipSource> members{{"Tour.kml", QString(), QByteArray("<kml/>").repeated(300)},
                                 {"picture.png", QString(), picture}};
  const QString zip = temp_.filePath("out.kmz");
  // Packed once without a limit to learn the exact bytes and their number. The later comparison
  // with them requires that the same members give the same archive each time.
  ASSERT_TRUE(CreateZipArchive(zip, members, 9));
  const QByteArray whole = ReadAll(zip);
  ASSERT_TRUE(WriteFile(zip, "old archive"));
  WriteBudgetGuard budget;
  const qint64 size = whole.size();
  for (qint64 b = 0; b <= size + 10; b += (b < 200 || b > size - 200) ? 1 : 997) {
    SCOPED_TRACE(b);
    budget.Set(b);
    QString error;
    const bool written = CreateZipArchive(zip, members, 9, &error);
    // The limit is lifted before the checks, because putting the old archive back below writes to
    // the disk too.
    budget.Set(-1);
    // The budget decides exactly: one byte short of the archive's size must fail, the full size
    // must succeed. A failure while finishing the file may not be passed over.
    ASSERT_EQ(written, b >= size);
    if (written) {
      EXPECT_EQ(ReadAll(zip), whole);
      ASSERT_TRUE(WriteFile(zip, "old archive"));
    } else {
      EXPECT_EQ(ReadAll(zip), "old archive");
      // The message has to give the system's reason, a full disk, and not merely say that writing
      // failed.
      EXPECT_TRUE(error.contains(SystemErrorText(ENOSPC))) << error.toStdString();
    }
    EXPECT_EQ(QDir(temp_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.kmz"});
  }
}

// Refused bombs: under 200 MB, with the reason, nothing left (the time a
// refusal takes is a figure of bench_archive_refusals).
class ZipBombTest : public ZipArchiveTest {
 protected:
  struct Outcome {
    // Starts with the answer the tests do not want, so that a forgotten assignment would show.
    bool extracted = true;
    ZipProblem problem = ZipProblem::None;
    QString error;
    // Stays 0 where the peak cannot be reset, and the memory bounds then hold trivially.
    qint64 memory = 0;
  };
  // Extracts into a private folder and measures how far the resident memory rose at its peak. It
  // also checks for each bomb that no member was listed or left on the disk, neither in the
  // private folder nor beside the archive.
  Outcome Extract(const QString& archive) {
    Outcome outcome;
    // Without the reset the peak of an earlier test in the same process would be charged to this
    // archive.
    const bool peak = ResetPeakResident();
    const qint64 before = ResidentBytes(false);
    {
      // The inner block ends the extraction and removes its folder before the temporary folder is
      // listed below.
      PrivateZipExtraction extraction(temp_.path());
      outcome.extracted = extraction.Extract(archive);
      outcome.problem = extraction.Problem();
      outcome.error = extraction.Error();
      EXPECT_TRUE(extraction.Extracted().isEmpty());
      EXPECT_TRUE(QDir(extraction.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
    if (peak) outcome.memory = ResidentBytes(true) - before;
    // Nothing beside the archive either.
    EXPECT_EQ(QDir(temp_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(archive).fileName()});
    return outcome;
  }
};

TEST_F(ZipBombTest, OneMemberOfTenGigabytesIsRefusedBeforeItInflates) {
  // One mebibyte of zeros repeated 10 * 1024 times makes ten gibibytes. Deflate packs such data
  // about a thousand to one, which is why the archive can stay below 20 MB.
  const RepeatedDeflate zeros = DeflateRepeated(QByteArray(1 << 20, '\0'), 10 * 1024);
  ASSERT_TRUE(WriteBombArchive(archive_, zeros, {{"zeros.kvq"}}));
  ASSERT_LT(QFileInfo(archive_).size(), 20 * 1024 * 1024);
  const Outcome outcome = Extract(archive_);
  EXPECT_FALSE(outcome.extracted);
  EXPECT_EQ(outcome.problem, ZipProblem::MemberTooLarge);
  EXPECT_EQ(outcome.error, ZipProblemText(ZipProblem::MemberTooLarge, "zeros.kvq"));
  EXPECT_LT(outcome.memory, 200 * 1024 * 1024);
}

TEST_F(ZipBombTest, AMemberThatDeclaresLessThanItHoldsStopsAtWhatItDeclared) {
  // The same ten gigabytes behind a header that claims 64 MB: the inflating
  // stops there, and the checksum no longer fits.
  const RepeatedDeflate zeros = DeflateRepeated(QByteArray(1 << 20, '\0'), 10 * 1024);
  ASSERT_TRUE(WriteBombArchive(archive_, zeros, {{"zeros.kvq", qint64(64) << 20}}));
  const Outcome outcome = Extract(archive_);
  EXPECT_FALSE(outcome.extracted);
  // Damaged, not too large: the inflating ended at the 64 MB, long before the
  // member limit the whole ten gigabytes would have reached.
  EXPECT_EQ(outcome.problem, ZipProblem::Damaged);
  EXPECT_LT(outcome.memory, 200 * 1024 * 1024);
}

TEST_F(ZipBombTest, TenEntriesSharingOneGigabyteStream) {
  const RepeatedDeflate zeros = DeflateRepeated(QByteArray(1 << 20, '\0'), 1024);
  QList<BombEntry> entries;
  // Each entry holds a full gibibyte, so the first one already breaks the limit for a single
  // member and the total never comes into it.
  for (int i = 0; i < 10; ++i) entries << BombEntry{"m" + QByteArray::number(i) + ".dat"};
  ASSERT_TRUE(WriteBombArchive(archive_, zeros, entries));
  Outcome outcome = Extract(archive_);
  EXPECT_EQ(outcome.problem, ZipProblem::MemberTooLarge);
  EXPECT_LT(outcome.memory, 200 * 1024 * 1024);

  // Twenty that each claim a size within the member limit still claim more
  // than an archive may unpack to.
  entries.clear();
  // Sixteen entries of 250 MB make 4000 MB and still fit under 4096, the seventeenth makes 4250.
  // As the names begin at m10, that one is m26.
  for (int i = 10; i < 30; ++i) entries << BombEntry{"m" + QByteArray::number(i) + ".dat", qint64(250) << 20};
  ASSERT_TRUE(WriteBombArchive(archive_, zeros, entries));
  outcome = Extract(archive_);
  EXPECT_EQ(outcome.problem, ZipProblem::TotalTooLarge);
  // The seventeenth of 250 MB is beyond 4 GB.
  EXPECT_EQ(outcome.error.toStdString(), "Mit dem Eintrag 'm26.dat' ist das Archiv entpackt größer als 4096 MB.");
}

TEST_F(ZipBombTest, TooManyMembersAreRefusedWhileTheDirectoryIsRead) {
  // The end record says 65,535 (its largest count); the directory holds more.
  const RepeatedDeflate tiny = DeflateRepeated("x", 1);
  QList<BombEntry> entries;
  // The loop runs up to and including the limit and so makes exactly one member too many.
  for (int i = 0; i <= kZipMaxMembers; ++i) entries << BombEntry{QByteArray::number(1000000 + i) + ".txt"};
  ASSERT_TRUE(WriteBombArchive(archive_, tiny, entries));
  const Outcome outcome = Extract(archive_);
  EXPECT_EQ(outcome.problem, ZipProblem::TooManyMembers);
  EXPECT_EQ(outcome.error, ZipProblemText(ZipProblem::TooManyMembers));
}

TEST_F(ZipBombTest, AMemberReadIntoMemoryIsHeldToItsLimitWhateverItDeclares) {
  // Two bytes repeated 2^19 times are one mebibyte, and 400 of those make 400 MB, far beyond the
  // 32 MB that may be read into memory.
  const RepeatedDeflate lines = DeflateRepeated(QByteArray("\r\n").repeated(1 << 19), 400);
  ASSERT_TRUE(WriteBombArchive(archive_, lines, {{"doc.kml"}}));
  QByteArray data;
  QString error;
  ZipProblem problem = ZipProblem::None;
  EXPECT_FALSE(ReadZipMember(archive_, "doc.kml", data, &error, kZipMemberReadLimit, &problem));
  EXPECT_EQ(problem, ZipProblem::MemberTooLarge);
  // A refused member must not leave its first part behind in the output.
  EXPECT_TRUE(data.isEmpty());
  EXPECT_EQ(error, ZipProblemText(ZipProblem::MemberTooLarge, "doc.kml", kZipMemberReadLimit));
  // The literal text is checked beside the one built by ZipProblemText, so that the limit in it is
  // known to appear as 32 MB.
  EXPECT_EQ(error, QStringLiteral("Der Eintrag 'doc.kml' ist entpackt zu groß (mehr als 32 MB)."));

  // Declared small, the reading stops at the limit all the same.
  ASSERT_TRUE(WriteBombArchive(archive_, lines, {{"doc.kml", 1000}}));
  qint64 seen = 0;
  EXPECT_FALSE(ReadZipMemberStreamed(
      archive_, "doc.kml",
      [&seen](const char*, qint64 n) {
        seen += n;
        return true;
      },
      &error, 100, &problem));
  // The sink may not be handed a single byte beyond the limit, even though the member holds far
  // more than the 1000 it declares.
  EXPECT_LE(seen, 100);
  EXPECT_EQ(problem, ZipProblem::MemberTooLarge);

  // A sink that has enough ends the reading early, which is no failure.
  ASSERT_TRUE(WriteBombArchive(archive_, lines, {{"doc.kml"}}));
  seen = 0;
  EXPECT_TRUE(ReadZipMemberStreamed(
      archive_, "doc.kml",
      [&seen](const char*, qint64 n) {
        seen += n;
        // Returning false ends the reading as soon as 200,000 bytes have arrived.
        return seen < 200000;
      },
      &error, kZipMaxTotalBytes, &problem));
  EXPECT_GE(seen, 200000);
  // Data arrives in pieces, so the sink can overshoot its own mark by the last one. The bound
  // leaves room for that and still shows that the 400 MB were not read through.
  EXPECT_LT(seen, 400000);
}

}  // namespace
