#pragma once
// What the program asks of the desktop: open a document or address with the
// program the desktop associates with it, start a program, find one on the
// PATH. Tests install a recording service instead.

#include <QString>
#include <QStringList>
#include <QUrl>

class ShellService {
 public:
  virtual ~ShellService() = default;
  virtual bool OpenDocument(const QString& path);
  // False when the desktop's opener cannot start or reports a failure; an
  // opener still busy after a few seconds counts as success.
  virtual bool OpenUrl(const QUrl& url);
  // The arguments are passed as they are, never through a command string.
  virtual bool StartDetached(const QString& program, const QStringList& arguments);
  // Full path of an executable on the PATH; empty when there is none.
  virtual QString FindExecutable(const QString& name);
};

ShellService& Shell();
void SetShellService(ShellService* service);  // nullptr restores the desktop one
