#pragma once
// "Skalierung" (tabSkalierung): the X and Y scale steps, the start altitude
// of the altitude axis and the vertical zoom (typed in percent).

#include "ui/settings/settings_page.h"

class QComboBox;
class QLineEdit;

class ScalingPage : public SettingsPage {
 public:
  explicit ScalingPage(TFormPagesDlg& dialog);

  void getValues() override;
  void setvalues() override;
  void ValidateFields() override;

  void ESkalaXExit();
  void ESkalaYExit();
  void EYZoomExit();
  // Leaving the start altitude without a loaded recording resets it to 0.
  void Edit32Exit();
  // A double click on the start altitude sets 0.
  void Edit32DblClick();

  QComboBox* ESkalaX = nullptr;
  QComboBox* ESkalaY = nullptr;
  QLineEdit* Edit32 = nullptr;  // "Starthöhe"
  QLineEdit* EYZoom = nullptr;  // "Y-Zoom", percent

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowStoredScales();
  QString loadedXScale_;
  QString loadedZoom_;
};
