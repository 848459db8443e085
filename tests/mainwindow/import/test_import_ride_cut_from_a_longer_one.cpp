// A ride cut out of a longer one, as a crop or a lap export writes it: its
// first track point already carries the distance where the cut began. Imported
// through the dispatcher and stored with "Übernehmen", it is measured from its
// first point, with and without positions and the device's own speeds.

#include <gtest/gtest.h>

#include "model/geo_utils.h"
#include "model/recording.h"
#include "tour_store_import_test.h"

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

class RideCutFromALongerOneTest : public TourStoreImportTest {
 protected:
  void ImportAndStore(const CutRide& ride, int stored);
};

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
  ShownTourPage shown;
  const QList<TTourRecord> tours = StoreWithUebernehmen(shown);
  EXPECT_EQ(shown.Distance, Shown(distance));
  EXPECT_EQ(shown.AvgSpeed, Shown(info.AvgSpeed));
  EXPECT_EQ(shown.MaxSpeed, Shown(maximum));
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
