/*
 * Prints a year as a table with one row per month and a closing row of totals. The report runs it
 * through callbacks: BeforePrint clears the counter and the sums, NeedData advances the month and
 * accumulates it, the detail band's callback copies the month's texts into the row, and the
 * summary's callback works out the totals. These steps share the month members and Sums, so their
 * order matters: a row shows the month accumulated last, and the totals are complete only after
 * the twelfth. One column table ties headings, positions and item names together. The year page
 * reaches the report through a hook.
 */
#include "tourdb/reports/year_report.h"

#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "tourdb/balance/year_page.h"
#include "tourdb/reports/report_preview.h"

namespace {

const QColor kSilver(192, 192, 192);
// This text is compared as well as shown: AccumulateMonth takes a monthly average as missing when
// its text equals it, so the month statistics must use the same spelling.
const QString kNotAvailable = QStringLiteral("n.a.");

struct YearColumn {
  const char* heading;
  double x;         // the heading's left edge
  double fieldEnd;  // the right edge of the values' field
  const char* monthLabel;
  const char* totalLabel;  // empty: no total
};

// Headings at their positions; the values right-aligned in a field from just
// behind the field before to fieldEnd. The fields are not the headings'
// spans: a month's time ("108:30:00 h") is wider than the span of "Dauer",
// so the narrower values before it give it room.
constexpr YearColumn kColumns[] = {
    {"Monat", 2.6, 15.1, "QRLabel2", ""},
    {"Eintr.", 15.6, 26.0, "QRLabel3", "QRLabel16"},
    {"Kilometer", 27.0, 43.2, "QRLabel4", "QRLabel33"},
    {"Aufstieg", 44.2, 58.5, "QRLabel5", "QRLabel29"},
    {"ø-Distanz", 59.5, 76.8, "QRLabel6", "QRLabel32"},
    {"ø-Aufst.", 77.8, 89.5, "QRLabel7", "QRLabel38"},
    {"Fahrtmittel", 90.5, 108.3, "QRLabel8", "QRLabel39"},
    {"ø-Speed", 109.3, 125.5, "QRLabel9", "QRLabel40"},
    {"ø-Puls", 128.6, 139.5, "QRLabel10", "QRLabel37"},
    {"Dauer", 144.5, 156.0, "QRLabel11", "QRLabel31"},
    {"ø-Temp.", 154.3, 168.1, "QRLabel12", "QRLabel35"},
    {"ø-Gew.", 169.1, 181.0, "QRLabel13", "QRLabel34"},
    {"ø-RPuls", 182.0, 194.0, "QRLabel14", "QRLabel36"},
};
constexpr int kColumnCount = int(std::size(kColumns));
constexpr double kFieldGap = 0.5;

// Reads the column before, so index must be at least 1. For "Dauer", index 9, the field starts at
// 139.5 + 0.5 = 140.0 mm and is 16.0 mm wide, although its heading starts at 144.5.
double FieldLeft(int index) { return kColumns[index - 1].fieldEnd + kFieldGap; }
double FieldWidth(int index) { return kColumns[index].fieldEnd - FieldLeft(index); }

// months counts the months that had a value, not those of the calendar. With none, the result is
// "n.a." instead of a division by zero.
QString Mean2(double sum, int months) {
  return months < 1 ? kNotAvailable : FormatFloat(QStringLiteral("0.00"), sum / months);
}
QString Mean1(double sum, int months) {
  return months < 1 ? kNotAvailable : FormatFloat(QStringLiteral("0.0"), sum / months);
}
// Both operands are integers, so the fraction is dropped: 401 over 3 months gives 133.
QString MeanInt(int32_t sum, int months) { return months < 1 ? kNotAvailable : QString::number(sum / months); }

}  // namespace

QString TFormQYearPlan::MonthName(int month) {
  static const char* const kNames[] = {"Jan.", "Feb.", "Mär.", "Apr.", "Mai",  "Jun.",
                                       "Jul.", "Aug.", "Sep.", "Okt.", "Nov.", "Dez."};
  // Numbers outside 1 to 12, such as the 0 before the first row, give a null string instead of a
  // read outside the table.
  return month >= 1 && month <= 12 ? QString::fromUtf8(kNames[month - 1]) : QString();
}

QString TFormQYearPlan::TotalTime(int32_t seconds) {
  int hours = 0, minutes = 0, secs = 0;
  // Negative times count as 0. The width of 2 used below is a minimum, so 390600 seconds give
  // "108:30:00".
  SecondsToHms(std::max<int32_t>(0, seconds), hours, minutes, secs);
  return QStringLiteral("%1:%2:%3")
      .arg(hours, 2, 10, QLatin1Char('0'))
      .arg(minutes, 2, 10, QLatin1Char('0'))
      .arg(secs, 2, 10, QLatin1Char('0'));
}

void TFormQYearPlan::AccumulateMonth(int month) {
  // The month's members are emptied first so that nothing of the month before is left in them.
  // Sums is not emptied here, so a second call for the same month would count it twice.
  MonthEntries = 0;
  MonthTotals = TMonthTotals{};
  MonthStrings = TYearStrings{};
  MonthStatistics(record_, month, MonthStrings, MonthEntries, MonthTotals);
  Sums.Entries += MonthEntries;
  Sums.Distance += MonthTotals.Distance;
  Sums.Ascent += MonthTotals.Ascent;
  Sums.Seconds += MonthTotals.Seconds;
  // A month without a value must not count as 0. Averages of 50 and 70 with an "n.a." between them
  // give a sum of 120 over 2 months, so the mean is 60 and not 40. The parameters are generic
  // because some sums are doubles and others integers.
  auto add = [](const QString& text, auto value, auto& sum, int& months) {
    if (text == kNotAvailable) return;
    sum += value;
    ++months;
  };
  add(MonthStrings.AvgDistance, MonthTotals.AvgDistance, Sums.AvgDistance, Sums.AvgDistanceMonths);
  add(MonthStrings.AvgWeight, MonthTotals.AvgWeight, Sums.AvgWeight, Sums.AvgWeightMonths);
  add(MonthStrings.AvgTemperature, MonthTotals.AvgTemperature, Sums.AvgTemperature, Sums.AvgTemperatureMonths);
  add(MonthStrings.AvgRestingHeartRate, MonthTotals.AvgRestingHeartRate, Sums.AvgRestingHeartRate,
      Sums.AvgRestingHeartRateMonths);
  add(MonthStrings.AvgHeartRate, MonthTotals.AvgHeartRate, Sums.AvgHeartRate, Sums.AvgHeartRateMonths);
  add(MonthStrings.AvgAscent, MonthTotals.AvgAscent, Sums.AvgAscent, Sums.AvgAscentMonths);
  add(MonthStrings.MeanSpeed, MonthTotals.MeanSpeed, Sums.MeanSpeed, Sums.MeanSpeedMonths);
  add(MonthStrings.OverallSpeed, MonthTotals.OverallSpeed, Sums.OverallSpeed, Sums.OverallSpeedMonths);
}

QString TFormQYearPlan::TotalText(const QString& label) const {
  const YearSums& s = Sums;
  // These names must match the totalLabel entries of kColumns; a name not listed gives a null
  // string and so a blank cell.
  if (label == QLatin1String("QRLabel16")) return QString::number(s.Entries);
  if (label == QLatin1String("QRLabel33")) return FormatFloat(QStringLiteral("0.00"), s.Distance);
  if (label == QLatin1String("QRLabel29")) return QString::number(s.Ascent);
  if (label == QLatin1String("QRLabel32")) return Mean2(s.AvgDistance, s.AvgDistanceMonths);
  if (label == QLatin1String("QRLabel38")) return MeanInt(s.AvgAscent, s.AvgAscentMonths);
  if (label == QLatin1String("QRLabel39")) return Mean2(s.MeanSpeed, s.MeanSpeedMonths);
  if (label == QLatin1String("QRLabel40")) return Mean2(s.OverallSpeed, s.OverallSpeedMonths);
  if (label == QLatin1String("QRLabel37")) return MeanInt(s.AvgHeartRate, s.AvgHeartRateMonths);
  if (label == QLatin1String("QRLabel31")) return TotalTime(s.Seconds);
  if (label == QLatin1String("QRLabel35")) return Mean1(s.AvgTemperature, s.AvgTemperatureMonths);
  if (label == QLatin1String("QRLabel34")) return Mean1(s.AvgWeight, s.AvgWeightMonths);
  if (label == QLatin1String("QRLabel36")) return MeanInt(s.AvgRestingHeartRate, s.AvgRestingHeartRateMonths);
  return QString();
}

void TFormQYearPlan::FillMonthRow(ReportBand& band) {
  const TYearStrings& m = MonthStrings;
  // The order is that of kColumns, and the loop below reads one text per column, so a new column
  // needs its text at the same position here.
  const QString texts[] = {MonthName(MonthNumber),
                           QString::number(MonthEntries),
                           m.TotalDistance,
                           m.TotalAscent,
                           m.AvgDistance,
                           m.AvgAscent,
                           m.MeanSpeed,
                           m.OverallSpeed,
                           m.AvgHeartRate,
                           m.TotalDuration,
                           m.AvgTemperature,
                           m.AvgWeight,
                           m.AvgRestingHeartRate};
  for (int i = 0; i < kColumnCount; ++i)
    if (ReportItem* item = band.Item(QString::fromLatin1(kColumns[i].monthLabel))) item->text = texts[i];
}

void TFormQYearPlan::FillTotalRow(ReportBand& band) const {
  for (const YearColumn& column : kColumns) {
    const QString label = QString::fromLatin1(column.totalLabel);
    // The month column has no total; the fixed "Total:" stands in its place.
    if (label.isEmpty()) continue;
    if (ReportItem* item = band.Item(label)) item->text = TotalText(label);
  }
}

TFormQYearPlan::TFormQYearPlan(const TYearBalanceType& record, const QString& kindAndYear) : record_(record) {
  Report.Caption = QStringLiteral("Jahresbilanz");
  // Set before PrintableWidth() is asked for. On an A4 sheet 210 - 5 - 10 leaves 195 mm, and the
  // last column ends at 194.0.
  Report.MarginLeft = 5;
  Report.MarginRight = 10;

  ReportBand& header = Report.PageHeader;
  // The assignment replaces the whole band, so the year label and the column headings have to be
  // added after it.
  header = ReportHeadingBand(QStringLiteral("QRBand5"), QStringLiteral("Jahresbilanz:"), Report.PrintableWidth());
  // The measured text ends in a blank, which makes the gap between the heading and the year.
  header.items.append(ReportItem::Text(QStringLiteral("QRLabelYear"),
                                       2 + BandReport::TextWidthMm(QStringLiteral("Jahresbilanz: "), 25, true), 2,
                                       kindAndYear, 25, true));

  ReportBand headings;
  headings.name = QStringLiteral("ChildBand1");
  headings.height = 6;
  headings.color = kSilver;
  ReportBand& detail = Report.Detail;
  detail.name = QStringLiteral("QRBand3");
  detail.height = 5;
  detail.color = Qt::white;
  ReportBand& summary = Report.Summary;
  summary.name = QStringLiteral("QRBand1");
  summary.height = 7;
  summary.items.append(
      ReportItem::Text(QStringLiteral("QRLabel15"), kColumns[0].x, 1.5, QStringLiteral("Total:"), 8, true));
  for (int i = 0; i < kColumnCount; ++i) {
    const YearColumn& column = kColumns[i];
    const QString heading = QString::fromUtf8(column.heading);
    headings.items.append(
        ReportItem::Text(QStringLiteral("Heading_") + QLatin1String(column.monthLabel), column.x, 1.5, heading, 9));
    // The month column has no field before it, so it is left-aligned under its heading and gets no
    // total item. The item names set in this loop are the keys by which the Fill methods find the
    // items later; until then the texts are empty.
    if (i == 0) {
      detail.items.append(ReportItem::Text(QString::fromLatin1(column.monthLabel), column.x, 0.8, QString(), 8));
      continue;
    }
    detail.items.append(
        ReportItem::TextRight(QString::fromLatin1(column.monthLabel), FieldLeft(i), 0.8, FieldWidth(i), QString(), 8));
    summary.items.append(
        ReportItem::TextRight(QString::fromLatin1(column.totalLabel), FieldLeft(i), 1.5, FieldWidth(i), QString(), 8));
  }
  header.children.append(headings);

  // The callbacks hold a pointer to this form, so it must stay alive and in place for as long as
  // the report can call them.
  detail.beforePrint = [this](ReportBand& band, int) {
    rowColor_ = ListRowColour(MonthNumber, rowColor_);
    band.color = rowColor_;
    FillMonthRow(band);
  };
  summary.beforePrint = [this](ReportBand& band, int) { FillTotalRow(band); };

  // Without this reset a second run would find MonthNumber at 13, print no month and keep the old
  // sums.
  Report.BeforePrint = [this] {
    MonthNumber = 0;
    MonthLimit = 12;
    Sums = YearSums{};
    rowColor_ = Qt::white;
  };
  Report.NeedData = [this] {
    // The test uses the number before the increment. Calls 1 to 12 see 0 to 11, accumulate months
    // 1 to 12 and return true. Call 13 sees 12, returns false and accumulates nothing, as the
    // number is then 13, so the sums stay those of twelve months.
    const bool more = MonthNumber < MonthLimit;
    ++MonthNumber;
    if (MonthNumber <= 12) AccumulateMonth(MonthNumber);
    return more;
  };
}

void ShowYearReport(const TYearBalanceType& record, const QString& kindAndYear) {
  // The form owns the report and its callbacks. A local object is enough because the preview has
  // closed by the time PreviewReport returns.
  TFormQYearPlan form(record, kindAndYear);
  form.Report.Prepare();
  PreviewReport(form.Report);
}

void InstallYearReport(TYearPage& page) {
  // The hook asks for the record at each call, not once at installation. It keeps the page's
  // address, so the page must still exist at that address when the hook runs.
  TYearPage* target = &page;
  page.Hooks.ShowYearReport = [target](const QString& kindAndYear) {
    ShowYearReport(target->YearRecord(), kindAndYear);
  };
}
