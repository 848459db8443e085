/*
 * Prepares everything the main window depends on: it gates the start on the resource library,
 * fixes number formats and language, picks and creates the data folders, and later registers the
 * profile file type or refuses a close. Most results land in the shared Options.
 * InitializeProgramUnit sets defaults there first. CurrentDataFolderInputs then reads the
 * alternate folders back out of Options, ChooseDataFolders decides from those inputs, and
 * SetUpDataFolders stores the choice. SetDerivedFolders, DefaultProfileFolder, LastRawFilePath and
 * InitWindowCreationOptions build paths on the chosen base or work folder, so they belong after
 * that step.
 */
#include "mainwindow/app/program_start.h"

#include "mainwindow/app/command_line.h"

#include "model/advisor_box.h"
#include "model/data_folders.h"
#include "model/file_utils.h"
#include "model/maker_libraries.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/picture_loading.h"
#include "platform/qt_translation.h"
#include "platform/zip_archive.h"
#include "tourdb/exchange/record_set_import.h"
#include "widgets/combo_list_style.h"

#include <QCoreApplication>
#include <QDir>

#if defined(Q_OS_UNIX)
#include <pwd.h>
#include <unistd.h>
#endif
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The test against the real disk, used when the inputs bring no FolderExists of their own. An
// empty path counts as missing, and so does a path that names a plain file.
bool DiskFolderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

}  // namespace

// ---- Unit initialisation -------------------------------------------------------

bool CheckResourceLibraryGate() {
  QString message;
  if (CheckResourceLibraryAtStart(&message)) return true;
  // The check may fail without giving a reason; the missing-library text then stands in, so the
  // error box is not shown empty.
  if (message.isEmpty()) message = QString::fromUtf8(kResourceLibraryMissingText);
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), message);
  return false;
}

// Both separators are state of the whole process. Code that needs another one for a while has to
// put it back; the settings code holds a DecimalPointGuard for the same reason.
void ForceProgramFormats() {
  FormatSettings::SetDecimalSeparator(QLatin1Char(','));
  FormatSettings::SetThousandSeparator(QLatin1Char('.'));
}

bool ConfigureApplication() {
  // Qt builds per-application locations from these two names (QStandardPaths, QSettings), so
  // changing one can move where data is looked for.
  QCoreApplication::setApplicationName(QStringLiteral("Trailvex"));
  QCoreApplication::setOrganizationName(QStringLiteral("Orvexsoft"));
  // The program speaks German whatever the system's language: the toolkit's
  // own texts, and what it takes from the locale (file type names, the
  // names of days and months in its dialogs).
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Photos of today's phones and cameras load wherever a picture loads.
  AllowCameraSizedPictures();
  InstallComboListStyle();
  return InstallGermanQtTranslation(QStringLiteral("qtbase"));
}

bool ShowsSplash(const QStringList& arguments, bool autoQuit) { return !autoQuit && !IsUninstallGuardRun(arguments); }

bool InitializeProgramUnit() {
  // The gate comes first: when it fails, the formats and Options stay untouched and the caller
  // only has to end the program.
  if (!CheckResourceLibraryGate()) return false;
  ForceProgramFormats();
  InitDefaults(Options);
  InitDefaults(LooseSettings);
  return true;
}

// ---- Data folders ---------------------------------------------------------------

DataFolderChoice ChooseDataFolders(const DataFolderInputs& in) {
  const auto exists = in.FolderExists ? in.FolderExists : DiskFolderExists;
  DataFolderChoice choice;
  // The incoming switch is kept unless the branch for a plain installation forces it to 1. The
  // work folder below is chosen by this resulting value, not by the input's.
  choice.UseUserFolders = in.UseUserFolders;
  choice.BaseFolder = IncludeBackslash(in.ExeFolder);

  // This branch is entered as soon as an alternate base folder is named, even if it does not
  // exist. Example: NT family, no "datas" beside the executable, alternate folder missing from the
  // disk, UseUserFolders 0. Neither inner test holds, so the base stays the executable's folder.
  // With no alternate folder named, the same machine would get the application-data folder.
  if (!in.NtFamily || in.HasLocalDataFolder || !in.AlternateBaseFolder.isEmpty()) {
    if (!in.AlternateBaseFolder.isEmpty() && exists(in.AlternateBaseFolder))
      choice.BaseFolder = IncludeBackslash(in.AlternateBaseFolder);
    else if (in.UseUserFolders == 1)
      choice.BaseFolder = IncludeBackslash(in.AppFolder);
  } else {
    choice.BaseFolder = IncludeBackslash(in.AppFolder);
    // Forcing the switch sends the work folder below the documents folder. SetUpDataFolders also
    // stores it in Options, from where the full settings write saves it as "WVista".
    choice.UseUserFolders = 1;
  }

  // The alternate work folder is judged separately from the base folder. One that is named but
  // missing is passed over, not created.
  const bool alternateWork = !in.AlternateWorkFolder.isEmpty() && exists(in.AlternateWorkFolder);
  if (alternateWork)
    choice.WorkFolder = IncludeBackslash(in.AlternateWorkFolder);
  else if (choice.UseUserFolders != 1)
    choice.WorkFolder = choice.BaseFolder;
  else
    choice.WorkFolder = IncludeBackslash(in.DocumentsFolder) + QStringLiteral("Trailvex/");
  return choice;
}

DataFolderInputs CurrentDataFolderInputs() {
  DataFolderInputs in;
  in.NtFamily = true;
  in.HasLocalDataFolder = HasLocalDataFolder();
  in.ExeFolder = IncludeBackslash(QCoreApplication::applicationDirPath());
  // This path already ends in the program's own folder, while the documents folder stays bare
  // because ChooseDataFolders appends "Trailvex/" to it.
  in.AppFolder = IncludeBackslash(GetShellFolder(0)) + QStringLiteral("Orvexsoft/Trailvex/");
  in.DocumentsFolder = IncludeBackslash(GetShellFolder(1));
  in.AlternateBaseFolder = Options.AlternateBaseFolder;
  in.AlternateWorkFolder = Options.AlternateWorkFolder;
  in.UseUserFolders = Options.UseUserFolders;
  return in;
}

bool SetUpDataFolders(const DataFolderInputs& inputs) {
  const DataFolderChoice choice = ChooseDataFolders(inputs);
  // Options takes the choice before the disk is touched, so after a false return it already names
  // the folders that could not be made.
  Options.BaseFolder = choice.BaseFolder;
  Options.WorkFolder = choice.WorkFolder;
  Options.UseUserFolders = static_cast<quint8>(choice.UseUserFolders);
  bool made = QDir().mkpath(choice.BaseFolder);
  // mkpath stands before "&& made" so that the work folder is attempted even when the base folder
  // failed. An existing folder counts as success.
  made = QDir().mkpath(choice.WorkFolder) && made;
  if (!made) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Das Verzeichnis kann nicht erstellt werden"));
    return false;
  }
  if (inputs.NtFamily) CheckWriteAccess(choice.BaseFolder, false);
  return true;
}

// Only path texts are built here; no folder is created. With BaseFolder "/a/" the preview folder
// becomes "/a/datas/datapic/". The paths do not follow a later change of BaseFolder or WorkFolder
// until this runs again.
void SetDerivedFolders(TOptions& options) {
  options.DatasFolder = IncludeBackslash(options.BaseFolder) + QStringLiteral("datas/");
  options.PreviewFolder = options.DatasFolder + QStringLiteral("datapic/");
  options.ConnectFolder = IncludeBackslash(options.WorkFolder) + QStringLiteral("Connect/");
  options.MapPictureFolder = options.DatasFolder + QStringLiteral("mappic/");
  options.KmzFolder = options.DatasFolder + QStringLiteral("kmz/");
  options.StatsFolder = options.DatasFolder + QStringLiteral("stats/");
}

void RemoveTemporariesOfEndedRuns() {
  // What the write layer's journals of ended runs still list, wherever it
  // lies; no folder is searched.
  RemoveAtomicWriteLeftovers();
  // What a record-set import that was killed had moved into the user's
  // folders before its set was indexed.
  RemoveFilesOfKilledImports();
  // Unpacking folders of a run that was killed while it imported an archive.
  RemoveAbandonedZipFolders();
}

void DefaultProfileFolder(TOptions& options) {
  // ProfileFolder2 alone decides whether this is a first start, and a text of blanks counts as
  // empty. Without a work folder there is nothing to build on, so both fields stay as they are.
  // ProfileFolder is filled below only when it is blank too.
  if (!options.ProfileFolder2.trimmed().isEmpty() || options.WorkFolder.isEmpty()) return;
  options.ProfileFolder2 = IncludeBackslash(options.WorkFolder) + QStringLiteral("KVQ Dateien/");
  if (options.ProfileFolder.trimmed().isEmpty()) options.ProfileFolder = options.ProfileFolder2;
  QDir().mkpath(options.ProfileFolder2);
}

QString LastRawFilePath(const TOptions& options) {
  static const char* const names[] = {"Connect.dat", "Connect.daz", "Connect.hrz"};
  // A kind above 2 would index past the three names, so it falls back to "Connect.dat".
  const int kind = options.RawFileKind <= 2 ? options.RawFileKind : 0;
  return IncludeBackslash(options.WorkFolder) + QStringLiteral("Connect/") + QLatin1String(names[kind]);
}

// The year is padded to four digits: 2024 gives "B2024.dat", 987 gives "B0987.dat". HtmlFolder is
// overwritten whatever it held, so this has to run before LoadSettings takes the user's folder
// from "HTMLDir".
void InitWindowCreationOptions(TOptions& options, int currentYear) {
  const QString balance =
      QStringLiteral("B") + QStringLiteral("%1").arg(currentYear, 4, 10, QLatin1Char('0')) + QStringLiteral(".dat");
  options.YearBalanceFile = balance;
  options.YearBalanceFile2 = balance;
  options.YearBalanceHiking = false;
  options.IsWin9x = false;
  if (!options.WorkFolder.isEmpty())
    options.HtmlFolder = IncludeBackslash(options.WorkFolder) + QStringLiteral("HTML/");
}

// ---- Rules of the first showing ---------------------------------------------------

void ApplyMaxHeartRateRule(TOptions& options) {
  // The limit itself is accepted: 99 becomes 195, 100 stays. A value of 0 is raised as well.
  if (options.MaxHeartRate < 100) options.MaxHeartRate = 195;
}

bool IsSmallScreen(int screenHeight) { return screenHeight <= 600; }

bool AllCurvesOn(bool heartRate, bool temperature, bool speed, bool slope) {
  return heartRate && temperature && speed && slope;
}

void ApplyFontSmoothing(bool smoothing) {
  // The old program switched the system's font smoothing and restored it at
  // exit (a crash left it changed); here only our own fonts follow it.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  // The current application font is copied and only its drawing strategy changes, so family and
  // size survive the switch.
  QFont font = QGuiApplication::font();
  font.setStyleStrategy(smoothing ? QFont::PreferAntialias : QFont::NoAntialias);
  QGuiApplication::setFont(font);
}

QString FirstRunAdviceText(const QString& userName) {
  return QStringLiteral(
             "Hallo %1, Sie nutzen dieses Programm wahrscheinlich zum ersten Mal.\r"
             "Um ihnen die ersten Schritte etwas zu erleichtern, wird nun der Erste Schritte "
             "Assistent ausgeführt.\r"
             "Sobald Sie die ersten vier Lektionen absolviert haben, sollte es ihnen möglich sein, "
             "die Kernfunktionen dieses Programmes zu nutzen")
      .arg(userName);
}

// The sources are tried in turn, and a variable that is set but empty counts as missing. The
// account database is asked only on Unix, and the name of the home folder is the last resort.
QString LoginUserName() {
  QString name = qEnvironmentVariable("USER");
  if (name.isEmpty()) name = qEnvironmentVariable("USERNAME");
#if defined(Q_OS_UNIX)
  // Started without a login environment (a service, a desktop entry, sudo
  // with a cleaned environment): the system knows the account all the same.
  if (name.isEmpty())
    if (const passwd* account = getpwuid(geteuid()); account && account->pw_name)
      name = QString::fromLocal8Bit(account->pw_name);
#endif
  if (name.isEmpty()) name = QDir::home().dirName();
  return name;
}

// ---- Close ------------------------------------------------------------------------

bool CloseRefused(const CloseConditions& c) {
  bool refused = false;
  if (c.SaveQuestionCancelled) refused = true;
  if (c.AnimationRunning) refused = true;
  if (c.PlaylistPackTotal > 0) refused = true;
  if (c.ReportPreviewOpen) refused = true;
  return refused;
}

// ---- File association ---------------------------------------------------------------

FileAssociationTarget DefaultFileAssociationTarget() {
  // RunDesktopTools keeps its default of true, so registering with this target also starts the
  // desktop tools. DataHome is empty when Qt finds no location; RegExtension turns that into its
  // first failure text.
  FileAssociationTarget target;
  target.DataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  target.Executable = QCoreApplication::applicationFilePath();
  return target;
}

QByteArray DesktopEntryText(const QString& executable) {
  // Exec quoting of the desktop entry format: the path in double quotes with
  // its own quotes, backslashes, "$" and "`" escaped.
  QString quoted = executable;
  // Backslashes must be doubled first. In the other order the backslash put before a quote would
  // be doubled too, and a"b would end as a\\"b instead of a\"b.
  quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  for (const char c : {'"', '$', '`'}) quoted.replace(QLatin1Char(c), QStringLiteral("\\") + QLatin1Char(c));
  QString text;
  text += QStringLiteral("[Desktop Entry]\n");
  text += QStringLiteral("Type=Application\n");
  text += QStringLiteral("Name=Trailvex\n");
  text += QStringLiteral("Comment=Trailvex Datafile\n");
  // The "%f" stands outside the quotes because the desktop replaces it with the path of the opened
  // file.
  text += QStringLiteral("Exec=\"") + quoted + QStringLiteral("\" %f\n");
  text += QStringLiteral("MimeType=") + QLatin1String(kKvqMimeType) + QStringLiteral(";\n");
  text += QStringLiteral("Terminal=false\n");
  text += QStringLiteral("NoDisplay=true\n");
  return text.toUtf8();
}

// The type name is spelled out in this text, while the desktop entry and the xdg-mime call use
// kKvqMimeType. The two must stay equal, or the entry claims a type this package does not define.
QByteArray KvqMimePackageText() {
  return QByteArrayLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"application/x-trailvex-kvq\">\n"
      "    <comment>Trailvex Datafile</comment>\n"
      "    <glob pattern=\"*.kvq\"/>\n"
      "    <glob pattern=\"*.KVQ\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n");
}

namespace {

// The folder is made first because a fresh account may have none of these subfolders. False means
// that either the folder or the file failed.
bool WriteInto(const QString& folder, const QString& name, const QByteArray& data) {
  if (!QDir().mkpath(folder)) return false;
  return WriteFileAtomically(IncludeBackslash(folder) + name, data);
}

// Nothing is reported back: a tool that is not installed is passed over, and one that fails goes
// unnoticed. The caller blocks for up to 5 seconds for the start and 15 for the run, after which
// the tool is killed.
void RunTool(const QString& program, const QStringList& arguments) {
  const QString path = QStandardPaths::findExecutable(program);
  if (path.isEmpty()) return;
  QProcess process;
  process.start(path, arguments);
  if (process.waitForStarted(5000) && !process.waitForFinished(15000)) process.kill();
}

// Returns false in every case, so a failing step can show its text and leave in one statement.
bool Refuse(bool showMessages, const char* text) {
  if (showMessages) TMassi().Execute(QString::fromUtf8(text), false);
  return false;
}

}  // namespace

bool RegExtension(bool ShowMessages, const FileAssociationTarget& target) {
  if (target.DataHome.isEmpty()) return Refuse(ShowMessages, kAssociationFirstFailText);
  const QString applications = IncludeBackslash(target.DataHome) + QStringLiteral("applications");
  if (!WriteInto(applications, QLatin1String(kDesktopFileName), DesktopEntryText(target.Executable)))
    return Refuse(ShowMessages, kAssociationFirstFailText);

  const QString mimeRoot = IncludeBackslash(target.DataHome) + QStringLiteral("mime");
  // When this second write fails, the desktop entry written above stays in place.
  if (!WriteInto(mimeRoot + QStringLiteral("/packages"), QLatin1String(kMimePackageFileName), KvqMimePackageText()))
    return Refuse(ShowMessages, kAssociationSecondFailText);

  // Success is decided by the two files alone; what the tools do does not change the result.
  if (target.RunDesktopTools) {
    RunTool(QStringLiteral("update-mime-database"), {mimeRoot});
    RunTool(QStringLiteral("update-desktop-database"), {applications});
    RunTool(QStringLiteral("xdg-mime"),
            {QStringLiteral("default"), QLatin1String(kDesktopFileName), QLatin1String(kKvqMimeType)});
  }
  return true;
}

bool RegExtension(bool ShowMessages) { return RegExtension(ShowMessages, DefaultFileAssociationTarget()); }

bool HasRegisterSwitch(const QStringList& arguments) {
  return !arguments.isEmpty() && arguments.first().toUpper() == QStringLiteral("/R");
}

bool HandleRegisterSwitch(const QStringList& arguments, const FileAssociationTarget& target) {
  // False has two meanings for the caller: the switch was not given, or registering failed. In the
  // second case RegExtension has already shown its own text, since it is called with messages on.
  if (!HasRegisterSwitch(arguments)) return false;
  if (!RegExtension(true, target)) return false;
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                        QString::fromUtf8(kAssociationDoneText));
  return true;
}
