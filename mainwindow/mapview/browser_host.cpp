#include "mainwindow/mapview/browser_host.h"

#include "platform/qt_translation.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

QByteArray MapBrowserUserAgent() {
  QByteArray version = QCoreApplication::applicationVersion().toUtf8();
  if (version.isEmpty()) version = "4";
  return QByteArrayLiteral("Trailvex/") + version + QByteArrayLiteral(" (map view; Qt WebEngine)");
}

bool InstallBrowserTranslation() { return InstallGermanQtTranslation(QStringLiteral("qtwebengine")); }

void ApplyBrowserHostPolicy(QWebEngineView& view) {
  // The browser's own context menu, in German like the program's menus.
  InstallBrowserTranslation();
  view.setContextMenuPolicy(Qt::DefaultContextMenu);
  // A web view is no frame widget: it draws no border of its own.
  view.setAcceptDrops(false);
  // Keys reach the page (its own focus widget); the map view's shortcuts
  // listen on the application, not on this widget.
  view.setFocusPolicy(Qt::StrongFocus);
  QWebEnginePage* page = view.page();
  // No web channel: the page's script gets no object of the program.
  page->setWebChannel(nullptr);
  QWebEngineSettings* settings = page->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
  // The page is a local file that loads the library beside the program.
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  page->profile()->setHttpUserAgent(QString::fromUtf8(MapBrowserUserAgent()));
}
