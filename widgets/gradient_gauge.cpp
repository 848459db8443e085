/*
 * Paints a horizontal bar from a gradient picture that is built ahead and stretched to the filled
 * length. The setters refuse values that would break Min < Max and keep Progress inside the range,
 * which Picture relies on when it divides by the range. Picture does all the drawing, and
 * paintEvent shows its result. A new caption or progress repaints at once, while changes of colour
 * or range wait for the next paint event.
 */
#include "widgets/gradient_gauge.h"

#include "platform/format_settings.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kDefaultWidth = 200;
constexpr int kDefaultHeight = 40;
// The gradient picture is this much lower than the control at creation.
constexpr int kGradientHeightLess = 5;

// One flag for all gauges: the next SetProgress is taken whatever its value.
bool g_forcedRefresh = false;

}  // namespace

QColor GaugeBandColor(int band, const QColor& top, const QColor& bottom) {
  // Band 0 gives the top colour and band 255 exactly the bottom one; from 255 down to 0, band 128
  // gives 255 - 128 = 127.
  auto channel = [band](int from, int to) { return (from + MulDiv(band, to - from, 255)) & 0xFF; };
  return QColor(channel(top.red(), bottom.red()), channel(top.green(), bottom.green()),
                channel(top.blue(), bottom.blue()));
}

QImage GaugeGradientPicture(int width, int height, const QColor& top, const QColor& bottom) {
  QImage picture = NewChartImage(width, height);
  if (picture.isNull()) return picture;
  for (int band = 0; band < 256; ++band) {
    // Each band ends where the next begins, so the rows have no gaps or overlaps. With fewer than
    // 256 rows many bands are empty: at height 35, bands 0 to 2 round to row 0 at both ends, and
    // band 3 (0 to 1) colours row 0.
    const int from = MulDiv(band, height, 256);
    const int to = std::min(MulDiv(band + 1, height, 256), height);
    const QRgb rgb = GaugeBandColor(band, top, bottom).rgb();
    for (int y = std::max(from, 0); y < to; ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
      std::fill(row, row + width, rgb);
    }
  }
  return picture;
}

Tgradgauge::Tgradgauge(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  resize(kDefaultWidth, kDefaultHeight);
  // Must be set before RebuildGradient, which reads it; later colour changes use this same size.
  gradientSize_ = QSize(kDefaultWidth, kDefaultHeight - kGradientHeightLess);
  RebuildGradient();
}

QSize Tgradgauge::sizeHint() const { return {kDefaultWidth, kDefaultHeight}; }

void Tgradgauge::RebuildGradient() {
  gradient_ = GaugeGradientPicture(gradientSize_.width(), gradientSize_.height(), color1_, color2_);
}

void Tgradgauge::SetProgress(int value) {
  // A pending forced refresh skips the range test too, so it takes any value.
  if (!g_forcedRefresh && (value == progress_ || value > max_ || value < min_)) return;
  progress_ = value;
  caption_ = IntToStr(value) + QLatin1Char('%');
  g_forcedRefresh = false;
  // Repainting directly shows the progress even while a long job keeps the event loop from
  // running.
  repaint();
}

void Tgradgauge::ForcedRefresh() {
  // The flag lets SetProgress accept the unchanged value and so write the caption again;
  // SetProgress clears it.
  g_forcedRefresh = true;
  SetProgress(progress_);
}

void Tgradgauge::SetMin(int value) {
  if (value == min_ || value >= max_) return;
  min_ = value;
  // Only the progress is raised here; the caption keeps its text.
  if (progress_ < min_) progress_ = min_;
  update();
}

void Tgradgauge::SetMax(int value) {
  if (value == max_ || value <= min_) return;
  max_ = value;
  if (progress_ > max_) progress_ = max_;
  // Comes after the clamp, so the caption is made from the lowered progress.
  if (autocaption_) ForcedRefresh();
  update();
}

void Tgradgauge::SetAutocaption(bool on) {
  if (on == autocaption_) return;
  autocaption_ = on;
  if (on) ForcedRefresh();
  update();
}

void Tgradgauge::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  repaint();
}

void Tgradgauge::SetBackcolor(const QColor& color) {
  if (color == backcolor_) return;
  backcolor_ = color;
  update();
}

void Tgradgauge::SetColor1(const QColor& color) {
  if (color == color1_) return;
  color1_ = color;
  RebuildGradient();
  update();
}

void Tgradgauge::SetColor2(const QColor& color) {
  if (color == color2_) return;
  color2_ = color;
  RebuildGradient();
  update();
}

QImage Tgradgauge::Picture(TextLog* log) const {
  const int w = width();
  const int h = height();
  if (w <= 0 || h <= 0) return QImage();
  QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  SetChartResolution(picture);
  GdiCanvas canvas(picture, log);

  canvas.SetPenColor(palette().color(QPalette::Button));
  canvas.SetPenWidth(1);
  canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.Rectangle(1, 1, w, h - 2);

  // With the range 1 to 100, Progress 50 gives 49 / 99 * 100 = 49.49, so p is 49; at width 200, f
  // is 197 * 49 / 100 = 96.
  const int p = static_cast<int>(Round(double(progress_ - min_) / double(max_ - min_) * 100.0));
  const int f = (w - 3) * p / 100;
  // QRect's second corner is inclusive, so the stretched bar covers the columns 2 to f.
  if (f != 0) canvas.StretchDraw(QRect(QPoint(2, 2), QPoint(f, h - 3)), gradient_);
  if (p < 100) {
    canvas.SetBrushColor(backcolor_);
    canvas.FillRect(f + 2, 2, w - 2, h - 2);
  }

  canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.SetFont(font(), palette().color(QPalette::WindowText));
  canvas.SetTextAlign(TA_CENTER | TA_TOP);
  canvas.TextOut(w / 2, (h - canvas.TextHeight(caption_)) / 2, caption_);
  return picture;
}

void Tgradgauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, Picture());
}
