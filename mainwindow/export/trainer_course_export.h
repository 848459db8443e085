#pragma once
// The course file of the Computrainer PC1 2D trainer ("&Computrainer PC 1
// 2D Datei generieren"): a header, then one line per segment of the shown
// distance range, " <km>\t\t<grade %>\t\t0", written to the "Exporte" folder
// under the profile's name with ".crs" (Windows-1252, CR LF).

#include <QString>
#include <QStringList>

// The shortest segment in units of 10 m: the extraction interval × 0.1,
// rounded, at least 1.
int TrainerMinimumSegment();

// The lines of the course of the shown range; fileName goes into the header.
// A sample closer than the minimum segment to the last written point is
// merged into the next segment.
QStringList TrainerCourseLines(const QString& fileName);

// The command. Does nothing without a loaded recording; reports the written
// file, or the error when it could not be written.
void CreateTrainerCourse();
