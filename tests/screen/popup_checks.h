#pragma once
// Census checks of what a window opens or leaves empty: a combo box's list
// against the number of items the box asks for and against its box and the
// screen, menus that drop a leading separator, picture labels with nothing
// to show, progress bars shown while nothing runs, and the windows and
// menus a right click on a tool-bar control brings up.

#include "screen_test.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <QtTest/QTest>

#include <algorithm>

namespace screen {

// How many rows of its list a combo box shows when the user opens it (0 when
// it opens none).
inline int PopupRowsShown(QComboBox* combo) {
  if (combo->count() == 0 || !combo->isEnabled()) return 0;
  combo->showPopup();
  int shown = 0;
  QAbstractItemView* list = combo->view();
  if (list && list->isVisible()) {
    const QRect room = list->viewport()->rect();
    for (int row = 0; row < combo->count(); ++row) {
      const QRect cell = list->visualRect(list->model()->index(row, combo->modelColumn(), list->rootIndex()));
      if (cell.isValid() && cell.intersects(room)) ++shown;
    }
  }
  combo->hidePopup();
  return shown;
}

// Where the open list of a combo box stands wrong, as the user opens it
// (empty when it stands right): it lies under its box, beginning below the
// box's left edge (a list no wider than its box may be moved left where the
// box reaches past the screen's edge), within
// the screen, and shows each item from its start: an item wider than the
// list is shortened in its middle, or at its end.
inline QString ListPlaceFault(QComboBox* combo) {
  if (combo->count() == 0 || !combo->isEnabled() || !combo->isVisible()) return QString();
  // A box off the screen (in a scrolled page) is brought into sight before
  // its list opens: its place is the window's matter.
  const QScreen* boxScreen = combo->screen();
  if (!boxScreen || !boxScreen->availableGeometry().contains(QRect(combo->mapToGlobal(QPoint(0, 0)), combo->size())))
    return QString();
  combo->showPopup();
  QAbstractItemView* list = combo->view();
  if (!list || !list->isVisible()) {
    combo->hidePopup();
    return QString();
  }
  const QRect box(combo->mapToGlobal(QPoint(0, 0)), combo->size());
  const QRect placed = list->window()->frameGeometry();
  const QScreen* screen = combo->screen();
  const QRect area = screen ? screen->availableGeometry() : QRect();
  const auto text = [](const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
  QStringList faults;
  if (area.isValid() && !area.contains(placed)) faults << QStringLiteral("leaves the screen");
  // Under its box: no further left than its box, unless the screen's right
  // edge pushes a list no wider than its box (a box reaching past the edge).
  const bool pushed = placed.right() >= area.right() - 1 && placed.width() <= box.width() + 4;
  if (placed.left() < box.left() - 2 && !pushed) faults << QStringLiteral("stands left of its box");
  if (placed.left() > box.right() || placed.right() < box.left()) faults << QStringLiteral("stands beside its box");
  if (placed.top() < box.bottom() - 1 && placed.bottom() > box.top() + 1)
    faults << QStringLiteral("lies over its box");
  // The items' starts: in sight, and never shortened at their start.
  if (list->textElideMode() == Qt::ElideLeft || list->textElideMode() == Qt::ElideNone) {
    const QFontMetrics metrics(list->font());
    for (int row = 0; row < combo->count(); ++row) {
      const QModelIndex index = list->model()->index(row, combo->modelColumn(), list->rootIndex());
      if (metrics.horizontalAdvance(index.data().toString()) > list->visualRect(index).width()) {
        faults << QStringLiteral("cuts \"%1\" at its start").arg(index.data().toString().left(30));
        break;
      }
    }
  }
  if (QScrollBar* across = list->horizontalScrollBar(); across && across->value() != across->minimum())
    faults << QStringLiteral("is scrolled off its items' start");
  combo->hidePopup();
  if (faults.isEmpty()) return QString();
  return QStringLiteral("list %1 of box %2: ").arg(text(placed), text(box)) + faults.join(QStringLiteral(", "));
}

// Whether the screen shows the progress bar: the pixels where it stands in
// its window are, for the most part, its own picture. A bar the program hid
// leaves the window's face or the controls that took its place there; a bar
// hidden while its window was never repainted still shows, as the user sees
// it. The caller lets the window repaint first.
inline bool ProgressBarOnScreen(QProgressBar* bar) {
  QWidget* window = bar->window();
  if (!window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed()) return false;
  if (bar->width() < 8 || bar->height() < 4) return false;
  const QRect place(bar->mapTo(window, QPoint(0, 0)), bar->size());
  const QRect inside = place & window->rect();
  if (inside.width() < 8 || inside.height() < 4) return false;
  const QImage own = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage shown = ShownPixels(window, inside);
  if (own.size() != bar->size() || shown.size() != inside.size()) return false;
  int same = 0;
  for (int y = 0; y < inside.height(); ++y)
    for (int x = 0; x < inside.width(); ++x)
      same += shown.pixel(x, y) == own.pixel(x + inside.x() - place.x(), y + inside.y() - place.y());
  return same * 4 >= inside.width() * inside.height() * 3;
}

// The progress bars of a window the screen shows while the window waits for
// the user (or for the answer to a box over it): a bar shows only while
// work runs. Read from the screen's pixels, the window repainted first.
inline QStringList ProgressBarsAtRest(QWidget* window) {
  QStringList shown;
  const QList<QProgressBar*> bars = window->findChildren<QProgressBar*>();
  if (bars.isEmpty()) return shown;
  WaitForRepaint(window);
  for (QProgressBar* bar : bars)
    if (bar->window() == window && ProgressBarOnScreen(bar))
      shown << QString::fromLatin1(bar->metaObject()->className()) + QLatin1Char(' ') + bar->objectName();
  return shown;
}

// The menu's first shown entry when it is a separator the menu leaves out
// (null when the menu draws it or begins with an item): Qt drops a leading
// separator unless the menu keeps its separators.
inline QAction* DroppedLeadingSeparator(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    if (!action->isVisible()) continue;
    if (!action->isSeparator()) return nullptr;
    return menu->actionGeometry(action).isEmpty() ? action : nullptr;
  }
  return nullptr;
}

// A picture the user is offered to point at or click (a label named as a
// picture, "Image…", "img…", "pic…", with a hint or a hand cursor) that
// shows neither a picture nor a text. Picture places without either stay
// free by design until there is something to show (the stars of a rating,
// a tour's preview).
inline bool EmptyPictureLabel(const QLabel* label) {
  static const QRegularExpression pictureName(QStringLiteral("^(image|img|pic)"),
                                              QRegularExpression::CaseInsensitiveOption);
  if (!pictureName.match(label->objectName()).hasMatch()) return false;
  const bool offered = !label->toolTip().isEmpty() || label->cursor().shape() == Qt::PointingHandCursor;
  return offered && label->pixmap().isNull() && label->text().isEmpty() && !label->movie() && label->picture().isNull();
}

// The windows and menus that come up while a right click on control runs,
// as the window system delivers it (the press, the context-menu event, the
// release). Each is closed as soon as it shows, so that a modal one lets the
// click go on; a menu Qt holds back until its parent's modal loop ends is
// counted when it comes.
class RightClickWatch : public QObject {
 public:
  QStringList Run(QWidget* control) {
    opened_.clear();
    qApp->installEventFilter(this);
    QWidget* window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      control->mapTo(window, control->rect().center()));
    // Menus popped up from a queued call or a zero timer come a few event
    // rounds later.
    for (int round = 0; round < 20; ++round) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    qApp->removeEventFilter(this);
    for (const QPointer<QWidget>& left : std::as_const(shown_)) Close(left);
    shown_.clear();
    QCoreApplication::processEvents();
    return opened_;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || widget->windowType() == Qt::ToolTip) return false;
    const QString name =
        QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName() +
        (widget->windowTitle().isEmpty() ? QString()
                                         : QStringLiteral(" \"") + widget->windowTitle() + QLatin1Char('"'));
    opened_ << name.trimmed();
    QPointer<QWidget> guard(widget);
    shown_ << guard;
    QTimer::singleShot(0, widget, [guard] { Close(guard); });
    return false;
  }

 private:
  static void Close(const QPointer<QWidget>& widget) {
    if (!widget || !widget->isVisible()) return;
    if (auto* dialog = qobject_cast<QDialog*>(widget.data()))
      dialog->reject();
    else if (auto* menu = qobject_cast<QMenu*>(widget.data()))
      menu->hide();
    else
      widget->close();
  }

  QStringList opened_;
  QList<QPointer<QWidget>> shown_;
};

// The shown controls of a window's tool bars: the bar's buttons and, of a
// panel the bar holds, the controls in it (the bar's extension button aside).
inline QList<QWidget*> ToolBarControls(QWidget* window) {
  QList<QWidget*> controls;
  for (QToolBar* bar : window->findChildren<QToolBar*>()) {
    if (!bar->isVisible() || bar->window() != window) continue;
    for (QWidget* control : bar->findChildren<QWidget*>()) {
      if (!control->isVisible() || control->width() < 4 || control->height() < 4) continue;
      if (control->objectName() == QLatin1String("qt_toolbar_ext_button")) continue;
      bool leaf = true;
      for (const QWidget* inner : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        leaf = leaf && !inner->isVisible();
      if (leaf) controls << control;
    }
  }
  return controls;
}

}  // namespace screen
