#include "model/profile_check.h"

#include "model/options.h"
#include "model/profile_codec.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/track_points.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <utility>

// The records the reader fills, owned by the check between its reads; for
// each read they trade places with the loaded recording, which comes back
// whole with everything the reader touches.
class ProfileFileCheck::SetAside {
 public:
  SetAside()
      : recording_(std::make_unique<TKVQType>()),
        buffer_(std::make_unique<THRMType>()),
        info_(std::make_unique<THRMGenType>()) {}

  // The loaded recording is set aside for the life of one read.
  class Read {
   public:
    explicit Read(SetAside& aside)
        : aside_(aside),
          options_(Options),
          track_(GPSCoordList.Lines()),
          markers_(MarkerCount),
          comments_(std::move(CommentLines)),
          last_(LastSample),
          importLast_(ImportLastSample) {
      aside_.Swap();
      // What the reader counts on finding empty. The sample arrays need no
      // clearing: the reader writes every sample it reads.
      GPSCoordList.Clear();
      MarkerCount = 0;
      CommentLines.clear();
      LastSample = 0;
      ImportLastSample = 0;
    }
    ~Read() {
      aside_.Swap();
      Options = options_;
      GPSCoordList.SetLines(track_);
      MarkerCount = markers_;
      CommentLines = std::move(comments_);
      LastSample = last_;
      ImportLastSample = importLast_;
    }
    Read(const Read&) = delete;
    Read& operator=(const Read&) = delete;

   private:
    SetAside& aside_;
    const TOptions options_;
    const QStringList track_;
    const uint16_t markers_;
    QStringList comments_;
    const int32_t last_;
    const int32_t importLast_;
  };

 private:
  void Swap() {
    // Raw pointers of the globals against the owned scratch records.
    TKVQType* recording = Recording;
    Recording = recording_.release();
    recording_.reset(recording);
    THRMType* buffer = ImportBuffer;
    ImportBuffer = buffer_.release();
    buffer_.reset(buffer);
    THRMGenType* info = RecordingInfo;
    RecordingInfo = info_.release();
    info_.reset(info);
  }

  std::unique_ptr<TKVQType> recording_;
  std::unique_ptr<THRMType> buffer_;
  std::unique_ptr<THRMGenType> info_;
};

ProfileFileCheck::ProfileFileCheck() : aside_(std::make_unique<SetAside>()) {}

ProfileFileCheck::~ProfileFileCheck() = default;

bool ProfileFileCheck::Readable(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly) || file.size() > MaxProfileFileBytes) return false;
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError || bytes.size() != file.size()) return false;
  QByteArray text;
  if (StartsDeflated(bytes)) {
    if (!DecompressStream(bytes, text, MaxProfileTextBytes)) return false;
  } else {
    text = std::move(bytes);
  }
  bytes = QByteArray();
  const SetAside::Read aside(*aside_);
  ProfileLines lines(std::move(text));
  return ReadProfile(lines).status == ProfileReadStatus::Ok;
}

bool IsReadableProfileFile(const QString& fileName) { return ProfileFileCheck().Readable(fileName); }

QString UnreadableProfileMemberText(const QString& name) {
  return QStringLiteral("Die Profildatei '%1' des Archivs ist keine lesbare KVQ-Datei.").arg(name);
}

std::function<QString(const QString& name, const QString& path)> ProfileMemberCheck(ProfileFileCheck& check) {
  return [&check](const QString&, const QString& path) {
    const QString bare = QFileInfo(path).fileName();
    if (!bare.endsWith(QLatin1String(".kvq"), Qt::CaseInsensitive) || check.Readable(path)) return QString();
    return UnreadableProfileMemberText(bare);
  };
}
