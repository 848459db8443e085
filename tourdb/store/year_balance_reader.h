#pragma once
// Reading a year balance file for the year, month and day charts.

#include <QByteArray>
#include <QString>

constexpr int YearReadOk = 0;
constexpr int YearReadMissing = 32;

// Reads the wanted file (e.g. Options.YearBalanceFile) of the statistics
// folder into buffer (its first 45,405 bytes; a shorter file fills only the
// start). When it is missing, the year before Options.YearBalanceFile is
// tried (same letter); that name goes back into Options.YearBalanceFile only
// when the file exists, so redraws without any file do not step the shown
// year back. With check == 1 the format check runs first. name receives the
// file actually used. 0 when read, 32 when there is nothing to read (the
// buffer then stays as it was).
int ReadYearBalanceFile(int check, QString& name, QByteArray& buffer, const QString& wanted);

struct TYearBalanceType;

// ReadYearBalanceFile decoded into record: a short file keeps the values of a
// new record for the bytes it lacks. False when there was nothing to read.
bool ReadYearBalanceRecord(int check, const QString& wanted, TYearBalanceType& record, QString& name);

// The same for a year other than the shown one (the comparison year): no
// fallback, Options is not touched.
int ReadComparisonYearFile(int check, const QString& wanted, QByteArray& buffer);
