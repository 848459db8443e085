#pragma once
// The program's main window as the window some dialogs stand over: a dialog
// opened from another window (the tour database) may still belong over the
// main window rather than over the window it came from.

class QWidget;

// The program's main window while it is shown, else nullptr.
QWidget* VisibleMainWindow();

// Centres a window over the program's main window by its real size when it
// is shown, also while another window is the active one; over the active
// window when no main window is shown. Kept inside the screen.
void CentreOverProgramMainWindow(QWidget& window);
