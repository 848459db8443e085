#pragma once
// Census checks of what a window opens or leaves empty: a combo box's list
// against the number of items the box asks for, menus that drop a leading
// separator, picture labels with nothing to show, and the windows and menus
// a right click on a tool-bar control brings up.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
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
