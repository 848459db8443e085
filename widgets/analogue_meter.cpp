/*
 * Paints the meter into a picture held by the widget, which a paint event merely copies to the
 * screen. Redraw builds that picture: the dial first, then the needle over it. DrawDial leaves
 * behind radius, centre and needle reach, and DrawNeedle works from these, so it has to come
 * second. A changed property rebuilds everything through Changed, while a new position only takes
 * the old needle out and puts the new one in.
 */
#include "widgets/analogue_meter.h"

#include "platform/format_settings.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDefaultSize = 210;
constexpr double kScaleStart = 135.0;
constexpr double kScaleSweep = 270.0;
// Font sizes in points per pixel of radius: 8 and 9 points at a radius of 102.
constexpr double kFontPerRadius = 0.00980392156862745;
// The fixed text under the hub; the program shows none.
const QString kCreditText;
const QColor kHubColor(192, 192, 192);

}  // namespace

// Since y grows downwards, a positive sine lies below the centre. Centre (105, 105), radius 101
// and angle 135 give (33.58, 176.42), so the point (34, 176).
QPoint DialPoint(QPointF centre, double radius, double angle) {
  const double theta = angle * M_PI / 180.0;
  return {static_cast<int>(Round(centre.x() + radius * std::cos(theta))),
          static_cast<int>(Round(centre.y() + radius * std::sin(theta)))};
}

TMotoMetr::TMotoMetr(QWidget* parent) : QWidget(parent) {
  // Qt need not erase the background first: the picture has the widget's size and covers each
  // pixel.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(kDefaultSize, kDefaultSize);
  // Qt holds back the resize event of a widget not yet shown, so the first picture is made here.
  Redraw();
}

QSize TMotoMetr::sizeHint() const { return {kDefaultSize, kDefaultSize}; }

void TMotoMetr::Redraw() {
  texts_.Clear();
  picture_ = NewChartImage(width(), height());
  // Without a picture, radius_, centre_ and needleReach_ keep the values of the last dial drawn.
  if (picture_.isNull()) return;
  {
    // The inner block ends this canvas before DrawNeedle opens its own on the same picture.
    GdiCanvas canvas(picture_, &texts_);
    DrawDial(canvas);
  }
  DrawNeedle();
}

void TMotoMetr::DrawDial(GdiCanvas& canvas) {
  const int w = width();
  const int h = height();
  // At 210 by 210 this is 105 - 4 = 101; the margin leaves room for the rim, which is drawn
  // outside r.
  const int r = std::min(w, h) / 2 - 4;
  const QPointF centre(w / 2, h / 2);
  const int cx = w / 2;
  const int cy = h / 2;
  radius_ = r;
  centre_ = QPoint(cx, cy);

  canvas.SetBrushColor(colorBack_);
  canvas.FillRect(0, 0, w, h);

  // The disc with its rim.
  const int t = borderThickness_;
  canvas.SetBrushColor(colorScale_);
  canvas.SetPenColor(colorBorder_);
  canvas.SetPenWidth(t);
  canvas.Ellipse(cx - r - t, cy - r - t, cx + r + t, cy + r + t);

  // The hub: a silver disc with a ring in the border colour.
  const int k = static_cast<int>(Round(0.15 * r));
  canvas.SetPenWidth(1);
  canvas.SetPenColor(kHubColor);
  canvas.SetBrushColor(kHubColor);
  canvas.Ellipse(cx - k, cy - k, cx + k, cy + k);
  // With a filling brush the ring would paint over the silver disc.
  canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.SetPenColor(colorBorder_);
  canvas.Ellipse(cx - k, cy - k, cx + k, cy + k);

  // Title and unit, each with its bottom centre on its point, one under the
  // other below the hub: in the quarter the scale leaves open, where the
  // needle never stands (above the hub it would cross them).
  canvas.SetFontName(fontName_);
  // At r = 101 this is 7.92, rounded to 8 points.
  canvas.SetFontSize(static_cast<int>(Round(8 * r * kFontPerRadius)));
  canvas.SetFontColor(colorFont_);
  canvas.SetFontBold(false);
  canvas.SetFontItalic(false);
  canvas.SetTextAlign(TA_BOTTOM | TA_CENTER);
  const int lineHeight = canvas.TextHeight(title_);
  const int halfWidest = (std::max(canvas.TextWidth(title_), canvas.TextWidth(units_)) + 1) / 2;
  // The open quarter lies below both diagonals through the centre; the
  // needle's pen is two pixels wide, a slanting line a pixel more.
  const int textTop = cy + std::max(k + 2, halfWidest + 6);
  canvas.TextOut(cx, textTop + lineHeight, title_);
  canvas.TextOut(cx, textTop + 2 * lineHeight, units_);
  if (!kCreditText.isEmpty()) canvas.TextOut(cx, cy + static_cast<int>(Round(0.55 * r)), kCreditText);

  // The band.
  if (dangerZone_ && maxValue_ > dangerZoneMin_ && maxValue_ > 0) {
    // With 23 to 35 of 70 the band runs from 89 to 135 degrees along the scale: 47 points on each
    // arc, n = 94.
    const int a0 = static_cast<int>(Round(kScaleSweep * dangerZoneMin_ / maxValue_));
    const int a1 = static_cast<int>(Round(kScaleSweep * dangerZoneMax_ / maxValue_));
    const int n = 2 * (a1 - a0 + 1);
    // A maximum that lies below the minimum by a degree or more makes n zero or negative, and no
    // band is drawn.
    if (n > 0) {
      QVector<QPoint> points(n);
      for (int i = 0; i < n / 2; ++i) {
        const double angle = kScaleStart + a0 + i;
        // The outer arc fills the array from the front and the inner arc from the back, so the
        // polygon runs out along the rim and returns along the inside without crossing itself.
        points[i] = DialPoint(centre, r, angle);
        points[n - 1 - i] = DialPoint(centre, r - 0.15 * r, angle);
      }
      canvas.SetPenWidth(3);
      canvas.SetPenColor(colorDangerZ_);
      canvas.SetBrushColor(colorDangerZ_);
      canvas.Polygon(points);
      canvas.SetBrushColor(colorScale_);
    }
  }

  // Numbered marks.
  canvas.SetFontSize(static_cast<int>(Round(9 * r * kFontPerRadius)));
  canvas.SetFontColor(colorFont_);
  canvas.SetFontBold(true);
  canvas.SetBrushStyle(BrushStyle::Clear);
  // Set outside the condition below because the minor marks draw with this pen colour too.
  canvas.SetPenColor(colorFont_);
  // The needle reaches out to the ticks, but stops short of the figures.
  needleReach_ = r - 0.15 * r;
  if (maxValue_ > 0 && marks_ > 0) {
    const int letterHeight = canvas.TextHeight(QStringLiteral("A"));
    const int halfLetter = static_cast<int>(Round(0.5 * letterHeight));
    double s = 0;
    // One figure more than marks_, as both ends of the scale are numbered: 70 with 7 marks gives
    // 0, 10 and so on to 70.
    for (int j = 0; j <= marks_; ++j) {
      const double angle = kScaleStart + s;
      const QPoint at = DialPoint(centre, r - 0.28 * r, angle);
      const QString label = FloatToStr(double(maxValue_) / marks_ * j);
      canvas.TextOut(at.x(), at.y() + halfLetter, label);
      // The label's box, its bottom centre at (x, y + halfLetter), and the
      // nearest of its points to the centre (with the pen's and a pixel's
      // room).
      const int width = canvas.TextWidth(label);
      const QRectF box(at.x() - width / 2.0, at.y() + halfLetter - letterHeight, width, letterHeight);
      // Clamping the centre into the box yields the box's nearest point. For r = 101, a figure at
      // the top (270 degrees) stands at y = 32; with a text height of 14 its box ends at y = 39,
      // 66 from the centre at 105, so the needle may reach 63 instead of 85.85.
      const double nearestX = std::clamp<double>(cx, box.left(), box.right());
      const double nearestY = std::clamp<double>(cy, box.top(), box.bottom());
      needleReach_ = std::min(needleReach_, std::hypot(nearestX - cx, nearestY - cy) - 3);
      canvas.SetPenWidth(2);
      const QPoint outer = DialPoint(centre, r, angle);
      const QPoint inner = DialPoint(centre, r - 0.15 * r, angle);
      canvas.MoveTo(outer.x(), outer.y());
      canvas.LineTo(inner.x(), inner.y());
      s += kScaleSweep / marks_;
    }
  }

  // Minor marks halfway between.
  canvas.SetBrushStyle(BrushStyle::Solid);
  if (marks_ > 0) {
    canvas.SetPenWidth(1);
    double s = 0;
    for (int j = 0; j < marks_; ++j) {
      // Half a step ahead of the major marks: with 7 marks the step is 38.57 degrees and the first
      // minor mark stands at 135 + 19.29.
      const double angle = kScaleStart + kScaleSweep / (2 * marks_) + s;
      const QPoint outer = DialPoint(centre, r, angle);
      const QPoint inner = DialPoint(centre, r - 0.12 * r, angle);
      canvas.MoveTo(outer.x(), outer.y());
      canvas.LineTo(inner.x(), inner.y());
      s += kScaleSweep / marks_;
    }
  }
}

void TMotoMetr::DrawNeedle() {
  if (picture_.isNull() || maxValue_ <= 0) return;
  // The lowered value is stored, so Position() returns it from then on, and a later rise of the
  // maximum does not bring the higher value back.
  if (position_ > maxValue_) position_ = maxValue_;
  // Whole degrees: 35 of 70 gives 135, so the needle points straight up at 270.
  const int a = static_cast<int>(Round(position_ * kScaleSweep / maxValue_));
  const double angle = kScaleStart + a;
  const QPointF centre(centre_);
  const int r = radius_;
  const double inner = r - Round(0.85 * r);
  // Where the figures reach in as far as the hub, the needle shrinks to a point instead of running
  // backwards.
  const QPoint from = DialPoint(centre, std::max(needleReach_, inner), angle);
  const QPoint to = DialPoint(centre, inner, angle);
  GdiCanvas canvas(picture_);
  canvas.SetPenColor(colorNeedle_);
  // XOR restores the pixels only if the second line matches the first exactly. Whatever shapes the
  // needle, its colour and the dial's geometry included, may therefore change only together with a
  // full Redraw.
  canvas.SetPenMode(PenMode::Xor);
  canvas.SetPenWidth(2);
  canvas.MoveTo(from.x(), from.y());
  canvas.LineTo(to.x(), to.y());
  canvas.SetPenMode(PenMode::Copy);
}

void TMotoMetr::SetPosition(float value) {
  if (value == position_) return;
  // Must run while position_ still holds the old value, since this draw erases the needle standing
  // there.
  DrawNeedle();
  position_ = value;
  DrawNeedle();
  update();
}

// The picture is rebuilt at once for each changed property; update() only schedules the paint, and
// Qt merges several requests into one.
void TMotoMetr::Changed() {
  Redraw();
  update();
}

void TMotoMetr::SetMaxValue(int value) {
  if (value == maxValue_) return;
  maxValue_ = value;
  Changed();
}

void TMotoMetr::SetMarks(int value) {
  if (value == marks_) return;
  marks_ = value;
  Changed();
}

void TMotoMetr::SetTitle(const QString& value) {
  if (value == title_) return;
  title_ = value;
  Changed();
}

void TMotoMetr::SetUnits(const QString& value) {
  if (value == units_) return;
  units_ = value;
  Changed();
}

void TMotoMetr::SetFontName(const QString& value) {
  if (value == fontName_) return;
  fontName_ = value;
  Changed();
}

void TMotoMetr::SetDangerZone(bool value) {
  if (value == dangerZone_) return;
  dangerZone_ = value;
  Changed();
}

void TMotoMetr::SetDangerZoneMin(float value) {
  if (value == dangerZoneMin_) return;
  dangerZoneMin_ = value;
  Changed();
}

void TMotoMetr::SetDangerZoneMax(float value) {
  if (value == dangerZoneMax_) return;
  dangerZoneMax_ = value;
  Changed();
}

void TMotoMetr::SetColorBack(const QColor& value) {
  if (value == colorBack_) return;
  colorBack_ = value;
  Changed();
}

void TMotoMetr::SetColorScale(const QColor& value) {
  if (value == colorScale_) return;
  colorScale_ = value;
  Changed();
}

void TMotoMetr::SetColorFont(const QColor& value) {
  if (value == colorFont_) return;
  colorFont_ = value;
  Changed();
}

void TMotoMetr::SetColorNeedle(const QColor& value) {
  if (value == colorNeedle_) return;
  colorNeedle_ = value;
  Changed();
}

void TMotoMetr::SetColorDangerZ(const QColor& value) {
  if (value == colorDangerZ_) return;
  colorDangerZ_ = value;
  Changed();
}

void TMotoMetr::SetColorBorder(const QColor& value) {
  if (value == colorBorder_) return;
  colorBorder_ = value;
  Changed();
}

void TMotoMetr::SetBorderThickness(int value) {
  // Clamped before the comparison, so 300 on a meter already at 255 causes no redraw.
  value = std::clamp(value, 0, 255);
  if (value == borderThickness_) return;
  borderThickness_ = value;
  Changed();
}

void TMotoMetr::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The picture must follow the size; no update() is needed, as Qt repaints a resized widget
  // itself.
  Redraw();
}

void TMotoMetr::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}
