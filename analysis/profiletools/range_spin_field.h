#pragma once
// "Hoch" and "Nieder" of the curve scaling's x axis: a spin field over the
// text the user types. Its arrows, the arrow keys and the wheel step the
// number in the text by 1, with Shift held by 0.1; the step is written in
// the field's format (kilometres "0.00"; minutes whole, or "0.0" once a
// tenth was stepped), and Edited follows every step and every typed change.

#include <QAbstractSpinBox>
#include <functional>

class RangeSpinField : public QAbstractSpinBox {
 public:
  explicit RangeSpinField(QWidget* parent = nullptr);

  void setText(const QString& text);
  // Minutes (true) or kilometres.
  void SetMinutes(bool minutes) { minutes_ = minutes; }

  std::function<void()> Edited;

  void stepBy(int steps) override;
  // Room for the widest number the field takes (a few thousand km or
  // minutes with two decimals) and for the text it holds: the spin box's own
  // hint knows no value range here and leaves room for a digit or two.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  StepEnabled stepEnabled() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  bool minutes_ = false;
  bool fine_ = false;  // Shift held at the step
};
