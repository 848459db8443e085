#pragma once
// The readers of the Fugawi map software's comma-separated text exports.
//
// The GPS export: "#" header lines, then one point a line
//   latitude,longitude,altitude,yyyymmdd,hhmmss
// in decimal degrees and metres. The first line is always a header line: data
// starts with the first line after it that does not start with "#".
//
// The export without positions (first line holding "Felder:"): "#" lines,
// then one sample a line
//   altitude,yyyymmdd,hhmmss,speed km/h,distance m
// where a line that does not read is skipped.

#include "formats/gps_multitrack.h"
#include "model/import_lines.h"

#include <QString>
#include <QStringList>

// Reads the GPS export into the import buffer, the painter and the
// coordinate list and hands over to the finisher. TrackCount is left as it
// is: the format knows no tracks, so a failure is an unknown format.
//
// True when at least two samples were read and the recording was built. A
// latitude, longitude or time of day that is no number throws
// GpsConversionError; only a last line cut off in a broken transfer is left
// out instead. Blank lines are no points. A file of header lines with no
// data line after them throws too.
bool ReadFugawiFile(GpsLines& Lines, int& TrackCount, const QString& FileName, bool Interactive);

// Reads the export without positions; true when at least two samples were
// read and the recording was built. NoDataLine, when given, tells whether
// the lines were read and none of them was a readable data line.
bool ReadFugawiNoGps(const ImportLines& Lines, bool* NoDataLine = nullptr);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadFugawiImport(ImportContext& context);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadFugawiNoGpsImport(ImportContext& context);
