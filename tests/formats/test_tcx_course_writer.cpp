/*
 * Tests how a recording is turned into a TCX course file: text layout, time stamps, name cutting,
 * file naming and failure results. The fixture fills a short track, pins the time zone and points
 * the work folder at a temporary directory. From there a test either takes the text straight from
 * CourseTcxBytes through Lines, or sends a request through WriteCourse and reads the file back.
 * Position data travels in the track object, while altitudes, clock texts, heart rates and the
 * date come from the shared Recording and RecordingInfo, so a test changes those before calling
 * the writer.
 */
#include "formats/tcx_course_writer.h"
#include "model/geo_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <memory>

namespace {

// QString::number writes a decimal point whatever the locale, so the expected text stays
// independent of the comma that FormatSettings holds.
QString Meters(double km) { return QString::number(km * 1000.0, 'f', 6); }

class TcxCourse : public EmptyRecordingTest {
 protected:
  // The base SetUp runs first because the lines below write into Recording and RecordingInfo.
  // TearDown undoes things in the reverse order.
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    ASSERT_TRUE(work_.isValid());
    // Central Europe: in June the stamps lie two hours before local time.
    SetSystemTimeZoneForTests(&zone_);
    // The trailing slash belongs to the setting; the tests expect the output in the CRS folder
    // directly below it.
    Options.WorkFolder = work_.path() + u'/';
    // Exactly representable coordinates: no float noise in the text.
    SetPoint(0, 48.5f, 9.25f, 512, "10:00:00", 120);
    // A heart rate of 0 means no reading: the full-text test expects no HeartRateBpm line for this
    // point.
    SetPoint(1, 48.5f, 9.5f, 520, "10:01:00", 0);
    // The negative altitude and the 90 second step, after one of 60, keep the three points
    // distinguishable in the output.
    SetPoint(2, 48.25f, 9.5f, -3, "10:02:30", 131);
    // Day, month, year order; the stamps turn it round to 2010-06-05.
    RecordingInfo->Date = QStringLiteral("05.06.2010");
    RecordingInfo->Duration = QStringLiteral("0:02:30");
    RecordingInfo->AvgHeartRate = 125;
    RecordingInfo->PeakHeartRate = 131;
  }
  // The clock and the zone are set outside the fixture, so they must be reset or they would leak
  // into later tests. The zone was passed as the address of a member, so it is cleared while zone_
  // still exists.
  void TearDown() override {
    SetNowForTests(QDateTime());
    SetSystemTimeZoneForTests(nullptr);
    EmptyRecordingTest::TearDown();
  }

  // Fills one index in two places: coordinates go into the fixture's own track, the rest into the
  // shared Recording. Both must be set for the same index, or a stamp or altitude would belong to
  // another point.
  void SetPoint(int i, float lat, float lon, int altitude, const char* time, int heartRate) {
    points_->Latitude[i] = lat;
    points_->Longitude[i] = lon;
    Recording->Altitude[i] = altitude;
    Recording->TimeText[i] = QString::fromLatin1(time);
    Recording->HeartRate[i] = static_cast<uint16_t>(heartRate);
  }
  // Distance from point i - 1 to point i, so i must be at least 1. It works on the stored
  // coordinates, which lets the expected metres match the written ones to six decimals.
  double StepKm(int i) const {
    return GreatCircleKm(points_->Latitude[i - 1], points_->Latitude[i], points_->Longitude[i - 1],
                         points_->Longitude[i]);
  }
  QString CrsPath(const char* name) const { return work_.path() + QStringLiteral("/CRS/") + QLatin1String(name); }
  // lastIndex is inclusive: 2 means three points. A speed above 0 replaces the recorded times with
  // calculated ones; 0 keeps the recorded ones. The text ends with a line break, so the split
  // leaves one empty piece at the end, which is dropped.
  QStringList Lines(int lastIndex, const QString& tourName, double speed) {
    const QByteArray bytes = CourseTcxBytes(*points_, lastIndex, tourName, speed);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
  }
  QStringList TimeLines(const QStringList& lines) { return lines.filter(QStringLiteral("<Time>")); }

  QTemporaryDir work_;
  // Goes through the file-writing entry point and sets no target speed, so recorded times apply;
  // tests that need a speed use Lines. The request borrows the track, and the fixture keeps
  // ownership.
  GpsWriteResult WriteCourse(int lastIndex, const QString& fileName, const QString& tourName) const {
    CourseWriteRequest request;
    request.Points = points_.get();
    request.LastIndex = lastIndex;
    request.FileName = fileName;
    request.TourName = tourName;
    return WriteCourseTcx(request);
  }
  std::unique_ptr<TTrackPoints> points_ = std::make_unique<TTrackPoints>();
  FakeDialogService dialogs_;
  // The offset is in minutes to add to local time to reach UTC, hence -60 for UTC+1.
  SystemTimeZoneInfo zone_{true, -60, 0};  // UTC+1, summer hour by the EU rule
};

TEST_F(TcxCourse, WritesTheCourseLinesWithTheRecordedTimes) {
  // Trackpoint distances are running totals: 0 at the start, d1 at the second point, d2 at the
  // third. The lap distance equals the last total.
  const double d1 = StepKm(1);
  const double d2 = d1 + StepKm(2);
  // The comparison is byte for byte, including the tab before the closing BeginPosition tag and
  // the uneven indents. The final empty entry makes the join end with a line break.
  const QByteArray expected =
      QStringList{"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>",
                  "<TrainingCenterDatabase xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v1\" "
                  "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                  "xsi:schemaLocation=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v1 "
                  "http://www.garmin.com/xmlschemas/TrainingCenterDatabasev1.xsd\">",
                  "",
                  " <Courses>",
                  "  <CourseFolder Name=\"Trailvex Touren\">",
                  "   <Course>",
                  QStringLiteral("   <Name>Höhe_&amp;_&lt;Weg&gt;_€</Name>"),
                  "   <Lap>",
                  "    <TotalTimeSeconds>150.000000</TotalTimeSeconds>",
                  "    <DistanceMeters>" + Meters(d2) + "</DistanceMeters>",
                  "     <BeginPosition>",
                  "      <LatitudeDegrees>48.500000</LatitudeDegrees>",
                  "      <LongitudeDegrees>9.250000</LongitudeDegrees>",
                  "\t    </BeginPosition>",
                  "     <EndPosition>",
                  "      <LatitudeDegrees>48.250000</LatitudeDegrees>",
                  "      <LongitudeDegrees>9.500000</LongitudeDegrees>",
                  "     </EndPosition>",
                  "     <AverageHeartRateBpm>125</AverageHeartRateBpm>",
                  "     <MaximumHeartRateBpm>131</MaximumHeartRateBpm>",
                  "     <Intensity>Active</Intensity>",
                  "     <Cadence>0</Cadence>",
                  "   </Lap>",
                  "    <Track>",
                  "     <Trackpoint>",
                  "       <Time>2010-06-05T08:00:00Z</Time>",
                  "       <Position>",
                  "         <LatitudeDegrees>48.500000</LatitudeDegrees>",
                  "         <LongitudeDegrees>9.250000</LongitudeDegrees>",
                  "       </Position>",
                  "       <AltitudeMeters>512.000000</AltitudeMeters>",
                  "       <DistanceMeters>0.000000</DistanceMeters>",
                  "       <HeartRateBpm>120</HeartRateBpm>",
                  "       <SensorState>Absent</SensorState>",
                  "     </Trackpoint>",
                  "     <Trackpoint>",
                  "       <Time>2010-06-05T08:01:00Z</Time>",
                  "       <Position>",
                  "         <LatitudeDegrees>48.500000</LatitudeDegrees>",
                  "         <LongitudeDegrees>9.500000</LongitudeDegrees>",
                  "       </Position>",
                  "       <AltitudeMeters>520.000000</AltitudeMeters>",
                  "       <DistanceMeters>" + Meters(d1) + "</DistanceMeters>",
                  "       <SensorState>Absent</SensorState>",
                  "     </Trackpoint>",
                  "     <Trackpoint>",
                  "       <Time>2010-06-05T08:02:30Z</Time>",
                  "       <Position>",
                  "         <LatitudeDegrees>48.250000</LatitudeDegrees>",
                  "         <LongitudeDegrees>9.500000</LongitudeDegrees>",
                  "       </Position>",
                  "       <AltitudeMeters>-3.000000</AltitudeMeters>",
                  "       <DistanceMeters>" + Meters(d2) + "</DistanceMeters>",
                  "       <HeartRateBpm>131</HeartRateBpm>",
                  "       <SensorState>Absent</SensorState>",
                  "     </Trackpoint>",
                  "    </Track>",
                  "   </Course>",
                  "  </CourseFolder>",
                  " </Courses>",
                  "",
                  "</TrainingCenterDatabase>",
                  ""}
          .join(QStringLiteral("\r\n"))
          .toUtf8();

  // The file name is a full Windows path with two dots. The folder part is dropped and just the
  // last extension is replaced, so Alb.tour.kvq becomes Alb.tour.crs.
  const GpsWriteResult result =
      WriteCourse(2, QStringLiteral("C:\\Daten\\Alb.tour.kvq"), QStringLiteral("Höhe & <Weg> €"));
  EXPECT_TRUE(result.Written());
  EXPECT_TRUE(result.Error.isEmpty());
  EXPECT_EQ(result.Path, CrsPath("Alb.tour.crs"));
  const QByteArray written = ReadAll(CrsPath("Alb.tour.crs"));
  EXPECT_EQ(written, expected);
  // The file uses decimal points, yet the program-wide separator must be the comma once the writer
  // returns.
  EXPECT_EQ(FormatSettings::DecimalSeparator(), u',');

  EXPECT_TRUE(dialogs_.messages.isEmpty()) << "the command announces the file, not the writer";
}

// Control characters are forbidden in XML 1.0, so they are planted in both a clock text and the
// tour name. The clock literal is split because a hex escape would swallow the zeros after it.
TEST_F(TcxCourse, NamesAndControlCharactersGiveWellFormedUtf8) {
  SetPoint(1, 48.5f, 9.5f, 520,
           "10:01:\x01"
           "00",
           0);
  EXPECT_TRUE(WriteCourse(2, QStringLiteral("a.kvq"), QStringLiteral("<&>\x02\"' äöüß€Š")).Written());
  const QByteArray bytes = ReadAll(CrsPath("a.crs"));
  QStringDecoder utf8(QStringDecoder::Utf8);
  // The decoder does its work when the result is converted to QString, so hasError has a meaning
  // only after this line.
  const QString text = utf8.decode(bytes);
  EXPECT_FALSE(utf8.hasError());
  EXPECT_TRUE(text.contains(QStringLiteral("<Name>&lt;&amp;&gt;\"'_äöüß€Š</Name>")));
  // atEnd also turns true on a parse error, so the loop ends for malformed input too and the check
  // below reports it.
  QXmlStreamReader xml(bytes);
  while (!xml.atEnd()) xml.readNext();
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

struct NameCase {
  // Becomes part of the test's name, so it must be unique and consist of letters and digits.
  const char* name;
  const char* tourName;  // UTF-8
  const char* courseName;
};

class TcxCourseName : public ::testing::TestWithParam<NameCase> {};

// The order matters: cutting after escaping could split an entity. In "Mein schöner langer
// Tourname" the fifteenth character is the a of "langer", and only then do blanks become
// underscores.
TEST_P(TcxCourseName, IsCutToFifteenCharactersBeforeBlanksAndEscaping) {
  EXPECT_EQ(CourseName(QString::fromUtf8(GetParam().tourName)), QString::fromUtf8(GetParam().courseName));
}

// Sixteen ampersands leave fifteen whole entities. The first CDATA text is exactly 15 characters
// long and passes unescaped; the second has 17, loses its closing "]>" and is therefore escaped as
// plain text. The surrogate pair takes two QChars but counts once, so fourteen more characters
// fit.
INSTANTIATE_TEST_SUITE_P(
    Names, TcxCourseName,
    ::testing::Values(NameCase{"Empty", "", "Tour"},
                      NameCase{"LongWithUmlaut", "Mein schöner langer Tourname", "Mein_schöner_la"},
                      NameCase{"EntitiesNeverCut", "&&&&&&&&&&&&&&&&",
                               "&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;"},
                      NameCase{"Markup", "a<b>c", "a&lt;b&gt;c"},
                      NameCase{"SingleCdataSection", "<![CDATA[a b]]>", "<![CDATA[a_b]]>"},
                      NameCase{"CdataCutIsEscaped", "<![CDATA[a b c]]>", "&lt;![CDATA[a_b_c]"},
                      NameCase{"PairCountsAsOneCharacter",
                               "\xF0\x9F\x9A\xB2"
                               "23456789abcdefXYZ",
                               "\xF0\x9F\x9A\xB2"
                               "23456789abcdef"},
                      NameCase{"ForbiddenControlLeftOut",
                               "a\x01"
                               "b",
                               "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TcxCourse, ATargetSpeedTimesTheCourseFromMidnight) {
  // Two points about 1 km apart at 20 km/h: three minutes from local
  // midnight, which is 22:00 UTC of the day before.
  SetPoint(1, 48.5f + 1.0f / 111.12f, 9.25f, 520, "", 0);
  // Point 0 still carries its recorded 10:00:00, which must not show up once a speed is given. The
  // distance is only roughly 1 km, yet the total is expected as exactly 180, so times are in whole
  // seconds.
  const QStringList lines = Lines(1, QString(), 20.0);
  EXPECT_EQ(TimeLines(lines),
            (QStringList{"       <Time>2010-06-04T22:00:00Z</Time>", "       <Time>2010-06-04T22:03:00Z</Time>"}));
  EXPECT_TRUE(lines.contains(QStringLiteral("    <TotalTimeSeconds>180.000000</TotalTimeSeconds>")));
}

// A course longer than a day runs on into the next days: its times never
// run backwards.
TEST_F(TcxCourse, ACourseLongerThanADayAdvancesTheDate) {
  // Points on one meridian make distance proportional to latitude: steps of 1, 1 and 0.5 degrees.
  SetPoint(0, 0, 0, 0, "", 0);
  SetPoint(1, 1, 0, 0, "", 0);
  SetPoint(2, 2, 0, 0, "", 0);
  SetPoint(3, 2.5f, 0, 0, "", 0);
  // Speed is in km per hour, so a step of the first length takes 24 hours and the last, half as
  // long, takes 12. The total is 2.5 days, or 216000 seconds.
  const double speed = StepKm(1) / 24.0;  // one day per step
  const QStringList lines = Lines(3, QString(), speed);
  EXPECT_EQ(TimeLines(lines),
            (QStringList{"       <Time>2010-06-04T22:00:00Z</Time>", "       <Time>2010-06-05T22:00:00Z</Time>",
                         "       <Time>2010-06-06T22:00:00Z</Time>", "       <Time>2010-06-07T10:00:00Z</Time>"}));
  EXPECT_TRUE(lines.contains(QStringLiteral("    <TotalTimeSeconds>216000.000000</TotalTimeSeconds>")));
}

// With a speed set, the recorded 11:00:00 is ignored; zero distance adds no time, so the three
// stamps stay at local midnight.
TEST_F(TcxCourse, IdenticalPointsStayAtZero) {
  for (int i = 0; i < 3; ++i) SetPoint(i, 48.5f, 9.25f, 0, "11:00:00", 0);
  const QStringList lines = Lines(2, QString(), 25.0);
  EXPECT_EQ(lines.filter(QStringLiteral("DistanceMeters>0.000000<")).size(), 4);  // lap and 3 points
  // Together with the filter above, this shows that no distance line holds anything but zero, such
  // as a NaN from rounding in the great-circle formula.
  EXPECT_EQ(lines.filter(QStringLiteral("DistanceMeters")).size(), 4);
  EXPECT_EQ(lines.filter(QStringLiteral("2010-06-04T22:00:00Z")).size(), 3);
}

// Without a clock text there is nothing to convert to UTC, so the local date stands unshifted
// between an empty time and the Z.
TEST_F(TcxCourse, MissingRecordedTimesGiveAnEmptyClock) {
  for (int i = 0; i < 3; ++i) Recording->TimeText[i].clear();
  const QStringList lines = Lines(2, QString(), 0);
  EXPECT_EQ(TimeLines(lines).size(), 3);
  for (const QString& line : TimeLines(lines)) EXPECT_EQ(line, QStringLiteral("       <Time>2010-06-05TZ</Time>"));
}

// The year contains the letter O, not a zero. The date parts are still reordered as text, but no
// conversion is possible, so the clock times stay local and the Z, which would claim UTC, is left
// out.
TEST_F(TcxCourse, ADateThatIsNoneGivesLocalStampsWithoutZ) {
  RecordingInfo->Date = QStringLiteral("05.06.2O10");
  EXPECT_EQ(TimeLines(Lines(2, QString(), 0)),
            (QStringList{"       <Time>2O10-06-05T10:00:00</Time>", "       <Time>2O10-06-05T10:01:00</Time>",
                         "       <Time>2O10-06-05T10:02:30</Time>"}));
}

TEST_F(TcxCourse, AnEmptyDateBecomesTodayAndStays) {
  SetNowForTests(QDateTime(QDate(2024, 2, 29), QTime(13, 0)));
  RecordingInfo->Date.clear();
  // Building the text also fills in the empty date in RecordingInfo, so the check of the stored
  // date has to follow this call.
  const QStringList lines = Lines(1, QString(), 0);
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("29.02.2024"));
  // Winter: one hour before local time.
  EXPECT_EQ(TimeLines(lines).first(), QStringLiteral("       <Time>2024-02-29T09:00:00Z</Time>"));
}

// Recorded times after midnight take the next day (the clock rule), in UTC.
TEST_F(TcxCourse, RecordedTimesOverMidnightAdvanceTheDate) {
  // A clock text earlier than the one before it starts a new local day. 01:59 on the 6th is still
  // 23:59 UTC on the 5th, so the UTC date changes only at the third point. The last point has no
  // clock and shows the local date reached so far.
  SetPoint(0, 48.5f, 9.25f, 0, "23:30:00", 0);
  SetPoint(1, 48.5f, 9.5f, 0, "01:59:00", 0);
  SetPoint(2, 48.25f, 9.5f, 0, "02:30:00", 0);
  SetPoint(3, 48.25f, 9.75f, 0, "", 0);
  EXPECT_EQ(TimeLines(Lines(3, QString(), 0)),
            (QStringList{"       <Time>2010-06-05T21:30:00Z</Time>", "       <Time>2010-06-05T23:59:00Z</Time>",
                         "       <Time>2010-06-06T00:30:00Z</Time>", "       <Time>2010-06-06TZ</Time>"}));
}

// A last index of 0 is a single point. That counts as nothing done rather than as a failure, and
// the CRS folder must not be created either.
TEST_F(TcxCourse, FewerThanTwoPointsWriteNothing) {
  const GpsWriteResult result = WriteCourse(0, QStringLiteral("a.kvq"), QString());
  EXPECT_EQ(result.Status, GpsWriteStatus::NothingDone);
  EXPECT_TRUE(result.Error.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(work_.path() + QStringLiteral("/CRS")));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

// The writer reports failure only through its result, leaving any message to the caller. The
// German text names the target with native separators, followed by the reason.
TEST_F(TcxCourse, AFailedWriteKeepsTheOldFileShowsNothingAndGivesTheReason) {
  // A folder in the file's place cannot be replaced by the new file.
  ASSERT_TRUE(WriteFile(CrsPath("a.crs/old.crs"), "old"));
  const GpsWriteResult result = WriteCourse(2, QStringLiteral("a.kvq"), QString());
  EXPECT_EQ(result.Status, GpsWriteStatus::Failed);
  const QString& error = result.Error;
  EXPECT_TRUE(error.startsWith(QStringLiteral("Datei ") + QDir::toNativeSeparators(CrsPath("a.crs")) +
                               QStringLiteral(" kann nicht erstellt werden: ")))
      << error.toStdString();
  EXPECT_EQ(ReadAll(CrsPath("a.crs/old.crs")), "old");
  // Hidden entries are listed as well, so a leftover temporary file from the failed attempt would
  // make this fail.
  EXPECT_EQ(
      QDir(work_.path() + QStringLiteral("/CRS")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
      QStringList{QStringLiteral("a.crs")});
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  // The separator must be the comma on the failure path too, not just after a successful write.
  EXPECT_EQ(FormatSettings::DecimalSeparator(), u',');
}

// A plain file named CRS blocks the creation of the folder, so the failure comes before the course
// file itself can be opened.
TEST_F(TcxCourse, AFolderThatCannotBeMadeGivesTheReason) {
  ASSERT_TRUE(WriteFile(work_.path() + QStringLiteral("/CRS"), "a file where the folder belongs"));
  const GpsWriteResult result = WriteCourse(2, QStringLiteral("a.kvq"), QString());
  EXPECT_EQ(result.Status, GpsWriteStatus::Failed);
  const QString& error = result.Error;
  // "werden: " is 8 characters long, so the message must continue past it with a reason.
  EXPECT_GT(error.size(), error.indexOf(QStringLiteral("werden: ")) + 8) << error.toStdString();
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

}  // namespace
