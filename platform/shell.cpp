#include "platform/shell.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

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

}  // namespace

bool ShellService::OpenDocument(const QString& path) {
  if (!DesktopHasProgramFor(path)) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool ShellService::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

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
