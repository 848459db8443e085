/*
 * Two event filters on the application object, which sees the events of the program's widgets
 * before they do. One clears a flag owned by its creator at a click, the other remembers the state
 * of the space bar. Both hand the event on, so the click or key still does its normal work.
 */
#include "mainwindow/presentation/animation_filter.h"

#include "mainwindow/frame/form_trailvex.h"
#include "platform/event_receivers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

AnimationStopFilter::AnimationStopFilter(bool* flag, QObject* parent) : QObject(parent), flag_(flag) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

bool AnimationStopFilter::eventFilter(QObject* watched, QEvent* event) {
  if (flag_ && *flag_) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::NonClientAreaMouseButtonPress:
      case QEvent::NonClientAreaMouseButtonDblClick: {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        // Other buttons, such as the side buttons for back and forward, leave the ride running.
        if (button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton) *flag_ = false;
        break;
      }
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

void InstallAnimationStopFilter(TFormTrailvex& form) { new AnimationStopFilter(&form.AnimationRunning, &form); }

SpaceKeyTracker::SpaceKeyTracker(QObject* parent) : QObject(parent) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

SpaceKeyTracker::~SpaceKeyTracker() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool SpaceKeyTracker::eventFilter(QObject* watched, QEvent* event) {
  // A held bar sends repeated presses and releases; counting them would make Down flicker and let
  // a paused ride move on in between.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    // A key event travels up the parent chain; only its first delivery counts.
    if (key->key() == Qt::Key_Space && !key->isAutoRepeat() && WidgetReceiving(watched))
      down_ = event->type() == QEvent::KeyPress;
  }
  return QObject::eventFilter(watched, event);
}
