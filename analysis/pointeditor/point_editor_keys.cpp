/*
 * Handles what the user does in the point editor by key, wheel, focus change and mouse.
 * eventFilter is the way in for events: it offers a key press to the window's shortcuts, then to
 * the open pop-up list, then to the grid, and a handler's true ends that event. The list's
 * handlers share comboColumn_ and comboChosen_: OpenCombo sets both and HideCombo puts the column
 * back to -1, so a handler has to read the column before it hides the list. Table rows count from
 * 1 while model rows count from 0. Changed cells are written to the table first and then reported
 * to the model.
 */
#include "analysis/pointeditor/point_editor_keys.h"

#include "analysis/pointeditor/editor_extensions.h"
#include "analysis/pointeditor/point_editor_commands.h"
#include "analysis/pointeditor/point_editor_layout.h"
#include "analysis/pointeditor/point_editor_window.h"
#include "platform/event_receivers.h"

#include "analysis/pointeditor/point_table_model.h"
#include "analysis/pointeditor/table_filling.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "model/ui_services.h"
#include "model/user_symbols.h"
#include "platform/format_settings.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>
#include <QWheelEvent>

namespace {

constexpr int kEditSound = 17;
// Masks out flags such as the keypad one. FormKeyDown compares the modifiers for equality with
// Ctrl, so Ctrl+1 on the numeric keypad would otherwise not match.
const Qt::KeyboardModifiers kKeyModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

PointEditorKeys::PointEditorKeys(TFormDatenEingabe& window) : w_(window) {}

// ---- Routing ------------------------------------------------------------------------------

bool PointEditorKeys::GridReceives(QObject* watched) const {
  // Descendants count as the grid too, because a table view's mouse and wheel events arrive at its
  // viewport and typing arrives at the open cell editor.
  auto* widget = WidgetReceiving(watched);
  return widget && (widget == w_.Punktelist || w_.Punktelist->isAncestorOf(widget));
}

bool PointEditorKeys::ComboReceives(QObject* watched) const {
  auto* widget = WidgetReceiving(watched);
  return widget && (widget == w_.ComboBox1 || w_.ComboBox1->isAncestorOf(widget));
}

bool PointEditorKeys::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Stands before the tests of the receiving widget: while the editor is hidden, the release may
  // arrive at an object outside it.
  if (type == QEvent::KeyRelease && w_.Layout().HiddenForF12) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // A held key produces repeated releases marked as auto-repeat. Without this test the editor
    // would come back while F12 is still down.
    if (key->key() == Qt::Key_F12 && !key->isAutoRepeat()) {
      w_.Layout().ShowAfterF12();
      return true;
    }
    return false;
  }
  // Sets only the cursor's shape, so the move is passed on and the grid still sees it.
  if (type == QEvent::MouseMove && !w_.IsClosed() &&
      (watched == w_.Punktelist->viewport() || watched == w_.Punktelist->horizontalHeader()->viewport())) {
    PunktelistMouseMove(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event)->position().toPoint());
    return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::Wheel && type != QEvent::FocusOut)
    return false;
  auto* widget = WidgetReceiving(watched);
  // Keeps out keys meant for other windows. isAncestorOf does not look across window borders, so
  // widgets in a separate top-level window do not count as part of the editor.
  if (w_.IsClosed() || !widget || (widget != &w_ && !w_.isAncestorOf(widget))) return false;

  if (type == QEvent::FocusOut) {
    const auto* focus = static_cast<QFocusEvent*>(event);
    // Dropping down the list takes the focus with the popup reason. If that counted as leaving,
    // the list would close at the moment it opens.
    if (ComboReceives(watched) && w_.ComboBox1->isVisible() && focus->reason() != Qt::PopupFocusReason) {
      // Focus passing between the box and its own line edit stays inside the list. Only a target
      // elsewhere, or none, ends the entry.
      QWidget* next = QApplication::focusWidget();
      if (!next || !ComboReceives(next)) ComboBox1Exit();
    }
    return false;
  }
  if (type == QEvent::Wheel) {
    if (!GridReceives(watched) || !Options.MouseWheel) return false;
    // Only the direction is used, so each event moves one row however far the wheel turned. A
    // purely horizontal turn gives 0 and is left to the grid.
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (delta == 0) return false;
    MSWheel1WheelEvent(delta > 0 ? 120 : -120);
    return true;
  }

  auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers modifiers = key->modifiers() & kKeyModifiers;
  if (type == QEvent::KeyRelease) {
    FormKeyUp(key->key(), modifiers);
    if (GridReceives(watched)) PunktelistKeyUp(key->key(), modifiers);
    return false;
  }
  // Comes before the list and the cell editor, so a window shortcut wins there too: Ctrl+A jumps
  // to a point instead of selecting the text being typed.
  if (FormKeyDown(key->key(), modifiers)) return true;
  if (ComboReceives(watched) && w_.ComboBox1->isVisible()) {
    const int code = key->key();
    if (IsEnter(code)) {
      ComboBox1Enter(modifiers.testFlag(Qt::ShiftModifier));
      return true;
    }
    if (code == Qt::Key_Escape) {
      HideCombo();
      w_.Punktelist->setFocus();
      return true;
    }
    if (code == Qt::Key_Tab || code == Qt::Key_Backtab) {
      // Closing the list first puts a chosen value into the cell, so that the grid's Tab handling
      // then completes the row with it and moves on.
      ComboBox1Exit();
      return PunktelistKeyDown(code, modifiers);
    }
    // Keys without text, such as the arrows, are not caught here and still work in the box.
    if (comboColumn_ == ColSnapshot && !key->text().isEmpty()) {
      // A key in the snapshot column opens the picture chooser.
      w_.ComboBox1->showPopup();
      return true;
    }
    return false;
  }
  if (GridReceives(watched)) return PunktelistKeyDown(key->key(), modifiers, key->text());
  return false;
}

// ---- The grid's keys -------------------------------------------------------------------------

bool PointEditorKeys::PunktelistKeyDown(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  const bool shift = modifiers.testFlag(Qt::ShiftModifier);
  const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
  const bool alt = modifiers.testFlag(Qt::AltModifier);
  const int row = w_.CurrentRow();
  const int column = w_.CurrentColumn();
  UpdateRangeLabel(shift);

  // Has to precede the next test, which would take Shift+Enter as an ordinary move to the next
  // cell.
  if (IsEnter(key) && shift) {
    w_.BitBtn1Click();
    return true;
  }
  if (IsEnter(key) || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    // Typing in an open cell editor must reach the table before CompleteRow works on the row.
    w_.CommitEditor();
    if (row < kLastCompletedRow) {
      CompleteRow(w_.State, row);
      w_.Model->RowsChanged(row, row);
    }
    // Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift; both count as backwards.
    MoveOn(IsEnter(key), key == Qt::Key_Backtab || shift);
    return true;
  }
  switch (key) {
    case Qt::Key_F4: {
      w_.CommitEditor();
      const QRect cell = w_.Punktelist->visualRect(w_.Punktelist->currentIndex());
      if (w_.Commands().PopupMenu1Popup(shift))
        w_.PopupMenu1->popup(w_.Punktelist->viewport()->mapToGlobal(cell.topLeft()));
      return true;
    }
    case Qt::Key_Escape:
      if (w_.EditorOpen()) return false;  // the cell editor drops the typing
      w_.FocusNextControl();
      return true;
    case Qt::Key_Delete:
      // Alt+Delete works in every column. Shift+Delete does the same except in the comment column,
      // where the key is passed on after the sound.
      if (alt || (shift && column != ColComment)) {
        w_.Commands().SEntClick();
        return true;
      }
      if (shift) PlayWaveResource(kEditSound);
      return false;
    case Qt::Key_Insert:
      if (alt) {
        w_.Commands().SEinfClick();
        return true;
      }
      if (shift) {
        PlayWaveResource(kEditSound);
        // An open cell editor gets the key and does the paste itself at its text cursor.
        if (w_.EditorOpen()) return false;
        PasteIntoEmptyCell();
        return true;
      }
      return false;
    case Qt::Key_C:
    case Qt::Key_X:
      // Leaves the switch instead of returning, since a plain C or X must still reach the test for
      // typed characters below.
      if (ctrl) PlayWaveResource(kEditSound);
      break;
    case Qt::Key_V:
      if (ctrl) {
        PlayWaveResource(kEditSound);
        if (w_.EditorOpen()) return false;
        PasteIntoEmptyCell();
        return true;
      }
      break;
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7:
    case Qt::Key_F8:
    case Qt::Key_F9:
    case Qt::Key_F10:
    case Qt::Key_F11: {
      // Relies on the function keys having consecutive codes: F5 gives 1 and F11 gives 7. Shift
      // matters for F10 and F11 only.
      const auto tool = static_cast<CommentTool>(key - Qt::Key_F5 + 1);
      w_.Commands().Kommentarstatuswechseln(tool, (key == Qt::Key_F10 || key == Qt::Key_F11) && shift);
      return true;
    }
    default:
      break;
  }
  // In the surface, symbol and snapshot columns a typed character other
  // than a digit opens the pop-up list.
  if (column >= ColSurface && column <= ColSnapshot && !ctrl && !alt && !w_.EditorOpen() && !text.isEmpty() &&
      text[0].isPrint() && !text[0].isDigit()) {
    // The typed character is used up here. The list shows the cell's old value selected, so what
    // is typed next replaces it.
    OpenCombo();
    return true;
  }
  return false;
}

// Enter moves forward whatever backwards says; only Tab can go back. Forward from the comment
// column leads to ColSpeed of the next row, and back from ColSpeed in row 5 leads to the comment
// column of row 4. Back from ColSpeed in row 1 stays put.
void PointEditorKeys::MoveOn(bool enterKey, bool backwards) {
  const int row = w_.CurrentRow();
  const int column = w_.CurrentColumn();
  const auto nextRow = [this, row] {
    if (row >= w_.State.Table.LastRow()) {
      // If no row can be added, the cursor stays where it is. After a successful append the grid
      // is refreshed before the new row becomes current.
      if (!AppendRow(w_.State)) return;
      w_.RefreshGrid();
    }
    w_.SetCurrentCell(row + 1, ColSpeed);
  };
  if (!enterKey && backwards) {
    if (column > ColSpeed)
      w_.SetCurrentCell(row, column - 1);
    else if (row > 1)
      w_.SetCurrentCell(row - 1, ColComment);
    return;
  }
  if (column < ColComment)
    w_.SetCurrentCell(row, column + 1);
  else
    nextRow();
}

// The key press is handled before the grid moves its cursor or selection. The release therefore
// sees the new row and range, and brings label and slope up to date.
void PointEditorKeys::PunktelistKeyUp(int key, Qt::KeyboardModifiers modifiers) {
  Q_UNUSED(key);
  UpdateRangeLabel(modifiers.testFlag(Qt::ShiftModifier));
  UpdateSlopeOfCurrentRow();
}

void PointEditorKeys::UpdateSlopeOfCurrentRow() {
  const int row = w_.CurrentRow();
  if (row <= 1) return;
  const QString slope = RowSlopeText(w_.State.Table, row);
  // Without this comparison every key release would report a changed cell, even when the slope is
  // the same.
  if (w_.State.Table.Cell(row, ColSlope) == slope) return;
  w_.State.Table.SetCell(row, ColSlope, slope);
  w_.Model->CellChanged(row, ColSlope);
}

// imgDel serves as the memory that a range is on display: the second branch clears the label only
// if the image was shown. Shift with a single selected row changes nothing.
void PointEditorKeys::UpdateRangeLabel(bool shift) {
  int top = 0, bottom = 0;
  w_.SelectedRows(top, bottom);
  const QStringList hidden = {QStringLiteral("btnMarker"), QStringLiteral("RxSpeedButton26"),
                              QStringLiteral("btnSnapshots")};
  if (shift && bottom > top) {
    w_.lblMark->setText(RangeLabelText(w_.State.Table, top, bottom));
    w_.imgDel->show();
    for (const QString& name : hidden) w_.Button(name)->hide();
  } else if (!shift && w_.imgDel->isVisibleTo(&w_)) {
    w_.lblMark->clear();
    w_.imgDel->hide();
    const bool sideBar = w_.Item(QStringLiteral("Symbolleiste1"))->isChecked();
    // RxSpeedButton26 belongs to the side bar's buttons, so it returns only while the bar is
    // switched on. The other two return in either case.
    for (const QString& name : hidden) w_.Button(name)->setVisible(name != QLatin1String("RxSpeedButton26") || sideBar);
  }
}

void PointEditorKeys::PasteIntoEmptyCell() {
  const int row = w_.CurrentRow(), column = w_.CurrentColumn();
  // Filled cells and the leading fixed columns are left alone. The callers still count the key as
  // taken.
  if (!w_.State.Table.Cell(row, column).isEmpty() || column < kFixedPointColumns) return;
  w_.Model->setData(w_.Model->index(row - 1, column), QApplication::clipboard()->text(), Qt::EditRole);
}

// ---- The window's keys ------------------------------------------------------------------------

bool PointEditorKeys::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // Shift+F12 and Alt+F12 hide the editor as well; only Ctrl keeps F12 from doing so.
  if (key == Qt::Key_F12 && !modifiers.testFlag(Qt::ControlModifier)) {
    w_.Layout().HideForF12();
    return true;
  }
  // Ctrl must be the sole modifier. A character typed with AltGr, where that arrives as Ctrl+Alt,
  // is thus not mistaken for a shortcut.
  if (modifiers != Qt::ControlModifier) return false;
  const auto coordinate = [this](CoordinateCommand command) {
    EditorExtensions().RunCoordinateCommand(w_.State, w_.CurrentRow(), command);
  };
  switch (key) {
    case Qt::Key_0:
      coordinate(CoordinateCommand::EarthViewer);
      return true;
    case Qt::Key_1:
      coordinate(CoordinateCommand::MapProgram);
      return true;
    case Qt::Key_2:
      coordinate(CoordinateCommand::WebMap);
      return true;
    case Qt::Key_3:
      coordinate(CoordinateCommand::RoadView);
      return true;
    case Qt::Key_4:
      coordinate(CoordinateCommand::BirdsEyeView);
      return true;
    case Qt::Key_E:
      coordinate(CoordinateCommand::UserGeoData);
      return true;
    case Qt::Key_G:
      coordinate(CoordinateCommand::Clipboard);
      return true;
    case Qt::Key_A:
      w_.Commands().SpringezuMaxHhe1Click();
      return true;
    case Qt::Key_F:
      w_.Commands().SpringezuMaxHerzfrequenz1Click();
      return true;
    case Qt::Key_K:
      w_.Commands().SpringezuMaxkmh1Click();
      return true;
    case Qt::Key_J:
      w_.Commands().AltitudeJumpSearch();
      return true;
    case Qt::Key_P:
      w_.Layout().RxSpeedButton17Click();
      return true;
    case Qt::Key_S:
      EditorExtensions().ShowSnapshotOverview(w_.State);
      return true;
    case Qt::Key_U:
      if (MainWindow().SpeedItem18Click()) {
        // UpdateTrackMarker returns at once for a row it has already marked; -1 makes it draw
        // again for the same row.
        w_.Layout().LastTrackedRow = -1;
        w_.Layout().UpdateTrackMarker();
      }
      return true;
    default:
      return false;
  }
}

void PointEditorKeys::FormKeyUp(int key, Qt::KeyboardModifiers modifiers) {
  Q_UNUSED(modifiers);
  // The flag matters because ShowAfterF12 moves the window to the stored position, which is valid
  // only after HideForF12.
  if (key == Qt::Key_F12 && w_.Layout().HiddenForF12) w_.Layout().ShowAfterF12();
}

// ---- Mouse ---------------------------------------------------------------------------------------

void PointEditorKeys::ShowCursorPosition() {
  // Columns count from 0 and get 1 added for display; rows already count from 1.
  w_.Label10->setText(QStringLiteral("Cursor: Spalte %1, Zeile %2").arg(w_.CurrentColumn() + 1).arg(w_.CurrentRow()));
}

// The hand appears over the surface, symbol and snapshot cells, but in the header over the
// snapshot column alone. Empty space below the rows gives an invalid index and the normal cursor.
void PointEditorKeys::PunktelistMouseMove(QWidget* over, const QPoint& at) {
  bool link = false;
  if (over == w_.Punktelist->viewport()) {
    const QModelIndex cell = w_.Punktelist->indexAt(at);
    link = cell.isValid() && cell.column() >= ColSurface && cell.column() <= ColSnapshot;
  } else {
    link = w_.Punktelist->horizontalHeader()->logicalIndexAt(at) == ColSnapshot;
  }
  if (link)
    over->setCursor(Qt::PointingHandCursor);
  else
    over->unsetCursor();
}

void PointEditorKeys::PunktelistClick() {
  ShowCursorPosition();
  const int column = w_.CurrentColumn();
  // Set anew at each click, because the policy belongs to the whole grid and not to a column.
  w_.Punktelist->setContextMenuPolicy(column >= ColHeartRate && column <= ColAltitude ? Qt::CustomContextMenu
                                                                                      : Qt::NoContextMenu);
  w_.Commands().UpdateSideButtons();
}

// 120 moves up and any other value moves down, kept within row 1 and the last row: in the last of
// 50 rows, turning down gives qMin(50, 51) and stays at 50.
void PointEditorKeys::MSWheel1WheelEvent(int delta) {
  if (!Options.MouseWheel) return;
  const int row = w_.CurrentRow();
  if (delta == 120)
    w_.SetCurrentCell(qMax(1, row - 1), w_.CurrentColumn());
  else
    w_.SetCurrentCell(qMin(w_.State.Table.LastRow(), row + 1), w_.CurrentColumn());
}

// ---- The pop-up list -------------------------------------------------------------------------------

void PointEditorKeys::OpenCombo() {
  const int column = w_.CurrentColumn();
  if (column < ColSurface || column > ColSnapshot) return;
  // Must come before the cell is read below, or the list would start from the value before the
  // typing.
  w_.CommitEditor();
  const int row = w_.CurrentRow();
  // Kept so that ComboBox1Exit can write the comment back if the cursor is in the comment column
  // when the list closes.
  if (column == ColSnapshot) SavedComment = w_.State.Table.Cell(row, ColComment);
  comboColumn_ = column;
  w_.ComboBox1->clear();
  const QString text = w_.State.Table.Cell(row, column);
  if (column == ColSurface || column == ColSymbol) {
    // The symbol list grows with imgBen: with a count of 3 it runs from 1 to 45.
    const int items = column == ColSurface ? 4 : 42 + imgBen.Count();
    for (int n = 1; n <= items; ++n) w_.ComboBox1->addItem(IntToStr(n));
    // The list starts at the cell's value ("-" or nothing reads as "0").
    int value = 0;
    const bool number = TryStrToInt(text.trimmed(), value);
    // The entries start at 1 and the indexes at 0, so "3" selects index 2. A number outside the
    // list selects nothing and is shown as plain text.
    w_.ComboBox1->setCurrentIndex(number && value >= 1 && value <= items ? value - 1 : -1);
    if (w_.ComboBox1->currentIndex() < 0)
      w_.ComboBox1->setEditText(text.trimmed().isEmpty() || text.trimmed() == QLatin1String("-") ? QStringLiteral("0")
                                                                                                 : text);
  } else {
    w_.ComboBox1->setEditText(text);
  }
  // Reset after the filling above, so that a choice noted while the list was being set up does not
  // count as the user's.
  comboChosen_ = false;
  const QRect cell = w_.Punktelist->visualRect(w_.Punktelist->currentIndex());
  // The box is placed in the window's coordinates, hence the mapping from the viewport. It covers
  // the cell with one pixel more on each side.
  const QPoint corner = w_.Punktelist->viewport()->mapTo(&w_, cell.topLeft());
  w_.ComboBox1->setGeometry(QRect(corner, cell.size()).adjusted(-1, -1, 1, 1));
  w_.ComboBox1->show();
  w_.ComboBox1->raise();
  w_.ComboBox1->setFocus();
  // What the user types replaces the shown value.
  if (w_.ComboBox1->lineEdit()) w_.ComboBox1->lineEdit()->selectAll();
}

void PointEditorKeys::HideCombo() {
  if (!w_.ComboBox1 || !w_.ComboBox1->isVisible()) return;
  // Cleared before hiding: if hiding takes the focus away and ComboBox1Exit runs, it finds -1 and
  // returns without writing a second time.
  comboColumn_ = -1;
  w_.ComboBox1->hide();
}

void PointEditorKeys::ComboBox1Enter(bool shift) {
  const int row = w_.CurrentRow();
  // Copied now because HideCombo resets the member before the last test below needs it.
  const int column = comboColumn_;
  const QString text = w_.ComboBox1->currentText();
  if (column == ColSnapshot) ComboEnterPending = true;
  // The snapshot text is written in any case, a surface or symbol only after a real choice. Enter
  // on an untouched list thus leaves the cell's "-" as it is instead of storing the "0" on
  // display.
  if (column == ColSnapshot || ((column == ColSurface || column == ColSymbol) && comboChosen_)) {
    w_.State.Table.SetCell(row, column, text);
    if (column == ColSnapshot) UpdateSnapshotRowsPresent(w_.State);
    w_.Model->RowsChanged(row, row);
  }
  HideCombo();
  w_.Punktelist->setFocus();
  if (shift) {
    // The chooser, which would use up the flag, does not run on this path. Left set, the flag
    // would affect the next opening.
    ComboEnterPending = false;
    w_.BitBtn1Click();
    return;
  }
  // Enter is a key pressed in the snapshot column's list too: it starts the
  // picture chooser.
  if (column == ColSnapshot) ChooseSnapshot();
}

void PointEditorKeys::ChooseSnapshot() {
  const int row = w_.CurrentRow();
  // Read and cleared at once, so that it applies to this one call.
  const bool afterEnter = ComboEnterPending;
  ComboEnterPending = false;
  HideCombo();
  if (EditorExtensions().ChooseSnapshot(w_.State, row)) {
    UpdateSnapshotRowsPresent(w_.State);
    w_.Model->RowsChanged(row, row);
  }
  // Once the chooser returns, the cursor is moved only if the editor is still open and still in
  // the snapshot column.
  if (w_.IsClosed() || w_.CurrentColumn() != ColSnapshot) return;
  // The hidden list gives the focus back to the grid it lies on; after
  // Enter the grid has it already.
  if (!afterEnter) w_.Punktelist->setFocus();
  w_.SetCurrentCell(row, ColComment);
}

// Reached when the focus leaves the list and on Tab. Unlike Enter, it does not store the snapshot
// column's text.
void PointEditorKeys::ComboBox1Exit() {
  const int row = w_.CurrentRow();
  const int column = comboColumn_;
  if (column < 0) return;  // already closed
  // Only what the user picked or typed goes into the cell.
  if ((column == ColSurface || column == ColSymbol) && comboChosen_) {
    w_.State.Table.SetCell(row, column, w_.ComboBox1->currentText());
    w_.Model->RowsChanged(row, row);
  }
  HideCombo();
  w_.Punktelist->setFocus();
  if (w_.CurrentColumn() == ColComment && !SavedComment.isEmpty()) {
    w_.State.Table.SetCell(row, ColComment, SavedComment);
    w_.Model->RowsChanged(row, row);
  }
}
