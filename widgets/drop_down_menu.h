#pragma once
// Buttons that drop their menu down when pressed: a tool button opens it at
// once (not after a held press, as Qt's tool buttons do by default), a push
// button as Qt's push buttons with a menu do. The menu opens once a press:
// Qt counts a press whose menu was closed (Escape, a click elsewhere) as
// still going on, and a move of the mouse with its button still held
// pressed the button again and brought the menu back, over and over until
// the button was let go. While the menu shows, the button's window takes
// no keys: they are the menu's.

class QAbstractButton;
class QMenu;
class QMenuBar;

// Gives a tool button or push button its drop-down menu.
void SetDropDownMenu(QAbstractButton* button, QMenu* menu);

// The same for the button a menu bar too narrow for its menus shows at its
// end (Qt's own, dropping down the menus that do not fit): after Escape,
// moves with the mouse button held brought its menu back until let go.
void KeepMenuBarExtensionToOneMenuAPress(QMenuBar* bar);
