#pragma once
// A small loaded recording for the tests of the text table, the spreadsheet
// and the trainer course, with the work folder in a temporary folder and the
// window, dialog and sound services recorded.

#include "model/file_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/track_points.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"

#include <QTemporaryDir>

class DataExportTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    ASSERT_TRUE(work_.isValid());
    Options.WorkFolder = IncludeBackslash(work_.path());
    Options.ProfileFileName = QStringLiteral("Hausrunde.kvq");
    Options.SoundsEnabled = true;
  }

  struct Sample {
    const char* time;
    double distance;
    int altitude;
    double speed;
    int heartRate;
    double temperature;
    int cadence;
    double power;
  };

  // Loads the samples as the recording, starting at startTime.
  void Load(const std::vector<Sample>& samples, const QString& startTime) {
    LastSample = int(samples.size()) - 1;
    for (int i = 0; i <= LastSample; ++i) {
      const Sample& s = samples[size_t(i)];
      Recording->TimeText[i] = QString::fromLatin1(s.time);
      Recording->Distance[i] = s.distance;
      Recording->Altitude[i] = s.altitude;
      Recording->Speed[i] = s.speed;
      Recording->HeartRate[i] = uint16_t(s.heartRate);
      Recording->Temperature[i] = s.temperature;
      Recording->Cadence[i] = uint16_t(s.cadence);
      Recording->Power[i] = s.power;
    }
    RecordingInfo->StartTime = startTime;
    RecordingInfo->TourName = QStringLiteral("Hausrunde über den Berg");
    Options.RecordingLoaded = true;
    Options.ViewStart = Recording->Distance[0];
    Options.ViewEnd = Recording->Distance[LastSample];
  }

  // Five samples: a climb of 5 m over 250 m, a standstill, a descent of 5 m
  // over 250 m, a climb of 10 m over 625 m; a temperature missing once.
  void LoadSmallRide() {
    Load({{"10:00:00", 0.0, 500, 0.0, 90, 18.5, 0, 0},
          {"10:00:30", 0.25, 505, 30.0, 120, 18.25, 80, 150.5},
          {"10:01:00", 0.25, 505, 0.0, 121, 18.0, 0, 0},
          {"10:01:30", 0.5, 500, 30.0, 125, NoTemperature, 85, 120},
          {"10:02:00", 1.125, 510, 75.0, 130, 19.0, 90, 310}},
         QStringLiteral("10:00:00"));
  }

  QString ExportPath(const char* extension) const {
    return Options.WorkFolder + QStringLiteral("Exporte/Hausrunde") + QLatin1String(extension);
  }

  QTemporaryDir work_;
  FakeMainWindow window;
  FakeDialogService dialogs;
};
