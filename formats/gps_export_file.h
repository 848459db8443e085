#pragma once
// Where the GPS export writers (GPX, TCX course, OVL) put their files, how
// they replace them, what they are asked and answer, and the box that
// reports a written file.

#include <QByteArray>
#include <QString>

struct TTrackPoints;

// Every GPS file writer takes a request (the points, the file to name the
// output after, the tour) and answers a result, as the KMZ writer does. The
// writers show nothing: the command that asked reports the written file
// (ShowGpsFileCreated) or the error.
struct GpsWriteRequest {
  const TTrackPoints* Points = nullptr;
  int LastIndex = -1;
  QString FileName;  // its name part names the file written
  QString TourName;
};

enum class GpsWriteStatus { NothingDone, Written, Failed };

struct GpsWriteResult {
  GpsWriteStatus Status = GpsWriteStatus::NothingDone;
  QString Path;   // Written: the file
  QString Error;  // Failed: the message for the user, with the system's reason
  bool Written() const { return Status == GpsWriteStatus::Written; }
};

// Options.WorkFolder + Folder + "/" + the name part of FileName with its last
// extension replaced by Extension (".ovl").
QString GpsExportFilePath(const QString& folder, const QString& fileName, const QString& extension);
// Creates the missing folders and replaces the file in one step. On failure
// the old file is as it was and error (when given) holds the message for the
// user: the file and the system's reason.
bool WriteGpsExportFile(const QString& path, const QByteArray& bytes, QString* error);
// "<Kind> Datei wurde im Verzeichnis ... erstellt." with one OK button.
void ShowGpsFileCreated(const QString& kind, const QString& path);
