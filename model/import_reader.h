#pragma once
// The one shape of every reader the import dispatcher runs: a function that
// takes what the dispatcher prepared (ImportContext) and answers Loaded,
// NotLoaded or Failed. Each reader's header exports its entry of this type
// beside its own functions, so a new reader is written by copying its
// neighbour, and the dispatcher's table only names it.

#include "model/import_lines.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// What a reader works on and may report back.
struct ImportContext {
  QStringList Lines;  // the file as Windows-1252 lines
  // For the kinds whose readers read as they go: the file's lines as a
  // stream (Lines then holds only its first lines); unset otherwise.
  ImportLines LineSource;
  // The file's bytes for the XML kinds (GPX, TCX, CRS, HST, KML, SLF; for a
  // ".kmz" or ".ste" those of the member read), else empty.
  QByteArray Bytes;
  QString FileName;         // full path
  bool Interactive = true;  // readers may ask and show their own windows
  int NoTrack = 0;          // set non-zero when the file holds no usable track
  bool ShowMessage = true;  // cleared when a reader reported a problem itself
  // The tracks chosen in the track chooser (GPS kinds 13, 14, 22, 24, 27) and
  // the kind the listing detected (for TCX: 2 course, 3 history).
  QStringList Tracks;
  int DetectedKind = 0;
  // The start altitude the user gave for a "[COURSE HEADER]" file.
  int StartAltitude = 0;
  // A name to propose for the new profile instead of the source's name.
  QString ProposedName;
  // Why a row could not be converted, and its line (1-based; 0 unknown).
  // The user sees the fixed "Error-Code 1103" box; these go to the log.
  QString FailureReason;
  int FailureLine = 0;
};

// The lines a text reader reads: the stream when the dispatcher set one up,
// else the list.
inline ImportLines TextLinesOf(const ImportContext& context) {
  return context.LineSource.Streamed() ? context.LineSource : ImportLines(context.Lines);
}

// A reader's outcome; Failed is a row the reader could not convert (the
// "1103" error), NotLoaded simply no recording.
enum class ImportReaderResult { Loaded, NotLoaded, Failed };

// The function type every reader exports.
using ImportReaderFunction = ImportReaderResult (*)(ImportContext&);
// What the dispatcher's registry holds (a test may register a lambda).
using ImportReader = std::function<ImportReaderResult(ImportContext&)>;

inline ImportReaderResult ImportReaderResultOf(bool loaded) {
  return loaded ? ImportReaderResult::Loaded : ImportReaderResult::NotLoaded;
}

// Marks the context's import as failed with the reason and line (1-based; 0
// when the reader cannot tell) for the log.
inline ImportReaderResult ImportConversionFailed(ImportContext& context, const QString& reason, int line = 0) {
  context.FailureReason = reason;
  context.FailureLine = line;
  return ImportReaderResult::Failed;
}
