/*
 * Writes KML documents and KMZ archives from a small recording, then reads them back to check
 * text, member list, pictures, dialogs and shell calls. The base fixture fills the global
 * Recording, RecordingInfo and Options with four samples, and a test changes these globals before
 * it calls Request(), which reads the settings from Options at that moment. WriteKmlFile runs the
 * whole way to an archive below the temporary work folder, while BuildKmlDocument gives the text
 * alone for tables of settings. Fakes for shell, dialogs and main window record what the writer
 * does to the desktop. The second fixture drives the same writer through AutoConvertToKmz and a
 * GPX import.
 */
#include "formats/gps_multitrack.h"
#include "formats/gpx_reader.h"
#include "formats/kml_writer.h"
#include "formats/track_chooser_window.h"
#include "model/options.h"
#include "model/pictures.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "platform/format_settings.h"
#include "platform/shell.h"
#include "platform/zip_archive.h"
#include "render/image_lists.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/test_files.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <memory>

namespace {

// Registers itself as the global shell service for as long as it lives. The destructor sets the
// service to null instead of restoring an earlier one, so two of these must not overlap.
class RecordingShell : public ShellService {
 public:
  RecordingShell() { SetShellService(this); }
  ~RecordingShell() override { SetShellService(nullptr); }
  bool OpenDocument(const QString& path) override {
    // The path is noted before the answer is given, so a refused open shows up in the list too.
    opened << path;
    return !refuses;
  }
  bool OpenUrl(const QUrl&) override { return false; }
  bool StartDetached(const QString&, const QStringList&) override { return false; }
  QString FindExecutable(const QString& name) override {
    // With viewerInstalled left false every search comes back empty, which stands for a desktop
    // without the viewer. Names other than this one are not found in either case.
    return viewerInstalled && name == QLatin1String("google-earth-pro") ? "/usr/bin/" + name : QString();
  }
  QStringList opened;
  bool viewerInstalled = false;
  bool refuses = false;  // no program for the archive
};

QStringList Lines(const QByteArray& kml) {
  // A bare LF does not split, so it would stay inside an entry and make a comparison fail. Text
  // that ends in CR LF leaves an empty last piece, which is dropped: "a\r\nb\r\n" gives the two
  // entries a and b.
  QStringList lines = QString::fromUtf8(kml).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Texts as the XML parser returns them, with entities resolved. A missing element and an empty one
// both leave an empty string.
struct Placemark {
  QString name;
  QString style;
  QString description;
};

// The placemarks between the end point and the track, as an XML parser sees
// them; an empty list and a failure when the text is no well-formed XML.
QList<Placemark> SamplePlacemarks(const QByteArray& kml) {
  QXmlStreamReader xml(kml);
  QList<Placemark> all;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    // Each start tag opens a new entry, and later elements fill the last one. While the list is
    // still empty, name and description belong to the folder or the document and are passed over.
    if (xml.name() == u"Placemark") {
      all << Placemark{};
    } else if (!all.isEmpty() && xml.name() == u"name") {
      // readElementText joins the text up to the end tag, CDATA sections included, so a "]]>" that
      // had to be spread over two sections reads back in one piece.
      all.last().name = xml.readElementText();
    } else if (!all.isEmpty() && xml.name() == u"styleUrl") {
      all.last().style = xml.readElementText();
    } else if (!all.isEmpty() && xml.name() == u"description") {
      all.last().description = xml.readElementText();
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
  // Start point, end point and track take three entries. Six placemarks give mid(2, 3), the three
  // in the middle; exactly three give an empty list without a failure.
  if (xml.hasError() || all.size() < 3) return {};
  return all.mid(2, all.size() - 3);
}

// Gives each test a fresh folder tree, four samples and the fakes. Derived fixtures that override
// SetUp have to call this one first, because it sets the Options they then change.
class KmlWriterTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test works with paths below
    // a folder that does not exist.
    ASSERT_TRUE(root_.isValid());
    // Neither folder is created here, so the writer has to make work/KMZ itself. Both paths end in
    // a slash.
    Options.WorkFolder = root_.filePath("work") + u'/';
    Options.BaseFolder = root_.filePath("base") + u'/';
    // The scale bit is left out, so pictures go into the archive unchanged and can be compared
    // byte for byte. The test for scaled pictures adds it.
    Options.MapMarkerFlags = kKmlCommentBit | kKmlPictureBit | kKmlSymbolBit;
    // Known texts in two status panels let a test see that the writer put them back after using
    // the window.
    window_.panels[3] = QStringLiteral("Bereit");
    window_.panels[10] = QStringLiteral("Panel 10");
    // Exactly representable values, so the text shows no float noise.
    const float lat[] = {48.5f, 48.25f, 48.125f, 48.0f};
    const float lon[] = {9.25f, 9.5f, 9.75f, 10.0f};
    // A distance, speed or heart rate of zero has no line in the expected balloons, so the zeros
    // here test leaving lines out as much as the other values test writing them.
    const double distance[] = {0, 1.25, 2.5, 3.75};
    const double speed[] = {0, 15.5, 0, 20.25};
    // The first and last sample have no temperature and so no line for it. The two others test
    // rounding both ways: 18.4 is shown as 18 and 19.5 as 20.
    const double temperature[] = {NoTemperature, 18.4, 19.5, NoTemperature};
    const uint16_t heartRate[] = {0, 120, 130, 140};
    for (int i = 0; i < 4; ++i) {
      points_->Latitude[i] = lat[i];
      points_->Longitude[i] = lon[i];
      // The track points are one metre lower than the recording at the same index, which shows
      // where a number came from: sample 1 has 510 in its coordinates and 511 in its balloon.
      points_->Altitude[i] = 500 + 10 * i;
      Recording->Distance[i] = distance[i];
      Recording->Altitude[i] = 501 + 10 * i;
      // Samples are five minutes apart and padded to two digits, so index 1 gives 10:05:00 and
      // index 3 gives 10:15:00.
      Recording->TimeText[i] = QStringLiteral("10:%1:00").arg(5 * i, 2, 10, QLatin1Char('0'));
      Recording->HeartRate[i] = heartRate[i];
      Recording->Temperature[i] = temperature[i];
      Recording->Speed[i] = speed[i];
    }
    // The index of the last sample, not the count: four samples give 3.
    LastSample = 3;
    RecordingInfo->Date = QStringLiteral("12.05.2024");
  }

  // The encoding follows the format argument and not the suffix of the path, so a test can store a
  // PNG under a name such as Tour.kml. The check is an EXPECT because gtest's ASSERT macros only
  // work in functions that return void.
  QString Picture(const QString& relative, const QImage& image, const char* format) {
    const QString path = root_.filePath("pictures/" + relative);
    EXPECT_TRUE(WriteFile(path, EncodedImage(image, format)));
    return path;
  }

  // Settings are taken from Options and samples from the loaded recording when this runs, so a
  // test sets its globals first and overrides single fields of the result afterwards.
  KmlWriteRequest Request(bool interactive = true) {
    KmlWriteRequest request;
    request.Points = points_.get();
    request.LastIndex = 3;
    // A Windows path on purpose: the writer has to find the base name Tour behind the backslashes,
    // since the archive is expected as work/KMZ/Tour.kmz.
    request.FileName = QStringLiteral("C:\\Touren\\Tour.gpx");
    request.TourName = QStringLiteral("Alb-Runde");
    request.Interactive = interactive;
    request.Samples = LoadedRecordingSamples();
    request.Settings = KmlSettingsFromOptions();
    // The folder exists and starts out empty, so anything found in it after a run was left behind
    // by the writer.
    request.ScratchParent = root_.filePath("scratch");
    QDir().mkpath(request.ScratchParent);
    return request;
  }

  QString Archive(const char* name = "Tour") const {
    return root_.filePath(QStringLiteral("work/KMZ/%1.kmz").arg(QLatin1String(name)));
  }

  // The archive is given by base name, without folder or suffix. A member that cannot be read is
  // reported as a failure, and the test goes on with whatever data holds.
  QByteArray Member(const QString& name, const char* archive = "Tour") const {
    QByteArray data;
    QString error;
    EXPECT_TRUE(ReadZipMember(Archive(archive), name, data, &error)) << error.toStdString();
    return data;
  }

  // Declared first and so destroyed last: the folder tree goes only after the points and the fakes
  // are gone.
  QTemporaryDir root_;
  std::unique_ptr<TTrackPoints> points_ = std::make_unique<TTrackPoints>();
  FakeMainWindow window_;
  FakeDialogService dialogs_;
  RecordingShell shell_;
};

// The bar in rest separates lines, so "   <br>|   ]]>| </description>" stands for three. An empty
// rest has to be left out, because splitting it would add one blank line.
QStringList Description(const QStringList& body, const QString& rest) {
  QStringList lines{" <description>", "  <![CDATA["};
  lines << body;
  if (!rest.isEmpty()) lines << rest.split(u'|');
  return lines;
}

// The coordinates are passed as finished text because their form is part of the check: eight
// decimals and a space after the comma here, against six decimals and no space in the track.
QStringList PointPart(const char* coordinates) {
  return {" <Point>", QStringLiteral("   <coordinates>%1</coordinates>").arg(QLatin1String(coordinates)), " </Point>"};
}

// The id names both the style and its icon: HSym_7 refers to HSym_7.png, which must also be a
// member of the archive.
QStringList StyleLines(const char* id) {
  const QString name = QLatin1String(id);
  return {"<Style id=\"" + name + "\">",      " <IconStyle>", "  <scale>0.8</scale>", "  <Icon>",
          "   <href>" + name + ".png</href>", "  </Icon>",    " </IconStyle>",        "</Style>"};
}

TEST_F(KmlWriterTest, ACommentASymbolAndAPictureMakeTheDocumentAndTheArchive) {
  // Comments of the first and last sample are not placemarks.
  Recording->Comment[0] = QStringLiteral("Start");
  Recording->Comment[1] = QStringLiteral("Rast");
  Recording->Comment[3] = QStringLiteral("Ziel");
  // Picture and symbol sit on the same sample, which yields two placemarks with the same balloon
  // body, the picture's first.
  Recording->Symbol[2] = 7;
  // The balloon shows this picture at 36 by 18, while the packed file keeps its 40 by 20 pixels.
  Recording->Snapshot[2] = Picture("IMG_1.png", SolidImage(40, 20, qRgb(10, 200, 30)), "PNG");

  const KmlWriteResult result = WriteKmlFile(Request());
  ASSERT_EQ(result.Status, KmlWriteStatus::Written) << result.Error.toStdString();
  EXPECT_EQ(result.ArchivePath, Archive());
  // The order of the members is checked too: the document, then the pictures, then the icons.
  // HSym_255 is the style used for pictures and HSym_256 the one for plain comments.
  EXPECT_EQ(ListZipEntries(Archive()),
            (QStringList{"Tour.kml", "IMG_1.png", "HSym_7.png", "HSym_255.png", "HSym_256.png"}));
  EXPECT_EQ(Member("IMG_1.png"), ReadAll(Recording->Snapshot[2]));
  // The command opens the archive with the program the desktop associates.
  EXPECT_EQ(shell_.opened, QStringList{Archive()});

  // Shared by the two placemarks of sample 2. Its speed is zero, so there is no speed line, and
  // 19.5 degrees appear as 20.
  const QStringList sample2{"   <b>Zeit: </b>10:10:00 12.05.2024", "   <br><b>Distanz: </b>2.50 km",
                            "   <br><b>Höhe: </b>521 m",           "   <br><b>Puls: </b>130 P/Min",
                            "   <br><b>Temperatur: </b>20 °C",     "   <br>",
                            "   <b>Ort: </b>N48.125000 E9.750000"};
  QStringList expected{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<kml xmlns=\"http://earth.google.com/kml/2.0\">",
                       "<Document>"};
  // The whole document line by line, so a change in indentation, order or number format fails as
  // well. The start balloon has only time, height and place, because distance, speed and heart
  // rate are zero there and the temperature is unset. The start and end points use fixed names and
  // their own icons, not the comments of those samples.
  expected << StyleLines("HSym_7") << StyleLines("HSym_255") << StyleLines("HSym_256")
           << "<description><![CDATA[<a href=\"https://www.orvexsoft.de/trailvex\">...generated by "
              "Trailvex</a>]]></description>"
           << "<Folder><name>Tour</name>"
           << "<visibility>1</visibility>"
           << "<Placemark>"
           << " <name>Startpunkt</name>"
           << Description({"   <b>Zeit: </b>10:00:00 12.05.2024", "   <br><b>Höhe: </b>501 m", "   <br>",
                           "   <b>Ort: </b>N48.500000 E9.250000"},
                          "   <br>|   ]]>| </description>")
           << " <styleUrl>root://styles#default+icon=0x307</styleUrl>" << PointPart("9.25000000, 48.50000000, 500")
           << "</Placemark>"
           << "<Placemark>"
           << " <name>Endpunkt</name>"
           << Description({"   <b>Zeit: </b>10:15:00 12.05.2024", "   <br><b>Distanz: </b>3.75 km",
                           "   <br><b>Höhe: </b>531 m", "   <br><b>Speed: </b>20.25 km/h",
                           "   <br><b>Puls: </b>140 P/Min", "   <br>", "   <b>Ort: </b>N48.000000 E10.000000"},
                          "   <br>|   ]]>| </description>")
           << " <styleUrl>root://styles#default</styleUrl>"
           << " <Style>"
           << "    <IconStyle>"
           << "      <Icon>"
           << "        <href>root://icons/palette-4.png</href>"
           << "        <x>160</x>"
           << "        <y>128</y>"
           << "        <w>32</w>"
           << "        <h>32</h>"
           << "      </Icon>"
           << "   </IconStyle>"
           << "  </Style>" << PointPart("10.00000000, 48.00000000, 530") << "</Placemark>"
           << "<Placemark>"
           << "<name>Rast</name>"
           << Description(
                  {"   <b>Zeit: </b>10:05:00 12.05.2024", "   <br><b>Distanz: </b>1.25 km", "   <br><b>Höhe: </b>511 m",
                   "   <br><b>Speed: </b>15.50 km/h", "   <br><b>Puls: </b>120 P/Min",
                   "   <br><b>Temperatur: </b>18 °C", "   <br>", "   <b>Ort: </b>N48.250000 E9.500000"},
                  "   <br>|   ]]>| </description>")
           << "<styleUrl>#HSym_256</styleUrl>" << PointPart("9.50000000, 48.25000000, 510")
           << "</Placemark>"
           // The picture is shown at a size shrunk at least once.
           << "<Placemark>"
           << "<name>Snap 1</name>"
           << Description(sample2,
                          "   <br>|   <br>|   <a href=\"\"><img src=\"IMG_1.png\" border=\"0\" width=\"36\" "
                          "height=\"18\">|   <br>|   ]]>| </description>")
           << "<styleUrl>#HSym_255</styleUrl>" << PointPart("9.75000000, 48.12500000, 520") << "</Placemark>"
           << "<Placemark>"
           << "<name>Symbol 7</name>" << Description(sample2, "   <br>|   ]]>| </description>")
           << "<styleUrl>#HSym_7</styleUrl>" << PointPart("9.75000000, 48.12500000, 520") << "</Placemark>"
           << "<Placemark>"
           << " <description>Alb-Runde </description>"
           << " <name>Points</name>"
           << " <visibility>1</visibility>"
           << " <open>0</open>"
           << " <Style>"
           << "    <LineStyle>"
           << "      <color>ff00FFFF</color>"
           << "      <width>3</width>"
           << "    </LineStyle>"
           << "    <PolyStyle>"
           << "      <color>7f0000FF</color>"
           << "    </PolyStyle>"
           << "  </Style>"
           << "  <LineString>"
           << "    <extrude>1</extrude>"
           << "    <tessellate>1</tessellate>"
           << "    <altitudeMode>clampedToGround</altitudeMode>"
           << "    <coordinates>"
           << "      9.250000,48.500000,500"
           << "      9.500000,48.250000,510"
           << "      9.750000,48.125000,520"
           << "      10.000000,48.000000,530"
           << "     </coordinates>"
           << "  </LineString>"
           << "</Placemark>"
           << "</Folder>"
           << "</Document>"
           << "</kml>";
  const QByteArray kml = Member("Tour.kml");
  EXPECT_TRUE(kml.endsWith("</kml>\r\n"));
  // A line feed without its carriage return would make the second count larger than the first.
  EXPECT_EQ(kml.count("\r\n"), kml.count("\n")) << "every line ends with CR LF";
  const QStringList lines = Lines(kml);
  // Only the common length is compared, stopping at the first difference and naming its line. The
  // size check after the loop catches lines missing or added at the end.
  for (int i = 0; i < std::min(lines.size(), expected.size()); ++i)
    ASSERT_EQ(lines[i], expected[i]) << "line " << i + 1;
  EXPECT_EQ(lines.size(), expected.size());

  // The status panels and the decimal separator are as they were.
  EXPECT_EQ(window_.panels[3], QStringLiteral("Bereit"));
  EXPECT_EQ(window_.panels[10], QStringLiteral("Panel 10"));
  EXPECT_EQ(window_.cursors.last(), CursorShape::Default);
  // The file has decimal points, as in 2.50 km, although the separator in force is a comma. The
  // writer must not leave a changed separator behind for the rest of the program.
  EXPECT_EQ(FormatSettings::DecimalSeparator(), u',');
}

// An archive no program opens is written all the same, and the user learns where.
TEST_F(KmlWriterTest, AnArchiveNoProgramOpensNamesWhereItWasWritten) {
  shell_.refuses = true;
  const KmlWriteResult result = WriteKmlFile(Request());
  ASSERT_EQ(result.Status, KmlWriteStatus::Written) << result.Error.toStdString();
  EXPECT_TRUE(QFileInfo::exists(Archive()));
  // Opening is separate from writing: the status stays Written, and only this flag and the message
  // tell that no program took the archive.
  EXPECT_FALSE(result.ViewerOpened);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Die Datei\r\n") + QDir::toNativeSeparators(Archive()) +
                                           QStringLiteral("\r\nwurde geschrieben, kann aber nicht geöffnet werden: "
                                                          "für diese Dateiart ist kein Programm eingestellt."));
}

TEST_F(KmlWriterTest, TextsFromTheRecordingCannotBreakTheXml) {
  // Each text holds what could break the document: angle brackets, an ampersand, an apostrophe,
  // and "]]>", which would close a CDATA section early.
  Recording->Comment[1] = QStringLiteral("Tom's <Rast> & ]]> Ende");
  Recording->Comment[2] = QStringLiteral("www.example.org/?a=1&b='2'<x>]]>");
  Recording->TimeText[1] = QStringLiteral("10:05]]>");
  RecordingInfo->Date = QStringLiteral("<12.05.2024> & ]]>");
  KmlWriteRequest request = Request();
  // The name is used for the archive, for the document in it and for the folder title. Files keep
  // it as it is; only the title in the XML is escaped.
  request.FileName = QStringLiteral("R&D <1>.gpx");
  request.TourName = QStringLiteral("A & B <c> ]]> 'd'");
  request.Samples = LoadedRecordingSamples();
  ASSERT_EQ(WriteKmlFile(request).Status, KmlWriteStatus::Written);
  const QByteArray kml = Member("R&D <1>.kml", "R&D <1>");

  const QList<Placemark> placemarks = SamplePlacemarks(kml);
  ASSERT_EQ(placemarks.size(), 2);
  // The apostrophe became a double quote; the rest reads back as written.
  EXPECT_EQ(placemarks[0].name, QStringLiteral("Tom\"s <Rast> & ]]> Ende"));
  EXPECT_EQ(placemarks[1].name, QStringLiteral("www.example.org/?a=1&b=\"2\"<x>]]>"));
  // Inside the balloon the texts are HTML: entities, the link's quote too.
  EXPECT_TRUE(
      placemarks[0].description.contains(QStringLiteral("<b>Zeit: </b>10:05]]&gt; &lt;12.05.2024&gt; &amp; ]]&gt;")));
  EXPECT_TRUE(placemarks[1].description.contains(
      QStringLiteral("<a href=\"http://www.example.org/?a=1&amp;b=&quot;2&quot;&lt;x&gt;]]&gt;\">"
                     "Visit: www.example.org/?a=1&amp;b=&quot;2&quot;&lt;x&gt;]]&gt;")));
  EXPECT_TRUE(kml.contains("<Folder><name>R&amp;D &lt;1&gt;</name>"));
  // The tour name keeps its apostrophes, unlike the names of the placemarks.
  EXPECT_TRUE(kml.contains(" <description>A &amp; B &lt;c&gt; ]]&gt; 'd' </description>"));

  const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  // Skipping ends the test here, after all checks on the text have run. Only the second opinion of
  // an outside parser is lost.
  if (xmllint.isEmpty()) GTEST_SKIP() << "xmllint (Debian libxml2-utils) is not installed";
  const QString file = root_.filePath("check.kml");
  ASSERT_TRUE(WriteFile(file, kml));
  QProcess process;
  process.start(xmllint, {QStringLiteral("--noout"), file});
  // Waits up to two minutes; the result is also false when the program could not be started.
  ASSERT_TRUE(process.waitForFinished(120000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

TEST_F(KmlWriterTest, OnlyFilesThatArePicturesArePacked) {
  const QByteArray secret = "user=me\npassword=geheim\n";
  ASSERT_TRUE(WriteFile(root_.filePath("private/notes.txt"), secret));
  ASSERT_TRUE(WriteFile(root_.filePath("private/fake.jpg"), secret));
  ASSERT_TRUE(QDir().mkpath(root_.filePath("private/folder.png")));
  // A text file, a text file with a picture's suffix, a folder with a picture's suffix and a path
  // that does not exist. None of them may make the export fail; the snapshot is left out and the
  // archive is still written.
  const QString cases[] = {root_.filePath("private/notes.txt"), root_.filePath("private/fake.jpg"),
                           root_.filePath("private/folder.png"), root_.filePath("private/missing.png")};
  for (const QString& snapshot : cases) {
    // Both with and without scaling, so that neither way of packing a picture takes a file in.
    for (int flags : {kKmlCommentBit | kKmlPictureBit, kKmlPictureBit | kKmlScaleBit}) {
      SCOPED_TRACE(snapshot.toStdString() + " flags " + std::to_string(flags));
      Recording->Snapshot[1] = snapshot;
      Recording->Snapshot[2] = snapshot;
      Options.MapMarkerFlags = flags;
      ASSERT_EQ(WriteKmlFile(Request()).Status, KmlWriteStatus::Written);
      EXPECT_EQ(ListZipEntries(Archive()), QStringList{"Tour.kml"});
      const QByteArray kml = Member("Tour.kml");
      EXPECT_FALSE(kml.contains("<img")) << "no picture placemark";
      EXPECT_FALSE(kml.contains("HSym_255")) << "no picture style";
      EXPECT_FALSE(ReadAll(Archive()).contains("geheim"));
    }
  }
}

TEST_F(KmlWriterTest, PicturesOfOneNameFromTwoFoldersGetTheirOwnMembers) {
  const QString first = Picture("a/IMG_0001.JPG", SolidImage(30, 30, qRgb(200, 0, 0)), "JPG");
  const QString second = Picture("b/IMG_0001.JPG", SolidImage(30, 30, qRgb(0, 0, 200)), "JPG");
  // Differs from the first two names only in case. It is numbered all the same, so two members
  // never differ by case alone, which would clash when unpacked on a file system that ignores
  // case.
  const QString third = Picture("c/img_0001.jpg", SolidImage(30, 30, qRgb(0, 200, 0)), "JPG");
  // A picture named like the document or an icon is renamed as well.
  const QString named = Picture("d/Tour.kml", SolidImage(30, 30, qRgb(9, 9, 9)), "PNG");
  points_->Latitude[4] = 47.5f;
  points_->Longitude[4] = 10.25f;
  Recording->Snapshot[1] = first;
  Recording->Snapshot[2] = second;
  Recording->Snapshot[3] = third;
  Recording->Snapshot[4] = named;
  Recording->Snapshot[5] = first;  // the same file again is packed once
  KmlWriteRequest request = Request();
  // Puts samples 1 to 5 between the end points. With the fixture's 3, sample 3 would be the end
  // point and the samples after it would lie outside the track.
  request.LastIndex = 6;
  ASSERT_EQ(WriteKmlFile(request).Status, KmlWriteStatus::Written);
  // The number goes before the suffix and counts on until the name is free: _1 for the second
  // picture, _2 for the third. Spelling and suffix of the original name are kept.
  EXPECT_EQ(ListZipEntries(Archive()), (QStringList{"Tour.kml", "IMG_0001.JPG", "IMG_0001_1.JPG", "img_0001_2.jpg",
                                                    "Tour_1.kml", "HSym_255.png"}));
  EXPECT_EQ(Member("IMG_0001.JPG"), ReadAll(first));
  EXPECT_EQ(Member("IMG_0001_1.JPG"), ReadAll(second));
  EXPECT_EQ(Member("img_0001_2.jpg"), ReadAll(third));
  EXPECT_EQ(Member("Tour_1.kml"), ReadAll(named));

  QStringList sources;
  for (const Placemark& placemark : SamplePlacemarks(Member("Tour.kml"))) {
    const qsizetype at = placemark.description.indexOf(QStringLiteral("<img src=\""));
    // The searched text is ten characters long, so the name starts at at + 10 and runs to the next
    // quote.
    if (at >= 0) sources << placemark.description.mid(at + 10).section(u'"', 0, 0);
  }
  // Five balloons refer to four members: the last one points back to the first picture instead of
  // a second copy.
  EXPECT_EQ(sources, (QStringList{"IMG_0001.JPG", "IMG_0001_1.JPG", "img_0001_2.jpg", "Tour_1.kml", "IMG_0001.JPG"}));
}

TEST_F(KmlWriterTest, ScaledPicturesAndIconsLiveInAPrivateFolderThatIsGoneAfterwards) {
  // Stands for a file that another part of the program keeps in the common temp folder. The writer
  // must neither delete it nor add anything beside it.
  const QString shared = root_.filePath("base/temp/ConcateFile1.kvq");
  ASSERT_TRUE(WriteFile(shared, "waiting to be concatenated"));
  Options.MapMarkerFlags = kKmlCommentBit | kKmlPictureBit | kKmlSymbolBit | kKmlScaleBit;
  // The limits lie between the two pictures: 400 by 200 exceeds them and 50 by 50 does not.
  Options.KmzPictureWidth2 = 100;
  Options.KmzPictureHeight2 = 60;
  Recording->Snapshot[1] = Picture("big.png", SolidImage(400, 200, qRgb(0, 0, 255)), "PNG");
  Recording->Snapshot[2] = Picture("small.bmp", SolidImage(50, 50, qRgb(0, 255, 0)), "BMP");
  Recording->Symbol[2] = 3;
  Recording->Comment[2] = QStringLiteral("Brunnen");
  int expectedWidth = 400;
  int expectedHeight = 200;
  // The expected size comes from ShrinkToFit itself, so this test checks that the writer applies
  // it, not how it calculates.
  ShrinkToFit(expectedWidth, expectedHeight, 100, 60);

  struct Case {
    const char* name;
    bool archiveBlocked;
  } const cases[] = {{"written", false}, {"failed", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString kmz = root_.filePath("work/KMZ");
    // The previous round may have left either a folder or a plain file under this name.
    // removeRecursively deals with the first and QFile::remove with the second.
    QDir(kmz).removeRecursively();
    QFile::remove(kmz);
    if (c.archiveBlocked) {
      // A plain file called KMZ keeps the folder from being created, which makes writing fail at
      // the target.
      ASSERT_TRUE(WriteFile(kmz, "a file where the folder belongs"));
    }
    for (int mode : {0, 1}) {
      Options.ResampleMode = mode;
      shell_.opened.clear();
      KmlWriteRequest request = Request();
      const KmlWriteResult result = WriteKmlFile(request);
      EXPECT_EQ(result.Status, c.archiveBlocked ? KmlWriteStatus::Failed : KmlWriteStatus::Written);
      // Checked in both cases, because the scratch folder has to go on the failing path too.
      EXPECT_TRUE(QDir(request.ScratchParent).isEmpty()) << "the private folder is removed";
      EXPECT_EQ(ReadAll(shared), "waiting to be concatenated");
      // Hidden entries are listed as well, so a temporary file with a leading dot would be
      // noticed.
      EXPECT_EQ(QDir(root_.filePath("base/temp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                QStringList{"ConcateFile1.kvq"});
      if (c.archiveBlocked) {
        EXPECT_TRUE(result.Error.contains(QDir::toNativeSeparators(Archive()))) << result.Error.toStdString();
        EXPECT_TRUE(shell_.opened.isEmpty());
        // After a failure there is no archive to look into.
        continue;
      }
      EXPECT_EQ(ListZipEntries(Archive()),
                (QStringList{"Tour.kml", "big.png", "small.bmp", "HSym_3.png", "HSym_255.png", "HSym_256.png"}));
      // Only the picture beyond the limits is made smaller, in its own kind.
      QByteArray data = Member("big.png");
      QBuffer buffer(&data);
      // The reader finds the format from the data, not from the member's name. The buffer refers
      // to data without copying it, so data has to stay in place while the reader is used.
      QImageReader big(&buffer);
      EXPECT_EQ(big.format(), "png");
      EXPECT_EQ(big.size(), QSize(expectedWidth, expectedHeight));
      EXPECT_EQ(Member("small.bmp"), ReadAll(Recording->Snapshot[2]));
    }
  }
}

TEST_F(KmlWriterTest, PlacemarksOfASample) {
  const QString picture = Picture("p.png", SolidImage(8, 8, qRgb(1, 2, 3)), "PNG");
  // The rows fix who gets which style. With a picture, the comment names the picture's placemark
  // and the symbol gets one of its own. Without one, the comment takes the symbol's style, or
  // HSym_256 if there is no symbol or symbols are off. In the flags 0x0F sets all four bits, 0x0E
  // drops comments, 0x0D pictures and 0x07 symbols. Symbols 255 and 298 get an S before the
  // number, so symbol 255 cannot share an id with the picture style. A leading semicolon hides the
  // name but keeps the link.
  struct Case {
    const char* name;
    int flags;
    const char* comment;
    int symbol;
    bool withPicture;
    QStringList expected;  // "name|style" of the placemarks of sample 1
  } const cases[] = {
      {"CommentPictureSymbol", 0x0F, "Aussicht", 5, true, {"Aussicht|#HSym_255", "Symbol 5|#HSym_5"}},
      {"CommentAndSymbol", 0x0F, "Aussicht", 5, false, {"Aussicht|#HSym_5"}},
      {"CommentSymbolsOff", 0x07, "Aussicht", 5, false, {"Aussicht|#HSym_256"}},
      {"CommentsOffPicture", 0x0E, "Aussicht", 0, true, {"Snap 1|#HSym_255"}},
      {"HiddenName", 0x0F, " ;www.example.org ", 0, false, {"|#HSym_256"}},
      {"PicturesOff", 0x0D, "", 0, true, {}},
      {"LargeSymbolsKeepTheirOwnStyle", 0x0F, "", 298, false, {"Symbol 298|#HSym_S298"}},
      {"Symbol255IsNoPicture", 0x0F, "Bank", 255, true, {"Bank|#HSym_255", "Symbol 255|#HSym_S255"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording->Comment[1] = QString::fromUtf8(c.comment);
    Recording->Symbol[1] = uint16_t(c.symbol);
    Recording->Snapshot[1] = c.withPicture ? picture : QString();
    KmlSettings settings = KmlSettingsFromOptions();
    // Set on the settings themselves, so Options keeps the fixture's value from row to row.
    settings.MarkerFlags = c.flags;
    // Last index 2 leaves sample 1 as the only one between the end points, so everything
    // SamplePlacemarks returns belongs to it.
    const KmlDocument document =
        BuildKmlDocument(*points_, 2, QStringLiteral("T"), QString(), LoadedRecordingSamples(), settings, false);
    QStringList seen;
    for (const Placemark& p : SamplePlacemarks(document.Text)) seen << p.name + u'|' + p.style;
    EXPECT_EQ(seen, c.expected);
    // Only the row with the hidden name has a link.
    if (QString::fromUtf8(c.comment).contains(QStringLiteral("www."))) {
      EXPECT_TRUE(
          document.Text.contains("   <br>\r\n   <a href=\"http://www.example.org\">Visit: "
                                 "www.example.org\r\n   <br>\r\n   ]]>"));
    }
  }
}

TEST_F(KmlWriterTest, ReliefWidthAndColours) {
  // With relief the line stands above the ground and is drawn with width 1 whatever the setting,
  // here 5. Line colours get the opaque prefix ff and fill colours the half transparent 7f.
  struct Case {
    bool relief;
    int width;
    qint32 line;
    // Signed, so 0x80FF8000 is negative. Its top byte must not reach the text: only FF8000 is
    // kept, giving 7fFF8000.
    qint32 fill;
    const char* mode;
    const char* widthLine;
    const char* lineColour;
    const char* fillColour;
  } const cases[] = {
      {false, 3, 0x00FFFF, 0x0000FF, "clampedToGround", "<width>3</width>", "ff00FFFF", "7f0000FF"},
      {true, 5, 0x00FFFF, 0x0000FF, "relativeToGround", "<width>1</width>", "ff00FFFF", "7f0000FF"},
      {false, 7, 0x12abcd, qint32(0x80FF8000), "clampedToGround", "<width>7</width>", "ff12ABCD", "7fFF8000"},
  };
  for (const Case& c : cases) {
    // Fresh defaults in each row, so only the three assigned values and the relief flag differ.
    KmlSettings settings;
    settings.LineWidth = c.width;
    settings.LineColor = c.line;
    settings.FillColor = c.fill;
    const QString text = QString::fromUtf8(
        BuildKmlDocument(*points_, 3, QStringLiteral("T"), QString(), LoadedRecordingSamples(), settings, c.relief)
            .Text);
    EXPECT_TRUE(text.contains(QStringLiteral("    <altitudeMode>%1</altitudeMode>\r\n").arg(c.mode)));
    EXPECT_TRUE(text.contains(QStringLiteral("      %1\r\n").arg(c.widthLine)));
    EXPECT_TRUE(text.contains(QStringLiteral("      <color>%1</color>\r\n").arg(c.lineColour)));
    EXPECT_TRUE(text.contains(QStringLiteral("      <color>%1</color>\r\n").arg(c.fillColour)));
    // The tour name is empty here, and this fixed text takes its place.
    EXPECT_TRUE(text.contains(QStringLiteral(" <description>GPS-Tourexport</description>\r\n")));
  }
}

// The colour a 16-bit picture stores for Colour.
QColor Stored(const QColor& colour) {
  // RGB16 has five bits for red and blue and six for green, so most colours come back slightly
  // changed. Sending the expected colour through the same format gives both sides the same
  // rounding.
  QImage pixel(1, 1, QImage::Format_RGB16);
  pixel.fill(colour);
  return pixel.pixelColor(0, 0);
}

TEST(KmlStyleIcon, FrameFillAndPicture) {
  struct Case {
    int style;
    // The shades are checked from the rim inwards at the pixels read below: a at (22, 22), b at
    // (1, 10) and (10, 22), c at (2, 10), then the fill from (3, 3).
    QColor fill, a, b, c;
    QImage picture;
  } const cases[] = {
      {kKmlPictureStyle, QColor(212, 201, 253), QColor(112, 84, 252), QColor(165, 149, 249), QColor(205, 196, 252),
       GlyphList().value(69)},
      {kKmlCommentStyle, QColor(242, 249, 204), QColor(190, 192, 44), QColor(213, 215, 41), QColor(234, 244, 170),
       GlyphList().value(33)},
      {7, Qt::white, QColor(160, 160, 160), QColor(192, 192, 192), QColor(224, 224, 224), BuiltInSymbolList().value(6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    const QImage icon = KmlStyleIcon(c.style);
    ASSERT_EQ(icon.size(), QSize(24, 24));
    EXPECT_EQ(icon.depth(), 16);
    EXPECT_EQ(icon.pixelColor(0, 0), Stored(Qt::black));
    EXPECT_EQ(icon.pixelColor(23, 23), Stored(Qt::black));
    EXPECT_EQ(icon.pixelColor(22, 22), Stored(c.a));
    EXPECT_EQ(icon.pixelColor(1, 10), Stored(c.b));
    EXPECT_EQ(icon.pixelColor(10, 22), Stored(c.b));
    EXPECT_EQ(icon.pixelColor(2, 10), Stored(c.c));
    EXPECT_EQ(icon.pixelColor(3, 3), Stored(c.fill));
    // The list picture at (4, 4), its transparent parts in the fill colour.
    ASSERT_FALSE(c.picture.isNull());
    // Counts the fully opaque pixels, because a picture that is transparent throughout would show
    // only the fill and prove nothing about drawing.
    int opaque = 0;
    for (int y = 0; y < c.picture.height(); ++y)
      for (int x = 0; x < c.picture.width(); ++x) {
        const QColor want = qAlpha(c.picture.pixel(x, y)) == 255 ? c.picture.pixelColor(x, y) : c.fill;
        if (qAlpha(c.picture.pixel(x, y)) == 255) ++opaque;
        // Half transparent pixels are passed over, as their blended colour is not worked out here.
        // Alpha 0 must show the fill and alpha 255 the picture.
        if (qAlpha(c.picture.pixel(x, y)) == 255 || qAlpha(c.picture.pixel(x, y)) == 0) {
          ASSERT_EQ(icon.pixelColor(4 + x, 4 + y), Stored(want)) << x << "," << y;
        }
      }
    EXPECT_GT(opaque, 0);
  }
}

// ---- The automatic conversion after a GPS import ----------------------------------------------

class KmlAutomaticConversion : public KmlWriterTest {
 protected:
  void SetUp() override {
    KmlWriterTest::SetUp();
    SetSystemTimeZoneForTests(&zone_);
    // Presses the button in place of the user, so an import that brings up the chooser does not
    // wait for input.
    SetTrackChooserHook([](TFormGPSRo& form) { form.FlatButton1Click(); });
    Options.WriteKmz = true;
  }
  // Both settings are global and one points into this fixture, so they are cleared before zone_ is
  // destroyed.
  void TearDown() override {
    SetTrackChooserHook(nullptr);
    SetSystemTimeZoneForTests(nullptr);
    KmlWriterTest::TearDown();
  }
  // With this zone 10:00:00Z in a GPX file is shown as 10:00:00, so the expected times do not
  // depend on the machine.
  SystemTimeZoneInfo zone_{true, 0, 0};
};

TEST_F(KmlAutomaticConversion, WhenItWritesAsksAndOpens) {
  // Last index 1 means two points, too few for an archive. Open mode 0 never opens, 1 asks but
  // only if the viewer is found, and 2 opens without asking even when no viewer is found.
  struct Case {
    const char* name;
    int lastIndex;
    bool writeKmz;
    int openMode;
    bool viewerInstalled;
    DialogAnswer answer;
    bool written;
    bool asked;
    bool opened;
  } const cases[] = {
      {"TwoPoints", 1, true, 2, true, DialogAnswer::Yes, false, false, false},
      {"SettingOff", 3, false, 2, true, DialogAnswer::Yes, false, false, false},
      {"NeverOpen", 3, true, 0, true, DialogAnswer::Yes, true, false, false},
      {"AskWithoutViewer", 3, true, 1, false, DialogAnswer::Yes, true, false, false},
      {"AskedYes", 3, true, 1, true, DialogAnswer::Yes, true, true, true},
      {"AskedNo", 3, true, 1, true, DialogAnswer::No, true, true, false},
      {"AlwaysOpen", 3, true, 2, false, DialogAnswer::Yes, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed before each row, so that its existence afterwards speaks for this row alone.
    QFile::remove(Archive());
    shell_.opened.clear();
    shell_.viewerInstalled = c.viewerInstalled;
    dialogs_.questions.clear();
    // Rows that ask nothing leave their answer in the queue, and it would otherwise be given to
    // the next question.
    dialogs_.answers.clear();
    dialogs_.answers.enqueue(c.answer);
    Options.WriteKmz = c.writeKmz;
    Options.KmzOpenMode = quint8(c.openMode);
    // Returns whether the archive was written; a refused question or a closed viewer still counts
    // as true.
    EXPECT_EQ(AutoConvertToKmz(*points_, c.lastIndex, QStringLiteral("/gps/Tour.gpx"), QString()), c.written);
    EXPECT_EQ(QFileInfo::exists(Archive()), c.written);
    ASSERT_EQ(dialogs_.questions.size(), c.asked ? 1 : 0);
    if (c.asked) {
      EXPECT_EQ(dialogs_.questions[0].text, QStringLiteral("Soll Google Earth geöffnet werden?"));
    }
    EXPECT_EQ(shell_.opened, c.opened ? QStringList{Archive()} : QStringList{});
    EXPECT_TRUE(dialogs_.messages.isEmpty());
  }
}

TEST_F(KmlAutomaticConversion, TheImportGoesOnWhetherTheArchiveIsWrittenOrNot) {
  // Only the first point has a heart rate, and its prefix is used without a namespace declaration,
  // which the reader has to accept. Longitude is the same throughout, while each elevation
  // differs, so points can be told apart by their height.
  const QByteArray gpx =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"test\">\n"
      "<trk><name>Runde</name><trkseg>\n"
      "<trkpt lat=\"48.5\" lon=\"9.25\"><ele>512</ele><time>2010-01-15T10:00:00Z</time>"
      "<extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>141</gpxtpx:hr></gpxtpx:TrackPointExtension>"
      "</extensions></trkpt>\n"
      "<trkpt lat=\"48.51\" lon=\"9.25\"><ele>520</ele><time>2010-01-15T10:01:00Z</time></trkpt>\n"
      "<trkpt lat=\"48.52\" lon=\"9.25\"><ele>530</ele><time>2010-01-15T10:02:00Z</time></trkpt>\n"
      "<trkpt lat=\"48.53\" lon=\"9.25\"><ele>540</ele><time>2010-01-15T10:03:00Z</time></trkpt>\n"
      "</trkseg></trk>\n</gpx>\n";
  // The good run comes first, because the blocked one replaces the folder with a file.
  for (bool blocked : {false, true}) {
    SCOPED_TRACE(blocked ? "blocked" : "written");
    MakeFree();
    dialogs_.messages.clear();
    if (blocked) {
      QDir(root_.filePath("work/KMZ")).removeRecursively();
      ASSERT_TRUE(WriteFile(root_.filePath("work/KMZ"), "a file where the folder belongs"));
    }
    const GpxImportResult result = ImportGpxBytes(gpx, QStringLiteral("tour.gpx"), true);
    // Expected in both rounds: an archive that cannot be written costs the user a warning, not the
    // imported track.
    EXPECT_TRUE(result.Loaded);
    EXPECT_EQ(LastSample, 3);
    EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Runde"));
    if (blocked) {
      ASSERT_EQ(dialogs_.messages.size(), 1);
      EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Warning);
      EXPECT_TRUE(dialogs_.messages[0].text.contains(QDir::toNativeSeparators(Archive("tour"))));
      continue;
    }
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    // The balloons show the imported samples, not the recording loaded before.
    const QStringList lines = Lines(Member("tour.kml", "tour"));
    const qsizetype start = lines.indexOf(QStringLiteral(" <name>Startpunkt</name>"));
    ASSERT_GE(start, 0);
    // From the name line, the description tag is one further and the CDATA opener two, so the
    // balloon starts at three. Distance is zero and has no line, which puts the height at four and
    // the pulse at five.
    EXPECT_TRUE(lines[start + 3].startsWith(QStringLiteral("   <b>Zeit: </b>10:00:00")))
        << lines[start + 3].toStdString();
    EXPECT_EQ(lines[start + 4], QStringLiteral("   <br><b>Höhe: </b>512 m"));
    EXPECT_EQ(lines[start + 5], QStringLiteral("   <br><b>Puls: </b>141 P/Min"));
    EXPECT_TRUE(lines.contains(QStringLiteral(" <description>Runde </description>")));
    // Each point carries its own elevation, also where it stands on the
    // line after the point's tag: the start placemark the start's.
    qsizetype point = start;
    while (point < lines.size() && !lines[point].startsWith(QStringLiteral("   <coordinates>"))) ++point;
    ASSERT_LT(point, lines.size());
    EXPECT_TRUE(lines[point].endsWith(QStringLiteral(", 512</coordinates>"))) << lines[point].toStdString();
    // Six spaces, six decimals and a comma pick out the track lines only, as placemark coordinates
    // stand in their own tag with eight decimals.
    const QStringList track = lines.filter(QRegularExpression(QStringLiteral("^      9\\.250000,")));
    ASSERT_EQ(track.size(), 4);
    EXPECT_TRUE(track[0].endsWith(QStringLiteral(",512"))) << track[0].toStdString();
    EXPECT_TRUE(track[3].endsWith(QStringLiteral(",540"))) << track[3].toStdString();
    EXPECT_TRUE(GPSCoordList.Line(0).endsWith(QStringLiteral(";512")));
  }
}

}  // namespace
