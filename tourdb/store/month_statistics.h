#pragma once
// Sums and averages of one month of a year balance record, as texts for the
// hint of a month name and as numbers for the year report.

#include "model/recording.h"
#include "tourdb/store/year_balance_record.h"

#include <QString>
#include <cstdint>

// TYearStrings (eleven texts: MeanSpeed, AvgDistance, AvgHeartRate, AvgAscent,
// OverallSpeed, AvgWeight, AvgRestingHeartRate, TotalDistance, TotalAscent,
// TotalDuration, AvgTemperature) is declared with the recording globals.

struct TMonthTotals {
  double Distance = 0.0;
  int32_t Ascent = 0;
  double AvgDistance = 0.0;
  int32_t AvgAscent = 0;
  double MeanSpeed = 0.0;
  double OverallSpeed = 0.0;
  int32_t AvgHeartRate = 0;
  int32_t Seconds = 0;
  double AvgTemperature = 0.0;
  double AvgWeight = 0.0;
  int32_t AvgRestingHeartRate = 0;
};

// A slot that counts as a tour for the month statistics.
bool IsMonthStatisticsTourDay(const TYearBalanceType& record, int month, int day);

// Month 1..12 over all 31 slots. The number of counted days is added to
// count (the caller sets it first); the averages of distance and ascent
// divide by count after adding. A numeric total is written only with a text
// other than "n.a.", otherwise it keeps the caller's value.
void MonthStatistics(const TYearBalanceType& record, int month, TYearStrings& strings, int32_t& count,
                     TMonthTotals& totals);
