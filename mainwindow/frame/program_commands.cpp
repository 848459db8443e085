/*
 * Finds the programs, documents and folder behind some menu commands and starts them through the
 * platform's Shell(). The path functions serve both the visibility check and the click functions,
 * so an item is shown for the same file that its click starts. The check reflects only the moment
 * it is called, so the clicks on the Dravo, system information and manual items test their file
 * again. BindProgramCommands ties the click functions to their handler names and drops their bool
 * results, which are of use to direct callers only.
 */
#include "mainwindow/frame/program_commands.h"

#include "mainwindow/frame/form_trailvex.h"
#include "model/file_utils.h"
#include "model/options.h"
#include "platform/dialog_service.h"
#include "platform/shell.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Empty means not set: ProgramFolderForCommands then answers the executable's own folder.
QString g_programFolder;

void ShowError(const QString& text) { Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), text); }

// A folder of the wanted name does not count, and neither does the empty path that
// SystemInfoProgramPath gives where its variable is missing.
bool IsFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

}  // namespace

QString ProductPageUrl() { return QStringLiteral("https://www.orvexsoft.de/trailvex"); }

void SetProgramFolderForCommands(const QString& folder) { g_programFolder = folder; }

QString ProgramFolderForCommands() {
  return g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
}

QString DravoProgramPath() {
  return ExistingFileAnyCase(QDir(ProgramFolderForCommands()).filePath(QStringLiteral("Dravo.exe")));
}

QString SystemInfoProgramPath() {
  // The common program-files folder exists on Windows only.
  const QString common = qEnvironmentVariable("CommonProgramFiles");
  // An empty QDir stands for the current directory, so going on would give a path that depends on
  // where the program was started.
  if (common.isEmpty()) return {};
  // The path is only put together, not looked up; callers test it with IsFile.
  return QDir(common).filePath(QStringLiteral("Microsoft Shared/Msinfo/Msinfo32.exe"));
}

QString ManualPath() {
  return ExistingFileAnyCase(QDir(ProgramFolderForCommands()).filePath(QStringLiteral("Trailvex_Manual.pdf")));
}

void ApplyProgramItemVisibility(TFormTrailvex& form) {
  // Looked up once, so that the item's visibility and its enabled state agree.
  const bool dravo = IsFile(DravoProgramPath());
  if (QAction* item = form.Command(QStringLiteral("Dravorechner1"))) item->setVisible(dravo);
  form.EnableCommand(QStringLiteral("Dravorechner1"), dravo);
  if (QAction* item = form.Command(QStringLiteral("Systeminfo1"))) item->setVisible(IsFile(SystemInfoProgramPath()));
  // The default background and the manual follow their files.
  const QString base = IncludeBackslash(Options.BaseFolder);
  // Either picture is enough. The base folder must be set, or the lookup would not be tied to the
  // data folder. Unlike the items around it, this one is disabled and stays visible.
  const bool defaultPicture =
      !Options.BaseFolder.isEmpty() && (!ExistingFileAnyCase(base + QStringLiteral("Default.bmp")).isEmpty() ||
                                        !ExistingFileAnyCase(base + QStringLiteral("Default.jpg")).isEmpty());
  form.EnableCommand(QStringLiteral("DefaultBMPLaden1"), defaultPicture);
  if (QAction* item = form.Command(QStringLiteral("Benutzerhandbuch1"))) item->setVisible(IsFile(ManualPath()));
  // The course generator is no part of this program; its separator follows.
  if (QAction* item = form.Command(QStringLiteral("Course1"))) item->setVisible(false);
  form.EnableCommand(QStringLiteral("Course1"), false);
}

bool ExternesAuswertungsprogramm1Click() {
  QString program = Options.ExternalEvaluator.trimmed();
  // The setting may hold a quoted path, but it is passed on as a program name and not as a command
  // line, so the quotes would count as part of the name. The whole text is taken as the program;
  // no arguments are split off.
  program.remove(QLatin1Char('"'));
  if (program.isEmpty() || !Shell().StartDetached(program, {})) {
    ShowError(QStringLiteral("Auswertungsprogramm konnte nicht aufgerufen werden"));
    return false;
  }
  return true;
}

bool Dravorechner1Click() {
  const QString program = DravoProgramPath();
  if (!IsFile(program) || !Shell().StartDetached(program, {})) {
    ShowError(QStringLiteral("Dravorechner konnte nicht aufgerufen werden"));
    return false;
  }
  return true;
}

bool Systeminfo1Click() {
  const QString program = SystemInfoProgramPath();
  // Fails without a message, unlike the evaluator and the Dravo calculator; the caller learns of
  // it by the result alone.
  return IsFile(program) && Shell().StartDetached(program, {});
}

bool Benutzerhandbuch1Click() {
  const QString manual = ManualPath();
  if (!IsFile(manual)) return false;
  if (Shell().OpenDocument(manual)) return true;
  // Second attempt, made only when the shell service could not open the manual. Its result is a
  // number that counts as success above 32, as with the Windows ShellExecute call.
  return OpenWithAssociatedProgram(manual) > 32;
}

void Bestellformular1Click(QObject* owner) {
  // The outcome arrives in the callback, possibly after this function has returned, so there is no
  // result to hand back.
  Shell().OpenUrlThen(QUrl(ProductPageUrl()), owner, [](bool opened) {
    if (!opened) ShowError(QStringLiteral("Standard-Browser konnte nicht aufgerufen werden."));
  });
}

bool Suchen2Click() {
  // The data folder in the file manager, where the user searches.
  const QString folder = QDir::fromNativeSeparators(Options.BaseFolder);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
  // fromLocalFile treats the folder as a path and not as URL text: a '#' in a folder name stays
  // part of the name instead of starting a fragment.
  return Shell().OpenUrl(QUrl::fromLocalFile(folder));
}

void BindProgramCommands(TFormTrailvex& form) {
  form.RegisterHandler(QStringLiteral("ExternesAuswertungsprogramm1Click"),
                       [](QAction*) { ExternesAuswertungsprogramm1Click(); });
  form.RegisterHandler(QStringLiteral("Dravorechner1Click"), [](QAction*) { Dravorechner1Click(); });
  form.RegisterHandler(QStringLiteral("Systeminfo1Click"), [](QAction*) { Systeminfo1Click(); });
  form.RegisterHandler(QStringLiteral("Benutzerhandbuch1Click"), [](QAction*) { Benutzerhandbuch1Click(); });
  form.RegisterHandler(QStringLiteral("Bestellformular1Click"),
                       [owner = &form](QAction*) { Bestellformular1Click(owner); });
  form.RegisterHandler(QStringLiteral("Suchen2Click"), [](QAction*) { Suchen2Click(); });

  // Online services that no longer exist and the course generator: they do
  // nothing, and their items stay disabled or hidden.
  for (const char* handler : {"GPXDateiaufGPSieshoclhladen1Click", "BesucheGPSies1Click", "mnuOrvexsoftClick",
                              "mnuGPSiesOwnTracksClick", "Course1Click", "VisitTrailvexUserforum1Click"})
    form.RegisterHandler(QString::fromLatin1(handler), [](QAction*) {});
}
