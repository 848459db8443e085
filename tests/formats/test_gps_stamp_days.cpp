#include "formats/gps_stamp_days.h"

#include "model/recording_model.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A stamp as a reader hands it over: its date (none: unreadable) and its
// time of that day after the shift into local time.
struct Stamp {
  const char* date;
  double clock;
};

struct SpanCase {
  const char* name;
  std::vector<Stamp> stamps;
  std::vector<double> running;  // the clock each stamp gets once all are read
  std::optional<int64_t> span;  // first to last stamp
  const char* start = nullptr;  // the believed local day of the first stamp, when dated
  const char* end = nullptr;    // of the last one (default: the start's)
  // The clock a stamp gets as it is placed, where its stretch tells more
  // later (default: Running).
  std::vector<double> placed = {};
};

class StampDaysTable : public ::testing::TestWithParam<SpanCase> {};

TEST_P(StampDaysTable, RunsThroughTheDaysItsDatesGive) {
  const SpanCase& c = GetParam();
  GpsStampDays days;
  const std::vector<double>& placed = c.placed.empty() ? c.running : c.placed;
  for (size_t i = 0; i < c.stamps.size(); ++i) {
    const Stamp& s = c.stamps[i];
    EXPECT_DOUBLE_EQ(days.Place(int(i), IsoDateDay(QString::fromLatin1(s.date)), s.clock), placed[i]) << i;
  }
  const std::vector<double> clocks = days.Clocks();
  ASSERT_EQ(clocks.size(), c.running.size());
  for (size_t i = 0; i < clocks.size(); ++i) EXPECT_DOUBLE_EQ(clocks[i], c.running[i]) << i;
  EXPECT_EQ(days.Span(0, int(c.stamps.size()) - 1), c.span);
  if (c.start) {
    EXPECT_EQ(days.StartDay(), IsoDateDay(QString::fromLatin1(c.start)));
    EXPECT_EQ(days.EndDay(), IsoDateDay(QString::fromLatin1(c.end ? c.end : c.start)));
  }
}

constexpr double H = 3600;

INSTANTIATE_TEST_SUITE_P(
    Stamps, StampDaysTable,
    ::testing::Values(
        // The second day starts later in the day than the first ended: its
        // clock alone would lose the day.
        SpanCase{"TwoDaysTheSecondStartingLater",
                 {{"2026-09-05T09", 9 * H}, {"2026-09-05T12", 12 * H}, {"2026-09-06T13", 13 * H}},
                 {9 * H, 12 * H, 37 * H},
                 int64_t(28 * H)},
        SpanCase{"AHikeOfThreeDays",
                 {{"2026-07-01", 5 * H}, {"2026-07-02", 0}, {"2026-07-03", 12 * H + 33 * 60 + 10.5}},
                 {5 * H, 24 * H, 60 * H + 33 * 60 + 10.5},
                 int64_t(55 * H + 33 * 60 + 10)},
        // Stamps in UTC shifted two hours east: 23:30Z is 01:30 of the next
        // local day; a first stamp shifted west lies before its UTC date.
        SpanCase{"ShiftedPastMidnight",
                 {{"2026-09-05", 22 * H}, {"2026-09-05", 25.5 * H}},
                 {22 * H, 25.5 * H},
                 int64_t(3.5 * H)},
        SpanCase{"FirstStampShiftedPastMidnight",
                 {{"2026-09-05", 25.5 * H}, {"2026-09-06", 3 * H}},
                 {1.5 * H, 3 * H},
                 int64_t(1.5 * H)},
        SpanCase{"FirstStampShiftedIntoTheDayBefore",
                 {{"2026-09-05", -1 * H}, {"2026-09-05", 2 * H}},
                 {23 * H, 26 * H},
                 int64_t(3 * H)},
        // A date that goes back or does not read leaves the span to the
        // clock rule; the clock stays on the day reached.
        // A date going back is not believed: the clock rule steps on, and
        // the dates are those of the first.
        SpanCase{"ADateGoingBack",
                 {{"2026-09-06", 9 * H}, {"2026-09-05", 10 * H}},
                 {9 * H, 10 * H},
                 int64_t(H),
                 "2026-09-06"},
        SpanCase{"ADateThatDoesNotRead",
                 {{"2026-09-05", 9 * H}, {"2026-09-06", 10 * H}, {"2026-13-07", 10 * H}},
                 {9 * H, 34 * H, 34 * H},
                 std::nullopt},
        SpanCase{"NoDateAtAll", {{"", 9 * H}, {"", 10 * H}}, {9 * H, 10 * H}, std::nullopt},
        // Dates further apart than a year are no one recording's: the clock
        // rule times it (a span of decades would not fit the samples'
        // seconds).
        SpanCase{"DatesDecadesApart",
                 {{"1990-01-01", 9 * H}, {"2065-01-01", 10 * H}},
                 {9 * H, 27394 * 24 * H + 10 * H},
                 std::nullopt},
        SpanCase{"AYearOfDays",
                 {{"2026-01-01", 9 * H}, {"2026-12-31", 10 * H}},
                 {9 * H, 364 * 24 * H + 10 * H},
                 int64_t(364 * 24 * H + H),
                 "2026-01-01",
                 "2026-12-31"},
        // A logger writes fixes before it has the date: a date that differs
        // between stamps less than five minutes apart on the clock is wrong,
        // whether on the first stamps (a day or a year early) or the last.
        SpanCase{"AFirstStampADayEarly",
                 {{"2026-09-04", 10 * H}, {"2026-09-05", 10 * H + 1}, {"2026-09-05", 10 * H + 2}, {"2026-09-05", 11 * H}},
                 {10 * H, 10 * H + 1, 10 * H + 2, 11 * H},
                 int64_t(H),
                 "2026-09-05"},
        SpanCase{"FirstStampsAYearEarly",
                 {{"2025-09-05", 10 * H},
                  {"2025-09-05", 10 * H + 1},
                  {"2026-09-05", 10 * H + 2},
                  {"2026-09-05", 10 * H + 3},
                  {"2026-09-05", 10 * H + 4}},
                 {10 * H, 10 * H + 1, 10 * H + 2, 10 * H + 3, 10 * H + 4},
                 int64_t(4),
                 "2026-09-05"},
        SpanCase{"ALastStampADayLate",
                 {{"2026-09-05", 10 * H}, {"2026-09-05", 11 * H - 2}, {"2026-09-05", 11 * H - 1}, {"2026-09-06", 11 * H}},
                 {10 * H, 11 * H - 2, 11 * H - 1, 11 * H},
                 int64_t(H),
                 "2026-09-05"},
        // The same across midnight: the date may step there.
        SpanCase{"AStaleDateJustAfterMidnight",
                 {{"2026-09-05", 24 * H - 2}, {"2026-09-05", 1}, {"2026-09-06", 2}, {"2026-09-06", 3}},
                 {24 * H - 2, 24 * H + 1, 24 * H + 2, 24 * H + 3},
                 int64_t(5),
                 "2026-09-05",
                 "2026-09-06"},
        // Sessions of a logger days apart, each starting with a fix that
        // still carries the day of the one before: the dates the sessions
        // carry hold, and the span is the log's.
        SpanCase{"SessionsDaysApartEachStartingStale",
                 {{"2026-09-01", 9 * H},
                  {"2026-09-01", 9 * H + 60},
                  {"2026-09-01", 14 * H},
                  {"2026-09-04", 14 * H + 60},
                  {"2026-09-04", 14 * H + 120}},
                 {9 * H, 9 * H + 60, 72 * H + 14 * H, 72 * H + 14 * H + 60, 72 * H + 14 * H + 120},
                 int64_t(77 * H + 120),
                 "2026-09-01",
                 "2026-09-04",
                 {9 * H, 9 * H + 60, 14 * H, 14 * H + 60, 14 * H + 120}},
        // Two stamps a day apart at the same time of day cannot be told
        // from a stale date: no day.
        SpanCase{"ADayApartAtTheSameClock",
                 {{"2026-09-05", 9 * H}, {"2026-09-06", 9 * H}},
                 {9 * H, 9 * H},
                 int64_t(0),
                 "2026-09-05"},
        // A stamp set back a little does not shorten the recording.
        SpanCase{"ALastStampBeforeTheFirst",
                 {{"2026-09-05", 10 * H}, {"2026-09-05", 10.5 * H}, {"2026-09-05", 10 * H - 720}},
                 {10 * H, 10.5 * H, 10 * H - 720},
                 int64_t(H / 2),
                 "2026-09-05"}),
    [](const ::testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.name); });

TEST(StampDays, ASampleWithoutAStampHasNoSpan) {
  GpsStampDays days;
  days.Place(0, IsoDateDay(u"2026-09-05"), 9 * H);
  days.Place(2, IsoDateDay(u"2026-09-05"), 10 * H);
  EXPECT_EQ(days.Span(0, 2), int64_t(H));
  EXPECT_EQ(days.Span(1, 2), std::nullopt);
  EXPECT_EQ(days.Span(0, 3), std::nullopt);
}

TEST(StampDays, DateTextsOfTheFormatsWithoutIsoStamps) {
  EXPECT_EQ(DateTextDay(QStringLiteral("06.09.2026")), IsoDateDay(u"2026-09-06"));
  EXPECT_EQ(*DateTextDay(QStringLiteral("06.09.2026")) - *DateTextDay(QStringLiteral("05.09.2026")), 1);
  EXPECT_EQ(DateTextDay(QString()), std::nullopt);
  EXPECT_EQ(IsoDateDay(u"2026-02-30"), std::nullopt);
}

// The points a logger wrote before it had the clock take its first time.
TEST(StampDays, LeadingSamplesWithoutATimeTakeTheFirstOne) {
  AllocateRecordingModel();
  THRMType& b = *ImportBuffer;
  for (int i = 0; i < 6; ++i) b.TimeText[i] = QString();
  b.TimeText[3] = QStringLiteral("17:02:04");
  b.TimeText[4] = QStringLiteral("17:02:05");
  EXPECT_EQ(GiveLeadingSamplesFirstTime(b, 4), 3);
  for (int i = 0; i <= 4; ++i)
    EXPECT_EQ(b.TimeText[i], i < 4 ? QStringLiteral("17:02:04") : QStringLiteral("17:02:05"));
  b.TimeText[5] = QString();
  EXPECT_EQ(GiveLeadingSamplesFirstTime(b, 5), 0);  // the first one has its time
  for (int i = 0; i < 6; ++i) b.TimeText[i] = QString();
  EXPECT_EQ(GiveLeadingSamplesFirstTime(b, 5), 0);  // none has a time: nothing to give
  EXPECT_TRUE(b.TimeText[0].isEmpty());
}

}  // namespace
