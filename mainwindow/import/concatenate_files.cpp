#include "mainwindow/import/concatenate_files.h"

#include "model/concatenate_merge.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "platform/dialog_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QString kFirstFile = QStringLiteral("ConcateFile1.kvq");
const QString kSecondFile = QStringLiteral("ConcateFile2.kvq");

// Files read by a raw-data window that reports later.
bool IsDeviceFile(const QString& name) {
  const QString suffix = QFileInfo(name).suffix().toLower();
  return suffix == QLatin1String("dat") || suffix == QLatin1String("daz") || suffix == QLatin1String("hrz");
}

ConcatenateFilesHooks WithDefaults(ConcatenateFilesHooks hooks) {
  if (!hooks.SaveProfile) hooks.SaveProfile = [] { return SaveProfileFile(); };
  if (!hooks.LoadProfile) hooks.LoadProfile = [](const QString& path) { return LoadProfileFile(true, false, path); };
  if (!hooks.MergeTours) hooks.MergeTours = [](int, const QString&) { return 0; };
  if (!hooks.SetViewUpdatesEnabled) hooks.SetViewUpdatesEnabled = [](bool) {};
  if (!hooks.Unzoom) hooks.Unzoom = [] {};
  if (!hooks.RawDataWindowOpen) hooks.RawDataWindowOpen = [] { return false; };
  return hooks;
}

void TellRunWaits(bool concatenate) {
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"), CombineWaitsText(concatenate));
}

}  // namespace

FileConcatenation::FileConcatenation(ConcatenateFilesHooks hooks)
    : installed_(hooks), hooks_(WithDefaults(std::move(hooks))) {}

FileConcatenation::~FileConcatenation() = default;

void FileConcatenation::SetHooks(ConcatenateFilesHooks hooks) {
  installed_ = hooks;
  hooks_ = WithDefaults(std::move(hooks));
}

QString FileConcatenation::TempFolder() const { return folder_ ? folder_->path() : QString(); }

FileConcatenation::Outcome FileConcatenation::Run(const OpenFileFunction& OpenFile, const QString& FileName,
                                                  bool Concatenate, std::int32_t Offset, bool TimeOfDay,
                                                  std::uint8_t Channels) {
  if (busy_) {
    if (waiting_) TellRunWaits(concatenate_);
    return Outcome::NothingDone;
  }
  if (!Options.RecordingLoaded) return Outcome::NothingDone;
  busy_ = true;
  handedOver_ = false;
  lastResult_ = 0;
  fileName_ = FileName;
  concatenate_ = Concatenate;
  offset_ = Offset;
  timeOfDay_ = TimeOfDay;
  channels_ = Channels;
  RememberUsersRecording();
  MainWindow().SetCursor(CursorShape::Hourglass);
  hooks_.SetViewUpdatesEnabled(false);

  folder_ = std::make_unique<QTemporaryDir>();
  if (!folder_->isValid()) return Fail();
  if (!SaveFirstFile()) {
    // Nothing was imported yet: the recording is still the loaded one.
    End();
    RestoreUsersRecording(false);
    return Outcome::Failed;
  }

  // A device reader that ends within OpenFile already finds the state 1.
  const bool device = IsDeviceFile(FileName);
  waitState_ = device ? 1 : 0;
  handedOver_ = true;
  const bool opened = OpenFile ? OpenFile(FileName) : false;
  // A device file loads nothing by itself: its raw-data window answers
  // later, so only a window that is open keeps the run waiting.
  if (!device && !opened) waitState_ = 2;
  if (waitState_ == 1) {
    if (!hooks_.RawDataWindowOpen()) {
      waitState_ = 2;
    } else {
      // The window only lists the tours: until one is picked, the recording
      // is the user's, and saving or closing must see it so.
      waiting_ = true;
      handedOver_ = false;
      RestoreUsersRecording(false);
      return Outcome::Waiting;
    }
  }
  return Continue();
}

bool FileConcatenation::TakeSecondTour() {
  if (!waiting_ || handedOver_) return true;
  // The user may have saved, renamed or changed the recording meanwhile.
  RememberUsersRecording();
  if (!SaveFirstFile()) {
    RestoreUsersRecording(false);
    return false;
  }
  handedOver_ = true;
  return true;
}

void FileConcatenation::SetImportWaitState(int state) {
  waitState_ = state;
  if (!waiting_ || state == 1) return;
  waiting_ = false;
  const Outcome outcome = Continue();
  if (Finished) Finished(outcome);
}

FileConcatenation::Outcome FileConcatenation::Continue() {
  if (waitState_ == 2) return Fail();
  const QDir dir(folder_->path());
  const QString first = dir.filePath(kFirstFile);
  const QString second = dir.filePath(kSecondFile);
  Options.ProfileFileName = second;
  ProfileSaveMode = 0;
  if (!hooks_.SaveProfile()) return Fail();
  if (!hooks_.LoadProfile(first)) return Fail();
  if (concatenate_)
    lastResult_ = ConcatenateProfile(second);
  else if (!fileName_.isEmpty())
    lastResult_ = MergeProfile(second, timeOfDay_, offset_, channels_);
  else
    lastResult_ = hooks_.MergeTours(1, second);
  End();
  // A combined tour exists nowhere else yet: it is a change to be saved.
  RestoreUsersRecording(lastResult_ == 1);
  Options.ProfileFileName = QFileInfo(rememberedName_).fileName();
  MainWindow().UpdateMainCaption();
  hooks_.Unzoom();
  return Outcome::Combined;
}

// The import or a temporary save failed: whatever the import left is
// replaced by the recording saved before, under its own name. A wait that
// ended without a pick left the user's recording untouched.
FileConcatenation::Outcome FileConcatenation::Fail() {
  const bool handedOver = handedOver_;
  if (handedOver && folder_ && folder_->isValid()) {
    const QString first = QDir(folder_->path()).filePath(kFirstFile);
    if (QFileInfo::exists(first)) hooks_.LoadProfile(first);
  }
  End();
  if (handedOver) RestoreUsersRecording(false);
  MainWindow().UpdateMainCaption();
  return Outcome::Failed;
}

void FileConcatenation::End() {
  waitState_ = 0;
  waiting_ = false;
  handedOver_ = false;
  ProfileSaveMode = 1;
  folder_.reset();  // removes the folder with both files
  hooks_.SetViewUpdatesEnabled(true);
  MainWindow().SetCursor(CursorShape::Default);
  busy_ = false;
}

bool FileConcatenation::SaveFirstFile() {
  const QString first = QDir(folder_->path()).filePath(kFirstFile);
  // A file from an earlier save of this run is replaced without a question.
  QFile::remove(first);
  Options.ProfileFileName = first;
  ProfileSaveMode = 0;
  return hooks_.SaveProfile();
}

void FileConcatenation::RememberUsersRecording() {
  rememberedName_ = Options.ProfileFileName;
  rememberedPath_ = Options.ProfilePath;
  rememberedTarget_ = ChosenProfileFile();
  rememberedModified_ = Options.Modified;
}

void FileConcatenation::RestoreUsersRecording(bool combined) {
  Options.ProfileFileName = rememberedName_;
  Options.ProfilePath = rememberedPath_;
  SetChosenProfileFile(rememberedTarget_);
  // The temporary saves and the reload cleared the flag.
  Options.Modified = rememberedModified_ || combined;
  if (Options.Modified) MainWindow().MarkModified();
}

FileConcatenation& Concatenation() {
  static FileConcatenation run;
  return run;
}

void ConcatenateFiles(const OpenFileFunction& OpenFile, const QString& FileName, bool Concatenate, std::int32_t Offset,
                      bool TimeOfDay, std::uint8_t Channels) {
  Concatenation().Run(OpenFile, FileName, Concatenate, Offset, TimeOfDay, Channels);
}

bool ConcatenationBusy() { return Concatenation().Busy(); }

QString CombineWaitsText(bool concatenate) {
  return (concatenate ? QStringLiteral("Die Verkettung") : QStringLiteral("Die Zusammenführung")) +
         QStringLiteral(" wartet auf eine Tour aus dem Rohdatenfenster.\r"
                        "Bitte dort eine Tour wählen oder das Fenster schließen.");
}

bool RefusedWhileCombineWaits() {
  const FileConcatenation& run = Concatenation();
  if (!run.Waiting()) return false;
  TellRunWaits(run.Concatenates());
  return true;
}
