#include "mainwindow/frame/bar_docking.h"

#include <QEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QToolBar>
#include <QWidget>

BarPlace PlaceOfBar(const QMainWindow& window, const QToolBar& bar) {
  return BarPlace{int(window.toolBarArea(&bar)), bar.isWindow()};
}

BarMoveWatch::BarMoveWatch(QMainWindow& window, QToolBar& bar, std::function<void()> moved)
    : QObject(&bar), window_(window), bar_(&bar), moved_(std::move(moved)) {
  bar.installEventFilter(this);
}

bool BarMoveWatch::eventFilter(QObject* watched, QEvent* event) {
  // Only the mouse matters; the bar sends other events also while it is
  // being destroyed, when it is no tool bar any more.
  const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease;
  if (!mouse || watched != bar_) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    pressed_ = true;
    pressedAt_ = PlaceOfBar(window_, *bar_);
  } else if (event->type() == QEvent::MouseButtonRelease && pressed_ &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    pressed_ = false;
    // The bar ends its drag in its own handling of this release: look once
    // that is done.
    const BarPlace before = pressedAt_;
    QMetaObject::invokeMethod(
        this,
        [this, before] {
          if (bar_ && PlaceOfBar(window_, *bar_) != before && moved_) moved_();
        },
        Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}

BarFollowsWidget::BarFollowsWidget(QToolBar& bar, QWidget& widget) : QObject(&bar), bar_(&bar), widget_(&widget) {
  widget.installEventFilter(this);
}

bool BarFollowsWidget::eventFilter(QObject* watched, QEvent* event) {
  // ShowToParent and HideToParent come with every explicit show or hide, also
  // while the bar itself is hidden.
  if (!Suspended && watched == widget_ && bar_ && widget_->parentWidget() && bar_->isAncestorOf(widget_) &&
      (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
    bar_->setVisible(event->type() == QEvent::ShowToParent);
  return QObject::eventFilter(watched, event);
}
