// KML, KMZ and OVL. Byte 0:
//   value % 3  0 a ".kml" file (its bytes), 1 an ".ovl" overlay (its lines),
//              2 a ".kmz" archive holding the rest as "doc.kml": the member
//              read out as the dispatcher reads it and imported, then the
//              archive's track points read without import
// The rest is the file.

#include "formats/gps_multitrack.h"
#include "formats/kml_points.h"
#include "formats/kml_reader.h"
#include "formats/ovl_reader.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "platform/zip_archive.h"

namespace {
constexpr const char* kTarget = "kml";
}

int FuzzKml(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size == 0) return 0;
  FuzzResetRecording();
  const int variant = data[0] % 3;
  const QByteArray bytes = FuzzBytes(data + 1, size - 1);
  bool loaded = false;
  int trackCount = 0;
  try {
    if (variant == 0) {
      loaded = ImportKmlBytes(bytes, trackCount, QStringLiteral("input.kml"), false);
    } else if (variant == 1) {
      GpsLines lines(FuzzTextLines(bytes));
      loaded = ReadOvlOverlay(lines, trackCount, QStringLiteral("input.ovl"), false);
    } else {
      FuzzFolder folder;
      const QString archive = folder.File(QStringLiteral("input.kmz"));
      if (!folder.IsValid() || !CreateZipArchive(archive, {ZipSource{QStringLiteral("doc.kml"), QString(), bytes}}, 1))
        return 0;
      QByteArray member;
      FUZZ_CHECK(kTarget, ReadFirstRootZipMember(archive, QStringLiteral("*.kml"), member),
                 QStringLiteral("the archive's only member was not found"));
      FUZZ_CHECK(kTarget, member == bytes, QStringLiteral("the member came back changed"));
      loaded = ImportKmlBytes(member, trackCount, archive, false);
      CheckImportOutcome(kTarget, loaded);
      QStringList work, points;
      FUZZ_CHECK(kTarget, LoadKmlPoints(work, points, archive, true),
                 QStringLiteral("the archive's KML document was not read for its points"));
      for (const QString& point : points)
        FUZZ_CHECK(kTarget, point.count(QLatin1Char(';')) == 1,
                   QStringLiteral("point line \"%1\" is no \"lat;lon\"").arg(point));
      return 0;
    }
  } catch (const GpsConversionError&) {
    loaded = false;
  }
  CheckImportOutcome(kTarget, loaded);
  return 0;
}
