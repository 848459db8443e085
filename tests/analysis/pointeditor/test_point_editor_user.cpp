// The point editor worked as a user works it: mouse clicks on cells and
// buttons, keys typed into the grid, its cell editor and the pop-up list,
// and what the recording and the import buffer hold afterwards.

#include "analysis/pointeditor/editor_arrangement.h"
#include "analysis/pointeditor/editor_extensions.h"
#include "analysis/pointeditor/point_editor_keys.h"
#include "analysis/pointeditor/point_editor_window.h"
#include "analysis/pointeditor/point_exports.h"
#include "analysis/pointeditor/point_table_model.h"
#include "analysis/pointeditor/take_over.h"
#include "model/time_utils.h"
#include "point_editor_test.h"
#include "render/render_context.h"
#include "support/recording_shell.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// The commands of other units the editor calls: coordinates as the program
// runs them, and a picture chooser that picks "/bilder/neu.jpg".
class TestExtensions : public PointEditorExtensions {
 public:
  bool RunCoordinateCommand(const PointEditorState& state, int row, CoordinateCommand command) override {
    return RunPointCoordinateCommand(state, row, command);
  }
  bool ChooseSnapshot(PointEditorState& state, int row) override {
    ++snapshotChoices;
    if (!pickSnapshot) return false;  // the user cancelled
    state.Table.SetCell(row, ColSnapshot, QStringLiteral("/bilder/neu.jpg"));
    return true;
  }
  bool pickSnapshot = true;
  int snapshotChoices = 0;
};

class PointEditorUserTest : public PointEditorTest {
 protected:
  void SetUp() override {
    PointEditorTest::SetUp();
    SetEditorScreenSizeSource([] { return QSize(1280, 1024); });
    Options.GpsOptions = 0x10;   // no previews
    Options.ProfileOptions = 1;  // the side tool bar shown
    SetEditorExtensions(&extensions);
  }
  void TearDown() override {
    editor.reset();
    SetEditorExtensions(nullptr);
    SetEditorScreenSizeSource({});
    PointEditorTest::TearDown();
  }

  TFormDatenEingabe& OpenEditor() {
    editor = std::make_unique<TFormDatenEingabe>();
    editor->show();
    editor->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    return *editor;
  }
  QWidget* Cells() const { return editor->Punktelist->viewport(); }
  QPoint CellCentre(int row, int column) const {
    const QModelIndex index = editor->Model->index(row - 1, column);
    editor->Punktelist->scrollTo(index);
    return editor->Punktelist->visualRect(index).center();
  }
  void ClickCell(int row, int column) { QTest::mouseClick(Cells(), Qt::LeftButton, {}, CellCentre(row, column)); }
  void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
  void ClickButton(const char* name) { Click(editor->Button(QLatin1String(name))); }
  // Keys to whatever has the focus, one by one (the first opens the cell
  // editor, the others go to it).
  static void TypeKeys(const QString& text) {
    for (const QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
  }
  // The text typed over a cell. A click on a surface, symbol or snapshot
  // cell opens the pop-up list, so those are reached by Tab from the left.
  void TypeIntoCell(int row, int column, const QString& text) {
    if (column >= ColSurface && column <= ColSnapshot) {
      ClickCell(row, column - 1);
      while (editor->CurrentColumn() < column) Key(Qt::Key_Tab);
    } else {
      ClickCell(row, column);
    }
    TypeKeys(text);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
  }

  // Five samples 0..4 km, every unshown series set: elapsed seconds 0, 10,
  // .., time of day from 10:00:00 (the recording's start time), temperature
  // 10 + i, cadence 80 + i, power 200 + i; the same in the import buffer.
  void LoadFull() {
    LoadAltitudes({100, 110, 120, 130, 140});
    RecordingInfo->StartTime = FormatHms(36000);
    for (int i = 0; i <= 4; ++i) {
      Recording->Seconds[i] = 10 * i;
      Recording->TimeText[i] = ImportBuffer->TimeText[i] = FormatHms(36000 + 10 * i);
      Recording->Temperature[i] = ImportBuffer->Temperature[i] = 10 + i;
      Recording->Cadence[i] = ImportBuffer->Cadence[i] = static_cast<uint16_t>(80 + i);
      Recording->Power[i] = ImportBuffer->Power[i] = 200 + i;
      Recording->Speed[i] = ImportBuffer->Speed[i] = 20;
    }
  }

  TestExtensions extensions;
  std::unique_ptr<TFormDatenEingabe> editor;
};

// ---- The pop-up list -------------------------------------------------------------------

TEST_F(PointEditorUserTest, ThePopUpListStartsAtTheCellAndWritesOnlyAChoice) {
  LoadAltitudes({100, 110, 120});
  Recording->Surface[1] = 2;
  Recording->Symbol[2] = 12;
  TFormDatenEingabe& e = OpenEditor();

  // Left by a click elsewhere, by Tab and by Enter: the cells keep their values.
  ClickCell(2, ColSurface);
  ASSERT_TRUE(e.ComboBox1->isVisible());
  EXPECT_EQ(e.ComboBox1->currentText(), QStringLiteral("2"));
  ClickCell(1, ColKm);
  EXPECT_FALSE(e.ComboBox1->isVisible());
  ClickCell(3, ColSymbol);
  ASSERT_TRUE(e.ComboBox1->isVisible());
  EXPECT_EQ(e.ComboBox1->currentText(), QStringLiteral("12"));
  Key(Qt::Key_Tab);
  EXPECT_FALSE(e.ComboBox1->isVisible());
  ClickCell(3, ColSymbol);
  Key(Qt::Key_Return);
  ClickCell(1, ColSurface);
  EXPECT_EQ(e.ComboBox1->currentText(), QStringLiteral("0"));  // "-"
  Key(Qt::Key_Return);
  EXPECT_EQ(e.State.Table.Cell(2, ColSurface), QStringLiteral("2"));
  EXPECT_EQ(e.State.Table.Cell(3, ColSymbol), QStringLiteral("12"));
  EXPECT_EQ(e.State.Table.Cell(1, ColSurface), QStringLiteral("-"));

  // What the user picks or types goes in.
  ClickCell(3, ColSurface);
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  EXPECT_EQ(e.State.Table.Cell(3, ColSurface), QStringLiteral("1"));
  ClickCell(2, ColSymbol);
  TypeKeys(QStringLiteral("7"));
  Key(Qt::Key_Return);
  EXPECT_EQ(e.State.Table.Cell(2, ColSymbol), QStringLiteral("7"));

  Click(e.BitBtn1);
  EXPECT_EQ(e.result(), TFormDatenEingabe::ResultOk);
  EXPECT_EQ(Recording->Surface[1], 2);
  EXPECT_EQ(Recording->Symbol[2], 12);
  EXPECT_EQ(Recording->Surface[2], 1);
  EXPECT_EQ(Recording->Symbol[1], 7);
  EXPECT_EQ(Recording->Surface[0], 0);
}

// ---- Rows inserted and deleted -----------------------------------------------------------

TEST_F(PointEditorUserTest, ADeletedRowTakesItsUnshownSeriesAlong) {
  LoadFull();
  TFormDatenEingabe& e = OpenEditor();
  dialogs.answers.enqueue(DialogAnswer::No);  // no new maximum speed
  ClickCell(3, ColKm);
  Key(Qt::Key_Delete, Qt::AltModifier);
  ASSERT_EQ(e.State.Table.LastRow(), 4);
  Click(e.BitBtn1);

  ASSERT_EQ(LastSample, 3);
  const int kept[] = {0, 1, 3, 4};
  for (int i = 0; i <= 3; ++i) {
    const int was = kept[i];
    EXPECT_EQ(Recording->Seconds[i], 10 * was) << i;
    EXPECT_EQ(Recording->TimeText[i], FormatHms(36000 + 10 * was)) << i;
    EXPECT_EQ(Recording->Temperature[i], 10 + was) << i;
    EXPECT_EQ(Recording->Cadence[i], 80 + was) << i;
    EXPECT_EQ(Recording->Power[i], 200 + was) << i;
    EXPECT_EQ(ImportBuffer->TimeText[i], FormatHms(36000 + 10 * was)) << i;
    EXPECT_EQ(ImportBuffer->Temperature[i], 10 + was) << i;
    EXPECT_EQ(ImportBuffer->Cadence[i], 80 + was) << i;
    EXPECT_EQ(ImportBuffer->Power[i], 200 + was) << i;
  }
}

TEST_F(PointEditorUserTest, DeletingTheFirstRowsStartsTheRecordingAtZeroSeconds) {
  const struct {
    int bottom;  // rows 1..bottom are deleted
    bool viaTakeOverButton;
  } cases[] = {{1, false}, {2, false}, {1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bottom);
    LoadFull();
    RecordingInfo->Duration = RecordingInfo->MovingTime = FormatHms(40);
    TFormDatenEingabe& e = OpenEditor();
    dialogs.answers.enqueue(DialogAnswer::No);
    ClickCell(1, ColKm);
    if (c.bottom > 1) QTest::mouseClick(Cells(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(c.bottom, ColKm));
    Key(Qt::Key_Delete, Qt::AltModifier);
    ASSERT_EQ(e.State.Table.LastRow(), 5 - c.bottom);
    if (c.viaTakeOverButton) {
      ClickButton("RxSpeedButton10");  // "&Übernehmen", then "&OK" takes over once more
      EXPECT_EQ(Recording->Seconds[0], 0);
    }
    Click(e.BitBtn1);

    ASSERT_EQ(LastSample, 4 - c.bottom);
    for (int i = 0; i <= LastSample; ++i) {
      const int was = i + c.bottom;
      EXPECT_EQ(Recording->Seconds[i], 10 * i) << i;                        // from 0 s, steps unchanged
      EXPECT_EQ(Recording->TimeText[i], FormatHms(36000 + 10 * was)) << i;  // the time of day stays
      EXPECT_EQ(ImportBuffer->TimeText[i], FormatHms(36000 + 10 * was)) << i;
    }
    EXPECT_DOUBLE_EQ(Recording->Distance[0], 0.0);
    // The clock labels count from the start time: it is the new first
    // sample's time of day.
    EXPECT_EQ(RecordingInfo->StartTime.toStdString(), FormatHms(36000 + 10 * c.bottom).toStdString());
    // The duration is the span of the samples left, and the riding time no
    // longer than it.
    EXPECT_EQ(RecordingInfo->Duration.toStdString(), FormatHms(40 - 10 * c.bottom).toStdString());
    EXPECT_EQ(RecordingInfo->MovingTime.toStdString(), FormatHms(40 - 10 * c.bottom).toStdString());
    editor.reset();
  }
}

TEST_F(PointEditorUserTest, TheTimeToolsReadTheRowsOwnSampleAfterADeletion) {
  LoadFull();
  TFormDatenEingabe& e = OpenEditor();
  dialogs.answers.enqueue(DialogAnswer::No);
  ClickCell(2, ColKm);
  Key(Qt::Key_Delete, Qt::AltModifier);  // sample 1 goes; row 2 is sample 2 now
  ClickCell(2, ColComment);
  Key(Qt::Key_F5);
  EXPECT_EQ(e.State.Table.Cell(2, ColComment), QStringLiteral("(10:00:20)"));
}

TEST_F(PointEditorUserTest, AnInsertedRowLiesBetweenItsNeighbours) {
  LoadFull();
  TFormDatenEingabe& e = OpenEditor();
  ClickCell(3, ColKm);
  Key(Qt::Key_Insert, Qt::AltModifier);  // before sample 2, left empty
  ASSERT_EQ(e.State.Table.LastRow(), 6);
  EXPECT_TRUE(e.State.Table.Cell(3, ColAltitude).isEmpty());
  Click(e.BitBtn1);

  ASSERT_EQ(LastSample, 5);
  const TKVQType& r = *Recording;
  EXPECT_EQ(r.Altitude[2], 115);  // not 0 m
  EXPECT_DOUBLE_EQ(r.Distance[2], 1.5);
  EXPECT_EQ(r.Speed[2], 20);
  EXPECT_EQ(r.Seconds[2], 15);
  EXPECT_EQ(r.TimeText[2], QStringLiteral("10:00:15"));
  EXPECT_EQ(ImportBuffer->TimeText[2], QStringLiteral("10:00:15"));
  EXPECT_EQ(r.Temperature[2], 11);  // a copy of the row above's
  EXPECT_EQ(ImportBuffer->Altitude[2], 115);
  // The samples after it keep their own.
  for (int i = 3; i <= 5; ++i) {
    EXPECT_EQ(r.Seconds[i], 10 * (i - 1)) << i;
    EXPECT_EQ(r.TimeText[i], FormatHms(36000 + 10 * (i - 1))) << i;
    EXPECT_EQ(r.Temperature[i], 10 + i - 1) << i;
    EXPECT_EQ(r.Altitude[i], 100 + 10 * (i - 1)) << i;
    EXPECT_EQ(ImportBuffer->Cadence[i], 80 + i - 1) << i;
  }
}

TEST_F(PointEditorUserTest, TheRestoreBringsTheUnshownSeriesBack) {
  LoadFull();
  const TKVQType before = *Recording;
  TFormDatenEingabe& e = OpenEditor();
  dialogs.answers.enqueue(DialogAnswer::No);
  ClickCell(2, ColKm);
  Key(Qt::Key_Delete, Qt::AltModifier);
  ClickButton("RxSpeedButton10");  // "&Übernehmen"
  ASSERT_EQ(Recording->Temperature[1], 12);
  ClickButton("RxSpeedButton11");  // "Urzustand Wiederherstellen"
  ASSERT_EQ(LastSample, 4);
  for (int i = 0; i <= 4; ++i) {
    EXPECT_EQ(Recording->Seconds[i], before.Seconds[i]) << i;
    EXPECT_EQ(Recording->TimeText[i], before.TimeText[i]) << i;
    EXPECT_EQ(Recording->Temperature[i], before.Temperature[i]) << i;
    EXPECT_EQ(ImportBuffer->Cadence[i], 80 + i) << i;
  }
  // A take-over afterwards keeps them where they are.
  Click(e.BitBtn1);
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(Recording->Power[i], 200 + i) << i;
}

// ---- "&Abbruch" -----------------------------------------------------------------------------

TEST_F(PointEditorUserTest, CancelLeavesTheImportBufferAndTheMaximumSpeedAsTheyWere) {
  LoadFull();
  Recording->Speed[2] = ImportBuffer->Speed[2] = 70;
  RecordingInfo->MaxSpeed = 70;
  TFormDatenEingabe& e = OpenEditor();
  ClickCell(1, ColAltitude);
  dialogs.inputs.enqueue(QStringLiteral("300"));
  ClickButton("RxSpeedButton20");  // altitude calibration
  ASSERT_EQ(ImportBuffer->Altitude[0], 300);
  ClickCell(1, ColSpeed);
  dialogs.inputs.enqueue(QStringLiteral("60"));
  ClickButton("RxSpeedButton21");  // speed filter
  ASSERT_EQ(RecordingInfo->MaxSpeed, 20);
  Click(e.BitBtn2);

  EXPECT_EQ(e.result(), TFormDatenEingabe::ResultCancel);
  EXPECT_EQ(Recording->Altitude[0], 100);
  EXPECT_EQ(ImportBuffer->Altitude[0], 100);
  EXPECT_EQ(ImportBuffer->Speed[2], 70);
  EXPECT_EQ(RecordingInfo->MaxSpeed, 70);
}

TEST_F(PointEditorUserTest, CancelAfterTakingOverKeepsWhatWasTakenOver) {
  LoadFull();
  TFormDatenEingabe& e = OpenEditor();
  ClickCell(1, ColAltitude);
  dialogs.inputs.enqueue(QStringLiteral("300"));
  ClickButton("RxSpeedButton20");
  ClickButton("RxSpeedButton10");  // "&Übernehmen"
  ASSERT_EQ(Recording->Altitude[0], 300);
  Click(e.BitBtn2);
  EXPECT_EQ(e.result(), TFormDatenEingabe::ResultOk);
  EXPECT_EQ(Recording->Altitude[0], 300);
  EXPECT_EQ(ImportBuffer->Altitude[0], 300);
}

// After "&Übernehmen" (good or refused), a cell the take-over cannot read
// holds no way of closing: the first close ends the editor with what the
// last take-over that worked wrote, and shows nothing but a refusal the
// user asked for.
TEST_F(PointEditorUserTest, AnUnreadableCellNeverHoldsTheCloseAfterATakeOver) {
  enum class Close { CancelButton, Escape, WindowClose };
  const struct {
    const char* label;
    bool goodTakeOverFirst;
    bool refusedTakeOver;  // "&Übernehmen" pressed over the bad cell
    Close close;
  } cases[] = {
      {"Abbruch after a good take-over", true, true, Close::CancelButton},
      {"Escape after a good take-over", true, true, Close::Escape},
      {"window close after a good take-over", true, true, Close::WindowClose},
      {"Abbruch, no take-over worked", false, true, Close::CancelButton},
      {"Escape, no take-over worked", false, true, Close::Escape},
      {"window close, no take-over worked", false, true, Close::WindowClose},
      // (Escape in the open cell editor would undo the typing itself.)
      {"Abbruch over a bad cell typed after a good take-over", true, false, Close::CancelButton},
      {"window close over a bad cell typed after a good take-over", true, false, Close::WindowClose},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    LoadFull();
    TFormDatenEingabe& e = OpenEditor();
    dialogs.messages.clear();
    if (c.goodTakeOverFirst) {
      TypeIntoCell(3, ColAltitude, QStringLiteral("777"));
      ClickButton("RxSpeedButton10");
      ASSERT_EQ(Recording->Altitude[2], 777);
      ASSERT_TRUE(dialogs.messages.isEmpty());
    }
    TypeIntoCell(4, ColAltitude, QStringLiteral("555"));
    TypeIntoCell(2, ColKm, QStringLiteral("s"));
    const qsizetype refusals = c.refusedTakeOver ? 1 : 0;
    if (c.refusedTakeOver) ClickButton("RxSpeedButton10");
    ASSERT_EQ(dialogs.messages.size(), refusals);
    ASSERT_TRUE(e.isVisible());
    // Escape in the grid first moves on to the next control; a few presses
    // reach the window whatever has the focus. The button and the close box
    // are used once.
    for (int tries = 0; tries < (c.close == Close::Escape ? 4 : 1) && e.isVisible(); ++tries) {
      switch (c.close) {
        case Close::CancelButton:
          Click(e.BitBtn2);
          break;
        case Close::Escape:
          Key(Qt::Key_Escape);
          break;
        case Close::WindowClose:
          e.close();
          break;
      }
    }
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(dialogs.messages.size(), refusals)
        << (dialogs.messages.isEmpty() ? std::string() : dialogs.messages.last().text.toStdString());
    EXPECT_EQ(e.result(), c.goodTakeOverFirst ? TFormDatenEingabe::ResultOk : TFormDatenEingabe::ResultCancel);
    EXPECT_EQ(Recording->Altitude[2], c.goodTakeOverFirst ? 777 : 120);
    EXPECT_EQ(Recording->Altitude[3], 130);
    EXPECT_EQ(Recording->Distance[1], 1.0);
    EXPECT_EQ(LastSample, 4);
  }
}

// A cell corrected after the refusal is taken over by "&Abbruch" as ever.
TEST_F(PointEditorUserTest, ACellCorrectedAfterARefusalIsTakenOverByCancel) {
  LoadFull();
  TFormDatenEingabe& e = OpenEditor();
  dialogs.messages.clear();
  TypeIntoCell(2, ColKm, QStringLiteral("s"));
  ClickButton("RxSpeedButton10");
  ASSERT_EQ(dialogs.messages.size(), 1);
  TypeIntoCell(2, ColKm, QStringLiteral("1,5"));
  Click(e.BitBtn2);
  EXPECT_FALSE(e.isVisible());
  EXPECT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(e.result(), TFormDatenEingabe::ResultOk);
  EXPECT_DOUBLE_EQ(Recording->Distance[1], 1.5);
}

// ---- A recording of one sample -------------------------------------------------------------

TEST_F(PointEditorUserTest, ALoadedSingleSampleStaysOne) {
  Load({4.0}, {250});
  Recording->Seconds[1] = 77;
  TFormDatenEingabe& e = OpenEditor();
  EXPECT_EQ(e.Punktelist->model()->rowCount(), 1);
  Click(e.BitBtn1);
  EXPECT_EQ(e.result(), TFormDatenEingabe::ResultOk);
  EXPECT_EQ(LastSample, 0);
  EXPECT_EQ(Recording->Distance[0], 4.0);
  EXPECT_EQ(Recording->Altitude[0], 250);
}

// ---- Numbers typed into cells -----------------------------------------------------------------

TEST_F(PointEditorUserTest, ACellThatIsNoNumberIsRefusedWithItsRowColumnAndText) {
  const struct {
    int column;
    const char* text;
    const char* header;
  } cases[] = {
      {ColKm, "abc", "km"},          {ColKm, "1e300", "km"},     {ColKm, "nan", "km"},
      {ColKm, "inf", "km"},          {ColSpeed, "x", "km/h"},    {ColAltitude, "1,5", "Höhe"},
      {ColAltitude, "hoch", "Höhe"}, {ColSurface, "300", "Bel"}, {ColSymbol, "70000", "Img"},
  };
  for (const auto& c : cases) {
    LoadFull();
    Recording->Symbol[1] = 5;
    TFormDatenEingabe& e = OpenEditor();
    dialogs.messages.clear();
    TypeIntoCell(2, c.column, QLatin1String(c.text));
    Click(e.BitBtn1);
    EXPECT_TRUE(e.isVisible()) << c.text;
    ASSERT_EQ(dialogs.messages.size(), 1) << c.text;
    const QString message = dialogs.messages[0].text;
    EXPECT_TRUE(message.contains(QStringLiteral("Zeile 2"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Spalte \"%1\"").arg(QString::fromUtf8(c.header))))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("\"%1\"").arg(QLatin1String(c.text)))) << message.toStdString();
    EXPECT_EQ(e.CurrentRow(), 2) << c.text;
    EXPECT_EQ(e.CurrentColumn(), c.column) << c.text;
    // Nothing was written.
    EXPECT_EQ(Recording->Distance[1], 1.0) << c.text;
    EXPECT_EQ(Recording->Altitude[1], 110) << c.text;
    EXPECT_EQ(Recording->Surface[1], 0) << c.text;
    EXPECT_EQ(Recording->Symbol[1], 5) << c.text;
    Click(e.BitBtn2);
  }
}

TEST_F(PointEditorUserTest, BlanksAroundANumberDoNoHarm) {
  LoadFull();
  TFormDatenEingabe& e = OpenEditor();
  TypeIntoCell(2, ColKm, QStringLiteral("1,5 "));
  TypeIntoCell(2, ColAltitude, QStringLiteral("115 "));
  TypeIntoCell(2, ColSpeed, QStringLiteral("25 "));
  Click(e.BitBtn1);
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_EQ(Recording->Distance[1], 1.5);
  EXPECT_EQ(Recording->Altitude[1], 115);
  EXPECT_EQ(Recording->Speed[1], 25);
}

// ---- Ctrl+E -----------------------------------------------------------------------------------

TEST_F(PointEditorUserTest, CtrlEOpensTheUsersGeoDataWhereItIsWritten) {
  QTemporaryDir data, program;
  RenderContext context;
  context.DataFolder = data.path();
  context.GeoFolder = program.path();
  ScopedRenderContext installed(context);
  RecordingShell shell;
  LoadFull();
  for (int i = 0; i <= 4; ++i) GPSCoordList.Append(47.0 + i / 100.0, 8.0, 100);
  // Only an old copy in the program's GEO folder: nothing to edit.
  QFile old(QDir(program.path()).filePath(QStringLiteral("GeoDatas_User.dat")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.close();
  OpenEditor();
  ClickCell(2, ColKm);
  Key(Qt::Key_E, Qt::ControlModifier);
  EXPECT_TRUE(shell.documents.isEmpty());

  const QString written = QDir(data.path()).filePath(QStringLiteral("GeoDatas_User.dat"));
  QFile user(written);
  ASSERT_TRUE(user.open(QIODevice::WriteOnly));
  user.close();
  Key(Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(shell.documents, QStringList{written});
  EXPECT_EQ(QApplication::clipboard()->text(), GPSCoordList.Line(1).section(QLatin1Char(';'), 0, 0) + QLatin1Char(',') +
                                                   GPSCoordList.Line(1).section(QLatin1Char(';'), 1, 1));
}

// ---- Cursor label, mouse cursor, snapshot, captions, top row --------------------------------

TEST_F(PointEditorUserTest, TheRowLabelFollowsEveryMoveOfTheCurrentCell) {
  std::vector<int> altitudes(70, 100);
  altitudes[61] = 900;
  LoadAltitudes(altitudes);
  RecordingInfo->MaxAltitude = 900;
  TFormDatenEingabe& e = OpenEditor();
  ClickCell(5, ColKm);
  EXPECT_EQ(e.Label10->text(), QStringLiteral("Cursor: Spalte 5, Zeile 5"));
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(e.CurrentRow(), 62);
  EXPECT_EQ(e.Label10->text(), QStringLiteral("Cursor: Spalte 6, Zeile 62"));
  Key(Qt::Key_Down);
  EXPECT_EQ(e.Label10->text(), QStringLiteral("Cursor: Spalte 6, Zeile 63"));
}

TEST_F(PointEditorUserTest, AJumpWhileACellIsEditedFirstWritesTheTypedTextIntoItsOwnRow) {
  // Ctrl+A, Ctrl+F and Ctrl+K from the altitude cell of row 40 being typed
  // into; the maxima lie in row 30.
  const struct {
    Qt::Key key;
    int column;
  } jumps[] = {{Qt::Key_A, ColAltitude}, {Qt::Key_F, ColSpeed}, {Qt::Key_K, ColSpeed}};
  for (const auto& jump : jumps) {
    SCOPED_TRACE(static_cast<int>(jump.key));
    std::vector<int> altitudes(60, 100);
    altitudes[29] = 900;
    LoadAltitudes(altitudes);
    Recording->HeartRate[29] = 180;
    Recording->Speed[29] = 50;
    RecordingInfo->MaxAltitude = 900;
    RecordingInfo->PeakHeartRate = 180;
    TFormDatenEingabe& e = OpenEditor();
    TypeIntoCell(40, ColAltitude, QStringLiteral("333"));
    ASSERT_TRUE(e.EditorOpen());
    Key(jump.key, Qt::ControlModifier);
    EXPECT_EQ(e.State.Table.Cell(40, ColAltitude), QStringLiteral("333"));
    EXPECT_EQ(e.State.Table.Cell(30, ColAltitude), QStringLiteral("900"));
    EXPECT_FALSE(e.EditorOpen());
    EXPECT_EQ(e.CurrentRow(), 30);
    EXPECT_EQ(e.CurrentColumn(), jump.column);
    EXPECT_TRUE(e.State.Modified);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    editor.reset();
  }

  // A text the take-over could not read is refused there and then: the
  // cell keeps its number and the cursor stays on it.
  dialogs.messages.clear();
  std::vector<int> altitudes(60, 100);
  altitudes[29] = 900;
  LoadAltitudes(altitudes);
  RecordingInfo->MaxAltitude = 900;
  TFormDatenEingabe& e = OpenEditor();
  TypeIntoCell(40, ColAltitude, QStringLiteral("3x"));
  Key(Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, CellRefusedMessage(40, ColAltitude, QStringLiteral("3x")));
  EXPECT_EQ(e.State.Table.Cell(40, ColAltitude), QStringLiteral("100"));
  EXPECT_EQ(e.State.Table.Cell(30, ColAltitude), QStringLiteral("900"));
  EXPECT_EQ(e.CurrentRow(), 40);
  EXPECT_EQ(e.CurrentColumn(), ColAltitude);
}

TEST_F(PointEditorUserTest, WithEveryRowVisibleAJumpStillPutsItsRowAtTheTop) {
  LoadAltitudes({100, 100, 100, 900, 100, 100});
  RecordingInfo->MaxAltitude = 900;
  TFormDatenEingabe& e = OpenEditor();
  ASSERT_EQ(e.TopRow(), 1);
  ClickCell(1, ColKm);
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(e.CurrentRow(), 4);
  EXPECT_EQ(e.TopRow(), 4);
}

TEST_F(PointEditorUserTest, TheCursorOverSurfaceSymbolAndSnapshotCells) {
  LoadAltitudes({100, 110});
  TFormDatenEingabe& e = OpenEditor();
  for (int column = 0; column < kPointColumnCount; ++column) {
    QTest::mouseMove(Cells(), CellCentre(1, column));
    const bool link = column >= ColSurface && column <= ColSnapshot;
    EXPECT_EQ(Cells()->cursor().shape(), link ? Qt::PointingHandCursor : Qt::ArrowCursor) << column;
  }
  QHeaderView* header = e.Punktelist->horizontalHeader();
  for (const int column : {ColSymbol, ColSnapshot}) {
    const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
    QTest::mouseMove(header->viewport(), at);
    EXPECT_EQ(header->viewport()->cursor().shape(), column == ColSnapshot ? Qt::PointingHandCursor : Qt::ArrowCursor)
        << column;
  }
}

TEST_F(PointEditorUserTest, AfterPickingASnapshotTheCursorGoesToTheComment) {
  LoadAltitudes({100, 110, 120});
  TFormDatenEingabe& e = OpenEditor();
  ClickCell(2, ColSnapshot);
  ASSERT_TRUE(e.ComboBox1->isVisible());
  QTest::keyClick(QApplication::focusWidget(), 'a');  // a key in the list starts the picture chooser
  EXPECT_EQ(e.State.Table.Cell(2, ColSnapshot), QStringLiteral("/bilder/neu.jpg"));
  EXPECT_EQ(e.CurrentRow(), 2);
  EXPECT_EQ(e.CurrentColumn(), ColComment);
}

TEST_F(PointEditorUserTest, WhateverThePictureChooserAnswersTheCursorGoesToTheComment) {
  // How the chooser is started: a key typed into the list, its drop-down
  // arrow, or Enter in the list; and whether the user picks or cancels.
  enum class Start { TypedKey, DropDownArrow, Enter };
  const struct {
    Start start;
    bool pick;
  } cases[] = {{Start::TypedKey, true},       {Start::TypedKey, false}, {Start::DropDownArrow, true},
               {Start::DropDownArrow, false}, {Start::Enter, true},     {Start::Enter, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.start) << " pick " << c.pick);
    LoadAltitudes({100, 110, 120});
    Recording->Comment[1] = QStringLiteral("Brücke");
    extensions.pickSnapshot = c.pick;
    extensions.snapshotChoices = 0;
    TFormDatenEingabe& e = OpenEditor();
    ClickCell(2, ColSnapshot);
    ASSERT_TRUE(e.ComboBox1->isVisible());
    switch (c.start) {
      case Start::TypedKey:
        QTest::keyClick(QApplication::focusWidget(), 'a');
        break;
      case Start::DropDownArrow:
        QTest::mouseClick(e.ComboBox1, Qt::LeftButton, {}, QPoint(e.ComboBox1->width() - 4, e.ComboBox1->height() / 2));
        break;
      case Start::Enter:
        Key(Qt::Key_Return);
        break;
    }
    EXPECT_EQ(extensions.snapshotChoices, 1);
    EXPECT_EQ(e.State.Table.Cell(2, ColSnapshot), c.pick ? QStringLiteral("/bilder/neu.jpg") : QString());
    EXPECT_FALSE(e.ComboBox1->isVisible());
    EXPECT_FALSE(e.Keys().ComboEnterPending);
    EXPECT_EQ(e.CurrentRow(), 2);
    EXPECT_EQ(e.CurrentColumn(), ColComment);
    EXPECT_EQ(QApplication::focusWidget(), e.Punktelist);
    EXPECT_EQ(e.State.Table.Cell(2, ColComment), QString::fromUtf8("Brücke"));
    // The user types on in the comment.
    TypeKeys(QStringLiteral("x"));
    Key(Qt::Key_Return);
    EXPECT_EQ(e.State.Table.Cell(2, ColComment), QStringLiteral("x"));
    editor.reset();
  }
}

TEST_F(PointEditorUserTest, TheGridMovesAsideForTheSideToolBar) {
  LoadAltitudes({100, 110, 120});
  TFormDatenEingabe& e = OpenEditor();  // the side tool bar shown
  QAction* item = e.Item(QStringLiteral("Symbolleiste1"));
  // "Symbolleiste" picked with the mouse from the drop-down of "Markeroptionen".
  const auto pickSideBarItem = [&] {
    QTimer::singleShot(
        0, [&] { QTest::mouseClick(e.PopupMenu2, Qt::LeftButton, {}, e.PopupMenu2->actionGeometry(item).center()); });
    ClickButton("btnMarker");
  };
  const struct {
    bool shown;
    int gridLeft;
    int windowWidth;
  } states[] = {{true, 12, 726}, {false, 4, 716}, {true, 12, 726}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    if (k > 0) pickSideBarItem();
    EXPECT_EQ(item->isChecked(), states[k].shown);
    EXPECT_EQ(e.Panel4->x(), states[k].gridLeft);
    EXPECT_EQ(e.width(), states[k].windowWidth);
    EXPECT_EQ(e.Button(QStringLiteral("RxSpeedButton20"))->isVisible(), states[k].shown);
    // Grid, side bar and preview button side by side inside the window.
    EXPECT_EQ(e.Punktelist->width(), e.Panel4->width());
    EXPECT_LT(e.Panel4->geometry().right(), e.Panel3->x());
    EXPECT_LT(e.Panel3->geometry().right(), e.btnGPSPrewR->x());
    EXPECT_LE(e.btnGPSPrewR->geometry().right(), e.width());
  }
}

TEST_F(PointEditorUserTest, TheCoordinateCommandsCarryTheirCaptionsAndKeys) {
  LoadAltitudes({100, 110});
  TFormDatenEingabe& e = OpenEditor();
  const struct {
    const char* text;
    QKeyCombination key;
  } items[] = {
      {"Koordinate an Google Earth übergeben...", Qt::CTRL | Qt::Key_0},
      {"Koordinate an MapSource übergeben...", Qt::CTRL | Qt::Key_1},
      {"Koordinate in Google Maps anzeigen...", Qt::CTRL | Qt::Key_2},
      {"Koordinate in Virtual Earth anzeigen...", Qt::CTRL | Qt::Key_3},
      {"Koordinate in Virtual Earth (Birdsview) anzeigen...", Qt::CTRL | Qt::Key_4},
      {"GPS Koordinaten in Zwischenablage kopieren", Qt::CTRL | Qt::Key_G},
      {"GeoDatas_User.dat editieren...", Qt::CTRL | Qt::Key_E},
  };
  const QList<QAction*> actions = e.PopupMenu6->actions();
  ASSERT_EQ(actions.size(), 7);
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(actions[k]->text(), QString::fromUtf8(items[k].text)) << k;
    EXPECT_EQ(actions[k]->shortcut(), QKeySequence(items[k].key)) << k;
  }
}

}  // namespace
