// Fugawi exports. Byte 0, bit 0: the export without GPS positions; else the
// track export. The rest is the file.

#include "formats/fugawi_reader.h"
#include "formats/gps_multitrack.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"

namespace {
constexpr const char* kTarget = "fugawi";
}

int FuzzFugawi(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size == 0) return 0;
  FuzzResetRecording();
  const QStringList lines = FuzzTextLines(FuzzBytes(data + 1, size - 1));
  bool loaded = false;
  try {
    if (data[0] & 1) {
      loaded = ReadFugawiNoGps(lines);
    } else {
      GpsLines gpsLines(lines);
      int trackCount = 0;
      loaded = ReadFugawiFile(gpsLines, trackCount, QStringLiteral("input.txt"), false);
    }
  } catch (const GpsConversionError&) {
    loaded = false;
  }
  CheckImportOutcome(kTarget, loaded);
  return 0;
}
