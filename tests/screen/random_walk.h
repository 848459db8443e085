#pragma once
// A seeded random walk through the program's windows, as a user could make
// it: from the main window it opens one command after the other (in an
// order the seed shuffles), and in the window that comes up (or in the main
// window when none does) it does a bounded number of random actions: clicks
// on visible, enabled controls, clicks into lists, trees and tables (single
// and double), tab changes, the menus of a menu bar and the context menus of
// a right click, the keys Enter, Escape, Tab, the arrows, Delete, letters and
// digits, and text typed into boxes. Message boxes are answered with their
// default (Enter) or cancelled (Escape), file dialogs are cancelled. A
// modal window that comes up is a window like any other: the walk acts in
// it. Then it closes what is open, as a user does (Escape, the window
// manager's close), back to the main window, and opens the next command.
// Every action goes through the window system (user_steps.h) from a timer
// of its own, so that an action that opens a modal window does not stop the
// walk: the next actions run inside that window's event loop.
// The walk is bounded by its steps; each action is noted in the walk's log
// (walk_log.h).

#include "screen_test.h"
#include "user_steps.h"
#include "walk_log.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <utility>

namespace screen {

struct WalkSettings {
  std::uint32_t Seed = 1;
  // Actions in all; 0 walks one round: every command opened once.
  int Steps = 0;
  // The most actions done in one window before the walk closes it.
  int MostPerWindow = 6;
  // The commands opened in turn (their action names).
  QStringList Commands;
  // Commands the walk never runs, also not from a menu or a button: they
  // end the program.
  QSet<QString> Forbidden;
};

class RandomWalk {
 public:
  // opening: starts the program (its first windows come up inside the
  // walk, which answers them); main: the main window once there is one;
  // command: the action of a command name; reload: brings the walk's tour
  // back when a command cleared it (needsReload).
  RandomWalk(std::function<void()> opening, std::function<QWidget*()> main,
             std::function<QAction*(const QString&)> command, WalkSettings settings,
             std::function<bool()> needsReload = {}, std::function<void()> reload = {})
      : opening_(std::move(opening)),
        main_(std::move(main)),
        command_(std::move(command)),
        settings_(std::move(settings)),
        needs_reload_(std::move(needsReload)),
        reload_(std::move(reload)),
        random_(settings_.Seed) {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible()) home_ << widget;
    for (int i = 0; i < settings_.Commands.size(); ++i) order_ << i;
    Shuffle();
    QObject::connect(&tick_, &QTimer::timeout, &context_, [this] { Tick(); });
  }

  // Walks until the steps are done (or the walk failed); the event loop
  // runs meanwhile. The first actions go to what the program shows as it
  // opens (its first activation runs in this loop).
  void Run() {
    phase_ = Phase::Act;
    remaining_ = Uniform(1, std::max(1, settings_.MostPerWindow));
    tick_.start(10);
    Dispatch(QStringLiteral("the program starts"), opening_);
    while (!done_) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    tick_.stop();
  }

  QString Failure() const { return failure_; }
  int Steps() const { return steps_; }
  // The windows the walk acted in (class and name), and the windows it had to hide
  // because neither Escape nor the window manager's close closed them.
  QStringList WindowsSeen() const { return QStringList(seen_.begin(), seen_.end()); }
  QStringList Forced() const { return forced_; }

 private:
  enum class Phase { Open, Act, Close };

  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Uniform(1, 100) <= percent; }
  template <class T>
  T Pick(const QList<T>& list) {
    return list[Uniform(0, int(list.size()) - 1)];
  }
  void Shuffle() { std::shuffle(order_.begin(), order_.end(), random_); }

  static QString Describe(const QWidget* widget) {
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) text += QLatin1Char(' ') + widget->objectName();
    QString caption = widget->isWindow() ? widget->windowTitle() : QString();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) caption = button->text();
    if (!caption.isEmpty()) text += QStringLiteral(" \"") + caption.left(40) + QLatin1Char('"');
    return text;
  }

  void Note(const QString& what) {
    WalkLog::Instance().SetStep(steps_);
    WalkLog::Instance().Add(QStringLiteral("#%1 %2").arg(steps_).arg(what));
  }
  void Fail(const QString& why) {
    failure_ = why;
    done_ = true;
  }

  // Runs act from a zero timer of its own: an act that opens a modal
  // window stays inside its event loop while the walk goes on.
  void Dispatch(const QString& what, std::function<void()> act) {
    Note(what);
    in_flight_ = true;
    QTimer::singleShot(0, &context_, [this, act = std::move(act)] {
      in_flight_ = false;
      act();
    });
  }

  bool Stranger(QWidget* widget) const {
    if (!widget->isWindow() || !widget->isVisible() || qobject_cast<QMenu*>(widget)) return false;
    const Qt::WindowType type = widget->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop || type == Qt::SplashScreen) return false;
    for (const QPointer<QWidget>& known : home_)
      if (known.data() == widget) return false;
    return widget != main_();
  }

  // Notes the windows that came up since the last look, newest last.
  void Gather() {
    opened_.removeIf([](const QPointer<QWidget>& each) { return !each || !each->isVisible(); });
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (!Stranger(widget)) continue;
      bool known = false;
      for (const QPointer<QWidget>& each : std::as_const(opened_)) known = known || each.data() == widget;
      if (!known) opened_ << widget;
    }
  }

  // The window a user works in now: an open popup, the modal window, the
  // newest window, else the main window.
  QWidget* Target() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) return modal;
    if (opened_.isEmpty()) return main_();
    // Mostly the newest window; now and then one left open before, or the
    // main window behind them.
    const int choice = Uniform(1, 100);
    if (choice <= 60) return opened_.last();
    if (choice <= 90) return Pick(opened_);
    return main_();
  }

  void Tick() {
    if (in_flight_ || done_) return;
    Gather();
    switch (phase_) {
      case Phase::Open:
        return Open();
      case Phase::Act:
        return Act();
      case Phase::Close:
        return Close();
    }
  }

  void Open() {
    // The main window comes up once the program has started; after that it
    // stays.
    QWidget* main = main_();
    if (!main || !main->isVisible()) {
      if (++main_missing_ticks_ > 3000) Fail(QStringLiteral("the main window is gone"));
      return;
    }
    main_missing_ticks_ = 0;
    if (settings_.Steps > 0 && steps_ >= settings_.Steps) return Finish();
    if (needs_reload_ && reload_ && reloaded_at_ != next_ && needs_reload_()) {
      reloaded_at_ = next_;
      phase_ = Phase::Close;
      return Dispatch(QStringLiteral("main window: the tour opened again"), reload_);
    }
    if (next_ >= order_.size()) {
      if (settings_.Steps <= 0 || order_.isEmpty()) return Finish();
      Shuffle();
      next_ = 0;
    }
    const QString name = settings_.Commands[order_[next_++]];
    QAction* action = command_(name);
    if (!action || !action->isEnabled() || settings_.Forbidden.contains(name)) {
      Note(QStringLiteral("command %1 is not offered now").arg(name));
      return;
    }
    remaining_ = Uniform(1, std::max(1, settings_.MostPerWindow));
    wait_ticks_ = 0;
    phase_ = Phase::Act;
    ++steps_;
    QPointer<QAction> guard(action);
    Dispatch(QStringLiteral("command %1 \"%2\"").arg(name, action->text()), [guard] {
      if (guard) guard->trigger();
    });
  }

  void Act() {
    if (remaining_ <= 0) {
      // Now and then the windows without a modal loop stay open while the
      // next command runs (a few at most): a command that changes the tour
      // under an open window is a way a user goes.
      if (!QApplication::activePopupWidget() && !QApplication::activeModalWidget() && opened_.size() < 4 &&
          Chance(35)) {
        if (!opened_.isEmpty()) Note(QStringLiteral("%1 windows stay open").arg(opened_.size()));
        phase_ = Phase::Open;
        return;
      }
      phase_ = Phase::Close;
      close_ticks_ = 0;
      attempts_.clear();
      return;
    }
    QWidget* target = Target();
    if (!target) return;
    // A window just shown is waited for until the screen shows it (a
    // bounded number of looks).
    if (!Exposed(target) && ++wait_ticks_ < 500) return;
    wait_ticks_ = 0;
    --remaining_;
    ++steps_;
    seen_.insert(QString::fromLatin1(target->metaObject()->className()) + QLatin1Char(' ') + target->objectName());
    ActIn(target);
  }

  // The walk ends with every window it opened closed again.
  void Finish() {
    if (!opened_.isEmpty()) {
      finishing_ = true;
      phase_ = Phase::Close;
      close_ticks_ = 0;
      attempts_.clear();
      return;
    }
    done_ = true;
  }

  void Close() {
    QWidget* top = QApplication::activePopupWidget();
    if (!top) top = QApplication::activeModalWidget();
    if (top && !top->isVisible()) top = nullptr;
    if (!top && !opened_.isEmpty()) top = opened_.last();
    if (!top) {
      phase_ = Phase::Open;
      if (finishing_) done_ = true;
      return;
    }
    if (++close_ticks_ > 4000) {
      QStringList open;
      for (const QPointer<QWidget>& each : std::as_const(opened_))
        if (each) open << Describe(each);
      return Fail(QStringLiteral("windows that do not close: ") + open.join(QStringLiteral(", ")));
    }
    int& tried = attempts_[top];
    const int attempt = tried++;
    // Each way gets a few looks to take effect before the next is tried.
    if (attempt % 8 != 0) return;
    QPointer<QWidget> window(top);
    const QString name = Describe(top);
    switch (attempt / 8) {
      case 0:
        return Dispatch(QStringLiteral("close %1: Escape").arg(name), [window] {
          KeyClick(window, Qt::Key_Escape, QStringLiteral("\x1b"), Qt::NoModifier);
        });
      case 1:
        if (top->windowType() == Qt::Popup) return;
        return Dispatch(QStringLiteral("close %1: the window manager's close").arg(name), [window] {
          if (window) WindowManagerClose(window);
        });
      case 2:
        return Dispatch(QStringLiteral("close %1: closed").arg(name), [window] {
          if (auto* dialog = qobject_cast<QDialog*>(window.data()))
            dialog->reject();
          else if (window)
            window->close();
        });
      default:
        forced_ << name;
        return Dispatch(QStringLiteral("close %1: hidden").arg(name), [window] {
          if (window) window->hide();
        });
    }
  }

  // ---- The user's actions -------------------------------------------------

  bool Allowed(const QAction* action) const {
    return action && action->isVisible() && action->isEnabled() && !action->isSeparator() &&
           !settings_.Forbidden.contains(action->objectName());
  }

  // The controls a user can reach in the window: shown, enabled, not
  // covered whole, and not one that would end the program.
  QList<QWidget*> Controls(QWidget* window) const {
    QList<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
      if (widget->window() != window || !widget->isVisible() || !widget->isEnabled()) continue;
      if (widget->width() < 3 || widget->height() < 3 || widget->visibleRegion().isEmpty()) continue;
      if (settings_.Forbidden.contains(widget->objectName())) continue;
      if (auto* tool = qobject_cast<QToolButton*>(widget);
          tool && tool->defaultAction() && !Allowed(tool->defaultAction()))
        continue;
      const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
                           qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                           qobject_cast<QTabBar*>(widget) || qobject_cast<QMenuBar*>(widget);
      const bool leaf = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
      if (control || leaf) controls << widget;
    }
    return controls;
  }

  QPoint SomewhereIn(QWidget* widget) {
    const QRect shown = widget->visibleRegion().boundingRect() & widget->rect();
    if (shown.isEmpty()) return widget->rect().center();
    return QPoint(Uniform(shown.left(), shown.right()), Uniform(shown.top(), shown.bottom()));
  }

  // A mouse click (or double click) at pos of widget through the window
  // system; nothing more once the window went away.
  static void Click(QPointer<QWidget> widget, QPoint pos, Qt::MouseButton button, bool twice) {
    if (!widget) return;
    QPointer<QWindow> handle = widget->window()->windowHandle();
    if (!handle) return;
    const QPoint at = widget->mapTo(widget->window(), pos);
    if (twice) {
      QTest::mouseDClick(handle, button, Qt::NoModifier, at);
      return;
    }
    QTest::mousePress(handle, button, Qt::NoModifier, at);
    if (handle) QTest::mouseRelease(handle, button, Qt::NoModifier, at);
  }

  // A drag with the left button from one point of widget to another (a
  // zoom on a chart, a selection in a list), through the window system.
  void Drag(QWidget* widget) {
    QPointer<QWidget> guard(widget);
    const QPoint from = SomewhereIn(widget);
    const QPoint to = SomewhereIn(widget);
    Dispatch(QStringLiteral("%1: drag on %2 from %3,%4 to %5,%6")
                 .arg(Describe(widget->window()), Describe(widget))
                 .arg(from.x())
                 .arg(from.y())
                 .arg(to.x())
                 .arg(to.y()),
             [guard, from, to] {
               if (!guard || !guard->window()->windowHandle()) return;
               QPointer<QWindow> handle = guard->window()->windowHandle();
               const QPoint start = guard->mapTo(guard->window(), from);
               const QPoint end = guard->mapTo(guard->window(), to);
               QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
               for (int step = 1; step <= 4 && handle; ++step)
                 QTest::mouseMove(handle, start + (end - start) * step / 4);
               if (handle) QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, end);
             });
  }

  void ClickAt(QWidget* widget, QPoint pos, Qt::MouseButton button, bool twice, const QString& what) {
    QPointer<QWidget> guard(widget);
    Dispatch(QStringLiteral("%1: %2 %3 at %4,%5")
                 .arg(Describe(widget->window()), what, Describe(widget))
                 .arg(pos.x())
                 .arg(pos.y()),
             [guard, pos, button, twice] { Click(guard, pos, button, twice); });
  }

  void Key(QWidget* window, Qt::Key key, const QString& text, const QString& what,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QPointer<QWidget> guard(window);
    Dispatch(QStringLiteral("%1: key %2").arg(Describe(window), what),
             [guard, key, text, modifiers] { KeyClick(guard, key, text, modifiers); });
  }

  // A key pressed and released with its modifiers through the window system,
  // one event at a time, each to the native window the widget has by then:
  // handling one may give the window a new one (the map view's web map), and
  // a whole click sent to the old window would reach a freed one.
  static void KeyClick(const QPointer<QWidget>& window, Qt::Key key, const QString& text,
                       Qt::KeyboardModifiers modifiers) {
    struct Held {
      Qt::KeyboardModifier Modifier;
      Qt::Key Key;
    };
    static const Held held[] = {{Qt::ShiftModifier, Qt::Key_Shift},
                                {Qt::ControlModifier, Qt::Key_Control},
                                {Qt::AltModifier, Qt::Key_Alt},
                                {Qt::MetaModifier, Qt::Key_Meta}};
    const auto send = [&window](bool press, Qt::Key code, Qt::KeyboardModifiers state, const QString& chars) {
      QWindow* handle = window ? window->window()->windowHandle() : nullptr;
      if (!handle) return false;
      QTest::simulateEvent(handle, press, code, state, chars, false);
      return true;
    };
    Qt::KeyboardModifiers state;
    for (const Held& each : held) {
      if (!modifiers.testFlag(each.Modifier)) continue;
      if (!send(true, each.Key, state, QString())) return;
      state |= each.Modifier;
    }
    if (!send(true, key, modifiers, text) || !send(false, key, modifiers, text)) return;
    for (auto each = std::rbegin(held); each != std::rend(held); ++each) {
      if (!modifiers.testFlag(each->Modifier)) continue;
      if (!send(false, each->Key, state, QString())) return;
      state &= ~each->Modifier;
    }
  }

  void RandomKey(QWidget* window) {
    struct Named {
      Qt::Key key;
      const char* name;
    };
    static const Named keys[] = {{Qt::Key_Return, "Enter"},     {Qt::Key_Escape, "Escape"}, {Qt::Key_Tab, "Tab"},
                                 {Qt::Key_Backtab, "Backtab"},  {Qt::Key_Up, "Up"},         {Qt::Key_Down, "Down"},
                                 {Qt::Key_Left, "Left"},        {Qt::Key_Right, "Right"},   {Qt::Key_Delete, "Delete"},
                                 {Qt::Key_Space, "Space"},      {Qt::Key_Home, "Home"},     {Qt::Key_End, "End"},
                                 {Qt::Key_PageDown, "PageDown"}};
    // The function keys and Ctrl with a letter: the program's shortcuts, and
    // the boxes' copy, paste and undo. Ctrl+X ends the program.
    if (Chance(15)) {
      if (Chance(40)) {
        const int number = Uniform(1, 12);
        return Key(window, Qt::Key(Qt::Key_F1 + number - 1), QString(), QStringLiteral("F%1").arg(number));
      }
      int letter = Uniform(0, 24);
      if (letter >= 'x' - 'a') ++letter;
      return Key(window, Qt::Key(Qt::Key_A + letter), QString(), QStringLiteral("Ctrl+%1").arg(QChar(u'A' + letter)),
                 Qt::ControlModifier);
    }
    const int choice = Uniform(0, int(std::size(keys)) + 9);
    if (choice < int(std::size(keys))) {
      // Escape ends most windows at once: less often than the others.
      if (keys[choice].key == Qt::Key_Escape && !Chance(40)) return RandomKey(window);
      const QString text = keys[choice].key == Qt::Key_Return  ? QStringLiteral("\r")
                           : keys[choice].key == Qt::Key_Space ? QStringLiteral(" ")
                           : keys[choice].key == Qt::Key_Tab   ? QStringLiteral("\t")
                                                               : QString();
      return Key(window, keys[choice].key, text, QString::fromLatin1(keys[choice].name));
    }
    const QChar letter = Chance(50) ? QChar(u'a' + Uniform(0, 25)) : QChar(u'0' + Uniform(0, 9));
    const Qt::Key key =
        letter.isDigit() ? Qt::Key(Qt::Key_0 + letter.digitValue()) : Qt::Key(Qt::Key_A + (letter.unicode() - u'a'));
    Key(window, key, QString(letter), QString(letter));
  }

  // Text typed into a box the user clicked first.
  void Type(QWidget* box) {
    static const QString kLetters = QStringLiteral("0123456789abcxyzäöüß-.,:/ ");
    QString text;
    for (int n = Uniform(1, 8); n > 0; --n) text += kLetters[Uniform(0, int(kLetters.size()) - 1)];
    QPointer<QWidget> guard(box);
    const QPoint pos = SomewhereIn(box);
    Dispatch(QStringLiteral("%1: type \"%2\" into %3").arg(Describe(box->window()), text, Describe(box)),
             [guard, pos, text] {
               Click(guard, pos, Qt::LeftButton, false);
               for (const QChar ch : text) {
                 if (!guard) return;
                 const Qt::Key key = ch.isDigit()                         ? Qt::Key(Qt::Key_0 + ch.digitValue())
                                     : ch.isLower() && ch.unicode() < 128 ? Qt::Key(Qt::Key_A + (ch.unicode() - u'a'))
                                                                          : Qt::Key_unknown;
                 KeyClick(guard, key, QString(ch), Qt::NoModifier);
               }
             });
  }

  void InMenu(QMenu* menu) {
    QList<QAction*> choices;
    for (QAction* action : menu->actions())
      if (Allowed(action) && !menu->actionGeometry(action).isEmpty()) choices << action;
    if (choices.isEmpty() || Chance(12)) return Key(menu, Qt::Key_Escape, QString(), QStringLiteral("Escape"));
    QAction* action = Pick(choices);
    ClickAt(menu, menu->actionGeometry(action).center(), Qt::LeftButton, false,
            QStringLiteral("menu item \"%1\" (%2) of").arg(action->text(), action->objectName()));
  }

  void InPopup(QWidget* popup) {
    if (auto* menu = qobject_cast<QMenu*>(popup)) return InMenu(menu);
    // A combo box's list, a calendar, a completer: keys or a click.
    const int choice = Uniform(1, 10);
    if (choice <= 5) {
      const int downs = Uniform(0, 4);
      QPointer<QWidget> guard(popup);
      return Dispatch(QStringLiteral("%1: Down %2 times, Enter").arg(Describe(popup)).arg(downs), [guard, downs] {
        for (int i = 0; i < downs && guard; ++i) KeyClick(guard, Qt::Key_Down, QString(), Qt::NoModifier);
        KeyClick(guard, Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
      });
    }
    const QList<QWidget*> controls = Controls(popup);
    if (choice <= 8 && !controls.isEmpty()) {
      QWidget* control = Pick(controls);
      return ClickAt(control, SomewhereIn(control), Qt::LeftButton, false, QStringLiteral("click"));
    }
    Key(popup, Qt::Key_Escape, QString(), QStringLiteral("Escape"));
  }

  void ActIn(QWidget* window) {
    if (window->windowType() == Qt::Popup) return InPopup(window);
    // File dialogs are cancelled: the walk opens and saves no file of the
    // user's choosing.
    if (auto* files = qobject_cast<QFileDialog*>(window)) {
      QPointer<QFileDialog> guard(files);
      return Dispatch(QStringLiteral("%1: cancelled").arg(Describe(window)), [guard] {
        if (guard) guard->reject();
      });
    }
    // A message box gets its default button or its cancel.
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
      const bool yes = Chance(50);
      return Key(box, yes ? Qt::Key_Return : Qt::Key_Escape, yes ? QStringLiteral("\r") : QString(),
                 QStringLiteral("%1 on \"%2\"").arg(yes ? "Enter" : "Escape", box->text().left(60)));
    }
    const QList<QWidget*> controls = Controls(window);
    QList<QWidget*> views, tabs, boxes, bars;
    for (QWidget* control : controls) {
      if (auto* view = qobject_cast<QAbstractItemView*>(control->parentWidget());
          view && view->viewport() == control && view->model() && view->model()->rowCount(view->rootIndex()) > 0)
        views << control;
      else if (qobject_cast<QTabBar*>(control) && static_cast<QTabBar*>(control)->count() > 1)
        tabs << control;
      else if (qobject_cast<QMenuBar*>(control))
        bars << control;
      if ((qobject_cast<QLineEdit*>(control) && !static_cast<QLineEdit*>(control)->isReadOnly()) ||
          qobject_cast<QAbstractSpinBox*>(control) ||
          (qobject_cast<QPlainTextEdit*>(control->parentWidget()) &&
           !static_cast<QPlainTextEdit*>(control->parentWidget())->isReadOnly()) ||
          (qobject_cast<QTextEdit*>(control->parentWidget()) &&
           !static_cast<QTextEdit*>(control->parentWidget())->isReadOnly()))
        boxes << control;
    }
    const int choice = Uniform(1, 100);
    if (choice <= 30 && !controls.isEmpty()) {
      QWidget* control = Pick(controls);
      const bool button = qobject_cast<QAbstractButton*>(control);
      return ClickAt(control, button ? control->rect().center() : SomewhereIn(control), Qt::LeftButton, false,
                     QStringLiteral("click"));
    }
    if (choice <= 45 && !views.isEmpty()) {
      QWidget* viewport = Pick(views);
      auto* view = static_cast<QAbstractItemView*>(viewport->parentWidget());
      // A point on an item, when a few looks find one.
      QPoint pos = SomewhereIn(viewport);
      for (int look = 0; look < 8 && !view->indexAt(pos).isValid(); ++look) pos = SomewhereIn(viewport);
      const bool twice = Chance(25);
      return ClickAt(viewport, pos, Qt::LeftButton, twice,
                     QString::fromLatin1(twice ? "double click on item \"%1\" in" : "click on item \"%1\" in")
                         .arg(view->indexAt(pos).data().toString().left(30)));
    }
    if (choice <= 52 && !tabs.isEmpty()) {
      auto* bar = static_cast<QTabBar*>(Pick(tabs));
      const int tab = Uniform(0, bar->count() - 1);
      if (bar->isTabEnabled(tab) && bar->isTabVisible(tab) && !bar->tabRect(tab).isEmpty())
        return ClickAt(bar, bar->tabRect(tab).center(), Qt::LeftButton, false,
                       QStringLiteral("tab \"%1\" of").arg(bar->tabText(tab)));
    }
    if (choice <= 57 && !bars.isEmpty()) {
      auto* bar = static_cast<QMenuBar*>(Pick(bars));
      QList<QAction*> menus;
      for (QAction* action : bar->actions())
        if (Allowed(action) && !bar->actionGeometry(action).isEmpty()) menus << action;
      if (!menus.isEmpty()) {
        QAction* menu = Pick(menus);
        return ClickAt(bar, bar->actionGeometry(menu).center(), Qt::LeftButton, false,
                       QStringLiteral("menu \"%1\" of").arg(menu->text()));
      }
    }
    if (choice <= 67 && !boxes.isEmpty()) return Type(Pick(boxes));
    if (choice <= 72 && !controls.isEmpty()) {
      QWidget* control = Pick(controls);
      return ClickAt(control, SomewhereIn(control), Qt::RightButton, false, QStringLiteral("right click"));
    }
    if (choice <= 77 && !controls.isEmpty()) return Drag(Pick(controls));
    RandomKey(window);
  }

  std::function<void()> opening_;
  std::function<QWidget*()> main_;
  std::function<QAction*(const QString&)> command_;
  WalkSettings settings_;
  std::function<bool()> needs_reload_;
  std::function<void()> reload_;
  std::mt19937 random_;

  QObject context_;
  QTimer tick_;
  QList<QPointer<QWidget>> home_;
  QList<QPointer<QWidget>> opened_;
  QList<int> order_;
  qsizetype next_ = 0;
  qsizetype reloaded_at_ = -1;
  Phase phase_ = Phase::Open;
  int remaining_ = 0;
  int wait_ticks_ = 0;
  int close_ticks_ = 0;
  int main_missing_ticks_ = 0;
  QHash<QWidget*, int> attempts_;
  int steps_ = 0;
  bool in_flight_ = false;
  bool finishing_ = false;
  bool done_ = false;
  QString failure_;
  QSet<QString> seen_;
  QStringList forced_;
};

}  // namespace screen
