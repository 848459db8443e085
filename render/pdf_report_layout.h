#pragma once
// The PDF tour report: the heading "Tourdaten" with the maker's logo, the
// tour name on a bar, the profile picture, the table "Tourenbilanz:" with
// the figures of the loaded recording, and the remarks block. The report has
// no stop analysis and no pie charts, so the remarks sit right under the
// table. Page of 596 × 842 points, top margin 32, the layout filling the
// page's width.

#include "render/pdf_layout.h"

#include <QImage>
#include <QList>
#include <QString>

struct THRMGenType;

class TFPDFRep : public TPdfPageForm {
 public:
  // Takes the logo "REPLOGO" of the resource library; without one the page
  // is written without it.
  TFPDFRep();

  QImage Logo;  // PRImage2

  // One cell of the table "Tourenbilanz:": its caption and its value, with
  // the table row (0..4) and column (0..3).
  struct Cell {
    int Row;
    int Column;
    QString Caption;
    QString Value;
  };
  // The table as it is printed for info: integers in plain decimal, the
  // "0.00" values with the program's decimal separator.
  static QList<Cell> TableCells(const THRMGenType& info);

 protected:
  double MarginLeft() const override { return 0; }
  double MarginTop() const override { return 32; }
  // Fills the table from RecordingInfo when the page is printed.
  void PrintPage(PdfPage& page) const override;
};
