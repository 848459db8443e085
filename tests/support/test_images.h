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

// Bytes that begin as a JPEG file does, then text: a picture to whatever
// judges files by their first bytes (an archive's pictures), and still
// telling in a comparison.
inline QByteArray JpegLike(const QByteArray& text) { return QByteArray("\xFF\xD8\xFF\xE0", 4) + text; }
