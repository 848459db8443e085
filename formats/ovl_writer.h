#pragma once
// The OVL map overlay: the track as one polyline symbol, written by the
// "OVL Datei generieren" command and, while the setting WriteOvl is on, right
// after a GPS import. Also the file handling the GPS export writers share.

#include "formats/gps_multitrack.h"

#include <QByteArray>
#include <QString>

// Options.WorkFolder + Folder + "/" + the name part of FileName with its last
// extension replaced by Extension (".ovl").
QString GpsExportFilePath(const QString& folder, const QString& fileName, const QString& extension);
// Creates the missing folders and replaces the file in one step. On failure
// the old file is as it was and error (when given) holds the message for the
// user: the file and the system's reason.
bool WriteGpsExportFile(const QString& path, const QByteArray& bytes, QString* error);
// "<Kind> Datei wurde im Verzeichnis ... erstellt." with one OK button.
void ShowGpsFileCreated(const QString& kind, const QString& path);

// The OVL bytes of points 0..LastIndex (ASCII, CR LF after every line).
QByteArray OvlFileBytes(const TTrackPoints& points, int lastIndex);

// Writes <WorkFolder>/OVL/<name>.ovl. Nothing happens when LastIndex < 2, or
// when not Interactive and Options.WriteOvl is off; Interactive also shows
// the completion box. True when the file was written. Nothing to write gives
// false with error left empty; a failed write gives false, shows nothing and
// puts the message for the user, with the system's reason, into error.
bool WriteOvlFile(const TTrackPoints& points, int lastIndex, const QString& fileName,
                  bool interactive, QString* error = nullptr);
