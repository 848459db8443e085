#pragma once
// "Liste Sichern" of the log view: the whole grid, title row included, as a
// Windows-1252 text file. One line per row, the cells joined by TAB (none
// after the last), every line ended by CR LF.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The bytes of the list.
QByteArray LogListText(const QList<QStringList>& rows);

// DatasFolder + the record set's name with ".txt" in place of its extension
// ("Touren.dat" gives "Touren.txt"); empty for a name that would lead out of
// the data folder or without a data folder.
QString LogListPath(const QString& datasFolder, const QString& recordSetName);

// Writes the list atomically, replacing an older one. False when it could
// not be written (the old file then stays).
bool WriteLogList(const QString& path, const QList<QStringList>& rows);
