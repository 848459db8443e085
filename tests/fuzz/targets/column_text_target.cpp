// The text exports read by column_text_readers.h. Byte 0 chooses the reader
// and a few settings:
//   value % 8  0..4 column text of that mode, 5 record table, 6 TRP, 7 iBike
//   bit 3      decimal comma in column texts
//   bit 4      split times shown as riding time
//   bit 5      PowerCPU off (the finisher may drop samples)
// A text whose first line holds "Satz" TAB "Puls" is a record table whatever
// byte 0 says, as the import dispatcher decides. The rest is the file.

#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "model/column_text_readers.h"
#include "model/options.h"
#include "model/recording.h"
#include "platform/format_settings.h"

namespace {

constexpr const char* kTarget = "column-text";

enum Reader { RecordTable = 5, Trp = 6, IBike = 7 };

}  // namespace

int FuzzColumnText(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size == 0) return 0;
  FuzzResetRecording();
  const uint8_t selector = data[0];
  Options.CommaDecimals = (selector & 8) != 0;
  Options.SplitTimesAsRidingTime = (selector & 16) != 0;
  if (selector & 32) Options.PowerCpu = false;

  const QStringList lines = FuzzTextLines(FuzzBytes(data + 1, size - 1));
  const bool recordTable = !lines.isEmpty() && lines.first().contains(QLatin1String("Satz\tPuls"));
  const int reader = recordTable ? RecordTable : selector % 8;

  bool loaded = false;
  switch (reader) {
    case RecordTable:
      loaded = ReadRecordTableText(lines);
      break;
    case Trp:
      loaded = ReadTrpFile(lines);
      break;
    case IBike:
      loaded = ReadIBikeCsv(lines);
      break;
    default:
      loaded = ReadColumnText(lines, reader);
      break;
  }

  CheckSampleIndexes(kTarget);
  FUZZ_CHECK(kTarget, FormatSettings::DecimalSeparator() == QLatin1Char(','),
             QStringLiteral("reader %1 left the decimal separator at '%2'")
                 .arg(reader)
                 .arg(FormatSettings::DecimalSeparator()));
  if (!loaded) return 0;
  CheckComputedTotals(kTarget);
  CheckImportSurvivesProfileRoundTrip(kTarget);
  CheckSampleIndexes(kTarget);
  return 0;
}
