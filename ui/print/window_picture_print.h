#pragma once
// A window's picture on the printer's page, as the windows that print
// themselves by a key do (the zone sheet, the year balance).

class QWidget;

// Prints what the window shows, scaled to the page's width when
// scaledToPage, else at the size it has on the screen. A job that cannot
// start prints nothing and says so.
void PrintWindowPicture(QWidget& window, bool scaledToPage);
