// The general settings pages inside the program: the openers that land on
// them, and a new user's settings (profile folder chosen with ">>", mail
// server, gestures switched off, snapshots) kept over a restart after
// "&Sichern".

#include "mainwindow/app/program_session.h"
#include "mainwindow/export/html_export.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/presentation/presentation_commands.h"
#include "mainwindow/tools/settings_dialog_opening.h"
#include "model/data_folders.h"
#include "model/options.h"
#include "platform/registry_store.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"
#include "tourdb/exchange/database_sync_dialog.h"
#include "tourdb/frame/tour_database_window.h"
#include "ui/settings/animation_page.h"
#include "ui/settings/folder_chooser.h"
#include "ui/settings/folders_page.h"
#include "ui/settings/form_pages_dlg.h"
#include "ui/settings/internet_page.h"
#include "ui/settings/operation_pages.h"

#include "settings_dialog_installation.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// Runs the settings dialog inside a real ProgramSession on a temporary home, so loading and saving
// go through the program's own path. Each test starts and finishes its session itself.
class GeneralPagesInTheProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    InstallProgramWindows();
  }
  void TearDown() override {
    // Also clears the show hooks of the dialog and the folder chooser, whose lambdas refer to
    // local variables of the finished test.
    ForgetSettingsDialogInstallation();
    SetWindowFactory(nullptr);
  }

  TemporaryHome home_;
  FakeDialogService dialogs_;
};

TEST_F(GeneralPagesInTheProgramTest, CtrlShiftShowsTheUpdateAddressOnTheInternetPage) {
  ProgramSession session({}, false);
  ASSERT_TRUE(session.Start());
  // Set inside the hook: without it, a dialog that never opened would skip the checks in there and
  // the test would still pass.
  bool checked = false;
  TFormPagesDlg::SetShowHook([&checked](TFormPagesDlg& dialog) {
    InternetPage* page = dialog.FindPage<InternetPage>();
    // Leaves only the hook when the page is missing; checked then stays false and the test fails
    // further down as well.
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dialog.Einstellungen->currentWidget(), page);
    EXPECT_TRUE(page->edURL->isVisible());
    EXPECT_EQ(page->edURL->text(), Options.UpdateUrl);
    // A new value, so the options can be seen to take over the field and not just keep what they
    // had.
    page->edURL->setText(QStringLiteral("https://example.org/pruefung"));
    checked = true;
    dialog.BitBtn1->click();
  });
  // The modifiers are handed to the opener as an argument, so no key state has to be simulated.
  // The hook has run by the time the call returns.
  ASSERT_TRUE(
      RunOpener(QStringLiteral("Einstellungen2Click"), Qt::ShiftModifier | Qt::ControlModifier, &session.Form()));
  EXPECT_TRUE(checked);
  EXPECT_EQ(Options.UpdateUrl, QStringLiteral("https://example.org/pruefung"));
  session.Finish();
}

TEST_F(GeneralPagesInTheProgramTest, TheAnimationOpenerLandsOnTheAnimationPage) {
  ProgramSession session({}, false);
  ASSERT_TRUE(session.Start());
  bool checked = false;
  TFormPagesDlg::SetShowHook([&checked](TFormPagesDlg& dialog) {
    EXPECT_EQ(dialog.Einstellungen->currentWidget(), dialog.FindPage<AnimationPage>());
    checked = true;
    dialog.BitBtn2->click();
  });
  // The result is true although the dialog is left by its cancel button, so it speaks of the
  // opening and not of accepted changes.
  EXPECT_TRUE(OpenSettingsPage(9, false));
  EXPECT_TRUE(checked);
  session.Finish();
}

TEST_F(GeneralPagesInTheProgramTest, ANewUsersSettingsAreKeptOverARestartAfterSichern) {
  // The folder has to exist before the chooser is asked to select it.
  const QString profiles = QDir(home_.path()).filePath(QStringLiteral("Touren"));
  // The block ends the first session's life before the second begins, as a restart of the program
  // would.
  ASSERT_TRUE(QDir().mkpath(profiles));
  {
    ProgramSession session({}, false);
    ASSERT_TRUE(session.Start());
    session.Activate();
    Options.MouseGestures = 2;  // the right button
    // Must be set before the settings dialog opens: the click on Button1 of the folders page
    // brings up the chooser while the dialog's own hook is still running.
    TFormVerzeichnis::SetShowHook([&profiles](TFormVerzeichnis& chooser) {
      chooser.SelectFolder(profiles);
      chooser.BitBtn1->click();
    });
    TFormPagesDlg::SetShowHook([](TFormPagesDlg& dialog) {
      // Only this entry is selected in the list; the other pages are reached through FindPage
      // without being turned to.
      dialog.SelectListEntry(6);
      dialog.FindPage<FoldersPage>()->Button1->click();
      dialog.FindPage<InternetPage>()->Edit2->setText(QStringLiteral("smtp.example.org"));
      // Switching off turns the sign and keeps the number: 2 becomes -2, so the chosen button
      // isn't lost.
      dialog.FindPage<OperationPage>()->chkMGest->click();
      AnimationPage* animation = dialog.FindPage<AnimationPage>();
      animation->chkSnapPause->click();
      animation->chkSnapshot->click();
      // BitBtn4 saves and BitBtn2 then cancels. The order is the point of the test, as the cancel
      // must not take back what was saved.
      dialog.BitBtn4->click();
      dialog.BitBtn2->click();
    });
    session.Form().Command(QStringLiteral("Einstellungen2"))->trigger();
    // Cancelled after "&Sichern": what was saved is in force.
    EXPECT_EQ(Options.MouseGestures, -2);
    // Reads the stored value directly and before Finish, which proves that the save button wrote
    // it and not the end of the session.
    MemoryRegistryStore store(home_.registry);
    ASSERT_TRUE(store.OpenKey(QString(kMainSettingsKey), false));
    int gestures = 0;
    ASSERT_TRUE(store.ReadInteger(QStringLiteral("MGEST"), gestures));
    EXPECT_EQ(gestures, -2);
    session.Finish();
  }
  // Wipes the options in memory, so the values checked after the second start can only come from
  // the store.
  InitDefaults(Options);
  ProgramSession second({}, false);
  ASSERT_TRUE(second.Start());
  // The folder comes back with a closing slash that the chosen path didn't have.
  EXPECT_EQ(Options.ProfileFolder2, profiles + QLatin1Char('/'));
  EXPECT_EQ(Options.SmtpServer, QStringLiteral("smtp.example.org"));
  EXPECT_EQ(Options.MouseGestures, -2);
  EXPECT_EQ(Options.SnapshotMode, -8);
  second.Finish();
}

}  // namespace
