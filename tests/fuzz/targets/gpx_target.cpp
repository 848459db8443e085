// GPX files, the whole input as the file's bytes, imported as the dispatcher
// imports them (decoded by the declared encoding, not interactive: no track
// chooser, no questions).

#include "formats/gps_multitrack.h"
#include "formats/gpx_reader.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"

namespace {
constexpr const char* kTarget = "gpx";
}

int FuzzGpx(const uint8_t* data, size_t size) {
  FuzzInit();
  FuzzResetRecording();
  GpxImportResult result;
  try {
    result = ImportGpxBytes(FuzzBytes(data, size), QStringLiteral("input.gpx"), false);
  } catch (const GpsConversionError&) {
    // "Error-Code 1103" for the user: a value that is no number.
  }
  FUZZ_CHECK(kTarget, result.TrackCount >= 0, QStringLiteral("negative track count %1").arg(result.TrackCount));
  CheckImportOutcome(kTarget, result.Loaded);
  return 0;
}
