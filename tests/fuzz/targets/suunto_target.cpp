// Suunto logs. Byte 0, value % 3: 0 X6HR, 1 SDF, 2 STE (the lines of the
// archive's XML member). The rest is the file.

#include "formats/gps_multitrack.h"
#include "formats/suunto_sdf_reader.h"
#include "formats/suunto_ste_reader.h"
#include "formats/suunto_x6hr_reader.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"

namespace {
constexpr const char* kTarget = "suunto";
}

int FuzzSuunto(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size == 0) return 0;
  FuzzResetRecording();
  const QStringList lines = FuzzTextLines(FuzzBytes(data + 1, size - 1));
  bool loaded = false;
  bool showMessage = true;
  try {
    switch (data[0] % 3) {
      case 0:
        loaded = ReadSuuntoX6hr(lines);
        break;
      case 1:
        loaded = ReadSuuntoSdf(lines, showMessage);
        break;
      default:
        loaded = ReadSuuntoSte(lines, showMessage);
        break;
    }
  } catch (const GpsConversionError&) {
    loaded = false;
  }
  CheckImportOutcome(kTarget, loaded);
  return 0;
}
