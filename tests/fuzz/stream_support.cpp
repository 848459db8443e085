#include "stream_support.h"

#include "formats/kml_reader.h"
#include "formats/xml_tag_lines.h"
#include "mainwindow/import/import_reading.h"
#include "model/recording.h"

#include <limits>

namespace {
// What ImportLines keeps of a stream behind the line read last (its window),
// with the line itself.
constexpr int kMostHeldLines = ImportLines::WindowLines + 1;

// The bytes the stream reads at a time: a few hundred at most, chosen by the
// input's size, so that the pieces end at ever other places of the
// document. The program reads 256 KB at a time; under the sanitizers every
// such buffer is memory mapped and unmapped again for each pass over the
// file, which took nine tenths of the targets' time.
qint64 PieceBytesOf(qsizetype size) { return 1 + size % 509; }
}  // namespace

bool FuzzXmlFileContext(const FuzzFolder& folder, const QString& name, const QByteArray& bytes, bool kml,
                        ImportContext& context) {
  if (!folder.IsValid() || !folder.Write(name, bytes)) return false;
  context = ImportContext();
  context.FileName = folder.File(name);
  context.Interactive = false;
  const QString file = context.FileName;
  const qint64 piece = PieceBytesOf(bytes.size());
  ImportLines::Count count = ImportLines::Count::Complete;
  if (kml) {
    context.LineSource = KmlDocumentLines(
        [&file, piece](XmlTagLineOptions options, ImportLines::Count* how) {
          options.PieceBytes = piece;
          return XmlTagLinesOfFile(file, kImportTextLimit, MaxSamples, options, how);
        },
        &count);
  } else {
    // No cap but the bytes, as for every XML kind but KML and the Sigma logs.
    XmlTagLineOptions options;
    options.PieceBytes = piece;
    context.LineSource =
        XmlTagLinesOfFile(file, kImportTextLimit, std::numeric_limits<int>::max() - 1, options, &count);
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
