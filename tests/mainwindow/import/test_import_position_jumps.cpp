// A fix that jumps 100 m off the way and back, at fixes 20 s apart where
// the jump is no faster than a step, leaves the distance through every GPS
// reader, and a hairpin turned at the same sampling keeps it. Imported,
// shown on the "Standzeiten" sheet and stored with "Übernehmen".

#include <gtest/gtest.h>

#include "gps_ride_files.h"
#include "more_ride_files.h"
#include "ride_figures_check.h"
#include "ride_import_test.h"
#include "support/ride_simulator.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// A walker at 5 km/h every 20 s for an hour from 48.1 N 11.5 E, north; with
// Hairpin he turns back south after 1.5 km. The fix at 900 s lies Off
// metres east of him.
std::vector<SimSample> Walk(bool hairpin, double off) {
  const double cosine = std::cos(48.1 * std::numbers::pi / 180);
  std::vector<SimSample> points;
  for (double t = 0; t <= 3600; t += 20) {
    SimSample p;
    p.seconds = t;
    p.metres = 5 / 3.6 * t;
    p.kmh = 5;
    const double north = hairpin && p.metres > 1500 ? 3000 - p.metres : p.metres;
    p.latitude = 48.1 + north / 111120.0;
    p.longitude = 11.5 + (t == 900 ? off : 0.0) / (111120.0 * cosine);
    points.push_back(p);
  }
  return points;
}

class PositionJumpsImportTest : public RideImportTest {};

TEST_F(PositionJumpsImportTest, AJumpAtCoarseFixesLeavesTheDistanceAndAHairpinKeepsIt) {
  using Writer = std::function<std::pair<QString, QByteArray>(const std::vector<SimSample>&)>;
  const struct {
    const char* reader;
    Writer write;
  } readers[] = {
      {"GPX",
       [](const auto& p) {
         return std::pair{QStringLiteral("walk.gpx"),
                          gps_files::GpxFile(p, 20, 7, gps_files::DefaultStart(), QStringLiteral("walking"))};
       }},
      {"TCX",
       [](const auto& p) {
         return std::pair{QStringLiteral("walk.tcx"),
                          gps_files::TcxFile(p, 20, false, true, gps_files::DefaultStart(), QStringLiteral("Walking"))};
       }},
      {"PCX5", [](const auto& p) { return std::pair{QStringLiteral("walk.trk"), gps_files::Pcx5File(p)}; }},
      {"HST",
       [](const auto& p) {
         return std::pair{QStringLiteral("laeufe.hst"), more_files::HstFile(more_files::HstRun(p))};
       }},
      {"Fugawi", [](const auto& p) { return std::pair{QStringLiteral("walk.fug"), more_files::FugawiGpsFile(p)}; }},
  };
  const struct {
    const char* name;
    bool hairpin;
    double off;
  } rows[] = {
      {"a fix 100 m off", false, 100},
      {"a hairpin", true, 0},
      {"a hairpin and a fix 100 m off", true, 100},
  };
  for (const auto& reader : readers)
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(reader.reader) + ", " + row.name);
      const auto [name, bytes] = reader.write(Walk(row.hairpin, row.off));
      const RideFigures figures = ImportShowAndStore(name, bytes);
      std::printf("%-8s %-32s %8.3f km | avg %5.2f | net %5.2f | max %5.2f | %s of %s\n", reader.reader, row.name,
                  figures.Distance, figures.AvgSpeed, figures.AvgMovingSpeed, figures.MaxSpeed,
                  figures.MovingTime.toLatin1().constData(), figures.Duration.toLatin1().constData());
      ExpectRideFiguresAgree(figures);
      EXPECT_NEAR(figures.Distance, 5.0, 0.005);
      EXPECT_NEAR(figures.MaxSpeed, 5.0, 0.25);
    }
}

}  // namespace
