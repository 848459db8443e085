/*
 * Computes heart-rate zones by an age formula and the Karvonen formula and shows them as a
 * coloured table and as a chart. BitBtn1Click is the centre: it fills table_ from the inputs,
 * writes and colours the grid, and has the chart redrawn. The chart is drawn into the image
 * chart_, which the paint box merely displays and the Copy command puts on the clipboard. Until
 * the first computation table_ is empty, and the chart is drawn without values.
 */
#include "analysis/calculators/heart_rate_zone_window.h"

#include "analysis/calculators/calculator_widgets.h"
#include "model/main_window_services.h"
#include "model/sounds.h"
#include "model/ui_services.h"
#include "platform/format_settings.h"
#include "platform/modal_run.h"
#include "render/gdi_compat.h"
#include "render/readable_text_colour.h"

#include <QAction>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

std::function<void(THerzzonenkalkulator&)>& ShowHook() {
  static std::function<void(THerzzonenkalkulator&)> hook;
  return hook;
}

constexpr int kHelpContext = 405;
constexpr int kClickSound = 9;
constexpr int kCopySound = 17;
// Position of the Karvonen tab in TabSet1. It must follow the order of the addTab calls, because
// PaintBox1Paint picks the formula by comparing the index with it.
constexpr int kKarvonenTab = 1;

// The cells of 100 .. 60 percent, once computed.
const QColor kRowColours[] = {QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 255, 255), QColor(0, 0, 255),
                              QColor(0, 128, 0)};

// The chart's paint box: shows the picture the window draws.
class ChartBox : public QWidget {
 public:
  // The box holds a reference to the window's image, not a copy, so new drawing shows after a
  // plain update. The image must therefore exist as long as the box paints. The custom policy
  // makes a right click emit the signal that opens the Copy menu.
  ChartBox(const QImage& chart, QWidget* parent) : QWidget(parent), chart_(chart) {
    setObjectName(QStringLiteral("PaintBox1"));
    setFixedSize(kZoneChartWidth, kZoneChartHeight);
    setContextMenuPolicy(Qt::CustomContextMenu);
  }

 protected:
  // Only copies the finished picture, so uncovering or repainting the box never recomputes the
  // zones.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, chart_);
  }

 private:
  const QImage& chart_;
};

QSpinBox* InputSpin(const char* name, int maximum, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(name));
  spin->setRange(0, maximum);
  return spin;
}

}  // namespace

THerzzonenkalkulator::THerzzonenkalkulator(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Herzzonenkalkulator"));
  setWindowTitle(QStringLiteral("Herzzonenkalkulator"));
  auto* layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(PageControl1);

  auto* page = new QWidget(PageControl1);
  page->setObjectName(QStringLiteral("Kalkulation"));
  auto* pageLayout = new QHBoxLayout(page);
  auto* inputs = new QGridLayout;
  MHF = InputSpin("MHF", 240, page);
  RHF = InputSpin("RHF", 120, page);
  Alter = InputSpin("Alter", 100, page);
  inputs->addWidget(CalculatorCaption(QStringLiteral("MHF"), page), 0, 0);
  inputs->addWidget(MHF, 0, 1);
  inputs->addWidget(CalculatorCaption(QStringLiteral("RHF"), page), 1, 0);
  inputs->addWidget(RHF, 1, 1);
  inputs->addWidget(CalculatorCaption(QStringLiteral("Alter"), page), 2, 0);
  inputs->addWidget(Alter, 2, 1);
  auto* sex = new QGroupBox(QStringLiteral("Geschlecht"), page);
  sex->setObjectName(QStringLiteral("RadioGroup1"));
  auto* sexLayout = new QVBoxLayout(sex);
  Female = new QRadioButton(QStringLiteral("weiblich"), sex);
  Female->setObjectName(QStringLiteral("Female"));
  Male = new QRadioButton(QString::fromUtf8("männlich"), sex);
  Male->setObjectName(QStringLiteral("Male"));
  // One of the two is checked from the start, so the computation, which asks only whether Male is
  // checked, matches what the group shows.
  Male->setChecked(true);
  sexLayout->addWidget(Female);
  sexLayout->addWidget(Male);
  inputs->addWidget(sex, 3, 0, 1, 2);
  pageLayout->addLayout(inputs);

  // Row 0 serves as the heading and rows 1 to 10 hold the percentages; column 0 is the percentage,
  // columns 1 and 2 the two formulas. The table's real headers are hidden, and the heading cells
  // take the button colour instead.
  StringGrid1 = new QTableWidget(11, 3, page);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setColumnWidth(0, 50);
  StringGrid1->setColumnWidth(1, 105);
  StringGrid1->setColumnWidth(2, 105);
  // Not interactive, yet drawn in its normal colours (a disabled grid would
  // grey every number and could not scroll): no focus, no selection, no
  // editing, no mouse; and tall enough to show every row.
  StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setFocusPolicy(Qt::NoFocus);
  StringGrid1->setAttribute(Qt::WA_TransparentForMouseEvents);
  StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const QColor fixedColour = StringGrid1->palette().color(QPalette::Button);
  const auto fixedItem = [&](const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setBackground(fixedColour);
    return item;
  };
  const char* header[] = {"%", "Altersformel", "Karvonenformel"};
  for (int column = 0; column < 3; ++column)
    StringGrid1->setItem(0, column, fixedItem(QString::fromLatin1(header[column])));
  // The empty items are needed: item() returns null for a cell that never got one, and
  // BitBtn1Click and ColourTable use the result directly.
  for (int row = 1; row <= 10; ++row) {
    StringGrid1->setItem(row, 0, fixedItem(IntToStr(ZoneRowPercent(row))));
    StringGrid1->setItem(row, 1, new QTableWidgetItem);
    StringGrid1->setItem(row, 2, new QTableWidgetItem);
  }
  // The size follows the font. With a font height of 16 each row is 24 high, so the 11 rows need
  // 264 plus the frame; the width is 260 plus the frame.
  const int rowHeight = StringGrid1->fontMetrics().height() + 8;
  for (int row = 0; row < StringGrid1->rowCount(); ++row) StringGrid1->setRowHeight(row, rowHeight);
  const int frame = 2 * StringGrid1->frameWidth();
  StringGrid1->setFixedSize(50 + 105 + 105 + frame, rowHeight * StringGrid1->rowCount() + frame);
  pageLayout->addWidget(StringGrid1, 1);
  PageControl1->addTab(page, QStringLiteral("Kalkulation"));

  auto* chartPage = new QWidget(PageControl1);
  chartPage->setObjectName(QStringLiteral("Diagramm"));
  auto* chartLayout = new QVBoxLayout(chartPage);
  // The image has the same size as the paint box, so it is shown unscaled from the corner.
  chart_ = NewChartImage(kZoneChartWidth, kZoneChartHeight);
  PaintBox1 = new ChartBox(chart_, chartPage);
  chartLayout->addWidget(PaintBox1);
  TabSet1 = new QTabBar(chartPage);
  TabSet1->setObjectName(QStringLiteral("TabSet1"));
  TabSet1->addTab(QStringLiteral("Altersformel"));
  TabSet1->addTab(QStringLiteral("Karvonenformel"));
  // Chosen before the signal is connected, so opening the window neither plays the click sound nor
  // draws the chart an extra time.
  TabSet1->setCurrentIndex(kKarvonenTab);
  TabSet1->setStyleSheet(QStringLiteral("QTabBar::tab:selected { background: yellow; }"));
  chartLayout->addWidget(TabSet1);
  PageControl1->addTab(chartPage, QStringLiteral("Diagramm"));

  PopupMenu1 = new QMenu(this);
  QAction* copy = PopupMenu1->addAction(QStringLiteral("Copy"));
  copy->setObjectName(QStringLiteral("Copy1"));

  auto* buttons = new QHBoxLayout;
  BitBtn1 = CalculatorButton("BitBtn1", QStringLiteral("&Berechnen"), this);
  BitBtn2 = CalculatorButton("BitBtn2", QStringLiteral("&Abbruch"), this);
  BitBtn3 = CalculatorButton("BitBtn3", QStringLiteral("&Hilfe"), this);
  for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn3}) buttons->addWidget(button);
  layout->addLayout(buttons);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(ResultCancel); });
  connect(BitBtn3, &QPushButton::clicked, this, [] { MainWindow().ShowHelp(kHelpContext); });
  // Connected only after both pages were added, since adding the first page already changes the
  // current index and would start a computation.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
  connect(TabSet1, &QTabBar::currentChanged, this, [this] { TabSet1Click(); });
  connect(copy, &QAction::triggered, this, [this] { Copy1Click(); });
  // The signal gives the position within the box, while popup wants it on the screen.
  connect(PaintBox1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(PaintBox1->mapToGlobal(at)); });
  InstallEnterToNextControl(this);
  // Gives chart_ its first content. FormShow does not draw, so without this the chart would have
  // none before the first computation.
  PaintBox1Paint();
}

void THerzzonenkalkulator::SetShowHook(std::function<void(THerzzonenkalkulator&)> hook) {
  ShowHook() = std::move(hook);
}

int THerzzonenkalkulator::ShowModal() {
  FormShow();
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultCancel); });
}

// The three numbers return to these presets at each showing, while the sex and an earlier table
// stay. Setting them computes nothing; that waits for "&Berechnen" or a change of page.
void THerzzonenkalkulator::FormShow() {
  CentreOverMainWindow(*this);
  FixFormUiState(this);
  MHF->setValue(185);
  RHF->setValue(40);
  Alter->setValue(25);
  setResult(0);
}

void THerzzonenkalkulator::BitBtn1Click() {
  // Both formulas are computed together and kept, so the chart can switch between them later
  // without the inputs being read again.
  table_ = ComputeHeartRateZones(MHF->value(), RHF->value(), Alter->value(), Male->isChecked());
  // The table's arrays use the grid's row numbers, so index 1 is the first row below the heading.
  for (int row = 1; row <= 10; ++row) {
    StringGrid1->item(row, 1)->setText(IntToStr(table_->Age[row]));
    StringGrid1->item(row, 2)->setText(IntToStr(table_->Karvonen[row]));
  }
  ColourTable();
  PaintBox1Paint();
}

// Must run after the grid's items exist. The background of a cell is settled first, because the
// text colour is chosen to suit it.
void THerzzonenkalkulator::ColourTable() {
  // White text where a zone's colour is dark, the grid's own elsewhere.
  const QColor font = StringGrid1->palette().color(QPalette::Text);
  for (int row = 1; row <= 10; ++row)
    for (int column = 1; column <= 2; ++column) {
      QTableWidgetItem* item = StringGrid1->item(row, column);
      // There are five colours, so rows 1 to 5 take entries 0 to 4, and rows 6 to 10 keep the
      // grid's own background.
      if (row <= 5) item->setBackground(kRowColours[row - 1]);
      // A cell without a brush still reports black as its colour. The grid's base colour is used
      // for it instead, or the text would be chosen for a black background.
      const QColor background =
          item->background().style() == Qt::NoBrush ? StringGrid1->palette().color(QPalette::Base) : item->background().color();
      item->setForeground(ReadableTextColour(background, font));
    }
}

// Runs on a change in either direction, so the chart page shows the current inputs even if
// "&Berechnen" was not pressed.
void THerzzonenkalkulator::PageControl1Change() { BitBtn1Click(); }

// Only the drawing changes here; inputs altered since the last computation are not taken in.
void THerzzonenkalkulator::TabSet1Click() {
  PlayWaveResource(kClickSound);
  PaintBox1Paint();
}

// Called directly by the window and not by a paint event. It draws the whole chart anew into
// chart_, and update then only schedules the box's repaint, which happens later with the picture
// complete.
void THerzzonenkalkulator::PaintBox1Paint() {
  GdiCanvas canvas(chart_);
  DrawHeartRateZoneChart(canvas, table_ ? &*table_ : nullptr, TabSet1->currentIndex() == kKarvonenTab);
  PaintBox1->update();
}

void THerzzonenkalkulator::Copy1Click() {
  PlayWaveResource(kCopySound);
  // The clipboard gets its own copy of the picture, so later drawing into chart_ does not alter
  // what was copied.
  QGuiApplication::clipboard()->setImage(chart_.copy(1, 1, kZoneChartWidth, kZoneChartHeight));
}

// Escape and the title bar's close button end with the same code as "&Abbruch".
void THerzzonenkalkulator::reject() { done(ResultCancel); }
