#pragma once
// A fixture for rides imported as the user imports them: the program's
// windows as at start, the import of a written file, its "Standzeiten"
// sheet, and the tour "Übernehmen" stores.

#include "formats/memory_image.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/rawdata/form_hac_ro.h"
#include "model/make_free.h"
#include "ride_figures_check.h"
#include "tour_store_import_test.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLatin1Char>
#include <QString>
#include <QTreeWidget>

#include <memory>

// What one import gave: whether the file was taken, the messages it
// showed ('|'-joined), and the figures where it was taken without any.
struct ImportedRide {
  bool imported = false;
  QString messages;
  RideFigures figures;
};

class RideImportTest : public TourStoreImportTest {
 protected:
  void SetUp() override {
    // The program's windows, as at start: the main window binds its
    // commands to them.
    InstallProgramWindows();
    TourStoreImportTest::SetUp();
  }
  void TearDown() override {
    TourStoreImportTest::TearDown();
    SetWindowFactory(nullptr);
  }
  // Imports the file, opens the "Standzeiten" sheet and stores the tour
  // with "Übernehmen".
  RideFigures ImportShowAndStore(const QString& name, const QByteArray& bytes) {
    MakeFree();
    EXPECT_TRUE(ImportFile(Write(name, bytes)));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
    return ShowAndStore();
  }
  // Takes the image's first tour from the device's memory in the raw-data
  // window (Enter on its row), shows and stores it.
  RideFigures ImportCicloImageShowAndStore(const QByteArray& image) {
    const QString file = Write(QStringLiteral("memory.dat"), image);
    std::unique_ptr<TCicloDirekt> decoder = CreateCicloDecoderForClass(ProbeCicloRawFile(file));
    EXPECT_NE(decoder, nullptr);
    if (!decoder) return {};
    decoder->FileName = file;
    decoder->ScanTours();
    MakeFree();
    Options.RecordingLoaded = false;
    auto* window = FormHacRo() ? FormHacRo() : new TFormHacRo();
    window->LoadRawData(file, *decoder);
    window->SelectRow(0);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(window->ListView1, &enter);
    window->Close();
    EXPECT_GT(ImportLastSample, 1);
    form_->AfterProfileLoaded(Options.ProfileFileName, false, true);
    return ShowAndStore();
  }
  static QByteArray RecordSetBytes() {
    QFile set(Options.DatasFolder + Options.RecordSetName);
    return set.open(QIODevice::ReadOnly) ? set.readAll() : QByteArray();
  }
  // The same where the import may refuse the file or show a message.
  ImportedRide TryImportShowAndStore(const QString& name, const QByteArray& bytes) {
    MakeFree();
    ImportedRide ride;
    ride.imported = ImportFile(Write(name, bytes));
    ride.messages = Messages().join(QLatin1Char('|'));
    if (ride.imported && ride.messages.isEmpty()) ride.figures = ShowAndStore();
    return ride;
  }
  // The loaded recording's figures, its "Standzeiten" sheet and the tour
  // "Übernehmen" stores.
  RideFigures ShowAndStore() {
    RideFigures figures;
    ReadRecordingSummary(figures);
    figures.StopsSheet = ShowStopsSheet(*form_);
    // A tour is read back only where "Übernehmen" wrote one: the set's last
    // tour may be an earlier ride's (a ride under 100 m asks whether it is a
    // hike, and the question is not answered).
    const QByteArray before = RecordSetBytes();
    const QList<TTourRecord> tours = StoreWithUebernehmen(figures.Shown);
    figures.StoredRead = !tours.isEmpty() && RecordSetBytes() != before;
    if (figures.StoredRead) figures.Stored = tours.last();
    return figures;
  }
};
