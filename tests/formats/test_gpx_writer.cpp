/*
 * Checks the GPX writer by comparing whole files, selected lines and re-imported data with what a
 * recording in global state should give. A test first calls Load, which fills Recording, points_
 * and LastSample; it then asks Lines for the text alone or WriteGpx for a file below a temporary
 * work folder. Mode 0 stands for a track, 1 for a track with sensor extensions and 2 for a route.
 * The fixture pins the clock, time zone, application version and decimal separator, since the
 * expected strings depend on them, and resets them afterwards. The round trips feed written bytes
 * to ImportGpxBytes, with a hook answering the track chooser in place of a user.
 */
#include "formats/gpx_writer.h"

#include "formats/gpx_reader.h"
#include "formats/track_chooser_window.h"
#include "formats/xml_text.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "platform/format_settings.h"
#include "support/corpus.h"
#include "support/empty_import_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>
#include "support/test_paths.h"

namespace {

// One recorded point in the form the tests write it down; Load spreads its fields over the
// recording and the track points. A heart rate or cadence of 0 means there is no reading and
// yields no element, while a temperature of 0.0 is a real value and needs NoTemperature to be left
// out.
struct Sample {
  float lat;
  float lon;
  int32_t altitude;
  // Local time of day, not UTC. An empty text makes the writer leave out the point's time element.
  const char* time;
  uint16_t heartRate;
  double temperature;
  uint16_t cadence;
  // A text holding a mark such as $V or $H gives no waypoint, but the point still belongs to the
  // track.
  const char* comment;
};

// A small ride: the first point commented, the third a pause mark.
const std::vector<Sample> kRide = {
    {48.5f, 9.25f, 512, "08:00:00", 120, 21.5, 85, "Start"},
    {48.75f, 11.5f, 520, "08:00:10", 0, NoTemperature, 0, ""},
    {48.5f, 11.5f, -3, "08:00:20", 0, 0.0, 0, "Pause $V"},
};

// The literals hold UTF-8 bytes, so they need this decoding: read as Latin-1, the two bytes of "ü"
// would become two characters.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Ends every line with CR LF, the last one too, so the result can be compared byte for byte with a
// file. An empty list gives no bytes.
QByteArray CrLf(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
  return bytes;
}

// Nearly all the state set here is process-wide, so whatever a test changes would reach the next
// one if SetUp and TearDown did not put it back.
class GpxWriterTest : public EmptyImportTest {
 protected:
  void SetUp() override {
    // The base fixture goes first here and last in TearDown, so the settings of this class lie
    // inside its lifetime.
    EmptyImportTest::SetUp();
    // Checked before the path is used, because every file of these tests goes below this folder.
    ASSERT_TRUE(work_.isValid());
    // Starts from default options, so that values such as a work folder or a UtcOffset of 5 set by
    // one test do not carry over into another.
    Options = TOptions{};
    Options.WorkFolder = work_.path() + QStringLiteral("/");
    // A comma makes locale-dependent formatting visible: an altitude of 512 would come out as
    // "512,00" instead of "512.00".
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    savedVersion_ = QCoreApplication::applicationVersion();
    // The last part of this version ends up in the creator attribute of the expected header, as
    // 10.01.1234.
    QCoreApplication::setApplicationVersion(QStringLiteral("4.0.0.1234"));
    // Hands over the address of a member, so the pointer holds no longer than the fixture;
    // TearDown replaces it with null before zone_ is destroyed.
    SetSystemTimeZoneForTests(&zone_);
    // Gives the header its metadata time: 12:30:15 local, less the standard hour and the summer
    // hour, is 10:30:15Z.
    SetNow(QDate(2010, 6, 5), QTime(12, 30, 15));
    RecordingInfo->Date = QStringLiteral("05.06.2010");
  }
  void TearDown() override {
    SetNowForTests(QDateTime());
    SetSystemTimeZoneForTests(nullptr);
    QCoreApplication::setApplicationVersion(savedVersion_);
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    EmptyImportTest::TearDown();
  }

  static void SetNow(const QDate& date, const QTime& time) { SetNowForTests(QDateTime(date, time)); }
  // The bias is UTC minus local standard time in minutes, so zones west of UTC are positive: 300
  // turns 21:00 into 02:00Z of the next day. The summer hour is not part of it. Call this before
  // the lines are built.
  void SetZone(int baseBias) {
    zone_ = SystemTimeZoneInfo{true, baseBias, 0};
    SetSystemTimeZoneForTests(&zone_);
  }

  // Puts the samples into the recording and the points.
  void Load(const std::vector<Sample>& samples) {
    for (size_t i = 0; i < samples.size(); ++i) {
      const Sample& s = samples[i];
      points_->Latitude[i] = s.lat;
      points_->Longitude[i] = s.lon;
      points_->Altitude[i] = 9999;  // the writer takes altitudes from the recording
      // A file showing 9999.00 would mean that the height was taken from the points instead of
      // from here.
      Recording->Altitude[i] = s.altitude;
      Recording->TimeText[i] = Utf8(s.time);
      Recording->HeartRate[i] = s.heartRate;
      Recording->Temperature[i] = s.temperature;
      Recording->Cadence[i] = s.cadence;
      Recording->Comment[i] = Utf8(s.comment);
    }
    // An index, not a count: three samples give 2 and an empty list gives -1. Entries left behind
    // by a longer earlier load are not cleared, they merely lie beyond this index.
    LastSample = static_cast<int32_t>(samples.size()) - 1;
  }

  // The writer as the export command asks it.
  GpsWriteResult WriteGpx(int lastIndex, const QString& fileName, const QString& tourName, int mode) const {
    // The last index is a parameter of its own and not read from LastSample, so a test can ask for
    // fewer points than are loaded, or for none.
    GpxWriteRequest request;
    // The request borrows the points; points_ stays their owner and outlives the call.
    request.Points = points_.get();
    request.LastIndex = lastIndex;
    request.FileName = fileName;
    request.TourName = tourName;
    // The cast lets a test pass a number such as 7, which is neither a track nor a route mode.
    request.Mode = static_cast<GpxMode>(mode);
    return WriteGpxFile(request);
  }
  // Reads the global at each call, so it follows the latest Load and, after a round trip, the
  // import.
  int Last() const { return LastSample; }
  // Valid while Options.WorkFolder is the one from SetUp; a test that moves the work folder has to
  // build its path itself.
  QString GpxPath(const char* name) const { return work_.path() + QStringLiteral("/GPX/") + Utf8(name); }

  // Builds the text without touching the disk, but not without side effects: an empty
  // RecordingInfo->Date is filled with the current day on the way.
  QStringList Lines(const QString& tourName, uint8_t mode) { return GpxFileLines(*points_, Last(), tourName, mode); }

  // The name lines of the track (mode 0, 1) or route (mode 2): from the
  // opening line up to the segment or the first route point.
  static QStringList NameLines(const QStringList& lines, uint8_t mode) {
    const qsizetype from = lines.indexOf(mode == 2 ? QStringLiteral(" <rte>") : QStringLiteral(" <trk>"));
    // A marker text instead of an empty list, so a failed comparison says that the opening line
    // was missing and not merely that the name was.
    if (from < 0) return {QStringLiteral("no track or route")};
    QStringList name;
    for (qsizetype i = from + 1; i < lines.size(); ++i) {
      // The name may take one line or three, so the end is found by the line that follows it and
      // not by a count. Both patterns include the indentation and fail to match if it changes.
      if (lines[i] == QStringLiteral("   <trkseg>") || lines[i].startsWith(QStringLiteral("     <rtept"))) break;
      name << lines[i];
    }
    return name;
  }

  // The time elements of the track points.
  static QStringList TrackStamps(const QStringList& lines) {
    QStringList stamps;
    // Set at the opening line of the track and never cleared, which keeps the metadata stamp out.
    // A route has no such line and therefore gives an empty list.
    bool inTrack = false;
    for (const QString& line : lines) {
      if (line == QStringLiteral(" <trk>")) inTrack = true;
      if (inTrack && line.startsWith(QStringLiteral("       <time>"))) stamps << line.trimmed();
    }
    return stamps;
  }

  // Qt removes the folder with all its contents when the fixture is destroyed.
  QTemporaryDir work_;
  std::unique_ptr<TTrackPoints> points_ = std::make_unique<TTrackPoints>();
  SystemTimeZoneInfo zone_{true, -60, 0};  // central Europe, summer hour by the EU rule
  // The version found at SetUp, given back in TearDown.
  QString savedVersion_;
  FakeMainWindow window_;
  // Collects messages instead of showing them, so a test can assert that the writer raised none.
  FakeDialogService dialogs_;
};

// ---- Golden files ------------------------------------------------------------------------------

const QStringList kHeader = {
    R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?>)",
    R"(<gpx xmlns="http://www.topografix.com/GPX/1/1" creator="Trailvex 10.01.1234" version="1.1" )"
    R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
    R"(xmlns:gpxtpx="http://www.garmin.com/xmlschemas/TrackPointExtension/v1" )"
    R"(xsi:schemaLocation="http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd">)",
    " ",
    " <metadata>",
    R"(  <link href="https://www.orvexsoft.de/trailvex">)",
    "    <text>Trailvex</text>",
    "  </link>",
    "  <time>2010-06-05T10:30:15Z</time>",
    " </metadata>",
    " ",
    R"( <wpt lat="48.500000" lon="9.250000">)",
    "   <ele>512.00</ele>",
    "   <name>Start</name>",
    "   <desc>Start</desc>",
    " </wpt>",
    " ",
};

// The ride in mode 0: no trace of heart rate, temperature or cadence, and the pause mark stays an
// ordinary track point. 08:00:00 on a June day becomes 06:00:00Z, two hours earlier.
const QStringList kTrack = {
    " <trk>",
    "  <name>Runde</name>",
    "   <trkseg>",
    R"(     <trkpt lat="48.500000" lon="9.250000">)",
    "       <ele>512.00</ele>",
    "       <time>2010-06-05T06:00:00Z</time>",
    "     </trkpt>",
    R"(     <trkpt lat="48.750000" lon="11.500000">)",
    "       <ele>520.00</ele>",
    "       <time>2010-06-05T06:00:10Z</time>",
    "     </trkpt>",
    R"(     <trkpt lat="48.500000" lon="11.500000">)",
    "       <ele>-3.00</ele>",
    "       <time>2010-06-05T06:00:20Z</time>",
    "     </trkpt>",
    "   </trkseg>",
    "  </trk>",
};

// The ride in mode 1, with the values in the order temperature, heart rate, cadence. The second
// point has no reading and gets no extensions element at all, not an empty one. The third has a
// temperature of 0.0, which is written as 0.00, while its zero heart rate and cadence are left
// out.
const QStringList kTrackWithExtensions = {
    " <trk>",
    "  <name>Runde</name>",
    "   <trkseg>",
    R"(     <trkpt lat="48.500000" lon="9.250000">)",
    "       <ele>512.00</ele>",
    "       <time>2010-06-05T06:00:00Z</time>",
    "       <extensions>",
    "        <gpxtpx:TrackPointExtension>",
    "         <gpxtpx:atemp>21.50</gpxtpx:atemp>",
    "         <gpxtpx:hr>120</gpxtpx:hr>",
    "         <gpxtpx:cad>85</gpxtpx:cad>",
    "        </gpxtpx:TrackPointExtension>",
    "       </extensions>",
    "     </trkpt>",
    R"(     <trkpt lat="48.750000" lon="11.500000">)",
    "       <ele>520.00</ele>",
    "       <time>2010-06-05T06:00:10Z</time>",
    "     </trkpt>",
    R"(     <trkpt lat="48.500000" lon="11.500000">)",
    "       <ele>-3.00</ele>",
    "       <time>2010-06-05T06:00:20Z</time>",
    "       <extensions>",
    "        <gpxtpx:TrackPointExtension>",
    "         <gpxtpx:atemp>0.00</gpxtpx:atemp>",
    "        </gpxtpx:TrackPointExtension>",
    "       </extensions>",
    "     </trkpt>",
    "   </trkseg>",
    "  </trk>",
};

// The expected lines of one route point. The index goes into name, cmt and desc alike, and there
// is no time or sensor element. Coordinates and height come in as finished text, so the test does
// not repeat the writer's number formatting.
QStringList RoutePoint(const char* lat, const char* lon, const char* ele, int index) {
  return {QStringLiteral(R"(     <rtept lat="%1" lon="%2">)").arg(Utf8(lat), Utf8(lon)),
          QStringLiteral("       <ele>%1</ele>").arg(Utf8(ele)),
          QStringLiteral("       <name>WP %1</name>").arg(index),
          QStringLiteral("       <cmt>WP %1</cmt>").arg(index),
          QStringLiteral("       <desc>WP %1</desc>").arg(index),
          QStringLiteral("       <sym>Waypoint</sym>"),
          QStringLiteral("     </rtept>")};
}

// The same three points as a route, numbered from 0. The closing line is indented one space deeper
// than the opening one, and the comparison is exact about that.
const QStringList kRoute = QStringList{" <rte>", "  <name>Runde</name>"} +
                           RoutePoint("48.500000", "9.250000", "512.00", 0) +
                           RoutePoint("48.750000", "11.500000", "520.00", 1) +
                           RoutePoint("48.500000", "11.500000", "-3.00", 2) + QStringList{"  </rte>"};

struct GoldenCase {
  // Becomes part of the test's name, so it must consist of letters, digits or underscores and be
  // unique within the suite.
  const char* name;
  uint8_t mode;
  QStringList body;  // between the header and "</gpx>"
};

class GpxGolden : public GpxWriterTest, public ::testing::WithParamInterface<GoldenCase> {};

// The source name carries a foreign folder, /some/where, of which nothing survives: the name part
// "Runde 1" gets the new extension and the file lands in the GPX folder below the work folder.
TEST_P(GpxGolden, FileMatchesLineForLine) {
  const GoldenCase& c = GetParam();
  Load(kRide);
  const GpsWriteResult result =
      WriteGpx(Last(), QStringLiteral("/some/where/Runde 1.kvq"), QStringLiteral("Runde"), c.mode);
  ASSERT_TRUE(result.Written()) << result.Error.toStdString();
  EXPECT_TRUE(result.Error.isEmpty());
  const QString path = GpxPath("Runde 1.gpx");
  EXPECT_EQ(result.Path, path);
  const QByteArray bytes = ReadAll(path);
  // Bytes are compared, not decoded text, so line ends, encoding and the final line break count as
  // well.
  EXPECT_EQ(bytes, CrLf(kHeader + c.body + QStringList{"</gpx>"}));
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << "the command announces the file, not the writer";
  // The numbers in the file have a point, yet the global separator must still be the comma after
  // the call.
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

// The last argument takes the case name as the test's suffix, so a failure shows up as Track or
// Route instead of a number.
INSTANTIATE_TEST_SUITE_P(GpxWriter, GpxGolden,
                         ::testing::Values(GoldenCase{"Track", 0, kTrack},
                                           GoldenCase{"TrackWithExtensions", 1, kTrackWithExtensions},
                                           GoldenCase{"Route", 2, kRoute},
                                           // Neither track nor route: header, waypoints, end.
                                           GoldenCase{"OtherMode", 7, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- When and where it writes ------------------------------------------------------------------

TEST_F(GpxWriterTest, FewerThanTwoPointsWriteNothing) {
  Load(kRide);
  // Index 0 is a single point and -1 an empty recording; neither makes a track.
  for (int lastIndex : {0, -1}) {
    const GpsWriteResult result = WriteGpx(lastIndex, QStringLiteral("a.kvq"), QStringLiteral("A"), 0);
    // A status of its own, apart from Failed: there was nothing to write, so there is no error
    // text either.
    EXPECT_EQ(result.Status, GpsWriteStatus::NothingDone);
    EXPECT_TRUE(result.Error.isEmpty());
  }
  // The refusal comes before any work on the disk, so not even the folder appears.
  EXPECT_FALSE(QFileInfo::exists(work_.path() + QStringLiteral("/GPX")));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(GpxWriterTest, TwoPointsMakeACompleteFile) {
  Load(kRide);
  // The recording holds three points, but the request ends at index 1. The count of two below
  // shows that the request's index decides, not LastSample.
  ASSERT_TRUE(WriteGpx(1, QStringLiteral("GPSDummy"), QString(), 0).Written());
  const QString text = QString::fromUtf8(ReadAll(GpxPath("GPSDummy.gpx")));
  EXPECT_EQ(text.count(QStringLiteral("<trkpt ")), 2);
  // An empty tour name becomes "Tour". The line breaks on both sides make sure it is a whole line
  // of its own.
  EXPECT_TRUE(text.contains(QStringLiteral("\r\n  <name>Tour</name>\r\n")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("</trk>\r\n</gpx>\r\n")));
  // The writer shows nothing.
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(GpxWriterTest, FileNameTakesTheNamePartWithGpxExtension) {
  // The cases cover three rules: the text from the last dot on is replaced, so the inner dot of
  // "Tour.2010" stays; a backslash separates folders just as a slash does; and a name without an
  // extension gets one appended.
  struct Case {
    const char* fileName;
    const char* expected;
  } cases[] = {
      {"/data/Tour.2010.kvq", "Tour.2010.gpx"}, {"C:\\Daten\\Alpen.kvq", "Alpen.gpx"}, {"GPSDummy", "GPSDummy.gpx"}};
  for (const Case& c : cases) EXPECT_EQ(GpxFilePath(Utf8(c.fileName)), GpxPath(c.expected)) << c.fileName;
}

TEST_F(GpxWriterTest, ExistingFileIsReplaced) {
  Load(kRide);
  ASSERT_TRUE(QDir().mkpath(work_.path() + QStringLiteral("/GPX")));
  {
    QFile old(GpxPath("a.gpx"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Far longer than the new file, so an overwrite that did not shorten the old file would leave
    // a tail of x behind.
    old.write(QByteArray(5000, 'x'));
  }
  ASSERT_TRUE(WriteGpx(Last(), QStringLiteral("a.kvq"), QStringLiteral("A"), 0).Written());
  const QByteArray bytes = ReadAll(GpxPath("a.gpx"));
  EXPECT_TRUE(bytes.startsWith("<?xml"));
  // Looks for eleven x in a row, because a single one occurs in the XML declaration anyway.
  EXPECT_FALSE(bytes.contains('x' + QByteArray(10, 'x')));
}

TEST_F(GpxWriterTest, FailedWriteReportsTheReasonAndShowsNoCompletion) {
  Load(kRide);
  // A plain file where the GPX folder belongs: neither folder nor file can be made.
  {
    // The inner block closes the file before the writer runs, so its content is on disk and can be
    // compared afterwards.
    QFile blocker(work_.path() + QStringLiteral("/GPX"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("keep");
  }
  const GpsWriteResult result = WriteGpx(Last(), QStringLiteral("a.kvq"), QStringLiteral("A"), 0);
  EXPECT_EQ(result.Status, GpsWriteStatus::Failed);
  const QString& error = result.Error;
  EXPECT_TRUE(error.startsWith(QStringLiteral("Die GPX-Datei '") + GpxPath("a.gpx") +
                               QStringLiteral("' konnte nicht geschrieben werden.\r\n")))
      << error.toStdString();
  // There must be text behind the first line break, namely the cause of the failure. The check
  // before this one has already made sure that the line break exists.
  EXPECT_GT(error.size(), error.indexOf(QStringLiteral("\r\n")) + 2) << "no reason given";
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  // The file in the way keeps its content; the writer does not clear it to make room for the
  // folder.
  EXPECT_EQ(ReadAll(work_.path() + QStringLiteral("/GPX")), QByteArray("keep"));
  // The separator has to be right on the failure path too, not just after a successful write.
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

TEST_F(GpxWriterTest, WriteIntoMissingWorkSubfoldersCreatesThem) {
  Load(kRide);
  Options.WorkFolder = work_.path() + QStringLiteral("/neu/tiefer");  // without a trailing slash
  ASSERT_TRUE(WriteGpx(Last(), QStringLiteral("a.kvq"), QStringLiteral("A"), 2).Written());
  // Three levels were missing, neu, tiefer and GPX, and the slash before GPX was added. GpxPath
  // would point to the wrong folder here.
  EXPECT_TRUE(QFileInfo::exists(work_.path() + QStringLiteral("/neu/tiefer/GPX/a.gpx")));
}

// ---- Waypoints ---------------------------------------------------------------------------------

TEST_F(GpxWriterTest, WaypointsOncePerPositionAndNotForMarks) {
  const float nearHalf = std::nextafter(0.5f, 1.0f);  // another float, the same six decimals
  Load({{0.5f, 9.25f, 100, "", 0, NoTemperature, 0, "Erster"},
        {nearHalf, 9.25f, 101, "", 0, NoTemperature, 0, "Zweiter am selben Ort"},
        {48.5f, 9.25f, 102, "", 0, NoTemperature, 0, "Pause $V"},
        {48.5f, 11.5f, 103, "", 0, NoTemperature, 0, "Runde $H 2"},
        {-48.5f, -9.25f, 104, "", 0, NoTemperature, 0, "Süd"}});
  // Proves that the two latitudes differ as floats. They print alike, as 0.500000, so the single
  // waypoint below shows that positions count as equal by their written form.
  ASSERT_NE(points_->Latitude[0], points_->Latitude[1]);
  const QStringList lines = Lines(QStringLiteral("A"), 0);
  // Skips the closing metadata line and the blank line after it.
  const qsizetype first = lines.indexOf(QStringLiteral(" </metadata>")) + 2;
  // Eleven lines are two waypoints of five lines each and one blank line. At a shared position the
  // first comment wins, with its own height of 100. The two marked points give nothing.
  EXPECT_EQ(
      lines.mid(first, 11),
      (QStringList{R"( <wpt lat="0.500000" lon="9.250000">)", "   <ele>100.00</ele>", "   <name>Erster</name>",
                   "   <desc>Erster</desc>", " </wpt>", R"( <wpt lat="-48.500000" lon="-9.250000">)",
                   "   <ele>104.00</ele>", Utf8("   <name>Süd</name>"), Utf8("   <desc>Süd</desc>"), " </wpt>", " "}));
  EXPECT_EQ(lines[first + 11], QStringLiteral(" <trk>"));
}

TEST_F(GpxWriterTest, NoCommentsNoWaypointBlock) {
  Load({{48.5f, 9.25f, 1, "", 0, NoTemperature, 0, ""}, {48.5f, 9.25f, 1, "", 0, NoTemperature, 0, "$V"}});
  const QStringList lines = Lines(QStringLiteral("A"), 0);
  const qsizetype end = lines.indexOf(QStringLiteral(" </metadata>"));
  // Without this guard a missing line would give -1, and the comparison below would quietly start
  // at the top of the file.
  ASSERT_GE(end, 0);
  // With no waypoint to write, its trailing blank line goes too, leaving one blank line and not
  // two.
  EXPECT_EQ(lines.mid(end + 1, 2), (QStringList{" ", " <trk>"}));
}

// ---- Texts ---------------------------------------------------------------------------------------

struct NameCase {
  const char* name;
  const char* tourName;
  // Whole lines with their indentation, as NameLines cuts them out.
  QStringList expected;
};

class GpxNames : public GpxWriterTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(GpxNames, NameLines) {
  Load(kRide);
  // The name must come out the same for a track, a track with extensions and a route.
  for (uint8_t mode : {0, 1, 2})
    EXPECT_EQ(NameLines(Lines(Utf8(GetParam().tourName), mode), mode), GetParam().expected) << "mode " << int(mode);
}

// A name with "<" moves to a line of its own between the tags, while "&" and ">" alone are escaped
// in place. A text that is one complete CDATA section passes unchanged; with anything after its
// end, as in "<![CDATA[a]]>b", it is escaped like other text. Control characters and U+FFFE are
// dropped, a tab is kept. The literal with the forbidden characters is split because C++ would
// read the following "b" as another hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    GpxWriter, GpxNames,
    ::testing::Values(
        NameCase{"EmptyIsTour", "", {"  <name>Tour</name>"}},
        NameCase{"Umlauts", "Höhenweg €", {Utf8("  <name>Höhenweg €</name>")}},
        NameCase{"Ampersand", "Berg & Tal > 1", {"  <name>Berg &amp; Tal &gt; 1</name>"}},
        NameCase{"LessThanOnItsOwnLine", "a<b", {"  <name>", "    a&lt;b", "  </name>"}},
        NameCase{"CdataAsWritten",
                 "<![CDATA[Tour <1> & mehr]]>",
                 {"  <name>", "    <![CDATA[Tour <1> & mehr]]>", "  </name>"}},
        NameCase{"CdataFollowedByTextEscaped", "<![CDATA[a]]>b", {"  <name>", "    &lt;![CDATA[a]]&gt;b", "  </name>"}},
        NameCase{"ForbiddenCharactersLeftOut",
                 "a\x01\x1f\xef\xbf\xbe"
                 "b\tc",
                 {"  <name>ab\tc</name>"}},
        NameCase{"CharacterBeyondTheBasicPlane",
                 "Gipfel \xf0\x9f\x9a\xb2",
                 {Utf8("  <name>Gipfel \xf0\x9f\x9a\xb2</name>")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GpxWriterTest, LoneSurrogateLeftOut) {
  // The high surrogate is followed by "b" and the low one ends the text, so neither has its
  // partner. Alone they have no valid UTF-8 form; a proper pair, as in the name with the emoji, is
  // kept.
  const QString name = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00);
  EXPECT_EQ(XmlEscapedText(name), QStringLiteral("ab"));
}

TEST_F(GpxWriterTest, CommentsEscapedAndWrittenAsUtf8) {
  Load({{48.5f, 9.25f, 5, "", 0, NoTemperature, 0, "Brücke & <Bach> 5 €\x02"},
        {48.75f, 9.25f, 6, "", 0, NoTemperature, 0, ""}});
  ASSERT_TRUE(WriteGpx(Last(), QStringLiteral("a.kvq"), Utf8("Höhenweg & <Grat> €"), 0).Written());
  const QByteArray bytes = ReadAll(GpxPath("a.gpx"));
  // A waypoint name stays on one line even with "<" in it, unlike the tour name in the next check.
  // The literal is split after \xbc because the "c" of "cke" would count as a hex digit.
  EXPECT_TRUE(
      bytes.contains("\r\n   <name>Br\xc3\xbc"
                     "cke &amp; &lt;Bach&gt; 5 \xe2\x82\xac</name>\r\n"));
  EXPECT_TRUE(bytes.contains("\r\n    H\xc3\xb6henweg &amp; &lt;Grat&gt; \xe2\x82\xac\r\n"));
  // A decoder object remembers invalid bytes, whereas QString::fromUtf8 would silently put
  // replacement characters in their place.
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString decoded = decoder.decode(bytes);
  EXPECT_FALSE(decoder.hasError());
  EXPECT_FALSE(decoded.contains(QChar(0x02)));
}

// Strict XML readers accept what the writer makes from awkward texts.
TEST_F(GpxWriterTest, XmllintAcceptsEveryMode) {
  const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  if (xmllint.isEmpty()) {
    GTEST_SKIP() << "xmllint is not installed";
  }
  // "]]>" must not appear literally in XML text, and \x01 is not allowed at all, so both would
  // make a strict parser refuse the file if they got through.
  Load({{48.5f, 9.25f, 5, "08:00:00", 130, 12.0, 70, "Brücke & <Bach> € ]]>"},
        {48.75f, 9.25f, 6, "08:00:05", 0, NoTemperature, 0, "\"Gipfel\" 'Kreuz' \x01"}});
  for (const char* tourName : {"Höhenweg & <Grat> €", "<![CDATA[Tour <1> & mehr]]>"}) {
    for (uint8_t mode : {0, 1, 2}) {
      ASSERT_TRUE(WriteGpx(Last(), QStringLiteral("a.kvq"), Utf8(tourName), mode).Written());
      QProcess lint;
      // With --noout the tool parses and prints no document, so whatever arrives on the error
      // channel is a complaint.
      lint.start(xmllint, {QStringLiteral("--noout"), GpxPath("a.gpx")});
      // Waits up to two minutes. The result is also false if the process could not be started,
      // which keeps the exit code from being read without a run.
      ASSERT_TRUE(lint.waitForFinished(120000));
      const QByteArray errors = lint.readAllStandardError();
      EXPECT_EQ(lint.exitCode(), 0) << tourName << " mode " << int(mode) << ": " << errors.toStdString();
      // The root declares the gpxtpx prefix of mode 1: nothing to report.
      EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    }
  }
}

// The file passes the published GPX 1.1 schema, the heart rates in their
// declared extension namespace.
TEST_F(GpxWriterTest, SchemaAcceptsATrackWithHeartRates) {
  const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  // Here a missing tool fails the test and leaves it, while the well-formedness test above is
  // skipped in that case.
  if (xmllint.isEmpty()) GTEST_FAIL() << "xmllint is missing: tools/install-deps.sh installs libxml2-utils";
  Load(kRide);
  for (uint8_t mode : {0, 1, 2}) {
    SCOPED_TRACE(int(mode));
    // Each mode overwrites the same file, so after the loop a.gpx holds the route.
    ASSERT_TRUE(WriteGpx(Last(), QStringLiteral("a.kvq"), QStringLiteral("Runde & <Weg>"), mode).Written());
    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--schema"),
                         (TestFixtureDir() + QStringLiteral("/gpx/gpx.xsd")), GpxPath("a.gpx")});
    ASSERT_TRUE(lint.waitForFinished(120000));
    const QByteArray errors = lint.readAllStandardError();
    EXPECT_EQ(lint.exitCode(), 0) << errors.toStdString();
    // xmllint reports success on the error channel as well, so this output is not empty when the
    // file is valid.
    EXPECT_TRUE(errors.contains("validates")) << errors.toStdString();
  }
  // The schema does check: a file without its creator is refused.
  QByteArray broken = ReadAll(GpxPath("a.gpx"));
  // The text must match the version pinned in SetUp. If it did not, nothing would be cut out, the
  // copy would stay valid and the last check would fail.
  broken.replace("creator=\"Trailvex 10.01.1234\" ", "");
  ASSERT_TRUE(WriteFile(GpxPath("b.gpx"), broken));
  QProcess lint;
  lint.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--schema"),
                       (TestFixtureDir() + QStringLiteral("/gpx/gpx.xsd")), GpxPath("b.gpx")});
  ASSERT_TRUE(lint.waitForFinished(120000));
  EXPECT_NE(lint.exitCode(), 0);
}

// A ride over midnight: the stamps take the next day, never run backwards,
// and the file reads back with its times increasing.
TEST_F(GpxWriterTest, TimesOverMidnightAdvanceTheDateAndReadBack) {
  Load({{48.5f, 9.25f, 500, "23:59:40", 120, NoTemperature, 0, ""},
        {48.501f, 9.25f, 501, "23:59:55", 121, NoTemperature, 0, ""},
        {48.502f, 9.25f, 502, "00:00:10", 122, NoTemperature, 0, ""},
        {48.503f, 9.25f, 503, "00:30:10", 123, NoTemperature, 0, ""}});
  // The third point falls on 6 June, 00:00:10 local, which is still 5 June, 22:00:10 in UTC. Had
  // the date not advanced, the stamp would read 4 June and lie almost a day before its
  // predecessor.
  EXPECT_EQ(TrackStamps(Lines(QStringLiteral("A"), 1)),
            (QStringList{"<time>2010-06-05T21:59:40Z</time>", "<time>2010-06-05T21:59:55Z</time>",
                         "<time>2010-06-05T22:00:10Z</time>", "<time>2010-06-05T22:30:10Z</time>"}));
  ASSERT_TRUE(WriteGpx(Last(), QStringLiteral("a.kvq"), QStringLiteral("Nacht"), 1).Written());

  MakeFree();
  // Presses the chooser's button from code, since the import would otherwise wait for a user. The
  // hook is taken out again right after the import.
  SetTrackChooserHook([](TFormGPSRo& form) { form.FlatButton1Click(); });
  ASSERT_TRUE(ImportGpxBytes(ReadAll(GpxPath("a.gpx")), GpxPath("a.gpx"), false).Loaded);
  SetTrackChooserHook(nullptr);
  ASSERT_EQ(LastSample, 3);
  EXPECT_EQ(Recording->TimeText[0], QStringLiteral("23:59:40"));
  EXPECT_EQ(Recording->TimeText[2], QStringLiteral("00:00:10"));
  // Strictly greater, so two points on the same second would fail as well.
  for (int i = 1; i <= LastSample; ++i) EXPECT_GT(Recording->Seconds[i], Recording->Seconds[i - 1]) << i;
  // 20 seconds up to midnight plus 30 minutes 10 seconds make 1830 seconds, the 00:30:30 of the
  // duration below.
  EXPECT_EQ(Recording->Seconds[3], 1830);
  EXPECT_EQ(Recording->HeartRate[3], 123);
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:30:30"));
  // The day on which the ride starts, not the one on which it ends.
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("05.06.2010"));

  // A ride that starts after midnight: its first stamp lies on the day
  // before in UTC, and it reads back on its own day.
  Load({{48.5f, 9.25f, 500, "00:30:00", 0, NoTemperature, 0, ""},
        {48.501f, 9.25f, 501, "00:31:00", 0, NoTemperature, 0, ""}});
  // The date has to fit the new first point before the lines are built: 00:30 on 6 June, less two
  // hours, is 22:30Z on 5 June, and the import has to turn that back into 6 June.
  RecordingInfo->Date = QStringLiteral("06.06.2010");
  EXPECT_EQ(TrackStamps(Lines(QStringLiteral("A"), 0)).value(0), QStringLiteral("<time>2010-06-05T22:30:00Z</time>"));
  ASSERT_TRUE(WriteGpx(Last(), QStringLiteral("b.kvq"), QStringLiteral("Nacht"), 0).Written());
  MakeFree();
  SetTrackChooserHook([](TFormGPSRo& form) { form.FlatButton1Click(); });
  ASSERT_TRUE(ImportGpxBytes(ReadAll(GpxPath("b.gpx")), GpxPath("b.gpx"), false).Loaded);
  SetTrackChooserHook(nullptr);
  EXPECT_EQ(Recording->TimeText[0], QStringLiteral("00:30:00"));
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("06.06.2010"));
}

// ---- Time stamps ---------------------------------------------------------------------------------

struct StampCase {
  const char* name;
  int baseBias;          // minutes, UTC minus local standard time
  const char* date;      // the recording's date
  const char* time;      // the time text of the first point
  const char* expected;  // the stamp, empty: no time element
};

class GpxStamps : public GpxWriterTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(GpxStamps, UtcWithTheDateOfTheMoment) {
  const StampCase& c = GetParam();
  SetZone(c.baseBias);
  // The second point has no time text, so at most one stamp can appear. The same time on both
  // would count as a recording without times and remove the stamp under test.
  Load({{48.5f, 9.25f, 1, c.time, 0, NoTemperature, 0, ""}, {48.5f, 9.25f, 1, "", 0, NoTemperature, 0, ""}});
  RecordingInfo->Date = Utf8(c.date);
  // No expected stamp means an empty list, not a list with an empty element.
  const QStringList expected =
      *c.expected ? QStringList{QStringLiteral("<time>%1</time>").arg(Utf8(c.expected))} : QStringList{};
  EXPECT_EQ(TrackStamps(Lines(QStringLiteral("A"), 0)), expected);
}

// The stamp is local time plus the bias, less an hour in summer. 21:00 with a bias of 300 gives
// 02:00Z on the next day. On 28 March 2010, the last Sunday of the month, 12:00 gives 10:00Z, but
// on the day before 11:00Z. "24:00:00" is accepted and gives 23:00Z of the same day, while
// "25:00:00" gives no stamp. "8:5" is read as 08:05. An unreadable date falls back to 1 January of
// the pinned clock's year.
INSTANTIATE_TEST_SUITE_P(
    GpxWriter, GpxStamps,
    ::testing::Values(
        StampCase{"CentralEuropeSummer", -60, "05.06.2010", "12:34:56", "2010-06-05T10:34:56Z"},
        StampCase{"CentralEuropeWinter", -60, "15.01.2010", "12:34:56", "2010-01-15T11:34:56Z"},
        // The shift past midnight moves the date with the hour.
        StampCase{"BelowMidnightIsTheDayBefore", -60, "05.06.2010", "01:30:05", "2010-06-04T23:30:05Z"},
        // A zone on UTC still gets the EU summer hour.
        StampCase{"UtcZoneSummerHour", 0, "05.06.2010", "00:15:00", "2010-06-04T23:15:00Z"},
        StampCase{"UtcZoneWinter", 0, "15.01.2010", "00:15:00", "2010-01-15T00:15:00Z"},
        StampCase{"WestAboveMidnightIsTheDayAfter", 300, "15.01.2010", "21:00:00", "2010-01-16T02:00:00Z"},
        StampCase{"SummerStartsLastSundayOfMarch", -60, "28.03.2010", "12:00:00", "2010-03-28T10:00:00Z"},
        StampCase{"DayBeforeIsWinter", -60, "27.03.2010", "12:00:00", "2010-03-27T11:00:00Z"},
        StampCase{"EndOfDay", -60, "15.01.2010", "24:00:00", "2010-01-15T23:00:00Z"},
        StampCase{"ShortTimeText", -60, "15.01.2010", "8:5", "2010-01-15T07:05:00Z"},
        StampCase{"DateThatIsNoneIsJanuaryFirstOfThisYear", -60, "kein Datum", "12:00:00", "2010-01-01T11:00:00Z"},
        StampCase{"NoTimeText", -60, "15.01.2010", "", ""},
        StampCase{"TimeTextThatIsNoTime", -60, "15.01.2010", "kaputt", ""},
        StampCase{"HourOutOfRange", -60, "15.01.2010", "25:00:00", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GpxWriterTest, MetadataTimeIsTheCurrentMomentInUtc) {
  Load(kRide);
  // Half an hour past midnight in winter: less one hour, the metadata time is 23:30Z on the day
  // before.
  SetNow(QDate(2010, 1, 15), QTime(0, 30, 0));
  const QStringList lines = Lines(QStringLiteral("A"), 0);
  // Index 7 is the eighth header line, after the declaration, the root, a blank line, the opening
  // metadata line and the three lines of the link.
  EXPECT_EQ(lines[7], QStringLiteral("  <time>2010-01-14T23:30:00Z</time>"));
  // A recording without time texts still has the metadata time.
  Load({{48.5f, 9.25f, 1, "", 0, NoTemperature, 0, ""}, {48.5f, 9.25f, 1, "", 0, NoTemperature, 0, ""}});
  const QStringList untimed = Lines(QStringLiteral("A"), 0);
  EXPECT_EQ(untimed[7], QStringLiteral("  <time>2010-01-14T23:30:00Z</time>"));
  EXPECT_TRUE(TrackStamps(untimed).isEmpty());
}

TEST_F(GpxWriterTest, ConfiguredOffsetIsIgnoredForTheSystemZone) {
  Load(kRide);
  // Without a configured offset: Central Europe in summer, standard hour plus
  // summer hour. With one, the writer still takes the system's zone, which
  // is then its standard offset alone (the rule of the GPS time offset).
  EXPECT_EQ(TrackStamps(Lines(QStringLiteral("A"), 0)).value(0).toStdString(), "<time>2010-06-05T06:00:00Z</time>");
  Options.UtcOffset = 5;
  // The 5 itself does not enter the result: 08:00 less the zone's 60 minutes is 07:00Z, and the
  // summer hour is no longer taken off.
  EXPECT_EQ(TrackStamps(Lines(QStringLiteral("A"), 0)).value(0).toStdString(), "<time>2010-06-05T07:00:00Z</time>");
}

TEST_F(GpxWriterTest, EmptyRecordingDateBecomesToday) {
  Load(kRide);
  RecordingInfo->Date.clear();
  SetNow(QDate(2011, 2, 3), QTime(9, 0, 0));
  const QStringList lines = Lines(QStringLiteral("A"), 0);
  // Building the lines stores the day in the recording itself, so this check has to come after the
  // call to Lines.
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("03.02.2011"));
  // February has no summer hour, so 08:00 becomes 07:00Z.
  EXPECT_EQ(TrackStamps(lines).value(0), QStringLiteral("<time>2011-02-03T07:00:00Z</time>"));
}

TEST_F(GpxWriterTest, NumbersUseAPointWhateverTheSeparator) {
  Load(kRide);
  FormatSettings::SetDecimalSeparator(QLatin1Char(','));
  const QStringList lines = Lines(QStringLiteral("A"), 1);
  EXPECT_TRUE(lines.contains(QStringLiteral("         <gpxtpx:atemp>21.50</gpxtpx:atemp>")));
  EXPECT_TRUE(lines.contains(QStringLiteral("       <ele>512.00</ele>")));
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

TEST_F(GpxWriterTest, TemperatureRoundedHalfAwayFromZero) {
  // Both values are exact in binary and thus true ties. Rounding to even would turn 21.125 into
  // 21.12, and rounding upwards would turn -39.875 into -39.87.
  Load({{48.5f, 9.25f, 1, "", 0, 21.125, 0, ""}, {48.5f, 9.25f, 1, "", 0, -39.875, 0, ""}});
  const QStringList lines = Lines(QStringLiteral("A"), 1);
  EXPECT_TRUE(lines.contains(QStringLiteral("         <gpxtpx:atemp>21.13</gpxtpx:atemp>")));
  EXPECT_TRUE(lines.contains(QStringLiteral("         <gpxtpx:atemp>-39.88</gpxtpx:atemp>")));
}

TEST_F(GpxWriterTest, RouteNumbersEveryPointFromZero) {
  std::vector<Sample> samples;
  // All twelve points share one position, which would merge waypoints but must not merge route
  // points. Twelve also takes the numbering into two digits.
  for (int i = 0; i < 12; ++i) samples.push_back({48.5f, 9.25f, i, "", 0, NoTemperature, 0, ""});
  Load(samples);
  const QStringList lines = Lines(QStringLiteral("A"), 2);
  // The filter includes the name tag, so the cmt and desc lines with the same text are not
  // counted.
  EXPECT_EQ(lines.filter(QStringLiteral("<name>WP ")).size(), 12);
  EXPECT_TRUE(lines.contains(QStringLiteral("       <name>WP 0</name>")));
  EXPECT_TRUE(lines.contains(QStringLiteral("       <desc>WP 11</desc>")));
  EXPECT_FALSE(lines.contains(QStringLiteral(" <trk>")));
}

// ---- Round trip ------------------------------------------------------------------------------------

TEST_F(GpxWriterTest, ReadBackGivesTheSameTrack) {
  SetZone(0);  // with the reader's configured offset at 0 both sides use the system zone
  // The coordinates are multiples of 1/16, exact both as floats and in six decimals, so the trip
  // through text cannot shift them.
  const std::vector<Sample> ride = {
      {48.5f, 9.25f, 512, "10:00:00", 120, 21.5, 85, ""},
      {48.5625f, 9.3125f, 530, "10:01:00", 135, 20.0, 90, ""},
      {48.625f, 9.375f, 498, "10:02:00", 150, NoTemperature, 0, ""},
  };
  Load(ride);
  RecordingInfo->Date = QStringLiteral("15.01.2010");
  ASSERT_TRUE(WriteGpx(Last(), QStringLiteral("rt.kvq"), QStringLiteral("Runde"), 1).Written());
  const QByteArray bytes = ReadAll(GpxPath("rt.gpx"));
  MakeFree();
  ImportLastSample = -1;
  // The user takes the track chooser's preselection.
  SetTrackChooserHook([](TFormGPSRo& form) { form.FlatButton1Click(); });
  const bool loaded = ImportGpxBytes(bytes, GpxPath("rt.gpx"), false).Loaded;
  SetTrackChooserHook(nullptr);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(LastSample, 2);
  // The import delivers coordinates as text lines of fields separated by semicolons, latitude
  // first, so they are read from there and not from points_.
  const QStringList coordinates = GPSCoordList.Lines();
  ASSERT_EQ(coordinates.size(), 3);
  for (int i = 0; i < 3; ++i) {
    const QStringList fields = coordinates[i].split(QLatin1Char(';'));
    // Protects the two field accesses below from a short line.
    ASSERT_GE(fields.size(), 2);
    EXPECT_FLOAT_EQ(fields[0].toFloat(), ride[i].lat) << i;
    EXPECT_FLOAT_EQ(fields[1].toFloat(), ride[i].lon) << i;
    EXPECT_EQ(Recording->Altitude[i], ride[i].altitude) << i;
    EXPECT_EQ(Recording->HeartRate[i], ride[i].heartRate) << i;
    EXPECT_EQ(Recording->TimeText[i], Utf8(ride[i].time)) << i;
  }
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("15.01.2010"));
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Runde"));
}

// ---- Recordings without times ---------------------------------------------------------------------

// The "<time>" lines of the track (the metadata's own stamp left aside).
QStringList TrackTimeLines(const QStringList& lines) {
  QStringList times;
  bool inTrack = false;
  for (const QString& line : lines) {
    // Compares trimmed lines, so this helper does not depend on the indentation, in contrast to
    // TrackStamps.
    if (line.trimmed() == QLatin1String("<trk>")) inTrack = true;
    if (inTrack && line.contains(QLatin1String("<time>"))) times << line.trimmed();
  }
  return times;
}

TEST_F(GpxWriterTest, ARecordingWithoutTimesIsWrittenWithoutTimeElements) {
  struct Case {
    const char* name;
    // One text for each point of kRide; the loop below indexes it by the ride's size, so a case
    // needs exactly three.
    std::vector<const char*> times;
    // The number of time elements expected in the track, the same for modes 0 and 1.
    int stamps;
  };
  const Case cases[] = {
      // What a reader fills in for a track without times: no invented moment.
      {"all 00:00:00", {"00:00:00", "00:00:00", "00:00:00"}, 0},
      {"one clock on every point", {"12:00:00", "12:00:00", "12:00:00"}, 0},
      // Points without a text beside a timed one: the timed one keeps its stamp.
      {"empty and one clock", {"", "00:00:00", ""}, 1},
      // A recording with times keeps every stamp, a midnight start too.
      {"times from midnight", {"00:00:00", "00:00:05", "00:00:10"}, 3},
      {"two equal, one later", {"08:00:00", "08:00:00", "08:00:10"}, 3},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, as the times are overwritten while the shared ride has to stay
    // as it is.
    std::vector<Sample> ride = kRide;
    for (size_t i = 0; i < ride.size(); ++i) ride[i].time = c.times[i];
    Load(ride);
    for (const uint8_t mode : {0, 1})
      EXPECT_EQ(TrackTimeLines(Lines(QStringLiteral("T"), mode)).size(), c.stamps) << c.name;
  }
}

// A track read from another program's file goes back out the way it came in:
// no times where it had none, its name's character references decoded once.
TEST_F(GpxWriterTest, CorpusTrackWithoutTimesReadAndWrittenBack) {
  SKIP_WITHOUT_CORPUS();
  SetTrackChooserHook([](TFormGPSRo& form) { form.FlatButton1Click(); });
  const QString path = TestCorpusDir() + QStringLiteral("/gpx/basecamp.gpx");
  QByteArray bytes = ReadAll(path);
  // Puts a decimal reference for "ü" and a hexadecimal one for "&" into the name. If the source
  // text were not found, the name would stay as it was and the check of the tour name would fail.
  bytes.replace("<name>Track</name>", "<name>H&#252;tte &#x26; Alm</name>");
  const bool loaded = ImportGpxBytes(bytes, path, true).Loaded;
  SetTrackChooserHook(nullptr);
  ASSERT_TRUE(loaded);
  // Seven points, as this is the last index.
  ASSERT_EQ(LastSample, 6);
  EXPECT_EQ(RecordingInfo->TourName, Utf8("Hütte & Alm"));
  // The import leaves the coordinates in GPSCoordList, but the writer reads points_, so the test
  // has to carry them over, narrowed to float.
  for (int i = 0; i <= LastSample; ++i) {
    double latitude = 0, longitude = 0, altitude = 0;
    ASSERT_TRUE(TrackPointList::ParseLine(GPSCoordList.Line(i), latitude, longitude, altitude));
    points_->Latitude[i] = float(latitude);
    points_->Longitude[i] = float(longitude);
  }
  const QStringList lines = Lines(RecordingInfo->TourName, 1);
  EXPECT_EQ(TrackTimeLines(lines), QStringList{});
  // The decoded "&" is escaped once on the way out; a reference kept as raw text would show up
  // here as "&amp;#".
  EXPECT_TRUE(lines.contains(Utf8("  <name>Hütte &amp; Alm</name>")));
}

}  // namespace

TEST(GpxWriterVersion, TheCreatorCarriesTheBuildNumber) {
  const QString saved = QCoreApplication::applicationVersion();
  for (const auto& [version, text] : {std::pair{"4.0.0.1234", "10.01.1234"}, std::pair{"4.0.152", "10.01.152"}}) {
    QCoreApplication::setApplicationVersion(QLatin1String(version));
    EXPECT_EQ(GpxVersionText(), QLatin1String(text)) << version;
  }
  QCoreApplication::setApplicationVersion(saved);
}
