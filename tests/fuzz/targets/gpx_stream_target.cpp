// GPX files read as the program reads them: the whole input as the file,
// its tag lines streamed from the disk (stream_support.h), then the reader
// as the import dispatcher runs it (not interactive: the track chooser takes
// its preselection).

#include "formats/gps_multitrack.h"
#include "formats/gpx_reader.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "stream_support.h"

namespace {
constexpr const char* kTarget = "gpx-stream";
}

int FuzzGpxStream(const uint8_t* data, size_t size) {
  FuzzInit();
  FuzzResetRecording();
  FuzzFolder folder;
  ImportContext context;
  if (!FuzzXmlFileContext(folder, QStringLiteral("input.gpx"), FuzzBytes(data, size), XmlLineReader::Gpx, context)) return 0;
  ImportReaderResult result = ImportReaderResult::NotLoaded;
  try {
    result = ReadGpxImport(context);
  } catch (const GpsConversionError&) {
    // "Error-Code 1103" for the user: a value that is no number.
  }
  FUZZ_CHECK(kTarget, context.NoTrack >= 0, QStringLiteral("negative track count %1").arg(context.NoTrack));
  CheckStreamedLines(kTarget, context);
  CheckImportOutcome(kTarget, result == ImportReaderResult::Loaded);
  return 0;
}
