// The percent-marker editor: opened sorted, shifted by quick adjust and
// relocation, written back in table order, emptied, and a bad cell that
// changes nothing.

#include "analysis/profiletools/percent_marker_editor.h"
#include "analysis/profiletools/percent_markers.h"

#include "model/options.h"
#include "model/recording.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace {

// Checks the route of percent markers from the global Recording arrays into the editor's table and
// back. FormShow fills the table sorted by distance, edits and shifts act on the cell texts, and
// OK or the take-over button converts those texts and writes them to the arrays. The fixture
// stores three markers out of order, so a test can tell table order from storage order. Fakes log
// the main window's calls and supply the answers to input boxes, a missing answer counting as a
// cancel.
class PercentMarkerTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    // Stored out of distance order.
    const struct {
      double km;
      int y;
      const char* text;
    } markers[] = {{5.5, 620, "8 %"}, {1.25, 480, "5 %"}, {12.0, 700, "12 %"}};
    // The marker arrays are filled from index 1, while table rows count from 0, so row r is
    // written back to slot r + 1.
    for (int i = 0; i < 3; ++i) {
      Recording->MarkerDistance[i + 1] = markers[i].km;
      Recording->MarkerKind[i + 1] = markers[i].y;
      Recording->MarkerText[i + 1] = QString::fromLatin1(markers[i].text);
    }
    // This text lies beyond MarkerCount. It is left over on purpose, so that a test can see the
    // write-back clear the slots it does not fill.
    Recording->MarkerText[4] = QStringLiteral("alt");
    MarkerCount = 3;
    // Cleared so that a test can tell whether writing back marked the recording as changed.
    Options.Modified = false;
    window_.calls.clear();  // the emptying of the recording
  }

  static QString Cell(const TFormProzedit& editor, int row, int column) {
    return editor.Loggrid->item(row, column)->text();
  }
  static void SetCell(TFormProzedit& editor, int row, int column, const QString& text) {
    editor.Loggrid->item(row, column)->setText(text);
  }

  FakeMainWindow window_;
  FakeDialogService dialogs_;
};

TEST_F(PercentMarkerTest, OpensSortedByDistanceAndWritesBackInTableOrder) {
  TFormProzedit editor;
  // Calling the handler directly fills the table without showing a window.
  editor.FormShow();
  ASSERT_EQ(editor.Loggrid->rowCount(), 3);
  const char* expected[][4] = {{"1", "1,25", "480", "5 %"}, {"2", "5,50", "620", "8 %"}, {"3", "12,00", "700", "12 %"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Cell(editor, r, c), QString::fromLatin1(expected[r][c])) << r << c;
  // Quick adjust starts from the height in the first table row, which after sorting is 480 and not
  // the first stored height of 620.
  EXPECT_EQ(editor.SpinSliderEdit1->value(), 480);

  // Quick adjust to 500: every height moves by 20; an empty cell becomes "0".
  SetCell(editor, 2, MarkerY, QString());
  // The shift is the new value less the first row's height, 500 - 480 = 20, so 620 becomes 640.
  // The emptied cell does not take part in the sum and becomes 0 instead of 20.
  editor.SpinSliderEdit1->setValue(500);
  editor.FlatButton1->click();
  EXPECT_EQ(Cell(editor, 0, MarkerY), QStringLiteral("500"));
  EXPECT_EQ(Cell(editor, 1, MarkerY), QStringLiteral("640"));
  EXPECT_EQ(Cell(editor, 2, MarkerY), QStringLiteral("0"));
  EXPECT_EQ(window_.waves, QList<int>{9});
  EXPECT_EQ(editor.SpinSliderEdit1->value(), 500);

  editor.Button1->click();  // "&OK"
  EXPECT_EQ(editor.result(), TFormProzedit::ResultOk);
  EXPECT_EQ(MarkerCount, 3);
  // Slot 1 held 5.5 km before; the sorted table order has replaced the storage order.
  EXPECT_DOUBLE_EQ(Recording->MarkerDistance[1], 1.25);
  EXPECT_EQ(Recording->MarkerKind[1], 500);
  EXPECT_EQ(Recording->MarkerText[1], QStringLiteral("5 %"));
  EXPECT_DOUBLE_EQ(Recording->MarkerDistance[2], 5.5);
  EXPECT_EQ(Recording->MarkerKind[2], 640);
  EXPECT_DOUBLE_EQ(Recording->MarkerDistance[3], 12.0);
  EXPECT_EQ(Recording->MarkerKind[3], 0);
  EXPECT_TRUE(Recording->MarkerText[4].isEmpty());
  EXPECT_TRUE(Options.Modified);
}

TEST_F(PercentMarkerTest, ABadCellChangesNothing) {
  TFormProzedit editor;
  editor.FormShow();
  // A valid edit ahead of the bad cell: it would reach the arrays if rows were written while they
  // were still being converted.
  SetCell(editor, 0, MarkerY, QStringLiteral("999"));
  SetCell(editor, 1, MarkerX, QStringLiteral("fünf"));
  editor.Button1->click();
  EXPECT_NE(editor.result(), TFormProzedit::ResultOk);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  // The message counts rows from 1, so table row 1 is reported as "Zeile 2".
  EXPECT_TRUE(dialogs_.messages.first().text.startsWith(QStringLiteral("Zeile 2:")));
  EXPECT_TRUE(dialogs_.messages.first().text.contains(QStringLiteral("X-Position")));
  EXPECT_EQ(MarkerCount, 3);
  // The table's first row came from slot 2, the marker at 1.25 km, so that is where the 999 would
  // show if storage had been touched.
  EXPECT_EQ(Recording->MarkerKind[2], 480);  // the first row was not written either
  EXPECT_DOUBLE_EQ(Recording->MarkerDistance[1], 5.5);
  EXPECT_FALSE(Options.Modified);
}

TEST_F(PercentMarkerTest, EmptiedTableDisablesTheThreeCommands) {
  TFormProzedit editor;
  editor.FormShow();
  // No row is selected between the clicks, so each one must still find a row to delete.
  for (int k = 0; k < 3; ++k) editor.SpeedButton1->click();
  EXPECT_EQ(editor.Loggrid->rowCount(), 0);
  EXPECT_EQ(editor.SpinSliderEdit1->value(), 0);
  editor.Button1->click();
  EXPECT_EQ(MarkerCount, 0);
  // The loop covers the whole array, including the leftover text in slot 4.
  for (const QString& text : Recording->MarkerText) EXPECT_TRUE(text.isEmpty());
  for (const char* name : {"Prozentwerteliste1", "Prozi", "SpeedItem8"}) {
    // Checking wasSet first keeps a command that was never touched from passing as one that was
    // disabled.
    EXPECT_TRUE(window_.wasSet(QLatin1String(name))) << name;
    EXPECT_FALSE(window_.isEnabled(QLatin1String(name))) << name;
  }
}

TEST_F(PercentMarkerTest, DeleteRenumbersAndTakeOverRedrawsWhileOpen) {
  TFormProzedit editor;
  editor.FormShow();
  // With the 1.25 km marker gone, the numbering starts at 1 again and quick adjust follows the new
  // first row, 620.
  editor.Loggrid->setCurrentCell(0, MarkerY);
  editor.SpeedButton1->click();
  ASSERT_EQ(editor.Loggrid->rowCount(), 2);
  EXPECT_EQ(Cell(editor, 0, MarkerPoint), QStringLiteral("1"));
  EXPECT_EQ(Cell(editor, 0, MarkerText), QStringLiteral("8 %"));
  EXPECT_EQ(editor.SpinSliderEdit1->value(), 620);

  // With this command checked, taking over ends in the 3D drawing. The new count is already stored
  // while the editor stays open.
  window_.CheckCommand(QStringLiteral("N3DProfil1"), true);
  editor.FlatButton2->click();  // "&Übernehmen"
  EXPECT_EQ(MarkerCount, 2);
  EXPECT_EQ(window_.calls, (QStringList{QStringLiteral("SelectProfileTab"), QStringLiteral("ProofMode"),
                                        QStringLiteral("DrawProfile3D")}));
  EXPECT_EQ(window_.waves, QList<int>{9});
}

TEST_F(PercentMarkerTest, RelocationAndSorting) {
  QList<MarkerRow> rows = ReadMarkerRows();
  // From row 2 (620) to 600: rows 2 and 3 move by -20, row 1 stays.
  EXPECT_TRUE(RelocateHeights(rows, 1, 600));
  EXPECT_EQ(rows[0].Y, QStringLiteral("480"));
  EXPECT_EQ(rows[1].Y, QStringLiteral("600"));
  EXPECT_EQ(rows[2].Y, QStringLiteral("680"));
  // Through the window: a non-number changes nothing, a cancelled box
  // neither.
  TFormProzedit editor;
  editor.FormShow();
  editor.Loggrid->setCurrentCell(1, MarkerY);
  // Only one answer is queued for two popups: the first gets the word, the second finds the queue
  // empty and counts as cancelled.
  dialogs_.inputs.enqueue(QStringLiteral("hoch"));
  editor.PopupMenu1Popup();
  editor.PopupMenu1Popup();
  EXPECT_EQ(Cell(editor, 1, MarkerY), QStringLiteral("620"));
  dialogs_.inputs.enqueue(QStringLiteral("650"));
  editor.PopupMenu1Popup();
  // The shift is 650 - 620 = 30, so the row below goes from 700 to 730 and the row above keeps
  // 480.
  EXPECT_EQ(Cell(editor, 1, MarkerY), QStringLiteral("650"));
  EXPECT_EQ(Cell(editor, 2, MarkerY), QStringLiteral("730"));
  EXPECT_EQ(Cell(editor, 0, MarkerY), QStringLiteral("480"));

  // Numeric order for the numbers ("12 %" after "8 %" only as text).
  SortMarkerRows(rows, MarkerY, false);
  EXPECT_EQ(rows[0].Y, QStringLiteral("680"));
  // As text, "12 %" comes before "5 %" because only the first characters decide.
  SortMarkerRows(rows, MarkerText);
  EXPECT_EQ(rows[0].Text, QStringLiteral("12 %"));
  editor.SortByColumn(MarkerX);
  editor.SortByColumn(MarkerX);  // a second press turns the order round
  EXPECT_EQ(Cell(editor, 0, MarkerX), QStringLiteral("12,00"));
  // The point numbers belong to the position and not to the marker: after the reversal the
  // farthest marker is number 1.
  EXPECT_EQ(Cell(editor, 0, MarkerPoint), QStringLiteral("1"));
}

TEST_F(PercentMarkerTest, HelpAndCancel) {
  TFormProzedit editor;
  editor.Button3->click();
  EXPECT_EQ(window_.helpContexts, QList<int>{404});
  TFormProzedit::SetShowHook([](TFormProzedit& e) { e.Button2->click(); });
  EXPECT_EQ(editor.ShowModal(), TFormProzedit::ResultCancel);
  TFormProzedit::SetShowHook({});
  EXPECT_EQ(MarkerCount, 3);
  // Slot 1 still holds the unsorted 5.5 km, so opening the editor sorted the table only.
  EXPECT_DOUBLE_EQ(Recording->MarkerDistance[1], 5.5);
}

// A right click on a row selects it and asks for the new value at once,
// with no menu item between; a cancelled box shifts by 0, which writes "0"
// into the empty heights from that row on and leaves the others.
TEST_F(PercentMarkerTest, ARightClickAsksAtOnceAndACancelShiftsByNothing) {
  TFormProzedit editor;
  editor.FormShow();
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  SetCell(editor, 0, MarkerY, QString());
  SetCell(editor, 2, MarkerY, QString());
  // The context-menu event is sent by hand between press and release. Positions are relative to
  // the viewport, since that is the widget receiving the events.
  const auto rightClick = [&](int row) {
    const QPoint at = editor.Loggrid->visualItemRect(editor.Loggrid->item(row, MarkerY)).center();
    QTest::mousePress(editor.Loggrid->viewport(), Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, editor.Loggrid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(editor.Loggrid->viewport(), &menu);
    QTest::mouseRelease(editor.Loggrid->viewport(), Qt::RightButton, Qt::NoModifier, at);
  };
  rightClick(1);  // no answer queued: the box is cancelled
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_EQ(dialogs_.questions[0].title, QStringLiteral("Prozentwerte umplazieren"));
  EXPECT_EQ(dialogs_.questions[0].text, QStringLiteral("Alter Wert: 620.  -  Neuen Bezugswert eingeben: "));
  // Row 0 lies above the clicked row and stays empty, whereas row 2 lies below it and gets the
  // "0".
  EXPECT_EQ(Cell(editor, 0, MarkerY), QString());
  EXPECT_EQ(Cell(editor, 1, MarkerY), QStringLiteral("620"));
  EXPECT_EQ(Cell(editor, 2, MarkerY), QStringLiteral("0"));

  dialogs_.inputs.enqueue(QStringLiteral("600"));
  rightClick(1);
  ASSERT_EQ(dialogs_.questions.size(), 2);
  // The shift of 600 - 620 = -20 also applies to the 0 written before, and the negative result is
  // kept.
  EXPECT_EQ(Cell(editor, 1, MarkerY), QStringLiteral("600"));
  EXPECT_EQ(Cell(editor, 2, MarkerY), QStringLiteral("-20"));
  editor.reject();
}

// Shift+Enter runs "&OK" from whichever control has the focus, the
// cancel button and an open cell editor included (whose text is taken).
TEST_F(PercentMarkerTest, ShiftEnterTakesTheTableFromEveryControl) {
  enum Where { Grid, QuickAdjust, Cancel, Apply, CellEditor };
  for (const Where where : {Grid, QuickAdjust, Cancel, Apply, CellEditor}) {
    // Each pass writes back to the arrays, so the state is reset here. In the first pass this also
    // gives the 1.25 km marker a height of 620, so slot 2 ends up with 620 even though the sorting
    // moves another marker into it.
    MarkerCount = 3;
    Recording->MarkerKind[2] = 620;
    TFormProzedit editor;
    editor.FormShow();
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QWidget* target = nullptr;
    switch (where) {
      case Grid:
        target = editor.Loggrid;
        break;
      case QuickAdjust:
        target = editor.SpinSliderEdit1;
        break;
      case Cancel:
        target = editor.Button2;
        break;
      case Apply:
        target = editor.FlatButton2;
        break;
      case CellEditor:
        editor.Loggrid->setFocus();
        editor.Loggrid->setCurrentCell(1, MarkerY);
        editor.Loggrid->editItem(editor.Loggrid->item(1, MarkerY));
        // The open cell editor is a separate widget that takes the focus. The two checks make sure
        // it really opened, or the keys would go to the table.
        target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        ASSERT_NE(target, editor.Loggrid);
        // Selecting everything first makes the typed digits replace the old height instead of
        // being added to it.
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(target, QStringLiteral("777"));
        break;
    }
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(editor.result(), TFormProzedit::ResultOk) << where;
    EXPECT_EQ(MarkerCount, 3) << where;
    // The 777 is still in the open editor when the keys are pressed, so it must be committed to
    // its cell before the table is read.
    EXPECT_EQ(Recording->MarkerKind[2], where == CellEditor ? 777 : 620) << where;
  }
}

}  // namespace
