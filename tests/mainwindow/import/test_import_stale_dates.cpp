// Loggers write fixes before they have the date, or the clock: a ride of an
// hour whose first fixes carry yesterday's date or one a year early, or whose
// last fix carries the next day's, is the same ride as the file without the
// stale dates, in each of the formats whose stamps carry dates; so is one
// whose two halves lie a year apart. A last point stamped before the first
// does not make the ride shorter than its fixes, a track mostly without
// times is one without times, and a logger's log of sessions days apart
// keeps its days, which "Übernehmen" refuses as one tour. Each file goes
// through the import, the stops and zone sheets and "Übernehmen".

#include <gtest/gtest.h>

#include "dated_ride_test.h"
#include "dated_track_files.h"
#include "model/recording.h"
#include "model/time_utils.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

constexpr int64_t kDay = 86400;

// The ride as it was: an hour from 09:00 on 5 September 2026, a fix every
// 3 s.
std::vector<Fix> AnHoursRide() { return Track({{0, 1201, 3}}, Ride); }
QDateTime RideStart() { return Utc(2026, 9, 5, 9, 0); }
const char* const kRideDate = "05.09.2026";

struct StaleCase {
  const char* name;
  std::function<void(std::vector<Fix>&)> stale;
};

void DatesOff(std::vector<Fix>& fixes, size_t from, size_t to, int days) {
  for (size_t k = from; k < to && k < fixes.size(); ++k) fixes[k].dateOffsetDays = days;
}

const StaleCase kStaleCases[] = {
    {"the first fix a day early", [](std::vector<Fix>& f) { DatesOff(f, 0, 1, -1); }},
    {"the first three fixes a year early", [](std::vector<Fix>& f) { DatesOff(f, 0, 3, -365); }},
    {"the last fix a day late", [](std::vector<Fix>& f) { DatesOff(f, f.size() - 1, f.size(), 1); }},
    {"the last fix a year late", [](std::vector<Fix>& f) { DatesOff(f, f.size() - 1, f.size(), 365); }},
    {"the second half a year late", [](std::vector<Fix>& f) { DatesOff(f, f.size() / 2 + 1, f.size(), 365); }},
};

class StaleDatesTest : public DatedRideTest {
 protected:
  void SetUp() override {
    DatedRideTest::SetUp();
    // Work and energy are worked out for every ride.
    Options.PowerFormula = 1;
    Options.CalorieMode = 0;
    Options.TotalWeight = 85;
  }
  RideFigures Import(Written written, const std::vector<Fix>& fixes, const QDateTime& start) {
    return ImportShowAndStore(WrittenName(written), WrittenFile(written, fixes, start));
  }
  // The latest elapsed second of the loaded samples.
  static int LatestSecond() { return *std::max_element(&Recording->Seconds[0], &Recording->Seconds[LastSample] + 1); }
};

// Each stale date leaves the ride as it was, in every format: its span, its
// riding time, its speeds, its energy and its date, shown and stored.
TEST_F(StaleDatesTest, AStaleDateMakesNoDay) {
  for (const Written written : {Written::Gpx, Written::Tcx, Written::Pcx5, Written::Fugawi}) {
    SCOPED_TRACE(WrittenName(written).toStdString());
    const RideFigures clean = Import(written, AnHoursRide(), RideStart());
    ExpectRideFiguresAgree(clean);
    EXPECT_EQ(clean.Duration, QStringLiteral("01:00:00"));
    const int cleanEnergy = RecordingInfo->Energy;
    EXPECT_GT(cleanEnergy, 0);
    for (const StaleCase& c : kStaleCases) {
      SCOPED_TRACE(c.name);
      std::vector<Fix> fixes = AnHoursRide();
      c.stale(fixes);
      const RideFigures figures = Import(written, fixes, RideStart());
      ExpectRideFiguresAgree(figures);
      EXPECT_EQ(figures.Duration, clean.Duration);
      EXPECT_EQ(figures.Stored.Duration, clean.Duration);
      EXPECT_EQ(LatestSecond(), 3600);
      EXPECT_EQ(figures.MovingTime, clean.MovingTime);
      EXPECT_DOUBLE_EQ(figures.Distance, clean.Distance);
      EXPECT_DOUBLE_EQ(figures.AvgSpeed, clean.AvgSpeed);
      EXPECT_DOUBLE_EQ(figures.AvgMovingSpeed, clean.AvgMovingSpeed);
      EXPECT_DOUBLE_EQ(figures.MaxSpeed, clean.MaxSpeed);
      EXPECT_EQ(RecordingInfo->Energy, cleanEnergy);
      EXPECT_EQ(RecordingInfo->Date, QLatin1String(kRideDate));
      EXPECT_EQ(figures.Stored.Date, QLatin1String(kRideDate));
    }
  }
}

// A two-day ride is dated by its start in TCX, GPX, Fugawi and PCX5 (which
// was dated by its last point, a day after its start time).
TEST_F(StaleDatesTest, ATwoDayRideIsDatedByItsStart) {
  const std::vector<Fix> fixes = Track({{0, 1201, 3}, {kDay - 1800, 1001, 3}}, Ride);
  for (const Written written : {Written::Gpx, Written::Tcx, Written::Fugawi, Written::Pcx5}) {
    SCOPED_TRACE(WrittenName(written).toStdString());
    const RideFigures figures = Import(written, fixes, RideStart());
    ExpectRideFiguresAgree(figures);
    EXPECT_EQ(figures.Duration, QStringLiteral("24:20:00"));
    EXPECT_EQ(RecordingInfo->Date, QLatin1String(kRideDate));
    EXPECT_EQ(figures.Stored.Date, QLatin1String(kRideDate));
  }
}

// A last point of a 40-minute ride stamped 12 minutes before the first (a
// stamp set back by less than an hour, so no day) does not shorten the
// ride: it lasts to its latest fix, and its figures agree.
TEST_F(StaleDatesTest, ALastPointBeforeTheFirstLeavesTheRideItsSpan) {
  for (const Written written : {Written::Gpx, Written::Tcx, Written::Pcx5, Written::Fugawi}) {
    SCOPED_TRACE(WrittenName(written).toStdString());
    std::vector<Fix> fixes = Track({{0, 801, 3}}, Ride);
    Fix setBack = fixes.back();
    setBack.seconds = -12 * 60;
    fixes.push_back(setBack);
    const RideFigures figures = Import(written, fixes, RideStart());
    ExpectRideFiguresAgree(figures);
    EXPECT_EQ(figures.Duration, QStringLiteral("00:40:00"));
    EXPECT_EQ(figures.Stored.Duration, QStringLiteral("00:40:00"));
    EXPECT_GT(figures.AvgSpeed, 15.0);
    EXPECT_EQ(RecordingInfo->Date, QLatin1String(kRideDate));
  }
}

// A track whose first 290 of 296 points have no time is a track without
// times: its few stamps time nothing.
TEST_F(StaleDatesTest, ATrackMostlyWithoutTimesIsAnUntimedTrack) {
  for (const Written written : {Written::Gpx, Written::Tcx, Written::Pcx5, Written::Fugawi}) {
    SCOPED_TRACE(WrittenName(written).toStdString());
    std::vector<Fix> fixes = Track({{0, 296, 3}}, Ride);
    for (Fix& f : fixes) f.timed = false;
    const RideFigures untimed = Import(written, fixes, RideStart());
    for (size_t k = 290; k < fixes.size(); ++k) fixes[k].timed = true;
    const RideFigures figures = Import(written, fixes, RideStart());
    EXPECT_EQ(figures.Duration, untimed.Duration);
    EXPECT_EQ(figures.Stored.Duration, untimed.Duration);
    EXPECT_EQ(figures.MovingTime, untimed.MovingTime);
    EXPECT_DOUBLE_EQ(figures.Distance, untimed.Distance);
    EXPECT_DOUBLE_EQ(figures.AvgSpeed, untimed.AvgSpeed);
    EXPECT_DOUBLE_EQ(figures.AvgMovingSpeed, untimed.AvgMovingSpeed);
    EXPECT_DOUBLE_EQ(figures.MaxSpeed, untimed.MaxSpeed);
    EXPECT_LE(figures.AvgSpeed, figures.AvgMovingSpeed + 0.01);
    EXPECT_LE(SecondsOf(figures.MovingTime), SecondsOf(figures.Duration));
    EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("12:00:00"));
    EXPECT_NEAR(figures.Stored.AvgSpeed, untimed.Stored.AvgSpeed, 1e-6);
  }
}

// A logger's log of sessions days apart, each session's first fix still
// carrying the day of the session before: the log keeps its days, and
// "Übernehmen" refuses it as one tour.
TEST_F(StaleDatesTest, ALogOfSessionsDaysApartKeepsItsDays) {
  struct LogCase {
    const char* name;
    std::vector<Stretch> sessions;  // each starting earlier in the day than the one before ended
    const char* duration;
  };
  const LogCase cases[] = {
      {"a logger's 83 days",
       {{0, 401, 3}, {10 * kDay - 3600, 401, 3}, {40 * kDay - 7200, 401, 3}, {83 * kDay - 3 * 3600, 401, 3}},
       "1989:20:00"},
      {"five sessions over 8 days",
       {{0, 401, 3},
        {2 * kDay - 3600, 401, 3},
        {4 * kDay - 5400, 401, 3},
        {6 * kDay - 3600, 401, 3},
        {8 * kDay - 7200, 401, 3}},
       "190:20:00"},
  };
  for (const Written written : {Written::Gpx, Written::Tcx, Written::Pcx5, Written::Fugawi}) {
    for (const LogCase& c : cases) {
      SCOPED_TRACE(WrittenName(written).toStdString() + ", " + c.name);
      std::vector<Fix> fixes = Track(c.sessions, Ride);
      // The first fix of every session but the first carries the date of
      // the session before.
      for (size_t k = 1; k < fixes.size(); ++k) {
        if (fixes[k].seconds - fixes[k - 1].seconds < 3600) continue;
        const QDate before = RideStart().addSecs(fixes[k - 1].seconds).date();
        fixes[k].dateOffsetDays = int(RideStart().addSecs(fixes[k].seconds).date().daysTo(before));
      }
      MakeFree();
      ASSERT_TRUE(ImportFile(Write(WrittenName(written), WrittenFile(written, fixes, RideStart()))));
      EXPECT_EQ(RecordingInfo->Duration, QLatin1String(c.duration));
      EXPECT_EQ(LatestSecond(), SecondsOf(QLatin1String(c.duration)));
      EXPECT_EQ(RecordingInfo->Date, QString::fromLatin1(kRideDate));
      ShownTourPage shown;
      EXPECT_TRUE(StoreWithUebernehmen(shown).isEmpty());
      EXPECT_EQ(Messages(), QStringList{QStringLiteral("Die Aufzeichnung dauert %1 Stunden. Eine Tour kann "
                                                       "höchstens 99:59:59 Stunden aufnehmen.\r\rDie Tour wurde "
                                                       "nicht übernommen.")
                                            .arg(QLatin1String(c.duration))});
    }
  }
}

}  // namespace
