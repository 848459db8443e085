// HACtronic tour files: the reader reads the file itself, so the whole input
// is written to "input.tur" in a fresh folder.

#include "formats/gps_multitrack.h"
#include "formats/hactronic_tur_reader.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"

namespace {
constexpr const char* kTarget = "hactronic";
}

int FuzzHactronic(const uint8_t* data, size_t size) {
  FuzzInit();
  FuzzResetRecording();
  FuzzFolder folder;
  if (!folder.IsValid() || !folder.Write(QStringLiteral("input.tur"), FuzzBytes(data, size)))
    return 0;
  QStringList lines;
  bool oldVersion = false;
  bool loaded = false;
  try {
    loaded = ReadHactronicTur(lines, folder.File(QStringLiteral("input.tur")), &oldVersion);
  } catch (const GpsConversionError&) {
    loaded = false;
  }
  CheckImportOutcome(kTarget, loaded);
  return 0;
}
