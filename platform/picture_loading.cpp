/*
 * Loads picture files through Qt's image reader and explains failures in German. Loading tries the
 * read straight away; only when that fails, and the caller wants a reason, does a second reader go
 * over the file again, from existence to format to memory to a full decode. The allocation limit
 * is Qt's process-wide setting, which the memory check reads back.
 */
#include "platform/picture_loading.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

void AllowCameraSizedPictures() { QImageReader::setAllocationLimit(kPictureAllocationLimitMB); }

QString PictureLoadFailure(const QString& file) {
  const QString shown = QDir::toNativeSeparators(file);
  if (!QFileInfo(file).isFile()) return QStringLiteral("Die Bilddatei %1 existiert nicht.").arg(shown);
  QImageReader reader(file);
  if (!reader.canRead())
    return QStringLiteral("Die Datei %1 ist kein Bild in einem lesbaren Format (JPEG, PNG, BMP oder GIF).").arg(shown);
  // Beyond the allocation limit at 4 bytes a pixel (a 16-bit picture takes 8).
  const QSize size = reader.size();
  // Widened before multiplying, so large sides can't overflow int. An unknown size counts as 0
  // pixels, passes the limit check and leaves the verdict to the decode below.
  const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
  const qint64 bytesPerPixel = reader.imageFormat() == QImage::Format_RGBA64 ||
                                       reader.imageFormat() == QImage::Format_RGBX64 ||
                                       reader.imageFormat() == QImage::Format_Grayscale16
                                   ? 8
                                   : 4;
  // With a limit of 256 MB, 8192 x 8192 pixels at 4 bytes just fit; at 8 bytes they don't. Qt
  // takes a limit of 0 as none.
  if (pixels * bytesPerPixel > qint64(QImageReader::allocationLimit()) * 1024 * 1024 &&
      QImageReader::allocationLimit() > 0)
    return QStringLiteral("Das Bild %1 ist mit %2 x %3 Punkten zu groß zum Laden (mehr als %4 MB Speicher).")
        .arg(shown)
        .arg(size.width())
        .arg(size.height())
        .arg(QImageReader::allocationLimit());
  QImage picture;
  if (reader.read(&picture)) return {};
  switch (reader.error()) {
    case QImageReader::FileNotFoundError:
      return QStringLiteral("Die Bilddatei %1 existiert nicht.").arg(shown);
    case QImageReader::DeviceError:
      return QStringLiteral("Die Bilddatei %1 kann nicht gelesen werden.").arg(shown);
    case QImageReader::UnsupportedFormatError:
      return QStringLiteral("Die Datei %1 ist kein Bild in einem lesbaren Format (JPEG, PNG, BMP oder GIF).")
          .arg(shown);
    default:
      return QStringLiteral("Die Bilddatei %1 ist beschädigt oder unvollständig.").arg(shown);
  }
}

bool LoadPictureFile(const QString& file, QImage& picture, QString* why) {
  if (why) why->clear();
  QImageReader reader(file);
  if (reader.read(&picture)) return true;
  // A failed read may leave a partly decoded picture; the caller gets a null one instead.
  picture = QImage();
  if (why) *why = PictureLoadFailure(file);
  return false;
}
