#pragma once
// The day details chart (chart tab "Tagesdetails"): weight, resting heart
// rate, temperature, mood and weather per day of the shown period as lines
// (2D) or ribbons (3D, Options.Profile3D), with the day markers, extremes
// with their dates and a summary box.

#include "tourdb/balance/balance_chart_common.h"

class RenderContext;

// Figures over the slots of the period whose profile name is set (values-only
// "Mood" entries count here). Extremes keep the first day on ties; those
// still at their start values are 0 with an empty date.
struct DayDetailsStatistics {
  int Count = 0;
  double WeightSum = 0;
  int WeightCount = 0;
  double MaxWeight = 0, MinWeight = 0;
  QString MaxWeightDate, MinWeightDate;  // "dd.mm"
  double RestingSum = 0;
  int RestingCount = 0;
  double TemperatureSum = 0;
  int TemperatureCount = 0;
  double MaxTemperature = 0, MinTemperature = 0;
  QString MaxTemperatureDate, MinTemperatureDate;
};
DayDetailsStatistics ComputeDayDetailsStatistics(const TYearBalanceType& record);

// Draws the chart on Context.Profil. False (nothing drawn) when the year
// cannot be read.
bool DrawDayDetailsChart(RenderContext& context, const BalanceChartRequest& request);
