/*
 * Opens the menu at the pointer without waiting for a choice, shifted left by all or half of its
 * hinted width for right or centre alignment.
 */
#include "widgets/popup_at_cursor.h"

#include <QCursor>
#include <QMenu>
#include <QWidget>

bool ShowPopupAtCursor(QWidget* form, QMenu* menu, Qt::Alignment alignment) {
  if (!form || !menu) return false;
  QPoint at = QCursor::pos();
  const int width = menu->sizeHint().width();
  if (alignment & Qt::AlignRight)
    at.rx() -= width;
  else if (alignment & Qt::AlignHCenter)
    at.rx() -= width / 2;
  menu->popup(at);
  return true;
}
