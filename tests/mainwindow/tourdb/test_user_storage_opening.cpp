// The users dialog and the storage statistics as the main window opens them,
// the users dialog at the start in multi-user mode, and the user menu item.

#include "mainwindow/app/command_line.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/tourdb/user_storage_opening.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "model/user_profile.h"
#include "model/users_file.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "tourdb/exchange/storage_statistics_window.h"
#include "tourdb/exchange/users_dialog.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace {

// Each test works in its own temporary folder, with the real window installation from
// InstallProgramWindows. The tests never operate a dialog from outside: a show hook receives the
// dialog and plays the user's part.
class UserStorageOpeningTest : public ::testing::Test {
 protected:
  // The guard is in place before the first write to Options, and the folders are set after
  // InitDefaults so that they are the values the test runs with. Both folder names end in a slash
  // because "datas" and "Trailvex.dat" are appended to them directly.
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    AllocateRecordingModel();
    guard_.emplace();
    InitDefaults(Options);
    Options.BaseFolder = temp_.path() + "/base/";
    Options.ProfileFolder2 = temp_.path() + "/profiles/";
    Options.ProfileFolder = Options.ProfileFolder2;
    QDir().mkpath(Options.BaseFolder + "datas");
    QDir().mkpath(Options.ProfileFolder2);
    SetMakerLibraryFolder(temp_.path() + "/no-libraries");
    InstallProgramWindows();
  }
  // The hooks hold references to locals of the test body, and the program's profile pointer may
  // point to such a local too. All of these are gone by now, so they are cleared before another
  // test can open a dialog.
  void TearDown() override {
    TFormUserwahl::SetShowHook({});
    TFormDGroesse::SetShowHook({});
    SetProgramUserProfile(nullptr);
    SetWindowFactory(nullptr);
    SetMakerLibraryFolder(QString());
    guard_.reset();
  }

  // Reads the file afresh on each call, so it checks what was written to disk and not the profile
  // in memory. A file that cannot be opened gives an empty string, which fails the comparison with
  // a name.
  QString HeaderUser() const {
    QFile file(Options.BaseFolder + "Trailvex.dat");
    return file.open(QIODevice::ReadOnly) ? DecodeUserHeader(file.readAll()).UserName : QString();
  }

  QTemporaryDir temp_;
  std::optional<OptionsGuard> guard_;
  FakeDialogService dialogs_;
};

TEST_F(UserStorageOpeningTest, BothWindowsAreOffered) {
  for (const char* window : {"TFormUserwahl", "TFormDGroesse"})
    EXPECT_TRUE(Windows().Provides(QLatin1String(window))) << window;
  EXPECT_FALSE(OpenersWaitingForWindows().contains(QStringLiteral("Master1Click")));
  EXPECT_FALSE(OpenersWaitingForWindows().contains(QStringLiteral("Datenbankge1Click")));
}

TEST_F(UserStorageOpeningTest, UsersCommandChoosesAUserOfTheRunsProfile) {
  FakeMainWindow main;
  TUserProfile profile;
  ASSERT_TRUE(profile.Init());
  ASSERT_TRUE(profile.AddUser(QStringLiteral("Anna"), QStringLiteral("A")));
  profile.UserCount = 2;
  SetProgramUserProfile(&profile);

  QString caption;
  TFormUserwahl::SetShowHook([&caption](TFormUserwahl& dialog) {
    caption = dialog.windowTitle();
    // A failed ASSERT leaves just this lambda, not the test: the double click is skipped, and the
    // expectations after RunOpener then report that no user was chosen.
    ASSERT_TRUE(dialog.SelectUser(QStringLiteral("Anna")));
    dialog.TreeView1DblClick();
  });
  EXPECT_TRUE(RunOpener(QStringLiteral("Master1Click")));
  EXPECT_EQ(caption, QStringLiteral("Userverwaltung"));
  EXPECT_EQ(profile.CurrentUserName, QStringLiteral("Anna"));
  EXPECT_EQ(HeaderUser(), QStringLiteral("Anna"));
  EXPECT_EQ(main.captions.value(QStringLiteral("Master1")), QStringLiteral("&User: Anna"));
  EXPECT_TRUE(main.calls.contains(QStringLiteral("IniGraph")));  // the redraw after the dialog

  // Without the run's profile the dialog is not made at all: choosing on a
  // copy would leave the profile that is saved at the end on the old user.
  SetProgramUserProfile(nullptr);
  int shown = 0;
  TFormUserwahl::SetShowHook([&shown](TFormUserwahl&) { ++shown; });
  EXPECT_FALSE(RunOpener(QStringLiteral("Master1Click")));
  EXPECT_EQ(shown, 0);
}

TEST_F(UserStorageOpeningTest, StatisticsCommandOpensTheStatistics) {
  int shown = 0;
  TFormDGroesse::SetShowHook([&shown](TFormDGroesse& window) {
    ++shown;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Datenbankstatistik"));
    EXPECT_EQ(window.ComboBox1->count(), 1);  // no users file: "Master"
  });
  EXPECT_TRUE(RunOpener(QStringLiteral("Datenbankge1Click")));
  EXPECT_EQ(shown, 1);
}

// The captions pile up over both starts, so the single entry at the end proves that the first
// start, with multi-user mode off, asked nothing. The title differs from the one that the menu
// command gives the same dialog.
TEST_F(UserStorageOpeningTest, MultiUserStartAsksForTheUser) {
  FakeMainWindow main;
  TUserProfile profile;
  ASSERT_TRUE(profile.Init());
  ASSERT_TRUE(profile.AddUser(QStringLiteral("Anna"), QStringLiteral("A")));
  SetProgramUserProfile(&profile);
  Options.HintFlags = 0x20;  // no first-run advice

  QStringList captions;
  TFormUserwahl::SetShowHook([&captions](TFormUserwahl& dialog) {
    captions << dialog.windowTitle();
    dialog.SelectUser(QStringLiteral("Anna"));
    dialog.FlatButton1Click();
  });
  StartWithoutArgumentsHost host;
  Options.MultiUser = false;
  StartWithoutArguments(host);
  EXPECT_TRUE(captions.isEmpty());

  Options.MultiUser = true;
  StartWithoutArguments(host);
  EXPECT_EQ(captions, QStringList{QStringLiteral("User auswählen")});
  EXPECT_EQ(profile.CurrentUserName, QStringLiteral("Anna"));
  EXPECT_EQ(main.captions.value(QStringLiteral("Master1")), QStringLiteral("&User: Anna"));
}

TEST_F(UserStorageOpeningTest, UserMenuItemShowsTheCaption) {
  TFormTrailvex form;
  QAction* item = form.Command(QStringLiteral("Master1"));
  ASSERT_NE(item, nullptr);
  // Here the real form takes the place of the fake main window, so the caption has to arrive at an
  // actual menu item.
  SetMainWindowServices(&form);
  ShowUserMenuCaption(UserMenuCaption(QStringLiteral("Anna")));
  EXPECT_EQ(item->text(), QStringLiteral("&User: Anna"));
  EXPECT_TRUE(item->isEnabled());

  // At start outside multi-user mode the header's user is named.
  TUserProfile profile;
  ASSERT_TRUE(profile.Init());
  profile.CurrentUserName = QStringLiteral("Bernd");
  ASSERT_TRUE(profile.AddUser(QStringLiteral("Bernd"), QString()));  // the header names Bernd
  Options.MultiUser = false;
  // The name is set before AddUser, so the header written there already names Bernd. Init of this
  // second profile then changes the item from "&User: Anna" to "&User: Bernd".
  TUserProfile next;
  ASSERT_TRUE(next.Init());
  EXPECT_EQ(item->text(), QStringLiteral("&User: Bernd"));
  // The form is a local object, so the global pointer to it must be withdrawn before the form is
  // destroyed at the end of the test.
  SetMainWindowServices(nullptr);
}

}  // namespace
