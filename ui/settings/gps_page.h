#pragma once
// "GPS" (tabGPS): the GPS import switches, the time offset, the GPS transfer
// program with its parameters, and the GPSBabel parameter generator, which
// opens only while the program is GPSBabel.

#include "ui/settings/settings_page.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class GpsPage : public SettingsPage {
 public:
  explicit GpsPage(TFormPagesDlg& dialog);

  void getValues() override;
  void setvalues() override;

  // ">>": the transfer program; the generator opens or closes with it.
  void Button8Click();
  // Opens a closed generator and closes an open one.
  void BtnGPSBabelClick();
  bool GeneratorOpen() const;
  // The generator: the parameters of the choice into cboGPSBabel.
  void btnGPGenerClick();
  void cboGBDevChange();
  void rdbGPUSBClick();

  QGroupBox* GroupBox35 = nullptr;  // "&GPS-spezifisch"
  QCheckBox* chkOVL = nullptr;
  QCheckBox* chkGPSS = nullptr;
  QCheckBox* chlBGPS = nullptr;     // barometric altitude, bit 0
  QCheckBox* chkGlat = nullptr;     // smoothing dialog, bit 1
  QCheckBox* chkWPs = nullptr;      // waypoints (the bit means none)
  QSpinBox* RxSpinEdit9 = nullptr;  // "Zeit-Offset", hours
  QLineEdit* FilenameEdit5 = nullptr;
  QPushButton* Button8 = nullptr;
  QPushButton* BtnGPSBabel = nullptr;  // hidden; enabled for GPSBabel
  QLabel* lblgpsbabel = nullptr;
  QComboBox* cboGPSBabel = nullptr;

  QGroupBox* GroupBox44 = nullptr;  // "GPSBabel Parameter Generator"
  QRadioButton* rdbGPUSB = nullptr;
  QRadioButton* rdbGPCOM = nullptr;
  QComboBox* cboBabel = nullptr;
  QCheckBox* chkGBWP = nullptr;
  QCheckBox* chkGBTR = nullptr;
  QCheckBox* chkGBDEL = nullptr;
  QComboBox* cboGBDev = nullptr;
  QPushButton* btnGPGener = nullptr;

 private:
  void ShowGenerator(bool open);
  QWidget* gpsBabelArea_ = nullptr;  // label, parameters and generator
  bool loading_ = false;
};
