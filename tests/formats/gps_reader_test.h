#pragma once
// Fixtures for the GPS reader tests: an empty import (EmptyImportTest) with
// the program's default settings, the fake main window and dialogs, and the
// columns of the recording the tests compare; for the Training Center
// readers also the athlete's maximum heart rate and UTC as the time zone.

#include "model/options.h"
#include "model/recording.h"
#include "model/track_points.h"
#include "platform/dialog_service.h"
#include "support/empty_import_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/utc_time_zone.h"

#include <QList>
#include <QString>
#include <QStringList>

class GpsReaderTest : public EmptyImportTest {
 protected:
  void SetUp() override {
    EmptyImportTest::SetUp();
    Options = TOptions{};
  }

  QStringList TimeTexts() const {
    QStringList texts;
    for (int i = 0; i <= LastSample; ++i) texts << Recording->TimeText[i];
    return texts;
  }
  QList<int> HeartRates() const {
    QList<int> rates;
    for (int i = 0; i <= LastSample; ++i) rates << Recording->HeartRate[i];
    return rates;
  }
  // The position in line I of the coordinate list.
  static void Coordinate(int i, double& latitude, double& longitude) {
    double altitude = 0;
    ASSERT_TRUE(TrackPointList::ParseLine(GPSCoordList.Line(i), latitude, longitude, altitude));
  }
  // The texts of the warnings shown.
  QList<QString> Warnings() const {
    QList<QString> texts;
    for (const auto& shown : dialogs_.messages)
      if (shown.kind == DialogKind::Warning) texts << shown.text;
    return texts;
  }

  FakeMainWindow window_;
  FakeDialogService dialogs_;
  int trackCount_ = 0;  // what the reader counted
};

class TrainingCenterReaderTest : public GpsReaderTest {
 protected:
  void SetUp() override {
    GpsReaderTest::SetUp();
    Options.MaxHeartRate = 190;
  }

  UtcTimeZone utc_;
};
