/*
 * Shows the tours of a raw file in a docked list and loads the chosen one as the current
 * recording. The rows live in rows_, are sorted there and then copied into the tree widget in the
 * same order, so a list position is also an index into rows_. Double click, Enter, the pop-up menu
 * and a drop on the profile picture all end in ExtractKeepingLoaded, which calls the derived
 * window's ExtractTour. That reads into a separate recording held in extraction_, taken over on
 * success and dropped on failure. Closing the window or finishing an extraction also settles a
 * waiting concatenation.
 */
#include "mainwindow/rawdata/raw_tour_window.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/profile_canvas.h"
#include "mainwindow/frame/save_question.h"
#include "mainwindow/import/concatenate_files.h"
#include "mainwindow/rawdata/raw_data_commands.h"
#include "mainwindow/rawdata/raw_data_import.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/ride_maximum.h"
#include "model/sounds.h"
#include "model/time_utils.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "render/image_lists.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kDropSound = 18;

const QStringList& ColumnTitles() {
  static const QStringList titles = {QStringLiteral("Mode"),     QStringLiteral("Datum"),   QStringLiteral("Uhrzeit"),
                                     QStringLiteral("Rec-Zeit"), QStringLiteral("Strecke"), QStringLiteral("Starthöhe"),
                                     QStringLiteral("Intervall")};
  return titles;
}
// Indexed by column; the seventh width belongs to the interval column, which a kind may leave out.
// DockedWidth adds up the same values, so a change here also changes the docked width.
constexpr int kColumnWidths[TRawTourWindow::ColumnCount + 1] = {49, 80, 70, 70, 70, 70, 60};

// Rows made from a short line may lack fields; those read as empty text.
QString SubItem(const RawTourRow& row, int index) {
  return index >= 0 && index < row.SubItems.size() ? row.SubItems[index] : QString();
}

int Sign(double difference) { return difference < 0 ? -1 : (difference > 0 ? 1 : 0); }

// "hh:mm:ss" by its fixed places; false when a part is no number.
bool FixedHmsSeconds(const QString& text, int& seconds) {
  // Takes characters 0-1, 3-4 and 6-7 and does not look at the separators: "01:02:03" gives 3600 +
  // 120 + 3 = 3723.
  bool okH = false;
  bool okM = false;
  bool okS = false;
  const int h = text.mid(0, 2).toInt(&okH);
  const int m = text.mid(3, 2).toInt(&okM);
  const int s = text.mid(6, 2).toInt(&okS);
  if (!okH || !okM || !okS) return false;
  seconds = h * 3600 + m * 60 + s;
  return true;
}

double TimeValue(const QString& text) {
  int seconds = 0;
  // Text that is no time counts as 0, so it sorts like midnight.
  return TimeOfDaySeconds(text.trimmed(), seconds) ? seconds : 0;
}

double NumberValue(const QString& text) {
  // The guard sets the decimal comma while the number is read, whatever the system uses, so "12,5"
  // is 12.5. Unreadable text counts as 0.
  const DecimalPointGuard comma(QLatin1Char(','));
  double value = 0;
  return TryStrToFloat(text, value) ? value : 0;
}

int IntegerValue(const QString& text) {
  int value = 0;
  return TryStrToInt(text.trimmed(), value) ? value : 0;
}

// A control that shows a picture: the profile picture, or a label with one.
bool IsPictureControl(QWidget* widget) {
  // Climbs from the widget under the mouse through its parents, because the hit may be a child
  // inside the picture. The first label met decides by its pixmap, and the climb ends at the
  // window. Null, a drop outside the program's widgets, gives false.
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (qobject_cast<ProfileCanvas*>(w)) return true;
    if (const auto* label = qobject_cast<QLabel*>(w)) return !label->pixmap().isNull();
    if (w->isWindow()) break;
  }
  return false;
}

}  // namespace

// sortType is not the column number: 0 compares the icon, 1 the start time, 2 the recording time,
// 3 the distance, 4 the date, 5 and 6 whole numbers. Column c shows SubItem c - 1, so type 1 reads
// SubItem 1, shown in column 2, and type 4 reads SubItem 0, shown in column 1. An unknown type
// makes the rows equal. A direction of -1 turns the order round.
int RawTourCompare(const RawTourRow& a, const RawTourRow& b, int sortType, int direction) {
  int order = 0;
  switch (sortType) {
    case 0:
      order = Sign(a.Image - b.Image);
      break;
    case 1:
      order = Sign(TimeValue(SubItem(a, 1)) - TimeValue(SubItem(b, 1)));
      break;
    case 2: {
      int first = 0;
      int second = 0;
      if (!FixedHmsSeconds(SubItem(a, 2), first) || !FixedHmsSeconds(SubItem(b, 2), second)) first = second = 0;
      order = Sign(first - second);
      break;
    }
    case 3:
      order = Sign(NumberValue(SubItem(a, 3)) - NumberValue(SubItem(b, 3)));
      break;
    case 4: {
      QDate first;
      QDate second;
      if (TryParseDateText(SubItem(a, 0), first) && TryParseDateText(SubItem(b, 0), second))
        order = Sign(static_cast<double>(first.toJulianDay() - second.toJulianDay()));
      break;
    }
    case 5:
    case 6:
      order = Sign(IntegerValue(SubItem(a, sortType - 1)) - IntegerValue(SubItem(b, sortType - 1)));
      break;
    default:
      break;
  }
  return order * direction;
}

// Must stay stable: callers sort by time and then by date, and rows of equal date have to keep the
// time order of the first pass.
void SortRawTourRows(QVector<RawTourRow>& rows, int sortType, int direction) {
  std::stable_sort(rows.begin(), rows.end(), [&](const RawTourRow& a, const RawTourRow& b) {
    return RawTourCompare(a, b, sortType, direction) < 0;
  });
}

QString RawTourDistanceText(double km) {
  const DecimalPointGuard comma(QLatin1Char(','));
  return FormatFloat(QStringLiteral("0.00"), km);
}

RawTourWaitCursor::RawTourWaitCursor() { MainWindow().SetCursor(CursorShape::Hourglass); }

RawTourWaitCursor::~RawTourWaitCursor() { MainWindow().SetCursor(CursorShape::Default); }

// ---- Window ------------------------------------------------------------------------------------

TRawTourWindow::TRawTourWindow(const Kind& kind, QWidget* parent) : QFrame(parent), kind_(kind) {
  setFrameShape(QFrame::StyledPanel);
  // Docked over the chart, its strips and panels are a window's face, not
  // holes the chart shows through.
  setAutoFillBackground(true);
  setWindowTitle(kind.Title);

  MainLayout = new QVBoxLayout(this);
  MainLayout->setContentsMargins(2, 2, 2, 2);
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  // Panel1 exists for each kind, but gets a layout and the bold title only here.
  if (kind.TitleAbove) {
    auto* panel1Layout = new QHBoxLayout(Panel1);
    panel1Layout->setContentsMargins(4, 2, 4, 2);
    Label1 = new QLabel(kind.Title, Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    panel1Layout->addWidget(Label1);
  }
  MainLayout->addWidget(Panel1);

  const int columns = ColumnCount + (kind.IntervalColumn ? 1 : 0);
  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setColumnCount(columns);
  ListView1->setHeaderLabels(ColumnTitles().mid(0, columns));
  for (int c = 0; c < columns; ++c) ListView1->setColumnWidth(c, kColumnWidths[c]);
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setAllColumnsShowFocus(true);
  // Qt must not reorder the items by itself, because SelectedRow uses an item's position as index
  // into rows_. A header click sorts rows_ and refills the list instead.
  ListView1->setSortingEnabled(false);
  ListView1->header()->setSectionsClickable(true);
  ListView1->header()->setSortIndicatorShown(true);
  ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
  // An item view receives mouse events at its viewport and key events at the view itself, so
  // eventFilter has to watch both.
  ListView1->viewport()->installEventFilter(this);
  ListView1->installEventFilter(this);
  MainLayout->addWidget(ListView1, 1);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  selektierteTouranhngen1 = PopupMenu1->addAction(QStringLiteral("selektierte Tour anhängen"));
  selektierteTouranhngen1->setObjectName(QStringLiteral("selektierteTouranhngen1"));
  connect(selektierteTouranhngen1, &QAction::triggered, this, [this] { AppendSelectedTour(); });
  // The entries are enabled or greyed at each opening, since a recording may have been loaded or
  // dropped in between.
  connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
  connect(ListView1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& point) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(point)); });
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { ExtractSelectedTour(); });
  connect(ListView1->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { ListView1ColumnClick(column); });

  auto* panel3 = new QWidget(this);
  panel3->setObjectName(QStringLiteral("Panel3"));
  ButtonRow = new QHBoxLayout(panel3);
  ButtonRow->setContentsMargins(4, 2, 4, 2);
  FlatButton3 = new QPushButton(QStringLiteral("&Sichern"), panel3);
  FlatButton3->setObjectName(QStringLiteral("FlatButton3"));
  FlatButton3->setToolTip(QStringLiteral("aktuelle Rohdaten sichern"));
  FlatButton1 = new QPushButton(QStringLiteral("&Laden"), panel3);
  FlatButton1->setObjectName(QStringLiteral("FlatButton1"));
  FlatButton1->setToolTip(QStringLiteral("Rohdaten Laden"));
  FlatButton2 = new QPushButton(QStringLiteral("S&chließen"), panel3);
  FlatButton2->setObjectName(QStringLiteral("FlatButton2"));
  ButtonRow->addWidget(FlatButton3);
  ButtonRow->addStretch(1);
  ButtonRow->addWidget(FlatButton1);
  ButtonRow->addWidget(FlatButton2);
  MainLayout->addWidget(panel3);
  connect(FlatButton3, &QPushButton::clicked, this, [this] { FlatButton3Click(); });
  connect(FlatButton1, &QPushButton::clicked, this, [this] { FlatButton1Click(); });
  connect(FlatButton2, &QPushButton::clicked, this, [this] { FlatButton2Click(); });
}

TRawTourWindow::~TRawTourWindow() = default;

void TRawTourWindow::Hide() { hide(); }

void TRawTourWindow::Close() { close(); }

void TRawTourWindow::ClearTourList() {
  // Both are emptied together; leftover items would point at rows that are gone.
  rows_.clear();
  ListView1->clear();
}

// Clears the minimized flag alone, so a maximized window stays maximized.
void TRawTourWindow::RestoreNormalState() { setWindowState(windowState() & ~Qt::WindowMinimized); }

void TRawTourWindow::BringToFront() { raise(); }

void TRawTourWindow::Show() {
  // Filled, its panels may need another width than when it was made.
  show();
  // Only a docked window that is not maximized is refitted. The layout is activated first, because
  // DockedWidth relies on the minimum size of the panels as they are now.
  if (!isWindow() && parentWidget() && !isMaximized()) {
    MainLayout->activate();
    resize(DockedWidth(parentWidget()->width()), height());
  }
  raise();
}

void TRawTourWindow::FocusTourList() { ListView1->setFocus(); }

// The width that shows the columns with frame, scroll bar and margins, no less than the panels'
// minimum, but at most three quarters of the area. Six columns add up to 409 and seven to 469; in
// an area 500 wide the limit is 375 and the list scrolls.
int TRawTourWindow::DockedWidth(int areaWidth) const {
  int columns = 0;
  // The columns' own widths: the last one stretches with the list.
  for (int c = 0; c < ListView1->columnCount(); ++c) columns += kColumnWidths[c];
  const int list = columns + 2 * ListView1->frameWidth() +
                   ListView1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListView1);
  const QMargins margins = MainLayout->contentsMargins();
  const int own = std::max(list + margins.left() + margins.right() + 2 * frameWidth(), minimumSizeHint().width());
  return std::min(own, areaWidth * 3 / 4);
}

void TRawTourWindow::TakeRawFile(const QString& file) {
  RawFileName = file;
  setWindowTitle(file);
}

// Gives -1 without a selection, and also when the list and rows_ disagree in length, so a result
// of 0 or more can index rows_ directly.
int TRawTourWindow::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
  if (selected.isEmpty()) return -1;
  const int row = ListView1->indexOfTopLevelItem(selected.first());
  return row >= 0 && row < rows_.size() ? row : -1;
}

// A row outside the list just clears the selection.
void TRawTourWindow::SelectRow(int row) {
  ListView1->clearSelection();
  if (QTreeWidgetItem* item = ListView1->topLevelItem(row)) {
    item->setSelected(true);
    ListView1->setCurrentItem(item);
  }
}

void TRawTourWindow::ListTours(QVector<RawTourRow> rows) {
  rows_ = std::move(rows);
  SortTourList();
}

// SubItems begins at column 1, so the last visible one is KeyIndex() - 2. Rows therefore have to
// carry their key right behind one more hidden field: at index 6 with six columns, at 7 with
// seven.
int TRawTourWindow::KeyIndex() const { return ListView1->columnCount(); }

void TRawTourWindow::SortTourList() {
  SortColumn = 1;
  // The less important key is sorted first. Of three tours, one on the 4th at 08:00 and two on the
  // 3rd at 14:00 and 09:00, the time pass gives 08:00, 09:00, 14:00 and the date pass then moves
  // the 4th to the end.
  SortRawTourRows(rows_, 1, sortDirection_);
  SortRawTourRows(rows_, 4, sortDirection_);
  for (int i = 0; i < rows_.size(); ++i) rows_[i].Caption = QStringLiteral("  %1").arg(i + 1);
  ShowRows();
}

void TRawTourWindow::ListView1ColumnClick(int column) {
  const RawTourWaitCursor cursor;
  // A second click on a column reverses it, another column starts ascending. SortTourList leaves
  // SortColumn at 1, so the first click on the date column already reverses the list.
  sortDirection_ = column == SortColumn ? -sortDirection_ : 1;
  SortColumn = column;
  if (column == 0) {
    SortRawTourRows(rows_, 0, sortDirection_);
  } else if (column == 1) {
    SortRawTourRows(rows_, 1, sortDirection_);
    SortRawTourRows(rows_, 4, sortDirection_);
  } else if (column == 5 || column == 6) {
    SortRawTourRows(rows_, column, sortDirection_);
  } else {
    // Columns 2 to 4 use sort types 1 to 3; the distance in column 4, for example, is type 3.
    SortRawTourRows(rows_, column - 1, sortDirection_);
  }
  // The captions keep their numbers.
  ShowRows();
}

// The rows in list order; every other row shaded.
void TRawTourWindow::ShowRows() {
  const int columns = ListView1->columnCount();
  // Rows count from 0: parity 0 shades rows 0, 2, 4 and parity 1 rows 1, 3, 5.
  const int shadedParity = kind_.ShadeFromFirstRow ? 0 : 1;
  const int selected = SelectedRow();
  const QString selectedKey = selected >= 0 ? SubItem(rows_[selected], KeyIndex()) : QString();
  // Painting waits until the list is filled again, so the emptied list is not seen.
  ListView1->setUpdatesEnabled(false);
  ListView1->clear();
  static const QVector<QImage> icons = BuiltInSymbolList();
  for (int i = 0; i < rows_.size(); ++i) {
    const RawTourRow& row = rows_[i];
    auto* item = new QTreeWidgetItem(ListView1);
    item->setText(0, row.Caption);
    item->setData(0, Qt::UserRole, row.Image);
    // An image number outside the symbol list leaves the row without an icon; the number itself is
    // still kept in the item's user data.
    if (row.Image >= 0 && row.Image < icons.size()) item->setIcon(0, QIcon(QPixmap::fromImage(icons[row.Image])));
    for (int c = 1; c < columns; ++c) item->setText(c, SubItem(row, c - 1));
    if (i % 2 == shadedParity)
      for (int c = 0; c < columns; ++c) item->setBackground(c, kRawTourShade);
  }
  ListView1->header()->setSortIndicator(SortColumn, sortDirection_ < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
  ListView1->setUpdatesEnabled(true);
  if (!selectedKey.isEmpty())
    for (int i = 0; i < rows_.size(); ++i)
      if (SubItem(rows_[i], KeyIndex()) == selectedKey) SelectRow(i);
}

// ---- Extraction --------------------------------------------------------------------------------

bool TRawTourWindow::ExtractSelectedTour() {
  if (SelectedRow() < 0) return false;
  // The tour a waiting concatenation asked for: the run keeps the recording.
  const bool picked = Concatenation().Waiting() ? Concatenation().TakeSecondTour() : ChangeAbfrage();
  if (!picked) return false;
  return ExtractKeepingLoaded();
}

void TRawTourWindow::AppendSelectedTour() {
  if (SelectedRow() < 0 || !Options.RecordingLoaded) return;
  // ConcatenateFiles gets the extraction as a callback for loading the second tour, in place of a
  // file name. The flag true is the one difference from MergeSelectedTour.
  ConcatenateFiles([this](const QString&) { return ExtractKeepingLoaded(); }, QString(), true, 0, false, 0);
}

void TRawTourWindow::MergeSelectedTour() {
  if (SelectedRow() < 0 || !Options.RecordingLoaded) return;
  ConcatenateFiles([this](const QString&) { return ExtractKeepingLoaded(); }, QString(), false, 0, false, 0);
}

bool TRawTourWindow::ExtractKeepingLoaded() {
  // On success RefreshAfterLoad has taken the new recording over inside this call, so the reset
  // below has nothing of value left to drop.
  const bool loaded = ExtractTour();
  // A tour that did not load: the loaded recording back as it was.
  extraction_.reset();
  return loaded;
}

void TRawTourWindow::ClearForExtraction() {
  // The tour is read into a recording of its own (taken over in
  // RefreshAfterLoad).
  extraction_.reset();
  extraction_.emplace();
  // The order matters: with the separate recording in place, the flags and MakeFree prepare that
  // one and not the recording the user had loaded.
  Options.RecordingLoaded = false;
  MakeFree();
  Options.TimeAxis = false;
}

QString RawTourProfileName(const QString& date) {
  // The name is made unique with its folder and then cut down to the bare file name, which is what
  // ProfileFileName gets.
  return QFileInfo(UniqueFileName(TourNameFromDate(date, QStringLiteral(".kvq")), true)).fileName();
}

void TRawTourWindow::FinishExtraction(const QString& date, bool loaded) {
  // A tour that did not load leaves the name of the loaded one.
  if (loaded) {
    Options.ProfileFileName = RawTourProfileName(date);
    MainWindow().UpdateMainCaption();
  }
  // Told of both outcomes, otherwise a waiting concatenation would never learn that the tour
  // failed.
  ResumePendingAppend(loaded);
}

void TRawTourWindow::ResumePendingAppend(bool loaded) {
  // State 1 means an append or merge is waiting for this tour; 0 lets it go on, 2 calls it off. In
  // another state nothing is touched, so ordinary extractions pass through.
  if (Concatenation().ImportWaitState() == 1) Concatenation().SetImportWaitState(loaded ? 0 : 2);
}

void TRawTourWindow::ShowCorruptTour(const QString& key) {
  // Dropped before the message opens, so the program behind the box no longer stands on the
  // half-read tour.
  extraction_.reset();
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                        key + QStringLiteral(" ist korrupt. \r\nTourdaten konnten nicht extrahiert werden!"));
}

void TRawTourWindow::RefreshAfterLoad(const QString& file) {
  if (RecordingInfo) KeepMaximumAtTheAverages(*RecordingInfo);
  // Has to come before the main window is told, because AfterProfileLoaded must find the new
  // recording as the current one. The maxima are adjusted before that, while RecordingInfo still
  // belongs to the extraction.
  if (extraction_) extraction_->TakeOver();
  if (TFormTrailvex* form = FormTrailvex())
    form->AfterProfileLoaded(file, false, true);
  else
    MainWindow().AfterProfileLoaded();
}

// ---- Drop and pop-up menu ------------------------------------------------------------------------

void TRawTourWindow::ListView1EndDrag(QWidget* target) {
  // A drop elsewhere, also back onto the list, does nothing.
  if (!IsPictureControl(target)) return;
  if (Options.RecordingLoaded) {
    // Yes appends, No replaces the loaded recording, and Cancel leaves without the sound. With
    // nothing loaded there is nothing to ask.
    const DialogAnswer answer = Dialogs().ask(
        DialogKind::Question, QStringLiteral("Bestätigung"),
        QStringLiteral("Möchten Sie die selektierte Tour an die aktuelle Tour anhängen?"), DialogButtons::YesNoCancel);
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

void TRawTourWindow::PopupMenu1Popup() {
  // Goes through the whole menu, so an entry a derived window adds is greyed in the same way.
  for (QAction* action : PopupMenu1->actions()) action->setEnabled(Options.RecordingLoaded);
}

// ---- Buttons -------------------------------------------------------------------------------------

void TRawTourWindow::FlatButton3Click() {
  // Proposes a dated name that is still free in ConnectFolder. The extension takes part in that
  // check and is then cut off, since the dialog shows the bare name.
  const QString proposed = QFileInfo(UniqueFileName(IncludeBackslash(Options.ConnectFolder) +
                                                        DatedFileName(QLatin1Char('.') + kind_.SaveExtension),
                                                    false))
                               .completeBaseName();
  QString chosen =
      Dialogs().chooseSaveFile(kind_.SaveTitle, IncludeBackslash(Options.ConnectFolder) + proposed, kind_.SaveFilter);
  if (chosen.isEmpty()) return;
  // Puts the kind's extension on a name typed without one; a name with its own extension stays as
  // typed.
  if (QFileInfo(chosen).suffix().isEmpty()) chosen += QLatin1Char('.') + kind_.SaveExtension;

  // The whole file is read before the copy is written, atomically: saving
  // onto the file itself leaves it intact.
  QFile source(RawFileName);
  QString error;
  if (!source.open(QIODevice::ReadOnly)) {
    error = source.errorString();
  } else {
    const QByteArray data = source.readAll();
    source.close();
    // A failed write without a reason gets a text of its own, because an empty error counts as
    // success below.
    if (!WriteFileAtomically(chosen, data, &error) && error.isEmpty())
      error = QStringLiteral("Datei kann nicht geschrieben werden");
  }
  // On failure the window keeps its old file and caption, so saving can be tried again.
  if (!error.isEmpty()) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), chosen + QStringLiteral(": ") + error);
    return;
  }
  // From here on the window stands for the copy: the next save reads from it, and LastRawFile
  // makes SpeedGrafikClick reopen it.
  RawFileName = chosen;
  setWindowTitle(chosen);
  if (RawDataState* state = ProgramRawDataState()) state->LastRawFile = chosen;
}

void TRawTourWindow::FlatButton1Click() {
  MainWindow().ProcessEvents();
  // Null while no commands are bound; the button then does nothing.
  if (RawDataImport* import = ProgramRawDataImport()) import->OpenRawDataFile();
}

void TRawTourWindow::FlatButton2Click() { close(); }

// ---- Window events -------------------------------------------------------------------------------

void TRawTourWindow::closeEvent(QCloseEvent* event) {
  QFrame::closeEvent(event);
  // Deletion is put off to the event loop, so a second close event can arrive before it; the steps
  // below must run once.
  if (closing_) return;
  closing_ = true;
  // Comes first so that the finder functions stop returning this window while it waits for
  // deletion, and a new import makes a fresh one.
  Forget();
  // A pending append or merge is cancelled.
  if (Concatenation().ImportWaitState() == 1) Concatenation().SetImportWaitState(2);
  if (TFormTrailvex* form = FormTrailvex()) {
    form->raise();
    if (form->Edit1) form->Edit1->setFocus();
  }
  // Not deleted at once, because the close may come from the window's own button, whose click
  // handler is still running.
  deleteLater();
}

bool TRawTourWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListView1 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Taken here and not passed on, so the list does not react to the same key.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      ExtractSelectedTour();
      return true;
    }
  }
  if (watched == ListView1->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A press alone is no drag yet; it records where the button went down, and the event still
        // reaches the list, which selects the row.
        pressed_ = mouse->button() == Qt::LeftButton;
        dragging_ = false;
        pressPoint_ = mouse->position().toPoint();
        break;
      }
      case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A drag needs the left button, a selected row and enough distance, counted as horizontal
        // plus vertical movement: with a start distance of 10, going 6 right and 4 down is enough.
        // Smaller movements stay a click.
        if (pressed_ && !dragging_ && SelectedRow() >= 0 &&
            (mouse->position().toPoint() - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
          dragging_ = true;
          ListView1->viewport()->setCursor(Qt::DragMoveCursor);
        }
        // Kept from the list, which would otherwise move the selection to the rows the mouse
        // passes over.
        if (dragging_) return true;
        break;
      }
      case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Saved before the flags are cleared. They are cleared before the drop is handled, because
        // that may open a question box, and events arriving meanwhile must not find a drag still
        // running.
        const bool dropped = dragging_;
        pressed_ = false;
        dragging_ = false;
        if (dropped) {
          ListView1->viewport()->unsetCursor();
          // The viewport holds the mouse during a drag and gets the release wherever it happens,
          // so the target is looked up by its screen position.
          ListView1EndDrag(QApplication::widgetAt(mouse->globalPosition().toPoint()));
          return true;
        }
        break;
      }
      default:
        break;
    }
  }
  return QFrame::eventFilter(watched, event);
}
