#pragma once
// The line scheme of the Garmin Training Center readers (TCX activities, HST
// runs, CRS and TCX courses): each line is trimmed, its first tag (up to and
// including the first ">") is compared by prefix, ignoring case, and an
// element's value is the text between the first ">" and the following "</".

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>

#include "formats/gps_multitrack.h"

// The lines of a Training Center file from its bytes: decoded by the
// encoding it declares and broken at every "><", whatever the layout of the
// file (one line or one tag a line), as the dispatcher does.
GpsLines TrainingCenterLines(const QByteArray& bytes);

// A Training Center reader (TCX history, HST) as the import dispatcher runs
// it: over the file's bytes (or the lines the dispatcher holds), with the
// tracks chosen before; the count of listed tracks tells "no track data".
using TrainingCenterReader = bool (*)(GpsLines& lines, QStringList& selectedTracks, int& trackCount,
                                      const QString& fileName, bool interactive);
ImportReaderResult RunTrainingCenterReader(ImportContext& context, TrainingCenterReader read);

// The first tag of a trimmed line: up to and including the first ">"; empty
// when the line has none.
QStringView FirstTagOf(QStringView trimmed);

// The text between the first ">" and the following "<" (the value of a
// single-line element such as "<Id>...</Id>"); empty when either is missing.
QStringView ValueBeforeNextTag(QStringView trimmed);

// The value of the element on a line as an integer; false (and Value
// unchanged) when it is none.
bool ElementInteger(QStringView trimmed, int& value);

// The value of the StartTime attribute of a tag (without its quotes),
// wherever it stands among the attributes ("<Lap xmlns="..."
// StartTime="...">"); a null view when the tag has none.
QStringView StartTimeAttribute(QStringView tag);
// Whether the line's first tag starts a lap: a "<Lap ...>" tag whose
// attributes include StartTime.
bool IsLapStartTag(QStringView tag);

// The start stamp of a lap line "<Lap StartTime="yyyy-mm-ddThh:mm:ssZ">" as
// the date "dd.mm.yyyy" and the time "hh:mm:ss" (as written, not moved by
// the time zone). The StartTime attribute is looked up wherever it stands;
// false when the line has none or its value is no such stamp.
bool LapStartStamp(QStringView trimmed, QString& date, QString& time);

// The number of lines to read: all of them, or, when the file ends inside
// its last track point (a broken transfer), the lines before that point.
int CompleteTrackPointLines(const GpsLines& lines);

// The line loop of a Training Center reader: Lines 0..End-1 are handed to
// ReadLine by index, the progress bar following them, under the hourglass
// and with "." as the decimal point; ReadLine returns false to end the loop.
void ReadTrainingCenterLines(GpsReaderFrame& frame, int end, const std::function<bool(int index)>& readLine);

// Where the track point being read stands, as its elements give it.
struct TrackPointPosition {
  double Latitude = 0;
  double Longitude = 0;
  // A latitude was read since the flag was last cleared (the laps that
  // follow positions are markers, not track starts).
  bool LatitudeSeen = false;
  // The point being read gave its own altitude (cleared as the point is
  // stored): a point without one has no height of its own.
  bool AltitudeSeen = false;
};

// A latitude, longitude or altitude element of a track point read into
// Position or Altitude; false (nothing read) for any other element. Head is
// what the element's name is tested on (the line's first tag, or the line).
// A latitude or longitude that is no number throws GpsConversionError; an
// altitude that is none or lies off the earth's heights leaves Altitude 0 and
// the point without a height of its own.
bool ReadPositionElement(QStringView head, QStringView trimmed, TrackPointPosition& position, int32_t& altitude);

// A lap line after the first of a track: the lap's start as a marker of the
// frame (";dd.mm.yyyy;hh:mm:ss") and the date as the frame's date. A lap
// without a readable start stamp makes no marker rather than one at a
// made-up time.
void AddLapMarker(GpsReaderFrame& frame, QStringView trimmed);
