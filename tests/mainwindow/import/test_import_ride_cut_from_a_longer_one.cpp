// A ride cut out of a longer one, as a crop or a lap export writes it: its
// first track point already carries the distance where the cut began. Imported
// through the dispatcher and stored with "Übernehmen", it is measured from its
// first point, with and without positions and the device's own speeds.

#include <gtest/gtest.h>

#include "formats/track_chooser_window.h"
#include "model/geo_utils.h"
#include "model/recording.h"
#include "tour_store_import_test.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QTreeWidget>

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

// One activity of a file: kPoints points a second apart from FirstSecond
// past 08:00:00Z on, NorthKm north of 48.0 on the meridian 11.5 where it
// starts, its file distance counting from FirstMetres.
struct Leg {
  CutRide ride;
  int firstSecond = 0;
  double northKm = 0;
};

// What a leg's points hold: the kilometres ridden in it as the reader must
// count them (the positions' great-circle steps, or the file's distances
// from its first point on), its first and last latitude and the file
// distance of its last point.
struct LegFigures {
  double riddenKm = 0;
  double firstLatitude = 0;
  double lastLatitude = 0;
  double lastMetres = 0;
};

QString Coordinate(double degrees) { return QString::number(degrees, 'f', 10); }

// The stamp Second seconds after 08:00:00Z on 2 May 2010.
QString Stamp(int second) {
  return QDateTime(QDate(2010, 5, 2), QTime(8, 0), Qt::UTC).addSecs(second).toString(Qt::ISODate);
}

QString LegPoints(const Leg& leg, LegFigures& figures) {
  const CutRide& ride = leg.ride;
  QString points;
  double metres = 0;
  double previousLatitude = 0;
  figures = LegFigures{};
  for (int i = 0; i < kPoints; ++i) {
    if (i > 0) metres += StepMetres(i);
    points += QStringLiteral("<Trackpoint>\n<Time>%1</Time>\n").arg(Stamp(leg.firstSecond + i));
    if (ride.positions) {
      const QString latitude = Coordinate(48.0 + (leg.northKm + metres / 1000.0) / kKmPerDegree);
      points += QStringLiteral(
                    "<Position>\n<LatitudeDegrees>%1</LatitudeDegrees>\n"
                    "<LongitudeDegrees>11.5</LongitudeDegrees>\n</Position>\n")
                    .arg(latitude);
      if (i > 0) figures.riddenKm += GreatCircleKm(previousLatitude, latitude.toDouble(), 11.5, 11.5);
      if (i == 0) figures.firstLatitude = latitude.toDouble();
      previousLatitude = latitude.toDouble();
    }
    points += QStringLiteral("<AltitudeMeters>420</AltitudeMeters>\n<DistanceMeters>%1</DistanceMeters>\n")
                  .arg(ride.firstMetres + metres, 0, 'f', 3);
    if (ride.speeds && i > 0)
      points += QStringLiteral("<Extensions>\n<ns3:TPX>\n<ns3:Speed>%1</ns3:Speed>\n</ns3:TPX>\n</Extensions>\n")
                    .arg(StepMetres(i), 0, 'f', 3);
    points += QStringLiteral("</Trackpoint>\n");
  }
  figures.lastLatitude = previousLatitude;
  figures.lastMetres = ride.firstMetres + metres;
  if (!ride.positions) figures.riddenKm = metres / 1000.0;
  return points;
}

// The activity Id of one lap holding Points.
QString ActivityOf(const QString& id, const QString& sport, const QString& points) {
  return QStringLiteral(
             "<Activity Sport=\"%1\">\n<Id>%2</Id>\n<Lap StartTime=\"%2\">\n"
             "<TotalTimeSeconds>599</TotalTimeSeconds>\n<Track>\n")
             .arg(sport, id) +
         points + QStringLiteral("</Track>\n</Lap>\n</Activity>\n");
}

// A file of Activities; with Folders first, whose history lists them for
// the track chooser.
QByteArray TcxOf(const QString& activities, const QString& folders = QString()) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TrainingCenterDatabase>\n" + folders.toUtf8() +
         "<Activities>\n" + activities.toUtf8() + "</Activities>\n</TrainingCenterDatabase>\n";
}

// The activity's file, and the kilometres ridden as the reader must count
// them.
QByteArray CutRideFile(const CutRide& ride, double& riddenKm) {
  LegFigures figures;
  const QString points = LegPoints(Leg{ride}, figures);
  riddenKm = figures.riddenKm;
  return TcxOf(ActivityOf(QStringLiteral("2010-05-02T08:00:00Z"), QStringLiteral("Biking"), points));
}

class RideCutFromALongerOneTest : public TourStoreImportTest {
 protected:
  void ImportAndStore(const CutRide& ride, int stored);
  void CheckAndStore(double riddenKm, int stored);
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
  EXPECT_EQ(info.Duration, QStringLiteral("00:09:59"));
  EXPECT_NEAR(info.AvgSpeed, riddenKm * 3600 / 599, 1e-6);
  // The maximum is the fastest 20 s: the steps of the last third of a minute.
  double last20 = 0;
  for (int i = 40; i < 60; ++i) last20 += StepMetres(i);
  EXPECT_NEAR(info.MaxSpeed, last20 / 20 * 3.6, 0.05);

  CheckAndStore(riddenKm, stored);
}

// Checks the loaded recording of RiddenKm and stores it with "Übernehmen" as
// the set's tour number Stored: the distance never falls back, the summary,
// the view and the stored tour end at the last sample, no speed is negative
// and no average lies above the top speed.
void RideCutFromALongerOneTest::CheckAndStore(double riddenKm, int stored) {
  const THRMGenType& info = *RecordingInfo;
  ASSERT_GT(ImportLastSample, 1);
  for (int i = 1; i <= ImportLastSample; ++i) {
    ASSERT_GE(ImportBuffer->Distance[i], ImportBuffer->Distance[i - 1]) << i;
    ASSERT_GE(ImportBuffer->Speed[i], 0.0) << i;
  }
  EXPECT_NEAR(ImportBuffer->Distance[ImportLastSample], riddenKm, 1e-6);
  EXPECT_NEAR(info.Distance, riddenKm, 1e-6);
  EXPECT_LE(info.AvgSpeed, info.MaxSpeed);
  EXPECT_LE(info.AvgMovingSpeed, info.MaxSpeed);

  // The chart: from km 0, and no line between two samples faster than the
  // ride's fastest second.
  EXPECT_EQ(Recording->Distance[0], 0.0);
  ASSERT_GT(LastSample, 1);
  EXPECT_NEAR(Recording->Distance[LastSample], riddenKm, 1e-6);
  for (int j = 1; j <= LastSample; ++j) {
    const int seconds = Recording->Seconds[j] - Recording->Seconds[j - 1];
    ASSERT_GT(seconds, 0) << j;
    ASSERT_GE(Recording->Speed[j], 0.0) << j;
    EXPECT_LE((Recording->Distance[j] - Recording->Distance[j - 1]) * 3600 / seconds, StepMetres(59) * 3.6 * 1.01)
        << j;
  }
  // The view's "Distanz" is the whole recording, and its "Ausschnitt" ends
  // at the last sample.
  ASSERT_NE(form_->ValueLabel(QStringLiteral("Label7")), nullptr);
  EXPECT_EQ(form_->ValueLabel(QStringLiteral("Label7"))->text(), Shown(riddenKm) + QStringLiteral(" km"));
  ASSERT_NE(form_->ValueLabel(QStringLiteral("Label20")), nullptr);
  EXPECT_TRUE(form_->ValueLabel(QStringLiteral("Label20"))
                  ->text()
                  .endsWith(QStringLiteral("\r\n") + Shown(riddenKm) + QStringLiteral(" km")))
      << form_->ValueLabel(QStringLiteral("Label20"))->text().toStdString();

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

// ---- Activities that continue one distance, and counters that start above 0 ----------------

// The file metres of a leg from its first point to its last.
double LegMetres() {
  double metres = 0;
  for (int i = 1; i < kPoints; ++i) metres += StepMetres(i);
  return metres;
}

// The metres ridden up to line i of a device's table of lines 20 s apart: 100
// to 200 m a line, 18 to 36 km/h.
double TableStepMetres(int i) { return i > 0 ? 100.0 + 25.0 * (i % 5) : 0.0; }

// A CM file of 30 lines 20 s apart whose counter starts at FirstMetres, and
// the kilometres ridden.
QByteArray CmFileFrom(double firstMetres, double& riddenKm) {
  QByteArray text = "CMFile\t1.0\r\nTour 3\r\nCM 8.x\t3\t02.05.2010\t08:00:00\t0\t0\t0\t0\t0\t0\r\nSek\tZeit\r\n\r\n";
  double metres = 0;
  for (int i = 0; i < 30; ++i) {
    // The file's speed is that of the step.
    const double step = TableStepMetres(i);
    metres += step;
    text += QStringLiteral("%1\t%2\t%3\t%4\t130\t420\t0\t85\t16\r\n")
                .arg(20 * i)
                .arg(28800 + 20 * i)
                .arg((firstMetres + metres) / 10.0, 0, 'f', 1)
                .arg(step * 18.0, 0, 'f', 0)
                .toLatin1();
  }
  riddenKm = metres / 1000.0;
  return text;
}

// "hh:mm:ss" of 08:00:00 and Second seconds.
QString ClockAt(int second) { return QTime(8, 0).addSecs(second).toString(QStringLiteral("hh:mm:ss")); }

// A record table cut out of a longer ride: 30 rows 20 s apart in 10-m steps,
// the counter at FirstMetres in its first row; the 16th row is a waypoint
// pressed at a stop. The kilometres ridden.
QByteArray RecordTableFrom(double firstMetres, double& riddenKm) {
  QString text = QStringLiteral("Satz\tPuls\tGeschw.\tx\tStrecke\tTemp\tHoehe\tx\tZeit\tDatum\tx\tx\r\n");
  double metres = 0;
  for (int i = 0; i < 30; ++i) {
    const bool waypoint = i == 15;
    const double step = waypoint ? 0.0 : TableStepMetres(i);
    metres += step;
    text += QStringLiteral("%1\t130\t%2\t\t%3\t185\t420\t\t%4\t%5\t\t\r\n")
                .arg(waypoint ? 1 : 4)
                .arg(QString::number(step * 0.18, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')))
                .arg(waypoint ? QString() : QString::number((firstMetres + metres) / 10.0, 'f', 0))
                .arg(ClockAt(20 * i))
                .arg(i == 0 ? QStringLiteral("02.05.2010") : QString());
  }
  riddenKm = metres / 1000.0;
  return text.toLatin1();
}

// A TRP file cut out of a longer ride: a start row and Rows - 1 rows 20 s
// apart in 10-m steps, the counter at FirstMetres in the start row; the 11th
// row is a waypoint. The reader takes each speed from the step: the rider
// moves from the start row on. The kilometres ridden.
QByteArray TrpFileFrom(double firstMetres, double& riddenKm, int rows = 30) {
  QByteArray text;
  double metres = 0;
  for (int i = 0; i < rows; ++i) {
    metres += TableStepMetres(i);
    text += QStringLiteral("%1,%2,%3,420,0,185,%4,85,130\r\n")
                .arg(i == 0    ? 0
                     : i == 10 ? 2
                               : 1)
                .arg(i == 0 ? QStringLiteral("02.05.2010") : QString())
                .arg(ClockAt(20 * i))
                .arg((firstMetres + metres) / 10.0, 0, 'f', 0)
                .toLatin1();
  }
  riddenKm = metres / 1000.0;
  return text;
}

TEST_F(RideCutFromALongerOneTest, DistanceNeverFallsBackAndTheSummaryEndsAtTheLastSample) {
  enum class Shape { Multisport, ChosenTogether, FirstDistanceGlitch, CmFile, RecordTable, TrpFile, ShortTrpFile };
  struct Row {
    const char* name;
    Shape shape;
    bool positions;
    bool runOn;  // the next activity's distances go on from the one before
  };
  const Row rows[] = {
      {"multisport running on, with positions", Shape::Multisport, true, true},
      {"multisport running on, without positions", Shape::Multisport, false, true},
      {"multisport each from 0, with positions", Shape::Multisport, true, false},
      {"multisport each from 0, without positions", Shape::Multisport, false, false},
      {"three activities chosen together, each from 0", Shape::ChosenTogether, false, false},
      {"three activities chosen together, running on", Shape::ChosenTogether, false, true},
      {"three activities chosen together, with positions", Shape::ChosenTogether, true, false},
      {"a first distance above the later ones", Shape::FirstDistanceGlitch, false, false},
      {"a CM file starting at 4,563 m", Shape::CmFile, false, false},
      {"a record table starting at 4,560 m", Shape::RecordTable, false, false},
      {"a TRP file starting at 4,560 m", Shape::TrpFile, false, false},
      {"a TRP file of four rows, moving from the start", Shape::ShortTrpFile, false, false},
  };
  const double legKm = LegMetres() / 1000.0;
  int stored = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MakeFree();
    double riddenKm = 0;
    QString file;
    if (row.shape == Shape::CmFile) {
      file = Write(QStringLiteral("tour.txt"), CmFileFrom(4563, riddenKm));
    } else if (row.shape == Shape::RecordTable) {
      file = Write(QStringLiteral("tabelle.txt"), RecordTableFrom(4560, riddenKm));
    } else if (row.shape == Shape::TrpFile) {
      file = Write(QStringLiteral("tour.trp"), TrpFileFrom(4560, riddenKm));
    } else if (row.shape == Shape::ShortTrpFile) {
      file = Write(QStringLiteral("kurz.trp"), TrpFileFrom(0, riddenKm, 4));
    } else if (row.shape == Shape::FirstDistanceGlitch) {
      // The first point says 4 km, the next ones count from 0.
      LegFigures figures;
      QString points = LegPoints(Leg{{0, false, false}}, figures);
      points.replace(points.indexOf(QStringLiteral("<DistanceMeters>0.000<")), 22,
                     QStringLiteral("<DistanceMeters>4000.000<"));
      riddenKm = figures.riddenKm - StepMetres(1) / 1000.0;
      file = Write(QStringLiteral("glitch.tcx"), TcxOf(ActivityOf(Stamp(0), QStringLiteral("Biking"), points)));
    } else {
      // The legs follow each other a minute apart along one meridian, 53 m
      // further on; their counters go on or start at 0.
      const int legs = row.shape == Shape::Multisport ? 2 : 3;
      QStringList activities;
      QString folders;
      double previousLatitude = 0;
      for (int k = 0; k < legs; ++k) {
        const double along = k * (legKm + 0.053);
        const Leg leg{{row.runOn ? along * 1000.0 : 0.0, row.positions, false}, k * (kPoints - 1 + 60), along};
        LegFigures figures;
        const QString points = LegPoints(leg, figures);
        riddenKm += figures.riddenKm;
        if (k > 0 && row.positions)
          riddenKm += GreatCircleKm(previousLatitude, figures.firstLatitude, 11.5, 11.5);
        else if (k > 0 && row.runOn && row.shape == Shape::Multisport)
          riddenKm += 0.053;
        previousLatitude = figures.lastLatitude;
        const QString sport =
            row.shape == Shape::Multisport && k == 0 ? QStringLiteral("Running") : QStringLiteral("Biking");
        activities << ActivityOf(Stamp(leg.firstSecond), sport, points);
        folders += QStringLiteral("<ActivityRef>\n<Id>%1</Id>\n</ActivityRef>\n").arg(Stamp(leg.firstSecond));
      }
      if (row.shape == Shape::Multisport) {
        file = Write(QStringLiteral("multisport.tcx"),
                     TcxOf(QStringLiteral("<MultiSportSession>\n<Id>%1</Id>\n<FirstSport>\n").arg(Stamp(0)) +
                           activities[0] + QStringLiteral("</FirstSport>\n<NextSport>\n") + activities[1] +
                           QStringLiteral("</NextSport>\n</MultiSportSession>\n")));
      } else {
        file = Write(
            QStringLiteral("drei.tcx"),
            TcxOf(activities.join(QString()), QStringLiteral("<Folders>\n<History>\n<Biking Name=\"Biking\">\n") +
                                                  folders + QStringLiteral("</Biking>\n</History>\n</Folders>\n")));
        // The user ticks the three activities in the chooser: a click on the
        // first one's box, Ctrl and a click on each of the others, then
        // "&Importieren".
        SetTrackChooserHook([](TFormGPSRo& chooser) {
          QApplication::processEvents();
          auto* tree = chooser.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
          ASSERT_NE(tree, nullptr);
          ASSERT_EQ(chooser.NodeCount(), 4);
          for (int node = 1; node <= 3; ++node) {
            const QRect box = chooser.StateImageRect(node);
            ASSERT_TRUE(box.isValid()) << node;
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, node == 1 ? Qt::NoModifier : Qt::ControlModifier,
                              box.center());
          }
          for (int node = 1; node <= 3; ++node) ASSERT_EQ(chooser.NodeState(node), TFormGPSRo::StateChecked) << node;
          auto* import = chooser.findChild<QPushButton*>(QStringLiteral("FlatButton1"));
          ASSERT_NE(import, nullptr);
          QTest::mouseClick(import, Qt::LeftButton);
        });
      }
    }
    const bool loaded = ImportFile(file);
    SetTrackChooserHook(nullptr);
    ASSERT_TRUE(loaded) << Messages().join(QLatin1Char('|')).toStdString();
    if (row.shape == Shape::ChosenTogether) {
      ASSERT_EQ(ImportLastSample, 3 * kPoints - 1);
    } else if (row.shape == Shape::Multisport) {
      ASSERT_EQ(ImportLastSample, 2 * kPoints - 1);
    } else if (row.shape == Shape::RecordTable || row.shape == Shape::TrpFile) {
      ASSERT_EQ(lastKind_, row.shape == Shape::RecordTable ? ImportKind::RecordTable : ImportKind::Trp);
      ASSERT_EQ(ImportLastSample, 29);
    } else if (row.shape == Shape::ShortTrpFile) {
      ASSERT_EQ(lastKind_, ImportKind::Trp);
      ASSERT_EQ(ImportLastSample, 3);
    }
    // A TRP rider moves at every step, the first one from the start row too.
    if (row.shape == Shape::TrpFile || row.shape == Shape::ShortTrpFile)
      EXPECT_EQ(RecordingInfo->MovingTime.toStdString(), RecordingInfo->Duration.toStdString());
    CheckAndStore(riddenKm, ++stored);
  }
}

}  // namespace
