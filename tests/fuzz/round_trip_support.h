#pragma once
// What the round-trip targets of the GPS writers share: the recording a
// reader built, taken apart into the fields the formats carry; the points the
// export commands hand to the writers; and the comparison of two such
// recordings field by field.
//
// Each round-trip target reads its input with the format's reader (so that
// the recording is one the program can hold), writes it with the format's
// writer, reads the written bytes back and compares; then it writes the
// recording read back and wants the same bytes again.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "formats/gps_multitrack.h"

// The fields of the loaded recording a GPS format may carry.
struct GpsRecordingView {
  int last = -1;
  QString date;
  QString tourName;
  std::vector<float> latitudes;
  std::vector<float> longitudes;
  std::vector<int32_t> altitudes;       // the samples'
  std::vector<int32_t> trackAltitudes;  // the coordinate list's (implausible ones are 0 there)
  std::vector<QString> times;
  std::vector<uint16_t> heartRates;
  std::vector<uint16_t> cadences;
  std::vector<double> temperatures;
};

// The loaded recording (LastSample, RecordingInfo, Recording, GPSCoordList).
GpsRecordingView TakeGpsRecording();

// The points of GPSCoordList as the export commands gather them for the
// writers (lat;lon;alt lines, single precision, altitude rounded); the index
// of the last point, -1 for none, -2 when a line does not read.
int GatherExportPoints(TTrackPoints& points);

// Which fields a format carries.
enum GpsField : unsigned {
  kPositions = 1,
  kAltitudes = 2,
  kTimes = 4,
  kHeartRates = 8,
  kCadences = 16,
  kTemperatures = 32,
  kDate = 64,
  kTrackAltitudes = 128,
};

// Fails the target at the first field of `fields` in which the recording read
// back differs from the one written.
void CompareGpsRecordings(const char* target, const GpsRecordingView& written, const GpsRecordingView& readBack,
                          unsigned fields, int positionDecimals);

// The writers stamp files with the clock: a fixed one, and UTC as the
// system's time zone, make two saves comparable. The question about
// distance jumps is answered "keep them" (a user who leaves points out has
// chosen to lose them).
void FixClockForRoundTrip();

// The first difference of two writes, for the message of a failed check.
QString FirstDifference(const QByteArray& first, const QByteArray& second);

// One writer and its reader for RunGpsRoundTrip.
struct GpsRoundTrip {
  const char* target = "";
  // Fields the format carries.
  unsigned fields = 0;
  // Fewest points the program writes (the writer is not called below it).
  int fewestPoints = 2;
  // Decimals the writer gives latitudes and longitudes: a single-precision
  // value may come back as its neighbour when they are fewer than the value
  // holds.
  int positionDecimals = 6;
  // The writer on the loaded recording's points and fields.
  std::function<QByteArray(const TTrackPoints& points, int last)> write;
  // The reader on written bytes; true when it built a recording.
  std::function<bool(const QByteArray& bytes)> read;
};

// From a recording the reader built out of the fuzz input: write (W1), read
// back, compare the carried fields, write again (W2), read back, compare,
// write a third time (W3). W2 and W3 must be the same bytes: a recording
// read from the writer's own file is saved as that file again. With
// sameFirstBytes W1 must be those bytes as well (the format carries all
// that its file holds). Without sameLaterBytes W3 is not compared either.
void RunGpsRoundTrip(const GpsRoundTrip& trip, bool sameFirstBytes, bool sameLaterBytes = true);
