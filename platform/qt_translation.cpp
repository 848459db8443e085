/*
 * Loads a German catalogue into a translator owned by the application; installed names are
 * remembered against double loading, while a failed call may be repeated.
 */
#include "platform/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSet>
#include <QTranslator>

bool InstallGermanQtTranslation(const QString& Catalogue) {
  static QSet<QString> installed;
  if (installed.contains(Catalogue)) return true;
  if (!QCoreApplication::instance()) return false;
  auto* translator = new QTranslator(QCoreApplication::instance());
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // For qtbase this finds a file such as qtbase_de.qm.
  if (!translator->load(QLocale(QLocale::German), Catalogue, QStringLiteral("_"), folder)) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed.insert(Catalogue);
  return true;
}
