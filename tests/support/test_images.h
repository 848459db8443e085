#pragma once
// Small picture helpers shared by the tests.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// A width x height RGB32 picture of one colour.
inline QImage SolidImage(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// The picture's file bytes in the given format ("PNG", "JPG", "BMP", ...).
inline QByteArray EncodedImage(const QImage& image, const char* format) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return data;
}

// A camera's picture of width x height points: noise over a gradient,
// which neither JPEG nor a packer shrinks much (seeds give other noise).
inline QImage PhotoImage(int width, int height, quint32 seed) {
  QImage image(width, height, QImage::Format_RGB32);
  quint32 state = seed;
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      line[x] = qRgb(int((x * 200 / width + (state & 0x3F)) & 0xFF),
                     int((y * 200 / height + ((state >> 8) & 0x3F)) & 0xFF), int((state >> 16) & 0xFF));
    }
  }
  return image;
}

// A small real JPEG that carries text in a comment segment right after its
// start: a picture to whatever reads its structure (an archive's pictures),
// and still telling in a comparison.
inline QByteArray JpegLike(const QByteArray& text) {
  static const QByteArray picture = EncodedImage(SolidImage(8, 8, qRgb(90, 140, 60)), "JPG");
  const QByteArray body = text.left(60000);
  const int length = int(body.size()) + 2;
  return picture.left(2) + QByteArray("\xFF\xFE", 2) + char(length >> 8) + char(length & 0xFF) + body + picture.mid(2);
}
