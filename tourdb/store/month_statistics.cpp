/*
 * Walks the day slots of one month in a single pass, then turns the sums into texts and numbers.
 * Tour values (distance, ascent, speed, heart rate, duration) come only from slots that pass the
 * tour-day test, while resting heart rate, weight and temperature are taken from any slot holding
 * a usable value. Each average has its own divisor, so a day lacking one value doesn't pull that
 * average down.
 */
#include "tourdb/store/month_statistics.h"

#include "model/time_utils.h"
#include "platform/format_settings.h"

namespace {

const QString kNotAvailable = QStringLiteral("n.a.");

// An empty or unreadable duration adds nothing.
int DurationSeconds(const QString& text) {
  int seconds = 0;
  return HmsToSeconds(text, seconds) ? seconds : 0;
}

}  // namespace

// A slot needs a comment and a zone value below YearValuesOnlyZone; distance or duration alone
// doesn't make it a tour. The slot index is tested first because month and day then index the
// arrays directly.
bool IsMonthStatisticsTourDay(const TYearBalanceType& record, int month, int day) {
  if (YearSlotIndex(month, day) < 0) return false;
  return !record.Comment[month - 1][day - 1].isEmpty() && record.ZoneHeartRate[month - 1][day - 1] < YearValuesOnlyZone;
}

void MonthStatistics(const TYearBalanceType& record, int month, TYearStrings& strings, int32_t& count,
                     TMonthTotals& totals) {
  // An invalid month leaves strings, count and totals untouched, so texts from an earlier call
  // stay in place.
  if (month < 1 || month > 12) return;
  const int m = month - 1;
  double distance = 0.0, speedSum = 0.0, weightSum = 0.0, temperatureSum = 0.0;
  int64_t ascent = 0, heartRateSum = 0, restingSum = 0, seconds = 0;
  int speedCount = 0, heartRateCount = 0, restingCount = 0, weightCount = 0, temperatureCount = 0;
  for (int d = 0; d < 31; ++d) {
    if (IsMonthStatisticsTourDay(record, month, d + 1)) {
      ++count;
      distance += record.Distance[m][d];
      ascent += record.Ascent[m][d];
      if (record.AvgHeartRate[m][d] > 0) {
        heartRateSum += record.AvgHeartRate[m][d];
        ++heartRateCount;
      }
      if (record.AvgSpeed[m][d] > 0) {
        speedSum += record.AvgSpeed[m][d];
        ++speedCount;
      }
      seconds += DurationSeconds(record.Duration[m][d]);
    }
    // Outside the tour test: a rest day with a measured pulse still counts here.
    if (record.RestingHeartRate[m][d] > 0) {
      restingSum += record.RestingHeartRate[m][d];
      ++restingCount;
    }
    if (record.Weight[m][d] > 0) {
      weightSum += record.Weight[m][d];
      ++weightCount;
    }
    // Zero and frost are real readings, so the cutoff is -39 rather than zero; slots at or below
    // it are skipped.
    if (record.Temperature[m][d] > -39.0f) {
      temperatureSum += record.Temperature[m][d];
      ++temperatureCount;
    }
  }

  strings.TotalDuration = FormatHms(static_cast<int>(seconds)) + QStringLiteral(" h");
  totals.Seconds = static_cast<int32_t>(seconds);
  strings.TotalDistance = FormatFloat(QStringLiteral("0.00"), distance) + QStringLiteral(" km");
  totals.Distance = distance;
  strings.TotalAscent = IntToStr(ascent) + QStringLiteral(" hm");
  totals.Ascent = static_cast<int32_t>(ascent);

  if (speedCount == 0) {
    strings.MeanSpeed = kNotAvailable;
  } else {
    // Unweighted mean of the daily speeds: 20 and 30 km/h give 25, however long each tour was.
    totals.MeanSpeed = speedSum / speedCount;
    strings.MeanSpeed = FormatFloat(QStringLiteral("0.00"), totals.MeanSpeed) + QStringLiteral(" km/h");
  }
  if (seconds <= 0) {
    strings.OverallSpeed = kNotAvailable;
  } else {
    // Weighted by time, unlike MeanSpeed: 45 km in 5400 s gives 45 * 3600 / 5400 = 30 km/h.
    totals.OverallSpeed = distance * 3600.0 / static_cast<double>(seconds);
    strings.OverallSpeed = FormatFloat(QStringLiteral("0.00"), totals.OverallSpeed) + QStringLiteral(" km/h");
  }
  if (heartRateCount == 0) {
    strings.AvgHeartRate = kNotAvailable;
  } else {
    // Integer division drops the fraction: 401 over 3 days gives 133.
    totals.AvgHeartRate = static_cast<int32_t>(heartRateSum / heartRateCount);
    strings.AvgHeartRate = IntToStr(totals.AvgHeartRate) + QStringLiteral(" P/Min");
  }
  if (restingCount == 0) {
    strings.AvgRestingHeartRate = kNotAvailable;
  } else {
    totals.AvgRestingHeartRate = static_cast<int32_t>(restingSum / restingCount);
    strings.AvgRestingHeartRate = IntToStr(totals.AvgRestingHeartRate) + QStringLiteral(" P/Min");
  }
  if (weightCount == 0) {
    strings.AvgWeight = kNotAvailable;
  } else {
    totals.AvgWeight = weightSum / weightCount;
    strings.AvgWeight = FormatFloat(QStringLiteral("0.0"), totals.AvgWeight) + QStringLiteral(" kg");
  }
  if (temperatureCount == 0) {
    strings.AvgTemperature = kNotAvailable;
  } else {
    totals.AvgTemperature = temperatureSum / temperatureCount;
    strings.AvgTemperature = FormatFloat(QStringLiteral("0.0"), totals.AvgTemperature) + QStringLiteral(" °C");
  }
  if (count <= 0) {
    strings.AvgDistance = kNotAvailable;
    strings.AvgAscent = kNotAvailable;
  } else {
    // The divisor includes whatever count held on entry: 90 km from three tours gives 30 when it
    // started at 0, but 18 when it started at 2.
    totals.AvgDistance = distance / count;
    totals.AvgAscent = static_cast<int32_t>(ascent / count);
    strings.AvgDistance = FormatFloat(QStringLiteral("0.00"), totals.AvgDistance) + QStringLiteral(" km");
    strings.AvgAscent = IntToStr(totals.AvgAscent) + QStringLiteral(" hm");
  }
}
