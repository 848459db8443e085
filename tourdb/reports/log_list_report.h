#pragma once
// The record-set list report (TLogReport, caption "Geamtdatenliste" as the
// program has always spelt it): one row per tour row of the log grid, in the
// order the grid shows them, under a page header with the column headings
// on every page, rows white and light grey in turn over the whole report,
// and "Seite: n" at the bottom of every page.

#include "tourdb/reports/band_report.h"

#include <QList>
#include <QStringList>

class TLogReport {
 public:
  // rows: the grid's rows, title row 0 first (it is not printed).
  explicit TLogReport(const QList<QStringList>& rows);

  // The printed column: heading, grid column, position and field width in
  // millimetres from the left margin (width 0: left-aligned).
  struct Column {
    const char* heading;
    const char* label;
    int gridColumn;  // -1: the report's own running number
    double x;
    double width;
  };
  static const QList<Column>& Columns();

  // Millimetres: the detail row's height.
  static constexpr double kRowHeight = 4.5;

  int RowNumber = 0;  // the row being printed, 1-based
  int RowLimit = 0;   // the grid's row count − 1
  BandReport Report;

 private:
  QString Cell(int column) const;

  QList<QStringList> rows_;
  QColor rowColor_;
};

// Builds the report of the grid rows and shows it in the preview; returns
// when the preview has closed.
void ShowLogListReport(const QList<QStringList>& rows);
