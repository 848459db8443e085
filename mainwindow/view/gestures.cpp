/*
 * Turns a mouse drag on the profile picture into a command. Each move first passes an event filter
 * that notes the held keys in a property of the form; the handler set by InstallGestures reads
 * them back and hands the position to GestureMove. Once the distance from form.GestureStart is
 * long enough, DispatchGesture steps the chart tab, changes the year or runs a configured command.
 * GestureStart equal to kNoGesture means that no gesture is running, and dispatching puts it back
 * to that value.
 */
#include "mainwindow/view/gestures.h"

#include "mainwindow/frame/command_table.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/crosshair.h"
#include "mainwindow/view/profile_mouse.h"
#include "mainwindow/view/view_wheel.h"
#include "model/options.h"

#include <QAction>
#include <QMouseEvent>
#include <QTabBar>
#include <iterator>

namespace {

constexpr int kStraight = 75;
constexpr int kDiagonal = 25;
const QPoint kNoGesture(-666, -666);

// Steps around the ends: with 4 tabs, a step of -1 from tab 0 gives (0 - 1 + 4) % 4 = 3. Adding
// count keeps the dividend from going negative, because % would keep the sign.
void StepChartTab(TFormTrailvex& form, int step) {
  const int count = form.TabSet1->count();
  if (count <= 0) return;
  // Changing the tab redraws the chart (the window's tab handler).
  form.TabSet1->setCurrentIndex((form.TabSet1->currentIndex() + step + count) % count);
}

constexpr const char* kMoveModifiers = "GestureMoveModifiers";

// The gesture hook hears only the position: this notes the keys held with
// each mouse move of the picture before the picture handles it.
class MoveModifierWatch : public QObject {
 public:
  // The form is the parent, so Qt deletes the watch together with the window.
  MoveModifierWatch(TFormTrailvex& form) : QObject(&form), form_(form) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseMove)
      form_.setProperty(kMoveModifiers, int(static_cast<QMouseEvent*>(event)->modifiers()));
    // False lets the picture handle the move itself.
    return false;
  }

 private:
  TFormTrailvex& form_;
};

}  // namespace

void InstallGestures(TFormTrailvex& form) {
  form.Profil->installEventFilter(new MoveModifierWatch(form));
  SetGestureMoveHandler([](TFormTrailvex& f, int x, int y) {
    GestureMove(f, x, y, Qt::KeyboardModifiers(f.property(kMoveModifiers).toInt()));
  });
}

GestureSeams& GestureHooks() {
  static GestureSeams seams;
  return seams;
}

// The comparisons are strict and the straight directions win: (-80, -60) gives 1 although it would
// also pass as 5, (-30, -30) gives 5, and (-75, 0) is still 0.
int ClassifyGesture(int dx, int dy) {
  if (dx < -kStraight) return 1;
  if (dx > kStraight) return 2;
  if (dy < -kStraight) return 3;
  if (dy > kStraight) return 4;
  if (dx < -kDiagonal && dy < -kDiagonal) return 5;
  if (dx > kDiagonal && dy < -kDiagonal) return 6;
  if (dx < -kDiagonal && dy > kDiagonal) return 7;
  if (dx > kDiagonal && dy > kDiagonal) return 8;
  return 0;
}

QString GestureCommandHandler(int command) {
  static const char* const kHandlers[] = {
      "VorhergehendenDatensatzanspringen1Click",  // 0
      "NchsterDatensatz1Click",                   // 1
      "",                                         // 2 first tour of the record set
      "",                                         // 3 last tour
      "Tourendaten1Click",                        // 4
      "TourenBrowser1Click",                      // 5
      "Logview1Click",                            // 6
      "Jahresbilanz1Click",                       // 7
      "SpeedPListeClick",                         // 8
      "Kurvenskalierung1Click",                   // 9
      "Pulsbereiche1Click",                       // 10
      "Zwischenzeiten1Click",                     // 11
      "RxSpeedButton8Click",                      // 12
      "VirtuelleFahrt991Click",                   // 13
      "",                                         // 14 printing the profile page
  };
  // The range follows the table's size; the command number is the row's index, so rows must keep
  // their order.
  if (command < 0 || command >= int(std::size(kHandlers))) return {};
  return QString::fromLatin1(kHandlers[command]);
}

bool RunCommandHandler(TFormTrailvex& form, const QString& handlerName) {
  if (handlerName.isEmpty()) return false;
  for (const CommandRow& row : CommandTable()) {
    if (row.Handler != handlerName) continue;
    // A disabled row does not end the search: a later row with the same handler may still be
    // enabled.
    QAction* action = form.Command(row.Name);
    if (action && action->isEnabled()) {
      action->trigger();
      return true;
    }
  }
  return false;
}

void RunGestureCommand(TFormTrailvex& form, int command) {
  switch (command) {
    case 2:
      if (GestureHooks().FirstRecord) GestureHooks().FirstRecord(form);
      return;
    case 3:
      if (GestureHooks().LastRecord) GestureHooks().LastRecord(form);
      return;
    case 10:
    case 11:
      // These two commands need a loaded recording; without one the gesture ends with no effect.
      if (!Options.RecordingLoaded) return;
      break;
    case 14:
      PrintProfilePageByGesture(form);
      return;
    default:
      break;
  }
  RunCommandHandler(form, GestureCommandHandler(command));
}

void ResetGesture(TFormTrailvex& form) {
  // The cursor is touched only when a gesture was running, so a needless reset leaves the cursor
  // of another mode alone.
  const bool running = form.GestureStart != kNoGesture;
  form.GestureStart = kNoGesture;
  if (running) SetProfilCursor(form, ProfilCursor::Default);
}

void DispatchGesture(TFormTrailvex& form, int direction, bool shift, bool ctrl) {
  // Also guards the index direction - 1 into GestureCommands below.
  if (direction < 1 || direction > 8) return;
  ResetGesture(form);  // a drag fires once
  if (shift) {
    if (direction == 1 || direction == 5 || direction == 7)
      StepChartTab(form, -1);
    else if (direction == 2 || direction == 6 || direction == 8)
      StepChartTab(form, 1);
    return;
  }
  const int tab = form.TabSet1->currentIndex();
  if (tab >= 1 && tab <= 3) {
    // Year tabs know only the straight directions; a diagonal has ended the gesture above and does
    // nothing more.
    if (direction == 1)
      LoadYearData(form, -1, ctrl);
    else if (direction == 2)
      LoadYearData(form, 1, ctrl);
    else if ((direction == 3 || direction == 4) && GestureHooks().CurrentYear)
      GestureHooks().CurrentYear(form, ctrl);
    return;
  }
  const auto& commands = LooseSettings.GestureCommands;
  RunGestureCommand(form, commands[direction - 1]);
}

void GestureMove(TFormTrailvex& form, int x, int y, Qt::KeyboardModifiers modifiers) {
  if (form.GestureStart == kNoGesture) return;
  const int direction = ClassifyGesture(x - form.GestureStart.x(), y - form.GestureStart.y());
  // The start stays in place, so the distance can go on growing with the next moves.
  if (direction == 0) return;
  DispatchGesture(form, direction, modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier));
}
