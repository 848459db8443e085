/*
 * Turns a symbol into the bytes of a 16-bit BMP: SymbolBackupBitmap paints it on a 16x16 olive
 * canvas, and EncodeBmp565 writes that canvas out field by field, low byte first, through Put16
 * and Put32.
 */
#include "ui/pictures/symbol_bitmap.h"

#include <QPainter>

namespace {

void Put16(QByteArray& out, quint16 value) { out.append(char(value & 0xFF)).append(char(value >> 8)); }
void Put32(QByteArray& out, quint32 value) {
  for (int i = 0; i < 4; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

}  // namespace

QByteArray EncodeBmp565(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const int width = image.width(), height = image.height();
  // Rounds the row up to a multiple of 4: a width of 3 needs 6 bytes, (6 + 3) & ~3 gives 8, and
  // two zero bytes end the row.
  const int rowBytes = (width * 2 + 3) & ~3;
  const quint32 headerBytes = 14 + 40 + 12;  // file header, info header, three masks
  const quint32 imageBytes = quint32(rowBytes * height);
  QByteArray out;
  out.reserve(int(headerBytes + imageBytes));
  out.append("BM", 2);
  Put32(out, headerBytes + imageBytes);
  Put32(out, 0);
  Put32(out, headerBytes);
  Put32(out, 40);
  Put32(out, quint32(width));
  Put32(out, quint32(height));
  Put16(out, 1);
  Put16(out, 16);
  Put32(out, 3);  // BI_BITFIELDS
  Put32(out, imageBytes);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0xF800);
  Put32(out, 0x07E0);
  Put32(out, 0x001F);
  for (int y = height - 1; y >= 0; --y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      // Drops the low bits of each colour: olive (128, 128, 0) becomes 16 << 11 | 32 << 5 | 0 =
      // 0x8400.
      const quint16 pixel = quint16((qRed(line[x]) >> 3) << 11 | (qGreen(line[x]) >> 2) << 5 | qBlue(line[x]) >> 3);
      Put16(out, pixel);
    }
    for (int pad = width * 2; pad < rowBytes; ++pad) out.append('\0');
  }
  return out;
}

QByteArray SymbolBackupBitmap(const QImage& symbol) {
  QImage canvas(16, 16, QImage::Format_RGB32);
  canvas.fill(qRgb(128, 128, 0));
  QPainter painter(&canvas);
  // Drawn unscaled from the top left corner: a larger symbol is cut off at 16x16, a smaller one
  // leaves olive beside it.
  painter.drawImage(0, 0, symbol.convertToFormat(QImage::Format_ARGB32));
  painter.end();
  return EncodeBmp565(canvas);
}
