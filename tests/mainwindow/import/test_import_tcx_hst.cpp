// Garmin activities (TCX) and history runs (HST) through the import
// dispatcher with the program's own track chooser: the chosen activities or
// runs are read, failures end in the dispatcher's messages.

#include <gtest/gtest.h>

#include "mainwindow/import/import_dispatcher.h"
#include "more_ride_files.h"
#include "model/options.h"
#include "model/recording.h"
#include "support/corpus.h"
#include "support/import_file_test.h"
#include "support/test_paths.h"

namespace {

// Writes history runs as text, wraps them into a file with HstFile and imports them, to check
// which run the chooser hands on and which message a failure ends in; TCX files go the same way,
// mostly from the corpus. The runs differ in hour and number of points, so the loaded recording
// itself shows which one was read. Results are read from the global recording right after the
// import, together with the fixture's counts of choosers shown and profiles written.
QString HstRun(int hour, int points) {
  QString text =
      QStringLiteral("<Run>\n<Lap StartTime=\"2010-01-15T%1:00:00Z\">\n<Track>\n").arg(hour, 2, 10, QLatin1Char('0'));
  // Points are a minute apart, and the minute is the index itself, so a run holds at most 60. The
  // latitude depends on hour and index: hour 10 starts at 48.100, hour 11 at 48.110, which keeps
  // the two runs apart.
  for (int i = 0; i < points; ++i)
    text += QStringLiteral(
                "<Trackpoint>\n<Position>\n<LatitudeDegrees>%1</LatitudeDegrees>\n"
                "<LongitudeDegrees>11.5</LongitudeDegrees>\n</Position>\n"
                "<HeartRateBpm>%2</HeartRateBpm>\n<Time>2010-01-15T%3:%4:00Z</Time>\n"
                "</Trackpoint>\n")
                .arg(48.0 + 0.001 * (hour * 10 + i), 0, 'f', 6)
                .arg(100 + i)
                .arg(hour, 2, 10, QLatin1Char('0'))
                .arg(i, 2, 10, QLatin1Char('0'));
  return text + QStringLiteral("</Track>\n</Lap>\n</Run>\n");
}

using more_files::HstFile;

class ImportTcxHstTest : public TrainingCenterImportTest<> {};

TEST_F(ImportTcxHstTest, TheProgramRegistersBothReaders) {
  EXPECT_TRUE(ImportReaderRegistry::Program().Has(ImportKind::Tcx));
  EXPECT_TRUE(ImportReaderRegistry::Program().Has(ImportKind::Hst));
}

TEST_F(ImportTcxHstTest, HstRunChosenInTheChooser) {
  ASSERT_TRUE(ImportFile(Write(QStringLiteral("laeufe.hst"), HstFile(HstRun(10, 2) + HstRun(11, 3)))));
  EXPECT_EQ(lastKind_, ImportKind::Hst);
  EXPECT_EQ(chooser_.shown, 1);
  EXPECT_TRUE(Messages().isEmpty());
  // The preselected last run.
  EXPECT_EQ(LastSample, 2);
  // The name is the start of the 11 o'clock run, which had three points against two in the other;
  // the last index of 2 above fits only that run.
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("2010-01-15 11:00:00"));
  // Heart rates count up from 100, so the third point has 102.
  EXPECT_EQ(Recording->HeartRate[2], 102);
  EXPECT_EQ(CommentLines, (QStringList{"Garmin HST Import", "Garmin HST Import"}));
  // Must stop the test when the list is empty, as first() below needs an element.
  ASSERT_EQ(host_.profiles.size(), 1);
  EXPECT_TRUE(QFileInfo(host_.profiles.first()).fileName().startsWith(QStringLiteral("GPS_")));
}

// The broken run relies on hour 10: its latitudes 48.100 to 48.102 all begin with 48.1, so the
// replacement puts an x before each of them and none stays a number.
TEST_F(ImportTcxHstTest, FailuresEndInTheDispatchersMessages) {
  const struct {
    const char* name;
    QByteArray data;
    QString message;
  } cases[] = {
      // No run at all: nothing to list, nothing read.
      {"leer.hst", HstFile(QString()), QString::fromUtf8(kImportUnknownFormatText)},
      // A run of one point is no track data.
      {"kurz.hst", HstFile(HstRun(10, 1)), QString::fromUtf8(kImportNoTrackText)},
      {"kaputt.hst",
       HstFile(
           HstRun(10, 3).replace(QStringLiteral("<LatitudeDegrees>48.1"), QStringLiteral("<LatitudeDegrees>x48.1"))),
       QString::fromUtf8(kImportConvertFailedText)},
      // A TCX file without activities: the history reader runs and finds no
      // track.
      {"leer.tcx",
       "<?xml version=\"1.0\"?>\n<TrainingCenterDatabase>\n<Activities>\n</Activities>\n"
       "</TrainingCenterDatabase>\n",
       QString::fromUtf8(kImportNoTrackText)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ImportFile(Write(QString::fromUtf8(c.name), c.data)));
    EXPECT_EQ(Messages(), QStringList{c.message});
  }
}

TEST_F(ImportTcxHstTest, CorpusActivitiesLoad) {
  SKIP_WITHOUT_CORPUS();
  const struct {
    const char* file;
    int samples;
  } cases[] = {
      {"Forerunner305-Running-NoHeartrate-1Lap.tcx", 379},
      {"Forerunner405-Running_CadenceSensor.tcx", 270},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(ImportFile((TestCorpusDir() + QStringLiteral("/tcx/")) + QLatin1String(c.file)));
    EXPECT_EQ(lastKind_, ImportKind::Tcx);
    // LastSample is an index, hence the 1 added for the count.
    EXPECT_EQ(LastSample + 1, c.samples);
    EXPECT_TRUE(Messages().isEmpty());
    // Activities of version 2 files are not listed: no chooser.
    EXPECT_EQ(chooser_.shown, 0);
  }
}

TEST_F(ImportTcxHstTest, CorpusActivityCutInItsLastTrackPoint) {
  SKIP_WITHOUT_CORPUS();
  const QByteArray whole = ReadAll((TestCorpusDir() + QStringLiteral("/tcx/Forerunner405-Running_CadenceSensor.tcx")));
  // Finds the time inside the last track point by searching forward from that point's opening tag.
  // If there is none the result is -1, and the check below ends the test before a meaningless stub
  // is imported.
  const qsizetype at = whole.indexOf("<Time>", whole.lastIndexOf("<Trackpoint>"));
  ASSERT_GT(at, 0);
  // Keeps the 6 characters of the tag and 9 of the stamp, which breaks off within the day of the
  // date. The unfinished point is dropped without a message, leaving 269 of the 270 samples.
  ASSERT_TRUE(ImportFile(Write(QStringLiteral("cut.tcx"), whole.left(at + 15))));
  EXPECT_EQ(LastSample + 1, 269);
  EXPECT_TRUE(Messages().isEmpty());
}

}  // namespace
