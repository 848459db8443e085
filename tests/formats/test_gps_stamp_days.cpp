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
  std::vector<double> running;  // the clock each stamp gets
  std::optional<int64_t> span;  // first to last stamp
};

class StampDaysTable : public ::testing::TestWithParam<SpanCase> {};

TEST_P(StampDaysTable, RunsThroughTheDaysItsDatesGive) {
  const SpanCase& c = GetParam();
  GpsStampDays days;
  for (size_t i = 0; i < c.stamps.size(); ++i) {
    const Stamp& s = c.stamps[i];
    EXPECT_DOUBLE_EQ(days.Place(int(i), IsoDateDay(QString::fromLatin1(s.date)), s.clock), c.running[i]) << i;
  }
  EXPECT_EQ(days.Span(0, int(c.stamps.size()) - 1), c.span);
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
        SpanCase{"ADateGoingBack", {{"2026-09-06", 9 * H}, {"2026-09-05", 10 * H}}, {9 * H, 10 * H}, std::nullopt},
        SpanCase{"ADateThatDoesNotRead",
                 {{"2026-09-05", 9 * H}, {"2026-09-06", 9 * H}, {"2026-13-07", 9 * H}},
                 {9 * H, 33 * H, 33 * H},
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
                 {{"2026-01-01", 9 * H}, {"2026-12-31", 9 * H}},
                 {9 * H, 364 * 24 * H + 9 * H},
                 int64_t(364 * 24 * H)}),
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
