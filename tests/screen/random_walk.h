#pragma once
// A seeded random walk through the program's windows, as a user could make
// it: from the main window it opens one command after the other (in an
// order the seed shuffles), and in the window that comes up (or in the main
// window when none does) it does a bounded number of random actions: clicks
// on visible, enabled controls, clicks into lists, trees and tables (single
// and double), tab changes, the menus of a menu bar and the context menus of
// a right click, the keys Enter, Escape, Tab, the arrows, Delete, letters and
// digits, Alt with a letter, Shift+Ctrl with a letter or a function key, text
// typed into boxes, the mouse wheel, a window resized, and files of the
// corpus dropped on a window that takes drops. Message boxes are answered
// by Enter, Escape or a click on any of their buttons; a file dialog now and
// then gets a real file of the corpus (an open dialog), a new name in the
// walk's folder (a save dialog) or the corpus folder (a folder dialog), else
// it is cancelled. A modal window that comes up is a window like any other:
// the walk acts in it, and each window a command's window opens in turn
// gets actions of its own (a lesson of the assistant followed to its end, a
// page of the tour database, the point editor), now and then a forward
// button ("Weiter", "OK", "Importieren") before others. Then it closes what
// is open, as a user does (Escape, the window manager's close), back to the
// main window, and opens the next command.
// The walk fails where a user would be stuck: when no window takes a click
// or a key any more while windows are shown (many actions in a row reach
// none), and when its windows are all closed while a modal loop still runs
// under a hidden window.
// Every action goes through the window system (user_steps.h) from a timer
// of its own, so that an action that opens a modal window does not stop the
// walk: the next actions run inside that window's event loop.
// The walk is bounded by its steps; each action is noted in the walk's log
// (walk_log.h).

#include "call_stack.h"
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
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMap>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTabBar>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdint>
#include <cstdio>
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
  // Files a user has (a copy of the corpus of real recordings): chosen in
  // open dialogs and dropped on windows. Empty: every file dialog is
  // cancelled and nothing is dropped.
  QString FileFolder;
  // Where save dialogs get their new names (empty: they are cancelled).
  QString SaveFolder;
  // The most windows a command's window opens in turn that get actions of
  // their own (each up to MostPerWindow).
  int MostFollowed = 6;
  // Actions in a row that reach no window while windows are shown before
  // the walk counts the program as hung for a user.
  int MostUnanswered = 100;
  // Looks (10 ms apart at least) that a modal loop may still run after the
  // walk's windows are all gone, before the walk fails.
  int MostLooksNested = 3000;
};

// Counts the clicks and keys that reach a window: the window system drops
// those for a window a modal window blocks before any window sees them.
class InputWatch : public QObject {
 public:
  InputWatch() { qApp->installEventFilter(this); }
  ~InputWatch() override { qApp->removeEventFilter(this); }
  unsigned Delivered() const { return delivered_; }

  // The input events the walk sent through the window system.
  static unsigned& Sent() {
    static unsigned sent = 0;
    return sent;
  }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (event->spontaneous() && receiver->isWindowType()) ++delivered_;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  unsigned delivered_ = 0;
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
    if (!settings_.FileFolder.isEmpty()) {
      QDirIterator files(settings_.FileFolder, QDir::Files, QDirIterator::Subdirectories);
      while (files.hasNext()) files_ << files.next();
      files_.sort();
    }
    QObject::connect(&tick_, &QTimer::timeout, &context_, [this] { Tick(); });
  }

  // Walks until the steps are done (or the walk failed); the event loop
  // runs meanwhile. The first actions go to what the program shows as it
  // opens (its first activation runs in this loop).
  void Run() {
    phase_ = Phase::Act;
    remaining_ = Uniform(1, std::max(1, settings_.MostPerWindow));
    base_level_ = QThread::currentThread()->loopLevel();
    tick_.start(10);
    Dispatch(QStringLiteral("the program starts"), opening_);
    while (!done_) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    tick_.stop();
  }

  QString Failure() const { return failure_; }
  int Steps() const { return steps_; }
  // What the walk did of the ways a user has beyond clicks and keys: files
  // chosen, saved, dropped; questions answered by a click; wheel turns;
  // resizes; windows followed.
  QString Tally() const {
    QStringList parts;
    for (auto it = tally_.begin(); it != tally_.end(); ++it)
      parts << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
    parts << QStringLiteral("at most %1 actions in a row reached no window").arg(longest_unanswered_);
    return parts.join(QStringLiteral(", "));
  }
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
    // A menu without a name of its own (a box's or a scroll bar's own menu)
    // is known by its first items and by the widget it belongs to.
    if (auto* menu = qobject_cast<const QMenu*>(widget); menu && menu->objectName().isEmpty()) {
      QStringList items;
      for (QAction* action : menu->actions())
        if (!action->isSeparator() && items.size() < 3) items << action->text().section(QLatin1Char('\t'), 0, 0);
      text += QStringLiteral(" [%1]").arg(items.join(QStringLiteral(", ")));
      if (const QWidget* owner = menu->parentWidget())
        text += QStringLiteral(" of %1 %2").arg(QString::fromLatin1(owner->metaObject()->className()), owner->objectName());
    }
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
  void Count(const char* what) { ++tally_[QLatin1String(what)]; }

  // The windows shown, for a failure's text.
  static QString ShownWindows() {
    QStringList shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && widget->windowType() != Qt::ToolTip) shown << Describe(widget);
    QString text = shown.join(QStringLiteral(", "));
    if (QWidget* modal = QApplication::activeModalWidget())
      text += QStringLiteral("; modal widget: ") + Describe(modal);
    if (QWindow* modal = QGuiApplication::modalWindow())
      text += QStringLiteral("; modal window: %1 \"%2\"").arg(modal->objectName(), modal->title());
    return text;
  }

  // The modal windows that are hidden while their loop may still run.
  static QList<QDialog*> HiddenDialogs() {
    QList<QDialog*> hidden;
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isWindow() && !dialog->isVisible())
        hidden << dialog;
    return hidden;
  }
  bool Nested() const { return QThread::currentThread()->loopLevel() > base_level_; }

  // After a failure inside a modal loop: ends the loops the walk is in (each
  // hidden dialog finished, each shown window closed), so that the test can
  // report; a loop that never ends is a hang.
  void Unwind() {
    if (!Nested()) return;
    if (++unwind_ticks_ % 100 != 1) return;
    if (unwind_ticks_ > 6000) {
      WalkLog::Instance().Add(QStringLiteral("failure: ") + failure_);
      WalkLog::Instance().Dump("the random walk failed inside a modal loop that does not end");
      std::abort();
    }
    for (QDialog* dialog : HiddenDialogs()) dialog->done(QDialog::Rejected);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (!widget->isVisible() || widget == main_()) continue;
      if (auto* dialog = qobject_cast<QDialog*>(widget))
        dialog->reject();
      else if (!Stranger(widget))
        continue;
      else
        widget->close();
    }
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

  // Notes the windows that came up since the last look, newest last;
  // returns how many came up.
  int Gather() {
    opened_.removeIf([](const QPointer<QWidget>& each) { return !each || !each->isVisible(); });
    int fresh = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (!Stranger(widget)) continue;
      bool known = false;
      for (const QPointer<QWidget>& each : std::as_const(opened_)) known = known || each.data() == widget;
      if (!known) {
        opened_ << widget;
        ++fresh;
      }
    }
    return fresh;
  }

  // A user who gets no answer to many clicks and keys in a row while windows
  // are shown sees a program that hangs.
  void WatchInput() {
    const unsigned sent = InputWatch::Sent();
    if (sent == sent_seen_) return;
    sent_seen_ = sent;
    const unsigned delivered = watch_.Delivered();
    if (delivered != delivered_seen_) {
      delivered_seen_ = delivered;
      unanswered_ = 0;
      return;
    }
    ++unanswered_;
    longest_unanswered_ = std::max(longest_unanswered_, unanswered_);
    if (unanswered_ < settings_.MostUnanswered) return;
    Fail(QStringLiteral("no window takes a click or a key: %1 actions in a row reached none, while shown: %2")
             .arg(unanswered_)
             .arg(ShownWindows()));
  }

  // A modal loop that still runs when the walk's windows are all gone runs
  // under a hidden window: the next commands would all run inside it.
  bool LoopUnderHiddenWindow() {
    if (!Nested() || QApplication::activePopupWidget() ||
        (QApplication::activeModalWidget() && QApplication::activeModalWidget()->isVisible()) || !opened_.isEmpty()) {
      nested_looks_ = 0;
      return false;
    }
    ++nested_looks_;
    // The loop may be one the main window runs and shows (a ride drawn in
    // its chart while the ride's track window was closed): a user ends it
    // there with Escape, as he ends any work the program does.
    if ((nested_looks_ == settings_.MostLooksNested / 4 || nested_looks_ == settings_.MostLooksNested / 2) &&
        main_() && main_()->isVisible())
      Key(main_(), Qt::Key_Escape, QString(), QStringLiteral("Escape to end what the main window runs"));
    if (nested_looks_ < settings_.MostLooksNested) return true;
    QStringList hidden;
    for (QDialog* dialog : HiddenDialogs())
      if (dialog->isModal() || dialog->windowModality() != Qt::NonModal) hidden << Describe(dialog);
    Fail(QStringLiteral("the walk's windows are closed, yet %1 modal loop(s) still run under a hidden window "
                        "(hidden modal windows: %2)%3")
             .arg(QThread::currentThread()->loopLevel() - base_level_)
             .arg(hidden.isEmpty() ? QStringLiteral("none") : hidden.join(QStringLiteral(", ")))
             .arg(forced_.isEmpty() ? QString()
                                    : QStringLiteral("; hidden by the walk, as neither Escape, the window manager's "
                                                     "close, its own button nor reject() closed them: ") +
                                          forced_.join(QStringLiteral(", "))) +
         // This look runs inside the loop: the calls below it say who started it.
         QStringLiteral("\n  the calls that run the loop, innermost first:\n") + CallStackHere().join(QLatin1Char('\n')));
    // The walk's log keeps a line of each entry only: the calls go out whole.
    std::fprintf(stderr, "%s\n", failure_.toLocal8Bit().constData());
    return true;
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
    if (done_) return Unwind();
    if (in_flight_) return;
    WatchInput();
    if (done_) return;
    // A window the command's window opened in turn gets actions of its own
    // (the command's own first window has its actions already).
    for (int fresh = Gather(); fresh > 0 && phase_ == Phase::Act; --fresh) {
      if (++followed_ <= 0 || followed_ > settings_.MostFollowed) continue;
      remaining_ += Uniform(1, std::max(1, settings_.MostPerWindow));
      Count("windows followed");
    }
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
    if (LoopUnderHiddenWindow()) return;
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
    // The first window to come up is the command's own.
    followed_ = -1;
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
    if (LoopUnderHiddenWindow()) return;
    done_ = true;
  }

  void Close() {
    QWidget* top = QApplication::activePopupWidget();
    if (!top) top = QApplication::activeModalWidget();
    if (top && !top->isVisible()) top = nullptr;
    if (!top && !opened_.isEmpty()) top = opened_.last();
    if (!top) {
      phase_ = Phase::Open;
      if (finishing_) Finish();
      return;
    }
    if (++close_ticks_ > 4000) {
      QStringList open;
      for (const QPointer<QWidget>& each : std::as_const(opened_))
        if (each) open << Describe(each);
      return Fail(QStringLiteral("windows that do not close: ") + open.join(QStringLiteral(", ")));
    }
    // A window held busy (the map view while its map is prepared for a
    // print) is waited for, as a user waits: it takes nothing meanwhile.
    if (!top->isEnabled()) return;
    int& tried = attempts_[top];
    const int attempt = tried++;
    // Each way gets a few looks to take effect before the next is tried.
    if (attempt % 8 != 0) return;
    QPointer<QWidget> window(top);
    const QString name = Describe(top);
    switch (attempt / 8) {
      case 0:
        escape_sent_ = InputWatch::Sent();
        escape_delivered_ = watch_.Delivered();
        return Dispatch(QStringLiteral("close %1: Escape").arg(name), [window] {
          KeyClick(window, Qt::Key_Escape, QStringLiteral("\x1b"), Qt::NoModifier);
        });
      case 1:
        if (top->windowType() == Qt::Popup) return;
        return Dispatch(QStringLiteral("close %1: the window manager's close").arg(name), [window] {
          if (window) WindowManagerClose(window);
        });
      case 2:
        // A user has no other way: a window whose Escape reached no window
        // (the window system dropped it) and that the window manager's
        // close did not end is a window the user cannot leave.
        if (InputWatch::Sent() > escape_sent_ && watch_.Delivered() == escape_delivered_)
          return Fail(QStringLiteral("%1 takes no input: its Escape reached no window and the window manager's "
                                     "close did not close it, while shown: %2")
                          .arg(name, ShownWindows()));
        // Then the window's own button that closes it, as a user clicks it.
        if (QPushButton* button = ClosingButton(top))
          return ClickAt(button, button->rect().center(), Qt::LeftButton, false,
                         QStringLiteral("close %1: its button").arg(name));
        return;
      case 3:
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

  // The button that closes a window without taking anything over ("Abbruch",
  // "Schließen"), else the one that takes it over and closes ("OK", "Fertig").
  static QPushButton* ClosingButton(QWidget* window) {
    static const char* const kClosing[] = {"abbruch", "abbrechen", "schließen", "cancel", "close", "ok", "fertig"};
    for (const char* word : kClosing)
      for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->window() == window && button->isVisible() && button->isEnabled() &&
            button->text().remove(QLatin1Char('&')).trimmed().toLower().startsWith(QString::fromUtf8(word)))
          return button;
    return nullptr;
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
    // A point outside the window (a control of a window made smaller, a menu
    // past the bar's end) is nothing a user can click.
    if (!widget->window()->rect().contains(at)) return;
    ++InputWatch::Sent();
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
               const QRect inside = guard->window()->rect();
               if (!inside.contains(start) || !inside.contains(end)) return;
               ++InputWatch::Sent();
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
      ++InputWatch::Sent();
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
    // Alt with a letter (a menu of the menu bar, a button's or a label's
    // mnemonic) and Shift+Ctrl with a letter or a function key (the
    // program's shortcuts).
    if (Chance(12)) {
      const bool alt = Chance(50);
      const Qt::KeyboardModifiers modifiers = alt ? Qt::KeyboardModifiers(Qt::AltModifier)
                                                  : Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier);
      const bool function = !alt && Chance(25);
      const Qt::Key key = function ? Qt::Key(Qt::Key_F1 + Uniform(0, 11)) : Qt::Key(Qt::Key_A + Uniform(0, 25));
      if (EndsProgram(key, modifiers)) return RandomKey(window);
      const QString name = QKeySequence(QKeyCombination(modifiers, key)).toString();
      return Key(window, key, function ? QString() : QString(QChar(u'a' + (key - Qt::Key_A))), name, modifiers);
    }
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

  // A key the forbidden commands have as their shortcut.
  bool EndsProgram(Qt::Key key, Qt::KeyboardModifiers modifiers) const {
    const QKeySequence pressed(QKeyCombination(modifiers, key));
    for (const QString& name : settings_.Forbidden)
      if (const QAction* action = main_() ? command_(name) : nullptr)
        for (const QKeySequence& shortcut : action->shortcuts())
          if (shortcut.matches(pressed) == QKeySequence::ExactMatch) return true;
    return false;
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

  // The patterns of a file dialog's name filter ("GPS (*.gpx *.GPX)").
  static QList<QRegularExpression> Patterns(const QString& filter) {
    static const QRegularExpression group(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch match = group.match(filter);
    const QString list = match.hasMatch() ? match.captured(1) : filter;
    QList<QRegularExpression> patterns;
    for (const QString& pattern : list.split(QLatin1Char(' '), Qt::SkipEmptyParts))
      patterns << QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                     QRegularExpression::CaseInsensitiveOption);
    return patterns;
  }

  // The walk's files one of a dialog's filters shows, with that filter.
  QPair<QString, QStringList> ChoosableFiles(const QFileDialog& dialog) const {
    QStringList filters = dialog.nameFilters();
    filters.removeAll(dialog.selectedNameFilter());
    filters.prepend(dialog.selectedNameFilter());
    for (const QString& filter : filters) {
      const QList<QRegularExpression> patterns = Patterns(filter);
      QStringList matching;
      for (const QString& file : files_) {
        const QString name = QFileInfo(file).fileName();
        for (const QRegularExpression& pattern : patterns)
          if (pattern.match(name).hasMatch()) {
            matching << file;
            break;
          }
      }
      if (!matching.isEmpty()) return {filter, matching};
    }
    return {};
  }

  // A file dialog: now and then a real file of the walk's own (an open
  // dialog), a new name in the walk's folder (a save dialog) or the folder
  // of its files (a folder dialog), typed into the name box and taken with
  // Enter; else cancelled.
  void InFileDialog(QFileDialog* dialog) {
    QPointer<QFileDialog> guard(dialog);
    QString path, filter;
    if (dialog->fileMode() == QFileDialog::Directory) {
      if (!settings_.FileFolder.isEmpty() && Chance(35)) path = settings_.FileFolder;
    } else if (dialog->acceptMode() == QFileDialog::AcceptSave) {
      if (!settings_.SaveFolder.isEmpty() && Chance(35)) {
        QString suffix = dialog->defaultSuffix();
        if (suffix.isEmpty()) {
          static const QRegularExpression extension(QStringLiteral("\\*\\.(\\w+)"));
          suffix = extension.match(dialog->selectedNameFilter()).captured(1).toLower();
        }
        path = QStringLiteral("%1/walk%2%3")
                   .arg(settings_.SaveFolder)
                   .arg(++saved_)
                   .arg(suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
      }
    } else if (Chance(45)) {
      const auto [shown, files] = ChoosableFiles(*dialog);
      if (!files.isEmpty()) {
        filter = shown;
        path = Pick(files);
      }
    }
    if (path.isEmpty())
      return Dispatch(QStringLiteral("%1: cancelled").arg(Describe(dialog)), [guard] {
        if (guard) guard->reject();
      });
    Count(dialog->fileMode() == QFileDialog::Directory         ? "folders chosen"
          : dialog->acceptMode() == QFileDialog::AcceptSave ? "files saved as"
                                                            : "files chosen");
    Dispatch(QStringLiteral("%1: \"%2\" chosen").arg(Describe(dialog), path), [guard, path, filter] {
      if (!guard) return;
      if (!filter.isEmpty()) guard->selectNameFilter(filter);
      auto* name = guard->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!name || !name->isVisible()) {
        guard->selectFile(path);
        static_cast<QDialog*>(guard.data())->accept();
        return;
      }
      // As a user pastes a path into the name box and presses Enter.
      name->setFocus();
      name->setText(path);
      KeyClick(QPointer<QWidget>(name), Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
      // A folder dialog opens the folder on Enter; its "Choose" takes it.
      if (guard && guard->isVisible() && guard->fileMode() == QFileDialog::Directory)
        static_cast<QDialog*>(guard.data())->accept();
    });
  }

  // A question answered by Enter, Escape or a click on any of its buttons.
  void InMessageBox(QMessageBox* box) {
    const QList<QAbstractButton*> buttons = box->buttons();
    const int choice = Uniform(1, 100);
    if (choice <= 40 && !buttons.isEmpty()) {
      QAbstractButton* button = Pick(buttons);
      if (button->isVisible() && button->isEnabled()) {
        Count("questions answered by a click");
        return ClickAt(button, button->rect().center(), Qt::LeftButton, false,
                       QStringLiteral("answer \"%1\" to \"%2\":").arg(button->text(), box->text().left(50)));
      }
    }
    const bool yes = choice <= 70;
    Key(box, yes ? Qt::Key_Return : Qt::Key_Escape, yes ? QStringLiteral("\r") : QString(),
        QStringLiteral("%1 on \"%2\"").arg(yes ? "Enter" : "Escape", box->text().left(60)));
  }

  // A button that takes a user further: the default button, or one whose
  // caption says so.
  QAbstractButton* ForwardButton(const QList<QWidget*>& controls) {
    static const char* const kForward[] = {"weiter",    "aktion ausführen", "ok",    "übernehmen", "importieren",
                                           "öffnen",    "start",            "ja",    "fertig",     "anzeigen",
                                           "speichern", "einlesen",         "next"};
    QList<QAbstractButton*> forward;
    for (QWidget* control : controls) {
      auto* button = qobject_cast<QPushButton*>(control);
      if (!button) continue;
      const QString caption = button->text().remove(QLatin1Char('&')).remove(QLatin1Char('>')).trimmed().toLower();
      bool match = button->isDefault();
      for (const char* word : kForward) match = match || caption.startsWith(QString::fromUtf8(word));
      if (match) forward << button;
    }
    return forward.isEmpty() ? nullptr : Pick(forward);
  }

  // The mouse wheel turned over widget a few notches, now and then with Ctrl
  // (a zoom).
  void Wheel(QWidget* widget) {
    QPointer<QWidget> guard(widget);
    const QPoint pos = SomewhereIn(widget);
    const int notches = Uniform(1, 3) * (Chance(50) ? 1 : -1);
    const Qt::KeyboardModifiers modifiers = Chance(20) ? Qt::ControlModifier : Qt::NoModifier;
    Count("wheel turns");
    Dispatch(QStringLiteral("%1: wheel %2 notches%3 over %4")
                 .arg(Describe(widget->window()))
                 .arg(notches)
                 .arg(modifiers ? QStringLiteral(" with Ctrl") : QString())
                 .arg(Describe(widget)),
             [guard, pos, notches, modifiers] {
               if (!guard || !guard->window()->windowHandle()) return;
               QWindow* handle = guard->window()->windowHandle();
               const QPoint at = guard->mapTo(guard->window(), pos);
               QWheelEvent wheel(QPointF(at), QPointF(guard->mapToGlobal(pos)), QPoint(), QPoint(0, 120 * notches),
                                 Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
               QGuiApplication::sendEvent(handle, &wheel);
             });
  }

  // The window resized as a user drags its frame, within its bounds and the
  // screen.
  void Resize(QWidget* window) {
    const QRect screen = window->screen() ? window->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize low = window->minimumSize().expandedTo(QSize(80, 60)).boundedTo(screen.size());
    const QSize high = window->maximumSize().boundedTo(screen.size());
    if (low.width() > high.width() || low.height() > high.height()) return RandomKey(window);
    const QSize size(Uniform(low.width(), high.width()), Uniform(low.height(), high.height()));
    QPointer<QWidget> guard(window);
    Count("resizes");
    Dispatch(QStringLiteral("%1: resized to %2x%3").arg(Describe(window)).arg(size.width()).arg(size.height()),
             [guard, size] {
               if (guard && guard->isVisible()) guard->resize(size);
             });
  }

  // Files of the walk's own dragged from a file manager and dropped on the
  // window (on the widget under the pointer that takes drops), with the
  // drag's enter, move and drop; a window that refuses the drag gets its
  // leave.
  void DropFiles(QWidget* window) {
    QStringList files{Pick(files_)};
    if (Chance(15)) files << Pick(files_);
    const QPoint pos = SomewhereIn(window);
    QPointer<QWidget> guard(window);
    Count("drops");
    Dispatch(QStringLiteral("%1: dropped %2 at %3,%4")
                 .arg(Describe(window), files.join(QStringLiteral(", ")))
                 .arg(pos.x())
                 .arg(pos.y()),
             [guard, files, pos] {
               if (!guard || !guard->isVisible()) return;
               QWidget* target = guard->childAt(pos);
               if (!target) target = guard;
               while (target && !target->acceptDrops() && !target->isWindow()) target = target->parentWidget();
               if (!target || !target->acceptDrops()) return;
               QPointer<QWidget> receiver(target);
               QMimeData data;
               QList<QUrl> urls;
               for (const QString& file : files) urls << QUrl::fromLocalFile(file);
               data.setUrls(urls);
               const QPoint at = target->mapFrom(guard, pos);
               const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
               QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
               QApplication::sendEvent(target, &enter);
               if (!receiver) return;
               if (!enter.isAccepted()) {
                 QDragLeaveEvent leave;
                 QApplication::sendEvent(target, &leave);
                 return;
               }
               QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
               QApplication::sendEvent(target, &move);
               if (!receiver) return;
               QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
               drop.setDropAction(enter.dropAction());
               QApplication::sendEvent(target, &drop);
             });
  }

  static bool TakesDrops(QWidget* window) {
    if (window->acceptDrops()) return true;
    for (QWidget* widget : window->findChildren<QWidget*>())
      if (widget->acceptDrops() && widget->isVisible()) return true;
    return false;
  }

  // A question whose yes ends the program (a restart the settings ask for):
  // the walk stays in the program, as it never runs the commands that end
  // it.
  static bool AsksToEndTheProgram(QWidget* window) {
    static const QRegularExpression ending(QStringLiteral("Programm (jetzt )?beenden\\?"));
    QString text;
    if (auto* box = qobject_cast<QMessageBox*>(window)) text += box->text();
    for (QLabel* label : window->findChildren<QLabel*>()) text += label->text();
    for (QTextEdit* edit : window->findChildren<QTextEdit*>()) text += edit->toPlainText();
    return ending.match(text).hasMatch();
  }

  void AnswerNo(QWidget* window) {
    for (QPushButton* button : window->findChildren<QPushButton*>())
      if (button->isVisible() && button->isEnabled() &&
          button->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Nein")))
        return ClickAt(button, button->rect().center(), Qt::LeftButton, false,
                       QStringLiteral("no to ending the program:"));
    Key(window, Qt::Key_Escape, QString(), QStringLiteral("Escape to ending the program"));
  }

  void ActIn(QWidget* window) {
    if (window->windowType() == Qt::Popup) return InPopup(window);
    if (AsksToEndTheProgram(window)) return AnswerNo(window);
    if (auto* files = qobject_cast<QFileDialog*>(window)) return InFileDialog(files);
    if (auto* box = qobject_cast<QMessageBox*>(window)) return InMessageBox(box);
    const QList<QWidget*> controls = Controls(window);
    // Now and then the way forward first: a lesson of the assistant, a
    // page after page, an editor's OK.
    if (Chance(12))
      if (QAbstractButton* forward = ForwardButton(controls)) {
        Count("forward clicks");
        return ClickAt(forward, forward->rect().center(), Qt::LeftButton, false, QStringLiteral("forward click"));
      }
    // The wheel, a resize, files dropped on the window.
    const int other = Uniform(1, 100);
    if (other <= 6 && !controls.isEmpty()) return Wheel(Pick(controls));
    if (other <= 8 && window->isWindow()) return Resize(window);
    if (other <= 11 && !files_.isEmpty() && !QApplication::activeModalWidget() && TakesDrops(window))
      return DropFiles(window);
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
        if (Allowed(action) && !bar->actionGeometry(action).isEmpty() &&
            bar->rect().contains(bar->actionGeometry(action).center()))
          menus << action;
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
  QStringList files_;
  int saved_ = 0;
  int followed_ = 0;
  int base_level_ = 0;
  int nested_looks_ = 0;
  int unwind_ticks_ = 0;
  InputWatch watch_;
  unsigned sent_seen_ = 0;
  unsigned delivered_seen_ = 0;
  int unanswered_ = 0;
  int longest_unanswered_ = 0;
  unsigned escape_sent_ = 0;
  unsigned escape_delivered_ = 0;
  QMap<QString, int> tally_;
};

}  // namespace screen
