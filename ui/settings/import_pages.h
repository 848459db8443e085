#pragma once
// The pages of how recordings come in and are converted: "Datenübernahme"
// (tabDatenUB: import file, maximum heart rate, day details, S710, HAC4Pro,
// decimal separator of text imports) and "Konvertierungen" (tabKonvert:
// ascent filter, lap times, net-time threshold, power estimation and the
// calorie method). Storing a changed calorie method or power formula
// recomputes power and energy of the loaded recording.

#include "ui/settings/settings_page.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSpinBox;
class QToolButton;
class DecimalSpinBox;

// S710 options as the two boxes show them: temperature ticked for 1 or 4,
// interval for 2 or 4; and back: both 4, interval 2, temperature 1, none 0.
void S710Boxes(int s710Mode, bool& temperature, bool& interval);
quint8 S710ModeOfBoxes(bool temperature, bool interval);

// The frontal-area presets of the "Vorgabewerte" menu, by tag 0..8; -1 for
// another tag.
double FrontalAreaPreset(int tag);

// After a store: power and energy of the loaded recording computed again.
// A changed calorie method asks whether to replace the power values; a
// changed power formula asks only when the recording has power values, and
// computes them otherwise. Nothing without a loaded recording; one question
// per store.
void RecomputePowerAfterStore(bool calorieMethodChanged, bool powerFormulaChanged);

class DataImportPage : public SettingsPage {
 public:
  explicit DataImportPage(TFormPagesDlg& dialog);

  void getValues() override;
  void setvalues() override;
  void ValidateFields() override;

  // Leaving the maximum heart rate: clamped and written back.
  void OPWertExit();

  QCheckBox* BitCheckBox5 = nullptr;  // "&Importdatei löschen"
  QLineEdit* OPWert = nullptr;        // maximum heart rate
  QCheckBox* BitCheckBox1 = nullptr;  // "Tagesdetail-Editfenster aufrufen"
  QCheckBox* ChkS710Temp = nullptr;
  QCheckBox* ChkS710Intervall = nullptr;
  QCheckBox* chkHPSPF = nullptr;         // km/h interpolation
  QCheckBox* chkNKorr = nullptr;         // extended net time (extended mode only)
  QRadioButton* RadioButton3 = nullptr;  // "Komma"
  QRadioButton* RadioButton4 = nullptr;  // "Punkt"

 private:
  QString loadedMaxHeartRate_;
};

class ConversionsPage : public SettingsPage {
 public:
  explicit ConversionsPage(TFormPagesDlg& dialog);

  void getValues() override;
  void setvalues() override;

  // A power formula chosen: the power curve box follows, and the store
  // recomputes.
  void cbWattBChange();
  // The preset menu's item with that tag writes its value into spStirn.
  void N0501Click(int tag);
  // Drops the preset menu at the button's lower left corner.
  void FlatButton4Click();
  // While Shift is held the weight and area steps are 0.1 and 0.01.
  void ShiftHeld(bool held);

  QSpinBox* HKFilter = nullptr;             // ascent filter 0..10
  QRadioButton* RadioButton1 = nullptr;     // lap times as clock time
  QRadioButton* RadioButton2 = nullptr;     // lap times as riding time
  QComboBox* CmbTNetto = nullptr;           // net-time threshold "0".."8"
  QComboBox* cbWattB = nullptr;             // power formula
  DecimalSpinBox* spGewicht = nullptr;      // total weight, kg
  DecimalSpinBox* spStirn = nullptr;        // frontal area, m²
  QToolButton* FlatButton4 = nullptr;       // "Vorgabewerte"
  QMenu* PopupMenu1 = nullptr;              // frontal-area presets
  QGroupBox* rdgKal = nullptr;              // "Kalorien&berechnung"
  QRadioButton* rdgKalPower = nullptr;      // "Wattbasiert"
  QRadioButton* rdgKalHeartRate = nullptr;  // "Herzfrequenzbasiert"

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  double loadedWeight_ = 0;
  double loadedArea_ = 0;
  int loadedFilter_ = 0;
};
