// Month statistics over the 31 slots of a month of a year balance record.

#include "tourdb/store/month_statistics.h"

#include "platform/format_settings.h"

#include <gtest/gtest.h>

namespace {

// Checks how the day slots of one month become totals, averages and their formatted texts.
// FixtureYear() builds a record whose May mixes counted days, days giving only personal values and
// values to be ignored; the tests pass it, or a sparse record of their own, to MonthStatistics.
// Results come back through the caller's texts, totals and count. The record is indexed from 0 but
// the functions take month and day from 1, so slot [4][0] is month 5, day 1.
class MonthStatisticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The separator is a static setting that outlives the test, so TearDown puts the old one back
    // for whatever runs next.
    previous_ = FormatSettings::DecimalSeparator();
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
  }
  void TearDown() override { FormatSettings::SetDecimalSeparator(previous_); }

  // May: two counted days, a values-only day (65535), a day at the 65000
  // boundary and a temperature at -39.0 that counts as not given.
  static TYearBalanceType FixtureYear() {
    TYearBalanceType r = NewYearBalance();
    const int m = 4;
    r.Comment[m][0] = QStringLiteral("Runde");
    r.Distance[m][0] = 30.5f;
    r.Ascent[m][0] = 300;
    r.AvgSpeed[m][0] = 25.0f;
    r.AvgHeartRate[m][0] = 141;
    r.Duration[m][0] = QStringLiteral("01:15:00");
    r.ZoneHeartRate[m][0] = 141;
    r.Weight[m][0] = 70.0f;
    r.RestingHeartRate[m][0] = 50;
    r.Temperature[m][0] = 20.0f;

    r.Comment[m][1] = QStringLiteral("Kurz");
    r.Distance[m][1] = 20.0f;
    r.Ascent[m][1] = 151;
    // Zero speed and zero heart rate mean not given: the day still counts for distance and ascent,
    // but the averages stay at 25,00 km/h and 141 P/Min.
    r.AvgSpeed[m][1] = 0.0f;
    r.AvgHeartRate[m][1] = 0;
    r.Duration[m][1] = QStringLiteral("00:45:00");

    r.Comment[m][2] = QStringLiteral("Werte");
    // This marks the day as no tour, so its 99 km and five hours stay out of the totals, while its
    // weight, resting heart rate and temperature still enter their averages.
    r.ZoneHeartRate[m][2] = 65535;
    r.Distance[m][2] = 99.0f;
    r.Duration[m][2] = QStringLiteral("05:00:00");
    r.AvgSpeed[m][2] = 99.0f;
    r.Weight[m][2] = 72.0f;
    r.RestingHeartRate[m][2] = 53;
    r.Temperature[m][2] = 15.5f;

    r.Comment[m][3] = QStringLiteral("Grenze");
    // 65000 itself is already excluded. Were it let in, the count would be 3 and the distance 55.5
    // km.
    r.ZoneHeartRate[m][3] = 65000;
    r.Distance[m][3] = 5.0f;
    r.AvgHeartRate[m][3] = 200;

    r.Temperature[m][30] = -39.0f;
    // June holds a tour that must not leak into May.
    r.Comment[5][0] = QStringLiteral("Juni");
    r.Distance[5][0] = 1000.0f;
    return r;
  }

  QChar previous_;
};

TEST_F(MonthStatisticsTest, ElevenTextsOfFixtureMonth) {
  TYearStrings s;
  TMonthTotals t;
  int32_t count = 0;
  MonthStatistics(FixtureYear(), 5, s, count, t);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(s.MeanSpeed, QStringLiteral("25,00 km/h"));
  EXPECT_EQ(s.AvgDistance, QStringLiteral("25,25 km"));
  EXPECT_EQ(s.AvgHeartRate, QStringLiteral("141 P/Min"));
  EXPECT_EQ(s.AvgAscent, QStringLiteral("225 hm"));
  EXPECT_EQ(s.OverallSpeed, QStringLiteral("25,25 km/h"));
  EXPECT_EQ(s.AvgWeight, QStringLiteral("71,0 kg"));
  EXPECT_EQ(s.AvgRestingHeartRate, QStringLiteral("51 P/Min"));
  EXPECT_EQ(s.TotalDistance, QStringLiteral("50,50 km"));
  EXPECT_EQ(s.TotalAscent, QStringLiteral("451 hm"));
  EXPECT_EQ(s.TotalDuration, QStringLiteral("02:00:00 h"));
  EXPECT_EQ(s.AvgTemperature, QStringLiteral("17,8 °C"));

  EXPECT_DOUBLE_EQ(t.Distance, 50.5);
  EXPECT_EQ(t.Ascent, 451);
  EXPECT_DOUBLE_EQ(t.AvgDistance, 25.25);
  EXPECT_EQ(t.AvgAscent, 225);
  EXPECT_DOUBLE_EQ(t.MeanSpeed, 25.0);
  EXPECT_DOUBLE_EQ(t.OverallSpeed, 25.25);
  EXPECT_EQ(t.AvgHeartRate, 141);
  EXPECT_EQ(t.Seconds, 7200);
  EXPECT_DOUBLE_EQ(t.AvgTemperature, 17.75);
  EXPECT_DOUBLE_EQ(t.AvgWeight, 71.0);
  EXPECT_EQ(t.AvgRestingHeartRate, 51);
}

TEST_F(MonthStatisticsTest, TourDayPredicateAtTheBoundary) {
  const TYearBalanceType r = FixtureYear();
  EXPECT_TRUE(IsMonthStatisticsTourDay(r, 5, 1));
  EXPECT_TRUE(IsMonthStatisticsTourDay(r, 5, 2));
  EXPECT_FALSE(IsMonthStatisticsTourDay(r, 5, 3));  // 65535
  EXPECT_FALSE(IsMonthStatisticsTourDay(r, 5, 4));  // 65000
  EXPECT_FALSE(IsMonthStatisticsTourDay(r, 5, 5));  // no comment
  // Month 0 and day 32 lie outside the record and must give false without reading it.
  EXPECT_FALSE(IsMonthStatisticsTourDay(r, 0, 1));
  EXPECT_FALSE(IsMonthStatisticsTourDay(r, 5, 32));
}

// A month without tours: totals of zero, "n.a." for the tour averages, and
// the personal values still averaged. Numeric fields behind "n.a." keep the
// caller's values.
TEST_F(MonthStatisticsTest, MonthWithoutToursKeepsCallerValues) {
  TYearBalanceType r = NewYearBalance();
  r.Weight[1][10] = 80.0f;
  r.RestingHeartRate[1][10] = 60;
  r.Temperature[1][10] = -5.0f;
  TYearStrings s;
  TMonthTotals t;
  // Distinct marker values, so that a field overwritten by mistake shows up in the checks below.
  t.MeanSpeed = 7.0;
  t.OverallSpeed = 8.0;
  t.AvgHeartRate = 9;
  t.AvgDistance = 10.0;
  t.AvgAscent = 11;
  int32_t count = 0;
  MonthStatistics(r, 2, s, count, t);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(s.TotalDistance, QStringLiteral("0,00 km"));
  EXPECT_EQ(s.TotalAscent, QStringLiteral("0 hm"));
  EXPECT_EQ(s.TotalDuration, QStringLiteral("00:00:00 h"));
  for (const QString* text : {&s.MeanSpeed, &s.AvgDistance, &s.AvgHeartRate, &s.AvgAscent, &s.OverallSpeed})
    EXPECT_EQ(*text, QStringLiteral("n.a."));
  EXPECT_EQ(s.AvgWeight, QStringLiteral("80,0 kg"));
  EXPECT_EQ(s.AvgRestingHeartRate, QStringLiteral("60 P/Min"));
  EXPECT_EQ(s.AvgTemperature, QStringLiteral("-5,0 °C"));
  EXPECT_DOUBLE_EQ(t.MeanSpeed, 7.0);
  EXPECT_DOUBLE_EQ(t.OverallSpeed, 8.0);
  EXPECT_EQ(t.AvgHeartRate, 9);
  EXPECT_DOUBLE_EQ(t.AvgDistance, 10.0);
  EXPECT_EQ(t.AvgAscent, 11);

  TYearStrings none;
  // With no personal values either, their averages read "n.a." too. The defaults of a new record
  // therefore count as not given.
  MonthStatistics(NewYearBalance(), 2, none, count, t);
  EXPECT_EQ(none.AvgWeight, QStringLiteral("n.a."));
  EXPECT_EQ(none.AvgRestingHeartRate, QStringLiteral("n.a."));
  EXPECT_EQ(none.AvgTemperature, QStringLiteral("n.a."));
}

// The count is added to, then used as the divisor: 3 + 2 = 5 days. A caller who wants the average
// of one month alone must pass in zero.
TEST_F(MonthStatisticsTest, CountAccumulatesOntoCallersCount) {
  TYearStrings s;
  TMonthTotals t;
  int32_t count = 3;
  MonthStatistics(FixtureYear(), 5, s, count, t);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(s.AvgDistance, QStringLiteral("10,10 km"));  // 50.5 / 5
  EXPECT_EQ(s.AvgAscent, QStringLiteral("90 hm"));       // 451 div 5
}

TEST_F(MonthStatisticsTest, DurationsSumPastOneDay) {
  TYearBalanceType r = NewYearBalance();
  const struct {
    int day;
    const char* duration;
  } days[] = {{1, "20:00:00"}, {2, "05:03:00"}, {3, ""}, {4, "xx:10:00"}};
  for (const auto& d : days) {
    r.Comment[11][d.day - 1] = QStringLiteral("t");
    r.Duration[11][d.day - 1] = QString::fromLatin1(d.duration);
  }
  TYearStrings s;
  TMonthTotals t;
  int32_t count = 0;
  MonthStatistics(r, 12, s, count, t);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(s.TotalDuration, QStringLiteral("25:03:00 h"));
  EXPECT_EQ(t.Seconds, 25 * 3600 + 180);
  // There is riding time but no distance, so the speed is a real zero and not "n.a.".
  EXPECT_EQ(s.OverallSpeed, QStringLiteral("0,00 km/h"));
}

}  // namespace
