/*
 * Cuts the build number out of a version text and builds the release date from constants.
 */
#include "model/program_version.h"

#include <QCoreApplication>

QString BuildNumberText(const QString& version) {
  // Without a dot the search gives -1 and the cut starts at 0; "1.2.34567" gives "4567".
  return version.mid(version.lastIndexOf(QLatin1Char('.')) + 1).right(4);
}

QString BuildNumberText() { return BuildNumberText(QCoreApplication::applicationVersion()); }

int BuildNumber(const QString& version) {
  bool ok = false;
  const int number = BuildNumberText(version).toInt(&ok);
  return ok ? number : 0;
}

int BuildNumber() { return BuildNumber(QCoreApplication::applicationVersion()); }

QDate ProgramReleaseDate() { return QDate(ReleaseYear, ReleaseMonth, ReleaseDay); }
