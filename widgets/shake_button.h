#pragma once
// TShakeBtn: a button that shakes while the mouse is over it, 2 pixels
// sideways and 1 up and down every 50 ms, to the sound "WAVE_31" in a loop;
// a click plays "WAVE_30" once instead and the button stands still at its
// place. Both sounds play whatever the sounds setting.

#include <QPoint>
#include <QPushButton>
#include <QTimer>

class TShakeBtn : public QPushButton {
 public:
  explicit TShakeBtn(QWidget* parent = nullptr);

  bool Shaking() const { return timer_.isActive(); }
  // Where the button stood when the mouse came.
  QPoint RestPosition() const { return rest_; }
  // One step of the shaking (the timer's tick).
  void Shake();

 protected:
  bool event(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void StandStill();
  void AfterClick();

  QTimer timer_;
  QPoint rest_;
  bool restKnown_ = false;
  int horizontal_ = 1;
  int vertical_ = 0;
  bool clicked_ = false;
};
