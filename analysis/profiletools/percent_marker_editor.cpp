/*
 * Lets the user edit the percent markers in a table of texts that serves as the working copy until
 * it is written back. FormShow loads it from the recording; sorting, deleting, quick adjust and
 * relocation then each take the whole table out with Rows(), change that list and refill the table
 * with SetRows. OK, Shift+Enter and the redraw button all pass through WriteBack, which refuses
 * the table as long as a cell does not convert. The quick-adjust box mirrors the height of the
 * first row and is read again after the actions that delete rows or move heights.
 */
#include "analysis/profiletools/percent_marker_editor.h"

#include "model/main_window_services.h"
#include "model/sounds.h"
#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "platform/event_receivers.h"
#include "platform/format_settings.h"
#include "platform/modal_run.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A static inside the function is built on first use, so the hook can be set whatever the order in
// which other globals are initialised.
std::function<void(TFormProzedit&)>& ShowHook() {
  static std::function<void(TFormProzedit&)> hook;
  return hook;
}

constexpr int kHelpContext = 404;
constexpr int kAdjustSound = 9;

QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

}  // namespace

TFormProzedit::TFormProzedit(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("FormProzedit"));
  setWindowTitle(QString::fromUtf8("Prozentwerte ändern"));
  auto* layout = new QHBoxLayout(this);

  Loggrid = new QTableWidget(0, 4, this);
  Loggrid->setObjectName(QStringLiteral("Loggrid"));
  // The labels follow the order of MarkerColumn, whose values Rows() and SetRows use as column
  // numbers.
  Loggrid->setHorizontalHeaderLabels(
      {QStringLiteral("Punkt"), QStringLiteral("X-Position"), QStringLiteral("Y-Position"), QStringLiteral("%-Wert")});
  Loggrid->verticalHeader()->hide();
  Loggrid->setColumnWidth(0, 50);
  Loggrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  // Makes a right click emit customContextMenuRequested, which is handled below.
  Loggrid->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(Loggrid, 1);

  auto* column = new QVBoxLayout;
  Button1 = Button("Button1", QStringLiteral("&OK"), this);
  Button2 = Button("Button2", QStringLiteral("&Abbruch"), this);
  Button3 = Button("Button3", QStringLiteral("&Hilfe"), this);
  SpeedButton1 = Button("SpeedButton1", QStringLiteral("&Delete"), this);
  for (QPushButton* b : {Button1, Button2, Button3, SpeedButton1}) column->addWidget(b);
  auto* adjustLabel = new QLabel(QStringLiteral("&Schnelljustierung"), this);
  column->addWidget(adjustLabel);
  auto* adjustRow = new QHBoxLayout;
  SpinSliderEdit1 = new QSpinBox(this);
  SpinSliderEdit1->setObjectName(QStringLiteral("SpinSliderEdit1"));
  // A QSpinBox runs from 0 to 99 by default, which would cut off negative and larger heights. A
  // first height beyond these limits is shown as the nearer limit.
  SpinSliderEdit1->setRange(-100000, 100000);
  adjustLabel->setBuddy(SpinSliderEdit1);
  adjustRow->addWidget(SpinSliderEdit1, 1);
  FlatButton1 = Button("FlatButton1", QStringLiteral("»"), this);
  FlatButton1->setToolTip(QString::fromUtf8("Geänderte Werte in Tabelle übernehmen"));
  FlatButton1->setFixedWidth(28);
  adjustRow->addWidget(FlatButton1);
  column->addLayout(adjustRow);
  FlatButton2 = Button("FlatButton2", QString::fromUtf8("&Übernehmen"), this);
  FlatButton2->setToolTip(QStringLiteral("Profilgrafik zwecks Kontrolle der Änderungen neu aufbauen"));
  column->addWidget(FlatButton2);
  column->addStretch(1);
  column->addWidget(new QLabel(QString::fromUtf8("Koordinatenübernahme mit Shift-Enter"), this));
  column->addWidget(new QLabel(QStringLiteral("Navigieren mit TAB-Taste"), this));
  layout->addLayout(column);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { done(ResultCancel); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(FlatButton1, &QPushButton::clicked, this, [this] { FlatButton1Click(); });
  connect(FlatButton2, &QPushButton::clicked, this, [this] { FlatButton2Click(); });
  connect(Loggrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int section) { SortByColumn(section); });
  // The position is relative to the table's viewport, as indexAt expects. The cell under the mouse
  // becomes current first, because PopupMenu1Popup works on the current row; a click beside the
  // cells keeps the row selected before.
  connect(Loggrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex cell = Loggrid->indexAt(at);
    if (cell.isValid()) Loggrid->setCurrentCell(cell.row(), cell.column());
    PopupMenu1Popup();
  });
  SpinSliderEdit1->installEventFilter(this);
  InstallEnterToNextControl(this);
  // Installed after the Enter filter, so that Shift+Enter reaches this one
  // first from every control of the editor (its cell editor included).
  qApp->installEventFilter(this);
}

// Qt drops an event filter when the filtering object is destroyed, so the one on the application
// needs no removal here.
TFormProzedit::~TFormProzedit() = default;

void TFormProzedit::SetShowHook(std::function<void(TFormProzedit&)> hook) { ShowHook() = std::move(hook); }

// FormShow loads the markers again on each call, so table edits that were not written back do not
// survive into the next run.
int TFormProzedit::ShowModal() {
  FormShow();
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultCancel); });
}

// The order matters: rows before column widths, widths before adjustSize, and the final size
// before centring. The quick-adjust value also needs the rows in place.
void TFormProzedit::FormShow() {
  FixFormUiState(this);
  SetRows(ReadMarkerRows());
  Loggrid->resizeColumnsToContents();
  for (int c = 0; c < Loggrid->columnCount(); ++c) Loggrid->setColumnWidth(c, Loggrid->columnWidth(c) + 2);
  ReadQuickAdjustValue();
  adjustSize();
  CentreOverMainWindow(*this);
  setResult(0);
}

// A cell without an item counts as empty. The "Punkt" column is left out, since it is only the
// row's position. Text in a cell editor that is still open is not seen here; CommitEditedCell has
// to bring it into the cell first.
QList<MarkerRow> TFormProzedit::Rows() const {
  QList<MarkerRow> rows;
  const auto text = [this](int row, int column) {
    const QTableWidgetItem* item = Loggrid->item(row, column);
    return item ? item->text() : QString();
  };
  for (int r = 0; r < Loggrid->rowCount(); ++r) rows.append({text(r, MarkerX), text(r, MarkerY), text(r, MarkerText)});
  return rows;
}

// Rebuilds all the cells; the table owns its items and deletes the ones that setItem replaces.
// Rows are numbered from 1 in their new order, so the numbers do not follow a marker through a
// sort.
void TFormProzedit::SetRows(const QList<MarkerRow>& rows) {
  Loggrid->setRowCount(int(rows.size()));
  for (int r = 0; r < rows.size(); ++r) {
    auto* point = new QTableWidgetItem(QString::number(r + 1));
    // The number is derived from the position and ignored by Rows(), so it must not be editable.
    point->setFlags(point->flags() & ~Qt::ItemIsEditable);
    Loggrid->setItem(r, MarkerPoint, point);
    Loggrid->setItem(r, MarkerX, new QTableWidgetItem(rows[r].X));
    Loggrid->setItem(r, MarkerY, new QTableWidgetItem(rows[r].Y));
    Loggrid->setItem(r, MarkerText, new QTableWidgetItem(rows[r].Text));
  }
}

void TFormProzedit::ReadQuickAdjustValue() { SpinSliderEdit1->setValue(FirstRowHeight(Rows())); }

// A second click on the same column turns the order round, and a different column starts
// ascending. sortColumn_ begins at -1, which matches no column, so the first click sorts ascending
// too.
void TFormProzedit::SortByColumn(int column) {
  sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
  sortColumn_ = column;
  QList<MarkerRow> rows = Rows();
  SortMarkerRows(rows, column, sortAscending_);
  SetRows(rows);
}

bool TFormProzedit::WriteBack() {
  const QList<MarkerRow> rows = Rows();
  const MarkerWriteResult result = WriteBackMarkers(rows);
  if (!result.Written()) {
    PlayWaveResource(10);
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), MarkerConversionMessage(rows, result));
    // Row and column of the result fit the table directly, because Rows() keeps the table's order.
    // The user lands on the first cell that did not convert.
    Loggrid->setCurrentCell(result.Row, result.Column);
  }
  return result.Written();
}

void TFormProzedit::Button1Click() {
  if (WriteBack()) done(ResultOk);
}

void TFormProzedit::Button3Click() { MainWindow().ShowHelp(kHelpContext); }

void TFormProzedit::SpeedButton1Click() {
  if (Loggrid->rowCount() < 1) return;
  QList<MarkerRow> rows = Rows();
  // currentRow is -1 when no cell is current; the first row is deleted then.
  const int row = std::max(Loggrid->currentRow(), 0);
  if (row < rows.size()) rows.removeAt(row);
  SetRows(rows);
  ReadQuickAdjustValue();
}

// Moves all numeric heights by the same amount, so the differences between them stay; the box
// gives the new height of the first row.
void TFormProzedit::FlatButton1Click() {
  if (Loggrid->rowCount() < 1) return;
  QList<MarkerRow> rows = Rows();
  ShiftHeightsTo(rows, SpinSliderEdit1->value());
  SetRows(rows);
  PlayWaveResource(kAdjustSound);
  ReadQuickAdjustValue();
}

// Writes the markers into the recording before drawing, so Abbruch afterwards does not bring the
// old values back. The dialog stays open.
void TFormProzedit::FlatButton2Click() {
  if (!WriteBack()) return;
  MainWindow().ProcessEvents();
  PlayWaveResource(kAdjustSound);
  // Each path from here on must reach the reset to the default cursor at the end.
  MainWindow().SetCursor(CursorShape::Hourglass);
  MainWindow().SelectProfileTab();
  MainWindow().ProofMode();
  if (MainWindow().IsCommandChecked(QStringLiteral("N3DProfil1")))
    MainWindow().DrawProfile3D();
  else
    MainWindow().DrawProfile2D();
  MainWindow().SetCursor(CursorShape::Default);
}

void TFormProzedit::PopupMenu1Popup() {
  const int row = Loggrid->currentRow();
  if (row < 0 || row >= Loggrid->rowCount()) return;
  QList<MarkerRow> rows = Rows();
  QString answer;
  const QString prompt =
      QStringLiteral("Alter Wert: ") + rows[row].Y + QStringLiteral(".  -  Neuen Bezugswert eingeben: ");
  if (Dialogs().inputText(QStringLiteral("Prozentwerte umplazieren"), prompt, answer)) {
    int value = 0;
    // An answer that is no whole number, or a row without a numeric height, leaves the table as it
    // is. With 120 in the row and 150 entered, this row and all below it move by 30.
    if (TryStrToInt(answer.trimmed(), value) && RelocateHeights(rows, row, value)) SetRows(rows);
  } else {
    // A cancelled box shifts by nothing, which still writes "0" into the
    // empty heights from the row on.
    ShiftHeightsFrom(rows, row, 0);
    SetRows(rows);
  }
  // The first row may have been among those moved.
  ReadQuickAdjustValue();
}

void TFormProzedit::CommitEditedCell() {
  // The cell editor, a child of the grid, hands its text over when it
  // loses the focus.
  QWidget* focus = QApplication::focusWidget();
  // A focused child of the grid is taken for an open cell editor. With the focus on the grid
  // itself or outside it there is nothing to hand over.
  if (focus && focus != Loggrid && Loggrid->isAncestorOf(focus)) Loggrid->setFocus();
}

// Installed on the application and on the spin box as well, so an event of the spin box can pass
// here twice; setting the step again does no harm.
bool TFormProzedit::eventFilter(QObject* watched, QEvent* event) {
  // Shift held while pressing the spin buttons or keys: steps of 10.
  if (watched == SpinSliderEdit1 && event->type() == QEvent::MouseButtonPress)
    SpinSliderEdit1->setSingleStep(static_cast<QMouseEvent*>(event)->modifiers().testFlag(Qt::ShiftModifier) ? 10 : 1);
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
    // A release puts the step back to 1, so the larger step does not outlast the key press.
    if (watched == SpinSliderEdit1) SpinSliderEdit1->setSingleStep(event->type() == QEvent::KeyPress && shift ? 10 : 1);
    // The application filter also sees objects that are no widgets, hence the null check below.
    auto* widget = WidgetReceiving(watched);
    // Keeps Shift+Enter in other windows, such as a message box, from confirming the editor. The
    // filter stays installed while the dialog is hidden, so visibility is tested as well.
    const bool mine = widget && widget->window() == this && isVisible();
    if (mine && event->type() == QEvent::KeyPress && shift &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      // Must come before Button1Click, which would otherwise write the cell's old text.
      CommitEditedCell();
      Button1Click();
      // Swallowed, so the same key press does not also move the focus or click a button.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
