#pragma once
// The reader of Garmin Training Center v1 history files (".hst"): runs with
// laps and track points (position, altitude, heart rate on the heart-rate
// line, cadence, time). A run is chosen by the start stamp of its first lap.

#include <QString>
#include <QStringList>

#include "formats/gps_multitrack.h"

// Reads the runs of Lines (one tag a line, as TrainingCenterLines gives
// them) into the import buffer and hands over to the finisher. With
// Interactive only the runs whose first-lap stamps SelectedTracks holds are
// read (each key found is removed; an empty selection reads nothing);
// without it every run, and with an empty selection the reading ends after
// the first. Every run start adds "Garmin HST Import" to the comment lines.
// TrackCount counts the run headers met.
//
// True when at least two samples were read and the recording was built. A
// latitude or longitude that is no number throws GpsConversionError. A file
// cut off inside its last track point loads the points before it.
bool ReadHstFile(GpsLines& Lines, QStringList& SelectedTracks, int& TrackCount, const QString& FileName,
                 bool Interactive);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadHstImport(ImportContext& context);
