/*
 * Checks that a ride can be turned round in place, so that its end becomes its start. Samples 0 to
 * the given last index are mirrored, marker distances are measured from the other end and the
 * coordinate lines change their order, while the times stay where they are. The helpers build the
 * same ride and track at every call, which lets a test compare a reversed ride with an untouched
 * one.
 */
#include "model/reverse_recording.h"
#include "model/track_points.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// 42.0 km in 85 samples 0.5 km and 60 s apart; every series carries values
// of its own per sample so that a mix-up between series shows.
constexpr int kLast = 84;

std::unique_ptr<TKVQType> Ride() {
  auto r = std::make_unique<TKVQType>();
  for (int k = 0; k <= kLast; ++k) {
    r->Distance[k] = 0.5 * k;
    r->Altitude[k] = 400 + k;
    r->Seconds[k] = 60 * k;
    r->TimeText[k] = QStringLiteral("T%1").arg(k);
    r->HeartRate[k] = uint16_t(100 + k);
    r->Temperature[k] = 10.0 + k / 10.0;
    r->Cadence[k] = uint16_t(60 + k);
    r->Speed[k] = 20.0 + k;
    r->Surface[k] = uint8_t(k % 5);
    r->Symbol[k] = uint16_t(k);
    r->Comment[k] = QStringLiteral("C%1").arg(k);
    r->Snapshot[k] = QStringLiteral("S%1.jpg").arg(k);
    r->Power[k] = 150.0 + k;
  }
  // Sample 83 moves to index 1 when reversed; a swap through an 8-bit value would turn 300 into
  // 44.
  r->Symbol[83] = 300;           // beyond a byte
  r->Altitude[kLast + 1] = 777;  // past the last sample: never touched
  r->Distance[kLast + 1] = 99;
  // Markers are counted from 1, so a count of 2 covers indices 1 and 2 and leaves index 3 alone.
  r->MarkerDistance[1] = 10.0;
  r->MarkerDistance[2] = 0.0;
  r->MarkerDistance[3] = 5.0;  // beyond MarkerCount
  r->MarkerText[1] = QStringLiteral("Gipfel");
  return r;
}

TrackPointList Coordinates() {
  TrackPointList list;
  list.SetLines({QStringLiteral("50;8;100"), QStringLiteral("51;9;200"), QStringLiteral("52;10;300")});
  return list;
}

}  // namespace

TEST(ReverseRecordingTest, ARideOf42KmSeenFromItsEnd) {
  auto ride = Ride();
  TrackPointList coordinates = Coordinates();
  ReverseRecording(*ride, kLast, 2, coordinates);

  // Each counted marker becomes the total less its old distance: 42 - 10 = 32, and the one at 0 km
  // moves to 42. Markers keep their index, so the text stays with its distance.
  EXPECT_DOUBLE_EQ(ride->MarkerDistance[1], 32.0);
  EXPECT_DOUBLE_EQ(ride->MarkerDistance[2], 42.0);
  EXPECT_DOUBLE_EQ(ride->MarkerDistance[3], 5.0);
  EXPECT_EQ(ride->MarkerText[1], QStringLiteral("Gipfel"));

  // The sample at 41.5 km is now the one at 0.5 km, with its altitude and
  // its 16-bit symbol.
  EXPECT_DOUBLE_EQ(ride->Distance[1], 0.5);
  // Sample 83 had the altitude 400 + 83 = 483, and its distance of 41.5 km becomes 42 - 41.5 =
  // 0.5.
  EXPECT_EQ(ride->Altitude[1], 483);
  EXPECT_EQ(ride->Symbol[1], 300);
  EXPECT_DOUBLE_EQ(ride->Distance[0], 0.0);
  EXPECT_DOUBLE_EQ(ride->Distance[kLast], 42.0);

  EXPECT_EQ(coordinates.Lines(),
            QStringList({QStringLiteral("52;10;300"), QStringLiteral("51;9;200"), QStringLiteral("50;8;100")}));
}

TEST(ReverseRecordingTest, EverySeriesButTheTimesIsMirrored) {
  const auto before = Ride();
  auto ride = Ride();
  TrackPointList none;
  // No markers and an empty coordinate list are valid input, and the samples are mirrored all the
  // same.
  ReverseRecording(*ride, kLast, 0, none);
  EXPECT_EQ(none.Count(), 0);

  for (int i = 0; i <= kLast; ++i) {
    const int j = kLast - i;
    SCOPED_TRACE(i);
    // Distances are mirrored and also subtracted from the total; swapping them alone would make
    // them fall from 42 to 0.
    EXPECT_NEAR(ride->Distance[i], 42.0 - before->Distance[j], 1e-9);
    EXPECT_EQ(ride->Altitude[i], before->Altitude[j]);
    EXPECT_EQ(ride->HeartRate[i], before->HeartRate[j]);
    EXPECT_DOUBLE_EQ(ride->Temperature[i], before->Temperature[j]);
    EXPECT_DOUBLE_EQ(ride->Speed[i], before->Speed[j]);
    EXPECT_EQ(ride->Symbol[i], before->Symbol[j]);
    EXPECT_EQ(ride->Surface[i], before->Surface[j]);
    EXPECT_EQ(ride->Comment[i], before->Comment[j]);
    EXPECT_EQ(ride->Cadence[i], before->Cadence[j]);
    EXPECT_EQ(ride->Snapshot[i], before->Snapshot[j]);
    EXPECT_DOUBLE_EQ(ride->Power[i], before->Power[j]);
    // The clock keeps running forward from the new start.
    EXPECT_EQ(ride->Seconds[i], before->Seconds[i]);
    EXPECT_EQ(ride->TimeText[i], before->TimeText[i]);
  }
  EXPECT_EQ(ride->Altitude[kLast + 1], 777);
  EXPECT_DOUBLE_EQ(ride->Distance[kLast + 1], 99.0);
}

TEST(ReverseRecordingTest, TwiceReversedIsTheRideAgain) {
  const auto before = Ride();
  auto ride = Ride();
  TrackPointList coordinates = Coordinates();
  ReverseRecording(*ride, kLast, 2, coordinates);
  // The second pass undoes the first, for instance 10 km to 32 km and back to 10 km for the first
  // marker.
  ReverseRecording(*ride, kLast, 2, coordinates);

  EXPECT_EQ(coordinates.Lines(), Coordinates().Lines());
  EXPECT_NEAR(ride->MarkerDistance[1], 10.0, 1e-9);
  for (int k = 0; k <= kLast; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(ride->Distance[k], before->Distance[k], 1e-9);
    EXPECT_EQ(ride->Altitude[k], before->Altitude[k]);
    EXPECT_EQ(ride->Symbol[k], before->Symbol[k]);
    EXPECT_EQ(ride->Comment[k], before->Comment[k]);
    EXPECT_EQ(ride->Seconds[k], before->Seconds[k]);
  }
}

TEST(ReverseRecordingTest, NoSampleChangesNothing) {
  auto ride = Ride();
  TrackPointList coordinates = Coordinates();
  // A last index of -1 means no samples; markers and coordinates then stay as they are too,
  // although two markers and three lines are passed.
  ReverseRecording(*ride, -1, 2, coordinates);
  EXPECT_DOUBLE_EQ(ride->MarkerDistance[1], 10.0);
  EXPECT_DOUBLE_EQ(ride->Distance[1], 0.5);
  EXPECT_EQ(coordinates.Line(0), QStringLiteral("50;8;100"));
}
