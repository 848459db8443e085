#pragma once
// The reader of Garmin Training Center activities (TCX): activities with
// their laps and track points (position, altitude, heart rate, cadence,
// power, distance, speed, time), single activities as well as multisport
// sessions. Tags are matched by their literal prefix, so namespaced
// extension elements ("<ns3:Watts>", "<ext:RunCadence>") are not read.

#include <QString>
#include <QStringList>

#include "formats/gps_multitrack.h"

// Reads the activities of Lines (one tag a line, as TrainingCenterLines
// gives them) into the import buffer and hands over to the finisher.
// SelectedTracks holds the keys (the activities' ids) the user chose; each
// key used is removed. With an empty selection (the chooser listed nothing)
// an interactive import reads the first activity, or the first multisport
// session; without Interactive every activity is read, and with an empty
// selection the reading ends after the first. TrackCount counts the activity
// headers met (0: the file holds none).
//
// Distances count from the first point: an activity cut out of a longer ride
// (a crop, a lap export) whose first point already carries the distance where
// the cut began starts at 0 km, and its total is the distance ridden. Each
// further activity counts from its own first distance and goes on from the
// distance before it; within one multisport session distances that run on
// stay as they run. A distance that falls back (a restart, a first point
// whose distance the next ones fall below) goes on from the distance before
// it: a recording's distance never falls back.
//
// True when at least two samples were read and the recording was built. A
// latitude or longitude that is no number throws GpsConversionError. A file
// cut off inside its last track point loads the points before it.
bool ReadTcxHistory(GpsLines& Lines, QStringList& SelectedTracks, int& TrackCount, const QString& FileName,
                    bool Interactive);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadTcxHistoryImport(ImportContext& context);
