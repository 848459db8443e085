// Windows of the main window that centre themselves stand centred by the
// size they have on the screen, not by a size they had before showing (nor
// where the window system guessed a frame around them): the wait window of
// the GPS tool transfer and the option dialogs of the view and merge
// commands over the main window, the record-set chooser on the screen; the
// picture time offset over the main window though the point editor, which
// stands elsewhere, opens it.

#include "program_on_screen.h"
#include "user_steps.h"

#include "analysis/pointeditor/point_editor_window.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/tourdb/record_set_chooser.h"
#include "mainwindow/view/profile_mouse.h"
#include "model/file_utils.h"
#include "model/options.h"
#include "support/test_files.h"
#include "ui/smalldialogs/form_fixed_axis.h"
#include "ui/smalldialogs/form_merge_options.h"
#include "ui/smalldialogs/form_photo_series.h"
#include "ui/pictures/time_offset_window.h"
#include "ui/smalldialogs/gps_wait_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <string>

namespace {

using screen::ExpectCentredOver;
using screen::Exposed;
using screen::ShownWindow;
using screen::UserClick;
using screen::UserKey;
using screen::UserSteps;

// Stands in for GPSBabel: it works until it is ended (at most four minutes)
// and writes nothing, so that the wait window stays up.
const QByteArray kWorkingTool =
    "#!/bin/sh\n"
    "i=0; while [ $i -lt 2400 ]; do sleep 0.1; i=$((i+1)); done\n";

class CentredWindowsOnScreenTest : public screen::ProgramOnScreenTest {
 protected:
  void TearDown() override {
    TRecordSetChooser::SetShowHook({});
    screen::ProgramOnScreenTest::TearDown();
  }

  // The main window on the screen and active, as a user's click into it
  // makes it.
  bool MainWindowReady() {
    TFormTrailvex& form = session_->Form();
    if (Exposed(&form) && !form.isActiveWindow()) form.activateWindow();
    return Exposed(&form) && form.isActiveWindow();
  }
};

// Shift and a click on "Direktimport" run the outside GPS program behind the
// wait window "GPS-Import"; "Abbrechen" ends the program and the window.
class GpsTransferOnScreenTest : public CentredWindowsOnScreenTest {
 protected:
  void SetUp() override {
    CentredWindowsOnScreenTest::SetUp();
    ASSERT_TRUE(tools_.isValid());
    const QString tool = tools_.path() + QStringLiteral("/gpsbabel");
    ASSERT_TRUE(WriteFile(tool, kWorkingTool));
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Options.GpsToolPath = tool;
  }

  QTemporaryDir tools_;
};

TEST_F(GpsTransferOnScreenTest, TheWaitWindowStandsCentredOverTheMainWindow) {
  TFormTrailvex& form = session_->Form();
  QAction* directImport = form.Command(QStringLiteral("RxSpeedButton28"));
  ASSERT_NE(directImport, nullptr);
  QWidget* button = form.ToolPanel->widgetForAction(directImport);
  ASSERT_NE(button, nullptr);

  QRect mainFrame;
  QRect waitFrame;
  UserSteps steps;
  steps
      .Then(
          "the main window's tool button on the screen", [&] { return MainWindowReady() && button->isVisible(); },
          [button] { UserClick(button, Qt::LeftButton, QPoint(), Qt::ShiftModifier); })
      .Then(
          "the wait window on the screen",
          [] {
            TFormProg* wait = ShownWindow<TFormProg>();
            return Exposed(wait) && wait->isActiveWindow();
          },
          [&] {
            TFormProg* wait = ShownWindow<TFormProg>();
            ASSERT_NE(wait, nullptr);
            // Read where the screen shows it, once it has painted itself.
            screen::WaitForRepaint(wait);
            mainFrame = form.frameGeometry();
            waitFrame = wait->frameGeometry();
            UserClick(wait->CancelButton);
          })
      .Then("the wait window closed by \"Abbrechen\"", [] { return !ShownWindow<TFormProg>(); });
  steps.Run();
  ASSERT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  ASSERT_FALSE(waitFrame.isEmpty());
  ExpectCentredOver(waitFrame, mainFrame);
}

// "Datensatzdatei auswählen..." by its keys (Shift+Ctrl+Z) with two record
// sets in the index: the chooser, which places itself as it is made, has
// its size by then and stands at the centre of the screen.
TEST_F(CentredWindowsOnScreenTest, TheRecordSetChooserStandsAtTheScreensCentre) {
  TFormTrailvex& form = session_->Form();
  QDir().mkpath(Options.BaseFolder);
  ASSERT_TRUE(WriteFile(IncludeBackslash(Options.BaseFolder) + Options.IndexFileName, "Touren.dat\r\nLauf.dat\r\n"));
  QRect chooserFrame;
  TRecordSetChooser::SetShowHook([&chooserFrame](TRecordSetChooser& chooser) {
    EXPECT_TRUE(screen::WaitExposed(&chooser));
    EXPECT_TRUE(screen::WaitForRepaint(&chooser));
    chooserFrame = chooser.frameGeometry();
  });
  UserSteps steps;
  steps.Then(
      "the main window on the screen and active", [this] { return MainWindowReady(); },
      [&form] { UserKey(&form, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier); });
  steps.Run();
  ASSERT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  ASSERT_TRUE(screen::PumpUntil([&chooserFrame] { return !chooserFrame.isEmpty(); }))
      << "the record-set chooser did not come";
  ExpectCentredOver(chooserFrame, form.screen()->availableGeometry());
}

}  // namespace

namespace {

// The option dialogs of the fixed axis, the merge and the photo series,
// each opened by its command and closed by Escape.
TEST_F(CentredWindowsOnScreenTest, TheCommandsOptionDialogsStandCentredOverTheMainWindow) {
  struct Case {
    const char* command;
    std::function<QWidget*()> shown;
  };
  const Case cases[] = {
      {"SpeedItem17", [] { return static_cast<QWidget*>(ShownWindow<TFormFixedAxis>()); }},
      {"KVQDateienzusammenfhrenmergen1", [] { return static_cast<QWidget*>(ShownWindow<TFormMergeZeitV>()); }},
      {"BatchImport1", [] { return static_cast<QWidget*>(ShownWindow<TFormPShots>()); }},
  };
  TFormTrailvex& form = session_->Form();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    QAction* command = form.Command(QString::fromLatin1(c.command));
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    QRect mainFrame;
    QRect dialogFrame;
    UserSteps steps;
    steps
        .Then(
            "the main window on the screen and active", [this] { return MainWindowReady(); },
            [command] { command->trigger(); })
        .Then(
            "the dialog on the screen", [&c] { return Exposed(c.shown()); },
            [&] {
              QWidget* dialog = c.shown();
              ASSERT_NE(dialog, nullptr);
              screen::WaitForRepaint(dialog);
              mainFrame = form.frameGeometry();
              dialogFrame = dialog->frameGeometry();
              // The key goes to the window that has the focus, as the user's would.
              dialog->activateWindow();
              screen::PumpUntil([dialog] { return dialog->isActiveWindow(); });
              UserKey(dialog, Qt::Key_Escape);
            })
        .Then("the dialog closed by Escape", [&c] { return !c.shown(); });
    steps.Run();
    ASSERT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
    ASSERT_FALSE(dialogFrame.isEmpty());
    ExpectCentredOver(dialogFrame, mainFrame);
  }
}

}  // namespace

namespace {

// The program with its windows, as it installs them at its start: the
// point editor and its snapshot commands among them.
class PointEditorWindowsOnScreenTest : public CentredWindowsOnScreenTest,
                                       public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    InstallProgramWindows();
    CentredWindowsOnScreenTest::SetUp();
  }
  void TearDown() override {
    CentredWindowsOnScreenTest::TearDown();
    SetPointEditorWindow({});
    SetWindowFactory(nullptr);
  }
};

// Ctrl+K opens the point editor; the user drags it into the screen's lower
// right corner, away from the main window's centre, and chooses "Sn" ->
// "Automatische Snapshotzuweisung". The time offset window stands centred
// over the main window, inside the screen, and is left by its "&OK" or by
// Escape (no folder chosen after it); "&Abbruch" closes the editor.
TEST_P(PointEditorWindowsOnScreenTest, TheTimeOffsetStandsCentredOverTheMainWindow) {
  const bool byOk = GetParam();
  TFormTrailvex& form = session_->Form();
  const QRect free = form.screen()->availableGeometry();
  // The main window in the upper left part of the screen, as a user sizes it.
  form.showNormal();
  form.setGeometry(free.x(), free.y(), free.width() * 3 / 5, free.height() * 3 / 5);

  TFormDatenEingabe* editor = nullptr;
  QToolButton* snapshots = nullptr;
  QRect mainFrame;
  QRect editorFrame;
  QRect offsetFrame;
  UserSteps steps;
  steps
      .Then(
          "the main window on the screen, at its new size",
          [&] { return MainWindowReady() && form.width() == free.width() * 3 / 5; },
          [&form] { UserKey(&form, Qt::Key_K, Qt::ControlModifier); })
      .Then(
          "the point editor on the screen",
          [&] {
            editor = ShownWindow<TFormDatenEingabe>();
            return Exposed(editor);
          },
          [&] {
            const QRect frame = editor->frameGeometry();
            editor->move(editor->pos() + free.bottomRight() - frame.bottomRight());
          })
      .Then(
          "the point editor in the screen's corner, active, its \"Sn\" shown",
          [&] {
            if (editor->frameGeometry().bottomRight() != free.bottomRight()) return false;
            if (!editor->isActiveWindow()) editor->activateWindow();
            snapshots = editor->Button(QStringLiteral("btnSnapshots"));
            return editor->isActiveWindow() && snapshots && snapshots->isVisible();
          },
          [&] {
            mainFrame = form.frameGeometry();
            editorFrame = editor->frameGeometry();
            // The menu's loop runs inside the press; the release follows
            // from the next step.
            QTest::mousePress(editor->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              snapshots->mapTo(editor, snapshots->rect().center()));
          })
      .Then(
          "the snapshot menu on the screen", [&] { return Exposed(editor->PopupMenu3); },
          [&] {
            QTest::mouseRelease(editor->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                snapshots->mapTo(editor, snapshots->rect().center()));
          })
      .Then(
          "the snapshot menu open after the release", [&] { return editor->PopupMenu3->isVisible(); },
          [&] {
            QMenu* menu = editor->PopupMenu3;
            QAction* automatic = editor->Item(QStringLiteral("AutomatischeSnapshotzuweisung1"));
            ASSERT_NE(automatic, nullptr);
            UserClick(menu, Qt::LeftButton, menu->actionGeometry(automatic).center());
          })
      .Then(
          "the time offset window on the screen, active",
          [] {
            TFormZeitV* offset = ShownWindow<TFormZeitV>();
            return Exposed(offset) && offset->isActiveWindow();
          },
          [&] {
            TFormZeitV* offset = ShownWindow<TFormZeitV>();
            ASSERT_NE(offset, nullptr);
            screen::WaitForRepaint(offset);
            offsetFrame = offset->frameGeometry();
            if (byOk)
              UserClick(offset->BitBtn1);
            else
              UserKey(offset, Qt::Key_Escape);
          })
      .Then(
          "the time offset window closed, the point editor active again",
          [&] {
            if (ShownWindow<TFormZeitV>() || QApplication::activeModalWidget() != editor) return false;
            if (!editor->isActiveWindow()) editor->activateWindow();
            return editor->isActiveWindow();
          },
          [&] { UserClick(editor->BitBtn2); })
      .Then("the point editor closed by \"&Abbruch\"", [] { return !ShownWindow<TFormDatenEingabe>(); });
  steps.Run();
  ASSERT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  ASSERT_FALSE(offsetFrame.isEmpty());
  // The editor stands elsewhere: a window centred over it is not centred
  // over the main window.
  ASSERT_GT((editorFrame.center() - mainFrame.center()).manhattanLength(), 100)
      << "editor " << screen::RectText(editorFrame) << ", main window " << screen::RectText(mainFrame);
  ExpectCentredOver(offsetFrame, mainFrame);
  EXPECT_TRUE(free.contains(offsetFrame)) << screen::RectText(offsetFrame) << " beyond " << screen::RectText(free);
}

INSTANTIATE_TEST_SUITE_P(LeftBy, PointEditorWindowsOnScreenTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Ok" : "Escape");
                         });

}  // namespace
