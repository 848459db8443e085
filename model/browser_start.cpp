/*
 * Makes one start attempt: once Options.BrowserPath names an existing file, a failed start there
 * returns its result without falling back to the desktop.
 */
#include "model/browser_start.h"

#include "model/options.h"
#include "platform/shell.h"

#include <QFileInfo>

bool OpenInBrowser(const QUrl& address) {
  if (!Options.BrowserPath.isEmpty() && QFileInfo(Options.BrowserPath).isFile()) {
    const QString argument = address.isLocalFile() ? address.toLocalFile() : address.toString(QUrl::FullyEncoded);
    return Shell().StartDetached(Options.BrowserPath, {argument});
  }
  if (address.isLocalFile()) return Shell().OpenDocument(address.toLocalFile());
  return Shell().OpenUrl(address);
}
