#pragma once
// What the two climbing-power windows (TFormLeistung, TLeistung2) do alike
// with a computation: the "Errechnete Leistungswerte" box, the climb rate,
// the time fields "benötigte &Zeit", the values shown in their formats and
// the summary copied to the clipboard. The windows carry it as a base, so
// that its fields are theirs.

#include "analysis/calculators/climb_power.h"

#include <QtGlobal>
#include <memory>

class DurationEdits;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QWidget;

class ClimbPowerResults {
 public:
  quint16 Hours = 0, Minutes = 0, Seconds = 0;

  QLineEdit* edHeartRate = nullptr;  // only in the box with a heart-rate row
  QLineEdit* edClimbPower = nullptr;
  QLineEdit* edAirPower = nullptr;
  QLineEdit* edRollingPower = nullptr;
  QLineEdit* edTotalPower = nullptr;
  QLineEdit* edKcal = nullptr;
  QLineEdit* edKj = nullptr;
  QLineEdit* edSpeed = nullptr;
  QLineEdit* edClimbRate = nullptr;     // made where each window shows it
  std::unique_ptr<DurationEdits> Time;  // "benötigte &Zeit"

 protected:
  ClimbPowerResults();
  ~ClimbPowerResults();

  QGroupBox* MakeResultsBox(bool withHeartRate, QWidget* parent);
  // The caption and the three time fields in the given row of a grid.
  void AddTimeRow(QGridLayout& grid, int row, QWidget* parent);
  // Hours, Minutes and Seconds from the time fields.
  void TakeTime();
  // Hours × 3600 + Minutes × 60 + Seconds.
  int TimeSeconds() const;

  // The climb rate (only with a time), the air and rolling resistance and
  // the speed.
  void ShowMotionValues(const ClimbPowerValues& values);
  // The climbing and total power and the energy.
  void ShowClimbAndEnergy(const ClimbPowerValues& values);
  // The summary from the texts as shown; distance, ascent, weight and
  // slope come from the window's own fields.
  QString Summary(const QString& distance, const QString& ascent, const QString& weight, const QString& slope) const;
  // The copy sound, then the summary on the clipboard.
  static void CopySummary(const QString& summary);
};
