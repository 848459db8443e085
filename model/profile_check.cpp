/*
 * Decides whether a file from outside is a profile the loader can read by running the real reader
 * on it. The bytes are loaded, inflated when they start like a deflated stream, and parsed while a
 * FreshRecording holds the loaded recording aside; only the status is kept. ProfileMemberCheck
 * wraps the same test as a callback for unpacking archives.
 */
#include "model/profile_check.h"

#include "model/fresh_recording.h"
#include "model/profile_codec.h"
#include "model/read_list.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

ProfileFileCheck::ProfileFileCheck() = default;

ProfileFileCheck::~ProfileFileCheck() = default;

bool ProfileFileCheck::Readable(const QString& fileName) {
  QFile file(fileName);
  // The size is tested before readAll, so an oversized file is turned away without being loaded
  // into memory.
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
  // The loaded recording is set aside only now that a profile is read.
  const FreshRecording aside;
  ProfileLines lines(std::move(text));
  return ReadProfile(lines).status == ProfileReadStatus::Ok;
}

bool IsReadableProfileFile(const QString& fileName) { return ProfileFileCheck().Readable(fileName); }

QString UnreadableProfileMemberText(const QString& name) {
  return QStringLiteral("Die Profildatei '%1' des Archivs ist keine lesbare KVQ-Datei.").arg(name);
}

std::function<QString(const QString& name, const QString& path)> ProfileMemberCheck(ProfileFileCheck& check) {
  // An empty result means the member is accepted; the name is judged from the path's last part.
  return [&check](const QString&, const QString& path) {
    const QString bare = QFileInfo(path).fileName();
    if (!bare.endsWith(QLatin1String(".kvq"), Qt::CaseInsensitive) || check.Readable(path)) return QString();
    return UnreadableProfileMemberText(bare);
  };
}
