// Training-center files: TCX histories, HST runs and courses (CRS, and the
// course part of TCX files). Byte 0:
//   value % 3  0 a ".tcx" file, 1 a ".hst" file, 2 a ".crs" file
//   bit 2      only the first listed track is chosen (else all of them)
// The rest is the file's bytes. As the import dispatcher does, the tracks are
// listed first and the chosen keys go to the reader; a ".tcx" file whose
// listing says "course" goes to the course reader.

#include "formats/course_reader.h"
#include "formats/gps_multitrack.h"
#include "formats/gps_track_listing.h"
#include "formats/hst_reader.h"
#include "formats/tcx_history_reader.h"
#include "formats/tcx_line_scheme.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"

namespace {

constexpr const char* kTarget = "training-center";

bool ReadWith(bool (*read)(GpsLines&, QStringList&, int&, const QString&, bool), const QByteArray& bytes,
              QStringList& tracks, const QString& fileName) {
  GpsLines lines = TrainingCenterLines(bytes);
  int trackCount = 0;
  const bool loaded = read(lines, tracks, trackCount, fileName, false);
  FUZZ_CHECK(kTarget, trackCount >= 0, QStringLiteral("negative track count %1").arg(trackCount));
  return loaded;
}

}  // namespace

int FuzzTrainingCenter(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size == 0) return 0;
  FuzzResetRecording();
  const uint8_t selector = data[0];
  const int variant = selector % 3;
  const QByteArray bytes = FuzzBytes(data + 1, size - 1);
  static const QString kNames[] = {QStringLiteral("input.tcx"), QStringLiteral("input.hst"),
                                   QStringLiteral("input.crs")};
  static const int kRequested[] = {GpsFileKind::Tcx, GpsFileKind::Hst, GpsFileKind::Crs};
  const QString& fileName = kNames[variant];

  bool loaded = false;
  try {
    QList<GpsTrackEntry> entries;
    int detected = 0;
    GpsLines listed = TrainingCenterLines(bytes);
    ListTracksInFile(listed, entries, fileName, kRequested[variant], detected);
    QStringList tracks;
    for (const GpsTrackEntry& entry : entries) {
      tracks << entry.Key;
      if (selector & 4) break;
    }
    switch (variant) {
      case 0:
        if (tracks.isEmpty() || detected == GpsFileKind::TcxHistory)
          loaded = ReadWith(&ReadTcxHistory, bytes, tracks, fileName);
        else if (detected == GpsFileKind::Tcx)
          loaded = ImportCourseBytes(bytes, tracks, fileName, false).Loaded;
        break;
      case 1:
        if (!tracks.isEmpty()) loaded = ReadWith(&ReadHstFile, bytes, tracks, fileName);
        break;
      default:
        if (!tracks.isEmpty()) loaded = ImportCourseBytes(bytes, tracks, fileName, false).Loaded;
        break;
    }
  } catch (const GpsConversionError&) {
  }
  CheckImportOutcome(kTarget, loaded);
  return 0;
}
