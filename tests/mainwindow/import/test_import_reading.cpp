// Imports read as they go: the lines of a file come as a stream, split as the
// whole-file split does, and the reading stops where the file shows it is
// beyond what an import may hold, so that memory stays small whatever its
// size.

#include "mainwindow/import/import_dispatcher.h"
#include "mainwindow/import/import_reading.h"

#include "formats/cm_file_reader.h"
#include "formats/gpx_reader.h"
#include "formats/kml_reader.h"
#include "formats/sigma_slf_reader.h"
#include "formats/tcx_history_reader.h"
#include "formats/course_reader.h"
#include "formats/tcx_line_scheme.h"
#include "platform/zip_archive.h"
#include "support/chooser_takes_preselection.h"
#include "support/corpus.h"
#include "support/test_paths.h"
#include "model/column_text_readers.h"
#include "model/hrm_reader.h"
#include "model/import_finisher.h"
#include "model/import_lines.h"
#include "model/make_free.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/string_utils.h"
#include "model/text_line_stream.h"
#include "support/import_file_test.h"
#include "support/zip_bombs.h"

#include <gtest/gtest.h>
#include <QDir>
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
    // The byte limit is checked at every 256 KB the stream reads.
    const QString large = Write(QStringLiteral("large.txt"), QByteArray("Zeile\r\n").repeated(100000));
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

// A first line of 600,000 characters (a file written on one line) tells
// the kind as the whole line does, though only its start and the marks it
// holds are kept: a mark at its start, across the start's end, in its
// middle, across the stream's 256-KB pieces and at its end; the lines after
// it come whole. Without a mark the line is its start alone.
TEST_F(ImportReadingTest, ALongFirstLineTellsTheKindByItsStartAndItsMarks) {
  constexpr qsizetype kLine = 600'000;
  constexpr qsizetype kHead = 64 * 1024;
  const QStringList seconds{QStringLiteral("<gpx version=\"1.1\">"), QStringLiteral("Zeile 2")};
  QStringList marks = ImportKindMarks();
  marks << QString();
  for (const QString& mark : marks) {
    for (const qsizetype at : {qsizetype(0), kHead - 3, qsizetype(100'000), qsizetype(256 * 1024 - 4),
                               kLine - mark.size()}) {
      SCOPED_TRACE((mark + QStringLiteral(" at %1").arg(at)).toStdString());
      const QByteArray first = QByteArray(at, 'x') + mark.toLatin1() + QByteArray(kLine - at - mark.size(), 'y');
      const QString file = Write(QStringLiteral("eine Zeile.txt"), first + "\r\n" + seconds.join(u'\n').toLatin1());
      QStringList whole;
      ASSERT_TRUE(ReadFirstLines(file, 3, whole, kImportTextLimit));
      QStringList heads;
      bool cut = false;
      ASSERT_TRUE(ReadImportKindLines(file, heads, cut));
      EXPECT_TRUE(cut);
      ASSERT_EQ(heads.size(), 3);
      EXPECT_EQ(heads.mid(1), seconds);
      EXPECT_TRUE(heads[0].startsWith(whole[0].left(kHead)));
      EXPECT_LT(heads[0].size(), kHead + 64);
      if (mark.isEmpty()) EXPECT_EQ(heads[0], whole[0].left(kHead));
      for (const QString& sought : ImportKindMarks()) EXPECT_EQ(heads[0].contains(sought), whole[0].contains(sought));
      for (const char* name : {"a.txt", "a.gpx", "a.xml", "a.trp", "a.hrm"})
        EXPECT_EQ(DetectImportKind(QLatin1String(name), heads), DetectImportKind(QLatin1String(name), whole)) << name;
    }
  }
  // A short first line comes whole.
  const QString file = Write(QStringLiteral("kurz.txt"), "x CMFile y\r\nzwei\r\n");
  QStringList heads;
  bool cut = true;
  ASSERT_TRUE(ReadImportKindLines(file, heads, cut));
  EXPECT_FALSE(cut);
  EXPECT_EQ(heads, (QStringList{QStringLiteral("x CMFile y"), QStringLiteral("zwei")}));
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

TEST_F(ImportReadingTest, StreamedLinesReadByIndexAsTheListDoes) {
  // Line ends of every kind, a Windows-1252 letter, no end on the last line.
  QByteArray text;
  for (int i = 0; i < 300; ++i)
    text += "Zeile " + QByteArray::number(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
  text += "H\xF6he";
  const QString file = Write(QStringLiteral("lines.txt"), text);
  // The byte limit is checked at every 256 KB the stream reads.
  const QString large = Write(QStringLiteral("large.txt"), QByteArray("Zeile\r\n").repeated(100000));
  const QStringList list = TextToList(text);
  ImportLines::Count count = ImportLines::Count::Unreadable;
  const ImportLines lines = ImportLines::FromFile(file, 1000, kImportTextLimit, &count);
  EXPECT_EQ(count, ImportLines::Count::Complete);
  EXPECT_TRUE(lines.Streamed());
  ASSERT_EQ(lines.size(), list.size());
  // Forward with a look ahead and a look back, then from the top again
  // (beyond the window: a second pass), and outside the lines.
  for (int i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i], list[i]) << i;
    EXPECT_EQ(lines.value(i + 1), list.value(i + 1)) << i;
    if (i > 0) EXPECT_EQ(lines[i - 1], list[i - 1]) << i;
  }
  EXPECT_EQ(lines[0], list[0]);
  EXPECT_EQ(lines[150], list[150]);
  EXPECT_EQ(lines[3], list[3]);
  EXPECT_TRUE(lines.value(lines.size()).isEmpty());
  EXPECT_TRUE(lines.value(-1).isEmpty());

  // The count stops one beyond the cap, or at the byte limit.
  EXPECT_EQ(ImportLines::FromFile(file, 100, kImportTextLimit, &count).size(), 101);
  EXPECT_EQ(count, ImportLines::Count::TooManyLines);
  EXPECT_EQ(ImportLines::FromFile(large, 1 << 20, 700000, &count).size(), 100000);
  EXPECT_EQ(count, ImportLines::Count::Complete);
  EXPECT_TRUE(ImportLines::FromFile(large, 1 << 20, 300000, &count).isEmpty());
  EXPECT_EQ(count, ImportLines::Count::TooLarge);
  ImportLines::FromFile(Path(QStringLiteral("missing.txt")), 10, kImportTextLimit, &count);
  EXPECT_EQ(count, ImportLines::Count::Unreadable);
}

// What a recording holds after an import, to compare two of them.
QStringList RecordingFigures() {
  QStringList figures{QString::number(LastSample), QString::number(RecordingInfo->InputLineCount),
                      QString::number(RecordingInfo->Distance), RecordingInfo->Duration, RecordingInfo->StartTime};
  for (int i = 0; i <= LastSample; ++i)
    figures << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(Recording->Distance[i])
                   .arg(Recording->Altitude[i])
                   .arg(Recording->HeartRate[i])
                   .arg(Recording->Speed[i])
                   .arg(Recording->Comment[i]);
  return figures;
}

TEST_F(ImportReadingTest, TextReadersGiveFromTheStreamWhatTheyGiveFromTheList) {
  QByteArray table = "Strecke km\tH\xF6he\r\n";
  for (int i = 0; i < 200; ++i) table += "Kopf " + QByteArray::number(i) + "\r\n";
  table += "Anzahl 300\r\n";
  for (int i = 0; i < 300; ++i)
    table += QByteArray::number(i / 10.0, 'f', 1).replace('.', ',') + "\t" + QByteArray::number(200 + i % 50) +
             "\tx\tx\tx\tx\tx\r\n";
  QByteArray trp;
  for (int i = 0; i < 150; ++i)
    trp += QByteArray::number(i == 0        ? 0
                              : i % 40 == 0 ? 2
                                            : 1) +
           ",07.05.2024,06:" + QByteArray::number(10 + i / 60) + ":" + QByteArray::number(10 + i % 50) + "," +
           QByteArray::number(500 + i) + ",0,150," + QByteArray::number(i * 10) + ",80,120\r\n";
  QByteArray hrm =
      "[Params]\r\nVersion=106\r\nMonitor=12\r\nSMode=111000000\r\nDate=20240507\r\nStartTime=06:10:00.0\r\n"
      "Length=00:05:00.0\r\nInterval=1\r\n\r\n[Note]\r\nRunde\r\n\r\n[IntTimes]\r\n00:02:00.0\t140\t0\t150\t160\r\n"
      "0\t0\t0\t0\t0\t0\r\n0\t0\t0\t0\t0\t0\r\n0\t0\t0\t0\t0\t0\r\n0\t0\t0\t0\t0\t0\r\n\r\n[HRData]\r\n";
  for (int i = 0; i < 300; ++i)
    hrm += QByteArray::number(120 + i % 30) + "\t" + QByteArray::number(200 + i % 70) + "\t" +
           QByteArray::number(80 + i % 5) + "\t" + QByteArray::number(500 + i % 20) + "\r\n";
  QByteArray cm =
      "CMFile\t1.0\r\nTour 3\r\nCM 8.x\t3\t24.12.2023\t09:50:00\t0\t0\t0\t0\t0\t0\r\nSek\tZeit\tStrecke\r\n\r\n";
  for (int i = 0; i < 200; ++i)
    cm += QByteArray::number(i * 10) + "\t" + QByteArray::number(35400 + i * 10) + "\t" + QByteArray::number(i * 2.5) +
          "\t2250\t" + QByteArray::number(120 + i % 40) + "\t" + QByteArray::number(250 + i % 9) + "\t" +
          (i % 50 == 49 ? "1" : "0") + "\t85\t16\r\n";
  const struct {
    const char* name;
    QByteArray text;
    std::function<bool(const QStringList&)> read;
  } cases[] = {
      // The samples are read after the header, from the top once more.
      {"ride.hrm", hrm, [](const QStringList& lines) { return ReadHrmFile(lines); }},
      // The table starts after a line found by a first scan.
      {"table.txt", table, [](const QStringList& lines) { return ReadColumnText(lines, 4); }},
      // A start row looks at the row after it.
      {"tour.trp", trp, [](const QStringList& lines) { return ReadTrpFile(lines); }},
      // The head's third line, then the rows from the sixth.
      {"tour.txt", cm, [](const QStringList& lines) { return ReadCmFile(lines); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AllocateRecordingModel();
    MakeFree();
    ASSERT_TRUE(c.read(TextToList(c.text)));
    const QStringList fromList = RecordingFigures();
    ASSERT_TRUE(ImportFile(Write(QString::fromLatin1(c.name), c.text), false));
    EXPECT_EQ(RecordingFigures(), fromList);
  }

  // Long rows, written piece by piece: the lines are never all held, the
  // reader reads them as it goes.
  const QByteArray head = "Strecke km\tZeit\r\nAnzahl 50000\r\n";
  const QByteArray rows = ("1,25\t300\tx\tx\tx\tx\t" + QByteArray(800, 'x') + "\r\n").repeated(1000);
  const QString file = Path(QStringLiteral("long.txt"));
  ASSERT_TRUE(WritePieces(file, head, rows, head.size() + 50 * rows.size()));
  const bool peak = ResetPeakResident();
  const qint64 before = ResidentBytes(false);
  EXPECT_TRUE(ImportFile(file, false));
  const qint64 added = ResidentBytes(true) - before;
  if (peak) EXPECT_LT(added, qint64(30) << 20) << added;
  EXPECT_EQ(LastSample, 49999);
}

TEST_F(ImportReadingTest, FilesOfAHundredMegabytesStopAtTheLimitInLittleMemory) {
  // Beyond the limit: the limit, and that nothing was loaded.
  const QString limit = SampleLimitOutcomeText(0);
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

// The XML kinds read their tag lines as a stream: the same recording as from
// the lines of the whole text, and memory that does not grow with the file.
class XmlImportReadingTest : public ImportFileTest<> {
 protected:
  ChooserTakesPreselection chooser_;
};

TEST_F(XmlImportReadingTest, XmlReadersGiveFromTheStreamWhatTheyGiveFromTheWholeText) {
  SKIP_WITHOUT_CORPUS();
  // Each corpus file of the XML kinds, read from its whole text as the
  // readers read it before, then imported from the file.
  const auto wholeText = [](const QString& folder, const QByteArray& bytes, const QString& file) -> bool {
    int tracks = 0;
    if (folder == QStringLiteral("gpx")) return ImportGpxBytes(bytes, file, false).Loaded;
    if (folder == QStringLiteral("kml")) return ImportKmlBytes(bytes, tracks, file, false);
    if (folder == QStringLiteral("slf")) {
      bool show = false;
      return ReadSigmaSlf(TextToStringList(BreakTagLinesNoComment(StringListText(TextToList(bytes)))), show);
    }
    GpsLines lines = TrainingCenterLines(bytes);
    QStringList chosen;
    int kind = 0;
    if (!SelectGpsTracks(lines, folder == QStringLiteral("crs") ? GpsFileKind::Crs : GpsFileKind::Tcx, chosen, kind,
                         file))
      return false;
    if (kind == GpsFileKind::TcxHistory || chosen.isEmpty()) return ReadTcxHistory(lines, chosen, tracks, file, false);
    return ImportCourseBytes(bytes, chosen, file, false).Loaded;
  };
  int compared = 0;
  for (const QString folder : {QStringLiteral("gpx"), QStringLiteral("kml"), QStringLiteral("slf"),
                               QStringLiteral("crs"), QStringLiteral("tcx")}) {
    const QDir dir(TestCorpusDir() + QLatin1Char('/') + folder);
    for (const QString& name : dir.entryList(QDir::Files)) {
      SCOPED_TRACE((folder + QLatin1Char('/') + name).toStdString());
      // The trainer courses of that extension are text, not XML.
      if (ReadAll(dir.filePath(name)).contains("[COURSE HEADER]")) continue;
      const QString file = Write(name, ReadAll(dir.filePath(name)));
      AllocateRecordingModel();
      MakeFree();
      const bool loaded = wholeText(folder, ReadAll(file), file);
      const QStringList fromText = RecordingFigures();
      ASSERT_EQ(ImportFile(file, false), loaded);
      if (!loaded) continue;
      EXPECT_EQ(RecordingFigures(), fromText);
      ++compared;
    }
  }
  EXPECT_GE(compared, 12);

  // A KMZ archive's member reads as the plain file does.
  int packed = 0;
  const QDir kmlDir(TestCorpusDir() + QStringLiteral("/kml"));
  for (const QString& name : kmlDir.entryList(QDir::Files)) {
    SCOPED_TRACE(name.toStdString());
    const QByteArray kml = ReadAll(kmlDir.filePath(name));
    const bool loaded = ImportFile(Write(QStringLiteral("plain.kml"), kml), false);
    const QStringList plain = RecordingFigures();
    ASSERT_TRUE(
        CreateZipArchive(Path(QStringLiteral("packed.kmz")), {ZipSource{QStringLiteral("doc.kml"), {}, kml}}, 9));
    ASSERT_EQ(ImportFile(Path(QStringLiteral("packed.kmz")), false), loaded);
    EXPECT_EQ(RecordingFigures(), plain);
    packed += loaded ? 1 : 0;
  }
  EXPECT_GE(packed, 2);
}

TEST_F(XmlImportReadingTest, XmlImportsWithinTheLimitsAddLittleMemory) {
  // A GPX of 45 MB written one tag a line, and a small KMZ whose member
  // unpacks to just below what a member may hold: their tag lines are read
  // as they come, never held whole.
  const QByteArray point =
      "      <trkpt lat=\"48.100000\" lon=\"11.500000\">\r\n        <ele>500.0</ele>\r\n"
      "        <time>2024-05-07T06:00:00Z</time>\r\n      </trkpt>\r\n";
  const QString gpx = Path(QStringLiteral("tags.gpx"));
  ASSERT_TRUE(WritePieces(gpx,
                          "<?xml version=\"1.0\"?>\r\n<gpx>\r\n  <trk>\r\n    <name>Runde</name>\r\n"
                          "    <trkseg>\r\n",
                          point.repeated(1000), qint64(45) << 20));
  QByteArray coordinates = "<kml>\r\n<Placemark>\r\n<LineString>\r\n<coordinates>\r\n";
  while (coordinates.size() < kZipMemberReadLimit - (1 << 20))
    coordinates += QByteArray("11.500000,48.100000,500.0 ").repeated(500) + "\r\n";
  coordinates += "</coordinates>\r\n</LineString>\r\n</Placemark>\r\n</kml>\r\n";
  const QString kmz = Path(QStringLiteral("member.kmz"));
  ASSERT_TRUE(CreateZipArchive(kmz, {ZipSource{QStringLiteral("doc.kml"), {}, coordinates}}, 9));
  coordinates.clear();
  for (const QString& file : {gpx, kmz}) {
    SCOPED_TRACE(file.toStdString());
    const bool peak = ResetPeakResident();
    const qint64 before = ResidentBytes(false);
    // Both hold more points than a recording: the reading stops at the
    // limit, after the listing and the counting went through the file.
    EXPECT_TRUE(ImportFile(file, false));
    const qint64 added = ResidentBytes(true) - before;
    if (peak) EXPECT_LT(added, qint64(150) << 20) << added;
    EXPECT_EQ(LastSample, MaxSamples - 1);
  }
}

}  // namespace
