#pragma once
// "GPS-Track": the small always-on-top window of a ride animation that
// shows the track sketch with the rider's position. It is dragged by its
// picture and never keeps the focus: after a drag the focus goes back to the
// window named by FocusTarget (the full-screen window or the main window).

#include <QImage>
#include <QWidget>
#include <functional>

class QLabel;

class TFAnimate : public QWidget {
 public:
  // Compact: no border and translucent (alpha 130 of 255).
  explicit TFAnimate(bool compact, QWidget* parent = nullptr);

  // Shows Picture and fits the client area to it.
  void SetPicture(const QImage& picture);
  QLabel* Image1() const { return image1_; }

  // The window that gets the focus back; unset: none is given it.
  std::function<QWidget*()> FocusTarget;
  void ReturnFocus();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QLabel* image1_;
};
