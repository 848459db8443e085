#pragma once
// The running program's build number: the part of its version after the
// last dot ("4.0.152" gives 152, "4.0.0.1234" gives 1234). The GPX creator
// text, the version check and the version report all take it from here.

#include <QDate>
#include <QString>

// The release date of this program: the one date the splash and the version
// report show (not the day it was compiled).
inline constexpr int ReleaseDay = 1;
inline constexpr int ReleaseMonth = 12;
inline constexpr int ReleaseYear = 2026;
QDate ProgramReleaseDate();

// The digits after the last dot of version (at most the last four), as
// text; the application's version when none is given.
QString BuildNumberText(const QString& version);
QString BuildNumberText();

// The build number as a number; 0 when it is no whole number.
int BuildNumber(const QString& version);
int BuildNumber();
