#pragma once
// Where the GPS export writers (GPX, TCX course, OVL) put their files, how
// they replace them, and the box that reports a written file.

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
