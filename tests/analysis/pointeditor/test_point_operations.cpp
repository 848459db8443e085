// The point editor's editing operations on its table: row completion,
// appending, inserting, deleting, comment tools, searches and jumps.

#include "analysis/pointeditor/point_operations.h"

#include "point_editor_test.h"

#include <gtest/gtest.h>

namespace {

using PointOperationsTest = PointEditorTest;

// The km of row 5 is held against both neighbours. Its 3 lies below the 7 of row 4, so it becomes
// 7 + 1 = 8,00. Row 6 then sets the upper limit: empty sets none, 9 leaves the 8,00, and 7,5 is
// smaller, so row 5 takes that text as it stands.
TEST_F(PointOperationsTest, CompletingARowKeepsTheKmBetweenItsNeighbours) {
  const struct {
    const char* below;  // km text of row 6
    const char* result;
  } cases[] = {{"", "8,00"}, {"7,5", "7,5"}, {"9", "8,00"}};
  for (const auto& c : cases) {
    LoadAltitudes({0, 0, 0, 0, 0, 0});
    PointEditorState state = Open();
    state.Table.SetCell(4, ColKm, QStringLiteral("7"));
    state.Table.SetCell(5, ColKm, QStringLiteral("3"));
    state.Table.SetCell(6, ColKm, QLatin1String(c.below));
    CompleteRow(state, 5);
    EXPECT_EQ(state.Table.Cell(5, ColKm), QLatin1String(c.result)) << c.below;
    // LastKm keeps the value from before the limit of row 6, so with 7,5 it differs from the cell.
    EXPECT_EQ(state.LastKm, 8.0) << c.below;
  }
}

TEST_F(PointOperationsTest, CompletingARowTakesAKmAboveTheNextRowsBack) {
  LoadAltitudes({0, 0, 0});
  PointEditorState state = Open();
  state.Table.SetCell(1, ColKm, QStringLiteral("1"));
  state.Table.SetCell(2, ColKm, QStringLiteral("5"));
  state.Table.SetCell(3, ColKm, QStringLiteral("4,5"));
  // The 5 already lies above row 1, so no kilometre is added; only row 3 pulls it back.
  CompleteRow(state, 2);
  EXPECT_EQ(state.Table.Cell(2, ColKm), QStringLiteral("4,5"));
  EXPECT_EQ(state.LastKm, 5.0);
}

TEST_F(PointOperationsTest, CompletingFillsEmptyCellsFromTheRowAbove) {
  LoadAltitudes({0, 0, 0});
  PointEditorState state = Open();
  PointTable& t = state.Table;
  for (int column : {ColHeartRate, ColSpeed, ColKm, ColAltitude}) {
    t.SetCell(1, column, QString());
    t.SetCell(2, column, QString());
  }
  // Row 1 has no row above to copy from, so its empty cells become a plain 0, not 0,00.
  CompleteRow(state, 1);
  EXPECT_EQ(t.Cell(1, ColKm), QStringLiteral("0"));
  EXPECT_EQ(t.Cell(1, ColAltitude), QStringLiteral("0"));
  EXPECT_EQ(t.Cell(1, ColHeartRate), QStringLiteral("0"));
  EXPECT_EQ(t.Cell(1, ColSpeed), QStringLiteral("0"));
  // Written after row 1 was completed, so row 2 has to read the cells above it. The texts are
  // copied unchanged, and the Last values take them as numbers, 17,5 as 17.5.
  t.SetCell(1, ColAltitude, QStringLiteral("740"));
  t.SetCell(1, ColHeartRate, QStringLiteral("123"));
  t.SetCell(1, ColSpeed, QStringLiteral("17,5"));
  CompleteRow(state, 2);
  EXPECT_EQ(t.Cell(2, ColAltitude), QStringLiteral("740"));
  EXPECT_EQ(t.Cell(2, ColHeartRate), QStringLiteral("123"));
  EXPECT_EQ(t.Cell(2, ColSpeed), QStringLiteral("17,5"));
  EXPECT_EQ(state.LastAltitude, 740);
  EXPECT_EQ(state.LastHeartRate, 123);
  EXPECT_EQ(state.LastSpeed, 17.5);
}

TEST_F(PointOperationsTest, TheFirstRowKeepsAStartBeyondZero) {
  Load({12.5, 13.0}, {0, 0});
  PointEditorState state = Open();
  // With no row above, the km of row 1 is neither reset to 0 nor raised.
  CompleteRow(state, 1);
  EXPECT_EQ(state.Table.Cell(1, ColKm), QStringLiteral("12,50"));
  EXPECT_EQ(state.LastKm, 12.5);
}

TEST_F(PointOperationsTest, AppendedRowsArePrefilledAndCounted) {
  LoadAltitudes({500, 510});
  PointEditorState state = Open();
  // A new row is filled from the Last values, not from the cells above: it gets altitude 520
  // although row 2 holds 510. The km goes on by 1, from 2.5 to 3,50.
  state.LastKm = 2.5;
  state.LastAltitude = 520;
  state.LastSpeed = 18;
  state.LastHeartRate = 130;
  ASSERT_TRUE(AppendRow(state));
  EXPECT_EQ(LastSample, 2);
  EXPECT_TRUE(state.Modified);
  // The last column gets a single space, not an empty text.
  const QStringList row = {"3", "", "130", "18,00", "3,50", "520", "-", "-", "", " "};
  for (int column = 0; column < kPointColumnCount; ++column)
    EXPECT_EQ(state.Table.Cell(3, column), row[column]) << column;
}

TEST_F(PointOperationsTest, NoRowIsAddedPastTheSampleLimit) {
  LoadAltitudes({0, 0});
  PointEditorState state = Open();
  state.Table.SetRowCount(MaxSamples + 1);  // MaxSamples data rows
  LastSample = MaxSamples - 1;
  // At the limit both calls refuse and leave rows and LastSample alone, each with its own message.
  // One row fewer, and appending works again.
  EXPECT_FALSE(AppendRow(state));
  EXPECT_FALSE(InsertRowAt(state, 3));
  EXPECT_EQ(state.Table.LastRow(), MaxSamples);
  EXPECT_EQ(LastSample, MaxSamples - 1);
  ASSERT_EQ(dialogs.messages.size(), 2);
  EXPECT_EQ(dialogs.messages[0].text, RowLimitMessage());
  state.Table.SetRowCount(MaxSamples);
  EXPECT_TRUE(AppendRow(state));
}

TEST_F(PointOperationsTest, InsertingAddsAnEmptyRowThatCopiesThePositionBefore) {
  LoadAltitudes({1, 2, 3});
  GPSCoordList.Append(50.1, 8, 1);
  GPSCoordList.Append(50.2, 8, 2);
  GPSCoordList.Append(50.3, 8, 3);
  PointEditorState state = Open();
  // The new row 3 is empty but takes the track line of row 2, while the old row 3 moves down with
  // its own line.
  ASSERT_TRUE(InsertRowAt(state, 3));
  EXPECT_EQ(LastSample, 3);
  EXPECT_EQ(main.waves, QList<int>{17});
  for (int column = 0; column < kPointColumnCount; ++column) EXPECT_TRUE(state.Table.Cell(3, column).isEmpty());
  EXPECT_EQ(state.Table.TrackLine(3), GPSCoordList.Line(1));
  EXPECT_EQ(state.Table.TrackLine(4), GPSCoordList.Line(2));
  EXPECT_EQ(state.Table.Cell(4, ColNumber), QStringLiteral("3"));  // renumbered by the next deletion only
  // With no row before it, a new first row takes the line of the row that was first.
  ASSERT_TRUE(InsertRowAt(state, 1));
  EXPECT_EQ(state.Table.TrackLine(1), GPSCoordList.Line(0));
}

TEST_F(PointOperationsTest, DeletingARowClosesTheDistanceGap) {
  Load({0, 1, 2.5, 4}, {0, 0, 0, 0});
  PointEditorState state = Open();
  // Queued before the call, because DeleteRows asks its question while it runs.
  dialogs.answers.enqueue(DialogAnswer::No);
  // Later rows move back by the distance from the row before the gap to the last deleted row: 2.5
  // - 1 = 1.5, so 4 becomes 2,50.
  ASSERT_TRUE(DeleteRows(state, 3, 3));
  EXPECT_EQ(Column(state, ColKm), (QStringList{"0,00", "1,00", "2,50"}));
  EXPECT_EQ(Column(state, ColNumber), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(LastSample, 2);
  EXPECT_TRUE(state.Modified);
  EXPECT_EQ(dialogs.questions.last().text, QStringLiteral("Soll VMax neu berechnet werden?"));
}

TEST_F(PointOperationsTest, DeletingFromTheStartMakesANewOrigin) {
  Load({0, 1, 2.5, 4}, {0, 0, 0, 0});
  PointEditorState state = Open();
  dialogs.answers.enqueue(DialogAnswer::No);
  // No row stands before the deleted ones, so the first one left becomes the zero point: 2.5 is
  // taken off both, and 4 becomes 1,50.
  ASSERT_TRUE(DeleteRows(state, 1, 2));
  EXPECT_EQ(Column(state, ColKm), (QStringList{"0,00", "1,50"}));
  EXPECT_EQ(LastSample, 1);
}

TEST_F(PointOperationsTest, DeletingSeveralRowsAfterAStartBeyondZero) {
  Load({3, 4, 5, 7, 8}, {0, 0, 0, 0, 0});
  PointEditorState state = Open();
  dialogs.answers.enqueue(DialogAnswer::No);
  ASSERT_TRUE(DeleteRows(state, 2, 3));  // 4 and 5 km: the rows after move back by 2
  EXPECT_EQ(Column(state, ColKm), (QStringList{"3,00", "5,00", "6,00"}));
}

TEST_F(PointOperationsTest, DeletingEveryRowIsRefused) {
  LoadAltitudes({1, 2, 3});
  PointEditorState state = Open();
  // The range covers all three rows, so nothing is deleted and LastSample keeps its value.
  EXPECT_FALSE(DeleteRows(state, 1, 3));
  EXPECT_EQ(state.Table.LastRow(), 3);
  EXPECT_EQ(LastSample, 2);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, LastRowsMessage());
}

TEST_F(PointOperationsTest, TheMaximumSpeedIsRecountedWhenAsked) {
  LoadAltitudes({1, 2, 3});
  PointEditorState state = Open();
  state.Table.SetCell(1, ColSpeed, QStringLiteral("20"));
  state.Table.SetCell(2, ColSpeed, QStringLiteral("80"));
  state.Table.SetCell(3, ColSpeed, QStringLiteral("35,5"));
  // The row about to go holds this maximum. On Yes the speeds left in the table, 20 and 35,5, give
  // the new one.
  RecordingInfo->MaxSpeed = 80;
  dialogs.answers.enqueue(DialogAnswer::Yes);
  ASSERT_TRUE(DeleteRows(state, 2, 2));
  EXPECT_EQ(RecordingInfo->MaxSpeed, 35.5);
}

// ---- Comments ----------------------------------------------------------------------

TEST(CommentTools, MakeTheirTexts) {
  FormatSettings::SetDecimalSeparator(QLatin1Char(','));
  // The elapsed time comes in seconds: 3725 is 1 h, 2 min and 5 s. AltitudeWithoutTime cuts the
  // bracketed time but keeps the space before it. ToggleHidden leaves an empty comment empty, and
  // the hint tools discard the old text, with Shift turning $V into $H.
  const struct {
    CommentTool tool;
    const char* comment;
    bool shift;
    const char* result;
  } cases[] = {
      {CommentTool::AppendTimeOfDay, "Pass", false, "Pass(12:30:00)"},
      {CommentTool::AppendElapsedTime, "Pass", false, "Pass(01:02:05)"},
      {CommentTool::PrependAltitude, "Pass", false, "1200  Pass"},
      {CommentTool::AltitudeWithoutTime, "Pass (12:30:00)", false, "1200  Pass "},
      {CommentTool::AltitudeWithoutTime, "Pass", false, "1200  Pass"},
      {CommentTool::ToggleHidden, "Gipfel", false, ";Gipfel"},
      {CommentTool::ToggleHidden, ";Gipfel", false, "Gipfel"},
      {CommentTool::ToggleHidden, "", false, ""},
      {CommentTool::KilometreHint, "x", false, "$V$W"},
      {CommentTool::KilometreHint, "x", true, "$H$W"},
      {CommentTool::KilometreAltitudeHint, "x", true, "$H$W$A"},
      {CommentTool::ShortHintPrefix, "x", false, "$V"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CommentToolText(c.tool, QString::fromUtf8(c.comment), c.shift, QStringLiteral("12:30:00"), 3725,
                              QStringLiteral("1200")),
              QString::fromUtf8(c.result))
        << static_cast<int>(c.tool) << " " << c.comment;
}

TEST_F(PointOperationsTest, CommentToolsWorkOnlyInTheCommentColumn) {
  LoadAltitudes({300, 310});
  Recording->TimeText[1] = QStringLiteral("09:15:00");
  PointEditorState state = Open();
  state.Table.SetCell(2, ColComment, QStringLiteral("Hütte"));
  // Outside the comment column the tool returns false and changes nothing, even though row 2 has a
  // comment.
  EXPECT_FALSE(ApplyCommentTool(state, 2, ColAltitude, CommentTool::AppendTimeOfDay, false));
  EXPECT_EQ(state.Table.Cell(2, ColComment), QStringLiteral("Hütte"));
  EXPECT_TRUE(ApplyCommentTool(state, 2, ColComment, CommentTool::AppendTimeOfDay, false));
  EXPECT_EQ(state.Table.Cell(2, ColComment), QStringLiteral("Hütte(09:15:00)"));
  // Swaps the time just appended for the altitude of the row. Row 1 stays empty, so rows without a
  // comment get no altitude.
  ConvertAllComments(state);
  EXPECT_EQ(state.Table.Cell(2, ColComment), QStringLiteral("310  Hütte"));
  EXPECT_TRUE(state.Table.Cell(1, ColComment).isEmpty());
}

// ---- Searches and jumps ------------------------------------------------------------

TEST_F(PointOperationsTest, SearchesFindTheNearestRowWithoutWrapping) {
  LoadAltitudes({0, 0, 0, 0, 0, 0});
  PointEditorState state = Open();
  PointTable& t = state.Table;
  t.SetCell(1, ColComment, QStringLiteral("Start"));
  t.SetCell(2, ColComment, QStringLiteral("x"));  // too short
  t.SetCell(5, ColComment, QStringLiteral(";ab"));
  t.SetCell(6, ColComment, QStringLiteral(";a"));  // hidden, but too short
  t.SetCell(2, ColSurface, QStringLiteral("5"));
  t.SetCell(4, ColSurface, QStringLiteral("3"));
  t.SetCell(3, ColSymbol, QStringLiteral("0"));
  t.SetCell(6, ColSnapshot, QStringLiteral("a.jpg"));
  // The search begins beside the starting row and returns 0 when it reaches the end of the table.
  // From row 3 upwards it passes the too short x in row 2 and finds row 1; from row 5 the hidden
  // comment there is not found again. A symbol of 0 counts as set, whereas the surface 5 in row 2
  // is passed over for the 3 in row 4.
  const struct {
    int from;
    int direction;
    RowKind kind;
    int found;
  } cases[] = {
      {3, -1, RowKind::Comment, 1},      {3, 1, RowKind::Comment, 5},       {1, -1, RowKind::Comment, 0},
      {1, 1, RowKind::HiddenComment, 5}, {5, 1, RowKind::HiddenComment, 0}, {1, 1, RowKind::Surface, 4},
      {6, -1, RowKind::Symbol, 3},       {1, 1, RowKind::Snapshot, 6},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindRow(t, c.from, c.direction, c.kind), c.found) << c.from << " " << static_cast<int>(c.kind);
}

TEST_F(PointOperationsTest, JumpsToAMaximumWrapToTheFirstRow) {
  LoadAltitudes({100, 900, 300, 900, 200});
  PointEditorState state = Open();
  EXPECT_EQ(FindAtLeast(state.Table, 2, ColAltitude, 900), 4);
  // The search starts after the given row, so from row 4 it passes row 5, wraps to the top and
  // finds row 2. Repeated calls thus step through equal maxima; 0 means that no row reaches the
  // value.
  EXPECT_EQ(FindAtLeast(state.Table, 4, ColAltitude, 900), 2);
  EXPECT_EQ(FindAtLeast(state.Table, 1, ColAltitude, 901), 0);
  EXPECT_EQ(LargestValue(state.Table, ColAltitude), 900.0);
}

TEST_F(PointOperationsTest, TheRangeLabelNamesBothEnds) {
  Load({0, 1.5, 3}, {100, 150, 200});
  const PointEditorState state = Open();
  // The label reads just the two end rows, with two decimals for the km and none for the altitude.
  EXPECT_EQ(RangeLabelText(state.Table, 1, 3), QStringLiteral("0,00 km / 100 m -> 3,00 km / 200 m"));
}

}  // namespace
