// The point editor as the main window opens it: "Koordinaten&editor..." on
// the loaded tour, and "&Neu..." typing a new profile by hand.

#include "mainwindow/tools/point_editor_opening.h"

#include "analysis/pointeditor/point_editor_commands.h"
#include "analysis/pointeditor/point_editor_keys.h"
#include "analysis/pointeditor/point_editor_layout.h"
#include "analysis/pointeditor/point_editor_window.h"
#include "analysis/pointeditor/point_table_model.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/import/new_and_combine_commands.h"
#include "mainwindow/view/profile_mouse.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"

#include <gtest/gtest.h>
#include <QAction>

#include <memory>

namespace {

// Opens the point editor through the main window's commands, once for a new tour typed by hand and
// once for a loaded one, and checks what the editor leaves in the recording. SetUp builds the main
// window on an empty recording, registers the editor and binds the commands. The show hook then
// plays the user: it types into the table model and closes with OK while the command is still
// running. TearDown undoes this in reverse, with the base class last.
class PointEditorOpeningTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    form = std::make_unique<TFormTrailvex>();
    RegisterPointEditorWindow();
    SetWindowFactory(&ProgramWindows());
    BindOpenerCommands(*form);
    BindNewAndCombineCommands(*form);
    ResetCombineOperations();
    Options.GpsOptions = 0x10;  // no previews
  }
  void TearDown() override {
    TFormDatenEingabe::SetShowHook({});
    SetPointEditorWindow({});
    SetWindowFactory(nullptr);
    // The main window goes before the base class clears up the recording it was built on.
    form.reset();
    SetNowForTests(QDateTime());
    EmptyRecordingTest::TearDown();
  }

  // Rows are given as the editor counts them, from 1, and the model counts from 0: row 2 is model
  // row 1. Writing through the edit role needs no open cell editor and no focus.
  static void Type(TFormDatenEingabe& editor, int row, int column, const QString& text) {
    editor.Model->setData(editor.Model->index(row - 1, column), text, Qt::EditRole);
  }
  // Types rows 1 km apart at 300 m with Enter from the comment column, then OK.
  static void TypeRowsAndClose(TFormDatenEingabe& editor, int rows) {
    Type(editor, 1, ColKm, QStringLiteral("0"));
    Type(editor, 1, ColAltitude, QStringLiteral("300"));
    // Just the first row is typed in full. For 5 rows Enter is pressed in rows 1 to 4, and each
    // press brings the next row, 1 km further at the same altitude, so sample 4 ends at 4 km and
    // 300 m.
    for (int row = 1; row < rows; ++row) {
      editor.SetCurrentCell(row, ColComment);
      editor.Keys().PunktelistKeyDown(Qt::Key_Return, Qt::NoModifier);
    }
    editor.BitBtn1Click();
  }

  FakeDialogService dialogs;
  std::unique_ptr<TFormTrailvex> form;
};

TEST_F(PointEditorOpeningTest, NewTypesAShortTourByHand) {
  // A new tour takes its date from the clock, so the clock is fixed to make the expected
  // 07.05.2026 hold on any day.
  SetNowForTests(QDateTime(QDate(2026, 5, 7), QTime(14, 3, 9)));
  const struct {
    int rows;
    bool loaded;
  } cases[] = {{5, true}, {3, false}};
  for (const auto& c : cases) {
    TFormDatenEingabe::SetShowHook([&c](TFormDatenEingabe& editor) { TypeRowsAndClose(editor, c.rows); });
    // The name must be queued before the command runs, because the command asks for it; it becomes
    // the file name Alpen.kvq.
    dialogs.inputs.enqueue(QStringLiteral("Alpen"));
    ASSERT_TRUE(form->Command(QStringLiteral("Neu1"))->isEnabled());
    form->Command(QStringLiteral("Neu1"))->trigger();
    // The case with 3 rows starts with the tour of the first case still loaded, so false here
    // means that the command has dropped the old tour as well as refused the short one.
    EXPECT_EQ(Options.RecordingLoaded, c.loaded) << c.rows;
    if (!c.loaded) continue;
    EXPECT_EQ(LastSample, 4);
    EXPECT_EQ(Recording->Distance[4], 4.0);
    EXPECT_EQ(Recording->Altitude[4], 300);
    EXPECT_EQ(RecordingInfo->Date, QStringLiteral("07.05.2026"));
    EXPECT_EQ(Options.ProfileFileName, QStringLiteral("Alpen.kvq"));
    EXPECT_FALSE(Options.ManualEntry);
    Options.Modified = false;  // no save question for the next case
  }
}

TEST_F(PointEditorOpeningTest, TheCoordinateEditorOpensOnTheLoadedTourAtItsStart) {
  // LastSample is an index, so 2 means three samples.
  LastSample = 2;
  for (int k = 0; k <= 2; ++k) {
    Recording->Distance[k] = k;
    Recording->Altitude[k] = 400 + k;
  }
  Options.RecordingLoaded = true;
  Options.Modified = false;
  // A position left over from the chart must not decide the row: the command has to open on row 1
  // and set the position back to 0.
  Options.EditorPosition = 1.5;  // from an earlier double click
  int openedOn = 0;
  TFormDatenEingabe::SetShowHook([&openedOn](TFormDatenEingabe& editor) {
    openedOn = editor.CurrentRow();
    Type(editor, 2, ColAltitude, QStringLiteral("650"));
    editor.BitBtn1Click();
  });
  ASSERT_TRUE(form->IsHandlerBound(QStringLiteral("SpeedPListeClick")));
  ASSERT_TRUE(RunOpener(QStringLiteral("SpeedPListeClick"), Qt::NoModifier, form.get()));
  EXPECT_EQ(openedOn, 1);
  EXPECT_EQ(Options.EditorPosition, 0.0);
  EXPECT_EQ(Recording->Altitude[1], 650);
  // The test never sets MaxAltitude, so 650 shows that OK recalculates the tour's figures from the
  // edited altitudes.
  EXPECT_EQ(RecordingInfo->MaxAltitude, 650);
  EXPECT_TRUE(Options.Modified);
}

}  // namespace
