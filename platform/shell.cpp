#include "platform/shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

bool ShellService::OpenDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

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
