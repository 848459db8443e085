#pragma once
// The loaded recording's track as a course in the Training Center Database
// format (version 1 namespace) for devices that follow a course: one lap, one
// track point per sample, written to <WorkFolder>/CRS/<name>.crs.

#include "formats/gps_export_file.h"
#include "formats/gps_multitrack.h"

#include <QByteArray>
#include <QString>

// The course name: TourName ("Tour" when empty) cut to its first 15
// characters, then every blank replaced by "_"; escaped for XML afterwards,
// so that neither an entity nor a UTF-8 sequence is cut.
QString CourseName(const QString& tourName);

// The file's bytes (UTF-8, CR LF after every line). With Speed > 0 (km/h) the
// times run from 00:00:00 of the recording's date along the track at that
// speed, on into the next days; otherwise they are the recorded times of day,
// a day passing where the clock falls back (the clock rule). Either way they
// are written in UTC, the local time less the offset the course readers add
// back (UtcOffsetHours), so that a course read back keeps its times. An empty
// RecordingInfo date becomes today's date first (the recording keeps it).
QByteArray CourseTcxBytes(const TTrackPoints& points, int lastIndex, const QString& tourName, double speed);

struct CourseWriteRequest : GpsWriteRequest {
  double Speed = 0;  // km/h; 0 keeps the recorded times
};

// Writes <WorkFolder>/CRS/<name>.crs; a failed write leaves the old file as
// it was. With LastIndex < 1 nothing is done.
GpsWriteResult WriteCourseTcx(const CourseWriteRequest& request);
