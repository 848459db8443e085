#include "mainwindow/mapview/browser_host.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

QByteArray MapBrowserUserAgent() {
  QByteArray version = QCoreApplication::applicationVersion().toUtf8();
  if (version.isEmpty()) version = "4";
  return QByteArrayLiteral("Trailvex/") + version + QByteArrayLiteral(" (map view; Qt WebEngine)");
}

bool InstallBrowserTranslation() {
  static QTranslator* installed = nullptr;
  if (installed) return true;
  if (!QCoreApplication::instance()) return false;
  auto* translator = new QTranslator(QCoreApplication::instance());
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QLocale(QLocale::German), QStringLiteral("qtwebengine"), QStringLiteral("_"), folder)) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  return true;
}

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
