#pragma once
// The reader of trainer course files: a "[COURSE HEADER]" section with the
// description and comments, then "[COURSE DATA]" with one segment a line,
//   length km <TAB> gradient % <TAB> wind
// (the program's own trainer export writes " .25<TAB><TAB>2<TAB><TAB>0", with
// the gradient one column further right). The course has no times: the
// altitude profile is the gradient integrated from a start altitude.

#include "model/import_lines.h"
#include "model/import_reader.h"

#include <QStringList>

// Reads Lines (the file's lines) into the import buffer and hands over to the
// finisher: sample 0 is the start at StartAltitude metres, each segment adds
// one sample. A "LAP" line (trainer programs write one after a segment) is
// skipped; "[END COURSE DATA]" or an empty line ends the data.
//
// True when at least two samples were read and the recording was built; false
// also when the file has more lines than a recording holds (after the limit
// warning). A length or gradient that is no number throws GpsConversionError.
bool ReadCourseHeaderFile(const ImportLines& Lines, int StartAltitude);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadCourseHeaderImport(ImportContext& context);
