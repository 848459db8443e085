#include "widgets/calendar_typing.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

namespace {

// The typed date's label: a boxed frame with a text, directly on the
// calendar, shown from the first typed key until the date is taken or
// dropped (then hidden and deleted).
QFrame* TypedDateLabel(const QCalendarWidget* calendar) {
  for (QFrame* frame : calendar->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (qobject_cast<QAbstractItemView*>(frame) || frame->frameShape() != QFrame::Box) continue;
    if (!frame->isHidden() && frame->findChild<QLabel*>()) return frame;
  }
  return nullptr;
}

class DropTypingOnHide : public QObject {
 public:
  explicit DropTypingOnHide(QDateTimeEdit* box) : QObject(box), box_(box) { box->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == box_ && event->type() == QEvent::Hide) Drop();
    return false;
  }

 private:
  void Drop() {
    // The calendar exists only once its popup was asked for; asking for it
    // here would make one.
    auto* calendar = box_->findChild<QCalendarWidget*>();
    if (!calendar || !CalendarHoldsTypedDate(calendar)) return;
    // The calendar's typing listens on its table of days.
    auto* days = calendar->findChild<QAbstractItemView*>();
    if (!days) return;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(days, &escape);
  }

  QDateTimeEdit* box_;
};

}  // namespace

bool CalendarHoldsTypedDate(const QCalendarWidget* Calendar) { return Calendar && TypedDateLabel(Calendar); }

void DropUntakenCalendarTypingOnHide(QDateTimeEdit* Box) {
  if (Box) new DropTypingOnHide(Box);
}
