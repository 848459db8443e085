#pragma once
// How the import dispatcher reads a file: as a stream of lines (or of bytes
// for the XML formats) that stops as soon as the file shows that it cannot
// be imported, so that no file is held whole whatever its size. A recording
// holds at most 55,000 samples; no format needs more than a few lines per
// sample, nor lines of more than a few hundred bytes, so the caps below stop
// only files far beyond that limit.

#include "model/import_limits.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text one import may hold: kImportTextLimit (model/import_limits.h).
// Lines of a line-based (not XML) format: four per sample. The XML formats
// are capped by their bytes only: one sample takes a dozen tag lines or more.
inline constexpr int kImportLineLimit = 4 * 55000;

enum class ImportReadStop {
  Complete,      // the whole file was read
  TooManyLines,  // more lines than allowed: the lines read are kept, one beyond the limit
  TooLarge,      // more than kImportTextLimit bytes
  Unreadable,    // the file cannot be read
};

// The lines of file, Windows-1252, as TextToList splits them, up to
// maxLines + 1 lines and kImportTextLimit bytes.
ImportReadStop ReadImportLines(const QString& file, int maxLines, QStringList& lines);

// The bytes of file up to kImportTextLimit. With maxLines >= 0 the reading
// also stops once the text has more than maxLines lines (counted as
// TextToList counts them; not for UTF-16 text, whose bytes do not tell).
ImportReadStop ReadImportBytes(const QString& file, int maxLines, QByteArray& bytes);

// The text of "too large" for the user: the file and the limit.
QString ImportTooLargeText(const QString& file);
