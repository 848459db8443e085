// The year balance chart: month grid, series lines, day markers, scale
// tables, 3D ribbons, heading, summary and report labels, drawn from year
// files written into a temporary stats folder.

#include "support/balance_chart_fixture.h"

#include "render/profile_chart.h"
#include "tourdb/balance/year_balance_chart.h"

#include <QFont>
#include <QFontMetrics>

#include <cmath>

namespace {

// Draws the year chart from year records built in memory and compares pixels and logged texts with
// positions worked out by hand. A typical test fills a record with Tour, stores it with Put, calls
// Draw and then looks up single pixels or log entries by text and x. Draw empties the log first,
// so its entries belong to the latest drawing. Positions follow from the slots: a month takes 31
// of 372, so day d of month m is slot 31 * (m - 1) + d. The marker rules and scale tables are
// checked directly on their functions, without a picture.
class YearBalanceChartTest : public BalanceChartFixture {
 protected:
  // The defaults ask for the chart tab's variant: user Master, heading on, no labels. Passing
  // withHeading false together with a labels object asks for the report variant, which hands the
  // figures back in those labels. The chart's own result is returned so that a missing year can be
  // asserted.
  bool Draw(const BalanceChartSwitches& switches, const QString& user = QStringLiteral("Master"),
            bool withHeading = true, TBalanceReportLabels* report = nullptr) {
    BalanceChartRequest request;
    request.Switches = switches;
    request.UserName = user;
    request.WithHeading = withHeading;
    request.Report = report;
    // Without this, an entry of an earlier drawing could satisfy a lookup in the tests that draw
    // in a loop, or spoil a check that a text is absent.
    log_.Clear();
    return DrawYearBalanceChart(context_, request);
  }
  // Slot u of the 2D chart (X0 50, XS (CW - 100) / 372).
  static int X2D(int u) { return static_cast<int>(std::nearbyint(u * 700.0 / 372 + 50)); }
  // The 3D plot is 80 pixels narrower than the 2D one and starts 20 further right: 372 slots share
  // 620 pixels from x 70, so it ends at 690.
  static int X3D(int u) { return static_cast<int>(std::nearbyint(u * 620.0 / 372 + 70)); }
};

TEST_F(YearBalanceChartTest, MonthGridTicksAndLabels) {
  TYearBalanceType r = NewYearBalance();
  Put(QStringLiteral("B2009.dat"), r);
  ASSERT_TRUE(Draw(None()));
  // February starts at slot 31: 31 * 700 / 372 + 50 = 108.33, rounded to 108. Months take 31 slots
  // whatever their real length, which keeps the grid evenly spaced.
  const int febX = X2D(31);
  EXPECT_EQ(febX, 108);
  // Dotted silver month line from y 50 to the base line, black tick below it.
  EXPECT_GT(CountInColumn(febX, 51, 440, Rgb(kSilver)), 100);
  // Together with the lower bound this proves a dotted line: over 100 silver pixels are no stray
  // ones, and a solid line would fill the column.
  EXPECT_LT(CountInColumn(febX, 51, 440, Rgb(kSilver)), 390);
  EXPECT_EQ(Pixel(febX, 452), Rgb(kBlack));
  // Open box: left axis at 50, base line at 450, right edge at the period's end.
  EXPECT_EQ(Pixel(50, 300), Rgb(kBlack));
  EXPECT_EQ(Pixel(300, 450), Rgb(kBlack));
  EXPECT_EQ(Pixel(750, 300), Rgb(kBlack));
  // Month names with their left edge 7 pixels left of the month's start.
  const char* names[] = {"Jan", "Feb", "Mar", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  for (int m = 0; m < 12; ++m) {
    // The lookup needs text and x to agree, so a name at a wrong place gives null. April, m = 3,
    // starts at slot 93, which is x 225, and its name stands at 218.
    const TextLogEntry* e = Logged(QString::fromLatin1(names[m]), X2D(31 * m) - 7);
    ASSERT_NE(e, nullptr) << names[m];
    EXPECT_EQ(e->Y, 455);
    EXPECT_EQ(e->Align & TA_RIGHT, 0u);
  }
  EXPECT_EQ(log_.Find(QStringLiteral("Mär")).size(), 0);
}

TEST_F(YearBalanceChartTest, DistanceLineJoinsTwoToursOverEmptyDays) {
  TYearBalanceType r = NewYearBalance();
  Tour(r, 1, 5, 40);
  Tour(r, 1, 20, 60);
  Put(QStringLiteral("B2009.dat"), r);
  BalanceChartSwitches s = None();
  s.Distance = true;
  ASSERT_TRUE(Draw(s));
  // LS = 380 / 200: 40 km at y 374, 60 km at y 336.
  const int x1 = X2D(5), x2 = X2D(20);
  // The first day's joining line runs to the right, so teal two pixels left of x 59 has to come
  // from what is drawn at the day itself.
  EXPECT_EQ(Pixel(x1 - 2, 374), Rgb(kTeal));
  EXPECT_EQ(Pixel(x2 - 2, 336), Rgb(kTeal));
  // The sampled columns are 63, 69, 75 and 81, clear of the ends at 59 and 88. At 69 the ideal
  // line is at 374 - 10 * 38 / 29 = 360.9; two rows either way allow for rasterising.
  for (int x = x1 + 4; x <= x2 - 4; x += 6) {
    const double y = 374 + (x - x1) * (336.0 - 374) / (x2 - x1);
    EXPECT_GE(CountInColumn(x, static_cast<int>(y) - 2, static_cast<int>(y) + 2, Rgb(kTeal)), 1) << x;
    // Nothing drops to the base line on the empty days.
    EXPECT_EQ(CountInColumn(x, 430, 449, Rgb(kTeal)), 0) << x;
  }
}

TEST_F(YearBalanceChartTest, DayMarkerAtBaseLine) {
  TYearBalanceType r = NewYearBalance();
  r.Supercompensation[0][9] = 1;  // 10 Jan
  r.Overtraining[0][9] = 1;       // the first rule wins
  Put(QStringLiteral("B2009.dat"), r);
  BalanceChartSwitches s = None();
  s.DayMarkers = true;
  ASSERT_TRUE(Draw(s));
  // Index 2 stands for supercompensation. Overtraining, set on the same day, would have given
  // index 0.
  const QImage icon = context_.YearIcons.value(2);
  ASSERT_FALSE(icon.isNull());
  // Slot 10 is x 68.8, rounded to 69, so the icon's corner is at 62, 443 and the day's point on
  // the base line lies seven pixels inside it.
  const int left = X2D(10) - 7, top = 450 - 7;
  int compared = 0;
  for (int y = 0; y < icon.height(); ++y)
    for (int x = 0; x < icon.width(); ++x) {
      const QRgb p = icon.pixel(x, y);
      // Partly transparent pixels mix with the chart beneath and cannot be compared. The count
      // after the loop makes sure that enough opaque ones remained for the comparison to mean
      // something.
      if (qAlpha(p) != 255) continue;
      EXPECT_EQ(Pixel(left + x, top + y), p | 0xFF000000u) << x << "," << y;
      ++compared;
    }
  EXPECT_GT(compared, 20);
}

TEST_F(YearBalanceChartTest, DayMarkerRules) {
  struct Case {
    int Super, Over, Mood, Event, Index;
  } cases[] = {{1, 1, 5, 1, 2}, {0, 1, 5, 1, 0}, {0, 0, 5, 2, 1}, {0, 0, 4, 1, 4}, {0, 0, 10, 2, 3}, {0, 0, 10, 0, -1}};
  // The first match decides, in the order supercompensation, overtraining, mood 5, event. Mood 4
  // is no mark, so the fourth case falls through to its event 1 and gets index 4; mood 10 without
  // an event gives -1. The year page ranks the same marks in another order, with the event first.
  for (const Case& c : cases) {
    TYearBalanceType r = NewYearBalance();
    r.Supercompensation[3][4] = c.Super;
    r.Overtraining[3][4] = c.Over;
    r.Mood[3][4] = c.Mood;
    r.EventMarker[3][4] = c.Event;
    EXPECT_EQ(DayMarkerIndex(r, 3, 4), c.Index);
  }
}

TEST_F(YearBalanceChartTest, ScaleTables) {
  struct Case {
    int Value, Max, Step;
  };
  for (const Case& c : std::initializer_list<Case>{{0, 500, 50},
                                                   {500, 500, 50},
                                                   {501, 1000, 100},
                                                   {2000, 2000, 200},
                                                   {2001, 6000, 500},
                                                   {3000, 6000, 500},
                                                   {5000, 6000, 500},
                                                   {5001, 8000, 1000},
                                                   {-1, 8000, 1000}}) {
    // The scale functions work in place: max goes in as the largest value and comes out as the top
    // of the axis. A limit belongs to the lower band, so 500 stays 500 and 501 becomes 1000. A
    // negative value gets the widest band.
    int max = c.Value, step = 0;
    ScaleAscentDay(max, step);
    EXPECT_EQ(max, c.Max) << c.Value;
    EXPECT_EQ(step, c.Step) << c.Value;
  }
  // Just above 200 the distance bands are narrow: 201 gives 220, 221 gives 260 and 300 stays 300,
  // still in steps of 20. From 301 on the top jumps to 500 in steps of 50.
  for (const Case& c : std::initializer_list<Case>{{185, 200, 20},
                                                   {201, 220, 20},
                                                   {221, 260, 20},
                                                   {300, 300, 20},
                                                   {301, 500, 50},
                                                   {1000, 1000, 100},
                                                   {2001, 5000, 500},
                                                   {5001, 10000, 1000},
                                                   {-5, 10000, 1000}}) {
    int max = c.Value, step = 0;
    ScaleDistanceDay(max, step);
    EXPECT_EQ(max, c.Max) << c.Value;
    EXPECT_EQ(step, c.Step) << c.Value;
  }
}

TEST_F(YearBalanceChartTest, ScalesOfTheDrawing) {
  TYearBalanceType r = NewYearBalance();
  Tour(r, 3, 1, 120, 185, 3000);
  Put(QStringLiteral("B2009.dat"), r);
  ASSERT_TRUE(Draw(BalanceChartSwitches{}));
  // Heart rate 185 and 120 km share one left scale up to 200 in steps of 20.
  for (int v = 20; v <= 200; v += 20) EXPECT_NE(Logged(IntToStr(v), 40), nullptr) << v;
  // The larger of 185 and 120 picks the band up to 200; a label 220 would mean that the next band
  // had been taken.
  EXPECT_EQ(Logged(QStringLiteral("220"), 40), nullptr);
  EXPECT_EQ(Logged(QStringLiteral("200"), 40)->Y, 62);  // round(450 - 200 * 1.9) - 8
  // 3,000 m of ascent: scale up to 6000 in steps of 500 right of the chart.
  const int xEnd = 750;
  for (int v = 500; v <= 6000; v += 500) EXPECT_NE(Logged(IntToStr(v), xEnd + 40), nullptr) << v;
  EXPECT_EQ(Logged(QStringLiteral("6500"), xEnd + 40), nullptr);
  // Both axes end at the same height: 450 - 270 - 110 = 70, less 8 for the text, is 62, the y of
  // the left axis's 200.
  EXPECT_EQ(Logged(QStringLiteral("6000"), xEnd + 40)->Y, 450 - 270 - 110 - 8);
  EXPECT_EQ(Logged(QStringLiteral("6000"), xEnd + 40)->Align & TA_RIGHT, TA_RIGHT);
  ASSERT_NE(Logged(QStringLiteral("hm"), xEnd + 40), nullptr);
  EXPECT_EQ(Logged(QStringLiteral("hm"), xEnd + 40)->Color, kSilver);
  EXPECT_EQ(Logged(QStringLiteral("AVP"), 38)->Color, kRed);
  EXPECT_EQ(Logged(QStringLiteral("km"), 38)->Color, kTeal);
}

TEST_F(YearBalanceChartTest, HeadingAndSummaryTexts) {
  TYearBalanceType r = NewYearBalance();
  Tour(r, 1, 5, 40, 120, 300, QStringLiteral("01:30:00"), 25);
  Tour(r, 1, 20, 60, 140, 500, QStringLiteral("02:00:00"), 30);
  // A values-only day and a tour commented "Mood" stay out of the figures.
  Tour(r, 2, 1, 99, 180, 999, QStringLiteral("05:00:00"), 40);
  // Set after Tour, so the slot ends up with this comment, which keeps 1 February out of the
  // figures. Counted, it would raise the distance from 100 to 199 km.
  r.Comment[1][0] = QStringLiteral("Mood");
  Put(QStringLiteral("B2009.dat"), r);
  struct Case {
    const char* User;
    // The user name Master adds nothing to the heading; another name follows it after a dash.
    const char* Heading;
  } cases[] = {{"Master", "Jahresbilanz (B2009)"}, {"Anna", "Jahresbilanz (B2009) - Anna"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Draw(BalanceChartSwitches{}, QString::fromLatin1(c.User)));
    const TextLogEntry* heading = log_.First(QString::fromLatin1(c.Heading));
    ASSERT_NE(heading, nullptr) << c.User;
    EXPECT_EQ(heading->X, 50);
    EXPECT_EQ(heading->Y, 2);
    EXPECT_TRUE(heading->Bold);
    EXPECT_EQ(heading->Align, TA_LEFT);
  }
  const int ch = 550;
  // The means are taken per counted day: ascent 800 / 2 = 400, heart rate (120 + 140) / 2 = 130,
  // speed (25 + 30) / 2 = 27,50. The differing durations of 1.5 and 2 hours give the speeds no
  // weight.
  struct Value {
    const char* Text;
    int X, Y;
  } values[] = {{"2", 110, ch - 69},          {"100,00 km", 110, ch - 50},  {"800 hm", 110, ch - 31},
                {"Jan - Dez", 290, ch - 69},  {"50,00 km", 290, ch - 50},   {"400 hm", 290, ch - 31},
                {"03:30:00 h", 500, ch - 69}, {"27,50 km/h", 500, ch - 50}, {"130 P/min", 500, ch - 31},
                {"Einträge:", 30, ch - 69},   {"ø-Puls:", 390, ch - 31}};
  for (const Value& v : values) {
    const TextLogEntry* e = Logged(QString::fromUtf8(v.Text), v.X);
    ASSERT_NE(e, nullptr) << v.Text;
    EXPECT_EQ(e->Y, v.Y) << v.Text;
  }
  EXPECT_EQ(Logged(QStringLiteral("Einträge:"), 30)->Color, kNavy);
  // The credit line is drawn whole, right-aligned inside the picture.
  const TextLogEntry* credit = Logged(CreditText(), 782);
  ASSERT_NE(credit, nullptr);
  EXPECT_EQ(credit->Y, 536);
  EXPECT_EQ(credit->Align & TA_RIGHT, TA_RIGHT);
  EXPECT_EQ(credit->PixelSize, 15);
  // The box: frame and the vertical lines at 200 and 380.
  EXPECT_EQ(Pixel(20, ch - 40), Rgb(kBlack));
  EXPECT_EQ(Pixel(200, ch - 20), Rgb(kBlack));
  EXPECT_EQ(Pixel(380, ch - 20), Rgb(kBlack));
}

TEST_F(YearBalanceChartTest, MoodEntryIsDrawnButNotCounted) {
  TYearBalanceType r = NewYearBalance();
  Tour(r, 1, 10, 50);
  r.Comment[0][9] = QStringLiteral("Mood");
  Put(QStringLiteral("B2009.dat"), r);
  BalanceChartSwitches s = None();
  s.Distance = true;
  ASSERT_TRUE(Draw(s));
  // At 1.9 pixels a kilometre, 50 km lie 95 above the base line, at y 355.
  EXPECT_EQ(Pixel(X2D(10) - 2, static_cast<int>(std::nearbyint(450 - 50 * 1.9))), Rgb(kTeal));
  // The x of 110 is the summary's column for the count, which tells this 0 from one on a scale.
  EXPECT_EQ(Logged(QStringLiteral("0"), 110)->Y, 550 - 69);
  EXPECT_EQ(ComputeYearChartStatistics(r).Totals.Count, 0);
}

TEST_F(YearBalanceChartTest, PeriodMarchToMay) {
  Options.YearChartFirstMonth = 3;
  // The end month is one past the last shown, so 3 and 6 mean March to May. The width has to agree
  // with them: 3 * 31 = 93 slots.
  Options.YearChartEndMonth = 6;
  Options.YearChartWidth = 93;
  Put(QStringLiteral("B2009.dat"), NewYearBalance());
  ASSERT_TRUE(Draw(None()));
  QStringList months;
  // Month names are picked out by their row, y 455, and by being left-aligned.
  for (const auto& e : log_.Entries())
    if (e.Y == 455 && (e.Align & TA_RIGHT) == 0) months << e.Text;
  EXPECT_EQ(months, (QStringList{"Mar", "Apr", "Mai"}));
  EXPECT_NE(log_.First(QStringLiteral("Mar - Mai")), nullptr);
}

TEST_F(YearBalanceChartTest, RibbonsIn3DByScreenDepth) {
  Options.Profile3D = true;
  TYearBalanceType r = NewYearBalance();
  Tour(r, 1, 5, 50);
  Tour(r, 1, 20, 50);
  Put(QStringLiteral("B2009.dat"), r);
  BalanceChartSwitches s = None();
  s.Distance = true;
  struct Case {
    int Depth;
    QColor Ribbon, Wall;
  } cases[] = {{32, QColor(0, 155, 155), QColor(248, 253, 181)}, {8, kTeal, kYellow}};
  for (const Case& c : cases) {
    context_.ScreenDepth = c.Depth;
    ASSERT_TRUE(Draw(s));
    // 50 km at y round(450 - 50 * 320 / 200) = 370; lane 16..24 between the two tours.
    EXPECT_EQ(X3D(5), 78);
    EXPECT_EQ(X3D(20), 103);
    // The line between the tours runs from 78 to 103 at y 370. The ribbon is moved right and up by
    // 16 to 24 pixels; at 20 it covers x 98 to 123 at y 350, which includes 110. Moved by 16, the
    // first tour's point is the black corner at 94, 354.
    EXPECT_EQ(Pixel(110, 350), Rgb(c.Ribbon)) << c.Depth;
    EXPECT_EQ(Pixel(78 + 16, 354), Rgb(kBlack)) << c.Depth;
    EXPECT_EQ(Pixel(80, 300), Rgb(c.Wall)) << c.Depth;
  }
  // Hours left of the wall, the left scale at 60, speed and ascent on the right.
  EXPECT_NE(Logged(QStringLiteral("24"), 30), nullptr);
  // These lookups see the last pass of the loop, at depth 8, because Draw emptied the log before
  // it.
  EXPECT_NE(Logged(QStringLiteral("200"), 60), nullptr);
  EXPECT_NE(Logged(QStringLiteral("AVT"), 690 + 67), nullptr);
  EXPECT_NE(Logged(QStringLiteral("500"), 690 + 105), nullptr);
  // Depth guides: red outside at x 102, teal inside at x 86.
  EXPECT_EQ(Pixel(102, 300), Rgb(kRed));
  EXPECT_EQ(Pixel(86, 300), Rgb(kTeal));
}

TEST_F(YearBalanceChartTest, ReportModeFillsLabelsWithoutHeading) {
  TYearBalanceType r = NewYearBalance();
  Tour(r, 1, 5, 40, 120, 300, QStringLiteral("01:30:00"), 25);
  // Heart rate and speed 0 mean no reading: the means stay 120 and 25,00 instead of halving, while
  // the day still counts for distance, ascent and duration.
  Tour(r, 1, 20, 60, 0, 500, QStringLiteral("02:00:00"), 0);
  Put(QStringLiteral("B2009.dat"), r);
  TBalanceReportLabels labels;
  ASSERT_TRUE(Draw(BalanceChartSwitches{}, QStringLiteral("Anna"), false, &labels));
  EXPECT_EQ(log_.First(QStringLiteral("Jahresbilanz (B2009) - Anna")), nullptr);
  EXPECT_EQ(log_.First(CreditText()), nullptr);
  EXPECT_EQ(labels.QRTDaten, QStringLiteral("Jahresdaten"));
  EXPECT_EQ(labels.QRLabel20, QStringLiteral("(B2009)"));
  EXPECT_EQ(labels.QRLabel20Left, 282);
  EXPECT_EQ(labels.QRLabel2, QStringLiteral("2"));
  EXPECT_EQ(labels.QRLabel3, QStringLiteral("100,00 km"));
  EXPECT_EQ(labels.QRLabel4, QStringLiteral("800 hm"));
  EXPECT_EQ(labels.QRLabel5, QStringLiteral("Jan - Dez"));
  EXPECT_EQ(labels.QRLabel6, QStringLiteral("50,00 km"));
  EXPECT_EQ(labels.QRLabel7, QStringLiteral("400 hm"));
  EXPECT_EQ(labels.QRLabel17, QStringLiteral("03:30:00 h"));
  EXPECT_EQ(labels.QRLabel19, QStringLiteral("120 P/min"));
  EXPECT_EQ(labels.QRLabel18, QStringLiteral("25,00 km/h"));
}

TEST_F(YearBalanceChartTest, MissingYearDrawsNothing) {
  // A colour the chart does not use shows afterwards whether the picture was touched at all.
  profil_.fill(qRgb(1, 2, 3));
  TBalanceReportLabels labels;
  EXPECT_FALSE(Draw(BalanceChartSwitches{}, QStringLiteral("Master"), false, &labels));
  EXPECT_EQ(Pixel(400, 300), qRgb(1, 2, 3));
  EXPECT_EQ(log_.Count(), 0);
  EXPECT_TRUE(labels.QRLabel2.isEmpty());
  EXPECT_EQ(labels.QRLabel20, QString());
}

// On the chart tab a year without a file (nor one the year before) does not
// leave a blank picture: it says which year is missing and how to choose one,
// every line whole inside the picture.
TEST_F(YearBalanceChartTest, MissingYearOnTheTabSaysHowToChooseOne) {
  // The first letter of the file name selects the kind named in the message, B for Rad and W for
  // Wandern. An empty name has a sentence of its own, without a year.
  struct Case {
    const char* File;
    const char* First;
  } cases[] = {{"B2031.dat", "Für das Jahr 2031 (Rad) gibt es keine Jahresbilanz."},
               {"W2031.dat", "Für das Jahr 2031 (Wandern) gibt es keine Jahresbilanz."},
               {"", "Es ist keine Jahresbilanz gewählt."}};
  for (const Case& c : cases) {
    Options.YearBalanceFile = QString::fromLatin1(c.File);
    profil_.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(Draw(None())) << c.File;
    EXPECT_EQ(Pixel(5, 5), Rgb(kWhite)) << c.File;
    const QStringList lines = MissingBalanceYearLines(Options.YearBalanceFile);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.first(), QString::fromUtf8(c.First));
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("„Jahr wählen“")));
    QFont font(QStringLiteral("Arial"));
    // The measuring font has to match the one the message is drawn in, or the width check below
    // says nothing about the picture.
    font.setPixelSize(18);
    const QFontMetrics metrics(font);
    for (const QString& line : lines) {
      const TextLogEntry* e = log_.First(line);
      ASSERT_NE(e, nullptr) << line.toStdString();
      EXPECT_GE(e->X, 0);
      EXPECT_LE(e->X + metrics.horizontalAdvance(line), Options.ChartWidth) << line.toStdString();
    }
  }
}

TEST_F(YearBalanceChartTest, FallbackYearNamesTheHeading) {
  Options.YearBalanceFile = QStringLiteral("B2010.dat");
  // The chosen 2010 has no file, so the year before is read, and the heading names the file that
  // was read.
  Put(QStringLiteral("B2009.dat"), NewYearBalance());
  ASSERT_TRUE(Draw(None()));
  EXPECT_NE(log_.First(QStringLiteral("Jahresbilanz (B2009)")), nullptr);
}

TEST_F(YearBalanceChartTest, WideDurationPenIsDottedPointByPoint) {
  Options.SecondCurveWidth = 2;
  TYearBalanceType r = NewYearBalance();
  // Equal durations on 1 January and 1 March make the joining line level, so a single row can be
  // scanned. It runs from x 52 to 169, well past the 50 columns looked at.
  Tour(r, 1, 1, 0, 0, 0, QStringLiteral("12:00:00"));
  Tour(r, 3, 1, 0, 0, 0, QStringLiteral("12:00:00"));
  Put(QStringLiteral("B2009.dat"), r);
  BalanceChartSwitches s = None();
  s.Duration = true;
  ASSERT_TRUE(Draw(s));
  // 12 h at y round(450 - 43200 * 380 / 86400) = 260; every fifth point set, two wide.
  const int x1 = X2D(1) + 4;
  int set = 0, pairs = 0;
  for (int x = x1; x < x1 + 50; ++x) {
    if (Pixel(x, 260) == Rgb(kBlack)) {
      ++set;
      if (Pixel(x + 1, 260) == Rgb(kBlack)) ++pairs;
    }
  }
  // One point in five over 50 columns makes ten dots, each two wide: about 20 black pixels and ten
  // pairs. The bounds leave room for dots cut by the window's ends.
  EXPECT_GE(set, 16);
  EXPECT_LE(set, 24);
  EXPECT_GE(pairs, 8);
}

}  // namespace
