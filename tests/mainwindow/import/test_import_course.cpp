// Garmin courses through the import dispatcher: the track chooser lists the
// file's courses, the chosen one is read by the course reader, and failures
// end in the dispatcher's messages.

#include "formats/tcx_line_scheme.h"
#include "formats/track_chooser_window.h"
#include "mainwindow/import/import_dispatcher.h"
#include "model/options.h"
#include "model/recording.h"
#include "support/corpus.h"
#include "support/import_file_test.h"
#include "support/ride_figures.h"

#include <gtest/gtest.h>
#include "support/test_paths.h"

namespace {

// The program's track chooser listing the file's Windows-1252 lines.
class ChoosingHost : public ProfileNotingHost {
 public:
  bool SelectGpsTracks(ImportContext& context, int requestedKind) override {
    // Listed from the lines the reader reads, as the program's host lists them.
    GpsLines lines = XmlTagLinesOf(context);
    return ::SelectGpsTracks(lines, requestedKind, context.Tracks, context.DetectedKind, context.FileName);
  }
};

QString Point(double lat, const char* time, int heartRate) {
  return QStringLiteral(
             "<Trackpoint><Time>2010-01-15T%1Z</Time><Position><LatitudeDegrees>%2"
             "</LatitudeDegrees><LongitudeDegrees>11.5</LongitudeDegrees></Position>"
             "<HeartRateBpm>%3</HeartRateBpm></Trackpoint>\r\n")
      .arg(QLatin1String(time))
      .arg(lat, 0, 'f', 6)
      .arg(heartRate)
      .replace(QStringLiteral("><"), QStringLiteral(">\r\n<"));
}

QByteArray CrsFile(const QString& name, const QString& points) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TrainingCenterDatabase>\r\n<Courses>\r\n"
         "<CourseFolder Name=\"Touren\">\r\n<Course>\r\n<Name>" +
         name.toUtf8() + "</Name>\r\n<Track>\r\n" + points.toUtf8() +
         "</Track>\r\n</Course>\r\n</CourseFolder>\r\n</Courses>\r\n</TrainingCenterDatabase>\r\n";
}

class ImportCourseTest : public TrainingCenterImportTest<ChoosingHost> {};

TEST_F(ImportCourseTest, CrsFileWithAnUmlautInTheCourseName) {
  const QString name = QString::fromUtf8("M\xC3\xBCnster");
  const QString file = Write(
      QStringLiteral("tour.crs"),
      CrsFile(name, Point(48.0, "10:00:00", 120) + Point(48.01, "10:01:00", 130) + Point(48.02, "10:02:00", 140)));
  ASSERT_TRUE(ImportFile(file));
  EXPECT_EQ(lastKind_, ImportKind::Crs);
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_EQ(LastSample, 2);
  EXPECT_EQ(RecordingInfo->TourName, name);
  EXPECT_EQ(Recording->HeartRate[2], 140);
  EXPECT_EQ(CommentLines,
            (QStringList{QStringLiteral("Garmin CRS/TCX Course Import"), QStringLiteral("Course: ") + name}));
  EXPECT_TRUE(Messages().isEmpty());
  ASSERT_EQ(host_.profiles.size(), 1);
  EXPECT_TRUE(host_.profiles.first().contains(QStringLiteral("GPS_"))) << qPrintable(host_.profiles.first());
}

TEST_F(ImportCourseTest, TcxCourseFromTheCorpusGoesToTheCourseReader) {
  SKIP_WITHOUT_CORPUS();
  ASSERT_TRUE(ImportFile((TestCorpusDir() + QStringLiteral("/tcx/gtrnctr-readcp.tcx"))));
  EXPECT_EQ(lastKind_, ImportKind::Tcx);
  EXPECT_EQ(LastSample, 17);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Test CP Reading"));
  EXPECT_EQ(Recording->Comment[3], QStringLiteral("Tp Sum (00:00:42)"));
  EXPECT_TRUE(Messages().isEmpty());
}

// A planned course times two of its steps slower than the riding level
// (11 m in 37 s, 8 m in 34 s): their distance is ridden all the same, so the
// net average stays below the maximum, the fastest 20 s and 100 m.
TEST_F(ImportCourseTest, ACoursesSlowStepsRideTheirDistance) {
  SKIP_WITHOUT_CORPUS();
  ASSERT_TRUE(ImportFile((TestCorpusDir() + QStringLiteral("/tcx/gtrnctr-readcp.tcx"))));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:05:09"));
  EXPECT_NEAR(RecordingInfo->Distance, 0.2079, 5e-4);
  EXPECT_NEAR(RecordingInfo->MaxSpeed, 2.98, 0.005);
  ExpectRideFiguresAgree();
}

struct FailureCase {
  const char* name;
  QByteArray file;
  const char* message;
};

class ImportCourseFailures : public ImportCourseTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ImportCourseFailures, EndInTheDispatchersMessage) {
  const FailureCase& c = GetParam();
  EXPECT_FALSE(ImportFile(Write(QStringLiteral("tour.crs"), c.file)));
  EXPECT_FALSE(Options.RecordingLoaded);
  EXPECT_EQ(Messages(), QStringList{QString::fromUtf8(c.message)});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportCourseFailures,
    ::testing::Values(
        // A course of one point is a course without track data.
        FailureCase{"OnePoint", CrsFile(QStringLiteral("A"), Point(48.0, "10:00:00", 120)), kImportNoTrackText},
        FailureCase{"LatitudeNoNumber",
                    CrsFile(QStringLiteral("A"),
                            Point(48.0, "10:00:00", 120) +
                                QStringLiteral("<Trackpoint>\r\n<Time>2010-01-15T10:01:00Z</Time>\r\n<Position>\r\n"
                                               "<LatitudeDegrees>4B.0</LatitudeDegrees>\r\n<LongitudeDegrees>"
                                               "11.5</LongitudeDegrees>\r\n</Position>\r\n</Trackpoint>\r\n")),
                    kImportConvertFailedText}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
