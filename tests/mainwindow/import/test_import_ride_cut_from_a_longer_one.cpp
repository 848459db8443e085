// A ride cut out of a longer one, as a crop or a lap export writes it: its
// first track point already carries the distance where the cut began. Imported
// through the dispatcher and stored with "Übernehmen", it is measured from its
// first point, with and without positions and the device's own speeds.

#include <gtest/gtest.h>

#include "mainwindow/frame/form_trailvex.h"
#include "model/geo_utils.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/recording.h"
#include "support/import_file_test.h"
#include "support/test_paths.h"
#include "tourdb/frame/tour_database_state.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/store/tour_record.h"
#include "tourdb/window/tour_entry_page.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <memory>

namespace {

constexpr int kPoints = 600;             // one a second
constexpr double kKmPerDegree = 111.12;  // along a meridian

// The metres ridden in second i (i >= 1): 7 to 11 m, 25.2 to 39.6 km/h, the
// fastest second at the end of each minute.
double StepMetres(int i) { return 7.0 + 4.0 * ((i % 60) / 59.0); }

struct CutRide {
  double firstMetres;
  bool positions;
  bool speeds;
};

QString Coordinate(double degrees) { return QString::number(degrees, 'f', 10); }

// The activity's file, and the kilometres ridden as the reader must count
// them: the positions' great-circle steps, or the file's distances from its
// first point on.
QByteArray CutRideFile(const CutRide& ride, double& riddenKm) {
  QString points;
  double metres = 0;
  double previousLatitude = 0;
  riddenKm = 0;
  for (int i = 0; i < kPoints; ++i) {
    if (i > 0) metres += StepMetres(i);
    points += QStringLiteral("<Trackpoint>\n<Time>2010-05-02T08:%1:%2Z</Time>\n")
                  .arg(i / 60, 2, 10, QLatin1Char('0'))
                  .arg(i % 60, 2, 10, QLatin1Char('0'));
    if (ride.positions) {
      const QString latitude = Coordinate(48.0 + metres / 1000.0 / kKmPerDegree);
      points += QStringLiteral(
                    "<Position>\n<LatitudeDegrees>%1</LatitudeDegrees>\n"
                    "<LongitudeDegrees>11.5</LongitudeDegrees>\n</Position>\n")
                    .arg(latitude);
      if (i > 0) riddenKm += GreatCircleKm(previousLatitude, latitude.toDouble(), 11.5, 11.5);
      previousLatitude = latitude.toDouble();
    }
    points += QStringLiteral("<AltitudeMeters>420</AltitudeMeters>\n<DistanceMeters>%1</DistanceMeters>\n")
                  .arg(ride.firstMetres + metres, 0, 'f', 3);
    if (ride.speeds && i > 0)
      points += QStringLiteral("<Extensions>\n<ns3:TPX>\n<ns3:Speed>%1</ns3:Speed>\n</ns3:TPX>\n</Extensions>\n")
                    .arg(StepMetres(i), 0, 'f', 3);
    points += QStringLiteral("</Trackpoint>\n");
  }
  if (!ride.positions) riddenKm = metres / 1000.0;
  const QString activity = QStringLiteral(
                               "<Activity Sport=\"Biking\">\n<Id>2010-05-02T08:00:00Z</Id>\n"
                               "<Lap StartTime=\"2010-05-02T08:00:00Z\">\n<TotalTimeSeconds>599</TotalTimeSeconds>\n"
                               "<DistanceMeters>%1</DistanceMeters>\n<Track>\n")
                               .arg(metres, 0, 'f', 3) +
                           points + QStringLiteral("</Track>\n</Lap>\n</Activity>\n");
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TrainingCenterDatabase>\n<Activities>\n" + activity.toUtf8() +
         "</Activities>\n</TrainingCenterDatabase>\n";
}

// The main window's side of an import: its after-load step names the
// profile that "Übernehmen" stores.
class MainWindowHost : public ImportHost {
 public:
  void AfterProfileLoaded(const QString& fileName, bool addToHistory) override {
    if (form) form->AfterProfileLoaded(fileName, addToHistory, true);
  }
  TFormTrailvex* form = nullptr;
};

class RideCutFromALongerOneTest : public TrainingCenterImportTest<MainWindowHost> {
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

  // Opens the tour database on its tour page, notes the distance and the
  // speeds it shows and clicks "Übernehmen"; the tours of the set after it.
  QList<TTourRecord> StoreWithUebernehmen(QStringList& shown) {
    TFormTourenDaten::SetShowHook([&](TFormTourenDaten& window) {
      auto* page = qobject_cast<TTourEntryPage*>(window.Page(TourDbPage::Tourendaten));
      ASSERT_NE(page, nullptr);
      window.show();
      shown = QStringList{page->TDist->text(), page->TAVT->text(), page->TMAXT->text()};
      ASSERT_TRUE(page->BUebernehm->isEnabled());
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

  void ImportAndStore(const CutRide& ride, int stored);

  std::unique_ptr<TFormTrailvex> form_;
};

QString Shown(double value) { return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); }

// Imports the ride, checks the recording and stores it as the set's tour
// number Stored.
void RideCutFromALongerOneTest::ImportAndStore(const CutRide& ride, int stored) {
  MakeFree();
  double riddenKm = 0;
  ASSERT_TRUE(ImportFile(Write(QStringLiteral("ausschnitt.tcx"), CutRideFile(ride, riddenKm))));
  ASSERT_EQ(lastKind_, ImportKind::Tcx);
  ASSERT_EQ(ImportLastSample, kPoints - 1);
  const THRMGenType& info = *RecordingInfo;

  // The import buffer counts from the first point, so that a later transfer
  // of it gives the same recording.
  EXPECT_EQ(ImportBuffer->Distance[0], 0.0);
  EXPECT_NEAR(ImportBuffer->Distance[1], StepMetres(1) / 1000.0, 1e-4);
  EXPECT_NEAR(ImportBuffer->Distance[kPoints - 1], riddenKm, 1e-6);
  EXPECT_NEAR(info.Distance, riddenKm, 1e-6);
  EXPECT_EQ(info.Duration, QStringLiteral("00:09:59"));
  EXPECT_NEAR(info.AvgSpeed, riddenKm * 3600 / 599, 1e-6);
  EXPECT_NEAR(info.MaxSpeed, StepMetres(59) * 3.6, 0.05);
  EXPECT_LE(info.AvgSpeed, info.MaxSpeed);
  EXPECT_LE(info.AvgMovingSpeed, info.MaxSpeed);

  // The chart: from km 0, and no line between two samples faster than the
  // fastest second.
  EXPECT_EQ(Recording->Distance[0], 0.0);
  ASSERT_GT(LastSample, 1);
  EXPECT_NEAR(Recording->Distance[LastSample], riddenKm, 1e-6);
  for (int j = 1; j <= LastSample; ++j) {
    const int seconds = Recording->Seconds[j] - Recording->Seconds[j - 1];
    ASSERT_GT(seconds, 0) << j;
    EXPECT_LE((Recording->Distance[j] - Recording->Distance[j - 1]) * 3600 / seconds, info.MaxSpeed * 1.01) << j;
  }

  // "Übernehmen" stores the figures the page shows.
  const double distance = info.Distance;
  const double average = info.AvgMovingSpeed > 0 ? info.AvgMovingSpeed : info.AvgSpeed;
  const double maximum = info.MaxSpeed;
  QStringList shown;
  const QList<TTourRecord> tours = StoreWithUebernehmen(shown);
  EXPECT_EQ(shown, (QStringList{Shown(distance), Shown(info.AvgSpeed), Shown(maximum)}));
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(tours.size(), stored);
  const TTourRecord& tour = tours.last();
  EXPECT_NEAR(tour.Distance, riddenKm, 0.006);
  EXPECT_NEAR(tour.AvgSpeed, average, 1e-3);
  EXPECT_NEAR(tour.MaxSpeed, maximum, 0.006);
  EXPECT_LE(tour.AvgSpeed, tour.MaxSpeed);
}

TEST_F(RideCutFromALongerOneTest, IsMeasuredFromItsFirstPointAndStoredSo) {
  const CutRide rides[] = {
      {0, true, true},    {0, true, false},    {0, false, true},    {0, false, false},
      {4563, true, true}, {4563, true, false}, {4563, false, true}, {4563, false, false},
  };
  int stored = 0;
  for (const CutRide& ride : rides) {
    SCOPED_TRACE(QStringLiteral("first %1 m, %2 positions, %3 speeds")
                     .arg(ride.firstMetres)
                     .arg(ride.positions ? "with" : "without")
                     .arg(ride.speeds ? "with" : "without")
                     .toStdString());
    ImportAndStore(ride, ++stored);
  }
}

}  // namespace
