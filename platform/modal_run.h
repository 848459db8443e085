#pragma once
// Running a modal window so that tests can take it over. With a show hook
// set, the window is shown without waiting and handed to the hook; when the
// hook leaves it open, CloseIfOpen closes it. Without a hook it runs
// modally (RunDialog): hidden or closed without its done(), it ends through
// closeIfOpen too. Returns the window's result either way.

#include "platform/dialog_service.h"
#include "platform/modal_loop.h"

#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMetaObject>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <utility>

template <class Window, class Close>
int ExecOrHook(Window& window, const std::function<void(Window&)>& hook, Close closeIfOpen) {
  if (hook) {
    window.show();
    hook(window);
    if (window.isVisible()) closeIfOpen();
    return window.result();
  }
  return RunDialog(window, closeIfOpen);
}

// Keeps a top-level window (frame included) inside the available area of
// its screen: moved in, and shrunk only along a side where it cannot fit
// (not below its minimum size; a window that cannot shrink enough keeps its
// top-left corner in the area). A window inside the area is left as it is.
inline void KeepInsideScreen(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  QRect frame = window.frameGeometry();
  const QSize room = area.size() - (frame.size() - window.size());
  if (window.width() > room.width() || window.height() > room.height()) {
    window.resize(window.size().boundedTo(room).expandedTo(window.minimumSize()));
    frame = window.frameGeometry();
  }
  QPoint topLeft = frame.topLeft();
  topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - frame.width())));
  topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - frame.height())));
  if (topLeft != frame.topLeft()) window.move(window.pos() + (topLeft - frame.topLeft()));
}

// Shrinks a top-level window whose layout asks for more than the available
// area of its screen down to that area (the controls keep their places and
// are cut off at the edges instead of the window hanging out of the screen),
// then moves it inside. A window that fits is left as it is.
inline void FitInsideScreen(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QSize area = screen->availableGeometry().size();
  QSize wanted = window.size();
  if (window.layout()) wanted = wanted.expandedTo(window.layout()->minimumSize());
  if (wanted.width() <= area.width() && wanted.height() <= area.height()) return;
  if (window.layout()) window.layout()->setSizeConstraint(QLayout::SetNoConstraint);
  const QSize fitted = wanted.boundedTo(area);
  window.setMinimumSize(window.minimumSize().boundedTo(fitted));
  window.resize(fitted);
  KeepInsideScreen(window);
}

// A window's placement, done when it is shown, by the size its layout gives
// it then: a window that has no size of its own before show() gets it there.
// A window whose layout grows while it opens (pages filled in its show
// event) is placed again by every new size until it is on the screen, and
// once more by its final size as soon as the event loop runs after that.
// Placed once: a window shown again stays where the user left it.
class PlacementOnShow : public QObject {
 public:
  PlacementOnShow(QWidget& window, std::function<void(QWidget&)> place)
      : QObject(&window), window_(&window), place_(std::move(place)) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    if (event->type() == QEvent::Show && !shown_) {
      shown_ = true;
      Place();
      LookOnceMore();
    } else if (event->type() == QEvent::Resize && shown_) {
      Place();
    }
    return false;
  }

 private:
  void Place() {
    place_(*window_);
    placedSize_ = window_->size();
  }
  // After the window has come through its show event: events pumped inside
  // that event (a page filling itself) must not end the watch early.
  void LookOnceMore() {
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (!window_->isVisible()) return deleteLater();
          if (!window_->windowHandle() || !window_->windowHandle()->isVisible()) return LookOnceMore();
          window_->removeEventFilter(this);
          if (window_->layout()) window_->layout()->activate();
          if (window_->size() != placedSize_) Place();
          deleteLater();
        },
        Qt::QueuedConnection);
  }

  QWidget* window_;
  std::function<void(QWidget&)> place_;
  QSize placedSize_;
  bool shown_ = false;
};

// Runs place on the window now when it is shown, otherwise when it will be.
inline void PlaceWhenShown(QWidget& window, std::function<void(QWidget&)> place) {
  if (window.isVisible()) {
    place(window);
    return;
  }
  new PlacementOnShow(window, std::move(place));
}

// Puts a window's top-left corner at the point its opener names (below the
// main window's page counter, at the main window's corner) and keeps it
// inside the screen by the size it has when shown: an opener standing near
// the screen's edge, or partly off it, would push the window out.
inline void PlaceAtAnchor(QWidget& window, QPoint anchor) {
  window.move(anchor);
  PlaceWhenShown(window, KeepInsideScreen);
}

// Restores a placement kept by saveGeometry() (the window's last showing)
// and keeps the window inside the screen when it is shown: a placement left
// on a larger screen, or by a window that took another size after it was
// placed, would leave parts of it off this one. False when nothing was
// restored (the caller places the window itself).
inline bool RestorePlacement(QWidget& window, const QByteArray& stored) {
  if (stored.isEmpty() || !window.restoreGeometry(stored)) return false;
  PlaceWhenShown(window, KeepInsideScreen);
  return true;
}

// Centres a window over the main window (unless it is the main window) by
// its real size, then keeps it inside the screen: a main window near the
// screen's edge would push it out, and a window larger than the screen is
// fitted into it.
inline void CentreOverWindow(QWidget& window, QWidget* over) {
  if (!over || over == &window) return;
  window.move(over->geometry().center() - window.rect().center());
  FitInsideScreen(window);
  KeepInsideScreen(window);
}
inline void CentreOverMainWindowNow(QWidget& window) { CentreOverWindow(window, DialogParentWindow()); }
// The same for a window that is up and may be the active window itself (a
// window that moves back to the centre on a key): it is centred over the
// window it belongs to, never over itself.
inline void CentreOpenWindowOverMainWindow(QWidget& window) { CentreOverWindow(window, CentringWindowFor(window)); }
inline void CentreOverMainWindow(QWidget& window) { PlaceWhenShown(window, CentreOverMainWindowNow); }

// Centres a window on the available area of its screen by its real size.
inline void CentreOnScreen(QWidget& window) {
  PlaceWhenShown(window, [](QWidget& shown) {
    const QScreen* screen = shown.screen() ? shown.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    shown.move(screen->availableGeometry().center() - shown.rect().center());
    FitInsideScreen(shown);
    KeepInsideScreen(shown);
  });
}
