#include "mainwindow/frame/tool_bar_right_click.h"

#include <QWidget>

void KeepRightClickOnControl(QWidget& control) {
  // Unlike NoContextMenu, this policy does not pass the event on to the
  // parents, where the main window would open its tool-bar menu.
  control.setContextMenuPolicy(Qt::PreventContextMenu);
}
