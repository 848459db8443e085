/*
 * Decides what a key press does in the main window. The key preview filter passes each press to
 * FormKeyDown by key code and then, unless Ctrl or Alt is held, to FormKeyPress by its character,
 * so one press can go through both; either one answering true keeps it from the focused control.
 * FormKeyDown goes from the special to the general: Ctrl+Shift, a running animation, Ctrl, Alt,
 * then the remaining keys. Keys either trigger an action of the form or change Options and redraw.
 * The cross-hair's column is kept in form.DragPoint, from which the arrow keys step on.
 */
#include "mainwindow/view/key_map.h"

#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/background_commands.h"
#include "mainwindow/view/curve_commands.h"
#include "mainwindow/view/gestures.h"
#include "mainwindow/view/key_preview_filter.h"
#include "mainwindow/view/snapshot_commands.h"
#include "mainwindow/view/view_commands.h"
#include "mainwindow/view/view_paging.h"
#include "mainwindow/view/view_state.h"
#include "mainwindow/view/view_wheel.h"
#include "model/options.h"
#include "model/sounds.h"
#include "model/string_utils.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "render/background_preparation.h"
#include "render/bitmap_tones.h"

#include <QAction>
#include <QLineEdit>
#include <QTabBar>
#include <exception>
#include <memory>

namespace {

constexpr int kMargin = 50;  // the plot's left and right margin in pixels

// True only when the action really ran. Callers that ignore the answer swallow the key even while
// the command is disabled.
bool TriggerEnabled(TFormTrailvex& form, const char* name) {
  QAction* action = form.Command(QString::fromLatin1(name));
  if (!action || !action->isEnabled()) return false;
  action->trigger();
  return true;
}

void StepChartTab(TFormTrailvex& form, int step) {
  const int count = form.TabSet1->count();
  // The added count lets a backward step wrap: with 3 tabs, tab 0 and step -1 give (0 - 1 + 3) % 3
  // = 2. The test before it prevents a division by zero.
  if (count > 0) form.TabSet1->setCurrentIndex((form.TabSet1->currentIndex() + step + count) % count);
}

// While this field has the focus, Left, Right and a typed minus are left to it for editing.
bool OffsetFieldFocused(const TFormTrailvex& form) { return form.Label22 && form.Label22->hasFocus(); }

// The snapshot jumps use Shift+Left and Shift+Right while their items show.
bool SnapshotJumpsVisible(TFormTrailvex& form) {
  for (const char* name : {"VorhergehendenSnapshotanspringen1", "NchstenSnasphotanspringen1"}) {
    QAction* action = form.Command(QString::fromLatin1(name));
    // One visible item of the two is enough.
    if (action && action->isVisible()) return true;
  }
  return false;
}

// Left and Down: a step back; passing the left margin goes to the previous
// page with the cross-hair at the right margin.
int StepBack(TFormTrailvex& form, int x, int step) {
  const int right = Options.ChartWidth - kMargin;
  x -= step;
  // With a chart 1000 wide the plot runs from 50 to 950. From 60 a step of 50 gives 10, which is
  // past the margin: on page 2 the cross-hair lands at 950 of page 1, on page 1 it stops at 50.
  if (x < kMargin) {
    x = kMargin;
    if (Options.CurrentPage > 1) {
      PreviousPage(form);
      x = right;
    }
  }
  return x;
}

// Right and Up: a step forward; passing the right margin goes to the next
// page with the cross-hair at the left margin, on the last page it stays.
int StepForward(TFormTrailvex& form, int x, int step) {
  const int right = Options.ChartWidth - kMargin;
  x += step;
  // A column still left of the plot enters at the margin: 0 with step 1 becomes 50, not 1.
  if (x < kMargin) x = kMargin;
  if (x > right) {
    if (Options.CurrentPage <= Options.PageCount) {
      NextPage(form);
      x = kMargin;
    } else {
      x = right;
    }
  }
  return x;
}

void ShowAltitudeScale(TFormTrailvex& form) {
  // The box shows the factor as a whole percentage: 1.25 appears as 125.
  form.Edit1->setText(IntToStr(static_cast<int>(Round(Options.AltitudeScale * 100))));
  form.IniGraphNow();
}

// The settings dialog at its colours and fonts page, from the window factory
// (nothing while it has no such window); the view is redrawn afterwards.
void OpenColourSettings(TFormTrailvex& form) {
  const QString windowClass = QStringLiteral("TFormPagesDlg");
  if (!Windows().Provides(windowClass)) return;
  std::unique_ptr<OpenedWindow> window = Windows().Create(windowClass);
  if (!window) return;
  window->SetValue(QStringLiteral("ListEntry"), 1);
  window->ShowPage(QStringLiteral("Farben/Schriften"));
  try {
    window->Exec();
  } catch (const std::exception&) {
    // A failing dialog leaves the settings as they were; the view is drawn anew all the same.
  }
  // The dialog is destroyed and the waiting events are handled before the redraw, so the view is
  // drawn after the window has gone.
  window.reset();
  form.ProcessEvents();
  form.IniGraphNow();
}

// True for a key of this group, even when its command had nothing to do. FormKeyDown notes the
// answer but goes on, so the later stages see the key too.
bool CtrlShiftKey(TFormTrailvex& form, int key) {
  switch (key) {
    case Qt::Key_F:
      OpenColourSettings(form);
      return true;
    case Qt::Key_G:
      // Changes the pixels of the finished picture, so a repaint of the control is enough and the
      // chart is not drawn again.
      GrayscaleBitmap(form.ProfilImage(), true);
      form.Profil->update();
      return true;
    case Qt::Key_J: {
      QString text;
      if (!Dialogs().inputText(QStringLiteral("Helligkeit ändern"), QStringLiteral("Helligkeitsfaktor eingeben"), text))
        return true;
      // Text that is no whole number counts as 0. When the input box answers false, the picture
      // stays as it is, but the key is still consumed.
      BrightenBitmap(form.ProfilImage(), IsIntegerText(text) ? StrToIntDef(text, 0) : 0);
      form.Profil->update();
      return true;
    }
    case Qt::Key_O:
      AskBackgroundBrightness(form);
      return true;
    case Qt::Key_X:
      ReopenLastFileByKey();  // asks the save question itself
      return true;
    default:
      return false;
  }
}

// Answers true for each key, so no other key function runs after it during a ride. Space is
// swallowed without any effect.
bool AnimationKey(TFormTrailvex& form, int key) {
  form.ProcessEvents();
  if (key == Qt::Key_Space) return true;
  int rate = 0;
  // Also true when the rate is already at its limit; the sound then plays although the rate stays
  // the same.
  if (AnimationFrameRateKey(key, Options.FrameRate, Options.DefaultFrameRate, rate)) {
    PlayWaveResource(11);
    Options.FrameRate = rate;
    return true;
  }
  form.AnimationRunning = false;  // any other key stops the ride
  return true;
}

// Alt alone. True when the key handling ends here.
bool AltKey(TFormTrailvex& form, int key) {
  // Compare mode has its own complete set of Alt keys: the altitude scale and stretch keys further
  // down are out of reach while it is on.
  if (Options.CompareMode) {
    switch (key) {
      case Qt::Key_PageUp:
        ShiftOverlay(form, -500, -10);
        return true;
      case Qt::Key_PageDown:
        ShiftOverlay(form, 500, 10);
        return true;
      case Qt::Key_Left:
        ShiftOverlay(form, 10, 0.1);
        return true;
      case Qt::Key_Right:
        ShiftOverlay(form, -10, -0.1);
        return true;
      case Qt::Key_Up:
        ShiftOverlay(form, -250, -2.5);
        return true;
      case Qt::Key_Down:
        ShiftOverlay(form, 250, 2.5);
        return true;
      case Qt::Key_Home:
        PlayWaveResource(18);
        form.SetCursor(CursorShape::Hourglass);
        // On a page or in a zoom the overlay is set to the start of the visible part and
        // CompareShift is kept; in the full view both values go back to 0.
        if (Options.PagesActive || Options.Zoomed) {
          Options.CompareOffset = Options.ViewStart;
        } else {
          Options.CompareOffset = 0;
          Options.CompareShift = 0;
        }
        form.IniGraphNow();
        return true;
      default:
        return false;
    }
  }
  switch (key) {
    case Qt::Key_PageUp:
      Options.AltitudeScale += 0.05;
      ShowAltitudeScale(form);
      return true;
    case Qt::Key_PageDown:
      // Never below the smallest scale: the y mapping divides by it.
      Options.AltitudeScale = LimitedAltitudeScale(Options.AltitudeScale - 0.05);
      ShowAltitudeScale(form);
      return true;
    case Qt::Key_Up:
      ProfilStreckenClick(form);
      return true;
    case Qt::Key_Down:
      ProfilStauchenClick(form);
      return true;
    default:
      return false;
  }
}

void ShowCrosshairAt(TFormTrailvex& form, int x) {
  // The column is stored before it is shown, because the next arrow key steps from DragPoint; its
  // y is left alone.
  form.DragPoint.setX(x);
  form.ShowCursorValues(x, -1, 0, 0, 1);
}

}  // namespace

KeyMapSeams& KeyMapHooks() {
  static KeyMapSeams seams;
  return seams;
}

Qt::KeyboardModifiers KeyMapModifiers(Qt::KeyboardModifiers modifiers) {
  // Without this, the tests for exactly Ctrl or exactly Alt would fail for arrow keys that carry
  // KeypadModifier.
  return modifiers & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
}

bool IsCircumflexKey(int key) { return key == Qt::Key_Dead_Circumflex || key == Qt::Key_AsciiCircum; }

// The limit is tested before the step, so the result may pass it: Page Up at 95 gives 105, and at
// 105 leaves the rate alone. newRate is filled in even when the answer is false.
bool AnimationFrameRateKey(int key, int rate, int defaultRate, int& newRate) {
  newRate = rate;
  switch (key) {
    case Qt::Key_PageUp:
      if (rate < 100) newRate = rate + 10;
      return true;
    case Qt::Key_PageDown:
      if (rate >= -99) newRate = rate - 10;
      return true;
    case Qt::Key_Left:
      if (rate >= -99) newRate = rate - 1;
      return true;
    case Qt::Key_Right:
      if (rate < 100) newRate = rate + 1;
      return true;
    case Qt::Key_Up:
      newRate = defaultRate;
      return true;
    default:
      return false;
  }
}

bool FormKeyDown(TFormTrailvex& form, int key, Qt::KeyboardModifiers rawModifiers) {
  const Qt::KeyboardModifiers modifiers = KeyMapModifiers(rawModifiers);
  // Read from the raw modifiers, since KeyMapModifiers has removed the number-pad mark.
  const bool keypad = rawModifiers.testFlag(Qt::KeypadModifier);
  const bool ctrlShift = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
  const bool ctrlAlone = modifiers == Qt::ControlModifier;
  const bool altAlone = modifiers == Qt::AltModifier;
  bool consumed = false;

  if (ctrlShift) consumed = CtrlShiftKey(form, key);          // 1
  // Comes after the Ctrl+Shift keys, which therefore work during a ride too; the same press then
  // reaches AnimationKey, which stops the ride for those letters.
  if (form.AnimationRunning) return AnimationKey(form, key);  // 2

  if (ctrlShift && key == Qt::Key_F6) {  // 3.1
    StepChartTab(form, -1);
    consumed = true;
  }
  // The Ctrl arrows return true even if their command is disabled; otherwise they would go on and
  // move the cross-hair.
  if (ctrlAlone) {  // 3.2
    switch (key) {
      case Qt::Key_Left:
        TriggerEnabled(form, "SpeedItem4");
        return true;
      case Qt::Key_Up:
        TriggerEnabled(form, "SpeedItem11");
        return true;
      case Qt::Key_Right:
        TriggerEnabled(form, "SpeedItem5");
        return true;
      case Qt::Key_Down:
        TriggerEnabled(form, "SpeedItem10");
        return true;
      case Qt::Key_F6:
        StepChartTab(form, 1);
        consumed = true;
        break;
      default:
        break;
    }
  }
  // An Alt key that AltKey does not know goes on like a plain one, so Alt+End acts as End.
  if (altAlone && AltKey(form, key)) return true;            // 3.3
  const bool shift = modifiers.testFlag(Qt::ShiftModifier);  // 3.4
  const bool profileTab = form.TabSet1->currentIndex() == 0;
  const int right = Options.ChartWidth - kMargin;
  int x = form.DragPoint.x();

  switch (key) {  // 3.5
    case Qt::Key_Escape:
    case Qt::Key_End:
      form.CloseRawDataWindows();
      CloseSnapshotPreview();
      StopSnapshotTimer(form);
      form.ShowCursorValues(-1, -1, 0, 0, 0);
      return true;
    case Qt::Key_PageUp:
      ShowCrosshairAt(form, kMargin);
      return true;
    case Qt::Key_PageDown:
      ShowCrosshairAt(form, right);
      return true;
    case Qt::Key_Home:
      Unzoom(form);
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      // Must come before the step, which could turn the page while the user is only moving within
      // the field.
      if (OffsetFieldFocused(form)) return consumed;
      x = key == Qt::Key_Left ? StepBack(form, x, 1) : StepForward(form, x, 1);
      form.DragPoint.setX(x);
      // With Shift and a visible snapshot jump the new column is stored but not shown here; the
      // key is consumed either way.
      if (!(shift && SnapshotJumpsVisible(form))) form.ShowCursorValues(x, -1, 0, 0, 1);
      return true;
    }
    case Qt::Key_Up:
      // The step is worked out first and may turn the page, so the cross-hair is shown on the new
      // page. Up moves to the right and Down to the left.
      ShowCrosshairAt(form, StepForward(form, x, 50));
      return true;
    case Qt::Key_Down:
      ShowCrosshairAt(form, StepBack(form, x, 50));
      return true;
    case Qt::Key_K:
      Options.Comments = !Options.Comments;
      form.IniGraphNow();
      return true;
    case Qt::Key_F4:
      TriggerEnabled(form, "RxSpeedButton17");
      return true;
    case Qt::Key_NumLock:
      TriggerEnabled(form, "Seziermode");
      return true;
    default:
      break;
  }
  // Must stand before the plain plus below, or the number-pad plus would trigger the tool bar
  // command. On the other tabs plus and minus change the year, and Ctrl selects the comparison
  // year.
  if (keypad && (key == Qt::Key_Asterisk || key == Qt::Key_Plus || key == Qt::Key_Minus)) {
    if (profileTab) {
      TriggerEnabled(form, key == Qt::Key_Asterisk ? "SpeedItem9" : key == Qt::Key_Plus ? "SpeedItem2" : "SpeedItem3");
    } else if (key == Qt::Key_Asterisk) {
      if (KeyMapHooks().ShowCurrentYear) KeyMapHooks().ShowCurrentYear(form, ctrlAlone);
    } else {
      LoadYearData(form, key == Qt::Key_Plus ? 1 : -1, ctrlAlone);
    }
    return true;
  }
  if (key == Qt::Key_Plus) {
    TriggerEnabled(form, "Toolbar1");
    return true;
  }
  if (IsCircumflexKey(key)) {
    Options.XScale = 1.0;
    form.IniGraphNow();
    return true;
  }
  return consumed;
}

bool FormKeyPress(TFormTrailvex& form, const QString& text) {
  // Keys without text, such as the arrows, and input of several characters are not handled here.
  if (text.size() != 1) return false;
  const QChar c = text.at(0);
  switch (c.unicode()) {
    case '<':
    case '>':
      // The step mode lasts until FormKeyUp sets it back to 0.
      form.OffsetStepMode = 1;
      return true;
    case ' ':
      form.OffsetStepMode = 2;
      return true;
    case '%':
      Options.PercentMarkers = !Options.PercentMarkers;
      form.IniGraphNow();
      return true;
    case '*':
    case '+':
    case 'K':
    case 'k':
    case '^':
      // No action of their own here: where such a key has a function, FormKeyDown has already run
      // it. True keeps the character from the focused control.
      return true;
    case '-':
      // Consumed except in the offset field, where it must remain possible to type a negative
      // number.
      return !OffsetFieldFocused(form);
    case 'B':
    case 'b':
      // Looked up by handler name and not by action name like its neighbours; the key is consumed
      // whether or not a row was enabled.
      RunCommandHandler(form, QStringLiteral("mnuGPSPreviewClick"));
      return true;
    case 'D':
    case 'd':
      // Outside compare mode the letter goes on to the focused control.
      if (!Options.CompareMode) return false;
      Options.CompareWhiteBackground = !Options.CompareWhiteBackground;
      form.IniGraphNow();
      return true;
    case 'H':
    case 'h':
      TriggerEnabled(form, "SpeedItem15");
      return true;
    case 'L':
    case 'l':
      TriggerEnabled(form, "RxSpeedButton21");
      return true;
    case 'M':
    case 'm':
      // Both margins are equal, so half the chart width is also the middle of the plot: 500 for a
      // width of 1000.
      ShowCrosshairAt(form, static_cast<int>(Round(Options.ChartWidth * 0.5)));
      return true;
    case 'Q':
    case 'q':
      // Unlike H and L, this letter is consumed only when its command ran.
      return TriggerEnabled(form, "SpeedItem18");
    default:
      return false;
  }
}

void FormKeyUp(TFormTrailvex& form) {
  // The release of whichever key ends the mode; the preview filter leaves out the releases of
  // auto-repeat, so a held key keeps it.
  form.OffsetStepMode = 0;
  // Windows needed a synthetic Alt press here so that the Alt released after
  // a wheel turn would not open the menu bar; Qt's menu bar does not, so the
  // flag is only cleared.
  TakeAltWheelUsed(form);
}

void BindKeyMapCommands(TFormTrailvex& form) {
  // The filter registers itself with the application and belongs to the form, so no pointer is
  // kept. Bind once per window: a second filter would handle again the keys that the first one
  // lets through.
  new KeyPreviewFilter(form);
  InstallGestures(form);
}
