#pragma once
// Pop-up menus at the mouse pointer.

#include <QtCore/qnamespace.h>

class QMenu;
class QWidget;

// Shows Menu at the cursor, its left edge (Qt::AlignLeft), right edge
// (Qt::AlignRight) or middle (Qt::AlignHCenter) there; false when the form
// or the menu is missing.
bool ShowPopupAtCursor(QWidget* form, QMenu* menu, Qt::Alignment alignment = Qt::AlignLeft);
