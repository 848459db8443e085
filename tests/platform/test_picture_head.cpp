#include "platform/picture_head.h"

#include "support/test_images.h"

#include <gtest/gtest.h>

namespace {

// A segment of the given JPEG marker and body, inserted after the start.
QByteArray WithSegment(const QByteArray& jpeg, quint8 marker, const QByteArray& body) {
  const int length = int(body.size()) + 2;
  return jpeg.left(2) + char(0xFF) + char(marker) + char(length >> 8) + char(length & 0xFF) + body + jpeg.mid(2);
}

// Bytes that do not pack, the same every time.
QByteArray Noise(int size) {
  QByteArray bytes(size, '\0');
  quint32 state = 2463534242u;
  for (char& c : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    c = char(state & 0xFF);
  }
  return bytes;
}

TEST(PictureHeadTest, KnowsThePictureFormatsByTheirFirstBytesAndABmpByItsLength) {
  const QImage image = SolidImage(40, 30, qRgb(200, 30, 30));
  const QByteArray bmp = EncodedImage(image, "BMP");
  const struct {
    const char* what;
    QByteArray bytes;
    bool picture;
    qint64 declared;
  } cases[] = {
      {"JPEG", EncodedImage(image, "JPG"), true, -1},
      {"PNG", EncodedImage(image, "PNG"), true, -1},
      {"BMP", bmp, true, bmp.size()},
      {"GIF 89a", QByteArray("GIF89a\x28\0\x1E\0", 10), true, -1},
      {"GIF 87a", QByteArray("GIF87a\x28\0\x1E\0", 10), true, -1},
      {"zeros", QByteArray(100, '\0'), false, -1},
      {"text", "Kein Bild, nur Text", false, -1},
      {"a JPEG's start cut short", QByteArray("\xFF\xD8", 2), false, -1},
      {"a BMP shorter than its own headers", QByteArray("BM\x0A\0\0\0\0\0\0\0\x1A\0\0\0", 14), false, -1},
      {"a BMP head cut short", QByteArray("BM\0\x10", 4), false, -1},
      {"nothing", QByteArray(), false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PictureHead head = ReadPictureHead(c.bytes.left(kZipHeadBytes));
    EXPECT_EQ(head.IsPicture, c.picture);
    EXPECT_EQ(head.DeclaredBytes, c.declared);
  }
}

// The structure up to the pixel data tells the size; what is broken before
// it, or a size no picture has, is no picture of the kind.
TEST(PictureHeadTest, ReadsThePictureSizeFromItsStructureAndKnowsJunkBehindASignature) {
  const QImage image = SolidImage(40, 30, qRgb(200, 30, 30));
  const QByteArray jpeg = EncodedImage(image, "JPG");
  const QByteArray bmp = EncodedImage(image, "BMP");
  const QByteArray gif("GIF89a\x28\0\x1E\0\0\0\0\x2C\0\0\0\0\x28\0\x1E\0\0\x02\x02\x44\x01\0\x3B", 30);
  // A camera's metadata before the frame.
  const QByteArray camera = WithSegment(jpeg, 0xE1, "Exif\0\0" + Noise(60000));
  // A frame header of 65,535 x 65,535 points.
  QByteArray huge = jpeg;
  const qsizetype frame = huge.indexOf("\xFF\xC0");
  ASSERT_GT(frame, 0);
  huge.replace(frame + 5, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
  QByteArray junkBmp = QByteArray("BM\xFF\xFF\xFF\xFF", 6) + Noise(200);
  const struct {
    const char* what;
    QByteArray bytes;
    PictureKind kind;
    bool complete;
    int width, height;
    bool broken;
  } cases[] = {
      {"JPEG", jpeg, PictureKind::Jpeg, true, 40, 30, false},
      {"JPEG with 60 kB of metadata", camera, PictureKind::Jpeg, true, 40, 30, false},
      {"PNG", EncodedImage(image, "PNG"), PictureKind::Png, true, 40, 30, false},
      {"GIF", gif, PictureKind::Gif, true, 40, 30, false},
      {"BMP", bmp, PictureKind::Bmp, true, 40, 30, false},
      {"JPEG signature and zeros", QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(2000, '\0'), PictureKind::Jpeg, false,
       0, 0, true},
      {"JPEG signature and noise", QByteArray("\xFF\xD8\xFF\xE0", 4) + Noise(200000), PictureKind::Jpeg, false, 0, 0,
       true},
      {"a JPEG of 65,535 x 65,535 points", huge, PictureKind::Jpeg, false, 0, 0, true},
      {"BMP signature, 4 GB and noise", junkBmp, PictureKind::Bmp, false, 0, 0, true},
      {"PNG signature and zeros", QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(100, '\0'), PictureKind::Png, false,
       0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PictureHead head = ReadPictureHead(c.bytes);
    EXPECT_EQ(head.Kind, c.kind);
    EXPECT_EQ(head.Complete, c.complete);
    EXPECT_EQ(head.Broken.isEmpty(), !c.broken) << head.Broken.toStdString();
    if (c.complete) {
      EXPECT_EQ(head.Width, c.width);
      EXPECT_EQ(head.Height, c.height);
    }
  }
  // An uncompressed BMP takes exactly what its size and depth say.
  EXPECT_EQ(ReadPictureHead(bmp).MaxBytes, bmp.size());
  // The start of a camera picture does not tell yet: more of it does, a
  // segment at a time, without its pixels.
  PictureHead start = ReadPictureHead(camera.left(kZipHeadBytes));
  EXPECT_FALSE(start.Complete);
  EXPECT_TRUE(start.Broken.isEmpty());
  EXPECT_GT(start.NeedBytes, qint64(60000));
  int rounds = 0;
  while (!start.Complete && start.Broken.isEmpty() && start.NeedBytes > 0 && ++rounds < 20)
    start = ReadPictureHead(camera.left(int(start.NeedBytes)));
  EXPECT_TRUE(start.Complete);
  EXPECT_EQ(start.Width, 40);
  EXPECT_LT(start.NeedBytes, camera.size());
}

TEST(PictureHeadTest, AMemberIsCappedByItsSizeAndPackingOrPassedOverWhenItIsNoPicture) {
  const QImage image = SolidImage(40, 30, qRgb(200, 30, 30));
  const QByteArray jpeg = EncodedImage(image, "JPG");
  const QByteArray bmp = EncodedImage(image, "BMP");

  const ZipHeadVerdict photo = PictureMemberVerdict(QStringLiteral("MKarte.jpg"), jpeg);
  EXPECT_TRUE(photo.Refusal.isEmpty());
  EXPECT_TRUE(photo.Skip.isEmpty());
  EXPECT_EQ(photo.PackedRatio, kPicturePackedRatio);
  EXPECT_EQ(photo.PackedSpare, kPicturePackedSpare);
  EXPECT_GE(photo.MaxBytes, jpeg.size());
  EXPECT_EQ(photo.TooPacked, QStringLiteral("Das Bild 'MKarte.jpg' ist entpackt größer als das 8fache seiner "
                                            "gepackten Größe und 1 MB."));

  const ZipHeadVerdict raw = PictureMemberVerdict(QStringLiteral("Bild.bmp"), bmp);
  EXPECT_EQ(raw.MaxBytes, bmp.size());
  EXPECT_EQ(raw.PackedRatio, -1);

  // The first bytes of a picture with metadata ask for more.
  const QByteArray camera = WithSegment(jpeg, 0xE1, "Exif\0\0" + Noise(60000));
  ZipHeadVerdict start = PictureMemberVerdict(QStringLiteral("MKarte.jpg"), camera.left(kZipHeadBytes));
  EXPECT_GT(start.NeedBytes, qint64(kZipHeadBytes));
  // What holds when the member ends there: a picture cut short.
  EXPECT_EQ(start.Refusal, QStringLiteral("Das Bild 'MKarte.jpg' des Archivs ist unvollständig."));
  for (int rounds = 0; start.NeedBytes > 0 && rounds < 20; ++rounds)
    start = PictureMemberVerdict(QStringLiteral("MKarte.jpg"), camera.left(int(start.NeedBytes)));
  EXPECT_TRUE(start.Refusal.isEmpty());
  EXPECT_EQ(start.PackedRatio, kPicturePackedRatio);

  const struct {
    const char* what;
    QByteArray bytes;
    PictureUse use;
    QString refusal;
    QString skip;
  } cases[] = {
      {"empty, required", QByteArray(), PictureUse::Required,
       QStringLiteral("Der Eintrag 'T.jpg' des Archivs ist leer."), QString()},
      {"empty, optional", QByteArray(), PictureUse::Optional, QString(),
       QStringLiteral("Der Eintrag 'T.jpg' des Archivs ist leer.")},
      {"no picture, required", "Kein Bild", PictureUse::Required,
       QStringLiteral("Der Eintrag 'T.jpg' des Archivs ist kein Bild (JPEG, PNG, BMP oder GIF)."), QString()},
      {"no picture, optional", "Kein Bild", PictureUse::Optional, QString(),
       QStringLiteral("Der Eintrag 'T.jpg' des Archivs ist kein Bild (JPEG, PNG, BMP oder GIF).")},
      // Junk behind a signature is refused however the member is used.
      {"zeros behind a JPEG signature", QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(60, '\0'), PictureUse::Optional,
       QStringLiteral("Das Bild 'T.jpg' des Archivs ist beschädigt (Segment ohne Länge)."), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ZipHeadVerdict verdict = PictureMemberVerdict(QStringLiteral("T.jpg"), c.bytes, c.use);
    EXPECT_EQ(verdict.Refusal, c.refusal);
    EXPECT_EQ(verdict.Skip, c.skip);
  }
}

}  // namespace
