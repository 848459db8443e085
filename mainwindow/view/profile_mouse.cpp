/*
 * Decides what a press, move, release or double click on the profile picture starts, feeds and
 * ends. The press handler picks at most one drag, a gesture, a rubber band or a measurement, from
 * the tab, the gesture option and the exact keys. The drag is then remembered in the form
 * (GestureStart, SelectionActive, MeasureActive), and the move handler follows these marks first.
 * The release handler finishes whatever is running and restores the cursor. Scrolling with the
 * plain left button needs no mark, only the last window position.
 */
#include "mainwindow/view/profile_mouse.h"

#include "mainwindow/frame/clipboard_queries.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/crosshair.h"
#include "mainwindow/view/measuring.h"
#include "mainwindow/view/section_item_look.h"
#include "mainwindow/view/view_commands.h"
#include "mainwindow/view/view_state.h"
#include "model/file_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "render/image_lists.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

namespace {

GestureMoveHandler g_gestureMove;
PointEditorWindow g_pointEditor;
QPoint g_scrollDragPoint;

// Value of GestureStart while no gesture runs. A press lands inside the picture, so its
// coordinates are never negative and cannot equal it.
constexpr QPoint kNoGesture(-666, -666);
constexpr Qt::KeyboardModifiers kNoKey = Qt::NoModifier;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;
const Qt::KeyboardModifiers kShiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
const Qt::KeyboardModifiers kShiftCtrlAlt = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

bool OnProfileTab(const TFormTrailvex& form) { return form.TabSet1->currentIndex() == 0; }

// The property stays off from the gesture's press through its release, and comes back on with the
// next press that starts no gesture.
void SetAutoPopup(TFormTrailvex& form, bool on) {
  // The factor menu of the scroll box would open on the gesture's release.
  if (QMenu* factors = form.Surface(QStringLiteral("RxPopupMenu1"))) factors->setProperty("AutoPopup", on);
}

void SetItemImage(QAction* action, int image) {
  // The index is stored even when no symbol exists for it; the action then keeps its previous
  // icon.
  action->setProperty("ImageIndex", image);
  const QVector<QImage> symbols = BuiltInSymbolList();
  if (image >= 0 && image < symbols.size() && !symbols[image].isNull())
    action->setIcon(QIcon(QPixmap::fromImage(symbols[image])));
}

void ShowProfileMenu(TFormTrailvex& form, const QPoint& globalPosition) {
  if (!OnProfileTab(form)) {
    if (QMenu* years = form.Surface(QStringLiteral("PopupMenu3"))) years->popup(globalPosition);
    return;
  }
  QMenu* menu = form.Surface(QStringLiteral("PopupMenu1"));
  if (!menu) return;
  // The item names the axis it switches to, not the current one: with the time axis on it reads
  // "Wegachse".
  if (QAction* axis = form.Command(QStringLiteral("WegZeitachse1"))) {
    axis->setText(Options.TimeAxis ? QStringLiteral("Wegachse") : QStringLiteral("Zeitachse"));
    SetItemImage(axis, Options.TimeAxis ? 41 : 29);
  }
  if (QAction* scaling = form.Command(QStringLiteral("Kurvenskalierung1")))
    scaling->setText(OnProfileTab(form) ? QStringLiteral("Kurvenskalierung...")
                                        : QStringLiteral("Diagrammskalierung..."));
  // Both states are taken at each opening, because the clipboard and the recording can change
  // between two openings.
  form.EnableCommand(QStringLiteral("Einfgen2"), ClipboardHoldsAnalyserText() || !ClipboardFileName().isEmpty());
  form.EnableCommand(QStringLiteral("mnuHSmooth1"),
                     RecordingInfo && RecordingInfo->Distance > 0 && RecordingInfo->Ascent > 0);
  ShowSectionItemAsButton(*menu);
  menu->popup(globalPosition);
}

void RunNewRecording(TFormTrailvex& form) {
  if (!form.IsHandlerBound(QStringLiteral("Neu1Click"))) return;
  if (QAction* create = form.Command(QStringLiteral("Neu1"))) create->trigger();
}

}  // namespace

// Drops other modifiers, such as the keypad flag, and extra mouse buttons, so that the exact
// comparison in Is() does not fail because of them.
MouseKeyState::MouseKeyState(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons)
    : Keys(keys & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)),
      Buttons(buttons & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)) {}

void SetGestureMoveHandler(GestureMoveHandler handler) { g_gestureMove = std::move(handler); }
void SetPointEditorWindow(PointEditorWindow window) { g_pointEditor = std::move(window); }
QPoint ScrollDragPoint() { return g_scrollDragPoint; }

void TFormTrailvex::ProfilMouseDown(QMouseEvent* event) {
  const Qt::MouseButton button = event->button();
  // The pressed button joins those already held. Pressing left while right is still down gives
  // both, so no test for the left button alone matches.
  const MouseKeyState state(event->modifiers(), event->buttons() | button);
  const QPoint at = event->position().toPoint();
  const int x = at.x(), y = at.y();
  const bool profileTab = OnProfileTab(*this);
  const int gestures = Options.MouseGestures;

  // In mode 2 the right button is a gesture, except Ctrl + right on the profile tab, which is kept
  // for the menu. On the other tabs Ctrl + right starts a gesture too.
  const bool gestureButton =
      (gestures == 1 && button == Qt::MiddleButton) ||  // 1
      (gestures == 2 && button == Qt::RightButton && (!profileTab || !state.Is(kCtrl, Qt::RightButton)));
  if (gestureButton) {
    SetProfilCursor(*this, ProfilCursor::Gesture);
    // From here on ProfilMouseMove hands every move to the gesture handler, until the release
    // resets this point.
    GestureStart = at;
    SetAutoPopup(*this, false);
    return;
  }
  SetAutoPopup(*this, true);  // 2

  // Reached only outside mode 2, where Shift + right has already left as a gesture. It clears the
  // panel and opens no menu.
  if (profileTab && state.Is(Qt::ShiftModifier, Qt::RightButton)) {  // 3
    SetPanelText(9, QString());
  } else if (button == Qt::RightButton && (gestures != 2 || (profileTab && state.Is(kCtrl, Qt::RightButton)))) {
    ShowProfileMenu(*this, event->globalPosition().toPoint());
  }

  // Works on every tab; the balloon is taken away again in ProfilMouseUp.
  if (state.Is(Qt::ShiftModifier, Qt::LeftButton)) {  // 4
    ShowCursorTooltip(*this, x, y);
    return;
  }

  // Alt makes no difference here: Shift + Ctrl selects with or without it, and so does Ctrl when
  // measuring.
  const bool rubberBandKeys = state.Is(kShiftCtrl, Qt::LeftButton) || state.Is(kShiftCtrlAlt, Qt::LeftButton);
  // On the profile tab both drags need a loaded recording; the band on the year tabs does not.
  if (profileTab && Options.RecordingLoaded) {  // 5
    if (rubberBandKeys) {
      if (!SelectionActive) StartRubberBand(*this, x, y);
    } else if (state.Is(kCtrl, Qt::LeftButton) || state.Is(kCtrlAlt, Qt::LeftButton)) {
      if (!MeasureActive) StartMeasuring(*this, x, y);
    }
  } else if (!profileTab && rubberBandKeys && !SelectionActive) {  // 6
    StartRubberBand(*this, x, y);
  }
}

void TFormTrailvex::ProfilDblClick(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !OnProfileTab(*this)) return;
  if (!Options.RecordingLoaded) {
    RunNewRecording(*this);
    return;
  }
  const int x = event->position().toPoint().x();
  // Converted before the editor opens, since the editor starts from this position.
  EditorPosition = PixelToPosition(x, ViewMapping::FromOptions(Options));
  // The point editor reads its start position from the settings record.
  Options.EditorPosition = EditorPosition;
  if (g_pointEditor) g_pointEditor(*this);
  // Lets pending events, such as repaints after the modal window closed, run before the redraw
  // below.
  QApplication::processEvents();
  SetCursor(CursorShape::Hourglass);
  if (Options.Modified) MarkModifiedNow();
  ProofMode(false);
  if (IsCommandChecked(QStringLiteral("N3DProfil1")))
    DrawProfile3D();
  else
    DrawProfile2D();
  SetCursor(CursorShape::Default);
}

void TFormTrailvex::ProfilMouseMove(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const int x = at.x();
  int y = at.y();
  // A running gesture takes the move alone: no scrolling, no values, and the scroll point stays as
  // it was.
  if (GestureStart != kNoGesture) {  // 1
    if (g_gestureMove) g_gestureMove(*this, x, y);
    return;
  }
  const MouseKeyState state(event->modifiers(), event->buttons());
  // Window coordinates: the picture moves under the mouse while it scrolls.
  const QPoint window = mapFromGlobal(event->globalPosition().toPoint());  // 2

  // Tested before the plain left button, so letting go of Shift and Ctrl during a band does not
  // turn it into scrolling.
  if (SelectionActive) {  // 3
    DrawRubberBand(*this, x, y);
  } else if (state.Is(kNoKey, Qt::LeftButton)) {  // 4
    SetProfilCursor(*this, ProfilCursor::Hand);
    // Last position minus the new one: moving the mouse 10 pixels to the right gives -10, the
    // scroll bar goes back by 10 and the picture follows the hand.
    const QPoint shift = g_scrollDragPoint - window;
    if (shift.x() != 0)
      ProfilScroll->horizontalScrollBar()->setValue(ProfilScroll->horizontalScrollBar()->value() + shift.x());
    if (shift.y() != 0)
      ProfilScroll->verticalScrollBar()->setValue(ProfilScroll->verticalScrollBar()->value() + shift.y());
  }
  // Kept on moves without a scroll drag too, so that the first step of a drag measures from the
  // last move and not from the end of an earlier drag.
  g_scrollDragPoint = window;  // 5

  if (state.Is(Qt::AltModifier, Qt::LeftButton)) {  // 6
    // Outside the columns 1 to ChartWidth the row is passed on as -1.
    if (x <= 0 || x > Options.ChartWidth) y = -1;
    DragPoint = QPoint(x, y);
    ShowCursorValues(x, y, 1, 1, 0);
  }
  // The keys must still be held: without Ctrl the measurement is not updated, although it stays
  // active until the release.
  if ((state.Is(kCtrl, Qt::LeftButton) || state.Is(kCtrlAlt, Qt::LeftButton)) && MeasureActive &&  // 7
      Options.RecordingLoaded)
    UpdateMeasuring(*this, x, y);
}

void TFormTrailvex::ProfilMouseUp(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // The button is not asked for: releasing any one ends the gesture, the band and the measurement.
  GestureStart = kNoGesture;                                    // 1
  if (SelectionActive) ApplyRubberBand(*this, at.x(), at.y());  // 2
  SetProfilCursor(*this, ProfilCursor::Default);                // 3
  if (MeasureActive) {                                          // 4
    try {
      OpenClimbAnalysis(*this, at.x(), at.y());
    } catch (...) {
      // The analysis reports its own troubles; the picture stays usable.
    }
    SetProfilCursor(*this, ProfilCursor::Default);
  }
  // Reached even when the analysis throws, because the handler above swallows the exception.
  FreeValueBalloon(*this);  // 5
}
