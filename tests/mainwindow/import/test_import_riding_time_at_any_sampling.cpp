// A ride gives the same riding time however often its device recorded it:
// a stop recorded as standing points is no riding at 1, 2 and 5-s points,
// nor where the device gives speed 0 while its positions wander; a walk
// whose distance registers only every few seconds still moves; a track
// recorded four times a second rides as its stamps say. Each file goes
// through the import, the "Standzeiten" sheet and "Übernehmen", and every
// row passes the same checks of the figures against each other.

#include <gtest/gtest.h>

#include "formats/memory_image.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/rawdata/form_hac_ro.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "ride_figures_check.h"

#include "formats/memory_image_fixtures.h"

#include <QKeyEvent>
#include <QTreeWidget>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kMetresPerDegree = 111120.0;  // along a meridian

enum class Written { Gpx, TcxWithSpeeds, TcxWithoutSpeeds };

// A standstill of Seconds after Riding seconds of riding.
struct Stop {
  int riding;
  int seconds;
};

struct RideCase {
  const char* name;
  Written written;
  double interval;  // seconds between points
  double kmh;       // speed while riding
  int riding;       // seconds ridden
  std::vector<Stop> stops;
  double jitterMetres = 0;   // positions wander by this much while standing
  double registerEvery = 0;  // positions move only every this many seconds
  int expectedMoving;        // the riding time wanted, in seconds
  int tolerance = 0;         // seconds either way
};

// One point as a device writes it.
struct Point {
  double seconds;  // from the start
  double latitude;
  double longitude;
  double metres;  // the wheel's distance
  double kmh;     // the device's speed
};

// Riding north from 48.1 N 11.5 E at the case's speed; at each stop the
// points go on at the same interval at speed 0, in the same place or
// wandering around it.
std::vector<Point> Ride(const RideCase& c) {
  std::vector<Point> points;
  const double startLatitude = 48.1;
  double clock = 0;   // seconds from the start
  double ridden = 0;  // seconds ridden
  size_t nextStop = 0;
  int wander = 0;
  while (ridden <= c.riding + 1e-9) {
    double metres = ridden * c.kmh / 3.6;
    // A position that registers only every few seconds stays where it was
    // last registered meanwhile.
    double shownMetres = metres;
    if (c.registerEvery > 0) shownMetres = std::floor(ridden / c.registerEvery + 1e-9) * c.registerEvery * c.kmh / 3.6;
    points.push_back({clock, startLatitude + shownMetres / kMetresPerDegree, 11.5, metres, ridden > 0 ? c.kmh : 0});
    if (nextStop < c.stops.size() && std::abs(ridden - c.stops[nextStop].riding) < 1e-9) {
      for (double s = c.interval; s <= c.stops[nextStop].seconds + 1e-9; s += c.interval) {
        Point standing = points.back();
        standing.seconds = clock + s;
        standing.kmh = 0;
        if (c.jitterMetres > 0) {
          // A wandering fix: up to the jitter north or south and east or west.
          static const int pattern[] = {1, -1, 0, 1, -1, -1, 1, 0};
          const double north = pattern[wander % 8] * c.jitterMetres;
          const double east = pattern[(wander + 3) % 8] * c.jitterMetres;
          ++wander;
          standing.latitude += north / kMetresPerDegree;
          standing.longitude += east / (kMetresPerDegree * std::cos(standing.latitude * std::numbers::pi / 180));
        }
        points.push_back(standing);
      }
      clock += c.stops[nextStop].seconds;
      ++nextStop;
    }
    clock += c.interval;
    ridden += c.interval;
  }
  return points;
}

QString Stamp(double seconds, double interval) {
  const int whole = static_cast<int>(std::floor(seconds + 1e-9));
  QString text = QStringLiteral("2026-06-14T%1:%2:%3")
                     .arg(7 + whole / 3600, 2, 10, QLatin1Char('0'))
                     .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
                     .arg(whole % 60, 2, 10, QLatin1Char('0'));
  // Devices that record several times a second write milliseconds.
  if (interval < 1) text += QStringLiteral(".%1").arg(std::lround((seconds - whole) * 1000), 3, 10, QLatin1Char('0'));
  return text + QLatin1Char('Z');
}
QString Degrees(double value) { return QString::number(value, 'f', 7); }

QByteArray GpxFile(const std::vector<Point>& points, double interval) {
  QString track;
  for (const Point& p : points)
    track += QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\">\n<ele>420</ele>\n<time>%3</time>\n</trkpt>\n")
                 .arg(Degrees(p.latitude), Degrees(p.longitude), Stamp(p.seconds, interval));
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gpx version=\"1.1\" creator=\"Trailvex test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
         "<trk>\n<name>Stadtrunde</name>\n<trkseg>\n" +
         track.toUtf8() + "</trkseg>\n</trk>\n</gpx>\n";
}

QByteArray TcxFile(const std::vector<Point>& points, double interval, bool speeds) {
  QString track;
  for (const Point& p : points) {
    track += QStringLiteral(
                 "<Trackpoint>\n<Time>%1</Time>\n<Position>\n<LatitudeDegrees>%2</LatitudeDegrees>\n"
                 "<LongitudeDegrees>%3</LongitudeDegrees>\n</Position>\n<AltitudeMeters>420</AltitudeMeters>\n"
                 "<DistanceMeters>%4</DistanceMeters>\n")
                 .arg(Stamp(p.seconds, interval), Degrees(p.latitude), Degrees(p.longitude))
                 .arg(p.metres, 0, 'f', 2);
    if (speeds)
      track += QStringLiteral("<Extensions>\n<ns3:TPX>\n<ns3:Speed>%1</ns3:Speed>\n</ns3:TPX>\n</Extensions>\n")
                   .arg(p.kmh / 3.6, 0, 'f', 3);
    track += QStringLiteral("</Trackpoint>\n");
  }
  const QString activity = QStringLiteral(
                               "<Activity Sport=\"Biking\">\n<Id>%1</Id>\n<Lap StartTime=\"%1\">\n"
                               "<TotalTimeSeconds>%2</TotalTimeSeconds>\n<Track>\n")
                               .arg(Stamp(0, interval))
                               .arg(points.back().seconds) +
                           track + QStringLiteral("</Track>\n</Lap>\n</Activity>\n");
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<TrainingCenterDatabase xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\" "
         "xmlns:ns3=\"http://www.garmin.com/xmlschemas/ActivityExtension/v2\">\n<Activities>\n" +
         activity.toUtf8() + "</Activities>\n</TrainingCenterDatabase>\n";
}

class RidingTimeAtAnySamplingTest : public TourStoreImportTest {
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
  // The loaded recording's figures, its "Standzeiten" sheet and the tour
  // "Übernehmen" stores.
  RideFigures ShowAndStore() {
    RideFigures figures;
    ReadRecordingSummary(figures);
    figures.StopsSheet = ShowStopsSheet(*form_);
    const QList<TTourRecord> tours = StoreWithUebernehmen(figures.Shown);
    figures.StoredRead = !tours.isEmpty();
    if (figures.StoredRead) figures.Stored = tours.last();
    return figures;
  }
};

TEST_F(RidingTimeAtAnySamplingTest, TheRidesFiguresAgreeWhateverItsSampling) {
  // 20 minutes at 28.8 km/h (8 m a second) with a red light halfway.
  const std::vector<Stop> light = {{600, 26}};
  const std::vector<Stop> longLight = {{600, 60}};
  // An hour and a half with four red lights and a pause of five minutes.
  const std::vector<Stop> town = {{900, 26}, {1800, 26}, {2700, 300}, {3600, 26}, {4500, 26}};
  const RideCase cases[] = {
      {"GPX, 1-s points, 26-s light", Written::Gpx, 1, 28.8, 1200, light, 0, 0, 1200},
      {"GPX, 2-s points, 26-s light", Written::Gpx, 2, 28.8, 1200, light, 0, 0, 1200},
      {"GPX, 5-s points, 60-s light", Written::Gpx, 5, 28.8, 1200, longLight, 0, 0, 1200},
      {"TCX with speeds, 1-s points, 26-s light", Written::TcxWithSpeeds, 1, 28.8, 1200, light, 0, 0, 1200},
      {"TCX with speeds, 2-s points, 26-s light", Written::TcxWithSpeeds, 2, 28.8, 1200, light, 0, 0, 1200},
      {"TCX with speeds, 5-s points, 60-s light", Written::TcxWithSpeeds, 5, 28.8, 1200, longLight, 0, 0, 1200},
      {"TCX without speeds, 1-s points, 26-s light", Written::TcxWithoutSpeeds, 1, 28.8, 1200, light, 0, 0, 1200},
      {"TCX without speeds, 2-s points, 26-s light", Written::TcxWithoutSpeeds, 2, 28.8, 1200, light, 0, 0, 1200},
      {"TCX without speeds, 5-s points, 60-s light", Written::TcxWithoutSpeeds, 5, 28.8, 1200, longLight, 0, 0,
       1200},
      {"TCX with speeds, 1-s points, 60-s stop at speed 0 wandering by 3 m", Written::TcxWithSpeeds, 1, 28.8, 1200,
       longLight, 3.0, 0, 1200, 1},
      {"GPX, 2-s points, 1:30 through the town", Written::Gpx, 2, 28.8, 5400, town, 0, 0, 5400},
      {"GPX, 1-s points, a walk registering every 4 s", Written::Gpx, 1, 4.0, 1000, {}, 0, 4, 1000, 4},
      {"GPX, 4 points a second, a walk", Written::Gpx, 0.25, 4.32, 1000, {}, 0, 0, 1000, 1},
      {"TCX without speeds, 4 points a second, a walk", Written::TcxWithoutSpeeds, 0.25, 4.32, 1000, {}, 0, 0, 1000,
       1},
  };
  for (const RideCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Point> points = Ride(c);
    const bool gpx = c.written == Written::Gpx;
    const QByteArray bytes =
        gpx ? GpxFile(points, c.interval) : TcxFile(points, c.interval, c.written == Written::TcxWithSpeeds);
    const RideFigures figures = ImportShowAndStore(gpx ? QStringLiteral("ride.gpx") : QStringLiteral("ride.tcx"), bytes);
    ExpectRideFiguresAgree(figures);
    EXPECT_NEAR(SecondsOf(figures.MovingTime), c.expectedMoving, c.tolerance) << figures.MovingTime.toStdString();
    // The walk's and the ride's own speed, within what seven decimals of
    // a degree leave of a step.
    EXPECT_NEAR(figures.AvgMovingSpeed, c.kmh, 0.05 * c.kmh);
    EXPECT_NEAR(figures.MaxSpeed, c.kmh, 0.1 * c.kmh);
  }
}

TEST_F(RidingTimeAtAnySamplingTest, ACiclosportTourRidesFromItsFirstRecord) {
  // A HAC4 tour of 20-s records at a constant 18 km/h (100 m a record),
  // without a stop, taken from the device's memory in the raw-data window.
  // Its last record ends the given seconds in: the sample the end cuts short
  // holds 100 m like every other and keeps its full interval's speed (timed
  // over the seconds left of it, 5 s gave 72 km/h and 1 s 360 km/h as the
  // tour's maximum); the riding time ends with the tour.
  using namespace ciclo_fixture;
  for (const int endSeconds : {1, 5, 19, 41, 45, 59}) {
    SCOPED_TRACE(endSeconds);
    TextImage image;
    SetHac4Header(image);
    AddTextTour(image, TourLayout{.Header = 20, .EndByte = endSeconds});
    const QString file = Write(QStringLiteral("memory.dat"), image.Bytes());
    std::unique_ptr<TCicloDirekt> decoder = CreateCicloDecoderForClass(ProbeCicloRawFile(file));
    ASSERT_NE(decoder, nullptr);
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
    ASSERT_GT(ImportLastSample, 1);
    form_->AfterProfileLoaded(Options.ProfileFileName, false, true);
    const RideFigures figures = ShowAndStore();
    ExpectRideFiguresAgree(figures);
    // Nine full records of 120 s and the seconds of the last; every sample
    // begun holds its 100 m.
    const int duration = 9 * 120 + endSeconds;
    const double distance = 0.1 * (54 + endSeconds / 20 + 1);
    EXPECT_EQ(figures.Duration, FormatHms(duration));
    // Never standing: it rides its whole duration.
    EXPECT_EQ(figures.MovingTime, figures.Duration);
    EXPECT_NEAR(figures.Distance, distance, 1e-6);
    EXPECT_NEAR(figures.AvgMovingSpeed, distance * 3600 / duration, 1e-3);
    // The fastest is the ride's own 18 km/h, or the net average where the
    // last sample's 100 m fall into the few seconds the riding time keeps
    // of it.
    EXPECT_NEAR(figures.MaxSpeed, std::max(18.0, distance * 3600 / duration), 1e-3);
  }
}

}  // namespace
