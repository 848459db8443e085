#pragma once
// What the text table, the spreadsheet and the trainer course share: the
// "Exporte" folder of the work folder, the file name after the loaded
// profile, and the ride-time and slope columns.

#include "model/elapsed_seconds.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// The work folder's "Exporte" folder with a trailing separator.
QString ExportFolder();
// Creates the folder when missing; false when it is still missing.
bool MakeExportFolder();
// The loaded profile's file name (without its folder) with its extension
// replaced by extension (".txt"); "Export" + extension while no profile name
// is known.
QString ExportFileName(const QString& extension);

// Writes the export file Name into the export folder (made first) from the
// lines Make gives, under the page cursor. A failure shows an error that
// names the file ("<FileKind> '<path>' konnte nicht geschrieben werden.")
// and its reason; success plays the export sound and tells where
// "<DoneKind> wurde ... erstellt". Lines (optional) receives what was
// written. True when written.
bool WriteExportFile(const QString& name, const std::function<QStringList()>& make, const QString& fileKind,
                     const QString& doneKind, QStringList* lines = nullptr);

// The running ride time of consecutive samples from their time-of-day
// texts, as "hh:mm:ss" whose hours run past 24. The clock becomes elapsed
// time by the program's one rule: a day is counted only when the clock falls
// back by more than one hour; a smaller step back is a correction of the
// clock, not a new day. A time text that does not read repeats the previous
// value. A recording whose samples count whole days more than their clock
// (nights it does not show) gives those days too (elapsedSeconds: the
// sample's seconds from the first row's).
class RideTimeColumn {
 public:
  // startText: the time of day the ride time counts from ("h:m:s"); when it
  // does not read, the first readable sample's time is the start.
  explicit RideTimeColumn(const QString& startText);
  QString Next(const QString& timeText, int64_t elapsedSeconds);

 private:
  ElapsedSecondsCounter counter_;
  int elapsed_ = 0;
};

// Seconds as "hh:mm:ss" with at least two digits each, hours not wrapped at
// a day; negative spans with a leading "-".
QString RideTimeText(int seconds);

// The slope in percent of sample index of the loaded recording against the
// sample before it; 0 for the first exported sample (first) and where the
// distance did not grow.
double SlopePercent(int index, int first);
