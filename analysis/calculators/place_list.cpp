/*
 * Joins the shipped place list with the user's own section, turns the lines into menu items and
 * builds web map addresses. Lines stay plain text throughout: the menu keeps only their indices,
 * and the coordinates are cut out when a place is chosen.
 */
#include "analysis/calculators/place_list.h"

#include "model/read_list.h"
#include "render/geo_data.h"

#include <QAction>
#include <QMenu>
#include <QUrlQuery>

namespace {

const QString kMapService = QStringLiteral("https://maps.google.com/maps");

// Typed text with every character but letters, digits and "-._~" encoded.
QString Typed(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

QUrl MapsAddress(const QList<QPair<QString, QString>>& items) {
  QUrlQuery query;
  // The query takes its items already percent-encoded, so the typed parts must go through Typed
  // before they get here.
  for (const auto& item : items) query.addQueryItem(item.first, item.second);
  QUrl address(kMapService);
  address.setQuery(query);
  return address;
}

}  // namespace

QStringList UserPlaceLines(const QStringList& userFile) {
  QStringList lines;
  bool copying = false;
  for (const QString& line : userFile) {
    if (line.left(3).compare(QLatin1String("[uc"), Qt::CaseInsensitive) == 0 && !copying) {
      copying = true;
      lines << line;
      continue;
    }
    // While copying, a second "[uc" header also ends the section, as the test above takes only the
    // first one.
    if (line.startsWith(QLatin1Char('['))) break;
    if (copying) lines << line;
  }
  return lines;
}

bool LoadPlaceList(QStringList& lines) {
  const QString shipped = LocateGeoDataFile(0);
  // Leaves before lines is touched, so the caller's list survives a missing file.
  if (shipped.isEmpty()) return false;
  lines.clear();
  QStringList user;
  const QString userFile = LocateUserGeoData();
  if (!userFile.isEmpty() && !ReadUserGeoData(userFile, user)) user.clear();
  try {
    TMyReadList::LoadListCompressed(lines, shipped, true);
  } catch (const ReadListError&) {
    // Drops whatever was read before the failure; the user's places still follow and the load
    // counts as done.
    lines.clear();
  }
  lines << UserPlaceLines(user);
  return true;
}

void BuildPlaceMenu(QMenu& menu, const QStringList& lines) {
  menu.clear();
  for (int i = 0; i < lines.size(); ++i) {
    const QString name = lines.at(i).section(QLatin1Char(','), 0, 0);
    if (name.isEmpty() || name.startsWith(QLatin1Char('['))) continue;
    QAction* item = menu.addAction(name);
    // The index in lines, not the position in the menu: a header at index 0 gives the first place
    // Tag 1.
    item->setProperty("Tag", i);
  }
}

void PlaceCoordinates(const QString& line, QString& latitude, QString& longitude) {
  latitude = line.section(QLatin1Char(','), 1, 1);
  longitude = line.section(QLatin1Char(','), 2, 2);
}

QUrl WebRouteAddress(const QString& latitude1, const QString& longitude1, const QString& latitude2,
                     const QString& longitude2) {
  // Only the joining comma stays bare. A typed decimal comma becomes %2C, so "50,1" cannot be
  // taken for two coordinates.
  return MapsAddress({{QStringLiteral("saddr"), Typed(latitude1) + QLatin1Char(',') + Typed(longitude1)},
                      {QStringLiteral("daddr"), Typed(latitude2) + QLatin1Char(',') + Typed(longitude2)}});
}

QUrl WebMapAddress(const QString& latitude, const QString& longitude) {
  return MapsAddress({{QStringLiteral("q"), Typed(latitude) + QLatin1Char(',') + Typed(longitude)}});
}
