#pragma once
// A fixture for imports through the dispatcher that end, as the user's do, in
// the tour database: the main window loads the imported profile, a record set
// waits in a temporary data folder, and StoreWithUebernehmen opens the tour
// page, notes what it shows and clicks "Übernehmen".

#include <gtest/gtest.h>

#include "mainwindow/frame/form_trailvex.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "support/import_file_test.h"
#include "support/test_paths.h"
#include "tourdb/frame/tour_database_state.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/store/tour_record.h"
#include "tourdb/window/tour_entry_page.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <memory>

// The main window's side of an import: its after-load step names the
// profile that "Übernehmen" stores.
class MainWindowHost : public ImportHost {
 public:
  void AfterProfileLoaded(const QString& fileName, bool addToHistory) override {
    if (form) form->AfterProfileLoaded(fileName, addToHistory, true);
  }
  TFormTrailvex* form = nullptr;
};

// What the tour page showed before "Übernehmen" was clicked.
struct ShownTourPage {
  QString Distance;     // TDist
  QString AvgSpeed;     // TAVT
  QString MaxSpeed;     // TMAXT
  QString MovingTime;   // Edit30 "Netto-Fahrzeit"
  QString Ascent;       // TBAUF
  QString Descent;      // TBAB
  QString MaxAltitude;  // TMAXH
  QString MinAltitude;  // Edit1
  QString Category;     // TKat
};

class TourStoreImportTest : public TrainingCenterImportTest<MainWindowHost> {
 protected:
  void SetUp() override {
    TrainingCenterImportTest::SetUp();
    Options.DatasFolder = folder_ + QStringLiteral("datas/");
    Options.StatsFolder = folder_ + QStringLiteral("stats/");
    Options.PreviewFolder = Options.DatasFolder + QStringLiteral("datapic/");
    Options.IndexFileName = QStringLiteral("Jvqdata.idx");
    Options.RecordSetName = QStringLiteral("Touren.dat");
    Options.DayDetailAfterStore = false;
    Options.SavePreview = false;
    Options.TimeAxis = false;
    ASSERT_TRUE(QDir().mkpath(Options.DatasFolder));
    const QString ini = folder_ + QStringLiteral("settings.ini");
    SetTourDbSettingsMaker([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
    ASSERT_TRUE(CreateRecordSet(QStringLiteral("Touren.dat")));
    ASSERT_TRUE(AppendToRecordSetIndex(RecordSetIndexPath(), QStringLiteral("Touren.dat")));
    // The stand-in conversion library beside the program, which the store
    // looks for.
    SetMakerLibraryFolder(TestMakerLibraryDir());
    form_ = std::make_unique<TFormTrailvex>();
    host_.form = form_.get();
  }
  void TearDown() override {
    TFormTourenDaten::SetShowHook(nullptr);
    SetTourDbSettingsMaker(nullptr);
    host_.form = nullptr;
    form_.reset();
    SetMakerLibraryFolder(QString());
    TrainingCenterImportTest::TearDown();
  }

  // Opens the tour database on its tour page, notes what it shows and clicks
  // "Übernehmen"; the tours of the set after it.
  QList<TTourRecord> StoreWithUebernehmen(ShownTourPage& shown) {
    TFormTourenDaten::SetShowHook([&](TFormTourenDaten& window) {
      auto* page = qobject_cast<TTourEntryPage*>(window.Page(TourDbPage::Tourendaten));
      ASSERT_NE(page, nullptr);
      window.show();
      shown = ShownTourPage{page->TDist->text(),  page->TAVT->text(),  page->TMAXT->text(),
                            page->Edit30->text(), page->TBAUF->text(), page->TBAB->text(),
                            page->TMAXH->text(),  page->Edit1->text(), page->TKat->currentText()};
      ASSERT_TRUE(page->BUebernehm->isEnabled());
      // A file without a tour name (a CM file) gets one typed in, as the
      // page asks.
      if (page->TKomment->text().isEmpty()) {
        page->TKomment->setFocus();
        QTest::keyClicks(page->TKomment, QStringLiteral("Feierabendrunde"));
      }
      QTest::mouseClick(page->BUebernehm, Qt::LeftButton);
      window.hide();
    });
    {
      TFormTourenDaten window;
      window.ShowPage(TourDbPage::Tourendaten);
      window.ShowModal();
    }
    QFile set(Options.DatasFolder + Options.RecordSetName);
    EXPECT_TRUE(set.open(QIODevice::ReadOnly));
    const QByteArray bytes = set.readAll();
    QList<TTourRecord> tours;
    for (int i = 0; i < TourRecordCount(bytes.size()); ++i) {
      TTourRecord tour;
      if (DecodeTourRecord(bytes, FirstTourOffset + i * TourRecordSize, tour)) tours << tour;
    }
    return tours;
  }

  // Stores the loaded recording with "Übernehmen" as the set's tour number
  // Stored: the tour page shows the recording's figures, and the tour stored
  // holds what the page showed.
  void ExpectStoredAsShown(int stored) {
    const THRMGenType& info = *RecordingInfo;
    const double distance = info.Distance;
    const double average = info.AvgMovingSpeed > 0 ? info.AvgMovingSpeed : info.AvgSpeed;
    const double averageShown = info.AvgSpeed;
    const double maximum = info.MaxSpeed;
    const QString moving = info.MovingTime;
    const int ascent = info.Ascent, descent = info.Descent, highest = info.MaxAltitude;
    ShownTourPage shown;
    const QList<TTourRecord> tours = StoreWithUebernehmen(shown);
    EXPECT_EQ(shown.Ascent, QString::number(ascent));
    EXPECT_EQ(shown.Descent, QString::number(descent));
    EXPECT_EQ(shown.MaxAltitude, QString::number(highest));
    EXPECT_EQ(shown.Distance, Shown(distance));
    EXPECT_EQ(shown.AvgSpeed, Shown(averageShown));
    EXPECT_EQ(shown.MaxSpeed, Shown(maximum));
    EXPECT_EQ(shown.MovingTime, moving);
    ASSERT_EQ(tours.size(), stored);
    const TTourRecord& tour = tours.last();
    EXPECT_NEAR(tour.Distance, distance, 0.006);
    EXPECT_NEAR(tour.AvgSpeed, average, 1e-3);
    EXPECT_NEAR(tour.MaxSpeed, maximum, 0.006);
    EXPECT_LE(tour.AvgSpeed, tour.MaxSpeed + 1e-3);
    EXPECT_EQ(tour.Ascent, ascent);
    EXPECT_EQ(tour.Descent, descent);
    EXPECT_EQ(tour.MaxAltitude, highest);
  }

  // A figure as the tour page shows it: two decimals, a decimal comma.
  static QString Shown(double value) {
    return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
  }

  std::unique_ptr<TFormTrailvex> form_;
};
