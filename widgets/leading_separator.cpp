/*
 * Adjusts a menu's top margin according to whether its first visible entry is a separator. An
 * event filter owned by the menu repeats the check whenever an entry is added, changed or removed.
 */
#include "widgets/leading_separator.h"

#include <QAction>
#include <QEvent>
#include <QMenu>

namespace {

// Hidden entries are passed over; a menu with nothing visible counts as not beginning with a
// separator.
bool BeginsWithSeparator(const QMenu& menu) {
  for (const QAction* action : menu.actions())
    if (action->isVisible()) return action->isSeparator();
  return false;
}

// Follows the menu's entries: an entry shown, hidden, added or removed may
// make a separator the first shown entry or end that.
class LeadingRoom : public QObject {
 public:
  LeadingRoom(QMenu* menu, int baseTop) : QObject(menu), base_top_(baseTop) { Fit(*menu); }

  void Fit(QMenu& menu) const {
    QMargins margins = menu.contentsMargins();
    // Counted from the margin the menu had at first, so repeated fits never add up: 4 becomes 7
    // and goes back to 4.
    margins.setTop(base_top_ + (BeginsWithSeparator(menu) ? LeadingSeparatorRoom : 0));
    if (margins != menu.contentsMargins()) menu.setContentsMargins(margins);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ActionAdded:
      case QEvent::ActionChanged:
      case QEvent::ActionRemoved:
        Fit(*static_cast<QMenu*>(watched));
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  int base_top_;
};

}  // namespace

void KeepLeadingSeparatorDrawn(QMenu* menu) {
  static const char* const kKept = "leadingSeparatorKept";
  // The mark keeps a second call from installing another filter, which would take the already
  // raised margin as its base.
  if (!menu || menu->property(kKept).toBool()) return;
  menu->setProperty(kKept, true);
  menu->setSeparatorsCollapsible(false);
  menu->installEventFilter(new LeadingRoom(menu, menu->contentsMargins().top()));
}
