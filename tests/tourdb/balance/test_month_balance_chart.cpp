// The month balance chart: bars of one year and against a comparison year
// (side by side and overlapping), value labels by the number of months, the
// scale tables, a missing comparison file and the report labels.

#include "support/balance_chart_fixture.h"

#include "tourdb/balance/month_balance_chart.h"

#include <cmath>

namespace {

class MonthBalanceChartTest : public BalanceChartFixture {
 protected:
  void SetUp() override {
    BalanceChartFixture::SetUp();
    // Main year 2009: January 150 km (100 + 50), comparison 2008: 300 km.
    TYearBalanceType main = NewYearBalance();
    Tour(main, 1, 3, 100, 130, 700, QStringLiteral("04:00:00"), 25);
    Tour(main, 1, 9, 50, 150, 300, QStringLiteral("02:00:00"), 20);
    Put(QStringLiteral("B2009.dat"), main);
    TYearBalanceType compare = NewYearBalance();
    Tour(compare, 1, 4, 300, 140, 1200, QStringLiteral("10:00:00"), 30);
    Put(QStringLiteral("B2008.dat"), compare);
    Options.YearBalanceFile2 = QStringLiteral("B2008.dat");
  }
  bool Draw(bool values, const QString& user = QStringLiteral("Master"), bool withHeading = true,
            TBalanceReportLabels* report = nullptr) {
    BalanceChartRequest request;
    request.Switches = None();
    request.Switches.ShowValues = values;
    request.UserName = user;
    request.WithHeading = withHeading;
    request.Report = report;
    log_.Clear();
    return DrawMonthBalanceChart(context_, request);
  }
  void Period(int first, int end) {
    Options.YearChartFirstMonth = first;
    Options.YearChartEndMonth = end;
    Options.YearChartWidth = (end - first) * 31;
  }
  const TextLogEntry* At(const QString& text, int x, int y) const {
    for (const auto& e : log_.Entries())
      if (e.Text == text && e.X == x && e.Y == y) return &e;
    return nullptr;
  }
};

// Three bars a month: W = XS * 10.333, XS = 650 / 372. January's distance bar
// spans x 70..88, its halves meet at 79. Both years share the distance scale
// up to 500 (KS = 370 / 500): 150 km reach y 339, 300 km y 228.
TEST_F(MonthBalanceChartTest, ComparisonBarsSideBySide) {
  Options.YearCompareMode = true;
  ASSERT_TRUE(Draw(false));
  EXPECT_EQ(Pixel(74, 400), Rgb(kNavy));  // main year, left half
  EXPECT_EQ(Pixel(84, 400), Rgb(kBlue));  // comparison year, right half
  EXPECT_EQ(Pixel(84, 300), Rgb(kBlue));
  EXPECT_EQ(Pixel(74, 320), Rgb(kWhite));  // above the main bar's top
  EXPECT_EQ(Pixel(74, 339), Rgb(kBlack));  // its top edge
  EXPECT_EQ(Pixel(84, 228), Rgb(kBlack));
  EXPECT_EQ(Pixel(84, 226), Rgb(kWhite));
  EXPECT_EQ(Pixel(79, 300), Rgb(kBlack));  // the halves' common edge
  EXPECT_EQ(Pixel(88, 300), Rgb(kBlack));
  EXPECT_EQ(Pixel(89, 300), Rgb(kGrey));  // the next bar: the main year's ascent (top 265)
  EXPECT_EQ(Pixel(89, 260), Rgb(kWhite));
}

TEST_F(MonthBalanceChartTest, ComparisonBarsOverlapTallerBehind) {
  Options.YearCompareMode = true;
  Options.ChartCumulative = true;
  ASSERT_TRUE(Draw(false));
  for (int x : {74, 84}) {
    EXPECT_EQ(Pixel(x, 400), Rgb(kNavy)) << x;  // main year in front, full width
    EXPECT_EQ(Pixel(x, 300), Rgb(kBlue)) << x;  // the taller comparison bar behind
  }
  EXPECT_EQ(Pixel(74, 339), Rgb(kBlack));
}

TEST_F(MonthBalanceChartTest, SingleYearBarAndHalfEvenTop) {
  ASSERT_TRUE(Draw(false));
  // One year: distance up to 200 (KS = 1.85); 150 km give 172.5, rounded to 172.
  EXPECT_EQ(Pixel(80, 300), Rgb(kNavy));
  EXPECT_EQ(Pixel(80, 172), Rgb(kBlack));
  EXPECT_EQ(Pixel(80, 171), Rgb(kWhite));
  EXPECT_EQ(Pixel(80, 173), Rgb(kNavy));
}

TEST_F(MonthBalanceChartTest, FourBarsWithSpeed) {
  BalanceChartRequest request;
  request.Switches = None();
  request.Switches.SpeedBars = true;
  ASSERT_TRUE(DrawMonthBalanceChart(context_, request));
  // W = XS * 7.75 = 13.54: bars at 70, 83.5, 97.1, 110.6; the speed bar (22.5 km/h
  // of 50 at SS = 7.4) reaches y 283.5 -> 284 and is light yellow.
  const double xs = 650.0 / 372;
  const int speedLeft = static_cast<int>(std::nearbyint(xs * 3 * 7.75 + 70));
  EXPECT_EQ(Pixel(speedLeft + 3, 400), Rgb(QColor(255, 255, 192)));
  EXPECT_EQ(Pixel(speedLeft + 3, 284), Rgb(kBlack));
  EXPECT_EQ(Pixel(speedLeft + 3, 282), Rgb(kWhite));
  EXPECT_NE(Logged(QStringLiteral("AV"), 25), nullptr);
  EXPECT_NE(Logged(QStringLiteral("50"), 25), nullptr);
}

// The bar's x is rounded first; its right edge and the half split are
// rounded from that x. Four bars: W = 13.54; the second bar (ascent) starts at
// 83.54, so x = 84 and the halves meet at round(84 + 6.77) = 91 (from the
// unrounded x: 90). The fourth (speed) starts at 110.63: x = 111, it ends at
// round(111 + 13.54) = 125 (from the unrounded x: 124); February's empty
// bars leave that edge to be seen.
TEST_F(MonthBalanceChartTest, EdgesAreRoundedFromTheRoundedX) {
  Options.YearCompareMode = true;
  BalanceChartRequest request;
  request.Switches = None();
  request.Switches.SpeedBars = true;
  ASSERT_TRUE(DrawMonthBalanceChart(context_, request));
  const int y = 550 - 100 - 3;            // just above the base line
  EXPECT_EQ(Pixel(84, y), Rgb(kBlack));   // left edge
  EXPECT_EQ(Pixel(90, y), Rgb(kGrey));    // main year's half still
  EXPECT_EQ(Pixel(91, y), Rgb(kBlack));   // the halves' common edge
  EXPECT_EQ(Pixel(92, y), Rgb(kSilver));  // the comparison year's half
  EXPECT_EQ(Pixel(111, y), Rgb(kBlack));
  EXPECT_EQ(Pixel(117, y), Rgb(QColor(255, 255, 0)));    // main year's speed, left half
  EXPECT_EQ(Pixel(118, y), Rgb(kBlack));                 // split at round(111 + 6.77)
  EXPECT_EQ(Pixel(124, y), Rgb(QColor(255, 255, 192)));  // comparison half still
  EXPECT_EQ(Pixel(125, y), Rgb(kBlack));                 // right edge
}

TEST_F(MonthBalanceChartTest, LabelsByNumberOfMonths) {
  struct Case {
    int First, End;
    bool Compare, Overlap;
    // Expected distance labels: text, x, y, angle; empty text for none.
    const char* Main;
    int MainX, MainY, Angle;
    const char* Second;
    int SecondX, SecondY;
  } cases[] = {
      // One year, up to 5 months horizontal at top - 20, more rotated at top - 10.
      {1, 4, false, false, "150 km", 71, 172 - 20, 0, "", 0, 0},
      {1, 13, false, false, "150 km", 71, 172 - 10, 900, "", 0, 0},
      // Two months compared side by side: both horizontal, the comparison in navy.
      {1, 3, true, false, "150 km", 71, 339 - 20, 0, "300 km", 125, 228 - 20},
      // Four months: rotated at top - 10; the comparison's x is round(x + W / 2 + 1).
      {1, 5, true, false, "150 km", 71, 339 - 10, 900, "300 km", 98, 228 - 10},
      // Overlap over two months: both labels at the comparison bar's top (behind).
      {1, 3, true, true, "150 km", 71, 228 - 20, 0, "300 km", 125, 228 - 20},
      // Seven months and more overlapping: one label "main / compare".
      {1, 13, true, true, "150 / 300 km", 71, 228 - 5, 900, "", 0, 0},
      // Seven months side by side: no labels.
      {1, 13, true, false, "", 0, 0, 0, "", 0, 0},
  };
  for (const Case& c : cases) {
    Period(c.First, c.End);
    Options.YearCompareMode = c.Compare;
    Options.ChartCumulative = c.Overlap;
    ASSERT_TRUE(Draw(true));
    const QString where = QStringLiteral("%1..%2 %3 %4").arg(c.First).arg(c.End).arg(c.Compare).arg(c.Overlap);
    if (*c.Main) {
      const TextLogEntry* e = At(QString::fromLatin1(c.Main), c.MainX, c.MainY);
      ASSERT_NE(e, nullptr) << where.toStdString();
      EXPECT_EQ(e->AngleTenths, c.Angle) << where.toStdString();
      EXPECT_EQ(e->Color, kBlack);
    } else {
      for (const char* t : {"150 km", "300 km", "150 / 300 km"})
        EXPECT_TRUE(log_.Find(QString::fromLatin1(t)).isEmpty()) << where.toStdString();
    }
    if (*c.Second) {
      const TextLogEntry* e = At(QString::fromLatin1(c.Second), c.SecondX, c.SecondY);
      ASSERT_NE(e, nullptr) << where.toStdString();
      EXPECT_EQ(e->Color, kNavy);
      EXPECT_EQ(e->AngleTenths, c.Angle);
    }
  }
}

TEST_F(MonthBalanceChartTest, MissingComparisonFileDrawsOneYear) {
  Options.YearCompareMode = true;
  Options.YearBalanceFile2 = QStringLiteral("B2007.dat");
  ASSERT_TRUE(Draw(false));
  EXPECT_FALSE(Options.YearCompareMode);
  EXPECT_EQ(Options.YearBalanceFile, QStringLiteral("B2009.dat"));
  EXPECT_EQ(Options.YearBalanceFile2, QStringLiteral("B2007.dat"));
  EXPECT_NE(log_.First(QStringLiteral("Monatsbilanz (B2009)")), nullptr);
  // Drawn as one year: the whole bar width in the single-year colour.
  EXPECT_EQ(Pixel(84, 300), Rgb(kNavy));
  // The comparison file is never taken from the year before it.
  Put(QStringLiteral("B2006.dat"), NewYearBalance());
  Options.YearCompareMode = true;
  ASSERT_TRUE(Draw(false));
  EXPECT_FALSE(Options.YearCompareMode);
}

TEST_F(MonthBalanceChartTest, HeadingsAndCompareSummary) {
  struct Case {
    bool Compare;
    const char* User;
    const char* Heading;
  } cases[] = {{false, "Master", "Monatsbilanz (B2009)"},
               {true, "Master", "Monatsbilanz (B2009 vs. B2008)"},
               {false, "Anna", "Monatsbilanz (B2009) - Anna"},
               {true, "Anna", "Monatsbilanz (B2009 VS. B2008) - ANNA"}};
  for (const Case& c : cases) {
    Options.YearCompareMode = c.Compare;
    ASSERT_TRUE(Draw(false, QString::fromLatin1(c.User)));
    const TextLogEntry* e = log_.First(QString::fromLatin1(c.Heading));
    ASSERT_NE(e, nullptr) << c.Heading;
    EXPECT_EQ(e->X, 65);
    EXPECT_EQ(e->Y, 2);
  }
  // The last drawing compared: figures as "main (compare)".
  const int ch = 550;
  struct Value {
    const char* Text;
    int X, Y;
  } values[] = {
      {"2 (1)", 90, ch - 69},          {"150,00 (300,00) km", 90, ch - 50},     {"1000 (1200) hm", 90, ch - 31},
      {"Jan - Dez", 320, ch - 69},     {"06:00:00 (10:00:00) h", 520, ch - 69}, {"75,00 (300,00) km", 320, ch - 50},
      {"500 (1200) hm", 320, ch - 31}, {"140 (140) P/min", 520, ch - 31},       {"22,50 (30,00) km/h", 520, ch - 50},
      {"ø-Puls:", 450, ch - 31}};
  for (const Value& v : values) {
    const TextLogEntry* e = Logged(QString::fromUtf8(v.Text), v.X);
    ASSERT_NE(e, nullptr) << v.Text;
    EXPECT_EQ(e->Y, v.Y) << v.Text;
  }
  EXPECT_EQ(Pixel(250, ch - 20), Rgb(kBlack));
  EXPECT_EQ(Pixel(440, ch - 20), Rgb(kBlack));
}

TEST_F(MonthBalanceChartTest, ValuesOnlyDaysAreLeftOut) {
  TYearBalanceType main = NewYearBalance();
  Tour(main, 1, 3, 100);
  Tour(main, 1, 4, 80);
  main.ZoneHeartRate[0][3] = 65000;
  Tour(main, 1, 5, 20);
  main.ZoneHeartRate[0][4] = 64999;
  main.Comment[0][4] = QStringLiteral("Mood");  // no comment test in this chart
  MonthChartYear year;
  int maxDistance = 0;
  int64_t maxAscent = 0, maxDuration = 0;
  AddMonthChartYear(main, year, maxDistance, maxAscent, maxDuration);
  EXPECT_EQ(year.Totals.Count, 2);
  EXPECT_DOUBLE_EQ(year.Distance[0], 120);
  EXPECT_EQ(maxDistance, 120);
}

TEST_F(MonthBalanceChartTest, ScaleTables) {
  struct Case {
    int Value, Max, Step;
  };
  auto check = [](void (*scale)(int&, int&), std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      int max = c.Value, step = 0;
      scale(max, step);
      EXPECT_EQ(max, c.Max) << c.Value;
      EXPECT_EQ(step, c.Step) << c.Value;
    }
  };
  check(ScaleDistanceMonth, {{0, 200, 20},
                             {201, 500, 50},
                             {1001, 1500, 100},
                             {2001, 3000, 500},
                             {5000, 5000, 500},
                             {5001, 10000, 1000},
                             {-1, 10000, 1000}});
  check(ScaleAscentMonth,
        {{500, 500, 50}, {10001, 15000, 1000}, {15001, 20000, 2500}, {20001, 30000, 2500}, {25001, 80000, 10000}});
  check(ScaleDurationMonth,
        {{180000, 180000, 18000}, {180001, 360000, 36000}, {1080000, 1080000, 108000}, {1080001, 1440000, 144000}});
}

TEST_F(MonthBalanceChartTest, OverThreeHundredHoursUsesTheFourHundredHourScale) {
  TYearBalanceType main = NewYearBalance();
  for (int d = 1; d <= 31; ++d) Tour(main, 5, d, 10, 0, 0, QStringLiteral("10:00:00"));
  Put(QStringLiteral("B2009.dat"), main);
  ASSERT_TRUE(Draw(false));
  const int xEnd = static_cast<int>(std::nearbyint(372 * 650.0 / 372 + 70));
  EXPECT_NE(Logged(QStringLiteral("400"), xEnd + 70), nullptr);
  EXPECT_NE(Logged(QStringLiteral("40"), xEnd + 70), nullptr);
  EXPECT_EQ(Logged(QStringLiteral("440"), xEnd + 70), nullptr);
}

TEST_F(MonthBalanceChartTest, ReportModeTakesTheMainYearOnly) {
  Options.YearCompareMode = true;
  TBalanceReportLabels labels;
  ASSERT_TRUE(Draw(false, QStringLiteral("Master"), false, &labels));
  EXPECT_EQ(log_.First(QStringLiteral("Monatsbilanz (B2009 vs. B2008)")), nullptr);
  EXPECT_EQ(labels.QRTDaten, QStringLiteral("Monatsbilanz"));
  EXPECT_EQ(labels.QRLabel20, QStringLiteral("(B2009)"));
  EXPECT_EQ(labels.QRLabel20Left, 310);
  EXPECT_EQ(labels.QRLabel2, QStringLiteral("2"));
  EXPECT_EQ(labels.QRLabel3, QStringLiteral("150,00 km"));
  EXPECT_EQ(labels.QRLabel4, QStringLiteral("1000 hm"));
  EXPECT_EQ(labels.QRLabel6, QStringLiteral("75,00 km"));
  EXPECT_EQ(labels.QRLabel17, QStringLiteral("06:00:00 h"));
  EXPECT_EQ(labels.QRLabel19, QStringLiteral("140 P/min"));
  EXPECT_EQ(labels.QRLabel18, QStringLiteral("22,50 km/h"));
}

TEST_F(MonthBalanceChartTest, MissingMainYearDrawsNothingForAReportAndSaysSoOnTheTab) {
  Options.YearBalanceFile = QStringLiteral("B2020.dat");
  profil_.fill(qRgb(7, 8, 9));
  TBalanceReportLabels labels;
  EXPECT_FALSE(Draw(false, QStringLiteral("Master"), false, &labels));
  EXPECT_EQ(Pixel(80, 300), qRgb(7, 8, 9));
  EXPECT_TRUE(Draw(false));
  EXPECT_NE(log_.First(MissingBalanceYearLines(Options.YearBalanceFile).first()), nullptr);
}

}  // namespace
