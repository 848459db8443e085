/*
 * Finds the visible QMainWindow among Qt's top-level windows and centres another window over it;
 * the lookup sits in the callback, so it runs at placing time.
 */
#include "platform/main_window_centring.h"

#include "platform/dialog_service.h"
#include "platform/modal_run.h"

#include <QApplication>
#include <QWidget>

QWidget* VisibleMainWindow() {
  const QList<QWidget*> windows = QApplication::topLevelWidgets();
  for (QWidget* window : windows)
    if (window->isVisible() && window->inherits("QMainWindow")) return window;
  return nullptr;
}

void CentreOverProgramMainWindow(QWidget& window) {
  PlaceWhenShown(window, [](QWidget& shown) {
    QWidget* main = VisibleMainWindow();
    CentreOverWindow(shown, main ? main : DialogParentWindow());
  });
}
