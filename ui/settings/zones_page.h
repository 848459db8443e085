#pragma once
// "HF-Zonen" (tabHFZones): the six heart-rate zone limits, the zone bands
// shown, their colours and the zone names. A changed limit has "&OK"
// rebuild the loaded recording.

#include "ui/settings/settings_page.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

class ZonesPage : public SettingsPage {
 public:
  explicit ZonesPage(TFormPagesDlg& dialog);

  void getValues() override;
  void setvalues() override;

  // RxSpinEdit1..RxSpinEdit6 ("von"/"bis" of Bereich1..3).
  std::array<QSpinBox*, 6> RxSpinEdits{};
  QCheckBox* Pulsi1 = nullptr;
  QCheckBox* Pulsi2 = nullptr;
  QCheckBox* Pulsi3 = nullptr;
  QCheckBox* Schwellen1 = nullptr;
  QCheckBox* BitCheckBox6 = nullptr;
  std::array<QComboBox*, 4> ColorLists{};  // Color1..Color4
  std::array<QLineEdit*, 5> ZoneEdits{};   // Edit3..Edit7

 private:
  bool loading_ = false;
};
