#pragma once
// The label texts of the year report form "Jahresdatenreport": the title,
// the file name beside it and the nine caption/value boxes. The balance
// charts fill them when they draw for the report (without heading); the
// report page lays them out. Captions and positions start as designed.

#include <QString>

struct TBalanceReportLabels {
  QString QRTDaten = QStringLiteral("Jahresdaten");  // title
  QString QRLabel20;                                 // "(B2009)"
  int QRLabel20Left = 282;                           // left edge of QRLabel20

  // Captions, row by row (column 1, 2, 3).
  QString QRLabel8 = QStringLiteral("Einträge:");
  QString QRLabel11 = QStringLiteral("Zeitraum:");
  QString QRLabel14 = QStringLiteral("Gesamtdauer:");
  QString QRLabel9 = QStringLiteral("Distanz:");
  QString QRLabel12 = QStringLiteral("AV.-Distanz:");
  QString QRLabel15 = QStringLiteral("AV.-Tempo");
  QString QRLabel10 = QStringLiteral("Aufstieg:");
  QString QRLabel13 = QStringLiteral("AV.-Aufstieg");
  QString QRLabel16 = QStringLiteral("AV.-Puls");

  // Values beside the captions above.
  QString QRLabel2;
  QString QRLabel5;
  QString QRLabel17;
  QString QRLabel3;
  QString QRLabel6;
  QString QRLabel18;
  QString QRLabel4;
  QString QRLabel7;
  QString QRLabel19;

  // The text of a label by component name; nullptr for an unknown name.
  QString* Find(const QString& name) {
    struct Entry {
      const char* Name;
      QString TBalanceReportLabels::*Field;
    };
    static const Entry entries[] = {
        {"QRTDaten", &TBalanceReportLabels::QRTDaten},   {"QRLabel20", &TBalanceReportLabels::QRLabel20},
        {"QRLabel8", &TBalanceReportLabels::QRLabel8},   {"QRLabel11", &TBalanceReportLabels::QRLabel11},
        {"QRLabel14", &TBalanceReportLabels::QRLabel14}, {"QRLabel9", &TBalanceReportLabels::QRLabel9},
        {"QRLabel12", &TBalanceReportLabels::QRLabel12}, {"QRLabel15", &TBalanceReportLabels::QRLabel15},
        {"QRLabel10", &TBalanceReportLabels::QRLabel10}, {"QRLabel13", &TBalanceReportLabels::QRLabel13},
        {"QRLabel16", &TBalanceReportLabels::QRLabel16}, {"QRLabel2", &TBalanceReportLabels::QRLabel2},
        {"QRLabel5", &TBalanceReportLabels::QRLabel5},   {"QRLabel17", &TBalanceReportLabels::QRLabel17},
        {"QRLabel3", &TBalanceReportLabels::QRLabel3},   {"QRLabel6", &TBalanceReportLabels::QRLabel6},
        {"QRLabel18", &TBalanceReportLabels::QRLabel18}, {"QRLabel4", &TBalanceReportLabels::QRLabel4},
        {"QRLabel7", &TBalanceReportLabels::QRLabel7},   {"QRLabel19", &TBalanceReportLabels::QRLabel19},
    };
    for (const Entry& e : entries)
      if (name == QLatin1String(e.Name)) return &(this->*(e.Field));
    return nullptr;
  }
};
