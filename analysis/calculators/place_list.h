#pragma once
// The place list of the distance and the sun calculator: the shipped
// GeoDatas_000.dat (inflated when it is stored as a zlib stream) followed
// by the section "[uc..." of the user's GeoDatas_User.dat; each line
// "name,latitude,longitude". And the web map addresses both windows open.

#include <QString>
#include <QStringList>
#include <QUrl>

class QMenu;

// Loads the list into lines; false (nothing loaded, still pending) when
// GeoDatas_000.dat is missing. A file that cannot be read adds nothing.
bool LoadPlaceList(QStringList& lines);

// From a user file: the "[uc" header line (any case) and the lines after
// it, up to the next line starting with "[" (which may also end it before
// the header is found).
QStringList UserPlaceLines(const QStringList& userFile);

// One menu item per place line with a name, its index in the property
// "Tag"; section headers are not places and get none.
void BuildPlaceMenu(QMenu& menu, const QStringList& lines);

// The second and third field of a place line.
void PlaceCoordinates(const QString& line, QString& latitude, QString& longitude);

// The web route between two points ("maps?saddr=..&daddr=..") and the web
// map at a point ("maps?q=.."); every typed character is percent-encoded.
QUrl WebRouteAddress(const QString& latitude1, const QString& longitude1, const QString& latitude2,
                     const QString& longitude2);
QUrl WebMapAddress(const QString& latitude, const QString& longitude);
