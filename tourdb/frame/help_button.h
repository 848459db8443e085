#pragma once
// The "&Hilfe" buttons of the tour database's windows: each opens the
// program's help at its context number through the main window, the one
// place that knows the help page.

class QAbstractButton;

// Notes context on button (property "helpContext") and opens the help there
// when it is clicked.
void ConnectHelpButton(QAbstractButton* button, int context);
