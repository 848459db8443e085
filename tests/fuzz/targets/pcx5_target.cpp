// PCX5 track files. Byte 0, bit 0: the tracks come from the listing, as the
// dispatcher's chooser hands them over (all of them); else the reader lists
// them itself. The rest is the file.

#include "formats/gps_multitrack.h"
#include "formats/gps_track_listing.h"
#include "formats/pcx5_reader.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"

namespace {
constexpr const char* kTarget = "pcx5";
}

int FuzzPcx5(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size == 0) return 0;
  FuzzResetRecording();
  const QStringList lines = FuzzTextLines(FuzzBytes(data + 1, size - 1));
  const QString fileName = QStringLiteral("input.trk");
  bool loaded = false;
  try {
    QStringList tracks;
    const QStringList* chosen = nullptr;
    if (data[0] & 1) {
      GpsLines listed(lines);
      QList<GpsTrackEntry> entries;
      int detected = 0;
      ListTracksInFile(listed, entries, fileName, GpsFileKind::Pcx5, detected);
      for (const GpsTrackEntry& entry : entries) tracks << entry.Key;
      if (detected == GpsFileKind::Pcx5) chosen = &tracks;
    }
    const Pcx5ImportResult result = ImportPcx5Lines(lines, fileName, false, chosen);
    FUZZ_CHECK(kTarget, result.TrackCount >= 0, QStringLiteral("negative track count %1").arg(result.TrackCount));
    loaded = result.Loaded;
  } catch (const GpsConversionError&) {
  }
  CheckImportOutcome(kTarget, loaded);
  return 0;
}
