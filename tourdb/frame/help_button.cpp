/*
 * Links a help button to its context number; the lambda keeps its own copy of it.
 */
#include "tourdb/frame/help_button.h"

#include "model/main_window_services.h"

#include <QAbstractButton>

void ConnectHelpButton(QAbstractButton* button, int context) {
  button->setProperty("helpContext", context);
  QObject::connect(button, &QAbstractButton::clicked, button, [context] { MainWindow().ShowHelp(context); });
}
