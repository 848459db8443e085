// The point editor window: opening, closing with and without the take-over,
// typing a new profile, the keys, the arrangement and the profile marker.

#include "analysis/pointeditor/point_editor_commands.h"
#include "analysis/pointeditor/point_editor_keys.h"
#include "analysis/pointeditor/point_editor_layout.h"
#include "analysis/pointeditor/point_editor_window.h"

#include "analysis/pointeditor/editor_arrangement.h"
#include "analysis/pointeditor/point_table_model.h"
#include "point_editor_test.h"
#include "support/steps_inside_a_loop.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Tests load a recording and set Options before opening the editor, then drive it through its
// click and key methods. Results are read back from the recording, Options and LastSample, and
// from main and dialogs, which record what the editor asked of the main window and the user. Table
// rows count from 1 and samples from 0, so row 2 is Altitude[1].
class PointEditorWindowTest : public PointEditorTest {
 protected:
  void SetUp() override {
    PointEditorTest::SetUp();
    SetScreenWidth(1280);
    // Bit 0x10 keeps the previews closed; a test that wants them sets GpsOptions to 0 before
    // opening.
    Options.GpsOptions = 0x10;  // extended mode off unless a test wants it
  }
  // The editor is destroyed while the base fixture's state still stands. The empty source then
  // replaces the fixed screen size, so it does not carry over into a later test.
  void TearDown() override {
    editor.reset();
    SetEditorScreenSizeSource({});
    PointEditorTest::TearDown();
  }
  // The width is captured by value, because the source is still called after this method has
  // returned.
  void SetScreenWidth(int width) {
    SetEditorScreenSizeSource([width] { return QSize(width, 1024); });
  }
  // Shows the editor without a modal loop, so the test goes on at once. A second call builds the
  // new editor before the assignment destroys the old one; references from the earlier call then
  // dangle.
  TFormDatenEingabe& OpenEditor() {
    editor = std::make_unique<TFormDatenEingabe>();
    editor->show();
    return *editor;
  }
  // Writes through the model as a cell editor does. Rows count from 1 here and from 0 in the
  // model, so row 2 becomes index 1, while the column passes unchanged.
  void Type(int row, int column, const QString& text) {
    editor->Model->setData(editor->Model->index(row - 1, column), text, Qt::EditRole);
  }

  std::unique_ptr<TFormDatenEingabe> editor;
};

// The position must be passed, not just reached: row 3 lies exactly at 12.3, so the cursor goes to
// row 4 at 12.4.
TEST_F(PointEditorWindowTest, OpensOnTheFirstRowBeyondTheClickedPosition) {
  Load({0.0, 10.0, 12.3, 12.4, 15.0}, {0, 0, 0, 0, 0});
  Options.EditorPosition = 12.3;
  TFormDatenEingabe& e = OpenEditor();
  EXPECT_EQ(e.windowTitle(), QStringLiteral("Koordinateneditor"));
  EXPECT_EQ(e.CurrentRow(), 4);
  EXPECT_EQ(e.CurrentColumn(), ColKm);
  EXPECT_EQ(e.Punktelist->model()->rowCount(), 5);
}

TEST_F(PointEditorWindowTest, OkTakesTheTableOverAndCloses) {
  Load({0.0, 1.0, 2.0}, {100, 110, 120});
  Options.ViewEnd = 50;
  TFormDatenEingabe& e = OpenEditor();
  // A km typed alone does not set Modified, an altitude does; the take-over below writes both.
  Type(2, ColKm, QStringLiteral("1,5"));
  EXPECT_FALSE(e.State.Modified);
  Type(2, ColAltitude, QStringLiteral("555"));
  EXPECT_TRUE(e.State.Modified);
  e.BitBtn1Click();
  EXPECT_EQ(e.result(), TFormDatenEingabe::ResultOk);
  EXPECT_FALSE(e.isVisible());
  EXPECT_EQ(Recording->Altitude[1], 555);
  EXPECT_EQ(Recording->Distance[1], 1.5);
  EXPECT_EQ(RecordingInfo->MaxAltitude, 555);
  EXPECT_TRUE(Options.Modified);
  EXPECT_EQ(Options.ViewEnd, 2.0);  // clamped to the recording's distance
  ASSERT_FALSE(main.cursorValues.isEmpty());
  EXPECT_EQ(main.cursorValues.last().x, -1);  // the marker goes with the editor
}

TEST_F(PointEditorWindowTest, AnAltitudeThatIsNoWholeNumberKeepsTheEditorOpenOnIt) {
  Load({0.0, 1.0, 2.0}, {100, 110, 120});
  TFormDatenEingabe& e = OpenEditor();
  // Altitudes must be whole, so 1,5 is refused although it reads as a number. The cursor then
  // stands on the bad cell, and sample 2 keeps its 120.
  Type(3, ColAltitude, QStringLiteral("1,5"));
  e.BitBtn1Click();
  EXPECT_TRUE(e.isVisible());
  EXPECT_EQ(e.CurrentRow(), 3);
  EXPECT_EQ(e.CurrentColumn(), ColAltitude);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Zeile 3")));
  EXPECT_EQ(Recording->Altitude[2], 120);
}

TEST_F(PointEditorWindowTest, CancelAfterTakingOverTakesOverOnceMore) {
  Load({0.0, 1.0, 2.0}, {100, 110, 120});
  TFormDatenEingabe& e = OpenEditor();
  Type(1, ColAltitude, QStringLiteral("90"));
  // Takes the table over without closing and has the main window redraw.
  e.RxSpeedButton10Click();
  EXPECT_TRUE(e.isVisible());
  EXPECT_EQ(Recording->Altitude[0], 90);
  EXPECT_TRUE(main.calls.contains(QStringLiteral("ProofMode")));
  EXPECT_TRUE(main.calls.contains(QStringLiteral("DrawProfile2D")));
  EXPECT_TRUE(main.calls.contains(QStringLiteral("SelectFirstYearChartPage")));
  EXPECT_TRUE(main.waves.contains(9));
  Type(2, ColAltitude, QStringLiteral("95"));
  // Once a take-over has happened, this button ends like OK: the 95 typed since is written too.
  e.BitBtn2Click();
  EXPECT_EQ(e.result(), TFormDatenEingabe::ResultOk);
  EXPECT_EQ(Recording->Altitude[1], 95);
}

TEST_F(PointEditorWindowTest, CancelLeavesTheRecordingAsItWas) {
  Load({0.0, 1.0, 2.0}, {100, 110, 120});
  TFormDatenEingabe& e = OpenEditor();
  e.SetCurrentCell(2, ColKm);
  // Each click adds a row and LastSample follows at once, from 2 to 4, before anything is taken
  // over. Cancelling has to set it back, or it would point past the three loaded samples.
  e.Commands().SEinfClick();
  e.Commands().SEinfClick();
  EXPECT_EQ(LastSample, 4);
  EXPECT_EQ(e.CurrentColumn(), ColSpeed);
  e.BitBtn2Click();
  EXPECT_EQ(e.result(), TFormDatenEingabe::ResultCancel);
  EXPECT_EQ(LastSample, 2);
  EXPECT_EQ(Recording->Altitude[1], 110);
  EXPECT_FALSE(Options.Modified);
}

TEST_F(PointEditorWindowTest, RestoringGivesTheOpeningStateBack) {
  Load({0.0, 1.0, 2.0}, {100, 110, 120});
  TFormDatenEingabe& e = OpenEditor();
  Type(2, ColAltitude, QStringLiteral("999"));
  e.RxSpeedButton10Click();
  ASSERT_EQ(Recording->Altitude[1], 999);
  // The opening state comes back even though the 999 was already taken over. Recording and table
  // are both reset, and the cursor goes to the altitude of row 1.
  e.RxSpeedButton11Click();
  EXPECT_EQ(Recording->Altitude[1], 110);
  EXPECT_EQ(e.State.Table.Cell(2, ColAltitude), QStringLiteral("110"));
  EXPECT_EQ(e.CurrentRow(), 1);
  EXPECT_EQ(e.CurrentColumn(), ColAltitude);
}

// A new profile typed row by row with Enter from the comment column.
class TypedProfileTest : public PointEditorWindowTest {
 protected:
  // The window fixture's set-up runs first, so these options are in force when the editor is built
  // and it opens on a new profile.
  void SetUp() override {
    PointEditorWindowTest::SetUp();
    Options.RecordingLoaded = false;
    Options.ManualEntry = true;
    Options.DataMode = 6;
    Options.DataSourceType = 6;
  }
  // Row 1 gets its km and altitude typed, since no row above can supply them. A failed assertion
  // here ends only this helper, not the test that called it.
  void TypeRows(int rows) {
    TFormDatenEingabe& e = OpenEditor();
    Type(1, ColKm, QStringLiteral("0"));
    Type(1, ColAltitude, QStringLiteral("200"));
    // Row 1 exists on opening, so 5 rows take 4 presses of Enter. Each press appends a row and
    // puts the cursor into its speed column.
    for (int row = 1; row < rows; ++row) {
      e.SetCurrentCell(row, ColComment);
      ASSERT_TRUE(e.Keys().PunktelistKeyDown(Qt::Key_Return, Qt::NoModifier));
      ASSERT_EQ(e.CurrentRow(), row + 1);
      ASSERT_EQ(e.CurrentColumn(), ColSpeed);
    }
    ASSERT_EQ(e.State.Table.LastRow(), rows);
    ASSERT_EQ(LastSample, rows);  // the rows, while the editor is open
  }
};

TEST_F(TypedProfileTest, OkMakesALoadedRecordingWithOneRowPastThePoints) {
  TypeRows(5);
  editor->BitBtn1Click();
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_EQ(LastSample, 5);
  // Each appended row lies 1 km beyond the one before, so five rows give 0 to 4 km. The sixth
  // entry repeats the last km: LastSample 5 is now a last index, and the recorded distance stays
  // 4.0.
  const double kms[] = {0, 1, 2, 3, 4, 4};
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(Recording->Distance[i], kms[i]) << i;
  EXPECT_EQ(Recording->Altitude[4], 200);
  EXPECT_EQ(RecordingInfo->Distance, 4.0);
}

TEST_F(TypedProfileTest, TakingOverFirstLeavesTheRowCountForTheClose) {
  // Both ways of closing take over a second time here, and neither may change the count of 5.
  for (const bool viaCancel : {false, true}) {
    TypeRows(5);
    editor->RxSpeedButton10Click();
    EXPECT_TRUE(Options.RecordingLoaded);
    EXPECT_EQ(LastSample, 5);
    if (viaCancel)
      editor->BitBtn2Click();
    else
      editor->BitBtn1Click();
    EXPECT_EQ(editor->result(), TFormDatenEingabe::ResultOk);
    EXPECT_EQ(LastSample, 5) << viaCancel;
    EXPECT_EQ(Recording->Distance[4], 4.0) << viaCancel;
    // SetUp does not run between passes, so the loaded recording left by the first one is undone
    // here.
    Options.RecordingLoaded = false;
    LastSample = 0;
  }
}

TEST_F(TypedProfileTest, ThreeRowsAreNoRecording) {
  TypeRows(3);
  editor->BitBtn1Click();
  EXPECT_FALSE(Options.RecordingLoaded);
}

TEST_F(TypedProfileTest, CancellingLeavesNoSample) {
  TFormDatenEingabe& e = OpenEditor();
  // The editor opens with one row ready to type in and counts it; cancelling takes that back.
  EXPECT_EQ(LastSample, 1);
  e.BitBtn2Click();
  EXPECT_EQ(LastSample, 0);
}

TEST_F(PointEditorWindowTest, TabCompletesTheRowAndMovesOn) {
  LoadAltitudes({0, 0, 0, 0, 0, 0});
  TFormDatenEingabe& e = OpenEditor();
  Type(4, ColKm, QStringLiteral("7"));
  Type(5, ColKm, QStringLiteral("3"));
  // With row 6 empty, no following km limits row 5. Its 3 lies below the 7 of row 4, so Tab
  // replaces it with 7 + 1 = 8,00 and moves one column on.
  Type(6, ColKm, QString());
  e.SetCurrentCell(5, ColKm);
  EXPECT_TRUE(e.Keys().PunktelistKeyDown(Qt::Key_Tab, Qt::NoModifier));
  EXPECT_EQ(e.State.Table.Cell(5, ColKm), QStringLiteral("8,00"));
  EXPECT_EQ(e.CurrentRow(), 5);
  EXPECT_EQ(e.CurrentColumn(), ColAltitude);
}

TEST_F(PointEditorWindowTest, KeysOfTheWindow) {
  LoadAltitudes({100, 900, 300});
  RecordingInfo->MaxAltitude = 900;
  TFormDatenEingabe& e = OpenEditor();
  // Ctrl+A jumps to the row that holds RecordingInfo->MaxAltitude, here 900 in row 2. With Shift
  // added the key is not taken.
  EXPECT_TRUE(e.Keys().FormKeyDown(Qt::Key_A, Qt::ControlModifier));
  EXPECT_EQ(e.CurrentRow(), 2);
  EXPECT_EQ(e.CurrentColumn(), ColAltitude);
  EXPECT_TRUE(main.waves.contains(11));
  EXPECT_FALSE(e.Keys().FormKeyDown(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier));
  EXPECT_TRUE(e.Keys().FormKeyDown(Qt::Key_U, Qt::ControlModifier));
  EXPECT_TRUE(main.calls.contains(QStringLiteral("SpeedItem18Click")));
  e.BitBtn3Click();
  EXPECT_EQ(main.helpContexts, QList<int>{301});
}

TEST_F(PointEditorWindowTest, TheCommentKeysChangeTheCurrentComment) {
  LoadAltitudes({100, 200});
  Recording->Comment[1] = QStringLiteral("Gipfel");
  TFormDatenEingabe& e = OpenEditor();
  e.SetCurrentCell(2, ColComment);
  EXPECT_TRUE(e.Keys().PunktelistKeyDown(Qt::Key_F9, Qt::NoModifier));
  EXPECT_EQ(e.State.Table.Cell(2, ColComment), QStringLiteral(";Gipfel"));
  // F9 only puts a semicolon in front, but Shift+F10 replaces the whole comment, so the text is
  // lost.
  EXPECT_TRUE(e.Keys().PunktelistKeyDown(Qt::Key_F10, Qt::ShiftModifier));
  EXPECT_EQ(e.State.Table.Cell(2, ColComment), QStringLiteral("$H$W"));
}

TEST_F(PointEditorWindowTest, TheContextMenuOffersTheColumnsOwnItems) {
  LoadAltitudes({100, 200});
  TFormDatenEingabe& e = OpenEditor();
  e.SetCurrentCell(1, ColAltitude);
  // The argument decides on MeterFeed1: for the same altitude cell, false hides it and true shows
  // it.
  EXPECT_TRUE(e.Commands().PopupMenu1Popup(false));
  EXPECT_TRUE(e.Item(QStringLiteral("Hhenwertekalibrieren1"))->isVisible());
  EXPECT_FALSE(e.Item(QStringLiteral("MeterFeed1"))->isVisible());
  EXPECT_FALSE(e.Item(QStringLiteral("Kilometerwertekalibrieren1"))->isVisible());
  EXPECT_FALSE(e.Item(QStringLiteral("SRTMHhendateneinholen1"))->isEnabled());
  EXPECT_TRUE(e.Commands().PopupMenu1Popup(true));
  EXPECT_TRUE(e.Item(QStringLiteral("MeterFeed1"))->isVisible());
  e.SetCurrentCell(1, ColSurface);
  EXPECT_FALSE(e.Commands().PopupMenu1Popup(false));
  ASSERT_FALSE(dialogs.questions.isEmpty());
  EXPECT_TRUE(dialogs.questions.last().text.startsWith(QStringLiteral("Die Formatierungsfunktionen")));
  e.SetCurrentCell(1, ColSpeed);
  e.Commands().UpdateSideButtons();
  EXPECT_TRUE(e.Button(QStringLiteral("RxSpeedButton21"))->isEnabled());
  EXPECT_FALSE(e.Button(QStringLiteral("RxSpeedButton20"))->isEnabled());
  EXPECT_FALSE(e.Button(QStringLiteral("RxSpeedButton27"))->isEnabled());
}

// ---- Arrangement, previews, marker ---------------------------------------------------

TEST(MarkerColumn, StaysWithinTheChart) {
  // The column is 50 + (value - start) * scale, held between 50 and the width minus 50. So 3.5
  // gives 400, 20 would give 2050 and stops at 750, and 12 from a start of 10 at scale 25 gives
  // 100. Halves go to the even number: 0.005 adds 0.5 and stays at 50, 0.015 adds 1.5 and reaches
  // 52.
  const struct {
    double value, start, scale;
    int column;
  } cases[] = {{0, 0, 100, 50},     {-5, 0, 100, 50},    {3.5, 0, 100, 400}, {20, 0, 100, 750},
               {0.005, 0, 100, 50}, {0.015, 0, 100, 52}, {12, 10, 25, 100}};
  for (const auto& c : cases) EXPECT_EQ(MarkerColumn(c.value, c.start, c.scale, 800), c.column) << c.value;
}

TEST_F(PointEditorWindowTest, TheMarkerFollowsTheCurrentRow) {
  Load({0.0, 3.5, 20.0}, {0, 0, 0});
  Options.TrackMarks = true;
  Options.PixelsPerKm = 100;
  Options.ViewStart = 0;
  Options.ChartWidth = 800;
  TFormDatenEingabe& e = OpenEditor();
  // Drops what opening may have sent, so that only the moves below are counted.
  main.cursorValues.clear();
  e.SetCurrentCell(3, ColKm);
  e.SetCurrentCell(3, ColAltitude);  // the same row: no new marker
  e.SetCurrentCell(2, ColKm);
  ASSERT_EQ(main.cursorValues.size(), 2);
  EXPECT_EQ(main.cursorValues[0].x, 750);
  EXPECT_EQ(main.cursorValues[0].y, -1);
  EXPECT_EQ(main.cursorValues[1].x, 400);
  // Switching off sends one last value with x at -1. The move after it sends nothing, so the count
  // stays at 3.
  e.Item(QStringLiteral("TrackMarker1"))->trigger();  // off
  EXPECT_EQ(main.cursorValues.last().x, -1);
  e.SetCurrentCell(1, ColKm);
  EXPECT_EQ(main.cursorValues.size(), 3);
}

TEST_F(PointEditorWindowTest, ANarrowScreenShowsNoExtendedMode) {
  Load({0.0, 1.0}, {100, 200});
  Options.GpsOptions = 0;
  // One below the limit and exactly on it: the extended mode is not offered at 999 and opens at
  // 1000.
  for (const int width : {999, 1000}) {
    SetScreenWidth(width);
    TFormDatenEingabe& e = OpenEditor();
    const bool wide = width >= 1000;
    EXPECT_EQ(e.btnGPSPrewR->isVisibleTo(&e), false) << width;  // the previews are open instead
    EXPECT_EQ(e.Layout().GpsPreview != nullptr, wide) << width;
    EXPECT_EQ(e.Layout().AltitudePreview != nullptr, wide) << width;
    EXPECT_EQ(e.width(), wide ? kExtendedEditorWidth : 726) << width;
    e.Layout().btnGPSPrewRClick(true);
    EXPECT_EQ(e.Layout().GpsPreview != nullptr, false);
    EXPECT_EQ(e.btnGPSPrewR->isVisibleTo(&e), wide) << width;
    // The click above has set bit 0x10; without this the second pass would open with the previews
    // closed.
    Options.GpsOptions = 0;
  }
}

TEST_F(PointEditorWindowTest, ExtendedModeOffIsRemembered) {
  Load({0.0, 1.0}, {100, 200});
  Options.GpsOptions = 0;
  TFormDatenEingabe& e = OpenEditor();
  ASSERT_TRUE(e.Layout().GpsPreview);
  // Closes the previews and sets the bit in Options. The choice lives there and not in the window,
  // so a newly built editor still follows it.
  e.Layout().btnGPSPrewRClick(true);
  EXPECT_TRUE(Options.GpsOptions & 0x10);
  EXPECT_EQ(e.width(), kEditorWidth);
  editor.reset();
  TFormDatenEingabe& again = OpenEditor();
  EXPECT_FALSE(again.Layout().GpsPreview);
}

TEST_F(PointEditorWindowTest, F12HidesWhileHeldAndShowsAtTheSamePlace) {
  LoadAltitudes({100, 200});
  TFormDatenEingabe& e = OpenEditor();
  e.move(210, 160);
  // Read back rather than assumed, because the window system may adjust the position asked for.
  const QPoint before = e.pos();
  EXPECT_TRUE(e.Keys().FormKeyDown(Qt::Key_F12, Qt::NoModifier));
  EXPECT_FALSE(e.isVisible());
  EXPECT_TRUE(e.Layout().HiddenForF12);
  // sendEvent returns only after the release is handled, so the checks can follow at once.
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_F12, Qt::NoModifier);
  QApplication::sendEvent(&e, &release);
  EXPECT_TRUE(e.isVisible());
  EXPECT_FALSE(e.Layout().HiddenForF12);
  EXPECT_EQ(e.pos(), before);
}

// Run modally, the editor ends its run by every way it can go: hidden by
// any path but F12 it ends as "&Abbruch" ends it, instead of leaving its
// loop running under no window while the main window takes every command.
TEST_F(PointEditorWindowTest, HiddenByAnyPathButF12TheEditorEndsItsRunAsAbbruch) {
  const std::function<void(TFormDatenEingabe&)> ways[] = {[](TFormDatenEingabe& e) { e.hide(); },
                                                          [](TFormDatenEingabe& e) { e.setVisible(false); }};
  for (const auto& hide : ways) {
    LoadAltitudes({100, 200});
    editor = std::make_unique<TFormDatenEingabe>();
    TFormDatenEingabe& e = *editor;
    // Has to exist before ShowModal, which does not return until the run ends. The step hides the
    // editor from inside that loop; the second function is the way out if the run goes on, and
    // Rescued tells whether it was needed.
    StepsInsideALoop steps({[&] { hide(e); }}, [&] { e.done(-1); });
    EXPECT_EQ(e.ShowModal(), TFormDatenEingabe::ResultCancel);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_TRUE(e.IsClosed());
    EXPECT_FALSE(e.isVisible());
  }
}

// F12 hides the running editor for a moment: the run goes on, and when the
// key's release never reaches the program (the user went to another
// window), the next click brings the editor back instead of reaching the
// window below it.
TEST_F(PointEditorWindowTest, F12KeepsTheRunAndTheNextClickBringsTheEditorBackFirst) {
  LoadAltitudes({100, 200});
  QPushButton below(QStringLiteral("Knopf"));
  below.resize(120, 40);
  below.show();
  int clicks = 0;
  QObject::connect(&below, &QPushButton::clicked, [&clicks] { ++clicks; });
  editor = std::make_unique<TFormDatenEingabe>();
  TFormDatenEingabe& e = *editor;
  // Visibility has to be judged while the loop runs, so the steps store what they saw for the
  // checks after ShowModal.
  bool hiddenWhileRunning = false;
  bool backAfterClick = false;
  // Only the press is sent, without a release. The click on the other window's button then brings
  // the editor back, and the last click ends the run.
  StepsInsideALoop steps({[&] { QTest::keyPress(e.Punktelist, Qt::Key_F12); },
                          [&] { hiddenWhileRunning = !e.isVisible() && e.Layout().HiddenForF12; },
                          [&] { QTest::mouseClick(&below, Qt::LeftButton); },
                          [&] { backAfterClick = e.isVisible() && !e.Layout().HiddenForF12; },
                          [&] { QTest::mouseClick(e.BitBtn2, Qt::LeftButton); }},
                         [&] { e.done(-1); });
  EXPECT_EQ(e.ShowModal(), TFormDatenEingabe::ResultCancel);
  EXPECT_FALSE(steps.Rescued());
  EXPECT_TRUE(hiddenWhileRunning);
  EXPECT_TRUE(backAfterClick);
  EXPECT_EQ(clicks, 0);
}

TEST_F(PointEditorWindowTest, JumpTwiceReturnsToTheSamePlaceAndSize) {
  LoadAltitudes({100, 200});
  TFormDatenEingabe& e = OpenEditor();
  e.move(120, 140);
  const QPoint before = e.pos();
  const int height = e.height();
  e.Layout().RxSpeedButton7Click();
  EXPECT_EQ(e.height(), kCompactEditorHeight);
  EXPECT_EQ(e.windowTitle(), QStringLiteral("Koordinateneditor (JumpMode)"));
  e.Layout().RxSpeedButton7Click();
  EXPECT_EQ(e.pos(), before);
  EXPECT_EQ(e.height(), height);
  EXPECT_EQ(e.windowTitle(), QStringLiteral("Koordinateneditor"));

  // Compact once more: the cancel button now only restores place and full height and leaves the
  // window open.
  e.Layout().RxSpeedButton7Click();
  e.BitBtn2Click();  // "&Abbruch" first ends the compact mode
  EXPECT_TRUE(e.isVisible());
  EXPECT_EQ(e.height(), kEditorHeight);
  EXPECT_EQ(e.pos(), before);
}

TEST_F(PointEditorWindowTest, ItPlacesItselfBelowThePageCounter) {
  LoadAltitudes({100, 200});
  main.hasAnchors = true;
  main.anchorMainTopLeft = QPoint(10, 20);
  main.anchorBelowPageCounter = QPoint(300, 200);
  EXPECT_EQ(OpenEditor().pos(), QPoint(300, 200));
  Options.SmallScreen = true;
  EXPECT_EQ(OpenEditor().pos(), QPoint(10, 20));
  // With the previews the editor is wider; it stays on the screen.
  Options.SmallScreen = false;
  Options.GpsOptions = 0;
  main.anchorBelowPageCounter = QPoint(540, 200);
  TFormDatenEingabe& wide = OpenEditor();
  ASSERT_EQ(wide.width(), kExtendedEditorWidth);
  // At x 540 the wide editor would pass the right edge, so it moves left until it ends at 1280.
  EXPECT_EQ(wide.pos(), QPoint(1280 - kExtendedEditorWidth, 200));
  // At 1024 the second anchor is shifted by 3 both ways, from (3, 4) to (6, 7); at 1025 it is used
  // as it is.
  EXPECT_EQ(EditorPlacement(false, 1024, true, QPoint(1, 2), QPoint(3, 4), true), QPoint(6, 7));
  EXPECT_EQ(EditorPlacement(false, 1025, true, QPoint(1, 2), QPoint(3, 4), true), QPoint(3, 4));
}

TEST_F(PointEditorWindowTest, TheSideToolBarIsRemembered) {
  LoadAltitudes({100, 200});
  Options.ProfileOptions = 1;
  TFormDatenEingabe& e = OpenEditor();
  EXPECT_TRUE(e.Button(QStringLiteral("RxSpeedButton20"))->isVisibleTo(&e));
  e.Item(QStringLiteral("Symbolleiste1"))->trigger();
  EXPECT_FALSE(e.Button(QStringLiteral("RxSpeedButton20"))->isVisibleTo(&e));
  // Bit 0 of ProfileOptions holds whether the tool bar shows, and the menu item clears it while
  // hiding the buttons.
  EXPECT_EQ(Options.ProfileOptions & 1, 0);
  EXPECT_EQ(e.width(), 716);
}

}  // namespace
