/*
 * Shows the tours of a Ciclo raw data file with the device's totals, and loads one of them as the
 * recording. LoadRawData keeps the file name, FillHacTourList derives the device kind from the
 * first listing line and fills rows_, and ShowRows mirrors rows_ into the list view. Double click,
 * Return, a drag onto the profile or the popup menu lead to ExtractHacTour, which builds a new
 * decoder from the kept kind, header and file name. A list must therefore be loaded before a tour
 * is extracted. Closing the window cancels a waiting append or merge.
 */
#include "mainwindow/form_hac_ro.h"

#include "mainwindow/ciclo_raw_decoder.h"
#include "mainwindow/concatenate_files.h"
#include "mainwindow/form_trailvex.h"
#include "mainwindow/profile_canvas.h"
#include "mainwindow/raw_data_commands.h"
#include "mainwindow/raw_data_import.h"
#include "mainwindow/save_question.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/sounds.h"
#include "model/time_utils.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "render/image_lists.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The window that FormHacRo() returns. It is cleared as soon as the window closes, which is
// earlier than its destruction.
TFormHacRo* g_form = nullptr;
constexpr int kDropSound = 18;
constexpr int kInfoSound = 9;

// An index beyond the row's texts gives an empty string, so callers need no length check.
QString SubItem(const RawTourRow& row, int index) { return row.SubItems.value(index); }

// Seconds of a riding time "h:m:s" (or "h:m"); parts that are no number count 0.
int64_t RideSeconds(const QString& text) {
  const QStringList parts = text.split(u':');
  int64_t seconds = 0;
  // The limit of three parts keeps the index inside the weights. "12:30:15" gives 43200 + 1800 +
  // 15 = 45015, and "1:30" gives 5400, since the first part is hours in both forms.
  for (int i = 0; i < std::min<qsizetype>(parts.size(), 3); ++i) {
    static constexpr int kWeights[] = {3600, 60, 1};
    seconds += int64_t(StrToIntDef(parts[i].trimmed(), 0)) * kWeights[i];
  }
  return seconds;
}

// Adds in seconds and splits again, so carries come out right: "12:30:15" and "1:45:50" are 45015
// + 6350 = 51365 seconds, shown as 14:16:05. Hours are not folded into days.
QString RideSum(const QString& a, const QString& b) {
  const int64_t s = RideSeconds(a) + RideSeconds(b);
  return TwoDigits(s / 3600) + u':' + TwoDigits(s % 3600 / 60) + u':' + TwoDigits(s % 60);
}

// Text that is no whole number counts as 0, so an empty field leaves a sum unchanged.
int64_t IntOf(const QString& text) { return text.trimmed().toLongLong(); }

double RealOf(const QString& text) {
  // The listing writes its decimals with a comma. The guard sets that separator for this one
  // conversion, so "12,5" is read as 12.5 independently of the current setting.
  const DecimalPointGuard comma(QLatin1Char(','));
  double value = 0;
  return TryStrToFloat(text, value) ? value : 0;
}

// Icons of the text-image modes (the CM414M and HAC4 do not classify).
int TextModeIcon(const QString& mode) {
  // Upper case first, because the codes below are compared exactly; a code outside the three
  // groups ends at icon 16.
  const QString m = mode.toUpper();
  for (const char* code : {"A1", "61", "E1", "27", "67", "3E", "FE", "B1"})
    if (m == QLatin1String(code)) return 43;
  if (m == QLatin1String("2E") || m == QLatin1String("EE")) return 7;
  if (m == QLatin1String("91") || m == QLatin1String("17")) return 45;
  return 16;
}

int SportIcon(int sport) {
  static constexpr int kIcons[] = {43, 7, 16, 45, 47};
  // The range check guards the table index: sport 3 gives icon 45, while -1 or 5 falls back to 16.
  return sport >= 0 && sport <= 4 ? kIcons[sport] : 16;
}

// Climbs from the widget to its window and accepts the profile canvas, something inside it, or a
// label that shows a picture. The first label met decides: one without a picture ends the search
// with false. A null widget, as when the mouse is over no window of the program, gives false too.
bool IsPictureControl(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (qobject_cast<ProfileCanvas*>(w)) return true;
    if (const auto* label = qobject_cast<QLabel*>(w)) return !label->pixmap().isNull();
    if (w->isWindow()) break;
  }
  return false;
}

// Ties the hourglass to a scope, so that early returns also restore the cursor. The destructor
// sets the default shape and not the one before, so a nested use ends the hourglass of the outer
// one as well.
class WaitCursor {
 public:
  WaitCursor() { MainWindow().SetCursor(CursorShape::Hourglass); }
  ~WaitCursor() { MainWindow().SetCursor(CursorShape::Default); }
};

}  // namespace

TFormHacRo* FormHacRo() { return g_form; }

// Asks the next filling of the list to compare the device's date with the clock. It is handed out
// by reference for others to set; CheckDeviceDate resets it, so one request leads to one
// comparison.
bool& HacDeviceDateCheckPending() {
  static bool pending = false;
  return pending;
}

TFormHacRo::TFormHacRo(QWidget* parent) : QFrame(parent) {
  // Registered at the start of construction; a second window would take the place of the first
  // here, which is why the destructor and closeEvent compare before they clear.
  g_form = this;
  setFrameShape(QFrame::StyledPanel);
  setWindowTitle(QStringLiteral("Hac4/CM414M-Direktimport"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);

  // Panel1: the device summary.
  auto* panel1 = new QWidget(this);
  panel1->setObjectName(QStringLiteral("Panel1"));
  auto* grid = new QGridLayout(panel1);
  grid->setContentsMargins(4, 2, 4, 2);
  // The index equals the number in the label's object name, so the numbers used in SetLabel and
  // ShowLabels can be matched directly with Label1 to Label26.
  for (int n = 1; n <= 26; ++n) {
    Labels[static_cast<size_t>(n)] = new QLabel(panel1);
    Labels[static_cast<size_t>(n)]->setObjectName(QStringLiteral("Label%1").arg(n));
  }
  const auto label = [this](int n) { return Labels[static_cast<size_t>(n)]; };
  label(1)->setText(QStringLiteral("Computer:"));
  label(3)->setText(QStringLiteral("Gesamtfahrzeit:"));
  label(2)->setText(QStringLiteral("Kilometerstand:"));
  label(4)->setText(QStringLiteral("Bergauf:"));
  label(5)->setText(QStringLiteral("Bergab:"));
  label(13)->setText(QStringLiteral("Bike1"));
  label(17)->setText(QStringLiteral("Bike2"));
  label(22)->setText(QStringLiteral("RDS"));
  label(21)->setText(QStringLiteral("Interne Computer-Parameter:"));
  ImageBike1 = new QLabel(panel1);
  ImageBike2 = new QLabel(panel1);
  ImageRDS = new QLabel(panel1);
  // Captions and values are paired by position: the second row shows label 3, the total riding
  // time, beside label 7. The caption numbers are not in ascending order.
  const int rows[] = {1, 3, 2, 4, 5};
  const int values[] = {6, 7, 8, 9, 10};
  for (int r = 0; r < 5; ++r) {
    grid->addWidget(label(rows[r]), r, 0);
    grid->addWidget(label(values[r]), r, 1);
  }
  // Per-unit columns: riding time, distance, ascent, descent.
  const int bike1[] = {14, 15, 16, 11};
  const int bike2[] = {18, 19, 20, 12};
  const int rds[] = {23, 24, 25, 26};
  grid->addWidget(ImageBike1, 0, 2);
  grid->addWidget(label(13), 0, 3);
  grid->addWidget(ImageBike2, 0, 4);
  grid->addWidget(label(17), 0, 5);
  grid->addWidget(ImageRDS, 0, 6);
  grid->addWidget(label(22), 0, 7);
  for (int r = 0; r < 4; ++r) {
    grid->addWidget(label(bike1[r]), r + 1, 3);
    grid->addWidget(label(bike2[r]), r + 1, 5);
    grid->addWidget(label(rds[r]), r + 1, 7);
  }
  layout->addWidget(panel1);

  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setColumnCount(ColumnCount);
  ListView1->setHeaderLabels({QStringLiteral("Mode"), QStringLiteral("Datum"), QStringLiteral("Uhrzeit"),
                              QStringLiteral("Rec-Zeit"), QStringLiteral("Strecke"),
                              QStringLiteral("Starthöhe"), QStringLiteral("Intervall")});
  const int widths[ColumnCount] = {49, 80, 70, 70, 70, 70, 60};
  for (int c = 0; c < ColumnCount; ++c) ListView1->setColumnWidth(c, widths[c]);
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setAllColumnsShowFocus(true);
  ListView1->header()->setSectionsClickable(true);
  ListView1->header()->setSortIndicatorShown(true);
  ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
  // Both objects are watched because Qt delivers key presses to the list itself but mouse events
  // to its viewport.
  ListView1->installEventFilter(this);
  ListView1->viewport()->installEventFilter(this);
  layout->addWidget(ListView1, 1);

  // Panel2: the device's parameters, over the list when asked for.
  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* panel2Layout = new QVBoxLayout(Panel2);
  // The label was created in the summary panel together with the others; it moves here so that it
  // appears and hides with the parameters.
  label(21)->setParent(Panel2);
  panel2Layout->addWidget(label(21));
  Offset = new QLabel(Panel2);
  Offset->setObjectName(QStringLiteral("Offset"));
  panel2Layout->addWidget(Offset);
  // ShowHacParameters addresses the rows by fixed numbers up to 17, so 18 is the smallest count
  // that fits.
  StringGrid1 = new QTableWidget(18, 2, Panel2);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  panel2Layout->addWidget(StringGrid1);
  Panel2->hide();
  layout->addWidget(Panel2, 1);

  PopupMenu1 = new QMenu(this);
  selektierteTouranhngen1 = PopupMenu1->addAction(QStringLiteral("selektierte Tour anhängen"));
  selektierteTouranhngen1->setObjectName(QStringLiteral("selektierteTouranhngen1"));
  Tourzusammenfhren1 = PopupMenu1->addAction(QStringLiteral("selektierte Tour zusammenführen"));
  Tourzusammenfhren1->setObjectName(QStringLiteral("Tourzusammenfhren1"));
  connect(selektierteTouranhngen1, &QAction::triggered, this, [this] { AppendSelectedTour(); });
  connect(Tourzusammenfhren1, &QAction::triggered, this, [this] { MergeSelectedTour(); });
  // The entries are enabled anew at each opening, because a recording may have been loaded or
  // dropped since the last one.
  connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
  // For a scroll area the reported point is relative to the viewport, not to the widget with its
  // header, hence the mapping through the viewport.
  connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
    PopupMenu1->popup(ListView1->viewport()->mapToGlobal(point));
  });
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem*, int) { ExtractSelectedTour(); });
  connect(ListView1->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { ListView1ColumnClick(column); });

  auto* panel3 = new QWidget(this);
  panel3->setObjectName(QStringLiteral("Panel3"));
  auto* buttons = new QHBoxLayout(panel3);
  buttons->setContentsMargins(4, 2, 4, 2);
  FlatButton4 = new QPushButton(QStringLiteral("&Infos"), panel3);
  FlatButton3 = new QPushButton(QStringLiteral("&Sichern"), panel3);
  FlatButton3->setToolTip(QStringLiteral("aktuelle Rohdaten sichern"));
  FlatButton1 = new QPushButton(QStringLiteral("&Laden"), panel3);
  FlatButton1->setToolTip(QStringLiteral("Rohdaten Laden"));
  FlatButton2 = new QPushButton(QStringLiteral("S&chließen"), panel3);
  buttons->addStretch(1);
  for (QPushButton* button : {FlatButton4, FlatButton3, FlatButton1, FlatButton2}) buttons->addWidget(button);
  layout->addWidget(panel3);
  connect(FlatButton4, &QPushButton::clicked, this, [this] { FlatButton4Click(); });
  connect(FlatButton3, &QPushButton::clicked, this, [this] { FlatButton3Click(); });
  connect(FlatButton1, &QPushButton::clicked, this, [this] { FlatButton1Click(); });
  connect(FlatButton2, &QPushButton::clicked, this, [this] { FlatButton2Click(); });
}

TFormHacRo::~TFormHacRo() {
  // Usually closeEvent has already cleared the entry, and a newer window may be registered by now;
  // that one must stay.
  if (g_form == this) g_form = nullptr;
}

// ---- RawDataWindow -----------------------------------------------------------------------

void TFormHacRo::Hide() { hide(); }
void TFormHacRo::Close() { close(); }
// Both are emptied together, since a position in the list view is used as an index into rows_.
void TFormHacRo::ClearTourList() {
  rows_.clear();
  ListView1->clear();
}
// Removes the minimized flag alone, so a maximized window stays maximized.
void TFormHacRo::RestoreNormalState() { setWindowState(windowState() & ~Qt::WindowMinimized); }
void TFormHacRo::BringToFront() { raise(); }
void TFormHacRo::Show() {
  show();
  raise();
}
void TFormHacRo::FocusTourList() { ListView1->setFocus(); }

void TFormHacRo::LoadRawData(const QString& file, CicloRawDecoder& decoder) {
  // A decoder that is not of the TCicloDirekt type leaves the window as it is.
  if (const TCicloDirekt* ciclo = CicloDecoderOf(decoder)) LoadRawData(file, *ciclo);
}

void TFormHacRo::LoadRawData(const QString& file, const TCicloDirekt& decoder) {
  WaitCursor cursor;
  // Extraction reads the tour from this file again, so the name has to belong to the list shown.
  RawFileName = file;
  setWindowTitle(file);
  FillHacTourList(decoder);
}

// ---- Summary and list --------------------------------------------------------------------

void TFormHacRo::SetLabel(int number, const QString& text) { Labels[static_cast<size_t>(number)]->setText(text); }

void TFormHacRo::ShowLabels(std::initializer_list<int> numbers, bool visible) {
  for (const int n : numbers) Labels[static_cast<size_t>(n)]->setVisible(visible);
}

// The first listing line holds the device code and totals, the lines after it one tour each. The
// kind is settled first, because the date check and RowOfLine depend on it.
void TFormHacRo::FillHacTourList(const TCicloDirekt& decoder) {
  // Kept beyond this call: the date check, the parameter table and the model code for extraction
  // all read it later.
  HacHeader = decoder.HacHeader;
  AltitudeInFeet = false;
  // The window may have shown another device before, so the optional parts start hidden and the
  // branches below bring back those the device has.
  ShowLabels({11, 12, 5, 10, 22, 23, 24, 25, 26}, false);
  ImageRDS->setVisible(false);
  ImageBike1->setVisible(true);
  ImageBike2->setVisible(true);

  // An empty listing gives an empty first line, and absent fields read as empty text, so no access
  // here runs past the end.
  const QStringList g = decoder.TourList.value(0).split(u';');
  const auto field = [&g](int i) { return g.value(i); };
  const QString code = field(0).toUpper();
  // Common to the devices with two bikes: fields 1 to 3 are riding time, distance and ascent of
  // the first, fields 6 to 8 the same for the second. Labels 7 and 9 show the sums. The total
  // distance is left to the callers, as its number format differs.
  const auto bikes = [&] {
    SetLabel(14, field(1) + QStringLiteral(" h"));
    SetLabel(15, field(2) + QStringLiteral(" km"));
    SetLabel(16, field(3) + QStringLiteral(" m"));
    SetLabel(18, field(6) + QStringLiteral(" h"));
    SetLabel(19, field(7) + QStringLiteral(" km"));
    SetLabel(20, field(8) + QStringLiteral(" m"));
    SetLabel(7, RideSum(field(1), field(6)) + QStringLiteral(" h"));
    SetLabel(9, QString::number(IntOf(field(3)) + IntOf(field(8))) + QStringLiteral(" m"));
  };
  if (code == QLatin1String("B735") || code == QLatin1String("B734") || code == QLatin1String("B715")) {
    Kind = CicloKind::Hac4;
    // Of the three codes of this device, this one alone has its start altitude converted from feet
    // in the parameter table.
    AltitudeInFeet = code == QLatin1String("B734");
    ShowLabels({5, 10}, true);
    ImageBike1->setVisible(false);
    ImageBike2->setVisible(false);
    ShowLabels({13, 14, 15, 16, 17, 18, 19, 20}, false);
    SetLabel(6, QStringLiteral("HAC4"));
    SetLabel(7, field(1) + QStringLiteral(" h"));
    SetLabel(8, field(2) + QStringLiteral(" km"));
    SetLabel(9, field(3) + QStringLiteral(" m"));
    SetLabel(10, field(4) + QStringLiteral(" m"));
  } else if (code == QLatin1String("B723")) {
    Kind = CicloKind::Cm414m;
    ShowLabels({13, 14, 15, 16, 17, 18, 19, 20}, true);
    SetLabel(6, QStringLiteral("CM414M"));
    bikes();
    // Distances are added as whole km here: "120" and "35" give "155 km". The branch below adds
    // decimals instead.
    SetLabel(8, QString::number(IntOf(field(2)) + IntOf(field(7))) + QStringLiteral(" km"));
  } else if (code == QLatin1String("C831") || code == QLatin1String("4F42")) {
    if (code == QLatin1String("C831")) {
      Kind = CicloKind::Hac4Pro;
      SetLabel(6, QStringLiteral("HAC4 Pro"));
    } else {
      Kind = CicloKind::Hac5;
      SetLabel(6, QStringLiteral("HAC5"));
      // This device has a third unit in fields 10 to 13. Its values are shown in their own column
      // and do not enter the totals, which add the two bikes.
      ImageRDS->setVisible(true);
      ShowLabels({22, 23, 24, 25, 26}, true);
      SetLabel(23, field(10) + QStringLiteral(" h"));
      SetLabel(24, field(11) + QStringLiteral(" km"));
      SetLabel(25, field(12) + QStringLiteral(" m"));
      SetLabel(26, field(13) + QStringLiteral(" m"));
    }
    ShowLabels({5, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, true);
    bikes();
    SetLabel(8, RawTourDistanceText(RealOf(field(2)) + RealOf(field(7))) + QStringLiteral(" km"));
    SetLabel(10, QString::number(IntOf(field(4)) + IntOf(field(9))) + QStringLiteral(" m"));
    SetLabel(11, field(4) + QStringLiteral(" m"));
    SetLabel(12, field(9) + QStringLiteral(" m"));
  }

  // Placed after the branches, as the message names the device by its kind.
  if (HacDeviceDateCheckPending()) CheckDeviceDate(Kind);

  rows_.clear();
  for (int i = 1; i < decoder.TourList.size(); ++i)
    rows_ << RowOfLine(i, decoder.TourList[i].split(u';'), decoder);
  // The same two sorting steps as a click on the date column, so the initial order and the sort
  // mark in the header agree.
  SortColumn = 1;
  SortRawTourRows(rows_, 1, HacSortDirection);
  SortRawTourRows(rows_, 4, HacSortDirection);
  // Numbered after sorting, so the numbers follow the initial order. They belong to the rows and
  // move along in later sorts; ExtractHacTour takes the tour's name from them.
  for (int i = 0; i < rows_.size(); ++i) rows_[i].Caption = QStringLiteral("  %1").arg(i + 1);
  ShowRows();
}

RawTourRow TFormHacRo::RowOfLine(int lineIndex, const QStringList& f, const TCicloDirekt& decoder) const {
  RawTourRow row;
  const QString mode = f.value(0);
  // Only these two kinds have their mode translated to a sport by the decoder; the others are
  // matched by the code's text.
  row.Image = Kind == CicloKind::Hac4Pro || Kind == CicloKind::Hac5 ? SportIcon(decoder.TourSport(mode))
                                                                     : TextModeIcon(mode);
  // The first six texts fill the visible columns after the caption. The last two stay hidden: the
  // line number counted from 1, and the tour's two positions joined as "a/b", which ExtractHacTour
  // splits again.
  row.SubItems = {f.value(2), f.value(1), f.value(3), f.value(4), f.value(5), f.value(8),
                  QString::number(lineIndex + 1), f.value(6) + u'/' + f.value(7)};
  return row;
}

void TFormHacRo::CheckDeviceDate(int kind) {
  static const char* const kNames[] = {"", "CM414", "HAC4", "HAC4 Pro", "HAC5"};
  // The kind is the index into the names; a value outside 1 to 4 gives an empty name rather than a
  // read past the table.
  const QString name = QLatin1String(kind >= 1 && kind <= 4 ? kNames[kind] : "");
  // Only the year is compared, so a wrong day or month gives no warning.
  if (HacHeader.Year != ClockToday().year()) {
    // The %1 occurs twice in the text, and one arg() call replaces both.
    Dialogs().showMessage(
        DialogKind::Warning, QStringLiteral("Warnung"),
        QStringLiteral("Das im %1 eingestellte Datum weicht von dem aktuellen \r\nSystemdatum ihres "
                       "Computers ab. Gegebenenfalls sollten sie das \r\nDatum ihres %1 korrigieren.")
            .arg(name));
  }
  HacDeviceDateCheckPending() = false;
}

int TFormHacRo::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
  if (selected.isEmpty()) return -1;
  const int row = ListView1->indexOfTopLevelItem(selected.first());
  // The list view's position counts as a row only when rows_ has an entry for it; otherwise the
  // answer is -1, as for no selection.
  return row >= 0 && row < rows_.size() ? row : -1;
}

void TFormHacRo::SelectRow(int row) {
  // The old selection is dropped even when the row does not exist, so an invalid index leaves
  // nothing selected.
  ListView1->clearSelection();
  if (QTreeWidgetItem* item = ListView1->topLevelItem(row)) {
    item->setSelected(true);
    ListView1->setCurrentItem(item);
  }
}

void TFormHacRo::ListView1ColumnClick(int column) {
  WaitCursor cursor;
  // A second click on the same column reverses the order, a click on another starts at 1.
  // SortColumn still holds the previous column here and must be updated afterwards. After loading
  // it is 1, so the first click on the date reverses the list.
  HacSortDirection = column == SortColumn ? -HacSortDirection : 1;
  SortColumn = column;
  if (column == 0) {
    SortRawTourRows(rows_, 0, HacSortDirection);
  } else if (column == 1) {
    SortRawTourRows(rows_, 1, HacSortDirection);
    SortRawTourRows(rows_, 4, HacSortDirection);
  } else if (column == 5 || column == 6) {
    SortRawTourRows(rows_, column, HacSortDirection);
  } else {
    SortRawTourRows(rows_, column - 1, HacSortDirection);
  }
  ShowRows();
}

// The rows in list order; the first, third, ... row shaded.
void TFormHacRo::ShowRows() {
  const int selected = SelectedRow();
  const QString key = selected >= 0 ? SubItem(rows_[selected], 7) : QString();
  // Repainting is off while the list is emptied and refilled, which avoids flicker; it has to be
  // turned on again below.
  ListView1->setUpdatesEnabled(false);
  ListView1->clear();
  // Static, so the icons are built at the first call and reused in later ones.
  static const QVector<QImage> icons = BuiltInSymbolList();
  for (int i = 0; i < rows_.size(); ++i) {
    const RawTourRow& row = rows_[i];
    auto* item = new QTreeWidgetItem(ListView1);
    item->setText(0, row.Caption);
    item->setData(0, Qt::UserRole, row.Image);
    // An image number outside the list, such as -1, leaves the row without an icon.
    if (row.Image >= 0 && row.Image < icons.size()) item->setIcon(0, QIcon(QPixmap::fromImage(icons[row.Image])));
    // Column 0 holds the caption, so column c shows text c - 1: column 4, the distance, is text 3.
    for (int c = 1; c < ColumnCount; ++c) item->setText(c, SubItem(row, c - 1));
    if (i % 2 == 0)
      for (int c = 0; c < ColumnCount; ++c) item->setBackground(c, kRawTourShade);
  }
  ListView1->header()->setSortIndicator(SortColumn,
                                        HacSortDirection < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
  ListView1->setUpdatesEnabled(true);
  if (!key.isEmpty())
    for (int i = 0; i < rows_.size(); ++i)
      if (SubItem(rows_[i], 7) == key) SelectRow(i);
}

// ---- Parameters --------------------------------------------------------------------------

void TFormHacRo::ShowHacParameters() {
  // With a tour selected its two positions stand above the table; without one the label keeps its
  // text.
  const int selected = SelectedRow();
  if (selected >= 0) Offset->setText(u'(' + SubItem(rows_[selected], 7) + u')');
  // The devices use different numbers of rows, so values of a device shown before would otherwise
  // remain in the lower ones.
  StringGrid1->clearContents();
  const TKopfdatenHac& h = HacHeader;
  // The table takes ownership of the new items and deletes them when they are replaced or cleared.
  const auto set = [this](int row, const QString& name, const QString& value) {
    StringGrid1->setItem(row, 0, new QTableWidgetItem(name));
    StringGrid1->setItem(row, 1, new QTableWidgetItem(value));
  };
  const auto pulse = [](int v) { return QString::number(v) + QStringLiteral(" P/Min"); };
  const auto kg = [](int v) { return QString::number(v) + QStringLiteral(" kg"); };
  const auto mm = [](int v) { return QString::number(v) + QStringLiteral(" mm"); };
  // With feet set, the stored value counts tens of feet: 164 becomes 164 * 10 * 0.3048 = 499.87,
  // shown as 500 m. Otherwise it is shown as metres unchanged.
  const QString altitude =
      QString::number(AltitudeInFeet ? Round(h.StartAltitude * 10 * 0.3048) : h.StartAltitude) + QStringLiteral(" m");
  const QString countDown1 = h.CountDown1First + u':' + h.CountDown1Second + QStringLiteral(" Min");
  const QString countDown2 = h.CountDown2First + u':' + h.CountDown2Second + QStringLiteral(" Min");

  QString version = h.ModelCode;
  // Two digits for both parts: major 1 and minor 5 add " (01.05)" to the model code.
  if (Kind == CicloKind::Hac5) version += QString::asprintf(" (%.2d.%.2d)", int(h.VersionMajor), int(h.VersionMinor));
  set(0, QStringLiteral("Version:"), version);
  set(1, QStringLiteral("Transferdatum:"),
      TwoDigits(h.Day) + u'.' + TwoDigits(h.Month) + u'.' + QString::number(h.Year));
  // For this one kind row 2 stays empty and the rows below keep their numbers.
  if (Kind != CicloKind::Hac5) set(2, QStringLiteral("Gesamtgewicht:"), kg(h.TotalWeight));
  // Rows 0 to 2 are common; from row 3 on the contents depend on the device. An unknown kind shows
  // the common rows alone.
  switch (Kind) {
    case CicloKind::Cm414m:
      set(3, QStringLiteral("Ausgangshöhe:"), altitude);
      set(4, QStringLiteral("Radumfang1:"), mm(h.WheelSize1));
      set(5, QStringLiteral("Radumfang2:"), mm(h.WheelSize2));
      break;
    case CicloKind::Hac4:
      set(3, QStringLiteral("Ausgangshöhe:"), altitude);
      set(4, QStringLiteral("Radumfang:"), mm(h.WheelSize1));
      set(5, QStringLiteral("Puls Obergrenze1:"), pulse(h.HrUpper1));
      set(6, QStringLiteral("Puls Untergrenze1:"), pulse(h.HrLower1));
      set(7, QStringLiteral("Puls Obergrenze2:"), pulse(h.HrUpper2));
      set(8, QStringLiteral("Puls Untergrenze2:"), pulse(h.HrLower2));
      set(9, QStringLiteral("CountDown1:"), countDown1);
      set(10, QStringLiteral("CountDown2:"), countDown2);
      break;
    case CicloKind::Hac4Pro:
    // Both kinds share rows 3 to 8, which describe the rider. From row 9 on they differ: the first
    // has a start altitude, two pairs of pulse limits and countdowns, the second a single pair of
    // limits.
    case CicloKind::Hac5: {
      set(3, QStringLiteral("Körpergewicht:"), kg(h.BodyWeight));
      set(4, QStringLiteral("Kalorienverbrauch:"), QString::number(h.Energy) + QStringLiteral(" kcal"));
      set(5, QStringLiteral("InZone Ruhepuls:"), pulse(h.RestHeartRate));
      set(6, QStringLiteral("Geschlecht:"), h.Sex == 0 ? QStringLiteral("f") : QStringLiteral("m"));
      set(7, QStringLiteral("Alter:"), QString::number(h.Age));
      set(8, QStringLiteral("Fitnesslevel:"), QString::number(h.Fitness));
      if (Kind == CicloKind::Hac4Pro) {
        set(9, QStringLiteral("Ausgangshöhe:"), altitude);
        set(10, QStringLiteral("Radumfang1:"), mm(h.WheelSize1));
        set(11, QStringLiteral("Radumfang2:"), mm(h.WheelSize2));
        set(12, QStringLiteral("Puls Obergrenze1:"), pulse(h.HrUpper1));
        set(13, QStringLiteral("Puls Untergrenze1:"), pulse(h.HrLower1));
        set(14, QStringLiteral("Puls Obergrenze2:"), pulse(h.HrUpper2));
        set(15, QStringLiteral("Puls Untergrenze2:"), pulse(h.HrLower2));
        set(16, QStringLiteral("CountDown1:"), countDown1);
        set(17, QStringLiteral("CountDown2:"), countDown2);
      } else {
        set(9, QStringLiteral("Radumfang1:"), mm(h.WheelSize1));
        set(10, QStringLiteral("Radumfang2:"), mm(h.WheelSize2));
        set(11, QStringLiteral("Puls Obergrenze:"), pulse(h.HrUpper1));
        set(12, QStringLiteral("Puls Untergrenze:"), pulse(h.HrLower1));
      }
      break;
    }
    default: break;
  }
  Panel2->show();
}

// ---- Extraction --------------------------------------------------------------------------

bool TFormHacRo::ExtractHacTour() {
  // Everything that can be refused is checked before the current recording is dropped: without a
  // selection or a decoder for the kind, it stays loaded.
  const int selected = SelectedRow();
  if (selected < 0) return false;
  const RawTourRow& row = rows_[selected];
  const QStringList positions = SubItem(row, 7).split(u'/');
  std::unique_ptr<TCicloDirekt> decoder = CreateCicloDecoderForKind(Kind);
  if (!decoder) return false;
  decoder->FileName = RawFileName;
  // The listing's model, so that the tour decodes as it was measured.
  decoder->SetModelCode(HacHeader.ModelCode);
  TCicloHeader header;
  // Captions start with two spaces. Cutting one off leaves the other as the separator, so "  3"
  // gives "Tour 3".
  header.TourName = QStringLiteral("Tour") + row.Caption.mid(1);
  header.Date = SubItem(row, 0);
  // The list's time gets its seconds appended as zero, so "14:05" becomes "14:05:00".
  header.StartTime = SubItem(row, 1) + QStringLiteral(":00");
  header.Duration = SubItem(row, 2);
  decoder->SetHeader(header);

  // The flag falls before the data is freed, so code that tests it does not take the emptied
  // recording for a loaded one.
  Options.RecordingLoaded = false;
  MakeFree();
  Options.TimeAxis = false;
  WaitCursor cursor;
  // The two numbers come from the row's hidden "a/b" text; a part that is no number is passed as
  // 0.
  const bool loaded = decoder->ExtractTour(positions.value(0).toInt(), positions.value(1).toInt(), Kind);
  if (!loaded) {
    Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                          header.TourName + QStringLiteral(" ist korrupt. \r\nTourdaten konnten nicht extrahiert werden!"));
  } else {
    // The name is made from the tour's date and made unique; the path is cut off, as the option
    // holds a file name alone. It is set before the windows are told of the new profile.
    Options.ProfileFileName =
        QFileInfo(UniqueFileName(TourNameFromDate(header.Date, QStringLiteral(".kvq")), true)).fileName();
    Options.RecordingLoaded = true;
    // The program's form is told directly when it exists, with the new name; otherwise the general
    // main window service is used.
    if (TFormTrailvex* form = FormTrailvex())
      form->AfterProfileLoaded(Options.ProfileFileName, false, true);
    else
      MainWindow().AfterProfileLoaded();
  }
  // A waiting append or merge goes on: with the tour, or back to the
  // recording it saved.
  if (Concatenation().ImportWaitState() == 1) Concatenation().SetImportWaitState(loaded ? 0 : 2);
  return loaded;
}

bool TFormHacRo::ExtractSelectedTour() {
  // Tested before the question about unsaved edits, so that no question appears when nothing would
  // be loaded.
  if (SelectedRow() < 0) return false;
  // Unsaved edits of the loaded recording are asked about before they go.
  if (!ChangeAbfrage()) return false;
  return ExtractHacTour();
}

void TFormHacRo::AppendSelectedTour() {
  if (SelectedRow() < 0 || !Options.RecordingLoaded) return;
  // The callback loads the tour through ExtractHacTour and not ExtractSelectedTour, so the
  // question about unsaved edits is not asked in the middle of an append. The true selects
  // appending; MergeSelectedTour passes false there.
  ConcatenateFiles([this](const QString&) { return ExtractHacTour(); }, QString(), true, 0, false, 0);
}

void TFormHacRo::MergeSelectedTour() {
  if (SelectedRow() < 0 || !Options.RecordingLoaded) return;
  ConcatenateFiles([this](const QString&) { return ExtractHacTour(); }, QString(), false, 0, false, 0);
}

void TFormHacRo::ListView1EndDrag(QWidget* target) {
  // A drop anywhere but on a picture is ignored without a message.
  if (!IsPictureControl(target)) return;
  if (Options.RecordingLoaded) {
    const DialogAnswer answer =
        Dialogs().ask(DialogKind::Question, QStringLiteral("Bestätigung"),
                      QStringLiteral("Möchten Sie die selektierte Tour an die aktuelle Tour anhängen?"),
                      DialogButtons::YesNoCancel);
    // Yes appends, No replaces the loaded recording, and Cancel leaves at once and so skips the
    // sound. Without a recording there is nothing to append to, and the tour is loaded with no
    // such question.
    if (answer == DialogAnswer::Yes)
      AppendSelectedTour();
    else if (answer == DialogAnswer::No)
      ExtractSelectedTour();
    else
      return;
  } else {
    ExtractSelectedTour();
  }
  PlayWaveResource(kDropSound);
}

void TFormHacRo::PopupMenu1Popup() {
  // Both commands need a recording to join to and return without one; the greyed entries show this
  // beforehand.
  selektierteTouranhngen1->setEnabled(Options.RecordingLoaded);
  Tourzusammenfhren1->setEnabled(Options.RecordingLoaded);
}

// ---- Buttons -----------------------------------------------------------------------------

void TFormHacRo::FlatButton4Click() {
  PlayWaveResource(kInfoSound);
  // isHidden() tells whether the panel itself was hidden, while isVisible() would also be false
  // when a parent is not shown. List and parameters take turns in the same place.
  if (!Panel2->isHidden()) {
    Panel2->hide();
    ListView1->show();
  } else {
    ListView1->hide();
    ShowHacParameters();
  }
}

void TFormHacRo::FlatButton3Click() {
  Panel2->hide();
  ListView1->show();
  // The proposal is a dated name that is not yet taken in the connect folder, given to the dialog
  // without its extension.
  const QString proposed =
      QFileInfo(UniqueFileName(IncludeBackslash(Options.ConnectFolder) + DatedFileName(QStringLiteral(".dat")), false))
          .completeBaseName();
  QString chosen = Dialogs().chooseSaveFile(QStringLiteral("Rohdaten speichern unter..."),
                                            IncludeBackslash(Options.ConnectFolder) + proposed,
                                            QStringLiteral("Ciclo Rohdaten-Dateien (*.dat)|*.dat|Alle (*.*)|*.*"));
  if (chosen.isEmpty()) return;
  // A name typed without an extension gets .dat; one with another extension is kept as chosen.
  if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".dat");

  // The whole file is read before the copy is written, atomically: saving
  // onto the file itself leaves it intact.
  QFile source(RawFileName);
  // The text doubles as the failure mark: reading and writing both report through it, and an empty
  // one means success.
  QString error;
  if (!source.open(QIODevice::ReadOnly)) {
    error = source.errorString();
  } else {
    const QByteArray data = source.readAll();
    source.close();
    WriteFileAtomically(chosen, data, &error);
  }
  if (!error.isEmpty()) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), chosen + QStringLiteral(": ") + error);
    return;
  }
  // From now on the window works on the copy, so later extractions read it. This happens after the
  // error check, so a failed save keeps the old file.
  RawFileName = chosen;
  setWindowTitle(chosen);
  if (RawDataState* state = ProgramRawDataState()) state->LastRawFile = chosen;
}

void TFormHacRo::FlatButton1Click() {
  Panel2->hide();
  ListView1->show();
  // Lets the switch back to the list be painted before the file dialog opens and holds up this
  // function.
  MainWindow().ProcessEvents();
  if (RawDataImport* import = ProgramRawDataImport()) import->OpenRawDataFile();
}

void TFormHacRo::FlatButton2Click() {
  Panel2->hide();
  close();
}

// ---- Window events -----------------------------------------------------------------------

void TFormHacRo::closeEvent(QCloseEvent* event) {
  // The close may arrive more than once before the object is deleted; closing_ lets the steps
  // below run a single time.
  QFrame::closeEvent(event);
  if (closing_) return;
  closing_ = true;
  // Deletion is deferred, so the entry is cleared here; otherwise FormHacRo() would still return
  // the closing window.
  if (g_form == this) g_form = nullptr;
  // A waiting append or merge is cancelled.
  if (Concatenation().ImportWaitState() == 1) Concatenation().SetImportWaitState(2);
  if (TFormTrailvex* form = FormTrailvex()) {
    form->raise();
    if (form->Edit1) form->Edit1->setFocus();
  }
  // The window is still handling its own event, so it is deleted later by the event loop and not
  // at once.
  deleteLater();
}

bool TFormHacRo::eventFilter(QObject* watched, QEvent* event) {
  // Return and Enter on the keypad load the selected tour. The event is consumed, so the list does
  // not act on it as well.
  if (watched == ListView1 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      ExtractSelectedTour();
      return true;
    }
  }
  if (watched == ListView1->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The press is noted and passed on, because the list must still select the row under the
        // mouse. Other buttons cannot begin a drag.
        pressed_ = mouse->button() == Qt::LeftButton;
        dragging_ = false;
        pressPoint_ = mouse->position().toPoint();
        break;
      }
      case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A drag begins once the mouse has moved the system's drag distance from the press, so a
        // slightly shaky click still counts as a click. A row must be selected by then.
        if (pressed_ && !dragging_ && SelectedRow() >= 0 &&
            (mouse->position().toPoint() - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
          dragging_ = true;
          ListView1->viewport()->setCursor(Qt::DragMoveCursor);
        }
        // Moves during a drag are kept from the list, which would otherwise change its selection
        // while the mouse passes over other rows.
        if (dragging_) return true;
        break;
      }
      case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool dropped = dragging_;
        // Reset before the drop is handled, because that may open a dialog and run events, which
        // must not find a drag still active.
        pressed_ = dragging_ = false;
        if (dropped) {
          ListView1->viewport()->unsetCursor();
          // Qt sends the release to the viewport where the button went down, so the real target is
          // looked up by the position on the screen.
          ListView1EndDrag(QApplication::widgetAt(mouse->globalPosition().toPoint()));
          return true;
        }
        break;
      }
      default: break;
    }
  }
  return QFrame::eventFilter(watched, event);
}
