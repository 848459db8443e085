#pragma once
// "Durchschnittliche Leistung der Bergauffahrt" (TFormLeistung): the power
// and energy of a stretch measured on the profile. The opener fills the
// stretch's ends, duration, heart rate and weight and the three clock
// fields, shows the window and reads the result and the weight back.
// Weight and time can be changed here; every change recomputes.
//
// Results: ResultRetry ("M. &Setzen": set a percent marker with Slope),
// ResultYes ("M. &Löschen": every percent marker was deleted), ResultOk.

#include "analysis/calculators/climb_power_results.h"

#include <QDialog>
#include <functional>
#include <memory>

class DecimalSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormLeistung : public QDialog, public ClimbPowerResults {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultRetry = 4;
  static constexpr int ResultYes = 6;

  explicit TFormLeistung(QWidget* parent = nullptr);
  ~TFormLeistung() override;

  // Set by the opener.
  double StartKm = 0, EndKm = 0;
  double StartAltitude = 0, EndAltitude = 0;
  // Hours, Minutes, Seconds: the stretch's duration.
  double Weight = 0;  // kg, rider and bicycle
  qint32 AvgHeartRate = 0;
  // Computed; also what the slope field was left with.
  double Slope = 0;
  // Set when the percent markers were deleted: the opener redraws.
  bool MarkersCleared = false;

  // FormShow, then modal; tests take the shown window through the hook.
  int ShowModal();
  static void SetShowHook(std::function<void(TFormLeistung&)> hook);

  void FormShow();
  void Berechnung();
  void Edit9Exit();
  void BitBtn2Click();      // "M. &Setzen"
  void BitBtn3Click();      // "M. &Löschen"
  void FlatButton1Click();  // "&Copy"
  // The summary "&Copy" puts on the clipboard.
  QString SummaryText() const;

  // "Peilpunkte"
  QLineEdit* edStartKm = nullptr;
  QLineEdit* edEndKm = nullptr;
  QLineEdit* edDeltaKm = nullptr;
  QLineEdit* edStartAltitude = nullptr;
  QLineEdit* edEndAltitude = nullptr;
  QLineEdit* edDeltaAltitude = nullptr;
  QLineEdit* edStartTime = nullptr;  // clock texts the opener writes
  QLineEdit* edEndTime = nullptr;
  QLineEdit* edDuration = nullptr;
  QLineEdit* Edit9 = nullptr;  // "Steigung", editable
  QLabel* lblPassIndex = nullptr;
  // "Eingabefelder": the weight and the time
  DecimalSpinBox* RxSpinEdit1 = nullptr;  // "Gesamtgewicht"
  QPushButton* BitBtn1 = nullptr;         // "&Hilfe"
  QPushButton* BitBtn2 = nullptr;         // "M. &Setzen"
  QPushButton* BitBtn3 = nullptr;         // "M. &Löschen"
  QPushButton* OkButton = nullptr;        // "&OK"
  QPushButton* FlatButton1 = nullptr;     // "&Copy"

  // Escape answers like "&OK".
  void reject() override;

 private:
  void TimeChanged();
  bool shown_ = false;
};
