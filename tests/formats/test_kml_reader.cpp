/*
 * Imports KML text as a recording and checks the samples, the tour data and the warnings that
 * result. Small builders make the documents, and the fixture hands their bytes to ImportKmlBytes.
 * The results are then read from the global state: Recording, RecordingInfo, GPSCoordList and
 * Options. Since that state outlives an import, tests with several imports call MakeFree between
 * them. The cases go from single coordinate lines through size limits and cut files to real files
 * of a corpus, and the tests on these are skipped where the corpus is absent.
 */
#include "coordinate_reader_test.h"
#include "formats/kml_reader.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "reader_test_views.h"
#include "support/corpus.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <vector>
#include "support/test_paths.h"

namespace {

// Length of one degree along a meridian. Points placed due north of each other thus have a known
// distance: 0.125 degrees are 13.89 km.
constexpr double KmPerDegree = 111.12;

// ---- Building KML files ----------------------------------------------------------------------

QByteArray Kml(const QString& body, const char* declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>") {
  // The body is always written as UTF-8, whatever the declaration says, so the Latin-1 test builds
  // its file by hand. The body also has to end in its own line break.
  return QByteArray(declaration) + "\r\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\r\n<Document>\r\n" +
         body.toUtf8() + "</Document>\r\n</kml>\r\n";
}

// A placemark with a line string whose coordinate lines follow the
// "<coordinates>" line.
QString LineString(const QStringList& coordinateLines) {
  // Each list entry becomes one line of the file and may hold several coordinates. A break is
  // added before the first and after the last, so both tags stand on lines of their own.
  return QStringLiteral("<Placemark>\r\n<LineString>\r\n<coordinates>\r\n") +
         coordinateLines.join(QStringLiteral("\r\n")) +
         QStringLiteral("\r\n</coordinates>\r\n</LineString>\r\n</Placemark>\r\n");
}

// The coordinate shares its line with both tags, which is the form that could be mistaken for a
// block. The texts are taken as Latin-1, so plain characters are expected.
QString PointPlacemark(const char* name, const char* coordinate) {
  return QStringLiteral(
             "<Placemark>\r\n<name>%1</name>\r\n<Point>\r\n<coordinates>%2</coordinates>\r\n"
             "</Point>\r\n</Placemark>\r\n")
      .arg(QLatin1String(name), QLatin1String(coordinate));
}

class KmlReaderTest : public CoordinateReaderTest {
 protected:
  // The counter is set to zero before each import, so a later 0 means that the import did not
  // count a track. By default the import runs without the user.
  bool Import(const QByteArray& bytes, bool interactive = false) {
    trackCount_ = 0;
    return ImportKmlBytes(bytes, trackCount_, QStringLiteral("tour.kml"), interactive);
  }

  static Position At(int i) { return CoordinateAt(i); }
};

// ---- The recording -------------------------------------------------------------------------

TEST_F(KmlReaderTest, LineStringBecomesARecordingWithoutTimes) {
  // The Point in front must not become a sample. The three coordinates lie on one meridian, 0.125
  // degrees apart, which gives 13.89 km to the second and 27.78 km in all.
  const QString body = QStringLiteral("<name>Albtrauf</name>\r\n") + PointPlacemark("Gipfel", "9.75,48.75,800") +
                       LineString({"9.25,48.5,400", "9.25,48.625,450.5", "9.25,48.75,-3.5"});
  ASSERT_TRUE(Import(Kml(body)));
  EXPECT_EQ(trackCount_, 0);  // left as it was
  ASSERT_EQ(LastSample, 2);
  EXPECT_EQ(ImportLastSample, 2);
  ASSERT_EQ(GPSCoordList.Count(), 3);
  const Position first = At(0);
  EXPECT_DOUBLE_EQ(first.latitude, 48.5);
  EXPECT_DOUBLE_EQ(first.longitude, 9.25);
  EXPECT_DOUBLE_EQ(At(2).latitude, 48.75);
  EXPECT_EQ(Recording->Altitude[0], 400);
  EXPECT_EQ(Recording->Altitude[1], 450);  // half to even
  // -3.5 lies halfway between -3 and -4 and goes to the even one, just as 450.5 goes to 450.
  EXPECT_EQ(Recording->Altitude[2], -4);
  EXPECT_NEAR(Recording->Distance[1], 0.125 * KmPerDegree, 1e-6);
  EXPECT_NEAR(RecordingInfo->Distance, 0.25 * KmPerDegree, 1e-6);
  for (int i = 0; i <= 2; ++i) {
    // KML coordinates carry no clock and no sensor values, so every sample has the time zero, a
    // heart rate of 0 and the mark for no temperature.
    EXPECT_EQ(Recording->TimeText[i], QStringLiteral("00:00:00"));
    EXPECT_EQ(Recording->HeartRate[i], 0);
    EXPECT_DOUBLE_EQ(Recording->Temperature[i], NoTemperature);
  }
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Albtrauf"));
  // With no time in the file, the recording takes today's date and starts at noon.
  EXPECT_EQ(RecordingInfo->Date, FormatDateText(QDate::currentDate()));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("12:00:00"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("01:30:00"));  // 27.8 km at 20 km/h
  EXPECT_EQ(RecordingInfo->MovingTime, RecordingInfo->Duration);
  EXPECT_EQ(RecordingInfo->Interval, 0);
  EXPECT_EQ(CommentLines, QStringList{QStringLiteral("Google KML Import")});
  EXPECT_EQ(Options.DataMode, 9);
  EXPECT_EQ(Options.DataSourceType, 9);
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

// The estimates are whole or half hours but not the nearest ones. At 20 km/h, 35 km take 1:45 and
// give 01:30, 41 km take 2:03 and give 02:30, and 60.2 km take a little over three hours and give
// 03:00.
TEST_F(KmlReaderTest, DurationEstimatedAtTwentyKilometresAnHour) {
  const struct {
    double km;
    const char* duration;
  } cases[] = {{35.0, "01:30:00"}, {41.0, "02:30:00"}, {0.4, "00:00:00"}, {60.2, "03:00:00"}};
  for (const auto& c : cases) {
    MakeFree();
    // Ten decimals keep the distance close to the wanted one.
    const QString north = QString::number(48.0 + c.km / KmPerDegree, 'f', 10);
    ASSERT_TRUE(Import(Kml(LineString({"11.5,48.0,0", "11.5," + north + ",0"})))) << c.km;
    EXPECT_EQ(RecordingInfo->Duration, QLatin1String(c.duration)) << c.km;
  }
}

TEST_F(KmlReaderTest, OneCoordinateIsNoRecordingTwoAre) {
  EXPECT_FALSE(Import(Kml(LineString({"9.25,48.5,400"}))));
  // The value is an index, so 0 means that one sample was read. A recording needs two.
  EXPECT_EQ(ImportLastSample, 0);
  EXPECT_EQ(trackCount_, 0);
  EXPECT_TRUE(Import(Kml(LineString({"9.25,48.5,400", "9.25,48.75,400"}))));
}

// ---- How a block's coordinate lines are read: points split at blanks, altitudes carried on ---------

struct LineCase {
  const char* label;
  QStringList lines;  // the coordinate lines of one block
  // The number of entries is checked as well, so a line that must not give a sample is simply left
  // out here.
  QList<Position> expected;
};

// Blanks split a line into coordinates, but exactly three pieces are one coordinate, which is what
// lets "9.25, 48.5, 400" work. Missing altitudes are filled from their neighbours: between 400 and
// 600 at even distances the two open ones become 467 and 533. In the line with four pieces the
// empty second one ends the reading, where LoadKmlPoints would repeat a point.
TEST_F(KmlReaderTest, CoordinateLines) {
  const LineCase cases[] = {
      {"one per line", {"9.25,48.5,400", "9.5,48.75,500"}, {{48.5, 9.25, 400}, {48.75, 9.5, 500}}},
      {"explicit signs",
       {"+009.2500000,+48.5000000,400", "-9.5,-48.75,+500"},
       {{48.5, 9.25, 400}, {-48.75, -9.5, 500}}},
      {"without altitude after the last the last holds",
       {"9.25,48.5,400", "9.5,48.75", "9.75,49.0,"},
       {{48.5, 9.25, 400}, {48.75, 9.5, 400}, {49.0, 9.75, 400}}},
      {"first without altitude takes the first given", {"9.25,48.5", "9.5,48.75,10"}, {{48.5, 9.25, 10}, {48.75, 9.5, 10}}},
      {"without altitude between two lies between them",
       {"9.25,48.5,400", "9.25,48.75", "9.25,49,hoch", "9.25,49.25,600"},
       {{48.5, 9.25, 400}, {48.75, 9.25, 467}, {49.0, 9.25, 533}, {49.25, 9.25, 600}}},
      {"halves to even", {"9.25,48.5,512.5", "9.5,48.75,513.5"}, {{48.5, 9.25, 512}, {48.75, 9.5, 514}}},
      {"altitude before the closing tag",
       {"9.25,48.5,400", "9.5,48.75,512.3</coordinates>"},
       {{48.5, 9.25, 400}, {48.75, 9.5, 512}}},
      {"altitude that is no number after the last takes the last",
       {"9.25,48.5,400", "9.5,48.75,hoch"},
       {{48.5, 9.25, 400}, {48.75, 9.5, 400}}},
      {"tag without a number is no altitude",
       {"9.25,48.5,400", "9.5,48.75,x</coordinates>"},
       {{48.5, 9.25, 400}, {48.75, 9.5, 400}}},
      {"four per line read one by one",
       {"9.25,48.5,1 9.5,48.75,2 9.75,49,3 10,49.25,4"},
       {{48.5, 9.25, 1}, {48.75, 9.5, 2}, {49.0, 9.75, 3}, {49.25, 10.0, 4}}},
      {"two per line", {"9.25,48.5,1 9.5,48.75,2"}, {{48.5, 9.25, 1}, {48.75, 9.5, 2}}},
      // Exactly three pieces are one coordinate: the whole line, its third
      // field the rest of the line (no number, so no altitude: the one given
      // before or after).
      {"three per line are one", {"8,47,7", "9.25,48.5,1 9.5,48.75,2 9.75,49,3"}, {{47.0, 8.0, 7}, {48.5, 9.25, 7}}},
      {"three per line as the first are one with the altitude after",
       {"9.25,48.5,1 9.5,48.75,2 9.75,49,3", "8,47,7"},
       {{48.5, 9.25, 7}, {47.0, 8.0, 7}}},
      {"a blank after each comma", {"9.25, 48.5, 400", "9.5, 48.75, 500"}, {{48.5, 9.25, 400}, {48.75, 9.5, 500}}},
      {"a double blank ends the line",
       {"9.25,48.5,1  9.5,48.75,2 9.75,49,3", "10,49.25,4"},
       {{48.5, 9.25, 1}, {49.25, 10.0, 4}}},
      // The empty piece of a double blank makes three pieces of two
      // coordinates: one coordinate, the rest of the line its altitude.
      {"two coordinates and a double blank are one",
       {"8,47,7", "9.25,48.5,1  9.5,48.75,2"},
       {{47.0, 8.0, 7}, {48.5, 9.25, 7}}},
      {"comments between coordinates",
       {"9.25,48.5,1", "<!-- bat: 89% (3473) -->", "<!-- x -->", "9.5,48.75,2"},
       {{48.5, 9.25, 1}, {48.75, 9.5, 2}}},
      {"blank lines", {"9.25,48.5,1", "", "   ", "9.5,48.75,2"}, {{48.5, 9.25, 1}, {48.75, 9.5, 2}}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The fixture is set up once for the whole table, so each case has to clear away the recording
    // of the one before.
    MakeFree();
    ASSERT_TRUE(Import(Kml(LineString(c.lines))));
    // A wrong count stops the test here, before the loop reads samples that may not exist.
    ASSERT_EQ(LastSample + 1, c.expected.size());
    for (int i = 0; i < c.expected.size(); ++i) {
      const Position p = At(i);
      EXPECT_NEAR(p.latitude, c.expected[i].latitude, 1e-6) << i;
      EXPECT_NEAR(p.longitude, c.expected[i].longitude, 1e-6) << i;
      EXPECT_EQ(Recording->Altitude[i], c.expected[i].altitude) << i;
    }
  }
}

// A Point marks a place and not a way, so even two of them give no recording. An empty file has to
// end in a plain false as well.
TEST_F(KmlReaderTest, WhatIsNotReadAsTrack) {
  const struct {
    const char* label;
    QByteArray file;
  } cases[] = {
      {"point placemarks only", Kml(PointPlacemark("A", "9.25,48.5,1") + PointPlacemark("B", "9.5,48.75,2"))},
      {"no coordinates at all", Kml("<Placemark><name>x</name></Placemark>\r\n")},
      {"empty file", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MakeFree();
    EXPECT_FALSE(Import(c.file));
    EXPECT_EQ(trackCount_, 0);
    EXPECT_LE(ImportLastSample, 0);
  }
}

// Coordinates on the "<coordinates>" line itself are read, with the lines
// after it; a document written on one line has its tags broken apart.
TEST_F(KmlReaderTest, CoordinatesOnTheTagLineAndFilesOnOneLine) {
  // On such lines the last altitude is followed directly by the closing tag and still has to be
  // read, as in "10,49.25,4</coordinates>". In the third case the latitude 47 of the Point must
  // not appear.
  const struct {
    const char* label;
    QByteArray file;
    QList<double> latitudes;
    int lastAltitude;
  } cases[] = {
      {"the whole block on the tag's line",
       Kml("<Placemark>\r\n<LineString>\r\n<coordinates>9.25,48.5,1 9.5,48.75,2 9.75,49,3 10,49.25,4"
           "</coordinates>\r\n</LineString>\r\n</Placemark>\r\n"),
       {48.5, 48.75, 49, 49.25},
       4},
      {"the block begins on the tag's line",
       Kml("<LineString>\r\n<coordinates>9.25,48.5,1\r\n9.5,48.75,2\r\n9.75,49,3\r\n"
           "</coordinates>\r\n</LineString>\r\n"),
       {48.5, 48.75, 49},
       3},
      {"a file on one line",
       "<?xml version=\"1.0\"?><kml><Document><name>Eins</name><Placemark><Point><coordinates>8,47,100"
       "</coordinates></Point></Placemark><Placemark><LineString><coordinates>9.25,48.5,1 "
       "9.5,48.75,2</coordinates></LineString></Placemark></Document></kml>",
       {48.5, 48.75},
       2},
      {"a document on one line after its declaration",
       "<?xml version='1.0' encoding='UTF-8'?>\n<kml xmlns='http://www.opengis.net/kml/2.2'><Document>"
       "<Placemark><name>Eins</name><LineString><tessellate>1</tessellate><coordinates>\t9.25,48.5,1 "
       "9.5,48.75,2 </coordinates></LineString></Placemark></Document></kml>\n",
       {48.5, 48.75},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MakeFree();
    ASSERT_TRUE(Import(c.file));
    ASSERT_EQ(LastSample + 1, c.latitudes.size());
    // The latitudes are simple binary fractions such as 48.75, so they can be compared without a
    // tolerance.
    for (int i = 0; i < c.latitudes.size(); ++i) EXPECT_DOUBLE_EQ(At(i).latitude, c.latitudes[i]) << i;
    EXPECT_EQ(Recording->Altitude[LastSample], c.lastAltitude);
  }
  // Checked after the loop, so this is the name from the last case. It stands on the same line as
  // the coordinates there.
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Eins"));
}

// Both forms of a Point are mixed in, one with its coordinate on the tag's line and one with it on
// a line of its own. The two line strings join into one recording: 2 + 2 samples, with index 2 the
// first of the second block. LoadKmlPoints would stop after the first block.
TEST_F(KmlReaderTest, PointPlacemarksAreSkippedAndEveryBlockIsRead) {
  const QString body = QStringLiteral("<name>Dokument</name>\r\n") + PointPlacemark("Start", "8,47,100") +
                       LineString({"9.25,48.5,1", "9.5,48.75,2"}) +
                       QStringLiteral(
                           "<Placemark>\r\n<Point>\r\n<coordinates>\r\n8,47,100\r\n</coordinates>\r\n"
                           "</Point>\r\n</Placemark>\r\n") +
                       LineString({"10,49,3", "10.25,49.25,4"});
  ASSERT_TRUE(Import(Kml(body)));
  ASSERT_EQ(LastSample, 3);
  EXPECT_DOUBLE_EQ(At(2).latitude, 49.0);
  EXPECT_EQ(Recording->Altitude[3], 4);
  // The first name in the file names the tour.
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Dokument"));
}

// The Point's tags open and close on a single line. If the reader stayed inside the Point after
// that line, the block that follows would be lost.
TEST_F(KmlReaderTest, APointOnOneLineDoesNotHideTheBlocksAfterIt) {
  const QString body =
      QStringLiteral("<Placemark>\r\n<Point><coordinates>8,47,100</coordinates></Point>\r\n</Placemark>\r\n") +
      LineString({"9.25,48.5,1", "9.5,48.75,2"});
  ASSERT_TRUE(Import(Kml(body)));
  EXPECT_EQ(LastSample, 1);
  EXPECT_DOUBLE_EQ(At(0).latitude, 48.5);
}

// The declared encoding decides how the bytes are read: the single byte FC is an umlaut in Latin-1
// but is not valid on its own in UTF-8. Text in a CDATA section comes without its wrapper, and its
// & needs no escape.
TEST_F(KmlReaderTest, TourNamesByTheDeclaredEncoding) {
  const struct {
    const char* label;
    QByteArray file;
    QString name;
  } cases[] = {
      {"utf-8", Kml(QStringLiteral("<name>Müller’s Runde</name>\r\n") + LineString({"9,48,1", "9,48.5,1"})),
       QStringLiteral("Müller’s Runde")},
      {"latin-1",
       QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<kml>\r\n<name>M\xFCller</name>\r\n") +
           LineString({"9,48,1", "9,48.5,1"}).toLatin1() + "</kml>\r\n",
       QStringLiteral("Müller")},
      {"cdata", Kml(QStringLiteral("<name><![CDATA[A & B]]></name>\r\n") + LineString({"9,48,1", "9,48.5,1"})),
       QStringLiteral("A & B")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MakeFree();
    ASSERT_TRUE(Import(c.file));
    EXPECT_EQ(RecordingInfo->TourName, c.name);
  }
}

// A bad altitude is filled in from its neighbours, but a bad latitude or longitude ends the whole
// import with an exception. LoadKmlPoints is milder and keeps the value before.
TEST_F(KmlReaderTest, LatitudeThatIsNoNumberIsAConversionError) {
  EXPECT_THROW(Import(Kml(LineString({"9.25,48.5,1", "9.5,abc,2"}))), GpsConversionError);
  EXPECT_THROW(Import(Kml(LineString({"9.25,48.5,1", "Ost,48.75,2"}))), GpsConversionError);
  // The decimal separator has to be the comma after an exception too, since the setting is global.
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

// ---- Limits -----------------------------------------------------------------------------------

TEST_F(KmlReaderTest, AtMost55000SamplesFromLongCoordinateLines) {
  // Google Earth writes a block on one line: few lines, any number of
  // coordinates.
  const auto block = [](int count) {
    QString line;
    // One coordinate with its blank takes at most 17 characters here, so 24 for each is enough to
    // avoid growing the string.
    line.reserve(count * 24);
    for (int i = 0; i < count; ++i) {
      if (i > 0) line += QLatin1Char(' ');
      // Both values follow from the index, so a sample shows which coordinate it came from: number
      // 54999 has latitude 53.4999 and altitude 999.
      line += QStringLiteral("9.25,%1,%2").arg(48.0 + i * 0.0001, 0, 'f', 4).arg(i % 1000);
    }
    return Kml(LineString({line}));
  };
  // Exactly the limit is still complete and gives no warning.
  ASSERT_TRUE(Import(block(55000)));
  EXPECT_EQ(LastSample, 54999);
  EXPECT_TRUE(Warnings().isEmpty());

  MakeFree();
  // Three coordinates too many: the first 55,000 stay, the rest is dropped and the user is told
  // once.
  ASSERT_TRUE(Import(block(55003)));
  EXPECT_EQ(LastSample, 54999);
  EXPECT_EQ(ImportLastSample, 54999);
  EXPECT_EQ(Warnings(), QStringList{kSampleLimitWarning});
  EXPECT_NEAR(At(54999).latitude, 48.0 + 54999 * 0.0001, 1e-5);
  EXPECT_EQ(Recording->Altitude[54999], 999);
}

// Here the number of lines is over the limit, not just the number of coordinates on one line. The
// file is refused as a whole, with the same warning, and no sample is loaded.
TEST_F(KmlReaderTest, FilesOfMoreThan55000LinesAreRefused) {
  QStringList lines;
  for (int i = 0; i < 55001; ++i) lines << QStringLiteral("9.25,%1,1").arg(48.0 + i * 0.00001, 0, 'f', 5);
  EXPECT_FALSE(Import(Kml(LineString(lines))));
  EXPECT_EQ(Warnings(), QStringList{kSampleLimitWarning});
  EXPECT_EQ(GPSCoordList.Count(), 0);
  EXPECT_EQ(window_.waves, QList<int>{10});
}

// ---- Broken transfers ---------------------------------------------------------------------------

struct CutCase {
  const char* label;
  // The coordinate is "+008.5141550,+48.2666850,753" with 28 characters. Keeping 5 leaves "+008.",
  // 17 ends after "+48.", 24 ends with the latitude and 27 leaves "75" of the altitude.
  int keep;  // characters of the last coordinate line left
};

class KmlCutFile : public KmlReaderTest, public ::testing::WithParamInterface<CutCase> {};

// The file is cut inside its last coordinate. Whatever is left of that coordinate has to be
// dropped, while everything before it loads as usual.
TEST_P(KmlCutFile, LoadsTheCoordinatesBeforeTheCut) {
  SKIP_WITHOUT_CORPUS();
  const QByteArray whole = ReadAll((TestCorpusDir() + QStringLiteral("/kml/skydrop.kml")));
  const QByteArray last = "+008.5141550,+48.2666850,753";
  const qsizetype at = whole.lastIndexOf(last);
  // Without this check a missing text would give -1 and the cut would fall at the start of the
  // file.
  ASSERT_GT(at, 0);
  ASSERT_TRUE(Import(whole.left(at + GetParam().keep)));
  ASSERT_EQ(LastSample, 1327);  // 1,329 coordinates less the cut one
  const Position p = At(1327);
  EXPECT_NE(p.latitude, 0.0);
  // Sample 1327 is the coordinate before the cut one, whole.
  const qsizetype before = whole.lastIndexOf("\r\n+", at - 3) + 2;
  // The search for the line before starts at at - 3, because the line break of the cut line itself
  // begins at at - 2. Adding 2 skips the break that was found. The fields are longitude, latitude
  // and altitude, in this order.
  const QList<QByteArray> fields = whole.mid(before, whole.indexOf("\r\n", before) - before).trimmed().split(',');
  ASSERT_EQ(fields.size(), 3);
  EXPECT_NEAR(p.latitude, fields[1].toDouble(), 1e-6);
  EXPECT_NEAR(p.longitude, fields[0].toDouble(), 1e-6);
  EXPECT_EQ(Recording->Altitude[1327], fields[2].toInt());
}

// At 28 characters the coordinate is complete, but no line break follows. Nothing shows that more
// digits were not to come, so it is left out like the others.
INSTANTIATE_TEST_SUITE_P(Cuts, KmlCutFile,
                         ::testing::Values(CutCase{"InsideTheLongitude", 5}, CutCase{"InsideTheLatitude", 17},
                                           CutCase{"AfterTheLatitude", 24}, CutCase{"InsideTheAltitude", 27},
                                           CutCase{"BeforeTheLineBreak", 28}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(KmlReaderTest, AWholeLastLineBeforeTheCutIsRead) {
  QByteArray file = Kml(LineString({"9.25,48.5,1", "9.5,48.75,2", "9.75,49,3"}));
  // The second line keeps its line break and therefore counts as whole, which gives two samples.
  file.truncate(file.indexOf("9.75,49,3"));  // cut right after a line break
  ASSERT_TRUE(Import(file));
  EXPECT_EQ(LastSample, 1);
  EXPECT_EQ(Recording->Altitude[1], 2);
  // On a long line only the unfinished coordinate is left out.
  MakeFree();
  file = Kml(LineString({"9.25,48.5,1 9.5,48.75,2 9.75,49,3 10,49.25,4 10.25,49.5,5"}));
  // The line now ends in "10.25,4". The 4 would pass for a latitude, so the piece has to be
  // dropped because it is unfinished and not because it is unreadable.
  file.truncate(file.indexOf("10.25,49.5") + 7);
  ASSERT_TRUE(Import(file));
  // Four whole coordinates are left, and the last of them is "10,49.25,4".
  EXPECT_EQ(LastSample, 3);
  EXPECT_DOUBLE_EQ(At(3).latitude, 49.25);
}

// ---- Corpus --------------------------------------------------------------------------------------

TEST_F(KmlReaderTest, Corpus) {
  SKIP_WITHOUT_CORPUS();
  // A latitude of 0 in first or last and a null name mean that the value is not checked for this
  // file. The 110 samples of the first file are its 64 track points and 46 route points.
  const struct {
    const char* file;
    int samples;  // -1: no recording
    const char* tourName;
    Position first;
    Position last;
  } table[] = {
      // The 64-point track and the 46-point route, one after the other.
      {"earth-expertgps.kml", 110, "GPS device", {30.062183, -91.610350, 1}, {0, 0, 0}},
      {"skydrop.kml",
       1329,
       "Flight log from 21.08.2017 @ 17:00",
       {48.2662716, 8.5155383, 768},
       {48.2666850, 8.5141550, 753}},
      {"segmented_tracks.kml", 46, nullptr, {0, 0, 0}, {0, 0, 0}},
      // gx:Track only, no coordinate block.
      {"opentracks.kml", -1, nullptr, {0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.file);
    MakeFree();
    const QByteArray bytes = ReadAll((TestCorpusDir() + QStringLiteral("/kml/")) + QLatin1String(row.file));
    const bool loaded = Import(bytes);
    EXPECT_EQ(trackCount_, 0);
    if (row.samples < 0) {
      EXPECT_FALSE(loaded);
      // Without a recording there are no samples to compare, so the row ends here.
      continue;
    }
    ASSERT_TRUE(loaded);
    EXPECT_EQ(LastSample + 1, row.samples);
    EXPECT_EQ(GPSCoordList.Count(), row.samples);
    if (row.tourName) {
      EXPECT_EQ(RecordingInfo->TourName, QString::fromUtf8(row.tourName));
    }
    if (row.first.latitude != 0) {
      EXPECT_NEAR(At(0).latitude, row.first.latitude, 1e-5);
      EXPECT_NEAR(At(0).longitude, row.first.longitude, 1e-5);
      EXPECT_EQ(Recording->Altitude[0], row.first.altitude);
    }
    if (row.last.latitude != 0) {
      EXPECT_NEAR(At(LastSample).latitude, row.last.latitude, 1e-5);
      EXPECT_NEAR(At(LastSample).longitude, row.last.longitude, 1e-5);
      EXPECT_EQ(Recording->Altitude[LastSample], row.last.altitude);
    }
  }
}

// The expected heights are worked out again from the raw text of the file and the distances of the
// recording, and then compared with what the import stored.
TEST_F(KmlReaderTest, CorpusCoordinatesWithoutAltitudeTakeTheHeightsAroundThem) {
  SKIP_WITHOUT_CORPUS();
  const QByteArray bytes = ReadAll((TestCorpusDir() + QStringLiteral("/kml/earth-expertgps.kml")));
  ASSERT_TRUE(Import(bytes));
  // The track, written as in the file, in order: a coordinate written without
  // an altitude lies between the given ones around it.
  const QList<QByteArray> lines = bytes.split('\n');
  int sample = 0;
  // An empty entry stands for a coordinate written without an altitude, so that it is not confused
  // with a height of 0.
  std::vector<std::optional<int>> given;
  bool inBlock = false;
  for (QByteArray line : lines) {
    line = line.trimmed();
    // This simple scan expects the tag alone on its line, with one coordinate on each line after
    // it.
    if (line == "<coordinates>") {
      inBlock = true;
      continue;
    }
    // Tested before the line is read, so the closing tag itself is not taken for a coordinate.
    if (line.startsWith("</coordinates>")) inBlock = false;
    if (!inBlock) continue;
    const QList<QByteArray> fields = line.split(',');
    ASSERT_GE(fields.size(), 2) << line.constData();
    ASSERT_LT(sample, 110);
    // The heights are rounded here because the recording stores whole metres.
    given.push_back(fields.size() > 2 ? std::optional<int>(int(Round(fields[2].toDouble()))) : std::nullopt);
    EXPECT_NEAR(At(sample).longitude, fields[0].toDouble(), 1e-5) << sample;
    ++sample;
  }
  EXPECT_EQ(sample, 110);
  int withoutAltitude = 0;
  for (int k = 0; k < sample; ++k) {
    if (given[size_t(k)]) {
      EXPECT_EQ(Recording->Altitude[k], *given[size_t(k)]) << k;
      continue;
    }
    ++withoutAltitude;
    // On the line by distance between the given heights around it; the
    // nearest given one at the ends.
    int before = k - 1, after = k + 1;
    while (before >= 0 && !given[size_t(before)]) --before;
    while (after < sample && !given[size_t(after)]) ++after;
    // At least one given height is needed, since otherwise there is nothing to fill from.
    ASSERT_TRUE(before >= 0 || after < sample);
    double expected = 0;
    if (before < 0) {
      expected = *given[size_t(after)];
    } else if (after >= sample) {
      expected = *given[size_t(before)];
    } else {
      const double a = *given[size_t(before)], b = *given[size_t(after)];
      // The share of the distance decides: a third of the way from 300 to 330 gives 310. If both
      // neighbours lie at the same distance, the share is taken from the indexes instead, which
      // avoids a division by zero.
      const double span = Recording->Distance[after] - Recording->Distance[before];
      const double part = span > 0 ? (Recording->Distance[k] - Recording->Distance[before]) / span
                                   : double(k - before) / (after - before);
      expected = a + (b - a) * part;
    }
    // The recording holds whole metres and the expected value a fraction, so one metre of
    // difference is allowed.
    EXPECT_NEAR(Recording->Altitude[k], expected, 1.0) << k;
  }
  // Makes sure that the file really had coordinates without an altitude, or the comparison above
  // would have shown nothing about them.
  EXPECT_GT(withoutAltitude, 0);
  // The first route point follows the track's last.
  EXPECT_NEAR(At(64).latitude, 42.430950, 1e-5);
  EXPECT_NEAR(At(64).longitude, -71.107628, 1e-5);
  EXPECT_EQ(Recording->Altitude[64], 23);
}

// ---- The automatic conversion --------------------------------------------------------------------

TEST_F(KmlReaderTest, InteractiveImportWritesOnlyTheOvl) {
  QTemporaryDir work;
  Options.WorkFolder = work.path() + QLatin1Char('/');
  Options.WriteOvl = true;
  Options.WriteKmz = true;
  ASSERT_TRUE(Import(Kml(LineString({"9.25,48.5,1", "9.5,48.75,2", "9.75,49,3"})), true));
  const QByteArray ovl = ReadAll(work.path() + QStringLiteral("/OVL/tour.ovl"));
  // The output file takes its name from tour.kml. X is the longitude and Y the latitude, in the
  // order of the KML coordinate.
  EXPECT_TRUE(ovl.contains("Punkte=3\r\nXKoord0=9.25000000\r\nYKoord0=48.50000000\r\n")) << ovl.constData();
  EXPECT_FALSE(QDir(work.path() + QStringLiteral("/KMZ")).exists());
  // Without the user nothing is written.
  MakeFree();
  // The file from the first import has to go, so that its absence at the end says something about
  // the second one.
  QFile::remove(work.path() + QStringLiteral("/OVL/tour.ovl"));
  ASSERT_TRUE(Import(Kml(LineString({"9.25,48.5,1", "9.5,48.75,2", "9.75,49,3"})), false));
  EXPECT_FALSE(QFile::exists(work.path() + QStringLiteral("/OVL/tour.ovl")));
}

}  // namespace
