/*
 * Checks the export of the loaded ride as a trainer course, from the bytes on disk down to single
 * data lines. The tests load a ride, set the shown range and extraction interval in the shared
 * Options, and then either run CreateTrainerCourse and look at the file, dialogs, wave and cursor,
 * or ask for the course lines directly. Reading the file back with the course reader shows that
 * both sides agree on the format.
 */
#include "formats/course_header_reader.h"
#include "mainwindow/export/trainer_course_export.h"
#include "model/read_list.h"
#include "support/data_export_fixture.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>

namespace {

// The application version is process-wide, so it is pinned for the test and put back before the
// base fixture is torn down.
class TrainerCourseTest : public DataExportTest {
 protected:
  void SetUp() override {
    DataExportTest::SetUp();
    savedVersion_ = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("4.0.152"));
  }
  void TearDown() override {
    QCoreApplication::setApplicationVersion(savedVersion_);
    DataExportTest::TearDown();
  }
  // The data lines of the course of the shown range.
  QStringList DataLines() {
    const QStringList lines = TrainerCourseLines(QStringLiteral("Hausrunde.crs"));
    // indexOf gives -1 for a missing marker. In the golden layout the markers stand at 8 and 12,
    // so mid(9, 3) gives the three data lines between them.
    const qsizetype begin = lines.indexOf(QStringLiteral("[COURSE DATA]"));
    const qsizetype end = lines.indexOf(QStringLiteral("[END COURSE DATA]"));
    EXPECT_GE(begin, 0);
    EXPECT_EQ(end, lines.size() - 1);
    return lines.mid(begin + 1, end - begin - 1);
  }

 private:
  QString savedVersion_;
};

// A data row holds length in km, grade in percent and wind: 5 m up over 0.25 km is 2, and 10 m
// over 0.625 km is 1.6 with the length rounded to .63. The text is Latin-1, and the literal is
// split after \xFC because the following b would be read as another hex digit.
const QByteArray kGoldenCourse =
    "[COURSE HEADER]\r\n"
    "UNITS = METRIC\r\n"
    "DESCRIPTION = Hausrunde \xFC"
    "ber den Berg\r\n"
    "FILE NAME = Hausrunde.crs\r\n"
    "DISTANCE\tGRADE\t\tWIND\r\n"
    "COMMENTS = Erstellt mit Trailvex 10.01.152\r\n"
    "[END COURSE HEADER]\r\n"
    "\r\n"
    "[COURSE DATA]\r\n"
    " .25\t\t2\t\t0\r\n"
    " .25\t\t-2\t\t0\r\n"
    " .63\t\t1.6\t\t0\r\n"
    "[END COURSE DATA]\r\n";

}  // namespace

TEST_F(TrainerCourseTest, SmallRideGivesTheGoldenFile) {
  LoadSmallRide();
  CreateTrainerCourse();
  EXPECT_EQ(ReadAll(ExportPath(".crs")), kGoldenCourse);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Information);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("\rComputrainer PC1 2D Datei wurde im Verzeichnis\r\n") +
                                          QDir::toNativeSeparators(Options.WorkFolder + "Exporte/") +
                                          QStringLiteral("Hausrunde.crs\r\nerstellt."));
  EXPECT_EQ(window.waves, QList<int>{8});
  EXPECT_EQ(window.cursors.last(), CursorShape::Default);
  // The file is written with decimal points, yet the program's own separator must still be the
  // comma afterwards.
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

TEST_F(TrainerCourseTest, CourseReaderReadsTheFileBack) {
  LoadSmallRide();
  CreateTrainerCourse();
  const QStringList lines = TextToList(ReadAll(ExportPath(".crs")));
  // A course stores only grades, so the start altitude of 500 m has to be given.
  ASSERT_TRUE(ReadCourseHeaderFile(lines, 500));
  ASSERT_EQ(ImportLastSample, 3);
  // The rounded .63 makes the end 1.13 instead of 1.125 km; 1.6 percent of 630 m is 10.08 m, which
  // gives 510.
  const double distances[] = {0, 0.25, 0.5, 1.13};
  const int altitudes[] = {500, 505, 500, 510};
  for (int i = 0; i <= 3; ++i) {
    EXPECT_NEAR(ImportBuffer->Distance[i], distances[i], 1e-9) << i;
    EXPECT_EQ(ImportBuffer->Altitude[i], altitudes[i]) << i;
  }
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Hausrunde über den Berg"));
}

// The segment is a tenth of the interval and at least 1: 4 gives 0.4, rounded to 0 and raised to
// 1, while 25 gives 2.5 and so 2.
TEST_F(TrainerCourseTest, MinimumSegmentFromTheExtractionInterval) {
  struct Case {
    int interval;
    int segment;
  };
  // Rounded as the program rounds: halves to the even neighbour.
  const Case cases[] = {{100, 10}, {4, 1}, {0, 1}, {15, 2}, {25, 2}, {300, 30}, {2000, 200}};
  for (const Case& c : cases) {
    Options.ExtractInterval = quint16(c.interval);
    EXPECT_EQ(TrainerMinimumSegment(), c.segment) << c.interval;
  }
}

TEST_F(TrainerCourseTest, ShortStepsMergeIntoTheNextSegment) {
  LoadSmallRide();
  struct Case {
    int interval;
    double viewStart, viewEnd;
    QStringList data;
  };
  // At 300 the first 0.25 km is too short and joins the next, where 5 m up and 5 m down cancel to
  // grade 0.
  const Case cases[] = {
      // Segments longer than 300 m: 0.5 km flat, then 0.625 km up 10 m.
      {300, 0, 1.125, {QStringLiteral(" .5\t\t0\t\t0"), QStringLiteral(" .63\t\t1.6\t\t0")}},
      // A range shorter than the minimum segment gives no data line.
      {2000, 0, 1.125, {}},
      // Zoomed to 0.25..0.5 km: only that section, from 505 m down to 500 m.
      {100, 0.25, 0.5, {QStringLiteral(" .25\t\t-2\t\t0")}},
      // A step of exactly the minimum is not longer than it.
      {250, 0, 1.125, {QStringLiteral(" .5\t\t0\t\t0"), QStringLiteral(" .63\t\t1.6\t\t0")}},
  };
  for (const Case& c : cases) {
    Options.ExtractInterval = quint16(c.interval);
    Options.ViewStart = c.viewStart;
    Options.ViewEnd = c.viewEnd;
    EXPECT_EQ(DataLines(), c.data) << c.interval << " " << c.viewStart;
  }
}

TEST_F(TrainerCourseTest, LongSegmentsKeepTheirWholeKilometres) {
  // 25 m up over 2.5 km is 1 percent; 25 m down over 10.25 km is -0.24, written as -0.2.
  Load({{"10:00:00", 0, 200, 0, 0, 20, 0, 0},
        {"10:10:00", 2.5, 225, 15, 0, 20, 0, 0},
        {"10:20:00", 12.75, 200, 15, 0, 20, 0, 0}},
       QStringLiteral("10:00:00"));
  EXPECT_EQ(DataLines(), (QStringList{QStringLiteral(" 2.5\t\t1\t\t0"), QStringLiteral(" 10.25\t\t-0.2\t\t0")}));
}

TEST_F(TrainerCourseTest, FailedWriteIsReportedAndNeverAsCreated) {
  LoadSmallRide();
  // A plain file takes the export folder's name, so the folder cannot be made and the write fails.
  ASSERT_TRUE(WriteFile(Options.WorkFolder + "Exporte", "x"));
  CreateTrainerCourse();
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Error);
  EXPECT_FALSE(dialogs.messages[0].text.contains(QStringLiteral("erstellt")));
  EXPECT_TRUE(window.waves.isEmpty());
  EXPECT_EQ(window.cursors.last(), CursorShape::Default);
}

TEST_F(TrainerCourseTest, NothingWithoutALoadedRecording) {
  LoadSmallRide();
  Options.RecordingLoaded = false;
  CreateTrainerCourse();
  EXPECT_FALSE(QFileInfo::exists(ExportPath(".crs")));
  EXPECT_TRUE(dialogs.messages.isEmpty());
}
