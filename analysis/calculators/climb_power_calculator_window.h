#pragma once
// "Bergleistungskalkulator" (TLeistung2): the climbing-power estimate from a
// typed distance, ascent, weight and time, with the climb index in the
// caption. Needs no loaded recording. The opener hands Weight in and takes
// it back, also when the window fails.

#include "analysis/calculators/climb_power_results.h"

#include <QDialog>
#include <functional>
#include <memory>

class DecimalSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TLeistung2 : public QDialog, public ClimbPowerResults {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultCancel = 2;

  explicit TLeistung2(QWidget* parent = nullptr);
  ~TLeistung2() override;

  double Weight = 0;  // kg, rider and bicycle; Hours, Minutes, Seconds: the time
  double Slope = 0;   // kept while distance or ascent is 0

  int ShowModal();
  static void SetShowHook(std::function<void(TLeistung2&)> hook);

  void FormShow();
  // Each time the window becomes active: the weight and a time of 00:00:00.
  void FormActivate();
  void Berechnung();
  void FlatButton1Click();  // "&Kopieren"
  QString SummaryText() const;

  // "manuelle Eingaben"
  DecimalSpinBox* SpinSliderEdit1 = nullptr;  // "Distanz", km
  QSpinBox* SpinSliderEdit2 = nullptr;        // "Anstieg", hm
  DecimalSpinBox* SpinSliderEdit3 = nullptr;  // "Gesamtgewicht", kg
  // "Streckendaten": the slope and the climb rate
  QLineEdit* edSlope = nullptr;
  QPushButton* OkButton = nullptr;     // "&OK"
  QPushButton* FlatButton1 = nullptr;  // "&Kopieren"

  // Escape closes with the cancel result.
  void reject() override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ready_ = false;
};
