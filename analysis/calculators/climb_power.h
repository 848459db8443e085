#pragma once
// The climbing-power estimate shared by the measured-stretch window
// (TFormLeistung) and the free calculator (TLeistung2): slope, climb rate,
// the power against gravity, air and rolling resistance, their sum, the
// average speed and the energy at 23 % efficiency.
//
// The two windows compute in slightly different orders (the climbing power
// as height / time × (g × weight) or height × (weight × g) / time, the index
// as g² × km or km × g²); each order is kept, since the last bit decides a
// rounded text now and then.

#include <QString>

struct ClimbPowerValues {
  double Slope = 0;         // percent; the previous one when it cannot be computed
  bool HasTime = false;     // a time was given: speed, climb rate and climbing power
  double Speed = 0;         // km/h
  double ClimbRate = 0;     // m/h, only with a time
  double ClimbPower = 0;    // W
  double AirPower = 0;      // W
  double RollingPower = 0;  // W
  double TotalPower = 0;    // W
  double Kcal = 0;          // 0 when the energy does not compute
  double Kj = 0;
  double PassIndex = 0;  // only meaningful while Slope > 0
};

// TFormLeistung.Berechnung: a measured stretch of deltaKm and deltaH (m) in
// seconds; the slope is kept while the two distances are equal.
ClimbPowerValues ComputeStretchPower(double deltaKm, double deltaH, int seconds, double weight, double previousSlope);
// TLeistung2.Berechnung: typed distance, ascent and time; the slope is kept
// while distance or ascent is 0.
ClimbPowerValues ComputeTypedClimbPower(double distanceKm, double ascent, int seconds, double weight,
                                        double previousSlope);

// "(Passindex: 44,8)", or "(Passindex: n.a.)" unless the slope is above 0.
QString PassIndexText(const ClimbPowerValues& values);

// The field texts the summary is made of, as the fields show them.
struct ClimbSummaryFields {
  QString Distance, Ascent, Weight, HeartRate;  // HeartRate empty: no such line
  QString Hours, Minutes, Seconds;
  QString Slope, ClimbRate;
  QString ClimbPower, AirPower, RollingPower, TotalPower, Speed;
  QString Kcal, Kj;
};
// The clipboard text of "&Copy"/"&Kopieren": lines separated by a carriage
// return; the heart-rate line only when the fields hold one.
QString ClimbSummaryText(const ClimbSummaryFields& fields, bool withHeartRate);
