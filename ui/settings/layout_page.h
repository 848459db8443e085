#pragma once
// "Layout" (tabGrafik): chart size, line width, grid lines, the optional
// curves and the info switches. The curve boxes show and set the main
// window's curve menu items; a click applies the curve rules at once (so
// "&Abbruch" keeps it), loading applies none.

#include "ui/settings/settings_page.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// Whether the kind of data shown carries temperatures the curve can draw.
bool TemperatureCurveAccepted(int dataMode);
// The temperature box is disabled for these kinds of data.
bool TemperatureBoxDisabled(int dataMode);

class LayoutPage : public SettingsPage {
 public:
  explicit LayoutPage(TFormPagesDlg& dialog);

  void getValues() override;
  void setvalues() override;
  void ValidateFields() override;
  void DialogClosing() override;

  // A click on a curve box (the user's or a rule's); applies its rule and
  // sets its menu item.
  void CurveBoxClick(QCheckBox* box);
  // The mouse released on "Zweite HM-Skala" or "HF-Zonen" (after the click).
  void ZoneBoxMouseUp(QCheckBox* box);
  void EBreiteExit();
  void EHoeheExit();
  void ZKurvefett1Click();

  QComboBox* EBreite = nullptr;
  QComboBox* EHoehe = nullptr;
  QCheckBox* AutoProfvorgabe = nullptr;
  QLineEdit* EStrichstaerke = nullptr;
  QLineEdit* EDWinkel = nullptr;
  QCheckBox* HLinesIndex = nullptr;
  QCheckBox* Weglinien1 = nullptr;
  QCheckBox* MHoeheIndex = nullptr;
  QCheckBox* KMSkala1 = nullptr;
  QCheckBox* Gesamthoehe = nullptr;
  QCheckBox* chkAVSpeed = nullptr;
  QCheckBox* Kommentar = nullptr;
  QCheckBox* Prozwerte1 = nullptr;
  QCheckBox* SecYIndex = nullptr;
  QCheckBox* Pulsicheck = nullptr;
  QCheckBox* ZKurvefett1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;  // "Alle"
  QCheckBox* TPulswerte = nullptr;
  QCheckBox* kilom = nullptr;
  QCheckBox* TTempwerte = nullptr;
  QCheckBox* chkSteig = nullptr;
  QCheckBox* Prozdiag = nullptr;
  QCheckBox* ckTritt = nullptr;
  QCheckBox* chkWindch = nullptr;
  QCheckBox* ckWatt = nullptr;
  QCheckBox* TInfos = nullptr;
  QCheckBox* TPW = nullptr;
  QCheckBox* Legende1 = nullptr;
  QCheckBox* Datum = nullptr;

 private:
  // Sets a box as a rule does: a change runs the box's click.
  void SetBox(QCheckBox* box, bool checked);
  void UntickSlopeUnlessDiagram();
  void ReselectRecordedGradient();
  QString MenuItemOf(const QCheckBox* box) const;
  bool loading_ = false;
};
