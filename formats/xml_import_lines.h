#pragma once
// How an import streams an XML file's tag lines to the reader of its kind:
// the options the reader takes them with (its breaks, encoding, condensed
// long lines) and the cap on their count. The import dispatcher and the
// fuzz targets that read files as the program reads them take the lines
// from here, so both read them alike.

#include "model/import_lines.h"

#include <QString>

enum class XmlLineReader {
  Gpx,       // long name lines condensed (GpxImportLineOptions)
  Kml,       // broken at tags only for a document on few lines
  SigmaLog,  // Windows-1252, comments left whole
  Other,     // the training-center files: broken at every tag
};

// The tag lines of the file at path for Reader, counted; how the count
// ended goes to Count. PieceBytes above 0 reads the file in pieces of that
// many bytes instead of the program's (the fuzzer's small pieces end at
// ever other places of the document).
ImportLines XmlImportLinesOfFile(XmlLineReader reader, const QString& path, ImportLines::Count* count,
                                 qint64 pieceBytes = 0);
