#pragma once
// Readers that take only a part of a profile file: the comparison recording
// laid over the loaded one, the free comment lines for the tour database, and
// the pictures a profile refers to.

#include <QString>
#include <QStringList>

// Fills CompareRecording, CompareLastSample and the comparison fields of
// Options (date, tour name, duration, distance, start time, fitness text)
// from a profile file (full path). Failures are reported by a message; the
// loaded recording and Options.RecordingLoaded stay as they are. True when
// the file was read; false after a reported failure.
bool LoadCompareProfile(const QString& FileName);

// The comment lines of a file in the profile folder: 1 when the file exists
// (List then holds exactly its comment lines), 0 when not (List untouched).
int ReadProfileComments(const QString& FileName, QStringList& List);

// Appends the snapshot pictures of every sample and the background picture
// of a profile file (full path) of version 101 or later; List is not emptied
// first. True when List holds any entry afterwards; false for a missing file
// or an older version.
bool ListProfilePictures(const QString& FileName, QStringList& List);
