#include "model/fresh_recording.h"

#include "model/main_window_services.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/track_points.h"

#include <utility>
#include <vector>

namespace {

// One set of the records a read fills.
struct Records {
  std::unique_ptr<TKVQType> Recording;
  std::unique_ptr<THRMType> Buffer;
  std::unique_ptr<THRMGenType> Info;
};

// Spare records between reads (some 11 MB a set): a read borrows a set and
// leaves the one it does not keep. One is kept; a read inside a read makes
// its own and lets it go.
std::vector<Records>& Spares() {
  static std::vector<Records> spares;
  return spares;
}
constexpr std::size_t kMaxSpares = 1;

std::size_t gSetsMade = 0;

Records BorrowSpare() {
  std::vector<Records>& spares = Spares();
  if (spares.empty()) {
    ++gSetsMade;
    return {std::make_unique<TKVQType>(), std::make_unique<THRMType>(), std::make_unique<THRMGenType>()};
  }
  Records records = std::move(spares.back());
  spares.pop_back();
  return records;
}

void ReturnSpare(Records records) {
  if (Spares().size() < kMaxSpares) Spares().push_back(std::move(records));
}

// The globals' records out, these in.
Records TradeWithGlobals(Records in) {
  Records out{std::unique_ptr<TKVQType>(Recording), std::unique_ptr<THRMType>(ImportBuffer),
              std::unique_ptr<THRMGenType>(RecordingInfo)};
  Recording = in.Recording.release();
  ImportBuffer = in.Buffer.release();
  RecordingInfo = in.Info.release();
  return out;
}

int gOpen = 0;
// A MakeFree ran while a read was open: the main window hears of it when
// the read takes over.
bool gNoticePending = false;

bool gPathBeforeWaiting = false;
QString gPathBefore;

}  // namespace

// The main window's commands a reader switches as it finishes (no heart
// rate: the heart-rate curve off; no riding time: the distance axis off),
// which a refused read leaves as the loaded recording had them.
const char* const kCheckedByReaders[] = {"Pulskurve1"};
const char* const kEnabledByReaders[] = {"SpeedItem18", "WegZeitachse1"};

struct KeptRecording {
  Records Loaded;
  TOptions Settings;
  QList<bool> Checked;
  QList<bool> Enabled;
  QStringList Track;
  uint16_t Markers = 0;
  QStringList Comments;
  int32_t Last = 0;
  int32_t ImportLast = 0;
};

namespace {

// The loaded recording out, whole; spare records and an empty track,
// markers, comments and counters in its place.
std::unique_ptr<KeptRecording> TakeLoadedAside() {
  AllocateRecordingModel();
  auto kept = std::make_unique<KeptRecording>();
  kept->Settings = Options;
  for (const char* name : kCheckedByReaders) kept->Checked << MainWindow().IsCommandChecked(QLatin1String(name));
  for (const char* name : kEnabledByReaders) kept->Enabled << MainWindow().IsCommandEnabled(QLatin1String(name));
  kept->Track = GPSCoordList.Lines();
  kept->Markers = MarkerCount;
  kept->Comments = std::move(CommentLines);
  kept->Last = LastSample;
  kept->ImportLast = ImportLastSample;
  kept->Loaded = TradeWithGlobals(BorrowSpare());
  GPSCoordList.Clear();
  MarkerCount = 0;
  CommentLines.clear();
  LastSample = 0;
  ImportLastSample = 0;
  return kept;
}

// What MakeFree leaves of the loaded recording a reader still finds: its
// general data (MakeFree empties most of it) and the import buffer's laps.
void LeaveWhatReadersFind(const KeptRecording& kept) {
  *RecordingInfo = *kept.Loaded.Info;
  ImportBuffer->LapAltitude = kept.Loaded.Buffer->LapAltitude;
  ImportBuffer->LapTime = kept.Loaded.Buffer->LapTime;
  ImportBuffer->LapTemperature = kept.Loaded.Buffer->LapTemperature;
}

// The kept recording back in; the records in its place become the spare.
void GiveBackKept(KeptRecording& kept) {
  ReturnSpare(TradeWithGlobals(std::move(kept.Loaded)));
  Options = kept.Settings;
  GPSCoordList.SetLines(kept.Track);
  MarkerCount = kept.Markers;
  CommentLines = std::move(kept.Comments);
  LastSample = kept.Last;
  ImportLastSample = kept.ImportLast;
  for (qsizetype i = 0; i < kept.Checked.size(); ++i) {
    const QString name = QLatin1String(kCheckedByReaders[i]);
    if (MainWindow().IsCommandChecked(name) != kept.Checked[i]) MainWindow().CheckCommand(name, kept.Checked[i]);
  }
  for (qsizetype i = 0; i < kept.Enabled.size(); ++i) {
    const QString name = QLatin1String(kEnabledByReaders[i]);
    if (MainWindow().IsCommandEnabled(name) != kept.Enabled[i]) MainWindow().EnableCommand(name, kept.Enabled[i]);
  }
}

}  // namespace

FreshRecording::FreshRecording() : kept_(TakeLoadedAside()) {
  LeaveWhatReadersFind(*kept_);
  noticeBefore_ = std::exchange(gNoticePending, false);
  ++gOpen;
}

FreshRecording::~FreshRecording() { Restore(); }

void FreshRecording::TakeOver() {
  if (!open_) return;
  open_ = false;
  --gOpen;
  ReturnSpare(std::move(kept_->Loaded));
  kept_.reset();
  const bool notice = std::exchange(gNoticePending, false) || noticeBefore_;
  if (gOpen > 0)
    gNoticePending = notice;  // the read around this one takes it on
  else if (notice)
    TellMainWindowRecordingCleared();
}

void FreshRecording::Restore() {
  if (!open_) return;
  open_ = false;
  --gOpen;
  GiveBackKept(*kept_);
  kept_.reset();
  gNoticePending = noticeBefore_;
}

void FreshRecording::KeepProfilePath(const QString& path) {
  if (kept_) kept_->Settings.ProfilePath = path;
}

// ---- RecordingAside -----------------------------------------------------------

RecordingAside::RecordingAside() : kept_(TakeLoadedAside()) {
  // The first read in between finds what it would have found beside the
  // loaded recording. The samples in its place hold what an earlier read
  // left: no loaded recording, and nothing a save question would offer.
  LeaveWhatReadersFind(*kept_);
  Options.RecordingLoaded = false;
  Options.Modified = false;
}

RecordingAside::~RecordingAside() { GiveBack(); }

void RecordingAside::GiveBack() {
  if (!kept_) return;
  GiveBackKept(*kept_);
  kept_.reset();
}

std::size_t FreshRecordSetsMade() { return gSetsMade; }

bool DeferRecordingClearedNotice() {
  if (gOpen == 0) return false;
  gNoticePending = true;
  return true;
}

void NameImportFile(const QString& file) {
  gPathBefore = Options.ProfilePath;
  gPathBeforeWaiting = true;
  Options.ProfilePath = file;
}

bool TakeImportPathBefore(QString& path) {
  if (!gPathBeforeWaiting) return false;
  gPathBeforeWaiting = false;
  path = std::exchange(gPathBefore, QString());
  return true;
}
