#include "platform/zip_archive.h"
#include "support/test_files.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

struct Entry {
  QString name;
  QByteArray data;
  quint32 unixMode = 0;  // 0: a plain file
};

// Builds the archive by hand so that it can carry names no packer would write.
bool BuildArchive(const QString& path, const QList<Entry>& entries) {
  QuaZip zip(path);
  if (!zip.open(QuaZip::mdCreate)) return false;
  for (const Entry& entry : entries) {
    QuaZipNewInfo info(entry.name);
    if (entry.unixMode) info.externalAttr = entry.unixMode << 16;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, info)) return false;
    file.write(entry.data);
    file.close();
  }
  zip.close();
  return zip.getZipError() == 0;
}

class ZipArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    target_ = temp_.filePath("box/target");
    archive_ = temp_.filePath("in.zip");
  }
  QTemporaryDir temp_;
  QString target_;
  QString archive_;
};

TEST(ZipEntryName, Judgement) {
  const struct {
    const char* name;
    bool safe;
  } cases[] = {
      {"Manifest.txt", true},       {"sub/dir/a.kvq", true},   {"sub\\win.kvq", true},
      {"./here.txt", true},         {"a..b.txt", true},        {"..txt", true},
      {"../evil.txt", false},       {"/abs.txt", false},       {"..\\evil.txt", false},
      {"a/../../evil.txt", false},  {"a\\..\\b.txt", false},   {"C:\\drive.txt", false},
      {"c:evil.txt", false},        {"\\\\server\\x", false},  {"..", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsSafeZipEntryName(QString::fromUtf8(c.name)), c.safe) << c.name;
}

TEST_F(ZipArchiveTest, EscapingEntriesAreSkippedAndTheRestExtracted) {
  ASSERT_TRUE(BuildArchive(archive_, {{"good.txt", "good"},
                                      {"../evil.txt", "evil"},
                                      {"/abs.txt", "abs"},
                                      {"sub\\inner.txt", "inner"},
                                      {"sub/../../../evil2.txt", "evil2"},
                                      {"C:\\evil3.txt", "evil3"}}));
  ASSERT_EQ(ListZipEntries(archive_).size(), 6);

  QStringList extracted;
  QString error;
  EXPECT_FALSE(ExtractZipSafely(archive_, target_, &extracted, &error));
  EXPECT_EQ(ReadAll(target_ + "/good.txt"), "good");
  EXPECT_EQ(ReadAll(target_ + "/sub/inner.txt"), "inner");
  QStringList expected{target_ + "/good.txt", target_ + "/sub/inner.txt"};
  EXPECT_EQ(extracted, expected);
  EXPECT_TRUE(error.contains("../evil.txt"));
  EXPECT_TRUE(error.contains("/abs.txt"));
  EXPECT_TRUE(error.contains("C:\\evil3.txt"));

  // Nothing anywhere above the target.
  for (const char* name : {"evil.txt", "evil2.txt", "abs.txt", "evil3.txt"}) {
    EXPECT_FALSE(QFileInfo::exists(temp_.filePath(name))) << name;
    EXPECT_FALSE(QFileInfo::exists(temp_.filePath("box/") + name)) << name;
  }
  EXPECT_FALSE(QFileInfo::exists("/abs.txt"));
  const QStringList inTarget = QDir(target_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  EXPECT_EQ(inTarget, (QStringList{"good.txt", "sub"}));
}

TEST_F(ZipArchiveTest, CleanArchiveExtractsCompletely) {
  ASSERT_TRUE(BuildArchive(archive_, {{"Manifest.txt", "HWP$100\r\n"},
                                      {"tours/", ""},
                                      {"tours/a.kvq", QByteArray(100000, 'x')}}));
  QStringList extracted;
  QString error = "old";
  EXPECT_TRUE(ExtractZipSafely(archive_, target_, &extracted, &error));
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(extracted, (QStringList{target_ + "/Manifest.txt", target_ + "/tours/a.kvq"}));
  EXPECT_EQ(ReadAll(target_ + "/tours/a.kvq"), QByteArray(100000, 'x'));
}

TEST_F(ZipArchiveTest, LinksNeverRedirectWrites) {
  const QString outside = temp_.filePath("outside");
  ASSERT_TRUE(QDir().mkpath(outside));
  ASSERT_TRUE(WriteFile(outside + "/victim.txt", "precious"));
  ASSERT_TRUE(QDir().mkpath(target_));
  ASSERT_TRUE(QFile::link(outside, target_ + "/dirlink"));
  ASSERT_TRUE(QFile::link(outside + "/victim.txt", target_ + "/filelink.txt"));

  ASSERT_TRUE(BuildArchive(archive_, {{"dirlink/victim.txt", "through a folder link"},
                                      {"filelink.txt", "through a file link"},
                                      {"made-link", "../outside/victim.txt", 0120777}}));
  {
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
  EXPECT_FALSE(QFileInfo(target_ + "/made-link").exists() ||
               QFileInfo(target_ + "/made-link").isSymLink());
  EXPECT_TRUE(error.contains("dirlink/victim.txt"));
  EXPECT_TRUE(error.contains("made-link"));
}

TEST_F(ZipArchiveTest, AFailedMemberNeverCostsTheFileOfAnEarlierOneOfTheSameName) {
  // A kept fuzzing input: two stored members "a.txt", the second with a
  // wrong checksum. The first survives and the list matches the disk.
  const QString kept = QStringLiteral(TRAILVEX_REGRESSION_DIR "/zip-two-members-one-name.zip");
  ASSERT_TRUE(QFileInfo::exists(kept));
  QStringList extracted;
  QString error;
  EXPECT_FALSE(ExtractZipSafely(kept, target_, &extracted, &error));
  EXPECT_TRUE(error.contains("a.txt"));
  EXPECT_EQ(extracted, QStringList{target_ + "/a.txt"});
  EXPECT_EQ(ReadAll(target_ + "/a.txt"), "good");
  // Nothing half-written is left beside it.
  EXPECT_EQ(QDir(target_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"a.txt"});

  // Two good members of one name: the later one wins and is listed once.
  ASSERT_TRUE(BuildArchive(archive_, {{"b.txt", "first"}, {"b.txt", "second"}}));
  const QString other = temp_.filePath("other");
  EXPECT_TRUE(ExtractZipSafely(archive_, other, &extracted, &error));
  EXPECT_EQ(extracted, QStringList{other + "/b.txt"});
  EXPECT_EQ(ReadAll(other + "/b.txt"), "second");
}

TEST_F(ZipArchiveTest, AMemberNameWithANulIsSkipped) {
  // A kept fuzzing input: a member name with a NUL inside, which the file
  // system would cut short.
  const QString kept = QStringLiteral(TRAILVEX_REGRESSION_DIR "/zip-member-name-with-nul.zip");
  ASSERT_TRUE(QFileInfo::exists(kept));
  QStringList extracted;
  QString error;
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
  ASSERT_TRUE(BuildArchive(archive_, {{"a.txt", QByteArray(300, 'a')},
                                      {"b.txt", QByteArray(500, 'b')},
                                      {"c.txt", "c"}}));
  EXPECT_EQ(ZipUncompressedTotal(archive_), 801);
  QStringList seen;
  QList<qint64> sizes;
  QStringList extracted;
  EXPECT_TRUE(ExtractZipSafely(archive_, target_, &extracted, nullptr,
                               [&](const QString& name, qint64 size) {
                                 seen << name;
                                 sizes << size;
                                 return true;
                               }));
  EXPECT_EQ(seen, (QStringList{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(sizes, (QList<qint64>{300, 500, 1}));

  // Stopped at the second member: the first is there, nothing after it.
  const QString other = temp_.filePath("stopped");
  QString error;
  EXPECT_FALSE(ExtractZipSafely(archive_, other, &extracted, &error,
                                [](const QString& name, qint64) { return name != "b.txt"; }));
  EXPECT_EQ(extracted, QStringList{other + "/a.txt"});
  EXPECT_FALSE(QFileInfo::exists(other + "/b.txt"));
  EXPECT_TRUE(error.contains("Abgebrochen"));
}

TEST_F(ZipArchiveTest, UnreadableArchiveFails) {
  ASSERT_TRUE(WriteFile(archive_, "this is no archive"));
  QString error;
  EXPECT_TRUE(ListZipEntries(archive_).isEmpty());
  EXPECT_TRUE(ListZipEntries(temp_.filePath("missing.zip")).isEmpty());
  EXPECT_FALSE(ExtractZipSafely(archive_, target_, nullptr, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(ExtractZipSafely(archive_, QString(), nullptr, nullptr));
}

TEST_F(ZipArchiveTest, CreateZipRoundTrip) {
  ASSERT_TRUE(WriteFile(temp_.filePath("one.txt"), "first"));
  ASSERT_TRUE(WriteFile(temp_.filePath("two.bin"), QByteArray("\x00\x01\x02", 3)));
  const QString zip = temp_.filePath("out.zip");
  ASSERT_TRUE(CreateZip(zip, {temp_.filePath("one.txt"), temp_.filePath("two.bin")},
                        {"Manifest.txt", "tours/two.bin"}));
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

  EXPECT_FALSE(CreateZip(zip, {temp_.filePath("one.txt"), temp_.filePath("missing.txt")},
                         {"a.txt", "b.txt"}));
  EXPECT_FALSE(CreateZip(zip, {temp_.filePath("one.txt")}, {"a.txt", "b.txt"}));
  EXPECT_EQ(ReadAll(zip), before);
  // No half-written archive left behind.
  EXPECT_EQ(QDir(temp_.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"one.txt", "out.zip"}));
}

}  // namespace

namespace {

TEST_F(ZipArchiveTest, OneMemberIsReadIntoMemory) {
  // A kept fuzzing input: two members "a.txt", the second with a wrong checksum.
  const QString twoOfOneName = QStringLiteral(TRAILVEX_REGRESSION_DIR "/zip-two-members-one-name.zip");
  ASSERT_TRUE(BuildArchive(archive_, {{"doc.kml", "<kml/>"},
                                      {"files/big.bin", QByteArray(70000, 'b')},
                                      {"Doc.KML", "other case"}}));
  const QStringList before = QDir(temp_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  struct Case {
    QString archive;
    const char* member;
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
    QByteArray data = "stale";
    QString error = "stale";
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
  QString folder;
  {
    PrivateZipExtraction extraction(parent);
    ASSERT_TRUE(extraction.IsValid());
    folder = extraction.Path();
    EXPECT_TRUE(folder.startsWith(parent + "/"));
    EXPECT_FALSE(extraction.Extract(archive_));
    EXPECT_EQ(extraction.Rejected(),
              (QStringList{"../x", "/tmp/abs.txt", "C:\\drive.txt", "sub/../../up.txt"}));
    EXPECT_EQ(extraction.Extracted(), (QStringList{folder + "/good.kml", folder + "/files/pic.png"}));
    EXPECT_EQ(ReadAll(folder + "/good.kml"), "good");
    EXPECT_TRUE(extraction.Error().contains("../x"));
    // The parent holds the private folder and nothing else; nothing above it.
    EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QFileInfo(folder).fileName()});
    EXPECT_EQ(QDir(temp_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"in.zip", "parent"}));
    EXPECT_FALSE(QFileInfo::exists("/tmp/abs.txt") && ReadAll("/tmp/abs.txt") == "abs");
  }
  EXPECT_FALSE(QFileInfo::exists(folder)) << "the folder goes with the extraction";

  // Two extractions never share a folder.
  PrivateZipExtraction one;
  PrivateZipExtraction two;
  ASSERT_TRUE(one.IsValid() && two.IsValid());
  EXPECT_NE(one.Path(), two.Path());
  EXPECT_TRUE(one.Extract(temp_.filePath("missing.zip")) == false && !one.Error().isEmpty());
}

TEST_F(ZipArchiveTest, FlatPackingAtTheHighestLevel) {
  const QString picture = temp_.filePath("deep/er/picture.png");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(picture).absolutePath()));
  const QByteArray text = QByteArray("<kml>").repeated(2000);
  ASSERT_TRUE(WriteFile(picture, QByteArray("\x89PNG", 4) + text));
  const QString zip = temp_.filePath("out.kmz");
  QString error;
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
    SCOPED_TRACE(members.last().name.toStdString());
    error.clear();
    EXPECT_FALSE(PackZipFlat(zip, members, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(zip), before);
  }
  EXPECT_EQ(QDir(temp_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.kmz"});
}

}  // namespace
