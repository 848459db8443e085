// "Datenbank synchronisieren" as the main window opens it: the command opens
// the dialog for the run's current user, the copy ends with the main window's
// record position shown again, and the take-over of another database asks the
// dialog's folder browser.

#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/tourdb/record_set_navigation.h"
#include "mainwindow/tourdb/sync_opening.h"
#include "mainwindow/tourdb/user_storage_opening.h"
#include "model/data_folders.h"
#include "model/main_window_services.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/pictures.h"
#include "model/record_set_totals.h"
#include "model/recording_model.h"
#include "model/ui_services.h"
#include "model/user_profile.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/test_files.h"
#include "tourdb/exchange/database_sync.h"
#include "tourdb/exchange/database_sync_dialog.h"
#include "tourdb/frame/tour_database_state.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <optional>

namespace {

// Sets up a user's folders below a temporary directory and replaces the settings store, the
// progress window and the library folder, so the synchronisation runs on files of the test alone.
class SyncOpeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    AllocateRecordingModel();
    // Created before the first change to Options and released at the end of TearDown, so it spans
    // every change the test makes.
    guard_.emplace();
    InitDefaults(Options);
    root_ = temp_.path() + "/";
    Options.BaseFolder = root_ + "base/";
    Options.ProfileFolder2 = root_ + "profiles/";
    // The user's folders are derived from the base and profile folders, so both must be assigned
    // before this call.
    ApplyUserFolders(UserFoldersFor(QStringLiteral("Master"), Options.BaseFolder, Options.ProfileFolder2), Options);
    QDir().mkpath(Options.BaseFolder + "datas");
    QDir().mkpath(Options.ProfileFolder2);
    const QString ini = root_ + "settings.ini";
    // The path is captured by value because the maker is called long after SetUp has returned.
    SetTourDbSettingsMaker([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
    // Answers a null window, so the copy has to run without any progress display.
    SetSyncProgressMaker([](QWidget*) { return std::unique_ptr<ScanProgressWindow>(); });
    SetMakerLibraryFolder(root_ + "no-libraries");
    InstallProgramWindows();
  }
  // Takes back each global hook and maker set by SetUp or by a test; several of them capture local
  // variables that no longer exist by now.
  void TearDown() override {
    TDAbgleich::SetShowHook({});
    SetSyncFolderBrowser({});
    SetSyncProgressMaker({});
    SetCicloTourFolderChooser({});
    SetTourDbSettingsMaker({});
    SetProgramUserProfile(nullptr);
    SetWindowFactory(nullptr);
    SetMakerLibraryFolder(QString());
    guard_.reset();
  }

  QTemporaryDir temp_;
  std::optional<OptionsGuard> guard_;
  FakeDialogService dialogs_;
  QString root_;
};

TEST_F(SyncOpeningTest, TheCommandOpensTheDialogForTheCurrentUser) {
  EXPECT_TRUE(Windows().Provides(QStringLiteral("TDAbgleich")));
  EXPECT_FALSE(OpenersWaitingForWindows().contains(QStringLiteral("Datenbankabgleichen1Click")));

  struct Case {
    const char* user;  // nullptr: no profile of the run
    const char* expected;
  };
  // Without a profile the dialog falls back to "Master"; with one it takes the profile's current
  // user, here "Anna".
  for (const Case& c : {Case{nullptr, "Master"}, Case{"Anna", "Anna"}}) {
    // Lives for one pass of the loop only. The program keeps a pointer to it, which is why the
    // pointer is reset at the end of the pass, before the profile is destroyed.
    std::optional<TUserProfile> profile;
    if (c.user) {
      profile.emplace();
      profile->CurrentUserName = QString::fromLatin1(c.user);
      SetProgramUserProfile(&*profile);
    }
    QStringList seen;
    // The hook notes title and user, then presses the dialog's own button, as nobody else is there
    // to do it.
    TDAbgleich::SetShowHook([&seen](TDAbgleich& dialog) {
      seen << dialog.windowTitle() << dialog.CurrentSettings().UserName;
      dialog.FlatButton2->click();
    });
    EXPECT_TRUE(RunOpener(QStringLiteral("Datenbankabgleichen1Click"))) << c.expected;
    // Comparing the whole list also proves that the dialog was shown exactly once: a second
    // showing would leave four entries instead of two.
    EXPECT_EQ(seen, (QStringList{"Datenbank synchronisieren", QString::fromLatin1(c.expected)}));
    SetProgramUserProfile(nullptr);
  }
}

TEST_F(SyncOpeningTest, CatchingUpShowsTheMainWindowsRecordPositionAgain) {
  const QString other = root_ + "other/";
  ASSERT_TRUE(WriteFile(other + "KVQ/neu.kvq", "profile"));
  // Bears the same name as the record set selected below, so the copy replaces the data behind the
  // main window's position label.
  ASSERT_TRUE(WriteFile(other + "datas/Touren.dat", QByteArray(72, '\0')));
  TFormTrailvex form;  // registers itself as the main window's services
  RecordSetTotals->TourCount = 3;
  RecordCursor = 2;
  Options.RecordSetName = QStringLiteral("Touren.dat");
  ASSERT_NE(form.lblPosition, nullptr);
  // A marker no position text would equal; if it is still there after the run, the label was not
  // rewritten.
  form.lblPosition->setText(QStringLiteral("stale"));

  // Plays the whole dialog: source folders, overwrite allowed, search with Button1, copy with
  // Button2, then FlatButton3. The order matters, since Button2 copies what Button1 found.
  TDAbgleich::SetShowHook([&](TDAbgleich& dialog) {
    dialog.ComboEdit1->setText(other);
    dialog.ComboEdit2->setText(other + "KVQ");
    dialog.ChkbOverwrite->setChecked(true);
    dialog.Button1->click();
    // The two files written above, neu.kvq and Touren.dat.
    EXPECT_EQ(dialog.PendingCount(), 2);
    dialog.Button2->click();
    dialog.FlatButton3->click();
  });
  EXPECT_TRUE(RunOpener(QStringLiteral("Datenbankabgleichen1Click")));
  // The copies are sorted by kind: the profile lands in the user's profile folder, the record set
  // in the datas folder.
  EXPECT_TRUE(QFileInfo::exists(Options.ProfileFolder + "neu.kvq"));
  EXPECT_TRUE(QFileInfo::exists(Options.DatasFolder + "Touren.dat"));
  // The tour count was reloaded and the label written from it.
  EXPECT_NE(form.lblPosition->text(), QStringLiteral("stale"));
  // Compared with the function's own result, so the test doesn't depend on the tour count that the
  // reload yields.
  EXPECT_EQ(form.lblPosition->text(), RecordPositionText());

  // The service reaches the window's own position label.
  RecordSetTotals->TourCount = 3;
  Options.RecordSetName = QStringLiteral("Touren.dat");
  // The cursor lies beyond the last of the 3 tours, and the label stops at the count: "(3/3)", not
  // a position past the end.
  RecordCursor = 4;
  MainWindow().ShowRecordPosition();
  EXPECT_EQ(form.lblPosition->text(), QStringLiteral("(3/3)"));
}

TEST_F(SyncOpeningTest, TheTakeOverAsksTheDialogsFolderBrowser) {
  QStringList titles;
  // Notes the title it is asked with and answers no folder. The import then ends with 0, and the
  // single title shows that it asked just once.
  SetSyncFolderBrowser([&titles](const QString& title, const QString&) {
    titles << title;
    return QString();
  });
  EXPECT_EQ(ImportCicloTourDatabase(), 0);
  EXPECT_EQ(titles, QStringList{QStringLiteral("CicloTour-Ordner auswählen...")});
}

}  // namespace
