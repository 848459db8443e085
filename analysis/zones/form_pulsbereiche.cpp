/*
 * Builds the widgets of the analysis dialog, fills them from the recording and the options, and
 * handles its input. The constructor lays out four pages without results. FormShow and each later
 * activation call FormActivate, whose four build steps copy shared program data into plain inputs,
 * hand those to free functions, keep the results in members and write them to the widgets. The
 * split table has its own loop: recovery time edits rebuild it, header clicks reorder its cell
 * texts, and row changes update the comment boxes and the chart crosshair. The ways of closing
 * shown here go through FormClose, which resets that crosshair.
 */
#include "analysis/zones/form_pulsbereiche.h"

#include "analysis/zones/split_grid_look.h"

#include "model/derived_series.h"
#include "model/import_finisher.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "model/time_utils.h"
#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "platform/modal_run.h"
#include "render/gradients.h"
#include "render/render_context.h"
#include "tourdb/browser/log_list_writer.h"
#include "ui/print/window_picture_print.h"
#include "widgets/gradient_gauge.h"
#include "widgets/window_pictures.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int kPositionSound = 9;
constexpr int kCopySound = 17;

// The static inside the function is built on first use, so the opener can be installed at any
// point of program start. The returned reference serves for both setting and reading it.
std::function<void()>& ZoneSettingsOpener() {
  static std::function<void()> opener;
  return opener;
}

// Shared by all instances in the same way; ShowModal passes it on to ExecOrHook.
std::function<void(TFormPulsbereiche&)>& ShowHook() {
  static std::function<void(TFormPulsbereiche&)> hook;
  return hook;
}

// A spin box that shows its value with two digits at least ("02").
class TwoDigitSpin : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  // This also shapes what text() returns, which Edit12Change reads: a value of 5 arrives there as
  // "05".
  QString textFromValue(int value) const override { return TwoDigits(value); }
};

// The parent owns the box. Read-only rather than disabled, so its text can still be selected and
// copied.
QLineEdit* ReadOnlyBox(const char* name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setReadOnly(true);
  return box;
}

// QDialog makes its push buttons auto-default unless told otherwise. Switching that off keeps the
// Enter key from pressing one of them.
QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

// Every cell gets its item here, because ShowSheetTable and BuildDistancePage use item(r, c)
// without a null check. A grid with more rows or columns needs its items created here too.
QTableWidget* SheetGrid(const char* name, int rows, QWidget* parent) {
  auto* grid = new QTableWidget(rows, 3, parent);
  grid->setObjectName(QString::fromLatin1(name));
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->setShowGrid(false);
  grid->setFrameShape(QFrame::NoFrame);
  grid->setSelectionMode(QAbstractItemView::NoSelection);
  grid->setEnabled(false);
  grid->setColumnWidth(1, 75);
  grid->setColumnWidth(2, 65);
  grid->setStyleSheet(QStringLiteral("QTableWidget { background: white; color: black; }"));
  for (int r = 0; r < rows; ++r) {
    grid->setRowHeight(r, 18);
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem;
      // Column 0 is left-aligned, the two columns after it right-aligned.
      item->setTextAlignment(Qt::AlignVCenter | (c == 0 ? Qt::AlignLeft : Qt::AlignRight));
      grid->setItem(r, c, item);
    }
  }
  // The height fits the rows exactly, so no scrolling is needed: 7 rows give 7 * 18 + 2 = 128
  // pixels, 5 rows give 92.
  grid->setFixedHeight(rows * 18 + 2);
  return grid;
}

}  // namespace

// Replaces the opener for every window of this class; an empty function turns the opening step off
// again.
void TFormPulsbereiche::SetZoneSettingsOpener(std::function<void()> opener) {
  ZoneSettingsOpener() = std::move(opener);
}

void TFormPulsbereiche::SetShowHook(std::function<void(TFormPulsbereiche&)> hook) { ShowHook() = std::move(hook); }

TFormPulsbereiche::TFormPulsbereiche(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormPulsbereiche"));
  setWindowTitle(QStringLiteral("Analyse"));
  // FormCreate
  PositionToggled = false;
  // Settled once per window and before the gauge colours below. The zone bar and both sheet
  // pictures use the same flag, so all colours match.
  SoftColours = ScreenColorDepth() > 8;
  bar_ = QImage(kZoneBarWidth, kZoneBarHeight, QImage::Format_RGB32);
  bar_.fill(kButtonFaceColour);
  // Each build draws over the picture without clearing it: it starts white.
  stopsPicture_ = QImage(kSheetPictureWidth, kSheetPictureHeight, QImage::Format_RGB32);
  stopsPicture_.fill(Qt::white);
  // QImage shares its pixels until one copy is written to, so the two pictures part at the first
  // drawing and neither shows the other's content.
  distancePicture_ = stopsPicture_;

  auto* layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(PageControl1);
  // The captions double as keys: ShowPage finds a page by this text, so a changed caption has to
  // be changed at its callers as well.
  PageControl1->addTab(BuildZonePage(), QString::fromUtf8("Intensitätszonen"));
  PageControl1->addTab(BuildSplitPage(), QStringLiteral("Zwischenzeiten"));
  PageControl1->addTab(BuildSheetPage(true), QStringLiteral("Standzeiten"));
  PageControl1->addTab(BuildSheetPage(false), QStringLiteral("Wegeverteilung"));

  // Runs after BuildZonePage, which creates the gauges and labels. This class sets zone names and
  // gauge colours only here, while limits, times and shares are renewed on each activation.
  for (size_t k = 0; k < 5; ++k) {
    // Zones count from 1 and the arrays from 0: k = 0 asks for the colour of zone 1.
    const QColor colour = ZoneColour(int(k) + 1, SoftColours);
    Gauges[k]->SetColor1(colour);
    Gauges[k]->SetColor2(colour);
    ZoneNameLabels[k]->setText(Options.ZoneNames[k]);
  }
  FixFormUiState(this);
}

TFormPulsbereiche::~TFormPulsbereiche() = default;

// Creates the widgets only; the member BuildZoneSheet writes limits, times and shares into them
// later. The arrays are indexed from 0, the object names from 1, so Gauges[0] is "gradgauge1".
QWidget* TFormPulsbereiche::BuildZonePage() {
  auto* page = new QWidget(PageControl1);
  page->setObjectName(QStringLiteral("Puls"));
  auto* layout = new QVBoxLayout(page);
  for (size_t k = 0; k < 5; ++k) {
    auto* row = new QFrame(page);
    row->setFrameShape(QFrame::Panel);
    row->setFrameShadow(QFrame::Sunken);
    auto* rowLayout = new QHBoxLayout(row);
    const QString n = QString::number(k + 1);
    ZoneNameLabels[k] = new QLabel(row);
    ZoneNameLabels[k]->setObjectName(QStringLiteral("ZoneName") + n);
    ZoneNameLabels[k]->setMinimumWidth(150);
    ZoneLimitLabels[k] = new QLabel(row);
    ZoneLimitLabels[k]->setObjectName(QStringLiteral("ZoneLimit") + n);
    ZoneLimitLabels[k]->setMinimumWidth(70);
    // Created without a name, as the helper takes a fixed C string and the numbered name is only
    // put together at run time.
    ZoneTimeEdits[k] = ReadOnlyBox("", row);
    ZoneTimeEdits[k]->setObjectName(QStringLiteral("ZoneTime") + n);
    ZoneTimeEdits[k]->setFixedWidth(70);
    Gauges[k] = new Tgradgauge(row);
    Gauges[k]->setObjectName(QStringLiteral("gradgauge") + n);
    Gauges[k]->SetMin(0);
    Gauges[k]->SetMax(100);
    Gauges[k]->SetBackcolor(Qt::white);
    Gauges[k]->SetAutocaption(false);
    // Empty until the first activation; its caption is the gauge's own, from
    // the values it takes.
    Gauges[k]->SetProgress(0);
    QFont bold = Gauges[k]->font();
    bold.setBold(true);
    Gauges[k]->setFont(bold);
    Gauges[k]->setMinimumWidth(180);
    rowLayout->addWidget(ZoneNameLabels[k]);
    rowLayout->addWidget(ZoneLimitLabels[k]);
    rowLayout->addWidget(ZoneTimeEdits[k]);
    rowLayout->addWidget(new QLabel(QStringLiteral("h"), row));
    // The stretch factor gives the gauge whatever width the fixed and minimum-width columns leave
    // over.
    rowLayout->addWidget(Gauges[k], 1);
    layout->addWidget(row);
  }
  auto* total = new QFrame(page);
  total->setFrameShape(QFrame::Panel);
  total->setFrameShadow(QFrame::Sunken);
  auto* totalLayout = new QHBoxLayout(total);
  totalLayout->addWidget(new QLabel(QStringLiteral("Absolutverteilung"), total));
  TotalEdit = ReadOnlyBox("TotalEdit", total);
  TotalEdit->setFixedWidth(70);
  totalLayout->addWidget(TotalEdit);
  Image1 = new QLabel(total);
  Image1->setObjectName(QStringLiteral("Image1"));
  // Same size as bar_, so the picture is shown pixel for pixel.
  Image1->setFixedSize(kZoneBarWidth, kZoneBarHeight);
  totalLayout->addWidget(Image1);
  layout->addWidget(total);

  auto* buttons = new QHBoxLayout;
  RxGIFAnimator1 = Button("RxGIFAnimator1", QStringLiteral("HF-Zonen"), page);
  RxGIFAnimator1->setToolTip(QString::fromUtf8("HF-Zonen ändern"));
  QPushButton* help = Button("BitBtn1", QStringLiteral("&Hilfe"), page);
  QPushButton* ok = Button("OkZones", QStringLiteral("&OK"), page);
  buttons->addWidget(RxGIFAnimator1);
  buttons->addStretch();
  buttons->addWidget(help);
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  connect(RxGIFAnimator1, &QPushButton::clicked, this, [this] { RxGIFAnimator1Click(); });
  connect(help, &QPushButton::clicked, this, [] { MainWindow().ShowHelp(203); });
  connect(ok, &QPushButton::clicked, this, [this] { done(ResultOk); });
  return page;
}

// Lays out the page first and connects the signals last. The setValue calls on the spin boxes
// therefore cannot start BuildSplitTable while Loggrid is still null.
QWidget* TFormPulsbereiche::BuildSplitPage() {
  auto* page = new QWidget(PageControl1);
  page->setObjectName(QStringLiteral("Zwischen"));
  auto* layout = new QVBoxLayout(page);
  auto* header = new QGridLayout;
  StartTimeEdit = ReadOnlyBox("StartTimeEdit", page);
  EndTimeEdit = ReadOnlyBox("EndTimeEdit", page);
  DurationEdit = ReadOnlyBox("DurationEdit", page);
  SplitCountEdit = ReadOnlyBox("SplitCountEdit", page);
  StartAltitudeEdit = ReadOnlyBox("StartAltitudeEdit", page);
  header->addWidget(new QLabel(QStringLiteral("Startzeit::"), page), 0, 0);
  header->addWidget(StartTimeEdit, 0, 1);
  header->addWidget(new QLabel(QStringLiteral("Endzeit:"), page), 0, 2);
  header->addWidget(EndTimeEdit, 0, 3);
  header->addWidget(new QLabel(QStringLiteral("Gesamtfahrzeit:"), page), 0, 4);
  header->addWidget(DurationEdit, 0, 5);
  header->addWidget(new QLabel(QStringLiteral("Zwischenzeiten:"), page), 1, 0);
  header->addWidget(SplitCountEdit, 1, 1);
  header->addWidget(new QLabel(QString::fromUtf8("Ausgangshöhe:"), page), 1, 2);
  auto* altitude = new QHBoxLayout;
  altitude->addWidget(StartAltitudeEdit);
  altitude->addWidget(new QLabel(QStringLiteral("m"), page));
  header->addLayout(altitude, 1, 3);
  auto* recoveryLabel = new QLabel(QStringLiteral("Erholungszeit:"), page);
  recoveryLabel->setToolTip(QStringLiteral("Zeitspanne angeben"));
  header->addWidget(recoveryLabel, 1, 4);
  auto* recovery = new QHBoxLayout;
  Edit11 = new TwoDigitSpin(page);
  Edit11->setObjectName(QStringLiteral("Edit11"));
  Edit11->setRange(0, 5);
  Edit11->setValue(2);
  Edit12 = new TwoDigitSpin(page);
  Edit12->setObjectName(QStringLiteral("Edit12"));
  // One step wider than 0 to 59 at both ends, so the arrows can move past a full minute.
  // Edit12Change catches -1 and 60 and sets both boxes anew.
  Edit12->setRange(-1, 60);
  Edit12->setValue(0);
  recovery->addWidget(Edit11);
  recovery->addWidget(new QLabel(QStringLiteral(":"), page));
  recovery->addWidget(Edit12);
  recovery->addWidget(new QLabel(QStringLiteral("min"), page));
  header->addLayout(recovery, 1, 5);
  layout->addLayout(header);

  // Starts with no rows; BuildSplitTable sets their number on each build.
  Loggrid = new QTableWidget(0, kSplitColumns, page);
  Loggrid->setObjectName(QStringLiteral("Loggrid"));
  // Has to come before the header settings below: they belong to the header object and would be
  // lost with the one replaced here.
  Loggrid->setHorizontalHeader(new SplitHeaderView(CurrentRenderContext().Symbols, Loggrid));
  Loggrid->setHorizontalHeaderLabels(SplitTableHeader());
  Loggrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // A QHeaderView created by hand ignores clicks by default, unlike the one QTableWidget makes for
  // itself. Without this line sectionClicked would not fire and the table could not be sorted.
  Loggrid->horizontalHeader()->setSectionsClickable(true);
  Loggrid->verticalHeader()->hide();
  Loggrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Loggrid->setSelectionMode(QAbstractItemView::SingleSelection);
  Loggrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The view does not take ownership of a delegate, so Loggrid is passed as its parent to have it
  // deleted along with the table.
  Loggrid->setItemDelegate(new SplitRowDelegate(Loggrid));
  Loggrid->setContextMenuPolicy(Qt::CustomContextMenu);
  for (int c = 0; c < kSplitColumns; ++c) Loggrid->setColumnWidth(c, SplitColumnWidths()[size_t(c)]);
  // The widths above were set for other fonts: no caption is cut.
  WidenSectionsToCaptions(Loggrid->horizontalHeader());
  layout->addWidget(Loggrid, 1);
  LoggridMenu = new QMenu(this);
  QAction* save = LoggridMenu->addAction(QStringLiteral("Liste Sichern"));
  save->setObjectName(QStringLiteral("Listesichern1"));

  auto* comments = new QHBoxLayout;
  comments->addWidget(new QLabel(QStringLiteral("Kommentar Nr.:"), page));
  OpeningNumber = new QLabel(page);
  OpeningNumber->setObjectName(QStringLiteral("OpeningNumber"));
  comments->addWidget(OpeningNumber);
  Edit14 = ReadOnlyBox("Edit14", page);
  comments->addWidget(Edit14, 1);
  comments->addWidget(new QLabel(QStringLiteral("->"), page));
  comments->addWidget(new QLabel(QStringLiteral("Nr.:"), page));
  ClosingNumber = new QLabel(page);
  ClosingNumber->setObjectName(QStringLiteral("ClosingNumber"));
  comments->addWidget(ClosingNumber);
  Edit15 = ReadOnlyBox("Edit15", page);
  comments->addWidget(Edit15, 1);
  layout->addLayout(comments);

  auto* buttons = new QHBoxLayout;
  QPushButton* help = Button("BitBtn2", QStringLiteral("&Hilfe"), page);
  QPushButton* ok = Button("OkSplits", QStringLiteral("&OK"), page);
  buttons->addStretch();
  buttons->addWidget(help);
  buttons->addWidget(ok);
  layout->addLayout(buttons);

  connect(help, &QPushButton::clicked, this, [] { MainWindow().ShowHelp(206); });
  connect(ok, &QPushButton::clicked, this, [this] { done(ResultOk); });
  connect(Edit11, &QSpinBox::valueChanged, this, [this] { Edit11Change(); });
  connect(Edit12, &QSpinBox::valueChanged, this, [this] { Edit12Change(); });
  // Wheel events of a scroll area arrive at its viewport, so a filter on Loggrid itself would come
  // too late to replace the scrolling.
  Loggrid->viewport()->installEventFilter(this);
  connect(Loggrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { SortSplitTable(c); });
  // Qt counts rows from 0 and LoggridSelectCell from 1, so the first row is passed as 1. Qt
  // reports -1 when no cell is current; the comment boxes then stay as they are, and
  // FollowCrosshair checks the row itself.
  connect(Loggrid, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (row >= 0) LoggridSelectCell(row + 1);
    FollowCrosshair();
  });
  // The table reports the position in viewport coordinates, hence the mapping through the viewport
  // and not through Loggrid.
  connect(Loggrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { LoggridMenu->popup(Loggrid->viewport()->mapToGlobal(at)); });
  connect(save, &QAction::triggered, this, [this] { Listesichern1Click(); });
  // A comment longer than its box can be read in full in the tooltip, which follows every text
  // change.
  for (QLineEdit* box : {Edit14, Edit15})
    connect(box, &QLineEdit::textChanged, box, [box](const QString& text) { box->setToolTip(text); });
  return page;
}

// One builder for two pages of the same make; the flag picks names, grid size, help number and the
// members that receive the widgets. Both branches at the end must set the panel, grid and picture
// that the build and copy methods use.
QWidget* TFormPulsbereiche::BuildSheetPage(bool stops) {
  auto* page = new QWidget(PageControl1);
  page->setObjectName(stops ? QStringLiteral("Standzeiten1") : QStringLiteral("GenutzteWege"));
  auto* layout = new QVBoxLayout(page);
  // Holds just the grid and the picture, because the copy handlers pass this panel to
  // CopyWindowImage. The buttons stay outside it.
  auto* panel = new QWidget(page);
  panel->setObjectName(stops ? QStringLiteral("Panel9") : QStringLiteral("Panel11"));
  // A plain child widget does not paint its own background by default; without this the white
  // palette below would have no effect.
  panel->setAutoFillBackground(true);
  QPalette white = panel->palette();
  white.setColor(QPalette::Window, Qt::white);
  panel->setPalette(white);
  auto* panelLayout = new QVBoxLayout(panel);
  // The distance grid needs its 5 rows: BuildDistancePage sets the font of row index 4.
  QTableWidget* grid = SheetGrid(stops ? "StringGrid1" : "StringGrid2", stops ? 7 : 5, panel);
  auto* picture = new QLabel(panel);
  picture->setObjectName(stops ? QStringLiteral("Image2") : QStringLiteral("Image3"));
  picture->setFixedSize(kSheetPictureWidth, kSheetPictureHeight);
  panelLayout->addWidget(grid);
  panelLayout->addWidget(picture);
  layout->addWidget(panel);

  auto* buttons = new QHBoxLayout;
  QPushButton* copyPicture = Button(stops ? "FlatButton3" : "FlatButton5", QStringLiteral("&Kopieren"), page);
  copyPicture->setToolTip(QStringLiteral("Diagramm kopieren (komplette Grafik)"));
  QPushButton* copyText = Button(stops ? "FlatButton4" : "FlatButton6", QStringLiteral("&Kopieren"), page);
  copyText->setToolTip(QStringLiteral("Tabelle kopieren (nur Text)"));
  QPushButton* help = Button(stops ? "FlatButton2" : "FlatButton8", QStringLiteral("&Hilfe"), page);
  QPushButton* ok = Button(stops ? "OkStops" : "OkDistances", QStringLiteral("&OK"), page);
  buttons->addWidget(copyPicture);
  buttons->addWidget(copyText);
  buttons->addStretch();
  buttons->addWidget(help);
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  const int context = stops ? 207 : 209;
  connect(help, &QPushButton::clicked, this, [context] { MainWindow().ShowHelp(context); });
  connect(ok, &QPushButton::clicked, this, [this] { done(ResultOk); });
  if (stops) {
    Panel9 = panel;
    StringGrid1 = grid;
    Image2 = picture;
    connect(copyPicture, &QPushButton::clicked, this, [this] { CopyStopsPicture(); });
    connect(copyText, &QPushButton::clicked, this, [this] { CopyStopsText(); });
  } else {
    Panel11 = panel;
    StringGrid2 = grid;
    Image3 = picture;
    connect(copyPicture, &QPushButton::clicked, this, [this] { CopyDistancePicture(); });
    connect(copyText, &QPushButton::clicked, this, [this] { CopyDistanceText(); });
  }
  return page;
}

// FormShow comes first, so the sheets are already filled when ExecOrHook takes over. The last
// argument lets it end the dialog the same way as an OK button.
int TFormPulsbereiche::ShowModal() {
  FormShow();
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultOk); });
}

// The caption must match exactly, including case; with an unknown one the current page stays.
void TFormPulsbereiche::ShowPage(const QString& caption) {
  for (int i = 0; i < PageControl1->count(); ++i)
    if (PageControl1->tabText(i) == caption) PageControl1->setCurrentIndex(i);
}

void TFormPulsbereiche::FormShow() {
  // Repaired before FormActivate, because the split and stops builds pass the start time on to
  // their calculations. Only this exact blank pattern is replaced.
  if (RecordingInfo && RecordingInfo->StartTime == QLatin1String("  :  :  "))
    RecordingInfo->StartTime = QStringLiteral("00:00:00");
  CentreOverMain();
  // Each setValue would otherwise rebuild the split table through the change handlers. With both
  // boxes silent, the single build in FormActivate sees the finished default of 2:00.
  const QSignalBlocker minutes(Edit11);
  const QSignalBlocker seconds(Edit12);
  Edit11->setValue(2);
  Edit12->setValue(0);
  FormActivate();
}

void TFormPulsbereiche::CentreOverMain() { CentreOverMainWindow(*this); }

void TFormPulsbereiche::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Qt sends this event when the window gains and when it loses activation; the second test lets
  // only the gain through. Opening can thus build the sheets twice, in FormShow and here, so the
  // build steps must stay repeatable.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

// Every step reads the shared data afresh, so changes made in another window show up on return.
// The split rows come back in calculated order, whatever sorting was on screen.
void TFormPulsbereiche::FormActivate() {
  BuildZoneSheet();
  BuildSplitTable();
  BuildStopsPage();
  BuildDistancePage();
}

void TFormPulsbereiche::BuildZoneSheet() {
  // The leading :: selects the free function. Without it the name would resolve to this member,
  // which takes no arguments, and the call would not compile. With no recording the duration is an
  // empty string.
  zones_ = ::BuildZoneSheet(Options.ZoneLimits, Options.ZoneTime, RecordingInfo ? RecordingInfo->Duration : QString());
  for (size_t k = 0; k < 5; ++k) {
    ZoneLimitLabels[k]->setText(zones_.LimitTexts[k]);
    ZoneTimeEdits[k]->setText(zones_.TimeTexts[k]);
    Gauges[k]->SetProgress(zones_.Shares[k]);
  }
  TotalEdit->setText(zones_.DurationText);
  // Unlike the sheet pictures, the bar is wiped before each drawing, so segments of an earlier
  // build cannot remain.
  bar_.fill(kButtonFaceColour);
  DrawZoneBar(bar_, zones_, SoftColours);
  Image1->setPixmap(QPixmap::fromImage(bar_));
}

void TFormPulsbereiche::RxGIFAnimator1Click() {
  // With no opener installed this is skipped, but the recount check and the rebuild still run.
  if (const auto& opener = ZoneSettingsOpener()) opener();
  // Has to precede FormActivate, which takes Options.ZoneTime as it stands at that moment.
  if (Options.RecountZones) AccumulateZoneTimes();
  FormActivate();
  // Handles waiting events, repaints among them, before the click handler returns.
  QCoreApplication::processEvents();
}

// Switches between two places: the first call moves the window to the main window's top left
// anchor, the next one centres it again. Without an anchor the corner of the centring window
// serves instead. The flag flips even if neither is found and the window has not moved.
void TFormPulsbereiche::TogglePosition() {
  PlayWaveResource(kPositionSound);
  QPoint mainTopLeft, unused;
  if (!PositionToggled) {
    if (MainWindow().GetToolWindowAnchors(mainTopLeft, unused))
      PlaceAtAnchor(*this, mainTopLeft);
    else if (QWidget* main = CentringWindowFor(*this))
      PlaceAtAnchor(*this, main->geometry().topLeft());
  } else {
    // The window is up and active: it goes back over the main window.
    CentreOpenWindowOverMainWindow(*this);
  }
  PositionToggled = !PositionToggled;
}

void TFormPulsbereiche::PrintWindow(bool scaledToPage) { PrintWindowPicture(*this, scaledToPage); }

void TFormPulsbereiche::keyPressEvent(QKeyEvent* event) {
  // Compared for equality below, so an extra modifier such as Ctrl+Shift+P does not count as the
  // shortcut.
  const Qt::KeyboardModifiers mods = event->modifiers();
  if ((event->key() == Qt::Key_P && mods == Qt::ControlModifier) ||
      (event->key() == Qt::Key_J && mods == Qt::AltModifier)) {
    TogglePosition();
    return;
  }
  // The typed text is compared, not the key code, because upper and lower case differ in meaning:
  // "D" prints scaled to the page, "d" unscaled.
  if (event->text() == QLatin1String("D")) {
    PrintWindow(true);
    return;
  }
  if (event->text() == QLatin1String("d")) {
    PrintWindow(false);
    return;
  }
  // Everything else goes to QDialog, which turns Esc into reject().
  QDialog::keyPressEvent(event);
}

// ---- Split times ---------------------------------------------------------------

void TFormPulsbereiche::BuildSplitTable() {
  SplitTableInput input;
  input.Samples = Recording;
  // Without a recording the last index is -1, which describes an empty range; 0 would claim one
  // sample.
  input.LastSample = Recording ? LastSample : -1;
  if (RecordingInfo) {
    input.StartTime = RecordingInfo->StartTime;
    input.Duration = RecordingInfo->Duration;
  }
  // Both boxes make one number of seconds: 1 and 30 give 1 * 60 + 30 = 90.
  input.RecoverySeconds = Edit11->value() * 60 + Edit12->value();
  splits_ = ::BuildSplitTable(input);
  StartTimeEdit->setText(splits_.StartTimeText);
  EndTimeEdit->setText(splits_.EndTimeText);
  DurationEdit->setText(splits_.DurationText);
  StartAltitudeEdit->setText(splits_.StartAltitudeText);
  SplitCountEdit->setText(QString::number(splits_.Rows.size()));

  // A cleared table: no cell of an earlier build or sort stays behind.
  const QSignalBlocker blocker(Loggrid);
  // The blocker above silences only the table's own signals, so currentCellChanged cannot reach
  // the selection handlers with a half-filled table. The model still informs the view.
  Loggrid->clearContents();
  Loggrid->setRowCount(int(splits_.Rows.size()));
  // Each result row must hold at least kSplitColumns cells, as they are indexed unchecked. The
  // table takes ownership of the new items.
  for (int r = 0; r < splits_.Rows.size(); ++r)
    for (int c = 0; c < kSplitColumns; ++c) Loggrid->setItem(r, c, new QTableWidgetItem(splits_.Rows[r][c]));
}

void TFormPulsbereiche::Edit11Change() { BuildSplitTable(); }

void TFormPulsbereiche::Edit12Change() {
  // Gets the minutes as well as the seconds, since stepping the seconds past either end can alter
  // both.
  const RecoveryTime wrapped = WrapRecoverySeconds(QString::number(Edit11->value()), Edit12->text());
  {
    // Writing the values back would call this handler and Edit11Change again. The blockers end
    // with the inner braces, and one build with the final pair follows.
    const QSignalBlocker minutes(Edit11);
    const QSignalBlocker seconds(Edit12);
    Edit11->setValue(wrapped.Minutes.toInt());
    Edit12->setValue(wrapped.Seconds.toInt());
  }
  BuildSplitTable();
}

void TFormPulsbereiche::SortSplitTable(int column) {
  // A repeated click on a column reverses its order, another column starts ascending. From the
  // initial -1, clicks on 3, 3 and 5 give ascending, descending, ascending.
  sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
  sortColumn_ = column;
  // All texts are copied before any is written back; reordering in place would overwrite cells
  // still to be read.
  QList<QStringList> rows;
  for (int r = 0; r < Loggrid->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < kSplitColumns; ++c) cells << (Loggrid->item(r, c) ? Loggrid->item(r, c)->text() : QString());
    rows << cells;
  }
  // Holds source rows by target position: an order of 2, 0, 1 puts the old third row on top.
  const QList<int> order = SplitSortOrder(rows, column, sortAscending_);
  const QSignalBlocker blocker(Loggrid);
  // Only texts move, the items stay, so the current cell keeps its position in the grid. Each item
  // exists because BuildSplitTable filled every cell.
  for (int r = 0; r < order.size(); ++r)
    for (int c = 0; c < kSplitColumns; ++c) Loggrid->item(r, c)->setText(rows[order[r]][c]);
}

void TFormPulsbereiche::LoggridSelectCell(int row) {
  const SplitCommentSelection selection =
      SelectSplitComments(splits_.Comments, row, RecordingInfo ? RecordingInfo->StartTime : QString());
  const auto apply = [](QLineEdit* box, const SplitCommentBox& look) {
    // An unchanged box keeps both its text and its font.
    if (!look.Changed) return;
    QFont font = box->font();
    font.setBold(look.Bold);
    font.setItalic(look.Italic);
    box->setFont(font);
    box->setText(look.Text);
  };
  // Tested before anything is applied: an empty closing number leaves both boxes and both numbers
  // as they were.
  if (selection.ClosingNumber.isEmpty()) return;
  apply(Edit15, selection.Closing);
  apply(Edit14, selection.Opening);
  ClosingNumber->setText(selection.ClosingNumber);
  OpeningNumber->setText(selection.OpeningNumber);
}

void TFormPulsbereiche::MSWheel1WheelEvent(int delta) {
  if (!Options.MouseWheel) return;
  const int row = Loggrid->currentRow();
  if (delta == 120) {
    // With no current cell the column is -1, which setCurrentCell could not select; qMax turns it
    // into 0. At the top row nothing happens.
    if (row > 0) Loggrid->setCurrentCell(row - 1, qMax(0, Loggrid->currentColumn()));
  } else if (row + 1 < Loggrid->rowCount()) {
    // With no current row (-1) a downward step selects row 0, provided the table has one. The move
    // fires currentCellChanged, so comments and crosshair follow the wheel.
    Loggrid->setCurrentCell(row + 1, qMax(0, Loggrid->currentColumn()));
  }
}

bool TFormPulsbereiche::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Loggrid->viewport() && event->type() == QEvent::Wheel && Options.MouseWheel) {
    MSWheel1WheelEvent(static_cast<QWheelEvent*>(event)->angleDelta().y());
    // Consumes the event, otherwise the table would scroll in addition to moving the selection.
    // With the option off, the base class gets it and scrolling works as usual.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Takes the cells as displayed, so the position belongs to the visible row even after sorting. If
// SplitCrosshairX returns false, the crosshair is left where it was.
void TFormPulsbereiche::FollowCrosshair() {
  if (!Options.TrackMarks) return;
  const int row = Loggrid->currentRow();
  if (row < 0) return;
  QStringList cells;
  for (int c = 0; c < kSplitColumns; ++c) cells << (Loggrid->item(row, c) ? Loggrid->item(row, c)->text() : QString());
  CrosshairView view;
  view.TimeAxis = Options.TimeAxis;
  view.ViewStartKm = Options.ViewStart;
  view.ViewStartSeconds = Options.TimeViewStart;
  view.PixelsPerUnit = Options.PixelsPerKm;
  view.ChartWidth = Options.ChartWidth;
  int x = 0;
  if (SplitCrosshairX(cells, view, x)) MainWindow().ShowCursorValues(x, -1, 0, 0, 0);
}

void TFormPulsbereiche::Listesichern1Click() {
  const QString path = LogListPath(Options.DatasFolder, Options.ProfileFileName);
  if (path.isEmpty()) {
    Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Liste Sichern"),
                          QStringLiteral("Die Liste kann nicht gesichert werden: es ist kein Profil geladen."));
    return;
  }
  // The rows come from the grid and not from splits_, so the file has the order currently on
  // screen, with the captions as its first row.
  QList<QStringList> rows;
  rows << SplitTableHeader();
  for (int r = 0; r < Loggrid->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < kSplitColumns; ++c) cells << (Loggrid->item(r, c) ? Loggrid->item(r, c)->text() : QString());
    rows << cells;
  }
  // A fresh installation has no data folder yet.
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (!WriteLogList(path, rows))
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Liste Sichern"),
                          QStringLiteral("Die Liste konnte nicht gespeichert werden:\n") + path);
}

// ---- Stops and distances ----------------------------------------------------------

void TFormPulsbereiche::ShowSheetTable(QTableWidget* grid, const AnalysisSheet& sheet) {
  // Stops at the shorter of sheet and grid. value(c) yields an empty string for a missing cell,
  // where the index operator would require it to exist.
  for (int r = 0; r < sheet.Rows.size() && r < grid->rowCount(); ++r)
    for (int c = 0; c < 3; ++c) grid->item(r, c)->setText(sheet.Rows[r].value(c));
}

void TFormPulsbereiche::BuildStopsPage() {
  StopsSheetInput input;
  input.SoftColours = SoftColours;
  if (RecordingInfo) {
    input.AvgSpeed = RecordingInfo->AvgSpeed;
    input.StartTime = RecordingInfo->StartTime;
    input.Duration = RecordingInfo->Duration;
    input.MovingTime = RecordingInfo->MovingTime;
  }
  int lastSeconds = 0;
  quint16 h = 0, m = 0, s = 0;
  // The return value goes into the input together with the times filled in by reference. Hours,
  // minutes and seconds take a detour through locals because the function writes to quint16
  // variables.
  input.DurationUnusable =
      ComputeStopTimes(lastSeconds, input.StopSeconds, input.PauseSeconds, input.ArrivalTime, h, m, s);
  input.DurationHours = h;
  input.DurationMinutes = m;
  input.DurationSeconds = s;
  stops_ = BuildStopsSheet(input);
  DrawSheetPicture(stopsPicture_, stops_, true);
  Image2->setPixmap(QPixmap::fromImage(stopsPicture_));
  ShowSheetTable(StringGrid1, stops_);
}

void TFormPulsbereiche::BuildDistancePage() {
  // Runs before the input is filled, because Options.SurfaceDistance is read right after it.
  ComputeSurfaceDistances();
  DistanceSheetInput input;
  input.SoftColours = SoftColours;
  input.Distance = RecordingInfo ? RecordingInfo->Distance : 0;
  input.SurfaceKm = Options.SurfaceDistance;
  for (size_t k = 0; k < 4; ++k) input.SurfaceNames[k] = Options.SurfaceNames[k];
  distances_ = BuildDistanceSheet(input);
  DrawSheetPicture(distancePicture_, distances_, false);
  Image3->setPixmap(QPixmap::fromImage(distancePicture_));
  ShowSheetTable(StringGrid2, distances_);
  QFont bold = StringGrid2->font();
  bold.setBold(true);
  // Row index 4 is the fifth and last row that SheetGrid made for this page; only that row is
  // bold.
  for (int c = 0; c < 3; ++c) StringGrid2->item(4, c)->setFont(bold);
}

void TFormPulsbereiche::CopyStopsPicture() {
  CopyWindowImage(Panel9);
  PlayWaveResource(kCopySound);
}

void TFormPulsbereiche::CopyStopsText() {
  // Takes the rows of the latest build, not the grid's cells, so the text does not depend on what
  // the grid has room for.
  QGuiApplication::clipboard()->setText(CopyGridText(QStringLiteral("FAHRT UND STANDZEITEN:"), stops_.Rows));
  PlayWaveResource(kCopySound);
}

void TFormPulsbereiche::CopyDistancePicture() {
  CopyWindowImage(Panel11);
  PlayWaveResource(kCopySound);
}

void TFormPulsbereiche::CopyDistanceText() {
  QGuiApplication::clipboard()->setText(CopyGridText(QStringLiteral("WEGEVERTEILUNG:"), distances_.Rows));
  PlayWaveResource(kCopySound);
}

// ---- Closing --------------------------------------------------------------------------

void TFormPulsbereiche::FormClose() {
  // Closing by the window frame comes here twice: closeEvent calls it, then QDialog::closeEvent
  // leads through reject() to done(). The flag lets only the first call act.
  if (closed_) return;
  closed_ = true;
  // Passes -1 in place of the chart position that FollowCrosshair sets, so no split's position
  // stays marked after closing.
  MainWindow().ShowCursorValues(-1, -1, 0, 0, 0);
}

void TFormPulsbereiche::closeEvent(QCloseEvent* event) {
  FormClose();
  QDialog::closeEvent(event);
}

void TFormPulsbereiche::done(int result) {
  // Comes before QDialog::done, which hides the window and ends the modal loop. The OK buttons and
  // Esc arrive here without a closeEvent, so this call is needed besides the one there.
  FormClose();
  QDialog::done(result);
}
