/*
 * Provides two settings pages, one for data import and one for conversions and power calculation,
 * plus the mappings and the recomputation they need. Both load their widgets from Options in
 * getValues and write back in setvalues. They remember certain values as loaded and store those
 * only if the shown value differs, so opening and confirming the dialog does not alter settings
 * that a widget cannot show exactly. Changes of the power formula or calorie method lead to a
 * recomputation for the loaded recording after the new settings are stored.
 */
#include "ui/settings/import_pages.h"

#include "model/main_window_services.h"
#include "model/options.h"
#include "model/power_energy.h"
#include "model/recording_queries.h"
#include "ui/settings/form_pages_dlg.h"
#include "ui/settings/layout_page.h"
#include "ui/settings/number_fields.h"
#include "ui/settings/page_controls.h"
#include "widgets/decimal_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct FrontalAreaEntry {
  const char* Caption;
  double Value;
};
// The position in this table is the tag passed to N0501Click and FrontalAreaPreset. Menu and
// lookup both read the table, so entries can be moved or added here alone, as long as caption and
// value agree.
constexpr FrontalAreaEntry kFrontalAreas[] = {{"0.50", 0.50},
                                              {"0.45", 0.45},
                                              {"0.42 -> Oberlenkerhaltung", 0.42},
                                              {"0.40", 0.40},
                                              {"0.37 -> Bremsgriffhaltung", 0.37},
                                              {"0.34 -> Unterlenkerhaltung", 0.34},
                                              {"0.32", 0.32},
                                              {"0.30 -> Triaposition", 0.30},
                                              {"0.25", 0.25}};

}  // namespace

// The mode is not a bit mask: 1 is temperature, 2 is interval and 4 is both. Other values, such as
// 0 or 3, clear both boxes.
void S710Boxes(int s710Mode, bool& temperature, bool& interval) {
  temperature = s710Mode == 1 || s710Mode == 4;
  interval = s710Mode == 2 || s710Mode == 4;
}

quint8 S710ModeOfBoxes(bool temperature, bool interval) {
  // The combination has to be tested first, otherwise two ticked boxes would be stored as interval
  // alone.
  if (temperature && interval) return 4;
  if (interval) return 2;
  if (temperature) return 1;
  return 0;
}

double FrontalAreaPreset(int tag) {
  // Tag 2 gives 0.42. A tag outside the table gives -1, which cannot be mistaken for an area and
  // which N0501Click ignores.
  return tag >= 0 && tag < int(std::size(kFrontalAreas)) ? kFrontalAreas[tag].Value : -1;
}

void RecomputePowerAfterStore(bool calorieMethodChanged, bool powerFormulaChanged) {
  // With no recording loaded there is nothing to recompute; the new settings are stored all the
  // same.
  if (!Options.RecordingLoaded || (!calorieMethodChanged && !powerFormulaChanged)) return;
  // Measured power values are replaced only when the user says so.
  const bool recompute = (calorieMethodChanged || HasChannel(0)) ? MainWindow().AskRecalculatePower() : true;
  // Called after a refusal too, with false. If only the formula changed and the recording has no
  // channel 0, the user is not asked and the argument is true. A changed calorie method leads to
  // the question in either case.
  ComputePowerAndEnergy(recompute);
}

// ---- Datenübernahme ------------------------------------------------------------------------

DataImportPage::DataImportPage(TFormPagesDlg& dialog) : SettingsPage(dialog) {
  auto* layout = new QVBoxLayout(this);
  auto* import = new QGroupBox(QString::fromUtf8("Import"), this);
  auto* grid = new QGridLayout(import);
  BitCheckBox5 = NewCheckBox(import, "BitCheckBox5", QString::fromUtf8("&Importdatei löschen"));
  BitCheckBox5->setToolTip(QString::fromUtf8("Achtung: Die Importdatei wird nach dem Import gelöscht!"));
  grid->addWidget(BitCheckBox5, 0, 0, 1, 3);
  OPWert = new QLineEdit(import);
  OPWert->setObjectName(QStringLiteral("OPWert"));
  // Limits the typed text to three characters, so at most 999 can be entered.
  OPWert->setMaxLength(3);
  InstallKeyFilter(OPWert);
  grid->addWidget(new QLabel(QStringLiteral("MHF"), import), 1, 0);
  grid->addWidget(OPWert, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("P/min"), import), 1, 2);
  BitCheckBox1 = NewCheckBox(import, "BitCheckBox1", QStringLiteral("Tagesdetail-Editfenster aufrufen"));
  BitCheckBox1->setToolTip(QString::fromUtf8("Tagesdetail-Editfenster bei Tourenübernahme aufrufen"));
  grid->addWidget(BitCheckBox1, 2, 0, 1, 3);
  layout->addWidget(import);

  auto* devices = new QGroupBox(QString::fromUtf8("Gerätespezifisch"), this);
  auto* deviceBox = new QVBoxLayout(devices);
  ChkS710Temp = NewCheckBox(devices, "ChkS710Temp", QStringLiteral("Temp.-Kurve &generieren (S710)"));
  ChkS710Intervall = NewCheckBox(devices, "ChkS710Intervall", QStringLiteral("5 Sek.-Interv. &zusammenfassen"));
  chkHPSPF = NewCheckBox(devices, "chkHPSPF", QStringLiteral("&km/h-Interpolation (HAC4Pro)"));
  chkNKorr = NewCheckBox(devices, "chkNKorr", QStringLiteral("e&rw. Nettozeitber.  (HAC4Pro)"));
  // Hidden until getValues finds DialogMode 1. While hidden it still carries the loaded setting,
  // so setvalues writes the same value back.
  chkNKorr->setVisible(false);
  for (QCheckBox* box : {ChkS710Temp, ChkS710Intervall, chkHPSPF, chkNKorr}) deviceBox->addWidget(box);
  layout->addWidget(devices);

  auto* separator = new QGroupBox(QStringLiteral("T&extimporte (Dezimal-Separator)"), this);
  auto* separatorBox = new QHBoxLayout(separator);
  RadioButton3 = NewRadio(separator, "RadioButton3", QStringLiteral("Komma"));
  RadioButton4 = NewRadio(separator, "RadioButton4", QStringLiteral("Punkt"));
  separatorBox->addWidget(RadioButton3);
  separatorBox->addWidget(RadioButton4);
  layout->addWidget(separator);
  layout->addStretch(1);

  // Emitted on Enter or when the field loses the focus, but not by setText, so loading the page
  // triggers no validation.
  connect(OPWert, &QLineEdit::editingFinished, this, [this] { OPWertExit(); });
}

void DataImportPage::getValues() {
  BitCheckBox5->setChecked(Options.DeleteAfterImport);
  // The text as loaded is the mark for "not edited"; ValidateFields and setvalues both compare
  // against it.
  loadedMaxHeartRate_ = QString::number(Options.MaxHeartRate);
  OPWert->setText(loadedMaxHeartRate_);
  BitCheckBox1->setChecked(Options.DayDetailAfterStore);
  bool temperature = false;
  bool interval = false;
  S710Boxes(Options.S710Mode, temperature, interval);
  ChkS710Temp->setChecked(temperature);
  ChkS710Intervall->setChecked(interval);
  chkHPSPF->setChecked(Options.InterpolateSpeed);
  chkNKorr->setChecked(Options.ExtendedNetTime);
  chkNKorr->setVisible(Dialog.DialogMode == 1);
  // Both calls are needed: the checked button of an exclusive pair cannot be unchecked directly,
  // only by checking the other one. For the point setting the second call is what clears the comma
  // button.
  RadioButton3->setChecked(Options.CommaDecimals);
  RadioButton4->setChecked(!Options.CommaDecimals);
}

void DataImportPage::ValidateFields() {
  // Only a field that was edited is validated, as leaving it would have.
  if (OPWert->text() != loadedMaxHeartRate_) OPWertExit();
}

void DataImportPage::OPWertExit() { ValidateMaxHeartRateField(OPWert); }

void DataImportPage::setvalues() {
  Options.DeleteAfterImport = BitCheckBox5->isChecked();
  // An untouched text leaves the setting alone, so a stored value that validation would object to
  // survives a store.
  if (OPWert->text() != loadedMaxHeartRate_) StoreIntField(OPWert, Options.MaxHeartRate);
  Options.DayDetailAfterStore = BitCheckBox1->isChecked();
  Options.S710Mode = S710ModeOfBoxes(ChkS710Temp->isChecked(), ChkS710Intervall->isChecked());
  Options.InterpolateSpeed = chkHPSPF->isChecked();
  Options.ExtendedNetTime = chkNKorr->isChecked();
  Options.CommaDecimals = RadioButton3->isChecked();
  // Reads the setting back so that the field shows what was really stored, and makes this the new
  // mark for later edits.
  loadedMaxHeartRate_ = QString::number(Options.MaxHeartRate);
  OPWert->setText(loadedMaxHeartRate_);
}

// ---- Konvertierungen -----------------------------------------------------------------------

ConversionsPage::ConversionsPage(TFormPagesDlg& dialog) : SettingsPage(dialog) {
  auto* layout = new QVBoxLayout(this);
  auto* general = new QGroupBox(QStringLiteral("Konvertierung"), this);
  auto* grid = new QGridLayout(general);
  HKFilter = new QSpinBox(general);
  HKFilter->setObjectName(QStringLiteral("HKFilter"));
  HKFilter->setRange(0, 10);
  HKFilter->setToolTip(QStringLiteral("Kumulierungsfilter anpassen"));
  // The spin box takes digits only; a key or a click on its arrows marks the
  // recording for a rebuild.
  HKFilter->installEventFilter(this);
  grid->addWidget(new QLabel(QString::fromUtf8("Höhenkumulierungsfilter"), general), 0, 0);
  grid->addWidget(HKFilter, 0, 1);
  RadioButton1 = NewRadio(general, "RadioButton1", QStringLiteral("Zwischenzeiten als &Uhrzeit"));
  RadioButton2 = NewRadio(general, "RadioButton2", QStringLiteral("Zwischenzeiten als &Fahrzeit"));
  grid->addWidget(RadioButton1, 1, 0, 1, 3);
  grid->addWidget(RadioButton2, 2, 0, 1, 3);
  CmbTNetto = new QComboBox(general);
  CmbTNetto->setObjectName(QStringLiteral("CmbTNetto"));
  // The entries run from 0 to 8 in order, so index and level are the same number; getValues relies
  // on this.
  for (int level = 0; level <= 8; ++level) CmbTNetto->addItem(QString::number(level));
  CmbTNetto->setToolTip(QString::fromUtf8("Schwellenwert für Nettozeitberechnung\r\n(empfohlene Vorgabewerte: 2 - 4)"));
  grid->addWidget(new QLabel(QStringLiteral("Schwelle Nettozeitber."), general), 3, 0);
  grid->addWidget(CmbTNetto, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("km/h"), general), 3, 2);
  layout->addWidget(general);

  auto* power = new QGroupBox(QStringLiteral("&Leistungsberechnung (Watt)"), this);
  auto* powerGrid = new QGridLayout(power);
  cbWattB = new QComboBox(power);
  cbWattB->setObjectName(QStringLiteral("cbWattB"));
  // The index is stored as PowerFormula, so the order of these entries must not change. Index 0
  // means no calculation.
  cbWattB->addItems({QStringLiteral("keine Berechnung"), QStringLiteral("Formel A"), QStringLiteral("Formel B"),
                     QStringLiteral("Formel C"), QStringLiteral("Formel D")});
  powerGrid->addWidget(new QLabel(QStringLiteral("Wattberechnung"), power), 0, 0);
  powerGrid->addWidget(cbWattB, 0, 1, 1, 2);
  spGewicht = new DecimalSpinBox(2, power);
  spGewicht->setObjectName(QStringLiteral("spGewicht"));
  spGewicht->setSingleStep(1);
  // Needed for the Shift key, which eventFilter turns into a finer step for this box and for the
  // frontal area.
  spGewicht->installEventFilter(this);
  powerGrid->addWidget(new QLabel(QStringLiteral("Gesamtgewicht"), power), 1, 0);
  powerGrid->addWidget(spGewicht, 1, 1);
  powerGrid->addWidget(new QLabel(QStringLiteral("kg"), power), 1, 2);
  spStirn = new DecimalSpinBox(2, power);
  spStirn->setObjectName(QStringLiteral("spStirn"));
  spStirn->setSingleStep(1);
  spStirn->installEventFilter(this);
  FlatButton4 = new QToolButton(power);
  FlatButton4->setObjectName(QStringLiteral("FlatButton4"));
  FlatButton4->setText(QStringLiteral("..."));
  FlatButton4->setToolTip(QStringLiteral("Vorgabewerte"));
  powerGrid->addWidget(new QLabel(QString::fromUtf8("Stirnfläche"), power), 2, 0);
  powerGrid->addWidget(spStirn, 2, 1);
  powerGrid->addWidget(new QLabel(QString::fromUtf8("m²"), power), 2, 2);
  powerGrid->addWidget(FlatButton4, 2, 3);
  layout->addWidget(power);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  for (int tag = 0; tag < int(std::size(kFrontalAreas)); ++tag) {
    QAction* item = PopupMenu1->addAction(QLatin1String(kFrontalAreas[tag].Caption));
    // The tag is captured by value; a reference to the loop variable would be dangling by the time
    // an entry is chosen.
    connect(item, &QAction::triggered, this, [this, tag] { N0501Click(tag); });
  }

  rdgKal = new QGroupBox(QStringLiteral("Kalorien&berechnung"), this);
  rdgKal->setObjectName(QStringLiteral("rdgKal"));
  auto* calories = new QHBoxLayout(rdgKal);
  rdgKalPower = NewRadio(rdgKal, "rdgKalPower", QStringLiteral("Wattbasiert"));
  rdgKalHeartRate = NewRadio(rdgKal, "rdgKalHeartRate", QStringLiteral("Herzfrequenzbasiert"));
  calories->addWidget(rdgKalPower);
  calories->addWidget(rdgKalHeartRate);
  layout->addWidget(rdgKal);
  layout->addStretch(1);

  // Index changes made in code emit this signal too. Without the test for Activated, filling the
  // box in getValues could count as a change of formula and cause a recomputation at the next
  // store.
  connect(cbWattB, &QComboBox::currentIndexChanged, this, [this] {
    if (Dialog.Activated) cbWattBChange();
  });
  connect(FlatButton4, &QToolButton::clicked, this, [this] { FlatButton4Click(); });
}

void ConversionsPage::getValues() {
  HKFilter->setValue(Options.HillFilter);
  // Read back from the box, not from Options, because the box limits its value to 0..10. A setting
  // of 15 shows 10 and is remembered as 10, so an untouched box does not count as changed and the
  // 15 is kept.
  loadedFilter_ = HKFilter->value();
  RadioButton1->setChecked(!Options.SplitTimesAsRidingTime);
  RadioButton2->setChecked(Options.SplitTimesAsRidingTime);
  // A level above 8 has no entry and selects nothing; setvalues then skips it and the setting
  // stays. The power formula below works the same way with a limit of 4.
  CmbTNetto->setCurrentIndex(Options.NetTimeLevel <= 8 ? Options.NetTimeLevel : -1);
  cbWattB->setCurrentIndex(Options.PowerFormula <= 4 ? Options.PowerFormula : -1);
  spGewicht->setValue(Options.TotalWeight);
  // Compared later with the box's own value, so both sides have passed through the same rounding
  // and the exact comparison of doubles holds for an untouched field.
  loadedWeight_ = spGewicht->value();
  spStirn->setValue(Options.FrontalArea);
  loadedArea_ = spStirn->value();
  rdgKalPower->setChecked(Options.CalorieMode == 0);
  rdgKalHeartRate->setChecked(Options.CalorieMode == 1);
}

void ConversionsPage::setvalues() {
  // A shown value that is still the loaded one keeps the setting (the spin
  // boxes round and clamp what they show).
  if (HKFilter->value() != loadedFilter_) Options.HillFilter = quint8(HKFilter->value());
  Options.SplitTimesAsRidingTime = RadioButton2->isChecked();
  if (CmbTNetto->currentIndex() >= 0) Options.NetTimeLevel = quint8(CmbTNetto->currentText().toInt());
  if (cbWattB->currentIndex() >= 0) Options.PowerFormula = quint8(cbWattB->currentIndex());
  if (spGewicht->value() != loadedWeight_) Options.TotalWeight = spGewicht->value();
  if (spStirn->value() != loadedArea_) Options.FrontalArea = spStirn->value();
  // Stays -1 when neither button is checked, as after loading a mode other than 0 or 1. That
  // counts as no change and keeps the stored mode.
  int calorieMode = -1;
  if (rdgKalPower->isChecked()) calorieMode = 0;
  if (rdgKalHeartRate->isChecked()) calorieMode = 1;
  // Has to be worked out before the next line overwrites the old mode, otherwise the comparison
  // would find no difference.
  const bool calorieMethodChanged = calorieMode >= 0 && calorieMode != Options.CalorieMode;
  if (calorieMethodChanged) Options.CalorieMode = quint8(calorieMode);
  const bool powerFormulaChanged = Dialog.PowerFormulaChanged;
  // Recomputed once per change, not again at the next store.
  Dialog.PowerFormulaChanged = false;
  // Comes after all settings of this page are stored, so a computation that reads Options finds
  // the new values.
  RecomputePowerAfterStore(calorieMethodChanged, powerFormulaChanged);
  // The stored values become the new reference, so a further store writes only what is edited from
  // now on.
  loadedFilter_ = HKFilter->value();
  loadedWeight_ = spGewicht->value();
  loadedArea_ = spStirn->value();
}

void ConversionsPage::cbWattBChange() {
  // The watt switch on the layout page is usable only with a formula selected: index 0 and an
  // empty selection (-1) both disable it. The pointer is tested because that page may not be
  // present.
  if (auto* layout = Dialog.FindPage<LayoutPage>()) layout->ckWatt->setEnabled(cbWattB->currentIndex() > 0);
  // Marks every change of the selection without comparing it to the loaded formula; setvalues
  // clears the mark when it uses it.
  Dialog.PowerFormulaChanged = true;
}

void ConversionsPage::N0501Click(int tag) {
  const double area = FrontalAreaPreset(tag);
  // Goes through the spin box, so the preset counts as an edit and is stored only by setvalues.
  if (area >= 0) spStirn->setValue(area);
}

void ConversionsPage::FlatButton4Click() {
  // Opens at the lower left corner of the button. popup returns at once, so the choice arrives
  // later through the triggered connections.
  PopupMenu1->popup(FlatButton4->mapToGlobal(QPoint(0, FlatButton4->height())));
}

void ConversionsPage::ShiftHeld(bool held) {
  // Pressing the up arrow at 80 kg gives 81, or 80.1 with Shift held. The area step shrinks to
  // 0.01 because its presets lie between 0.25 and 0.50.
  spGewicht->setSingleStep(held ? 0.1 : 1);
  spStirn->setSingleStep(held ? 0.01 : 1);
}

bool ConversionsPage::eventFilter(QObject* watched, QEvent* event) {
  // Set by the key or click itself, without checking whether the filter value changed. The flag is
  // static, so it is shared by all dialog objects.
  if (watched == HKFilter && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonRelease))
    TFormPagesDlg::RecalcPending = true;
  // Only the Shift key itself switches the step, on press and on release. The type test must come
  // before the cast, since only key events are QKeyEvent objects.
  if ((watched == spGewicht || watched == spStirn) &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift)
    ShiftHeld(event->type() == QEvent::KeyPress);
  // The event is only observed and passed on, so the spin boxes still handle their keys and clicks
  // themselves.
  return SettingsPage::eventFilter(watched, event);
}
