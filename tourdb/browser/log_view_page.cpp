/*
 * Builds the log page of the tour database window: a grid with one row per stored tour, a summary
 * box, buttons and a context menu. FillGrid reads the record sets through AppendLogRows and
 * rebuilds the rows, Sorting or ClickSort then reorders them through SortBy, and the commands work
 * on the current row's cells. Filling resets the current row, so callers that want to keep it note
 * the file name first and select it again after sorting. The options, the window's State and its
 * sort direction are shared with the rest of the program, and hooks can replace several commands.
 */
#include "tourdb/browser/log_view_page.h"
#include "tourdb/exchange/import_export_page.h"
#include "tourdb/frame/updates_pause.h"

#include "model/file_utils.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/path_lookup.h"
#include "tourdb/browser/log_list_writer.h"
#include "tourdb/frame/help_button.h"
#include "tourdb/frame/outside_programs.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/reports/log_list_report.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/stored_names.h"
#include "tourdb/store/tour_record.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QColor kAlternateRow(246, 247, 197);
constexpr int kRowHeight = 19;
// Minimum heights in pixels: without the summary box the grid claims 98 more.
constexpr int kGridHeightWithSummary = 298;
constexpr int kGridHeightWithoutSummary = 396;

// Two fixed decimals; used for distances and speeds, not for amounts of money.
QString Money(double value) { return FormatFloat(QStringLiteral("0.00"), value); }

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {}) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  if (!hint.isEmpty()) button->setToolTip(hint);
  return button;
}

QAction* Item(QMenu* menu, const char* name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QLatin1String(name));
  return action;
}

}  // namespace

// The "Datei" cells of the selected rows, top to bottom (the current row
// when nothing is selected).
static QStringList SelectedLogFiles(const QTableWidget& grid) {
  // The selection lists cells, not rows, so a fully selected row turns up once per column and has
  // to be reduced to one entry. Its order need not follow the grid, hence the sort below.
  QList<int> rows;
  for (const QTableWidgetItem* item : grid.selectedItems())
    if (!rows.contains(item->row())) rows << item->row();
  if (rows.isEmpty() && grid.currentRow() >= 0) rows << grid.currentRow();
  std::sort(rows.begin(), rows.end());
  QStringList files;
  for (int row : rows)
    if (const QTableWidgetItem* item = grid.item(row, LogFile); item && !item->text().isEmpty()) files << item->text();
  return files;
}

LogViewHooks& LogViewPageHooks() {
  // One set of hooks for the whole program, handed out by reference. The page asks for them when a
  // command runs, so a hook installed after the page was built still takes effect.
  static LogViewHooks hooks;
  return hooks;
}

int AppendLogRows(const QString& name, QList<QStringList>& rows, TSummary* summary) {
  QByteArray bytes;
  // An unreadable set adds nothing and leaves the rows gathered from other sets in place.
  if (!ReadRecordSetBytes(name, bytes)) return 0;
  int added = 0;
  // Tour records are numbered from 2, and the first one that does not decode ends the list. The
  // running number in the last cell starts at 1 for each set, so record number = running number +
  // 1; LoadSelected and DeleteSelected rely on this.
  for (int number = 2;; ++number) {
    TTourRecord tour;
    if (!DecodeTourRecord(bytes, static_cast<int>(TourRecordOffset(number)), tour)) break;
    ++added;
    QStringList row;
    // The cells must stay in the grid's column order: FillGrid copies them by index, and
    // LogSortStyleForColumn chooses the sort style by position. A new field in the middle would
    // shift both.
    row << tour.TourName << tour.ProfileName << name << WidenRecordDate(tour.Date) << tour.Duration
        << IntToStr(tour.Level) << IntToStr(tour.Category) << Money(tour.Distance) << IntToStr(tour.MaxAltitude)
        << IntToStr(tour.Ascent) << IntToStr(tour.Descent) << Money(tour.AvgSpeed) << Money(tour.MaxSpeed)
        << IntToStr(tour.AvgHeartRate) << IntToStr(tour.PeakHeartRate) << IntToStr(added);
    rows << row;
    if (summary)
      summary->AddTour(tour.Distance, tour.MaxSpeed, tour.AvgSpeed, tour.Ascent, tour.Duration, tour.PeakHeartRate,
                       tour.AvgHeartRate);
  }
  return added;
}

// ---- Construction ------------------------------------------------------------------

TLogViewPage::TLogViewPage(TFormTourenDaten& window, QWidget* parent) : QWidget(parent), window_(window) {
  // The widgets and menu entries are created first and connected afterwards, since the handlers
  // use the members set here. The grid is not filled in the constructor; that happens through the
  // link RefillLogGrid or a command.
  setObjectName(QStringLiteral("Logview"));

  Loggrid = new QTableWidget(1, kLogColumnCount, this);
  Loggrid->setObjectName(QStringLiteral("Loggrid"));
  Loggrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Loggrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Loggrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Loggrid->setSortingEnabled(false);  // the grid sorts with its own rules
  Loggrid->verticalHeader()->setVisible(false);
  Loggrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
  Loggrid->horizontalHeader()->setSectionsClickable(true);
  Loggrid->horizontalHeader()->setSortIndicatorShown(false);
  Loggrid->setContextMenuPolicy(Qt::CustomContextMenu);
  Loggrid->setMouseTracking(true);

  Label97 = new QLabel(QStringLiteral("0/0"), this);
  Label97->setObjectName(QStringLiteral("Label97"));
  CheckBox3 = new QCheckBox(QStringLiteral("Alle Da&tensätze"), this);
  CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
  CheckBox3->setToolTip(QStringLiteral("Alle Tourensätze anzeigen"));

  QPushButton* send = Button(this, "BLogSend", QStringLiteral("&Senden"), QStringLiteral("Markierte Datei versenden"));
  QPushButton* remove = Button(this, "BLogDelete", QStringLiteral("Löschen"), QStringLiteral("Markierte Tour löschen"));
  QPushButton* report = Button(this, "BitBtn23", QStringLiteral("&Report"));
  QPushButton* load = Button(this, "BitBtn15", QStringLiteral("&Laden"), QStringLiteral("Tourenprofil laden"));
  QPushButton* help = Button(this, "BitBtn17", QStringLiteral("&Hilfe"));
  QPushButton* cancel = Button(this, "Button6", QStringLiteral("&Abbruch"));
  ConnectHelpButton(help, 505);

  GroupBox9 = new QGroupBox(QStringLiteral("Zusammenfassung"), this);
  GroupBox9->setObjectName(QStringLiteral("GroupBox9"));
  auto* summaryLayout = new QGridLayout(GroupBox9);
  const struct {
    const char* Name;
    const char* Label;
  } boxes[] = {{"Edit37", "Max Dist."}, {"Edit38", "ø-Dist."}, {"Edit47", "Total"},     {"Edit39", "Max HM"},
               {"Edit40", "ø-HM"},      {"Edit48", "Total"},   {"Edit45", "MaxTime"},   {"Edit46", "Min Time"},
               {"Edit49", "Total"},     {"Edit41", "Max SPD"}, {"Edit42", "ø-SPD"},     {"Edit50", "Max ø-SPD"},
               {"Edit43", "Max Puls"},  {"Edit44", "ø-Puls"},  {"Edit51", "Max ø-Puls"}};
  int index = 0;
  for (const auto& box : boxes) {
    auto* edit = new QLineEdit(GroupBox9);
    edit->setObjectName(QLatin1String(box.Name));
    edit->setReadOnly(true);
    // The boxes fill downwards, three to a column, each label with its edit to the right. Index 4
    // ("Edit40") gives row 1 and column 2, with its edit in column 3.
    const int row = index % 3;
    const int column = (index / 3) * 2;
    summaryLayout->addWidget(new QLabel(QString::fromUtf8(box.Label), GroupBox9), row, column);
    summaryLayout->addWidget(edit, row, column + 1);
    ++index;
  }

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  QAction* menuDelete = Item(PopupMenu1, "Lschen1", QStringLiteral("Löschen"));
  QAction* menuSend = Item(PopupMenu1, "Senden1", QStringLiteral("Senden"));
  QMenu* exportMenu = PopupMenu1->addMenu(QStringLiteral("Exportieren"));
  exportMenu->setObjectName(QStringLiteral("Exportieren1"));
  QAction* zip = Item(exportMenu, "ZipArchiverstellen1", QStringLiteral("Zip-Archiv erstellen"));
  QAction* zipSend = Item(exportMenu, "undSenden1", QStringLiteral("... und Senden"));
  // ShowPopup finds this entry, the separator and the application entry by object name, so the
  // names here and there have to agree.
  QAction* overlay = Item(PopupMenu1, "berblenden3", QStringLiteral("Überblenden"));
  QAction* browser = Item(PopupMenu1, "TourenBrowser2", QStringLiteral("Touren-Browser"));
  QAction* separator = PopupMenu1->addSeparator();
  separator->setObjectName(QStringLiteral("N3"));
  QAction* application = Item(PopupMenu1, "Anwendungaufrufen1", QStringLiteral("Anwendung aufrufen"));
  QAction* summary = Item(PopupMenu1, "Zusammenfassung1", QStringLiteral("Zusammenfassung"));
  summary->setCheckable(true);
  summary->setChecked(Options.ShortSummary);
  QAction* saveList = Item(PopupMenu1, "Speichern1", QStringLiteral("Liste Sichern"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Label97);
  buttons->addWidget(CheckBox3);
  buttons->addStretch(1);
  for (QPushButton* b : {send, remove, report, load, help, cancel}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Loggrid, 1);
  layout->addWidget(GroupBox9);
  layout->addLayout(buttons);
  GroupBox9->setVisible(Options.ShortSummary);
  SetGridHeight();

  connect(Loggrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { ClickSort(column); });
  connect(Loggrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    // A double click on a data row loads it; the title row is no cell.
    if (row >= 0 && row < Loggrid->rowCount()) LoadSelected();
  });
  // FillGrid and SortBy block this signal while they rewrite the grid and therefore call
  // UpdateRowLabel themselves.
  connect(Loggrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    Loggrid->setToolTip(row >= 0 ? Cell(row, LogTourName) : QString());
    UpdateRowLabel();
  });
  connect(Loggrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowPopup(at); });
  connect(CheckBox3, &QCheckBox::toggled, this, [this] { AllRecordSetsClicked(); });
  connect(send, &QPushButton::clicked, this, [this] { SendSelected(); });
  connect(remove, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  connect(report, &QPushButton::clicked, this, [this] { Report(); });
  connect(load, &QPushButton::clicked, this, [this] { LoadSelected(); });
  connect(cancel, &QPushButton::clicked, this, [this] { window_.done(TFormTourenDaten::ResultCancel); });
  connect(menuDelete, &QAction::triggered, this, [this] { DeleteSelected(); });
  connect(menuSend, &QAction::triggered, this, [this] { SendSelected(); });
  // The hook receives just the current row's file, while the built-in export also gets the files
  // of all selected rows. The last argument tells whether the archive is to be sent as well.
  connect(zip, &QAction::triggered, this, [this] {
    if (const auto& f = LogViewPageHooks().ZipExport)
      f(Cell(Loggrid->currentRow(), LogFile), false);
    else
      ExportTourArchive(Cell(Loggrid->currentRow(), LogFile), SelectedLogFiles(*Loggrid), false);
  });
  connect(zipSend, &QAction::triggered, this, [this] {
    if (const auto& f = LogViewPageHooks().ZipExport)
      f(Cell(Loggrid->currentRow(), LogFile), true);
    else
      ExportTourArchive(Cell(Loggrid->currentRow(), LogFile), SelectedLogFiles(*Loggrid), true);
  });
  // The window closes with ResultYes only after the built-in overlay reports success; with a hook
  // installed it stays open.
  connect(overlay, &QAction::triggered, this, [this] {
    const QString file = Cell(Loggrid->currentRow(), LogFile);
    if (const auto& f = LogViewPageHooks().Overlay)
      f(file);
    else if (OverlayStoredTour(file))
      window_.done(ResultYes);
  });
  connect(application, &QAction::triggered, this, [this] {
    const int row = Loggrid->currentRow();
    if (const auto& f = LogViewPageHooks().CallApplication)
      f(Cell(row, LogFile), Cell(row, LogDate));
    else
      PrepareAndStartAnalysis(Cell(row, LogFile), Cell(row, LogDate));
  });
  // Leaving the page hands the row over to the browser.
  connect(browser, &QAction::triggered, this, [this] { window_.ShowPage(TourDbPage::TBrowser); });
  // A click already flips the check mark by itself. Setting it from the option afterwards keeps
  // the menu and the option in step.
  connect(summary, &QAction::triggered, this, [this, summary] {
    ToggleSummary();
    summary->setChecked(Options.ShortSummary);
  });
  connect(saveList, &QAction::triggered, this, [this] { SaveList(); });

  // The page lives as long as the window; the guard only covers a page
  // that goes first.
  QPointer<TLogViewPage> self(this);
  // selectRow counts from 1 and means the place after sorting, so the selection has to come last.
  // It is clamped to the grid: with 5 rows, 0 gives the first row and 9 the last.
  window_.Links.RefillLogGrid = [self](int selectRow) {
    if (!self) return;
    self->FillGrid();
    self->Sorting();
    if (self->Loggrid->rowCount() > 0)
      self->Loggrid->setCurrentCell(qBound(0, selectRow - 1, self->Loggrid->rowCount() - 1), 0);
    self->UpdateRowLabel();
  };
  window_.Links.SortLogGrid = [self] {
    if (self) self->Sorting();
  };
}

// The window's links are not touched here: the window's own members are
// already gone when its children are deleted.
TLogViewPage::~TLogViewPage() = default;

// ---- Grid --------------------------------------------------------------------------

QString TLogViewPage::Cell(int row, int column) const {
  // Callers pass currentRow() unchecked; the -1 of a grid without a current row yields an empty
  // text here.
  if (row < 0 || row >= Loggrid->rowCount()) return {};
  const QTableWidgetItem* item = Loggrid->item(row, column);
  return item ? item->text() : QString();
}

// Titles first, then the rows in the order shown, so the report and the saved list follow the
// current sort. Without tours the blank row of the grid is included.
QList<QStringList> TLogViewPage::GridRows() const {
  QList<QStringList> rows;
  QStringList titles;
  for (int column = 0; column < kLogColumnCount; ++column) {
    const QTableWidgetItem* item = Loggrid->horizontalHeaderItem(column);
    titles << (item ? item->text() : QString());
  }
  rows << titles;
  for (int row = 0; row < Loggrid->rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < kLogColumnCount; ++column) cells << Cell(row, column);
    rows << cells;
  }
  return rows;
}

void TLogViewPage::FillGrid() {
  // Lets pending events such as repaints run before the reading starts, but holds back clicks and
  // keys, which could otherwise start another command in the middle of this one.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  TSummary summary;
  summary.ResetSummary();
  // Sums are gathered only while the summary is switched on, which is why ToggleSummary has to
  // refill the grid when it turns the box on.
  TSummary* sum = Options.ShortSummary ? &summary : nullptr;
  QList<QStringList> rows;
  if (CheckBox3->isChecked()) {
    for (const QString& name : window_.State.RecordSetList) AppendLogRows(name, rows, sum);
  } else if (!Options.RecordSetName.isEmpty()) {
    AppendLogRows(Options.RecordSetName, rows, sum);
  }
  ShowSummary(summary, rows.size() + 1, GroupBox9);
  // The number of tours, not of grid rows. An empty grid still has one blank row, so the commands
  // test this count to tell that row from a real tour.
  logTourCount_ = rows.size();

  const UpdatesPause pause(Loggrid);
  // Without the block, setting the current cell below would run the handler for a changed row
  // before the colours and the label are ready.
  const QSignalBlocker block(Loggrid);
  Loggrid->clearContents();
  // Without a tour one empty row stays below the titles.
  Loggrid->setRowCount(qMax(1, logTourCount_));
  for (int row = 0; row < Loggrid->rowCount(); ++row)
    for (int column = 0; column < kLogColumnCount; ++column)
      Loggrid->setItem(row, column, new QTableWidgetItem(row < rows.size() ? rows[row][column] : QString()));
  Loggrid->setCurrentCell(0, 0);
  ColourRows();
  UpdateRowLabel();
}

void TLogViewPage::ColourRows() {
  // Every second data row is tinted; the first stays plain.
  for (int row = 0; row < Loggrid->rowCount(); ++row)
    for (int column = 0; column < kLogColumnCount; ++column)
      if (QTableWidgetItem* item = Loggrid->item(row, column))
        item->setBackground(row % 2 == 1 ? QBrush(kAlternateRow) : QBrush());
}

void TLogViewPage::UpdateRowLabel() {
  if (logTourCount_ <= 0) {
    Label97->setText(QStringLiteral("0/0"));
    return;
  }
  // The left number is the tour's running number within its own set, not its place in the grid:
  // after a sort the top row may read "7/12".
  Label97->setText(Cell(Loggrid->currentRow(), LogRunning) + QLatin1Char('/') + IntToStr(logTourCount_));
}

// Applies the order chosen in the options, with the date ahead of the unsorted setting, and keeps
// the direction as it is. Running numbers repeat across sets and ties stay in place, so two sets A
// and B of two tours each come out ascending as A1, B1, A2, B2.
void TLogViewPage::Sorting() {
  if (Options.SortByDate)
    SortBy(LogDate, LogSortStyle::DateTime);
  else if (Options.Unsorted)
    SortBy(LogRunning, LogSortStyle::Numeric);
  else
    SortBy(LogTourName, LogSortStyle::Alphabetic);
}

void TLogViewPage::ClickSort(int column) {
  if (column < 0 || column >= kLogColumnCount) return;
  // The direction is one flag for the whole grid, kept in the window. Each valid click turns it
  // round, even on a different column, and later calls of Sorting use it too.
  window_.LogSortAscending = !window_.LogSortAscending;
  SortBy(column, LogSortStyleForColumn(column));
}

void TLogViewPage::SortBy(int column, LogSortStyle style) {
  sortColumn_ = column;
  const bool ascending = window_.LogSortAscending;
  Loggrid->horizontalHeader()->setSortIndicatorShown(true);
  Loggrid->horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  // The arrow takes room beside the sorted column's caption.
  WidenSectionsToCaptions(Loggrid->horizontalHeader());
  // A grid with at most one data row is not sorted.
  if (logTourCount_ <= 1) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int rows = Loggrid->rowCount();
  // A full copy of the texts is needed because the order names old places, and writing the rows
  // back overwrites cells that are still to be read.
  QList<QStringList> cells;
  QStringList keys;
  for (int row = 0; row < rows; ++row) {
    QStringList line;
    for (int c = 0; c < kLogColumnCount; ++c) line << Cell(row, c);
    keys << line.at(column);
    cells << line;
  }
  const QList<int> order = LogSortOrder(keys, style, ascending);
  // Has to be read before the rows are rewritten. With the order {2, 0, 1} and row 0 selected, the
  // loop finds old row 0 at place 1 and selects that.
  const int selected = Loggrid->currentRow();
  int newSelected = selected;
  {
    const QSignalBlocker block(Loggrid);
    for (int place = 0; place < rows; ++place) {
      if (order[place] == selected) newSelected = place;
      for (int c = 0; c < kLogColumnCount; ++c) {
        QTableWidgetItem* item = Loggrid->item(place, c);
        if (!item) Loggrid->setItem(place, c, item = new QTableWidgetItem);
        // Only the text moves; the item stays at its place. Other data attached to an item would
        // not follow its tour.
        item->setText(cells[order[place]][c]);
      }
    }
    // The selected row follows its tour.
    if (newSelected >= 0) Loggrid->setCurrentCell(newSelected, qMax(0, Loggrid->currentColumn()));
  }
  ColourRows();
  UpdateRowLabel();
  QApplication::restoreOverrideCursor();
}

void TLogViewPage::SelectLogRowByFile(const QString& profileName) {
  // The first row with this file wins. An empty name is refused because it would match the blank
  // row of an empty grid; without a match the current row stays.
  for (int row = 0; row < Loggrid->rowCount(); ++row)
    if (Cell(row, LogFile) == profileName && !profileName.isEmpty()) {
      Loggrid->setCurrentCell(row, 0);
      UpdateRowLabel();
      return;
    }
}

void TLogViewPage::SetGridHeight() {
  Loggrid->setMinimumHeight(Options.ShortSummary ? kGridHeightWithSummary : kGridHeightWithoutSummary);
}

// ---- Commands ----------------------------------------------------------------------

void TLogViewPage::AllRecordSetsClicked() {
  // Noted before the refill, which moves the current row to the top. If the tour is not in the new
  // list, the selection left by the sort stands.
  const QString file = Cell(Loggrid->currentRow(), LogFile);
  PlayWaveResource(17);
  const UpdatesPause pause(Loggrid);
  FillGrid();
  Sorting();
  SelectLogRowByFile(file);
}

void TLogViewPage::LoadSelected() {
  const int row = Loggrid->currentRow();
  if (logTourCount_ <= 0 || row < 0) return;
  const QString file = Cell(row, LogFile);
  // The load reports to the main window's bar, as without this window.
  Options.ForTourDatabase = false;
  int running = 0;
  // Converts the running number to the record number: the first tour of a set, running number 1,
  // is record 2. A cell that is no number leaves the old position.
  if (TryStrToInt(Cell(row, LogRunning), running)) window_.State.BrowserPosition = running + 1;
  const LogViewHooks& hooks = LogViewPageHooks();
  // The file name comes from a stored record, so it is checked before it is joined to the profile
  // folder. The hook, when installed, can still refuse the load.
  if (IsSafeStoredName(file) && (!hooks.ChangeAbfrage || hooks.ChangeAbfrage())) {
    const QString path = ResolveCaseInsensitive(IncludeBackslash(Options.ProfileFolder) + file);
    if (hooks.LoadProfile)
      hooks.LoadProfile(path);
    else
      LoadProfileFile(true, true, path);
  }
  window_.State.KeepBrowserPosition = true;
  if (Options.RecordingLoaded) {
    window_.done(ResultYes);
    return;
  }
  // The window stays: its bar takes the progress again.
  Options.ForTourDatabase = true;
}

// Deletes the current row's tour after a question; an answer other than Yes changes nothing.
// Selected rows beside the current one are not deleted.
void TLogViewPage::DeleteSelected() {
  const int row = Loggrid->currentRow();
  if (logTourCount_ <= 0 || row < 0) return;
  if (Dialogs().ask(DialogKind::Question, QStringLiteral("Bestätigung"),
                    QStringLiteral("\rSoll diese Tour wirklich gelöscht werden?"),
                    DialogButtons::YesNo) != DialogAnswer::Yes)
    return;
  PlayWaveResource(12);
  // The set is taken from the row and not from the options, because with all sets shown the tour
  // may belong to another set than the open one.
  const QString name = Cell(row, LogSet);
  int running = 0;
  if (!TryStrToInt(Cell(row, LogRunning), running)) return;
  int index = running + 1;
  // The row's own set is tested for the old format and, when it stays
  // unconverted, refused (DeleteTour reports it).
  DeleteTour(index, name, Cell(row, LogFile));

  // Position 2 is the first tour record, so the browser starts again at the front of the set.
  window_.State.BrowserPosition = 2;
  if (auto* takeOver = window_.findChild<QWidget*>(QStringLiteral("BUebernehm"))) takeOver->setEnabled(true);
  window_.State.ShowFirstRecord = true;
  window_.OpenCurrentSet();
  if (window_.Links.RefreshTotals) window_.Links.RefreshTotals();
  // The running numbers are counted while reading, so the rows behind a deleted tour carry stale
  // ones until the grid is filled again. A second deletion without this step would address the
  // wrong record.
  FillGrid();
  Sorting();
  UpdateRowLabel();
}

void TLogViewPage::SendSelected() {
  const QString file = Cell(Loggrid->currentRow(), LogFile);
  if (logTourCount_ <= 0 || !IsSafeStoredName(file)) return;
  // Sends the current row's file, even when several rows are selected; without a hook nothing
  // happens.
  if (const auto& send = LogViewPageHooks().SendFile) send(IncludeBackslash(Options.ProfileFolder) + file);
}

void TLogViewPage::Report() {
  // The report asks for the default printer itself.
  if (const auto& report = LogViewPageHooks().Report)
    report(GridRows());
  else
    ShowLogListReport(GridRows());
  window_.raise();
}

bool TLogViewPage::SaveList() {
  PlayWaveResource(8);
  // The file is named after the set chosen in the window's list, even while the grid shows all
  // sets. A name that gives no path leads to the same error message as a failed write.
  const QString path = LogListPath(Options.DatasFolder, window_.ComboBox1->currentText());
  if (WriteLogList(path, GridRows())) return true;
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                        QStringLiteral("\rDie Liste konnte nicht gespeichert werden!"));
  return false;
}

void TLogViewPage::ToggleSummary() {
  // The option has to change first, since SetGridHeight and FillGrid both read it.
  Options.ShortSummary = !Options.ShortSummary;
  GroupBox9->setVisible(Options.ShortSummary);
  SetGridHeight();
  // Switched on, the boxes take the grid's values at once.
  if (Options.ShortSummary) {
    const QString file = Cell(Loggrid->currentRow(), LogFile);
    FillGrid();
    Sorting();
    SelectLogRowByFile(file);
  }
}

// Brings the entries up to date each time before the menu opens: overlaying needs a loaded
// recording, and the application entry with its separator needs a configured evaluator.
void TLogViewPage::ShowPopup(const QPoint& at) {
  const QList<QAction*> actions = PopupMenu1->actions();
  auto find = [this](const char* name) { return PopupMenu1->findChild<QAction*>(QLatin1String(name)); };
  const int row = Loggrid->currentRow();
  if (QAction* overlay = find("berblenden3")) overlay->setVisible(Options.RecordingLoaded);
  const bool outside = !Options.ExternalEvaluator.isEmpty();
  for (QAction* action : actions)
    if (action->objectName() == QLatin1String("N3")) action->setVisible(outside);
  if (QAction* application = find("Anwendungaufrufen1")) {
    application->setVisible(outside);
    const auto& found = LogViewPageHooks().ApplicationFileFound;
    // The entry stays visible but grey when the evaluator is set and no data file is found for
    // this row.
    application->setEnabled(outside && (found ? found(Cell(row, LogFile), Cell(row, LogDate))
                                              : OutsideDataFileFound(Cell(row, LogFile), Cell(row, LogDate))));
  }
  // The grid reports the position relative to its viewport, so it is mapped from there; mapping
  // from the grid itself would shift the menu by the height of the title row.
  PopupMenu1->popup(Loggrid->viewport()->mapToGlobal(at));
}
