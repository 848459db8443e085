/*
 * Composes one A4 sheet from a title line, a grid of nine boxes and a chart picture, and paints it
 * onto a given painter. The rectangle functions fix where the parts lie in layout units, Texts
 * joins them with the label strings, fonts and colours, and PaintPage scales the units to the
 * device and draws. RenderPage does the same into a new image. Labels and Image2 are read at the
 * moment of painting, so they have to be filled before.
 */
#include "tourdb/reports/year_report_form.h"

#include "model/maker_libraries.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kTitleBandHeight = 52;
constexpr int kGridTop = kTitleBandHeight + 8;
constexpr int kBoxHeight = 26;
constexpr int kBoxPadding = 4;
constexpr int kChartGap = 12;
const QColor kNavy(0, 0, 128);
constexpr int kTitlePixels = 42;

QFont ReportFont(int pixelHeight, bool bold) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}

// Captions and values of the nine boxes, by row and column.
struct BoxTexts {
  const QString* Caption;
  const QString* Value;
};
// The result points into l and must not outlive it. row and column must be 0 to 2; they are not
// checked.
BoxTexts Box(const TBalanceReportLabels& l, int row, int column) {
  const BoxTexts boxes[3][3] = {
      {{&l.QRLabel8, &l.QRLabel2}, {&l.QRLabel11, &l.QRLabel5}, {&l.QRLabel14, &l.QRLabel17}},
      {{&l.QRLabel9, &l.QRLabel3}, {&l.QRLabel12, &l.QRLabel6}, {&l.QRLabel15, &l.QRLabel18}},
      {{&l.QRLabel10, &l.QRLabel4}, {&l.QRLabel13, &l.QRLabel7}, {&l.QRLabel16, &l.QRLabel19}},
  };
  return boxes[row][column];
}

}  // namespace

TYearReportForm::TYearReportForm() : Image1(LoadResourceBitmap(QStringLiteral("REPLOGO"))) {}

QSize TYearReportForm::PrintableSize() {
  return {int(std::floor((PageWidthMm - 2 * MarginMm) * UnitsPerMm)),
          int(std::floor((PageHeightMm - 2 * MarginMm) * UnitsPerMm))};
}

QRect TYearReportForm::LogoRect() { return {PrintableSize().width() - 329, 4, 329, 41}; }

QRect TYearReportForm::TitleRect() const {
  const int width = QFontMetrics(ReportFont(kTitlePixels, true)).horizontalAdvance(Labels.QRTDaten) + 2;
  return {27, 2, std::max(250, width), 48};
}

QRect TYearReportForm::FileNameRect() const {
  // The label grows to the right as far as its text; the logo lies above it.
  return {Labels.QRLabel20Left, 22, std::max(0, PrintableSize().width() - Labels.QRLabel20Left), 24};
}

QRect TYearReportForm::BoxRect(int row, int column) {
  // Integer division gives 718 / 3 = 239, so the grid is 717 units wide and one unit stays free on
  // the right.
  const int width = PrintableSize().width() / 3;
  return {column * width, kGridTop + row * kBoxHeight, width, kBoxHeight};
}

QRect TYearReportForm::ChartRect() {
  const int width = PrintableSize().width();
  // A width of 718 gives 448.75, rounded to 449. The top lies at 60 + 78 + 12 = 150.
  const int height = int(std::lround(width * 500.0 / 800.0));
  return {0, kGridTop + 3 * kBoxHeight + kChartGap, width, height};
}

QList<TYearReportForm::PlacedText> TYearReportForm::Texts() const {
  QList<PlacedText> texts;
  // PaintPage picks texts by position: the title must stay first and the file name second, with
  // the box texts after them.
  texts.append({Labels.QRTDaten, ReportFont(kTitlePixels, true), TitleRect(), Qt::AlignLeft, Qt::black});
  texts.append({Labels.QRLabel20, ReportFont(18, true), FileNameRect(), Qt::AlignLeft, Qt::red});
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      // Caption and value share this field, 239 - 8 = 231 units wide, and are kept apart only by
      // their alignment.
      const QRect inner = BoxRect(row, column).adjusted(kBoxPadding, 0, -kBoxPadding, 0);
      const BoxTexts box = Box(Labels, row, column);
      texts.append({*box.Caption, ReportFont(17, true), inner, Qt::AlignLeft, kNavy});
      texts.append({*box.Value, ReportFont(17, false), inner, Qt::AlignRight, Qt::black});
    }
  return texts;
}

void TYearReportForm::PaintPage(QPainter& painter, const QSizeF& pageSize) const {
  painter.save();
  // Filled before the scaling, because pageSize is in device pixels.
  painter.fillRect(QRectF(QPointF(0, 0), pageSize), Qt::white);
  // From here on the painter works in layout units inside the margins.
  const double scale = pageSize.width() / (PageWidthMm * UnitsPerMm);
  // Only the width sets the scale: the sheet is 793.7 units wide, so 2480 pixels give about 3.12.
  // Scaling comes first so that the margin shift is in layout units too.
  painter.scale(scale, scale);
  painter.translate(MarginMm * UnitsPerMm, MarginMm * UnitsPerMm);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);

  const QList<PlacedText> texts = Texts();
  auto draw = [&painter](const PlacedText& text) {
    painter.setPen(text.Colour);
    painter.setFont(text.Font);
    painter.drawText(text.Field, int(text.Align | Qt::AlignVCenter), text.Text);
  };
  // Title band: the title and the file name, the logo over them.
  draw(texts[0]);
  draw(texts[1]);
  if (!Image1.isNull()) painter.drawImage(LogoRect(), Image1);

  // The nine boxes.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      // The file name drawn before leaves a red pen behind.
      painter.setPen(Qt::black);
      painter.setBrush(Qt::NoBrush);
      // The outline would reach one unit past the rectangle on the right and below, so one is
      // taken off to keep it inside the box.
      painter.drawRect(BoxRect(row, column).adjusted(0, 0, -1, -1));
    }
  for (int i = 2; i < texts.size(); ++i) draw(texts[i]);

  // The chart picture.
  if (!Image2.isNull()) painter.drawImage(ChartRect(), Image2);
  painter.restore();
}

QImage TYearReportForm::RenderPage(double dotsPerMm) const {
  // 4 dots per mm give 840 x 1188 pixels, marked as 4000 dots per metre.
  const QSize size(int(std::lround(PageWidthMm * dotsPerMm)), int(std::lround(PageHeightMm * dotsPerMm)));
  QImage page(size, QImage::Format_RGB32);
  page.fill(Qt::white);
  page.setDotsPerMeterX(int(std::lround(dotsPerMm * 1000)));
  page.setDotsPerMeterY(int(std::lround(dotsPerMm * 1000)));
  QPainter painter(&page);
  PaintPage(painter, QSizeF(size));
  return page;
}
