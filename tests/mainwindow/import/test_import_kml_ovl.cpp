// KML, KMZ and OVL files through the import dispatcher: the member of a KMZ
// archive, the readers' reports, and the files the program's own writers
// write coming back in.

#include "formats/gps_multitrack.h"
#include "formats/kml_writer.h"
#include "formats/ovl_writer.h"
#include "mainwindow/import/import_dispatcher.h"
#include "model/import_finisher.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/track_points.h"
#include "platform/zip_archive.h"
#include "support/corpus.h"
#include "support/import_file_test.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <memory>
#include "support/test_paths.h"

namespace {

// Tests the import dispatcher with KML, KMZ and OVL input built in memory, taken from a corpus
// folder or produced by the KML and OVL writers. Each test puts a file on disk, passes it to
// ImportFile and then compares the global recording state (LastSample, GPSCoordList, Recording,
// RecordingInfo) and the collected messages. Because that state and Options are shared between
// tests, the fixture resets the options before each one. The round trips at the end run a writer
// first and import the file it produced.
const QString kUnknown = QString::fromUtf8(kImportUnknownFormatText);
const QString kConvertFailed = QString::fromUtf8(kImportConvertFailedText);

// The main window's side without windows: no save question, no smoothing
// editor; the track preview only counted.
class QuietHost : public ProfileNotingHost {
 public:
  // Answering true lets an import continue as if the user had agreed, so no test stops at a
  // question.
  bool ChangeAbfrage() override { return true; }
  bool SmoothingEditorAvailable() const override { return false; }
  void ShowTrackPreview() override { ++previews; }
  // Counts up for the host's whole life, so a test reads the total over its imports: 1 after a
  // first success, 0 after a run of failures.
  int previews = 0;
};

// The coordinate text goes in unchanged between the tags, so callers supply their own line ends;
// an empty argument gives a well-formed document with no points. Tuples are longitude, latitude,
// altitude.
QByteArray Kml(const QByteArray& coordinateLines, const QByteArray& name = "Runde") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml>\r\n<Document>\r\n<name>" + name +
         "</name>\r\n<Placemark>\r\n<LineString>\r\n<coordinates>\r\n" + coordinateLines +
         "</coordinates>\r\n</LineString>\r\n</Placemark>\r\n</Document>\r\n</kml>\r\n";
}

class ImportKmlOvlTest : public ImportFileTest<QuietHost> {
 protected:
  // The base SetUp has to run first, since the work folder is built from folder_. Clearing
  // RecordingLoaded matters to the failure tests, which could not otherwise tell a refused import
  // from a recording left by an earlier test.
  void SetUp() override {
    ImportFileTest::SetUp();
    Options.WorkFolder = folder_ + QStringLiteral("work/");
    Options.KmzFolder.clear();
    Options.WriteOvl = false;
    Options.WriteKmz = false;
    Options.KmzOpenMode = 0;
    Options.RecordingLoaded = false;
  }

  // Packs the members in the order given, which the KMZ tests rely on. The failure check is an
  // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  QString Archive(const QString& name, const QList<QPair<QString, QByteArray>>& members) {
    QList<ZipSource> sources;
    for (const auto& member : members) sources << ZipSource{member.first, QString(), member.second};
    const QString path = folder_ + name;
    EXPECT_TRUE(CreateZipArchive(path, sources, 9));
    return path;
  }

  // Takes latitude before longitude, the reverse of the KML tuples. The altitude is parsed but not
  // compared. A failed ASSERT leaves only this helper; the calling test runs on.
  static void ExpectPosition(int i, double latitude, double longitude, double tolerance) {
    double lat = 0, lon = 0, alt = 0;
    ASSERT_TRUE(TrackPointList::ParseLine(GPSCoordList.Line(i), lat, lon, alt)) << i;
    EXPECT_NEAR(lat, latitude, tolerance) << i;
    EXPECT_NEAR(lon, longitude, tolerance) << i;
  }
};

// ---- KML and OVL files ------------------------------------------------------------------

TEST_F(ImportKmlOvlTest, KmlAndOvlFilesBecomeRecordings) {
  const QString kml = Write(QStringLiteral("runde.kml"), Kml("9.25,48.5,400\r\n9.5,48.75,450\r\n9.75,49,500\r\n"));
  ASSERT_TRUE(ImportFile(kml));
  EXPECT_EQ(lastKind_, ImportKind::Kml);
  EXPECT_TRUE(Options.RecordingLoaded);
  // LastSample is the index of the last sample, not a count: three points give 2.
  EXPECT_EQ(LastSample, 2);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Runde"));
  EXPECT_EQ(Recording->Altitude[2], 500);
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_EQ(host_.previews, 1);

  const QString ovl = Write(QStringLiteral("karte.ovl"),
                            "[Symbol 1]\r\nTyp=3\r\nPunkte=2\r\nXKoord0=8.5\r\nYKoord0=47.5\r\n"
                            "XKoord1=8.75\r\nYKoord1=47.75\r\n\r\n[Overlay]\r\nSymbols=1\r\n");
  ASSERT_TRUE(ImportFile(ovl));
  EXPECT_EQ(lastKind_, ImportKind::Ovl);
  EXPECT_EQ(LastSample, 1);
  // X is the longitude and Y the latitude, both numbered from 0, so point 1 comes from
  // XKoord1=8.75 and YKoord1=47.75.
  ExpectPosition(1, 47.75, 8.75, 1e-9);
  EXPECT_EQ(CommentLines, QStringList{QStringLiteral("OVL Import")});

  // A KML document written on one line.
  ASSERT_TRUE(ImportFile(Write(QStringLiteral("eine.kml"),
                               "<kml><Document><Placemark><LineString><coordinates>9.25,48.5,1 9.5,48.75,2 "
                               "9.75,49,3 10,49.25,4</coordinates></LineString></Placemark></Document></kml>")));
  EXPECT_EQ(lastKind_, ImportKind::Kml);
  // Here spaces alone separate the tuples: four of them on one line give the last index 3.
  EXPECT_EQ(LastSample, 3);
  ExpectPosition(3, 49.25, 10, 1e-6);
  EXPECT_EQ(Recording->Altitude[3], 4);
}

TEST_F(ImportKmlOvlTest, FailuresAndTheirReports) {
  const struct {
    const char* label;
    const char* name;
    QByteArray bytes;
    QString message;
  } cases[] = {
      {"kml without coordinates", "leer.kml", Kml(""), kUnknown},
      {"kml latitude no number", "falsch.kml", Kml("9.25,48.5,1\r\n9.5,Nord,2\r\n"), kConvertFailed},
      {"ovl without polyline", "leer.ovl", "[Symbol 1]\r\nTyp=2\r\n", kUnknown},
      {"ovl with one point", "ein.ovl", "[Symbol 1]\r\nTyp=3\r\nPunkte=1\r\nXKoord0=8.5\r\nYKoord0=47.5\r\n", kUnknown},
      // More points promised than lines follow: the conversion error, read
      // no further than the list.
      {"ovl count beyond the lines", "kurz.ovl",
       "[Symbol 1]\r\nTyp=3\r\nPunkte=3\r\nXKoord0=8.5\r\nYKoord0=47.5\r\nXKoord1=8.6\r\nYKoord1=47.6\r\n",
       kConvertFailed},
      {"ovl coordinate no number", "text.ovl",
       "[Symbol 1]\r\nTyp=3\r\nPunkte=2\r\nXKoord0=8.5\r\nYKoord0=47.5\r\nXKoord1=acht\r\nYKoord1=47.6\r\n",
       kConvertFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(ImportFile(Write(QLatin1String(c.name), c.bytes)));
    EXPECT_FALSE(Options.RecordingLoaded);
    // Comparing with a one-element list also proves that no second report was added and that none
    // is left from the previous case.
    EXPECT_EQ(Messages(), QStringList{c.message});
  }
  // Checked after the loop, so it covers all the cases: a failed import never asks for the
  // preview.
  EXPECT_EQ(host_.previews, 0);
}

TEST_F(ImportKmlOvlTest, WrongDialectsOfTheCorpusAreUnknownFormats) {
  SKIP_WITHOUT_CORPUS();
  // A track only as gx:Track is named as the layout not read.
  const struct {
    const char* file;
    const char* layout;
  } rows[] = {
      {"kml/opentracks.kml",
       "\r\rKML- und KMZ-Dateien, deren Track nur ein gx:Track ist (ohne LineString mit Koordinaten), werden "
       "nicht gelesen."},
      {"ovl/ggv_bin-sample-v2.ovl", ""},
  };
  for (const auto& row : rows) {
    const char* file = row.file;
    SCOPED_TRACE(file);
    EXPECT_FALSE(ImportFile((TestCorpusDir() + QStringLiteral("/")) + QLatin1String(file)));
    // The row's layout text is appended to the general report, so the whole message is compared
    // and not just its start.
    EXPECT_EQ(Messages(), QStringList{kUnknown + QString::fromUtf8(row.layout)});
    EXPECT_FALSE(Options.RecordingLoaded);
    EXPECT_EQ(GPSCoordList.Count(), 0);
  }
}

TEST_F(ImportKmlOvlTest, ACorpusKmlCutInItsLastPointLoadsThePointsBeforeIt) {
  SKIP_WITHOUT_CORPUS();
  const QByteArray whole = ReadAll((TestCorpusDir() + QStringLiteral("/kml/earth-expertgps.kml")));
  // The route's last coordinate, cut inside its latitude.
  const qsizetype last = whole.lastIndexOf("-71.");
  // lastIndexOf gives -1 when the text is missing; without this stop the cut below would keep just
  // the first bytes of the file.
  ASSERT_GT(last, 0);
  // Keeps 14 bytes from the start of the last longitude, which ends the file inside the number
  // after the comma and before any closing tag.
  ASSERT_TRUE(ImportFile(Write(QStringLiteral("abgebrochen.kml"), whole.left(last + 14))));
  // 110 coordinates less one leave 109 samples, hence the last index 108.
  EXPECT_EQ(LastSample, 108);  // 64 + 46 coordinates less the cut one
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ImportKmlOvlTest, TheSampleLimitThroughTheDispatcher) {
  QByteArray line;
  // One point more than the 55000 that are kept. Latitudes climb by 0.0001 from 48.0 to 53.5, so
  // they stay in range and each differs from its neighbour at four decimals.
  for (int i = 0; i < 55001; ++i) {
    if (i > 0) line += ' ';
    line += "9.25," + QByteArray::number(48.0 + i * 0.0001, 'f', 4) + ",400";
  }
  ASSERT_TRUE(ImportFile(Write(QStringLiteral("lang.kml"), Kml(line + "\r\n"))));
  EXPECT_EQ(LastSample, 54999);
  EXPECT_EQ(Messages(), QStringList{SampleLimitOutcomeText(55000)});

  // OVL files of that many points have more lines than a recording samples.
  QByteArray ovl = "[Symbol 1]\r\nTyp=3\r\nPunkte=27501\r\n";
  // 27501 points would fit a recording, but they take 55002 coordinate lines besides the three
  // header lines, which is over 55000.
  for (int i = 0; i < 27501; ++i)
    ovl += "XKoord" + QByteArray::number(i) + "=9.25\r\nYKoord" + QByteArray::number(i) + "=48.5\r\n";
  EXPECT_FALSE(ImportFile(Write(QStringLiteral("lang.ovl"), ovl)));
  // One message: nothing was loaded, and the format is no question.
  EXPECT_EQ(Messages(), QStringList{SampleLimitOutcomeText(0)});
}

// ---- KMZ archives ------------------------------------------------------------------------------

TEST_F(ImportKmlOvlTest, KmzReadsTheFirstKmlAtTheRootInArchiveOrder) {
  // Each KML has its own number of points, so LastSample tells which was read. The first lies in a
  // sub-folder, a.kml would win only by sorting, and zweite.KML also shows that the extension's
  // case does not matter.
  const QString kmz =
      Archive(QStringLiteral("tour.kmz"),
              {{QStringLiteral("files/tief.kml"), Kml("1,1,1\r\n2,2,2\r\n3,3,3\r\n")},
               {QStringLiteral("bild.jpg"), "JFIF"},
               {QStringLiteral("zweite.KML"), Kml("9.25,48.5,400\r\n9.5,48.75,450\r\n", "Zweite")},
               {QStringLiteral("a.kml"), Kml("8,47,1\r\n8.25,47.25,2\r\n8.5,47.5,3\r\n8.75,47.75,4\r\n")}});
  ASSERT_TRUE(ImportFile(kmz));
  EXPECT_EQ(lastKind_, ImportKind::Kml);
  EXPECT_EQ(LastSample, 1);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Zweite"));
  ExpectPosition(1, 48.75, 9.5, 1e-9);
  // Nothing of the archive was unpacked into the data folder.
  EXPECT_FALSE(QFileInfo::exists(folder_ + QStringLiteral("temp")));
}

TEST_F(ImportKmlOvlTest, KmzWithoutAKmlAtTheRootIsAnUnknownFormat) {
  const struct {
    const char* label;
    QList<QPair<QString, QByteArray>> members;
  } cases[] = {
      {"only in a sub-folder", {{QStringLiteral("files/doc.kml"), Kml("9.25,48.5,1\r\n9.5,48.75,2\r\n")}}},
      {"no kml", {{QStringLiteral("doc.txt"), Kml("9.25,48.5,1\r\n9.5,48.75,2\r\n")}}},
      {"name leading outside", {{QStringLiteral("../doc.kml"), Kml("9.25,48.5,1\r\n9.5,48.75,2\r\n")}}},
  };
  // All three cases hold usable points, so only the member's name can be the cause of the refusal.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(ImportFile(Archive(QStringLiteral("ohne.kmz"), c.members)));
    EXPECT_EQ(Messages(), QStringList{kUnknown});
  }
}

TEST_F(ImportKmlOvlTest, ZipSlipNamesAreRefusedAndNothingIsWritten) {
  const QString kmz =
      Archive(QStringLiteral("slip.kmz"), {{QStringLiteral("../../evil.kml"), Kml("1,1,1\r\n2,2,2\r\n")},
                                           {QStringLiteral("/tmp/abs.kml"), Kml("3,3,3\r\n4,4,4\r\n")},
                                           {QStringLiteral("gut.kml"), Kml("9.25,48.5,1\r\n9.5,48.75,2\r\n")}});
  // Members with names leading outside are passed over without failing the archive; the position
  // 48.5, 9.25 below belongs to gut.kml alone.
  ASSERT_TRUE(ImportFile(kmz));
  EXPECT_EQ(LastSample, 1);
  ExpectPosition(0, 48.5, 9.25, 1e-9);
  // Two levels up from the temporary folder is its grandparent, and from a folder just inside it,
  // its parent; both are searched for the stray file.
  const QDir parent = QFileInfo(temp_.path()).dir();
  EXPECT_FALSE(QFileInfo::exists(parent.filePath(QStringLiteral("evil.kml"))));
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(parent.path()).dir().filePath(QStringLiteral("evil.kml"))));
  // The only files in the folder are the archive and the ones written before.
  QStringList written;
  QDirIterator it(folder_, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) written << QFileInfo(it.next()).fileName();
  EXPECT_EQ(written, QStringList{QStringLiteral("slip.kmz")});
}

// ---- The program's own files coming back ---------------------------------------------------

TEST_F(ImportKmlOvlTest, KmzWriterToReaderGivesTheSameCoordinates) {
  auto track = std::make_unique<TTrackPoints>();
  const int last = 25;
  for (int i = 0; i <= last; ++i) {
    // The request holds a plain pointer to this track, and the values are compared again after the
    // import, so it has to live to the end of the test.
    track->Latitude[size_t(i)] = 47.6f + 0.0113f * float(i);
    track->Longitude[size_t(i)] = 9.1f - 0.0071f * float(i);
    track->Altitude[size_t(i)] = 400 + 3 * i;
  }
  KmlWriteRequest request;
  request.Points = track.get();
  request.LastIndex = last;
  request.FileName = QStringLiteral("Rückweg.gpx");
  request.TourName = QStringLiteral("Rückweg");
  request.Settings = KmlSettingsFromOptions();
  // Must follow the line above, which replaces the whole settings and would undo it.
  request.Settings.WriteKmz = true;
  request.ScratchParent = folder_;
  const KmlWriteResult result = WriteKmlFile(request);
  ASSERT_EQ(result.Status, KmlWriteStatus::Written) << qPrintable(result.Error);

  ASSERT_TRUE(ImportFile(result.ArchivePath, false));
  EXPECT_EQ(lastKind_, ImportKind::Kml);
  // Stops on a wrong count, because the loop below uses these indexes on the loaded recording.
  ASSERT_EQ(LastSample, last);
  for (int i = 0; i <= last; ++i) {
    // The writer keeps six decimals.
    ExpectPosition(i, track->Latitude[size_t(i)], track->Longitude[size_t(i)], 1e-5);
    EXPECT_EQ(Recording->Altitude[i], track->Altitude[size_t(i)]) << i;
  }
}

TEST_F(ImportKmlOvlTest, OvlWriterToReaderGivesTheSameCoordinates) {
  auto track = std::make_unique<TTrackPoints>();
  const int last = 25;
  for (int i = 0; i <= last; ++i) {
    // Southern latitudes bring negative numbers into the file. Floats near 151 lie about 0.000015
    // apart, so the tolerance of 0.000001 below demands the very value stored, not a neighbouring
    // one.
    track->Latitude[size_t(i)] = -33.9f + 0.0123f * float(i);
    track->Longitude[size_t(i)] = 151.2f + 0.0077f * float(i);
  }
  // SetUp turned OVL writing off; it is on only while the writer runs and off again before the
  // import.
  Options.WriteOvl = true;
  OvlWriteRequest request;
  request.Points = track.get();
  request.LastIndex = last;
  request.FileName = QStringLiteral("Hafen.gpx");
  const GpsWriteResult written = WriteOvlFile(request);
  ASSERT_TRUE(written.Written()) << qPrintable(written.Error);
  const QString ovl = Options.WorkFolder + QStringLiteral("OVL/Hafen.ovl");
  ASSERT_TRUE(QFileInfo::exists(ovl));
  Options.WriteOvl = false;

  ASSERT_TRUE(ImportFile(ovl, false));
  EXPECT_EQ(lastKind_, ImportKind::Ovl);
  ASSERT_EQ(LastSample, last);
  for (int i = 0; i <= last; ++i) ExpectPosition(i, track->Latitude[size_t(i)], track->Longitude[size_t(i)], 1e-6);
}

}  // namespace
