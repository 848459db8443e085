/*
 * Recomputes the climbing estimate whenever distance, ascent, weight or time is changed by hand.
 * The change handlers store weight and time in members first, then call Berechnung, which reads
 * those members, runs ComputeTypedClimbPower and writes the fields and the caption. Slope goes in
 * as the previous value and comes back as the new one, so it survives from one calculation to the
 * next. Until the constructor has finished, ready_ holds back both calculation and activation.
 */
#include "analysis/calculators/climb_power_calculator_window.h"

#include "analysis/calculators/calculator_widgets.h"
#include "analysis/calculators/duration_edits.h"
#include "model/ui_services.h"
#include "platform/format_settings.h"
#include "platform/modal_run.h"
#include "widgets/decimal_spin_box.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

std::function<void(TLeistung2&)>& ShowHook() {
  static std::function<void(TLeistung2&)> hook;
  return hook;
}

const QString kCaption = QStringLiteral("Bergleistungskalkulator");

QString Fixed(const char* pattern, double value) { return FormatFloat(QLatin1String(pattern), value); }

}  // namespace

TLeistung2::TLeistung2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Leistung2"));
  setWindowTitle(kCaption);
  // CustomizeWindowHint switches off the default title-bar set, so only the title and the close
  // button requested here remain.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);

  auto* inputs = new QGroupBox(QStringLiteral("manuelle Eingaben"), this);
  auto* grid = new QGridLayout(inputs);
  SpinSliderEdit1 = new DecimalSpinBox(2, inputs);
  SpinSliderEdit1->setObjectName(QStringLiteral("SpinSliderEdit1"));
  SpinSliderEdit1->setToolTip(QStringLiteral("Shift/Maus synchron = Schrittfaktor 0.1"));
  SpinSliderEdit2 = new QSpinBox(inputs);
  SpinSliderEdit2->setObjectName(QStringLiteral("SpinSliderEdit2"));
  // Half the int range leaves room for a step of 100 without overflow; a negative ascent, a
  // descent, is allowed.
  SpinSliderEdit2->setRange(std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2);
  SpinSliderEdit2->setToolTip(QStringLiteral("Shift/Maus synchron = Schrittfaktor 100"));
  SpinSliderEdit3 = new DecimalSpinBox(1, inputs);
  SpinSliderEdit3->setObjectName(QStringLiteral("SpinSliderEdit3"));
  SpinSliderEdit3->setToolTip(QStringLiteral("Shift/Maus synchron = Schrittfaktor 0.1"));
  const struct {
    const char* caption;
    QWidget* edit;
    const char* unit;
  } rows[] = {
      {"Distanz", SpinSliderEdit1, "km"}, {"Anstieg", SpinSliderEdit2, "hm"}, {"Gesamtgewicht", SpinSliderEdit3, "kg"}};
  int row = 0;
  for (const auto& r : rows) {
    grid->addWidget(CalculatorCaption(QString::fromLatin1(r.caption), inputs), row, 0);
    grid->addWidget(r.edit, row, 1);
    grid->addWidget(CalculatorCaption(QString::fromLatin1(r.unit), inputs), row, 2);
    ++row;
  }
  // The row counter stands at 3 after the loop, so the time goes below the three inputs. This call
  // also creates Time, which the handlers below need.
  AddTimeRow(*grid, row, inputs);
  layout->addWidget(inputs);

  auto* stretch = new QGroupBox(QStringLiteral("Streckendaten"), this);
  auto* stretchGrid = new QGridLayout(stretch);
  edSlope = CalculatorField("edSlope", QStringLiteral("0"), stretch);
  // MakeResultsBox does not create this field, yet ShowMotionValues and Summary use it, so the
  // window has to.
  edClimbRate = CalculatorField("edClimbRate", QStringLiteral("0"), stretch);
  stretchGrid->addWidget(CalculatorCaption(QStringLiteral("Steigung"), stretch), 0, 0);
  stretchGrid->addWidget(edSlope, 0, 1);
  stretchGrid->addWidget(CalculatorCaption(QStringLiteral("%"), stretch), 0, 2);
  stretchGrid->addWidget(CalculatorCaption(QStringLiteral("Aufstiegsrate"), stretch), 1, 0);
  stretchGrid->addWidget(edClimbRate, 1, 1);
  stretchGrid->addWidget(CalculatorCaption(QStringLiteral("m/h"), stretch), 1, 2);
  layout->addWidget(stretch);

  // False leaves out the heart-rate row, and with it the pulse line of the summary.
  layout->addWidget(MakeResultsBox(false, this));

  auto* buttons = new QHBoxLayout;
  FlatButton1 = CalculatorButton("FlatButton1", QStringLiteral("&Kopieren"), this);
  FlatButton1->setToolTip(QStringLiteral("Werte in Zwischenablage kopieren"));
  OkButton = CalculatorButton("OkButton", QStringLiteral("&OK"), this);
  buttons->addWidget(FlatButton1);
  buttons->addStretch();
  buttons->addWidget(OkButton);
  layout->addLayout(buttons);

  connect(OkButton, &QPushButton::clicked, this, [this] { done(ResultOk); });
  connect(FlatButton1, &QPushButton::clicked, this, [this] { FlatButton1Click(); });
  connect(SpinSliderEdit1, &QDoubleSpinBox::valueChanged, this, [this] { Berechnung(); });
  connect(SpinSliderEdit2, &QSpinBox::valueChanged, this, [this] { Berechnung(); });
  // Weight must be stored before the calculation, because Berechnung reads the member and not the
  // box; in the other order each result would lag one change behind.
  connect(SpinSliderEdit3, &QDoubleSpinBox::valueChanged, this, [this](double value) {
    Weight = value;
    Berechnung();
  });
  // The same order applies here: TakeTime fills the members from which TimeSeconds computes.
  Time->Changed = [this] {
    TakeTime();
    Berechnung();
  };
  // eventFilter casts any watched object except the ascent box to QDoubleSpinBox, so no other kind
  // of widget may be given this filter.
  for (QWidget* edit : {static_cast<QWidget*>(SpinSliderEdit1), static_cast<QWidget*>(SpinSliderEdit2),
                        static_cast<QWidget*>(SpinSliderEdit3)})
    edit->installEventFilter(this);
  InstallEnterToNextControl(this);
  // Must stay last: from here on Berechnung and FormActivate may use every widget.
  ready_ = true;
}

TLeistung2::~TLeistung2() = default;

void TLeistung2::SetShowHook(std::function<void(TLeistung2&)> hook) { ShowHook() = std::move(hook); }

// Prepares the fields first, so the dialog and a hook start from the same state.
int TLeistung2::ShowModal() {
  FormShow();
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultCancel); });
}

void TLeistung2::FormShow() {
  CentreOverMainWindow(*this);
  FormActivate();
  setResult(0);
}

// Runs from FormShow and again on each activation, so a typed time is cleared when the user comes
// back from another window, while distance and ascent stay. If the weight box changes, its handler
// writes the value back to Weight and recalculates.
void TLeistung2::FormActivate() {
  SpinSliderEdit3->setValue(Weight);
  Time->SetTime(0, 0, 0);
}

bool TLeistung2::event(QEvent* event) {
  // An activation that arrives during construction is ignored, as the weight box and Time may not
  // exist yet.
  if (event->type() == QEvent::WindowActivate && ready_) FormActivate();
  return QDialog::event(event);
}

// Shift held: steps of 0.1 in distance and weight, 100 in the ascent;
// any key released (and leaving distance or weight) goes back to 1.
bool TLeistung2::eventFilter(QObject* watched, QEvent* event) {
  const bool ascent = watched == SpinSliderEdit2;
  const auto setStep = [&](bool fine) {
    if (ascent)
      SpinSliderEdit2->setSingleStep(fine ? 100 : 1);
    else
      static_cast<QDoubleSpinBox*>(watched)->setSingleStep(fine ? 0.1 : 1.0);
  };
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Shift || key->modifiers().testFlag(Qt::ShiftModifier)) setStep(true);
      break;
    }
    case QEvent::KeyRelease:
      setStep(false);
      break;
    // Once the focus has moved, the release of Shift goes to another widget, and the box would
    // otherwise keep its step of 0.1.
    case QEvent::FocusOut:
      if (!ascent) setStep(false);
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

// 10 km, 800 m, one hour and 80 kg give 8 %, 10 km/h and 174.4 W against gravity. The index is 10
// × 64 × 0.1 + 32 = 96 and appears in the caption.
void TLeistung2::Berechnung() {
  if (!ready_) return;
  const double distance = SpinSliderEdit1->value();
  const double ascent = SpinSliderEdit2->value();
  const ClimbPowerValues values = ComputeTypedClimbPower(distance, ascent, TimeSeconds(), Weight, Slope);
  // Kept for the next call, which falls back on it while distance or ascent is 0.
  Slope = values.Slope;
  edSlope->setText(Fixed("0.0", values.Slope));
  ShowMotionValues(values);
  ShowClimbAndEnergy(values);
  // Three cases: a usable index is appended to the caption, a slope not above 0 restores the plain
  // caption, and a positive slope with an index that is not finite leaves the caption as it was.
  if (values.Slope > 0 && std::isfinite(values.PassIndex))
    setWindowTitle(kCaption + QLatin1Char(' ') + PassIndexText(values));
  else if (!(values.Slope > 0))
    setWindowTitle(kCaption);
}

// Takes the input texts as shown and calculates nothing anew.
QString TLeistung2::SummaryText() const {
  return Summary(SpinSliderEdit1->text(), SpinSliderEdit2->text(), SpinSliderEdit3->text(), edSlope->text());
}

void TLeistung2::FlatButton1Click() { CopySummary(SummaryText()); }

// The title bar's close button gets here as well, through QDialog's close handling.
void TLeistung2::reject() { done(ResultCancel); }
