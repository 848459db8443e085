#pragma once
// The year report (TFormQYearPlan): "Jahresbilanz:" with the kind and year
// ("B2024" bikes, "W2024" hiking), twelve month rows of the month statistics
// in white and light grey in turn, and the "Total:" row of the year: sums of
// the entries, distance, ascent and time, and the means of the monthly
// averages (each month that has the value counts once, whatever its number
// of tours; integer division for the whole-number values).

#include "model/recording.h"
#include "tourdb/reports/band_report.h"
#include "tourdb/store/month_statistics.h"
#include "tourdb/store/year_balance_record.h"

#include <QString>
#include <cstdint>

class TYearPage;

class TFormQYearPlan {
 public:
  // record must outlive the form; kindAndYear goes into QRLabelYear.
  TFormQYearPlan(const TYearBalanceType& record, const QString& kindAndYear);

  // Month short names ("Jan." … "Dez.", "Mai" without a point).
  static QString MonthName(int month);
  // The time of the total row: hours with at least two digits, minutes and
  // seconds with two.
  static QString TotalTime(int32_t seconds);

  // The month statistics of month (1..12), added to the year sums.
  void AccumulateMonth(int month);
  // The texts of the "Total:" row by label name ("QRLabel16", "QRLabel29",
  // "QRLabel31" … "QRLabel40").
  QString TotalText(const QString& label) const;

  uint8_t MonthNumber = 0;
  uint8_t MonthLimit = 12;
  TYearStrings MonthStrings;
  TMonthTotals MonthTotals;
  int32_t MonthEntries = 0;

  // The year sums, cleared when the report starts.
  struct YearSums {
    int32_t Entries = 0;
    double Distance = 0;
    int32_t Ascent = 0;
    int32_t Seconds = 0;
    double AvgDistance = 0;
    int AvgDistanceMonths = 0;
    int32_t AvgAscent = 0;
    int AvgAscentMonths = 0;
    double MeanSpeed = 0;
    int MeanSpeedMonths = 0;
    double OverallSpeed = 0;
    int OverallSpeedMonths = 0;
    int32_t AvgHeartRate = 0;
    int AvgHeartRateMonths = 0;
    double AvgTemperature = 0;
    int AvgTemperatureMonths = 0;
    double AvgWeight = 0;
    int AvgWeightMonths = 0;
    int32_t AvgRestingHeartRate = 0;
    int AvgRestingHeartRateMonths = 0;
  } Sums;

  BandReport Report;

 private:
  void FillMonthRow(ReportBand& band);
  void FillTotalRow(ReportBand& band) const;

  const TYearBalanceType& record_;
  QColor rowColor_;
};

// Builds the report of the year in record and shows it in the preview;
// returns when the preview has closed.
void ShowYearReport(const TYearBalanceType& record, const QString& kindAndYear);
// Makes the year page's report command show this report of its year record.
void InstallYearReport(TYearPage& page);
