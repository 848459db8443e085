/*
 * Builds the point editor's window, keeps its grid cursor and decides how an editing session ends.
 * Cell texts live in State.Table, which the grid model shows; edits stay there until
 * TakeOverPoints writes them into the recording. The constructor makes the three parts, then the
 * widgets, then fills State and reloads the model, and this order matters because signal handlers
 * reach the parts and named items are looked up in tables the building fills. The regular ways of
 * closing end in Finish, which runs FormClose once and then hands the result to the dialog.
 * LastSample and the cancel point decide what a cancel leaves behind, and each successful
 * take-over by RxSpeedButton10Click moves both forward.
 */
#include "analysis/pointeditor/point_editor_window.h"

#include "analysis/pointeditor/editor_arrangement.h"
#include "analysis/pointeditor/editor_extensions.h"
#include "analysis/pointeditor/point_cell_painter.h"
#include "analysis/pointeditor/point_editor_commands.h"
#include "analysis/pointeditor/point_editor_keys.h"
#include "analysis/pointeditor/point_editor_layout.h"
#include "analysis/pointeditor/point_grid_view.h"
#include "analysis/pointeditor/point_table_model.h"
#include "analysis/pointeditor/table_filling.h"
#include "analysis/pointeditor/take_over.h"
#include "model/main_window_services.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "model/track_points.h"
#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/modal_loop.h"
#include "render/altitude_profile_small.h"
#include "render/gradients.h"
#include "render/track_painter.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A static inside the function is constructed at the first call, so a hook can be set however
// early. While it is empty, ShowModal runs its real modal loop.
std::function<void(TFormDatenEingabe&)>& ShowHook() {
  static std::function<void(TFormDatenEingabe&)> hook;
  return hook;
}

constexpr int kHelpContext = 301;
constexpr int kViewSound = 9;
constexpr int kRowHeight = 20;
constexpr int kGridLeft = 4;
constexpr int kGridTop = 34;
constexpr int kGridWidth = 676;
const QString kCaption = QStringLiteral("Koordinateneditor");

// Column widths; the three without one keep the grid's default.
constexpr int kColumnWidths[kPointColumnCount] = {45, 40, 40, 64, 64, 64, 40, 40, 40, 250};
// The widest text a data cell of each column shows in practice (the slope
// of a GPS jump, the longest tour); none for the comment, which runs on.
const char* const kWidestCellTexts[kPointColumnCount] = {"55001", "-888,8", "888", "888,88", "8888,88",
                                                         "8888",  "-",      "-",   "",       ""};

// A column's width: the one above, widened where this platform's font needs
// more for the header (after its picture) or for the widest cell text, with
// a few pixels left clear before the grid line.
int ColumnWidth(int column, const QFontMetrics& metrics) {
  constexpr int kClear = 5;
  int width = kColumnWidths[column];
  // The comment column keeps its fixed width: its text may run on, so it has no widest text to
  // measure.
  if (column == ColComment) return width;
  CellLookSettings settings;
  // Both header looks are measured because the header can change with the track points while the
  // width is set only once. If a header needs an indent of 12 plus 50 for its text, the 5 clear
  // pixels make 67, and a column given 64 becomes 67.
  for (const bool trackPoints : {false, true}) {
    settings.TrackPoints = trackPoints;
    const CellLook header = HeaderCellLook(column, settings);
    width = std::max(width, header.TextIndent + metrics.horizontalAdvance(PointColumnHeaders()[column]) + kClear);
  }
  const CellLook cell;
  return std::max(width, cell.TextIndent + metrics.horizontalAdvance(QLatin1String(kWidestCellTexts[column])) + kClear);
}

}  // namespace

// ---- Creation --------------------------------------------------------------------

TFormDatenEingabe::TFormDatenEingabe(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormDatenEingabe"));
  setWindowTitle(kCaption);
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kEditorWidth, kEditorHeight);

  // An 8-bit screen does without the soft colours; they need a greater depth.
  SoftColours = ScreenColorDepth() > 8;
  // The parts come before any widget because the handlers connected in BuildGrid go through
  // Keys(), Commands() and Layout(). Each part receives a window whose widget pointers are still
  // null, so its constructor must not use them.
  keys_ = std::make_unique<PointEditorKeys>(*this);
  commands_ = std::make_unique<PointEditorCommands>(*this);
  layout_ = std::make_unique<PointEditorLayout>(*this);
  BuildGrid();
  commands_->BuildButtons();
  BuildBottom();
  BuildPreviews();
  commands_->BuildMenus();
  layout_->Relayout();

  // Item() answers null for a name not yet registered, so these lines must stay after BuildMenus.
  Item(QStringLiteral("Prozmarker"))->setChecked(Options.PercentMarks);
  Item(QStringLiteral("TrackMarker1"))->setChecked(Options.TrackMarks);
  btnTransWin->setEnabled(IsWin2000OrLater());
  if (Options.RecordingLoaded && MainWindow().YearChartShown()) {
    MainWindow().SelectFirstYearChartPage();
    MainWindow().IniGraph();
  }
  commands_->ShowSymbolPage(0);

  // The model was made over an empty table; it shows the rows only after this fill and the Reload.
  // The cursor can be placed only then, since SetTopRow and SetCurrentCell do nothing while the
  // model has no rows. A StartRow of 0 means none, and row 1 is used.
  PreparePointEditor(State);
  Model->Reload();
  const int start = State.StartRow > 0 ? State.StartRow : 1;
  SetTopRow(start);
  SetCurrentCell(start, ColKm);

  // Keys are looked at before the focused control gets them, and F12's
  // release reaches the editor while it is hidden.
  qApp->installEventFilter(keys_.get());
}

TFormDatenEingabe::~TFormDatenEingabe() {
  // The filter goes first, so no key event reaches the key part during the teardown. An editor
  // destroyed without having been closed still runs FormClose here, while its menus and parts
  // exist.
  qApp->removeEventFilter(keys_.get());
  if (!closed_) FormClose();
  // The grid, its model and the pop-up list read State and the fields, which
  // go before the widgets would.
  delete Panel4;
  // The list is a child of the window, not of Panel4, so deleting the panel does not cover it.
  // Deleting a child also takes it off its parent's list, so Qt does not delete it again.
  delete ComboBox1;
}

void TFormDatenEingabe::BuildGrid() {
  Panel4 = new QWidget(this);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  Panel4->setGeometry(kGridLeft, kGridTop, kGridWidth, kGridHeight);

  // Sized at once, not by a layout: the opening scrolls to the start row
  // before the window is shown.
  Punktelist = new PointGridView(Panel4);
  Punktelist->setObjectName(QStringLiteral("Punktelist"));
  Punktelist->setGeometry(0, 0, kGridWidth, kGridHeight);
  Model = new PointTableModel(State.Table, Punktelist);
  Punktelist->setModel(Model);
  // The look is asked for through a function rather than copied, so changed percent marks, track
  // points or snapshot flags show at the next painting.
  auto* header = new PointHeaderView([this] { return LookSettings(); }, Punktelist);
  Punktelist->setHorizontalHeader(header);
  auto* cells = new PointCellDelegate(
      State.Table, [this] { return LookSettings(); }, Punktelist);
  // Remembers the open editor and its cell for CommitEditor and CommitEditorBeforeJump. The index
  // is kept as a persistent one, so it follows its cell when the model inserts or removes rows.
  cells->EditorCreated = [this](QWidget* editor, const QModelIndex& index) {
    editor_ = editor;
    editorCell_ = index;
    // Qt deletes a closed editor later, when another cell's editor may already be open. The
    // comparison keeps the late signal of the old one from clearing the pointer to the new one.
    connect(editor, &QObject::destroyed, this, [this, editor] {
      if (editor_ == editor) editor_ = nullptr;
    });
  };
  Punktelist->setItemDelegate(cells);
  Punktelist->verticalHeader()->hide();
  Punktelist->verticalHeader()->setDefaultSectionSize(kRowHeight);
  Punktelist->verticalHeader()->setMinimumSectionSize(kRowHeight);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(15);
  Punktelist->setFont(font);
  Punktelist->setShowGrid(true);
  Punktelist->setSelectionMode(QAbstractItemView::ContiguousSelection);
  Punktelist->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
  Punktelist->setTabKeyNavigation(false);
  // Scrolling by whole rows keeps a full row at the top edge, which TopRow and SetTopRow count on.
  Punktelist->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  // Measured with the very font the grid was just given; a change of font has to come before the
  // widths are set.
  const QFontMetrics metrics(font);
  for (int column = 0; column < kPointColumnCount; ++column)
    Punktelist->setColumnWidth(column, ColumnWidth(column, metrics));
  // Nor narrower than the style's header label needs for each caption.
  WidenSectionsToCaptions(Punktelist->horizontalHeader());
  Punktelist->setContextMenuPolicy(Qt::CustomContextMenu);

  // An edited altitude marks the altitudes as changed, so that the take-over recounts their
  // totals. An edited snapshot text may be the first or the last one present, so the flag that the
  // header click and the cell look depend on is worked out again.
  Model->CellEdited = [this](int row, int column) {
    if (column == ColAltitude) State.Modified = true;
    if (column == ColSnapshot) UpdateSnapshotRowsPresent(State);
    Q_UNUSED(row);
  };
  // The click is handled before the list opens, so the key part has dealt with the new cell first.
  // The range test relies on the surface, symbol and snapshot columns lying side by side.
  connect(Punktelist, &QTableView::clicked, this, [this](const QModelIndex& index) {
    Keys().PunktelistClick();
    if (index.column() >= ColSurface && index.column() <= ColSnapshot) Keys().OpenCombo();
  });
  // A right click is first treated as a click. The menu opens only if its preparation, which is
  // told whether Shift is held, agrees. For a scroll area Qt gives this position in viewport
  // coordinates, hence the mapping through the viewport.
  connect(Punktelist, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    Keys().PunktelistClick();
    if (Commands().PopupMenu1Popup(QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier)))
      PopupMenu1->popup(Punktelist->viewport()->mapToGlobal(at));
  });
  connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
    if (column == ColSnapshot && State.SnapshotRowsPresent) EditorExtensions().ShowSnapshotOverview(State);
  });
  // setModel gives the view a new selection model, so this connection must be made after it and
  // would be lost with another setModel. SetCurrentCell also ends up here, so moving the cursor
  // from code updates the position display and the profile marker too.
  connect(Punktelist->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex&, const QModelIndex&) {
            Keys().ShowCursorPosition();
            Layout().UpdateTrackMarker();
          });
  // The screen cursor over the surface, symbol and snapshot cells.
  Punktelist->viewport()->setMouseTracking(true);
  header->viewport()->setMouseTracking(true);

  auto* combo = new PointComboBox(this);
  ComboBox1 = combo;
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->setItemDelegate(new ComboItemPainter([this] { return Keys().ComboColumn(); }, ComboBox1));
  // The snapshot column's drop-down is the picture chooser.
  combo->DropDown = [this] {
    if (Keys().ComboColumn() != ColSnapshot) return false;
    Keys().ChooseSnapshot();
    return true;
  };
  // Both signals come only from the user's choosing or typing, not from text set by code, so
  // filling the list for a cell does not count as a choice.
  connect(ComboBox1, &QComboBox::activated, this, [this](int) { Keys().NoteComboChoice(); });
  connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) { Keys().NoteComboChoice(); });
  ComboBox1->hide();
}

void TFormDatenEingabe::BuildBottom() {
  auto* bottom = new QWidget(this);
  Panel2 = bottom;
  bottom->setObjectName(QStringLiteral("Panel2"));
  // The panel starts 2 pixels below the grid and ends 2 above the window's lower edge: 34 +
  // kGridHeight + 2 plus kEditorHeight - 34 - kGridHeight - 4 gives kEditorHeight - 2.
  bottom->setGeometry(kGridLeft, kGridTop + kGridHeight + 2, kEditorWidth - 2 * kGridLeft,
                      kEditorHeight - kGridTop - kGridHeight - 4);
  auto* rows = new QVBoxLayout(bottom);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(2);

  auto* first = new QHBoxLayout;
  first->setSpacing(8);
  Label10 = new QLabel(bottom);
  Label10->setObjectName(QStringLiteral("Label10"));
  first->addWidget(Label10);
  imgDel = new QLabel(bottom);
  imgDel->setObjectName(QStringLiteral("imgDel"));
  imgDel->setText(QStringLiteral("\u2702"));
  imgDel->hide();
  first->addWidget(imgDel);
  lblMark = new QLabel(bottom);
  lblMark->setObjectName(QStringLiteral("lblMark"));
  first->addWidget(lblMark, 1);
  // The two key hints stand one above the other: beside them the range
  // label that Shift shows needs its whole text.
  auto* hints = new QVBoxLayout;
  hints->setSpacing(0);
  auto* hintEnter = new QLabel(QStringLiteral("Koordinatenübernahme mit Shift-Enter"), bottom);
  hintEnter->setObjectName(QStringLiteral("Label11"));
  hints->addWidget(hintEnter);
  auto* hintMove = new QLabel(QStringLiteral("Navigieren mit Enter oder TAB-Taste"), bottom);
  hintMove->setObjectName(QStringLiteral("Label12"));
  hints->addWidget(hintMove);
  first->addLayout(hints);
  rows->addLayout(first);
  // The room the panel has beyond its two rows stays between them.
  rows->addStretch(1);

  auto* second = new QHBoxLayout;
  Panel5 = new QWidget(bottom);
  Panel5->setObjectName(QStringLiteral("Panel5"));
  auto* palette = new QHBoxLayout(Panel5);
  palette->setContentsMargins(0, 0, 0, 0);
  palette->setSpacing(1);
  AddButton(Panel5, QStringLiteral("RxSpeedButton14"), QStringLiteral("<"), QStringLiteral("Symbole 1 bis 24"),
            [this] { Commands().RxSpeedButton14Click(); });
  palette->addWidget(Button(QStringLiteral("RxSpeedButton14")));
  for (int n = 1; n <= 24; ++n) {
    auto* image = new QLabel(Panel5);
    image->setObjectName(QStringLiteral("Image%1").arg(n));
    image->setFixedSize(16, 16);
    palette->addWidget(image);
    // The order of appending is what PaletteImage counts on: Image1 lies at index 0. The 24 labels
    // stay the same for both symbol pages.
    paletteImages_ << image;
  }
  AddButton(Panel5, QStringLiteral("RxSpeedButton15"), QStringLiteral(">"), QStringLiteral("Symbole 25 bis 42"),
            [this] { Commands().RxSpeedButton15Click(); });
  palette->addWidget(Button(QStringLiteral("RxSpeedButton15")));
  second->addWidget(Panel5);
  second->addStretch(1);

  BitBtn1 = new QPushButton(QStringLiteral("&OK"), bottom);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("&Abbruch"), bottom);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn3 = new QPushButton(QStringLiteral("&Hilfe"), bottom);
  BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
  for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn3}) {
    // Push buttons in a dialog are auto-default and would answer Enter, which in this editor moves
    // through the grid.
    button->setAutoDefault(false);
    second->addWidget(button);
  }
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  rows->addLayout(second);
}

// Both sketches start hidden, as does the left arrow; FormShow decides whether the extended mode
// opens with the window. The two arrows share one handler and pass true, while FormShow calls it
// with false.
void TFormDatenEingabe::BuildPreviews() {
  grpGPS = new QGroupBox(QStringLiteral("GPS-Trackskizze"), this);
  grpGPS->setObjectName(QStringLiteral("grpGPS"));
  imgGPS = new QLabel(grpGPS);
  imgGPS->setObjectName(QStringLiteral("imgGPS"));
  imgGPS->setGeometry(8, 18, 214, 214);
  grpGPS->hide();
  grpAchart = new QGroupBox(QStringLiteral("Höhenprofilskizze"), this);
  grpAchart->setObjectName(QStringLiteral("grpAchart"));
  imgAChart = new QLabel(grpAchart);
  imgAChart->setObjectName(QStringLiteral("imgAChart"));
  imgAChart->setGeometry(8, 18, 214, 113);
  grpAchart->hide();

  btnGPSPrewR = new QToolButton(this);
  btnGPSPrewR->setObjectName(QStringLiteral("btnGPSPrewR"));
  btnGPSPrewR->setText(QStringLiteral("\u203a"));
  btnGPSPrewR->setToolTip(QStringLiteral("Erweiterten Editiermodus aktivieren"));
  btnGPSPrewL = new QToolButton(this);
  btnGPSPrewL->setObjectName(QStringLiteral("btnGPSPrewL"));
  btnGPSPrewL->setText(QStringLiteral("\u2039"));
  btnGPSPrewL->setToolTip(QStringLiteral("Erweiterten Editiermodus deaktivieren"));
  btnGPSPrewL->hide();
  for (QToolButton* button : {btnGPSPrewR, btnGPSPrewL})
    connect(button, &QToolButton::clicked, this, [this] { Layout().btnGPSPrewRClick(true); });
}

// The name is the key under which Button() finds the button later; a second button of the same
// name would replace the first there. Without focus, a click leaves a cell editor open, so
// commands that need its text must commit it themselves. An empty onClick is not connected, since
// calling an empty std::function throws.
QToolButton* TFormDatenEingabe::AddButton(QWidget* parent, const QString& name, const QString& text,
                                          const QString& hint, std::function<void()> onClick) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  if (onClick) connect(button, &QToolButton::clicked, this, [onClick] { onClick(); });
  buttons_.insert(name, button);
  return button;
}

// Works like AddButton for menu entries: the menu owns the action, and items_ only finds it by
// name. An empty onTrigger leaves the entry unconnected.
QAction* TFormDatenEingabe::AddItem(QMenu* menu, const QString& name, const QString& text,
                                    std::function<void()> onTrigger) {
  auto* action = new QAction(text, menu);
  action->setObjectName(name);
  menu->addAction(action);
  if (onTrigger) connect(action, &QAction::triggered, this, [onTrigger] { onTrigger(); });
  items_.insert(name, action);
  return action;
}

QToolButton* TFormDatenEingabe::Button(const QString& name) const { return buttons_.value(name); }
QAction* TFormDatenEingabe::Item(const QString& name) const { return items_.value(name); }
// Symbol labels count from 1 and the list from 0. Beyond the ends value() gives null, so
// PaletteImage(25) is null rather than an invalid access.
QLabel* TFormDatenEingabe::PaletteImage(int n) const { return paletteImages_.value(n - 1); }

// The object name must be set before this call, as it is the key.
void TFormDatenEingabe::RegisterItem(QAction* item) { items_.insert(item->objectName(), item); }

void TFormDatenEingabe::FocusNextControl() { focusNextChild(); }

CellLookSettings TFormDatenEingabe::LookSettings() const {
  CellLookSettings settings;
  settings.SoftColours = SoftColours;
  // The grid is built before the menus, so the look can be asked for while this item does not
  // exist; the marks then count as off.
  settings.PercentMarks = Item(QStringLiteral("Prozmarker")) && Item(QStringLiteral("Prozmarker"))->isChecked();
  settings.TrackPoints = GPSCoordList.Count() > 0;
  settings.SnapshotRowsPresent = State.SnapshotRowsPresent;
  settings.SurfaceColours = SettingsSurfaceColours();
  return settings;
}

// ---- The grid's cursor -------------------------------------------------------------

int TFormDatenEingabe::CurrentRow() const {
  // Table rows count from 1 and model rows from 0, so every crossing between them adds or takes
  // away 1. With no current cell the answer is row 1, which spares callers a special case.
  const QModelIndex current = Punktelist->currentIndex();
  return current.isValid() ? current.row() + 1 : 1;
}

int TFormDatenEingabe::CurrentColumn() const {
  const QModelIndex current = Punktelist->currentIndex();
  return current.isValid() ? current.column() : ColKm;
}

// Rows and columns outside the table are drawn to its edge: with 50 as the last row, row 80
// becomes model row 49 and row 0 becomes model row 0. Any selection of several rows is replaced by
// this one cell.
void TFormDatenEingabe::SetCurrentCell(int row, int column) {
  if (Model->rowCount() == 0) return;
  const QModelIndex index =
      Model->index(qBound(1, row, State.Table.LastRow()) - 1, qBound(0, column, kPointColumnCount - 1));
  Punktelist->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  Punktelist->scrollTo(index);
}

// Without a row at the top edge rowAt gives -1 and the answer is 0; SetTopRow raises that to 1
// again.
int TFormDatenEingabe::TopRow() const { return Punktelist->rowAt(0) + 1; }

void TFormDatenEingabe::SetTopRow(int row) {
  if (Model->rowCount() == 0) return;
  static_cast<PointGridView*>(Punktelist)->ScrollRowToTop(qBound(1, row, State.Table.LastRow()) - 1);
}

void TFormDatenEingabe::SelectRows(int top, int bottom) {
  // The cursor moves first because SetCurrentCell clears the selection; selecting the range
  // afterwards leaves the current cell at top. Top and bottom are not clamped for the range, so
  // callers must pass rows that exist.
  SetCurrentCell(top, CurrentColumn());
  const QItemSelection range(Model->index(top - 1, 0), Model->index(bottom - 1, kPointColumnCount - 1));
  Punktelist->selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
}

// Finds the lowest and highest selected row, whatever order Qt lists the cells in. Model rows 3 to
// 5 give top 4 and bottom 6. A selection within a single row counts as none, and the current row
// stands for it.
void TFormDatenEingabe::SelectedRows(int& top, int& bottom) const {
  top = bottom = CurrentRow();
  const QModelIndexList selected = Punktelist->selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return;
  int first = selected.first().row(), last = first;
  for (const QModelIndex& index : selected) {
    first = qMin(first, index.row());
    last = qMax(last, index.row());
  }
  if (last > first) {
    top = first + 1;
    bottom = last + 1;
  }
}

void TFormDatenEingabe::RowsChanged(int first, int last) { Model->RowsChanged(first, last); }

void TFormDatenEingabe::CommitEditor() {
  if (!editor_) return;
  QWidget* editor = editor_;
  // Cleared before the signals go out, so a handler they set off finds no open editor and cannot
  // commit the same one twice.
  editor_ = nullptr;
  QAbstractItemDelegate* delegate = Punktelist->itemDelegate();
  emit delegate->commitData(editor);
  emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool TFormDatenEingabe::CommitEditorBeforeJump() {
  if (!editor_) return true;
  // The text is read through the widget's user property, so this does not depend on the class of
  // the editor widget.
  const QByteArray property = editor_->metaObject()->userProperty().name();
  const QString text = editor_->property(property.constData()).toString();
  if (editorCell_.isValid() && !CellTextReads(editorCell_.column(), text)) {
    // The editor is closed without a commit before the message appears. The message takes the
    // focus, and a delegate commits an open editor that loses it, which would put the refused text
    // into the table.
    QWidget* editor = editor_;
    editor_ = nullptr;
    emit Punktelist->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    const int row = PointTableModel::TableRow(editorCell_);
    const int column = editorCell_.column();
    Dialogs().showMessage(DialogKind::Error, kCaption, CellRefusedMessage(row, column, text));
    SetCurrentCell(row, column);
    Punktelist->setFocus();
    return false;
  }
  CommitEditor();
  return true;
}

// Reloading can lose the cursor and the scroll position, so both are noted first. They are clamped
// when put back, which covers a table that became shorter. The top row goes first, as the cursor's
// scrollTo then moves the view only if its cell is out of sight.
void TFormDatenEingabe::RefreshGrid() {
  const int row = CurrentRow();
  const int column = CurrentColumn();
  const int top = TopRow();
  Model->Reload();
  SetTopRow(top);
  SetCurrentCell(row, column);
}

// ---- Life ----------------------------------------------------------------------------

int TFormDatenEingabe::ShowModal() {
  // With a hook the editor is shown without a loop of its own, and the answer is the result that
  // Finish gave to done().
  if (ShowHook()) {
    show();
    ShowHook()(*this);
    if (!closed_) BitBtn2Click();
    return result();
  }
  // F12 hides the editor for a moment without ending its run; hidden or
  // closed by any other path, it ends as "&Abbruch" ends it.
  setWindowModality(Qt::ApplicationModal);
  ModalLoop run(*this, [this] { LeaveAsLastTakenOver(); });
  // run_ points to a local object, so it is set only for the length of the loop and cleared before
  // that object goes.
  run_ = &run;
  const int answer = run.Exec(ResultCancel);
  run_ = nullptr;
  return answer;
}

void TFormDatenEingabe::SetShowHook(std::function<void(TFormDatenEingabe&)> hook) { ShowHook() = std::move(hook); }

void TFormDatenEingabe::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The window can be shown again after F12 has hidden it. Only the first showing may arrange it,
  // or each return would undo the user's arrangement.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TFormDatenEingabe::FormShow() {
  if (GPSCoordList.Count() > 0) {
    // Looks for the end of the suffix, so the title does not receive it twice.
    if (!windowTitle().endsWith(QStringLiteral("Daten Modus)")))
      setWindowTitle(windowTitle() + QStringLiteral(" (GPS-Daten Modus)"));
  }
  if (QToolButton* coordinates = Button(QStringLiteral("RxSpeedButton32")))
    coordinates->setEnabled(GPSCoordList.Count() > 0);
  for (QAction* action : PopupMenu6->actions()) action->setEnabled(GPSCoordList.Count() > 0);

  const int screenWidth = EditorScreenSize().width();
  btnGPSPrewR->setVisible(ExtendedModePossible(screenWidth));
  const bool sideBar = BitIsSet(Options.ProfileOptions, 0);
  Item(QStringLiteral("Symbolleiste1"))->setChecked(sideBar);
  Layout().ArrangeSideBar(sideBar);
  Layout().PlaceWindow();
  const bool distance = RecordingInfo && RecordingInfo->Distance >= 0.1;
  // The previews open by themselves only if bit 4 of GpsOptions is clear, the screen is wide
  // enough and there is something to draw: track points, or a distance of at least 0.1. Without
  // track points, a distance of 0.05 leaves them closed and 12 opens them.
  if (!BitIsSet(Options.GpsOptions, 4) && ExtendedModePossible(screenWidth) && (GPSCoordList.Count() > 0 || distance) &&
      !Layout().GpsPreview)
    Layout().btnGPSPrewRClick(false);
  // Comes after the extended mode, which may have changed the window's size.
  Layout().KeepOnScreen();
  Commands().UpdateSideButtons();
  Layout().UpdateTrackMarker();
  Punktelist->setFocus();
}

void TFormDatenEingabe::FormClose() {
  // Set before anything else, so that whatever the clean-up triggers already sees a closed editor.
  // The two marker settings are stored after a cancel as well; they are not part of what
  // "&Abbruch" undoes.
  closed_ = true;
  Keys().HideCombo();
  Layout().EndPreviews();
  MainWindow().ShowCursorValues(-1, -1, 0, 0, 0);
  Options.PercentMarks = Item(QStringLiteral("Prozmarker"))->isChecked();
  Options.TrackMarks = Item(QStringLiteral("TrackMarker1"))->isChecked();
}

void TFormDatenEingabe::Finish(int result) {
  // The first ending wins. FormClose has set closed_ by the time done() hides the dialog, so a
  // further call caused by the hiding changes no result.
  if (closed_) return;
  FormClose();
  done(result);
}

void TFormDatenEingabe::closeEvent(QCloseEvent* event) {
  // The window's close box answers like "&Abbruch".
  event->ignore();
  // The event is ignored because the cancel may decide to keep the window, for instance when it
  // only leaves the compact mode.
  BitBtn2Click();
}

// QDialog calls this for Escape and would hide the window at once; the detour keeps FormClose and
// the cancel rules in force.
void TFormDatenEingabe::reject() { BitBtn2Click(); }

// ---- Closing and the take-over ---------------------------------------------------------

bool TFormDatenEingabe::TakeOverAndSelect() {
  CommitEditor();
  // An open pop-up list hands its choice to the cell first.
  if (ComboBox1->isVisible()) Keys().ComboBox1Exit();
  // TakeOverPoints answers 0 for success, otherwise the row of the cell that stopped it, with its
  // column in the second argument. Open editors must be emptied into the table before this call,
  // since it reads the table and not the widgets.
  int column = ColAltitude;
  const int bad = TakeOverPoints(State, &column);
  if (bad == 0) return true;
  SetCurrentCell(bad, column);
  Punktelist->setFocus();
  return false;
}

bool TFormDatenEingabe::Uebernehmen() { return TakeOverAndSelect(); }

void TFormDatenEingabe::BitBtn1Click() {
  // Committed before the cursor leaves the cell for row 1. A refused take-over then moves the
  // cursor on to the offending cell and leaves the editor open.
  CommitEditor();
  SetCurrentCell(1, CurrentColumn());
  if (!Uebernehmen()) return;
  // The view ends at most where the recording ends: its first distance plus
  // its length (a recording need not start at km 0).
  if (!Options.TimeAxis && MainWindow().CurrentFixedAxisKm() == 0 && RecordingInfo && Recording &&
      Options.ViewEnd > Recording->Distance[0] + RecordingInfo->Distance)
    Options.ViewEnd = Recording->Distance[0] + RecordingInfo->Distance;
  if (RecordingInfo) SetDistanceAxisStep(static_cast<int32_t>(Round(RecordingInfo->Distance)));
  // The range may have shrunk to the edited tour: its figures follow.
  ShowFiguresOfView();
  Finish(ResultOk);
}

void TFormDatenEingabe::BitBtn2Click() {
  if (closed_) return;
  // An Escape that stopped the altitude correction does not also close.
  if (EditorExtensions().TakeCorrectionAbort()) return;
  // In compact mode the first cancel only brings back the full editor; closing takes a second one.
  if (Layout().Compact) {
    Layout().LeaveCompactModeForCancel();
    return;
  }
  // TakenOver is set by the press itself, even if a cell then refuses the take-over; TakeOverKept
  // tells whether one succeeded.
  if (State.TakenOver) {
    // After "&Übernehmen" the cancel takes the grid over once more; a cell it
    // cannot read does not hold the editor open (a cancel is no take-over to
    // refuse): it ends as the last take-over that worked left it.
    CommitEditor();
    if (ComboBox1->isVisible()) Keys().ComboBox1Exit();
    // Checked beforehand because Uebernehmen would answer an unreadable cell by selecting it and
    // keeping the editor open.
    if (!TakeOverReads(State)) {
      LeaveAsLastTakenOver();
      return;
    }
    if (!Uebernehmen()) return;
    Finish(ResultOk);
    return;
  }
  LeaveAsLastTakenOver();
}

void TFormDatenEingabe::LeaveAsLastTakenOver() {
  // Opened with 200 and last taken over with 180, LastSample returns to 180 and the result is OK;
  // without a successful take-over it returns to 200 and the result is a cancel. AtCancel was
  // renewed by that same take-over, so both describe one moment.
  LastSample = State.TakeOverKept ? State.KeptLastSample : State.InitialLastSample;
  ReturnToCancelPoint(State.AtCancel);
  Finish(State.TakeOverKept ? ResultOk : ResultCancel);
}

void TFormDatenEingabe::BitBtn3Click() { MainWindow().ShowHelp(kHelpContext); }

void TFormDatenEingabe::RxSpeedButton10Click() {
  MainWindow().ShowCursorValues(-1, -1, 0, 0, 0);
  // The texts still in an open editor or list go into the table before events are processed, which
  // may close either.
  CommitEditor();
  if (ComboBox1->isVisible()) Keys().ComboBox1Exit();
  MainWindow().ProcessEvents();
  PlayWaveResource(kViewSound);
  MainWindow().SelectFirstYearChartPage();
  State.TakenOver = true;
  const bool manual = Options.DataMode == 6;
  // A typed profile counts its rows while the editor is open; the take-over
  // here reads only the rows typed.
  if (manual) LastSample = State.Table.RowCount() - 2;
  // A refusal moves the cursor, and that would update the marker in the middle of the take-over;
  // it stays off until the profile has been redrawn.
  Layout().TrackMarkerEnabled = false;
  const bool done = Uebernehmen();
  if (done) {
    // Only a successful take-over becomes the new state a cancel returns to. After a refusal the
    // earlier cancel point stays valid.
    TakeCancelPoint(State.AtCancel);
    MainWindow().SetCursor(CursorShape::Hourglass);
    MainWindow().ProofMode();
    if (Options.RecordingLoaded) {
      if (MainWindow().IsCommandChecked(QStringLiteral("N3DProfil1")))
        MainWindow().DrawProfile3D();
      else
        MainWindow().DrawProfile2D();
    }
    MainWindow().ShowCursorValues(-1, -1, 0, 0, 0);
    Layout().DrawPreviews();
    MainWindow().SetCursor(CursorShape::Default);
  }
  if (manual) LastSample = State.Table.RowCount() - 1;
  // Noted only after the count of a typed profile is back, so a later cancel restores 11 in the
  // example above and not 10.
  if (done) {
    State.TakeOverKept = true;
    State.KeptLastSample = LastSample;
  }
  Layout().TrackMarkerEnabled = true;
  // Rows count from 1, so -1 stands for no row: the marker position from before the redrawing is
  // forgotten.
  Layout().LastTrackedRow = -1;
}

void TFormDatenEingabe::RxSpeedButton11Click() {
  if (!Options.RecordingLoaded) return;
  PlayWaveResource(kViewSound);
  // If nothing was restored, the grid and its cursor stay untouched. Otherwise the model is
  // reloaded before the cursor moves, since clamping the row needs the new row count. The old
  // position is dropped on purpose, unlike in RefreshGrid.
  if (!RestoreOriginalState(State)) return;
  Model->Reload();
  SetTopRow(1);
  SetCurrentCell(1, ColAltitude);
}
