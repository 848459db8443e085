/*
 * Runs the EXIF reader over JPEG data built in memory and compares its text lines and its true or
 * false answer with what is expected. Synthetic directories are turned into a TIFF block, wrapped
 * as a JPEG and read through a QBuffer, while two tests go through the disk. The answer and the
 * lines are separate results: a sub-directory that fails leaves an error line and the answer true,
 * and a failed read can still leave the lines gathered before it.
 */
#include "ui/pictures/exif_reader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "support/exif_jpeg.h"

namespace {

// Returns the gathered lines even when the read fails, so a test can check what was kept; the
// answer itself goes to ok if the caller passes one.
QStringList Lines(const QByteArray& bytes, bool* ok = nullptr) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QStringList lines;
  const bool result = ReadJpegExifTags(buffer, lines);
  if (ok) *ok = result;
  return lines;
}

// Fractions are expected as numerator and denominator without reducing them: 1234/100 does not
// become 617/50.
const QStringList kCameraLines = {QStringLiteral("Make=Camera Maker"), QStringLiteral("DateTime=2004:05:16 10:23:55"),
                                  QStringLiteral("ExposureTime=1/250"), QStringLiteral("ExifVersion=30 32 32 30"),
                                  QStringLiteral("GPSLatitude=47/1,30/1,1234/100")};

// A file that counts the reads reaching the disk.
class CountingFile : public QFile {
 public:
  using QFile::QFile;
  int Reads = 0;

 protected:
  // QFile's reads arrive here, so the count shows device accesses, not the calls the reader makes
  // on the file.
  qint64 readData(char* data, qint64 size) override {
    ++Reads;
    return QFile::readData(data, size);
  }
};

}  // namespace

TEST(ExifReader, MotorolaAndIntelGiveTheSameLines) {
  for (bool motorola : {true, false}) {
    bool ok = false;
    EXPECT_EQ(Lines(CameraExifJpeg(motorola), &ok), kCameraLines) << motorola;
    EXPECT_TRUE(ok) << motorola;
  }
}

TEST(ExifReader, AFloatInTheExifDirectoryFailsOnlyThatDirectory) {
  bool ok = false;
  // The exposure time read before the failure stays, the error line takes the place of
  // ExifVersion, and the GPS lines still follow.
  const QStringList lines = Lines(CameraExifJpeg(true, QStringLiteral("2004:05:16 10:23:55"), true), &ok);
  EXPECT_TRUE(ok);  // the main directory went on
  EXPECT_EQ(lines, (QStringList{QStringLiteral("Make=Camera Maker"), QStringLiteral("DateTime=2004:05:16 10:23:55"),
                                QStringLiteral("ExposureTime=1/250"), QStringLiteral("Exif IFD=[ ERROR ]"),
                                QStringLiteral("GPSLatitude=47/1,30/1,1234/100")}));
}

TEST(ExifReader, NoExifGivesFalseAndNoLines) {
  // An XMP packet in the first APP1, a real EXIF block after it.
  QByteArray xmp("\xFF\xE1", 2);
  const QByteArray packet("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 40);
  // A JPEG segment length is big-endian and counts its own two bytes: 40 + 2 = 42, stored as 00
  // 2A.
  xmp.append(char((packet.size() + 2) >> 8)).append(char((packet.size() + 2) & 0xFF)).append(packet);
  QByteArray xmpFirst = CameraExifJpeg(true);
  // Position 2 is right behind the start marker FF D8, so the XMP segment comes before the EXIF
  // one.
  xmpFirst.insert(2, xmp);

  QByteArray png;
  QBuffer pngBuffer(&png);
  pngBuffer.open(QIODevice::WriteOnly);
  QImage(4, 4, QImage::Format_RGB32).save(&pngBuffer, "PNG");

  QByteArray badMagic = CameraExifJpeg(false);
  // Skips the start marker (2), the APP1 marker and length (4), the Exif identifier (6) and the
  // byte order (2). In Intel order the low byte of the magic comes first, so this one byte turns
  // 42 into 43.
  badMagic[2 + 4 + 6 + 2] = 43;  // TIFF magic 43

  QByteArray badOrder = CameraExifJpeg(false);
  badOrder[2 + 4 + 6] = 'X';

  const QByteArray endFirst("\xFF\xD8\xFF\xD9", 4);
  for (const QByteArray& bytes : {xmpFirst, png, badMagic, badOrder, endFirst, QByteArray()}) {
    // Starts as true so that the false expected below must come from the reader.
    bool ok = true;
    EXPECT_TRUE(Lines(bytes, &ok).isEmpty());
    EXPECT_FALSE(ok);
  }
}

TEST(ExifReader, UnknownTagsAreNamedByNumber) {
  EXPECT_EQ(ExifTagName(1, 42016), QStringLiteral("Tag A420"));
  EXPECT_EQ(ExifTagName(0, 41488), QStringLiteral("FicalPlaneResolutionUnit"));
  EXPECT_EQ(ExifTagName(2, 26), QStringLiteral("GPSDestDistance"));
  EXPECT_EQ(ExifTagName(3, 4097), QStringLiteral("RelatedImageWidth"));
  // Names depend on the directory: 271 is Make in the main directory, but here it falls back to
  // its number, 0x010F.
  EXPECT_EQ(ExifTagName(4, 271), QStringLiteral("Tag 010F"));
}

TEST(ExifReader, ValueTypesAsText) {
  ExifTestDirectory main;
  ExifTestField shorts{274, 3};
  // Three shorts need 6 bytes, and an entry holds 4 bytes of value, so it stores an offset
  // instead.
  shorts.Numbers = {1, 65535, 7};  // three: stored outside the entry
  ExifTestField bytes{1, 1, QByteArray("\x01\xFF", 2)};
  ExifTestField slong{2, 9};
  slong.Numbers = {-5};
  ExifTestField longs{3, 4};
  // Type 4 is the unsigned LONG, yet its values are printed signed: the expected text is 1,-2.
  longs.Numbers = {1, -2};
  ExifTestField srational{4, 10};
  srational.Numbers = {-1, 3};
  ExifTestField ascii{5, 2, QByteArray("a\nb\0", 4)};
  main.Fields = {shorts, bytes, slong, longs, srational, ascii};
  bool ok = false;
  EXPECT_EQ(Lines(JpegWithExif(BuildExifTiff({main}, false)), &ok),
            (QStringList{"Orientation=1,65535,7", "Tag 0001=1,255", "Tag 0002=-5", "Tag 0003=1,-2", "Tag 0004=-1/3",
                         "Tag 0005=ab"}));
  EXPECT_TRUE(ok);
}

TEST(ExifReader, LoopsAndHugeCountsEnd) {
  // A directory chain that leads back to itself, and a pointer to the
  // directory that holds it.
  ExifTestDirectory looping;
  looping.Fields = {{271, 2, QByteArray("Loop\0", 5)}};
  ExifTestField self{34665, 4};
  // Index of the directory in the list given to BuildExifTiff, so the pointer leads back to its
  // own holder.
  self.SubDirectory = 0;
  looping.Fields << self;
  looping.Next = 0;
  bool ok = true;
  QStringList lines = Lines(JpegWithExif(BuildExifTiff({looping}, true)), &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(lines, (QStringList{"Make=Loop", "Exif IFD=[ ERROR ]"}));

  // A count of two billion bytes, and entries that overlap each other.
  ExifTestDirectory huge;
  ExifTestField big{271, 1, QByteArray(8, 'x')};
  big.CountOverride = 0x7FFFFFFF;
  huge.Fields = {{306, 2, QByteArray("2004:05:16 10:23:55\0", 20)}, big};
  QByteArray jpeg = JpegWithExif(BuildExifTiff({huge}, false));
  jpeg.append(QByteArray(200000, '\x01'));
  lines = Lines(jpeg, &ok);
  // The count is refused without a line for the tag, while DateTime, read before it, is kept.
  EXPECT_FALSE(ok);
  EXPECT_EQ(lines, QStringList{"DateTime=2004:05:16 10:23:55"});

  // Many directories chained through a block of overlapping entries whose
  // values all point at the whole block: bounded by the read budget.
  QByteArray block("II\x2A\x00\x08\x00\x00\x00", 8);
  while (block.size() < 0xFFF0) {
    // 0x1555 entries of BYTE × 0xFFFF at offset 8, each a directory start.
    block.append("\x55\x15\x01\x00\x01\x00\xFF\xFF\x00\x00\x08\x00", 12);
  }
  lines = Lines(JpegWithExif(block), &ok);
  EXPECT_FALSE(ok);
}

TEST(ExifReader, ALargeFileCostsAFewWindowReads) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("big.jpg"));
  QByteArray jpeg = CameraExifJpeg(true);
  jpeg.append(QByteArray(20 * 1024 * 1024, '\x55'));
  ASSERT_TRUE(WriteTestFile(path, jpeg));
  CountingFile file(path);
  // Unbuffered keeps QIODevice from merging small reads, which would hide how often the reader
  // really asks for data.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
  QStringList lines;
  EXPECT_TRUE(ReadJpegExifTags(file, lines));
  EXPECT_EQ(lines, kCameraLines);
  EXPECT_LE(file.Reads, 4);
  EXPECT_GE(file.Reads, 1);
}

TEST(ExifReader, ACutFileEndsFalse) {
  const QByteArray whole = CameraExifJpeg(false);
  // Size 3 ends inside the marker after FF D8, and size 10 inside the Exif identifier, which runs
  // from byte 6 to 11.
  for (int size : {3, 10, 30, 60}) {
    bool ok = true;
    Lines(whole.left(size), &ok);
    EXPECT_FALSE(ok) << size;
  }
  // Cut inside the GPS values: only that sub-directory fails.
  bool ok = false;
  QStringList lines = Lines(whole.left(whole.size() - 20), &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(lines.last(), QStringLiteral("GPS Info Pointer=[ ERROR ]"));
  QTemporaryDir dir;
  lines.clear();
  EXPECT_FALSE(ReadJpegExifTags(dir.filePath(QStringLiteral("missing.jpg")), lines));
}
