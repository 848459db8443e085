// Real recordings whose device summed the ride up itself (a cycle
// computer's own trip summary, a file header's totals): imported as the
// user imports them, their distance, riding time and maximum hold to the
// device's, and the figures agree with each other.

#include <gtest/gtest.h>

#include "ride_figures_check.h"
#include "ride_import_test.h"
#include "support/corpus.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

class CorpusDeviceSummariesTest : public RideImportTest {};

TEST_F(CorpusDeviceSummariesTest, TheFiguresHoldToTheDevicesOwnSummary) {
  SKIP_WITHOUT_CORPUS();
  const struct {
    const char* path;
    double km;             // the device's distance
    int ridingSeconds;     // its riding time; 0 where it gives none
    double maxKmh;         // its maximum; 0 where it gives none
    double maxTolerance;   // km/h
  } rides[] = {
      // The Sigma computer's own trip summary of the same ride: 7,53 km,
      // riding 0:19:05, max 30,30 km/h; samples every 5 s.
      {"slf/Log_100502_0951.slf", 7.53, 19 * 60 + 5, 30.30, 0.5},
      // The HACtronic's header: 40,1 km, max 72,0 km/h; samples every 20 s.
      {"tur/pailheres.tur", 40.1, 0, 72.0, 1.5},
  };
  for (const auto& ride : rides) {
    SCOPED_TRACE(ride.path);
    QFile source(TestCorpusDir() + QLatin1Char('/') + QLatin1String(ride.path));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const RideFigures figures = ImportShowAndStore(QFileInfo(QLatin1String(ride.path)).fileName(), source.readAll());
    std::printf("%-32s %7.3f km (device %.2f), riding %s of %s, avg %.2f, net %.2f, max %.2f (device %.2f)\n",
                ride.path, figures.Distance, ride.km, figures.MovingTime.toLatin1().constData(),
                figures.Duration.toLatin1().constData(), figures.AvgSpeed, figures.AvgMovingSpeed, figures.MaxSpeed,
                ride.maxKmh);
    ExpectRideFiguresAgree(figures);
    EXPECT_NEAR(figures.Distance, ride.km, 0.01 * ride.km);
    // The computer counts its summary from its own start and stop keys,
    // which may lie up to a sample interval beyond the first and the last
    // sample each.
    const int interval = std::max<int>(1, RecordingInfo->Interval);
    if (ride.ridingSeconds > 0) EXPECT_NEAR(SecondsOf(figures.MovingTime), ride.ridingSeconds, 2 * interval);
    if (ride.maxKmh > 0) EXPECT_NEAR(figures.MaxSpeed, ride.maxKmh, ride.maxTolerance);
  }
}

}  // namespace
