/*
 * Feeds small overlay texts, built line by line, to ReadOvlOverlay and checks the recording that
 * results. The reader looks for the first polyline under symbol 1, takes as many coordinate pairs
 * as its count promises and fills the global Recording, ImportBuffer, RecordingInfo and Options.
 * Three outcomes are kept apart: true for a recording, false for an unknown or too long file, and
 * a GpsConversionError for values that cannot be read. Since these globals survive a read, tests
 * with several cases call MakeFree() before the next one. The last tests cover the round trip with
 * the writer, sample files and the KMZ export.
 */
#include "coordinate_reader_test.h"
#include "formats/ovl_reader.h"
#include "formats/ovl_writer.h"
#include "model/options.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "support/corpus.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include "support/test_paths.h"

namespace {

// Coordinates are kept as floats: 47.6 comes back as 47.59999847.
constexpr double kFloat = 5e-6;

// Builds a complete overlay with one polyline. The count normally follows from the points, two
// lines each; passing a text instead lets a test promise a wrong or unreadable number. Eleven
// lines surround the points, which matters for the length limit tested below.
QStringList Overlay(const QStringList& points, const char* count = nullptr) {
  QStringList lines{"[Symbol 1]", "Typ=3", "Group=1", "Col=3", "Zoom=1", "Size=102", "Art=1"};
  lines << QStringLiteral("Punkte=") + (count ? QLatin1String(count) : QString::number(points.size() / 2));
  lines << points;
  lines << QString() << "[Overlay]"
        << "Symbols=1";
  return lines;
}

class OvlReaderTest : public CoordinateReaderTest {
 protected:
  // Resets the track count first, so the 0 that tests expect afterwards cannot come from an
  // earlier read. The file name supplies the base name for the KMZ export.
  bool Read(const QStringList& lines, bool interactive = false) {
    GpsLines gpsLines(lines);
    trackCount_ = 0;
    return ReadOvlOverlay(gpsLines, trackCount_, QStringLiteral("karte.ovl"), interactive);
  }

  // An overlay has no altitudes: every point is at 0.
  static Position At(int i) {
    // Starts at -1 so that the check fails if the altitude is not set at all.
    double altitude = -1;
    const Position p = CoordinateAt(i, &altitude);
    EXPECT_EQ(altitude, 0.0) << i;
    return p;
  }
};

TEST_F(OvlReaderTest, PolylineBecomesARecordingWithoutTimes) {
  ASSERT_TRUE(Read(Overlay({"XKoord0=8.5", "YKoord0=47.5", "XKoord1=8.6", "YKoord1=47.6"})));
  EXPECT_EQ(trackCount_, 0);
  ASSERT_EQ(LastSample, 1);
  EXPECT_EQ(ImportLastSample, 1);
  EXPECT_NEAR(At(0).latitude, 47.5, kFloat);
  EXPECT_NEAR(At(0).longitude, 8.5, kFloat);
  EXPECT_NEAR(At(1).latitude, 47.6, kFloat);
  EXPECT_NEAR(At(1).longitude, 8.6, kFloat);
  EXPECT_EQ(Recording->Altitude[0], 0);
  EXPECT_EQ(Recording->Altitude[1], 0);
  // 0.1 degrees of latitude are about 11.1 km and 0.1 degrees of longitude at this latitude about
  // 7.5 km, together roughly 13.4 km.
  EXPECT_GT(Recording->Distance[1], 13.0);
  EXPECT_LT(Recording->Distance[1], 14.0);
  EXPECT_DOUBLE_EQ(RecordingInfo->Distance, Recording->Distance[1]);
  EXPECT_EQ(Recording->TimeText[0], QStringLiteral("00:00:00"));
  EXPECT_EQ(Recording->TimeText[1], QStringLiteral("00:00:00"));
  EXPECT_DOUBLE_EQ(Recording->Temperature[1], NoTemperature);
  // An overlay holds no times. The recording therefore gets today's date, a fixed start at 12:00
  // and a fixed duration of half an hour, while its samples stay at 00:00:00.
  EXPECT_EQ(RecordingInfo->Date, FormatDateText(QDate::currentDate()));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("12:00:00"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:30:00"));
  EXPECT_EQ(RecordingInfo->MovingTime, QStringLiteral("00:30:00"));
  EXPECT_EQ(CommentLines, QStringList{QStringLiteral("OVL Import")});
  EXPECT_EQ(Options.DataMode, 9);
  EXPECT_EQ(Options.DataSourceType, 9);
  // Coordinates are read with a decimal point, but the rest of the program must find the comma as
  // separator after the import.
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

// A pair is two consecutive lines. Its first line is the longitude unless the key marks it as the
// Y line; upper and lower case, blanks and a plus sign make no difference.
TEST_F(OvlReaderTest, PairsAndTheirKeys) {
  const struct {
    const char* label;
    QStringList points;
    QList<Position> expected;
  } cases[] = {
      {"x before y", {"XKoord0=8.5", "YKoord0=47.5", "XKoord1=9.25", "YKoord1=48.5"}, {{47.5, 8.5}, {48.5, 9.25}}},
      // The keys are not checked: the first line of a pair is the X line.
      {"other keys", {"A=8.5", "B=47.5", "Lon=9.25", "Lat=48.5"}, {{47.5, 8.5}, {48.5, 9.25}}},
      // A Y line before its X line does not swap latitude and longitude.
      {"y before x", {"YKoord0=47.5", "XKoord0=8.5", "ykoord1=48.5", "xkoord1=9.25"}, {{47.5, 8.5}, {48.5, 9.25}}},
      {"blanks and case",
       {"  XKOORD0=8.5 ", "YKoord0= 47.5", "XKoord1=+9.25", "YKoord1=48.5"},
       {{47.5, 8.5}, {48.5, 9.25}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Clears the recording of the previous case, so the sample count below belongs to this one.
    MakeFree();
    ASSERT_TRUE(Read(Overlay(c.points)));
    ASSERT_EQ(LastSample + 1, c.expected.size());
    for (int i = 0; i < c.expected.size(); ++i) {
      EXPECT_NEAR(At(i).latitude, c.expected[i].latitude, kFloat) << i;
      EXPECT_NEAR(At(i).longitude, c.expected[i].longitude, kFloat) << i;
    }
  }
}

// Symbol 2 stands first and has a valid polyline, yet it must be passed over. Symbol 3 comes after
// the polyline of symbol 1 and must not be appended. The count of 2 also cuts off the third point
// of symbol 1.
TEST_F(OvlReaderTest, OnlyTheFirstPolylineAfterSymbolOne) {
  QStringList lines{"[Symbol 2]", "Typ=3", "Punkte=2", "XKoord0=1", "YKoord0=2", "XKoord1=3", "YKoord1=4"};
  lines << Overlay({"XKoord0=8.5", "YKoord0=47.5", "XKoord1=9.25", "YKoord1=48.5", "XKoord2=9.5", "YKoord2=48.75"},
                   "2");
  lines << "[Symbol 3]"
        << "Typ=3"
        << "Punkte=2"
        << "XKoord0=5"
        << "YKoord0=6"
        << "XKoord1=7"
        << "YKoord1=8";
  ASSERT_TRUE(Read(lines));
  ASSERT_EQ(LastSample, 1);  // the count decides, not the lines
  EXPECT_NEAR(At(1).latitude, 48.5, kFloat);
}

// Without a polyline of at least two points the reader returns false. A count of one, zero or
// below is treated like an absent polyline, not as a conversion error.
TEST_F(OvlReaderTest, NoPolylineIsAnUnknownFormat) {
  const struct {
    const char* label;
    QStringList lines;
  } cases[] = {
      {"no symbol 1",
       {"[Symbol 2]", "Typ=3", "Punkte=2", "XKoord0=8.5", "YKoord0=47.5", "XKoord1=8.6", "YKoord1=47.6"}},
      {"no type 3", {"[Symbol 1]", "Typ=2", "Punkte=2", "XKoord0=8.5", "YKoord0=47.5", "XKoord1=8.6", "YKoord1=47.6"}},
      {"one point", Overlay({"XKoord0=8.5", "YKoord0=47.5"})},
      {"no points", Overlay({}, "0")},
      {"negative count", Overlay({"XKoord0=8.5", "YKoord0=47.5", "XKoord1=8.6", "YKoord1=47.6"}, "-2")},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MakeFree();
    EXPECT_FALSE(Read(c.lines));
    EXPECT_EQ(trackCount_, 0);  // always reported as an unknown format
    // The comment is set before the reader knows whether there is a polyline, so it remains even
    // after a failure.
    EXPECT_EQ(CommentLines, QStringList{QStringLiteral("OVL Import")});
  }
}

// An unreadable value throws instead of returning false. A decimal comma, as in 8,5, is no number
// here, and a line without an equals sign has no value to convert.
TEST_F(OvlReaderTest, ValuesThatAreNoNumbersAreConversionErrors) {
  const struct {
    const char* label;
    QStringList lines;
  } cases[] = {
      {"count", Overlay({"XKoord0=8.5", "YKoord0=47.5", "XKoord1=8.6", "YKoord1=47.6"}, "zwei")},
      {"latitude", Overlay({"XKoord0=8.5", "YKoord0=47.5", "XKoord1=8.6", "YKoord1=Nord"})},
      {"longitude", Overlay({"XKoord0=8,5", "YKoord0=47.5", "XKoord1=8.6", "YKoord1=47.6"})},
      {"no value", Overlay({"XKoord0=8.5", "YKoord0", "XKoord1=8.6", "YKoord1=47.6"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MakeFree();
    EXPECT_THROW(Read(c.lines), GpsConversionError);
    // The separator must be back to the comma even when an exception ends the read halfway.
    EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
  }
}

// The count is compared with the remaining lines before the first point is stored. An import that
// fails this way leaves neither coordinates nor samples behind.
TEST_F(OvlReaderTest, ACountLargerThanTheLinesIsAConversionErrorWithoutReading) {
  // Three points promised, two and a half written: the list ends first.
  QStringList lines{"[Symbol 1]",   "Typ=3",       "Punkte=3",     "XKoord0=8.5",
                    "YKoord0=47.5", "XKoord1=8.6", "YKoord1=47.6", "XKoord2=8.7"};
  EXPECT_THROW(Read(lines), GpsConversionError);
  EXPECT_EQ(GPSCoordList.Count(), 0);  // nothing was read
  EXPECT_EQ(ImportLastSample, -1);
  // A count far beyond the file.
  EXPECT_THROW(Read(Overlay({"XKoord0=8.5", "YKoord0=47.5"}, "2147483647")), GpsConversionError);
  // Exactly as many lines as promised is fine, even at the file's end.
  lines.removeLast();
  lines[2] = QStringLiteral("Punkte=2");
  EXPECT_TRUE(Read(lines));
  EXPECT_EQ(LastSample, 1);
}

// With the eleven lines that Overlay() adds, 27,500 points make 55,011 lines. Taking away six
// points leaves 54,988 + 11 = 54,999, just below the limit.
TEST_F(OvlReaderTest, FilesOfMoreThan55000LinesAreRefused) {
  // 27,500 points are 55,000 lines of points: the lines around them make
  // the file too long for a recording.
  QStringList points;
  for (int i = 0; i < 27500; ++i)
    points << QStringLiteral("XKoord%1=9.25").arg(i)
           << QStringLiteral("YKoord%1=%2").arg(i).arg(48.0 + i * 1e-5, 0, 'f', 5);
  EXPECT_FALSE(Read(Overlay(points)));
  EXPECT_EQ(Warnings(), QStringList{QStringLiteral("\rImportdatensatz übersteigt das Limit von 55000 Datenpunkten!")});
  EXPECT_EQ(GPSCoordList.Count(), 0);
  // 27,494 points leave room for the lines around them.
  MakeFree();
  // Otherwise the warning of the refused file would still be listed when the accepted one is
  // checked for having none.
  dialogs_.messages.clear();
  points.erase(points.end() - 12, points.end());
  ASSERT_TRUE(Read(Overlay(points)));
  EXPECT_EQ(LastSample, 27493);
  EXPECT_TRUE(Warnings().isEmpty());
}

// The longitudes are negative, so the sign has to survive writing and reading too. Neighbouring
// floats near 47 are almost 4e-6 apart, so the tolerance of 1e-6 demands the very same float for
// the latitude.
TEST_F(OvlReaderTest, WriterToReaderGivesTheSameCoordinates) {
  auto points = std::make_unique<TTrackPoints>();
  const int last = 40;
  for (int i = 0; i <= last; ++i) {
    points->Latitude[size_t(i)] = 47.6f + 0.0137f * float(i);
    points->Longitude[size_t(i)] = -8.3f + 0.0071f * float(i);
  }
  // Through the file's bytes and the Windows-1252 lines, as the dispatcher reads it.
  const QStringList lines = TextToList(OvlFileBytes(*points, last));
  ASSERT_TRUE(Read(lines));
  ASSERT_EQ(LastSample, last);
  for (int i = 0; i <= last; ++i) {
    const Position p = At(i);
    EXPECT_NEAR(p.latitude, points->Latitude[size_t(i)], 1e-6) << i;
    EXPECT_NEAR(p.longitude, points->Longitude[size_t(i)], 1e-6) << i;
  }
}

// Compares real files with known values; skipped where the sample files are not installed.
TEST_F(OvlReaderTest, Corpus) {
  SKIP_WITHOUT_CORPUS();
  const QStringList lines = TextToList(ReadAll((TestCorpusDir() + QStringLiteral("/ovl/ggv_ovl.ovl"))));
  ASSERT_TRUE(Read(lines));
  ASSERT_EQ(LastSample, 36);  // the 37 points of symbol 1
  EXPECT_NEAR(At(0).latitude, 51.76587580, kFloat);
  EXPECT_NEAR(At(0).longitude, 10.65544468, kFloat);
  EXPECT_NEAR(At(1).latitude, 51.76785421, kFloat);
  EXPECT_NEAR(At(1).longitude, 10.65218499, kFloat);
  EXPECT_GT(RecordingInfo->Distance, 1.0);

  // The binary overlay holds no ASCII polyline.
  MakeFree();
  EXPECT_FALSE(Read(TextToList(ReadAll((TestCorpusDir() + QStringLiteral("/ovl/ggv_bin-sample-v2.ovl"))))));
  EXPECT_EQ(trackCount_, 0);
}

// Both export options are on, but an interactive import writes the KMZ and creates no OVL folder,
// since the source already is an overlay. A read that is not interactive writes no KMZ despite the
// option.
TEST_F(OvlReaderTest, InteractiveImportWritesOnlyTheKmz) {
  QTemporaryDir work;
  // The folder is given with its closing slash; the exports go into subfolders below it.
  Options.WorkFolder = work.path() + QLatin1Char('/');
  Options.WriteOvl = true;
  Options.WriteKmz = true;
  const QStringList lines =
      Overlay({"XKoord0=8.5", "YKoord0=47.5", "XKoord1=8.75", "YKoord1=47.75", "XKoord2=9", "YKoord2=48"});
  ASSERT_TRUE(Read(lines, true));
  EXPECT_TRUE(QFile::exists(work.path() + QStringLiteral("/KMZ/karte.kmz")));
  EXPECT_FALSE(QDir(work.path() + QStringLiteral("/OVL")).exists());
  MakeFree();
  // The first export has to go, or the check after the second read would find the old file.
  QFile::remove(work.path() + QStringLiteral("/KMZ/karte.kmz"));
  ASSERT_TRUE(Read(lines, false));
  EXPECT_FALSE(QFile::exists(work.path() + QStringLiteral("/KMZ/karte.kmz")));
}

}  // namespace
