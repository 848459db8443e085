#pragma once
// A panel of the status bar. A panel of its own width has a fixed size that
// only grows: the cross-hair rewrites the value panels on every mouse move,
// and a panel whose size may change asks the status bar for a new layout,
// which repaints the whole bar each time. The stretching panel keeps the
// plain behaviour.

#include <QLabel>

class StatusPanel : public QLabel {
 public:
  StatusPanel(QWidget* parent, bool stretches) : QLabel(parent), stretches_(stretches) {}

  void SetText(const QString& text) {
    if (stretches_) {
      setText(text);
      return;
    }
    if (minimumHeight() != maximumHeight()) setFixedHeight(QLabel::sizeHint().height());
    if (minimumWidth() != maximumWidth()) setFixedWidth(QLabel::sizeHint().width());
    setText(text);
    const int needed = QLabel::sizeHint().width();
    if (needed > maximumWidth()) setFixedWidth(needed);
  }

 private:
  const bool stretches_;
};
