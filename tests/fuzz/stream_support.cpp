#include "stream_support.h"

#include "formats/kml_reader.h"
#include "formats/xml_tag_lines.h"
#include "mainwindow/import/import_reading.h"
#include "model/recording.h"

#include <limits>

namespace {
// What ImportLines keeps of a stream behind the line read last (its window),
// with the line itself.
constexpr int kMostHeldLines = 65;
}  // namespace

bool FuzzXmlFileContext(const FuzzFolder& folder, const QString& name, const QByteArray& bytes, bool kml,
                        ImportContext& context) {
  if (!folder.IsValid() || !folder.Write(name, bytes)) return false;
  context = ImportContext();
  context.FileName = folder.File(name);
  context.Interactive = false;
  const QString file = context.FileName;
  ImportLines::Count count = ImportLines::Count::Complete;
  if (kml) {
    context.LineSource = KmlDocumentLines(
        [&file](XmlTagLineOptions options, ImportLines::Count* how) {
          return XmlTagLinesOfFile(file, kImportTextLimit, MaxSamples, options, how);
        },
        &count);
  } else {
    // No cap but the bytes, as for every XML kind but KML and the Sigma logs.
    context.LineSource =
        XmlTagLinesOfFile(file, kImportTextLimit, std::numeric_limits<int>::max() - 1, XmlTagLineOptions{}, &count);
  }
  // Too many lines or too many bytes: refused with a message, no reader runs.
  return count == ImportLines::Count::Complete || count == ImportLines::Count::Unreadable;
}

void CheckStreamedLines(const char* target, const ImportContext& context) {
  FUZZ_CHECK(target, context.LineSource.Streamed(), QStringLiteral("the file's lines were not read as a stream"));
  FUZZ_CHECK(target, context.LineSource.PeakHeldLines() <= kMostHeldLines,
             QStringLiteral("%1 lines of the stream held at once (at most %2)")
                 .arg(context.LineSource.PeakHeldLines())
                 .arg(kMostHeldLines));
}
