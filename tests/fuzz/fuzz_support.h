#pragma once
// What every fuzz target needs around the code it drives: one Qt application
// on the offscreen platform, the recording model allocated once, services
// that never show anything, the settings back at their defaults before each
// input, and a way to stop the run when an invariant does not hold.
//
// Nothing here may depend on GoogleTest: the same code links into the
// libFuzzer executables and into the replay program.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

// Creates the application, allocates the model and installs the silent
// services; later calls do nothing.
void FuzzInit();

// Settings at their defaults (decimal comma, sounds on but silent, a fixed
// maximum heart rate), the loaded recording emptied (LastSample 0,
// ImportLastSample -1), the profile save state back at its start.
void FuzzResetRecording();

// For the libFuzzer entry: On right after the entry emptied the recording
// with FuzzResetRecording, as nothing runs before the next input's first
// FuzzResetRecording, which then leaves the sample arrays alone; Off after
// every input (it may have written anything).
void FuzzRecordingStaysEmpty(bool on);

// From now until the next FuzzResetRecording, Yes/No questions get No (the
// round trips: a user who keeps far-off points loses nothing on the way).
void FuzzAnswerQuestionsNo();

// True when a reader or load left samples, coordinates or import data in
// the recording's globals.
bool FuzzRecordingTouched();

// Stops the run: prints "invariant failed [target]: what" on stderr and aborts.
[[noreturn]] void FuzzFail(const char* target, const QString& what);

#define FUZZ_CHECK(target, condition, what)       \
  do {                                            \
    if (!(condition)) FuzzFail((target), (what)); \
  } while (false)

// The input's bytes (no copy: the view lives as long as the data).
QByteArray FuzzBytes(const uint8_t* data, size_t size);

// Bytes as the program reads a text file: Windows-1252, split at CR LF, lone
// CR or lone LF.
QStringList FuzzTextLines(const QByteArray& bytes);

// A fresh folder below the temp folder, removed with its contents at the end
// of the scope.
class FuzzFolder {
 public:
  FuzzFolder();
  bool IsValid() const { return dir_.isValid(); }
  // The folder's path with a trailing '/'.
  QString Path() const { return path_; }
  QString File(const QString& name) const { return path_ + name; }
  // Writes bytes to the file of that name; false when it failed.
  bool Write(const QString& name, const QByteArray& bytes) const;

 private:
  QTemporaryDir dir_;
  QString path_;
};

// LastSample and ImportLastSample within -1..55000.
void CheckSampleIndexes(const char* target);
// Ascent and descent of a recording the program computed itself are sums of
// climbs: never negative, whatever the altitudes were.
void CheckComputedTotals(const char* target);

// For a recording an import has just built: writing it as a profile and
// reading that back (the text of the file, without the file) gives the same
// number of samples, heart rates, altitudes and totals, and a date written
// d.m.yyyy still names the same day.
void CheckImportSurvivesProfileRoundTrip(const char* target);

// After one import by a reader of the later formats: the sample bounds, the
// decimal separator back at ',' and, when it loaded, the computed totals and
// the profile round trip.
void CheckImportOutcome(const char* target, bool loaded);

// Lines broken at every "><" as the import dispatcher breaks XML files (with
// keepComments, "<!" stays where it is).
QStringList FuzzTagLines(const QStringList& lines, bool keepComments);
