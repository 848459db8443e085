#pragma once
// The course reader: Garmin courses, from ".crs" files (Training Center
// Database v1) and from the course section of ".tcx" files (v2). A course's
// track points (position, altitude, heart rate, cadence, time) become the
// samples; its course points, with their names and times, become labelled
// comments of the samples they were passed at. A course is chosen by its
// name.

#include "formats/gps_multitrack.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reads the lines (as TrainingCenterLines gives them)
// into the import buffer and hands over to the finisher. With Interactive
// only the courses named in SelectedTracks are read (each name found is
// removed) and their course points are collected; without it no course is
// taken as chosen, so every "<Name>" inside a course (a course point's too)
// becomes the tour name in turn and no course point is collected. TrackCount
// counts the course headers met, so that 0 after a false result means the
// file holds no course at all.
//
// True when at least two samples were read and the recording was built.
// Latitudes and longitudes that are no numbers throw GpsConversionError. A
// file cut off inside its last track point or course point loads what stands
// before it.
bool ReadCourseFile(GpsLines& Lines, QStringList& SelectedTracks, int& TrackCount, const QString& FileName,
                    bool Interactive);

// The import dispatcher's side: the file's bytes decoded by their declared
// encoding, and the names the track chooser gave. The chooser listed the
// names from the file read as Windows-1252; a name that only matches once
// its bytes are read in the file's own encoding (umlauts of a UTF-8 file) is
// taken in that form.
struct CourseImportResult {
  bool Loaded = false;  // a recording was built
  int TrackCount = 0;   // course headers the reader met (0: no course at all)
};
CourseImportResult ImportCourseBytes(const QByteArray& bytes, const QStringList& chosenNames, const QString& fileName,
                                     bool interactive);
// The same over the tag lines (a stream of them, or lines in memory).
CourseImportResult ImportCourseLines(GpsLines& lines, const QStringList& chosenNames, const QString& fileName,
                                     bool interactive);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadCourseImport(ImportContext& context);
