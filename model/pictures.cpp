/*
 * Saves pictures as JPEG, patches the resolution in BMP and JPEG headers, reads picture sizes and
 * lists the pictures of a folder with their dates. All JPEG saving meets in SaveJpegAtQuality,
 * which encodes in memory and writes the file atomically, retrying at lower quality after a
 * failure. The header functions overwrite a few bytes in place and leave the image data alone.
 * Scanned dates come from EXIF through the reader installed with SetExifTagReader, which has to
 * happen before a scan; otherwise the modification time is used.
 */
#include "model/pictures.h"

#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/time_utils.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/path_lookup.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace {

// Shared by all EXIF lookups and empty until SetExifTagReader is called, so ReadExifTags tests it
// before the call.
ExifTagReader g_exifReader;

// "yyyy:mm:dd hh:nn:ss" as EXIF writes it; false when it is no valid moment.
bool ParseExifDateTime(const QString& value, QDateTime& result) {
  const QString text = value.trimmed();
  const qsizetype blank = text.indexOf(QLatin1Char(' '));
  const QStringList ymd = text.left(blank < 0 ? text.size() : blank).split(QLatin1Char(':'));
  if (ymd.size() != 3) return false;
  QDate date;
  // Reordered to day.month.year for the parser: "2024:05:17" becomes "17.05.2024".
  if (!TryParseDateText(ymd[2] + QLatin1Char('.') + ymd[1] + QLatin1Char('.') + ymd[0], date)) return false;
  // A value without a time part counts as midnight.
  QTime time(0, 0);
  if (blank >= 0) {
    const QStringList hms = text.mid(blank + 1).trimmed().split(QLatin1Char(':'));
    // Seconds may be missing: "08:30" gives 08:30:00.
    if (hms.size() < 2 || hms.size() > 3) return false;
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < hms.size(); ++i) {
      bool ok = false;
      parts[i] = hms[i].toInt(&ok);
      if (!ok) return false;
    }
    time = QTime(parts[0], parts[1], parts[2]);
    if (!time.isValid()) return false;
  }
  result = QDateTime(date, time);
  return true;
}

// Prefers the EXIF date of a JPEG and falls back to the file's modification time. Only the first
// DateTime tag is tried; if it does not parse, the search ends.
QDateTime PictureDateTime(const QString& path, bool isJpeg) {
  if (isJpeg) {
    QStringList tags;
    if (ReadExifTags(path, tags)) {
      for (const QString& tag : tags) {
        if (!tag.startsWith(QLatin1String("DateTime="))) continue;
        QDateTime taken;
        // 9 is the length of "DateTime=".
        if (ParseExifDateTime(tag.mid(9), taken)) return taken;
        break;
      }
    }
  }
  QDateTime modified = QFileInfo(path).lastModified();
  // Drops the milliseconds, so both sources give whole seconds.
  modified.setTime(QTime(modified.time().hour(), modified.time().minute(), modified.time().second()));
  return modified;
}

// Full paths of the files directly in the folder, hidden and system files included, sorted by name
// without regard to case.
QStringList FilesOf(const QString& folder) {
  QStringList files;
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase))
    files << IncludeBackslash(folder) + name;
  return files;
}

// The attempts of SaveJpegFallback; error gets the reason of the last one.
bool SaveJpegAtQuality(const QImage& jpeg, const QString& fileName, int startQuality, QString* error);

}  // namespace

// Returns an empty array when the encoder fails, which SaveJpegAtQuality takes as a failed
// attempt.
QByteArray EncodeJpeg(const QImage& picture, int quality) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  // The falling quality can drop below the valid range; an attempt at 0 or less is encoded at 1.
  writer.setQuality(std::clamp(quality, 1, 100));
  return writer.write(picture) ? data : QByteArray();
}

// Lowers the quality by one per attempt and stops at the first success: a start of 90 tries 90,
// then 89, then 88, for at most kJpegSaveAttempts calls.
bool SaveWithFallingQuality(int StartQuality, const std::function<bool(int)>& TrySave) {
  for (int attempt = 0; attempt < kJpegSaveAttempts; ++attempt) {
    if (TrySave(StartQuality - attempt)) return true;
  }
  return false;
}

bool SaveJpegFallback(const QImage& Jpeg, const QString& FileName) {
  return SaveJpegFallback(Jpeg, FileName, Options.JpegQuality);
}

bool SaveJpegFallback(const QImage& Jpeg, const QString& FileName, int StartQuality) {
  return SaveJpegAtQuality(Jpeg, FileName, StartQuality, nullptr);
}

bool SaveJpegFallback(const QImage& Jpeg, const QString& FileName, QString* Error) {
  return SaveJpegAtQuality(Jpeg, FileName, Options.JpegQuality, Error);
}

bool SetBmpResolution(const QString& FileName, int Dpi) {
  constexpr qint64 kHorizontal = 38;
  constexpr qint64 kVertical = 42;
  // BMP stores pixels per metre, low byte first: 96 dpi gives 3779.53, rounded to 3780 or 0x0EC4,
  // written as C4 0E. Only the lower two bytes of each four-byte field are replaced.
  const quint16 perMetre = static_cast<quint16>(Round(Dpi * 39.370079) & 0xFFFF);
  const char bytes[2] = {static_cast<char>(perMetre & 0xFF), static_cast<char>(perMetre >> 8)};
  QFile file(FileName);
  // A file too short for the fields would only be lengthened by the writes.
  const bool written = file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) && file.size() >= kVertical + 4 &&
                       file.seek(kHorizontal) && file.write(bytes, 2) == 2 && file.seek(kVertical) &&
                       file.write(bytes, 2) == 2 && file.flush();
  // The message appears only when the file could be opened; a failed open is told by the result
  // alone.
  if (!written && file.isOpen()) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Error writing to Stream. Data not written."));
  }
  return written;
}

bool SetJpegDensity(const QString& FileName, int XDpi, int YDpi) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) return false;
  const QByteArray head = file.read(50);
  // The explicit length of 5 makes the closing zero byte part of the search.
  const qsizetype p = head.indexOf(QByteArray("JFIF\0", 5));
  // The write below covers p + 7 to p + 11, so the file must reach p + 12; otherwise it would be
  // lengthened.
  if (p < 0 || p + 12 > file.size()) return false;
  // Unit 1 means dots per inch; both densities follow with the high byte first, so 300 is written
  // as 01 2C.
  const char bytes[5] = {1, static_cast<char>((XDpi >> 8) & 0xFF), static_cast<char>(XDpi & 0xFF),
                         static_cast<char>((YDpi >> 8) & 0xFF), static_cast<char>(YDpi & 0xFF)};
  return file.seek(p + 7) && file.write(bytes, 5) == 5 && file.flush();
}

void GetPictureSize(const QString& FileName, int& Width, int& Height) {
  // These defaults remain when the file is missing or its size cannot be read.
  Width = 300;
  Height = 300;
  const QString extension = QFileInfo(FileName.trimmed()).suffix().toUpper();
  // The format follows the extension; anything but JPG and PNG, "JPEG" included, is passed to the
  // reader as BMP.
  const QByteArray format = extension == QLatin1String("JPG")   ? QByteArray("jpeg")
                            : extension == QLatin1String("PNG") ? QByteArray("png")
                                                                : QByteArray("bmp");
  QString path = ExistingFileAnyCase(FileName.trimmed());
  if (path.isEmpty()) return;
  QImageReader reader(path, format);
  reader.setDecideFormatFromContent(false);
  const QSize size = reader.size();
  if (!size.isValid()) return;
  Width = size.width();
  Height = size.height();
}

// Divides both sides by the root of 1.2, so each step cuts the area by that factor. It shrinks at
// least once, even if the size already fits. With a limit of 900 x 900, 1000 x 800 becomes 912 x
// 730 and then 832 x 666.
void ShrinkToFit(int& Width, int& Height, int MaxWidth, int MaxHeight) {
  const double divisor = std::sqrt(1.2);
  do {
    const int width = static_cast<int>(Trunc(Width / divisor));
    const int height = static_cast<int>(Trunc(Height / divisor));
    const bool changed = width != Width || height != Height;
    Width = width;
    Height = height;
    // At 0 x 0 nothing changes any more; without this exit a negative limit would loop forever.
    if (!changed) break;
  } while (Width > MaxWidth || Height > MaxHeight);
}

QString PictureDateText(const QDateTime& DateTime) {
  QString text = DateTime.date().toString(QStringLiteral("dd.MM.yyyy"));
  const QTime time = DateTime.time();
  // Midnight is shown as the date alone, which also covers EXIF values without a time.
  if (time.hour() != 0 || time.minute() != 0 || time.second() != 0)
    text += QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
  return text;
}

void ScanPictureDates(const QString& Folder, QStringList& List, bool WithSubfolders, ScanProgressWindow* Progress) {
  const QString folder = ResolveCaseInsensitive(Folder);
  QStringList files = FilesOf(folder);
  if (WithSubfolders) {
    QStringList subfolders;
    ListSubfolders(folder, subfolders);
    for (const QString& sub : subfolders) files += FilesOf(sub);
  }
  // Leaves before the progress window is shown, as there is nothing to count.
  if (files.isEmpty()) return;

  const int n = static_cast<int>(files.size());
  if (Progress) Progress->Show();
  for (int i = 0; i < n; ++i) {
    if (Progress) {
      // The scan fills only the first half of the bar: five files give 0, 12, 25, 37 and 50. A
      // single file is handled apart because the divisor would be 0.
      const int percent = n == 1 ? 0 : i * 100 / (2 * n - 2);
      Progress->Step(percent, QString::number(percent) + QStringLiteral(" %"),
                     QStringLiteral("Bilddateien werden gescannt..."),
                     QString::number(i + 1) + QLatin1Char('/') + QString::number(n));
    }
    const QString& path = files[i];
    const QString extension = QFileInfo(path).suffix().toUpper();
    const bool isJpeg = extension == QLatin1String("JPG");
    // Other files are skipped but still count in the progress. Each entry is the date text, a
    // semicolon and the full path.
    if (isJpeg || extension == QLatin1String("BMP") || extension == QLatin1String("PNG"))
      List << PictureDateText(PictureDateTime(path, isJpeg)) + QLatin1Char(';') + path;
    if (Progress) MainWindow().ProcessEvents();
  }
}

void SetExifTagReader(ExifTagReader Reader) { g_exifReader = std::move(Reader); }

// Tags is emptied even when no reader is installed, so no old entries remain after a false.
bool ReadExifTags(const QString& FileName, QStringList& Tags) {
  Tags.clear();
  return g_exifReader ? g_exifReader(FileName, Tags) : false;
}

namespace {

bool SaveJpegAtQuality(const QImage& jpeg, const QString& fileName, int startQuality, QString* error) {
  // An empty error does not prove success: a null picture or an empty name returns false without a
  // reason. Callers must go by the result.
  if (error) error->clear();
  if (jpeg.isNull() || fileName.isEmpty()) return false;
  return SaveWithFallingQuality(startQuality, [&](int quality) {
    const QByteArray data = EncodeJpeg(jpeg, quality);
    // Stops before the write, so a failed encoding cannot replace an existing file with an empty
    // one.
    if (data.isEmpty()) return false;
    QString reason;
    if (WriteFileAtomically(fileName, data, &reason)) return true;
    if (error) *error = reason;
    return false;
  });
}

}  // namespace
