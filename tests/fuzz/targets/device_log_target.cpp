// Device logs read from their lines. Byte 0:
//   value % 5  0 Sigma SLF (broken at "><" outside comments, as the
//              dispatcher does), 1 trainer course header file, 2 analyser
//              clipboard (full layout), 3 analyser clipboard (tiny layout),
//              4 CM file
//   bits 3..7  start altitude for the course and the analyser, in 100 m
// The rest is the file.

#include "formats/analyser_clipboard_reader.h"
#include "formats/cm_file_reader.h"
#include "formats/course_header_reader.h"
#include "formats/gps_multitrack.h"
#include "formats/sigma_slf_reader.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"

namespace {
constexpr const char* kTarget = "device-log";
}

int FuzzDeviceLog(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size == 0) return 0;
  FuzzResetRecording();
  const uint8_t selector = data[0];
  const int startAltitude = (selector >> 3) * 100;
  QStringList lines = FuzzTextLines(FuzzBytes(data + 1, size - 1));
  bool loaded = false;
  bool showMessage = true;
  try {
    switch (selector % 5) {
      case 0:
        loaded = ReadSigmaSlf(FuzzTagLines(lines, true), showMessage);
        break;
      case 1:
        loaded = ReadCourseHeaderFile(lines, startAltitude);
        break;
      case 2:
        loaded = ReadAnalyserClipboard(lines, startAltitude);
        break;
      case 3:
        loaded = ReadAnalyserClipboardTiny(lines, startAltitude);
        break;
      default:
        loaded = ReadCmFile(lines);
        break;
    }
  } catch (const GpsConversionError&) {
    loaded = false;
  }
  CheckImportOutcome(kTarget, loaded);
  return 0;
}
