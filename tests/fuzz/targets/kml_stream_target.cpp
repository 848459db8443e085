// KML documents read as the program reads them. Byte 0:
//   bit 0 clear  a ".kml" file: its lines streamed from the disk
//                (stream_support.h), as the KML reader takes them
//   bit 0 set    a ".kmz" archive holding the rest as "doc.kml": the member
//                read out and its lines streamed from memory, as the
//                dispatcher reads a KMZ file; then the archive's points
//                through the streamed member reader
// The rest is the document.

#include "formats/gps_multitrack.h"
#include "formats/kml_points.h"
#include "formats/kml_reader.h"
#include "formats/xml_tag_lines.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "model/recording.h"
#include "platform/zip_archive.h"
#include "stream_support.h"

namespace {
constexpr const char* kTarget = "kml-stream";
}

int FuzzKmlStream(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size == 0) return 0;
  FuzzResetRecording();
  const bool kmz = data[0] & 1;
  const QByteArray bytes = FuzzBytes(data + 1, size - 1);
  FuzzFolder folder;
  ImportContext context;
  if (!kmz) {
    if (!FuzzXmlFileContext(folder, QStringLiteral("input.kml"), bytes, XmlLineReader::Kml, context)) return 0;
  } else {
    const QString archive = folder.File(QStringLiteral("input.kmz"));
    if (!folder.IsValid() || !CreateZipArchive(archive, {ZipSource{QStringLiteral("doc.kml"), QString(), bytes}}, 1))
      return 0;
    QByteArray member;
    FUZZ_CHECK(kTarget, ReadZipMember(archive, QStringLiteral("doc.kml"), member),
               QStringLiteral("the archive's only member was not read"));
    FUZZ_CHECK(kTarget, member == bytes, QStringLiteral("the member came back changed"));
    context.FileName = archive;
    context.Interactive = false;
    ImportLines::Count count = ImportLines::Count::Complete;
    context.LineSource = KmlDocumentLines(
        [&member](XmlTagLineOptions options, ImportLines::Count* how) {
          return XmlTagLinesOfBytes(member, MaxSamples, options, how);
        },
        &count);
    if (count != ImportLines::Count::Complete) return 0;
  }
  ImportReaderResult result = ImportReaderResult::NotLoaded;
  try {
    result = ReadKmlImport(context);
  } catch (const GpsConversionError&) {
  }
  CheckStreamedLines(kTarget, context);
  CheckImportOutcome(kTarget, result == ImportReaderResult::Loaded);
  if (kmz) {
    QStringList work, points;
    FUZZ_CHECK(kTarget, LoadKmlPoints(work, points, context.FileName, true),
               QStringLiteral("the archive's KML document was not read for its points"));
    for (const QString& point : points)
      FUZZ_CHECK(kTarget, point.count(QLatin1Char(';')) == 1,
                 QStringLiteral("point line \"%1\" is no \"lat;lon\"").arg(point));
  }
  return 0;
}
