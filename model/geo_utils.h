#pragma once
// Great-circle distance and the coordinate texts of the GPS formats.

#include <QString>

// Distance in km between two points (degrees) by the spherical law of cosines,
// 111.12 km per degree of arc. 0 for identical points and whenever rounding
// pushes the cosine out of [-1, 1].
double GreatCircleKm(double Lat1, double Lat2, double Lon1, double Lon2);

// Km along a great circle per degree of arc, as GreatCircleKm counts.
inline constexpr double KmPerDegree = 111.12;

// Reads a coordinate. Unless DegMin, first as a plain number with the current
// decimal separator; when that fails, or with DegMin, as hemisphere letter +
// degrees + minutes ("N4807.123", "E01130.500"; "S"/"W" make it negative).
// A text without "." is 0. False when a part of the degree-minute form is no
// number (Value is then 0).
bool TryParseCoordinate(const QString& Text, bool DegMin, double& Value);
// As TryParseCoordinate, 0 for a text that does not read.
double ParseCoordinate(const QString& Text, bool DegMin);

// Rewrites decimal latitude/longitude texts ("," or "." as separator) as
// "N48.137100"/"S..." and "E11.575500"/"W..."; zero counts as S and W.
// A text that is no number is left as it was; false when either was.
bool FormatLatLon(QString& LatText, QString& LonText);
