/*
 * Checks how a tour's duration, riding time, stops, pauses and surface lengths become the texts,
 * shares and pie slices of the analysis. Each test fills a TourAnalysisInput, passes it to
 * BuildTourAnalysis and compares the result, sometimes changing the same input and building again.
 * Riding time takes precedence over the counted stops: what it leaves of the duration is standing
 * time, which is then split into pauses and short stops. Shares appear as texts with one decimal
 * and as whole percentages for the pies, and the two are rounded separately. The last test covers
 * the shortening of surface captions.
 */
#include "tourdb/reports/tour_analysis.h"

#include "platform/format_settings.h"

#include <gtest/gtest.h>

namespace {

// The slice colours in the order the slices are listed: red for pauses, silver for short stops,
// yellow for riding.
const QColor kRedSlice(Qt::red);
const QColor kSilverSlice(0xC0, 0xC0, 0xC0);
const QColor kYellowSlice(Qt::yellow);

class TourAnalysisTest : public ::testing::Test {
 protected:
  // The expected texts below, such as "16,7", rely on the decimal comma.
  DecimalPointGuard comma_{QLatin1Char(',')};
};

TEST_F(TourAnalysisTest, StopsPausesAndMovingShares) {
  TourAnalysisInput in;
  in.Duration = QStringLiteral("2:00:00");  // 7200 s
  in.StopSeconds = 1800;
  in.PauseSeconds = 1200;
  in.MovingTime = QStringLiteral("01:30:00");
  const TourAnalysis a = BuildTourAnalysis(in);
  EXPECT_EQ(a.DurationSeconds, 7200);
  EXPECT_EQ(a.StopTimeText, QStringLiteral("00:30:00"));
  EXPECT_EQ(a.PauseTimeText, QStringLiteral("00:20:00"));
  // Short stops are the stops less the pauses: 1800 − 1200 = 600 s.
  EXPECT_EQ(a.ShortStopTimeText, QStringLiteral("00:10:00"));
  EXPECT_EQ(a.PauseShareText, QStringLiteral("16,7"));
  EXPECT_EQ(a.ShortStopShareText, QStringLiteral("8,3"));
  EXPECT_EQ(a.MovingShareText, QStringLiteral("75,0"));
  // Whole percentages of 7200 s: 1200 s is 16.67, so 17; 600 s is 8.33, so 8; 5400 s is 75.
  const QList<PieSlice> expected = {{17, kRedSlice}, {8, kSilverSlice}, {75, kYellowSlice}};
  EXPECT_EQ(a.TimeSlices, expected);
}

TEST_F(TourAnalysisTest, StopsAreWhatTheRidingTimeLeavesOfTheDuration) {
  // The samples' own stops (2:30) disagree with the riding time the reader
  // counted (31:21 of 33:20): riding and standing still make up the
  // duration, and their shares 100 %, though each share alone would round
  // up (94.05 % and 5.95 %).
  TourAnalysisInput in;
  in.Duration = QStringLiteral("0:33:20");
  in.StopSeconds = 150;
  in.PauseSeconds = 0;
  in.MovingTime = QStringLiteral("00:31:21");
  TourAnalysis a = BuildTourAnalysis(in);
  EXPECT_EQ(a.StopTimeText, QStringLiteral("00:01:59"));
  EXPECT_EQ(a.MovingShareText, QStringLiteral("94,1"));
  // The duration is 2000 s and the riding time 1881 s, which leaves 119 s. The riding share is
  // rounded to 94.1 and the stops get the rest to 100, hence 5.9 and not 6.0.
  EXPECT_EQ(a.StopShareText, QStringLiteral("5,9"));
  EXPECT_EQ(a.ShortStopTimeText, QStringLiteral("00:01:59"));
  EXPECT_EQ(a.ShortStopShareText, QStringLiteral("5,9"));

  // Pauses of the samples beyond the stops left are cut to them; a riding
  // time above the duration leaves no stops.
  in.PauseSeconds = 400;
  a = BuildTourAnalysis(in);
  EXPECT_EQ(a.PauseTimeText, QStringLiteral("00:01:59"));
  EXPECT_EQ(a.PauseShareText, QStringLiteral("5,9"));
  EXPECT_EQ(a.ShortStopShareText, QStringLiteral("0,0"));
  // The pauses are still 400 s from the step before. With 2400 s of riding in a 2000 s tour the
  // difference is negative and counts as 0.
  in.MovingTime = QStringLiteral("00:40:00");
  a = BuildTourAnalysis(in);
  EXPECT_EQ(a.StopTimeText, QStringLiteral("00:00:00"));
  EXPECT_EQ(a.StopShareText, QStringLiteral("0,0"));
}

TEST_F(TourAnalysisTest, AnalysisWindowReading) {
  TourAnalysisInput in;
  in.Duration = QStringLiteral("2:00:00");
  in.StopSeconds = 1800;
  in.PauseSeconds = 1200;
  in.MovingTime = QStringLiteral("1:30:00");  // one hour digit: read by its parts
  in.MovingTimeByParts = true;
  in.SoftColours = true;
  const TourAnalysis a = BuildTourAnalysis(in);
  EXPECT_EQ(a.MovingSeconds, 5400);
  EXPECT_EQ(a.StopShareText, QStringLiteral("25,0"));
  // The order here is riding, pauses, short stops, whereas TimeSlices puts riding last.
  EXPECT_EQ(a.TimePieValues, (std::array<int, 3>{75, 17, 8}));
  EXPECT_EQ(a.TimePieColours[0], QColor(248, 253, 181));
  // Without a distance no share can be computed, so the first surface takes the whole pie, and
  // SurfaceSharesKnown tells the caller that this is not a measured value.
  EXPECT_EQ(a.SurfacePieValues, (std::array<int, 4>{100, 0, 0, 0}));  // no distance
  EXPECT_FALSE(a.SurfaceSharesKnown);

  in.Distance = 8;
  in.SurfaceKm = {2, 6, 0, 0, 0};
  const TourAnalysis surfaces = BuildTourAnalysis(in);
  // Shares of the 8 km distance: 2 km is 25 % and 6 km is 75 %.
  EXPECT_EQ(surfaces.SurfacePieValues, (std::array<int, 4>{25, 75, 0, 0}));
  EXPECT_EQ(surfaces.SurfaceShareText[1], QStringLiteral("75,0"));
  EXPECT_EQ(SurfacePieColours(false)[1], QColor(0x80, 0, 0));
}

TEST_F(TourAnalysisTest, PauseLongerThanStopsIsCutToTheStops) {
  TourAnalysisInput in;
  in.Duration = QStringLiteral("1:00:00");
  in.StopSeconds = 600;
  in.PauseSeconds = 900;
  in.MovingTime = QStringLiteral("00:50:00");
  const TourAnalysis a = BuildTourAnalysis(in);
  // Duration less riding time leaves 600 s, so the 900 s of pauses are cut to 600 s and nothing
  // remains for short stops.
  EXPECT_EQ(a.PauseTimeText, QStringLiteral("00:10:00"));
  EXPECT_EQ(a.ShortStopTimeText, QStringLiteral("00:00:00"));
  EXPECT_EQ(a.ShortStopShareText, QStringLiteral("0,0"));
  // A share of zero gets no slice, so the silver one is absent. The size is asserted first because
  // the entries are then read by index.
  ASSERT_EQ(a.TimeSlices.size(), 2);
  EXPECT_EQ(a.TimeSlices[0].Colour, kRedSlice);
  EXPECT_EQ(a.TimeSlices[1].Colour, kYellowSlice);
}

TEST_F(TourAnalysisTest, TourWithoutStopsHasOnlyTheMovingSlice) {
  TourAnalysisInput in;
  in.Duration = QStringLiteral("0:45:00");
  // Stops and pauses keep their defaults, and the riding time equals the duration.
  in.MovingTime = QStringLiteral("00:45:00");
  const TourAnalysis a = BuildTourAnalysis(in);
  EXPECT_EQ(a.StopTimeText, QStringLiteral("00:00:00"));
  EXPECT_EQ(a.PauseTimeText, QStringLiteral("00:00:00"));
  EXPECT_EQ(a.ShortStopTimeText, QStringLiteral("00:00:00"));
  EXPECT_EQ(a.PauseShareText, QStringLiteral("0,0"));
  EXPECT_EQ(a.MovingShareText, QStringLiteral("100,0"));
  const QList<PieSlice> expected = {{100, kYellowSlice}};
  EXPECT_EQ(a.TimeSlices, expected);
}

TEST_F(TourAnalysisTest, SlicesRoundHalvesUp) {
  // 1 s of 8 s = 12.5 % → 13 (not the even 12); 1.5 % of 200 s = 3 s → 2 (1.5 up).
  TourAnalysisInput in;
  in.Duration = QStringLiteral("0:00:08");
  in.StopSeconds = 1;
  in.MovingTime = QStringLiteral("00:00:07");
  TourAnalysis a = BuildTourAnalysis(in);
  ASSERT_EQ(a.TimeSlices.size(), 2);
  EXPECT_EQ(a.TimeSlices[0], (PieSlice{13, kSilverSlice}));
  // Each slice is rounded by itself, so here they add up to 101. Code that draws them cannot count
  // on a sum of 100.
  EXPECT_EQ(a.TimeSlices[1], (PieSlice{88, kYellowSlice}));  // 87.5 → 88
}

TEST_F(TourAnalysisTest, UnreadableDurationAndMovingTime) {
  struct Case {
    const char* duration;
    const char* moving;
    // The seconds that shares are divided by. It is at least 1, which keeps an empty or unreadable
    // duration from causing a division by zero.
    int base;
    bool movingRead;
    const char* movingShare;
    int slices;
  };
  const Case cases[] = {
      {"", "", 1, false, "0,0", 0},                    // nothing readable: base 1, no slice
      {"xx:yy:zz", "00:00:01", 1, true, "100,0", 1},   // duration 0 counts as 1
      {"1:ab:00", "00:30:00", 3600, true, "50,0", 2},  // unreadable minutes count 0; the rest stops
      {"1:00:00", "abc", 3600, false, "0,0", 0},
      {"1:00:00", "25:00:00", 3600, true, "2500,0", 1},  // no time of day: read by places
  };
  for (const Case& c : cases) {
    TourAnalysisInput in;
    in.Duration = QString::fromUtf8(c.duration);
    in.MovingTime = QString::fromUtf8(c.moving);
    const TourAnalysis a = BuildTourAnalysis(in);
    SCOPED_TRACE(c.duration);
    SCOPED_TRACE(c.moving);
    EXPECT_EQ(a.DurationSeconds, c.base);
    EXPECT_EQ(a.MovingTimeRead, c.movingRead);
    EXPECT_EQ(a.MovingShareText, QString::fromUtf8(c.movingShare));
    EXPECT_EQ(a.TimeSlices.size(), c.slices);
  }
}

TEST_F(TourAnalysisTest, SurfaceSharesAndSlices) {
  TourAnalysisInput in;
  in.Duration = QStringLiteral("1:00:00");
  in.Distance = 40;
  // Shares are taken of the 40 km distance, not of the sum of 45 km: 30 km is 75 % and 10 km is 25
  // %. The fifth length gets no slice.
  in.SurfaceKm = {30, 10, 0, 0, 5};
  const TourAnalysis a = BuildTourAnalysis(in);
  ASSERT_TRUE(a.SurfacesShown);
  EXPECT_EQ(a.SurfaceKmText[0], QStringLiteral("30,00 km"));
  EXPECT_EQ(a.SurfaceKmText[1], QStringLiteral("10,00 km"));
  EXPECT_EQ(a.SurfaceKmText[2], QStringLiteral("0,00 km"));
  EXPECT_EQ(a.SurfaceShareText[0], QStringLiteral("75,0"));
  EXPECT_EQ(a.SurfaceShareText[1], QStringLiteral("25,0"));
  EXPECT_EQ(a.SurfaceShareText[3], QStringLiteral("0,0"));
  const QList<PieSlice> expected = {{75, QColor(0xC0, 0xC0, 0xC0)}, {25, QColor(0x80, 0, 0)}};
  EXPECT_EQ(a.SurfaceSlices, expected);
}

TEST_F(TourAnalysisTest, SurfacesDroppedWhenAllOnTheFirstOrNoDistance) {
  struct Case {
    double distance;
    std::array<double, 5> km;
    bool shown;
  };
  const Case cases[] = {
      {40, {40, 0, 0, 0, 0}, false},
      {200, {199.1, 0.9, 0, 0, 0}, false},  // 99.55 % rounds to 100
      {0, {0, 0, 0, 0, 0}, false},
      {200, {198, 2, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    TourAnalysisInput in;
    // Duration and riding time stay unset, since the surfaces depend on the distance alone.
    in.Distance = c.distance;
    in.SurfaceKm = c.km;
    const TourAnalysis a = BuildTourAnalysis(in);
    EXPECT_EQ(a.SurfacesShown, c.shown) << c.distance << " " << c.km[0];
    if (!c.shown) EXPECT_TRUE(a.SurfaceSlices.isEmpty());
  }
}

TEST_F(TourAnalysisTest, SurfaceCaptionsCutAfterTenCharacters) {
  EXPECT_EQ(ReportSurfaceCaption(QStringLiteral("Straße")), QStringLiteral("Straße:"));
  EXPECT_EQ(ReportSurfaceCaption(QStringLiteral("0123456789")), QStringLiteral("0123456789:"));
  // Exactly ten characters stay whole, as above. A longer name keeps its first ten and gets a full
  // stop before the colon.
  EXPECT_EQ(ReportSurfaceCaption(QStringLiteral("Schotterweg1")), QStringLiteral("Schotterwe.:"));
}

}  // namespace
