#pragma once
// The point editor's coordinate commands and list output: a row's position
// as a one-waypoint GPX file for the map program, a one-placemark KML file
// for the earth viewer, a web map in the browser, the clipboard and the
// user geo-data file; the grid as a list file in "Exporte" or printed.
// The files are UTF-8 with every text escaped for XML, written atomically.

#include "analysis/pointeditor/editor_extensions.h"

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>

class PointTable;
struct PointEditorState;

// What the two files tell of a row.
struct PointExportData {
  QString Latitude;  // as the track-point line stores them
  QString Longitude;
  QString AltitudeText;        // the row's altitude cell
  QString Comment;             // the row's comment cell
  QString SnapshotPath;        // the row's snapshot when the file exists, else empty
  QSize SnapshotSize;          // its size fitted into the balloon picture size
  double Temperature = -40.0;  // -40.0: none
  QString TimeOfDay;           // empty: the sample has no time of day
  QString Date;                // the recording's date
  double DistanceKm = 0;
  double Speed = 0;
  int HeartRate = 0;
};

// The site a comment links to ("http://", ";http://", "www." or ";www." at
// its start, any case): the comment without its ";" and "http://"; empty
// when the comment is no link.
QString PointCommentLink(const QString& comment);

// The GPX lines (no line ends). now is the local export time; the stamp is
// now minus utcOffsetHours, its date moving with the hour.
QStringList PointGpxLines(const PointExportData& data, const QDateTime& now, int utcOffsetHours);
QStringList PointKmlLines(const PointExportData& data);

// The data of a row (sample row - 1 for the sample's own values); false
// when the row has no position.
bool PointExportDataOfRow(const PointEditorState& state, int row, PointExportData& data);

// The web map addresses of the three web commands (WebMap, RoadView,
// BirdsEyeView).
QString WebMapUrl(CoordinateCommand command, const QString& latitude, const QString& longitude);

// Runs a coordinate command for a row; true when it did something.
bool RunPointCoordinateCommand(const PointEditorState& state, int row, CoordinateCommand command);

// ---- List output -----------------------------------------------------------------------

enum class PointListSelection { All = 0, Commented = 1, Snapshots = 2 };

// The lines of the list: TAB-separated for saving, padded to 11 characters
// for printing (printing adds the title and credit lines).
QStringList PointListLines(const PointTable& table, bool forPrinting, PointListSelection selection);
// Work folder + "Exporte/" + the profile file's name with ".txt".
QString PointListPath();
// "Liste sichern": Windows-1252, CR LF; true when written.
bool SavePointList(const PointEditorState& state);
// The printed list; printing errors are ignored.
bool PrintPointList(const PointEditorState& state, PointListSelection selection);
