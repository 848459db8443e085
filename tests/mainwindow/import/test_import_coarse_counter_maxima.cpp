// The maximum of a ride counted in whole 10 m, as the import shows and
// stores it: the fastest mean the ride held over the span a maximum is held
// over, whatever the reader draws. A slow rider covers a unit or two in a
// step or a 20-s window, so a single step or a smoothed window's speed lies
// up to a third above the ride (a walker at 4,5 km/h shows 5,4).

#include <gtest/gtest.h>

#include "counter_ride_files.h"
#include "logger_ride_files.h"
#include "ride_figures_check.h"
#include "ride_import_test.h"
#include "sampled_track.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdio>
#include <string>

namespace {

class CoarseCounterMaximaTest : public RideImportTest {};

enum class Logger { Tur, Trp, Hac4, Hac4Pro };

TEST_F(CoarseCounterMaximaTest, ASlowRideShowsTheMaximumItHeldInEveryTenMetreReader) {
  const struct {
    Logger logger;
    const char* name;
    int interval;
  } readers[] = {
      {Logger::Tur, "TUR", 2},          {Logger::Tur, "TUR", 5},          {Logger::Tur, "TUR", 10},
      {Logger::Trp, "TRP", 2},          {Logger::Trp, "TRP", 20},         {Logger::Hac4, "HAC4", 20},
      {Logger::Hac4Pro, "HAC4 Pro", 2}, {Logger::Hac4Pro, "HAC4 Pro", 5}, {Logger::Hac4Pro, "HAC4 Pro", 10},
      {Logger::Hac4Pro, "HAC4 Pro", 20},
  };
  const QDateTime start(QDate(2010, 5, 2), QTime(10, 0), Qt::UTC);
  for (const double kmh : {3.3, 4.5}) {
    const RiderSpeed steady = [kmh](double) { return kmh / 3.6; };
    for (const auto& r : readers) {
      SCOPED_TRACE(std::string(r.name) + " at " + std::to_string(r.interval) + " s, " + std::to_string(kmh) + " km/h");
      const std::vector<SimSample> track = Track(1200, r.interval, steady);
      RideFigures figures;
      switch (r.logger) {
        case Logger::Tur:
          figures = ImportShowAndStore(QStringLiteral("tour.tur"),
                                       counter_files::TurFileFrom(counter_files::SamplesOf(track), start));
          break;
        case Logger::Trp:
          figures = ImportShowAndStore(QStringLiteral("tour.trp"), logger_files::TrpRideFile(track, start));
          break;
        case Logger::Hac4:
        case Logger::Hac4Pro:
          figures = ImportCicloImageShowAndStore(logger_files::CiclosportRideImage(
              track, r.interval,
              r.logger == Logger::Hac4 ? logger_files::CicloModel::Hac4 : logger_files::CicloModel::Hac4Pro));
          break;
      }
      std::printf("%-9s %2d s, %.1f km/h: %.3f km, net %.2f, max %.2f\n", r.name, r.interval, kmh, figures.Distance,
                  figures.AvgMovingSpeed, figures.MaxSpeed);
      ExpectRideFiguresAgree(figures);
      // A span of 100 m may begin just after one unit and end just before
      // another: 10 m of 110 at most.
      EXPECT_NEAR(figures.MaxSpeed, kmh, 0.1 * kmh);
    }
  }
}

}  // namespace
