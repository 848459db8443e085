/*
 * Shows the users below a root node and turns a choice or an edit into calls on the shared
 * profile_. FormShow rebuilds the tree from the users file; OK, Enter, a double click on a user
 * and cancelling all end in Choose, which sets the current user, loads it and closes the dialog.
 * Creating, renaming and deleting go to profile_ first, and the tree changes only after that has
 * succeeded. For creating and deleting, profile_.UserCount is changed before the call and put back
 * on failure, so the count label, which reads it, stays in step.
 */
#include "tourdb/exchange/users_dialog.h"

#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/sounds.h"
#include "model/user_names.h"
#include "model/user_profile.h"
#include "model/users_file.h"
#include "platform/dialog_service.h"
#include "platform/modal_run.h"
#include "platform/path_lookup.h"
#include "render/command_icons.h"
#include "tourdb/frame/help_button.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Trailvex");
const QString kInvalidName = QStringLiteral("\rUngültiger Username");

// Holds the hook that SetShowHook stores and ShowModal reads. As a local static it is built on
// first use, and the reference lets an assignment to the result replace the stored function.
std::function<void(TFormUserwahl&)>& ShowHook() {
  static std::function<void(TFormUserwahl&)> hook;
  return hook;
}

QString Master() { return QLatin1String(kMasterUserName); }

// The dialog's image list of tree pictures.
const QString kImageList = QStringLiteral("Userwahl.ImageList1");

// The root's picture: 1 expanded, 0 collapsed.
void ShowRootState(QTreeWidgetItem* root) {
  const int image = root->isExpanded() ? 1 : 0;
  root->setIcon(0, TreeIcon(kImageList, image, image));
}

void RefuseName() {
  MainWindow().PlaySystemSound(SystemSound::Warning);
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), kInvalidName);
}

bool ExistsAnyCase(const QString& path) { return QFileInfo::exists(ResolveCaseInsensitive(path)); }

// The three entries a rename moves: the record-set index, the data folder and
// the profile folder (none without a configured profile folder).
QStringList RenamedEntries(const QString& userName) {
  // Without a base folder the list is empty, and ReportFailedRenames then has nothing to compare.
  if (Options.BaseFolder.isEmpty()) return {};
  // The name is cut to kMaxUserNameLength before it becomes part of a path, so an overlong name
  // stands for the entries of its shortened form.
  const QString part = UserFolderComponent(userName.left(kMaxUserNameLength));
  const QString base = IncludeBackslash(Options.BaseFolder);
  const QString datas = IncludeBackslash(ResolveCaseInsensitive(base + QStringLiteral("datas")));
  QStringList entries{base + part + QStringLiteral(".idx"), datas + part};
  // The third place is filled even when there is no profile folder: ReportFailedRenames pairs old
  // and new entries by index, so both lists need the same length. An empty source counts there as
  // not existing.
  if (!Options.ProfileFolder2.isEmpty())
    entries << IncludeBackslash(Options.ProfileFolder2) + part;
  else
    entries << QString();
  return entries;
}

}  // namespace

// Builds the widgets, the menu and the connections; the users of the file come later, in FormShow.
// Only a reference to profile is kept, so it must outlive the dialog.
TFormUserwahl::TFormUserwahl(TUserProfile& profile, QWidget* parent) : QDialog(parent, Qt::Tool), profile_(profile) {
  setObjectName(QStringLiteral("FormUserwahl"));
  setWindowTitle(QStringLiteral("Userverwaltung"));

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  TreeView1 = new QTreeWidget(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
  // Root has to exist before AddUserNode, which hangs its nodes below it. The tree widget owns
  // Root and, through it, the user nodes.
  Root = new QTreeWidgetItem(TreeView1, QStringList{QStringLiteral("User")});
  AddUserNode(Master());
  // With sorting on, a user whose name comes before "Master" stands above it, so "Master" has no
  // fixed index among the children.
  TreeView1->setSortingEnabled(true);
  TreeView1->sortByColumn(0, Qt::AscendingOrder);

  FlatButton1 = new QPushButton(QStringLiteral("&OK"), this);
  FlatButton1->setObjectName(QStringLiteral("FlatButton1"));
  FlatButton1->setDefault(true);
  FlatButton2 = new QPushButton(QStringLiteral("&Abbruch"), this);
  FlatButton2->setObjectName(QStringLiteral("FlatButton2"));
  FlatButton3 = new QPushButton(QStringLiteral("&Hilfe"), this);
  FlatButton3->setObjectName(QStringLiteral("FlatButton3"));
  ConnectHelpButton(FlatButton3, 701);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Neu1 = PopupMenu1->addAction(QStringLiteral("Neuen User anlegen"));
  Neu1->setObjectName(QStringLiteral("Neu1"));
  Userumbenennen1 = PopupMenu1->addAction(QStringLiteral("User umbenennen"));
  Userumbenennen1->setObjectName(QStringLiteral("Userumbenennen1"));
  Userlschen1 = PopupMenu1->addAction(QStringLiteral("Gewählten User löschen"));
  Userlschen1->setObjectName(QStringLiteral("Userlschen1"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(FlatButton1);
  buttons->addWidget(FlatButton2);
  buttons->addWidget(FlatButton3);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(TreeView1);
  layout->addLayout(buttons);

  connect(FlatButton1, &QPushButton::clicked, this, [this] { FlatButton1Click(); });
  connect(FlatButton2, &QPushButton::clicked, this, [this] { FlatButton2Click(); });
  connect(Neu1, &QAction::triggered, this, [this] { Neu1Click(); });
  connect(Userumbenennen1, &QAction::triggered, this, [this] { Userumbenennen1Click(); });
  connect(Userlschen1, &QAction::triggered, this, [this] { Userlschen1Click(); });
  connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1DblClick(); });
  // The clicked node becomes the current one first, because PreparePopup and the rename and delete
  // commands work on the current item. A click on empty space finds no item and leaves the current
  // one as it was.
  connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (QTreeWidgetItem* item = TreeView1->itemAt(at)) TreeView1->setCurrentItem(item);
    PreparePopup();
    PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(at));
  });
  connect(TreeView1, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* item) {
    PlayWaveResource(18);
    ShowRootState(item);
  });
  connect(TreeView1, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* item) {
    PlayWaveResource(18);
    ShowRootState(item);
  });
  // No expand or collapse signal has come yet, so the first picture is set by hand.
  ShowRootState(Root);
  UpdateCountLabel();
}

void TFormUserwahl::SetShowHook(std::function<void(TFormUserwahl&)> hook) { ShowHook() = std::move(hook); }

// "Master" gets pictures 2 and 3, other users 4 and 5. The node is not selected here; callers that
// want it current do that themselves.
QTreeWidgetItem* TFormUserwahl::AddUserNode(const QString& name) {
  auto* node = new QTreeWidgetItem(Root, QStringList{name});
  node->setIcon(0, IsMasterUserName(name) ? TreeIcon(kImageList, 2, 3) : TreeIcon(kImageList, 4, 5));
  return node;
}

// The number comes from profile_.UserCount, not from the tree, so this has to be called again
// after that field changes.
void TFormUserwahl::UpdateCountLabel() {
  Label1->setText(QStringLiteral("User (") + QString::number(profile_.UserCount) + QLatin1Char(')'));
}

// Rebuilds the tree on each call, so it can run again on the same dialog. The tree's signals stay
// blocked throughout: expandAll would otherwise play the sound of the itemExpanded handler. That
// handler also sets the root's picture, which is why ShowRootState is called directly below.
void TFormUserwahl::FormShow() {
  // The tree as the form holds it: the root with "Master" only.
  const QSignalBlocker quiet(TreeView1);
  // Children go from the end until only "Master" is left. If sorting has put another user before
  // it, as in Anna, Master, Zoe, then Zoe, Master and Anna all go, and the check after the loop
  // adds "Master" again.
  while (Root->childCount() > 1 || (Root->childCount() == 1 && Root->child(0)->text(0) != Master()))
    delete Root->takeChild(Root->childCount() - 1);
  if (Root->childCount() == 0) AddUserNode(Master());

  // An empty base folder gives an empty path. That, a missing file or one that cannot be opened
  // leaves "Master" alone in the tree, without a message.
  const QString path = Options.BaseFolder.isEmpty() ? QString() : UsersFilePath(Options.BaseFolder);
  QFile file(path);
  if (!path.isEmpty() && QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
    // Record 1 is "Master", which the tree has already.
    for (const QString& name : AddedUserNames(file.readAll())) AddUserNode(name);
  }
  TreeView1->expandAll();
  ShowRootState(Root);
  TreeView1->sortItems(0, Qt::AscendingOrder);
  // The match is exact, so a current user who is not in the tree under that spelling leaves the
  // root selected, and OK would then choose "Master".
  if (!SelectUser(profile_.CurrentUserName)) SelectRoot();
  TreeView1->setFocus();
  UpdateCountLabel();
}

int TFormUserwahl::ShowModal() {
  // Clears the result of an earlier run. The tree is filled and the size settled before the dialog
  // is centred, as the position depends on that size.
  setResult(0);
  FormShow();
  adjustSize();
  CentreOverMainWindow(*this);
  return ExecOrHook(*this, ShowHook(), [this] { FlatButton2Click(); });
}

QStringList TFormUserwahl::UserNames() const {
  QStringList names;
  for (int i = 0; i < Root->childCount(); ++i) names << Root->child(i)->text(0);
  return names;
}

QString TFormUserwahl::SelectedName() const {
  const QTreeWidgetItem* item = TreeView1->currentItem();
  return item ? item->text(0) : QString();
}

// Compares with letter case and leaves the selection alone when no node matches.
bool TFormUserwahl::SelectUser(const QString& name) {
  for (int i = 0; i < Root->childCount(); ++i) {
    if (Root->child(i)->text(0) != name) continue;
    TreeView1->setCurrentItem(Root->child(i));
    return true;
  }
  return false;
}

void TFormUserwahl::SelectRoot() { TreeView1->setCurrentItem(Root); }

// The common end of choosing and cancelling. The name is set before LoadUser, which is given only
// a mode, and done comes last, so whoever called ShowModal finds the user already loaded. The
// sound belongs to a real choice; cancelling plays none.
void TFormUserwahl::Choose(const QString& name, int result) {
  ShowUserMenuCaption(UserMenuCaption(name));
  profile_.CurrentUserName = name;
  if (result == ResultChosen) PlayWaveResource(9);
  // Mode 0 keeps the choice in the header: the next start loads this user.
  profile_.LoadUser(0);
  // The chart menus build their year lists again for this user.
  Options.MenuYearListsFilled = false;
  Options.PopupYearListsFilled = false;
  done(result);
}

void TFormUserwahl::FlatButton1Click() {
  const QTreeWidgetItem* item = TreeView1->currentItem();
  // Without a user chosen (the root, or nothing) the choice is "Master".
  Choose(item && item != Root ? item->text(0) : Master(), ResultChosen);
}

void TFormUserwahl::TreeView1DblClick() {
  const QTreeWidgetItem* item = TreeView1->currentItem();
  if (!item || item == Root) return;
  Choose(item->text(0), ResultChosen);
}

void TFormUserwahl::FlatButton2Click() { Choose(Master(), ResultCancel); }

// QDialog calls this for Escape and when the window is closed, so these ways out also run through
// Choose and make "Master" current instead of merely hiding the dialog.
void TFormUserwahl::reject() { FlatButton2Click(); }

// The shortcuts do not pass through PreparePopup, so they reach the commands even while the root
// or "Master" is current. The rename and delete commands therefore check the item themselves.
void TFormUserwahl::keyPressEvent(QKeyEvent* event) {
  // Control must be the only modifier; with Shift or Alt added the comparison fails and the key
  // goes on to the code below.
  if (event->modifiers() == Qt::ControlModifier) {
    switch (event->key()) {
      case Qt::Key_N:
        Neu1Click();
        return;
      case Qt::Key_D:
        Userlschen1Click();
        return;
      case Qt::Key_R:
        Userumbenennen1Click();
        return;
      default:
        break;
    }
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    FlatButton1Click();
    return;
  }
  // Escape gets to reject from here. Enter on the keypad carries KeypadModifier and so misses the
  // test above; QDialog then clicks the default button.
  QDialog::keyPressEvent(event);
}

void TFormUserwahl::PreparePopup() {
  const QTreeWidgetItem* item = TreeView1->currentItem();
  const bool other = item && item != Root && !IsMasterUserName(item->text(0));
  Userlschen1->setVisible(other);
  Userumbenennen1->setVisible(other);
}

// name is both the text the input box starts with and the result. It is written only when the
// rules find no problem, so a cancelled, empty or refused entry leaves the caller's text
// unchanged.
bool TFormUserwahl::GetUsername(QString& name, bool rename) {
  QString entered = name;
  if (!Dialogs().inputText(rename ? QStringLiteral("User umbennen") : QStringLiteral("Neuen User anlegen"),
                           QStringLiteral("Username eingeben"), entered) ||
      entered.isEmpty())
    return false;
  switch (CheckUserName(entered)) {
    case UserNameProblem::None:
      name = entered;
      return true;
    case UserNameProblem::ForbiddenCharacter:
      // One box per forbidden character, as each is its own mistake.
      for (int i = 0; i < CountForbiddenUserNameCharacters(entered); ++i) RefuseName();
      return false;
    default:
      RefuseName();
      return false;
  }
}

// Both sides are lowered, so "anna" is refused beside "Anna". The first match ends the search with
// one sound and one box.
bool TFormUserwahl::CheckUsername(const QString& name) {
  const QString lower = name.toLower();
  for (const QString& user : UserNames()) {
    if (user.toLower() != lower) continue;
    MainWindow().PlaySystemSound(SystemSound::Warning);
    Dialogs().showMessage(DialogKind::Warning, kCaption, QStringLiteral("Username existiert bereits!"));
    return false;
  }
  return true;
}

void TFormUserwahl::Neu1Click() {
  QString name;
  if (!GetUsername(name, false) || !CheckUsername(name)) return;
  // Kept for the failure branch: the count and the current name are changed before AddUser and
  // both must be restored if it fails. On success this method leaves the new name as the current
  // one.
  const QString before = profile_.CurrentUserName;
  profile_.UserCount += 1;
  profile_.CurrentUserName = name;
  if (!profile_.AddUser(name, QString())) {
    // The file did not take the user: the tree and the count stay as they were.
    profile_.UserCount -= 1;
    profile_.CurrentUserName = before;
    Dialogs().showMessage(DialogKind::Error, kCaption,
                          QStringLiteral("Der User '") + name + QStringLiteral("' konnte nicht angelegt werden.\r\n") +
                              profile_.LastError());
    return;
  }
  TreeView1->setCurrentItem(AddUserNode(name));
  TreeView1->sortItems(0, Qt::AscendingOrder);
  TreeView1->setFocus();
  UpdateCountLabel();
}

void TFormUserwahl::Userumbenennen1Click() {
  QTreeWidgetItem* item = TreeView1->currentItem();
  if (!item || item == Root) return;
  const QString oldName = item->text(0);
  if (IsMasterUserName(oldName)) {
    Dialogs().showMessage(DialogKind::Information, kCaption,
                          QStringLiteral("Master-User kann nicht umbenannt werden!"));
    return;
  }
  QString newName = oldName;
  // The old name is still in the tree during this check, so a new name equal to it or differing
  // only in letter case is refused as existing.
  if (!GetUsername(newName, true) || !CheckUsername(newName)) return;
  if (!profile_.RenameUser(oldName, newName)) {
    Dialogs().showMessage(DialogKind::Error, kCaption,
                          QStringLiteral("Der User '") + oldName +
                              QStringLiteral("' konnte nicht umbenannt werden.\r\n") + profile_.LastError());
    return;
  }
  // The node is kept and only its text changes. Sorting may move it but the pointer stays valid,
  // so it is selected again without a search by name.
  item->setText(0, newName);
  TreeView1->sortItems(0, Qt::AscendingOrder);
  TreeView1->setCurrentItem(item);
  // Runs after the profile has accepted the new name; entries on disk that stay behind are
  // reported and do not undo the rename.
  ReportFailedRenames(oldName, newName);
}

// Judges the folder rename by what is on disk before and after it, not by an answer from
// RenameUserFolders. The first look must come before that call, or entries that never existed
// could not be told from those that were moved.
void TFormUserwahl::ReportFailedRenames(const QString& oldName, const QString& newName) {
  const QStringList sources = RenamedEntries(oldName);
  QList<bool> existed;
  for (const QString& source : sources) existed << (!source.isEmpty() && ExistsAnyCase(source));
  RenameUserFolders(oldName, newName);

  const QStringList targets = RenamedEntries(newName);
  QStringList left;
  // If the index and the data folder existed but no profile folder, existed is true, true, false.
  // Should only the index then be moved, left holds the old data folder's path alone.
  for (int i = 0; i < sources.size(); ++i) {
    if (!existed[i]) continue;
    // Renamed means: the old entry is gone and the new one is there.
    if (ExistsAnyCase(sources[i]) || !ExistsAnyCase(targets.value(i))) left << sources[i];
  }
  if (left.isEmpty()) return;
  Dialogs().showMessage(DialogKind::Warning, kCaption,
                        QStringLiteral("Der User wurde umbenannt, aber folgende Daten konnten nicht "
                                       "umbenannt werden und gehören nun keinem User:\r\n\r\n") +
                            left.join(QStringLiteral("\r\n")) +
                            QStringLiteral("\r\n\r\nBitte benennen Sie sie von Hand nach '") + newName +
                            QStringLiteral("' um."));
}

void TFormUserwahl::Userlschen1Click() {
  QTreeWidgetItem* item = TreeView1->currentItem();
  if (!item || item == Root) return;
  const QString name = item->text(0);
  if (IsMasterUserName(name)) {
    Dialogs().showMessage(DialogKind::Information, kCaption, QStringLiteral("Master-User kann nicht gelöscht werden!"));
    return;
  }
  if (Dialogs().ask(DialogKind::Question, kCaption,
                    QStringLiteral("\rSoll User '") + name + QStringLiteral("' wirklich gelöscht werden?"),
                    DialogButtons::YesNo) != DialogAnswer::Yes)
    return;
  PlayWaveResource(12);
  // The hourglass has to be taken back on both ways out; on failure that happens before the error
  // box opens.
  MainWindow().SetCursor(CursorShape::Hourglass);
  // Lowered before DeleteUser and raised again when it fails, the mirror image of Neu1Click.
  profile_.UserCount -= 1;
  if (!profile_.DeleteUser(name)) {
    profile_.UserCount += 1;
    MainWindow().SetCursor(CursorShape::Default);
    Dialogs().showMessage(DialogKind::Error, kCaption,
                          QStringLiteral("Der User '") + name + QStringLiteral("' konnte nicht gelöscht werden.\r\n") +
                              profile_.LastError());
    return;
  }
  // The destructor of a QTreeWidgetItem takes it out of its parent, so no takeChild is needed. It
  // runs only after DeleteUser has succeeded.
  delete item;
  TreeView1->sortItems(0, Qt::AscendingOrder);
  // The last user of the tree.
  if (Root->childCount() > 0) TreeView1->setCurrentItem(Root->child(Root->childCount() - 1));
  UpdateCountLabel();
  MainWindow().SetCursor(CursorShape::Default);
}
