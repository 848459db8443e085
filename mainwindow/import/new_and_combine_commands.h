#pragma once
// The commands that start a recording from scratch or combine two: a new
// profile typed in the point editor, a second tour appended (concatenation)
// or merged in by time, saving under the fixed concatenation name, a fresh
// dated name, and the deflation of every plain profile file.

#include "model/concatenate_merge.h"

#include <QtCore/qnamespace.h>
#include <QString>
#include <cstdint>
#include <functional>

class TFormTrailvex;

// The file both open dialogs propose, and SpeichernunterCONCATE1 saves to.
inline constexpr const char* kConcateFileName = "000_ConcateFile.kvq";

// ---- Pure rules ----------------------------------------------------------------------

// A new profile's name (without extension): not empty, at most 16
// characters, none of . , " < > \ |
bool IsValidNewProfileName(const QString& name);

// A short date "dd.mm.yy" with its year widened: above 94 gives 19yy,
// otherwise 20yy. Texts of 10 characters or more are returned as they are.
QString WidenTwoDigitYear(const QString& date);

// The merge dialog's time offset in seconds from its hour, minute and second
// fields, each rounded to an integer. The first negative field keeps its
// sign, the fields after it count without sign (-1 h 30 min = -1800 s). A
// field that is no number makes the whole offset 0.
std::int32_t MergeOffsetSeconds(const QString& hours, const QString& minutes, const QString& seconds);

// Where the open dialog of both commands starts: with Shift the device-file
// folder, else the profile folder (empty when the one chosen is unset). When
// that is the profile folder and it holds kConcateFileName, the file's path,
// so that the dialog proposes it.
QString CombineDialogStart(bool shift);

// ---- What the commands call --------------------------------------------------------

// The answers of the merge dialog TFormMergeZeitV.
struct MergeSettings {
  QString Hours = QStringLiteral("0");    // edH
  QString Minutes = QStringLiteral("0");  // edM
  QString Seconds = QStringLiteral("0");  // edS
  int TimeBase = 0;                       // 0 "Uhrzeit", 1 "Fahrzeit"
  std::uint8_t Channels = MergeChannel::Automatic;
};

// The routines and windows the commands use. The program's defaults call the
// real ones (see DefaultCombineOperations()); tests replace single members.
struct CombineOperations {
  std::function<int(const QString& file)> ConcatenateProfile;
  std::function<int(const QString& file, bool timeOfDay, std::int32_t offset, std::uint8_t channels)> MergeProfile;
  // Imports a file of any other kind through OpenFileByExtension and appends
  // or merges it; 1 when the recording was combined.
  std::function<int(const QString& file, bool concatenate, std::int32_t offset, bool timeOfDay, std::uint8_t channels)>
      ConcatenateFiles;
  // The merge dialog, modal; true only for OK.
  std::function<bool(MergeSettings& settings)> MergeDialog;
  // The point editor TFormDatenEingabe ("Koordinateneditor"), modal, with
  // its two start coordinates. A profile typed in leaves RecordingLoaded set.
  std::function<void(double latitude, double longitude)> PointEditor;
  // Unzoom1Click: the whole recording on view.
  std::function<void()> Unzoom;
  // The keys held when a command starts.
  std::function<Qt::KeyboardModifiers()> Modifiers;
};

// The merge dialog TFormMergeZeitV, modal: true only for OK, with settings
// filled from it.
bool RunMergeDialog(MergeSettings& settings);

CombineOperations DefaultCombineOperations();

// Opens the point editor for a profile typed by hand (linked in app/).
bool ProgramPointEditor();
// The operations in use; tests change members and call
// ResetCombineOperations() afterwards.
CombineOperations& CombineOps();
void ResetCombineOperations();

// ---- Commands --------------------------------------------------------------------------

// "&Neu...": a new profile under a typed name, filled in the point editor.
void Neu1Click(TFormTrailvex& form);
// "Touren ver&ketten (Shift -> ImportDir)...". With Ctrl an appended profile
// file may be deleted afterwards.
void ConcatenateTours();
// Merge: mode 0 asks for the file ("Touren zusammenführen"), mode 1 merges
// the prepared file at once. Both ask for the merge settings first. The
// merge routine's result; 0 when nothing was done.
int MergeTours(int mode, const QString& file);
// "Speichern als '000_ConcateFile.kvq'".
void SpeichernunterCONCATE1Click(TFormTrailvex& form);
// "Eindeutigen Dateinamen generieren".
void Dateinamengenerieren1Click(TFormTrailvex& form);

// Binds the commands above and "KVQ Daten konvertieren...".
void BindNewAndCombineCommands(TFormTrailvex& form);
