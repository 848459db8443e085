#pragma once
// Concatenation and merge for a file of any kind the program imports: the
// loaded recording and the imported second tour are saved as temporary
// profiles ("ConcateFile1.kvq", "ConcateFile2.kvq") in a private temporary
// folder, the first is loaded again and the second appended or merged. The
// folder is removed afterwards. A failed import puts the recording loaded
// before back under its own name.
//
// Device files (.dat, .daz, .hrz) are read by a raw-data window that ends
// later: the run then waits (ImportWaitState 1) until the reader reports
// through SetImportWaitState. While it waits the recording is the user's
// again, under its own name and with its own modified flag: saving writes the
// user's file, the close asks about it, and whatever would load another
// recording is refused (RefusedWhileCombineWaits). The tour picked in the
// raw-data window is handed over through TakeSecondTour, which saves the
// recording as it is then.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QTemporaryDir;

// Loads a file of any supported kind (an empty name: the user chooses) as
// the current recording; true when the import succeeded. For a device file
// the answer does not count: whether its raw-data window is open decides.
using OpenFileFunction = std::function<bool(const QString& FileName)>;

// What the run needs of the main window and the commands; every entry left
// empty does nothing visible and answers "nothing done".
struct ConcatenateFilesHooks {
  // Saves the loaded recording (default SaveProfileFile).
  std::function<bool()> SaveProfile;
  // Loads a profile file by its full path (default LoadProfileFile).
  std::function<bool(const QString& path)> LoadProfile;
  // Asks for the merge settings and merges the prepared file
  // (TFormTrailvex.MergeTours); default: nothing done, 0.
  std::function<int(int mode, const QString& path)> MergeTours;
  // TFormTrailvex.ViewUpdatesEnabled.
  std::function<void(bool enabled)> SetViewUpdatesEnabled;
  // TFormTrailvex.Unzoom1Click.
  std::function<void()> Unzoom;
  // Whether a raw-data window exists that will end a device import; none
  // (the default) ends the wait at once with failure.
  std::function<bool()> RawDataWindowOpen;
};

class FileConcatenation {
 public:
  enum class Outcome {
    NothingDone,  // no recording loaded, or a run is already going
    Combined,     // the second tour was prepared and handed to the routine
    Failed,       // import or temporary save failed; the old recording is back
    Waiting,      // a device reader still works; ends through SetImportWaitState
  };

  explicit FileConcatenation(ConcatenateFilesHooks hooks = {});
  ~FileConcatenation();

  void SetHooks(ConcatenateFilesHooks hooks);
  // The hooks as they were set, before the defaults filled the gaps.
  const ConcatenateFilesHooks& InstalledHooks() const { return installed_; }

  Outcome Run(const OpenFileFunction& OpenFile, const QString& FileName, bool Concatenate, std::int32_t Offset,
              bool TimeOfDay, std::uint8_t Channels);

  // TFormTrailvex.ImportWaitState: 0 nothing pending, 1 a device import is
  // awaited, 2 it failed. A reader ending sets 0 (tour delivered) or 2; a
  // pending run then goes on.
  int ImportWaitState() const { return waitState_; }
  void SetImportWaitState(int state);

  // True from the start of a run to its end, the wait included.
  bool Busy() const { return busy_; }
  // True while the run waits for the tour of a raw-data window.
  bool Waiting() const { return waiting_; }
  // Whether the waiting run concatenates (else it merges).
  bool Concatenates() const { return concatenate_; }
  // The raw-data window's pick is about to replace the recording: the run
  // keeps the recording as it is now (its name, its modified flag, the
  // changes made while it waited). False when that fails; the pick then
  // stays undone. Outside a wait nothing happens and the answer is true.
  bool TakeSecondTour();
  // The routine's result (1 combined, 0 nothing changed) of the last run.
  int LastResult() const { return lastResult_; }
  // The private folder of the running run; empty otherwise.
  QString TempFolder() const;
  // Called when a run that had to wait has ended.
  std::function<void(Outcome)> Finished;

 private:
  Outcome Continue();
  Outcome Fail();
  void End();
  bool SaveFirstFile();
  void RememberUsersRecording();
  // The user's name, save target and modified flag back on the recording.
  void RestoreUsersRecording(bool combined);

  ConcatenateFilesHooks installed_;
  ConcatenateFilesHooks hooks_;
  std::unique_ptr<QTemporaryDir> folder_;
  int waitState_ = 0;
  bool busy_ = false;
  bool waiting_ = false;
  int lastResult_ = 0;
  QString fileName_;
  bool concatenate_ = true;
  std::int32_t offset_ = 0;
  bool timeOfDay_ = false;
  std::uint8_t channels_ = 0;
  QString rememberedName_;
  QString rememberedPath_;
  // The file the user opened or chose: the reload of the first temporary
  // file and a profile opened as the second tour must not take its place.
  QString rememberedTarget_;
  bool rememberedModified_ = false;
  // The recording in memory is no longer the user's own: a failed run loads
  // the first temporary file back.
  bool handedOver_ = false;
};

// The program's one run.
FileConcatenation& Concatenation();

// TFormTrailvex's entry: ConcatenateFiles through the program's run.
void ConcatenateFiles(const OpenFileFunction& OpenFile, const QString& FileName, bool Concatenate, std::int32_t Offset,
                      bool TimeOfDay, std::uint8_t Channels);
// A concatenation is under way (the load, close and concatenate commands
// then do nothing).
bool ConcatenationBusy();

// While a run waits for its second tour, nothing may load, import, start or
// combine another recording: the user is told so ("Information") and the
// answer is true. False otherwise, without a word.
bool RefusedWhileCombineWaits();
// The text of that message for a concatenation or a merge.
QString CombineWaitsText(bool concatenate);
