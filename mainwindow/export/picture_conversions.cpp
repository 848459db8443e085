/*
 * Encodes pictures to files and decodes them again. PNG and BMP are encoded in memory first and
 * then handed to WriteFileAtomically, while JPEG goes through SaveJpegFallback. The canvas
 * variants fetch the picture and call the plain ones. The readers look up the file in any case and
 * assign the caller's picture only after a successful load.
 */
#include "mainwindow/export/picture_conversions.h"

#include "mainwindow/frame/profile_canvas.h"
#include "model/file_utils.h"
#include "model/pictures.h"
#include "platform/atomic_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>

namespace {

// The file bytes of the picture in format; empty when it cannot be encoded.
QByteArray Encode(const QImage& picture, const char* format) {
  // Encoding into memory keeps a failed encoding away from the target file.
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  return writer.write(picture) ? data : QByteArray();
}

// The error text can come only from the file step: a null picture, an empty name or a failed
// encoding returns false without a reason.
bool WriteEncoded(const QImage& picture, const char* format, const QString& fileName, QString* error) {
  if (picture.isNull() || fileName.isEmpty()) return false;
  const QByteArray data = Encode(picture, format);
  return !data.isEmpty() && WriteFileAtomically(fileName, data, error);
}

// The picture of the file read as exactly this format; null when it is none.
QImage ReadAs(const QString& path, const char* format) {
  QImageReader reader(path, format);
  reader.setDecideFormatFromContent(false);
  return reader.read();
}

// Null both for a missing canvas and for one without a picture; either makes the callers return
// false.
const QImage* PictureOf(const ProfileCanvas* image) { return image ? image->Picture() : nullptr; }

}  // namespace

QString ChangeFileExt(const QString& name, const QString& extension) {
  const qsizetype separator = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return (dot > separator ? name.left(dot) : name) + extension;
}

bool ConvertBMP2JPEG(const QImage& bitmap, const QString& fileName, QString* error) {
  return SaveJpegFallback(bitmap, fileName, error);
}

bool ConvertImg2JPEG(const ProfileCanvas* image, const QString& fileName) {
  const QImage* picture = PictureOf(image);
  return picture && ConvertBMP2JPEG(*picture, fileName);
}

bool ConvertBMP2PNG(const QImage& bitmap, const QString& fileName, QString* error) {
  return WriteEncoded(bitmap, "png", ChangeFileExt(fileName, QStringLiteral(".png")), error);
}

bool ConvertImg2PNG(const ProfileCanvas* image, const QString& fileName) {
  const QImage* picture = PictureOf(image);
  return picture && ConvertBMP2PNG(*picture, fileName);
}

bool SaveBitmapFile(const QImage& bitmap, const QString& fileName, QString* error) {
  // Without an alpha channel Qt writes the plain 40-byte info header whose
  // resolution fields SetBmpResolution patches.
  return WriteEncoded(bitmap.convertToFormat(QImage::Format_RGB32), "bmp", fileName, error);
}

bool ConvertPNG2BMP(const QString& fileName, QImage& bitmap) {
  const QString path = ExistingFileAnyCase(fileName);
  if (path.isEmpty()) return false;
  const QImage picture = ReadAs(path, "png");
  if (picture.isNull()) return false;
  bitmap = picture;
  return true;
}

bool ConvertJpg3BMP(const QString& fileName, QImage& bitmap) {
  const QString path = ExistingFileAnyCase(fileName);
  if (path.isEmpty()) return false;
  QImage picture = ReadAs(path, "jpeg");
  if (picture.isNull()) picture = ReadAs(path, "bmp");
  if (picture.isNull()) return false;
  bitmap = picture;
  return true;
}
