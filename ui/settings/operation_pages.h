#pragma once
// The small pages of the general settings: "Operation" (tabOper: power
// parameters, mouse wheel and gestures, search and log order, the month
// comparison), "Userverwaltung" (tabUserv) and "Diverses" (tabDivers: data
// reduction, ascent recount, preview resampling).

#include "ui/settings/settings_page.h"

#include <QtGlobal>
#include <initializer_list>
#include <utility>

class QButtonGroup;
class QCheckBox;
class QPushButton;
class QRadioButton;

// The gesture setting holds the button (1 middle, 2 right) as its magnitude;
// a negative value switches gestures off and keeps the button.
bool GesturesOn(qint8 setting);
// The setting after a store: ticked gives the magnitude (a setting without a
// usable button gets the middle one, so that ticking really switches
// gestures on); unticked turns a positive value negative.
qint8 StoredGestures(qint8 setting, bool ticked);

class OperationPage : public SettingsPage {
 public:
  explicit OperationPage(TFormPagesDlg& dialog);

  void getValues() override;
  void setvalues() override;

  void chkMGestClick();
  void FlatButton3Click();  // "&Definieren": the gesture dialog

  QCheckBox* LEBA1 = nullptr;      // "ALD"
  QCheckBox* chkMWheel = nullptr;  // "erw. Mousewheel Funktion"
  QCheckBox* chkMGest = nullptr;   // "Mouse-Gestures"
  QPushButton* FlatButton3 = nullptr;
  QCheckBox* Suchflag = nullptr;  // search window sorted by "Datum"
  QRadioButton* Datesort1 = nullptr;
  QRadioButton* TNamenSort = nullptr;
  QRadioButton* UNSort1 = nullptr;
  QCheckBox* chkLgSum = nullptr;   // "Kurzzusammenfassung einblenden"
  QCheckBox* ChartKumu = nullptr;  // "Absolutverteil."

 private:
  QButtonGroup* logOrder_ = nullptr;
};

class UserAdminPage : public SettingsPage {
 public:
  explicit UserAdminPage(TFormPagesDlg& dialog);

  void getValues() override;
  void setvalues() override;

  QCheckBox* BitCheckBox3 = nullptr;  // "User beim Programmstart auswählen"
  QCheckBox* BitCheckBox4 = nullptr;  // "Usernamen anzeigen"
};

class MiscPage : public SettingsPage {
 public:
  explicit MiscPage(TFormPagesDlg& dialog);

  void getValues() override;
  void setvalues() override;

  QCheckBox* PowerCPU1 = nullptr;     // "PowerCPU": a click marks a recount
  QCheckBox* Kalkulation1 = nullptr;  // "Kalkulation"
  QCheckBox* ChkResample = nullptr;   // "Resamplen": ticked is mode 0
};

// Sets radio buttons of one exclusive group, none ticked allowed.
void SetRadioStates(QButtonGroup* group, const std::initializer_list<std::pair<QRadioButton*, bool>>& states);
