#include "tourdb/reports/year_report_form.h"

#include "model/maker_libraries.h"

#include <QFont>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kTitleBandHeight = 52;
constexpr int kGridTop = kTitleBandHeight + 8;
constexpr int kBoxHeight = 26;
constexpr int kBoxPadding = 4;
constexpr int kChartGap = 12;
const QColor kNavy(0, 0, 128);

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

QRect TYearReportForm::TitleRect() { return {27, 2, 250, 48}; }

QRect TYearReportForm::FileNameRect() const {
  // The label grows to the right as far as its text; the logo lies above it.
  return {Labels.QRLabel20Left, 22, std::max(0, PrintableSize().width() - Labels.QRLabel20Left), 24};
}

QRect TYearReportForm::BoxRect(int row, int column) {
  const int width = PrintableSize().width() / 3;
  return {column * width, kGridTop + row * kBoxHeight, width, kBoxHeight};
}

QRect TYearReportForm::ChartRect() {
  const int width = PrintableSize().width();
  const int height = int(std::lround(width * 500.0 / 800.0));
  return {0, kGridTop + 3 * kBoxHeight + kChartGap, width, height};
}

void TYearReportForm::PaintPage(QPainter& painter, const QSizeF& pageSize) const {
  painter.save();
  painter.fillRect(QRectF(QPointF(0, 0), pageSize), Qt::white);
  // From here on the painter works in layout units inside the margins.
  const double scale = pageSize.width() / (PageWidthMm * UnitsPerMm);
  painter.scale(scale, scale);
  painter.translate(MarginMm * UnitsPerMm, MarginMm * UnitsPerMm);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);

  // Title band.
  painter.setPen(Qt::black);
  painter.setFont(ReportFont(42, true));
  painter.drawText(TitleRect(), Qt::AlignLeft | Qt::AlignVCenter, Labels.QRTDaten);
  painter.setPen(Qt::red);
  painter.setFont(ReportFont(18, true));
  painter.drawText(FileNameRect(), Qt::AlignLeft | Qt::AlignVCenter, Labels.QRLabel20);
  if (!Image1.isNull()) painter.drawImage(LogoRect(), Image1);

  // The nine boxes.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const QRect box = BoxRect(row, column);
      painter.setPen(Qt::black);
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(box.adjusted(0, 0, -1, -1));
      const QRect inner = box.adjusted(kBoxPadding, 0, -kBoxPadding, 0);
      const BoxTexts texts = Box(Labels, row, column);
      painter.setPen(kNavy);
      painter.setFont(ReportFont(17, true));
      painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, *texts.Caption);
      painter.setPen(Qt::black);
      painter.setFont(ReportFont(17, false));
      painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, *texts.Value);
    }
  }

  // The chart picture.
  if (!Image2.isNull()) painter.drawImage(ChartRect(), Image2);
  painter.restore();
}

QImage TYearReportForm::RenderPage(double dotsPerMm) const {
  const QSize size(int(std::lround(PageWidthMm * dotsPerMm)), int(std::lround(PageHeightMm * dotsPerMm)));
  QImage page(size, QImage::Format_RGB32);
  page.fill(Qt::white);
  page.setDotsPerMeterX(int(std::lround(dotsPerMm * 1000)));
  page.setDotsPerMeterY(int(std::lround(dotsPerMm * 1000)));
  QPainter painter(&page);
  PaintPage(painter, QSizeF(size));
  return page;
}
