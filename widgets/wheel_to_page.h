#pragma once
// The wheel over a value control (combo box, spin box, slider) that does
// not have the focus scrolls the page the control lies on instead of
// changing its value, as the wheel reaches only the focused control on the
// system the forms were made for. A window's event filter calls it for its
// own widgets.

class QEvent;
class QObject;
class QWidget;

// Value controls under root no longer take the focus from the wheel (Qt's
// wheel focus would hand it to the control under the pointer before anyone
// could ask who had it); a click or the keyboard still gives it.
void KeepWheelFromTakingFocus(QWidget* root);

// True when event was a wheel over an unfocused value control inside a
// scroll area: the control kept its value and the area got the wheel. False
// for anything else, left to its receiver (a control with the focus, a
// scroll bar, a control on no scrolling page).
bool PassWheelToPage(QObject* watched, QEvent* event);
