// HACtronic tour files: the whole input is the file's bytes.

#include "formats/gps_multitrack.h"
#include "formats/hactronic_tur_reader.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"

namespace {
// Runs the tour reader on a reset recording and checks the state it leaves against its answer.
constexpr const char* kTarget = "hactronic";
}

int FuzzHactronic(const uint8_t* data, size_t size) {
  FuzzInit();
  FuzzResetRecording();
  QStringList lines;
  bool oldVersion = false;
  bool loaded = false;
  try {
    loaded = ReadHactronicTurBytes(lines, FuzzBytes(data, size), &oldVersion);
  } catch (const GpsConversionError&) {
    // A conversion error counts as a refusal, so the outcome check still runs.
    loaded = false;
  }
  CheckImportOutcome(kTarget, loaded);
  return 0;
}
