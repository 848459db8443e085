#pragma once
// Running a modal window so that tests can take it over. With a show hook
// set, the window is shown without waiting and handed to the hook; when the
// hook leaves it open, CloseIfOpen closes it. Without a hook it runs
// modally. Returns the window's result either way.

#include "platform/dialog_service.h"

#include <QGuiApplication>
#include <QLayout>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <functional>

template <class Window, class Close>
int ExecOrHook(Window& window, const std::function<void(Window&)>& hook, Close closeIfOpen) {
  if (hook) {
    window.show();
    hook(window);
    if (window.isVisible()) closeIfOpen();
    return window.result();
  }
  return window.exec();
}

// Moves a top-level window (frame included) inside the available area of
// its screen; a window larger than the area keeps its top-left corner in it.
inline void KeepInsideScreen(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect frame = window.frameGeometry();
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

// Centres a window over the main window (unless it is the main window),
// inside the screen: a main window near the screen's edge would push it out.
inline void CentreOverMainWindow(QWidget& window) {
  if (QWidget* main = DialogParentWindow(); main && main != &window) {
    window.move(main->geometry().center() - window.rect().center());
    KeepInsideScreen(window);
  }
}
