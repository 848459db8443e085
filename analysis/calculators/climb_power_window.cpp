/*
 * Shows the ends of a measured stretch, works out slope, climb rate, power and energy from them,
 * and offers to set or delete percent markers. ShowModal calls FormShow, which loads the public
 * fields into the widgets while shown_ is false and then computes once. After that, a change of
 * weight or time is first stored in its field and then sent through Berechnung, which rewrites the
 * texts from the fields. Slope goes both ways: Berechnung replaces it, and leaving Edit9
 * overwrites it with what was typed. The result code tells the opener which action ended the
 * window.
 */
#include "analysis/calculators/climb_power_window.h"

#include "analysis/calculators/calculator_widgets.h"
#include "analysis/calculators/duration_edits.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/modal_run.h"
#include "widgets/decimal_spin_box.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The hook sits in a function-local static, so it exists from the first call on. Returning a
// reference lets SetShowHook replace the same object that ShowModal reads.
std::function<void(TFormLeistung&)>& ShowHook() {
  static std::function<void(TFormLeistung&)> hook;
  return hook;
}

constexpr int kHelpContext = 202;
// The energy and the climbing and total power need a loaded recording
// longer than this (km).
constexpr double kMinimumRecordingKm = 0.1;

QString Fixed(const char* pattern, double value) { return FormatFloat(QLatin1String(pattern), value); }

}  // namespace

TFormLeistung::TFormLeistung(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormLeistung"));
  setWindowTitle(QStringLiteral("Durchschnittliche Leistung der Bergauffahrt"));
  auto* layout = new QVBoxLayout(this);

  auto* points = new QGroupBox(QStringLiteral("Peilpunkte"), this);
  auto* grid = new QGridLayout(points);
  grid->addWidget(CalculatorCaption(QStringLiteral("km"), points), 0, 1);
  grid->addWidget(CalculatorCaption(QStringLiteral("m"), points), 0, 2);
  grid->addWidget(CalculatorCaption(QStringLiteral("Zeit"), points), 0, 3);
  edStartKm = CalculatorField("edStartKm", QString(), points);
  edStartAltitude = CalculatorField("edStartAltitude", QString(), points);
  edStartTime = CalculatorField("edStartTime", QString(), points);
  edEndKm = CalculatorField("edEndKm", QString(), points);
  edEndAltitude = CalculatorField("edEndAltitude", QString(), points);
  edEndTime = CalculatorField("edEndTime", QString(), points);
  edDeltaKm = CalculatorField("edDeltaKm", QString(), points);
  edDeltaAltitude = CalculatorField("edDeltaAltitude", QString(), points);
  edDuration = CalculatorField("edDuration", QString(), points);
  const struct {
    const char* caption;
    QLineEdit* km;
    QLineEdit* m;
    QLineEdit* time;
  } rows[] = {{"Punkt 1", edStartKm, edStartAltitude, edStartTime},
              {"Punkt 2", edEndKm, edEndAltitude, edEndTime},
              {"Differenz", edDeltaKm, edDeltaAltitude, edDuration}};
  // Row 0 holds the column headings. The loop leaves row at 4, so the slope goes into row 4 and
  // the climb rate, after one more step, into row 5.
  int row = 1;
  for (const auto& r : rows) {
    grid->addWidget(CalculatorCaption(QString::fromLatin1(r.caption), points), row, 0);
    grid->addWidget(r.km, row, 1);
    grid->addWidget(r.m, row, 2);
    grid->addWidget(r.time, row, 3);
    ++row;
  }
  Edit9 = new QLineEdit(QStringLiteral("0"), points);
  Edit9->setObjectName(QStringLiteral("Edit9"));
  grid->addWidget(CalculatorCaption(QStringLiteral("Steigung"), points), row, 0);
  grid->addWidget(Edit9, row, 1);
  grid->addWidget(CalculatorCaption(QStringLiteral("%"), points), row, 2);
  ++row;
  // The shared base only declares this field. It has to be made before the first Berechnung,
  // because ShowMotionValues writes the climb rate.
  edClimbRate = CalculatorField("edClimbRate", QStringLiteral("0"), points);
  grid->addWidget(CalculatorCaption(QStringLiteral("Auf-/Abstiegsrate"), points), row, 0);
  grid->addWidget(edClimbRate, row, 1);
  grid->addWidget(CalculatorCaption(QStringLiteral("m/h"), points), row, 2);
  lblPassIndex = new QLabel(QStringLiteral("Passindex:"), points);
  lblPassIndex->setObjectName(QStringLiteral("lblPassIndex"));
  grid->addWidget(lblPassIndex, row, 3);
  layout->addWidget(points);

  // The box must be asked for with its heart-rate row, since Berechnung writes edHeartRate without
  // testing it for null.
  layout->addWidget(MakeResultsBox(true, this));

  auto* inputs = new QGroupBox(QStringLiteral("Eingabefelder"), this);
  auto* inputGrid = new QGridLayout(inputs);
  RxSpinEdit1 = new DecimalSpinBox(1, inputs);
  RxSpinEdit1->setObjectName(QStringLiteral("RxSpinEdit1"));
  // The range is set before valueChanged is connected, so the jump from the initial 0 to 20
  // reaches no handler.
  RxSpinEdit1->setRange(20.0, 250.0);
  auto* weightCaption = CalculatorCaption(QStringLiteral("Gesamtgewicht"), inputs);
  inputGrid->addWidget(weightCaption, 0, 0);
  inputGrid->addWidget(RxSpinEdit1, 0, 1);
  inputGrid->addWidget(CalculatorCaption(QStringLiteral("kg"), inputs), 0, 2);
  AddTimeRow(*inputGrid, 1, inputs);
  layout->addWidget(inputs);

  auto* buttons = new QHBoxLayout;
  BitBtn1 = CalculatorButton("BitBtn1", QStringLiteral("&Hilfe"), this);
  BitBtn2 = CalculatorButton("BitBtn2", QStringLiteral("M. &Setzen"), this);
  BitBtn2->setToolTip(QStringLiteral("Prozentmarke setzen"));
  BitBtn3 = CalculatorButton("BitBtn3", QString::fromUtf8("M. &Löschen"), this);
  BitBtn3->setToolTip(QStringLiteral("Prozentmarken entfernen"));
  OkButton = CalculatorButton("OkButton", QStringLiteral("&OK"), this);
  FlatButton1 = CalculatorButton("FlatButton1", QStringLiteral("&Copy"), this);
  for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn3, FlatButton1, OkButton}) buttons->addWidget(button);
  layout->addLayout(buttons);

  connect(BitBtn1, &QPushButton::clicked, this, [] { MainWindow().ShowHelp(kHelpContext); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(OkButton, &QPushButton::clicked, this, [this] { done(ResultOk); });
  connect(FlatButton1, &QPushButton::clicked, this, [this] { FlatButton1Click(); });
  connect(Edit9, &QLineEdit::editingFinished, this, [this] { Edit9Exit(); });
  // valueChanged also fires for setValue from code. The shown_ test keeps FormShow's own loading
  // from starting a computation with half the fields filled.
  connect(RxSpinEdit1, &QDoubleSpinBox::valueChanged, this, [this](double value) {
    if (!shown_) return;
    Weight = value;
    Berechnung();
  });
  // Time is dereferenced here, so the time fields must have been made by this point.
  Time->Changed = [this] { TimeChanged(); };
  InstallEnterToNextControl(this);
}

TFormLeistung::~TFormLeistung() = default;

void TFormLeistung::SetShowHook(std::function<void(TFormLeistung&)> hook) { ShowHook() = std::move(hook); }

// FormShow comes first, so that the modal run and a hook alike meet a window already filled and
// computed.
int TFormLeistung::ShowModal() {
  FormShow();
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultOk); });
}

void TFormLeistung::FormShow() {
  CentreOverMainWindow(*this);
  FixFormUiState(this);
  // The window may be shown more than once, and shown_ is still true from the last time. It must
  // drop before the first setValue below, or the handlers would compute with a mix of old and new
  // values.
  shown_ = false;
  Time->SetTime(Hours, Minutes, Seconds);
  RxSpinEdit1->setValue(Weight);
  // Reading the value back makes the computation use what the user sees. A weight of 82.46 becomes
  // 82.5, and 0 becomes 20.0, the lower end of the range.
  Weight = RxSpinEdit1->value();  // the edit keeps its range and one decimal
  // Only this exact text counts as no time; an empty field is not marked. The empty style sheet
  // below takes the red away again when a later stretch has a duration.
  const bool noTime = edDuration->text() == QLatin1String("00:00:00");
  edDuration->setStyleSheet(noTime ? QStringLiteral("color: red") : QString());
  MarkersCleared = false;
  shown_ = true;
  // The handlers stayed silent during loading, so the first computation has to be asked for here.
  Berechnung();
  if (Options.TimeAxis) {
    BitBtn2->setEnabled(false);
    BitBtn3->setEnabled(false);
  }
  // Clears the code left by an earlier run.
  setResult(0);
}

// The base's Hours, Minutes and Seconds must be refreshed before Berechnung, which takes its
// duration from them through TimeSeconds.
void TFormLeistung::TimeChanged() {
  if (!shown_) return;
  TakeTime();
  Berechnung();
}

// Both differences are end minus start and keep their sign. From km 12.40 at 310 m to km 15.90 at
// 590 m they are 3.50 km and 280 m; for a descent the second is negative. The slope held so far
// goes into the computation and the one that comes back replaces it, so a typed slope lasts at
// most until the next change of weight or time.
void TFormLeistung::Berechnung() {
  const double deltaKm = EndKm - StartKm;
  const double deltaH = EndAltitude - StartAltitude;
  const ClimbPowerValues values = ComputeStretchPower(deltaKm, deltaH, TimeSeconds(), Weight, Slope);
  Slope = values.Slope;
  ShowMotionValues(values);
  lblPassIndex->setText(PassIndexText(values));

  edStartKm->setText(Fixed("0.00", StartKm));
  edEndKm->setText(Fixed("0.00", EndKm));
  edDeltaKm->setText(Fixed("0.00", deltaKm));
  edStartAltitude->setText(Fixed("0", StartAltitude));
  edEndAltitude->setText(Fixed("0", EndAltitude));
  edDeltaAltitude->setText(Fixed("0", deltaH));
  // setText does not raise editingFinished, so writing the slope here does not call Edit9Exit.
  Edit9->setText(Fixed("0.0", Slope));
  edHeartRate->setText(IntToStr(AvgHeartRate));
  // Without a long enough recording the climbing power, total power and energy fields are not
  // written and keep the text they had.
  if (RecordingInfo && RecordingInfo->Distance > kMinimumRecordingKm) ShowClimbAndEnergy(values);
}

// A readable slope is only stored: nothing is recomputed, and the opener finds it in Slope.
// Otherwise the last valid slope returns to the field, but only after the message, which quotes
// the rejected text.
void TFormLeistung::Edit9Exit() {
  double slope = 0;
  if (TryStrToFloat(Edit9->text(), slope)) {
    Slope = slope;
    return;
  }
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Steigung"),
                        QString::fromUtf8("'%1' ist kein gültiger Wert für die Steigung.").arg(Edit9->text()));
  Edit9->setText(Fixed("0.0", Slope));
}

// No marker is set here. ResultRetry asks the opener to do it with the current Slope.
void TFormLeistung::BitBtn2Click() {
  Options.Modified = true;
  done(ResultRetry);
}

// Every slot of the marker arrays is emptied, not just the first MarkerCount. The count, the
// commands and the result are handled even when no recording is loaded.
void TFormLeistung::BitBtn3Click() {
  if (Recording) {
    for (int k = 0; k < MarkerArraySize; ++k) {
      Recording->MarkerDistance[k] = 0;
      Recording->MarkerKind[k] = 0;
      Recording->MarkerText[k].clear();
    }
  }
  MainWindow().ProcessEvents();
  MarkersCleared = true;
  MarkerCount = 0;
  // With the count at zero, the three commands are switched off by name, so these strings must
  // match the main window's command names.
  for (const char* command : {"Prozentwerteliste1", "Prozi", "SpeedItem8"})
    MainWindow().EnableCommand(QString::fromLatin1(command), false);
  Options.Modified = true;
  done(ResultYes);
}

// Takes the texts rather than the numbers, so the summary carries the same rounding as the window,
// including a slope just typed.
QString TFormLeistung::SummaryText() const {
  return Summary(edDeltaKm->text(), edDeltaAltitude->text(), RxSpinEdit1->text(), Edit9->text());
}

void TFormLeistung::FlatButton1Click() { CopySummary(SummaryText()); }

// QDialog's own reject would end with 0. Going through done gives Escape and the title bar's close
// button the same code as "&OK".
void TFormLeistung::reject() { done(ResultOk); }
