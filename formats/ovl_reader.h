#pragma once
// The OVL overlay reader: the first polyline of an ASCII OVL overlay (the
// format the OVL writer writes) becomes the samples of one recording.
//
//   [Symbol 1]
//   Typ=3
//   ...
//   Punkte=n
//   XKoord0=<longitude>
//   YKoord0=<latitude>
//   ...
//
// Reading starts at "[Symbol 1]"; the first "Typ=3" after it marks the
// polyline and its "Punkte=" line gives the number of points. The 2 x n
// lines right after that line are the points, an X and a Y line each (a Y
// line before its X line is taken by its key). Positions only: altitude 0,
// every time "00:00:00", today's date, the duration estimated at 20 km/h.
// The text comes through the program's Windows-1252 codec.

#include "formats/gps_multitrack.h"

#include <QString>

// Reads the OVL lines into the import buffer and hands over to the
// finisher. TrackCount is left as it is (a failure is always an unknown
// format). A coordinate or a point count that is no number, and a count
// larger than the lines that follow, throw GpsConversionError. At most
// 55,000 samples are kept. With Interactive the automatic KMZ conversion
// runs (when its setting is on).
//
// True when at least two samples were read and the recording was built.
bool ReadOvlOverlay(GpsLines& Lines, int& TrackCount, const QString& FileName, bool Interactive);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadOvlImport(ImportContext& context);
