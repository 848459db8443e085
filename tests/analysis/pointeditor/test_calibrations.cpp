// Column-wide corrections of the point editor's table.

#include "analysis/pointeditor/calibrations.h"

#include "platform/registry_store.h"
#include "point_editor_test.h"

#include <gtest/gtest.h>

namespace {

// Applies one correction at a time to an opened table and checks the column's texts, the import
// buffer, the registry and the messages. A test loads the samples, stores registry values if it
// needs any, opens the state and then queues what the user types in dialogs.inputs; a dialog that
// finds the queue empty counts as cancelled. The table counts rows from 1 and the buffer samples
// from 0, so row 10 is sample 9. Numbers are compared as the texts shown, with a decimal comma.
class CalibrationTest : public PointEditorTest {
 protected:
  void StoreEditorValue(const char* name, const QString& text) {
    // The store works on the fixture's in-memory registry, the same one EditorValue reads back, so
    // nothing outlasts the test.
    MemoryRegistryStore store(home.registry);
    ASSERT_TRUE(store.OpenKey(QLatin1String(kMainSettingsKey), true));
    store.WriteString(QLatin1String(name), text);
  }
  QString EditorValue(const char* name) {
    MemoryRegistryStore store(home.registry);
    store.OpenKey(QLatin1String(kMainSettingsKey), false);
    return store.ReadString(QLatin1String(name));
  }
  static QStringList Texts(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts) list << QString::fromUtf8(text);
    return list;
  }
};

TEST_F(CalibrationTest, TheAltitudeCalibrationSuggestsTheStoredValueOnRowOneOnly) {
  LoadAltitudes({100, 200, 300, 400, 500});
  StoreEditorValue(kReferenceAltitudeValue, QStringLiteral("455"));
  PointEditorState state = Open();
  // No input is queued, so both calls end as cancelled and only their suggestions are of interest.
  CalibrateAltitudes(state, 1);
  CalibrateAltitudes(state, 5);
  // Row 1 is offered the stored 455. Row 5 is offered 400, the altitude of row 4 above it, and not
  // its own 500, which appears as the old value in the question.
  EXPECT_EQ(dialogs.inputDefaults, (QStringList{"455", "400"}));
  EXPECT_EQ(dialogs.questions[1].title, QStringLiteral("Höhenwerte neukalibrieren"));
  EXPECT_EQ(dialogs.questions[1].text, QStringLiteral("Alter Wert: 500.  -  Neuen Bezugswert eingeben: "));
  // Even a cancelled calibration counts as a change of the altitudes.
  EXPECT_TRUE(state.Modified);
}

TEST_F(CalibrationTest, CalibratingMovesTheRowsFromTheCurrentOneAndTheImportBuffer) {
  std::vector<int> altitudes(12, 250);
  altitudes[8] = 240;
  LoadAltitudes(altitudes);
  PointEditorState state = Open();
  // An empty cell below the current row does not stop the calibration. It ends up as 0, without
  // the offset of 50 that its neighbours get.
  state.Table.SetCell(11, ColAltitude, QString());
  dialogs.inputs.enqueue(QStringLiteral("300"));
  EXPECT_EQ(CalibrateAltitudes(state, 10).Outcome, CalibrationOutcome::Done);
  // Row 10 goes from 250 to 300, so the offset is 50 and row 12 follows to 300. Row 9 with 240
  // lies above the current row and stays.
  EXPECT_EQ(Column(state, ColAltitude),
            Texts({"250", "250", "250", "250", "250", "250", "250", "250", "240", "300", "0", "300"}));
  EXPECT_EQ(ImportBuffer->Altitude[8], 240);
  EXPECT_EQ(ImportBuffer->Altitude[9], 300);
  EXPECT_EQ(ImportBuffer->Altitude[11], 300);
  // The value typed is kept in the registry, where a later calibration on row 1 finds its
  // suggestion.
  EXPECT_EQ(EditorValue(kReferenceAltitudeValue), QStringLiteral("300"));
}

TEST_F(CalibrationTest, AnswersThatAreNoWholeNumberChangeNothing) {
  // An empty answer, a fraction and plain text are all treated like a cancelled dialog, not as an
  // error.
  for (const char* answer : {"", "12,5", "abc"}) {
    LoadAltitudes({100, 200});
    PointEditorState state = Open();
    dialogs.inputs.enqueue(QLatin1String(answer));
    EXPECT_EQ(CalibrateAltitudes(state, 1).Outcome, CalibrationOutcome::Cancelled) << answer;
    EXPECT_EQ(Column(state, ColAltitude), Texts({"100", "200"}));
  }
}

TEST_F(CalibrationTest, ACellThatIsNoNumberStopsAtItsRow) {
  LoadAltitudes({100, 200, 300, 400});
  PointEditorState state = Open();
  state.Table.SetCell(3, ColAltitude, QStringLiteral("3oo"));
  dialogs.inputs.enqueue(QStringLiteral("110"));
  const CalibrationResult result = CalibrateAltitudes(state, 1);
  EXPECT_EQ(result.Outcome, CalibrationOutcome::Stopped);
  EXPECT_EQ(result.Row, 3);
  // The offset is 110 - 100 = 10. Rows 1 and 2 keep it when row 3 ends the run, as nothing is
  // rolled back, and row 4 is not reached.
  EXPECT_EQ(Column(state, ColAltitude), Texts({"110", "210", "3oo", "400"}));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, CellNotNumberMessage(3, QStringLiteral("3oo")));
  EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Zeile 3")));
}

TEST_F(CalibrationTest, TheZeroFilterFillsZerosBelowValidAltitudes) {
  LoadAltitudes({120, 0, 0, 55, 0});
  PointEditorState state = Open();
  const CalibrationResult result = FilterZeroAltitudes(state);
  EXPECT_EQ(result.Count, 2);
  // The 120 is carried down over rows 2 and 3. The zero in row 5, below 55, is left as it is and
  // not counted.
  EXPECT_EQ(Column(state, ColAltitude), Texts({"120", "120", "120", "55", "0"}));
  EXPECT_EQ(ImportBuffer->Altitude[2], 120);
  EXPECT_EQ(ImportBuffer->Altitude[4], 0);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("\r2 Nullhöhenwerte wurden neuberechnet."));
  EXPECT_TRUE(state.Modified);
}

// The spacing is the number of rows per metre, and the sign of the difference does not matter: 100
// rows for 30 m give 3. When the difference exceeds the span, multiples of the span are tried
// until the quotient is not 0, as in 3 * 100 / 300 = 1. For 2000 none is found and the result is
// 0, as it is for no difference at all.
TEST(EndAltitude, TheSpacingIsTheFirstNonZeroMultiple) {
  const struct {
    int span, difference, spacing;
  } cases[] = {{100, 10, 10}, {100, -10, 10}, {100, 150, 1},  {100, 300, 1},
               {100, 30, 3},  {100, 1000, 1}, {100, 2000, 0}, {10, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(EndAltitudeSpacing(c.span, c.difference), c.spacing) << c.span << " " << c.difference;
}

TEST_F(CalibrationTest, TheEndAltitudeRampRisesOneMetreEveryStep) {
  LoadAltitudes(std::vector<int>(100, 400));
  PointEditorState state = Open();
  dialogs.inputs.enqueue(QStringLiteral("410"));
  const CalibrationResult result = AdjustEndAltitude(state, 1);
  EXPECT_EQ(result.Outcome, CalibrationOutcome::Done);
  EXPECT_EQ(result.Count, kEndAltitudePasses);  // the last step never reaches the last row
  EXPECT_EQ(dialogs.inputDefaults, QStringList{"400"});
  EXPECT_EQ(dialogs.questions[0].title, QStringLiteral("Endhöhenanpassung (400 m)"));
  // The steps fall on rows 11, 21 and so on up to 91. That makes nine, so the last row ends at 409
  // and not at the 410 typed.
  for (const auto& [row, altitude] : {std::pair{1, 400}, {10, 400}, {11, 401}, {20, 401}, {21, 402}, {100, 409}})
    EXPECT_EQ(state.Table.Cell(row, ColAltitude), QString::number(altitude)) << row;
  EXPECT_EQ(ImportBuffer->Altitude[10], 400);
  EXPECT_EQ(ImportBuffer->Altitude[11], 401);
  EXPECT_FALSE(state.Modified);
}

TEST_F(CalibrationTest, TheEndAltitudeRampFromALaterRow) {
  LoadAltitudes(std::vector<int>(21, 100));
  PointEditorState state = Open();
  // Rows after row 11: 10; a difference of -5 steps every 2 rows.
  EXPECT_EQ(RampEndAltitude(state, 11, 95).Outcome, CalibrationOutcome::Done);
  // The first step comes at row 14 and the others two rows apart: 99 from row 14, 98 from 16, 97
  // from 18 and 96 from 20 to the end.
  EXPECT_EQ(state.Table.Cell(13, ColAltitude), QStringLiteral("100"));
  EXPECT_EQ(state.Table.Cell(14, ColAltitude), QStringLiteral("99"));
  EXPECT_EQ(state.Table.Cell(21, ColAltitude), QStringLiteral("96"));
}

TEST_F(CalibrationTest, ADifferenceTooLargeForTheRowsIsRefused) {
  LoadAltitudes(std::vector<int>(100, 400));
  PointEditorState state = Open();
  // 2400 - 400 is a difference of 2000 m over 100 rows, for which the spacing is 0. The ramp is
  // refused before any cell changes.
  dialogs.inputs.enqueue(QStringLiteral("2400"));
  EXPECT_EQ(AdjustEndAltitude(state, 1).Outcome, CalibrationOutcome::Refused);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Die Differenz zwischen der neuen Zielhöhe")));
  EXPECT_EQ(state.Table.Cell(100, ColAltitude), QStringLiteral("400"));
}

TEST_F(CalibrationTest, TheSpeedFilterCapsPeaksAndSetsTheMaximumAtOnce) {
  LoadAltitudes({0, 0, 0, 0});
  const double speeds[] = {20, 65, 70, 30};
  for (int i = 0; i < 4; ++i) Recording->Speed[i] = ImportBuffer->Speed[i] = speeds[i];
  RecordingInfo->MaxSpeed = 70;
  PointEditorState state = Open();
  dialogs.inputs.enqueue(QStringLiteral("60"));
  FilterSpeeds(state);
  EXPECT_EQ(dialogs.questions[0].title, QStringLiteral("Max-Tempo filtern (70,00 km/h)"));
  // Peaks of 65 and 70 are replaced by 20, the last speed within the limit, and not by the limit
  // of 60 itself. The new maximum is then the 30 of the last row.
  EXPECT_EQ(Column(state, ColSpeed), Texts({"20,00", "20,00", "20,00", "30,00"}));
  EXPECT_EQ(ImportBuffer->Speed[2], 20.0);
  EXPECT_EQ(RecordingInfo->MaxSpeed, 30.0);
  // The new maximum goes straight into the recording's data, so the recording is marked as
  // modified and not the editor's state.
  EXPECT_TRUE(Options.Modified);
  EXPECT_FALSE(state.Modified);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text,
            QStringLiteral("\rMax-Geschwindigkeit wurde an Schwellenwert (30,00 km/h) angepaßt ."));

  dialogs.inputs.enqueue(QStringLiteral("100"));
  // Cleared so that the check below sees only what the second run does; no speed is above 100 now.
  Options.Modified = false;
  FilterSpeeds(state);
  EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("\rSchwellenwert wurde nicht überschritten."));
  EXPECT_FALSE(Options.Modified);
}

TEST_F(CalibrationTest, TheKmCalibration) {
  Load({0, 1, 2.5}, {0, 0, 0});
  PointEditorState state = Open();

  // The three calibrations share one state, and the negative value has to come first: it must
  // leave KmCalibrated unset, which the cancelled one after it sets.
  dialogs.inputs.enqueue(QStringLiteral("-1"));
  CalibrateKm(state, 2);
  EXPECT_EQ(Column(state, ColKm), Texts({"0,00", "1,00", "2,50"}));
  EXPECT_FALSE(state.KmCalibrated);
  EXPECT_FALSE(state.Modified);

  CalibrateKm(state, 2);  // cancelled: the view is reset all the same
  EXPECT_TRUE(state.KmCalibrated);
  EXPECT_EQ(dialogs.questions.last().text, QStringLiteral("Alter Wert: 1,00.  -  Neuen Bezugswert eingeben: "));

  dialogs.inputs.enqueue(QStringLiteral("10"));
  Options.PagesActive = true;
  EXPECT_EQ(CalibrateKm(state, 2).Outcome, CalibrationOutcome::Done);
  // Row 2 goes from 1 to 10, so 9 km are added from there on and 2,50 becomes 11,50. Row 1 above
  // it stays.
  EXPECT_EQ(Column(state, ColKm), Texts({"0,00", "10,00", "11,50"}));
  EXPECT_TRUE(state.Modified);
  EXPECT_TRUE(main.calls.contains(QStringLiteral("RemovePageDivision")));
}

TEST_F(CalibrationTest, TheKmCalibrationIsRefusedInTheSectionMode) {
  LoadAltitudes({0, 0});
  PointEditorState state = Open();
  // The mode is read from the main window's command, and the refusal comes before the dialog would
  // ask for a value.
  main.CheckCommand(QStringLiteral("Seziermode"), true);
  EXPECT_EQ(CalibrateKm(state, 1).Outcome, CalibrationOutcome::Refused);
  EXPECT_TRUE(dialogs.questions.isEmpty());
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Seziermodus")));
}

TEST_F(CalibrationTest, UnitConversionsConvertOneColumn) {
  Load({0, 10}, {100, 1000});
  PointEditorState state = Open();
  ConvertUnits(state, UnitConversion::MetresToFeet);
  // 100 m are 328.08 ft and 1000 m are 3280.84 ft, rounded to whole feet.
  EXPECT_EQ(Column(state, ColAltitude), Texts({"328", "3281"}));
  ConvertUnits(state, UnitConversion::MilesToKm);
  EXPECT_EQ(Column(state, ColKm), Texts({"0,00", "16,09"}));
  EXPECT_TRUE(state.Modified);
  // Unlike a calibration, the conversion changes the table only and leaves the import buffer in
  // metres.
  EXPECT_EQ(ImportBuffer->Altitude[1], 1000);
}

TEST_F(CalibrationTest, TheJumpSearchStartsTwoRowsBelowWithTheStoredThreshold) {
  // The missing value has to be the first case, because the registry keeps what a pass stores for
  // the passes after it. Text that is no number falls back to the same default as a missing value.
  const struct {
    const char* stored;  // nullptr: missing
    int found;
  } cases[] = {{nullptr, 5}, {"abc", 5}, {"200", -1}, {"130", 5}, {"140", -1}};
  for (const auto& c : cases) {
    // The rise of 200 from row 1 to 2 lies above the start of the search and is not reported. The
    // next large one is 450 - 310 = 140 at row 5: a threshold of 130 finds it, one of 140 does
    // not, so a jump has to exceed the threshold.
    LoadAltitudes({100, 300, 300, 310, 450, 460});
    if (c.stored) StoreEditorValue(kAltitudeJumpValue, QLatin1String(c.stored));
    const PointEditorState state = Open();
    main.waves.clear();
    EXPECT_EQ(FindAltitudeJump(state.Table, 1), c.found) << (c.stored ? c.stored : "missing");
    EXPECT_EQ(main.waves, c.found > 0 ? QList<int>{11} : QList<int>{});
  }
}

}  // namespace
