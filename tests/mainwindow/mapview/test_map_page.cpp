// The map view's Leaflet page: its text line by line, the escaping of the
// recording's texts, the bounds of the sample indices, the page file's life
// and the page running in the embedded browser (offscreen, no network).
#include "mainwindow/export/html_map_block.h"
#include "mainwindow/mapview/browser_host.h"
#include "mainwindow/mapview/gps_view_page.h"
#include "mainwindow/mapview/map_page.h"
#include "mainwindow/mapview/map_page_loader.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/track_points.h"
#include "platform/format_settings.h"
#include "support/empty_recording_test.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>
#include <QtTest/QTest>

#include <memory>
#include <optional>
#include "support/test_paths.h"

namespace {

// Stands in the expected text of the page. The tests on the page's text compare strings and load
// nothing, so this folder need not exist; the browser tests that run the map put the result of
// EnsureMapLibrary in its place.
const QString kBase = QStringLiteral("file:///opt/trailvex/maplib");

// Brings CR LF down to LF and drops one final line end, so a file that ends in a newline gives no
// extra empty line and compares with BuildMapPage's list. A file that cannot be opened gives an
// empty list, which the caller has to check.
QStringList ReadLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(file.readAll());
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text.split(QLatin1Char('\n'));
}

// The prefix is tested on the trimmed line, but the line is returned with its indentation. That is
// why the expected lists carry leading spaces, such as "  createMarker(", while the prefix does
// not.
QStringList LinesStartingWith(const QStringList& page, const QString& prefix) {
  QStringList found;
  for (const QString& line : page)
    if (line.trimmed().startsWith(prefix)) found << line;
  return found;
}

// Fills the recording of the base fixture with a three-point ride and hands out matching page
// input. Sample 1 differs from its neighbours on purpose, so that tests can see which parts of a
// lap popup depend on the values.
class MapPageTest : public EmptyRecordingTest {
 protected:
  // The base set-up comes first, since the lines after it write into the recording.
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    // M1: three points on samples 0..2; a comment on sample 1.
    const double distance[] = {0.0, 27.8, 55.6};
    // Plain values for all three samples: 500 to 502 m, 20 km/h, pulse 120, 12 °C and times
    // 10:00:00 to 10:02:00. Sample 2 keeps them, so a comment there gives a popup with every part.
    for (int i = 0; i < 3; ++i) {
      Recording->Distance[i] = distance[i];
      Recording->Altitude[i] = 500 + i;
      Recording->Speed[i] = 20.0;
      Recording->HeartRate[i] = 120;
      Recording->Temperature[i] = 12.0;
      Recording->TimeText[i] = QStringLiteral("10:0%1:00").arg(i);
    }
    Recording->Comment[1] = QStringLiteral("Pass");
    Recording->TimeText[1] = QStringLiteral("10:15:00");
    Recording->Altitude[1] = 800;
    // Speed 0, pulse 0 and -40 °C are values the popup leaves out: the createLap line expected for
    // M1 goes from the altitude straight to the place. A test that needs one of these parts sets
    // its own value on sample 1.
    Recording->Speed[1] = 0;
    Recording->HeartRate[1] = 0;
    Recording->Temperature[1] = -40.0;
    // The index of the last sample, not a count: 2 means samples 0, 1 and 2.
    LastSample = 2;
  }

  // Each call gives a new input, so a test can change one field without touching the next. Changes
  // to the recording itself are made through the fixture's Recording. A track point is one text,
  // latitude before longitude, split by a semicolon and written with a decimal point.
  MapPageInput M1() const {
    MapPageInput input;
    input.TrackPoints = {QStringLiteral("48.00000000;11.50000000"), QStringLiteral("48.50000000;11.75000000"),
                         QStringLiteral("49.00000000;12.00000000")};
    input.Recording = Recording;
    input.LastSample = LastSample;
    input.Date = QStringLiteral("12.05.2024");
    input.MapIndex = 0;
    // Bit 0 turns the comment markers on; CommentMarkers shows that the value 2 gives none.
    input.MapMarkerFlags = 1;
    input.LibraryBaseUrl = kBase;
    return input;
  }
};

// The lines are compared one by one and the test stops at the first that differs, with its number
// counted from 1 as an editor does. The sizes are compared last, so a page that is merely longer
// or shorter than the fixture fails too.
TEST_F(MapPageTest, M1MatchesTheGoldenPage) {
  const QStringList golden = ReadLines((TestFixtureDir() + QStringLiteral("/map_page/m1.html")));
  ASSERT_FALSE(golden.isEmpty());
  const QStringList page = BuildMapPage(M1());
  // Runs to the shorter of the two lists, so that neither is read past its end.
  for (int i = 0; i < qMin(golden.size(), page.size()); ++i)
    ASSERT_EQ(page[i].toStdString(), golden[i].toStdString()) << "line " << i + 1;
  EXPECT_EQ(page.size(), golden.size());
}

TEST_F(MapPageTest, M1KeyLines) {
  const QStringList page = BuildMapPage(M1());
  EXPECT_EQ(page.mid(0, 3), (QStringList{"<!DOCTYPE html>", "<html>", "<head>"}));
  // The page ends in eight fixed lines: these five, the tile notice, and the two closing tags. A
  // new line at the end of the body shifts the counts used here and in the two checks on the
  // notice and the closing tags.
  EXPECT_EQ(page.mid(page.size() - 8, 5),
            (QStringList{"<body style=\"margin:0\">", "<input type=\"hidden\" id=\"result\" value=\"\">",
                         "<input type=\"hidden\" id=\"result2\" value=\"\">",
                         "<input type=\"hidden\" size=\"55\" id=\"resindex\" value=\"\">", "<div id=\"map\"></div>"}));
  // The scale in metres and kilometres only (no feet line under the metric one).
  EXPECT_TRUE(page.contains(QStringLiteral("  L.control.scale({imperial: false}).addTo(map);")));
  EXPECT_FALSE(page.join(QLatin1Char('\n')).contains(QStringLiteral("L.control.scale()")));
  // The notice for a map whose tiles cannot be loaded, hidden until a tile fails.
  EXPECT_TRUE(page[page.size() - 3].startsWith(QStringLiteral("<div id=\"tilenotice\" style=\"display:none;")));
  EXPECT_EQ(page.mid(page.size() - 2), (QStringList{"</body>", "</html>"}));
  EXPECT_TRUE(page.contains(QStringLiteral("      <link rel=\"stylesheet\" href=\"") + kBase +
                            QStringLiteral("/leaflet@") + QLatin1String(kLeafletVersion) +
                            QStringLiteral("/dist/leaflet.css\" />")));
  EXPECT_TRUE(page.contains(QStringLiteral(" <script src=\"") + kBase + QStringLiteral("/leaflet@") +
                            QLatin1String(kLeafletVersion) + QStringLiteral("/dist/leaflet.js\"></script>")));

  // The lines after the layer's first line are checked by position, so the index must be found
  // before it is used.
  const int server2 = page.indexOf(
      QStringLiteral("   cServer2 = new L.tileLayer('http://{s}.tile.opentopomap.org/{z}/{x}/{y}.png', {"));
  ASSERT_GE(server2, 0);
  EXPECT_EQ(page[server2 + 1], QStringLiteral("    subdomains: 'abc',"));
  EXPECT_EQ(page[server2 + 2], QStringLiteral("    maxZoom: 17,"));
  EXPECT_TRUE(LinesStartingWith(page, QStringLiteral("minZoom")).isEmpty());
  EXPECT_FALSE(page.join(QLatin1Char('\n')).contains(QStringLiteral("minZoom")));

  EXPECT_TRUE(page.contains(QStringLiteral(
      " \tmap = L.map('map', {touchZoom: true, zoomControl: true, keyboard: false, center: new L.LatLng(48.00000000, "
      "11.50000000), zoom: 12, layers: [cServer0]});")));
  // The last argument is the distance on the sample of that point: 0.00 for the start and
  // Distance[2] = 55.6, written 55.60, for the end.
  EXPECT_EQ(LinesStartingWith(page, QStringLiteral("createMarker(")),
            (QStringList{"  createMarker(48.00000000, 11.50000000, \"<font face=Arial><b>Start</b></font>\", 0.00);",
                         "  createMarker(49.00000000, 12.00000000, \"<font face=Arial><b>End</b></font>\", 55.60);"}));
  // One comment on sample 1 gives one lap line, placed on track point 1. Its popup joins the
  // comment, time with date, distance, altitude and place; the distance is repeated as the last
  // argument.
  EXPECT_EQ(LinesStartingWith(page, QStringLiteral("createLap(")),
            QStringList{QStringLiteral(
                "createLap(48.50000000, 11.75000000, \"TSym_256.png\", \"<b>Pass</b><br><b>Zeit: </b>10:15:00 "
                "12.05.2024<br><b>Distanz: </b>27.80 km<br><b>H&ouml;he: </b>800 m<br><b>Ort: </b>N48.500000 "
                "E11.750000\", 27.80);")});
  EXPECT_EQ(LinesStartingWith(page, QStringLiteral("pdata.push(")),
            (QStringList{"  pdata.push({lat: 48.00000000, lng: 11.50000000});",
                         "  pdata.push({lat: 48.50000000, lng: 11.75000000});",
                         "  pdata.push({lat: 49.00000000, lng: 12.00000000});"}));
  const int polyline = page.indexOf(QStringLiteral("  points = L.polyline(["));
  ASSERT_GE(polyline, 0);
  // Commas stand between the points and not after the last one, so the third line ends without
  // one.
  EXPECT_EQ(
      page.mid(polyline + 1, 5),
      (QStringList{"   [48.00000000, 11.50000000],", "   [48.50000000, 11.75000000],", "   [49.00000000, 12.00000000]",
                   " ],  {color: '#0000FF', weight: '5', opacity: 0.5, noClip: true}).addTo(map);",
                   "  var popup = L.popup();"}));
  // The track is fitted after the controls are placed, clear of them and of the notice.
  const int scale = page.indexOf(QStringLiteral("  L.control.scale({imperial: false}).addTo(map);"));
  ASSERT_GE(scale, 0);
  EXPECT_EQ(page[scale + 1], QStringLiteral("  fitTrack();"));
  EXPECT_FALSE(page.join(QLatin1Char('\n')).contains(QStringLiteral("map.fitBounds(points.getBounds());")));
}

TEST_F(MapPageTest, NumbersUseADecimalPointWhateverTheProgramSeparator) {
  // A precondition: were the program's separator a point already, the checks below would pass
  // without showing anything.
  ASSERT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
  // The fixture's -40 °C and speed 0 would keep both parts out of the popup, so there would be no
  // number to look at.
  Recording->Temperature[1] = 7.5;
  Recording->Speed[1] = 12.25;
  const QString page = BuildMapPage(M1()).join(QLatin1Char('\n'));
  EXPECT_TRUE(page.contains(QStringLiteral("<br><b>Speed: </b>12.25 km/h")));
  EXPECT_TRUE(page.contains(QStringLiteral("<br><b>Temperatur: </b>7.5 °C")));
  EXPECT_TRUE(page.contains(QStringLiteral("opacity: 0.5,")));
  // Building a page must leave the program's separator as it was, since other output relies on it.
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

// One row of the table in CommentMarkers. The rows are filled by position, so the order of the
// fields matters; the name appears in the message when a row fails.
struct CommentCase {
  const char* name;
  unsigned flags;
  int commentSample;
  QStringList points;
  QStringList expectedLaps;
};

// Shows where a comment becomes a lap marker: bit 0 must be set, sample 0 gives none, and the last
// sample does give one. In the south and west the createLap coordinates keep their minus signs,
// while the popup writes S33.600000 W70.300000.
TEST_F(MapPageTest, CommentMarkers) {
  const QStringList m1 = M1().TrackPoints;
  const QStringList southWest = {"-33.50000000;-70.25000000", "-33.60000000;-70.30000000", "-33.70000000;-70.35000000"};
  const CommentCase cases[] = {
      {"flags without bit 0", 2, 1, m1, {}},
      {"comment on sample 0", 1, 0, m1, {}},
      {"comment on the last sample",
       1,
       2,
       m1,
       {"createLap(49.00000000, 12.00000000, \"TSym_256.png\", \"<b>Pass</b><br><b>Zeit: </b>10:02:00 "
        "12.05.2024<br><b>Distanz: </b>55.60 km<br><b>H&ouml;he: </b>502 m<br><b>Speed: </b>20.00 km/h<br><b>Puls: "
        "</b>120 P/Min<br><b>Temperatur: </b>12.0 °C<br><b>Ort: </b>N49.000000 E12.000000\", 55.60);"}},
      {"south and west",
       1,
       1,
       southWest,
       {"createLap(-33.60000000, -70.30000000, \"TSym_256.png\", \"<b>Pass</b><br><b>Zeit: </b>10:15:00 "
        "12.05.2024<br><b>Distanz: </b>27.80 km<br><b>H&ouml;he: </b>800 m<br><b>Ort: </b>S33.600000 W70.300000\", "
        "27.80);"}},
  };
  for (const CommentCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one recording. Without clearing, the comment of an earlier row would stay and
    // add a second lap line to the next.
    for (int i = 0; i <= 2; ++i) Recording->Comment[i].clear();
    Recording->Comment[c.commentSample] = QStringLiteral("Pass");
    MapPageInput input = M1();
    input.MapMarkerFlags = c.flags;
    input.TrackPoints = c.points;
    EXPECT_EQ(LinesStartingWith(BuildMapPage(input), QStringLiteral("createLap(")), c.expectedLaps);
  }
}

// With no time the label and the date go too, but the line break after them stays. That is why two
// breaks stand between the comment and the distance.
TEST_F(MapPageTest, AnEmptyTimeTextDropsTheTimePart) {
  Recording->TimeText[1].clear();
  const QStringList laps = LinesStartingWith(BuildMapPage(M1()), QStringLiteral("createLap("));
  ASSERT_EQ(laps.size(), 1);
  EXPECT_TRUE(laps[0].contains(QStringLiteral("\"<b>Pass</b><br><br><b>Distanz: </b>27.80 km")));
}

// A text passes two layers, HTML and then a script string. Markup and quotes become entities and a
// newline becomes a break tag; a backslash is doubled for the script, so four in this C++ literal
// are two in the page and one in the popup.
TEST_F(MapPageTest, CommentsAndDateAreEscapedForHtmlAndScript) {
  Recording->Comment[1] = QStringLiteral("Say \"hi\" <b>x</b>\nline 2 </script><script>alert(1)</script> back\\slash");
  MapPageInput input = M1();
  // The date goes into the same popup string as the comment, so it needs the same escaping.
  input.Date = QStringLiteral("<i>12.05.2024</i>");
  const QStringList page = BuildMapPage(input);
  const QStringList laps = LinesStartingWith(page, QStringLiteral("createLap("));
  ASSERT_EQ(laps.size(), 1);
  EXPECT_TRUE(laps[0].startsWith(QStringLiteral(
      "createLap(48.50000000, 11.75000000, \"TSym_256.png\", \"<b>Say &quot;hi&quot; &lt;b&gt;x&lt;/b&gt;<br>line 2 "
      "&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt; back\\\\slash</b><br><b>Zeit: </b>10:15:00 "
      "&lt;i&gt;12.05.2024&lt;/i&gt;<br>")))
      << laps[0].toStdString();
  // The call still ends in its own quote, bracket and semicolon, so nothing in the comment closed
  // the string early.
  EXPECT_TRUE(laps[0].endsWith(QStringLiteral("\", 27.80);")));
  // The only script end is the page's own.
  EXPECT_EQ(page.join(QLatin1Char('\n')).count(QStringLiteral("</script>")), 2);  // library tag and the page script
}

TEST_F(MapPageTest, AnEmptyTrackGivesAPageWithoutTrackOrMarkers) {
  MapPageInput input = M1();
  input.TrackPoints.clear();
  const QStringList page = BuildMapPage(input);
  const QString text = page.join(QLatin1Char('\n'));
  // This text would appear if the missing first point were put into the centre as two empty
  // fields, and the script would no longer parse. The centre falls back to 0, 0 at zoom 1 instead.
  EXPECT_FALSE(text.contains(QStringLiteral("LatLng(, ")));
  EXPECT_TRUE(text.contains(QStringLiteral("center: new L.LatLng(0, 0), zoom: 1, layers: [cServer0]")));
  EXPECT_TRUE(LinesStartingWith(page, QStringLiteral("createMarker(")).isEmpty());
  EXPECT_TRUE(LinesStartingWith(page, QStringLiteral("createLap(")).isEmpty());
  EXPECT_TRUE(LinesStartingWith(page, QStringLiteral("pdata.push(")).isEmpty());
  const int polyline = page.indexOf(QStringLiteral("  points = L.polyline(["));
  ASSERT_GE(polyline, 0);
  // The closing line follows the opening one at once: the point list is empty but still well
  // formed, so the variable points exists for the rest of the script.
  EXPECT_EQ(page[polyline + 1],
            QStringLiteral(" ],  {color: '#0000FF', weight: '5', opacity: 0.5, noClip: true}).addTo(map);"));
  // An empty polyline has no bounds: the fit checks for points itself.
  EXPECT_FALSE(page.contains(QStringLiteral("  fitTrack();")));
  EXPECT_TRUE(
      page.contains(QStringLiteral("    if (!map || !points.getLatLngs || points.getLatLngs().length == 0) return;")));
}

TEST_F(MapPageTest, PointsBeyondTheRecordingReadItsLastSample) {
  // A KMZ track with more points than the recording has samples, even more
  // than the sample arrays hold.
  Recording->Comment[2] = QStringLiteral("Gipfel");
  MapPageInput input = M1();
  // Starts at 3 because M1 already has points 0 to 2, which makes SampleArraySize + 10 points in
  // all.
  for (int i = 3; i < SampleArraySize + 10; ++i) input.TrackPoints << QStringLiteral("49.10000000;12.10000000");
  const QStringList page = BuildMapPage(input);
  // The end marker stands on the last track point but takes its distance from sample 2, which
  // gives 55.60. With value(1) a missing second line reads as an empty text and fails the
  // comparison instead of stopping the program.
  EXPECT_EQ(LinesStartingWith(page, QStringLiteral("createMarker(")).value(1),
            QStringLiteral("  createMarker(49.10000000, 12.10000000, \"<font face=Arial><b>End</b></font>\", 55.60);"));
  const QStringList laps = LinesStartingWith(page, QStringLiteral("createLap("));
  // One lap for sample 1 and one for sample 2. The many points past the recording do not repeat
  // the comment of its last sample.
  ASSERT_EQ(laps.size(), 2);
  EXPECT_TRUE(laps[1].contains(QStringLiteral("<b>Gipfel</b>")));
  EXPECT_EQ(LinesStartingWith(page, QStringLiteral("pdata.push(")).size(), SampleArraySize + 10);
}

// The points alone still give the markers, the track and pdata. What comes from the samples is
// left out or, for the end marker's distance, written as 0.00.
TEST_F(MapPageTest, WithoutARecordingTheTrackHasNoCommentsAndNoDistances) {
  MapPageInput input = M1();
  input.Recording = nullptr;
  const QStringList page = BuildMapPage(input);
  EXPECT_TRUE(LinesStartingWith(page, QStringLiteral("createLap(")).isEmpty());
  EXPECT_EQ(LinesStartingWith(page, QStringLiteral("createMarker(")).value(1),
            QStringLiteral("  createMarker(49.00000000, 12.00000000, \"<font face=Arial><b>End</b></font>\", 0.00);"));
  EXPECT_EQ(LinesStartingWith(page, QStringLiteral("pdata.push(")).size(), 3);
}

TEST_F(MapPageTest, PointLinesThatAreNoNumbersStayOutOfTheScript) {
  MapPageInput input = M1();
  // Splitting at the semicolons gives "48.5)" and "alert(1)" as the first two fields. Neither is a
  // number, so both coordinates become null and none of the text reaches the script.
  input.TrackPoints[1] = QStringLiteral("48.5);alert(1);//;11.75");
  const QStringList page = BuildMapPage(input);
  EXPECT_FALSE(page.join(QLatin1Char('\n')).contains(QStringLiteral("alert(1)")));
  EXPECT_TRUE(page.contains(QStringLiteral("  pdata.push({lat: null, lng: null});")));
  // The comment on sample 1 belongs to this point, and without coordinates there is no place for
  // its marker.
  EXPECT_TRUE(LinesStartingWith(page, QStringLiteral("createLap(")).isEmpty());
}

TEST_F(MapPageTest, LayerChoiceAndItsReadBack) {
  MapPageInput input = M1();
  input.MapIndex = 2;
  EXPECT_TRUE(BuildMapPage(input).join(QLatin1Char('\n')).contains(QStringLiteral("zoom: 12, layers: [cServer2]});")));
  // An index past the last layer ends at layer 2, so the script never names a layer variable that
  // it does not define.
  input.MapIndex = 7;
  EXPECT_TRUE(BuildMapPage(input).join(QLatin1Char('\n')).contains(QStringLiteral("zoom: 12, layers: [cServer2]});")));

  // A number out of range moves to the nearest end: "5" gives 2 and "-1" gives 0. Text that is no
  // number keeps the previous choice, as "abc" does with 2. Blanks around a number do no harm.
  struct {
    const char* text;
    int previous;
    int expected;
  } const cases[] = {{"0", 2, 0},  {"1", 0, 1}, {"2", 0, 2},   {"5", 0, 2},
                     {"-1", 1, 0}, {"", 1, 1},  {"abc", 2, 2}, {" 1 ", 0, 1}};
  for (const auto& c : cases) EXPECT_EQ(ParseMapMode(QString::fromLatin1(c.text), c.previous), c.expected) << c.text;
}

TEST_F(MapPageTest, ScriptCalls) {
  EXPECT_EQ(MoveMarkerCall(QStringLiteral("48.50000000;11.75000000")),
            QStringLiteral("createMarkerLL(\"48.50000000\", \"11.75000000\")"));
  // Fields that are no numbers are not passed into the page.
  EXPECT_EQ(MoveMarkerCall(QStringLiteral("48.5\");x(\";1")), QStringLiteral("createMarkerLL(\"\", \"\")"));
  // Each field is judged by itself: the latitude stays and the bad longitude becomes an empty
  // text.
  EXPECT_EQ(MoveMarkerCall(QStringLiteral("-33.5;1\")")), QStringLiteral("createMarkerLL(\"-33.5\", \"\")"));
  EXPECT_EQ(SetMyMapCall(), QStringLiteral("SetMyMap()"));
  EXPECT_EQ(ZoomInCall(), QStringLiteral("map.zoomIn()"));
  EXPECT_EQ(ZoomOutCall(), QStringLiteral("map.zoomOut()"));
  EXPECT_EQ(DeleteMarkerCall(), QStringLiteral("deleteMarkerP()"));
  EXPECT_EQ(GetMapModeCall(), QStringLiteral("getMapMode()"));
  EXPECT_EQ(MapPagePlaybackStep, 5);
}

TEST_F(MapPageTest, FileBytesAreUtf8WithCrLf) {
  Recording->Comment[1] = QStringLiteral("Hütte");
  // The fixture's -40 °C is left out of the popup; 3.0 brings in the degree sign that is checked
  // below.
  Recording->Temperature[1] = 3.0;
  const QByteArray bytes = MapPageBytes(BuildMapPage(M1()));
  EXPECT_TRUE(bytes.contains("<b>H\xC3\xBCtte</b>"));
  // The literal is split after \xB0 because C is a hex digit: written together, the compiler would
  // read \xB0C as one escape.
  EXPECT_TRUE(
      bytes.contains("3.0 \xC2\xB0"
                     "C"));
  EXPECT_TRUE(bytes.startsWith("<!DOCTYPE html>\r\n<html>\r\n"));
  EXPECT_TRUE(bytes.endsWith("</html>\r\n"));
  // With every CR LF pair taken out, a newline still found would be one without its CR. The work
  // is done on a copy because replace changes the array it is called on.
  EXPECT_FALSE(QByteArray(bytes).replace("\r\n", "").contains('\n'));
}

// AddPoint takes the longitude first, while the texts it leads to have the latitude first. The
// values are exact as floats, so the eight decimals show no rounding.
TEST_F(MapPageTest, PainterPointsWithADecimalPoint) {
  TGPSPoints painter;
  painter.AddPoint(100, false, 11.5f, 48.0f);
  painter.AddPoint(100, false, -70.25f, -33.5f);
  // The first argument names the KMZ file; with an empty name the points come from the painter.
  const QStringList points = CollectMapTrackPoints(QString(), painter);
  EXPECT_EQ(points, (QStringList{"48.00000000;11.50000000", "-33.50000000;-70.25000000"}));
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
  // Twice in a row gives the same list.
  EXPECT_EQ(CollectMapTrackPoints(QString(), painter), points);
  // The ride's base name is kept, blank included, with the KMZ folder before it and the extension
  // replaced. Without a KMZ folder there is no file name at all.
  EXPECT_EQ(MapKmzFileFor(QStringLiteral("/data/kmz"), QStringLiteral("/tours/Ride 1.kvq")),
            QStringLiteral("/data/kmz/Ride 1.kmz"));
  EXPECT_TRUE(MapKmzFileFor(QString(), QStringLiteral("/tours/Ride 1.kvq")).isEmpty());
}

// ---- In the embedded browser -------------------------------------------

class MapPageBrowserTest : public MapPageTest {
 protected:
  // Every test gets its own view and temporary folder. The host policy is applied before a page is
  // loaded, and HostPolicy checks what it left on the view.
  void SetUp() override {
    MapPageTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    view_ = std::make_unique<QWebEngineView>();
    ApplyBrowserHostPolicy(*view_);
    view_->resize(640, 480);
    view_->show();
  }
  void TearDown() override {
    // The view goes before the base fixture and while the temporary folder still exists, since its
    // page file lies there and is removed with it. A test may have reset the view already; a
    // second reset does nothing.
    view_.reset();
    MapPageTest::TearDown();
  }

  // Just a path: the fixture does not create the folder, so loading a page has to.
  QString Temp() const { return dir_.filePath(QStringLiteral("temp")); }

  // Runs a script in the page and waits for its result as text, which is why most callers wrap
  // numbers and truth values in String(). A failed run is recorded and the text stays empty, so
  // the test goes on; a function that returns a value cannot use ASSERT.
  QString Js(const QString& script) {
    QString value;
    EXPECT_TRUE(RunPageScriptAndWait(*view_, script, &value, 10000)) << script.toStdString();
    return value;
  }

  QTemporaryDir dir_;
  std::unique_ptr<QWebEngineView> view_;
};

TEST_F(MapPageBrowserTest, ThePageRunsWithTheBundledLibrary) {
  QString error;
  MapPageInput input = M1();
  // Differs from the 0 given to ParseMapMode as the previous mode further down, so a result of 2
  // can only have come from the page.
  input.MapIndex = 2;
  input.LibraryBaseUrl = EnsureMapLibrary(dir_.path(), &error);
  ASSERT_FALSE(input.LibraryBaseUrl.isEmpty()) << error.toStdString();
  EXPECT_TRUE(
      QFileInfo(dir_.filePath(QStringLiteral("maplib/leaflet@%1/dist/leaflet.js").arg(QLatin1String(kLeafletVersion))))
          .isFile());
  EXPECT_TRUE(
      QFileInfo(
          dir_.filePath(QStringLiteral("maplib/leaflet@%1/dist/images/layers.png").arg(QLatin1String(kLeafletVersion))))
          .isFile());

  // While the browser finishes loading, the page file lies in the temporary
  // folder with the page's bytes.
  const QStringList lines = BuildMapPage(input);
  QByteArray whileLoading;
  // Reads the file at the moment the browser reports the end of loading, before LoadMapPage has
  // returned. If the load fails or the file is missing, the bytes stay empty and the comparison
  // below fails.
  QObject::connect(view_->page(), &QWebEnginePage::loadFinished, view_.get(), [&](bool ok) {
    QFile file(MapPageFileName(Temp()));
    if (ok && file.open(QIODevice::ReadOnly)) whileLoading = file.readAll();
  });
  ASSERT_EQ(LoadMapPage(*view_, Temp(), lines, 30000, &error), MapPageLoadResult::Loaded) << error.toStdString();
  EXPECT_EQ(whileLoading, MapPageBytes(lines));
  EXPECT_EQ(view_->url(), QUrl::fromLocalFile(MapPageFileName(Temp())));
  EXPECT_EQ(view_->title(), QStringLiteral("GPS Track generated by Trailvex"));

  EXPECT_EQ(Js(QStringLiteral("typeof L")), QStringLiteral("object"));
  EXPECT_EQ(Js(QStringLiteral("String(points.getLatLngs().length)")), QStringLiteral("3"));
  EXPECT_EQ(Js(QStringLiteral("String(laps.length)")), QStringLiteral("1"));
  EXPECT_EQ(Js(QStringLiteral("String(pdata.length)")), QStringLiteral("3"));
  EXPECT_EQ(Js(QStringLiteral("typeof map.getZoom()")), QStringLiteral("number"));

  // The mode comes back in two steps: the call makes the page write it into the hidden field
  // "result", and the field is then read. Reading without the call would find the field's empty
  // start value.
  Js(GetMapModeCall());
  QString mode;
  ASSERT_TRUE(ReadHiddenInputValue(*view_, QStringLiteral("result"), &mode));
  EXPECT_EQ(ParseMapMode(mode, 0), 2);

  Js(MoveMarkerCall(QStringLiteral("48.5;11.75")));
  EXPECT_EQ(Js(QStringLiteral("String(markerGlobal !== null)")), QStringLiteral("true"));
  Js(DeleteMarkerCall());
  EXPECT_EQ(Js(QStringLiteral("String(markerGlobal === null)")), QStringLiteral("true"));
  // Again, without a marker: no error.
  EXPECT_EQ(Js(QStringLiteral("(function(){try{deleteMarkerP();return 'ok';}catch(e){return 'error';}})()")),
            QStringLiteral("ok"));
}

TEST_F(MapPageBrowserTest, ACommentWithMarkupShowsAsWrittenInItsPopup) {
  // If the browser ran this script element, window.hacked would be defined, which the test asks
  // for below.
  Recording->Comment[1] = QStringLiteral("Say \"hi\" <b>x</b>\n</script><script>window.hacked=1</script>");
  QString error;
  MapPageInput input = M1();
  input.LibraryBaseUrl = EnsureMapLibrary(dir_.path(), &error);
  ASSERT_EQ(LoadMapPage(*view_, Temp(), BuildMapPage(input), 30000, &error), MapPageLoadResult::Loaded)
      << error.toStdString();
  EXPECT_EQ(Js(QStringLiteral("String(laps.length)")), QStringLiteral("1"));
  EXPECT_EQ(Js(QStringLiteral("typeof window.hacked")), QStringLiteral("undefined"));
  // Puts the popup's HTML into an element outside the page and reads its text, so entities turn
  // back into characters. A break tag adds no text, so the comment's newline is gone and "Zeit: "
  // follows directly.
  const QString popup =
      Js(QStringLiteral("(function(){var d=document.createElement('div');d.innerHTML=laps[0].getPopup().getContent();"
                        "return d.textContent;})()"));
  EXPECT_TRUE(popup.startsWith(QStringLiteral("Say \"hi\" <b>x</b></script><script>window.hacked=1</script>Zeit: ")))
      << popup.toStdString();
}

TEST_F(MapPageBrowserTest, WithoutTilesThePageSaysSoAndKeepsTrackAndMarkers) {
  QString error;
  MapPageInput input = M1();
  input.LibraryBaseUrl = EnsureMapLibrary(dir_.path(), &error);
  // Servers nobody answers on, as on a computer without a network.
  for (MapServer& server : input.Servers) server.UrlTemplate = QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png");
  input.IconBaseUrl = QStringLiteral("http://127.0.0.1:9");
  ASSERT_EQ(LoadMapPage(*view_, Temp(), BuildMapPage(input), 30000, &error), MapPageLoadResult::Loaded)
      << error.toStdString();
  const QString notice = QStringLiteral("getComputedStyle(document.getElementById('tilenotice')).display");
  // One clock bounds all the waits of this test together, at 240000 ms or four minutes; a wait
  // that runs out is caught by the check after it.
  QElapsedTimer bound;
  bound.start();
  while (Js(notice) != QStringLiteral("block") && bound.elapsed() < 240000) QTest::qWait(50);
  EXPECT_EQ(Js(notice), QStringLiteral("block"));
  EXPECT_TRUE(Js(QStringLiteral("document.getElementById('tilenotice').innerText"))
                  .startsWith(QStringLiteral("Die Kartenkacheln können nicht geladen werden")));
  // The track is drawn, and the start, end and lap markers stand in as
  // circles for their missing pictures.
  EXPECT_EQ(Js(QStringLiteral("String(points.getLatLngs().length)")), QStringLiteral("3"));
  // Counts the vector shapes Leaflet draws: the track line and one circle each for start, end and
  // lap make four. The circles appear once a picture has failed to load, hence the wait.
  while (Js(QStringLiteral("String(document.querySelectorAll('path.leaflet-interactive').length)")).toInt() < 4 &&
         bound.elapsed() < 240000)
    QTest::qWait(50);
  EXPECT_EQ(Js(QStringLiteral("String(document.querySelectorAll('path.leaflet-interactive').length)")),
            QStringLiteral("4"));

  // The playback's moving marker stands in as a circle too, follows each
  // step and goes with the playback's end.
  const QString circles = QStringLiteral("String(document.querySelectorAll('path.leaflet-interactive').length)");
  Js(MoveMarkerCall(QStringLiteral("48.5;11.75")));
  while (Js(circles).toInt() < 5 && bound.elapsed() < 240000) QTest::qWait(50);
  EXPECT_EQ(Js(circles), QStringLiteral("5"));
  // The marker itself stays in the page but is hidden; the circle in its fallback field is what
  // shows.
  EXPECT_EQ(Js(QStringLiteral("getComputedStyle(markerGlobal.getElement()).display")), QStringLiteral("none"));
  // The second move must take the circle along with the marker, or it would stay at the first
  // point.
  Js(MoveMarkerCall(QStringLiteral("48.25;11.5")));
  EXPECT_EQ(Js(QStringLiteral("String(markerGlobal.fallback.getLatLng().lat)")), QStringLiteral("48.25"));
  EXPECT_EQ(Js(QStringLiteral("String(markerGlobal.fallback.getLatLng().lng)")), QStringLiteral("11.5"));
  // Back to four shapes: the circle has to go together with its marker.
  Js(DeleteMarkerCall());
  EXPECT_EQ(Js(circles), QStringLiteral("4"));
}

TEST_F(MapPageBrowserTest, WithoutTheLibraryThePageShowsTheMapError) {
  QString error;
  MapPageInput input = M1();
  input.LibraryBaseUrl = QUrl::fromLocalFile(dir_.filePath(QStringLiteral("missing"))).toString();
  // The page file itself loads, so the result is Loaded even though the library is missing. The
  // failure shows in the page, as the message in its body.
  ASSERT_EQ(LoadMapPage(*view_, Temp(), BuildMapPage(input), 30000, &error), MapPageLoadResult::Loaded)
      << error.toStdString();
  EXPECT_EQ(Js(QStringLiteral("typeof L")), QStringLiteral("undefined"));
  EXPECT_TRUE(Js(QStringLiteral("document.body.innerText")).contains(QStringLiteral("Leaflet Map Error!")));
}

TEST_F(MapPageBrowserTest, AnEmptyTrackLoadsTheMapWithoutErrors) {
  QString error;
  MapPageInput input = M1();
  input.TrackPoints.clear();
  input.LibraryBaseUrl = EnsureMapLibrary(dir_.path(), &error);
  ASSERT_EQ(LoadMapPage(*view_, Temp(), BuildMapPage(input), 30000, &error), MapPageLoadResult::Loaded)
      << error.toStdString();
  EXPECT_EQ(Js(QStringLiteral("String(map !== null && points.getLatLngs().length === 0)")), QStringLiteral("true"));
  // Calls the fit on a track without points, which has no bounds to fit. An exception would come
  // back as its text and show in the failure message.
  EXPECT_EQ(Js(QStringLiteral("(function(){try{SetMyMap();return 'ok';}catch(e){return String(e);}})()")),
            QStringLiteral("ok"));
}

TEST_F(MapPageBrowserTest, TheShownPageReloadsFromItsFileWhichGoesWithTheView) {
  QString error;
  MapPageInput input = M1();
  input.LibraryBaseUrl = EnsureMapLibrary(dir_.path(), &error);
  const QStringList lines = BuildMapPage(input);
  ASSERT_EQ(LoadMapPage(*view_, Temp(), lines, 30000, &error), MapPageLoadResult::Loaded) << error.toStdString();
  QFile file(MapPageFileName(Temp()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), MapPageBytes(lines));
  // Closed here because the second load further down writes the same file again.
  file.close();

  // The browser's own "Reload" finds the page again.
  std::optional<bool> reloaded;
  // Connected after the first load has ended, so the value comes from the reload. An empty value
  // means no answer yet, false a load that failed.
  QObject::connect(view_->page(), &QWebEnginePage::loadFinished, view_.get(), [&](bool ok) { reloaded = ok; });
  view_->page()->triggerAction(QWebEnginePage::Reload);
  QElapsedTimer bound;
  bound.start();
  while (!reloaded && bound.elapsed() < 240000) QTest::qWait(20);
  ASSERT_TRUE(reloaded.has_value());
  EXPECT_TRUE(*reloaded);
  EXPECT_EQ(Js(QStringLiteral("String(points.getLatLngs().length)")), QStringLiteral("3"));

  // A second page takes the file over; the file goes with the view.
  ASSERT_EQ(LoadMapPage(*view_, Temp(), lines, 30000, &error), MapPageLoadResult::Loaded) << error.toStdString();
  EXPECT_TRUE(QFileInfo::exists(MapPageFileName(Temp())));
  // Ends the view before TearDown does, to see that its page file goes with it.
  view_.reset();
  EXPECT_FALSE(QFileInfo::exists(MapPageFileName(Temp())));
}

TEST_F(MapPageBrowserTest, TheLoadWaitEndsAtItsTimeOutAndTheFileIsGone) {
  QString error;
  // A wait of 0 ends before the browser can answer, so M1's library folder need not exist here.
  // The page file is removed again because no loaded page needs it.
  EXPECT_EQ(LoadMapPage(*view_, Temp(), BuildMapPage(M1()), 0, &error), MapPageLoadResult::TimedOut);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(MapPageFileName(Temp())));
}

TEST_F(MapPageBrowserTest, AnUnwritablePageFileIsReported) {
  // The temporary folder's name is taken by a file.
  QFile blocker(Temp());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QString error;
  // The page file cannot be written below a plain file, so the load ends as WriteFailed with a
  // text for the user.
  EXPECT_EQ(LoadMapPage(*view_, Temp(), BuildMapPage(M1()), 1000, &error), MapPageLoadResult::WriteFailed);
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(MapPageBrowserTest, TheLibraryCopyFailsWhenItsFolderCannotBeMade) {
  // The library folder's name is taken by a file.
  QFile blocker(MapLibraryFolder(dir_.path()));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QString error;
  EXPECT_TRUE(EnsureMapLibrary(dir_.path(), &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
  // An empty folder name is refused as well, rather than taken as a path of its own.
  EXPECT_TRUE(EnsureMapLibrary(QString(), &error).isEmpty());
}

TEST_F(MapPageBrowserTest, TheBrowsersContextMenuSpeaksGerman) {
  QString error;
  MapPageInput input = M1();
  input.LibraryBaseUrl = EnsureMapLibrary(dir_.path(), &error);
  ASSERT_EQ(LoadMapPage(*view_, Temp(), BuildMapPage(input), 30000, &error), MapPageLoadResult::Loaded)
      << error.toStdString();
  // A right click on the page, as the user gives it.
  QWidget* target = view_->focusProxy() ? view_->focusProxy() : view_.get();
  const QPoint where(view_->width() / 2, view_->height() / 2);
  QMenu* menu = nullptr;
  QElapsedTimer bound;
  bound.start();
  // A click may come before the page can answer it, so it is repeated. After each click the menu
  // has 40 turns of 25 ms, about a second, to appear among the top-level windows.
  while (!menu && bound.elapsed() < 240000) {
    QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, where);
    for (int i = 0; i < 40 && !menu; ++i) {
      QTest::qWait(25);
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* popup = qobject_cast<QMenu*>(top); popup && popup->isVisible()) menu = popup;
    }
  }
  ASSERT_NE(menu, nullptr);
  // The texts are copied while the menu is open, as it may be deleted once it closes.
  QStringList texts;
  for (QAction* item : menu->actions())
    if (!item->isSeparator()) texts << item->text();
  menu->close();
  EXPECT_TRUE(texts.contains(QStringLiteral("Neu laden"))) << texts.join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(texts.contains(QStringLiteral("Reload"))) << texts.join(QLatin1Char('|')).toStdString();
}

TEST_F(MapPageBrowserTest, HostPolicy) {
  EXPECT_EQ(view_->contextMenuPolicy(), Qt::DefaultContextMenu);
  EXPECT_FALSE(view_->acceptDrops());
  EXPECT_EQ(view_->focusPolicy(), Qt::StrongFocus);
  // No C++ object is offered to the page: the program runs scripts in it and reads results back.
  EXPECT_EQ(view_->page()->webChannel(), nullptr);
  EXPECT_TRUE(view_->page()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
  // Compares the start alone, so a new version number after the slash does not break the test.
  EXPECT_TRUE(view_->page()->profile()->httpUserAgent().startsWith(QStringLiteral("Trailvex/")));
}

}  // namespace

// The map view's calls that come while its page still loads (the fit after
// the window took its size, the moving marker of a playback started at
// once, a zoom key) arrive, in their order, once the page has loaded: run
// at once they went to the placeholder before the page and were lost.
TEST_F(MapPageBrowserTest, CallsWhileTheViewsPageLoadsArriveOnceItHasLoaded) {
  // Options is shared by the whole program, so the folder is kept here and put back at the end.
  // Until then the base folder is the test's temporary one.
  const QString savedBase = Options.BaseFolder;
  Options.BaseFolder = dir_.path() + QLatin1Char('/');
  QWidget window;
  window.resize(640, 480);
  std::unique_ptr<GpsViewPage> page = CreateWebGpsViewPage(&window);
  auto* view = qobject_cast<QWebEngineView*>(page->Widget());
  ASSERT_NE(view, nullptr);
  view->resize(640, 480);
  window.show();
  std::optional<bool> loaded;
  // Set before ShowTrack, so the end of the load cannot be missed.
  page->LoadEnded = [&loaded](bool ok, const QString&) { loaded = ok; };
  QString error;
  ASSERT_TRUE(page->ShowTrack(M1().TrackPoints, 0, Temp(), &error)) << error.toStdString();
  // A precondition: had the page loaded already, the calls below would run at once and the test
  // would say nothing about calls that wait.
  ASSERT_TRUE(page->Loading());
  // The order is part of the test. The fit comes last and has to undo the zoom-out; if the calls
  // arrived in another order, the zoom compared at the end would be different.
  page->RunScript(ZoomOutCall());
  page->RunScript(MoveMarkerCall(QStringLiteral("48.5;11.75")));
  page->RunScript(SetMyMapCall());
  QElapsedTimer bound;
  bound.start();
  while (!loaded && bound.elapsed() < 240000) QTest::qWait(20);
  ASSERT_TRUE(loaded.has_value());
  ASSERT_TRUE(*loaded);
  QString value;
  // The moving marker stands at its point.
  ASSERT_TRUE(RunPageScriptAndWait(
      *view,
      QStringLiteral(
          "markerGlobal === null ? 'none' : markerGlobal.getLatLng().lat + ';' + markerGlobal.getLatLng().lng"),
      &value, 10000));
  EXPECT_EQ(value, QStringLiteral("48.5;11.75"));
  // The fit came last: the whole track in sight, at the zoom a fit gives
  // (not the one below it the earlier zoom-out gave).
  ASSERT_TRUE(RunPageScriptAndWait(*view, QStringLiteral("String(map.getBounds().contains(points.getBounds()))"),
                                   &value, 10000));
  EXPECT_EQ(value, QStringLiteral("true"));
  // Reads the zoom as the waiting calls left it, then fits again and reads it once more. They are
  // equal if the fit was the last to run. The second script has two statements, and its result is
  // the value of the last.
  QString zoom;
  ASSERT_TRUE(RunPageScriptAndWait(*view, QStringLiteral("String(map.getZoom())"), &zoom, 10000));
  ASSERT_TRUE(RunPageScriptAndWait(*view, QStringLiteral("fitTrack(); String(map.getZoom())"), &value, 10000));
  EXPECT_EQ(zoom, value);
  // The page goes while the window and the variable its LoadEnded refers to still exist, and
  // before the base folder is put back.
  page.reset();
  Options.BaseFolder = savedBase;
}
