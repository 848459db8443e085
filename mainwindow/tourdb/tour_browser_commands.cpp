/*
 * Supplies the tour browser with the save question and the search dialog with its help, and keeps
 * the browser's hits for the tour database window, which gets them as one text.
 */
#include "mainwindow/tourdb/tour_browser_commands.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/help_page.h"
#include "mainwindow/frame/save_question.h"
#include "tourdb/browser/extended_search_dialog.h"
#include "tourdb/browser/tour_browser_page.h"
#include "tourdb/frame/tour_database_window.h"

namespace {
// Kept in a static, so the lines outlast the browser page that found them.
QStringList& LastResult() {
  static QStringList lines;
  return lines;
}
}  // namespace

const QStringList& LastBrowserSearchResult() { return LastResult(); }

void BindTourBrowserCommands(TFormTrailvex&) {
  TourBrowserHooks& browser = TourBrowser();
  browser.AskSaveChanges = [] { return ChangeAbfrage(); };
  browser.StoreLastSearchResult = [](const QStringList& hits) {
    // A search without hits leaves the previous result in place.
    if (!hits.isEmpty()) LastResult() = hits;
  };
  TFormEWSuche::SetHelpHandler([](int context) { OpenHelp(static_cast<HelpContext>(context)); });
  // "Letztes Suchergebnis" reads the kept lines.
  TourDatabaseHooks().LastSearchResult = [] { return LastResult().join(QStringLiteral("\r\n")); };
}
