#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "formats/gps_reader_test.h"
#include "formats/hst_reader.h"
#include "formats/tcx_line_scheme.h"
#include "model/geo_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "support/clock_cases.h"

namespace {

constexpr double KmPerDegree = 111.12;

// ---- Building HST files ---------------------------------------------------------------------

struct HstPoint {
  double km = -1;  // north of 48.0 on the meridian 11.5; below 0: no position
  QString time;    // "hh:mm:ss" of 15.01.2010 (UTC); empty: no time element
  int heartRate = -1;
  int cadence = -1;
  const char* altitude = "500";  // null: no altitude element
};

QString Point(const HstPoint& p) {
  QString text = QStringLiteral("<Trackpoint>\n");
  if (p.km >= 0)
    text += QStringLiteral(
                "<Position>\n<LatitudeDegrees>%1</LatitudeDegrees>\n"
                "<LongitudeDegrees>11.5</LongitudeDegrees>\n</Position>\n")
                .arg(QString::number(48.0 + p.km / KmPerDegree, 'f', 10));
  if (p.altitude) text += QStringLiteral("<AltitudeMeters>%1</AltitudeMeters>\n").arg(QLatin1String(p.altitude));
  if (p.heartRate >= 0) text += QStringLiteral("<HeartRateBpm>%1</HeartRateBpm>\n").arg(p.heartRate);
  if (p.cadence >= 0) text += QStringLiteral("<Cadence>%1</Cadence>\n").arg(p.cadence);
  if (!p.time.isEmpty()) text += QStringLiteral("<Time>2010-01-15T%1Z</Time>\n").arg(p.time);
  return text + QStringLiteral("</Trackpoint>\n");
}

QString Lap(const QString& start, const QList<HstPoint>& points) {
  QString text = QStringLiteral(
                     "<Lap StartTime=\"2010-01-15T%1Z\">\n<TotalTimeSeconds>60</TotalTimeSeconds>\n"
                     "<DistanceMeters>1000</DistanceMeters>\n<Track>\n")
                     .arg(start);
  for (const HstPoint& p : points) text += Point(p);
  return text + QStringLiteral("</Track>\n</Lap>\n");
}

QString RunOf(const QString& laps) { return QStringLiteral("<Run>\n") + laps + QStringLiteral("</Run>\n"); }

QByteArray Hst(const QString& runs) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TrainingCenterDatabase>\n<History>\n"
         "<Running Name=\"Running\">\n" +
         runs.toUtf8() + "</Running>\n</History>\n</TrainingCenterDatabase>\n";
}

// A run of points 0.1 km and one minute apart from the given start.
QString SimpleRun(int hour, int points, double firstKm = 0) {
  QList<HstPoint> list;
  for (int i = 0; i < points; ++i)
    list << HstPoint{firstKm + 0.1 * i,
                     QStringLiteral("%1:%2:00").arg(hour, 2, 10, QLatin1Char('0')).arg(i, 2, 10, QLatin1Char('0'))};
  return RunOf(Lap(QStringLiteral("%1:00:00").arg(hour, 2, 10, QLatin1Char('0')), list));
}

class HstReaderTest : public TrainingCenterReaderTest {
 protected:
  bool Read(const QByteArray& bytes, QStringList selected, bool interactive = true) {
    GpsLines lines = TrainingCenterLines(bytes);
    trackCount_ = 0;
    return ReadHstFile(lines, selected, trackCount_, QStringLiteral("runs.hst"), interactive);
  }
};

const QString kFirst = QStringLiteral("2010-01-15T10:00:00Z");
const QString kImport = QStringLiteral("Garmin HST Import");

TEST_F(HstReaderTest, RunWithPositionsHeartRateOnItsLineAndCadence) {
  const QString run = RunOf(Lap(QStringLiteral("10:00:00"),
                                {{0, "10:00:00", 120, 80}, {0.1, "10:01:00", -1, -1}, {0.3, "10:02:00", 150, 90}}));
  ASSERT_TRUE(Read(Hst(run), {kFirst}));
  EXPECT_EQ(trackCount_, 1);
  ASSERT_EQ(LastSample, 2);
  // The key is the stamp, the tour name its date and time.
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("2010-01-15 10:00:00"));
  EXPECT_EQ(CommentLines, QStringList{kImport});
  EXPECT_EQ(HeartRates(), (QList<int>{120, 120, 150}));
  EXPECT_EQ(RecordingInfo->AvgHeartRate, 130);  // the repeated value counts again
  EXPECT_EQ(Recording->Cadence[0], 80);
  EXPECT_EQ(Recording->Cadence[1], 0);
  EXPECT_EQ(Recording->Cadence[2], 90);
  EXPECT_EQ(Recording->Altitude[1], 500);
  EXPECT_DOUBLE_EQ(Recording->Temperature[1], NoTemperature);
  EXPECT_NEAR(Recording->Distance[2], GreatCircleKm(48.0, 48.0 + 0.3 / KmPerDegree, 11.5, 11.5), 1e-6);
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("15.01.2010"));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("10:00:00"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:02:00"));
  EXPECT_EQ(Options.DataMode, 9);
  EXPECT_EQ(GPSCoordList.Count(), 3);
}

// A watch writes its first points before it has the clock: the run starts at
// the first time given and lasts as long as the times given span.
TEST_F(HstReaderTest, FirstPointsWithoutATimeTakeTheFirstTimeGiven) {
  const QString run = RunOf(
      Lap(QStringLiteral("10:00:00"), {{0, ""}, {0.1, ""}, {0.2, "10:02:00"}, {0.3, "10:03:00"}, {0.4, "10:04:00"}}));
  ASSERT_TRUE(Read(Hst(run), {kFirst}));
  ASSERT_EQ(LastSample, 4);
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("10:02:00"));
  EXPECT_EQ(Recording->Comment[0], QStringLiteral("Start: (10:02:00)"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:02:00"));
  EXPECT_EQ(Recording->TimeText[0], QStringLiteral("10:02:00"));
}

struct HeartRateCase {
  const char* name;
  QList<int> read;  // -1: no heart-rate element
  QList<int> stored;
  int average;
};

class HstHeartRate : public HstReaderTest, public ::testing::WithParamInterface<HeartRateCase> {};

TEST_P(HstHeartRate, MissingValuesRepeatTheLast) {
  const HeartRateCase& c = GetParam();
  QList<HstPoint> points;
  for (int i = 0; i < c.read.size(); ++i) points << HstPoint{0.1 * i, QStringLiteral("10:0%1:00").arg(i), c.read[i]};
  ASSERT_TRUE(Read(Hst(RunOf(Lap(QStringLiteral("10:00:00"), points))), {kFirst}));
  EXPECT_EQ(HeartRates(), c.stored);
  EXPECT_EQ(RecordingInfo->AvgHeartRate, c.average);
}

INSTANTIATE_TEST_SUITE_P(Cases, HstHeartRate,
                         ::testing::Values(HeartRateCase{"RepeatedAndCounted", {120, -1, -1}, {120, 120, 120}, 120},
                                           HeartRateCase{
                                               "NoneBeforeTheFirst", {-1, 100, -1, 130}, {0, 100, 100, 130}, 110},
                                           // Above the athlete's maximum (190): the first is
                                           // averaged as read, the repeated one as stored.
                                           HeartRateCase{"CappedAtTheMaximum", {200, -1}, {190, 190}, 195}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ChoiceCase {
  const char* name;
  bool interactive;
  QStringList selected;
  int samples;
  int importLines;  // "Garmin HST Import" lines
  const char* tourName;
};

class HstChoice : public HstReaderTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Run R1 at 10:00 (2 points) and R2 at 11:00 (3 points).
TEST_P(HstChoice, RunsChosenByTheirFirstLapStamp) {
  const ChoiceCase& c = GetParam();
  const bool loaded = Read(Hst(SimpleRun(10, 2) + SimpleRun(11, 3, 1.0)), c.selected, c.interactive);
  EXPECT_EQ(loaded, c.samples >= 2);
  EXPECT_EQ(ImportLastSample + 1, c.samples);
  EXPECT_EQ(CommentLines, QStringList(c.importLines, kImport));
  EXPECT_EQ(trackCount_, c.importLines);
  EXPECT_EQ(RecordingInfo->TourName, QString::fromUtf8(c.tourName));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HstChoice,
    ::testing::Values(
        // "Garmin HST Import" at every run start, chosen or not.
        ChoiceCase{"OnlyTheSecond", true, {"2010-01-15T11:00:00Z"}, 3, 2, "2010-01-15 11:00:00"},
        ChoiceCase{"OnlyTheFirst", true, {"2010-01-15T10:00:00Z"}, 2, 1, "2010-01-15 10:00:00"},
        ChoiceCase{"Both", true, {"2010-01-15T10:00:00Z", "2010-01-15T11:00:00Z"}, 5, 2, "2010-01-15 11:00:00"},
        // Nothing chosen in an interactive import: no run is read.
        // The tour name of a run not chosen stays when none stood before.
        ChoiceCase{"InteractiveEmptySelection", true, {}, 0, 2, "2010-01-15 10:00:00"},
        ChoiceCase{"NotInteractiveEmptySelection", false, {}, 2, 1, "2010-01-15 10:00:00"},
        ChoiceCase{"NotInteractiveWithSelection", false, {"x"}, 5, 2, "2010-01-15 11:00:00"}),
    [](const auto& info) { return std::string(info.param.name); });

// A point without an altitude element has no height of its own: before the
// first given one it takes that, between two it lies on the line between
// them, after the last it keeps the last; never 0 m.
TEST_F(HstReaderTest, PointsWithoutAnAltitudeTakeTheHeightsAroundThem) {
  QList<HstPoint> points;
  const char* altitudes[] = {nullptr, "400", nullptr, "500", nullptr};
  for (int i = 0; i < 5; ++i) points << HstPoint{0.1 * i, QStringLiteral("10:0%1:00").arg(i), -1, -1, altitudes[i]};
  ASSERT_TRUE(Read(Hst(RunOf(Lap(QStringLiteral("10:00:00"), points))), {kFirst}));
  ASSERT_EQ(LastSample, 4);
  const QList<int> expected = {400, 400, 450, 500, 500};
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(Recording->Altitude[i], expected[i]) << i;
  EXPECT_TRUE(GPSCoordList.Line(2).endsWith(QStringLiteral(";450"))) << GPSCoordList.Line(2).toStdString();
  EXPECT_EQ(RecordingInfo->MinAltitude, 400);
  EXPECT_EQ(RecordingInfo->MaxAltitude, 500);
  EXPECT_LE(RecordingInfo->Ascent, 100);
  EXPECT_EQ(RecordingInfo->Descent, 0);
}

TEST_F(HstReaderTest, LapsBecomeMarkersFromTheSecondLapOn) {
  const QString run = RunOf(Lap(QStringLiteral("10:00:00"), {{0, "10:00:00"}, {0.1, "10:01:00"}}) +
                            Lap(QStringLiteral("10:01:30"), {{0.2, "10:02:00"}, {0.3, "10:03:00"}}) +
                            Lap(QStringLiteral("10:03:30"), {{0.4, "10:04:00"}, {0.5, "10:05:00"}}));
  ASSERT_TRUE(Read(Hst(run), {kFirst}));
  EXPECT_EQ(Recording->Comment[2], QStringLiteral("WP1 (10:01:30)"));
  EXPECT_EQ(Recording->Comment[4], QStringLiteral("WP2 (10:03:30)"));
  EXPECT_EQ(Recording->Comment[1], QString());
}

// A "Z" after fractional seconds is UTC as whole seconds are; the laps'
// start times move with the stamps.
TEST_F(HstReaderTest, FractionalStampsEndingInZMoveByTheUtcOffset) {
  Options.UtcOffset = 2;
  const QString run = RunOf(Lap(QStringLiteral("10:00:00.000"), {{0, "10:00:00.000"}, {0.1, "10:01:00.250"}}) +
                            Lap(QStringLiteral("10:01:30.000"), {{0.2, "10:02:00.5"}, {0.3, "10:03:00.999"}}));
  ASSERT_TRUE(Read(Hst(run), {}, false));
  EXPECT_EQ(TimeTexts(), (QStringList{"12:00:00", "12:01:00", "12:02:00", "12:03:00"}));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("12:00:00"));
  EXPECT_EQ(Recording->Comment[2], QStringLiteral("WP1 (12:01:30)"));
}

// The project's clock rule: a day only where the clock falls back by more
// than an hour, a smaller step back is no time step.
TEST_F(HstReaderTest, ClockRuleCases) {
  for (const ClockCase& c : ClockCases()) {
    SCOPED_TRACE(c.name);
    MakeFree();
    QList<HstPoint> points;
    for (size_t i = 0; i < c.times.size(); ++i)
      points << HstPoint{0.1 * static_cast<double>(i), QString::fromUtf8(c.times[i])};
    ASSERT_TRUE(Read(Hst(RunOf(Lap(QString::fromUtf8(c.times[0]), points))), {}, false));
    ASSERT_EQ(LastSample + 1, static_cast<int>(c.elapsed.size()));
    for (int i = 0; i <= LastSample; ++i) {
      EXPECT_EQ(Recording->Seconds[i], c.elapsed[static_cast<size_t>(i)]) << i;
      EXPECT_GE(Recording->Speed[i], 0.0) << i;
    }
  }
}

TEST_F(HstReaderTest, RunAcrossMidnightKeepsPositiveSpeedsAndMovingTime) {
  const QString run = RunOf(
      Lap(QStringLiteral("23:59:40"), {{0, "23:59:40"}, {0.1, "23:59:50"}, {0.2, "00:00:10"}, {0.3, "00:00:30"}}));
  ASSERT_TRUE(Read(Hst(run), {}, false));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:00:50"));
  const double step = Recording->Distance[2] - Recording->Distance[1];
  EXPECT_NEAR(Recording->Speed[2], step * 3600 / 20, 1e-9);
  EXPECT_GT(Recording->Speed[3], 0.0);
  // Riding all the time: the whole clock span across midnight.
  EXPECT_EQ(RecordingInfo->MovingTime, QStringLiteral("00:00:50"));
}

// HST runs know no distance jumps: a far point is neither asked about nor
// left out.
TEST_F(HstReaderTest, FarPointsAreKept) {
  const QString run = RunOf(Lap(QStringLiteral("10:00:00"), {{0, "10:00:00"}, {300, "10:01:00"}, {301, "10:02:00"}}));
  ASSERT_TRUE(Read(Hst(run), {}, false));
  EXPECT_TRUE(dialogs_.questions.isEmpty());
  ASSERT_EQ(ImportLastSample, 2);
  EXPECT_NEAR(ImportBuffer->Distance[2], GreatCircleKm(48.0, 48.0 + 301 / KmPerDegree, 11.5, 11.5), 1e-6);
}

// A broken transfer: the file ends in the middle of its last track point.
TEST_F(HstReaderTest, FileCutInsideItsLastTrackPoint) {
  const QByteArray whole = Hst(SimpleRun(10, 4));
  ASSERT_TRUE(Read(whole, {}, false));
  EXPECT_EQ(ImportLastSample, 3);
  const qsizetype last = whole.lastIndexOf("<Trackpoint>");
  for (const char* cutAfter : {"<LatitudeDegrees>48.00", "<AltitudeMeters>50", "<Time>2010-01-15T10:0"}) {
    SCOPED_TRACE(cutAfter);
    MakeFree();
    CommentLines.clear();
    const qsizetype at = whole.indexOf(cutAfter, last);
    ASSERT_GT(at, last);
    const QByteArray cut = whole.left(at + qsizetype(strlen(cutAfter)));
    ASSERT_TRUE(Read(cut, {}, false));
    EXPECT_EQ(ImportLastSample, 2);
    EXPECT_EQ(Recording->TimeText[2], QStringLiteral("10:02:00"));
  }
}

TEST_F(HstReaderTest, OneLineFileIsBrokenIntoTags) {
  QString file = QString::fromUtf8(Hst(SimpleRun(10, 3)));
  file.replace(QLatin1Char('\n'), QString());
  ASSERT_TRUE(Read(file.toUtf8(), {kFirst}));
  EXPECT_EQ(ImportLastSample, 2);
}

TEST_F(HstReaderTest, LatitudeThatIsNoNumberIsAConversionError) {
  QString file = QString::fromUtf8(Hst(SimpleRun(10, 3)));
  file.replace(QStringLiteral("<LatitudeDegrees>48.0000000000"), QStringLiteral("<LatitudeDegrees>N48"));
  EXPECT_THROW(Read(file.toUtf8(), {}, false), GpsConversionError);
}

}  // namespace
