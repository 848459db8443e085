// The administration page: the folder fields from the settings and back, the
// store step with its restart question, the migration buttons' rule, the
// user-folder box, the other accounts (offered to the superuser only), and
// copying, moving and migrating a data installation on temporary folders.

#include "settings_dialog_fixture.h"

#include "support/temporary_home.h"
#include "ui/settings/admin_page.h"
#include "ui/settings/folder_chooser.h"
#include "ui/settings/layout_page.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>

namespace {

// Runs the administration page inside the real settings dialog, on folders below a temporary home.
// The fixture answers the page's questions about its surroundings (program folder, superuser,
// accounts) from its own members, which a test changes before it opens the dialog. Replies to
// message boxes are queued in dialogs_ in the order the page will ask, and the recorded questions,
// messages and main-window calls are checked after the run. The migration tests take a map of
// path, size and modification time of the installation beforehand and hold it against what the
// migration leaves in the source, data and work folders.
struct FileFacts {
  // No file on disk has size -1, so an entry that QMap creates for an unknown path differs from
  // one read by FilesBelow.
  qint64 Size = -1;
  QDateTime Modified;
  // Contents are not compared. MakeInstallation gives its files different lengths and days, so two
  // files that were swapped still show up as a difference.
  bool operator==(const FileFacts& other) const { return Size == other.Size && Modified == other.Modified; }
};

// Every file below folder by its path relative to it.
QMap<QString, FileFacts> FilesBelow(const QString& folder) {
  QMap<QString, FileFacts> files;
  // Without QDir::Hidden dot files would be left out. Folders are not listed themselves, so an
  // empty folder leaves no trace in the map.
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info(path);
    // The relative path makes a tree and its copy comparable: program_/Datas/Anna/Touren.dat and
    // neu/daten/Datas/Anna/Touren.dat both get the key "Datas/Anna/Touren.dat".
    files[QDir(folder).relativeFilePath(path)] = {info.size(), info.lastModified()};
  }
  return files;
}

// Makes the parent folders as needed and returns false when the file cannot be opened, fully
// written or given its time, so that callers can assert on the one result.
bool WriteFile(const QString& path, const QByteArray& content, const QDateTime& modified) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // write() returns the number of bytes taken or -1, so comparing it with the size catches an
  // error and a short write alike.
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return false;
  // QFile can change a file time only while the file is open, hence the call before the object
  // goes out of scope.
  return file.setFileTime(modified, QFileDevice::FileModificationTime);
}

// lstat reports on a link itself and not on its target, so the owner read is that of exactly the
// path given.
uint OwnerOf(const QString& path) {
  struct stat info {};
  // uint(-1) is the largest unsigned value. A missing path therefore fails a comparison with 4242
  // and is not mistaken for a file of the superuser, whose number is 0.
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_uid : uint(-1);
}

// Puts the folder settings into one list of strings, spelled exactly as stored. "daten" and
// "daten/" are different entries, so a store that merely adds a slash is noticed.
QStringList FolderSettings() {
  const TOptions& o = Options;
  return {o.AlternateBaseFolder, o.AlternateWorkFolder, QString::number(o.UseUserFolders),
          o.ProfileFolder,       o.ProfileFolder2,      o.BaseFolder};
}

// By default the user is a normal one and there are no other accounts. A test that needs the
// account list has to set administrator_ and accounts_ and to create "Datas" in the program folder
// before it calls OnPage.
class AdminPageTest : public SettingsDialogTest {
 protected:
  void SetUp() override {
    SettingsDialogTest::SetUp();
    // A failed ASSERT in SetUp keeps the test body from running, so no test works on folders
    // outside a valid temporary home.
    ASSERT_TRUE(home_.isValid());
    program_ = home_.filePath(QStringLiteral("programm"));
    ASSERT_TRUE(QDir().mkpath(program_));
    // The setting ends in a slash while program_ does not; tests that expect the program folder in
    // a field therefore compare with program_ + '/'.
    Options.BaseFolder = program_ + u'/';
    // Starts from an empty environment, so that nothing set elsewhere is carried into this test
    // before the functions below are filled in.
    AdminEnvironment() = {};
    // The functions capture this and read the members at the time of the call, so changes that a
    // test makes after SetUp still count. They must not be called once the fixture is gone;
    // TearDown clears them.
    AdminEnvironment().ProgramFolder = [this] { return program_; };
    AdminEnvironment().IsAdministrator = [this] { return administrator_; };
    AdminEnvironment().Accounts = [this] {
      // Counts the calls, because an empty list on the page alone would not show whether the
      // accounts had been looked up.
      ++accountLookups_;
      return accounts_;
    };
    // Fixes the key as not held, so that the real keyboard cannot change the outcome.
    AdminEnvironment().ShiftHeld = [] { return false; };
  }
  void TearDown() override {
    // The functions point into this fixture and have to go before it is destroyed.
    AdminEnvironment() = {};
    // The hook is shared by all folder choosers and refers to local variables of the test that set
    // it; left in place it would be called with dangling references.
    TFormVerzeichnis::SetShowHook({});
    SettingsDialogTest::TearDown();
  }

  // Runs step on the administration page of a shown dialog in mode.
  void OnPage(int mode, const std::function<void(TFormPagesDlg&, AdminPage&)>& step) {
    // The first function given to Run works on the dialog, the second one sets the mode.
    Run(
        [&](TFormPagesDlg& dialog) {
          AdminPage* page = dialog.FindPage<AdminPage>();
          ASSERT_NE(page, nullptr);
          dialog.SelectListEntry(19);
          step(dialog, *page);
          // A migration that ends the program closes the dialog within step. Otherwise it is
          // cancelled here, so the edits made in step are not stored by OK.
          if (dialog.isVisible()) dialog.BitBtn2->click();
        },
        [mode](TFormPagesDlg& dialog) { dialog.DialogMode = quint8(mode); });
  }

  QStringList QuestionTexts() const {
    QStringList texts;
    for (const auto& q : dialogs_.questions) texts << q.text;
    return texts;
  }

  // A small installation beside the "executable": users file, index files,
  // record sets with a preview picture, exports, HTML and map overlays, all
  // with an old modification time.
  void MakeInstallation() {
    // A fixed day far in the past: a copy that received the current time instead of the source's
    // would differ clearly.
    const QDateTime old(QDate(2019, 5, 17), QTime(8, 30, 12));
    // The tests expect "Trailvex.dat" and "Datas" below the data folder, and "Exporte" and "OVL"
    // below the work folder. A migration thus has to split this list over two targets.
    const QStringList files = {QStringLiteral("Trailvex.dat"),
                               QStringLiteral("JVQData.idx"),
                               QStringLiteral("Anna.idx"),
                               QStringLiteral("Datas/Touren2019.dat"),
                               QStringLiteral("Datas/datapic/1.jpg"),
                               QStringLiteral("Datas/Anna/Touren.dat"),
                               QStringLiteral("Exporte/tour.csv"),
                               QStringLiteral("HTML/index.html"),
                               QStringLiteral("OVL/zuletzt.ovl")};
    // File i gets 100 + 37 * i bytes of one letter and a day of its own: the first has 100 bytes
    // of 'a', the ninth 396 bytes of 'i'.
    for (int i = 0; i < files.size(); ++i)
      ASSERT_TRUE(WriteFile(program_ + u'/' + files[i], QByteArray(100 + 37 * i, char('a' + i)), old.addDays(i)));
    // The profile folder lies beside the program folder, so FilesBelow(program_) does not include
    // this file.
    ASSERT_TRUE(WriteFile(home_.filePath(QStringLiteral("kvq/Tour 1.kvq")), "kvq", old));
    Options.ProfileFolder = Options.ProfileFolder2 = home_.filePath(QStringLiteral("kvq/"));
  }

  TemporaryHome home_;
  QString program_;
  bool administrator_ = false;
  QList<SystemAccount> accounts_;
  int accountLookups_ = 0;
};

// Opens the dialog once for each case and presses OK without an edit. The fields show the folders
// in effect, but the settings must keep their own spelling: an empty base folder is shown as the
// program folder and still comes back empty.
TEST_F(AdminPageTest, SettingsGoIntoTheFieldsAndComeBackUnchanged) {
  const QString appData = AdminPage::AppDataFolder();
  const QString personal = AdminPage::PersonalFolder();
  // Makes sure that the user folders lie in the temporary home before anything relies on them.
  ASSERT_TRUE(appData.startsWith(home_.path()));
  const QString daten = home_.filePath(QStringLiteral("daten"));
  const QString arbeit = home_.filePath(QStringLiteral("arbeit"));
  // Both folders have to exist, since a chosen folder that is missing is shown as the program
  // folder, as the last case checks.
  ASSERT_TRUE(QDir().mkpath(daten) && QDir().mkpath(arbeit));
  struct Case {
    const char* Name;
    quint8 UseUserFolders;
    QString Base, Work;
    QString ShownData, ShownWork;
    bool Ticked;
  };
  // With user folders the work folder can still be set separately. Without them an empty work
  // folder follows the data folder, and an empty or missing data folder falls back to the program
  // folder. The fields end in a slash even where the setting, such as arbeit, does not.
  const Case cases[] = {
      {"user folders", 1, QString(), QString(), appData + QStringLiteral("Orvexsoft/Trailvex/"),
       personal + QStringLiteral("Trailvex/"), true},
      {"user folders, own work folder", 1, QString(), arbeit, appData + QStringLiteral("Orvexsoft/Trailvex/"),
       arbeit + u'/', true},
      {"chosen folders", 0, daten + u'/', arbeit, daten + u'/', arbeit + u'/', false},
      {"chosen data folder only", 0, daten, QString(), daten + u'/', daten + u'/', false},
      {"program folder", 0, QString(), QString(), program_ + u'/', program_ + u'/', false},
      {"missing chosen folder", 0, home_.filePath(QStringLiteral("weg/")), QString(), program_ + u'/', program_ + u'/',
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Options.UseUserFolders = c.UseUserFolders;
    Options.AlternateBaseFolder = c.Base;
    Options.AlternateWorkFolder = c.Work;
    // Taken before the dialog opens, so that a change made by loading would be found as well as
    // one made by storing.
    const QStringList before = FolderSettings();
    dialogs_.questions.clear();
    Run([&](TFormPagesDlg& dialog) {
      AdminPage* page = dialog.FindPage<AdminPage>();
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->edAdminPath->text(), c.ShownData);
      EXPECT_EQ(page->edAdminPath->toolTip(), c.ShownData);
      EXPECT_EQ(page->edPers->text(), c.ShownWork);
      EXPECT_EQ(page->chkAppData->isChecked(), c.Ticked);
      // Filling the fields while loading must not count as an edit, or each OK would bring up the
      // restart question.
      EXPECT_FALSE(dialog.FoldersEdited);
      dialog.BitBtn1->click();
    });
    EXPECT_EQ(FolderSettings(), before);
    EXPECT_TRUE(dialogs_.questions.isEmpty());
  }
}

// Types both folders and presses OK, which asks one question about a restart. The base folder is
// stored empty in two cases: when the user-folder box is ticked, whatever the field says, and when
// the typed folder is the application data folder itself.
TEST_F(AdminPageTest, EditedFoldersAreStoredAndTheRestartWritesEveryPageFirst) {
  const QString appData = AdminPage::AppDataFolder();
  struct Case {
    const char* Name;
    bool Tick;
    QString Data;
    DialogAnswer Answer;
    QString StoredBase;
    quint8 StoredUserFolders;
  };
  const QString daten = home_.filePath(QStringLiteral("daten"));
  const Case cases[] = {
      {"yes", false, daten, DialogAnswer::Yes, daten + u'/', 0},
      {"no", false, daten, DialogAnswer::No, daten + u'/', 0},
      {"the data folder itself", false, appData, DialogAnswer::No, QString(), 0},
      {"user folders", true, daten, DialogAnswer::No, QString(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    main_.calls.clear();
    dialogs_.questions.clear();
    // Replaces the queue, so that a reply left over from one case cannot answer the question of
    // the next.
    dialogs_.answers = {};
    dialogs_.answers.enqueue(c.Answer);
    int saves = 0;
    int widthAtSave = 0;
    // Notes the chart width at the moment of saving. The width belongs to another page, so its
    // value tells whether that page had already been stored by then.
    SettingsDialogServices().SaveAllSettings = [&] {
      ++saves;
      widthAtSave = Options.ChartWidth;
    };
    // Every case starts with nothing stored, and with a width of 800 that differs from the 1200
    // typed below.
    Options.UseUserFolders = 0;
    Options.AlternateBaseFolder.clear();
    Options.ChartWidth = 800;
    Run([&](TFormPagesDlg& dialog) {
      AdminPage* page = dialog.FindPage<AdminPage>();
      {
        // Loading the box's state only: its handler is not what is tested here.
        QSignalBlocker quiet(page->chkAppData);
        page->chkAppData->setChecked(c.Tick);
      }
      // The folders are typed but never created in this test; the store takes the paths all the
      // same.
      page->edAdminPath->setText(c.Data);
      page->edPers->setText(home_.filePath(QStringLiteral("arbeit")));
      // With the box's signals blocked, the flag can only come from the two text changes.
      EXPECT_TRUE(dialog.FoldersEdited);
      dialog.FindPage<LayoutPage>()->EBreite->setEditText(QStringLiteral("1200"));
      dialog.BitBtn1->click();
    });
    ASSERT_EQ(dialogs_.questions.size(), 1);
    EXPECT_TRUE(dialogs_.questions[0].text.startsWith(
        QString::fromUtf8("Sie haben Änderungen an den internen Datenverzeichnissen vorgenommen.")));
    EXPECT_EQ(Options.AlternateBaseFolder, c.StoredBase);
    // The typed path has no slash at its end; the stored one gets it.
    EXPECT_EQ(Options.AlternateWorkFolder, home_.filePath(QStringLiteral("arbeit/")));
    EXPECT_EQ(Options.UseUserFolders, c.StoredUserFolders);
    // Only Yes saves the settings and closes the main window. No keeps the stored folders and lets
    // the program run on.
    const bool restart = c.Answer == DialogAnswer::Yes;
    EXPECT_EQ(saves, restart ? 1 : 0);
    EXPECT_EQ(main_.calls.count(QStringLiteral("CloseMainWindow")), restart ? 1 : 0);
    // The settings written hold the other pages' changes of the same store.
    if (restart) EXPECT_EQ(widthAtSave, 1200);
  }
}

// In modes 0 and 2 the buttons need local data and an existing target that holds no data yet. In
// mode 1 they are enabled whatever the folders look like.
TEST_F(AdminPageTest, MigrationButtonsFollowTheirRule) {
  // LocalData means "Datas" in the program folder, TargetHasData means "datas" in the target. The
  // copy test leaves the folder as "Datas" in its target and expects the button to be disabled
  // too, so both spellings have to count.
  struct Case {
    int Mode;
    bool LocalData, TargetExists, TargetHasData;
    bool Enabled;
  };
  const Case cases[] = {
      {0, true, true, false, true}, {0, false, true, false, false}, {0, true, false, false, false},
      {0, true, true, true, false}, {1, false, false, false, true}, {1, true, true, true, true},
      {2, true, true, false, true}, {2, true, true, true, false},
  };
  const QString target = home_.filePath(QStringLiteral("ziel"));
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("mode %1 local %2 exists %3 data %4")
                     .arg(c.Mode)
                     .arg(c.LocalData)
                     .arg(c.TargetExists)
                     .arg(c.TargetHasData)
                     .toStdString());
    // Both folders are removed first, since each case builds on the same paths and would otherwise
    // inherit the state of the one before.
    QDir(target).removeRecursively();
    QDir(program_ + QStringLiteral("/Datas")).removeRecursively();
    if (c.LocalData) ASSERT_TRUE(QDir().mkpath(program_ + QStringLiteral("/Datas")));
    if (c.TargetExists) ASSERT_TRUE(QDir().mkpath(target));
    if (c.TargetHasData) ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/datas")));
    OnPage(c.Mode, [&](TFormPagesDlg&, AdminPage& page) {
      page.edAdminPath->setText(target);
      // Called directly, so that the check does not depend on when the page refreshes its buttons
      // by itself.
      page.UpdateMigrationButtons();
      EXPECT_EQ(page.btnAdMig->isEnabled(), c.Enabled);
      EXPECT_EQ(page.btnAdMig2->isEnabled(), c.Enabled);
    });
  }
}

// The first case meets all three conditions: superuser, local data and mode 1. Each of the others
// breaks exactly one of them, so a condition dropped from the rule makes one case fail.
TEST_F(AdminPageTest, OtherAccountsAreOfferedToTheSuperuserInTheExtendedModeOnly) {
  accounts_ = {{QStringLiteral("anna"), 1000, 1000, QStringLiteral("/home/anna"), QStringLiteral("/bin/bash")}};
  struct Case {
    bool Administrator, LocalData;
    int Mode;
    bool Offered;
  };
  const Case cases[] = {{true, true, 1, true},
                        {false, true, 1, false},
                        {true, false, 1, false},
                        {true, true, 0, false},
                        {true, true, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(
        QStringLiteral("admin %1 local %2 mode %3").arg(c.Administrator).arg(c.LocalData).arg(c.Mode).toStdString());
    administrator_ = c.Administrator;
    accountLookups_ = 0;
    QDir(program_ + QStringLiteral("/Datas")).removeRecursively();
    if (c.LocalData) ASSERT_TRUE(QDir().mkpath(program_ + QStringLiteral("/Datas")));
    OnPage(c.Mode, [&](TFormPagesDlg&, AdminPage& page) {
      // isHidden() tells whether the widget itself was hidden, regardless of whether its parents
      // are on the screen.
      EXPECT_EQ(!page.ListBox2->isHidden(), c.Offered);
      EXPECT_EQ(!page.btnWKKop->isHidden(), c.Offered);
      EXPECT_EQ(!page.edBkonten->isHidden(), c.Offered);
      // The field for the profile folder gives way to the account widgets, so its state is the
      // opposite of theirs.
      EXPECT_EQ(page.edKVQ->isHidden(), c.Offered);
      EXPECT_EQ(page.ListBox2->count(), c.Offered ? 1 : 0);
    });
    // A normal user's dialog does not even look the accounts up.
    EXPECT_EQ(accountLookups_, c.Offered ? 1 : 0);
  }
}

// The folder is built from the home in the account's entry and not from "/home/" and the name,
// which is why anna lives in /srv/homes. What follows is the current user's own data path with the
// home cut off. Neither home needs to exist just for the path to be shown.
TEST_F(AdminPageTest, AnAccountsFoldersAreItsHomeWithTheCurrentUsersPathBelowHome) {
  administrator_ = true;
  // Without local data the accounts would not be offered and the list would stay empty.
  ASSERT_TRUE(QDir().mkpath(program_ + QStringLiteral("/Datas")));
  accounts_ = {{QStringLiteral("anna"), 1000, 1000, QStringLiteral("/srv/homes/anna"), QStringLiteral("/bin/bash")},
               {QStringLiteral("bert"), 1001, 1001, QStringLiteral("/home/bert"), QStringLiteral("/bin/sh")}};
  OnPage(1, [&](TFormPagesDlg&, AdminPage& page) {
    ASSERT_EQ(page.ListBox2->count(), 2);
    EXPECT_EQ(page.ListBox2->item(1)->text(), QStringLiteral("bert"));
    // Selecting the row by code is enough to fill the field; no mouse click is needed.
    page.ListBox2->setCurrentRow(0);
    EXPECT_EQ(page.edBkonten->text(), QStringLiteral("/srv/homes/anna/.local/share/Orvexsoft/Trailvex/"));
    EXPECT_EQ(page.edBkonten->toolTip(), page.edBkonten->text());
    page.ListBox2->setCurrentRow(1);
    EXPECT_EQ(page.edBkonten->text(), QStringLiteral("/home/bert/.local/share/Orvexsoft/Trailvex/"));
  });
}

// Here setChecked is meant to run the box's handler. The three runs build on each other: the first
// must leave no folder behind, the second creates both, and the third reuses the data folder it
// finds.
TEST_F(AdminPageTest, TickingTheUserFolderBoxCreatesTheFoldersOrGoesBack) {
  const QString data = AdminPage::AppDataFolder() + QStringLiteral("Orvexsoft/Trailvex/");
  const QString work = AdminPage::PersonalFolder() + QStringLiteral("Trailvex/");
  // Refused: both fields show the program folder and the box is unticked.
  dialogs_.answers.enqueue(DialogAnswer::No);
  OnPage(0, [&](TFormPagesDlg&, AdminPage& page) {
    page.chkAppData->setChecked(true);
    EXPECT_FALSE(page.chkAppData->isChecked());
    EXPECT_EQ(page.edAdminPath->text(), program_ + u'/');
    EXPECT_EQ(page.edPers->text(), program_ + u'/');
  });
  // One question only: refusing the data folder ends the step before the work folder is asked
  // about.
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_EQ(dialogs_.questions[0].text,
            QStringLiteral("Das Verzeichnis '") + data +
                QStringLiteral("' existiert nicht.\r\rSoll das Verzeichnis jetzt angelegt werden?"));
  EXPECT_FALSE(QFileInfo::exists(data));

  // Agreed twice: both folders are made and taken.
  dialogs_.questions.clear();
  // The first reply is for the data folder, the second for the work folder.
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  OnPage(0, [&](TFormPagesDlg& dialog, AdminPage& page) {
    page.chkAppData->setChecked(true);
    EXPECT_TRUE(page.chkAppData->isChecked());
    EXPECT_EQ(page.edAdminPath->text(), data);
    EXPECT_EQ(page.edPers->text(), work);
    EXPECT_TRUE(dialog.FoldersEdited);
  });
  EXPECT_EQ(dialogs_.questions.size(), 2);
  EXPECT_TRUE(QFileInfo(data).isDir());
  EXPECT_TRUE(QFileInfo(work).isDir());

  // With the data folder there and the work folder refused, the work field is emptied.
  QDir(work).removeRecursively();
  // The data folder still exists from the run before, so only the work folder is asked about and
  // the single No refers to it.
  dialogs_.questions.clear();
  dialogs_.answers.enqueue(DialogAnswer::No);
  OnPage(0, [&](TFormPagesDlg&, AdminPage& page) {
    page.chkAppData->setChecked(true);
    EXPECT_EQ(page.edAdminPath->text(), data);
    EXPECT_TRUE(page.edPers->text().isEmpty());
  });
  EXPECT_EQ(dialogs_.questions.size(), 1);
}

// Choosing a data folder by hand ends the use of the user folders, so the box loses its tick. The
// choice only marks the folders as edited; nothing is saved until OK.
TEST_F(AdminPageTest, ChoosingTheDataFolderKeepsTheChoiceAndDropsUnwritableFolders) {
  const QString chosen = home_.filePath(QStringLiteral("neu"));
  ASSERT_TRUE(QDir().mkpath(chosen));
  // The chooser is expected to open on this folder, so it is created beforehand.
  ASSERT_TRUE(QDir().mkpath(AdminPage::AppDataFolder()));
  Options.UseUserFolders = 1;
  QStringList starts;
  // Acts as the user while the chooser is shown: notes the folder it started on, selects another
  // one and confirms.
  TFormVerzeichnis::SetShowHook([&](TFormVerzeichnis& window) {
    starts << window.SelectedFolder();
    window.SelectFolder(chosen);
    window.BitBtn1->click();
  });
  OnPage(0, [&](TFormPagesDlg& dialog, AdminPage& page) {
    // With the work field empty, the chosen data folder has to fill it as well.
    page.edPers->clear();
    page.btnAdVerz->click();
    EXPECT_EQ(page.edAdminPath->text(), chosen + u'/');
    EXPECT_EQ(page.edPers->text(), chosen + u'/');
    EXPECT_FALSE(page.chkAppData->isChecked());
    EXPECT_TRUE(dialog.FoldersEdited);
    EXPECT_FALSE(dialog.SettingsSaved);
  });
  ASSERT_EQ(starts.size(), 1);
  // cleanPath drops the trailing slash, which is of no interest in this comparison.
  EXPECT_EQ(QDir::cleanPath(starts[0]), QDir::cleanPath(AdminPage::AppDataFolder()));

  // A folder that cannot be written is taken out again, without a message.
  TFormVerzeichnis::SetShowHook([&](TFormVerzeichnis& window) {
    // Not even the superuser can create files in /proc, so the folder counts as unwritable
    // whichever account runs the tests.
    window.SelectFolder(QStringLiteral("/proc"));
    window.BitBtn1->click();
  });
  OnPage(0, [&](TFormPagesDlg&, AdminPage& page) {
    page.btnPerVerz->click();
    EXPECT_TRUE(page.edPers->text().isEmpty());
  });
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

// Copies into separate data and work folders and accepts the offer to take the profile folder
// along. Copying asks three questions; the warning that a move puts first is not among them.
TEST_F(AdminPageTest, CopyKeepsEveryFileAndTheSourceAndTakesTheProfileFolder) {
  MakeInstallation();
  const QMap<QString, FileFacts> source = FilesBelow(program_);
  const QString data = home_.filePath(QStringLiteral("neu/daten"));
  const QString work = home_.filePath(QStringLiteral("neu/arbeit"));
  // The targets have to exist, otherwise the migration buttons stay disabled.
  ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(work));
  int saves = 0;
  SettingsDialogServices().SaveAllSettings = [&] { ++saves; };
  // The profile folder goes along; no restart now, no end of the program.
  for (DialogAnswer answer : {DialogAnswer::Yes, DialogAnswer::No, DialogAnswer::No}) dialogs_.answers.enqueue(answer);
  OnPage(0, [&](TFormPagesDlg&, AdminPage& page) {
    page.edAdminPath->setText(data);
    page.edPers->setText(work);
    page.UpdateMigrationButtons();
    ASSERT_TRUE(page.btnAdMig->isEnabled());
    page.btnAdMig->click();
    // The target holds "datas" now: no second migration into it.
    EXPECT_FALSE(page.btnAdMig->isEnabled());
  });
  const QStringList texts = QuestionTexts();
  ASSERT_EQ(texts.size(), 3);
  EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Soll der KVQ-Dateien Ordner")));
  EXPECT_TRUE(texts[1].startsWith(QString::fromUtf8("Sie haben Änderungen")));
  EXPECT_TRUE(texts[2].startsWith(QStringLiteral("Der Vorgang ist abgeschlossen.")));

  EXPECT_EQ(FilesBelow(program_), source);  // a copy leaves the source alone
  // The files are spread over two targets but keep their relative names, so both maps can be
  // joined and compared with the single source map.
  QMap<QString, FileFacts> copied = FilesBelow(data);
  for (const auto& [name, facts] : FilesBelow(work).asKeyValueRange()) copied[name] = facts;
  // The nine source files and one more: the picture of the installation plus "KVQ Dateien/Tour
  // 1.kvq", which came from outside the program folder.
  EXPECT_EQ(copied.size(), source.size() + 1);
  for (const auto& [name, facts] : source.asKeyValueRange()) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(copied.contains(name));
    // Compares the modification time too, so the copy has to carry it over.
    EXPECT_EQ(copied[name], facts);
  }
  EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("/KVQ Dateien/Tour 1.kvq")));
  // The setting must follow the copied files to their new place.
  EXPECT_EQ(Options.ProfileFolder2, work + QStringLiteral("/KVQ Dateien/"));
  // Saved with the flag set, then the flag cleared as the program goes on.
  EXPECT_EQ(saves, 1);
  // The extra parentheses keep the preprocessor from splitting the braced list at its comma.
  EXPECT_EQ(main_.foldersMigrated, (QList<bool>{true, false}));
  EXPECT_EQ(main_.calls.count(QStringLiteral("CloseMainWindow")), 0);
}

// The store's restart question during a migration closes nothing by itself:
// only the answer to "Soll Trailvex nun beendet werden?" does.
TEST_F(AdminPageTest, OnlyTheClosingQuestionOfAMigrationEndsTheProgram) {
  MakeInstallation();
  // All four combinations, because the two questions are easily confused: Yes to the restart and
  // No to the end must leave the program running.
  const struct {
    DialogAnswer Restart;
    DialogAnswer End;
  } cases[] = {{DialogAnswer::Yes, DialogAnswer::No},
               {DialogAnswer::No, DialogAnswer::Yes},
               {DialogAnswer::Yes, DialogAnswer::Yes},
               {DialogAnswer::No, DialogAnswer::No}};
  // Gives each case fresh targets, neu0 to neu3. A target that already holds data would disable
  // the button, while the source survives a copy and can be used again.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    main_.calls.clear();
    main_.foldersMigrated.clear();
    dialogs_.questions.clear();
    dialogs_.answers = {};
    const QString data = home_.filePath(QStringLiteral("neu%1/daten").arg(n));
    const QString work = home_.filePath(QStringLiteral("neu%1/arbeit").arg(n));
    ++n;
    ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(work));
    SettingsDialogServices().SaveAllSettings = [] {};
    // The first No declines to take the profile folder along, which the page asks about before the
    // two questions under test.
    for (DialogAnswer answer : {DialogAnswer::No, c.Restart, c.End}) dialogs_.answers.enqueue(answer);
    bool open = false;
    OnPage(0, [&](TFormPagesDlg& dialog, AdminPage& page) {
      page.edAdminPath->setText(data);
      page.edPers->setText(work);
      page.UpdateMigrationButtons();
      ASSERT_TRUE(page.btnAdMig->isEnabled());
      QTest::mouseClick(page.btnAdMig, Qt::LeftButton);
      // Has to be read inside the step, since OnPage closes a dialog that is still open as soon as
      // the step returns.
      open = dialog.isVisible();
    });
    const QStringList texts = QuestionTexts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[1].startsWith(QString::fromUtf8("Sie haben Änderungen")));
    EXPECT_TRUE(texts[2].endsWith(QStringLiteral("Soll Trailvex nun beendet werden?")));
    const bool end = c.End == DialogAnswer::Yes;
    EXPECT_EQ(main_.calls.count(QStringLiteral("CloseMainWindow")), end ? 1 : 0);
    // Going on with the program adds a false that clears the flag; when the program ends, the flag
    // stays set.
    EXPECT_EQ(main_.foldersMigrated, end ? QList<bool>{true} : (QList<bool>{true, false}));
    EXPECT_EQ(open, !end);
  }
}

// A move first asks for confirmation, as it cannot be undone. It then has to bring every file to
// the targets, remove the source and, after the final Yes, close both the dialog and the main
// window.
TEST_F(AdminPageTest, MoveTakesEveryFileAndEndsTheProgramOnYes) {
  MakeInstallation();
  // Without a profile folder no further file can turn up in the targets, so the moved files must
  // equal the source map exactly.
  Options.ProfileFolder = Options.ProfileFolder2 = QString();
  QFile::remove(home_.filePath(QStringLiteral("kvq/Tour 1.kvq")));
  // Must be taken before the move, which leaves nothing in the program folder to compare with.
  const QMap<QString, FileFacts> source = FilesBelow(program_);
  const QString data = home_.filePath(QStringLiteral("neu/daten"));
  const QString work = home_.filePath(QStringLiteral("neu/arbeit"));
  ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(work));
  // Warning yes, profile folder no, restart question of the store no, end yes.
  for (DialogAnswer answer : {DialogAnswer::Yes, DialogAnswer::No, DialogAnswer::No, DialogAnswer::Yes})
    dialogs_.answers.enqueue(answer);
  bool closed = false;
  OnPage(0, [&](TFormPagesDlg& dialog, AdminPage& page) {
    page.edAdminPath->setText(data);
    page.edPers->setText(work);
    page.UpdateMigrationButtons();
    page.btnAdMig2->click();
    // Read before OnPage would dismiss the dialog itself, so it shows that the migration closed
    // it.
    closed = !dialog.isVisible();
  });
  ASSERT_FALSE(dialogs_.questions.isEmpty());
  EXPECT_EQ(
      dialogs_.questions[0].text,
      QString::fromUtf8("Dieser Vorgang kann nicht rückgängig gemacht werden.\r\nSie sollten daher zuvor unbedingt "
                        "eine Komplettsicherung anfertigen.\r\n\r\nWollen Sie die Daten wirklich in das "
                        "angegebene Verzeichnis\r\n'") +
          data + QStringLiteral("'\r\nverschieben?"));
  QMap<QString, FileFacts> moved = FilesBelow(data);
  for (const auto& [name, facts] : FilesBelow(work).asKeyValueRange()) moved[name] = facts;
  EXPECT_EQ(moved, source);
  // The emptied program folder is gone.
  EXPECT_FALSE(QFileInfo::exists(program_));
  EXPECT_EQ(main_.foldersMigrated, QList<bool>{true});
  EXPECT_EQ(main_.calls.count(QStringLiteral("CloseMainWindow")), 1);
  EXPECT_TRUE(closed);
}

// Lets the move fail at one file and checks that the program folder still holds all of them,
// including those that come before the blocked one. Source files may therefore be removed only
// after the whole copy has succeeded.
TEST_F(AdminPageTest, AFailedMoveRemovesNothingAndIsNotReportedAsDone) {
  MakeInstallation();
  const QMap<QString, FileFacts> source = FilesBelow(program_);
  const QString data = home_.filePath(QStringLiteral("neu/daten"));
  const QString work = home_.filePath(QStringLiteral("neu/arbeit"));
  // Only the data folder is made here; the work folder comes into being with the blocking folder
  // below.
  ASSERT_TRUE(QDir().mkpath(data));
  // The last file of the move cannot be written: a folder stands in its place.
  ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/OVL/zuletzt.ovl")));
  // Warning yes, profile folder no, overwrite yes.
  for (DialogAnswer answer : {DialogAnswer::Yes, DialogAnswer::No, DialogAnswer::Yes}) dialogs_.answers.enqueue(answer);
  OnPage(0, [&](TFormPagesDlg&, AdminPage& page) {
    page.edAdminPath->setText(data);
    page.edPers->setText(work);
    page.UpdateMigrationButtons();
    page.btnAdMig2->click();
  });
  EXPECT_EQ(FilesBelow(program_), source);
  // The failure has to be reported, while the question that announces a finished migration must
  // not appear.
  EXPECT_FALSE(dialogs_.messages.isEmpty());
  for (const QString& text : QuestionTexts())
    EXPECT_FALSE(text.startsWith(QStringLiteral("Der Vorgang ist abgeschlossen")));
  EXPECT_TRUE(main_.foldersMigrated.isEmpty());
}

// The page is set up so that the account can be chosen, but UseUserFolders is not set, unlike in
// AccountMigrationTest. The button must then answer with its message before it asks or writes
// anything.
TEST_F(AdminPageTest, MigratingIntoAnAccountNeedsTheUserFolders) {
  administrator_ = true;
  ASSERT_TRUE(QDir().mkpath(program_ + QStringLiteral("/Datas")));
  accounts_ = {
      {QStringLiteral("anna"), 4242, 4242, home_.filePath(QStringLiteral("anna")), QStringLiteral("/bin/bash")}};
  OnPage(1, [&](TFormPagesDlg&, AdminPage& page) {
    page.ListBox2->setCurrentRow(0);
    page.btnWKKop->click();
  });
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text,
            QStringLiteral("Diese Migration kann nur bei Verwendung von "
                           "Windowsbenutzerkonten basierten Verzeichnissen aufgerufen werden!"));
  EXPECT_TRUE(dialogs_.questions.isEmpty());
}

// Offers one account whose home lies inside the temporary home, so that a migration into it can
// run without touching a real account.
class AccountMigrationTest : public AdminPageTest {
 protected:
  void SetUp() override {
    // Comes first, because it resets the environment and provides the home in which anna's folder
    // is made.
    AdminPageTest::SetUp();
    administrator_ = true;
    // Without this setting the page refuses to migrate into an account; Migrate checks that the
    // box is indeed ticked.
    Options.UseUserFolders = 1;
    anna_ = home_.filePath(QStringLiteral("anna"));
    ASSERT_TRUE(QDir().mkpath(anna_));
    accounts_ = {{QStringLiteral("anna"), 4242, 4343, anna_, QStringLiteral("/bin/bash")}};
  }
  // Migrates with the answers: warning yes, profile folder as given.
  void Migrate(DialogAnswer profileFolder) {
    dialogs_.answers.enqueue(DialogAnswer::Yes);
    dialogs_.answers.enqueue(profileFolder);
    // Mode 1 is the only one in which the accounts are offered.
    OnPage(1, [&](TFormPagesDlg&, AdminPage& page) {
      ASSERT_TRUE(page.chkAppData->isChecked());
      page.ListBox2->setCurrentRow(0);
      page.btnWKKop->click();
    });
  }
  QString anna_;
};

TEST_F(AccountMigrationTest, WhatIsWrittenIntoTheAccountBelongsToIt) {
  // Only the superuser may give files to another account, so other users skip this test.
  if (::geteuid() != 0) GTEST_SKIP() << "handing files to another account needs the superuser";
  // The home belongs to the account before the migration starts, as it would on a real system.
  ASSERT_EQ(::chown(QFile::encodeName(anna_).constData(), 4242, 4343), 0);
  MakeInstallation();
  Migrate(DialogAnswer::Yes);
  // The paths below anna's home are those the current user has below his own.
  const QString data = anna_ + QStringLiteral("/.local/share/Orvexsoft/Trailvex");
  const QString work = anna_ + QStringLiteral("/Documents/Trailvex");
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  ASSERT_TRUE(QFileInfo::exists(data + QStringLiteral("/Trailvex.dat")));
  ASSERT_TRUE(QFileInfo::exists(data + QStringLiteral("/Datas/datapic/1.jpg")));
  ASSERT_TRUE(QFileInfo::exists(work + QStringLiteral("/Exporte/tour.csv")));
  ASSERT_TRUE(QFileInfo::exists(work + QStringLiteral("/KVQ Dateien/Tour 1.kvq")));
  // Includes ".local" and "Documents", which the migration has to create on the way. If they
  // stayed with the superuser, the account could not manage its own folders.
  for (const QString& path : {anna_ + QStringLiteral("/.local"), data, data + QStringLiteral("/Trailvex.dat"),
                              data + QStringLiteral("/Datas/datapic/1.jpg"), anna_ + QStringLiteral("/Documents"),
                              work + QStringLiteral("/KVQ Dateien/Tour 1.kvq")})
    EXPECT_EQ(OwnerOf(path), 4242u) << path.toStdString();
  // The installation itself stays as it was, and so do the settings.
  EXPECT_TRUE(QFileInfo::exists(program_ + QStringLiteral("/Trailvex.dat")));
  // The source keeps its owner; only what is written into the account changes hands.
  EXPECT_EQ(OwnerOf(program_ + QStringLiteral("/Trailvex.dat")), ::geteuid());
  // The running program goes on using its own folders, so its migration flag is not touched.
  EXPECT_TRUE(main_.foldersMigrated.isEmpty());
}

// Puts a link where the migration would create ".local". Following it would write files outside
// the account's home, so the page has to stop with one message and leave the linked folder empty.
// No change of owner is needed for this, hence no skip for normal users.
TEST_F(AccountMigrationTest, ALinkOutOfTheAccountsHomeIsNotFollowed) {
  MakeInstallation();
  const QString elsewhere = home_.filePath(QStringLiteral("anderswo"));
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  ASSERT_TRUE(QFile::link(elsewhere, anna_ + QStringLiteral("/.local")));
  Migrate(DialogAnswer::No);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

}  // namespace
