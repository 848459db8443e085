#pragma once
// A pair of small arrow buttons beside a number box that count its whole
// number up and down within a range, as the arrow keys do in the box.

#include <QWidget>

class QLineEdit;
class QToolButton;

class UpDownButtons : public QWidget {
 public:
  UpDownButtons(QLineEdit* box, int minimum, int maximum, QWidget* parent = nullptr);

  // One step up (+1) or down (-1); a text that is no number counts as the
  // minimum.
  void Step(int direction);

  QToolButton* Up = nullptr;
  QToolButton* Down = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* box_;
  int minimum_;
  int maximum_;
};
