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

// A small real JPEG that carries text in a comment segment right after its
// start: a picture to whatever reads its structure (an archive's pictures),
// and still telling in a comparison.
inline QByteArray JpegLike(const QByteArray& text) {
  static const QByteArray picture = EncodedImage(SolidImage(8, 8, qRgb(90, 140, 60)), "JPG");
  const QByteArray body = text.left(60000);
  const int length = int(body.size()) + 2;
  return picture.left(2) + QByteArray("\xFF\xFE", 2) + char(length >> 8) + char(length & 0xFF) + body + picture.mid(2);
}
