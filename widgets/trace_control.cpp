/*
 * Collects one value per timer tick and paints the history as a line, newest at the right. Tick
 * lets the owner set the position, stores it and requests a repaint; paintEvent then has Picture
 * draw the whole image anew. Values are stored raw and get base line and scale only when drawn, so
 * changing either also redraws the past trace.
 */
#include "widgets/trace_control.h"

#include "platform/format_settings.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kDefaultWidth = 200;
constexpr int kDefaultHeight = 60;
constexpr int kDefaultIntervalMs = 50;

}  // namespace

TraceControl::TraceControl(QWidget* parent) : QWidget(parent) {
  // Qt no longer erases the background before painting, so Picture has to fill the entire area
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(kDefaultWidth, kDefaultHeight);
  timer_.setInterval(kDefaultIntervalMs);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

QSize TraceControl::sizeHint() const { return {kDefaultWidth, kDefaultHeight}; }

void TraceControl::SetColor(const QColor& color) {
  color_ = color;
  update();
}

void TraceControl::SetTraceColor(const QColor& color) {
  traceColor_ = color;
  update();
}

void TraceControl::SetGridColor(const QColor& color) {
  gridColor_ = color;
  update();
}

void TraceControl::SetBaseLineColor(const QColor& color) {
  baseLineColor_ = color;
  update();
}

void TraceControl::SetBaseLine(int percent) {
  baseLine_ = percent;
  update();
}

void TraceControl::SetGridSize(int pixels) {
  gridSize_ = std::max(0, pixels);
  update();
}

void TraceControl::SetPenWidth(int pixels) {
  penWidth_ = std::max(1, pixels);
  update();
}

void TraceControl::SetScale(double percentPerUnit) {
  scale_ = percentPerUnit;
  update();
}

// At least 1, as a QTimer with interval 0 fires whenever the event loop is idle.
void TraceControl::SetInterval(int milliseconds) { timer_.setInterval(std::max(1, milliseconds)); }

void TraceControl::SetActive(bool on) {
  if (on)
    timer_.start();
  else
    timer_.stop();
}

void TraceControl::Tick() {
  if (OnUpdate) OnUpdate();
  values_.append(position_);
  // One value per column is all the control can show.
  const int keep = std::max(1, width());
  // Drops the oldest values. A control made narrower keeps its surplus until the next tick.
  if (values_.size() > keep) values_.remove(0, values_.size() - keep);
  ++scrolled_;
  update();
}

// The tick count stays, so the grid keeps its phase.
void TraceControl::Clear() {
  values_.clear();
  update();
}

// Row 0 is the top: at height 101, 0 percent gives row 100 and 70 percent gives row 30.
int TraceControl::RowOf(double percentAboveBottom) const {
  const int bottom = height() - 1;
  return bottom - static_cast<int>(Round(percentAboveBottom * bottom / 100.0));
}

QImage TraceControl::Picture() const {
  const int w = width();
  const int h = height();
  QImage picture = NewChartImage(w, h);
  if (picture.isNull()) return picture;
  GdiCanvas canvas(picture);
  canvas.SetBrushColor(color_);
  canvas.FillRect(0, 0, w, h);

  // The grid moves left with the values.
  canvas.SetPenWidth(1);
  // A size of 0 would divide by zero in the modulo and keep the loops from advancing.
  if (gridSize_ > 0) {
    canvas.SetPenColor(gridColor_);
    for (int x = w - 1 - (gridSize_ - scrolled_ % gridSize_) % gridSize_; x >= 0; x -= gridSize_) {
      canvas.MoveTo(x, 0);
      canvas.LineTo(x, h);
    }
    for (int y = h - 1; y >= 0; y -= gridSize_) {
      canvas.MoveTo(0, y);
      canvas.LineTo(w, y);
    }
  }
  const int baseRow = RowOf(baseLine_);
  canvas.SetPenColor(baseLineColor_);
  canvas.MoveTo(0, baseRow);
  canvas.LineTo(w, baseRow);

  if (!values_.isEmpty()) {
    QVector<QPoint> points;
    points.reserve(values_.size());
    // Puts the newest value in column w - 1. With 200 values at width 150 this is -50, and the
    // oldest 50 fall off the left.
    const int first = w - static_cast<int>(values_.size());
    for (int i = 0; i < values_.size(); ++i) {
      const int row = std::clamp(RowOf(baseLine_ + values_[i] * scale_), 0, h - 1);
      points.append(QPoint(first + i, row));
    }
    canvas.SetPenColor(traceColor_);
    canvas.SetPenWidth(penWidth_);
    // A single point has no segment to draw, so it is set as one pixel whatever the pen width.
    if (points.size() == 1)
      canvas.SetPixel(points[0].x(), points[0].y(), traceColor_);
    else
      canvas.Polyline(points);
  }
  return picture;
}

void TraceControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, Picture());
}

// The base class ignores the event, so the press still goes on to the parent after the handler.
void TraceControl::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(event);
  QWidget::mousePressEvent(event);
}
