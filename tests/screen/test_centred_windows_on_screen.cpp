// Windows of the main window that centre themselves stand centred by the
// size they have on the screen, not by a size they had before showing (nor
// where the window system guessed a frame around them): the wait window of
// the GPS tool transfer and the option dialogs of the view and merge
// commands over the main window, the record-set chooser on the screen.

#include "program_on_screen.h"
#include "user_steps.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/tourdb/record_set_chooser.h"
#include "model/file_utils.h"
#include "model/options.h"
#include "support/test_files.h"
#include "ui/smalldialogs/form_fixed_axis.h"
#include "ui/smalldialogs/form_merge_options.h"
#include "ui/smalldialogs/form_photo_series.h"
#include "ui/smalldialogs/gps_wait_window.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>

#include <functional>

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
