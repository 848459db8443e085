// The point editor's table as it opens, the take-over into the recording,
// the recount of the totals and the restore of the opening state.

#include "analysis/pointeditor/take_over.h"

#include "analysis/pointeditor/point_operations.h"
#include "model/import_finisher.h"
#include "point_editor_test.h"
#include "render/axis_texts.h"
#include "render/gdi_compat.h"
#include "render/render_context.h"

#include <gtest/gtest.h>

namespace {

using TakeOverTest = PointEditorTest;

// Sample i stands in row i + 1, below the header in row 0. The slope is the climb from the sample
// before: 10 m over 500 m gives "2,0", and -20 m over 750 m gives "-2,7".
TEST_F(TakeOverTest, FillsOneRowPerSample) {
  Load({0.0, 0.5, 1.25}, {100, 110, 90});
  Recording->Speed[1] = 12.5;
  Recording->HeartRate[1] = 131;
  Recording->Surface[1] = 2;
  Recording->Symbol[1] = 300;
  Recording->Comment[1] = QStringLiteral("Brücke");
  Recording->Snapshot[1] = QStringLiteral("/bilder/a.jpg");
  const PointEditorState state = Open();

  ASSERT_EQ(state.Table.LastRow(), 3);
  // The texts stand in the order of the column constants, because the loop below uses the column
  // number as index.
  const QStringList row2 = {"2", "2,0", "131", "12,50", "0,50", "110", "2", "300", "/bilder/a.jpg", "Brücke"};
  for (int column = 0; column < kPointColumnCount; ++column)
    EXPECT_EQ(state.Table.Cell(2, column), row2[column]) << column;
  EXPECT_EQ(state.Table.Cell(1, ColSlope), QStringLiteral("0,0"));
  EXPECT_EQ(state.Table.Cell(3, ColSlope), QStringLiteral("-2,7"));
  EXPECT_EQ(state.Table.Cell(1, ColSurface), QStringLiteral("-"));
  EXPECT_EQ(state.Table.Cell(1, ColSymbol), QStringLiteral("-"));
  EXPECT_EQ(state.Table.Cell(0, ColAltitude), QStringLiteral("Höhe"));
  // The pre-fill values come from the last sample.
  EXPECT_EQ(state.LastKm, 1.25);
  EXPECT_EQ(state.LastAltitude, 90);
  EXPECT_EQ(state.CopyLastSample, 2);
  EXPECT_TRUE(state.SnapshotRowsPresent);
  EXPECT_FALSE(state.Modified);
}

// Opening creates a sample so that there is a row to type into. LastSample therefore becomes 1 at
// once, while InitialLastSample keeps the 0 that cancelling needs to go back to.
TEST_F(TakeOverTest, AnEmptyRecordingOpensWithOneRowThatCancellingTakesBack) {
  Options.RecordingLoaded = false;
  Options.DataMode = 6;
  const PointEditorState state = Open();
  ASSERT_EQ(state.Table.LastRow(), 1);
  EXPECT_EQ(state.Table.Cell(1, ColNumber), QStringLiteral("1"));
  EXPECT_EQ(state.Table.Cell(1, ColSpeed), QStringLiteral("0"));
  EXPECT_EQ(state.Table.Cell(1, ColAltitude), QStringLiteral("0"));
  EXPECT_EQ(LastSample, 1);
  EXPECT_EQ(state.InitialLastSample, 0);
  EXPECT_TRUE(state.Modified);  // typed data counts as modified from the start
}

TEST_F(TakeOverTest, StartsOnTheFirstRowBeyondTheEditorPosition) {
  Load({0.0, 10.0, 12.3, 12.4, 15.0}, {0, 0, 0, 0, 0});
  const struct {
    double position;
    // At 12.3 the sample with exactly this km does not count, and the next one at 12.4 gives row
    // 4. Row 0 means no start row: for position 0 and for a position behind the last sample. With
    // the time axis the position is not compared with the km, so 20.0 finds row 3 although the km
    // end at 15.0.
    bool timeAxis;
    int row;
  } cases[] = {{12.3, false, 4}, {0.0, false, 0}, {99.0, false, 0}, {20.0, true, 3}, {21.0, true, 4}};
  for (const auto& c : cases) {
    Options.EditorPosition = c.position;
    Options.TimeAxis = c.timeAxis;
    // The start row is worked out on opening, so each case opens the editor anew.
    EXPECT_EQ(Open().StartRow, c.row) << c.position << " " << c.timeAxis;
  }
}

// Follows edited cells into the recording and the import buffer; row n goes to index n - 1.
// Distances may not fall, so 1.234 carries on into both rows below. An empty altitude and an
// unreadable surface become 0.
TEST_F(TakeOverTest, TakesTheTableIntoRecordingAndImportBuffer) {
  Load({0.0, 1.0, 2.0, 3.0}, {100, 110, 120, 130});
  RecordingInfo->MaxSpeed = 50;
  PointEditorState state = Open();
  PointTable& t = state.Table;
  t.SetCell(2, ColKm, QStringLiteral("1,234"));
  t.SetCell(3, ColKm, QStringLiteral("0,5"));  // below the row above: takes its km
  t.SetCell(4, ColKm, QString());              // empty: 0, then the row above's
  t.SetCell(2, ColSpeed, QStringLiteral("61,5"));
  t.SetCell(2, ColAltitude, QStringLiteral(""));
  t.SetCell(3, ColAltitude, QStringLiteral("-12"));
  // Above 255, so a value squeezed through a single byte would show; the symbol 1042 does the
  // same.
  t.SetCell(2, ColHeartRate, QStringLiteral("300"));
  t.SetCell(2, ColSurface, QStringLiteral("3"));
  t.SetCell(3, ColSurface, QStringLiteral("x"));
  t.SetCell(2, ColSymbol, QStringLiteral("1042"));
  t.SetCell(2, ColComment, QStringLiteral("Pass"));
  t.SetCell(2, ColSnapshot, QStringLiteral("b.jpg"));

  // 0 means success. Otherwise the result is the number of the table row that was refused.
  EXPECT_EQ(TakeOverPoints(state), 0);
  const TKVQType& r = *Recording;
  EXPECT_DOUBLE_EQ(r.Distance[1], 1.234);
  EXPECT_DOUBLE_EQ(r.Distance[2], 1.234);
  EXPECT_DOUBLE_EQ(r.Distance[3], 1.234);
  EXPECT_EQ(r.Speed[1], 61.5);
  EXPECT_EQ(r.Altitude[1], 0);
  EXPECT_EQ(r.Altitude[2], -12);
  EXPECT_EQ(r.HeartRate[1], 300);
  EXPECT_EQ(r.Surface[1], 3);
  EXPECT_EQ(r.Surface[2], 0);
  EXPECT_EQ(r.Symbol[1], 1042);
  EXPECT_EQ(r.Comment[1], QStringLiteral("Pass"));
  EXPECT_EQ(r.Snapshot[1], QStringLiteral("b.jpg"));
  for (int j = 0; j <= 3; ++j) {
    EXPECT_EQ(ImportBuffer->Distance[j], r.Distance[j]) << j;
    EXPECT_EQ(ImportBuffer->Altitude[j], r.Altitude[j]) << j;
    EXPECT_EQ(ImportBuffer->Speed[j], r.Speed[j]) << j;
    EXPECT_EQ(ImportBuffer->HeartRate[j], r.HeartRate[j]) << j;
  }
  EXPECT_EQ(ImportBuffer->Comment[1], QStringLiteral("Pass"));
  EXPECT_EQ(ImportLastSample, 3);
  // The typed speed of 61.5 exceeds the old maximum of 50, which has to rise with it.
  EXPECT_EQ(RecordingInfo->MaxSpeed, 61.5);
  EXPECT_TRUE(Options.Modified);
  EXPECT_TRUE(main.calls.contains(QStringLiteral("ShowProfileStatistics")));
}

// All altitudes must be checked before the first write. The faulty cell is in the last row and the
// valid edits are in the first, so a row-by-row take-over would already have changed sample 0 when
// it reached the error.
TEST_F(TakeOverTest, AnAltitudeThatIsNoWholeNumberStopsBeforeAnythingIsWritten) {
  Load({0.0, 1.0, 2.0}, {100, 110, 120});
  PointEditorState state = Open();
  state.Table.SetCell(1, ColAltitude, QStringLiteral("555"));
  state.Table.SetCell(1, ColKm, QStringLiteral("0,5"));
  state.Table.SetCell(3, ColAltitude, QStringLiteral("1,5"));

  EXPECT_EQ(TakeOverPoints(state), 3);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Zeile 3"))) << dialogs.messages[0].text.toStdString();
  EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("\"1,5\"")));
  EXPECT_EQ(Recording->Altitude[0], 100);
  EXPECT_EQ(Recording->Distance[0], 0.0);
  EXPECT_FALSE(Options.Modified);
}

TEST_F(TakeOverTest, HeartRatesAreCountedAnewWithRecountZones) {
  for (const bool recount : {true, false}) {
    // Loaded again for each pass, because the take-over of the first one has written into the
    // recording.
    Load({0.0, 1.0, 2.0}, {0, 0, 0});
    RecordingInfo->AvgHeartRate = 99;
    RecordingInfo->PeakHeartRate = 180;
    RecordingInfo->MaxHeartRate = 200;
    Options.RecountZones = recount;
    PointEditorState state = Open();
    state.Table.SetCell(1, ColHeartRate, QStringLiteral("100"));
    state.Table.SetCell(2, ColHeartRate, QStringLiteral("0"));
    state.Table.SetCell(3, ColHeartRate, QStringLiteral("140"));
    TakeOverPoints(state);
    // Zeros count as not measured and stay out of the mean: (100 + 140) / 2 = 120, whereas
    // dividing by all three samples would give 80.
    EXPECT_EQ(RecordingInfo->AvgHeartRate, recount ? 120 : 99) << recount;
    // The recount can also lower the peak, from 180 to 140.
    EXPECT_EQ(RecordingInfo->PeakHeartRate, recount ? 140 : 180) << recount;
  }
}

// In data mode 6 the typed heart rate reaches only the import buffer; the recording keeps 0 and
// the marker for a missing temperature.
TEST_F(TakeOverTest, TypedDataKeepsNoTemperatureAndNoHeartRateInTheRecording) {
  Load({0.0, 1.0}, {0, 0});
  Options.DataMode = 6;
  PointEditorState state = Open();
  state.Table.SetCell(2, ColHeartRate, QStringLiteral("120"));
  TakeOverPoints(state);
  EXPECT_EQ(Recording->HeartRate[1], 0);
  EXPECT_EQ(ImportBuffer->HeartRate[1], 120);
  EXPECT_EQ(Recording->Temperature[1], NoTemperature);
}

TEST_F(TakeOverTest, AKmCalibrationMovesTheViewStartAndUnzooms) {
  Load({5.0, 6.0}, {0, 0});
  Options.TimeAxis = true;
  Options.Zoomed = true;
  PointEditorState state = Open();
  state.KmCalibrated = true;
  state.Table.SetCell(1, ColKm, QStringLiteral("7,5"));
  state.Table.SetCell(2, ColKm, QStringLiteral("8,5"));
  // Calls logged while loading and opening must not count, since the whole list is compared below,
  // order included.
  main.calls.clear();
  TakeOverPoints(state);
  // The view start follows the first sample's new km, 7.5 instead of 5.0.
  EXPECT_EQ(Options.ViewStart, 7.5);
  EXPECT_EQ(main.calls, (QStringList{"SwitchToTimeAxis", "Unzoom", "ShowProfileStatistics"}));
}

TEST_F(TakeOverTest, TheRestoreBringsBackEverySeriesExactly) {
  Load({0.0, 1.5, 3.0}, {100, 200, 300});
  for (int i = 0; i <= 2; ++i) {
    Recording->Speed[i] = 10.25 + i;
    Recording->Symbol[i] = static_cast<uint16_t>(41 + i * 129);     // 41, 170, 299
    Recording->HeartRate[i] = static_cast<uint16_t>(150 + i * 75);  // up to 300
    Recording->Surface[i] = static_cast<uint8_t>(i + 1);
    Recording->Comment[i] = QStringLiteral("K%1").arg(i);
    Recording->Snapshot[i] = QStringLiteral("/s/%1.jpg").arg(i);
  }
  // Replaces the 299 from the loop with the value that the checks further down expect. It too
  // needs more than one byte.
  Recording->Symbol[2] = 300;
  // A full copy, not a reference: the take-over and the deletion below change the recording
  // itself.
  const TKVQType before = *Recording;
  PointEditorState state = Open();
  // Fills every column from the heart rate on with the same value, so that each of these series
  // differs from its saved state and a forgotten one shows up after the restore.
  for (int row = 1; row <= 3; ++row)
    for (int column = ColHeartRate; column < kPointColumnCount; ++column)
      state.Table.SetCell(row, column, QStringLiteral("7"));
  ASSERT_EQ(TakeOverPoints(state), 0);
  ASSERT_EQ(Recording->Symbol[2], 7);
  // Shortens the recording too, so the restore has to bring back the sample count as well as the
  // values.
  DeleteRows(state, 2, 2);

  ASSERT_TRUE(RestoreOriginalState(state));
  EXPECT_EQ(LastSample, 2);
  for (int i = 0; i <= 2; ++i) {
    EXPECT_EQ(Recording->Distance[i], before.Distance[i]) << i;
    EXPECT_EQ(Recording->Speed[i], before.Speed[i]) << i;
    EXPECT_EQ(Recording->Altitude[i], before.Altitude[i]) << i;
    EXPECT_EQ(Recording->Symbol[i], before.Symbol[i]) << i;
    EXPECT_EQ(Recording->HeartRate[i], before.HeartRate[i]) << i;
    EXPECT_EQ(Recording->Surface[i], before.Surface[i]) << i;
    EXPECT_EQ(Recording->Comment[i], before.Comment[i]) << i;
    EXPECT_EQ(Recording->Snapshot[i], before.Snapshot[i]) << i;
  }
  // The table shows the restored samples again, one row each, and a later
  // take-over keeps them.
  ASSERT_EQ(state.Table.LastRow(), 3);
  EXPECT_EQ(state.Table.Cell(3, ColSymbol), QStringLiteral("300"));
  EXPECT_EQ(state.Table.Cell(3, ColHeartRate), QStringLiteral("300"));
  // Were the table still showing the old cells, this take-over would write the sevens back over
  // the restored samples.
  ASSERT_EQ(TakeOverPoints(state), 0);
  EXPECT_EQ(Recording->Symbol[2], 300);
  EXPECT_EQ(Recording->HeartRate[2], 300);
  EXPECT_EQ(Recording->Snapshot[1], QStringLiteral("/s/1.jpg"));
}

// The editor opened without a recording, so there is no opening state to return to. A recording
// that counts as loaded only afterwards must not be overwritten from it.
TEST_F(TakeOverTest, TheRestoreNeedsTheRecordingTheEditorOpenedOn) {
  Options.RecordingLoaded = false;
  PointEditorState state = Open();
  Options.RecordingLoaded = true;
  EXPECT_FALSE(RestoreOriginalState(state));
}

// Samples 0..5, each with its own track point (latitude 50.k) and comment.
class TrackPointTest : public PointEditorTest {
 protected:
  // Latitude, altitude and comment are all derived from the sample number, so any line or comment
  // found later tells which sample it came from.
  void LoadTrack(int samples) {
    std::vector<double> kms;
    std::vector<int> altitudes;
    for (int i = 0; i < samples; ++i) {
      kms.push_back(i);
      altitudes.push_back(100 + i);
      GPSCoordList.Append(50.0 + i / 10.0, 8.0, 100 + i);
    }
    Load(kms, altitudes);
    for (int i = 0; i < samples; ++i) Recording->Comment[i] = QStringLiteral("s%1").arg(i);
  }
  // Uses the same arithmetic as the loading above and the list's own formatter, so the lines can
  // be compared as exact text.
  static QString LineOf(int sample) { return TrackPointList::FormatLine(50.0 + sample / 10.0, 8.0, 100 + sample); }
};

TEST_F(TrackPointTest, EverySampleKeepsItsOwnPositionThroughDeleteAndInsert) {
  LoadTrack(6);
  PointEditorState state = Open();
  dialogs.answers.enqueue(DialogAnswer::No);
  ASSERT_TRUE(DeleteRows(state, 2, 2));  // sample 1 goes
  // After the deletion rows 1 to 5 hold the samples 0, 2, 3, 4, 5. The new row 5 pushes sample 5
  // down to row 6.
  ASSERT_TRUE(InsertRowAt(state, 5));    // before the former sample 5
  ASSERT_EQ(TakeOverPoints(state), 0);

  ASSERT_EQ(LastSample, 5);
  ASSERT_EQ(GPSCoordList.Count(), 6);
  const int expected[] = {0, 2, 3, 4, 4, 5};  // the inserted point copies the one before
  for (int i = 0; i <= LastSample; ++i) {
    EXPECT_EQ(GPSCoordList.Line(i), LineOf(expected[i])) << i;
    // An empty comment is passed over, as the inserted row need not carry one. A comment that is
    // there must belong to the same sample as the track point.
    if (!Recording->Comment[i].isEmpty()) {
      EXPECT_EQ(Recording->Comment[i], QStringLiteral("s%1").arg(expected[i])) << i;
    }
  }
}

// The track list may be longer than the recording. The deletion must go by the sample's index, 3,
// and not simply drop the last line of the list.
TEST_F(TrackPointTest, DeletingTheLastSampleRemovesExactlyItsLine) {
  LoadTrack(4);
  GPSCoordList.AppendLine(QStringLiteral("1.0;2.0;3"));  // a line beyond the samples stays
  PointEditorState state = Open();
  dialogs.answers.enqueue(DialogAnswer::No);
  ASSERT_TRUE(DeleteRows(state, 4, 4));
  ASSERT_EQ(TakeOverPoints(state), 0);
  EXPECT_EQ(GPSCoordList.Lines(), (QStringList{LineOf(0), LineOf(1), LineOf(2), QStringLiteral("1.0;2.0;3")}));
}

// ---- HMCheck -------------------------------------------------------------------------

TEST_F(TakeOverTest, TheClimbThresholdFollowsTheSourceType) {
  // With filter 1 the thresholds are 11, 0, 0, 3 and 1, and a step counts only when it is greater.
  // At 0 the climb is 1 + 2 m, at 1 it is 3 m in one go from 100 to 103, so both give 3. At 3 even
  // 103 is not above 100 + 3, and nothing counts.
  const struct {
    int sourceType;
    bool barometric;
    int ascent, descent;
  } cases[] = {
      {0, false, 0, 0},   // 11 × filter: nothing counts
      {17, false, 3, 3},  // filter - 1 = 0
      {9, true, 3, 3},    // barometric: filter - 1
      {9, false, 0, 0},   // filter + 2
      {11, false, 3, 3},  // the filter itself: 101 is not above 100 + 1, 103 is
  };
  for (const auto& c : cases) {
    Load({0, 1, 2, 3}, {100, 101, 103, 100});
    Options.HillFilter = 1;
    Options.RecalculateAscent = true;
    Options.DataSourceType = static_cast<quint8>(c.sourceType);
    Options.AltitudeOptions = c.barometric ? 1 : 0;
    HMCheck(true);
    EXPECT_EQ(RecordingInfo->Ascent, c.ascent) << c.sourceType;
    EXPECT_EQ(RecordingInfo->Descent, c.descent) << c.sourceType;
    EXPECT_EQ(RecordingInfo->MaxAltitude, 103);
    EXPECT_EQ(RecordingInfo->MinAltitude, 100);
    // The check also sets the end of the view to the last sample's km.
    EXPECT_EQ(Options.ViewEnd, 3.0);
  }
}

// The duration is km / 20 in hours, so 30 km take an hour and a half. It is rounded more coarsely
// than to the minute: 9.6 km would be 28.8 minutes and give 30, not 29.
TEST_F(TakeOverTest, TypedProfilesLastAtTwentyKmAnHour) {
  const struct {
    double km;
    const char* duration;
  } cases[] = {{30.0, "01:30:00"}, {40.0, "02:00:00"}, {9.6, "00:30:00"}};
  for (const auto& c : cases) {
    Load({0, c.km, c.km}, {0, 0, 0});
    Options.DataMode = 6;
    Options.ManualEntry = true;
    HMCheck(false);
    EXPECT_EQ(RecordingInfo->Distance, c.km);
    EXPECT_EQ(RecordingInfo->Duration, QLatin1String(c.duration)) << c.km;
    EXPECT_EQ(RecordingInfo->MovingTime, QLatin1String(c.duration));
  }
}

TEST_F(TakeOverTest, ASingleSampleNeverReadsBeforeTheFirst) {
  Load({4.0}, {250});
  Recording->Distance[MaxSamples] = 99;  // would show if an index ran below 0 and wrapped
  Options.ManualEntry = true;
  HMCheck(true);
  // The single sample stands at km 4.0, yet no distance has been covered. This holds with and
  // without manual entry.
  EXPECT_EQ(RecordingInfo->Distance, 0.0);
  Options.ManualEntry = false;
  HMCheck(true);
  EXPECT_EQ(RecordingInfo->Distance, 0.0);
  EXPECT_EQ(RecordingInfo->MaxAltitude, 250);
}

}  // namespace

namespace {

// The numbers the chart writes under its distance axis, as drawn for the
// view Options hold now (whole kilometres, no section mode).
QStringList DistanceAxisNumbers() {
  // Draws into an image nobody looks at; the log attached to the canvas collects the written
  // texts, so the numbers can be checked without comparing pixels.
  QImage image = NewChartImage(800, 550);
  TextLog log;
  GdiCanvas canvas(image, &log);
  RenderContext context;
  bool toggle = false;
  int lastX = 0;
  int barStart = 0;
  DrawDistanceAxis(context, canvas, Qt::black, Qt::blue, Qt::red, Qt::white, Qt::white, 450, 449, true, toggle, lastX,
                   barStart);
  return log.Texts();
}

}  // namespace

// The cells show km and speed with two decimals; a take-over that leaves a
// cell as it was keeps the sample's own value, so that a ride of a little
// more than 18 km still reaches its 18th kilometre on the chart's axis. A
// cell the user typed anew takes the typed number.
TEST_F(TakeOverTest, AnUntouchedKmOrSpeedKeepsItsFullValueAndTheAxisItsLastNumber) {
  Options.XScale = 1;
  Options.SectionLength = 1;
  Options.KmScaleBar = false;
  Options.ChartHeight = 550;
  Options.BottomMargin = 80;
  // 18 km at 38 pixels take 684 pixels, so the last number still has room in the image 800 pixels
  // wide.
  Options.PixelsPerKm = 38;
  const struct {
    const char* what;
    const char* typedKm;  // for the last row; nullptr: left as it was
    double km;
    bool eighteenShown;
  } cases[] = {
      {"a comment edited", nullptr, 18.0034, true},
      {"the last km typed longer", "18,01", 18.01, true},
      {"the last km typed shorter", "17,99", 17.99, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Load({0.0, 9.123456, 18.0034}, {100, 150, 120});
    // More decimals than the cell shows: "23,46" read back would give 23.46. The km of 9.123456
    // above works the same way.
    Recording->Speed[1] = 23.4567;
    Options.ViewStart = 0;
    Options.ViewEnd = 18.0034;
    // The number must be there before the edit. Only then does its absence after typing 17,99 say
    // something about the take-over.
    ASSERT_TRUE(DistanceAxisNumbers().contains(QStringLiteral("18")));
    PointEditorState state = Open();
    state.Table.SetCell(2, ColComment, QStringLiteral("Brücke"));
    if (c.typedKm) state.Table.SetCell(3, ColKm, QString::fromLatin1(c.typedKm));

    ASSERT_EQ(TakeOverPoints(state), 0);
    EXPECT_EQ(Recording->Distance[1], 9.123456);
    EXPECT_EQ(Recording->Speed[1], 23.4567);
    EXPECT_EQ(ImportBuffer->Distance[1], 9.123456);
    EXPECT_EQ(Recording->Distance[2], c.km);
    // The view end follows the last km. The axis is drawn from it, which is why the 18 disappears
    // at 17.99.
    EXPECT_EQ(Options.ViewEnd, c.km);
    EXPECT_EQ(DistanceAxisNumbers().contains(QStringLiteral("18")), c.eighteenShown);

    // A second take-over leaves the values as the first one wrote them.
    state.Table.SetCell(2, ColComment, QStringLiteral("Pass"));
    // The first take-over must leave the state able to recognise untouched cells again; otherwise
    // 9.123456 would shrink to 9.12 only now.
    ASSERT_EQ(TakeOverPoints(state), 0);
    EXPECT_EQ(Recording->Distance[1], 9.123456);
    EXPECT_EQ(Recording->Distance[2], c.km);
  }
}

// Rows that an inserted row moved down keep the full values of the samples
// they came from; the inserted row takes its km from between its
// neighbours.
TEST_F(TakeOverTest, RowsBelowAnInsertedRowKeepTheirOwnFullValues) {
  // Every km has more decimals than its cell. After the insertion row 3 shows the km of the former
  // sample 1, so a full value looked up by the current row number would belong to the wrong
  // sample.
  Load({0.0, 1.23456, 2.34567, 3.45678}, {100, 110, 120, 130});
  PointEditorState state = Open();
  ASSERT_TRUE(InsertRowAt(state, 2));
  // The insertion raises the sample count at once and does not wait for the take-over.
  ASSERT_EQ(LastSample, 4);
  ASSERT_EQ(TakeOverPoints(state), 0);
  EXPECT_EQ(Recording->Distance[0], 0.0);
  // Only the bounds are checked: the new km must lie strictly between the neighbours 0.0 and
  // 1.23456.
  EXPECT_GT(Recording->Distance[1], 0.0);
  EXPECT_LT(Recording->Distance[1], 1.23456);
  EXPECT_EQ(Recording->Distance[2], 1.23456);
  EXPECT_EQ(Recording->Distance[3], 2.34567);
  EXPECT_EQ(Recording->Distance[4], 3.45678);
}
