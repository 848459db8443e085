#include "mainwindow/import/concatenate_files.h"

#include "model/concatenate_merge.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/profile_file.h"

#include <QDir>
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
  if (busy_ || !Options.RecordingLoaded) return Outcome::NothingDone;
  busy_ = true;
  lastResult_ = 0;
  fileName_ = FileName;
  concatenate_ = Concatenate;
  offset_ = Offset;
  timeOfDay_ = TimeOfDay;
  channels_ = Channels;
  rememberedName_ = Options.ProfileFileName;
  rememberedPath_ = Options.ProfilePath;
  MainWindow().SetCursor(CursorShape::Hourglass);
  hooks_.SetViewUpdatesEnabled(false);

  folder_ = std::make_unique<QTemporaryDir>();
  if (!folder_->isValid()) return Fail();
  Options.ProfileFileName = QDir(folder_->path()).filePath(kFirstFile);
  ProfileSaveMode = 0;
  if (!hooks_.SaveProfile()) {
    // Nothing was imported yet: the recording is still the loaded one.
    End();
    Options.ProfileFileName = rememberedName_;
    Options.ProfilePath = rememberedPath_;
    return Outcome::Failed;
  }

  // A device reader that ends within OpenFile already finds the state 1.
  const bool device = IsDeviceFile(FileName);
  waitState_ = device ? 1 : 0;
  const bool opened = OpenFile ? OpenFile(FileName) : false;
  // A device file loads nothing by itself: its raw-data window answers
  // later, so only a window that is open keeps the run waiting.
  if (!device && !opened) waitState_ = 2;
  if (waitState_ == 1) {
    if (!hooks_.RawDataWindowOpen()) {
      waitState_ = 2;
    } else {
      waiting_ = true;
      return Outcome::Waiting;
    }
  }
  return Continue();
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
  Options.ProfileFileName = QFileInfo(rememberedName_).fileName();
  Options.ProfilePath = rememberedPath_;
  MainWindow().UpdateMainCaption();
  hooks_.Unzoom();
  return Outcome::Combined;
}

// The import or a temporary save failed: whatever the import left is
// replaced by the recording saved before, under its own name.
FileConcatenation::Outcome FileConcatenation::Fail() {
  if (folder_ && folder_->isValid()) {
    const QString first = QDir(folder_->path()).filePath(kFirstFile);
    if (QFileInfo::exists(first)) hooks_.LoadProfile(first);
  }
  End();
  Options.ProfileFileName = rememberedName_;
  Options.ProfilePath = rememberedPath_;
  MainWindow().UpdateMainCaption();
  return Outcome::Failed;
}

void FileConcatenation::End() {
  waitState_ = 0;
  waiting_ = false;
  ProfileSaveMode = 1;
  folder_.reset();  // removes the folder with both files
  hooks_.SetViewUpdatesEnabled(true);
  MainWindow().SetCursor(CursorShape::Default);
  busy_ = false;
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
