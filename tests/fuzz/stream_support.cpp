#include "stream_support.h"

#include "model/import_lines.h"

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

bool FuzzXmlFileContext(const FuzzFolder& folder, const QString& name, const QByteArray& bytes, XmlLineReader reader,
                        ImportContext& context) {
  if (!folder.IsValid() || !folder.Write(name, bytes)) return false;
  context = ImportContext();
  context.FileName = folder.File(name);
  context.Interactive = false;
  ImportLines::Count count = ImportLines::Count::Complete;
  // The lines as the import takes them for the reader, but for the pieces.
  context.LineSource = XmlImportLinesOfFile(reader, context.FileName, &count, PieceBytesOf(bytes.size()));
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
