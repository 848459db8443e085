#include "widgets/drop_down_menu.h"

#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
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

// While the menu shows, the keyboard is the menu's too: a key that reaches
// the button's window meanwhile was not typed into it (the web map hands the
// keys it does not use back to its window, late). Return among them clicked
// the focused button of a dialog, and a push button then ran its menu a
// second time inside its first run: the first run, and with it the window's
// own loop, never ended. The window takes no keys until the menu closed.
class NoKeysUnderTheMenu : public QObject {
 public:
  static constexpr const char* kName = "noKeysUnderTheMenu";

  explicit NoKeysUnderTheMenu(QAbstractButton* button) : QObject(button), button_(button) {
    setObjectName(QLatin1String(kName));
  }

  void MenuShown() {
    MenuHidden();
    window_ = button_->window();
    window_->installEventFilter(this);
  }
  void MenuHidden() {
    if (window_) window_->removeEventFilter(this);
    window_ = nullptr;
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
        return true;
      default:
        return false;
    }
  }

 private:
  QAbstractButton* button_;
  QPointer<QWidget> window_;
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
  // Once a button, however often its menu changes.
  auto* keys = static_cast<NoKeysUnderTheMenu*>(
      button->findChild<QObject*>(QLatin1String(NoKeysUnderTheMenu::kName), Qt::FindDirectChildrenOnly));
  if (!keys) {
    keys = new NoKeysUnderTheMenu(button);
    button->installEventFilter(new OneMenuAPress(button));
  }
  if (!menu) return;
  QObject::connect(menu, &QMenu::aboutToShow, keys, &NoKeysUnderTheMenu::MenuShown, Qt::UniqueConnection);
  QObject::connect(menu, &QMenu::aboutToHide, keys, &NoKeysUnderTheMenu::MenuHidden, Qt::UniqueConnection);
}

void KeepMenuBarExtensionToOneMenuAPress(QMenuBar* bar) {
  if (!bar) return;
  auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
  if (!extension || extension->findChild<OneMenuAPress*>(QString(), Qt::FindDirectChildrenOnly)) return;
  extension->installEventFilter(new OneMenuAPress(extension));
}
