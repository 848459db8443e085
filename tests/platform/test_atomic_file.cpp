#include "platform/atomic_file.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    path_ = temp_.filePath("Jvqdata.idx");
    ASSERT_TRUE(WriteFileAtomically(path_, "old contents"));
  }
  // Only the target itself: no temporary file left beside it.
  QStringList entries() const { return QDir(temp_.path()).entryList(QDir::Files | QDir::Hidden); }

  QTemporaryDir temp_;
  QString path_;
};

TEST_F(AtomicFileTest, ReplacesContent) {
  QString error = "untouched";
  EXPECT_TRUE(WriteFileAtomically(path_, "new", &error));
  EXPECT_EQ(ReadAll(path_), QByteArray("new"));
  EXPECT_EQ(error, QStringLiteral("untouched"));
  EXPECT_EQ(entries(), QStringList{"Jvqdata.idx"});
}

TEST_F(AtomicFileTest, MissingFolderFails) {
  QString error;
  EXPECT_FALSE(WriteFileAtomically(temp_.filePath("no/such/folder/a.dat"), "x", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(temp_.filePath("no")));
}

TEST_F(AtomicFileTest, WriterWithoutCommitLeavesOldFile) {
  {
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(path_));
    EXPECT_TRUE(writer.isOpen());
    EXPECT_TRUE(writer.write("half of the new"));
  }
  EXPECT_EQ(ReadAll(path_), QByteArray("old contents"));
  EXPECT_EQ(entries(), QStringList{"Jvqdata.idx"});
}

TEST_F(AtomicFileTest, WriterCancelLeavesOldFile) {
  AtomicFileWriter writer;
  ASSERT_TRUE(writer.open(path_));
  EXPECT_TRUE(writer.write("other"));
  writer.cancel();
  EXPECT_FALSE(writer.isOpen());
  EXPECT_FALSE(writer.write("more"));
  EXPECT_FALSE(writer.commit());
  EXPECT_EQ(ReadAll(path_), QByteArray("old contents"));
}

TEST_F(AtomicFileTest, StreamingWriterCommitsAllPieces) {
  AtomicFileWriter writer;
  ASSERT_TRUE(writer.open(path_));
  EXPECT_TRUE(writer.write("line 1\r\n"));
  {
    QTextStream stream(writer.device());
    stream << "line 2\r\n";
  }
  EXPECT_TRUE(writer.write(QByteArray("\0end", 4)));
  // Nothing visible before the commit.
  EXPECT_EQ(ReadAll(path_), QByteArray("old contents"));
  EXPECT_TRUE(writer.commit());
  EXPECT_FALSE(writer.isOpen());
  EXPECT_EQ(ReadAll(path_), QByteArray("line 1\r\nline 2\r\n\0end", 20));
}

TEST_F(AtomicFileTest, WriterOpenFailsForMissingFolder) {
  AtomicFileWriter writer;
  EXPECT_FALSE(writer.open(temp_.filePath("missing/b.dat")));
  EXPECT_FALSE(writer.isOpen());
  EXPECT_EQ(writer.device(), nullptr);
  EXPECT_FALSE(writer.errorString().isEmpty());
  EXPECT_FALSE(writer.commit());
}

}  // namespace
