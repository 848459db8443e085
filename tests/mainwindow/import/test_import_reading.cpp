// Imports read as they go: the lines of a file come as a stream, split as the
// whole-file split does, and the reading stops where the file shows it is
// beyond what an import may hold, so that memory stays small whatever its
// size.

#include "mainwindow/import/import_dispatcher.h"
#include "mainwindow/import/import_reading.h"

#include "model/import_finisher.h"
#include "model/read_list.h"
#include "model/text_line_stream.h"
#include "support/import_file_test.h"
#include "support/zip_bombs.h"

#include <gtest/gtest.h>
#include <QFile>

#include <functional>

namespace {

// Writes the file piece by piece: its size is never held.
bool WritePieces(const QString& path, const QByteArray& head, const QByteArray& piece, qint64 totalBytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  qint64 written = file.write(head);
  while (written < totalBytes) written += file.write(piece);
  return file.error() == QFileDevice::NoError;
}

class ImportReadingTest : public ImportFileTest<> {};

TEST_F(ImportReadingTest, TheStreamSplitsLinesAsTheWholeFileSplitDoes) {
  // The pieces the stream reads are 256 KB: line ends on their boundary,
  // a CR LF torn apart by it, lone CRs and LFs, a last line without an end.
  const qsizetype chunk = 256 * 1024;
  const QByteArray filler(chunk - 1, 'a');
  const QList<QByteArray> texts = {
      {},
      "\r\n",
      "\r",
      "one",
      "one\r\ntwo\rthree\nfour\r\n\r\nsix",
      filler + "\r\nnext\r\n",
      filler + "\r\rnext",
      filler + "a\r\nnext",
      filler + "\n\n",
      filler + filler + "\r" + "\n" + filler + "\xe4\xfc\r\n",
      QByteArray("x\r\n").repeated(200000),
  };
  for (const QByteArray& text : texts) {
    SCOPED_TRACE(text.size());
    const QString file = Write(QStringLiteral("lines.txt"), text);
    QStringList lines;
    EXPECT_EQ(ReadImportLines(file, 1 << 30, lines), ImportReadStop::Complete);
    EXPECT_EQ(lines, TextToList(text));
    TextLineStream stream(file);
    QString line;
    qsizetype count = 0;
    while (stream.Next(line)) ++count;
    EXPECT_EQ(count, TextToList(text).size());
    EXPECT_EQ(stream.BytesRead(), text.size());
  }
}

TEST_F(ImportReadingTest, ReadingStopsJustBeyondTheLimits) {
  const QString file = Write(QStringLiteral("many.txt"), QByteArray("1\r\n").repeated(1000));
  QStringList lines;
  EXPECT_EQ(ReadImportLines(file, 1000, lines), ImportReadStop::Complete);
  EXPECT_EQ(lines.size(), 1000);
  EXPECT_EQ(ReadImportLines(file, 999, lines), ImportReadStop::TooManyLines);
  EXPECT_EQ(lines.size(), 1000);  // one beyond says there are more

  QByteArray bytes;
  EXPECT_EQ(ReadImportBytes(file, 1000, bytes), ImportReadStop::Complete);
  EXPECT_EQ(bytes.size(), 3000);
  EXPECT_EQ(ReadImportBytes(file, 999, bytes), ImportReadStop::TooManyLines);
  EXPECT_EQ(ReadImportBytes(file, -1, bytes), ImportReadStop::Complete);

  const QString big = Path(QStringLiteral("big.txt"));
  ASSERT_TRUE(WritePieces(big, {}, QByteArray(1 << 20, 'x'), kImportTextLimit + 1));
  EXPECT_EQ(ReadImportLines(big, kImportLineLimit, lines), ImportReadStop::TooLarge);
  EXPECT_TRUE(lines.isEmpty());
  EXPECT_EQ(ReadImportBytes(big, -1, bytes), ImportReadStop::TooLarge);
  EXPECT_TRUE(bytes.isEmpty());
  EXPECT_EQ(ReadImportLines(Path(QStringLiteral("missing.txt")), 10, lines), ImportReadStop::Unreadable);
}

TEST_F(ImportReadingTest, FilesOfAHundredMegabytesStopAtTheLimitInLittleMemory) {
  const QString limit = QStringLiteral("\r") + SampleLimitMessage();
  struct Case {
    const char* name;
    QByteArray head;
    QByteArray piece;
    QString message;
  };
  const QList<Case> cases = {
      // Nothing but line breaks in a KML file: its reader counts every line.
      {"breaks.kml", {}, QByteArray("\r\n").repeated(4096), limit},
      // A column text of far more rows than samples.
      {"rows.txt", "Strecke km\tZeit\r\n", QByteArray("1,5\t00:00:01\r\n").repeated(4096), limit},
      // A Polar file whose lines never end.
      {"endless.hrm", "[Params]\r\n", QByteArray(1 << 20, '7'), ImportTooLargeText(Path("endless.hrm"))},
      // A GPX file of that size holds far more than a recording.
      {"huge.gpx", "<?xml version=\"1.0\"?>\r\n<gpx>\r\n",
       QByteArray("<trkpt lat=\"48.1\" lon=\"11.5\"><ele>500</ele></trkpt>\r\n").repeated(4096),
       ImportTooLargeText(Path("huge.gpx"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = Path(QString::fromLatin1(c.name));
    ASSERT_TRUE(WritePieces(file, c.head, c.piece, qint64(100) << 20));
    const bool peak = ResetPeakResident();
    const qint64 before = ResidentBytes(false);
    EXPECT_FALSE(ImportFile(file));
    if (peak) EXPECT_LT(ResidentBytes(true) - before, qint64(200) << 20);
    // The first message says why.
    ASSERT_FALSE(Messages().isEmpty());
    EXPECT_EQ(Messages().first(), c.message);
    QFile::remove(file);
  }
}

}  // namespace
