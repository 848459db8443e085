#pragma once
// Mouse gestures on the profile picture: the drag's direction (a pure rule)
// and the command it runs.

#include <QtCore/qnamespace.h>
#include <QString>
#include <functional>

class TFormTrailvex;

// Directions: 0 none yet, 1 left, 2 right, 3 up, 4 down, 5 up-left,
// 6 up-right, 7 down-left, 8 down-right. dx, dy from the gesture's start;
// the straight directions need 75 pixels, the diagonals 25 on both axes,
// tested in this order.
int ClassifyGesture(int dx, int dy);

// The handler name a gesture command runs (0..14); empty for the commands
// that are no row of the command table and for numbers outside 0..14.
QString GestureCommandHandler(int command);

// Forgets the gesture in progress (the start back to -666, -666 and the
// gesture cursor back to the default).
void ResetGesture(TFormTrailvex& form);

// Runs the gesture of direction (1..8): Shift changes the chart tab, a year
// tab changes the year (Ctrl: the comparison year), the profile tab runs the
// command of GestureCommands for the direction.
void DispatchGesture(TFormTrailvex& form, int direction, bool shift, bool ctrl);

// A move during a gesture: classifies and, once a direction is found,
// dispatches it. The modifiers are those held with the gesture button.
void GestureMove(TFormTrailvex& form, int x, int y, Qt::KeyboardModifiers modifiers);

// Lets the profile picture's mouse moves run the gestures (called while
// binding the key map).
void InstallGestures(TFormTrailvex& form);

// ---- Calls into other rooms, installed at program start ------------------
struct GestureSeams {
  // Commands 2 and 3: the first and last tour of the record set.
  std::function<void(TFormTrailvex&)> FirstRecord;
  std::function<void(TFormTrailvex&)> LastRecord;
  // Year tabs, directions 3 and 4: the current year.
  std::function<void(TFormTrailvex&, bool comparisonYear)> CurrentYear;
};
GestureSeams& GestureHooks();

// Runs gesture command number command (0..14) on the profile tab.
void RunGestureCommand(TFormTrailvex& form, int command);
// Command 14: the profile page printed as the print command does (linked in
// app/, the print room lying above the view).
void PrintProfilePageByGesture(TFormTrailvex& form);

// Triggers the first enabled row whose handler is handlerName; false when
// none is (unbound rows stay disabled, so an unbuilt command does nothing).
bool RunCommandHandler(TFormTrailvex& form, const QString& handlerName);
