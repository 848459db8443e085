#pragma once
// The record-set totals report (TQUickGDaten, "Gesamtdatenreport"): the
// heading "Gesamtdaten" with the logo, a silver strip, the record set and its
// number of tours, and four framed boxes (distance, altitude, heart rate,
// temperature). The caller hands finished texts by label name ("QRLabel3",
// "QRLabel5", "QRLabel23" … "QRLabel34"); the report computes nothing.

#include "tourdb/reports/band_report.h"

#include <QHash>
#include <QString>

class TQUickGDaten {
 public:
  explicit TQUickGDaten(const QHash<QString, QString>& labels);

  BandReport Report;
};

// Builds the report and shows it in the preview; returns when the preview
// has closed. Nothing happens without a default printer (its message comes
// from the printer service's caller).
void ShowTotalsReport(const QHash<QString, QString>& labels);
