/*
 * Chooses, scans, shows and hides the picture behind the profile chart. A picture that is found
 * goes through ShowBackground, which sets the path, the active flag and the check mark of the show
 * item together and then redraws. A scan first replaces the default picture on disk and then takes
 * the same route. The chart keeps the picture it has read, so a command that changes the content
 * but not the path clears LoadedBackgroundPath before the redraw. BindBackgroundCommands ties the
 * commands to the form's handler names.
 */
#include "mainwindow/view/background_commands.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/view_commands.h"
#include "model/file_utils.h"
#include "model/options.h"
#include "model/sounds.h"
#include "model/string_utils.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/scanner.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace {

const char* const kShowItem = "HintergrundAusblenden1";

// Empty until SetBackgroundPictureChooser fills it, and ChooseBackgroundPicture takes the file
// dialog as long as it is empty. As a static inside the function it is built on first use,
// whatever the order of other static objects.
BackgroundPictureChooser& ChooserSeam() {
  static BackgroundPictureChooser chooser;
  return chooser;
}

// The dialog starts at the current file if there is one, else in the folder. An empty answer
// becomes a default PictureChoice, whose Result is Cancel.
PictureChoice FileDialogChoice(const QString& startFolder, const QString& currentFile) {
  const QString start = currentFile.isEmpty() ? startFolder : currentFile;
  const QString file = Dialogs().chooseOpenFile(QStringLiteral("Hintergrundbild auswählen"), start,
                                                QStringLiteral("Bilder|*.jpg;*.jpeg;*.png;*.bmp|Alle Dateien|*.*"));
  if (file.isEmpty()) return {};
  return {PictureChoiceResult::Ok, file};
}

void ErrorBox(const QString& text) {
  PlayWaveResource(15);
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), text);
}

const QString kNoScannerProgram = QStringLiteral("\rEZTW32.DLL nicht installiert");
const QString kNoScanner = QStringLiteral("\rTwain-Scanner nicht vorhanden");

// Shows picture as the background from now on.
void ShowBackground(TFormTrailvex& form, const QString& picture) {
  // Path and flag are set before IniGraphNow, so that this redraw already shows the new picture.
  Options.BackgroundPicturePath = picture;
  Options.BackgroundActive = true;
  form.CheckCommand(QString::fromLatin1(kShowItem), true);
  form.IniGraphNow();
}

// The state a check mark takes: Qt toggles a checkable item before its
// handler runs; called without one the command toggles itself.
bool ToggledCheck(TFormTrailvex& form, QAction* sender, const QString& name) {
  if (sender && sender->isCheckable()) return sender->isChecked();
  return !form.IsCommandChecked(name);
}

// The scan lands in a file of its own beside the default picture, which it
// replaces only when whole: a failed or cancelled scan keeps the old one.
bool ScanInto(TTwainControl& twain, const QString& target) {
  // The scan has to lie in the target's own folder: the rename below cannot move a file to another
  // file system.
  const QString folder = QFileInfo(target).absolutePath();
  QTemporaryFile scan(folder + QStringLiteral("/.Default-scan-XXXXXX.bmp"));
  if (!scan.open()) return false;
  // open() was needed only to create the file and fix its name. It is closed so that the scanner
  // can write to it by name; the QTemporaryFile still deletes it when it goes out of scope.
  scan.close();
  const int result = twain.AcquireToFile(scan.fileName());
  // The file exists since open(), so its existence proves nothing; only a size above 0 shows that
  // a picture was written.
  if (result != 0 || QFileInfo(scan.fileName()).size() <= 0) return false;
  // With an error_code rename() reports a failure here instead of throwing.
  std::error_code error;
  // rename() replaces the target in one step on the same file system.
  std::filesystem::rename(QFile::encodeName(scan.fileName()).toStdString(), QFile::encodeName(target).toStdString(),
                          error);
  if (error) return false;
  // Switched off only after the rename, so each earlier return still deletes the unfinished scan.
  scan.setAutoRemove(false);
  return true;
}

}  // namespace

void SetBackgroundPictureChooser(BackgroundPictureChooser chooser) { ChooserSeam() = std::move(chooser); }

PictureChoice ChooseBackgroundPicture(const QString& startFolder, const QString& currentFile) {
  if (ChooserSeam()) return ChooserSeam()(startFolder, currentFile);
  return FileDialogChoice(startFolder, currentFile);
}

// The control is a child of the form, which owns and deletes it. It is found again by its object
// name: without the setObjectName() below each call would make another one.
TTwainControl& BackgroundScanner(TFormTrailvex& form) {
  auto* twain = form.findChild<TTwainControl*>(QStringLiteral("Twain"), Qt::FindDirectChildrenOnly);
  if (!twain) {
    twain = new TTwainControl(&form);
    twain->setObjectName(QStringLiteral("Twain"));
  }
  return *twain;
}

QString DefaultBackgroundFile() {
  const QString path = IncludeBackslash(Options.BaseFolder) + QStringLiteral("Default.bmp");
  const QString found = ExistingFileAnyCase(path);
  // Without such a file the plain path is returned, so a first scan still has a target.
  return found.isEmpty() ? path : found;
}

void HintergrundAusblenden1Click(TFormTrailvex& form, QAction* sender) {
  const QString item = QString::fromLatin1(kShowItem);
  const bool show = ToggledCheck(form, sender, item);
  // Set here also for a call without a menu item, where Qt has toggled nothing. The last branch
  // takes the mark back when there is no picture to show.
  form.CheckCommand(item, show);
  if (!show) {
    Options.BackgroundActive = false;
    // Hiding drops the drawn image at once, and the redraw at the end builds the chart without a
    // background.
    form.ProfilImage() = QImage();
    if (form.Profil) form.Profil->RefreshAll();
  } else if (QFileInfo::exists(Options.BackgroundPicturePath)) {
    // The picture chosen last comes first; the default picture steps in only when that file is
    // gone.
    Options.BackgroundActive = true;
  } else if (QFileInfo::exists(Options.DefaultBackgroundPath)) {
    Options.BackgroundPicturePath = Options.DefaultBackgroundPath;
    Options.BackgroundActive = true;
  } else {
    Options.BackgroundPicturePath.clear();
    Options.BackgroundActive = false;
    form.CheckCommand(item, false);
  }
  form.IniGraphNow();
}

void Bit1Click(TFormTrailvex& form) {
  const QString current = Options.BackgroundPicturePath;
  // A current picture that no longer exists is passed as an empty name, so the chooser opens in
  // the picture folder instead.
  const PictureChoice choice = ChooseBackgroundPicture(
      Options.PictureFolder, !current.isEmpty() && QFileInfo::exists(current) ? current : QString());
  switch (choice.Result) {
    case PictureChoiceResult::Cancel:
      return;
    case PictureChoiceResult::Ok:
      Options.BackgroundPicturePath = choice.Path;
      // A file that does not exist is passed over without a word.
      if (QFileInfo::exists(choice.Path)) ShowBackground(form, choice.Path);
      return;
    case PictureChoiceResult::Remove:
      Options.BackgroundPicturePath.clear();
      Options.BackgroundActive = false;
      form.CheckCommand(QString::fromLatin1(kShowItem), false);
      form.IniGraphNow();
      return;
  }
}

void DefaultBMPLaden1Click(TFormTrailvex& form) {
  const QString folder = IncludeBackslash(Options.BaseFolder);
  // The order counts: "Default.bmp", the name a scan writes, wins over "Default.jpg". If neither
  // exists, nothing changes.
  for (const char* name : {"Default.bmp", "Default.jpg"}) {
    const QString found = ExistingFileAnyCase(folder + QString::fromLatin1(name));
    if (!found.isEmpty()) {
      ShowBackground(form, found);
      return;
    }
  }
}

void HintergrundbildScanen1Click(TFormTrailvex& form) {
  TTwainControl& twain = BackgroundScanner(form);
  // Both error cases return before the hourglass is set, so they have no cursor to put back.
  const int available = twain.IsAvailable();
  if (available == -1) {
    ErrorBox(kNoScannerProgram);
    return;
  }
  if (available == 0) {
    ErrorBox(kNoScanner);
    return;
  }
  form.SetCursor(CursorShape::Hourglass);
  const QString target = DefaultBackgroundFile();
  const bool scanned = ScanInto(twain, target);
  form.ProcessEvents();
  form.SetCursor(CursorShape::Default);
  if (!scanned || !QFileInfo::exists(target)) return;
  // The new picture has the old one's name: it must be read again.
  form.LoadedBackgroundPath.clear();
  form.EnableCommand(QStringLiteral("DefaultBMPLaden1"), true);
  ShowBackground(form, target);
}

void TwainSource1Click(TFormTrailvex& form) {
  // Cancelling the choice needs no message; only -1, a missing scanner program, is reported.
  if (BackgroundScanner(form).SelectSource(&form) == -1) ErrorBox(kNoScannerProgram);
}

void AskBackgroundBrightness(TFormTrailvex& form) {
  QString text = IntToStr(LooseSettings.BackgroundSaturation);
  if (!Dialogs().inputText(QStringLiteral("Hintergrundbild Sättigung ändern"),
                           QStringLiteral("Sättigungsfaktor eingeben"), text))
    return;
  form.ProcessEvents();
  // Text that is not a whole number counts as 0: "25" gives 25, "abc" gives 0. Cancelling has
  // returned above and keeps the old value.
  LooseSettings.BackgroundSaturation = IsIntegerText(text) ? StrToIntDef(text, 0) : 0;
  // The correction is applied when the picture is read: read it again.
  form.LoadedBackgroundPath.clear();
  form.IniGraphNow();
}

void BindBackgroundCommands(TFormTrailvex& form) {
  // The handlers keep this plain pointer, so the form must live as long as they can be called.
  TFormTrailvex* f = &form;
  form.RegisterHandler(QStringLiteral("HintergrundAusblenden1Click"),
                       [f](QAction* sender) { HintergrundAusblenden1Click(*f, sender); });
  form.RegisterHandler(QStringLiteral("Bit1Click"), [f](QAction*) { Bit1Click(*f); });
  form.RegisterHandler(QStringLiteral("DefaultBMPLaden1Click"), [f](QAction*) { DefaultBMPLaden1Click(*f); });
  form.RegisterHandler(QStringLiteral("HintergrundbildScanen1Click"),
                       [f](QAction*) { HintergrundbildScanen1Click(*f); });
  form.RegisterHandler(QStringLiteral("TwainSource1Click"), [f](QAction*) { TwainSource1Click(*f); });
  form.RegisterHandler(QStringLiteral("Sttingungswerteingeben1Click"), [f](QAction*) { AskBackgroundBrightness(*f); });
}
