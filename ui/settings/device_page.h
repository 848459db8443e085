#pragma once
// "Geräte" (tabDevice): the serial port of the device read-out (with the USB
// devices of the maker's device library and a manual entry), the direct
// import of the bike computers (profilometer, HAC5 speed and mode) and the
// Polar interface byte (family + 16 x interface).

#include "ui/settings/settings_page.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class DevicePage : public SettingsPage {
 public:
  explicit DevicePage(TFormPagesDlg& dialog);

  void getValues() override;
  void setvalues() override;

  // "ComPort manuell zuweisen".
  void btnComPortClick();
  // "C": shows or hides the diagnostic memo.
  void MyBitBtn1Click();

  QLabel* Label78 = nullptr;  // "&ComPort" or "&COM/USB-Port"
  QComboBox* CboComPort = nullptr;
  QPushButton* btnComPort = nullptr;
  QLabel* Label79 = nullptr;  // the direct import's devices
  QCheckBox* chkNewHacP = nullptr;
  QLabel* lblBaud = nullptr;
  QComboBox* cboBaud = nullptr;
  QLabel* Label97 = nullptr;  // "Modus"
  QComboBox* cboHacModus = nullptr;
  QComboBox* cboDevice = nullptr;  // Polar family
  QComboBox* cboPInter = nullptr;  // Polar interface
  QPushButton* MyBitBtn1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillPortLists();
};
