// Names written as CDATA sections, as tracking apps and route planners write
// them and as the program's own GPX export writes a name that holds markup,
// come in through the import dispatcher as the names they stand for: the
// chooser lists them, the chosen track is found by its key, and the tour
// and the markers take the section's text as written. Names without a
// section read as they always did.

#include "formats/gps_track_listing.h"
#include "formats/track_chooser_window.h"
#include "mainwindow/export/gps_export_commands.h"
#include "mainwindow/import/import_dispatcher.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/track_points.h"
#include "support/import_file_test.h"
#include "support/recording_comments.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTime>

#include <functional>

namespace {

// Points north along the meridian 9.05, a minute apart from 18:00 UTC on
// 05.06.2024, one element a line as the apps write them.
QByteArray GpxPoints(int count, int firstMinute = 0) {
  QByteArray points;
  for (int k = 0; k < count; ++k) {
    points += QStringLiteral(
                  "   <trkpt lat=\"%1\" lon=\"9.050000\"><ele>%2</ele>"
                  "<time>2024-06-05T18:%3:00Z</time></trkpt>\n")
                  .arg(48.5 + 0.001 * (firstMinute + k), 0, 'f', 6)
                  .arg(350 + firstMinute + k)
                  .arg(firstMinute + k, 2, 10, QLatin1Char('0'))
                  .toUtf8();
  }
  return points;
}

QByteArray GpxTrack(const QByteArray& nameElement, int points, int firstMinute = 0) {
  return "  <trk>\n    " + nameElement +
         "\n    <desc><![CDATA[<p>Aufgezeichnet mit der App</p><br><br>]]></desc>\n    <trkseg>\n" +
         GpxPoints(points, firstMinute) + "    </trkseg>\n  </trk>\n";
}

QByteArray PhoneGpx(const QByteArray& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<gpx version=\"1.1\" creator=\"Tourenapp 7.3 (Android)\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
         "  <metadata><name><![CDATA[Abendrunde]]></name><time>2024-06-05T18:00:00Z</time></metadata>\n" +
         body + "</gpx>\n";
}

// A course of three points ten minutes apart from 10:00 UTC, its course
// points after its track; the elements of a point on one line, as the tags
// of a file written without line breaks come to the reader.
QByteArray CourseFile(const QByteArray& nameElement, const QList<QByteArray>& coursePoints, bool tcx) {
  QByteArray track;
  for (int k = 0; k < 3; ++k) {
    track += QStringLiteral(
                 "<Trackpoint><Time>2010-01-15T10:%1:00Z</Time><Position><LatitudeDegrees>%2</LatitudeDegrees>"
                 "<LongitudeDegrees>11.5</LongitudeDegrees></Position><AltitudeMeters>500</AltitudeMeters>"
                 "</Trackpoint>\r\n")
                 .arg(10 * k, 2, 10, QLatin1Char('0'))
                 .arg(48.0 + 0.01 * k, 0, 'f', 6)
                 .toUtf8();
  }
  QByteArray points;
  for (const QByteArray& point : coursePoints) points += point + "\r\n";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TrainingCenterDatabase>\r\n<Courses>\r\n" +
         QByteArray(tcx ? "" : "<CourseFolder Name=\"Touren\">\r\n") + "<Course>\r\n" + nameElement +
         "\r\n<Lap><TotalTimeSeconds>1200</TotalTimeSeconds><DistanceMeters>2224</DistanceMeters></Lap>\r\n"
         "<Track>\r\n" +
         track + "</Track>\r\n" + points + "</Course>\r\n" + QByteArray(tcx ? "" : "</CourseFolder>\r\n") +
         "</Courses>\r\n</TrainingCenterDatabase>\r\n";
}

QByteArray CoursePoint(const QByteArray& nameElement, const char* time) {
  return "<CoursePoint>" + nameElement + "<Time>2010-01-15T" + time +
         "Z</Time><Position><LatitudeDegrees>48.01</LatitudeDegrees><LongitudeDegrees>11.5</LongitudeDegrees>"
         "</Position><PointType>Generic</PointType></CoursePoint>";
}

class ImportCdataNamesTest : public TrainingCenterImportTest<> {
 protected:
  void SetUp() override {
    TrainingCenterImportTest::SetUp();
    Options.WorkFolder = folder_ + QStringLiteral("work/");
    Options.KmzFolder.clear();
    Options.WriteOvl = false;
    Options.WriteKmz = false;
    Options.KmzOpenMode = 0;
    Options.GpsOptions = 0;  // waypoints become comments
    Options.RecordingLoaded = false;
  }

  // The chooser answered by a click on "&Importieren" with what it
  // preselects; the texts of its track nodes noted.
  void ListAndImport() {
    SetTrackChooserHook([this](TFormGPSRo& form) {
      listed_.clear();
      for (int node = 1; node < form.NodeCount(); ++node) listed_ << form.NodeText(node);
      auto* import = form.findChild<QPushButton*>(QStringLiteral("FlatButton1"));
      ASSERT_NE(import, nullptr);
      QTest::mouseClick(import, Qt::LeftButton);
    });
  }

  QStringList listed_;

 public:
  QMap<int, QString> Comments() const { return RecordingComments(); }
};

// ---- A tracking app's GPX file ---------------------------------------------------------------

TEST_F(ImportCdataNamesTest, APhoneAppsTrackIsListedAndLoadedUnderItsName) {
  ListAndImport();
  const QString file =
      Write(QStringLiteral("Abendrunde.gpx"), PhoneGpx(GpxTrack("<name><![CDATA[Abendrunde]]></name>", 5)));
  ASSERT_TRUE(ImportFile(file));
  EXPECT_EQ(lastKind_, ImportKind::Gpx);
  EXPECT_EQ(listed_, QStringList{QStringLiteral("Tour 1 (Abendrunde) -> 05.06.2024, 18:00:00")});
  EXPECT_EQ(LastSample, 4);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Abendrunde"));
  EXPECT_EQ(CommentLines, (QStringList{QStringLiteral("GPX Track Import"), QStringLiteral("Abendrunde")}));
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
}

// The section's text is taken as written: no entity decoded inside it, no
// line break put into it where tags meet; the chooser's key still finds the
// track among others.
TEST_F(ImportCdataNamesTest, ASectionsTextIsTheKeyAndTheNameAsWritten) {
  ListAndImport();
  const QString file =
      Write(QStringLiteral("zwei.gpx"), PhoneGpx(GpxTrack("<name><![CDATA[Rhein><Main]]></name>", 3) +
                                                 GpxTrack("<name><![CDATA[Tal &amp; <Berg>]]></name>", 4, 30)));
  ASSERT_TRUE(ImportFile(file));
  EXPECT_EQ(listed_, (QStringList{QStringLiteral("Tour 1 (Rhein><Main) -> 05.06.2024, 18:00:00"),
                                  QStringLiteral("Tour 2 (Tal &amp; <Berg>) -> 05.06.2024, 18:30:00")}));
  // The last track was preselected: only its points are read.
  EXPECT_EQ(LastSample, 3);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Tal &amp; <Berg>"));
  EXPECT_EQ(Recording->Altitude[0], 380);
}

// A long name in a section is shown in the chooser by its text's start, as
// the tour is named, whatever its length: a few hundred characters, beyond
// what a key holds whole, beyond the bound of an import's lines; the
// section's opener is no text, and nothing inside it is decoded.
TEST_F(ImportCdataNamesTest, ALongSectionsTextIsShownByItsStart) {
  ListAndImport();
  for (const int fill : {300, 5000, 70'000}) {
    SCOPED_TRACE(fill);
    const QByteArray text = "Tal &amp; <Berg> " + QByteArray("Wald und Wiese ").repeated(fill / 15);
    const QString shown = QString::fromUtf8(text.left(kMaxShownTrackNameChars)) + QStringLiteral("...");
    const QString file = Write(QStringLiteral("lang.gpx"), PhoneGpx(GpxTrack("<name><![CDATA[" + text + "]]></name>", 3)));
    ASSERT_TRUE(ImportFile(file)) << Messages().join(u'\n').toStdString();
    EXPECT_EQ(listed_, QStringList{QStringLiteral("Tour 1 (") + shown + QStringLiteral(") -> 05.06.2024, 18:00:00")});
    EXPECT_EQ(RecordingInfo->TourName, shown);
    EXPECT_EQ(LastSample, 2);
  }
}

// A section that is never closed (an app that cut its description short)
// makes the file broken, but every point of it is read as from the same
// file without the section: written one point a line and written on one
// line, through the import dispatcher.
TEST_F(ImportCdataNamesTest, ASectionNeverClosedLosesNoPoint) {
  ListAndImport();
  const auto file = [](int points) {
    return PhoneGpx(
        "  <trk>\n    <name>Abendrunde</name>\n    <desc><![CDATA[<p>Aufgezeichnet mit der App</p>\n"
        "    <trkseg>\n" +
        GpxPoints(points) + "    </trkseg>\n  </trk>\n");
  };
  // One line: no blanks or line ends between the tags.
  const auto oneLine = [](QByteArray text) {
    return QString::fromUtf8(text).replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><")).toUtf8();
  };
  struct Case {
    const char* label;
    QByteArray text;
    int points;
  };
  const Case cases[] = {{"one point a line", file(50), 50}, {"one line", oneLine(file(20)), 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(c.text.count("<trkpt "), c.points);
    ASSERT_EQ(c.text.count("]]>"), 1);  // the metadata's name alone is closed
    ASSERT_TRUE(ImportFile(Write(QStringLiteral("offen.gpx"), c.text))) << Messages().join(u'\n').toStdString();
    EXPECT_EQ(lastKind_, ImportKind::Gpx);
    EXPECT_EQ(LastSample, c.points - 1);
    EXPECT_EQ(Recording->Altitude[c.points - 1], 350 + c.points - 1);
    EXPECT_EQ(Recording->TimeText[c.points - 1], QTime(19, 0).addSecs(60 * (c.points - 1)).toString(u"hh:mm:ss"));
    EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Abendrunde"));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
  }
}

// ---- The program's own GPX export ------------------------------------------------------------

TEST_F(ImportCdataNamesTest, TheProgramsOwnGpxOfANameWithMarkupReadsBack) {
  struct Case {
    const char* tourName;
    const char* readBack;
  };
  // The writer escapes a name holding "<" on a line of its own, and writes a
  // name that is one CDATA section as it stands.
  const Case names[] = {{"Rennrad <Test> & mehr", "Rennrad <Test> & mehr"},
                        {"<![CDATA[Tour <1> & mehr]]>", "Tour <1> & mehr"}};
  QAction trackItem(QStringLiteral("GP&X Datei (Track) generieren"));
  trackItem.setObjectName(QStringLiteral("mnuGPXDateigenerieren1"));
  trackItem.setProperty("Tag", 0);
  const std::function<void()> exports[] = {[&trackItem] { mnuGPXDateigenerieren1Click(&trackItem); },
                                           [] { mnuGPXDateigenerieren2Click(); }};
  ListAndImport();
  for (const Case& c : names) {
    for (int route = 0; route < 2; ++route) {
      SCOPED_TRACE(std::string(c.tourName) + (route ? " (route)" : " (track)"));
      // A loaded recording of four samples ten minutes apart.
      GPSCoordList.Clear();
      for (int k = 0; k < 4; ++k) {
        GPSCoordList.Append(48.5 - 0.125 * k, 9.25 + 0.25 * k, 500 + 10 * k);
        Recording->Altitude[k] = 500 + 10 * k;
        Recording->TimeText[k] = QStringLiteral("10:%1:00").arg(10 * k, 2, 10, QLatin1Char('0'));
      }
      LastSample = 3;
      RecordingInfo->Date = QStringLiteral("12.05.2024");
      RecordingInfo->TourName = QString::fromUtf8(c.tourName);
      Options.ProfileFileName = QStringLiteral("Runde.kvq");
      exports[route]();
      const QString file = folder_ + QStringLiteral("work/GPX/Runde.gpx");
      ASSERT_TRUE(QFile::exists(file));

      listed_.clear();
      ASSERT_TRUE(ImportFile(file));
      const QString name = QString::fromUtf8(c.readBack);
      ASSERT_EQ(listed_.size(), 1);
      EXPECT_TRUE(listed_.first().startsWith(QStringLiteral("Tour 1 (") + name + QStringLiteral(") -> ")))
          << listed_.first().toStdString();
      EXPECT_EQ(LastSample, 3);
      EXPECT_EQ(RecordingInfo->TourName, name);
    }
  }
}

// ---- Courses -----------------------------------------------------------------------------------

TEST_F(ImportCdataNamesTest, CourseAndCoursePointNamesInSections) {
  ListAndImport();
  const QList<QByteArray> coursePoints = {
      CoursePoint("<Name><![CDATA[Pass; H\xC3\xB6he > 900]]></Name>", "10:05:00"),
      CoursePoint("<Name><![CDATA[H\xC3\xBCtte <Rast> & Bank]]></Name>", "10:20:00")};
  for (const bool tcx : {false, true}) {
    SCOPED_TRACE(tcx ? "tcx" : "crs");
    const QString file = Write(tcx ? QStringLiteral("alb.tcx") : QStringLiteral("alb.crs"),
                               CourseFile("<Name><![CDATA[Alb & Tal]]></Name>", coursePoints, tcx));
    listed_.clear();
    ASSERT_TRUE(ImportFile(file));
    EXPECT_EQ(lastKind_, tcx ? ImportKind::Tcx : ImportKind::Crs);
    ASSERT_EQ(listed_.size(), 1);
    EXPECT_TRUE(listed_.first().startsWith(QStringLiteral("Alb & Tal ("))) << listed_.first().toStdString();
    EXPECT_EQ(LastSample, 2);
    EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Alb & Tal"));
    EXPECT_EQ(CommentLines, (QStringList{"Garmin CRS/TCX Course Import", "Course: Alb & Tal"}));
    // A ";" in a point's name is a "," in its marker.
    EXPECT_EQ(Comments(), (QMap<int, QString>{{1, QString::fromUtf8("Pass, H\xC3\xB6he > 900 (10:05:00)")},
                                              {2, QString::fromUtf8("H\xC3\xBCtte <Rast> & Bank (10:20:00)")}}));
  }
}

// ---- KML ---------------------------------------------------------------------------------------

TEST_F(ImportCdataNamesTest, AOneLineKmlTakesItsNameFromTheSection) {
  const QString file = Write(
      QStringLiteral("kapelle.kml"),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>"
      "<name><![CDATA[Wurmlinger Kapelle <Rundweg>]]></name><Placemark><name><![CDATA[Weg]]></name>"
      "<description><![CDATA[<p>Sch\xC3\xB6n</p><br><br>]]></description><LineString><coordinates>"
      "9.25,48.5,400 9.5,48.75,450 9.75,49,500 10,49.25,550</coordinates></LineString></Placemark></Document></kml>");
  ASSERT_TRUE(ImportFile(file));
  EXPECT_EQ(lastKind_, ImportKind::Kml);
  EXPECT_EQ(LastSample, 3);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Wurmlinger Kapelle <Rundweg>"));
  EXPECT_EQ(Recording->Altitude[3], 550);
}

// ---- Every reader's names, with and without sections -------------------------------------------

// How a name element is written: its value as it stands between the tags.
struct Layout {
  const char* label;
  QByteArray value;
  const char* text;         // the name as read
  const char* decodedText;  // ... by a reader that decodes entities outside sections
};

// Where a reader puts the name it reads.
struct Reader {
  const char* label;
  const char* fileName;
  std::function<QByteArray(const QByteArray& nameElement)> file;
  std::function<QString(const ImportCdataNamesTest&)> name;
  bool decodesEntities;
  const char* tag;
  bool marker = false;  // a ";" in the name is a "," in its marker
};

TEST_F(ImportCdataNamesTest, EveryReaderTakesItsNamesAlike) {
  const Layout layouts[] = {
      // As the readers always took a name.
      {"plain", "Berg &amp; Tal", "Berg &amp; Tal", "Berg & Tal"},
      {"section", "<![CDATA[Berg &amp; Tal <1>]]>", "Berg &amp; Tal <1>", "Berg &amp; Tal <1>"},
      {"section holding tags", "<![CDATA[Rhein><Main]]>", "Rhein><Main", "Rhein><Main"},
      // As the program's GPX export writes a name holding markup.
      {"own line", "\n      Berg &amp; Tal\n    ", "Berg &amp; Tal", "Berg & Tal"},
      {"section on its own line", "\n      <![CDATA[Weg <b>]]>\n    ", "Weg <b>", "Weg <b>"},
  };
  const Reader readers[] = {
      {"GPX track", "t.gpx", [](const QByteArray& name) { return PhoneGpx(GpxTrack(name, 3)); },
       [](const ImportCdataNamesTest&) { return RecordingInfo->TourName; }, true, "name"},
      {"GPX waypoint", "w.gpx",
       [](const QByteArray& name) {
         return PhoneGpx("  <wpt lat=\"48.501000\" lon=\"9.050000\">" + name + "</wpt>\n" +
                         GpxTrack("<name>Runde</name>", 3));
       },
       [](const ImportCdataNamesTest& t) { return t.Comments().value(1); }, true, "name"},
      {"course", "c.crs",
       [](const QByteArray& name) { return CourseFile(name, {CoursePoint("<Name>P</Name>", "10:05:00")}, false); },
       [](const ImportCdataNamesTest&) { return RecordingInfo->TourName; }, true, "Name"},
      {"course point", "p.crs",
       [](const QByteArray& name) { return CourseFile("<Name>Runde</Name>", {CoursePoint(name, "10:05:00")}, false); },
       [](const ImportCdataNamesTest& t) { return t.Comments().value(1).chopped(11); }, false, "Name", true},
      {"KML", "k.kml",
       [](const QByteArray& name) {
         return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml>\n<Document>\n" + name +
                "\n<Placemark>\n<LineString>\n<coordinates>\n9.25,48.5,400\n9.5,48.75,450\n</coordinates>\n"
                "</LineString>\n</Placemark>\n</Document>\n</kml>\n";
       },
       [](const ImportCdataNamesTest&) { return RecordingInfo->TourName; }, false, "name"},
  };
  for (const Reader& reader : readers) {
    for (const Layout& layout : layouts) {
      SCOPED_TRACE(std::string(reader.label) + ", " + layout.label);
      const QByteArray tag(reader.tag);
      const QByteArray element = "<" + tag + ">" + layout.value + "</" + tag + ">";
      ASSERT_TRUE(ImportFile(Write(QString::fromLatin1(reader.fileName), reader.file(element))));
      QString expected = QString::fromUtf8(reader.decodesEntities ? layout.decodedText : layout.text);
      if (reader.marker) expected.replace(u';', u',');
      EXPECT_EQ(reader.name(*this), expected);
    }
  }
}

}  // namespace
