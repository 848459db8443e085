// KML writer and reader round trip. Byte 0: bits 0..4 the marker flags of
// the document (comments, pictures, absolute links, symbols, scaled
// pictures), bit 5 relief (altitudes relative to the ground). The rest is a
// KML document, read with the KML reader; the recording it gives is written
// as the archive's KML document, read back and compared (positions to the 6
// decimals written, the coordinate list's altitudes), and written again.

#include "formats/gps_multitrack.h"
#include "formats/kml_reader.h"
#include "formats/kml_writer.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "model/recording.h"
#include "round_trip_support.h"

namespace {
constexpr const char* kTarget = "kml-round-trip";

bool ReadKml(const QByteArray& bytes) {
  int trackCount = 0;
  return ImportKmlBytes(bytes, trackCount, QStringLiteral("input.kml"), false);
}
}  // namespace

int FuzzKmlRoundTrip(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size == 0) return 0;
  FuzzResetRecording();
  FixClockForRoundTrip();
  const uint8_t selector = data[0];
  bool loaded = false;
  try {
    loaded = ReadKml(FuzzBytes(data + 1, size - 1));
  } catch (const GpsConversionError&) {
    return 0;
  }
  if (!loaded) return 0;

  KmlSettings settings;
  settings.MarkerFlags = selector & 0x1F;
  const bool relief = (selector & 0x20) != 0;
  GpsRoundTrip trip;
  trip.target = kTarget;
  // The document takes the coordinate list's altitudes, where the track
  // painter has set implausible ones (above 25,000 m, below -600 m) to 0.
  trip.fields = kPositions | kTrackAltitudes | kTimes | kDate;
  trip.fewestPoints = 2;
  trip.write = [settings, relief](const TTrackPoints& points, int last) {
    return BuildKmlDocument(points, last, QStringLiteral("input"), RecordingInfo->TourName, LoadedRecordingSamples(),
                            settings, relief)
        .Text;
  };
  trip.read = ReadKml;
  // The tour name goes into the document's description, while the reader
  // names the tour otherwise: the first file may differ from the later ones.
  RunGpsRoundTrip(trip, false);
  return 0;
}
