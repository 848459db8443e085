#pragma once
// "Jahresdatenreport": the one-page report of a balance chart. A4 portrait
// with 10 mm margins; a title band with "Jahresdaten", the year file's name
// in red and the report logo; below a grid of nine caption/value boxes and
// the chart picture. The chart routines fill Labels when they draw for the
// report; the report command puts the chart picture into Image2 and
// previews or prints the page.

#include "tourdb/balance/balance_report_labels.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSizeF>

class QPainter;

class TYearReportForm {
 public:
  // Takes the resource library's logo "REPLOGO" (none: the logo box stays
  // empty).
  TYearReportForm();

  static QString Caption() { return QStringLiteral("Jahresdatenreport"); }
  static constexpr double PageWidthMm = 210;
  static constexpr double PageHeightMm = 297;
  static constexpr double MarginMm = 10;
  // The layout's own unit: screen pixels of 96 per inch, as the report was
  // designed; the font heights are given in it.
  static constexpr double UnitsPerMm = 96.0 / 25.4;

  TBalanceReportLabels Labels;
  QImage Image1;  // the logo, stretched to 329 x 41
  QImage Image2;  // the chart picture (800 x 500 as designed)

  // Where the parts of the page lie, in layout units from the top left of
  // the printable area (inside the margins).
  static QRect LogoRect();
  // QRTDaten: at least its designed 250 units wide, wider for a longer
  // title ("Monatsbilanz", "Tagesdetails"), as the label sizes itself.
  QRect TitleRect() const;
  QRect FileNameRect() const;                 // QRLabel20 at Labels.QRLabel20Left
  static QRect BoxRect(int row, int column);  // row and column 0..2
  // The chart picture, 800 x 500 scaled down to the printable width.
  static QRect ChartRect();
  // The printable area in layout units.
  static QSize PrintableSize();

  // The texts of the page with the font and the field each is drawn in
  // (layout units), in painting order.
  struct PlacedText {
    QString Text;
    QFont Font;
    QRect Field;
    Qt::Alignment Align;
    QColor Colour;
  };
  QList<PlacedText> Texts() const;

  // Paints the page onto a painter whose device is pageSize (in device
  // pixels) the whole A4 sheet.
  void PaintPage(QPainter& painter, const QSizeF& pageSize) const;
  // The page as a white picture of the given resolution.
  QImage RenderPage(double dotsPerMm) const;
};
