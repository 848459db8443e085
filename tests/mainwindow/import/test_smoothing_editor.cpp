// The altitude smoothing editor run against a fake editor window: when it
// runs, what OK smooths, and what happens to the power afterwards.

#include "mainwindow/import/smoothing_editor.h"

#include "model/derived_series.h"
#include "model/options.h"
#include "model/recording.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"

#include <gtest/gtest.h>
#include <QTime>

#include <vector>

namespace {

// What the fake window was given and how it answers.
struct EditorScript {
  bool ok = true;
  int factor = 2;
  int created = 0;
  const THRMType* buffer = nullptr;
  // The starting values differ from what the ride supplies (39, 180 and 1.95), so the later checks
  // can pass only if SetRecording was really called.
  int lastSample = -2;
  int maxAltitude = -1;
  double distance = -1;
};

class FakeSmoothingEditor : public SmoothingEditorWindow {
 public:
  // Counting in the constructor shows whether a window was made at all, even when the run then
  // returns false.
  explicit FakeSmoothingEditor(EditorScript& script) : script_(script) { ++script_.created; }
  void SetRecording(const THRMType& buffer, int lastSample, int maxAltitude, double distance) override {
    script_.buffer = &buffer;
    script_.lastSample = lastSample;
    script_.maxAltitude = maxAltitude;
    script_.distance = distance;
  }
  bool ShowModal() override { return script_.ok; }
  int SmoothingFactor() const override { return script_.factor; }

 private:
  // A reference, because the window belongs to the unique_ptr the factory hands out, while the
  // tests read the recorded values from the fixture after the run.
  EditorScript& script_;
};

constexpr int kSamples = 40;
constexpr int kSpike = 20;

class SmoothingEditorTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    // The lambda reads script_ through this on each call, so a test can still change the script
    // after SetUp.
    SetSmoothingEditorFactory([this] { return std::make_unique<FakeSmoothingEditor>(script_); });
    Options.PowerFormula = 1;
    Options.ProfileFileName = QStringLiteral("tour.kvq");
    // 999 W marks untouched power: a sample that no longer holds exactly this value has been
    // recomputed.
    Ride(999.0);
  }
  void TearDown() override {
    // The factory holds a pointer to this fixture and must not outlive it.
    SetSmoothingEditorFactory(nullptr);
    EmptyRecordingTest::TearDown();
  }

  // A ride of 40 samples every 5 s at 36 km/h on the flat with one spike in
  // the altitude, in the recording and in the import buffer; power as given.
  void Ride(double power) {
    const QTime start(10, 0, 0);
    for (int i = 0; i < kSamples; ++i) {
      const int altitude = i == kSpike ? 180 : 100;
      // 36 km/h is 10 m/s, so each 5 s step covers 50 m, or 0.05 km.
      Recording->Seconds[i] = 5 * i;
      Recording->Distance[i] = 0.05 * i;
      Recording->Speed[i] = 36.0;
      Recording->Altitude[i] = altitude;
      Recording->Power[i] = power;
      ImportBuffer->TimeText[i] = start.addSecs(5 * i).toString(QStringLiteral("HH:mm:ss"));
      ImportBuffer->Distance[i] = 0.05 * i;
      ImportBuffer->Speed[i] = 36.0;
      ImportBuffer->Altitude[i] = altitude;
    }
    // This is the index of the last sample, not the count: 39, which gives the total distance 39 *
    // 0.05 = 1.95 km set below.
    LastSample = kSamples - 1;
    ImportLastSample = kSamples - 1;
    RecordingInfo->Interval = 5;
    RecordingInfo->Distance = 1.95;
    RecordingInfo->MaxAltitude = 180;
  }

  std::vector<int> Altitudes() const {
    // Returns a copy, so a snapshot taken before a run stays as it was when the recording is
    // smoothed in place.
    return std::vector<int>(Recording->Altitude.begin(), Recording->Altitude.begin() + kSamples);
  }

  bool Run(int powerOrigin) {
    return RunSmoothingEditor(powerOrigin, [this](const QString& name) { refreshed_ << name; });
  }

  EditorScript script_;
  QStringList refreshed_;
  FakeDialogService dialogs_;
  FakeMainWindow window_;
};

TEST_F(SmoothingEditorTest, NothingHappensBelowHalfAKilometreOrWithoutAWindow) {
  const std::vector<int> before = Altitudes();
  // Only the total is lowered; the samples still reach 1.95 km, so the refusal has to come from
  // this field.
  RecordingInfo->Distance = 0.49;
  EXPECT_FALSE(Run(0));
  EXPECT_EQ(script_.created, 0);

  // The distance is valid again, which leaves the missing factory as the only reason to refuse.
  RecordingInfo->Distance = 1.95;
  SetSmoothingEditorFactory(nullptr);
  EXPECT_FALSE(SmoothingEditorAvailable());
  EXPECT_FALSE(Run(0));
  EXPECT_EQ(Altitudes(), before);
  EXPECT_TRUE(refreshed_.isEmpty());
}

TEST_F(SmoothingEditorTest, CancelLeavesTheRecordingAlone) {
  script_.ok = false;
  const std::vector<int> before = Altitudes();
  EXPECT_FALSE(Run(0));
  // One window was created, so the false result comes from the cancel and not from an earlier
  // refusal.
  EXPECT_EQ(script_.created, 1);
  EXPECT_EQ(Altitudes(), before);
  EXPECT_EQ(Recording->Power[10], 999.0);
  EXPECT_TRUE(refreshed_.isEmpty());
}

TEST_F(SmoothingEditorTest, OkSmoothsByTheChosenFactor) {
  const struct {
    int factor;
    int width;
    // A positive factor is the width of a single pass, while -1 stands for three passes of width
    // 10.
    int passes;
  } cases[] = {{2, 2, 1}, {6, 6, 1}, {-1, 10, 3}};
  for (const auto& c : cases) {
    // What the smoothing of the chosen width and passes makes of the ride.
    Ride(999.0);
    const std::vector<int> original = Altitudes();
    for (int pass = 0; pass < c.passes; ++pass) SmoothAltitudeSeries(c.width);
    const std::vector<int> expected = Altitudes();
    // If smoothing changed nothing, the comparison after the run would prove nothing.
    ASSERT_NE(expected, original);

    // The passes above smoothed the recording itself, so the spike has to be rebuilt before the
    // editor runs.
    Ride(999.0);
    script_ = EditorScript{};
    script_.factor = c.factor;
    refreshed_.clear();
    EXPECT_TRUE(Run(1)) << c.factor;
    EXPECT_EQ(Altitudes(), expected) << c.factor;
    EXPECT_EQ(script_.buffer, ImportBuffer);
    EXPECT_EQ(script_.lastSample, kSamples - 1);
    EXPECT_EQ(script_.maxAltitude, 180);
    EXPECT_DOUBLE_EQ(script_.distance, 1.95);
    EXPECT_EQ(refreshed_, QStringList{QStringLiteral("tour.kvq")});
  }
}

TEST_F(SmoothingEditorTest, PowerFollowsItsOrigin) {
  const struct {
    int origin;
    DialogAnswer answer;
    bool asked;
    // Origin 0 recomputes without asking, 1 and 3 keep the power, and 2 leaves it to the user.
    // Cancel in the rows that expect no question is a mere filler.
    bool recomputed;
  } cases[] = {
      {0, DialogAnswer::Cancel, false, true},  {1, DialogAnswer::Cancel, false, false},
      {2, DialogAnswer::Yes, true, true},      {2, DialogAnswer::No, true, false},
      {3, DialogAnswer::Cancel, false, false},
  };
  for (const auto& c : cases) {
    Ride(999.0);
    dialogs_.questions.clear();
    // A row that asks nothing leaves its answer unused; without clearing, the Cancel from origin 1
    // would still be queued ahead of the Yes for origin 2.
    dialogs_.answers.clear();
    dialogs_.answers << c.answer;
    EXPECT_TRUE(Run(c.origin));
    EXPECT_EQ(dialogs_.questions.size(), c.asked ? 1 : 0) << c.origin;
    EXPECT_EQ(Recording->Power[10] != 999.0, c.recomputed) << c.origin;
  }
  // Without power values the power is computed whatever the origin.
  Ride(0.0);
  // Origin 1 kept the 999 W above, so a positive value here can only come from the power having
  // been zero.
  dialogs_.questions.clear();
  EXPECT_TRUE(Run(1));
  EXPECT_GT(Recording->Power[10], 0.0);
  EXPECT_TRUE(dialogs_.questions.isEmpty());
}

TEST_F(SmoothingEditorTest, AskRecalculatePowerIsTrueForYesOnly) {
  const struct {
    DialogAnswer answer;
    bool result;
  } cases[] = {{DialogAnswer::Yes, true}, {DialogAnswer::No, false}, {DialogAnswer::Cancel, false}};
  for (const auto& c : cases) {
    dialogs_.questions.clear();
    dialogs_.answers << c.answer;
    EXPECT_EQ(AskRecalculatePower(), c.result);
    // ASSERT rather than EXPECT, because first() below must not be called on an empty list.
    ASSERT_EQ(dialogs_.questions.size(), 1);
    EXPECT_EQ(dialogs_.questions.first().kind, DialogKind::Question);
    EXPECT_TRUE(dialogs_.questions.first().text.startsWith(
        QStringLiteral("Sollen die Leistungswerte (Watt) neu errechnet werden?\r\n\r\nACHTUNG: ")));
    EXPECT_TRUE(dialogs_.questions.first().text.endsWith(
        QStringLiteral("unwiderbringlich durch neu errechnete Werte überschrieben!)")));
  }
}

}  // namespace
