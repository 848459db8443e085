#pragma once
// The record-set file: a 72-byte header with the totals of the set and one
// 96-byte record per tour (tour_record.h), in Options.DatasFolder. Every
// operation opens, works and closes. Changes rewrite the whole set through an
// atomic write, so a crash half-way leaves the old file, and they read the set
// again under its lock (platform/file_lock.h) first, so that another program
// window working on the same set loses nothing; a set whose header
// still lacks "KVQ1" after the conversion attempt is only read, never written.
// What the operations show goes to the current RecordSetObserver.

#include "model/record_set_totals.h"
#include "tourdb/store/tour_record.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class RecordSetObserver;

// Working state of the file layer for the whole run.
struct RecordSetFileState {
  QByteArray HeaderBuffer;  // the last header read or written (72 bytes)
  TTourRecord CurrentTour;  // the last tour read
  // The window's position on its tour page (record number, first tour 2) and
  // its request to show the first tour during the next open.
  int RecordIndex = 2;
  bool ShowFirstTourPending = false;
  // The old-format sets already named to the user (upper case): the notice
  // comes once per set and run, not at every open and page change.
  QSet<QString> OldFormatNoticed;
};
RecordSetFileState& RecordSetFile();

// The end marker of NextRecord and PreviousRecord in quiet mode.
inline const QString EndOfRecordSetMarker = QStringLiteral("$$$");

// Full path of a record set of the data folder (found in any case); empty for
// a name that would lead out of the folder.
QString RecordSetPath(const QString& name);
// The whole file of a record set; false when it does not exist or cannot be
// read (a set is small: one read serves a whole pass over its tours).
bool ReadRecordSetBytes(const QString& name, QByteArray& bytes);

// Writes a new set holding only the initial header; an existing file is
// replaced. False (with the German error shown) when it cannot be written.
bool CreateRecordSet(const QString& name);

// Loads the index into list, settles Options.RecordSetName, reads the header
// into RecordSetTotals, switches the window's commands (updateWindow) and,
// unless headerOnly, scans the tours. True when a set was opened.
bool OpenRecordSet(QStringList* list, bool updateWindow, bool headerOnly);

// Writes RecordSetTotals as the header of the current set when it exists.
// False when nothing was written (missing file, old format, write failure).
bool WriteRecordSetHeader();

// Stores the loaded tour: profile file, preview picture, then header and new
// record in one write. False when the user aborted the profile save or the
// set could not be written (which is reported); the file is then unchanged.
bool AppendTour();

// One tour forward or back from recordNumber. Quiet: profileName becomes the
// tour's profile name, or "$$$" at the end; otherwise the tour is shown and
// the end is reported with a message.
void NextRecord(int& recordNumber, bool quiet, QString& profileName);
void PreviousRecord(int& recordNumber, bool quiet, QString& profileName);

// Reads the tour into CurrentTour and shows it; ShowRecordAt does nothing
// when the number lies past the end. Both do nothing for a missing tour.
void ShowRecordAt(int& recordNumber);
void ReloadRecordAt(int& recordNumber);

// Shows CurrentTour on the tour page as tour recordNumber.
void ShowTourRecord(int recordNumber);
// The tour's preview (or the stand-in picture) and its map and KMZ buttons,
// from the files named after its profile.
void ShowTourLinks(RecordSetObserver& view, const QString& profileName);
void ClearTourPage();

// Removes tour recordNumber from the set name and corrects its header. True
// when the tour was removed; the set is replaced only by a complete copy.
// With expectedProfileName the tour at that number must still carry it (the
// window's view may be older than the file); otherwise nothing is deleted.
bool DeleteTour(int& recordNumber, const QString& name, const QString& expectedProfileName = QString());

// The totals summed from the whole tour records of a set's bytes, starting
// from those of a new set: count, sums, duration and extremes. MinAltitude is
// header's, because the records hold no minimum altitude.
TTotType TotalsFromRecords(const QByteArray& bytes, const TTotType& header);

// The widened date of a record: "dd.mm.yy" becomes "dd.mm.20yy" for yy <= 94
// and "dd.mm.19yy" otherwise; other texts stay as they are.
QString WidenRecordDate(const QString& date);

// The German notice that an old set cannot be converted and stays read-only.
QString OldRecordSetNotice(const QString& name);
// Why a set of size bytes without the current format's mark cannot be
// changed: too short for any header (named as damaged), or the old format.
QString RecordSetFormatNotice(const QString& name, qint64 size);

// ---- Hooks -------------------------------------------------------------------

// Writes a whole record-set file (default: WriteFileAtomically).
using RecordSetFileWriter = std::function<bool(const QString& path, const QByteArray& bytes)>;
void SetRecordSetFileWriter(RecordSetFileWriter writer);  // empty restores the default

// Saves the loaded recording as its profile file before a tour is stored;
// false when the user aborted or the file was not written (default:
// SaveProfileIntoProfileFolder and its abort flag).
using TourProfileSaver = std::function<bool()>;
void SetTourProfileSaver(TourProfileSaver saver);  // empty restores the default

// Sets the model's record-set opener to OpenRecordSet(list, false, true).
void InstallRecordSetOpener();
