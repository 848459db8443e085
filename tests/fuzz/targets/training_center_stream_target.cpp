// Training-center files read as the program reads them: the file's tag
// lines streamed from the disk (stream_support.h), listed by the track
// chooser from that stream, and the reader the import dispatcher picks.
// Byte 0 as for the training_center target:
//   value % 3  0 a ".tcx" file, 1 a ".hst" file, 2 a ".crs" file
//   bit 2      only the first listed track is chosen (else every one the
//              chooser preselects)
// The rest is the file's bytes.

#include "formats/course_reader.h"
#include "formats/gps_multitrack.h"
#include "formats/gps_track_listing.h"
#include "formats/hst_reader.h"
#include "formats/tcx_history_reader.h"
#include "formats/track_chooser_window.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "stream_support.h"

namespace {

constexpr const char* kTarget = "training-center-stream";

// The dispatcher's choice of reader after the chooser.
ImportReaderResult ReadChosen(int variant, ImportContext& context) {
  switch (variant) {
    case 0:
      // No course listed: the history reader, which lists its activities itself.
      if (context.Tracks.isEmpty() || context.DetectedKind == GpsFileKind::TcxHistory)
        return ReadTcxHistoryImport(context);
      if (context.DetectedKind == GpsFileKind::Tcx) return ReadCourseImport(context);
      return ImportReaderResult::NotLoaded;
    case 1:
      return context.Tracks.isEmpty() ? ImportReaderResult::NotLoaded : ReadHstImport(context);
    default:
      return context.Tracks.isEmpty() ? ImportReaderResult::NotLoaded : ReadCourseImport(context);
  }
}

}  // namespace

int FuzzTrainingCenterStream(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size == 0) return 0;
  FuzzResetRecording();
  const uint8_t selector = data[0];
  const int variant = selector % 3;
  static const QString kNames[] = {QStringLiteral("input.tcx"), QStringLiteral("input.hst"),
                                   QStringLiteral("input.crs")};
  static const int kRequested[] = {GpsFileKind::Tcx, GpsFileKind::Hst, GpsFileKind::Crs};
  FuzzFolder folder;
  ImportContext context;
  if (!FuzzXmlFileContext(folder, kNames[variant], FuzzBytes(data + 1, size - 1), XmlLineReader::Other, context)) return 0;

  ImportReaderResult result = ImportReaderResult::NotLoaded;
  try {
    // Listed from the lines the readers read, as the dispatcher lists them.
    GpsLines listed = XmlTagLinesOf(context);
    if (SelectGpsTracks(listed, kRequested[variant], context.Tracks, context.DetectedKind, context.FileName)) {
      if ((selector & 4) && context.Tracks.size() > 1) context.Tracks = context.Tracks.mid(0, 1);
      result = ReadChosen(variant, context);
    }
  } catch (const GpsConversionError&) {
  }
  CheckStreamedLines(kTarget, context);
  CheckImportOutcome(kTarget, result == ImportReaderResult::Loaded);
  return 0;
}
