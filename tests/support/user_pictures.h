#pragma once
// Pictures as users link them and as cameras, phones and other programs
// write them, at their real size: each one a picture Qt shows, built with
// QImage and then changed byte by byte where its writer differs from Qt's.
//  - a 4000 x 3000 photo with 5 MB of extended XMP (APP1) before its frame;
//  - a 4000 x 3000 photo behind 6 MB of zero-filled APP segments (and a
//    small one behind almost 16 MB of them, for hostile archives);
//  - a JPEG with two stray bytes between two segments;
//  - a 2000 x 1500 PNG with a 5 MB iTXt chunk before its image data;
//  - a 3000 x 2000 flat-colour map as a PNG stored without compression
//    (18 MB, deflating about 91:1);
//  - a BMP with 2 bytes after its pixel rows that its file header counts;
//  - a BMP whose file header gives 0 as its size.

#include "support/test_images.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <zlib.h>

struct UserPicture {
  const char* what;
  QString suffix;  // with the dot
  QByteArray bytes;
};

namespace user_pictures_detail {

inline void PutBig32(QByteArray& out, quint32 value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.append(char((value >> shift) & 0xFF));
}

// Printable bytes that pack like the base64 text of embedded data.
inline QByteArray Base64Noise(qint64 size, quint32 seed) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  QByteArray bytes(size, '\0');
  quint32 state = seed;
  for (char& c : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    c = letters[state & 63];
  }
  return bytes;
}

// Where a JPEG's first segment after its start (Qt writes JFIF's APP0) ends.
inline qsizetype AfterFirstSegment(const QByteArray& jpeg) { return 4 + ((quint8(jpeg[4]) << 8) | quint8(jpeg[5])); }

inline QByteArray Segment(quint8 marker, const QByteArray& body) {
  QByteArray out;
  out.append(char(0xFF)).append(char(marker));
  const int length = int(body.size()) + 2;
  out.append(char(length >> 8)).append(char(length & 0xFF));
  return out + body;
}

inline QByteArray PngChunk(const QByteArray& type, const QByteArray& data) {
  QByteArray out;
  PutBig32(out, quint32(data.size()));
  const QByteArray typed = type + data;
  out += typed;
  PutBig32(out, quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
  return out;
}

inline QByteArray Encoded(const QImage& image, const char* format, int quality) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, quality);
  return data;
}

}  // namespace user_pictures_detail

// A photo's JPEG with 5 MB of extended XMP: the standard packet that points
// to it, then the extension in APP1 segments of 65,000 bytes and less.
inline QByteArray JpegWithExtendedXmp(const QByteArray& jpeg, qint64 bytes) {
  using namespace user_pictures_detail;
  const QByteArray guid = "0123456789ABCDEF0123456789ABCDEF";
  QByteArray segments = Segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/", 29) +
                                          "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF><rdf:Description "
                                          "xmpNote:HasExtendedXMP=\"" +
                                          guid + "\"/></rdf:RDF></x:xmpmeta>");
  const QByteArray extension = Base64Noise(bytes, 77);
  for (qint64 offset = 0; offset < extension.size(); offset += 65000) {
    QByteArray body = QByteArray("http://ns.adobe.com/xmp/extension/", 35) + guid;
    PutBig32(body, quint32(extension.size()));
    PutBig32(body, quint32(offset));
    segments += Segment(0xE1, body + extension.mid(offset, 65000));
  }
  const qsizetype at = AfterFirstSegment(jpeg);
  return jpeg.left(at) + segments + jpeg.mid(at);
}

// A JPEG behind APP segments full of zeros, bytes in all.
inline QByteArray JpegBehindZeroSegments(const QByteArray& jpeg, qint64 bytes) {
  using namespace user_pictures_detail;
  QByteArray segments;
  for (qint64 done = 0; done < bytes; done += 65533) segments += Segment(0xEB, QByteArray(65533, '\0'));
  const qsizetype at = AfterFirstSegment(jpeg);
  return jpeg.left(at) + segments + jpeg.mid(at);
}

// A small photo's JPEG behind 255 zero-filled segments of 65,537 bytes:
// about 16 MB packing a thousand times, just short of the 16 MB of metadata
// a picture may carry (the photo's own segments stay within the rest).
inline QByteArray JpegWithMostZeroMetadata() {
  return JpegBehindZeroSegments(user_pictures_detail::Encoded(PhotoImage(64, 48, 3), "JPG", 90), 255 * qint64(65533));
}

// Two stray bytes between the first segment and the next.
inline QByteArray JpegWithStrayBytes(const QByteArray& jpeg) {
  const qsizetype at = user_pictures_detail::AfterFirstSegment(jpeg);
  return jpeg.left(at) + QByteArray("\x00\x00", 2) + jpeg.mid(at);
}

// An iTXt chunk of bytes of XMP right after the header chunk.
inline QByteArray PngWithText(const QByteArray& png, qint64 bytes) {
  using namespace user_pictures_detail;
  const QByteArray text = QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22) + Base64Noise(bytes, 91);
  return png.left(33) + PngChunk("iTXt", text) + png.mid(33);
}

// A BMP with extra bytes after its pixel rows that its size counts.
inline QByteArray BmpWithTrailingBytes(const QByteArray& bmp, int extra) {
  QByteArray out = bmp + QByteArray(extra, '\0');
  const quint32 size = quint32(out.size());
  for (int i = 0; i < 4; ++i) out[2 + i] = char((size >> (8 * i)) & 0xFF);
  return out;
}

inline QByteArray BmpWithoutSize(const QByteArray& bmp) {
  QByteArray out = bmp;
  for (int i = 0; i < 4; ++i) out[2 + i] = '\0';
  return out;
}

// A flat-colour map of width x height points with a few dark marks in each
// row (symbols, lettering): a flat map as drawing programs leave it. The
// more marks, the less far it packs.
inline QImage FlatMap(int width, int height, int marks = 48) {
  QImage map = SolidImage(width, height, qRgb(236, 232, 214));
  quint32 state = 12345;
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(map.scanLine(y));
    for (int mark = 0; mark < marks; ++mark) {
      state = (state * 1103515245u + 12345u) & 0x7FFFFFFFu;
      line[state % quint32(width)] = qRgb(90, 90, 90);
    }
  }
  return map;
}

// The seven pictures, built once.
inline const QList<UserPicture>& UserPictures() {
  using namespace user_pictures_detail;
  static const QList<UserPicture> pictures = [] {
    const QByteArray photo = Encoded(PhotoImage(4000, 3000, 5), "JPG", 90);
    const QByteArray small = Encoded(PhotoImage(2000, 1500, 9), "JPG", 90);
    const QByteArray bmp = Encoded(PhotoImage(2000, 1500, 13), "BMP", -1);
    return QList<UserPicture>{
        {"photo with 5 MB of extended XMP", QStringLiteral(".jpg"), JpegWithExtendedXmp(photo, 5 << 20)},
        {"photo behind 6 MB of zero-filled segments", QStringLiteral(".jpg"),
         JpegBehindZeroSegments(Encoded(PhotoImage(4000, 3000, 6), "JPG", 90), 6 << 20)},
        {"JPEG with two stray bytes", QStringLiteral(".jpg"), JpegWithStrayBytes(small)},
        {"PNG with a 5 MB iTXt chunk", QStringLiteral(".png"),
         PngWithText(Encoded(PhotoImage(2000, 1500, 21), "PNG", -1), 5 << 20)},
        {"flat map stored without compression", QStringLiteral(".png"), Encoded(FlatMap(3000, 2000), "PNG", 100)},
        {"BMP with 2 bytes its header counts", QStringLiteral(".bmp"), BmpWithTrailingBytes(bmp, 2)},
        {"BMP whose header gives 0 as its size", QStringLiteral(".bmp"), BmpWithoutSize(bmp)},
    };
  }();
  return pictures;
}

// Drawn maps of flat colour as paint programs save them at full size, each
// unpacking far beyond what it takes packed (built anew on each call: they
// take 216 MB together):
//  - 4000 x 3000 points as a 24-bit BMP (36 MB, packing beyond 100:1);
//  - 6000 x 4000 points as a 24-bit BMP (72 MB, beyond 100:1);
//  - 3000 x 2000 points as a PNG of 16 bits a channel with alpha, stored
//    without compression (48 MB);
//  - 5000 x 4000 points as a 24-bit BMP with more lettering (60 MB, packing
//    about 50:1).
inline QList<UserPicture> FlatMapsAtFullSize() {
  using user_pictures_detail::Encoded;
  return QList<UserPicture>{
      {"drawn map of 4000 x 3000 as a 24-bit BMP", QStringLiteral(".bmp"), Encoded(FlatMap(4000, 3000), "BMP", -1)},
      {"drawn map of 6000 x 4000 as a 24-bit BMP", QStringLiteral(".bmp"), Encoded(FlatMap(6000, 4000), "BMP", -1)},
      {"drawn map of 3000 x 2000 as an uncompressed 16-bit PNG", QStringLiteral(".png"),
       Encoded(FlatMap(3000, 2000).convertToFormat(QImage::Format_RGBA64), "PNG", 100)},
      {"drawn map of 5000 x 4000 as a 24-bit BMP packing about 50:1", QStringLiteral(".bmp"),
       Encoded(FlatMap(5000, 4000, 200), "BMP", -1)},
  };
}
