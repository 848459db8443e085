/*
 * Reads an import file into memory, as decoded lines or as raw bytes, and gives up once a size or
 * line cap is passed. Both readers empty the caller's container first and answer with an
 * ImportReadStop, which the caller has to check because the container may hold just a part of the
 * file. A further routine words the size refusal for the user.
 */
#include "mainwindow/import/import_reading.h"

#include "model/text_line_stream.h"

#include <QDir>
#include <QFile>

ImportReadStop ReadImportLines(const QString& file, int maxLines, QStringList& lines) {
  lines.clear();
  TextLineStream stream(file);
  if (!stream.Ok()) return ImportReadStop::Unreadable;
  stream.SetByteLimit(kImportTextLimit);
  QString line;
  while (stream.Next(line)) {
    lines << line;
    if (lines.size() > maxLines) return ImportReadStop::TooManyLines;
  }
  if (stream.OverLimit()) {
    lines.clear();
    return ImportReadStop::TooLarge;
  }
  return stream.Failed() ? ImportReadStop::Unreadable : ImportReadStop::Complete;
}

ImportReadStop ReadImportBytes(const QString& file, int maxLines, QByteArray& bytes) {
  bytes.clear();
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return ImportReadStop::Unreadable;
  constexpr qint64 kChunk = 256 * 1024;
  qint64 lineCount = 0;
  // Kept across chunks, so that a CR LF pair split between two reads counts as one line end.
  bool afterCr = false;
  bool counting = maxLines >= 0;
  for (;;) {
    const QByteArray piece = in.read(kChunk);
    if (piece.isEmpty()) break;
    // Tested before the append, so bytes never grows past the limit; a file of exactly that size
    // still passes.
    if (bytes.size() + piece.size() > kImportTextLimit) {
      bytes.clear();
      return ImportReadStop::TooLarge;
    }
    // UTF-16 text holds NUL bytes: its lines are not counted here.
    if (counting && bytes.isEmpty() && piece.left(512).contains('\0')) counting = false;
    bytes.append(piece);
    if (!counting) continue;
    for (const char c : piece) {
      if (c == '\n' && afterCr) {
        afterCr = false;
        continue;
      }
      afterCr = c == '\r';
      if (c == '\r' || c == '\n') ++lineCount;
    }
    // A last line without a line end would count once more: the check
    // waits for a clear excess.
    if (lineCount > maxLines) return ImportReadStop::TooManyLines;
  }
  // An empty piece means the end of the file or a read error; the device's error state tells them
  // apart.
  if (in.error() != QFileDevice::NoError) {
    bytes.clear();
    return ImportReadStop::Unreadable;
  }
  return ImportReadStop::Complete;
}

QString ImportTooLargeText(const QString& file) {
  return QStringLiteral("\rDie Datei ") + QDir::toNativeSeparators(file) +
         QStringLiteral(" wird nicht importiert:\r\nSie ist größer als %1 MB.").arg(kImportTextLimit / (1024 * 1024));
}
