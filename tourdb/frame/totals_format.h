#pragma once
// The totals page's arithmetic without widgets: the texts of its boxes for
// the totals of a record set, the gauges' values, and "Ändern", which turns
// the boxes back into totals.

#include "model/record_set_totals.h"

#include <QString>

// The boxes of the totals page.
struct TotalsBoxTexts {
  QString Label40;  // count, "0/0" without tours
  QString Edit2;    // distance
  QString Edit3;    // duration; a 7-character text gets a leading "0"
  QString Edit4;    // average speed = sum / count
  QString Edit5;    // maximum speed
  QString Edit6;    // ascent
  QString Edit7;    // descent
  QString Edit8;    // maximum altitude
  QString Edit27;   // minimum altitude, "0" for none (9999)
  QString Edit9;    // average heart rate = sum div count
  QString Edit10;   // peak heart rate
  QString Edit11;   // minimum temperature, "0,00" for none (90)
  QString Edit13;   // maximum temperature, "0,00" for none (-40)
};

// With a count of 0 every box is empty and Label40 reads "0/0".
TotalsBoxTexts TotalsTextsFor(const TTotType& totals);

// Whether the totals hold a lowest or highest temperature: a set without
// tours has none, nor one whose tours had none (90 and -40 stand for none).
bool HasMinTemperature(const TTotType& totals);
bool HasMaxTemperature(const TTotType& totals);

// The gauges: CMeter up to 40 (from 0), GnouMeter1 from -20 to 20. A text
// that does not convert gives 0; values are clamped to the range.
inline constexpr int kMaxTemperatureGaugeMin = 0;
inline constexpr int kMaxTemperatureGaugeMax = 40;
inline constexpr int kMinTemperatureGaugeMin = -20;
inline constexpr int kMinTemperatureGaugeMax = 20;
int GaugeValue(const QString& text, int minimum, int maximum);

// "Ändern": the totals from the boxes for a set of count tours. The sums are
// the shown averages times the count (the values themselves below 1 tour); a
// box shown as "0" or "0,00" for a missing value is stored as 0. False, with
// totals unchanged and a German message in error, when a box does not
// convert or the duration is no "h:mm:ss".
bool TotalsFromTexts(const TotalsBoxTexts& boxes, int count, TTotType& totals, QString& error);
