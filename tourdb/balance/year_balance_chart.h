#pragma once
// The year balance chart (the main window's chart tab "Jahresbilanz"): one
// point per day of the shown period for average heart rate, distance,
// ascent, duration and average speed, flat (lines with small squares) or as
// 3D ribbons (Options.Profile3D), with month grid, scales, day markers,
// heading and summary box.

#include "tourdb/balance/balance_chart_common.h"

class RenderContext;

// The figures of the year chart: over the slots of the period whose profile
// name is set and whose comment is not exactly "Mood".
struct YearChartStatistics {
  BalanceTotals Totals;
  int MaxLeft = 0;    // largest daily distance or heart rate, before scaling
  int MaxAscent = 0;  // largest daily ascent, before scaling
};
YearChartStatistics ComputeYearChartStatistics(const TYearBalanceType& record);

// Draws the chart on Context.Profil. False (nothing drawn) when the year
// cannot be read.
bool DrawYearBalanceChart(RenderContext& context, const BalanceChartRequest& request);
