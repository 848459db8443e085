#pragma once
// The Polar heart-rate-monitor text file (".hrm"): reads the lines of such a
// file into the import buffer and the recording's general data, then hands
// over to the import finisher.

#include "model/import_lines.h"
#include "model/import_reader.h"

#include <QStringList>

// True when at least two samples were read and the recording was built.
//
// False, with Recording, LastSample, RecordingInfo, CommentLines and the
// settings left as they were, when the file has no "[HRData]" section, fewer
// than two samples or more samples than a recording holds (after the limit
// warning). ImportLastSample is then the number of samples read minus one
// (-1 without a sample section or after the limit warning). The import buffer
// is scratch space: a failed read may have overwritten part of it.
//
// Damaged rows never cost the ride: a value that is missing or no number
// keeps the previous sample's value. Files recorded in English units (eighth
// character of "SMode=" is "1") are converted to km/h, metres and degrees
// Celsius while they are read.
bool ReadHrmFile(const ImportLines& Lines);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadHrmImport(ImportContext& context);
