// "Userverwaltung": the tree of users, choosing, creating, renaming and
// deleting users with the folders that follow them.

#include "tourdb/exchange/users_dialog.h"

#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "model/user_names.h"
#include "model/user_profile.h"
#include "model/users_file.h"
#include "render/command_icons.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <optional>

namespace {

// Runs the user dialog's commands against real files in a temporary folder, while messages,
// questions, name entries and the main window are fakes. A test first queues the entries and
// answers a command will ask for, then calls the command and compares the users file, the tree and
// the user's folders, which have to agree. The queue must be filled beforehand, because a name
// request that finds it empty counts as cancelled. The dialog works on the fixture's profile_, so
// changes to the current user and the user count can be read there.
class UsersDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    AllocateRecordingModel();
    guard_.emplace();
    InitDefaults(Options);
    base_ = temp_.path() + "/base/";
    profiles_ = temp_.path() + "/profiles/";
    QDir().mkpath(base_ + "datas");
    QDir().mkpath(profiles_);
    Options.BaseFolder = base_;
    Options.ProfileFolder2 = profiles_;
    Options.ProfileFolder = profiles_;
    // Names a folder this fixture never creates. The setting is global, so TearDown clears it
    // again.
    SetMakerLibraryFolder(temp_.path() + "/no-libraries");
    // Must follow the folder settings above, since the users file is created in the base folder.
    ASSERT_TRUE(profile_.Init());  // a users file with "Master"
  }
  void TearDown() override {
    // The hook is static, so one left set would run in a later test's ShowModal.
    TFormUserwahl::SetShowHook({});
    guard_.reset();
    SetMakerLibraryFolder(QString());
  }

  // Reads the file anew at each call, so a check sees what was really written and not what the
  // dialog remembers.
  QByteArray Users() const { return ReadAll(base_ + "Trailvex.dat"); }
  QStringList FileUsers() const {
    const QByteArray bytes = Users();
    QStringList names;
    // Records are numbered from 1, and an incomplete one at the end is not counted. The names come
    // in file order, whereas the tree sorts them.
    for (int i = 1; i <= CompleteUserRecords(bytes); ++i) names << UserRecordName(UserRecordAt(bytes, i));
    return names;
  }
  QStringList Texts() const {
    QStringList texts;
    for (const auto& shown : dialogs_.messages) texts << shown.text;
    return texts;
  }
  // Creates a user through the dialog's own command.
  void Create(TFormUserwahl& dialog, const QString& name) {
    // Queued first, because the command asks for the name before it returns.
    dialogs_.inputs.enqueue(name);
    dialog.Neu1Click();
  }

  QTemporaryDir temp_;
  std::optional<OptionsGuard> guard_;
  FakeDialogService dialogs_;
  FakeMainWindow main_;
  TUserProfile profile_;
  QString base_;
  QString profiles_;
};

TEST_F(UsersDialogTest, NamesAreCheckedByTheModelRules) {
  // One box appears per fault: "a|b|c" has two bars and gives 2, "<a:b>" has three forbidden
  // characters and gives 3. "Anna Lena" passes, so it is the dot and not the space that refuses
  // "Dr. Who". "Stats" has no bad character; it is refused as a whole word.
  const struct {
    const char* Name;
    bool Accepted;
    int ErrorBoxes;
  } cases[] = {
      {"Stats", false, 1},
      {"123456789012345678901", false, 1},  // 21 characters
      {"12345678901234567890", true, 0},    // 20 characters
      {"a|b|c", false, 2},
      {"a/b", false, 1},
      {"a:b", false, 1},
      {"a*b", false, 1},
      {"wer?", false, 1},
      {"<a:b>", false, 3},
      {"Dr. Who", false, 1},
      {"Anna Lena", true, 0},
  };
  TFormUserwahl dialog(profile_);
  for (const auto& c : cases) {
    // Cleared for each name, so the counts below belong to this case alone.
    dialogs_.messages.clear();
    main_.systemSounds.clear();
    dialogs_.inputs.enqueue(QString::fromUtf8(c.Name));
    QString name;
    EXPECT_EQ(dialog.GetUsername(name, false), c.Accepted) << c.Name;
    EXPECT_EQ(dialogs_.messages.size(), c.ErrorBoxes) << c.Name;
    // Each error box comes with one system sound.
    EXPECT_EQ(main_.systemSounds.size(), c.ErrorBoxes) << c.Name;
    for (const auto& shown : dialogs_.messages) {
      EXPECT_EQ(shown.text, QStringLiteral("\rUngültiger Username"));
      EXPECT_EQ(shown.kind, DialogKind::Error);
    }
    if (c.Accepted) EXPECT_EQ(name, QString::fromUtf8(c.Name));
  }
  // The rule itself lives in the model.
  EXPECT_EQ(CheckUserName(QStringLiteral("C:x")), UserNameProblem::ForbiddenCharacter);
  // CheckUserName names a single problem, while this one counts the characters: ':', '*' and '?'
  // make 3.
  EXPECT_EQ(CountForbiddenUserNameCharacters(QStringLiteral("a:*?")), 3);
}

TEST_F(UsersDialogTest, CancelledOrEmptyEntryRefusesWithoutAMessage) {
  TFormUserwahl dialog(profile_);
  // Filled beforehand to show that a refused entry leaves the caller's text as it was.
  QString name = QStringLiteral("alt");
  // The second argument picks the title: true asks for a rename, false for a new user.
  EXPECT_FALSE(dialog.GetUsername(name, true));  // no input queued: cancelled
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_EQ(dialogs_.questions[0].title, QStringLiteral("User umbennen"));
  EXPECT_EQ(dialogs_.questions[0].text, QStringLiteral("Username eingeben"));
  // An empty text in the queue is an entry confirmed without a name, which is a different path
  // from the empty queue above but ends the same way.
  dialogs_.inputs.enqueue(QString());
  EXPECT_FALSE(dialog.GetUsername(name, false));
  EXPECT_EQ(dialogs_.questions[1].title, QStringLiteral("Neuen User anlegen"));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  EXPECT_EQ(name, QStringLiteral("alt"));
}

TEST_F(UsersDialogTest, FillsTheTreeFromTheUsersFile) {
  ASSERT_TRUE(profile_.AddUser(QStringLiteral("Zora"), QStringLiteral("Z")));
  ASSERT_TRUE(profile_.AddUser(QStringLiteral("Anna"), QStringLiteral("A")));
  profile_.UserCount = 3;
  // Set before FormShow, which selects the tree entry of the current user.
  profile_.CurrentUserName = QStringLiteral("Zora");
  TFormUserwahl dialog(profile_);
  dialog.FormShow();
  // Zora was added before Anna, so this order comes from sorting and not from the file.
  EXPECT_EQ(dialog.UserNames(), (QStringList{"Anna", "Master", "Zora"}));
  EXPECT_EQ(dialog.SelectedName(), QStringLiteral("Zora"));
  EXPECT_EQ(dialog.Label1->text(), QStringLiteral("User (3)"));
  EXPECT_TRUE(dialog.Root->isExpanded());
  EXPECT_EQ(dialog.Root->text(0), QStringLiteral("User"));
}

// The tree's pictures of the dialog's image list: the root 0 collapsed and 1
// expanded, "Master" 2 (3 selected), the other users 4 (5 selected).
TEST_F(UsersDialogTest, TheTreeShowsItsPictures) {
  ASSERT_TRUE(profile_.AddUser(QStringLiteral("Anna"), QStringLiteral("A")));
  profile_.UserCount = 2;
  profile_.CurrentUserName = QStringLiteral("Anna");
  TFormUserwahl dialog(profile_);
  dialog.FormShow();
  // Fetches a picture by its index in the image list, at the same 16 pixels as the tree's icons
  // below, so that the images can be compared directly.
  const auto picture = [](int index) {
    return CommandIcon(QStringLiteral("Userwahl.ImageList1.%1").arg(index)).pixmap(16, 16).toImage();
  };
  const auto shown = [](const QTreeWidgetItem* item, QIcon::Mode mode) {
    return item->icon(0).pixmap(16, 16, mode).toImage();
  };
  QList<QImage> pictures;
  for (int index = 0; index <= 5; ++index) {
    pictures << picture(index);
    ASSERT_FALSE(pictures.last().isNull()) << index;
    // The six pictures must differ from one another, otherwise a wrong icon could pass the checks
    // below.
    for (int earlier = 0; earlier < index; ++earlier) EXPECT_NE(pictures[earlier], pictures.last()) << index;
  }
  ASSERT_EQ(dialog.Root->childCount(), 2);
  // The children are sorted by name, so Anna is 0 and Master 1; the assertion on Master's text
  // guards that assumption.
  const QTreeWidgetItem* anna = dialog.Root->child(0);
  const QTreeWidgetItem* master = dialog.Root->child(1);
  ASSERT_EQ(master->text(0), QStringLiteral("Master"));
  EXPECT_EQ(shown(dialog.Root, QIcon::Normal), pictures[1]);
  EXPECT_EQ(shown(master, QIcon::Normal), pictures[2]);
  // One icon carries both pictures: the second is stored under the Selected mode, so no code has
  // to swap icons when the selection moves.
  EXPECT_EQ(shown(master, QIcon::Selected), pictures[3]);
  EXPECT_EQ(shown(anna, QIcon::Normal), pictures[4]);
  EXPECT_EQ(shown(anna, QIcon::Selected), pictures[5]);
  // The user folds the root with the Left key and opens it again.
  dialog.TreeView1->setCurrentItem(dialog.Root);
  QTest::keyClick(dialog.TreeView1, Qt::Key_Left);
  ASSERT_FALSE(dialog.Root->isExpanded());
  // Folding has to change the root's icon at once, and unfolding has to bring picture 1 back.
  EXPECT_EQ(shown(dialog.Root, QIcon::Normal), pictures[0]);
  QTest::keyClick(dialog.TreeView1, Qt::Key_Right);
  ASSERT_TRUE(dialog.Root->isExpanded());
  EXPECT_EQ(shown(dialog.Root, QIcon::Normal), pictures[1]);
}

TEST_F(UsersDialogTest, MissingUsersFileLeavesMasterOnly) {
  // SetUp has already loaded the profile from this file; only the file on disk is gone when the
  // dialog fills its tree.
  QFile::remove(base_ + "Trailvex.dat");
  TFormUserwahl dialog(profile_);
  dialog.FormShow();
  EXPECT_EQ(dialog.UserNames(), QStringList{"Master"});
  EXPECT_EQ(dialog.SelectedName(), QStringLiteral("Master"));
}

TEST_F(UsersDialogTest, CreatesRenamesAndDeletesAUser) {
  TFormUserwahl dialog(profile_);
  dialog.FormShow();
  Create(dialog, QStringLiteral("Anna"));
  // A new user goes to the end of the file but to its sorted place in the tree.
  EXPECT_EQ(FileUsers(), (QStringList{"Master", "Anna"}));
  EXPECT_EQ(dialog.UserNames(), (QStringList{"Anna", "Master"}));
  EXPECT_EQ(dialog.SelectedName(), QStringLiteral("Anna"));
  EXPECT_EQ(dialog.Label1->text(), QStringLiteral("User (2)"));
  // The count in the file's header has to follow the number of records.
  EXPECT_EQ(DecodeUserHeader(Users()).UserCount, 2);
  EXPECT_TRUE(dialogs_.messages.isEmpty());

  // Anna's data: index, data folder with a record set, profile folder.
  ASSERT_TRUE(WriteFile(base_ + "Anna.idx", "index"));
  ASSERT_TRUE(WriteFile(base_ + "datas/Anna/Touren.dat", "tours"));
  ASSERT_TRUE(WriteFile(profiles_ + "Anna/tour.kvq", "profile"));

  // No selection is needed here: the new user stays selected after its creation, and the rename
  // works on the selection.
  dialogs_.inputs.enqueue(QStringLiteral("Berta"));
  dialog.Userumbenennen1Click();
  EXPECT_EQ(FileUsers(), (QStringList{"Master", "Berta"}));
  EXPECT_EQ(dialog.UserNames(), (QStringList{"Berta", "Master"}));
  EXPECT_EQ(ReadAll(base_ + "Berta.idx"), QByteArray("index"));
  EXPECT_EQ(ReadAll(base_ + "datas/Berta/Touren.dat"), QByteArray("tours"));
  EXPECT_EQ(ReadAll(profiles_ + "Berta/tour.kvq"), QByteArray("profile"));
  // The old names must be gone, so the data were moved and not copied.
  for (const char* gone : {"Anna.idx", "datas/Anna"}) EXPECT_FALSE(QFileInfo::exists(base_ + gone)) << gone;
  EXPECT_FALSE(QFileInfo::exists(profiles_ + "Anna"));
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << Texts().join('|').toStdString();

  dialog.SelectUser(QStringLiteral("Berta"));
  // The first answer declines and must leave the file unchanged; the second goes through with it.
  dialogs_.answers.enqueue(DialogAnswer::No);
  dialog.Userlschen1Click();
  EXPECT_EQ(FileUsers(), (QStringList{"Master", "Berta"}));
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  dialog.Userlschen1Click();
  // Name requests count as questions too: one for creating, one for renaming and two for deleting
  // make 4.
  ASSERT_EQ(dialogs_.questions.size(), 4);
  EXPECT_EQ(dialogs_.questions.last().text, QStringLiteral("\rSoll User 'Berta' wirklich gelöscht werden?"));
  EXPECT_EQ(FileUsers(), QStringList{"Master"});
  EXPECT_EQ(dialog.UserNames(), QStringList{"Master"});
  // The selected entry has vanished, so the selection falls back to Master.
  EXPECT_EQ(dialog.SelectedName(), QStringLiteral("Master"));
  EXPECT_EQ(dialog.Label1->text(), QStringLiteral("User (1)"));
  EXPECT_TRUE(main_.waves.contains(12));
  // The folders with content stay: deleting a user never deletes tours.
  EXPECT_TRUE(QFileInfo::exists(base_ + "datas/Berta/Touren.dat"));
}

TEST_F(UsersDialogTest, NameThatDiffersOnlyInCaseIsTaken) {
  TFormUserwahl dialog(profile_);
  dialog.FormShow();
  Create(dialog, QStringLiteral("Anna"));
  const QByteArray before = Users();
  for (const char* name : {"anna", "ANNA", "master"}) {
    dialogs_.messages.clear();
    Create(dialog, QString::fromUtf8(name));
    // These names break no character rule, so the only box is the one for a name already taken.
    ASSERT_EQ(dialogs_.messages.size(), 1) << name;
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Username existiert bereits!"));
  }
  // Compares the whole file, header included, so a changed count would show up as well.
  EXPECT_EQ(Users(), before);
  EXPECT_EQ(dialog.UserNames(), (QStringList{"Anna", "Master"}));

  // A rename that only changes the letter case is refused as taken.
  dialogs_.messages.clear();
  dialog.SelectUser(QStringLiteral("Anna"));
  // The entry it collides with is Anna's own: the check does not leave out the user being renamed.
  dialogs_.inputs.enqueue(QStringLiteral("ANNA"));
  dialog.Userumbenennen1Click();
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Username existiert bereits!"));
  EXPECT_EQ(FileUsers(), (QStringList{"Master", "Anna"}));
}

TEST_F(UsersDialogTest, RefusedNamesChangeNothing) {
  TFormUserwahl dialog(profile_);
  dialog.FormShow();
  const QByteArray before = Users();
  // These stop at the name check, before any record is written.
  for (const char* name : {"Stats", "123456789012345678901", "a|b|c", "a/b", "a:b"}) {
    Create(dialog, QString::fromUtf8(name));
    EXPECT_EQ(Users(), before) << name;
  }
  EXPECT_EQ(dialog.UserNames(), QStringList{"Master"});
  // The count held in memory must stay in step with the unchanged file.
  EXPECT_EQ(profile_.UserCount, 1);
  // One box each, two for the name with two bars.
  EXPECT_EQ(dialogs_.messages.size(), 6);
}

TEST_F(UsersDialogTest, RenameThatLeavesDataBehindIsReported) {
  TFormUserwahl dialog(profile_);
  dialog.FormShow();
  Create(dialog, QStringLiteral("Anna"));
  // The index has to be found although its letter case differs from the user's name, and it ends
  // up as "Berta.idx".
  ASSERT_TRUE(WriteFile(base_ + "anna.idx", "index"));  // another letter case on disk
  ASSERT_TRUE(WriteFile(base_ + "datas/Anna/Touren.dat", "tours"));
  // A folder of the new name is in the way: it is never overwritten.
  ASSERT_TRUE(WriteFile(base_ + "datas/Berta/fremd.dat", "other"));

  dialogs_.inputs.enqueue(QStringLiteral("Berta"));
  dialog.Userumbenennen1Click();
  // The user gets the new name even though one folder could not follow. The rename is not rolled
  // back; the warning tells what stayed behind.
  EXPECT_EQ(FileUsers(), (QStringList{"Master", "Berta"}));
  EXPECT_EQ(ReadAll(base_ + "Berta.idx"), QByteArray("index"));
  EXPECT_EQ(ReadAll(base_ + "datas/Berta/fremd.dat"), QByteArray("other"));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Warning);
  // Names the old folder that is still in place, so the person at the screen can sort it out by
  // hand.
  EXPECT_TRUE(dialogs_.messages[0].text.contains(QDir::cleanPath(base_ + "datas") + "/Anna"))
      << dialogs_.messages[0].text.toStdString();
  // The index did move, so it must not be listed among the leftovers.
  EXPECT_FALSE(dialogs_.messages[0].text.contains(".idx"));
}

TEST_F(UsersDialogTest, MasterCanBeNeitherRenamedNorDeleted) {
  TFormUserwahl dialog(profile_);
  dialog.FormShow();
  ASSERT_EQ(dialog.SelectedName(), QStringLiteral("Master"));
  // Sets which menu entries are visible from the current selection, so it has to run again after
  // each change of it.
  dialog.PreparePopup();
  EXPECT_TRUE(dialog.Neu1->isVisible());
  EXPECT_FALSE(dialog.Userumbenennen1->isVisible());
  EXPECT_FALSE(dialog.Userlschen1->isVisible());
  // The commands check for Master themselves, because the shortcut keys reach them without going
  // through the menu.
  dialog.Userumbenennen1Click();
  dialog.Userlschen1Click();
  EXPECT_EQ(Texts(),
            (QStringList{"Master-User kann nicht umbenannt werden!", "Master-User kann nicht gelöscht werden!"}));
  // The refusal comes before any name is asked for or a deletion is to be confirmed.
  EXPECT_TRUE(dialogs_.questions.isEmpty());

  Create(dialog, QStringLiteral("Anna"));
  dialog.PreparePopup();
  EXPECT_TRUE(dialog.Userumbenennen1->isVisible());
  EXPECT_TRUE(dialog.Userlschen1->isVisible());
  // The root is no user.
  dialog.SelectRoot();
  dialog.PreparePopup();
  EXPECT_FALSE(dialog.Userlschen1->isVisible());
}

TEST_F(UsersDialogTest, ChoosingAUserLoadsItAndNamesItInTheMenu) {
  Options.PersonWeight = 70;
  TFormUserwahl dialog(profile_);
  dialog.FormShow();
  Options.PersonWeight = 58;  // Anna starts with a copy of these settings
  Create(dialog, QStringLiteral("Anna"));
  // Three weights tell the sources apart: 70 before the dialog, 58 when Anna is created, 99 when
  // she is chosen. Only her stored settings can bring back 58.
  Options.PersonWeight = 99;
  // Both flags start as true, so the false below shows that the choice reset them. Left set, they
  // would mark the previous user's year lists as still valid.
  Options.MenuYearListsFilled = true;
  Options.PopupYearListsFilled = true;

  dialog.SelectUser(QStringLiteral("Anna"));
  dialog.FlatButton1Click();
  EXPECT_EQ(dialog.result(), TFormUserwahl::ResultChosen);
  // "Master1" is the key of the menu entry and stays the same whichever user its caption names.
  EXPECT_EQ(main_.captions.value(QStringLiteral("Master1")), QStringLiteral("&User: Anna"));
  EXPECT_EQ(profile_.CurrentUserName, QStringLiteral("Anna"));
  EXPECT_EQ(DecodeUserHeader(Users()).UserName, QStringLiteral("Anna"));  // the next start's user
  EXPECT_EQ(Options.PersonWeight, 58);
  EXPECT_EQ(QDir::cleanPath(Options.DatasFolder), QDir::cleanPath(base_ + "datas/Anna"));
  EXPECT_FALSE(Options.MenuYearListsFilled);
  EXPECT_FALSE(Options.PopupYearListsFilled);
  EXPECT_TRUE(main_.waves.contains(9));
}

TEST_F(UsersDialogTest, CancelAndTheRootMakeMasterCurrent) {
  TFormUserwahl dialog(profile_);
  dialog.FormShow();
  Create(dialog, QStringLiteral("Anna"));
  // Three ways out that all end with Master as the current user: the cancel button, closing the
  // dialog, and confirming while the root is selected. Only the last counts as a choice.
  const struct {
    std::function<void(TFormUserwahl&)> Act;
    int Result;
  } cases[] = {
      {[](TFormUserwahl& d) { d.FlatButton2Click(); }, TFormUserwahl::ResultCancel},
      {[](TFormUserwahl& d) { d.reject(); }, TFormUserwahl::ResultCancel},
      {[](TFormUserwahl& d) {
         d.SelectRoot();
         d.FlatButton1Click();
       },
       TFormUserwahl::ResultChosen},
  };
  for (const auto& c : cases) {
    // Each round starts again with Anna selected and current, no caption and a neutral result;
    // otherwise what the round before left behind would satisfy the checks.
    dialog.SelectUser(QStringLiteral("Anna"));
    profile_.CurrentUserName = QStringLiteral("Anna");
    main_.captions.clear();
    dialog.setResult(0);
    c.Act(dialog);
    EXPECT_EQ(dialog.result(), c.Result);
    EXPECT_EQ(profile_.CurrentUserName, QStringLiteral("Master"));
    EXPECT_EQ(main_.captions.value(QStringLiteral("Master1")), QStringLiteral("&User: Master"));
    // The change is written to the file's header too, not just kept in memory.
    EXPECT_EQ(DecodeUserHeader(Users()).UserName, QStringLiteral("Master"));
  }
  // A double click on the root chooses nothing.
  dialog.setResult(0);
  main_.captions.clear();
  dialog.SelectRoot();
  // Unlike the button, which takes the root for Master, a double click here must not even touch
  // the menu caption.
  dialog.TreeView1DblClick();
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_TRUE(main_.captions.isEmpty());
}

TEST_F(UsersDialogTest, KeysReachTheCommands) {
  TFormUserwahl dialog(profile_);
  dialog.FormShow();
  // Sent straight to the dialog and handled before sendEvent returns, so the test needs neither
  // keyboard focus nor an event loop.
  auto press = [&dialog](int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&dialog, &event);
  };
  // Queued before the wrong key combination: had that one reacted, a question would have been
  // recorded. The name is still waiting for the right one.
  dialogs_.inputs.enqueue(QStringLiteral("Carl"));
  press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);  // not Ctrl alone
  EXPECT_TRUE(dialogs_.questions.isEmpty());
  press(Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(FileUsers(), (QStringList{"Master", "Carl"}));
  dialogs_.inputs.enqueue(QStringLiteral("Dora"));
  // Works on Carl, who is still selected after being created; the deletion below finds Dora
  // selected in the same way.
  press(Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(FileUsers(), (QStringList{"Master", "Dora"}));
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  press(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(FileUsers(), QStringList{"Master"});
  // With Dora deleted the selection is back on Master, so Return chooses that user.
  press(Qt::Key_Return, Qt::NoModifier);
  EXPECT_EQ(dialog.result(), TFormUserwahl::ResultChosen);
  EXPECT_EQ(profile_.CurrentUserName, QStringLiteral("Master"));
}

TEST_F(UsersDialogTest, ShowModalRunsTheHookAndCountsAnOpenDialogAsCancelled) {
  TFormUserwahl dialog(profile_);
  // Looks at the dialog but leaves it open. ShowModal then has to close it itself and report a
  // cancel.
  TFormUserwahl::SetShowHook([](TFormUserwahl& shown) {
    EXPECT_TRUE(shown.isVisible());
    EXPECT_EQ(shown.UserNames(), QStringList{"Master"});
  });
  EXPECT_EQ(dialog.ShowModal(), TFormUserwahl::ResultCancel);
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
