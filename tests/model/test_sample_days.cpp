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
class SampleDaysImportTest : public EmptyImportTest {};

TEST_F(SampleDaysImportTest, TheTransferCountsThemAndMakeFreeForgetsThem) {
  THRMType& b = *ImportBuffer;
  const std::vector<int> clocks = {9 * 3600, 12 * 3600, 13 * 3600, 15 * 3600};
  Fill(b, clocks);
  for (int i = 0; i < 4; ++i) b.Distance[i] = i;
  ImportLastSample = 3;
  GiveSampleDays(b, 3, Dated({9 * 3600, 12 * 3600, kDay + 13 * 3600, kDay + 15 * 3600}));
  TransferImportBuffer(true);
  EXPECT_EQ(Recording->Seconds[2], kDay + 4 * 3600);
  EXPECT_EQ(Recording->Seconds[3], kDay + 6 * 3600);
  MakeFree();
  Fill(b, clocks);
  for (int i = 0; i < 4; ++i) b.Distance[i] = i;
  ImportLastSample = 3;
  TransferImportBuffer(true);
  EXPECT_EQ(Recording->Seconds[3], 6 * 3600);
}
