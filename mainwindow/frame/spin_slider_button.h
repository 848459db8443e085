#pragma once
// A narrow button beside a number box: an up and a down arrow on the left,
// and a ribbed grip on the right that is dragged up and down like a slider.
// It only reports what the mouse does; the owner decides what changes.

#include <QWidget>

class SpinSliderButton : public QWidget {
  Q_OBJECT

 public:
  explicit SpinSliderButton(QWidget* parent = nullptr);

  // The three parts in widget coordinates.
  QRect UpArrowRect() const;
  QRect DownArrowRect() const;
  QRect SliderRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void UpClicked();
  void DownClicked();
  // The grip: y is the row of the mouse in widget coordinates.
  void SliderPressed(int y);
  void SliderMoved(int y);
  void SliderReleased(int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool dragging_ = false;
};
