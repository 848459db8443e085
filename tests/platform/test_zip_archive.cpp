#include "platform/zip_archive.h"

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

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool WriteFile(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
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
