/*
 * Checks that a path asked for in another letter case is answered in the spelling on disk, that
 * stored paths with backslashes are converted, and that a folder listing held in memory agrees
 * with the lookup on disk. The fixture builds a small tree in a temporary directory before each of
 * its tests, and the expected values are that tree's own spellings. Some tests create names that
 * differ only in case, so they need a file system that keeps these apart.
 */
#include "platform/path_lookup.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class PathLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    root_ = temp_.path();
    touch("JVQData.idx");
    ASSERT_TRUE(QDir(root_).mkpath("Datas/temp"));
    touch("Datas/x.dat");
  }

  // Creates an empty file; its folder must already exist, because opening a file creates no
  // directories. A failed assertion leaves only this function, and the caller runs on with the
  // test marked as failed.
  void touch(const QString& relative) {
    QFile file(root_ + "/" + relative);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  QTemporaryDir temp_;
  QString root_;
};

TEST_F(PathLookupTest, ResolvesOtherSpellings) {
  const struct {
    const char* asked;
    const char* found;
  } cases[] = {
      {"Jvqdata.idx", "JVQData.idx"}, {"JVQData.idx", "JVQData.idx"}, {"datas/X.dat", "Datas/x.dat"},
      {"DATAS/TEMP", "Datas/temp"},   {"datas/Temp/", "Datas/temp/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResolveCaseInsensitive(root_ + "/" + c.asked), root_ + "/" + c.found) << c.asked;
}

// Matching ends at the first part that does not exist: "datas" becomes "Datas", while "New/y.dat"
// stays as asked.
TEST_F(PathLookupTest, KeepsTheUnresolvedRestForCreating) {
  EXPECT_EQ(ResolveCaseInsensitive(root_ + "/datas/New/y.dat"), root_ + "/Datas/New/y.dat");
  EXPECT_EQ(ResolveCaseInsensitive(root_ + "/nothing.idx"), root_ + "/nothing.idx");
}

TEST_F(PathLookupTest, PrefersExactThenFirstSorted) {
  touch("Datas/Y.dat");
  touch("Datas/y.dat");
  EXPECT_EQ(ResolveCaseInsensitive(root_ + "/datas/y.dat"), root_ + "/Datas/y.dat");
  // "Y.DAT" equals neither name exactly; 'Y' sorts before 'y', so "Y.dat" wins.
  EXPECT_EQ(ResolveCaseInsensitive(root_ + "/Datas/Y.DAT"), root_ + "/Datas/Y.dat");
}

TEST_F(PathLookupTest, ResolvesRelativePaths) {
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(root_));
  const QString resolved = ResolveCaseInsensitive("datas/X.DAT");
  const QString dotted = ResolveCaseInsensitive("./DATAS/../jvqdata.IDX");
  // The working directory belongs to the whole process, so it is put back before the results are
  // checked.
  QDir::setCurrent(previous);
  EXPECT_EQ(resolved, QStringLiteral("Datas/x.dat"));
  EXPECT_EQ(dotted, QStringLiteral("./Datas/../JVQData.idx"));
}

TEST(PathLookup, EmptyPathStaysEmpty) { EXPECT_EQ(ResolveCaseInsensitive(QString()), QString()); }

// Both separators count in one path, and a path ending in a separator has an empty bare name.
TEST(PathLookup, DataPathsFromWindows) {
  const struct {
    const char* stored;
    const char* normalized;
    const char* bare;
  } cases[] = {
      {"C:\\Tour\\Bilder\\x.jpg", "C:/Tour/Bilder/x.jpg", "x.jpg"},
      {"..\\pics\\a.jpg", "../pics/a.jpg", "a.jpg"},
      {"pics/b.jpg", "pics/b.jpg", "b.jpg"},
      {"c.jpg", "c.jpg", "c.jpg"},
      {"D:\\Tour\\", "D:/Tour/", ""},
      {"mixed/dir\\d.jpg", "mixed/dir/d.jpg", "d.jpg"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NormalizeDataPath(QString::fromUtf8(c.stored)), QString::fromUtf8(c.normalized));
    EXPECT_EQ(BareFileName(QString::fromUtf8(c.stored)), QString::fromUtf8(c.bare));
  }
}

TEST(FolderNames, OneListingServesEveryLookupAndFollowsItsUser) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  for (const char* name : {"Tour.KVQ", "tour.kvq", "Bild.jpg", "MBild.JPG"}) {
    QFile file(temp.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  FolderNames names(temp.path());
  // The spelling ResolveCaseInsensitive finds: the name itself, else the
  // first match in sorted order.
  for (const char* asked : {"tour.kvq", "Tour.KVQ", "TOUR.kvq", "bild.JPG", "mbild.jpg", "fehlt.kvq"}) {
    const QString name = QString::fromUtf8(asked);
    const QString resolved = ResolveCaseInsensitive(temp.filePath(name));
    SCOPED_TRACE(asked);
    // For a missing file the lookup on disk returns the path as asked, but PathOf() returns an
    // empty string, hence the check for existence.
    EXPECT_EQ(names.PathOf(name), QFileInfo::exists(resolved) ? resolved : QString());
  }
  EXPECT_EQ(names.Find(QStringLiteral("TOUR.kvq")), QStringLiteral("Tour.KVQ"));
  EXPECT_FALSE(names.Contains(QStringLiteral("fehlt.kvq")));
  // What its user adds or removes counts at once, without a new listing.
  names.Add(QStringLiteral("Fehlt.kvq"));
  // No such file was created, so the answer can only come from the names in memory.
  EXPECT_EQ(names.Find(QStringLiteral("FEHLT.KVQ")), QStringLiteral("Fehlt.kvq"));
  names.Remove(QStringLiteral("Tour.KVQ"));
  EXPECT_EQ(names.Find(QStringLiteral("TOUR.kvq")), QStringLiteral("tour.kvq"));
  names.Remove(QStringLiteral("tour.kvq"));
  // The file is still on disk; only the listing has dropped it.
  EXPECT_FALSE(names.Contains(QStringLiteral("tour.kvq")));
  EXPECT_EQ(FolderNames(temp.filePath(QStringLiteral("missing"))).Find(QStringLiteral("a")), QString());
}

}  // namespace
