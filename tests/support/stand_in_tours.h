#pragma once
// A tour of the stand-in record sets of benchmarks and tests: its record,
// counted in the set's totals.

#include "model/record_set_totals.h"
#include "tourdb/store/tour_record.h"

#include <QString>

inline TTourRecord StandInTour(const QString& stem, TTotType& totals, float distance = 10,
                               const QString& duration = QStringLiteral("01:00:00")) {
  TTourRecord tour;
  tour.TourName = QStringLiteral("Tour ") + stem;
  tour.ProfileName = stem + QStringLiteral(".kvq");
  tour.Distance = distance;
  tour.Date = QStringLiteral("01.06.2009");
  tour.Duration = duration;
  totals.TourCount += 1;
  totals.TotalDistance += tour.Distance;
  return tour;
}
