#pragma once
// The track of a KMZ archive as points, without importing anything: the
// first KML document of the archive, its first coordinate block fed into a
// track painter, returned as "lat;lon" lines and shown in the track sketch
// window. Also the choice of the member an archive's document is read from,
// which the import dispatcher shares.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The first entry of Entries (an archive's names in stored order) at the
// archive's root whose name matches Mask ("*.kml", wildcards, any case).
// Names that could lead outside a folder (absolute, drive letter, "..") and
// entries in sub-folders are passed over. Empty when none matches.
QString FirstRootZipMember(const QStringList& entries, const QString& mask);
QString FirstRootZipMember(const QString& archive, const QString& mask);

// Reads that member of the archive into memory (nothing goes to disk).
// False when there is none or it cannot be unpacked.
bool ReadFirstRootZipMember(const QString& archive, const QString& mask, QByteArray& bytes);

// Reads the coordinates of the first coordinate block of the first "*.kml"
// member of the KMZ archive into Points (appended), one line
// "0.00000000;0.00000000" (latitude;longitude, decimal point) per
// coordinate. The document is read as it inflates, line by line (decoded by
// its declared encoding), and reading ends with the block: memory grows with
// the points, not with the document, which may unpack to at most
// kZipMaxMemberBytes (beyond, a warning says so and nothing is read). Work,
// the caller's work list, is left empty. Reading the block:
//  - the text on the "<coordinates>" line itself is not read;
//  - a coordinate line is split at blanks: a line of exactly three pieces
//    is one coordinate, otherwise every piece is one, an empty piece (two
//    blanks in a row) too;
//  - a coordinate is split as the track reader splits it
//    (SplitKmlCoordinate): one without altitude keeps its latitude;
//  - a latitude or longitude that is no number keeps the value before it (0
//    at first); an altitude that is no number is 0; altitudes are rounded
//    half to even.
// Unless NoView, the sketch window shows the track when the painter drew it
// and the setting "Trackskizze anzeigen" (ShowTrackSketch) is on. False only
// when the archive holds no KML document it can read; nothing else happens
// then (Points is as it was).
bool LoadKmlPoints(QStringList& Work, QStringList& Points, const QString& KmzFile, bool NoView);
