#pragma once
// "Tourenreport" (TQTourDaten): the one-page A4 report of the loaded tour —
// header and logo, the tour name, the profile picture, the table of the
// tour's figures, the stop analysis with its time pie, the distances per
// surface with their pie, and the profile's comment lines as one line.

#include "model/recording.h"
#include "tourdb/reports/band_report.h"
#include "tourdb/reports/tour_analysis.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

struct TourReportData {
  THRMGenType Info;
  std::array<QString, 4> SurfaceNames;  // surface codes 1..4
  QStringList CommentLines;
  bool PrintRemarks = false;  // "Bemerkungen drucken"
  bool ExtraInfo = true;      // "Zusatzinfos aufführen (Tourenanalyse)"
  TourAnalysis Analysis;      // used with ExtraInfo
  QImage ProfilePicture;
};

// The comment lines as the report's one memo line: joined by CR LF plus one
// blank, every TAB and CR LF a blank, every run of blanks one blank.
QString TourReportRemarks(const QStringList& lines);

// A pie of the slices' values (each its share of their sum) on white,
// drawn with QPainter::drawPie from the top clockwise.
QImage DrawReportPie(const QList<PieSlice>& slices, int size);

// The report, laid out (Prepare() has run).
std::unique_ptr<BandReport> BuildTourReport(const TourReportData& data);

// Positions of the figure table in millimetres from the detail band's top
// left: cell (row 0..6, column 0..3).
QRectF TourReportCell(int row, int column);
