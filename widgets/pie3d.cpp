/*
 * Keeps a picture of the pie that is drawn anew on each accepted property change and again on each
 * paint. Redraw turns the values into cumulative end angles, and PieEllipsePoint turns those into
 * points on the rim of the top face. The drawing works from back to front with overlapping shapes,
 * and the wall is coloured by flood fills that need the outlines in place first. Reordering the
 * steps in Redraw therefore changes the picture.
 */
#include "widgets/pie3d.h"

#include "platform/format_settings.h"
#include "render/gdi_compat.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kDefaultWidth = 135;
constexpr int kDefaultHeight = 75;
// Width of the wall's side strips.
constexpr int kSideStrip = 5;

}  // namespace

int64_t PieSliceAngle(int value, int maximum) {
  if (maximum == 0) return 0;
  // Adding a half before truncating rounds to the nearest degree: 1 of 3 gives 120, 1 of 7 gives
  // 51.
  return Trunc(double(value) / double(maximum) * 360.0 + 0.5);
}

QPoint PieEllipsePoint(int64_t angle, int width, int height, int depth) {
  // Far beyond a few turns only the place on the ellipse matters.
  if (angle > 3600 || angle < -3600) angle %= 360;
  // Starting at 270 degrees and counting down makes angle 0 the left end, where the sine is -1,
  // and 90 the top, where the cosine is -1. At 135 x 75 with depth 10, angle 288 gives x = -20 +
  // 67 = 47 and y = 30 + 32 = 62.
  const double t = (270.0 - angle) * M_PI / 180.0;
  const int x = static_cast<int>(Trunc(std::sin(t) * width * 0.5) + Trunc(width * 0.5));
  const int y = static_cast<int>(Trunc(std::cos(t) * (height - depth) * 0.5) + Trunc((height - depth) * 0.5));
  return {x, y};
}

TPie3d::TPie3d(QWidget* parent)
    : QWidget(parent),
      used_{QColor(0, 0, 255), QColor(192, 192, 192), QColor(0, 255, 255), QColor(255, 255, 0), QColor(255, 0, 0)},
      usedShadow_(0, 0, 128),
      free_(255, 0, 255),
      freeShadow_(128, 0, 128),
      line_(0, 0, 0),
      color_(palette().color(QPalette::Window)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  resize(kDefaultWidth, kDefaultHeight);
  // Makes the picture available to Picture and DrawTo before the widget is first painted.
  Redraw();
}

QSize TPie3d::sizeHint() const { return {kDefaultWidth, kDefaultHeight}; }

int TPie3d::Value(int index) const { return index >= 1 && index <= 5 ? values_[index - 1] : 0; }

void TPie3d::SetValue(int index, int value) {
  if (index < 1 || index > 5 || value < 0) return;
  values_[index - 1] = value;
  Changed();
}

void TPie3d::SetMaximum(int maximum) {
  if (maximum < 1) return;
  maximum_ = maximum;
  Changed();
}

void TPie3d::SetDepth(int depth) {
  if (depth < 0) return;
  depth_ = depth;
  Changed();
}

QColor TPie3d::UsedColor(int index) const { return index >= 1 && index <= 5 ? used_[index - 1] : QColor(); }

void TPie3d::SetUsedColor(int index, const QColor& color) {
  if (index < 1 || index > 5) return;
  used_[index - 1] = color;
  Changed();
}

void TPie3d::SetUsedShadowColor(const QColor& color) {
  usedShadow_ = color;
  Changed();
}

void TPie3d::SetFreeColor(const QColor& color) {
  free_ = color;
  Changed();
}

void TPie3d::SetFreeShadowColor(const QColor& color) {
  freeShadow_ = color;
  Changed();
}

void TPie3d::SetLineColor(const QColor& color) {
  line_ = color;
  Changed();
}

void TPie3d::SetColor(const QColor& color) {
  color_ = color;
  Changed();
}

// Redraws at once rather than leaving it to the paint event, so that Picture and DrawTo are up to
// date even for a widget that is not shown.
void TPie3d::Changed() {
  Redraw();
  update();
}

void TPie3d::Redraw() {
  const int w = width();
  const int h = height();
  const int d = depth_;
  picture_ = NewChartImage(w, h);
  if (picture_.isNull()) return;

  // A total just above 100 from rounded shares loses one on its first slice.
  bool allWithin100 = true;
  int64_t sum = 0;
  for (int v : values_) {
    allWithin100 = allWithin100 && v <= 100;
    sum += v;
  }
  // For example, 50 and 51 become 49 and 51. The stored value itself is lowered, so Value returns
  // the new number.
  if (allWithin100 && sum > 100) {
    for (int& v : values_)
      if (v > 0) {
        --v;
        break;
      }
  }

  std::array<int64_t, 5> ends{};
  int64_t total = 0;
  for (int i = 0; i < 5; ++i) {
    total += PieSliceAngle(values_[i], maximum_);
    // An empty slice gets the same end as the one before it.
    ends[i] = total;
  }
  const QPoint end = PieEllipsePoint(total, w, h, d);
  const int yc = static_cast<int>(Trunc((h - d) * 0.5));
  // Screen y grows downwards, so an end below the centre line lies on the front half. The default
  // value 80 ends at 288 degrees, y = 62 against yc = 32, and gets a seam; an end at 0 or 180
  // degrees lies on the line and gets none.
  const bool seamOnFront = yc < end.y();

  GdiCanvas canvas(picture_);
  canvas.SetBrushColor(color_);
  canvas.FillRect(0, 0, w, h);

  // The lower ellipse, the wall's bottom edge.
  canvas.SetPenColor(line_);
  canvas.SetBrushColor(freeShadow_);
  canvas.Ellipse(0, d, w, h);
  canvas.SetPenColor(freeShadow_);
  canvas.MoveTo(1, yc + d);
  canvas.LineTo(w - 2, yc + d);
  // The cylinder's sides: two outlined strips over the lower ellipse's rim.
  canvas.SetPenColor(line_);
  // The outlines of the strips and the seam also serve as borders for the wall's flood fills
  // below.
  canvas.Rectangle(0, yc, kSideStrip, yc + d);
  canvas.Rectangle(w - kSideStrip, yc, w, yc + d);
  if (seamOnFront) {
    canvas.MoveTo(end.x(), end.y());
    canvas.LineTo(end.x(), end.y() + d);
  }

  // The top face: the free part, then the used part as a whole.
  canvas.SetBrushColor(free_);
  // Sectors run counterclockwise on screen from the first point to the second. The free part goes
  // from the left end along the front to the end of the used part, and the used part from there
  // back to the left end.
  canvas.Pie(0, 0, w, h - d, 0, yc, end.x(), end.y());
  if (values_[4] > 0) {
    canvas.SetBrushColor(used_[4]);
    canvas.Pie(0, 0, w, h - d, end.x(), end.y(), 0, yc);
  }

  // The front wall.
  if (seamOnFront) {
    // Halfway down the wall below the seam. The used part runs clockwise from the left over the
    // top, so on the front it lies to the right of the seam and the free part to the left.
    const int y = static_cast<int>(Trunc(d * 0.5)) + end.y();
    canvas.SetBrushColor(freeShadow_);
    canvas.FloodFill(end.x() - 1, y, line_);
    canvas.SetBrushColor(usedShadow_);
    canvas.FloodFill(end.x() + 1, y, line_);
  } else {
    canvas.SetBrushColor(freeShadow_);
    canvas.FloodFill(static_cast<int>(Trunc(w * 0.5)), h - static_cast<int>(Trunc(d * 0.5)), line_);
  }

  // The slices from the fourth down to the first.
  for (int i = 3; i >= 0; --i) {
    // Skipping an empty slice leaves no hole, because the next filled one below it reaches the
    // same end.
    if (values_[i] <= 0) continue;
    const QPoint p = PieEllipsePoint(ends[i], w, h, d);
    canvas.SetBrushColor(used_[i]);
    canvas.Pie(0, 0, w, h - d, p.x(), p.y(), 0, yc);
  }
}

void TPie3d::DrawTo(QImage& target) const {
  if (picture_.isNull()) return;
  DrawTransparent(target, 0, 0, picture_, OutlineTealRgb);
}

void TPie3d::paintEvent(QPaintEvent*) {
  // There is no resize handler, so this is where a new control size reaches the picture.
  Redraw();
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}
