/*
 * Checks the questions asked of the loaded recording: whether it has pictures or a sensor channel,
 * where its markers lie, which samples the shown section covers and how the track reaches the
 * painter. The queries take their input from globals, namely Recording, LastSample, Options and
 * GPSCoordList. The fixture therefore points these at a small ride of eleven samples, 1 km and 10
 * s apart, and each test changes just the fields its question depends on.
 */
#include "model/recording_queries.h"

#include "model/options.h"
#include "model/recording.h"
#include "model/track_points.h"
#include "platform/format_settings.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <optional>

#include <memory>

namespace {
// A recording of its own for each test; the globals are put back afterwards.
class RecordingQueriesTest : public ::testing::Test {
 protected:
  // The old pointer, sample index and track lines are saved before anything is replaced, since
  // TearDown has only these copies to restore from.
  void SetUp() override {
    savedRecording_ = Recording;
    savedLastSample_ = LastSample;
    settings_.emplace();
    savedTrack_ = GPSCoordList.Lines();
    recording_ = std::make_unique<TKVQType>();
    Recording = recording_.get();
    // LastSample is an index and not a count: 10 means the eleven samples 0 to 10, and -1 means
    // none.
    LastSample = 10;
    for (int i = 0; i <= 10; ++i) {
      recording_->Distance[i] = i * 1.0;
      recording_->Seconds[i] = i * 10;
    }
  }

  // Runs before the fixture's members are destroyed, so Recording no longer points at recording_
  // when that memory goes.
  void TearDown() override {
    Recording = savedRecording_;
    LastSample = savedLastSample_;
    settings_.reset();
    GPSCoordList.SetLines(savedTrack_);
  }

  std::unique_ptr<TKVQType> recording_;

 private:
  TKVQType* savedRecording_ = nullptr;
  int32_t savedLastSample_ = 0;
  std::optional<OptionsGuard> settings_;
  QStringList savedTrack_;
};
}  // namespace

TEST_F(RecordingQueriesTest, WithoutRecordingNothingIsFound) {
  Recording = nullptr;
  EXPECT_FALSE(HasSnapshots());
  EXPECT_FALSE(HasChannel(0));
  EXPECT_FALSE(HasChannel(1));

  // The old entry shows that the list is emptied even when there is no recording to read.
  QStringList list{QStringLiteral("stale")};
  EXPECT_EQ(ListMarkerPositions(list), -1);
  EXPECT_TRUE(list.isEmpty());

  // The 7s show that the three results are set to 0 even though the call returns false.
  int first = 7, last = 7, beforeFirst = 7;
  EXPECT_FALSE(FindSectionIndices(first, last, beforeFirst));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(beforeFirst, 0);
}

TEST_F(RecordingQueriesTest, SnapshotsNeedMoreThanTwoCharactersWithinTheRecording) {
  struct Case {
    int sample;
    const char* link;
    bool found;
  };
  const Case cases[] = {
      {0, "abc", true}, {10, "a.jpg", true},    {5, "ab", false},
      {5, "", false},   {11, "pic.jpg", false},  // past LastSample
  };
  for (const Case& c : cases) {
    // Clears the link of the case before; otherwise the "abc" at sample 0 would make the later
    // cases find a picture too.
    recording_->Snapshot.fill(QString());
    recording_->Snapshot[c.sample] = QString::fromLatin1(c.link);
    EXPECT_EQ(HasSnapshots(), c.found) << c.sample << " " << c.link;
  }

  recording_->Snapshot[3] = QStringLiteral("pic.jpg");
  // Sample 3 now has a long enough link, but with LastSample at -1 no sample belongs to the
  // recording.
  LastSample = -1;
  EXPECT_FALSE(HasSnapshots());
}

// With LastSample at 10 the inner samples are 1 to 9, so a value at sample 0 or 10 does not make a
// channel present.
TEST_F(RecordingQueriesTest, ChannelsCountOnlyInnerSamples) {
  // Power: any inner sample above 0.
  struct PowerCase {
    int sample;
    double watts;
    bool found;
  };
  const PowerCase powerCases[] = {
      {0, 250.0, false}, {10, 250.0, false}, {1, 0.5, true}, {9, 100.0, true}, {5, -20.0, false},
  };
  for (const PowerCase& c : powerCases) {
    recording_->Power.fill(0.0);
    recording_->Power[c.sample] = c.watts;
    EXPECT_EQ(HasChannel(0), c.found) << c.sample << " " << c.watts;
  }

  // Cadence: more than five inner samples.
  struct CadenceCase {
    int from;
    int to;
    bool found;
  };
  const CadenceCase cadenceCases[] = {
      {1, 5, false},   // five samples
      {1, 6, true},    // six
      {0, 5, false},   // six, but sample 0 does not count
      {5, 10, false},  // six, but the last sample does not count
      {4, 9, true},
  };
  for (const CadenceCase& c : cadenceCases) {
    recording_->Cadence.fill(0);
    // The range includes both ends: 5 to 10 sets six samples, of which only 5 to 9 are inner ones,
    // while 4 to 9 gives six inner ones.
    for (int i = c.from; i <= c.to; ++i) recording_->Cadence[i] = 80;
    EXPECT_EQ(HasChannel(1), c.found) << c.from << ".." << c.to;
  }

  // Both series are filled so that only the unknown channel number can be the reason for false.
  recording_->Power.fill(300.0);
  recording_->Cadence.fill(90);
  EXPECT_FALSE(HasChannel(2));
}

TEST_F(RecordingQueriesTest, MarkerPositionsOnDistanceAndTimeAxis) {
  DecimalPointGuard comma(QLatin1Char(','));
  for (int i = 0; i <= 10; ++i) recording_->Distance[i] = i * 0.5;
  recording_->Comment[2] = QStringLiteral("Runde 1");
  recording_->Comment[5] = QStringLiteral("   ");
  recording_->Comment[7] = QStringLiteral("x");
  recording_->Comment[11] = QStringLiteral("beyond the end");

  QStringList list{QStringLiteral("stale")};
  Options.TimeAxis = false;
  // The result is the index of the last entry, so two markers give 1 and none gives -1. The
  // comment of blanks at sample 5 and the one past LastSample are not markers. Sample 7 lies at 7
  // * 0.5 = 3.5 km, written with the comma set above.
  EXPECT_EQ(ListMarkerPositions(list), 1);
  EXPECT_EQ(list, (QStringList{QStringLiteral("1"), QStringLiteral("3,5")}));

  Options.TimeAxis = true;
  // The same samples 2 and 7 are now given by their seconds, 20 and 70. The list is replaced and
  // not added to.
  EXPECT_EQ(ListMarkerPositions(list), 1);
  EXPECT_EQ(list, (QStringList{QStringLiteral("20"), QStringLiteral("70")}));

  recording_->Comment[2].clear();
  recording_->Comment[7].clear();
  // The blanks at sample 5 and the text at sample 11 are still there and still do not count.
  EXPECT_EQ(ListMarkerPositions(list), -1);
  EXPECT_TRUE(list.isEmpty());
}

// First and last are the first samples at or beyond the start and the end of the view, and
// beforeFirst is two samples before first, but not below 0. For 2.5 to 6.5 km that gives samples 3
// and 7, and 3 - 2 = 1. If no sample reaches the end, last is the last sample.
TEST_F(RecordingQueriesTest, SectionIndicesOfTheShownRange) {
  // Distances 0, 1, ... 10 km over samples 0..10.
  struct Case {
    double viewStart;
    double viewEnd;
    int first;
    int last;
    int beforeFirst;
  };
  const Case cases[] = {
      {0.0, 10.0, 0, 10, 0},
      {3.0, 7.0, 3, 7, 1},
      {2.5, 6.5, 3, 7, 1},
      {2.0, 4.0, 2, 4, 0},
      // First - 2 would be -1 and -2: kept at 0.
      {1.0, 5.0, 1, 5, 0},
      {0.0, 0.0, 0, 0, 0},
      // Nothing at or beyond the start: First stays 0.
      {20.0, 30.0, 0, 10, 0},
      // The end lies past the last sample.
      {8.0, 12.0, 8, 10, 6},
  };
  for (const Case& c : cases) {
    Options.ViewStart = c.viewStart;
    Options.ViewEnd = c.viewEnd;
    // No expected result is -9, so a value the query left unset would show.
    int first = -9, last = -9, beforeFirst = -9;
    EXPECT_TRUE(FindSectionIndices(first, last, beforeFirst));
    EXPECT_EQ(first, c.first) << c.viewStart << ".." << c.viewEnd;
    EXPECT_EQ(last, c.last) << c.viewStart << ".." << c.viewEnd;
    EXPECT_EQ(beforeFirst, c.beforeFirst) << c.viewStart << ".." << c.viewEnd;
  }
}

TEST_F(RecordingQueriesTest, SectionEndingAtTheRecordingEndTakesTheLastSample) {
  // The rider stood still at the end: samples 8..10 share the last distance.
  recording_->Distance[9] = 8.0;
  recording_->Distance[10] = 8.0;
  Options.ViewStart = 2.0;
  Options.ViewEnd = 8.0;
  int first = 0, last = 0, beforeFirst = 0;
  ASSERT_TRUE(FindSectionIndices(first, last, beforeFirst));
  // The view ends exactly at the recording's final distance, so the last sample counts and not
  // sample 8, the first to reach 8 km. The standstill thus stays in the section.
  EXPECT_EQ(last, 10);

  // Ending anywhere else, the first sample reaching the end counts.
  Options.ViewEnd = 7.5;
  ASSERT_TRUE(FindSectionIndices(first, last, beforeFirst));
  EXPECT_EQ(last, 8);
}

TEST_F(RecordingQueriesTest, SectionOfAnEmptyRecording) {
  LastSample = -1;
  Options.ViewStart = 0;
  Options.ViewEnd = 5;
  int first = 3, last = 3, beforeFirst = 3;
  // An empty recording still returns true, unlike a missing one, with all three indices at 0.
  EXPECT_TRUE(FindSectionIndices(first, last, beforeFirst));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(beforeFirst, 0);
}

TEST_F(RecordingQueriesTest, TrackIntoPainterSkipsLinesThatDoNotRead) {
  DecimalPointGuard comma(QLatin1Char(','));
  // The stored lines use a decimal point while the program's separator is a comma, so reading them
  // must not depend on that setting.
  GPSCoordList.SetLines({QStringLiteral("48.10000000;11.50000000;520"), QStringLiteral("48,2;eleven;530"),
                         QStringLiteral("47.90000000;11.70000000;480")});
  auto painter = std::make_unique<TGPSPoints>();
  LoadTrackIntoPaint(*painter);

  EXPECT_EQ(painter->PointCount, 2);
  float lat = 0, lon = 0;
  painter->GetPoint(0, lat, lon);
  EXPECT_FLOAT_EQ(lat, 48.1f);
  EXPECT_FLOAT_EQ(lon, 11.5f);
  // Point 1 comes from the third line: a skipped line leaves no gap in the numbering.
  painter->GetPoint(1, lat, lon);
  EXPECT_FLOAT_EQ(lat, 47.9f);
  EXPECT_FLOAT_EQ(lon, 11.7f);
  EXPECT_FLOAT_EQ(painter->MaxLat, 48.1f);
  EXPECT_FLOAT_EQ(painter->MinLat, 47.9f);
  EXPECT_FLOAT_EQ(painter->MaxLon, 11.7f);
  EXPECT_FLOAT_EQ(painter->MinLon, 11.5f);
  // The painter's points are not written back into the list.
  EXPECT_EQ(GPSCoordList.Count(), 3);
  // Loading must leave the separator as the caller had set it.
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

TEST_F(RecordingQueriesTest, TrackIntoPainterWidensExistingBounds) {
  GPSCoordList.SetLines({QStringLiteral("48.10000000;11.50000000;520")});
  auto painter = std::make_unique<TGPSPoints>();
  // The track's only point, 48.1 and 11.5, lies below the preset latitudes and within the
  // longitudes, so only MinLat may move.
  painter->MaxLat = 49.0f;
  painter->MinLat = 48.5f;
  painter->MaxLon = 12.0f;
  painter->MinLon = 11.0f;
  LoadTrackIntoPaint(*painter);
  EXPECT_FLOAT_EQ(painter->MaxLat, 49.0f);
  EXPECT_FLOAT_EQ(painter->MinLat, 48.1f);
  EXPECT_FLOAT_EQ(painter->MaxLon, 12.0f);
  EXPECT_FLOAT_EQ(painter->MinLon, 11.0f);
  EXPECT_EQ(painter->PointCount, 1);
}

TEST_F(RecordingQueriesTest, OriginalSourceTypeIsTheStoredKind) {
  for (quint8 kind : {quint8(0), quint8(9), quint8(17)}) {
    Options.DataSourceType = kind;
    EXPECT_EQ(OriginalSourceType(), kind);
  }
}
