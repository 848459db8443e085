#pragma once
// The loaded recording's GPS track as a GPX 1.1 file in the work folder's
// "GPX" folder: a track (optionally with heart rate, cadence and air
// temperature as gpxtpx extension values) or a numbered route; sample
// comments become waypoints. Latitude and longitude come from the points,
// every other value from Recording and RecordingInfo.

#include "formats/gps_export_file.h"
#include "formats/gps_multitrack.h"

#include <QString>
#include <QStringList>
#include <cstdint>

enum GpxMode : uint8_t { GpxTrack = 0, GpxTrackWithExtensions = 1, GpxRoute = 2 };

// "10.01." and the build number (the last part of the application's version).
QString GpxVersionText();

// The lines of the file for points 0..lastIndex (no line ends). Fills an
// empty RecordingInfo->Date with today's date first, as writing does. Times
// are UTC, the date advancing past midnight by the clock rule; the root
// declares the gpxtpx prefix of the extension values.
// Numbers are written with a decimal point whatever the program's separator.
QStringList GpxFileLines(const TTrackPoints& points, int lastIndex, const QString& tourName, uint8_t mode);

// Whether a track of points 0..lastIndex is written with time stamps: not
// when every point carries one and the same clock text (a recording read
// without times has "00:00:00" on each), which would stamp every point with
// one invented moment. Such a file then carries neither times nor a date.
bool GpxWritesTimes(int lastIndex);

// Work folder + "GPX/" + the name part of fileName with ".gpx" as extension.
QString GpxFilePath(const QString& fileName);

struct GpxWriteRequest : GpsWriteRequest {
  GpxMode Mode = GpxTrack;
};

// Writes GpxFilePath(FileName) atomically: an old file is replaced only when
// all went well. With LastIndex < 1 nothing is done.
GpsWriteResult WriteGpxFile(const GpxWriteRequest& request);
