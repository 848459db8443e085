// GPX writer and reader round trip. Byte 0, value % 3: the GPX mode written
// (0 track, 1 track with extension values, 2 route). The rest is a GPX file,
// read with the GPX reader; the recording it gives is written, read back and
// compared (positions to the 6 decimals written; a route without its
// elevations, which the reader does not take from route points), and written
// again.

#include "formats/gps_multitrack.h"
#include "formats/gpx_reader.h"
#include "formats/gpx_writer.h"
#include "formats/xml_text.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "model/recording.h"
#include "round_trip_support.h"

namespace {
constexpr const char* kTarget = "gpx-round-trip";

bool ReadGpx(const QByteArray& bytes) { return ImportGpxBytes(bytes, QStringLiteral("input.gpx"), false).Loaded; }
}  // namespace

int FuzzGpxRoundTrip(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size == 0) return 0;
  FuzzResetRecording();
  FixClockForRoundTrip();
  const uint8_t mode = data[0] % 3;
  bool loaded = false;
  try {
    loaded = ReadGpx(FuzzBytes(data + 1, size - 1));
  } catch (const GpsConversionError&) {
    return 0;
  }
  if (!loaded) return 0;

  GpsRoundTrip trip;
  trip.target = kTarget;
  // After a route point the reader looks only at shape points: a route
  // comes back flat, so its elevations are not carried.
  trip.fields = kPositions;
  // A track whose points all carry one clock text (a file without times has
  // "00:00:00" on each) is written without times, as the writer's rule
  // says: its file carries neither times nor a date.
  const bool timesWritten = GpxWritesTimes(LastSample);
  if (mode != GpxRoute) trip.fields |= kAltitudes | (timesWritten ? kTimes | kDate : 0u);
  if (mode == GpxTrackWithExtensions) trip.fields |= kHeartRates | kCadences | kTemperatures;
  trip.fewestPoints = 2;
  trip.write = [mode](const TTrackPoints& points, int last) {
    return CrLfUtf8Lines(GpxFileLines(points, last, RecordingInfo->TourName, mode));
  };
  trip.read = ReadGpx;
  // A file without times gets a start at noon, and one whose times are not
  // written comes back so: the start mark ("Start: (12:00:00)") of the
  // first file differs from the later ones.
  const bool timed = timesWritten && RecordingInfo->StartTime == Recording->TimeText[0];
  // A name holding "<" is written on a line of its own between its tags:
  // escaped it reads back without the blanks at its ends, and as one CDATA
  // section (written as it stands) as the section's text. Only a name that
  // reads back as written gives the same bytes when it is saved again.
  const auto carried = [](const QString& name) {
    return !name.contains(QLatin1Char('<')) || (!IsSingleCdataSection(name) && TrimmedLine(name).size() == name.size());
  };
  const QString& name = RecordingInfo->TourName;
  const QString readBack = IsSingleCdataSection(name) ? XmlNameText(name, XmlEntities::Kept) : name;
  RunGpsRoundTrip(trip, mode != GpxRoute && timed && carried(name), carried(readBack));
  return 0;
}
