#pragma once
// The year balance files of the current user (StatsFolder, "B<yyyy>.dat" for
// bike tours, "W<yyyy>.dat" for hiking) and every operation that writes them.
// Each operation reads the file into a record that starts as a new file,
// changes the bytes of one day slot only and writes the file atomically,
// under the file's lock and into the file as it is then, so days written by
// another program window stay. A file that did not pass the format check is
// never written; a file too short is copied aside before it is completed.

#include "tourdb/store/year_balance_record.h"

#include <QString>
#include <functional>

// StatsFolder + "B"/"W" + year + ".dat", spelled as on disk when it exists.
QString YearBalanceFilePath(int year, bool hiking);
// The same for a file name "B2009.dat".
QString YearBalanceFilePathFor(const QString& fileName);

// Format check of folder + name + ".dat" (name without ".dat"): true when the
// file is missing, of full length (whatever its magic) or a short "KVQY3"
// file. Older formats go to the conversion library; the file must hold a
// 45,405-byte "KVQY3" record afterwards, otherwise a message and false.
// False, after a message, when the conversion library is missing or older
// than 1.07.
bool checkandconvert(const QString& folder, const QString& name);

// Reads a year file (read-only); the record starts as a new file and takes
// the bytes read. False when the file is missing or cannot be read.
bool ReadYearBalance(const QString& path, TYearBalanceType& record);

enum class YearUpdateResult {
  Written,   // the day was written
  Declined,  // the change function declined (a question answered No)
  Skipped,   // nothing to do: no file and none to be created, or the check failed
  Failed     // reading or writing failed; a message was shown
};

// Update of one day slot of the year's file: creates StatsFolder, runs the
// format check, reads the file (or starts a new file when createMissing and
// it is missing), lets change edit the record (returning false declines) and
// writes the day's slot, plus the magic when change set another one. Bytes of
// other days stay as they were. month 1..12, day 1..31.
YearUpdateResult UpdateYearBalanceDay(int year, bool hiking, int month, int day, bool createMissing,
                                      const std::function<bool(TYearBalanceType&)>& change);

// Stores one tour into its day ("dd.mm.yyyy"). zone -99 and temperature
// -99.0 keep the stored values. Asks before overwriting the same profile's
// entry or adding to another tour. False when a question was declined, the
// date or duration is unusable, the format check refused the file or
// writing failed (each after a message); true when the tour was stored.
bool Kalenderspeichern(const QString& dateText, const QString& comment, const QString& duration,
                       const QString& heartRateText, const QString& profileName, float distance, float avgSpeed,
                       int32_t ascent, int32_t zone, float temperature, bool hiking);

// Sets the zone heart rate of a day; a day without a profile name becomes an
// entry made by hand. Creates the file when missing. False when nothing was
// written.
bool Pulswertchange(int year, bool hiking, int month, int day, int32_t value);

// Sets every field of the day to its empty value (only when the file exists).
// False when reading or writing failed or the file did not pass the check.
bool ClearYearBalanceDay(int year, bool hiking, int month, int day);

// Empties one day slot of a record.
void ClearYearDaySlot(TYearBalanceType& record, int month, int day);
