#include "mainwindow/frame/form_trailvex.h"
#include "model/make_free.h"
#include "model/recording_model.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <optional>

namespace {

// 200 samples 0.1 km and 30 s apart, climbing 1 m per sample from 200 m,
// heart rate 100..149 and speed 10..16 going round.
void FillRide() {
  LastSample = 199;
  for (int k = 0; k <= LastSample; ++k) {
    Recording->Distance[k] = 0.1 * k;
    Recording->Seconds[k] = 30 * k;
    Recording->Altitude[k] = 200 + k;
    Recording->TimeText[k] = FormatHms(36000 + 30 * k);
    Recording->HeartRate[k] = 100 + k % 50;
    Recording->Speed[k] = 10 + k % 7;
  }
  RecordingInfo->Distance = 19.9;
  RecordingInfo->Ascent = 777;
  RecordingInfo->Descent = 555;
  RecordingInfo->MaxSpeed = 48.5;
  RecordingInfo->MovingTime = QStringLiteral("01:30:00");
  RecordingInfo->AvgMovingSpeed = 13.3;
  Options.RecordingLoaded = true;
  Options.StartSeconds = 36000;
  Options.DataSourceType = 11;  // every metre counts
  Options.HillFilter = 0;
}

class ViewStatisticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    settings_.emplace();
    form = std::make_unique<TFormTrailvex>();
    FillRide();
  }
  void TearDown() override {
    form.reset();
    MakeFree();
    settings_.reset();
  }
  QString Label(const char* name) const { return form->ValueLabel(QString::fromLatin1(name))->text(); }

  DecimalPointGuard point{QLatin1Char('.')};
  FakeDialogService dialogs;
  std::unique_ptr<TFormTrailvex> form;

 private:
  std::optional<OptionsGuard> settings_;
};

}  // namespace

TEST_F(ViewStatisticsTest, DistanceAxisRange) {
  struct Case {
    double start, end;
    int page;
    int fixedAxisKm;
    const char* labels[10];  // Label7, 8, 9, 10, 12, 14, 16, 18, 20, ViewAvgSpeed
  };
  const Case cases[] = {
      // Samples 20..40: 10 minutes, 20 m up, 2 km in 600 s.
      {2,
       4,
       1,
       0,
       {"2.00 km", "20 m", "0 m", "00:10:00 h", "12.00 km/h", "16.00 km/h", "130 P/min", "140 P/min",
        "2.00 km\r\n4.00 km", "12.00"}},
      // Beyond the recording on the first page: the recording's own totals;
      // the speed runs to the recording's end (19.9 km in 150 samples × 30 s).
      {15,
       25,
       1,
       0,
       {"10.00 km", "777 m", "555 m", "00:24:30 h", "12.00 km/h", "48.50 km/h", "124 P/min", "149 P/min",
        "15.00 km\r\n25.00 km", "12.00"}},
      // The same on page 2: what the samples in range give.
      {15,
       25,
       2,
       0,
       {"10.00 km", "49 m", "0 m", "00:24:30 h", "12.00 km/h", "16.00 km/h", "124 P/min", "149 P/min",
        "15.00 km\r\n25.00 km", "12.00"}},
      // A fixed axis longer than the recording: its riding time and speed.
      {0,
       30,
       1,
       30,
       {"30.00 km", "777 m", "555 m", "01:30:00 h", "13.30 km/h", "48.50 km/h", "124 P/min", "149 P/min",
        "0.00 km\r\n30.00 km", "13.30"}},
  };
  for (const Case& c : cases) {
    Options.TimeAxis = false;
    Options.ViewStart = c.start;
    Options.ViewEnd = c.end;
    Options.CurrentPage = quint16(c.page);
    form->FixedAxisKm = c.fixedAxisKm;
    form->Calcdatas();
    const char* names[] = {"Label7",  "Label8",  "Label9",  "Label10", "Label12",
                           "Label14", "Label16", "Label18", "Label20"};
    for (int n = 0; n < 9; ++n)
      EXPECT_EQ(Label(names[n]), QString::fromLatin1(c.labels[n])) << names[n] << " " << c.start << "-" << c.end;
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), Options.ViewAvgSpeed), QString::fromLatin1(c.labels[9]));
  }
}

TEST_F(ViewStatisticsTest, TimeAxisRange) {
  Options.TimeAxis = true;
  Options.TimeViewStart = 600;
  Options.TimeViewEnd = 1200;
  form->Calcdatas();
  EXPECT_EQ(Label("Label7"), QStringLiteral("2.00 km"));
  // Not zoomed: the recording's ascent and descent.
  EXPECT_EQ(Label("Label8"), QStringLiteral("777 m"));
  EXPECT_EQ(Label("Label9"), QStringLiteral("555 m"));
  EXPECT_EQ(Label("Label10"), QStringLiteral("00:10:00 h"));
  EXPECT_EQ(Label("Label12"), QStringLiteral("12.00 km/h"));
  EXPECT_EQ(Label("Label16"), QStringLiteral("130 P/min"));
  EXPECT_EQ(Label("Label20"), QStringLiteral("10:10:00\r\n10:20:00"));
  EXPECT_EQ(Options.ViewAscent, 20);
  EXPECT_EQ(Options.ViewDuration, QStringLiteral("00:10:00"));

  Options.Zoomed = true;
  Options.StartSeconds = 86000;  // the clock passes midnight
  form->Calcdatas();
  EXPECT_EQ(Label("Label8"), QStringLiteral("20 m"));
  EXPECT_EQ(Label("Label20"), QStringLiteral("00:03:20\r\n00:13:20"));
}

// Samples without a heart rate (the start sample of an import, a dropped
// belt) do not pull the bar's average down: it follows the import's rule,
// which the info box shows.
TEST_F(ViewStatisticsTest, TheHeartRateAverageLeavesSamplesWithoutOneOut) {
  for (int k = 0; k <= LastSample; ++k) Recording->HeartRate[k] = k % 4 == 0 ? 0 : 150;
  struct Case {
    bool timeAxis;
    const char* average;
  };
  for (const Case& c : {Case{true, "150 P/min"}, Case{false, "150 P/min"}}) {
    Options.TimeAxis = c.timeAxis;
    Options.TimeViewStart = 0;
    Options.TimeViewEnd = 30 * LastSample;
    Options.ViewStart = 0;
    Options.ViewEnd = 10;
    Options.CurrentPage = 2;
    form->Calcdatas();
    EXPECT_EQ(Label("Label16"), QString::fromLatin1(c.average)) << c.timeAxis;
    EXPECT_EQ(Label("Label18"), QStringLiteral("150 P/min"));
  }
  // No heart rate at all: 0, as the import gives.
  for (int k = 0; k <= LastSample; ++k) Recording->HeartRate[k] = 0;
  form->Calcdatas();
  EXPECT_EQ(Label("Label16"), QStringLiteral("0 P/min"));
}

TEST_F(ViewStatisticsTest, ProfileStatisticsOnTheTimeAxisComeFromTheView) {
  Options.TimeAxis = true;
  Options.TimeViewStart = 0;
  Options.TimeViewEnd = 5970;
  form->ShowProfileStatistics();
  EXPECT_EQ(Label("Label7"), QStringLiteral("19.90 km"));
  EXPECT_EQ(Label("Label10"), QStringLiteral("01:39:30 h"));
  EXPECT_EQ(Label("Label20"), QStringLiteral("10:00:00\r\n11:39:30"));
}
