#include "formats/cm_file_reader.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/string_utils.h"
#include "support/empty_import_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"

#include <gtest/gtest.h>

namespace {

// A CM file starting at 09:50:00 on 24.12.2023; Rows one sample a line.
QStringList CmFile(const QStringList& rows) {
  QStringList lines{QStringLiteral("CMFile\t1.0"), QStringLiteral("Tour 3"),
                    QStringLiteral("CM 8.x\t3\t24.12.2023\t09:50:00\t0\t0\t0\t0\t0\t0"),
                    QStringLiteral("Sek\tZeit\tStrecke"), QString()};
  return lines + rows;
}

// seconds, time of day, distance (10 m), speed (0.01 km/h), heart rate,
// altitude, marker, cadence, temperature
const QStringList kRows{
    QStringLiteral("0\t35400\t0\t0\t120\t250\t0\t80\t15.5"),
    QStringLiteral("300\t35700\t12.5\t2250\t130\t252\t0\t85\t16"),
    QStringLiteral("600\t36000\t25\t180\t170\t255\t1\t90\t16.5"),
};

class CmFileReaderTest : public EmptyImportTest {
 protected:
  void SetUp() override {
    EmptyImportTest::SetUp();
    Options = TOptions{};
    Options.MaxHeartRate = 190;
  }
  bool Read(const QStringList& rows) {
    QStringList lines = CmFile(rows);
    return ReadCmFile(lines);
  }

  FakeDialogService dialogs_;
  FakeMainWindow window_;
};

TEST_F(CmFileReaderTest, ReadsTheSamplesAndTheTourData) {
  ASSERT_TRUE(Read(kRows));
  const THRMType& b = *ImportBuffer;
  EXPECT_EQ(ImportLastSample, 2);
  EXPECT_EQ(b.TimeText[0], QStringLiteral("09:50:00"));
  EXPECT_EQ(b.TimeText[2], QStringLiteral("10:00:00"));
  EXPECT_DOUBLE_EQ(b.Distance[1], 0.125);
  EXPECT_DOUBLE_EQ(b.Speed[1], 22.5);
  EXPECT_DOUBLE_EQ(b.Speed[2], 1.8);
  EXPECT_EQ(b.Altitude[2], 255);
  EXPECT_EQ(b.HeartRate[1], 130);
  EXPECT_EQ(b.Cadence[2], 90);
  EXPECT_DOUBLE_EQ(b.Temperature[0], 15.5);
  EXPECT_EQ(b.Comment[0], QString());

  const THRMGenType& info = *RecordingInfo;
  EXPECT_EQ(info.Date, QStringLiteral("24.12.2023"));
  EXPECT_EQ(info.StartTime, QStringLiteral("09:50:00"));
  EXPECT_EQ(info.Interval, 20);
  EXPECT_EQ(info.Duration, QStringLiteral("00:10:00"));
  EXPECT_DOUBLE_EQ(info.Distance, 0.25);
  EXPECT_DOUBLE_EQ(info.AvgSpeed, 1.5);  // 0.25 km in 10 minutes
  // The counter's steps decide the riding time, not the lines' speeds:
  // 125 m in five minutes each is 1.5 km/h, below the 2 km/h level.
  EXPECT_EQ(info.MovingTime, QStringLiteral("00:00:00"));
  EXPECT_DOUBLE_EQ(info.AvgMovingSpeed, 0.0);
  // Nor do they give the maximum: the counter held 1.5 km/h throughout.
  EXPECT_DOUBLE_EQ(info.MaxSpeed, 1.5);
  EXPECT_EQ(info.PeakHeartRate, 170);
  EXPECT_EQ(info.AvgHeartRate, 140);
  EXPECT_FLOAT_EQ(info.MinTemperature, 15.5f);
  EXPECT_FLOAT_EQ(info.MaxTemperature, 16.5f);
  EXPECT_EQ(Options.DataMode, 16);
  EXPECT_EQ(Options.DataSourceType, 16);
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(CmFileReaderTest, MarkersShowTheTimeOfDayOrTheRidingTime) {
  struct Case {
    bool RidingTime;
    const char* Label;
  };
  for (const Case c : {Case{false, "Marke 1 (10:00:00)"}, Case{true, "Marke 1 (00:10:00)"}}) {
    Options.SplitTimesAsRidingTime = c.RidingTime;
    QStringList rows = kRows;
    rows << QStringLiteral("620\t36020\t26\t180\t170\t255\t1\t90\t16.5");
    ASSERT_TRUE(Read(rows));
    EXPECT_EQ(ImportBuffer->Comment[2], QString::fromLatin1(c.Label));
    EXPECT_EQ(ImportBuffer->Comment[3],
              c.RidingTime ? QStringLiteral("Marke 2 (00:10:20)") : QStringLiteral("Marke 2 (10:00:20)"));
  }
}

TEST_F(CmFileReaderTest, LinesThatDoNotConvertAreSkipped) {
  const char* bad[] = {
      "300\t35700\t12.5\t2250\tx\t252\t0\t85\t16",    // heart rate
      "300\t35700\t12,5\t2250\t130\t252\t0\t85\t16",  // decimal comma
      "300\t35700\t12.5",                             // cut short
      "",
      "300 35700 12.5 2250 130 252 0 85 16",
  };
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    ASSERT_TRUE(Read({kRows[0], QString::fromLatin1(line), kRows[2]}));
    EXPECT_EQ(ImportLastSample, 1);
    EXPECT_EQ(ImportBuffer->TimeText[1], QStringLiteral("10:00:00"));
    EXPECT_EQ(ImportBuffer->Comment[1], QStringLiteral("Marke 1 (10:00:00)"));
  }
}

TEST_F(CmFileReaderTest, FewerThanTwoGoodLinesLoadNothing) {
  for (const QStringList& rows :
       {QStringList{}, QStringList{kRows[0]}, QStringList{kRows[0], QStringLiteral("a\tb\tc\td\te\tf\tg\th\ti")}}) {
    EXPECT_FALSE(Read(rows));
    EXPECT_LE(ImportLastSample, 0);
  }
}

// A spike above the athlete's maximum stays in the samples and the average,
// as the peak has it: the summary never shows a peak above every value.
TEST_F(CmFileReaderTest, HeartRatesAboveTheMaximumAreKeptAsRead) {
  for (const int maximum : {150, 0}) {
    SCOPED_TRACE(maximum);
    MakeFree();
    Options.MaxHeartRate = static_cast<quint16>(maximum);
    ASSERT_TRUE(Read(kRows));
    EXPECT_EQ(ImportBuffer->HeartRate[2], 170);
    EXPECT_EQ(RecordingInfo->PeakHeartRate, 170);
    EXPECT_EQ(RecordingInfo->AvgHeartRate, 140);
  }
}

TEST_F(CmFileReaderTest, AFileLongerThanTheSampleLimitIsRefused) {
  QStringList rows;
  for (int i = 0; rows.size() + 5 < MaxSamples + 1; ++i)
    rows << QStringLiteral("%1\t%2\t%3\t900\t120\t250\t0\t80\t15").arg(i * 20).arg(36000 + i * 20).arg(i);
  EXPECT_FALSE(Read(rows));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("55000 Datenpunkten")));
}

}  // namespace

// Every line of a steady ride moves, the first one too; the riding time
// still never exceeds the recording's duration, whatever the lines' spacing.
TEST_F(CmFileReaderTest, RidingTimeStaysWithinTheDuration) {
  struct Case {
    int spacing;  // seconds between the lines
    const char* duration;
    const char* moving;
  };
  for (const Case c : {Case{20, "00:19:40", "00:19:40"}, Case{10, "00:09:50", "00:09:50"}}) {
    SCOPED_TRACE(c.spacing);
    MakeFree();
    QStringList rows;
    // 60 lines at 19.80 km/h, 0.11 km apart at the 20 s the format counts.
    for (int i = 0; i < 60; ++i)
      rows << QStringLiteral("%1\t%2\t%3\t1980\t120\t250\t0\t80\t15")
                  .arg(i * c.spacing)
                  .arg(35400 + i * c.spacing)
                  .arg(i * 11);
    ASSERT_TRUE(Read(rows));
    const THRMGenType& info = *RecordingInfo;
    EXPECT_EQ(info.Duration, QString::fromLatin1(c.duration));
    EXPECT_EQ(info.MovingTime, QString::fromLatin1(c.moving));
    // Riding the whole time, the riding average is the average.
    EXPECT_NEAR(info.AvgMovingSpeed, info.AvgSpeed, 1e-9);
  }
}
