#pragma once
// Opening a page or web address the way the program's settings ask: with
// the configured browser (Options.BrowserPath) when that file exists, the
// address handed over as one argument, else with the desktop's handler.

#include <QUrl>

// A local file goes to the browser as its path and to the desktop as a
// document; any other address goes fully percent-encoded. False when the
// start or the desktop failed.
bool OpenInBrowser(const QUrl& address);
