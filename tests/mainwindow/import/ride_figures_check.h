#pragma once
// What a loaded ride shows and stores, and the figures every ride must
// agree in whatever file it came from: averages never above the fastest
// speed, riding time within the duration, the "Standzeiten" sheet's riding
// and standing making up its duration, the tour stored as shown.

#include "tour_store_import_test.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class TFormTrailvex;

struct RideFigures {
  // The loaded recording's summary.
  QString Duration;
  QString MovingTime;
  double Distance = 0;
  double AvgSpeed = 0;
  double AvgMovingSpeed = 0;
  double MaxSpeed = 0;
  // The "Standzeiten" sheet's rows (label, time, share), as shown.
  QList<QStringList> StopsSheet;
  // The zone sheet of the same window: each zone's time and the duration
  // its shares are of, as shown; empty when it was not looked at.
  QStringList ZoneTimes;
  QString ZoneTotal;
  // Each zone gauge's share, as shown.
  QList<int> ZoneShares;
  // The tour page before "Übernehmen", and the tour it stored.
  ShownTourPage Shown;
  TTourRecord Stored;
  bool StoredRead = false;
};

// Clicks the tool button "Standzeiten" of the main window; the rows of the
// stops table shown, and (Picture) the sheet's picture with its pie.
QList<QStringList> ShowStopsSheet(TFormTrailvex& form, QImage* picture = nullptr);
// The same click; the stops sheet and the zone sheet into Figures.
void ShowStopsAndZoneSheets(TFormTrailvex& form, RideFigures& figures);

// The summary of the loaded recording into Figures (Duration .. MaxSpeed).
void ReadRecordingSummary(RideFigures& figures);

// Seconds of an "hh:mm:ss" text (hours may pass 24); -1 when it is none.
int SecondsOf(const QString& hms);

// The checks every ride passes, as gtest expectations.
void ExpectRideFiguresAgree(const RideFigures& figures);
