#pragma once
// The month balance chart (chart tab "Monatsbilanz"): per month of the shown
// period three bars (distance, ascent, duration) or four with the average
// speed (AV1), for the shown year alone or against a comparison year, side
// by side or overlapping (Options.ChartCumulative). Both years share the
// scales. There is no 3D variant.

#include "tourdb/balance/balance_chart_common.h"

#include <array>

class RenderContext;

// Sums of one year over the period; month arrays by month 0..11.
struct MonthChartYear {
  BalanceTotals Totals;
  std::array<double, 12> Distance{};
  std::array<int64_t, 12> Ascent{};
  std::array<int64_t, 12> Duration{};
  std::array<double, 12> SpeedSum{};
  std::array<int, 12> SpeedCount{};
  std::array<double, 12> Speed{};  // SpeedSum / SpeedCount when the sum is not 0
};

// Adds the year's slots of the period whose profile name is set and whose
// zone heart rate is below 65000; raises the shared maxima.
void AddMonthChartYear(const TYearBalanceType& record, MonthChartYear& year, int& maxDistance, int64_t& maxAscent,
                       int64_t& maxDuration);

void ScaleDistanceMonth(int& max, int& step);
void ScaleAscentMonth(int& max, int& step);
void ScaleDurationMonth(int& max, int& step);

// Draws the chart on Context.Profil. False (nothing drawn) when the shown
// year cannot be read. An unreadable comparison year switches
// Options.YearCompareMode off and draws the shown year alone.
bool DrawMonthBalanceChart(RenderContext& context, const BalanceChartRequest& request);
