#pragma once
// The GPX reader (GPX 1.0 and 1.1): track points of tracks (trk, trkseg,
// trkpt), route points (rte, rtept) and the Garmin route shape points
// (gpxx:rpt), with elevation, time, the Garmin track-point extension values
// (gpxtpx:atemp, gpxtpx:hr, gpxtpx:cad; other prefixes are not read) and a
// surface colour index (qv_coloridx). The file's waypoints become comments of
// the samples they lie on. Several chosen tracks are read one after the other
// into one recording.

#include "formats/gps_multitrack.h"
#include "formats/xml_tag_lines.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reads the GPX lines (broken at every "><", as GpsLines::FromXmlBytes
// gives them, after the track listing named nameless tracks) into the import
// buffer and hands over to the finisher. With Interactive only the tracks
// whose names SelectedTracks holds are read (each key found is removed);
// without it every track. TrackCount counts the track headers met, so that 0
// after a false result means the file holds no track at all.
//
// True when at least two samples were read and the recording was built.
// Latitudes, longitudes, elevations and the extension values that are no
// numbers throw GpsConversionError. A file cut off inside its last track
// point loads the points before it.
bool ReadGpxTrack(GpsLines& Lines, QStringList& SelectedTracks, int& TrackCount, const QString& FileName,
                  bool Interactive);

// A GPX import from the file's bytes: decoding, breaking at "><", the track
// listing and the track chooser (SelectGpsTracks, kind 11), then the reader.
struct GpxImportResult {
  bool Loaded = false;     // a recording was built
  bool Cancelled = false;  // the user closed the track chooser: nothing to report
  int TrackCount = 0;      // track headers the reader met (0: no track at all)
};
GpxImportResult ImportGpxBytes(const QByteArray& bytes, const QString& fileName, bool interactive);
// The same over the tag lines (a stream of them, or lines in memory).
GpxImportResult ImportGpxLines(GpsLines& lines, const QString& fileName, bool interactive);

// How a GPX file's tag lines are streamed for the import: a line longer
// than kGpxLongLineChars that starts with a name (a track named with
// megabytes) whose start gives the text shown is condensed, its key taken
// from what the stream tells of it; every other line comes whole.
inline constexpr qsizetype kGpxLongLineChars = 64 * 1024;
XmlTagLineOptions GpxImportLineOptions();

// The reader as the import dispatcher runs it.
ImportReaderResult ReadGpxImport(ImportContext& context);
