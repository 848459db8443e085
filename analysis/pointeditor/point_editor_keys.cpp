// The point editor's keys, mouse and pop-up list. The window looks at every
// key before the focused control (the grid, its cell editor or the pop-up
// list) gets it, as the window's key preview did; F12's release is caught
// while the window is hidden.

#include "analysis/pointeditor/point_editor_window.h"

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
const Qt::KeyboardModifiers kKeyModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

// ---- Routing ------------------------------------------------------------------------------

bool TFormDatenEingabe::GridReceives(QObject* watched) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  return widget && (widget == Punktelist || Punktelist->isAncestorOf(widget));
}

bool TFormDatenEingabe::ComboReceives(QObject* watched) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  return widget && (widget == ComboBox1 || ComboBox1->isAncestorOf(widget));
}

bool TFormDatenEingabe::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyRelease && HiddenForF12) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F12 && !key->isAutoRepeat()) {
      ShowAfterF12();
      return true;
    }
    return false;
  }
  if (type == QEvent::MouseMove && !closed_ &&
      (watched == Punktelist->viewport() || watched == Punktelist->horizontalHeader()->viewport())) {
    PunktelistMouseMove(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event)->position().toPoint());
    return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::Wheel && type != QEvent::FocusOut)
    return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (closed_ || !widget || (widget != this && !isAncestorOf(widget))) return false;

  if (type == QEvent::FocusOut) {
    const auto* focus = static_cast<QFocusEvent*>(event);
    if (ComboReceives(watched) && ComboBox1->isVisible() && focus->reason() != Qt::PopupFocusReason) {
      QWidget* next = QApplication::focusWidget();
      if (!next || !ComboReceives(next)) ComboBox1Exit();
    }
    return false;
  }
  if (type == QEvent::Wheel) {
    if (!GridReceives(watched) || !Options.MouseWheel) return false;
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
  if (FormKeyDown(key->key(), modifiers)) return true;
  if (ComboReceives(watched) && ComboBox1->isVisible()) {
    const int code = key->key();
    if (IsEnter(code)) {
      ComboBox1Enter(modifiers.testFlag(Qt::ShiftModifier));
      return true;
    }
    if (code == Qt::Key_Escape) {
      HideCombo();
      Punktelist->setFocus();
      return true;
    }
    if (code == Qt::Key_Tab || code == Qt::Key_Backtab) {
      ComboBox1Exit();
      return PunktelistKeyDown(code, modifiers);
    }
    if (comboColumn_ == ColSnapshot && !key->text().isEmpty()) {
      // A key in the snapshot column opens the picture chooser.
      ComboBox1->showPopup();
      return true;
    }
    return false;
  }
  if (GridReceives(watched)) return PunktelistKeyDown(key->key(), modifiers, key->text());
  return false;
}

// ---- The grid's keys -------------------------------------------------------------------------

bool TFormDatenEingabe::EditorOpen() const { return editor_ != nullptr; }

void TFormDatenEingabe::CommitEditor() {
  if (!editor_) return;
  QWidget* editor = editor_;
  editor_ = nullptr;
  QAbstractItemDelegate* delegate = Punktelist->itemDelegate();
  emit delegate->commitData(editor);
  emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool TFormDatenEingabe::PunktelistKeyDown(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  const bool shift = modifiers.testFlag(Qt::ShiftModifier);
  const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
  const bool alt = modifiers.testFlag(Qt::AltModifier);
  const int row = CurrentRow();
  const int column = CurrentColumn();
  UpdateRangeLabel(shift);

  if (IsEnter(key) && shift) {
    BitBtn1Click();
    return true;
  }
  if (IsEnter(key) || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    CommitEditor();
    if (row < kLastCompletedRow) {
      CompleteRow(State, row);
      Model->RowsChanged(row, row);
    }
    MoveOn(IsEnter(key), key == Qt::Key_Backtab || shift);
    return true;
  }
  switch (key) {
    case Qt::Key_F4: {
      CommitEditor();
      const QRect cell = Punktelist->visualRect(Punktelist->currentIndex());
      if (PopupMenu1Popup(shift)) PopupMenu1->popup(Punktelist->viewport()->mapToGlobal(cell.topLeft()));
      return true;
    }
    case Qt::Key_Escape:
      if (EditorOpen()) return false;  // the cell editor drops the typing
      focusNextChild();
      return true;
    case Qt::Key_Delete:
      if (alt || (shift && column != ColComment)) {
        SEntClick();
        return true;
      }
      if (shift) PlayWaveResource(kEditSound);
      return false;
    case Qt::Key_Insert:
      if (alt) {
        SEinfClick();
        return true;
      }
      if (shift) {
        PlayWaveResource(kEditSound);
        if (EditorOpen()) return false;
        PasteIntoEmptyCell();
        return true;
      }
      return false;
    case Qt::Key_C:
    case Qt::Key_X:
      if (ctrl) PlayWaveResource(kEditSound);
      break;
    case Qt::Key_V:
      if (ctrl) {
        PlayWaveResource(kEditSound);
        if (EditorOpen()) return false;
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
      const auto tool = static_cast<CommentTool>(key - Qt::Key_F5 + 1);
      Kommentarstatuswechseln(tool, (key == Qt::Key_F10 || key == Qt::Key_F11) && shift);
      return true;
    }
    default:
      break;
  }
  // In the surface, symbol and snapshot columns a typed character other
  // than a digit opens the pop-up list.
  if (column >= ColSurface && column <= ColSnapshot && !ctrl && !alt && !EditorOpen() && !text.isEmpty() &&
      text[0].isPrint() && !text[0].isDigit()) {
    OpenCombo();
    return true;
  }
  return false;
}

void TFormDatenEingabe::MoveOn(bool enterKey, bool backwards) {
  const int row = CurrentRow();
  const int column = CurrentColumn();
  const auto nextRow = [this, row] {
    if (row >= State.Table.LastRow()) {
      if (!AppendRow(State)) return;
      RefreshGrid();
    }
    SetCurrentCell(row + 1, ColSpeed);
  };
  if (!enterKey && backwards) {
    if (column > ColSpeed)
      SetCurrentCell(row, column - 1);
    else if (row > 1)
      SetCurrentCell(row - 1, ColComment);
    return;
  }
  if (column < ColComment)
    SetCurrentCell(row, column + 1);
  else
    nextRow();
}

void TFormDatenEingabe::PunktelistKeyUp(int key, Qt::KeyboardModifiers modifiers) {
  Q_UNUSED(key);
  UpdateRangeLabel(modifiers.testFlag(Qt::ShiftModifier));
  UpdateSlopeOfCurrentRow();
}

void TFormDatenEingabe::UpdateSlopeOfCurrentRow() {
  const int row = CurrentRow();
  if (row <= 1) return;
  const QString slope = RowSlopeText(State.Table, row);
  if (State.Table.Cell(row, ColSlope) == slope) return;
  State.Table.SetCell(row, ColSlope, slope);
  Model->CellChanged(row, ColSlope);
}

void TFormDatenEingabe::UpdateRangeLabel(bool shift) {
  int top = 0, bottom = 0;
  SelectedRows(top, bottom);
  const QStringList hidden = {QStringLiteral("btnMarker"), QStringLiteral("RxSpeedButton26"),
                              QStringLiteral("btnSnapshots")};
  if (shift && bottom > top) {
    lblMark->setText(RangeLabelText(State.Table, top, bottom));
    imgDel->show();
    for (const QString& name : hidden) Button(name)->hide();
  } else if (!shift && imgDel->isVisibleTo(this)) {
    lblMark->clear();
    imgDel->hide();
    const bool sideBar = Item(QStringLiteral("Symbolleiste1"))->isChecked();
    for (const QString& name : hidden) Button(name)->setVisible(name != QLatin1String("RxSpeedButton26") || sideBar);
  }
}

void TFormDatenEingabe::PasteIntoEmptyCell() {
  const int row = CurrentRow(), column = CurrentColumn();
  if (!State.Table.Cell(row, column).isEmpty() || column < kFixedPointColumns) return;
  Model->setData(Model->index(row - 1, column), QApplication::clipboard()->text(), Qt::EditRole);
}

// ---- The window's keys ------------------------------------------------------------------------

bool TFormDatenEingabe::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (key == Qt::Key_F12 && !modifiers.testFlag(Qt::ControlModifier)) {
    if (!HiddenForF12) {
      HiddenLeft = x();
      HiddenTop = y();
      HiddenForF12 = true;
      hide();
    }
    return true;
  }
  if (modifiers != Qt::ControlModifier) return false;
  const auto coordinate = [this](CoordinateCommand command) {
    EditorExtensions().RunCoordinateCommand(State, CurrentRow(), command);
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
      SpringezuMaxHhe1Click();
      return true;
    case Qt::Key_F:
      SpringezuMaxHerzfrequenz1Click();
      return true;
    case Qt::Key_K:
      SpringezuMaxkmh1Click();
      return true;
    case Qt::Key_J:
      AltitudeJumpSearch();
      return true;
    case Qt::Key_P:
      RxSpeedButton17Click();
      return true;
    case Qt::Key_S:
      EditorExtensions().ShowSnapshotOverview(State);
      return true;
    case Qt::Key_U:
      if (MainWindow().SpeedItem18Click()) {
        LastTrackedRow = -1;
        UpdateTrackMarker();
      }
      return true;
    default:
      return false;
  }
}

void TFormDatenEingabe::FormKeyUp(int key, Qt::KeyboardModifiers modifiers) {
  Q_UNUSED(modifiers);
  if (key == Qt::Key_F12 && HiddenForF12) ShowAfterF12();
}

// ---- Mouse ---------------------------------------------------------------------------------------

void TFormDatenEingabe::ShowCursorPosition() {
  Label10->setText(QStringLiteral("Cursor: Spalte %1, Zeile %2").arg(CurrentColumn() + 1).arg(CurrentRow()));
}

void TFormDatenEingabe::PunktelistMouseMove(QWidget* over, const QPoint& at) {
  bool link = false;
  if (over == Punktelist->viewport()) {
    const QModelIndex cell = Punktelist->indexAt(at);
    link = cell.isValid() && cell.column() >= ColSurface && cell.column() <= ColSnapshot;
  } else {
    link = Punktelist->horizontalHeader()->logicalIndexAt(at) == ColSnapshot;
  }
  if (link)
    over->setCursor(Qt::PointingHandCursor);
  else
    over->unsetCursor();
}

void TFormDatenEingabe::PunktelistClick() {
  ShowCursorPosition();
  const int column = CurrentColumn();
  Punktelist->setContextMenuPolicy(column >= ColHeartRate && column <= ColAltitude ? Qt::CustomContextMenu
                                                                                   : Qt::NoContextMenu);
  UpdateSideButtons();
}

void TFormDatenEingabe::MSWheel1WheelEvent(int delta) {
  if (!Options.MouseWheel) return;
  const int row = CurrentRow();
  if (delta == 120)
    SetCurrentCell(qMax(1, row - 1), CurrentColumn());
  else
    SetCurrentCell(qMin(State.Table.LastRow(), row + 1), CurrentColumn());
}

// ---- The pop-up list -------------------------------------------------------------------------------

void TFormDatenEingabe::OpenCombo() {
  const int column = CurrentColumn();
  if (column < ColSurface || column > ColSnapshot) return;
  CommitEditor();
  const int row = CurrentRow();
  if (column == ColSnapshot) SavedComment = State.Table.Cell(row, ColComment);
  comboColumn_ = column;
  ComboBox1->clear();
  const QString text = State.Table.Cell(row, column);
  if (column == ColSurface || column == ColSymbol) {
    const int items = column == ColSurface ? 4 : 42 + imgBen.Count();
    for (int n = 1; n <= items; ++n) ComboBox1->addItem(IntToStr(n));
    // The list starts at the cell's value ("-" or nothing reads as "0").
    int value = 0;
    const bool number = TryStrToInt(text.trimmed(), value);
    ComboBox1->setCurrentIndex(number && value >= 1 && value <= items ? value - 1 : -1);
    if (ComboBox1->currentIndex() < 0)
      ComboBox1->setEditText(text.trimmed().isEmpty() || text.trimmed() == QLatin1String("-") ? QStringLiteral("0")
                                                                                              : text);
  } else {
    ComboBox1->setEditText(text);
  }
  comboChosen_ = false;
  const QRect cell = Punktelist->visualRect(Punktelist->currentIndex());
  const QPoint corner = Punktelist->viewport()->mapTo(this, cell.topLeft());
  ComboBox1->setGeometry(QRect(corner, cell.size()).adjusted(-1, -1, 1, 1));
  ComboBox1->show();
  ComboBox1->raise();
  ComboBox1->setFocus();
  // What the user types replaces the shown value.
  if (ComboBox1->lineEdit()) ComboBox1->lineEdit()->selectAll();
}

void TFormDatenEingabe::HideCombo() {
  if (!ComboBox1 || !ComboBox1->isVisible()) return;
  comboColumn_ = -1;
  ComboBox1->hide();
}

void TFormDatenEingabe::ComboBox1Enter(bool shift) {
  const int row = CurrentRow();
  const int column = comboColumn_;
  const QString text = ComboBox1->currentText();
  if (column == ColSnapshot) ComboEnterPending = true;
  if (column == ColSnapshot || ((column == ColSurface || column == ColSymbol) && comboChosen_)) {
    State.Table.SetCell(row, column, text);
    if (column == ColSnapshot) UpdateSnapshotRowsPresent(State);
    Model->RowsChanged(row, row);
  }
  HideCombo();
  Punktelist->setFocus();
  if (shift) BitBtn1Click();
}

void TFormDatenEingabe::ComboBox1Exit() {
  const int row = CurrentRow();
  const int column = comboColumn_;
  if (column < 0) return;  // already closed
  // Only what the user picked or typed goes into the cell.
  if ((column == ColSurface || column == ColSymbol) && comboChosen_) {
    State.Table.SetCell(row, column, ComboBox1->currentText());
    Model->RowsChanged(row, row);
  }
  HideCombo();
  Punktelist->setFocus();
  if (CurrentColumn() == ColComment && !SavedComment.isEmpty()) {
    State.Table.SetCell(row, ColComment, SavedComment);
    Model->RowsChanged(row, row);
  }
}
