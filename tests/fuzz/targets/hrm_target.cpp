// Polar HRM text files. Byte 0 varies the settings the reader consults:
//   bit 0  S710Mode 1 (temperature from the laps) instead of the default
//   bit 1  split times shown as riding time
//   bit 2  PowerCPU off (the finisher may drop samples)
//   bit 3  no ascent hysteresis
// The rest is the file.

#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "model/hrm_reader.h"
#include "model/options.h"
#include "model/recording.h"
#include "platform/format_settings.h"

namespace {
constexpr const char* kTarget = "hrm";
}

int FuzzHrm(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size == 0) return 0;
  FuzzResetRecording();
  const uint8_t flags = data[0];
  if (flags & 1) Options.S710Mode = 1;
  Options.SplitTimesAsRidingTime = (flags & 2) != 0;
  if (flags & 4) Options.PowerCpu = false;
  if (flags & 8) Options.HillFilter = 0;

  const QStringList lines = FuzzTextLines(FuzzBytes(data + 1, size - 1));
  const int lastBefore = LastSample;
  const bool loaded = ReadHrmFile(lines);

  CheckSampleIndexes(kTarget);
  FUZZ_CHECK(kTarget, FormatSettings::DecimalSeparator() == QLatin1Char(','),
             QStringLiteral("the reader left the decimal separator at '%1'").arg(FormatSettings::DecimalSeparator()));
  if (!loaded) {
    // A refused file leaves the recording as it was; the import buffer holds
    // at most the one sample that was too few.
    FUZZ_CHECK(kTarget, ImportLastSample == -1 || ImportLastSample == 0,
               QStringLiteral("refused file, yet ImportLastSample is %1").arg(ImportLastSample));
    FUZZ_CHECK(kTarget, LastSample == lastBefore,
               QStringLiteral("refused file, yet LastSample went from %1 to %2").arg(lastBefore).arg(LastSample));
    return 0;
  }
  CheckComputedTotals(kTarget);
  CheckImportSurvivesProfileRoundTrip(kTarget);
  CheckSampleIndexes(kTarget);
  return 0;
}
