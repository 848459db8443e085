#pragma once
// What the tests of the raw-data windows share: an empty recording, the fake
// main window and dialogs, a temporary folder holding the profile and connect
// folders, no pending append, a host that makes one kind of window as the
// main window's does, and a small loaded recording that an append or a
// cancelled load must leave as it was.

#include "mainwindow/import/concatenate_files.h"
#include "mainwindow/rawdata/raw_data_host.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPalette>
#include <QScrollArea>
#include <QDir>
#include <QEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Flushes the windows closed meanwhile (they go with deleteLater).
// A loaded recording of three samples at 10:00:00, 10 s apart ("basis.kvq").
inline void LoadThreeSampleBase() {
  for (int i = 0; i < 3; ++i) {
    Recording->TimeText[i] = FormatHms(36000 + 10 * i);
    Recording->Seconds[i] = 10 * i;
    Recording->Distance[i] = 0.1 * i;
    Recording->Altitude[i] = 500 + i;
    Recording->HeartRate[i] = static_cast<uint16_t>(90 + i);
  }
  LastSample = 2;
  RecordingInfo->Date = QStringLiteral("03.04.2025");
  RecordingInfo->StartTime = QStringLiteral("10:00:00");
  RecordingInfo->Duration = QStringLiteral("00:00:20");
  Options.RecordingLoaded = true;
  Options.ProfileFileName = QStringLiteral("basis.kvq");
}

// A main window shown with a chart that fills its profile area and paints
// red where it shows (the chart is the profile area's canvas).
inline void ShowRedChart(QWidget& form, QScrollArea& profileArea, QWidget& chart) {
  form.resize(1000, 700);
  form.show();
  QCoreApplication::processEvents();
  chart.resize(profileArea.viewport()->size());
  QPalette red = chart.palette();
  red.setColor(QPalette::Window, Qt::red);
  chart.setPalette(red);
}

// Whether the red chart shows through the part of a docked window at the
// point: the main window as it is painted.
inline bool ChartShowsThrough(QWidget& form, const QWidget& part, QPoint at) {
  return form.grab().toImage().pixel(part.mapTo(&form, at)) == qRgb(255, 0, 0);
}

inline void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Makes and finds the real window of one kind, as the main window's host does.
template <typename Window, RawDataWindowKind kKind, Window* (*Find)()>
class SingleRawDataWindowHost : public RawDataHost {
 public:
  RawDataWindow* FindRawDataWindow(RawDataWindowKind kind) override { return kind == kKind ? Find() : nullptr; }
  RawDataWindow* CreateRawDataWindow(RawDataWindowKind kind, int height) override {
    if (kind != kKind) return nullptr;
    auto* window = new Window();
    window->resize(500, height);
    return window;
  }
};

class RawDataWindowTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    ASSERT_TRUE(temp_.isValid());
    Options.ProfileFolder = Folder(QStringLiteral("profile"));
    Options.ConnectFolder = Folder(QStringLiteral("connect"));
    Options.MaxHeartRate = 195;
    Concatenation().SetHooks({});
  }
  // The kind's fixture closes its window first.
  void TearDown() override {
    DeleteClosedWindows();
    Concatenation().SetHooks({});
    EmptyRecordingTest::TearDown();
  }

  QString Path(const QString& name) const { return temp_.path() + QLatin1Char('/') + name; }
  QString Folder(const QString& name) const {
    QDir().mkpath(Path(name));
    return Path(name) + QLatin1Char('/');
  }

  static void LoadBase() { LoadThreeSampleBase(); }
  static void ExpectBaseRecording() {
    ASSERT_EQ(LastSample, 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Recording->HeartRate[i], 90 + i) << i;
  }

  FakeMainWindow window_;
  FakeDialogService dialogs_;
  QTemporaryDir temp_;
};
