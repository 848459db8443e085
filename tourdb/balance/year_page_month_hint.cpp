// The month hint lives apart from the page: the statistics header and the
// settings header both declare the month texts record.
#include "tourdb/balance/year_page.h"
#include "tourdb/store/month_statistics.h"

#include <QStringList>

// Each line is a label, a tab and a value; only the count is turned into text here, the other
// values come ready from the strings record. The tab is what brings the values into one column at
// the hint popup's tab stops.
QString MonthHintText(const TYearStrings& s, int count) {
  const QString rule = QStringLiteral("--------------------------------------");
  const QStringList lines{QStringLiteral("Einträge:\t") + QString::number(count),
                          QStringLiteral("Kilometer:\t") + s.TotalDistance,
                          QStringLiteral("Aufstieg:\t") + s.TotalAscent,
                          QStringLiteral("ø-Dist.:\t") + s.AvgDistance,
                          QStringLiteral("ø-Aufst.:\t") + s.AvgAscent,
                          QStringLiteral("Fahrtmittel:\t") + s.MeanSpeed,
                          QStringLiteral("ø-Speed:\t") + s.OverallSpeed,
                          QStringLiteral("ø-Puls:\t") + s.AvgHeartRate,
                          QStringLiteral("Dauer:\t") + s.TotalDuration,
                          rule,
                          QStringLiteral("ø-Temperatur:\t") + s.AvgTemperature,
                          rule,
                          QStringLiteral("ø-Gewicht:\t") + s.AvgWeight,
                          QStringLiteral("ø-Ruhepuls:\t") + s.AvgRestingHeartRate};
  // CR is the line mark at which the planner's hint popup splits its text. The last line gets
  // none, since ShowHint adds a closing CR itself.
  return lines.join(QLatin1Char('\r'));
}

// MonthStatistics gets empty strings and a count of 0 to fill; the totals serve that call only.
QString YearMonthHint(const TYearBalanceType& record, int month) {
  TYearStrings strings;
  TMonthTotals totals;
  int32_t count = 0;
  MonthStatistics(record, month, strings, count, totals);
  return MonthHintText(strings, count);
}
