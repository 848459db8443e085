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
  // An uncompressed BMP takes what its size and depth say, and a few bytes more.
  EXPECT_EQ(ReadPictureHead(bmp).MaxBytes, bmp.size() + kBmpTrailingBytes);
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

  // A BMP's header accounts for every byte: its pixels pack as far as they
  // are flat, and no packing ratio counts them.
  const ZipHeadVerdict raw = PictureMemberVerdict(QStringLiteral("Bild.bmp"), bmp);
  EXPECT_EQ(raw.MaxBytes, bmp.size() + kBmpTrailingBytes);
  EXPECT_EQ(raw.PackedFrom, raw.MaxBytes);

  // The first bytes of a picture with metadata do not tell: the scan reads
  // on as the member comes.
  const QByteArray camera = WithSegment(jpeg, 0xE1, "Exif\0\0" + Noise(60000));
  ZipHeadVerdict start = PictureMemberVerdict(QStringLiteral("MKarte.jpg"), camera.left(kZipHeadBytes));
  EXPECT_GT(start.NeedBytes, qint64(kZipHeadBytes));
  EXPECT_TRUE(start.Undecided);
  ASSERT_TRUE(start.Scan);
  const ZipHeadVerdict rest = start.Scan->Take(camera.constData() + kZipHeadBytes, camera.size() - kZipHeadBytes, true);
  EXPECT_FALSE(rest.Undecided);
  EXPECT_TRUE(rest.Refusal.isEmpty());
  EXPECT_EQ(rest.PackedRatio, kPicturePackedRatio);
  // Its metadata are left out of the packed cap.
  EXPECT_GT(rest.PackedFrom, 60000);
  // What holds when the member ends after its start: a picture cut short.
  start = PictureMemberVerdict(QStringLiteral("MKarte.jpg"), camera.left(kZipHeadBytes));
  EXPECT_EQ(start.Scan->Take(nullptr, 0, true).Refusal,
            QStringLiteral("Das Bild 'MKarte.jpg' des Archivs ist unvollständig."));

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

// The structure read as the bytes come, in pieces of any size: the same
// answer for a picture handed over whole, byte by byte or in pieces of a
// zip read.
TEST(PictureScanTest, PiecesOfAnySizeTellTheSameAsTheWholeFile) {
  const QImage image = PhotoImage(120, 90, 4);
  const QByteArray pictures[] = {
      WithSegment(EncodedImage(image, "JPG"), 0xE1, "Exif\0\0" + Noise(60000)), EncodedImage(image, "PNG"),
      EncodedImage(image, "BMP"),
      QByteArray("GIF89a\x28\0\x1E\0\0\0\0\x2C\0\0\0\0\x28\0\x1E\0\0\x02\x02\x44\x01\0\x3B", 30)};
  for (const QByteArray& bytes : pictures) {
    const PictureHead whole = ReadPictureHead(bytes);
    ASSERT_TRUE(whole.Complete);
    for (int piece : {1, 7, 4096, 65536}) {
      SCOPED_TRACE(piece);
      PictureScan scan;
      for (qsizetype at = 0; at < bytes.size(); at += piece)
        scan.Take(bytes.constData() + at, std::min<qsizetype>(piece, bytes.size() - at));
      scan.End();
      const PictureHead head = scan.Head();
      EXPECT_TRUE(head.Complete);
      EXPECT_EQ(head.Width, whole.Width);
      EXPECT_EQ(head.Height, whole.Height);
      EXPECT_EQ(head.MaxBytes, whole.MaxBytes);
      EXPECT_EQ(head.MetadataBytes, whole.MetadataBytes);
    }
  }
}

// Fill bytes beyond the metadata a picture may carry stop the scan at the
// same byte in pieces of any size: a run is counted up to the limit.
TEST(PictureScanTest, FillBeyondTheLimitStopsAtTheSameByteInPiecesOfAnySize) {
  const QByteArray bytes = QByteArray("\xFF\xD8", 2) + QByteArray(kPictureMetadataBytes + 4096, char(0xFF));
  const PictureHead whole = ReadPictureHead(bytes);
  ASSERT_FALSE(whole.Limit.isEmpty());
  EXPECT_EQ(whole.MetadataBytes, kPictureMetadataBytes + 1);
  for (int piece : {1, 7, 4096, 65536}) {
    SCOPED_TRACE(piece);
    PictureScan scan;
    for (qsizetype at = 0; at < bytes.size(); at += piece)
      scan.Take(bytes.constData() + at, std::min<qsizetype>(piece, bytes.size() - at));
    const PictureHead head = scan.Head();
    EXPECT_EQ(head.MetadataBytes, whole.MetadataBytes);
    EXPECT_EQ(head.Limit, whole.Limit);
    EXPECT_EQ(head.NeedBytes, whole.NeedBytes);
  }
}

// What decoders take: stray bytes between segments, a BMP that does not
// give its size or counts a few bytes after its rows, metadata of many MB.
// What they do not: junk, metadata beyond the limit, image data beyond what
// the picture's size holds.
TEST(PictureScanTest, JudgesAPictureByWhatItsHeaderSaysItHolds) {
  const QImage image = PhotoImage(64, 48, 8);
  const QByteArray jpeg = EncodedImage(image, "JPG");
  const QByteArray png = EncodedImage(image, "PNG");
  const QByteArray bmp = EncodedImage(image, "BMP");
  const qsizetype afterApp0 = 4 + ((quint8(jpeg[4]) << 8) | quint8(jpeg[5]));
  QByteArray bmpWithoutSize = bmp;
  bmpWithoutSize.replace(2, 4, QByteArray(4, '\0'));
  QByteArray bigXmp;
  for (int i = 0; i < 90; ++i) bigXmp += QByteArray("\xFF\xE1\xFF\xF0", 4) + Noise(65518);
  QByteArray tooMuch;
  for (int i = 0; i < 270; ++i) tooMuch += QByteArray("\xFF\xE1\xFF\xF0", 4) + QByteArray(65518, '\0');
  // Fill bytes (0xFF) may stand before any marker: a few before each one,
  // or a JPEG's start and nothing but fill beyond what a picture carries.
  QByteArray filled = jpeg;
  int fills = 0;
  for (qsizetype at = 2; quint8(filled[at]) == 0xFF;) {
    const quint8 marker = quint8(filled[at + 1]);
    filled.insert(at, QByteArray(3, char(0xFF)));
    ++fills;
    at += 3;
    if (marker == 0xDA) break;
    at += 2 + ((quint8(filled[at + 2]) << 8) | quint8(filled[at + 3]));
  }
  // Up to the first scan: the frame header among them.
  ASSERT_GE(fills, 4);
  const QByteArray fillOnly = QByteArray("\xFF\xD8", 2) + QByteArray(17 * 1024 * 1024, char(0xFF));
  // Markers without a length (restarts) between the segments, beyond what
  // a picture carries.
  const QByteArray restarts = jpeg.left(afterApp0) + QByteArray("\xFF\xD0", 2).repeated(9 * 1024 * 1024);
  // The frame header twice.
  const qsizetype frameAt = jpeg.indexOf("\xFF\xC0");
  const QByteArray frame = jpeg.mid(frameAt, 2 + ((quint8(jpeg[frameAt + 2]) << 8) | quint8(jpeg[frameAt + 3])));
  const QByteArray twoFrames = jpeg.left(frameAt) + frame + jpeg.mid(frameAt);
  // A GIF's screen, then empty extensions beyond what a picture carries.
  const QByteArray emptyExtensions =
      QByteArray("GIF89a\x40\0\x30\0\0\0\0", 13) + QByteArray("\x21\xFE\0", 3).repeated(6 * 1024 * 1024);
  // A second IDAT chunk far beyond what 64 x 48 points hold.
  QByteArray idat("\0\x10\0\0IDAT", 8);
  idat += QByteArray(0x100000 + 4, '\0');
  const qsizetype iend = png.indexOf("IEND") - 4;
  const struct {
    const char* what;
    QByteArray bytes;
    bool complete;
    QString broken;
    QString limit;
  } cases[] = {
      {"two stray bytes between segments",
       jpeg.left(afterApp0) + QByteArray("\0\0", 2) + jpeg.mid(afterApp0),
       true,
       {},
       {}},
      {"an escaped 0xFF between segments",
       jpeg.left(afterApp0) + QByteArray("\xFF\0", 2) + jpeg.mid(afterApp0),
       true,
       {},
       {}},
      {"5.6 MB of metadata", jpeg.left(afterApp0) + bigXmp + jpeg.mid(afterApp0), true, {}, {}},
      {"17 MB of metadata",
       jpeg.left(afterApp0) + tooMuch + jpeg.mid(afterApp0),
       false,
       {},
       QStringLiteral("mehr als 16 MB Metadaten")},
      {"a JPEG's start and 1,000 stray bytes",
       jpeg.left(afterApp0) + Noise(1000).replace('\xFF', 'x') + jpeg.mid(afterApp0),
       false,
       QStringLiteral("Daten außerhalb der Segmente"),
       {}},
      {"three fill bytes before each marker", filled, true, {}, {}},
      {"a JPEG's start and 17 MB of fill bytes", fillOnly, false, {}, QStringLiteral("mehr als 16 MB Metadaten")},
      {"18 MB of restart markers before the frame", restarts, false, {}, QStringLiteral("mehr als 16 MB Metadaten")},
      {"the frame header twice", twoFrames, false, QStringLiteral("zweiter Bildkopf"), {}},
      {"a GIF behind 18 MB of empty extensions",
       emptyExtensions,
       false,
       {},
       QStringLiteral("mehr als 16 MB Metadaten")},
      {"a BMP without its size", bmpWithoutSize, true, {}, {}},
      {"a PNG with image data beyond its size",
       png.left(iend) + idat + png.mid(iend),
       true,
       QStringLiteral("mehr Bilddaten, als ein Bild von 64 x 48 Punkten hat"),
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PictureScan scan;
    scan.Take(c.bytes);
    scan.End();
    const PictureHead head = scan.Head();
    EXPECT_EQ(head.Complete, c.complete);
    EXPECT_EQ(head.Broken, c.broken);
    EXPECT_EQ(head.Limit, c.limit);
    if (c.complete) {
      EXPECT_EQ(head.Width, 64);
    }
  }
  // The BMP is capped at its rows and a bounded allowance, whatever its
  // header says of its size.
  EXPECT_EQ(ReadPictureHead(bmpWithoutSize).MaxBytes, bmp.size() + kBmpTrailingBytes);
}

// A BMP's file and picture headers (the core header of 12 bytes holds
// 16-bit sizes; the others 32-bit, the newest also a colour profile's place
// and size after the headers), a palette for 8 bits and fewer, then a few
// bytes of pixels.
QByteArray BmpHead(qint64 width, qint64 height, int depth, int compression, int infoSize = 40, quint32 profileAt = 0,
                   quint32 profileSize = 0) {
  const auto little = [](QByteArray& bytes, quint64 value, int size) {
    for (int i = 0; i < size; ++i) bytes += char((value >> (8 * i)) & 0xFF);
  };
  const int palette = depth <= 8 ? 4 << depth : 0;
  QByteArray bytes("BM");
  little(bytes, 0, 4);  // the file's length, left out as some writers do
  little(bytes, 0, 4);
  little(bytes, 14 + infoSize + palette, 4);
  little(bytes, infoSize, 4);
  if (infoSize == 12) {
    little(bytes, width, 2);
    little(bytes, height, 2);
    little(bytes, 1, 2);
    little(bytes, depth, 2);
  } else {
    little(bytes, quint32(qint32(width)), 4);
    little(bytes, quint32(qint32(height)), 4);
    little(bytes, 1, 2);
    little(bytes, depth, 2);
    little(bytes, compression, 4);
    bytes += QByteArray(infoSize - 20, '\0');
    if (infoSize == 124) {
      QByteArray profile;
      little(profile, profileAt, 4);
      little(profile, profileSize, 4);
      bytes.replace(14 + 112, 8, profile);
    }
  }
  return bytes + QByteArray(palette + 64, '\0');
}

// A PNG's signature and header chunk (its checksum not checked).
QByteArray PngHead(quint32 width, quint32 height, int depth, int colour) {
  QByteArray bytes("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
  for (quint32 value : {width, height})
    for (int shift : {24, 16, 8, 0}) bytes += char((value >> shift) & 0xFF);
  return bytes + char(depth) + char(colour) + QByteArray(7, '\0') + QByteArray("\0\0\0\0IEND", 8);
}

// Header fields a picture writer never writes: sizes near 2^31 and 2^32
// points a side, in every header and depth and with run lengths, whose
// rows, run-length bound or colour profile lie beyond any 64-bit number.
// Each is refused by its size (or as no size at all), the sanitizers
// watching the arithmetic; the largest pictures taken keep their caps.
TEST(PictureScanTest, HostileSizesAreRefusedAndTheLargestPicturesKeepTheirCaps) {
  constexpr qint64 kNear31 = 0x7FFFFFFF;
  const QString none = QStringLiteral("Bild ohne Breite oder Höhe");
  const struct {
    const char* what;
    QByteArray bytes;
    QString broken;
    qint64 maxBytes;  // when taken
  } cases[] = {
      {"32 bits, 2^31 - 1 a side", BmpHead(kNear31, kNear31, 32, 0), "2147483647 x 2147483647 Punkte", -1},
      {"32 bits with colour masks, top-down 2^31 rows", BmpHead(kNear31, -kNear31 - 1, 32, 3),
       "2147483647 x 2147483648 Punkte", -1},
      {"24 bits, the newest header", BmpHead(kNear31, kNear31, 24, 0, 124), "2147483647 x 2147483647 Punkte", -1},
      {"a colour profile at 4 GB of a picture 2^31 - 1 a side",
       BmpHead(kNear31, kNear31, 32, 0, 124, 0xFFFFFFFF, quint32(kPictureMetadataBytes)),
       "2147483647 x 2147483647 Punkte", -1},
      {"run lengths of 8 bits, 2^31 - 1 a side", BmpHead(kNear31, kNear31, 8, 1), "2147483647 x 2147483647 Punkte", -1},
      {"run lengths of 8 bits, top-down 2^31 rows", BmpHead(kNear31, -kNear31 - 1, 8, 1),
       "2147483647 x 2147483648 Punkte", -1},
      {"run lengths of 4 bits, top-down 2^31 - 1 rows", BmpHead(kNear31, -kNear31, 4, 2),
       "2147483647 x 2147483647 Punkte", -1},
      {"one column of 2^31 rows", BmpHead(1, -kNear31 - 1, 24, 0), "1 x 2147483648 Punkte", -1},
      {"2^31 - 1 columns, one top-down row (a height of 2^32 - 1)", BmpHead(kNear31, 0xFFFFFFFF, 32, 0),
       "2147483647 x 1 Punkte", -1},
      {"a width of 2^32 - 1", BmpHead(0xFFFFFFFF, 100, 24, 0), none, -1},
      {"a width of 2^31", BmpHead(kNear31 + 1, kNear31 + 1, 32, 0), none, -1},
      {"2^16 a side", BmpHead(65536, 65536, 32, 0), "65536 x 65536 Punkte", -1},
      {"the core header, 2^16 - 1 a side", BmpHead(65535, 65535, 24, 0, 12), "65535 x 65535 Punkte", -1},
      {"a PNG of 2^31 - 1 a side, 16-bit RGBA", PngHead(kNear31, kNear31, 16, 6), "2147483647 x 2147483647 Punkte", -1},
      {"a PNG of 2^32 - 1 a side", PngHead(0xFFFFFFFF, 0xFFFFFFFF, 8, 2), none, -1},
      // The largest taken: rows of whole words, run lengths twice the
      // pixels' bytes and a line end each, a profile after the pixels.
      {"32 bits, 16,384 a side", BmpHead(16384, 16384, 32, 0), {}, 54 + (qint64(1) << 30) + kBmpTrailingBytes},
      {"run lengths of 8 bits, 16,384 a side",
       BmpHead(16384, 16384, 8, 1),
       {},
       1078 + 2 * (qint64(1) << 28) + 2 * 16384 + 2 + kBmpTrailingBytes},
      {"one column of 2^28 rows, 1 bit",
       BmpHead(1, qint64(1) << 28, 1, 0),
       {},
       62 + 4 * (qint64(1) << 28) + kBmpTrailingBytes},
      {"a profile after the pixels",
       BmpHead(16384, 16384, 24, 0, 124, 0x30000000, 4096),
       {},
       14 + 0x30000000 + 4096 + kBmpTrailingBytes},
      {"a profile beyond 4 GB, passed over",
       BmpHead(16384, 16384, 24, 0, 124, 0xFFFFFFFF, 4096),
       {},
       138 + 3 * (qint64(1) << 28) + kBmpTrailingBytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // As the archives see a member: its start, then the rest, then its end.
    const ZipHeadVerdict start = PictureMemberVerdict(QStringLiteral("Karte.bmp"), c.bytes.left(kZipHeadBytes));
    const QByteArray rest = c.bytes.mid(kZipHeadBytes);
    const ZipHeadVerdict verdict = start.Scan ? start.Scan->Take(rest.constData(), rest.size(), true) : start;
    const PictureHead head = ReadPictureHead(c.bytes);
    EXPECT_EQ(head.Broken, c.broken);
    if (c.broken.isEmpty()) {
      EXPECT_TRUE(verdict.Refusal.isEmpty()) << verdict.Refusal.toStdString();
      EXPECT_EQ(head.MaxBytes, c.maxBytes);
      EXPECT_EQ(verdict.MaxBytes, c.maxBytes);
    } else {
      EXPECT_EQ(verdict.Refusal, QStringLiteral("Das Bild 'Karte.bmp' des Archivs ist beschädigt (%1).").arg(c.broken));
      EXPECT_FALSE(head.Complete);
      EXPECT_EQ(verdict.MaxBytes, -1);
    }
  }
}

}  // namespace
