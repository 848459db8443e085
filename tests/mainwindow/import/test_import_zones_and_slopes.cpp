// Heart-rate zones and the slope and climb-rate charts of rides read through
// the import as a user opens them: a hike with a hut stop between two
// tracks, a ride with a bike computer's auto-pauses and one whose chest strap
// dropped out count in the zones only the time with a heart rate; a stop
// recorded with heart rates and a real file without gaps count as they
// always did. A ride at 1-s points on whole-metre heights shows its slope
// and climb rate; at 20-s points its charts are the neighbour samples' ones.

#include <gtest/gtest.h>

#include "analysis/histograms/form_histogramme.h"
#include "analysis/zones/form_pulsbereiche.h"
#include "analysis/zones/zone_sheet.h"
#include "mainwindow/frame/program_windows.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "ride_figures_check.h"
#include "support/corpus.h"
#include "support/zone_and_slope_rides.h"
#include "tour_store_import_test.h"
#include "widgets/gradient_gauge.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

#include <array>
#include <cmath>
#include <vector>

namespace {

using namespace zone_rides;

constexpr double kKmPerDegree = 111.12;  // along a meridian

// The stamp of a point, from 06:00:00 UTC.
QString Stamp(int seconds) { return QStringLiteral("2026-07-04T") + ClockText(6 * 3600 + seconds) + QLatin1Char('Z'); }

// Northwards from 47.3 N 11.4 E: the point's latitude.
QString Latitude(double metres) { return QString::number(47.3 + metres / 1000.0 / kKmPerDegree, 'f', 7); }

// One track; the points of each of Point::track in a segment of their own.
QByteArray GpxFile(const std::vector<Point>& points) {
  QString body;
  int segment = -1;
  for (const Point& p : points) {
    if (p.track != segment) {
      if (segment >= 0) body += QStringLiteral("</trkseg>\n");
      body += QStringLiteral("<trkseg>\n");
      segment = p.track;
    }
    body += QStringLiteral("<trkpt lat=\"%1\" lon=\"11.4000000\">\n<ele>%2</ele>\n<time>%3</time>\n")
                .arg(Latitude(p.metres))
                .arg(p.altitude)
                .arg(Stamp(p.seconds));
    if (p.heartRate > 0)
      body += QStringLiteral(
                  "<extensions>\n<gpxtpx:TrackPointExtension>\n<gpxtpx:hr>%1</gpxtpx:hr>\n"
                  "</gpxtpx:TrackPointExtension>\n</extensions>\n")
                  .arg(p.heartRate);
    body += QStringLiteral("</trkpt>\n");
  }
  body += QStringLiteral("</trkseg>\n");
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gpx version=\"1.1\" creator=\"Trailvex test\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
         "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\">\n<trk>\n<name>Huette</name>\n" +
         body.toUtf8() + "</trk>\n</gpx>\n";
}

QByteArray TcxFile(const std::vector<Point>& points) {
  QString track;
  for (const Point& p : points) {
    track += QStringLiteral(
                 "<Trackpoint>\n<Time>%1</Time>\n<Position>\n<LatitudeDegrees>%2</LatitudeDegrees>\n"
                 "<LongitudeDegrees>11.4000000</LongitudeDegrees>\n</Position>\n"
                 "<AltitudeMeters>%3</AltitudeMeters>\n<DistanceMeters>%4</DistanceMeters>\n")
                 .arg(Stamp(p.seconds), Latitude(p.metres))
                 .arg(p.altitude)
                 .arg(p.metres, 0, 'f', 2);
    if (p.heartRate > 0)
      track += QStringLiteral("<HeartRateBpm>\n<Value>%1</Value>\n</HeartRateBpm>\n").arg(p.heartRate);
    track += QStringLiteral("</Trackpoint>\n");
  }
  const QString activity = QStringLiteral(
                               "<Activity Sport=\"Biking\">\n<Id>%1</Id>\n<Lap StartTime=\"%1\">\n"
                               "<TotalTimeSeconds>%2</TotalTimeSeconds>\n<DistanceMeters>%3</DistanceMeters>\n"
                               "<Track>\n")
                               .arg(Stamp(0))
                               .arg(points.back().seconds)
                               .arg(points.back().metres, 0, 'f', 2) +
                           track + QStringLiteral("</Track>\n</Lap>\n</Activity>\n");
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<TrainingCenterDatabase xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\">\n"
         "<Activities>\n" +
         activity.toUtf8() + "</Activities>\n</TrainingCenterDatabase>\n";
}

// What the zone sheet shows.
struct ZonePage {
  std::array<int32_t, 5> Seconds{};
  std::array<int, 5> Shares{};
  QString Total;
  QImage Bar;
};

struct ZoneRow {
  const char* name;
  QString file;  // written by the generator
  std::vector<Point> points;
  std::array<int32_t, 5> expected;
  int gapSeconds;  // left out of every zone
};

class ZonesAndSlopesTest : public TourStoreImportTest {
 protected:
  void SetUp() override {
    InstallProgramWindows();
    TourStoreImportTest::SetUp();
    Options.ZoneLimits = kLimits;
  }
  void TearDown() override {
    TFormPulsbereiche::SetShowHook({});
    TFormHistogramme::SetShowHook({});
    TourStoreImportTest::TearDown();
    SetWindowFactory(nullptr);
  }

  // Clicks the tool button "Intensitätszonen".
  ZonePage ShowZoneSheet() {
    ZonePage page;
    TFormPulsbereiche::SetShowHook([&](TFormPulsbereiche& window) {
      for (size_t k = 0; k < 5; ++k) {
        page.Seconds[k] = SecondsOf(window.ZoneTimeEdits[k]->text());
        page.Shares[k] = window.Gauges[k]->Progress();
      }
      page.Total = window.TotalEdit->text();
      page.Bar = window.Image1->pixmap().toImage();
      window.reject();
    });
    QAction* action = form_->Command(QStringLiteral("RxSpeedButton5"));
    EXPECT_NE(action, nullptr);
    if (action) {
      QWidget* button = form_->ToolPanel->widgetForAction(action);
      EXPECT_NE(button, nullptr);
      if (button) QTest::mouseClick(button, Qt::LeftButton);
    }
    TFormPulsbereiche::SetShowHook({});
    return page;
  }

  // Picks "&Histogramme..." and shows the slope chart as shares and per
  // kilometre: the climb-rate, slope and slope-per-kilometre charts, each
  // as shown and as its bars hold it.
  std::array<HistogramChart, 3> ShowHistograms() {
    std::array<HistogramChart, 3> charts;
    TFormHistogramme::SetShowHook([&](TFormHistogramme& window) {
      window.Steigungsprozente1->trigger();
      charts[0] = window.Shown(6);
      charts[1] = window.Shown(4);
      for (const int k : {6, 4}) {
        const QBarSet* bars = window.Series(k)->barSets().value(0);
        ASSERT_NE(bars, nullptr);
        const HistogramChart& shown = window.Shown(k);
        ASSERT_EQ(bars->count(), shown.Values.size());
        for (int i = 0; i < bars->count(); ++i) EXPECT_EQ(bars->at(i), shown.Values[i]) << k << " bar " << i;
      }
      window.SteigungsprozenteproKilometer1->trigger();
      charts[2] = window.Shown(4);
      window.Steigungsprozente1->trigger();
      window.reject();
    });
    QAction* action = form_->Command(QStringLiteral("mnuHistogramme"));
    EXPECT_NE(action, nullptr);
    if (action) action->trigger();
    TFormHistogramme::SetShowHook({});
    return charts;
  }
};

TEST_F(ZonesAndSlopesTest, ZonesCountTheTimeWithAHeartRate) {
  const std::vector<Point> hike = HikeWithHutStop();
  const std::vector<Point> paused = AutoPausedRide();
  const std::vector<Point> dropOut = ChestStrapDropOut();
  const std::vector<Point> stop = StopWithHeartRates();
  // The TCX reader bridges one missing heart rate with the one before.
  std::vector<Point> dropOutRead = dropOut;
  dropOutRead[1500].heartRate = dropOut[1499].heartRate;
  ZoneRow rows[] = {
      {"hike with a hut stop between two tracks", Write(QStringLiteral("huette.gpx"), GpxFile(hike)), hike,
       ZoneSeconds(hike, {int(kSummit)}), 75 * 60},
      {"ride with auto-pauses of 270 s and 95 s", Write(QStringLiteral("pausen.tcx"), TcxFile(paused)), paused,
       ZoneSeconds(paused, {999, 2199}), 270 + 95},
      {"chest strap dropping out for 600 points", Write(QStringLiteral("gurt.tcx"), TcxFile(dropOut)), dropOut,
       ZoneSeconds(dropOutRead), 0},
      {"red light recorded with heart rates", Write(QStringLiteral("ampel.tcx"), TcxFile(stop)), stop,
       ZoneSeconds(stop), 0},
  };
  // The step over the hut is the summit's, in the top zone, as the steps
  // around each auto-pause are zoned.
  ASSERT_EQ(ZoneOf(hike[kSummit].heartRate), 4);
  ASSERT_EQ(hike[kSummit + 1].seconds - hike[kSummit].seconds, 75 * 60);
  ASSERT_EQ(hike[kSummit + 1].track, 1);

  for (const ZoneRow& row : rows) {
    for (const bool recount : {false, true}) {
      SCOPED_TRACE(QStringLiteral("%1, zones %2")
                       .arg(QLatin1String(row.name), recount ? "recounted on opening" : "of the import")
                       .toStdString());
      MakeFree();
      Options.RecountZones = recount;
      ASSERT_TRUE(ImportFile(row.file));
      ASSERT_EQ(ImportLastSample, int(row.points.size()) - 1);
      const int duration = SecondsOf(RecordingInfo->Duration);
      ASSERT_EQ(duration, row.points.back().seconds);

      const ZonePage page = ShowZoneSheet();
      EXPECT_EQ(page.Seconds, row.expected);
      int counted = 0;
      int shares = 0;
      for (size_t k = 0; k < 5; ++k) {
        counted += page.Seconds[k];
        shares += page.Shares[k];
        EXPECT_EQ(page.Shares[k], int(std::nearbyint(page.Seconds[k] * 100.0 / duration))) << k;
      }
      // The zones hold no more than the time recorded with a heart rate;
      // their rounded shares add up to their share of the duration.
      EXPECT_LE(counted + row.gapSeconds, duration);
      EXPECT_NEAR(shares, counted * 100.0 / duration, 2.5);
      // The bar ends where the shares do.
      ASSERT_EQ(page.Bar.width(), kZoneBarWidth);
      const int y = kZoneBarHeight - 1;
      if (shares < 100) {
        const int end = shares * kZoneBarWidth / 100;
        EXPECT_EQ(page.Bar.pixelColor(end, y), kButtonFaceColour);
        EXPECT_NE(page.Bar.pixelColor(end - 2, y), kButtonFaceColour);
      } else {
        EXPECT_NE(page.Bar.pixelColor(kZoneBarWidth - 1, y), kButtonFaceColour);
      }

      // The "Standzeiten" sheet counts as stops what no zone counts, but for
      // the step that ends each gap: it covers one interval's distance, and
      // that rides its interval.
      if (row.gapSeconds > 0) {
        const QList<QStringList> stops = ShowStopsSheet(*form_);
        ASSERT_GE(stops.size(), 6);
        const int interval = row.points[1].seconds - row.points[0].seconds;
        EXPECT_GE(SecondsOf(stops[4].value(1)), row.gapSeconds - interval) << stops[4].join(' ').toStdString();
      }
    }
  }
}

TEST_F(ZonesAndSlopesTest, ZonesOfARealFileWithoutGapsCountEveryStepWithAHeartRate) {
  // A bike computer's smart recording: steps of 1 to 38 s, a heart rate at
  // all but three points; no step is a gap.
  SKIP_WITHOUT_CORPUS();
  QFile corpus(TestCorpusDir() + QStringLiteral("/tcx/course.tcx"));
  ASSERT_TRUE(corpus.open(QIODevice::ReadOnly));
  ASSERT_TRUE(ImportFile(Write(QStringLiteral("course.tcx"), corpus.readAll())));
  ASSERT_GT(LastSample, 1000);
  std::array<int32_t, 5> expected{};
  int longest = 0;
  for (int i = 0; i < LastSample; ++i) {
    const int step = Recording->Seconds[i + 1] - Recording->Seconds[i];
    longest = std::max(longest, step);
    const int zone = ZoneOf(Recording->HeartRate[i]);
    if (Recording->HeartRate[i] > 0 && zone >= 0) expected[size_t(zone)] += step;
  }
  EXPECT_EQ(longest, 38);
  for (const bool recount : {false, true}) {
    Options.RecountZones = recount;
    EXPECT_EQ(ShowZoneSheet().Seconds, expected) << recount;
  }
}

TEST_F(ZonesAndSlopesTest, SlopeAndClimbRateOfAClimbAtOneAndTwentySecondPoints) {
  for (const int step : {1, 20}) {
    SCOPED_TRACE(step);
    MakeFree();
    const std::vector<Point> points = ClimbAtFivePercent(step);
    ASSERT_TRUE(ImportFile(Write(QStringLiteral("anstieg%1.gpx").arg(step), GpxFile(points))));
    ASSERT_EQ(LastSample, int(points.size()) - 1);
    const std::array<HistogramChart, 3> charts = ShowHistograms();
    const HistogramChart& climb = charts[0];
    const HistogramChart& slope = charts[1];
    const HistogramChart& perKm = charts[2];
    ASSERT_EQ(climb.Values.size(), 26);
    ASSERT_EQ(slope.Values.size(), 26);
    ASSERT_EQ(perKm.Values.size(), 31);

    // The 4-%-class holds nearly every sample and kilometre, the climb rate
    // of 24 m/min (0,4 m/s) nearly every sample.
    EXPECT_EQ(slope.Labels[2], QStringLiteral("4"));
    EXPECT_GE(slope.Values[2], 95.0);
    EXPECT_EQ(perKm.Labels[17], QStringLiteral("4"));
    EXPECT_GE(perKm.Values[17], 0.95 * RecordingInfo->Distance);
    EXPECT_EQ(climb.Labels[12], QStringLiteral("24"));
    EXPECT_GE(climb.Values[12], 95.0);
    EXPECT_LE(climb.Values[0], 1.0);
    EXPECT_LE(slope.Values[0], 1.0);

    if (step == 20) {
      // Points 160 m and 20 s apart: the neighbour samples' charts.
      const std::array<QList<double>, 3> neighbours = NeighbourCharts();
      EXPECT_EQ(climb.Values, neighbours[0]);
      EXPECT_EQ(slope.Values, neighbours[1]);
      EXPECT_EQ(perKm.Values, neighbours[2]);
    }
  }
}

}  // namespace
