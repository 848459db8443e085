#pragma once
// The tour list of a Polar raw file (".hrz"): a zip archive of HRM files.
// One line per HRM member, in the archive's order, seven TAB-separated fields:
//   f0 the member's name,
//   f1 the date "dd.mm.yyyy",
//   f2 the start time and f3 the recorded length, both "hh:mm:ss",
//   f4 the distance of the trip summary in units of 100 m,
//   f5 the first altitude sample in metres (0 without altitude),
//   f6 1 when the member records speed, else 0.
// Members that are no readable HRM text, whose name the archive layer refuses
// or that cannot travel through the Windows-1252 list text are left out.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The tour line of one member; false when data is no readable HRM text.
bool PolarTourLine(const QString& member, const QByteArray& data, QString& line);

// The lines of every listed member of the archive (none when it cannot be read).
QStringList PolarTourLines(const QString& archive);

// The list text as the library hands it out: Windows-1252, CR LF after each line.
QByteArray PolarTourListText(const QString& archive);
