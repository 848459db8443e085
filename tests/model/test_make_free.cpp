/*
 * Runs MakeFree over a recording model whose globals have been filled with conspicuous values,
 * then reads them back to see what was reset and what was left alone. The fixture allocates the
 * records and dirties them before each test body; the body calls MakeFree and checks the result,
 * and the teardown clears once more. The same channel checks run against the default way of
 * clearing and against the clearer from the fuzz code, which is installed through
 * SetSampleArrayClearer. Records, counters, options and the installed clearer are process-wide, so
 * whatever a test changes there is still in place when the next one starts.
 */
#include "fuzz/touched_page_clearer.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/track_points.h"
#include "support/fake_main_window.h"

#include <gtest/gtest.h>
#include <QVariant>

namespace {
// The indices every channel is dirtied at: the first sample, one in the
// middle and the very last entry of the arrays.
constexpr int DirtyIndices[] = {0, 2718, MaxSamples};

// Needs the records allocated, since it writes through the Recording, ImportBuffer and
// RecordingInfo pointers. The values differ from what MakeFree leaves behind, so a field it skips
// shows up; MinAltitude, for example, gets 210 where 5000 is expected afterwards.
void DirtyEverything() {
  TKVQType& r = *Recording;
  THRMType& b = *ImportBuffer;
  for (int i : DirtyIndices) {
    r.Distance[i] = 12.5;
    r.Altitude[i] = 640;
    r.TimeText[i] = QStringLiteral("10:11:12");
    r.Seconds[i] = 99;
    r.HeartRate[i] = 150;
    r.Temperature[i] = 21.5;
    r.Cadence[i] = 88;
    r.Speed[i] = 27.3;
    r.Surface[i] = 2;
    r.Symbol[i] = 43;
    r.Comment[i] = QStringLiteral("Runde 1");
    r.Snapshot[i] = QStringLiteral("bild.jpg");
    r.Power[i] = 210.0;
    b.Comment[i] = QStringLiteral("Wegpunkt");
    b.Distance[i] = 3.25;
    b.Altitude[i] = -20;
    b.TimeText[i] = QStringLiteral("23:59:59");
    b.HeartRate[i] = 171;
    b.Speed[i] = 44.0;
    b.Temperature[i] = 7.0;
    b.Cadence[i] = 95;
    b.Power[i] = 330.0;
  }
  for (int m : {1, MaxMarkers}) {
    r.MarkerDistance[m] = 42.195;
    r.MarkerKind[m] = 3;
    r.MarkerText[m] = QStringLiteral("Ziel");
  }
  // Written so that ExpectEveryChannelZeroed can tell untouched lap arrays from cleared ones; it
  // expects these same three numbers.
  b.LapAltitude[200] = 700;
  b.LapTime[1] = 1800;
  b.LapTemperature[5] = 18.5;

  // The table in GeneralDataIsResetExceptWhatReadersSet repeats the values of the fields that
  // survive, such as 192 for MaxHeartRate and 2400 for InputLineCount, so change both places
  // together.
  THRMGenType& info = *RecordingInfo;
  info.MaxHeartRate = 192;
  info.AvgHeartRate = 141;
  info.PeakHeartRate = 176;
  info.Interval = 5;
  info.PeakHeartRatePercent = 91;
  info.AvgHeartRatePercent = 73;
  info.Date = QStringLiteral("01.05.2004");
  info.StartTime = QStringLiteral("09:15:00");
  info.Duration = QStringLiteral("03:20:00");
  info.MovingTime = QStringLiteral("03:01:00");
  info.TourName = QStringLiteral("Schwarzwald");
  info.Link = QStringLiteral("http://example.org/tour");
  info.Category = 4;
  info.Level = 3;
  info.AvgTemperature = 17.5f;
  info.InputLineCount = 2400;
  info.LapCount = 6;
  info.MinAltitude = 210;
  info.MaxAltitude = 1163;
  info.Ascent = 1450;
  info.Descent = 1440;
  info.MaxSpeed = 62.1;
  info.AvgSpeed = 21.4;
  info.AvgMovingSpeed = 23.9;
  info.Distance = 71.3;
  info.MinTemperature = 9.5f;
  info.MaxTemperature = 24.0f;
  info.Note1 = QStringLiteral("Gegenwind");
  info.Note2 = QStringLiteral("Platten bei km 40");
  info.BackgroundPicture = QStringLiteral("/bilder/feldberg.jpg");
  info.Energy = 2300;

  // Lies far below MaxSamples, so a clearing that stopped at the last used sample would leave the
  // highest dirtied entry standing.
  LastSample = 4321;
  MarkerCount = 2;
  CommentLines = QStringList{QStringLiteral("Zeile 1"), QStringLiteral("Zeile 2")};
  GPSCoordList.SetLines({QStringLiteral("48.00000000;8.00000000;300")});
  Options.ZoneTime = {10, 20, 30, 40, 50};
  Options.PowerOrigin = 2;
  Options.Modified = true;
}

// The window is a member, so it exists before SetUp and outlives TearDown, and each MakeFree in
// between can reach it.
class MakeFreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the dirtying, which dereferences the records. TearDown clears but does
    // not free them, so within one process this call can meet records that already exist.
    AllocateRecordingModel();
    DirtyEverything();
  }
  void TearDown() override { MakeFree(); }
  FakeMainWindow window;
};

// MakeFree with the fuzzers' clearer, which looks only at the memory pages
// used since and hands whole ones back to the kernel.
class MakeFreeTouchedPagesTest : public MakeFreeTest {
 protected:
  // The clearer goes in before the base class allocates and dirties, and comes out after the base
  // teardown, so the final MakeFree runs through it too.
  void SetUp() override {
    InstallTouchedPageClearer();
    MakeFreeTest::SetUp();
  }
  void TearDown() override {
    MakeFreeTest::TearDown();
    SetSampleArrayClearer(nullptr);
  }
};

// Counts what MakeFree hands to a clearer and clears nothing.
class CountingClearer final : public SampleArrayClearer {
 public:
  void Clear(SampleArray<double>&) override { ++numbers; }
  void Clear(SampleArray<int32_t>&) override { ++numbers; }
  void Clear(SampleArray<uint16_t>&) override { ++numbers; }
  void Clear(SampleArray<uint8_t>&) override { ++numbers; }
  void Clear(SampleArray<QString>&) override { ++texts; }
  void Finish() override { ++finished; }
  int numbers = 0;
  int texts = 0;
  int finished = 0;
};
}  // namespace

TEST_F(MakeFreeTest, GeneralDataIsResetExceptWhatReadersSet) {
  MakeFree();
  const THRMGenType& info = *RecordingInfo;
  // QVariant lets one table hold texts, integers and floating-point numbers. Fields wrapped in
  // int() below are compared as int on both sides.
  struct Row {
    const char* field;
    QVariant actual;
    QVariant expected;
  };
  // Cleared does not always mean zero or empty: MovingTime becomes "00:00:00", MinAltitude 5000
  // and AvgTemperature -40.
  const Row rows[] = {
      // cleared
      {"TourName", info.TourName, QString()},
      {"Date", info.Date, QString()},
      {"StartTime", info.StartTime, QString()},
      {"Duration", info.Duration, QString()},
      {"Note1", info.Note1, QString()},
      {"Note2", info.Note2, QString()},
      {"BackgroundPicture", info.BackgroundPicture, QString()},
      {"Link", info.Link, QString()},
      {"MovingTime", info.MovingTime, QStringLiteral("00:00:00")},
      {"AvgMovingSpeed", info.AvgMovingSpeed, 0.0},
      {"Distance", info.Distance, 0.0},
      {"MaxSpeed", info.MaxSpeed, 0.0},
      {"AvgSpeed", info.AvgSpeed, 0.0},
      {"Ascent", info.Ascent, 0},
      {"Descent", info.Descent, 0},
      {"MaxAltitude", info.MaxAltitude, 0},
      {"PeakHeartRate", info.PeakHeartRate, 0},
      {"AvgHeartRate", info.AvgHeartRate, 0},
      {"Energy", info.Energy, 0},
      {"MinAltitude", info.MinAltitude, 5000},
      {"AvgTemperature", info.AvgTemperature, -40.0f},
      {"Category", int(info.Category), 0},
      {"Level", int(info.Level), 0},
      {"PeakHeartRatePercent", int(info.PeakHeartRatePercent), 0},
      {"AvgHeartRatePercent", int(info.AvgHeartRatePercent), 0},
      // left for the next reader
      {"MaxHeartRate", info.MaxHeartRate, 192},
      {"Interval", int(info.Interval), 5},
      {"InputLineCount", info.InputLineCount, 2400},
      {"LapCount", info.LapCount, 6},
      {"MinTemperature", info.MinTemperature, 9.5f},
      {"MaxTemperature", info.MaxTemperature, 24.0f},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.actual, row.expected) << row.field << ": " << row.actual.toString().toStdString();
  }
}

// Looks at the indices DirtyEverything wrote, so a channel added there needs its check here as
// well.
void ExpectEveryChannelZeroed() {
  const TKVQType& r = *Recording;
  const THRMType& b = *ImportBuffer;
  for (int i : DirtyIndices) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.Distance[i], 0.0);
    EXPECT_EQ(r.Altitude[i], 0);
    EXPECT_TRUE(r.TimeText[i].isEmpty());
    EXPECT_EQ(r.Seconds[i], 0);
    EXPECT_EQ(r.HeartRate[i], 0);
    EXPECT_EQ(r.Temperature[i], 0.0);
    EXPECT_EQ(r.Cadence[i], 0);
    EXPECT_EQ(r.Speed[i], 0.0);
    EXPECT_EQ(r.Surface[i], 0);
    EXPECT_EQ(r.Symbol[i], 0);
    EXPECT_TRUE(r.Comment[i].isEmpty());
    EXPECT_TRUE(r.Snapshot[i].isEmpty());
    EXPECT_EQ(r.Power[i], 0.0);
    EXPECT_TRUE(b.Comment[i].isEmpty());
    EXPECT_EQ(b.Distance[i], 0.0);
    EXPECT_EQ(b.Altitude[i], 0);
    EXPECT_TRUE(b.TimeText[i].isEmpty());
    EXPECT_EQ(b.HeartRate[i], 0);
    EXPECT_EQ(b.Speed[i], 0.0);
    EXPECT_EQ(b.Temperature[i], 0.0);
    EXPECT_EQ(b.Cadence[i], 0);
    EXPECT_EQ(b.Power[i], 0.0);
  }
  for (int m : {1, MaxMarkers}) {
    EXPECT_EQ(r.MarkerDistance[m], 0.0) << m;
    EXPECT_EQ(r.MarkerKind[m], 0) << m;
    EXPECT_TRUE(r.MarkerText[m].isEmpty()) << m;
  }
  // The lap arrays are the HRM reader's own and are not part of the clearing.
  EXPECT_EQ(b.LapAltitude[200], 700);
  EXPECT_EQ(b.LapTime[1], 1800);
  EXPECT_EQ(b.LapTemperature[5], 18.5);
}

TEST_F(MakeFreeTest, EveryChannelIsZeroedUpToTheLastEntry) {
  MakeFree();
  ExpectEveryChannelZeroed();
}

// SetSampleArrayClearer returns the clearer it replaces: nullptr at first, which stands for the
// default, then the counting one.
TEST_F(MakeFreeTest, AnInstalledClearerGetsEverySampleArray) {
  CountingClearer counting;
  EXPECT_EQ(SetSampleArrayClearer(&counting), nullptr);
  MakeFree();
  // Taken out before the counts are checked, because the object is local and TearDown calls
  // MakeFree after it is gone.
  EXPECT_EQ(SetSampleArrayClearer(nullptr), &counting);
  // The ten are the numeric sample channels of Recording, the seven those of ImportBuffer. The
  // marker arrays are not among them, though MakeFree resets those too.
  EXPECT_EQ(counting.numbers, 10 + 7);  // Recording, ImportBuffer
  EXPECT_EQ(counting.texts, 3 + 2);
  // One call for the whole MakeFree, not one per array or record.
  EXPECT_EQ(counting.finished, 1);
  // It cleared nothing; the default clearer is back.
  EXPECT_EQ(Recording->HeartRate[2718], 150);
  MakeFree();
  ExpectEveryChannelZeroed();
}

TEST_F(MakeFreeTouchedPagesTest, EveryChannelIsZeroedUpToTheLastEntry) {
  MakeFree();
  ExpectEveryChannelZeroed();
  // Again, with only a few entries used since.
  DirtyEverything();
  MakeFree();
  ExpectEveryChannelZeroed();
  // Nothing was written since the last clearing, so this covers a run that finds the arrays
  // already empty.
  MakeFree();
  ExpectEveryChannelZeroed();
}

TEST_F(MakeFreeTouchedPagesTest, TextsAndNumbersAcrossPageBoundaries) {
  // Removes what SetUp wrote, so the loop below starts from cleared arrays.
  MakeFree();
  // Thousands of entries in a row: texts of 24 bytes straddle the 4 KB
  // pages, and enough pages are used for them to go back to the kernel.
  TKVQType& r = *Recording;
  THRMType& b = *ImportBuffer;
  // These 29000 entries take 696000 bytes per text channel, about 170 pages, but just 29000 bytes
  // in Surface, about 7, so long and short runs of used pages are both covered.
  for (int i = 1000; i < 30000; ++i) {
    r.TimeText[i] = QString::number(i);
    r.Snapshot[i] = QStringLiteral("bild%1.jpg").arg(i);
    b.Comment[i] = QStringLiteral("Punkt %1").arg(i);
    r.Distance[i] = i * 0.5;
    r.Surface[i] = uint8_t(i % 5);
    b.Cadence[i] = uint16_t(i);
  }
  MakeFree();
  // Starts ten entries before the filled range and ends ten after it, to catch damage at the
  // edges. isNull is stricter than isEmpty: the texts must be back in their default-constructed
  // state. ASSERT stops at the first bad index instead of reporting thousands.
  for (int i = 990; i < 30010; ++i) {
    ASSERT_TRUE(r.TimeText[i].isNull()) << i;
    ASSERT_TRUE(r.Snapshot[i].isNull()) << i;
    ASSERT_TRUE(b.Comment[i].isNull()) << i;
    ASSERT_EQ(r.Distance[i], 0.0) << i;
    ASSERT_EQ(r.Surface[i], 0) << i;
    ASSERT_EQ(b.Cadence[i], 0) << i;
  }
  // Entries used again read back what was written.
  r.TimeText[5000] = QStringLiteral("12:00:00");
  // Index 5000 lies inside the range just cleared, so this writes to memory the clearer has dealt
  // with.
  r.Distance[5000] = 3.5;
  EXPECT_EQ(r.TimeText[5000], QStringLiteral("12:00:00"));
  EXPECT_EQ(r.Distance[5000], 3.5);
}

TEST_F(MakeFreeTest, CountersListsAndSettingsAreReset) {
  MakeFree();
  EXPECT_EQ(LastSample, 0);
  EXPECT_EQ(MarkerCount, 0);
  EXPECT_TRUE(CommentLines.isEmpty());
  EXPECT_EQ(GPSCoordList.Count(), 0);
  EXPECT_EQ(Options.ZoneTime, (std::array<int32_t, 5>{0, 0, 0, 0, 0}));
  EXPECT_EQ(Options.PowerOrigin, 0);
  EXPECT_FALSE(Options.Modified);
}

TEST_F(MakeFreeTest, MainWindowDisablesPercentCommandsAndForgetsTheOldView) {
  const QString commands[] = {QStringLiteral("Prozentwerteliste1"), QStringLiteral("Prozi"),
                              QStringLiteral("SpeedItem8")};
  // Enabled first, so that finding them disabled afterwards is the work of MakeFree and not their
  // initial state.
  for (const QString& name : commands) window.EnableCommand(name, true);

  MakeFree();
  for (const QString& name : commands) EXPECT_FALSE(window.isEnabled(name)) << name.toStdString();
  EXPECT_EQ(window.calls.count(QStringLiteral("RecordingCleared")), 1);
  EXPECT_EQ(window.calls.count(QStringLiteral("IniGraph")), 0);
}

// With the records freed, MakeFree must still reset the globals outside them and tell the window.
TEST_F(MakeFreeTest, WorksBeforeTheRecordsExist) {
  FreeRecordingModel();
  MakeFree();
  EXPECT_EQ(LastSample, 0);
  EXPECT_EQ(MarkerCount, 0);
  EXPECT_FALSE(Options.Modified);
  EXPECT_EQ(window.calls.count(QStringLiteral("RecordingCleared")), 1);
  // Restores the records, so TearDown and later tests find the model allocated as after the other
  // tests.
  AllocateRecordingModel();
}
