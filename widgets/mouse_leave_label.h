#pragma once
// TMouseLeaveLabel: a label that knows whether the mouse is over it and
// reports its coming and going.

#include <QLabel>

#include <functional>

class TMouseLeaveLabel : public QLabel {
 public:
  explicit TMouseLeaveLabel(QWidget* parent = nullptr) : QLabel(parent) {}

  bool MouseState() const { return mouseState_; }
  std::function<void()> OnMouseEnter;
  std::function<void()> OnMouseExit;

 protected:
  void enterEvent(QEnterEvent* event) override {
    QLabel::enterEvent(event);
    mouseState_ = true;
    if (OnMouseEnter) OnMouseEnter();
  }
  void leaveEvent(QEvent* event) override {
    QLabel::leaveEvent(event);
    mouseState_ = false;
    if (OnMouseExit) OnMouseExit();
  }

 private:
  bool mouseState_ = false;
};
