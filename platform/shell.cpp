#include "platform/shell.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Whether the desktop names a program for the file's type. The opener
// itself starts detached and reports success even when it then finds no
// program, so the desktop's own table is asked first; without that table
// the opener is left to try.
bool DesktopHasProgramFor(const QString& path) {
  const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (query.isEmpty()) return true;
  const QString type = QMimeDatabase().mimeTypeForFile(path).name();
  QProcess process;
  process.start(query, {QStringLiteral("query"), QStringLiteral("default"), type});
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) return true;
  return !process.readAllStandardOutput().trimmed().isEmpty();
}

// How long an opener may take to report a failure. One still running then
// has handed the address on or runs the browser itself (xdg-open without a
// desktop of its own ends only when the browser does): that counts as done.
constexpr int kOpenerVerdictMs = 3000;

// The desktop's opener, when it is the program Qt would start: sandboxes
// open addresses through their portal, other systems through their own
// services.
QString DesktopOpener() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  if (QFile::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP")) return {};
  return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
#else
  return {};
#endif
}

// Runs the opener on the address and takes its verdict: it failed when it
// could not start or ended with a failing status; it did its work when it
// ended well or still runs after kOpenerVerdictMs. While it is watched the
// windows keep painting; user input waits.
bool RunOpener(const QString& opener, const QString& address) {
  auto* process = new QProcess;
  process->setProgram(opener);
  process->setArguments({address});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  process->start();
  if (!process->waitForStarted(-1)) {
    delete process;
    return false;
  }
  QEventLoop wait;
  QTimer verdict;
  verdict.setSingleShot(true);
  QObject::connect(&verdict, &QTimer::timeout, &wait, &QEventLoop::quit);
  QObject::connect(process, &QProcess::finished, &wait, &QEventLoop::quit);
  verdict.start(kOpenerVerdictMs);
  if (process->state() != QProcess::NotRunning) wait.exec(QEventLoop::ExcludeUserInputEvents);
  if (process->state() != QProcess::NotRunning) {
    // Never killed: the browser it may be runs on after this program ends.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
  }
  const bool ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
  delete process;
  return ok;
}

}  // namespace

bool ShellService::OpenDocument(const QString& path) {
  if (!DesktopHasProgramFor(path)) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool ShellService::OpenUrl(const QUrl& url) {
  // Starting the opener is not opening the address: its verdict counts.
  const QString opener = DesktopOpener();
  if (opener.isEmpty()) return QDesktopServices::openUrl(url);
  return RunOpener(opener, QString::fromUtf8(url.toEncoded()));
}

bool ShellService::StartDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

QString ShellService::FindExecutable(const QString& name) { return QStandardPaths::findExecutable(name); }

namespace {
ShellService g_desktop;
ShellService* g_current = nullptr;
}  // namespace

ShellService& Shell() { return g_current ? *g_current : g_desktop; }

void SetShellService(ShellService* service) { g_current = service; }
