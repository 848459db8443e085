#pragma once
// What the program asks of the desktop: open a document or address with the
// program the desktop associates with it, start a program, find one on the
// PATH. Tests install a recording service instead.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QObject;

// How long the desktop's opener may take to give up on an address (one
// without a browser probes the desktop for seconds first). One still running
// then has handed the address on, or runs the browser itself.
inline constexpr int kOpenerPatienceMs = 30000;

class ShellService {
 public:
  virtual ~ShellService() = default;
  virtual bool OpenDocument(const QString& path);
  // False when the desktop's opener cannot start or reports a failure; an
  // opener still busy after a few seconds counts as success. The windows
  // paint meanwhile but take no input; a caller that acts on a failure uses
  // OpenUrlThen instead.
  virtual bool OpenUrl(const QUrl& url);
  // Asks the opener and returns at once; Verdict gets the answer when the
  // opener ends: false when it could not start or ended with a failure, true
  // when it ended well or still runs after kOpenerPatienceMs. Nothing is
  // called when Receiver (if given) is gone by then. This base answers at
  // once with OpenUrl's verdict, which suits services that answer at once;
  // the desktop's own service waits for its opener.
  virtual void OpenUrlThen(const QUrl& url, QObject* receiver, std::function<void(bool)> verdict);
  // The arguments are passed as they are, never through a command string.
  virtual bool StartDetached(const QString& program, const QStringList& arguments);
  // Full path of an executable on the PATH; empty when there is none.
  virtual QString FindExecutable(const QString& name);
};

ShellService& Shell();
void SetShellService(ShellService* service);  // nullptr restores the desktop one
