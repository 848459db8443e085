#include "render/bitmap_tones.h"

#include <QPainter>

int ClampByte(int value, int high, int low) {
  if (value > high) return high;
  if (value < low) return low;
  return value;
}

namespace {

// A format of 32 bits per pixel with plain (not premultiplied) colour bytes,
// keeping an alpha channel when the picture has one.
QImage::Format WorkFormat(const QImage& image) {
  return image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
}

}  // namespace

void BrightenBitmap(QImage& bitmap, int amount) {
  if (bitmap.isNull() || amount == 0) return;
  const QImage::Format original = bitmap.format();
  QImage work = bitmap.convertToFormat(WorkFormat(bitmap));
  for (int y = 0; y < work.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(work.scanLine(y));
    for (int x = 0; x < work.width(); ++x) {
      const QRgb p = row[x];
      row[x] = qRgba(ClampByte(qRed(p) + amount, 255, 0), ClampByte(qGreen(p) + amount, 255, 0),
                     ClampByte(qBlue(p) + amount, 255, 0), qAlpha(p));
    }
  }
  bitmap = original == work.format() ? work : work.convertToFormat(original);
}

QImage GrayscaleImage(const QImage& bitmap) {
  if (bitmap.isNull()) return {};
  const QImage source = bitmap.convertToFormat(QImage::Format_RGB32);
  QImage grey(source.size(), QImage::Format_RGB32);
  for (int y = source.height() - 1; y >= 0; --y) {
    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = source.width() - 1; x >= 0; --x) {
      const int g = (qRed(in[x]) + qGreen(in[x]) + qBlue(in[x])) / 3;
      out[x] = qRgb(g, g, g);
    }
  }
  return grey;
}

QImage& GrayscaleBitmap(QImage& bitmap, bool intoBitmap, QImage* canvas) {
  const QImage grey = GrayscaleImage(bitmap);
  if (grey.isNull()) return bitmap;
  if (intoBitmap) {
    // The grey picture covers the whole bitmap, so drawing it at (0, 0) is
    // replacing every pixel; the bitmap keeps its format.
    bitmap = bitmap.format() == grey.format() ? grey : grey.convertToFormat(bitmap.format());
  } else if (canvas && !canvas->isNull()) {
    QPainter painter(canvas);
    painter.drawImage(0, 0, grey);
  }
  return bitmap;
}
