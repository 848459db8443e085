#pragma once
// Shows a generated map page in a web view: writes it as "_htemp.html" into
// the temporary folder and loads it with a time-out. The file stays while the
// view shows the page (the browser's "Reload" reads it again) and goes with
// the view, a failed load or the next page's file.

#include <QString>
#include <QStringList>
#include <functional>

class QWebEngineView;

enum class MapPageLoadResult {
  Loaded,       // the page finished loading
  WriteFailed,  // the page file could not be written
  LoadFailed,   // the view reported a failed load
  TimedOut,     // no answer within the time-out
};

// Full name of the page file in TempFolder.
QString MapPageFileName(const QString& tempFolder);

// Writes PageLines as TempFolder/_htemp.html, applies the browser host policy
// (browser_host.h) to View, loads the page into it and waits
// (letting messages through) up to TimeoutMs for the load to finish. Error
// receives a reason when not Loaded.
MapPageLoadResult LoadMapPage(QWebEngineView& view, const QString& tempFolder, const QStringList& pageLines,
                              int timeoutMs = 15000, QString* error = nullptr);

// The same without waiting: starts the load and returns at once (false, with
// the reason in Error, when the page file cannot be written). Ended is
// called once when the load ends (not when the view goes first).
bool StartMapPageLoad(QWebEngineView& view, const QString& tempFolder, const QStringList& pageLines, int timeoutMs,
                      std::function<void(MapPageLoadResult, const QString&)> ended, QString* error = nullptr);

// Runs Script in the page; Done (optional) receives the result's text.
void RunPageScript(QWebEngineView& view, const QString& script, std::function<void(const QString&)> done = {});

// Runs Script and waits up to TimeoutMs for its result; false on time-out.
bool RunPageScriptAndWait(QWebEngineView& view, const QString& script, QString* result, int timeoutMs = 3000);

// The value attribute of the input element of id ElementId ("" when none);
// false when the page did not answer in time.
bool ReadHiddenInputValue(QWebEngineView& view, const QString& elementId, QString* value, int timeoutMs = 3000);
