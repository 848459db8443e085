#include "formats/xml_import_lines.h"

#include "formats/gpx_reader.h"
#include "formats/kml_reader.h"
#include "formats/xml_tag_lines.h"
#include "model/import_limits.h"
#include "model/recording.h"

#include <limits>

ImportLines XmlImportLinesOfFile(XmlLineReader reader, const QString& path, ImportLines::Count* count,
                                 qint64 pieceBytes) {
  const auto open = [&path, pieceBytes](int cap, XmlTagLineOptions options, ImportLines::Count* how) {
    if (pieceBytes > 0) options.PieceBytes = pieceBytes;
    return XmlTagLinesOfFile(path, kImportTextLimit, cap, options, how);
  };
  // No cap but the bytes for all but KML: a track point takes many tag
  // lines (an entry of a Sigma log's German layout alone 14); the readers
  // keep the samples within the limit themselves.
  constexpr int kNoCap = std::numeric_limits<int>::max() - 1;
  switch (reader) {
    case XmlLineReader::Kml:
      return KmlDocumentLines(
          [&open](XmlTagLineOptions options, ImportLines::Count* how) { return open(MaxSamples, options, how); },
          count);
    case XmlLineReader::SigmaLog: {
      // Windows-1252 text, its comments left whole.
      XmlTagLineOptions options;
      options.Break = XmlTagLineOptions::Breaks::EveryTagButComments;
      options.Cp1252 = true;
      return open(kNoCap, options, count);
    }
    case XmlLineReader::Gpx:
      return open(kNoCap, GpxImportLineOptions(), count);
    case XmlLineReader::Other:
      break;
  }
  return open(kNoCap, XmlTagLineOptions{}, count);
}
