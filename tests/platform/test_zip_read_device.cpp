/*
 * Checks ZipReadDevice as a read-only QIODevice over a file on disk. The fixture writes a 200 KB
 * pattern into a temporary directory before a test runs, and the tests compare what the device
 * returns with the same bytes in memory.
 */
#include "platform/zip_read_device.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

// 200 KB of a pattern that differs at every position of a window: a read
// served from the wrong part of the file shows.
QByteArray Pattern() {
  QByteArray bytes(200 * 1024, '\0');
  // A fixed start value gives the same bytes on every run; quint32 wraps on overflow by
  // definition.
  quint32 state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    c = char(state >> 16);
  }
  return bytes;
}

class ZipReadDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("data.bin"));
    // Leaving SetUp destroys the QFile, which flushes and closes it before a test opens the path.
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content_), content_.size());
  }
  QTemporaryDir dir_;
  QString path_;
  const QByteArray content_ = Pattern();
};

TEST_F(ZipReadDeviceTest, ReadsAnyStretchAsTheFileHoldsIt) {
  ZipReadDevice device(path_);
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  EXPECT_EQ(device.size(), content_.size());
  // Forward, backward, across a window's end, single bytes, the last bytes.
  const struct {
    qint64 at, count;
  } reads[] = {{0, 4}, {65534, 4}, {10, 1}, {150000, 70000}, {3, 131072}, {204799, 1}, {0, 204800}};
  for (const auto& read : reads) {
    ASSERT_TRUE(device.seek(read.at));
    // Reads past the end are cut: at 150000 only 54800 of the 70000 bytes asked for remain.
    const qint64 expected = std::min<qint64>(read.count, content_.size() - read.at);
    EXPECT_EQ(device.read(read.count), content_.mid(read.at, expected))
        << "at " << read.at << ", " << read.count << " bytes";
    EXPECT_EQ(device.pos(), read.at + expected);
  }
}

TEST_F(ZipReadDeviceTest, AtTheEndReadsNothingAndWritesAreRefused) {
  ZipReadDevice device(path_);
  // The refused open must leave the device closed, or the ReadOnly open after it would fail.
  EXPECT_FALSE(device.open(QIODevice::ReadWrite));
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  ASSERT_TRUE(device.seek(content_.size()));
  char byte = 0;
  EXPECT_EQ(device.read(&byte, 1), 0);
  EXPECT_TRUE(device.atEnd());
  EXPECT_EQ(device.write("x", 1), -1);
}

TEST_F(ZipReadDeviceTest, AMissingFileDoesNotOpen) {
  ZipReadDevice device(dir_.filePath(QStringLiteral("missing.zip")));
  EXPECT_FALSE(device.open(QIODevice::ReadOnly));
  EXPECT_FALSE(device.isOpen());
}

}  // namespace
