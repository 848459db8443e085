#include "widgets/drop_down_menu.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

// While the menu shows, the mouse is the menu's: a move with the left
// button held reaches the button only after the menu closed within the
// press, when Qt would take it for the button pressed anew. The button is
// then no longer down; the move presses nothing.
class OneMenuAPress : public QObject {
 public:
  explicit OneMenuAPress(QAbstractButton* button) : QObject(button) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseMove) return false;
    const auto* move = static_cast<QMouseEvent*>(event);
    return move->buttons().testFlag(Qt::LeftButton) && !static_cast<QAbstractButton*>(watched)->isDown();
  }
};

}  // namespace

void SetDropDownMenu(QAbstractButton* button, QMenu* menu) {
  if (!button) return;
  if (auto* tool = qobject_cast<QToolButton*>(button)) {
    tool->setMenu(menu);
    tool->setPopupMode(QToolButton::InstantPopup);
  } else if (auto* push = qobject_cast<QPushButton*>(button)) {
    push->setMenu(menu);
  }
  static const char* const kWatched = "oneMenuAPress";
  if (button->property(kWatched).toBool()) return;
  button->setProperty(kWatched, true);
  button->installEventFilter(new OneMenuAPress(button));
}
