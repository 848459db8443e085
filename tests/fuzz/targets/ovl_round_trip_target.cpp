// OVL writer and reader round trip. Byte 0 is unused. The rest is an OVL
// overlay, read with the OVL reader; the recording it gives is written, read
// back and compared (positions, to the 8 decimals written), and written
// again.

#include "formats/gps_multitrack.h"
#include "formats/ovl_reader.h"
#include "formats/ovl_writer.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "round_trip_support.h"

namespace {
constexpr const char* kTarget = "ovl-round-trip";

bool ReadOvl(const QByteArray& bytes) {
  GpsLines lines(FuzzTextLines(bytes));
  int trackCount = 0;
  return ReadOvlOverlay(lines, trackCount, QStringLiteral("input.ovl"), false);
}
}  // namespace

int FuzzOvlRoundTrip(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size == 0) return 0;
  FuzzResetRecording();
  FixClockForRoundTrip();
  bool loaded = false;
  try {
    loaded = ReadOvl(FuzzBytes(data + 1, size - 1));
  } catch (const GpsConversionError&) {
    return 0;
  }
  if (!loaded) return 0;

  GpsRoundTrip trip;
  trip.target = kTarget;
  trip.fields = kPositions | kAltitudes | kTimes | kDate;
  trip.fewestPoints = 3;
  trip.positionDecimals = 8;
  trip.write = [](const TTrackPoints& points, int last) { return OvlFileBytes(points, last); };
  trip.read = ReadOvl;
  RunGpsRoundTrip(trip, true);
  return 0;
}
