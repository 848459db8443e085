#pragma once
// The profile picture "Profil" in its scroll box: it shows the chart image
// of the main window and hands its mouse and wheel events to the window.
// Painting copies only the exposed part of the image, so that a cross-hair
// or rubber band drawn into the image repaints just the pixels it changed.

#include <QImage>
#include <QPolygon>
#include <QWidget>
#include <functional>

class QMouseEvent;
class QPen;
class QWheelEvent;

class ProfileCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit ProfileCanvas(QWidget* parent = nullptr);

  // The picture shown; the canvas takes its size. Null shows nothing.
  void SetPicture(const QImage* picture);
  const QImage* Picture() const { return picture_; }
  // Repaints the whole picture, or only a part of it.
  void RefreshAll();
  void RefreshRect(const QRect& area);

  // The window's handlers; unset ones leave the event to Qt.
  std::function<void(QMouseEvent*)> MouseDown;
  std::function<void(QMouseEvent*)> MouseMove;
  std::function<void(QMouseEvent*)> MouseUp;
  std::function<void(QMouseEvent*)> DoubleClick;
  // Answers true when it used the event; the scroll box then does not scroll.
  std::function<bool(QWheelEvent*)> Wheel;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  const QImage* picture_ = nullptr;
};

// Draws a polyline into the image in "not exclusive-or" mode (each pixel
// becomes NOT (pen XOR pixel)), so that drawing the same line again restores
// the pixels exactly. Answers the area it changed.
QRect XorPolyline(QImage& image, const QPen& pen, const QPolygon& points);
// One straight line the same way.
QRect XorLine(QImage& image, const QPen& pen, const QPoint& from, const QPoint& to);
