#pragma once
// The interactive map of the HTML export: the track and its markers drawn by
// the Leaflet library, which the export copies beside the page so that the
// page also works once published. Tiles come from the OpenStreetMap server.

#include <QString>
#include <QStringList>

// The tile address the map block uses.
extern const char* const kHtmlMapTileUrl;

// The release of the bundled map library (package.json pins it).
extern const char* const kLeafletVersion;

// Text for the inside of a JavaScript string literal in double or single
// quotes within a <script> element: backslash, both quotes, line ends,
// "</script" and "<!--" are escaped, and control characters and characters without a
// Windows-1252 byte go as \uXXXX, so the text survives a page in either
// encoding. Markup stays as it is (popups are HTML).
QString JavaScriptString(const QString& text);

// Every n-th point goes into the track line: 1 below 3000 points, else 5.
int MapPointStep(int pointCount);

// The points of the track as "lat;lon" lines: from the KMZ file when it
// exists, otherwise from the loaded recording's coordinate list; empty when
// neither gives one. A coordinate list line that is no number throws
// GpsConversionError.
QStringList CollectMapPoints(const QString& kmzFile);

// The lines the page's head needs for the library (style sheet and script,
// named relatively).
QStringList LeafletHeadLines();

// Copies leaflet.js, leaflet.css, the marker images (in "images/", where
// the style sheet looks for them) and the library's licence into Folder. False, with the reason in
// error, when a file could not be written.
bool CopyLeafletFiles(const QString& folder, QString* error = nullptr);

// The eight popup texts of a marker at Sample for the point "lat;lon"
// (name, time, km, hm, speed, puls, temp, coords), as HTML; the name and the
// recording's texts are escaped. WithKm adds the distance (end and comment
// markers).
QStringList MarkerTexts(const QString& name, int sample, const QString& pointLine, bool withKm);

// Appends the map block for Points (at least one "lat;lon" line) to Page.
void WriteWebMapBlock(QStringList& page, const QStringList& points);
