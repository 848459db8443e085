/*
 * Lets the user choose the data folder and the work folder, and copies or moves existing data into
 * them. getValues fills the page from Options and then clears Dialog.FoldersEdited; edits in the
 * two fields set that flag, and setvalues writes their texts back only while it is set. A restart
 * agreed to there is just noted and carried out later by RestartIfAsked. The migration handlers
 * take their source from MigrationSource and give it to MoveDataFolder, for the current user
 * through CopyOrMove and for another account through btnWKKopClick.
 */
#include "ui/settings/admin_page.h"

#include "model/advisor_box.h"
#include "model/data_folders.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "ui/settings/folder_chooser.h"
#include "ui/settings/form_pages_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Trailvex");
// Below the data folder and the documents folder of the account.
const QString kDataSubfolder = QStringLiteral("Orvexsoft/Trailvex/");
const QString kWorkSubfolder = QStringLiteral("Trailvex/");
const QString kProfileSubfolder = QStringLiteral("KVQ Dateien");

const char kProfileQuestion[] =
    "Soll der KVQ-Dateien Ordner in das allgemeine Arbeitsverzeichnis kopiert werden?\r\rWenn Sie auf das "
    "Windows Benutzerkonten Prinzip umstellen, dann sollten sie den KVQ-Dateien Ordner\rebenfalls "
    "benutzerbezogen verwalten und mit JA antworten";
const char kDoneQuestion[] =
    "Der Vorgang ist abgeschlossen.\rSie sollten Trailvex jetzt beenden und neu starten.\r\rSoll Trailvex nun "
    "beendet werden?";
const char kRestartQuestion[] =
    "Sie haben Änderungen an den internen Datenverzeichnissen vorgenommen. \r\nSie sollten das Programm nun "
    "beenden und Neustarten, damit das Programm die internen Datenpfade neu initialisieren kann.\r\nWollen Sie "
    "das Programm jetzt beenden?";

bool FolderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

bool AskYesNo(const QString& text) {
  return Dialogs().ask(DialogKind::Question, kCaption, text, DialogButtons::YesNo) == DialogAnswer::Yes;
}

// A probe set in AdminEnvironment answers instead of the system; an unset one falls through to the
// real call. The helpers for the program folder, the accounts and the Shift key do the same.
bool Administrator() {
  const auto& probe = AdminEnvironment().IsAdministrator;
  return probe ? probe() : IsAdministrator();
}

QString ProgramFolder() {
  const auto& probe = AdminEnvironment().ProgramFolder;
  return IncludeBackslash(probe ? probe() : QCoreApplication::applicationDirPath());
}

// Looks one level deep and ignores case, so "Datas" counts as well; hidden folders are included.
bool HasDatasSubfolder(const QString& folder) {
  if (!FolderExists(folder)) return false;
  const QStringList folders = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  return folders.contains(QStringLiteral("datas"), Qt::CaseInsensitive);
}

// When a probe replaces the program folder, this answer has to come from that same folder, or the
// two would contradict each other.
bool LocalDataFolder() {
  return AdminEnvironment().ProgramFolder ? HasDatasSubfolder(ProgramFolder()) : HasLocalDataFolder();
}

QList<SystemAccount> Accounts() {
  const auto& probe = AdminEnvironment().Accounts;
  return probe ? probe() : ListSystemUserAccounts();
}

bool ShiftHeld() {
  const auto& probe = AdminEnvironment().ShiftHeld;
  return probe ? probe() : bool(QApplication::keyboardModifiers() & Qt::ShiftModifier);
}

// One character is kept, so "/" stays "/" instead of becoming an empty path, while "/a//" becomes
// "/a".
QString WithoutTrailingSeparator(QString path) {
  while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\'))) path.chop(1);
  return path;
}

// The folder field of the profile files lives on the "Verzeichnisse" page;
// without that page the setting itself stands in for it.
QString ProfileFolderText(const QWidget& dialog) {
  const QString name = QStringLiteral("EKVQDataDir");
  // The field wins over the setting because it may hold an edit that is not stored yet.
  if (auto* edit = dialog.findChild<QLineEdit*>(name)) return edit->text();
  if (auto* box = dialog.findChild<QComboBox*>(name)) return box->currentText();
  return Options.ProfileFolder2;
}

void SetProfileFolderText(QWidget& dialog, const QString& folder) {
  const QString name = QStringLiteral("EKVQDataDir");
  if (auto* edit = dialog.findChild<QLineEdit*>(name)) {
    edit->setText(folder);
  } else if (auto* box = dialog.findChild<QComboBox*>(name)) {
    box->setEditText(folder);
  } else {
    // With no field to hold the text, both settings are written at once and get the same folder.
    Options.ProfileFolder2 = IncludeBackslash(folder);
    Options.ProfileFolder = Options.ProfileFolder2;
  }
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, bool readOnly = false) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setReadOnly(readOnly);
  return edit;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  // Qt makes push buttons in a dialog auto-default, so Enter in a line edit could press one of
  // them; a migration must not start that way.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// One instance, created at first use and kept until the program ends. The helpers read its probes
// at each call, so a probe set later still takes effect.
AdminPageEnvironment& AdminEnvironment() {
  static AdminPageEnvironment environment;
  return environment;
}

// Both folders get their closing separator here, so the subfolder constants can be appended
// directly.
QString AdminPage::AppDataFolder() { return IncludeBackslash(GetShellFolder(0)); }
QString AdminPage::PersonalFolder() { return IncludeBackslash(GetShellFolder(1)); }

// Builds and connects the widgets but leaves them empty; getValues loads the contents. The
// connections therefore also see the texts that code sets later, not just the user's typing.
AdminPage::AdminPage(TFormPagesDlg& dialog) : SettingsPage(dialog) {
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("&Administration (Systemverwaltung)"), this);
  auto* grid = new QGridLayout(group);
  auto* warning =
      new QLabel(QString::fromUtf8("Achtung: Diese Einstellungen sind nur für erfahrene Anwender gedacht!"), group);
  warning->setWordWrap(true);
  grid->addWidget(warning, 0, 0, 1, 3);

  edAdminPath = MakeEdit(group, "edAdminPath");
  btnAdVerz = MakeButton(group, "btnAdVerz", QStringLiteral(">>"));
  grid->addWidget(new QLabel(QStringLiteral("Datenbankverzeichnis"), group), 1, 0, 1, 3);
  grid->addWidget(edAdminPath, 2, 0, 1, 2);
  grid->addWidget(btnAdVerz, 2, 2);
  edPers = MakeEdit(group, "edPers");
  btnPerVerz = MakeButton(group, "btnPerVerz", QStringLiteral(">>"));
  grid->addWidget(new QLabel(QStringLiteral("Allgemeines Arbeitsverzeichnis (Exporte, etc.)"), group), 3, 0, 1, 3);
  grid->addWidget(edPers, 4, 0, 1, 2);
  grid->addWidget(btnPerVerz, 4, 2);
  chkAppData = new QCheckBox(QStringLiteral("Windows Benutzer(konten) Verzeichnisse verwenden"), group);
  chkAppData->setObjectName(QStringLiteral("chkAppData"));
  grid->addWidget(chkAppData, 5, 0, 1, 3);

  lblKVQ = new QLabel(QStringLiteral("Speicherverzeichnis KVQ-Dateien"), group);
  lblKVQHint = new QLabel(QStringLiteral("(siehe Registerseite Verzeichnisse)"), group);
  edKVQ = MakeEdit(group, "edKVQ", true);
  grid->addWidget(lblKVQ, 6, 0);
  grid->addWidget(lblKVQHint, 6, 1, 1, 2);
  grid->addWidget(edKVQ, 7, 0, 1, 3);

  lblKonten = new QLabel(QStringLiteral("Systemweite Benutzerkonten"), group);
  ListBox2 = new QListWidget(group);
  ListBox2->setObjectName(QStringLiteral("ListBox2"));
  ListBox2->setMaximumHeight(70);
  lblBkonten = new QLabel(QStringLiteral("-->"), group);
  edBkonten = MakeEdit(group, "edBkonten", true);
  btnWKKop = MakeButton(group, "btnWKKop", QStringLiteral("Daten &migrieren"));
  lblWKKop = new QLabel(
      QStringLiteral("Diese Funktion kann nur von einem\r\nWindows Systemadministratoren\r\naufgerufen werden!"),
      group);
  grid->addWidget(lblKonten, 8, 0, 1, 3);
  grid->addWidget(ListBox2, 9, 0);
  grid->addWidget(lblBkonten, 9, 1);
  grid->addWidget(edBkonten, 9, 2);
  grid->addWidget(btnWKKop, 10, 0);
  grid->addWidget(lblWKKop, 10, 1, 1, 2);

  btnAdMig = MakeButton(group, "btnAdMig", QStringLiteral("Daten &kopieren"));
  btnAdMig2 = MakeButton(group, "btnAdMig2", QStringLiteral("Daten v&erschieben"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnAdMig);
  buttons->addWidget(btnAdMig2);
  buttons->addStretch(1);
  grid->addLayout(buttons, 11, 0, 1, 3);
  layout->addWidget(group);
  layout->addStretch(1);

  // Every change of a folder text counts as an edit; the hints show the texts.
  for (QLineEdit* edit : {edAdminPath, edPers})
    connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString& text) {
      edit->setToolTip(text);
      // setText from code raises this flag as well, which is why getValues clears it after
      // ShowFolders and not before.
      Dialog.FoldersEdited = true;
    });
  // Waits for the end of typing, so a field emptied on the way to a new path does not untick the
  // box. Unticking in an active dialog runs chkAppDataClick, which puts the program folder into
  // both fields.
  connect(edAdminPath, &QLineEdit::editingFinished, this, [this] {
    if (edAdminPath->text().isEmpty()) chkAppData->setChecked(false);
  });
  connect(edKVQ, &QLineEdit::textChanged, edKVQ, &QWidget::setToolTip);
  connect(edBkonten, &QLineEdit::textChanged, edBkonten, &QWidget::setToolTip);
  // Loading the box's state runs nothing; the user's changes do.
  connect(chkAppData, &QCheckBox::toggled, this, [this] {
    if (Dialog.Activated) chkAppDataClick();
  });
  connect(ListBox2, &QListWidget::currentRowChanged, this, [this] { ListBox2Click(); });
  connect(btnAdVerz, &QPushButton::clicked, this, [this] { btnAdVerzClick(); });
  connect(btnPerVerz, &QPushButton::clicked, this, [this] { btnPerVerzClick(); });
  connect(btnAdMig, &QPushButton::clicked, this, [this] { btnAdMigClick(); });
  connect(btnAdMig2, &QPushButton::clicked, this, [this] { btnAdMig2Click(); });
  connect(btnWKKop, &QPushButton::clicked, this, [this] { btnWKKopClick(); });
}

void AdminPage::getValues() {
  // Other accounts are offered to the superuser of an installation that
  // keeps its data beside the program, in the extended mode only.
  const bool offered = Administrator() && LocalDataFolder() && IsWinNT() && Dialog.DialogMode == 1;
  for (QWidget* widget :
       std::initializer_list<QWidget*>{ListBox2, lblKonten, edBkonten, lblBkonten, btnWKKop, lblWKKop})
    widget->setVisible(offered);
  // These share the place with the account widgets: one group is hidden whenever the other is
  // offered.
  for (QWidget* widget : std::initializer_list<QWidget*>{edKVQ, lblKVQ, lblKVQHint}) widget->setVisible(!offered);
  ListBox2->setEnabled(Dialog.DialogMode == 1);
  {
    // Clearing and filling the list would change the current row and run ListBox2Click while rows
    // and accounts_ disagree. Both are filled in the same order because SelectedAccount uses the
    // row as the index into accounts_.
    QSignalBlocker quiet(ListBox2);
    ListBox2->clear();
    accounts_ = offered ? Accounts() : QList<SystemAccount>();
    for (const SystemAccount& account : accounts_) ListBox2->addItem(account.Name);
  }
  edBkonten->clear();
  ShowFolders();
  Dialog.FoldersEdited = false;
  UpdateMigrationButtons();
  ShowProfileFolder();
}

// Shows the folders by the first case that holds: the account's own folders, an alternate base
// folder that exists, else the base folder. An alternate work folder that exists wins in each
// case. With UseUserFolders at 0, an existing alternate base "D:/Trail" and no work folder, both
// fields show that base folder.
void AdminPage::ShowFolders() {
  // Setting the box here must not run chkAppDataClick, which would replace the texts or ask to
  // create a folder.
  QSignalBlocker quiet(chkAppData);
  const TOptions& o = Options;
  const QString work = FolderExists(o.AlternateWorkFolder) ? IncludeBackslash(o.AlternateWorkFolder) : QString();
  if (o.UseUserFolders == 1) {
    edAdminPath->setText(AppDataFolder() + kDataSubfolder);
    edPers->setText(work.isEmpty() ? PersonalFolder() + kWorkSubfolder : work);
    chkAppData->setChecked(true);
  } else if (FolderExists(o.AlternateBaseFolder)) {
    edAdminPath->setText(IncludeBackslash(o.AlternateBaseFolder));
    edPers->setText(work.isEmpty() ? IncludeBackslash(o.AlternateBaseFolder) : work);
  } else {
    edAdminPath->setText(o.BaseFolder);
    edPers->setText(work.isEmpty() ? IncludeBackslash(o.BaseFolder) : work);
    chkAppData->setChecked(false);
  }
}

void AdminPage::ShowProfileFolder() { edKVQ->setText(ProfileFolderText(Dialog)); }

void AdminPage::showEvent(QShowEvent* event) {
  // The profile files' folder may have been edited on its own page.
  ShowProfileFolder();
  SettingsPage::showEvent(event);
}

// Stores the page in Options. With the box ticked the alternate base folder is cleared, since
// ShowFolders derives the account's folder afresh from the system; the alternate work folder stays
// stored either way.
void AdminPage::setvalues() {
  TOptions& o = Options;
  if (Dialog.FoldersEdited) {
    o.AlternateBaseFolder = IncludeBackslash(edAdminPath->text());
    o.AlternateWorkFolder = IncludeBackslash(edPers->text());
    // Declining the question leaves out only the restart; the new folders are already in Options.
    TMassi advisor;
    // The restart itself waits until the other pages are stored too.
    if (advisor.Execute(QString::fromUtf8(kRestartQuestion), true) == kAdvisorOk) restartAsked_ = true;
  }
  if (!o.AlternateBaseFolder.isEmpty() && IncludeBackslash(o.AlternateBaseFolder) == AppDataFolder())
    o.AlternateBaseFolder.clear();
  if (chkAppData->isChecked()) {
    o.UseUserFolders = 1;
    o.AlternateBaseFolder.clear();
  } else {
    o.UseUserFolders = 0;
  }
}

// The request is cleared first, so it is carried out at most once. One raised during a migration
// is dropped, because CopyOrMove puts its own closing question afterwards. Otherwise the settings
// are saved before the main window is asked to close.
void AdminPage::RestartIfAsked() {
  if (!restartAsked_) return;
  restartAsked_ = false;
  if (migrating_) return;
  if (const auto& save = SettingsDialogServices().SaveAllSettings) save();
  MainWindow().CloseMainWindow();
}

// DialogMode 1 enables both buttons without further conditions. In other modes the data must lie
// beside the program, and the target must exist without a "datas" folder, so data already there is
// not mixed with the migrated data. Code that changes edAdminPath has to call this again.
void AdminPage::UpdateMigrationButtons() {
  const QString target = edAdminPath->text();
  const bool enabled =
      Dialog.DialogMode == 1 || (LocalDataFolder() && FolderExists(target) && !HasDatasSubfolder(target));
  btnAdMig->setEnabled(enabled);
  btnAdMig2->setEnabled(enabled);
}

void AdminPage::btnAdVerzClick() {
  TGetDirectory chooser;
  const QString proposal = AppDataFolder() + kDataSubfolder;
  chooser.SetDirectory(FolderExists(proposal) ? proposal : AppDataFolder());
  if (chooser.Execute(this)) {
    // Unticked quietly: the box's handler would put the program folder over
    // the folder just chosen.
    {
      QSignalBlocker quiet(chkAppData);
      chkAppData->setChecked(false);
    }
    edAdminPath->setText(chooser.Directory());
    // An empty work folder follows the data folder just chosen; one already entered is kept.
    if (edPers->text().isEmpty()) edPers->setText(chooser.Directory());
    Dialog.FoldersEdited = true;
  }
  // Runs after a cancelled choice too, so folders typed by hand are tested as well. A folder that
  // fails the test leaves its field empty.
  for (QLineEdit* edit : {edAdminPath, edPers})
    if (!edit->text().isEmpty() && !CheckWriteAccess(edit->text(), true)) edit->clear();
  UpdateMigrationButtons();
  Dialog.SettingsSaved = false;
}

void AdminPage::btnPerVerzClick() {
  TGetDirectory chooser;
  const QString proposal = AppDataFolder() + kWorkSubfolder;
  chooser.SetDirectory(FolderExists(proposal) ? proposal : AppDataFolder());
  // The box is left alone here, because ShowFolders accepts a separate work folder whether or not
  // the account's folders are used.
  if (chooser.Execute(this)) {
    edPers->setText(chooser.Directory());
    Dialog.FoldersEdited = true;
  }
  if (!edPers->text().isEmpty() && !CheckWriteAccess(edPers->text(), true)) edPers->clear();
  UpdateMigrationButtons();
  Dialog.SettingsSaved = false;
}

bool AdminPage::ConfirmCreateFolder(const QString& folder) {
  if (!AskYesNo(QStringLiteral("Das Verzeichnis '") + folder + QStringLiteral("'") +
                QStringLiteral(" existiert nicht.") + QStringLiteral("\r\r") +
                QStringLiteral("Soll das Verzeichnis jetzt angelegt werden?")))
    return false;
  // mkpath creates missing parents as well; the second test makes sure the folder is there before
  // the caller puts it into a field.
  return QDir().mkpath(folder) && FolderExists(folder);
}

void AdminPage::SetBothToProgramFolder() {
  const QString program = ProgramFolder();
  edAdminPath->setText(program);
  edPers->setText(program);
}

// Brings the two fields in line with the box. Ticking is undone when the account's data folder is
// missing and does not get created; a missing work folder does not undo it.
void AdminPage::chkAppDataClick() {
  if (!chkAppData->isChecked()) {
    SetBothToProgramFolder();
    UpdateMigrationButtons();
    return;
  }
  const QString data = AppDataFolder() + kDataSubfolder;
  const bool dataExisted = FolderExists(data);
  if (!dataExisted && !ConfirmCreateFolder(data)) {
    chkAppData->setChecked(false);  // its handler puts the program folder into both fields
    return;
  }
  edAdminPath->setText(data);
  const QString work = PersonalFolder() + kWorkSubfolder;
  // If the work folder is missing and not created, the field is emptied when the data folder
  // existed before, and keeps its text when the data folder was created just now.
  if (FolderExists(work) || ConfirmCreateFolder(work))
    edPers->setText(work);
  else if (dataExisted)
    edPers->clear();
  UpdateMigrationButtons();
}

// The row is -1 without a selection, which gives null. The pointer leads into accounts_ and holds
// only until getValues fills that list again.
const SystemAccount* AdminPage::SelectedAccount() const {
  const int row = ListBox2->currentRow();
  return row >= 0 && row < accounts_.size() ? &accounts_[row] : nullptr;
}

void AdminPage::ListBox2Click() {
  const SystemAccount* account = SelectedAccount();
  if (!account) return;
  // The account's home followed by the current user's path below home.
  edBkonten->setText(AccountCounterpart(GetShellFolder(0), QDir::homePath(), account->Home) + u'/' + kDataSubfolder);
}

// Sets source and returns true, or returns false when the user cancels the chooser. Without Shift
// nothing is asked: the virtual store's folder is taken, or the program folder if there is none.
bool AdminPage::MigrationSource(QString& source) {
  if (!ShiftHeld()) {
    source = GetVirtualStoreMigrationFolder(false);
    if (source.isEmpty()) source = ProgramFolder();
    return true;
  }
  // The user picks the source, starting in the redirected program folder.
  TGetDirectory chooser;
  const QString store = FindVirtualStoreFolder(QStringLiteral("Program Files"));
  const QString installation =
      store.isEmpty() ? QString() : IncludeBackslash(store) + QStringLiteral("Orvexsoft/Trailvex");
  // The chooser starts in the deeper of the two folders that exists; if neither does, it gets no
  // start folder.
  if (FolderExists(installation))
    chooser.SetDirectory(installation);
  else if (FolderExists(store))
    chooser.SetDirectory(store);
  if (!chooser.Execute(this)) return false;
  source = chooser.Directory();
  return true;
}

// The first usable choice wins: the folder in the field if it exists, the account's documents
// subfolder if the box is ticked, else the target of the data. A folder typed but missing is
// passed over, not created. Each result ends in a separator, so CopyOrMove can append a subfolder
// name directly.
QString AdminPage::WorkTarget() const {
  if (FolderExists(edPers->text())) return IncludeBackslash(edPers->text());
  if (chkAppData->isChecked()) return PersonalFolder() + kWorkSubfolder;
  return IncludeBackslash(edAdminPath->text());
}

void AdminPage::btnAdMigClick() { CopyOrMove(false); }

// Asks before anything else runs, since a move takes the data away from its source; the copy goes
// ahead without this question.
void AdminPage::btnAdMig2Click() {
  if (!AskYesNo(QStringLiteral("Dieser Vorgang kann nicht rückgängig gemacht werden.\r\nSie sollten daher zuvor "
                               "unbedingt eine Komplettsicherung anfertigen.\r\n\r\nWollen Sie die Daten wirklich "
                               "in das angegebene Verzeichnis\r\n'") +
                edAdminPath->text() + QStringLiteral("'") + QStringLiteral("\r\n") + QStringLiteral("verschieben?")))
    return;
  CopyOrMove(true);
}

// Migrates for the current user. A cancelled source choice or a failed MoveDataFolder ends it
// before the profile folder, the source folder or the main window's state is touched.
void AdminPage::CopyOrMove(bool move) {
  QString source;
  if (!MigrationSource(source)) return;
  const QString work = WorkTarget();
  // 1 moves, 2 copies, and 4 adds the profile files' folder: a move with the profile files is 5, a
  // copy with them 6.
  quint8 flags = move ? 1 : 2;
  if (AskYesNo(QString::fromUtf8(kProfileQuestion))) flags |= 4;
  if (!MoveDataFolder(source, edAdminPath->text(), work, flags)) {
    // Nothing of the source is gone; the move's own message has told why.
    UpdateMigrationButtons();
    return;
  }
  // The profile files now live in the work folder (the folder was taken
  // from the old setting while copying).
  if (flags & 4) SetProfileFolderText(Dialog, work + kProfileSubfolder);
  // Goes only after a move and only when nothing is left in it, so files that stayed behind keep
  // their folder.
  if (move && IsFolderEmpty(source)) QDir().rmdir(WithoutTrailingSeparator(source));
  // The current user's record must not go back into the old folder.
  MainWindow().SetFoldersMigrated(true);
  // While this is set RestartIfAsked drops its request, so a restart agreed to in setvalues cannot
  // close the program before the question below is put.
  migrating_ = true;
  Dialog.BitBtn4Click();
  migrating_ = false;
  if (AskYesNo(QString::fromUtf8(kDoneQuestion))) {
    MainWindow().CloseMainWindow();
    Dialog.done(TFormPagesDlg::ResultCancel);
    return;
  }
  // The program goes on, so the mark set before BitBtn4Click is taken back. The buttons are judged
  // again because the target may hold a "datas" folder by now.
  MainWindow().SetFoldersMigrated(false);
  UpdateMigrationButtons();
}

// Copies the data into another account's home: both targets are checked, created, filled and then
// handed over. Both checks are finished before the first folder is made, so a refused target
// leaves no new folder in that home.
void AdminPage::btnWKKopClick() {
  if (!chkAppData->isChecked()) {
    Dialogs().showMessage(DialogKind::Information, kCaption,
                          QStringLiteral("Diese Migration kann nur bei Verwendung von Windowsbenutzerkonten "
                                         "basierten Verzeichnissen aufgerufen werden!"));
    return;
  }
  const SystemAccount* selected = SelectedAccount();
  // Both are needed: the text names the target folder, the account gives the home and the ids for
  // the checks and the handover.
  if (edBkonten->text().isEmpty() || !selected) return;
  // Copied because the questions below keep the dialog's events running, and the pointer would
  // dangle if accounts_ were filled again meanwhile.
  const SystemAccount account = *selected;
  if (!AskYesNo(QStringLiteral("ACHTUNG: Hierbei handelt es sich um eine interne Hilfsfunktion,\r\ndie von "
                               "Userseite nicht genutzt werden sollte.\r\n\r\nWollen Sie die Daten dennoch in das "
                               "angegebene Verzeichnis\r\n'") +
                edBkonten->text() + QStringLiteral("'") + QStringLiteral("\r\n") + QStringLiteral("migrieren?")))
    return;
  QString source;
  if (!MigrationSource(source)) return;
  const QString data = IncludeBackslash(edBkonten->text());
  // The work folder is derived from the current user's documents folder and the other account's
  // home; edPers plays no part, as it holds the current user's choice.
  const QString work = AccountCounterpart(GetShellFolder(1), QDir::homePath(), account.Home) + u'/' + kWorkSubfolder;
  // 2 copies and 6 copies the profile files too. The move bit is never set here, so no move is
  // requested for another account.
  const quint8 flags = AskYesNo(QString::fromUtf8(kProfileQuestion)) ? 6 : 2;

  // Written with the superuser's rights into another home: never through a
  // link that leads out of it.
  for (const QString& target : {data, work}) {
    if (!IsSafeAccountFolder(target, account.Home, account.Uid)) {
      Dialogs().showMessage(DialogKind::Error, kCaption,
                            QStringLiteral("Verzeichnis ") + target + QStringLiteral(" kann nicht erstellt werden"));
      return;
    }
  }
  // Both have to be found before mkpath runs: afterwards nothing is missing any more, and the
  // folders created here could not be told from those the account already had.
  const QString dataRoot = FirstMissingFolder(data, account.Home);
  const QString workRoot = FirstMissingFolder(work, account.Home);
  for (const QString& target : {data, work}) {
    if (!QDir().mkpath(target)) {
      Dialogs().showMessage(DialogKind::Error, kCaption,
                            QStringLiteral("Verzeichnis ") + target + QStringLiteral(" kann nicht erstellt werden"));
      return;
    }
  }
  MoveDataFolder(source, data, work, flags);
  // What was written there belongs to the account, or it could not use it.
  bool handedOver = HandOverToAccount(dataRoot, account.Uid, account.Gid);
  // The call stands to the left of && so that the work folder is handed over even when the data
  // folder failed. One failure is enough for the message below.
  handedOver = HandOverToAccount(workRoot, account.Uid, account.Gid) && handedOver;
  if (!handedOver)
    Dialogs().showMessage(DialogKind::Error, kCaption,
                          QString::fromUtf8("Die Daten konnten dem Benutzerkonto '") + account.Name +
                              QString::fromUtf8("' nicht übergeben werden."));
}
