#pragma once
// The print area of the chart on paper, in centimetres: the page in whole
// centimetres as the printer reports it, the rules the page setup applies
// to its four values and the picture size that prints without distortion.

#include <QSize>

class QPrinter;

struct PrintArea {
  double Top = 0;
  double Left = 0;
  double Height = 0;
  double Width = 0;
};

// Whole centimetres of a side given in millimetres: mm div 10 + 1.
int PageCmOfMillimetres(double millimetres);
// The printer's paper in whole centimetres (width, height), as oriented now.
QSize PageSizeCm(const QPrinter& printer);
// The printable page in printer pixels.
QSize PagePixels(const QPrinter& printer);

// Keeps the area on the page: a height reaching past the page's foot
// becomes page height - top - 1, a width past its edge page width - left - 1.
void ClampHeight(PrintArea& area, const QSize& pageCm);
void ClampWidth(PrintArea& area, const QSize& pageCm);
inline void ClampArea(PrintArea& area, const QSize& pageCm) {
  ClampHeight(area, pageCm);
  ClampWidth(area, pageCm);
}

// Whether a typed value fits: at least 1 cm, and leaving 1 cm beside the
// others on the page.
bool HeightFits(double value, const PrintArea& area, const QSize& pageCm);
bool WidthFits(double value, const PrintArea& area, const QSize& pageCm);
bool TopFits(double value, const PrintArea& area, const QSize& pageCm);
bool LeftFits(double value, const PrintArea& area, const QSize& pageCm);

// Pixels of a length in cm at 144 dots per inch, rounded half up.
int PicturePixelsOfCm(double cm);
