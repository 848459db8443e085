/*
 * Works out the page in whole centimetres, keeps a print area on it and turns lengths into picture
 * pixels. Each clamp and fit test judges one value against its partner on the same axis, so the
 * partner has to be current first.
 */
#include "ui/print/print_area.h"

#include "platform/format_settings.h"

#include <QPageLayout>
#include <QPrinter>

namespace {

constexpr double kPointsPerCm = 28.346457;

}  // namespace

int PageCmOfMillimetres(double millimetres) {
  // The driver reports whole millimetres; a size a hair below one is that one.
  const int whole = int(Trunc(millimetres + 1e-6));
  // The 1 is added to full centimetres too: 297 mm gives 29 + 1 = 30, 210 mm gives 22.
  return whole / 10 + 1;
}

QSize PageSizeCm(const QPrinter& printer) {
  const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter);
  return QSize(PageCmOfMillimetres(paper.width()), PageCmOfMillimetres(paper.height()));
}

QSize PagePixels(const QPrinter& printer) { return printer.pageLayout().paintRectPixels(printer.resolution()).size(); }

void ClampHeight(PrintArea& area, const QSize& pageCm) {
  // On a 30 cm page with Top 2, a height of 29 becomes 27, while 28 just reaches the foot and
  // stays.
  if (pageCm.height() - area.Top < area.Height) area.Height = pageCm.height() - area.Top - 1;
}

void ClampWidth(PrintArea& area, const QSize& pageCm) {
  if (pageCm.width() - area.Left < area.Width) area.Width = pageCm.width() - area.Left - 1;
}

bool HeightFits(double value, const PrintArea& area, const QSize& pageCm) {
  return value >= 1 && value <= pageCm.height() - area.Top - 1;
}
bool WidthFits(double value, const PrintArea& area, const QSize& pageCm) {
  return value >= 1 && value <= pageCm.width() - area.Left - 1;
}
bool TopFits(double value, const PrintArea& area, const QSize& pageCm) {
  return value >= 1 && value <= pageCm.height() - area.Height - 1;
}
bool LeftFits(double value, const PrintArea& area, const QSize& pageCm) {
  return value >= 1 && value <= pageCm.width() - area.Width - 1;
}

int PicturePixelsOfCm(double cm) { return int(Trunc(cm * kPointsPerCm * 2 + 0.5)); }
