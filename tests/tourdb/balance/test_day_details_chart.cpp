// The day details chart: extremes with their dates, the temperature limits
// of 2D and 3D, mood and weather levels, the summary box and the report
// labels with their changed captions.

#include "support/balance_chart_fixture.h"

#include "tourdb/balance/day_details_chart.h"

#include <cmath>

namespace {

// Tests the day details chart from made-up years, once through the bare statistics and otherwise
// through complete drawings. Body fills single days of a year, Put hands the year to the fixture
// under the name B2009.dat, and Draw builds the request and renders it. The checks then look at
// the texts logged with their positions, at pixels of the picture, or at the report labels. A year
// must be put before Draw, and Options.Profile3D must be set before it too, as it chooses between
// the flat and the 3D layout.
class DayDetailsChartTest : public BalanceChartFixture {
 protected:
  bool Draw(const BalanceChartSwitches& switches, bool withHeading = true, TBalanceReportLabels* report = nullptr,
            const QString& user = QStringLiteral("Master")) {
    BalanceChartRequest request;
    request.Switches = switches;
    request.WithHeading = withHeading;
    request.Report = report;
    request.UserName = user;
    // Cleared before each drawing, so that a text found afterwards comes from this one and not
    // from an earlier call in the same test.
    log_.Clear();
    return DrawDayDetailsChart(context_, request);
  }
  // Month and day count from 1 as in a date, while the arrays count from 0. A weight or resting
  // pulse of 0 and a temperature of -40 leave that value out of the statistics, though the day
  // itself still counts.
  static void Body(TYearBalanceType& r, int month, int day, float weight, float temperature, int resting = 0) {
    const int m = month - 1, d = day - 1;
    r.ProfileName[m][d] = QStringLiteral("Mood%1-%2").arg(month).arg(day);
    r.Comment[m][d] = QStringLiteral("Mood");
    r.ZoneHeartRate[m][d] = 65000;
    r.Weight[m][d] = weight;
    r.Temperature[m][d] = temperature;
    r.RestingHeartRate[m][d] = static_cast<uint8_t>(resting);
  }
  // Both weight extremes and the highest temperature occur on two days, to show which date wins.
  // The -40 lies below the real minimum of -5 and would take its place if it were counted.
  static TYearBalanceType ExtremesYear() {
    TYearBalanceType r = NewYearBalance();
    Body(r, 2, 3, 80, 25, 50);
    Body(r, 2, 5, 80, 25, 60);
    Body(r, 3, 1, 70, -40);
    Body(r, 3, 10, 70, 10);
    Body(r, 4, 1, 0, -5);
    return r;
  }
};

TEST_F(DayDetailsChartTest, ExtremesKeepTheFirstDayOnTies) {
  const DayDetailsStatistics s = ComputeDayDetailsStatistics(ExtremesYear());
  EXPECT_EQ(s.Count, 5);  // values-only "Mood" entries count here
  EXPECT_DOUBLE_EQ(s.MaxWeight, 80);
  EXPECT_EQ(s.MaxWeightDate, QStringLiteral("03.02"));
  EXPECT_DOUBLE_EQ(s.MinWeight, 70);
  EXPECT_EQ(s.MinWeightDate, QStringLiteral("01.03"));
  EXPECT_DOUBLE_EQ(s.MaxTemperature, 25);
  EXPECT_EQ(s.MaxTemperatureDate, QStringLiteral("03.02"));
  EXPECT_DOUBLE_EQ(s.MinTemperature, -5);
  EXPECT_EQ(s.MinTemperatureDate, QStringLiteral("01.04"));
  // Four of the five days carry a weight, since 1 April has 0.
  EXPECT_EQ(s.WeightCount, 4);
  EXPECT_EQ(s.TemperatureCount, 4);  // -40 is "none"
  EXPECT_EQ(s.RestingCount, 2);
}

TEST_F(DayDetailsChartTest, SummaryShowsExtremesWithDates) {
  Put(QStringLiteral("B2009.dat"), ExtremesYear());
  ASSERT_TRUE(Draw(None(), true, nullptr, QStringLiteral("Anna")));
  EXPECT_NE(log_.First(QStringLiteral("Tagesdetails (B2009) - Anna")), nullptr);
  // The expected heights are measured upwards from this base line, so the rows of the box lie 69,
  // 50 and 31 pixels above it.
  const int ch = 550;
  struct Value {
    const char* Text;
    int X, Y;
  } values[] = {{"5", 110, ch - 69},
                {"Jan - Dez", 300, ch - 69},
                {"75,0 kg", 110, ch - 50},
                {"13,8 °C", 110, ch - 31},
                {"55,0", 520, ch - 69},
                {"80,00 kg  (03.02)", 300, ch - 50},
                {"70,00 kg  (01.03)", 520, ch - 50},
                {"25,0 °C  (03.02)", 300, ch - 31},
                {"-5,0 °C  (01.04)", 520, ch - 31},
                {"Max-Gewicht:", 210, ch - 50},
                {"ø-Ruhepuls:", 430, ch - 69}};
  for (const Value& v : values) {
    // The lookup takes the column as well, because a short text such as "5" does not identify its
    // place by itself.
    const TextLogEntry* e = Logged(QString::fromUtf8(v.Text), v.X);
    ASSERT_NE(e, nullptr) << v.Text;
    EXPECT_EQ(e->Y, v.Y) << v.Text;
  }
  // The box's second vertical line stands at 420, not 380.
  EXPECT_EQ(Pixel(420, ch - 20), Rgb(kBlack));
  EXPECT_EQ(Pixel(380, ch - 20), Rgb(kWhite));
}

TEST_F(DayDetailsChartTest, WithoutWeightsTheExtremesAreZero) {
  TYearBalanceType r = NewYearBalance();
  Body(r, 6, 1, 0, 20);
  Put(QStringLiteral("B2009.dat"), r);
  ASSERT_TRUE(Draw(None()));
  // With no weight the extremes still appear, as zero with an empty date, but the average in
  // column 110 is left out, which the loop below checks.
  EXPECT_NE(Logged(QStringLiteral("0,00 kg  ()"), 300), nullptr);
  EXPECT_NE(Logged(QStringLiteral("0,00 kg  ()"), 520), nullptr);
  for (const auto& e : log_.Entries()) EXPECT_FALSE(e.X == 110 && e.Text.endsWith(QStringLiteral(" kg")));
}

TEST_F(DayDetailsChartTest, MinusTwentyFiveDegreesOnlyIn3D) {
  BalanceChartSwitches s = None();
  s.Temperature = true;
  // Draws one day with the given temperature and returns the picture. The image is filled white
  // first because all calls share it, and copied so that the next call cannot change it. ASSERT
  // cannot be used in a lambda that returns a value, hence EXPECT_TRUE.
  auto picture = [&](bool threeD, float temperature) {
    Options.Profile3D = threeD;
    TYearBalanceType r = NewYearBalance();
    Body(r, 1, 10, 0, temperature);
    Put(QStringLiteral("B2009.dat"), r);
    profil_.fill(Qt::white);
    EXPECT_TRUE(Draw(s, false));
    return profil_.copy();
  };
  // The reference has no temperature at all, so a picture equal to it proves that nothing was
  // drawn: in 2D -25 is dropped, while -15 shows.
  const QImage none2D = picture(false, -40);
  EXPECT_EQ(picture(false, -25), none2D);
  EXPECT_NE(picture(false, -15), none2D);
  const QImage none3D = picture(true, -40);
  EXPECT_NE(picture(true, -25), none3D);
  // 3D: y = (450 - 13 * 320 / 85 + 0.5, cut) = 401; the first point is an
  // edge of its lane 8..16, outlined black.
  const int x = static_cast<int>(std::nearbyint(10 * 620.0 / 372 + 70));
  EXPECT_EQ(Pixel(x + 12, 401 - 12), Rgb(kBlack));
  // The same pixel without a temperature must not be black, or the check above would prove
  // nothing. The OR makes the alpha opaque, so that only the colour is compared.
  EXPECT_NE(none3D.pixel(x + 12, 401 - 12) | 0xFF000000u, Rgb(kBlack));
}

TEST_F(DayDetailsChartTest, MoodAndWeatherLevels) {
  // MS = 450 / 7: mood 0 at level 6 (y 54), mood 5 at level 1 (y 376); the
  // square's left edge is at x - 2.
  const int x = static_cast<int>(std::nearbyint(10 * 700.0 / 372 + 50));
  struct Case {
    int Mood, Weather;
    int Y;
    // The value 10 draws no mark, so each of the first three cases isolates one mark. In the last
    // both are absent, and its Y of -1 selects the search for stray teal.
    QColor Colour;
  } cases[] = {{0, 10, 54, kBlack}, {5, 10, 376, kBlack}, {10, 0, 74, kTeal}, {10, 10, -1, kBlack}};
  for (const Case& c : cases) {
    TYearBalanceType r = NewYearBalance();
    Body(r, 1, 10, 0, -40);
    // Set after Body, at the zero-based place of the same 10 January.
    r.Mood[0][9] = c.Mood;
    r.Weather[0][9] = c.Weather;
    Put(QStringLiteral("B2009.dat"), r);
    BalanceChartSwitches s = None();
    s.Mood = s.Weather = true;
    ASSERT_TRUE(Draw(s, false));
    if (c.Y >= 0) {
      EXPECT_EQ(Pixel(x - 2, c.Y), Rgb(c.Colour)) << c.Mood << "/" << c.Weather;
    } else {
      for (int y = 51; y < 450; ++y) EXPECT_NE(Pixel(x - 2, y), Rgb(kTeal)) << y;
    }
  }
}

TEST_F(DayDetailsChartTest, ScalesAndFrame) {
  Put(QStringLiteral("B2009.dat"), NewYearBalance());
  // The year is empty, so the scales and captions must appear without any data.
  ASSERT_TRUE(Draw(BalanceChartSwitches{}));
  // Resting pulse scale 25..100 at x 40, y = round(450 - (v - 20) * 4.75) - 8.
  EXPECT_EQ(Logged(QStringLiteral("100"), 40)->Y, 450 - 380 - 8);
  EXPECT_EQ(Logged(QStringLiteral("25"), 40)->Y, static_cast<int>(std::nearbyint(450 - 5 * 4.75)) - 8);
  EXPECT_NE(Logged(QStringLiteral("130"), 80), nullptr);
  EXPECT_NE(Logged(QStringLiteral("-25"), 740), nullptr);
  EXPECT_NE(Logged(QStringLiteral("STI"), 790), nullptr);
  EXPECT_EQ(Logged(QStringLiteral("WE"), 790)->Color, kTeal);
  EXPECT_EQ(Logged(QStringLiteral("P/Min"), 38)->Color, kRed);
  // The second drawing starts with a cleared log, so the "kg" found below belongs to the 3D
  // layout.
  Options.Profile3D = true;
  ASSERT_TRUE(Draw(BalanceChartSwitches{}));
  // Swapped guides: teal outside at 102, red inside at 86.
  EXPECT_EQ(Pixel(102, 300), Rgb(kTeal));
  EXPECT_EQ(Pixel(86, 300), Rgb(kRed));
  EXPECT_NE(Logged(QStringLiteral("kg"), 30), nullptr);
}

TEST_F(DayDetailsChartTest, ReportModeChangesCaptionsAndFillsValues) {
  Put(QStringLiteral("B2009.dat"), ExtremesYear());
  TBalanceReportLabels labels;
  ASSERT_TRUE(Draw(BalanceChartSwitches{}, false, &labels));
  // Without a heading the title must not be painted; the report receives it split into two labels,
  // title and file name.
  EXPECT_EQ(log_.First(QStringLiteral("Tagesdetails (B2009)")), nullptr);
  EXPECT_EQ(labels.QRTDaten, QStringLiteral("Tagesdetails"));
  EXPECT_EQ(labels.QRLabel20, QStringLiteral("(B2009)"));
  EXPECT_EQ(labels.QRLabel20Left, 298);
  EXPECT_EQ(labels.QRLabel14, QStringLiteral("ø-Ruhepuls:"));
  EXPECT_EQ(labels.QRLabel9, QStringLiteral("ø-Gewicht:"));
  EXPECT_EQ(labels.QRLabel12, QStringLiteral("Max.-Gew.:"));
  EXPECT_EQ(labels.QRLabel16, QStringLiteral("Min-Tem.:"));
  // The values match those of the summary box for the same year, so both outputs must be changed
  // together.
  EXPECT_EQ(labels.QRLabel2, QStringLiteral("5"));
  EXPECT_EQ(labels.QRLabel3, QStringLiteral("75,0 kg"));
  EXPECT_EQ(labels.QRLabel17, QStringLiteral("55,0"));
  EXPECT_EQ(labels.QRLabel4, QStringLiteral("13,8 °C"));
  EXPECT_EQ(labels.QRLabel6, QStringLiteral("80,00 kg  (03.02)"));
  EXPECT_EQ(labels.QRLabel18, QStringLiteral("70,00 kg  (01.03)"));
  EXPECT_EQ(labels.QRLabel7, QStringLiteral("25,0 °C  (03.02)"));
  EXPECT_EQ(labels.QRLabel19, QStringLiteral("-5,0 °C  (01.04)"));
  EXPECT_EQ(labels.QRLabel5, QStringLiteral("Jan - Dez"));
}

}  // namespace
