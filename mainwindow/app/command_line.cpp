#include "mainwindow/app/command_line.h"

#include "mainwindow/app/program_start.h"
#include "mainwindow/presentation/presentation.h"
#include "mainwindow/tourdb/user_storage_opening.h"
#include "model/advisor_box.h"
#include "model/data_folders.h"
#include "model/file_utils.h"
#include "model/fresh_recording.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/ui_services.h"
#include "ui/pictures/archive_viewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString UpperExtension(const QString& file) {
  const QString name = QFileInfo(file).fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot).toUpper();
}

// The profile loader also takes a file of the same name with another
// extension (a profile saved under an older name), so such a file counts.
bool ProfileOrItsSiblingExists(const QString& file) {
  const QFileInfo info(file);
  const QString stem = info.completeBaseName();
  const QDir folder = info.absoluteDir();
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
    if (name.compare(stem, Qt::CaseInsensitive) == 0 || name.startsWith(stem + QLatin1Char('.'), Qt::CaseInsensitive))
      return true;
  }
  return false;
}

bool ArgumentFileExists(const QString& file, FirstArgumentAction action) {
  if (!ExistingFileAnyCase(file).isEmpty()) return true;
  return action == FirstArgumentAction::LoadProfile && ProfileOrItsSiblingExists(file);
}

}  // namespace

QStringList ProgramArguments() {
  QStringList arguments = QCoreApplication::arguments();
  if (!arguments.isEmpty()) arguments.removeFirst();
  return arguments;
}

// ---- Program entry ----------------------------------------------------------------

bool IsUninstallGuardRun(const QStringList& arguments) {
  return !arguments.isEmpty() && arguments.first() == QStringLiteral("/DINST");
}

QStringList RunUninstallGuard(const QString& root) {
  const QString scanned = root.isEmpty() ? UsersRootFolderOf(GetShellFolder(0)) : root;
  return UninstallGuard(scanned);
}

// ---- First activation -----------------------------------------------------------------

FirstArgumentAction ClassifyFirstArgument(const QStringList& arguments) {
  if (arguments.isEmpty()) return FirstArgumentAction::None;
  const QString first = arguments.first();
  const QString upper = first.toUpper();
  if (upper == QStringLiteral("/F") || upper == QStringLiteral("/R")) return FirstArgumentAction::Switch;
  const QString extension = UpperExtension(first);
  if (extension == QStringLiteral(".KVQ")) return FirstArgumentAction::LoadProfile;
  if (extension == QStringLiteral(".HSP") || extension == QStringLiteral(".HCP"))
    return FirstArgumentAction::RunPresentation;
  if (extension == QStringLiteral(".ZIP")) return FirstArgumentAction::OpenArchive;
  return FirstArgumentAction::Import;
}

void CommandLineTarget::LoadProfile(const QString& file) { LoadProfileFile(true, true, file); }

void CommandLineTarget::RunPresentation(const QString& file) { RunPresentationFile(true, file); }

// The archive viewer unpacks into a folder of its own and removes it: the
// shared temp folder may be in use by another operation, so it is not
// cleared here. Messages run afterwards even when the viewer failed.
void CommandLineTarget::OpenArchive(const QString& file) {
  try {
    ShowArchiveWindow(file);
  } catch (...) {
  }
  MainWindow().ProcessEvents();
}

void CommandLineTarget::Import(const QString& file) {
  NameImportFile(file);
  MainWindow().Import(true, true, false, false, true, QString());
}

FirstArgumentAction DispatchFirstArgument(const QStringList& arguments, CommandLineTarget& target) {
  const FirstArgumentAction action = ClassifyFirstArgument(arguments);
  if (action == FirstArgumentAction::None) return action;
  LoadRecordCount();
  if (action == FirstArgumentAction::Switch) return action;
  const QString file = ToLongPathName(arguments.first());
  // A name of no existing file is said so, whatever its extension, instead
  // of leaving an empty window.
  if (!ArgumentFileExists(file, action)) {
    ReportProfileMissing();
    return FirstArgumentAction::MissingFile;
  }
  switch (action) {
    case FirstArgumentAction::LoadProfile:
      target.LoadProfile(file);
      break;
    case FirstArgumentAction::RunPresentation:
      target.RunPresentation(file);
      break;
    case FirstArgumentAction::OpenArchive:
      target.OpenArchive(file);
      break;
    case FirstArgumentAction::Import:
      target.Import(file);
      break;
    default:
      break;
  }
  return action;
}

// ---- First activation without arguments -----------------------------------------------

void StartWithoutArgumentsHost::ChooseUser() { ChooseUserAtStart(); }

void StartWithoutArguments(StartWithoutArgumentsHost& host) {
  const int state = host.StoredWindowState();
  if (state == 1)
    host.ShowMaximized();
  else if (state == 0)
    host.ShowNormal();

  host.ShowTipOfTheDayAtStart();
  if (Options.MultiUser) host.ChooseUser();
  LoadRecordCount();

  if ((Options.HintFlags & 0x20) == 0) {
    // The advisor greets the user by name; answering "&Nein" keeps the
    // greeting from coming back.
    TMassi advisor;
    if (advisor.Execute(FirstRunAdviceText(LoginUserName()), true) == kAdvisorNo)
      Options.HintFlags = static_cast<quint8>(Options.HintFlags | 0x20);
    host.SetAssistantRunning(true);
    host.RunFirstStepsAssistant();
    host.SetAssistantRunning(false);
  }
}

bool FirstActivationGate::Run(const QStringList& arguments, CommandLineTarget& target,
                              StartWithoutArgumentsHost& host) {
  if (!pending_) return false;
  pending_ = false;
  if (!arguments.isEmpty())
    DispatchFirstArgument(arguments, target);
  else
    StartWithoutArguments(host);
  return true;
}

// ---- Presentation and archive viewer ------------------------------------------------

bool RunPresentationFile(bool fromCommandLine, const QString& file) {
  Q_UNUSED(fromCommandLine);
  return RunPresentation(true, file);
}

void ShowArchiveWindow(const QString& file) { RunArchiveViewer(file); }
