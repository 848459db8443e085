#include "formats/course_header_reader.h"
#include "formats/gps_multitrack.h"
#include "model/options.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/string_utils.h"
#include "model/time_utils.h"
#include "support/corpus.h"
#include "support/empty_import_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include "support/test_paths.h"

namespace {

const QString kHead = QStringLiteral(
    "[COURSE HEADER]\nUNITS = METRIC\nDESCRIPTION = Hausrunde\nFILE NAME = haus.crs\n"
    "DISTANCE\tGRADE\t\tWIND\nCOMMENTS = geplant\n[END COURSE HEADER]\n\n[COURSE DATA]\n");

class CourseHeaderReaderTest : public EmptyImportTest {
 protected:
  void SetUp() override {
    EmptyImportTest::SetUp();
    Options = TOptions{};
    Options.MaxHeartRate = 190;
    SetNowForTests(QDateTime(QDate(2024, 5, 7), QTime(9, 30)));
  }
  void TearDown() override {
    SetNowForTests(QDateTime());
    EmptyImportTest::TearDown();
  }
  bool Read(const QString& data, int startAltitude = 0) {
    return ReadCourseHeaderFile(TextToStringList(kHead + data), startAltitude);
  }
  // The samples as read (the finisher may leave samples out of the recording
  // where nothing changes).
  QList<int> Altitudes() const {
    QList<int> values;
    for (int i = 0; i <= ImportLastSample; ++i) values << ImportBuffer->Altitude[i];
    return values;
  }
  QList<double> Distances() const {
    QList<double> values;
    for (int i = 0; i <= ImportLastSample; ++i) values << ImportBuffer->Distance[i];
    return values;
  }

  FakeDialogService dialogs_;
  FakeMainWindow window_;
};

TEST_F(CourseHeaderReaderTest, GradientsIntegrateIntoTheAltitudeFromTheStart) {
  ASSERT_TRUE(Read(QStringLiteral("1\t5\t0\n0.5\t-2\t0\n[END COURSE DATA]\n"), 200));
  EXPECT_EQ(ImportLastSample, 2);
  EXPECT_EQ(Altitudes(), (QList<int>{200, 250, 240}));
  EXPECT_EQ(Distances(), (QList<double>{0.0, 1.0, 1.5}));
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Hausrunde"));
  EXPECT_EQ(CommentLines, QStringList{QStringLiteral("geplant")});
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("07.05.2024"));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("12:00:00"));
  EXPECT_DOUBLE_EQ(RecordingInfo->Distance, 1.5);
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:30:00"));
  EXPECT_EQ(RecordingInfo->MovingTime, RecordingInfo->Duration);
  EXPECT_EQ(RecordingInfo->Interval, 0);
  EXPECT_EQ(Options.DataMode, 3);
  EXPECT_EQ(Options.DataSourceType, 3);
  for (int i = 0; i <= 2; ++i) {
    EXPECT_EQ(ImportBuffer->TimeText[i], QStringLiteral("00:00:00"));
    EXPECT_EQ(ImportBuffer->Temperature[i], NoTemperature);
    EXPECT_EQ(ImportBuffer->HeartRate[i], 0);
  }
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(CourseHeaderReaderTest, TheGradientIsTheSecondColumnAndTheThirdOnlyWhenItIsEmpty) {
  struct Case {
    const char* Line;
    int Altitude;  // after one segment from 0 m
  };
  const Case cases[] = {
      {"1\t5\t0", 50},                             // km, grade, wind: the wind is no gradient
      {"1\t5\t3", 50},       {"1\t\t5\t\t0", 50},  // the program's own double-TAB layout
      {" .25\t\t2\t\t0", 5},                       // ... with its numbers without a leading zero
      {"0.25\t-2\t0", -5},   {"1\t-2.5", -25},     // no wind column
      {"0.1\t0.25\t0", 0},                         // 0.25 m rounds to 0
      {"0.2\t0.25\t0", 1},                         // 0.5 m rounds away from zero
      {"0.2\t-0.25\t0", -1}, {"0.5 -2.5 0", -13},  // blank-separated columns of other trainer programs
      {"  0.5   4  ", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    ASSERT_TRUE(Read(QString::fromLatin1(c.Line) + QStringLiteral("\n1\t0\t0\n")));
    EXPECT_EQ(ImportBuffer->Altitude[1], c.Altitude);
  }
}

TEST_F(CourseHeaderReaderTest, LapLinesAreSkippedAndTheDataEndsAtTheEndMarkOrAnEmptyLine) {
  const QString cases[] = {
      QStringLiteral("0.25\t1\t0\nLAP\n0.25\t1\t0\nLAP\n[END COURSE DATA]\n0.25\t1\t0\n"),
      QStringLiteral("0.25\t1\t0\nLAP\n0.25\t1\t0\nLAP\n\n0.25\t1\t0\n"),
  };
  for (const QString& data : cases) {
    SCOPED_TRACE(data.toStdString());
    ASSERT_TRUE(Read(data, 10));
    EXPECT_EQ(Distances(), (QList<double>{0.0, 0.25, 0.5}));
    EXPECT_EQ(Altitudes(), (QList<int>{10, 13, 16}));  // each 2.5 m rounds up
  }
}

TEST_F(CourseHeaderReaderTest, AValueThatIsNoNumberIsAConversionError) {
  for (const char* line : {"abc\t1\t0", "1\tsteil\t0", "1,5\t1\t0", "LAPS", "1 x 0", "1", "1\t\t\t0"}) {
    SCOPED_TRACE(line);
    EXPECT_THROW(Read(QStringLiteral("1\t1\t0\n") + QString::fromLatin1(line) + QLatin1Char('\n')), GpsConversionError);
  }
}

TEST_F(CourseHeaderReaderTest, FewerThanTwoSamplesLoadNothing) {
  const QStringList cases[] = {
      TextToStringList(QStringLiteral("[COURSE HEADER]\nDESCRIPTION = leer\n")),
      TextToStringList(kHead + QStringLiteral("[END COURSE DATA]\n")),
      TextToStringList(kHead + QStringLiteral("LAP\n\n1\t1\t0\n")),
  };
  for (const QStringList& lines : cases) {
    EXPECT_FALSE(ReadCourseHeaderFile(lines, 100));
    EXPECT_LE(ImportLastSample, 0);
    EXPECT_EQ(Options.DataMode, 3);
  }
}

TEST_F(CourseHeaderReaderTest, TheDurationIsEstimatedAtTwentyKilometresAnHour) {
  struct Case {
    const char* Data;
    const char* Duration;
  };
  const Case cases[] = {
      {"35\t0\t0\n", "01:30:00"},
      {"40\t0\t0\n", "02:00:00"},
      {"19.4\t0\t0\n", "00:30:00"},
      {"80\t0\t0\n25\t0\t0\n", "05:30:00"},
      // Hours and half hour both from the whole kilometres: the last half
      // kilometre below a multiple of 20 km loses no hour.
      {"39.84\t0\t0\n", "02:00:00"},
      {"19.6\t0\t0\n", "01:00:00"},
      {"0.4\t0\t0\n", "00:00:00"},
      {"45\t0\t0\n", "02:30:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Data);
    ASSERT_TRUE(Read(QString::fromLatin1(c.Data)));
    EXPECT_EQ(RecordingInfo->Duration, QString::fromLatin1(c.Duration));
  }
}

TEST_F(CourseHeaderReaderTest, AFileLongerThanTheSampleLimitIsRefusedWithTheWarning) {
  QStringList lines = TextToStringList(kHead);
  while (lines.size() < MaxSamples + 1) lines << QStringLiteral("0.01\t1\t0");
  EXPECT_FALSE(ReadCourseHeaderFile(lines, 0));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text,
            QStringLiteral("\rImportdatensatz übersteigt das Limit von 55000 Datenpunkten!"));

  dialogs_.messages.clear();
  lines.removeLast();
  ASSERT_TRUE(ReadCourseHeaderFile(lines, 0));
  EXPECT_EQ(ImportLastSample, MaxSamples - int(TextToStringList(kHead).size()));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(CourseHeaderReaderTest, KiloFromTheCorpusReadsItsFourSegments) {
  SKIP_WITHOUT_CORPUS();
  const QStringList lines = TextToList(ReadAll((TestCorpusDir() + QStringLiteral("/crs/Kilo.crs"))));
  ASSERT_TRUE(ReadCourseHeaderFile(lines, 120));
  EXPECT_EQ(ImportLastSample, 4);
  EXPECT_EQ(Distances(), (QList<double>{0.0, 0.25, 0.5, 0.75, 1.0}));
  EXPECT_EQ(Altitudes(), (QList<int>{120, 120, 120, 120, 120}));
  EXPECT_DOUBLE_EQ(RecordingInfo->Distance, 1.0);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Golden Cheetah Velodrome Kilo TT"));
}

TEST_F(CourseHeaderReaderTest, ChristmasFromTheCorpusIsEstimatedAtItsWholeKilometres) {
  SKIP_WITHOUT_CORPUS();
  const QStringList lines = TextToList(ReadAll((TestCorpusDir() + QStringLiteral("/crs/Christmas.crs"))));
  ASSERT_TRUE(ReadCourseHeaderFile(lines, 0));
  EXPECT_NEAR(RecordingInfo->Distance, 39.84, 0.005);
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("02:00:00"));
  EXPECT_EQ(RecordingInfo->MovingTime, QStringLiteral("02:00:00"));
}

}  // namespace
