// The record-set reports: the totals boxes, the list of the log grid over
// several pages with its alternating rows, and the year report with its
// "Total:" row.

#include "tourdb/reports/log_list_report.h"
#include "tourdb/reports/totals_report.h"
#include "tourdb/reports/year_report.h"

#include "platform/format_settings.h"

#include <gtest/gtest.h>

namespace {

// Grey of the alternate rows. The list report and the year report are both checked against it, so
// a change of shade in one of them alone fails here.
const QColor kGrey(0xE9, 0xE9, 0xE9);

// Number texts depend on a separator held in static settings that outlive a test. The fixture sets
// the comma the expected texts use ("70,50") and puts the old separator back, so later tests do
// not inherit it.
class DecimalComma : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be read before the separator is set; otherwise TearDown would restore the comma instead
    // of the earlier value.
    previous_ = FormatSettings::DecimalSeparator();
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
  }
  void TearDown() override { FormatSettings::SetDecimalSeparator(previous_); }
  QChar previous_;
};

// ---- List report ----------------------------------------------------------------------

// The grid: title row, then rows whose cells name their column and row
// ("c7r3"), so that every printed cell tells where it came from.
QList<QStringList> Grid(int tourRows) {
  // The result has tourRows + 1 rows of 16 cells, because the title row comes first. Tour r
  // therefore stands at index r, and Grid(0) holds just the title.
  QList<QStringList> rows;
  QStringList title;
  for (int c = 0; c < 16; ++c) title << QStringLiteral("T%1").arg(c);
  rows << title;
  for (int r = 1; r <= tourRows; ++r) {
    QStringList row;
    for (int c = 0; c < 16; ++c) row << QStringLiteral("c%1r%2").arg(c).arg(r);
    rows << row;
  }
  return rows;
}

// Picks out the bands of one name in the order they were logged. The tests treat index i of the
// result as the i-th printed row, so that order must be kept. The log is read after Prepare() has
// run.
QList<ReportBandLogEntry> Bands(const BandReport& report, const QString& name) {
  QList<ReportBandLogEntry> found;
  for (const ReportBandLogEntry& band : report.BandLog())
    if (band.name == name) found << band;
  return found;
}

TEST(LogListReportTest, RowsAlternateWhiteAndGreyAcrossThePageBreak) {
  // With 55 rows fitting on a page, 70 rows break once and leave 15 for page 2.
  constexpr int kRows = 70;
  TLogReport form(Grid(kRows));
  form.Report.Prepare();
  ASSERT_EQ(form.Report.PageCount(), 2);
  EXPECT_EQ(form.Report.Caption, QStringLiteral("Geamtdatenliste"));

  const QList<ReportBandLogEntry> rows = Bands(form.Report, QStringLiteral("QRBand3"));
  // An assertion that stops the test, because the indexes below reach into the list up to row 70.
  ASSERT_EQ(rows.size(), kRows);
  // Rows start under the heading (15 mm) and its column band (6 mm), 4.5 mm
  // each, and stop above the footer (297 − 10 − 5 = 282 mm).
  constexpr int kFirstPageRows = int((282.0 - 31.0) / TLogReport::kRowHeight);
  EXPECT_EQ(rows[0].page, 1);
  EXPECT_NEAR(rows[0].rect.top(), 31.0, 1e-6);
  // (282 − 31) / 4.5 is 55.8, cut down to 55. The row at index 54 ends at 31 + 55 × 4.5 = 278.5 mm
  // and still fits; the next would end at 283 mm, past the footer's top, and so opens page 2.
  EXPECT_EQ(rows[kFirstPageRows - 1].page, 1);
  EXPECT_EQ(rows[kFirstPageRows].page, 2);
  EXPECT_NEAR(rows[kFirstPageRows].rect.top(), 31.0, 1e-6);

  constexpr double kDpi = 96;
  const double perMm = kDpi / 25.4;
  // PageImage() counts pages from 0, while the page numbers in the band log start at 1. The loop
  // below subtracts 1 for that reason.
  const QImage pages[] = {form.Report.PageImage(0, kDpi), form.Report.PageImage(1, kDpi)};
  for (int i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i + 1);
    // Index 0 is white, index 1 grey. The colour depends on the running index over the whole list,
    // not on the place on the page: page 2 starts with index 55 and is therefore grey.
    const QColor expected = i % 2 == 0 ? QColor(Qt::white) : kGrey;
    EXPECT_EQ(rows[i].color, expected);
    // Right of the last column, in the middle of the row.
    const QImage& page = pages[rows[i].page - 1];
    // Turns millimetres into pixels at 96 dpi, about 3.78 per mm. For the first row that is x =
    // 744 and y = 33.25 mm = 125. A row is about 17 pixels high, so cutting off the fraction at
    // its middle cannot slip into a neighbouring row.
    const QPoint probe(int(197 * perMm), int((rows[i].rect.top() + TLogReport::kRowHeight / 2) * perMm));
    EXPECT_EQ(page.pixelColor(probe), expected);
  }
  // The first row of page 2 goes on from the last of page 1.
  EXPECT_NE(rows[kFirstPageRows].color, rows[kFirstPageRows - 1].color);

  const auto page2 = form.Report.FindText(QStringLiteral("Seite: 2"));
  ASSERT_EQ(page2.size(), 1);
  EXPECT_EQ(page2.first().page, 2);
  EXPECT_EQ(form.Report.FindText(QStringLiteral("Seite: 1")).first().page, 1);
  // The heading and the column headings on both pages.
  EXPECT_EQ(form.Report.FindText(QStringLiteral("Gesamtdaten")).size(), 2);
  EXPECT_EQ(form.Report.FindText(QStringLiteral("AVP")).size(), 2);
}

TEST(LogListReportTest, CellsComeFromTheirGridColumnsAtTheirPositions) {
  TLogReport form(Grid(3));
  form.Report.Prepare();
  ASSERT_EQ(form.Report.PageCount(), 1);
  // Walks the report's own column table, so a column added there is checked without a change here,
  // as long as its heading is found once and its label prints a cell in each row.
  for (const TLogReport::Column& column : TLogReport::Columns()) {
    SCOPED_TRACE(column.heading);
    const auto heading = form.Report.FindText(QString::fromUtf8(column.heading));
    ASSERT_EQ(heading.size(), 1);
    const auto values = form.Report.FindName(QString::fromLatin1(column.label));
    ASSERT_EQ(values.size(), 3);
    for (int r = 1; r <= 3; ++r) {
      // A negative gridColumn marks a column not taken from the grid: it prints the running row
      // number, counted from 1.
      const QString expected =
          column.gridColumn < 0 ? QString::number(r) : QStringLiteral("c%1r%2").arg(column.gridColumn).arg(r);
      EXPECT_EQ(values[r - 1].text, expected);
      // A positive width means the text ends at the column's right edge; otherwise it starts at x.
      // The 10 added in both cases is the left page margin in mm, as column.x is measured from
      // there.
      if (column.width > 0) {
        EXPECT_NEAR(values[r - 1].rect.right(), 10 + column.x + column.width, 1e-6);
      } else {
        EXPECT_NEAR(values[r - 1].rect.left(), 10 + column.x, 1e-6);
      }
    }
    // The heading above its value.
    EXPECT_LT(heading.first().rect.top(), values.first().rect.top());
  }
  // The grid's own columns 2, 14 and 15 and its title row are not printed.
  for (const char* cell : {"c2r1", "c14r1", "c15r1", "T0", "T3"})
    EXPECT_TRUE(form.Report.FindText(QString::fromLatin1(cell)).isEmpty()) << cell;
  // Fewer cells than columns print empty.
  TLogReport shortRows({QStringList{QStringLiteral("T")}, QStringList{QStringLiteral("Runde")}});
  shortRows.Report.Prepare();
  EXPECT_EQ(shortRows.Report.FindName(QStringLiteral("QRLabel4")).first().text, QStringLiteral("Runde"));
  // An empty cell leaves no entry at all for FindName(), not an entry with an empty text. That is
  // why this checks the list and does not look at first().text.
  EXPECT_TRUE(shortRows.Report.FindName(QStringLiteral("QRLabel16")).isEmpty());
}

TEST(LogListReportTest, AGridWithOnlyItsTitleRowPrintsHeadingsAndPageOne) {
  // The second grid lacks even the title row, so the report must not rely on a first row being
  // there.
  for (const QList<QStringList>& grid : {Grid(0), QList<QStringList>{}}) {
    TLogReport form(grid);
    form.Report.Prepare();
    ASSERT_EQ(form.Report.PageCount(), 1);
    EXPECT_TRUE(Bands(form.Report, QStringLiteral("QRBand3")).isEmpty());
    EXPECT_EQ(form.Report.FindText(QStringLiteral("lfd")).size(), 1);
    EXPECT_EQ(form.Report.FindText(QStringLiteral("Seite: 1")).size(), 1);
    const auto footer = form.Report.FindText(QStringLiteral("Seite: 1")).first();
    EXPECT_NEAR(footer.pointSize, 7, 1e-9);
    // 282 mm is the top of the footer band; the page number stands 1 mm below it.
    EXPECT_NEAR(footer.rect.top(), 282 + 1, 1e-6);
  }
}

// ---- Year report ----------------------------------------------------------------------

// January: five tours of 10 km, 100 m, 23:59:59 and pulse 141; February one
// of 20.5 km, 301 m, 05:05:12 and pulse 142; day values only in March (rest
// pulse 50, weight 70, 10 °C) and May (rest pulse 61, weight 71, 15 °C).
TYearBalanceType FixtureYear() {
  // The arrays are indexed by month and day, both from 0: [2][2] is the third of March and [4][9]
  // the tenth of May.
  TYearBalanceType r = NewYearBalance();
  for (int d = 0; d < 5; ++d) {
    r.Comment[0][d] = QStringLiteral("Runde %1").arg(d + 1);
    r.Distance[0][d] = 10.0f;
    r.Ascent[0][d] = 100;
    r.AvgSpeed[0][d] = 20.0f;
    r.AvgHeartRate[0][d] = 141;
    // One second short of a day, so that the five tours together go far beyond 24 hours and the
    // total must not wrap like a clock time.
    r.Duration[0][d] = QStringLiteral("23:59:59");
  }
  r.Comment[1][0] = QStringLiteral("Berg");
  r.Distance[1][0] = 20.5f;
  r.Ascent[1][0] = 301;
  r.AvgSpeed[1][0] = 30.0f;
  r.AvgHeartRate[1][0] = 142;
  r.Duration[1][0] = QStringLiteral("05:05:12");
  r.RestingHeartRate[2][2] = 50;
  r.Weight[2][2] = 70.0f;
  r.Temperature[2][2] = 10.0f;
  r.RestingHeartRate[4][9] = 61;
  r.Weight[4][9] = 71.0f;
  r.Temperature[4][9] = 15.0f;
  return r;
}

using YearReportTest = DecimalComma;

TEST_F(YearReportTest, TotalRowOfTheFixtureYear) {
  const TYearBalanceType year = FixtureYear();
  TFormQYearPlan form(year, QStringLiteral("B2024"));
  form.Report.Prepare();
  ASSERT_EQ(form.Report.PageCount(), 1);
  struct Expect {
    const char* label;
    const char* text;
  };
  // Sums run over all tours, but averages are taken over the months that have a value, each month
  // counting once. Distance gives (10 + 20.5) / 2 = 15.25, not 70.5 / 6 = 11.75 per tour.
  // Whole-number averages drop the fraction: 401 div 2 is 200. The time is 5 × 86399 + 18312 =
  // 450307 seconds, or 125:05:07.
  const Expect totals[] = {
      {"QRLabel16", "6"},          // entries
      {"QRLabel33", "70,50"},      // distance
      {"QRLabel29", "801"},        // ascent
      {"QRLabel32", "15,25"},      // mean of 10,00 and 20,50
      {"QRLabel38", "200"},        // (100 + 301) div 2
      {"QRLabel39", "25,00"},      // mean speed of 20 and 30
      {"QRLabel37", "141"},        // (141 + 142) div 2
      {"QRLabel31", "125:05:07"},  // 5 × 23:59:59 + 05:05:12
      {"QRLabel35", "12,5"},       // temperature of March and May
      {"QRLabel34", "70,5"},       // weight
      {"QRLabel36", "55"},         // (50 + 61) div 2
  };
  for (const Expect& e : totals) {
    SCOPED_TRACE(e.label);
    const auto printed = form.Report.FindName(QString::fromLatin1(e.label));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.first().text, QString::fromUtf8(e.text));
    EXPECT_EQ(printed.first().band, QStringLiteral("QRBand1"));
  }
  const auto total = form.Report.FindText(QStringLiteral("Total:"));
  ASSERT_EQ(total.size(), 1);
  EXPECT_TRUE(total.first().bold);
  // The summary stands below the twelfth month row.
  const auto months = form.Report.FindName(QStringLiteral("QRLabel2"));
  ASSERT_EQ(months.size(), 12);
  EXPECT_GT(total.first().rect.top(), months.last().rect.top());
  // The overall speed: the mean of both months' distance per time.
  const double january = 50.0 * 3600 / (5 * 86399.0);
  const double february = 20.5 * 3600 / 18312.0;
  EXPECT_EQ(form.Report.FindName(QStringLiteral("QRLabel40")).first().text,
            FormatFloat(QStringLiteral("0.00"), (january + february) / 2));
}

TEST_F(YearReportTest, MonthRowsShowNamesAndTheMonthStatisticsTexts) {
  const TYearBalanceType year = FixtureYear();
  TFormQYearPlan form(year, QStringLiteral("W2023"));
  form.Report.Prepare();
  const auto names = form.Report.FindName(QStringLiteral("QRLabel2"));
  QStringList texts;
  for (const auto& n : names) texts << n.text;
  EXPECT_EQ(texts, QString::fromUtf8("Jan.,Feb.,Mär.,Apr.,Mai,Jun.,Jul.,Aug.,Sep.,Okt.,Nov.,Dez.").split(','));
  const auto entries = form.Report.FindName(QStringLiteral("QRLabel3"));
  ASSERT_EQ(entries.size(), 12);
  EXPECT_EQ(entries[0].text, QStringLiteral("5"));
  EXPECT_EQ(entries[1].text, QStringLiteral("1"));
  // March has a rest pulse, a weight and a temperature but no tour; such day values do not count
  // as entries.
  EXPECT_EQ(entries[2].text, QStringLiteral("0"));
  // Texts with their units, "n.a." where the month has no value.
  EXPECT_EQ(form.Report.FindName(QStringLiteral("QRLabel4"))[0].text, QStringLiteral("50,00 km"));
  EXPECT_EQ(form.Report.FindName(QStringLiteral("QRLabel10"))[1].text, QStringLiteral("142 P/Min"));
  // The same March row has no tour pulse and yet a rest pulse of 50, so each value decides for
  // itself whether it is missing.
  EXPECT_EQ(form.Report.FindName(QStringLiteral("QRLabel10"))[2].text, QStringLiteral("n.a."));
  EXPECT_EQ(form.Report.FindName(QStringLiteral("QRLabel14"))[2].text, QStringLiteral("50 P/Min"));
  // The kind and year beside the heading, on the right of it.
  const auto year2023 = form.Report.FindText(QStringLiteral("W2023"));
  ASSERT_EQ(year2023.size(), 1);
  EXPECT_GT(year2023.first().rect.left(), form.Report.FindText(QStringLiteral("Jahresbilanz:")).first().rect.right());
  // Rows white, grey, white …, the left margin of 5 mm.
  const auto rows = Bands(form.Report, QStringLiteral("QRBand3"));
  ASSERT_EQ(rows.size(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(rows[i].color, i % 2 ? kGrey : QColor(Qt::white)) << i;
  // 5 mm is the page margin of this report, 2.6 mm the label's own offset. The list report uses a
  // margin of 10 mm.
  EXPECT_NEAR(names[0].rect.left(), 5 + 2.6, 1e-6);
}

TEST_F(YearReportTest, AYearWithoutToursAveragesOnlyTheDayValues) {
  TYearBalanceType year = NewYearBalance();
  year.Temperature[6][0] = 20.0f;
  year.Weight[6][0] = 80.0f;
  year.RestingHeartRate[6][0] = 48;
  TFormQYearPlan form(year, QStringLiteral("B2020"));
  form.Report.Prepare();
  // Paired by index with the labels below, so both lists must change together. Without tours the
  // sums and the time print as zero, the averages over tours as "n.a.", and the last three show
  // July's single day values unchanged.
  const QStringList expected = {"0",    "0,00", "0",        "n.a.", "n.a.", "n.a.",
                                "n.a.", "n.a.", "00:00:00", "20,0", "80,0", "48"};
  const QStringList labels = {"QRLabel16", "QRLabel33", "QRLabel29", "QRLabel32", "QRLabel38", "QRLabel39",
                              "QRLabel40", "QRLabel37", "QRLabel31", "QRLabel35", "QRLabel34", "QRLabel36"};
  for (int i = 0; i < labels.size(); ++i) EXPECT_EQ(form.TotalText(labels[i]), expected[i]) << labels[i].toStdString();
}

TEST_F(YearReportTest, OnlyMarchWithToursGivesMarchsAveragesAsTheYears) {
  TYearBalanceType year = NewYearBalance();
  year.Comment[2][4] = QStringLiteral("März");
  year.Distance[2][4] = 42.0f;
  year.Ascent[2][4] = 420;
  year.AvgSpeed[2][4] = 21.0f;
  year.AvgHeartRate[2][4] = 133;
  year.Duration[2][4] = QStringLiteral("02:00:00");
  TFormQYearPlan form(year, QStringLiteral("B2021"));
  form.Report.Prepare();
  // One month with tours means a divisor of one: 42,00 and not 42 / 12 = 3,50. Both speeds agree
  // because 42 km in two hours is also the 21 km/h entered for the day.
  EXPECT_EQ(form.TotalText(QStringLiteral("QRLabel32")), QStringLiteral("42,00"));
  EXPECT_EQ(form.TotalText(QStringLiteral("QRLabel38")), QStringLiteral("420"));
  EXPECT_EQ(form.TotalText(QStringLiteral("QRLabel39")), QStringLiteral("21,00"));
  EXPECT_EQ(form.TotalText(QStringLiteral("QRLabel40")), QStringLiteral("21,00"));
  EXPECT_EQ(form.TotalText(QStringLiteral("QRLabel37")), QStringLiteral("133"));
  EXPECT_EQ(form.TotalText(QStringLiteral("QRLabel31")), QStringLiteral("02:00:00"));
  int notAvailable = 0;
  for (const auto& cell : form.Report.FindName(QStringLiteral("QRLabel6")))
    if (cell.text == QLatin1String("n.a.")) ++notAvailable;
  // The label prints once per month row, and the eleven months other than March have no value for
  // it.
  EXPECT_EQ(notAvailable, 11);
  // Prepared again, the sums start from nothing.
  form.Report.Prepare();
  // Totals carried over from the first run would make this 2.
  EXPECT_EQ(form.TotalText(QStringLiteral("QRLabel16")), QStringLiteral("1"));
}

// Has a suite name of its own because GoogleTest does not allow TEST and TEST_F in one suite.
TEST(YearReportTimeTest, HoursHaveAtLeastTwoDigits) {
  struct Case {
    int seconds;
    const char* text;
  };
  const Case cases[] = {{0, "00:00:00"},
                        {7 * 3600 + 5 * 60 + 9, "07:05:09"},
                        {10 * 3600, "10:00:00"},
                        {125 * 3600 + 5 * 60 + 7, "125:05:07"}};
  // Two digits are a minimum for the hours, not a limit: 450307 seconds keep all three digits as
  // 125:05:07.
  for (const Case& c : cases) EXPECT_EQ(TFormQYearPlan::TotalTime(c.seconds), QLatin1String(c.text));
}

// ---- Totals report --------------------------------------------------------------------

TEST(TotalsReportTest, BoxesHoldTheCallersTextsUnderTheirHeadings) {
  QHash<QString, QString> labels;
  labels[QStringLiteral("QRLabel3")] = QStringLiteral("Rennrad");
  labels[QStringLiteral("QRLabel5")] = QStringLiteral("17");
  const QStringList valueLabels = {"QRLabel23", "QRLabel24", "QRLabel25", "QRLabel26", "QRLabel29", "QRLabel30",
                                   "QRLabel31", "QRLabel32", "QRLabel27", "QRLabel28", "QRLabel33", "QRLabel34"};
  // Each text contains the name of its label, so a value printed in the wrong place shows up in
  // the comparison below.
  for (const QString& label : valueLabels) labels[label] = QStringLiteral("Wert ") + label;
  TQUickGDaten form(labels);
  form.Report.Prepare();
  ASSERT_EQ(form.Report.PageCount(), 1);
  EXPECT_EQ(form.Report.FindText(QStringLiteral("Gesamtdaten")).size(), 1);
  EXPECT_EQ(form.Report.FindText(QStringLiteral("Rennrad")).size(), 1);
  EXPECT_EQ(form.Report.FindText(QStringLiteral("17")).size(), 1);
  struct Box {
    const char* heading;
    QStringList labels;
  };
  // The labels of a box are listed from top to bottom as printed, which is not the order of their
  // numbers across the boxes. The loop below relies on this, as it wants each value lower than the
  // one before.
  const Box boxes[] = {{"Streckendaten:", {"QRLabel23", "QRLabel24", "QRLabel25", "QRLabel26"}},
                       {"Höhendaten:", {"QRLabel29", "QRLabel30", "QRLabel31", "QRLabel32"}},
                       {"Pulsdaten:", {"QRLabel27", "QRLabel28"}},
                       {"Temperaturdaten:", {"QRLabel33", "QRLabel34"}}};
  QList<QRectF> headingRects;
  for (const Box& box : boxes) {
    SCOPED_TRACE(box.heading);
    const auto heading = form.Report.FindText(QString::fromUtf8(box.heading));
    ASSERT_EQ(heading.size(), 1);
    EXPECT_TRUE(heading.first().bold);
    EXPECT_NEAR(heading.first().pointSize, 12, 1e-9);
    // Added before the values are checked, since they compare themselves with last(). The list
    // keeps the order of the boxes, which the checks on indexes 0 to 2 after the loop need.
    headingRects << heading.first().rect;
    // Starting from the heading makes the first value prove that it stands below its heading.
    double previousTop = heading.first().rect.top();
    for (const QString& label : box.labels) {
      const auto value = form.Report.FindName(label);
      ASSERT_EQ(value.size(), 1);
      EXPECT_EQ(value.first().text, QStringLiteral("Wert ") + label);
      EXPECT_TRUE(value.first().align & Qt::AlignRight);
      EXPECT_GT(value.first().rect.top(), previousTop);
      // In the same column as its box heading.
      EXPECT_GT(value.first().rect.left(), headingRects.last().left());
      EXPECT_LT(value.first().rect.left() - headingRects.last().left(), 95);
      previousTop = value.first().rect.top();
    }
  }
  // Two boxes side by side in two rows.
  EXPECT_NEAR(headingRects[0].top(), headingRects[1].top(), 1e-6);
  // Index 1 is the right-hand box of the upper row and index 2 the left-hand box of the lower one,
  // so these checks fix the columns at least 80 mm and the rows at least 30 mm apart.
  EXPECT_GT(headingRects[1].left(), headingRects[0].left() + 80);
  EXPECT_GT(headingRects[2].top(), headingRects[0].top() + 30);
  EXPECT_NEAR(headingRects[2].left(), headingRects[0].left(), 1e-6);
  // The silver strip under the title.
  const auto strips = Bands(form.Report, QStringLiteral("ChildBand3"));
  ASSERT_EQ(strips.size(), 1);
  EXPECT_EQ(strips.first().color, QColor(192, 192, 192));
  EXPECT_NEAR(strips.first().rect.height(), 2.5, 1e-9);
}

}  // namespace
