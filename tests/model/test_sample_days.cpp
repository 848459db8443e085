#include "model/derived_series.h"
#include "model/elapsed_seconds.h"
#include "model/import_finisher.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/sample_days.h"
#include "model/time_utils.h"
#include "support/empty_import_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int64_t kDay = 86400;

// Samples at Clocks (seconds of the day).
void Fill(THRMType& buffer, const std::vector<int>& clocks) {
  for (size_t i = 0; i < clocks.size(); ++i) buffer.TimeText[i] = FormatHms(clocks[i]);
}
// Running seconds of dated stamps; -1 for a sample without a stamp.
std::vector<std::optional<int64_t>> Dated(const std::vector<int64_t>& seconds) {
  std::vector<std::optional<int64_t>> dated;
  for (int64_t s : seconds) dated.push_back(s < 0 ? std::nullopt : std::optional<int64_t>(s));
  return dated;
}

}  // namespace

TEST(SampleDays, OnlyTheDaysTheClockCannotSeeAreKept) {
  struct Case {
    const char* name;
    std::vector<int> clocks;
    std::vector<int64_t> dated;
    std::vector<int32_t> days;  // empty: none kept
  };
  const Case cases[] = {
      {"second day starting later in the day",
       {9 * 3600, 12 * 3600, 13 * 3600, 15 * 3600},
       {9 * 3600, 12 * 3600, kDay + 13 * 3600, kDay + 15 * 3600},
       {0, 0, 1, 1}},
      {"second day starting earlier: the clock sees it",
       {9 * 3600, 12 * 3600, 8 * 3600, 11 * 3600},
       {9 * 3600, 12 * 3600, kDay + 8 * 3600, kDay + 11 * 3600},
       {}},
      {"over midnight", {86390, 86399, 5}, {86390, 86399, kDay + 5}, {}},
      {"three days, a sample without a stamp between",
       {10 * 3600, 11 * 3600, 11 * 3600, 12 * 3600, 12 * 3600 + 60},
       {10 * 3600, 11 * 3600, -1, 3 * kDay + 12 * 3600, 3 * kDay + 12 * 3600 + 60},
       {0, 0, 0, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto buffer = std::make_unique<THRMType>();
    const int last = int(c.clocks.size()) - 1;
    Fill(*buffer, c.clocks);
    GiveSampleDays(*buffer, last, Dated(c.dated));
    EXPECT_EQ(SampleDaysOf(*buffer, last), c.days);
  }
}

TEST(SampleDays, TimesChangedSinceCountByTheClockAlone) {
  auto buffer = std::make_unique<THRMType>();
  Fill(*buffer, {9 * 3600, 12 * 3600, 13 * 3600});
  GiveSampleDays(*buffer, 2, Dated({9 * 3600, 12 * 3600, kDay + 13 * 3600}));
  ASSERT_EQ(SampleDaysOf(*buffer, 2), (std::vector<int32_t>{0, 0, 1}));
  // Another count of samples, or another time at one of them.
  EXPECT_TRUE(SampleDaysOf(*buffer, 1).empty());
  buffer->TimeText[1] = QStringLiteral("12:00:01");
  EXPECT_TRUE(SampleDaysOf(*buffer, 2).empty());
}

// The import's elapsed seconds take the days; the next recording read into
// the buffer does not.
class SampleDaysImportTest : public EmptyImportTest {
 protected:
  // 09:00, 12:00, 13:00 and 15:00 a kilometre apart in the import buffer;
  // with Dated the last two a day later.
  static void FillRide(bool dated) {
    THRMType& b = *ImportBuffer;
    Fill(b, {9 * 3600, 12 * 3600, 13 * 3600, 15 * 3600});
    for (int i = 0; i < 4; ++i) b.Distance[i] = i;
    ImportLastSample = 3;
    if (dated) GiveSampleDays(b, 3, Dated({9 * 3600, 12 * 3600, kDay + 13 * 3600, kDay + 15 * 3600}));
  }
};

TEST_F(SampleDaysImportTest, TheTransferCountsThemAndMakeFreeForgetsThem) {
  FillRide(true);
  TransferImportBuffer(true);
  EXPECT_EQ(Recording->Seconds[2], kDay + 4 * 3600);
  EXPECT_EQ(Recording->Seconds[3], kDay + 6 * 3600);
  MakeFree();
  FillRide(false);
  TransferImportBuffer(true);
  EXPECT_EQ(Recording->Seconds[3], 6 * 3600);
}

// A profile keeps the times of day and the duration: the days the clock does
// not show come back from the duration at the longest steps the clock rule
// counts no day at, when the duration lies whole days (within a minute)
// beyond the rule's span.
TEST(SampleDays, AKnownSpanGivesTheDaysTheClockHides) {
  const auto at = [](int hours, int minutes) { return hours * 3600 + minutes * 60; };
  struct Case {
    const char* name;
    std::vector<int> clocks;
    int64_t knownBeyondClock;   // the known span less the clock rule's
    std::vector<int32_t> days;  // empty: none
  };
  const Case cases[] = {
      {"a night the clock does not show", {at(11, 58), at(11, 59), at(13, 0), at(13, 1)}, kDay, {0, 0, 1, 1}},
      {"within a minute of a day", {at(11, 58), at(11, 59), at(13, 0), at(13, 1)}, kDay + 45, {0, 0, 1, 1}},
      {"a minute and a half off", {at(11, 58), at(11, 59), at(13, 0), at(13, 1)}, kDay + 90, {}},
      {"a duration typed by hand", {at(11, 58), at(11, 59), at(13, 0), at(13, 1)}, 2 * 3600, {}},
      {"as long as the clock says", {at(11, 58), at(11, 59), at(13, 0), at(13, 1)}, 0, {}},
      {"two hidden nights",
       {at(11, 58), at(11, 59), at(13, 0), at(13, 1), at(14, 0), at(14, 1)},
       2 * kDay,
       {0, 0, 1, 1, 2, 2}},
      // The second night falls back on the clock, which counts it already.
      {"three days, one night seen",
       {at(11, 59), at(12, 0), at(13, 0), at(13, 1), at(8, 0), at(8, 1)},
       kDay,
       {0, 0, 1, 1, 1, 1}},
      {"more days than steps", {at(10, 0), at(11, 0)}, 3 * kDay, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ElapsedSecondsCounter counter;
    int span = 0;
    for (const int clock : c.clocks) span = counter.Next(clock);
    EXPECT_EQ(DaysOfKnownSpan(c.clocks, span + c.knownBeyondClock), c.days);
  }
}

TEST(SampleDays, TheDurationTextAddsTheDaysToTheSeconds) {
  // 11:30, 12:00, a night, 13:00 and 13:30.
  const std::vector<int> clocks = {41400, 43200, 46800, 48600};
  std::vector<int32_t> seconds = {0, 1800, 5400, 7200};
  EXPECT_FALSE(AddDaysOfDuration(seconds.data(), clocks, QStringLiteral("02:00:00")));
  EXPECT_FALSE(AddDaysOfDuration(seconds.data(), clocks, QStringLiteral("keine")));
  EXPECT_EQ(seconds, (std::vector<int32_t>{0, 1800, 5400, 7200}));
  EXPECT_TRUE(AddDaysOfDuration(seconds.data(), clocks, QStringLiteral("26:00:00")));
  EXPECT_EQ(seconds, (std::vector<int32_t>{0, 1800, int32_t(kDay) + 5400, int32_t(kDay) + 7200}));
}

// A span by the clocks takes the whole days the samples' own seconds hold
// more; within a day the clock's span stays, a clock set back included.
TEST(SampleDays, ASpanByTheClockTakesTheElapsedDays) {
  struct Case {
    const char* name;
    int clockSpan;
    int64_t elapsed;
    int span;
  };
  const Case cases[] = {
      {"a stretch over a night", 1794, kDay + 1794, int(kDay) + 1794},
      {"two nights", 600, 2 * kDay + 600, 2 * int(kDay) + 600},
      {"within a day", 3723, 3723, 3723},
      {"past midnight by the clock", 1200, 1200, 1200},
      {"seconds that do not follow the clock", 1200, 300, 1200},
      {"a clock set back half an hour", 84600, -1800, 84600},
  };
  for (const Case& c : cases) EXPECT_EQ(WithElapsedDays(c.clockSpan, c.elapsed), c.span) << c.name;
}

TEST_F(SampleDaysImportTest, TheRecordingsDaysGoBackIntoTheImportBuffer) {
  THRMType& b = *ImportBuffer;
  FillRide(true);
  TransferImportBuffer(true);
  ASSERT_EQ(Recording->Seconds[3], kDay + 6 * 3600);
  // The buffer is filled from the recording again (an edit of the speeds):
  // the days go along, and the next transfer counts them.
  ClearSampleDays(b);
  CopyRecordingIntoImportBuffer();
  EXPECT_EQ(SampleDaysOf(b, 3), (std::vector<int32_t>{0, 0, 1, 1}));
  TransferImportBuffer(true);
  EXPECT_EQ(Recording->Seconds[3], kDay + 6 * 3600);
}
