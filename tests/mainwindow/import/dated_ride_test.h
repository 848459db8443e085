#pragma once
// A fixture for rides imported from files through the dispatcher, as the
// user does it: the program's windows installed, the recording loaded into
// the main window, its stops and zone sheets looked at and the tour stored
// with "Übernehmen".

#include "mainwindow/frame/program_windows.h"
#include "ride_figures_check.h"

#include <QByteArray>
#include <QList>
#include <QString>

class DatedRideTest : public TourStoreImportTest {
 protected:
  void SetUp() override {
    // The program's windows, as at start: the main window binds its
    // commands to them.
    InstallProgramWindows();
    TourStoreImportTest::SetUp();
    Options.MaxHeartRate = 200;
  }
  void TearDown() override {
    TourStoreImportTest::TearDown();
    SetWindowFactory(nullptr);
  }
  // The loaded recording's figures, its stops and zone sheets and the tour
  // "Übernehmen" stores.
  RideFigures ShowAndStore() {
    RideFigures figures = Show();
    const QList<TTourRecord> tours = StoreWithUebernehmen(figures.Shown);
    figures.StoredRead = !tours.isEmpty();
    if (figures.StoredRead) figures.Stored = tours.last();
    return figures;
  }
  // The loaded recording's figures, its stops and zone sheets; nothing
  // stored (the tour page refuses a profile stored before).
  RideFigures Show() {
    RideFigures figures;
    ReadRecordingSummary(figures);
    ShowStopsAndZoneSheets(*form_, figures);
    return figures;
  }
  RideFigures ImportShowAndStore(const QString& name, const QByteArray& bytes) {
    MakeFree();
    EXPECT_TRUE(ImportFile(Write(name, bytes)));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
    return ShowAndStore();
  }
};
