#pragma once
// Files the import refuses although their extension or signature is one the
// program knows: the layouts its readers do not read (a newer Sigma log, a
// KML track given only as gx:Track, a FIT file). The refusal names the
// layout, so that the user knows it is the layout and not a damaged file.

#include <QByteArray>
#include <QString>

// The line on the layout of file (import kind as detected) when it is one
// of those not read; empty otherwise. Reads the file (or a ".kmz"'s member)
// as far as the import may.
QString UnreadLayoutText(const QString& file, int kind);

// The same for the file's bytes (a ".kmz": its member's).
QString UnreadLayoutTextOf(const QString& file, int kind, const QByteArray& bytes);

// "Dateiformat unbekannt!" with the line on the layout, when there is one.
QString UnknownFormatText(const QString& file, int kind);
