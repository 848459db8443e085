/*
 * Turns a print size in centimetres and a dpi value into pixels and shows the result in a small
 * dialog. ShowModal first centres the dialog and clears its old result; a click on btnCalc then
 * runs Calculate, which reads the three edits, stores WidthPx and HeightPx and writes Label2.
 * Changing an edit does not recompute, so Label2 keeps the last computed size until Calculate runs
 * again.
 */
#include "ui/print/dpi_calculator.h"

#include "model/number_utils.h"
#include "platform/modal_run.h"
#include "widgets/decimal_spin_box.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The static inside a function is built on first use; one hook serves the whole class and stays
// empty until SetShowHook fills it.
std::function<void(TFDPICalc&)>& ShowHook() {
  static std::function<void(TFDPICalc&)> hook;
  return hook;
}

constexpr double kInchesPerCm = 0.39370078740157480316;

}  // namespace

// With the start values, 12.5 cm at 300 dpi is 1476.4, so 1476 pixels, and 6.0 cm is 708.7, so
// 709. The largest input, 10000 cm at 1200 dpi, gives about 4.7 million and fits an int.
int PixelsAtDpi(double cm, int dpi) { return RoundHalfAway(cm * kInchesPerCm * dpi); }

TFDPICalc::TFDPICalc(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FDPICalc"));
  setWindowTitle(QStringLiteral("DPI-Kalculator"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("&Vorgabewerte"), this);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QString::fromUtf8("Gewünschte Druckgröße in cm (B x H):"), group), 0, 0, 1, 3);
  Edit1 = new DecimalSpinBox(1, group);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setRange(0, 10000);
  Edit1->setValue(12.5);
  Edit2 = new DecimalSpinBox(1, group);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit2->setRange(0, 10000);
  Edit2->setValue(6.0);
  grid->addWidget(Edit1, 1, 0);
  grid->addWidget(new QLabel(QStringLiteral("x"), group), 1, 1);
  grid->addWidget(Edit2, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("dpi-Wert:"), group), 2, 0);
  edDPI = new QSpinBox(group);
  edDPI->setObjectName(QStringLiteral("edDPI"));
  edDPI->setRange(72, 1200);
  edDPI->setValue(300);
  grid->addWidget(edDPI, 2, 2);
  layout->addWidget(group);
  Label2 = new QLabel(QString::fromUtf8("Empfohlene Pixelgröße:"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  layout->addWidget(Label2);
  auto* buttons = new QHBoxLayout;
  btnCalc = new QPushButton(QStringLiteral("&Berechnen"), this);
  btnCalc->setObjectName(QStringLiteral("btnCalc"));
  btnAbort = new QPushButton(QStringLiteral("&Abbruch"), this);
  btnAbort->setObjectName(QStringLiteral("btnAbort"));
  buttons->addWidget(btnCalc);
  buttons->addWidget(btnAbort);
  layout->addLayout(buttons);
  connect(btnCalc, &QPushButton::clicked, this, [this] { btnCalcClick(); });
  connect(btnAbort, &QPushButton::clicked, this, [this] { done(ResultAbort); });
}

void TFDPICalc::SetShowHook(std::function<void(TFDPICalc&)> hook) { ShowHook() = std::move(hook); }

int TFDPICalc::ShowModal() {
  FormShow();
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultAbort); });
}

void TFDPICalc::FormShow() {
  CentreOverMainWindow(*this);
  // Clears the result of an earlier showing, as the same object can be shown again.
  setResult(0);
}

void TFDPICalc::Calculate() {
  WidthPx = PixelsAtDpi(Edit1->value(), edDPI->value());
  HeightPx = PixelsAtDpi(Edit2->value(), edDPI->value());
  Label2->setText(QString::fromUtf8("Empfohlene Pixelgröße: %1 x %2").arg(WidthPx).arg(HeightPx));
}

// QDialog sends Escape and the title bar's close button here; without the override they would end
// with 0 instead of ResultAbort.
void TFDPICalc::reject() { done(ResultAbort); }
