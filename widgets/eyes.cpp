/*
 * Draws two ellipses into an off-screen picture and moves a round pupil in each of them towards
 * the mouse pointer. A timer passes the pointer's position to UpdatePupils, which paints over the
 * last pupils in the eye colour, works out the new centres and draws them into the same picture;
 * paintEvent only copies it. A change of size, colour or activity goes through Reset, which draws
 * empty eyes and forgets the last pointer, so the next look puts the pupils in even if the mouse
 * stood still.
 */
#include "widgets/eyes.h"

#include "platform/format_settings.h"
#include "render/gdi_compat.h"

#include <QCursor>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace {

constexpr int kDefaultSize = 100;
constexpr int kLookIntervalMs = 100;
const QPoint kNone(-1, -1);

}  // namespace

TEyes::TEyes(QWidget* parent) : QWidget(parent) {
  // The picture covers the whole widget, so Qt need not clear the background before each paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(kDefaultSize, kDefaultSize);
  timer_.setInterval(kLookIntervalMs);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { UpdatePupils(QCursor::pos()); });
  timer_.start();
  Reset();
}

void TEyes::SetActive(bool on) {
  active_ = on;
  if (on)
    timer_.start();
  else
    timer_.stop();
  // Stopping leaves the eyes without pupils, since no timer tick follows to draw them.
  Reset();
}

void TEyes::SetEyeColor(const QColor& color) {
  if (color == eyeColor_) return;
  eyeColor_ = color;
  Reset();
}

void TEyes::SetPupilColor(const QColor& color) {
  if (color == pupilColor_) return;
  pupilColor_ = color;
  Reset();
}

void TEyes::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (height() > width()) {
    // This resize brings a further resize event with height equal to width, and that one does the
    // Reset: 80 x 120 becomes 80 x 80.
    resize(width(), width());
    return;
  }
  Reset();
}

void TEyes::Reset() {
  lastCursor_ = kNone;
  leftPupil_ = kNone;
  rightPupil_ = kNone;
  // At 100 x 100 the radius is 200 / 20 = 10 and the margin trunc(11.75) = 11.
  pupilRadius_ = height() < 11 || width() < 11 ? 1 : (height() + width()) / 20;
  pupilMargin_ = static_cast<int>(Trunc(pupilRadius_ * 1.175));
  DrawEyes();
  update();
}

void TEyes::DrawEyes() {
  picture_ = NewChartImage(width(), height());
  if (picture_.isNull()) return;
  GdiCanvas canvas(picture_);
  canvas.SetBrushColor(palette().color(QPalette::Window));
  canvas.FillRect(0, 0, width(), height());
  canvas.SetPenColor(eyeColor_);
  canvas.SetBrushColor(eyeColor_);
  canvas.Ellipse(0, 0, LeftEyeWidth(), height());
  canvas.Ellipse(RightEyeLeft(), 0, width(), height());
  // The next look draws the pupils.
  lastCursor_ = kNone;
}

QPointF TEyes::EyeCentre(int eye) const {
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  const int x = eye == 0 ? width() / 4 : width() / 2 + 1 + width() / 4;
  return {double(origin.x() + x), origin.y() + height() * 0.5};
}

// Compares the pointer's distance from the eye's centre with the distance to the limiting ellipse
// in the same direction, and takes the nearer point.
QPoint TEyes::PupilPosition(int eye, QPoint cursor) const {
  const QPointF centre = EyeCentre(eye);
  const double dx = cursor.x() - centre.x();
  const double dy = cursor.y() - centre.y();
  const double rx = LeftEyeWidth() * 0.5 - pupilMargin_;
  const double ry = height() * 0.5 - pupilMargin_;
  double x = cursor.x();
  double y = cursor.y();
  if (dx != 0 && dy != 0) {
    double angle = std::atan(dy / dx);
    // atan covers only the right half plane, so a pointer to the left needs half a turn more.
    if (dx < 0) angle += M_PI;
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    // The ellipse's radius at this angle, in polar form.
    const double reach = rx * ry / std::sqrt((rx * s) * (rx * s) + (ry * c) * (ry * c));
    if (std::sqrt(dx * dx + dy * dy) > reach) {
      x = centre.x() + reach * c;
      y = centre.y() + reach * s;
    }
  } else {
    // On an axis the limit is simply rx or ry, and dy / dx is avoided where dx is 0. At 100 x 100,
    // rx is 24.5 - 11 = 13.5, so a pointer 30 pixels straight right of the centre leaves the pupil
    // 13.5 from it.
    if (rx <= std::fabs(dx)) x = centre.x() + (dx < 0 ? -rx : rx);
    if (ry <= std::fabs(dy)) y = centre.y() + (dy < 0 ? -ry : ry);
  }
  return {static_cast<int>(Trunc(x)), static_cast<int>(Trunc(y))};
}

void TEyes::DrawPupil(QPoint screenCentre, const QColor& color) {
  if (picture_.isNull()) return;
  const QPoint at = mapFromGlobal(screenCentre);
  GdiCanvas canvas(picture_);
  canvas.SetPenColor(color);
  canvas.SetBrushColor(color);
  canvas.Ellipse(at.x() - pupilRadius_, at.y() - pupilRadius_, at.x() + pupilRadius_, at.y() + pupilRadius_);
}

void TEyes::UpdatePupils(QPoint cursor) {
  if (cursor == lastCursor_) return;
  lastCursor_ = cursor;
  // Both old pupils are painted out before a new one is drawn; kNone means there is none in the
  // picture yet.
  if (leftPupil_ != kNone) DrawPupil(leftPupil_, eyeColor_);
  if (rightPupil_ != kNone) DrawPupil(rightPupil_, eyeColor_);
  leftPupil_ = PupilPosition(0, cursor);
  rightPupil_ = PupilPosition(1, cursor);
  DrawPupil(leftPupil_, pupilColor_);
  DrawPupil(rightPupil_, pupilColor_);
  update();
}

void TEyes::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}
