/*
 * Edits the folders and outside programs in the settings: getValues copies Options into the
 * fields, the buttons change the fields, and setvalues writes them back. Two values take another
 * path. The background picture goes into Options with every change of its text and is shown when
 * its field loses the focus, and the second picture folder has no field and waits in the dialog
 * until setvalues. Clicks into the first three folder fields reach the same handlers as their
 * buttons through the event filter. An empty text from a chooser means cancelled and leaves the
 * field alone, except for the second picture folder.
 */
#include "ui/settings/folders_page.h"

#include "model/data_folders.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/user_names.h"
#include "model/user_profile.h"
#include "platform/dialog_service.h"
#include "tourdb/window/tour_storing.h"
#include "ui/pictures/picture_chooser.h"
#include "ui/settings/folder_chooser.h"
#include "ui/settings/form_pages_dlg.h"
#include "ui/settings/page_controls.h"
#include "ui/settings/program_file_chooser.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSubfolderHint = QStringLiteral("(CTRL/Mausklick = zeigt gefundene Unterverzeichnisse an)");

// The chooser buttons show the hourglass while they work.
struct HourglassCursor {
  // The destructor puts the cursor back on every way out, early returns included. It sets the
  // default shape, not the previous one, so a nested instance would end the outer hourglass early.
  HourglassCursor() { MainWindow().SetCursor(CursorShape::Hourglass); }
  ~HourglassCursor() { MainWindow().SetCursor(CursorShape::Default); }
};

// Push buttons in a dialog are auto-default unless told otherwise; switched off here, Enter in a
// field does not open a chooser.
QPushButton* NewChooserButton(QWidget* parent, const char* name, const QString& hint = {}) {
  auto* button = new QPushButton(QStringLiteral(">>"), parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  button->setMaximumWidth(32);
  if (!hint.isEmpty()) button->setToolTip(hint);
  return button;
}

// The folder chooser started at start; the chosen folder, or an empty text.
QString ChooseFolderFrom(const QString& start, QWidget* parent) {
  // SetDirectory ignores a start that is empty or does not exist, and Execute then begins in the
  // home folder. Callers can therefore pass the text of a field as it stands.
  TGetDirectory chooser;
  chooser.SetDirectory(start);
  return chooser.Execute(parent) ? chooser.Directory() : QString();
}

void ShowRegisteredFolders(const QString& name, const QString& caption, const QStringList& folders) {
  // The list window gets a copy, so nothing it does to the lines reaches the registered folders.
  QStringList lines = folders;
  ShowListWindow(name, caption, 0, lines);
}

QString CurrentUserName() {
  // CurrentUserName is a callable that may be unset. The empty name returned then counts as "no
  // user" in UserProfileFolder.
  const auto& name = TourStoring().CurrentUserName;
  return name ? name() : QString();
}

}  // namespace

bool ConfirmCreateFolder(const QString& folder) {
  const QString text = QStringLiteral("Das Verzeichnis '") + folder + QStringLiteral("'") +
                       QStringLiteral(" existiert nicht.") + QStringLiteral("\r\r") +
                       QStringLiteral("Soll das Verzeichnis jetzt angelegt werden?");
  if (Dialogs().ask(DialogKind::Question, QStringLiteral("Bestätigung"), text, DialogButtons::YesNo) !=
      DialogAnswer::Yes)
    return false;
  // mkpath also returns true when the folder exists already. Any answer but Yes has returned above
  // without touching the disk.
  return QDir().mkpath(folder);
}

// With no user or the master user the configured folder comes back unchanged, so ProfileFolder and
// ProfileFolder2 are then equal. For anyone else UserFoldersFor works out the folder from the
// name, the base folder and the configured one.
QString UserProfileFolder(const QString& configured, const QString& userName) {
  if (userName.isEmpty() || IsMasterUserName(userName)) return configured;
  return UserFoldersFor(userName, Options.BaseFolder, configured).ProfileFolder;
}

FoldersPage::FoldersPage(TFormPagesDlg& dialog) : SettingsPage(dialog) {
  auto* layout = new QVBoxLayout(this);
  auto* folders = new QGridLayout;
  EKVQDataDir =
      NewField(this, "EKVQDataDir", QString::fromUtf8("Diese Pfadangabe ist für die Datenbankfunktionen essentiell."));
  Button1 = NewChooserButton(this, "Button1");
  EJVQDataDir = NewField(this, "EJVQDataDir");
  Button2 = NewChooserButton(this, "Button2");
  EPics = NewField(this, "EPics");
  Button3 = NewChooserButton(this, "Button3", kSubfolderHint);
  Edit31 = NewField(this, "Edit31");
  Button4 = NewChooserButton(this, "Button4");
  const QString labels[] = {QStringLiteral("KVQ-Daten"), QStringLiteral("Import-Daten"), QStringLiteral("BitMaps"),
                            QStringLiteral("Hintergrund")};
  // The three arrays run in parallel: entry n of each makes up grid row n, so a new folder has to
  // go into the same place in all of them, and the loop's limit of 4 has to grow with them.
  QLineEdit* const fields[] = {EKVQDataDir, EJVQDataDir, EPics, Edit31};
  QPushButton* const buttons[] = {Button1, Button2, Button3, Button4};
  for (int row = 0; row < 4; ++row) {
    auto* label = new QLabel(labels[row], this);
    if (row == 0) {
      // Only the first label is kept, because getValues may have to set it in bold.
      label->setObjectName(QStringLiteral("Label39"));
      Label39 = label;
    }
    folders->addWidget(label, row, 0);
    folders->addWidget(fields[row], row, 1);
    folders->addWidget(buttons[row], row, 2);
  }
  layout->addLayout(folders);
  chkSubf = NewCheckBox(this, "chkSubf", QStringLiteral("Unterordner beim Programmstart ermitteln"),
                        QString::fromUtf8("Achtung: Diese Option kann den Programmstart verzögern."));
  layout->addWidget(chkSubf);

  auto* editor = new QGroupBox(QStringLiteral("&Bildbearbeitung"), this);
  auto* editorGrid = new QGridLayout(editor);
  FilenameEdit1 = NewField(editor, "FilenameEdit1", QStringLiteral("Externes Bildbearbeitungsprogramm eingeben"));
  Button6 = NewChooserButton(editor, "Button6");
  editorGrid->addWidget(new QLabel(QStringLiteral("Dateiname"), editor), 0, 0);
  editorGrid->addWidget(FilenameEdit1, 0, 1);
  editorGrid->addWidget(Button6, 0, 2);
  layout->addWidget(editor);

  auto* evaluator = new QGroupBox(QStringLiteral("&Auswertungsprogramm "), this);
  auto* evaluatorGrid = new QGridLayout(evaluator);
  FilenameEdit2 = NewField(evaluator, "FilenameEdit2", QString::fromUtf8("Alternatives Auswertungsprogramm auswählen"));
  Button7 = NewChooserButton(evaluator, "Button7");
  Edit10 = new QComboBox(evaluator);
  Edit10->setObjectName(QStringLiteral("Edit10"));
  Edit10->setEditable(true);
  // Typed extensions are allowed but do not join the list. That is why the page loads with
  // setEditText, which also takes a text the list lacks, and stores currentText rather than an
  // index.
  Edit10->setInsertPolicy(QComboBox::NoInsert);
  Edit10->addItems({QStringLiteral("hrm"), QStringLiteral("tur")});
  Edit11 = NewField(evaluator, "Edit11");
  Button5 = NewChooserButton(evaluator, "Button5", kSubfolderHint);
  AUTStart = NewCheckBox(evaluator, "AUTStart", QStringLiteral("Autostart"),
                         QStringLiteral("Versuche ausgewählte Datei zu öffnen..."));
  Aufverz = NewCheckBox(evaluator, "Aufverz", QString::fromUtf8("Startverzögerung"));
  evaluatorGrid->addWidget(new QLabel(QStringLiteral("Dateiname"), evaluator), 0, 0);
  evaluatorGrid->addWidget(FilenameEdit2, 0, 1);
  evaluatorGrid->addWidget(Button7, 0, 2);
  evaluatorGrid->addWidget(new QLabel(QStringLiteral("Erweiterung"), evaluator), 1, 0);
  evaluatorGrid->addWidget(Edit10, 1, 1);
  evaluatorGrid->addWidget(new QLabel(QStringLiteral("Pfad"), evaluator), 2, 0);
  evaluatorGrid->addWidget(Edit11, 2, 1);
  evaluatorGrid->addWidget(Button5, 2, 2);
  evaluatorGrid->addWidget(AUTStart, 3, 0, 1, 2);
  evaluatorGrid->addWidget(Aufverz, 4, 0, 1, 2);
  layout->addWidget(evaluator);
  layout->addStretch(1);

  // The first three fields are watched for mouse presses, Edit31 for losing the focus. Edit11 is
  // not watched, so its chooser opens from Button5 alone.
  for (QLineEdit* field : {EKVQDataDir, EJVQDataDir, EPics, Edit31}) field->installEventFilter(this);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  // clicked carries no modifier keys, so they are read from the application at the moment of the
  // click; the event filter takes them from the mouse event instead.
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(QApplication::keyboardModifiers()); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(QApplication::keyboardModifiers()); });
  connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
  connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
  // Options follows each change at once, whether typed or set by Button4Click, so Edit31Exit finds
  // the new path there. While getValues fills the field, loading_ keeps this from marking the
  // background as changed.
  connect(Edit31, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (loading_) return;
    Options.DefaultBackgroundPath = text;
    Dialog.BackgroundChanged = true;
  });
}

void FoldersPage::getValues() {
  // An opener that needs the folder of profile files points at it.
  if (Dialog.ImportantSetting)
    for (QWidget* widget : {static_cast<QWidget*>(Label39), static_cast<QWidget*>(Button1)}) {
      // font() hands out a read-only reference, so a copy is made bold and set again; family and
      // size stay as they were.
      QFont bold = widget->font();
      bold.setBold(true);
      widget->setFont(bold);
    }
  loading_ = true;
  EKVQDataDir->setText(Options.ProfileFolder2);
  EJVQDataDir->setText(Options.DeviceFileFolder);
  EPics->setText(Options.PictureFolder);
  // Shift on Button3 changes this working copy only; Options.PictureFolder2 keeps its value until
  // setvalues runs.
  Dialog.SecondPictureFolder = Options.PictureFolder2;
  Edit31->setText(Options.DefaultBackgroundPath);
  chkSubf->setChecked(Options.ScanSubfolders);
  FilenameEdit1->setText(Options.ImageEditor);
  FilenameEdit2->setText(Options.ExternalEvaluator);
  Edit10->setEditText(Options.ExternalFileExt);
  Edit11->setText(Options.ExternalDataPath);
  AUTStart->setChecked(Options.EvaluatorAutostart);
  Aufverz->setChecked(Options.EvaluatorStartDelay);
  loading_ = false;
}

void FoldersPage::setvalues() {
  // ProfileFolder2 is the folder as configured, ProfileFolder the one in effect for the current
  // user. The second is derived from the first, so this line must come before the next. getValues
  // shows ProfileFolder2; showing the other would nest the user's folder deeper with each save.
  Options.ProfileFolder2 = IncludeBackslash(EKVQDataDir->text().trimmed());
  Options.ProfileFolder = UserProfileFolder(Options.ProfileFolder2, CurrentUserName());
  Options.DeviceFileFolder = EJVQDataDir->text();
  Options.PictureFolder = EPics->text();
  Options.PictureFolder2 = Dialog.SecondPictureFolder;
  Options.DefaultBackgroundPath = Edit31->text();
  Options.ScanSubfolders = chkSubf->isChecked();
  Options.ImageEditor = FilenameEdit1->text();
  Options.ExternalEvaluator = FilenameEdit2->text();
  Options.ExternalFileExt = Edit10->currentText();
  Options.ExternalDataPath = Edit11->text();
  Options.EvaluatorAutostart = AUTStart->isChecked();
  Options.EvaluatorStartDelay = Aufverz->isChecked();
}

// An existing folder in the field is the start. Otherwise "KVQ Dateien" below the work folder is
// proposed, and the user is asked whether to make it if it is missing.
void FoldersPage::Button1Click() {
  HourglassCursor hourglass;
  const QString text = EKVQDataDir->text().trimmed();
  QString start = text;
  if (text.isEmpty() || !QFileInfo(text).isDir()) {
    // Without a work folder there is nothing to propose (never a folder
    // relative to wherever the program was started).
    start.clear();
    if (!Options.WorkFolder.isEmpty()) {
      start = IncludeBackslash(Options.WorkFolder) + QStringLiteral("KVQ Dateien");
      // The answer needs no check: if the folder was declined or could not be made, the chooser
      // ignores the missing start and opens in the home folder.
      if (!QFileInfo(start).isDir()) ConfirmCreateFolder(start);
    }
  }
  const QString chosen = ChooseFolderFrom(start, &Dialog);
  if (!chosen.isEmpty()) EKVQDataDir->setText(chosen);
  Dialog.SettingsSaved = false;
}

void FoldersPage::Button2Click() {
  HourglassCursor hourglass;
  const QString chosen = ChooseFolderFrom(EJVQDataDir->text(), &Dialog);
  if (!chosen.isEmpty()) EJVQDataDir->setText(chosen);
}

// Ctrl is tested first, so Ctrl and Shift together show the list. The hourglass starts only after
// that branch and is not set for the list window.
void FoldersPage::Button3Click(Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::ControlModifier) {
    ShowRegisteredFolders(QStringLiteral("Bildpfade"), QStringLiteral("registrierte Bildpfade"), SnapshotFolders);
    return;
  }
  HourglassCursor hourglass;
  if (modifiers & Qt::ShiftModifier) {
    // Cancelling clears the second folder.
    Dialog.SecondPictureFolder = ChooseFolderFrom(Dialog.SecondPictureFolder, &Dialog);
    return;
  }
  QString start = EPics->text();
  const QString pictures = GetShellFolder(2);
  // The shell folder steps in only for an empty field. A filled field naming a missing folder is
  // passed on, and the chooser then starts in the home folder.
  if (start.trimmed().isEmpty() && !pictures.isEmpty() && QFileInfo(pictures).isDir()) start = pictures;
  const QString chosen = ChooseFolderFrom(start, &Dialog);
  if (!chosen.isEmpty()) EPics->setText(chosen);
}

// The picture folder is passed as the start. The current picture is handed over only if that
// folder does not exist and the field names an existing file.
void FoldersPage::Button4Click() {
  PictureChooserRequest request;
  request.Caption = QString::fromUtf8("Hintergrundbild auswählen");
  request.Mode = 2;
  request.Folder = EPics->text();
  if (!QFileInfo(EPics->text()).isDir() && QFileInfo(Edit31->text()).isFile()) request.File = Edit31->text();
  const PictureChooserAnswer answer = RunPictureChooser(request);
  // ResultOk takes the file and ResultUnlink empties the field; any other result leaves it alone.
  // Both changes run through textChanged and so reach Options at once.
  if (answer.Result == TFormPicchoser::ResultOk)
    Edit31->setText(answer.File);
  else if (answer.Result == TFormPicchoser::ResultUnlink)
    Edit31->clear();
}

// Works like Button3Click for the analysis data path, but Shift has no special meaning here.
void FoldersPage::Button5Click(Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::ControlModifier) {
    ShowRegisteredFolders(QStringLiteral("Anwendungsdatenpfade"), QStringLiteral("registrierte Anwendungsdatenpfade"),
                          ExternalDataFolders);
    return;
  }
  HourglassCursor hourglass;
  const QString chosen = ChooseFolderFrom(Edit11->text(), &Dialog);
  if (!chosen.isEmpty()) Edit11->setText(chosen);
}

void FoldersPage::Button6Click() {
  const QString chosen = ChooseProgramFile(QString::fromUtf8("Bildbearbeitungsprogramm wählen"), FilenameEdit1->text(),
                                           ProgramFileKind::Program);
  if (!chosen.isEmpty()) FilenameEdit1->setText(chosen);
}

void FoldersPage::Button7Click() {
  const QString chosen = ChooseProgramFile(QString::fromUtf8("Auswertungsprogramm wählen"), FilenameEdit2->text(),
                                           ProgramFileKind::Program);
  if (!chosen.isEmpty()) FilenameEdit2->setText(chosen);
}

// Relies on the textChanged handler having already put the field's text into
// Options.DefaultBackgroundPath. BackgroundPicturePath is read only after ApplyDefaultBackground
// has run; if it is empty, the active flag and the menu check stay as they were.
void FoldersPage::Edit31Exit() {
  MainWindow().ApplyDefaultBackground();
  if (Options.BackgroundPicturePath.isEmpty()) return;
  Options.BackgroundActive = true;
  MainWindow().CheckCommand(QStringLiteral("HintergrundAusblenden1"), true);
}

// A press of any mouse button opens the chooser, which runs modally inside this call; the field
// receives the press only afterwards, since the event is passed on and not consumed. FocusOut also
// comes when the whole window loses the focus, so Edit31Exit can run repeatedly with the text
// unchanged.
bool FoldersPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    const Qt::KeyboardModifiers modifiers = static_cast<QMouseEvent*>(event)->modifiers();
    if (watched == EKVQDataDir) Button1Click();
    if (watched == EJVQDataDir) Button2Click();
    if (watched == EPics) Button3Click(modifiers);
  }
  if (watched == Edit31 && event->type() == QEvent::FocusOut) Edit31Exit();
  return SettingsPage::eventFilter(watched, event);
}
