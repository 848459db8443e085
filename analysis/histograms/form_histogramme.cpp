/*
 * Draws six bar charts of one recording in a modal window and stores its modes and geometry on
 * closing. ShowModal has FormShow read the modes and build the charts; a Build method sends
 * Input() through a histogram function and hands the result to ShowChart, which replaces the
 * chart's series and axes. Menus, wheel and keys set a mode or style field first and then rebuild,
 * since the fields are read only during a build. The chart views know nothing of the window but
 * report the mouse through callbacks set in the constructor.
 */
#include "analysis/histograms/form_histogramme.h"

#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/ui_services.h"
#include "platform/modal_run.h"
#include "platform/registry_store.h"
#include "render/gradients.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPushButton>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHelpContext = 212;
constexpr int kBottomHeight = 40;
// Chart number (1..6) by place: left column top to bottom, then the right.
constexpr int kLeftColumn[3] = {1, 2, 6};
constexpr int kRightColumn[3] = {3, 5, 4};

// The one hook shared by SetShowHook and ShowModal; a static inside the function is constructed on
// first use, whatever the start order of other globals.
std::function<void(TFormHistogramme&)>& ShowHook() {
  static std::function<void(TFormHistogramme&)> hook;
  return hook;
}

// A chart view that tells the window about the mouse: moves (which chart is
// under it), right presses and wheel steps.
// The left axis's ticks: whole numbers, and no closer than about a label's
// height, so that no label of a low chart is cut to "...".
void FitTicks(const QChart& chart, QValueAxis& y) {
  // A plot 100 pixels high with a label line of 15 allows 6 ticks; for a maximum of 100 that is
  // 16.7 a tick, which WholeTickInterval raises to 20. Before the first layout the height is 0 and
  // 6 ticks are assumed.
  const double height = chart.plotArea().height();
  const double line = QFontMetricsF(y.labelsFont()).height() * 1.25;
  const int most = height > 0 ? std::clamp(int(height / line), 1, 6) : 6;
  const double interval = WholeTickInterval(y.max(), most);
  if (y.tickInterval() != interval) y.setTickInterval(interval);
}

// The class labels: upright, 6 points, or 5 where a class is too narrow for
// that (the chart hides a label at the plot's edge whose class is narrower
// than the label's line with its padding of a pixel on each side).
constexpr int kClassLabelPoints = 6;
constexpr int kSmallClassLabelPoints = 5;
void FitClassLabels(const QChart& chart, QBarCategoryAxis& x) {
  if (x.count() == 0 || chart.plotArea().width() <= 0) return;
  const double room = chart.plotArea().width() / x.count();
  QFont font = x.labelsFont();
  font.setPointSize(kClassLabelPoints);
  if (std::ceil(QFontMetricsF(font).height()) + 2 > room) font.setPointSize(kSmallClassLabelPoints);
  if (font != x.labelsFont()) x.setLabelsFont(font);
}

class HistogramView : public QChartView {
 public:
  // The number runs from 1 to 6 and comes back in the callbacks. The view owns the chart created
  // here.
  HistogramView(int number, QWidget* parent) : QChartView(new QChart, parent), number_(number) {
    setObjectName(QStringLiteral("Chart") + QString::number(number));
    setRubberBand(QChartView::RectangleRubberBand);
    setRenderHint(QPainter::Antialiasing);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves arrive only while a button is held, and the wheel would not know
    // which chart is under the mouse.
    setMouseTracking(true);
    chart()->legend()->hide();
    // No side margins: the plot keeps room for a label under each of 31
    // classes at the window's opening size.
    const QMargins margins = chart()->margins();
    chart()->setMargins(QMargins(0, margins.top(), 0, margins.bottom()));
    chart()->layout()->setContentsMargins(0, 0, 0, 0);
  }
  // May stay empty: each callback is tested before its call.
  std::function<void(int)> Moved;
  std::function<void(int, QPoint)> RightPressed;
  std::function<void(int)> Wheeled;

 protected:
  // The base class still needs the move for its rubber band and for the hover signals of the bars.
  void mouseMoveEvent(QMouseEvent* event) override {
    if (Moved) Moved(number_);
    QChartView::mouseMoveEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::RightButton) {
      if (RightPressed) RightPressed(number_, event->globalPosition().toPoint());
      event->accept();
      return;
    }
    QChartView::mousePressEvent(event);
  }
  // QChartView zooms out on a right release while a rubber band is set, so that release must not
  // reach it.
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The right button opens the menu or undoes the zoom on its press.
    if (event->button() == Qt::RightButton) {
      event->accept();
      return;
    }
    QChartView::mouseReleaseEvent(event);
  }
  // Accepted even if nobody listens, so the wheel neither scrolls the view nor passes to the
  // parent.
  void wheelEvent(QWheelEvent* event) override {
    if (Wheeled) Wheeled(event->angleDelta().y());
    event->accept();
  }

 private:
  int number_;
};

QBrush BarBrush(const QColor& colour, bool gradient) {
  if (!gradient) return QBrush(colour);
  // In ObjectMode the coordinates 0 to 1 span the painted shape, so each bar runs through the
  // whole gradient from left to right, whatever its width.
  QLinearGradient g(0, 0, 1, 0);
  g.setCoordinateMode(QGradient::ObjectMode);
  g.setColorAt(0, colour.lighter(160));
  g.setColorAt(1, colour.darker(130));
  return QBrush(g);
}

QBrush BackgroundBrush(bool gradient) {
  if (!gradient) return QBrush(Qt::white);
  QLinearGradient g(0, 0, 0, 1);
  g.setCoordinateMode(QGradient::ObjectMode);
  g.setColorAt(0, QColor(255, 255, 255));
  g.setColorAt(1, QColor(200, 210, 230));
  return QBrush(g);
}

}  // namespace

void TFormHistogramme::SetShowHook(std::function<void(TFormHistogramme&)> hook) { ShowHook() = std::move(hook); }

QString TFormHistogramme::PlacementKey() { return QStringLiteral("\\Software\\Orvexsoft\\Trailvex\\FormHist"); }

TFormHistogramme::TFormHistogramme(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormHistogramme"));
  setWindowTitle(QStringLiteral("Histogramme"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  // FormCreate: the defaults of the fields.
  SoftColours = ScreenColorDepth() > 8;

  for (int number = 1; number <= 6; ++number) {
    auto* view = new HistogramView(number, this);
    // Only charts 3 and 4 have modes to switch; the others set 0, which WheelStep ignores. The
    // last value stays when the mouse leaves the charts.
    view->Moved = [this](int chart) { WheelTarget = chart == 3 ? 3 : chart == 4 ? 4 : 0; };
    // The menus are created further down; the lambda reads the members only at a press, so this
    // order works.
    view->RightPressed = [this](int chart, QPoint at) {
      if (chart == 3)
        SpeedMenu->popup(at);
      else if (chart == 4)
        SlopeMenu->popup(at);
      else
        Charts[size_t(chart - 1)]->chart()->zoomReset();
    };
    view->Wheeled = [this](int delta) { WheelStep(delta); };
    Charts[size_t(number - 1)] = view;
  }

  SlopeMenu = new QMenu(this);
  Steigungsprozente1 = SlopeMenu->addAction(QStringLiteral("Steigungsprozente"));
  Steigungsprozente1->setObjectName(QStringLiteral("Steigungsprozente1"));
  SteigungsprozenteproKilometer1 = SlopeMenu->addAction(QStringLiteral("Steigungsprozente pro Kilometer"));
  SteigungsprozenteproKilometer1->setObjectName(QStringLiteral("SteigungsprozenteproKilometer1"));
  QAction* unzoomSlope = SlopeMenu->addAction(QStringLiteral("Unzoom"));
  unzoomSlope->setObjectName(QStringLiteral("Unzoom1"));
  SpeedMenu = new QMenu(this);
  Geschwindigkeit1 = SpeedMenu->addAction(QStringLiteral("Geschwindigkeit"));
  Geschwindigkeit1->setObjectName(QStringLiteral("Geschwindigkeit1"));
  GeschwindigkeitproKilometer1 = SpeedMenu->addAction(QStringLiteral("Geschwindigkeit pro Kilometer"));
  GeschwindigkeitproKilometer1->setObjectName(QStringLiteral("GeschwindigkeitproKilometer1"));
  QAction* unzoomSpeed = SpeedMenu->addAction(QStringLiteral("Unzoom"));
  unzoomSpeed->setObjectName(QStringLiteral("Unzoom3"));
  for (QAction* item :
       {Steigungsprozente1, SteigungsprozenteproKilometer1, Geschwindigkeit1, GeschwindigkeitproKilometer1})
    item->setCheckable(true);
  // Connected to triggered, not toggled: the Build methods call setChecked, which does not emit
  // triggered and so cannot start another build.
  connect(Steigungsprozente1, &QAction::triggered, this, [this] { SetSlopeMode(1); });
  connect(SteigungsprozenteproKilometer1, &QAction::triggered, this, [this] { SetSlopeMode(2); });
  connect(unzoomSlope, &QAction::triggered, this, [this] { Charts[3]->chart()->zoomReset(); });
  connect(Geschwindigkeit1, &QAction::triggered, this, [this] { SetSpeedMode(1); });
  connect(GeschwindigkeitproKilometer1, &QAction::triggered, this, [this] { SetSpeedMode(2); });
  connect(unzoomSpeed, &QAction::triggered, this, [this] { Charts[2]->chart()->zoomReset(); });

  bottomPanel_ = new QWidget(this);
  bottomPanel_->setObjectName(QStringLiteral("Panel1"));
  Label1 = new QLabel(bottomPanel_);
  Label1->setObjectName(QStringLiteral("Label1"));
  BitBtn3 = new QPushButton(QStringLiteral("&Hilfe"), bottomPanel_);
  BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
  // Keeps Enter on the default button even after the focus has been on this one.
  BitBtn3->setAutoDefault(false);
  BitBtn2 = new QPushButton(QStringLiteral("&Abbruch"), bottomPanel_);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setDefault(true);
  connect(BitBtn3, &QPushButton::clicked, this, [] { MainWindow().ShowHelp(kHelpContext); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(ResultCancel); });

  // resizeEvent uses the charts, the panel, the label and both buttons without a null check, so
  // all of them must exist before the first resize. The size set here holds when no placement is
  // stored.
  resize(800, 600);
  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  QByteArray geometry;
  if (store->OpenKey(PlacementKey(), false) && store->ReadBinary(QStringLiteral("Placement"), geometry))
    RestorePlacement(*this, geometry);
  FixFormUiState(this);
}

TFormHistogramme::~TFormHistogramme() = default;

// The modes are read and the charts filled before the window or the hook runs.
int TFormHistogramme::ShowModal() {
  FormShow();
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultCancel); });
}

void TFormHistogramme::FormShow() {
  const HistogramModes modes = ReadHistogramModes();
  SlopeMode = modes.SlopeMode;
  SpeedMode = modes.SpeedMode;
  // Nothing in this class evaluates the slots; they are kept so that FormClose can write them back
  // along with the two modes.
  ModeSlots = modes.Slots;
  RebuildCharts();
}

void TFormHistogramme::FormClose() {
  // One window writes its settings once: the flag is never cleared, so a second done() stores
  // nothing.
  if (closed_) return;
  closed_ = true;
  HistogramModes modes;
  modes.SlopeMode = SlopeMode;
  modes.SpeedMode = SpeedMode;
  modes.Slots = ModeSlots;
  WriteHistogramModes(modes);
  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  if (store->OpenKey(PlacementKey(), true)) store->WriteBinary(QStringLiteral("Placement"), saveGeometry());
}

// Escape and the title bar's close button arrive here through QDialog::reject, the button
// directly, so the settings are saved in either case. It must run before the base call, while the
// window still has its shown geometry.
void TFormHistogramme::done(int result) {
  FormClose();
  QDialog::done(result);
}

// Passes a pointer to the samples, not a copy. LastSample is an index, so 99 stands for 100
// samples and -1 for none.
HistogramInput TFormHistogramme::Input() const {
  HistogramInput input;
  input.Samples = Recording;
  input.LastSample = Recording ? LastSample : -1;
  if (RecordingInfo) {
    input.PeakHeartRate = RecordingInfo->PeakHeartRate;
    input.MaxSpeed = RecordingInfo->MaxSpeed;
    input.Distance = RecordingInfo->Distance;
  }
  return input;
}

void TFormHistogramme::RebuildCharts() {
  BuildHeartRateChart();
  BuildSpeedChart();
  BuildPowerChart();
  BuildCadenceChart();
  BuildClimbRateChart();
  // Both slope charts share place 4, so one of them is built. With another mode the chart keeps
  // what it showed before.
  if (SlopeMode == 1)
    BuildSlopeChart();
  else if (SlopeMode == 2)
    BuildSlopePerKmChart();
}

void TFormHistogramme::BuildHeartRateChart() { ShowChart(1, BuildHeartRateHistogram(Input(), SoftColours)); }
void TFormHistogramme::BuildPowerChart() { ShowChart(2, BuildPowerHistogram(Input(), SoftColours)); }
void TFormHistogramme::BuildCadenceChart() { ShowChart(5, BuildCadenceHistogram(Input(), SoftColours)); }
void TFormHistogramme::BuildClimbRateChart() { ShowChart(6, BuildClimbRateHistogram(Input(), SoftColours)); }

void TFormHistogramme::BuildSpeedChart() {
  ShowChart(3, BuildSpeedHistogram(Input(), SpeedMode, SoftColours));
  // Tests for 2 just as BuildSpeedHistogram does, so menu and chart agree for other values too.
  // Picking the item already checked makes Qt uncheck it; this sets the mark again.
  Geschwindigkeit1->setChecked(SpeedMode != 2);
  GeschwindigkeitproKilometer1->setChecked(SpeedMode == 2);
}

void TFormHistogramme::BuildSlopeChart() {
  ShowChart(4, BuildSlopeHistogram(Input(), SoftColours));
  Steigungsprozente1->setChecked(true);
  SteigungsprozenteproKilometer1->setChecked(false);
}

void TFormHistogramme::BuildSlopePerKmChart() {
  ShowChart(4, BuildSlopePerKmHistogram(Input(), SoftColours));
  Steigungsprozente1->setChecked(false);
  SteigungsprozenteproKilometer1->setChecked(true);
}

// Null until ShowChart has filled the chart. The chart number must lie in 1 to 6, as it is used as
// an index unchecked.
QBarSeries* TFormHistogramme::Series(int chart) const {
  const QList<QAbstractSeries*> series = Charts[size_t(chart - 1)]->chart()->series();
  return series.isEmpty() ? nullptr : qobject_cast<QBarSeries*>(series.first());
}

void TFormHistogramme::ShowChart(int number, const HistogramChart& content) {
  // ShowHoverText reads this copy, so the text matches the bars on display.
  shown_[size_t(number - 1)] = content;
  QChart* chart = Charts[size_t(number - 1)]->chart();
  // Deletes the old series with its bar set, and with them the hover connection. Axes are
  // different: removeAxis returns ownership to the caller, so each must be deleted here.
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    axis->deleteLater();
  }
  chart->setTitle(content.Title);
  QFont title = chart->titleFont();
  title.setBold(true);
  title.setPointSize(12);
  chart->setTitleFont(title);
  chart->setTitleBrush(Qt::black);
  chart->setDropShadowEnabled(View3D);
  chart->setBackgroundBrush(BackgroundBrush(GradientBack));

  auto* set = new QBarSet(content.Title);
  set->setBrush(BarBrush(content.Colour, GradientBars));
  set->setBorderColor(View3D ? content.Colour.darker(200) : content.Colour.darker(130));
  for (double value : content.Values) set->append(value);
  auto* series = new QBarSeries;
  series->setName(content.Title);
  // A bar as wide as its class leaves no gaps, as a histogram needs.
  series->setBarWidth(1.0);
  series->append(set);
  chart->addSeries(series);

  auto* x = new QBarCategoryAxis;
  x->append(content.Labels);
  x->setTitleText(content.XCaption);
  // Upright and small, so that a class label of three digits fits the
  // narrow class instead of being cut to "…".
  QFont classFont = x->labelsFont();
  classFont.setPointSize(kClassLabelPoints);
  x->setLabelsFont(classFont);
  x->setLabelsAngle(-90);
  x->setTruncateLabels(false);
  auto* y = new QValueAxis;
  // The maximum is the next ten above the rounded largest value: 37.4 gives 40, but 40 gives 50
  // and a full 100 % gives 110. The range is set before rangeChanged is connected, so the handler
  // first runs on a later change.
  y->setRange(0, content.AxisMaximum);
  y->setTitleText(content.LeftCaption);
  y->setLabelFormat(QStringLiteral("%d"));
  // Ticks on whole numbers only, so that "%d" never cuts a quarter value.
  y->setTickType(QValueAxis::TicksDynamic);
  // Ticks are counted from 0, so with a whole interval of 20 they fall on 0, 20, 40.
  y->setTickAnchor(0);
  FitTicks(*chart, *y);
  // attachAxis needs the series and the axis in the same chart already, so both are added first.
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
  // After a zoom the left axis starts at 0 again.
  connect(y, &QValueAxis::rangeChanged, y, [chart, y](qreal min, qreal) {
    // A zoom to 12..30 becomes 0..30. setMin emits rangeChanged again, but that nested call finds
    // 0 and goes straight to the ticks, so it ends there.
    if (min != 0) y->setMin(0);
    FitTicks(*chart, *y);
  });
  FitClassLabels(*chart, *x);
  // With y as the context object the connection ends when a rebuild deletes the axis; otherwise
  // old handlers would pile up and use deleted axes.
  connect(chart, &QChart::plotAreaChanged, y, [chart, x, y] {
    FitTicks(*chart, *y);
    FitClassLabels(*chart, *x);
  });
  connect(set, &QBarSet::hovered, this, [this, number](bool on, int index) { ShowHoverText(number, on ? index : -1); });
}

void TFormHistogramme::ShowHoverText(int chart, int index) {
  // Only the kilometre charts use the distance, for the share: 2.5 km of 50 km is 5 %. Without
  // recording info it is 0, and the share is then shown as 0.
  const double distance = RecordingInfo ? RecordingInfo->Distance : 0;
  Label1->setText(index < 0 ? QString() : HistogramHoverText(Shown(chart), index, distance));
}

void TFormHistogramme::SetSlopeMode(int mode) {
  SlopeMode = mode;
  if (mode == 1)
    BuildSlopeChart();
  else
    BuildSlopePerKmChart();
}

void TFormHistogramme::SetSpeedMode(int mode) {
  SpeedMode = mode;
  BuildSpeedChart();
}

void TFormHistogramme::WheelStep(int delta) {
  // The option turns off the mode change only; the view has already taken the wheel event.
  if (!Options.MouseWheel) return;
  if (WheelTarget == 3) {
    SpeedMode = SpeedModeAfterWheel(SpeedMode);
    BuildSpeedChart();
  } else if (WheelTarget == 4) {
    // The slope mode depends on the wheel's direction, while the speed mode above changes without
    // regard to it.
    SlopeMode = SlopeModeAfterWheel(SlopeMode, delta);
    if (SlopeMode == 1)
      BuildSlopeChart();
    else if (SlopeMode == 2)
      BuildSlopePerKmChart();
  }
}

// Shift is let through, so "x" and "X" do the same.
void TFormHistogramme::keyPressEvent(QKeyEvent* event) {
  // The window's own keys: presses meant for other programs change nothing.
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
    QDialog::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_X:
      // The three looks are not part of the stored modes, so a new window starts with the defaults
      // again.
      View3D = !View3D;
      break;
    case Qt::Key_C:
      GradientBack = !GradientBack;
      break;
    case Qt::Key_V:
      GradientBars = !GradientBars;
      break;
    default:
      QDialog::keyPressEvent(event);
      return;
  }
  // The looks are applied in ShowChart alone, so a toggle shows only after a rebuild. Other keys
  // have returned by now and cost none.
  RebuildCharts();
}

void TFormHistogramme::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int w = width();
  const int h = height() - kBottomHeight;
  // Whole-number division leaves a rest, which goes to the right column and the bottom row so that
  // no gap stays: 801 pixels split into 400 and 401, a height of 602 into 200, 200 and 202.
  const int half = w / 2;
  const int third = h / 3;
  const int tops[3] = {0, third, 2 * third};
  const int heights[3] = {third, third, h - 2 * third};
  for (int i = 0; i < 3; ++i) {
    Charts[size_t(kLeftColumn[i] - 1)]->setGeometry(0, tops[i], half, heights[i]);
    Charts[size_t(kRightColumn[i] - 1)]->setGeometry(half, tops[i], w - half, heights[i]);
  }
  bottomPanel_->setGeometry(0, h, w, kBottomHeight);
  // The 200 pixels keep the text clear of the two buttons, the left of which starts at w - 180;
  // qMax avoids a negative width in a narrow window.
  Label1->setGeometry(8, 10, qMax(0, w - 200), 20);
  BitBtn3->setGeometry(w - 90, 8, 80, 24);
  BitBtn2->setGeometry(w - 180, 8, 80, 24);
}
