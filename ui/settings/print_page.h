#pragma once
// "Druckparameter" (tabDruckOption): the print area of the profile (in cm,
// shown with a decimal comma), the printout's switches, the plot factor and
// the extended print functions.

#include "ui/settings/settings_page.h"

#include <array>

class DecimalSpinBox;
class QCheckBox;
class QLineEdit;
class QPushButton;

class PrintPage : public SettingsPage {
 public:
  explicit PrintPage(TFormPagesDlg& dialog);

  void getValues() override;
  void setvalues() override;

  void FlatButton1Click();    // "&Zurücksetzen"
  void chkERWDruckClick();    // enables the three extended switches
  void PlotfaktorDblClick();  // sets 0

  QLineEdit* PrinterHoehe = nullptr;   // "Profilhöhe"
  QLineEdit* PrinterBreite = nullptr;  // "Profilbreite"
  QLineEdit* PrinterTop = nullptr;     // "Top"
  QLineEdit* PrinterLeft = nullptr;    // "Links"
  QPushButton* FlatButton1 = nullptr;
  QCheckBox* TNameausdruck = nullptr;  // "Tournamen anhängen"
  QCheckBox* ChkPrintBemerkung = nullptr;
  DecimalSpinBox* Plotfaktor = nullptr;
  QCheckBox* BitCheckBox7 = nullptr;  // "Grafiken skalieren"
  QCheckBox* BitCheckBox8 = nullptr;  // "Zusatzinfos aufführen (Tourenanalyse)"
  QCheckBox* BitCheckBox9 = nullptr;  // "Grafiken Zwischenspeichern"
  QCheckBox* chkERWDruck = nullptr;   // "erw. Druckfunktionen": plain printing off
  QCheckBox* chkDebug = nullptr;
  QCheckBox* chkDDB = nullptr;
  QCheckBox* chkSPOpt = nullptr;  // "Vorskalieren": prescaling level 1
  QCheckBox* Graustufen = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::array<QString, 4> loadedArea_;  // the texts shown at load: height, width, top, left
  QString loadedPlot_;
};
