#pragma once
// The Suunto X6HR text export: tab-separated header lines (start, log name,
// sample interval) and, after the "Samples" block's "Calendar time" column
// line, one sample a line with its clock, heart rate, altitude and lap marker.
// The file has no distance and no speed.

#include "model/import_lines.h"
#include "model/import_reader.h"

#include <QStringList>

// Reads the lines into the import buffer and hands over to the finisher.
// True when at least two samples were read and the recording was built;
// false when the file has more lines than a recording holds (after the limit
// message). A heart rate, altitude or interval that is no integer, and a
// start or last sample time that is no time of day, throw
// GpsConversionError ("Error-Code 1103").
bool ReadSuuntoX6hr(const ImportLines& Lines);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadSuuntoX6hrImport(ImportContext& context);
