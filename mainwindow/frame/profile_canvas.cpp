#include "mainwindow/frame/profile_canvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>

#include <algorithm>

ProfileCanvas::ProfileCanvas(QWidget* parent) : QWidget(parent) {
  // The picture covers the whole widget; nothing behind it needs painting.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

void ProfileCanvas::SetPicture(const QImage* picture) {
  picture_ = picture;
  const QSize size = picture && !picture->isNull() ? picture->size() : QSize(0, 0);
  if (this->size() != size) resize(size);
  update();
}

void ProfileCanvas::RefreshAll() { update(); }

void ProfileCanvas::RefreshRect(const QRect& area) {
  if (!area.isEmpty()) update(area);
}

void ProfileCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Each dirty part on its own: a cross-hair dirties two thin strips whose
  // bounding box would be the whole picture.
  const QRegion dirty = event->region();
  if (!picture_ || picture_->isNull()) {
    for (const QRect& part : dirty) painter.fillRect(part, palette().window());
    return;
  }
  for (const QRect& dirtyPart : dirty) {
    const QRect part = dirtyPart & picture_->rect();
    if (part.isEmpty()) continue;
    // A small part (the thin strips of a cross-hair move) goes in bands of
    // at most 64 rows: the painter hands every taller image to its thread
    // pool, piece by piece, which costs far more than a strip one pixel
    // wide. A large part keeps the painter's parallel copy.
    const bool small = qint64(part.width()) * part.height() <= 64 * 1024;
    const int band = small ? 64 : part.height();
    for (int top = part.top(); top <= part.bottom(); top += band) {
      const int rows = std::min(band, part.bottom() + 1 - top);
      // A view of just these rows and columns.
      const QImage view(picture_->constScanLine(top) + part.x() * (picture_->depth() / 8), part.width(), rows,
                        picture_->bytesPerLine(), picture_->format());
      painter.drawImage(QPoint(part.x(), top), view);
    }
  }
  for (const QRect& rest : dirty.subtracted(picture_->rect())) painter.fillRect(rest, palette().window());
}

void ProfileCanvas::mousePressEvent(QMouseEvent* event) {
  if (MouseDown)
    MouseDown(event);
  else
    QWidget::mousePressEvent(event);
}

void ProfileCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (MouseMove)
    MouseMove(event);
  else
    QWidget::mouseMoveEvent(event);
}

void ProfileCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (MouseUp)
    MouseUp(event);
  else
    QWidget::mouseReleaseEvent(event);
}

void ProfileCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  if (DoubleClick)
    DoubleClick(event);
  else
    QWidget::mouseDoubleClickEvent(event);
}

void ProfileCanvas::wheelEvent(QWheelEvent* event) {
  if (Wheel && Wheel(event)) {
    event->accept();
    return;
  }
  event->ignore();
}

QRect XorPolyline(QImage& image, const QPen& pen, const QPolygon& points) {
  if (image.isNull() || points.size() < 2) return {};
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  painter.setPen(pen);
  painter.drawPolyline(points);
  const int grow = qMax(1, pen.width()) + 1;
  return points.boundingRect().adjusted(-grow, -grow, grow, grow) & image.rect();
}

QRect XorLine(QImage& image, const QPen& pen, const QPoint& from, const QPoint& to) {
  return XorPolyline(image, pen, QPolygon({from, to}));
}
