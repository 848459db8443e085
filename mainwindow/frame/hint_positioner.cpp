#include "mainwindow/frame/hint_positioner.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QEvent>
#include <QHelpEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include "platform/event_receivers.h"

namespace {

// Qt's tool-tip window.
bool IsHintWindow(const QObject* object) {
  return object->isWidgetType() && object->objectName() == QLatin1String("qtooltip_label");
}

// Standard cursors whose hot spot is their tip at the top; the others have
// it in the middle.
bool HotSpotOnTop(Qt::CursorShape shape) {
  switch (shape) {
    case Qt::ArrowCursor:
    case Qt::UpArrowCursor:
    case Qt::PointingHandCursor:
    case Qt::WhatsThisCursor:
    case Qt::BusyCursor:
    case Qt::DragCopyCursor:
    case Qt::DragMoveCursor:
    case Qt::DragLinkCursor:
      return true;
    default:
      return false;
  }
}

}  // namespace

int HintDropBelowCursor(const QCursor& cursor) {
  if (cursor.shape() == Qt::BitmapCursor) {
    const QPixmap picture = cursor.pixmap();
    const int height = !picture.isNull() ? int(picture.deviceIndependentSize().height()) : cursor.bitmap().height();
    return height - cursor.hotSpot().y();
  }
  return HotSpotOnTop(cursor.shape()) ? StandardCursorHeight : StandardCursorHeight - StandardCursorHeight / 2;
}

HintPositioner::HintPositioner(QObject* parent) : QObject(parent) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

bool HintPositioner::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip && WidgetReceiving(watched)) {
    // The request goes up from the control under the mouse to its parents
    // until one has a hint: the last one asked shows it.
    const bool first = !control_;
    control_ = static_cast<QWidget*>(watched);
    mouse_ = static_cast<QHelpEvent*>(event)->globalPos();
    // The hint shows while the request is handled; a tip shown later by the
    // program itself is not a control's hint.
    if (first)
      QMetaObject::invokeMethod(
          this, [this] { control_ = nullptr; }, Qt::QueuedConnection);
  } else if ((event->type() == QEvent::Show || event->type() == QEvent::Move) && control_ && !placing_ &&
             IsHintWindow(watched)) {
    Place(static_cast<QWidget*>(watched));
  }
  return QObject::eventFilter(watched, event);
}

void HintPositioner::Place(QWidget* tip) {
  QPoint at = mouse_ + QPoint(0, HintDropBelowCursor(control_->cursor()));
  if (const QScreen* screen = QGuiApplication::screenAt(mouse_)) {
    const QRect area = screen->availableGeometry();
    // Kept on the screen; where there is no room below, Qt's place above the
    // mouse stands.
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - tip->width())));
    if (at.y() + tip->height() > area.bottom() + 1) return;
  }
  if (tip->pos() == at) return;
  placing_ = true;
  tip->move(at);
  placing_ = false;
}
