// Zip archives through the checks and readers of the program's unpacking:
// the directory's judgement against per-kind limits, the extraction of
// chosen members under those limits, the playlist unpack and the member
// readers, whole and streamed. Byte 0:
//   bits 0..1  0 the playlist unpack (UnpackPlaylistArchive)
//              1 chosen members under limits of bytes 2..5 (ExtractZipMembers)
//              2 every member read whole and streamed (ReadZipMember,
//                ReadZipMemberStreamed) within a limit of bytes 2..3
//   bit 2      the rest is the archive as it is; else the archive is built
//              from it (see BuildArchive)
//   bit 3      built archives are stored, else deflated
// Byte 1 is free for the built archive's patches' count (see BuildArchive).
//
// Whatever the archive: a refused archive leaves nothing, and what is
// unpacked stays within the limits it was unpacked under.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "model/playlist_helpers.h"
#include "platform/zip_archive.h"

namespace {

constexpr const char* kTarget = "zip-unpack";

// Members built from the input, so the fuzzer reaches the checks behind a
// readable directory: each member is [flags][name length][name][data length,
// 2 bytes][data]; its data are repeated 2^(flags & 15) times (up to 1 MB),
// so small inputs unpack to much. What follows the members patches the
// archive: [offset, 2 bytes][byte] xor-ed into it, so declared sizes and
// names may lie.
bool BuildArchive(const QByteArray& input, bool stored, const QString& path) {
  QList<ZipSource> members;
  qsizetype at = 0;
  const auto byteAt = [&input](qsizetype i) { return static_cast<uint8_t>(input.at(i)); };
  while (at + 2 <= input.size() && members.size() < 16) {
    const uint8_t flags = byteAt(at);
    const int nameLength = byteAt(at + 1);
    if (flags == 0xFF || at + 2 + nameLength + 2 > input.size()) break;
    const QString name = QString::fromLatin1(input.mid(at + 2, nameLength));
    at += 2 + nameLength;
    const int dataLength = byteAt(at) | (byteAt(at + 1) << 8);
    at += 2;
    const QByteArray data = input.mid(at, dataLength);
    at += data.size();
    const int times = 1 << std::min(flags & 15, 20);
    QByteArray repeated = data.size() * qsizetype(times) <= (1 << 20) ? data.repeated(times) : data;
    members.append(ZipSource{name, QString(), repeated});
  }
  if (members.isEmpty()) return false;
  QString error;
  if (!CreateZipArchive(path, members, stored ? 0 : 6, &error)) return false;
  if (at < input.size() && byteAt(at) == 0xFF) ++at;
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return false;
  QByteArray archive = file.readAll();
  for (; at + 3 <= input.size(); at += 3) {
    const qsizetype offset = (byteAt(at) | (byteAt(at + 1) << 8)) % archive.size();
    archive[offset] = char(archive.at(offset) ^ input.at(at + 2));
  }
  file.seek(0);
  return file.write(archive) == archive.size();
}

// The files below folder (plain files only) with their sizes.
QHash<QString, qint64> FilesBelow(const QString& folder) {
  QHash<QString, qint64> files;
  QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (walk.hasNext()) {
    const QString path = walk.next();
    files.insert(QDir(folder).relativeFilePath(path), walk.fileInfo().size());
  }
  return files;
}

bool IsLimitProblem(ZipProblem problem) {
  return problem == ZipProblem::TooManyMembers || problem == ZipProblem::MemberTooLarge ||
         problem == ZipProblem::TotalTooLarge || problem == ZipProblem::SharedData ||
         problem == ZipProblem::RatioTooHigh || problem == ZipProblem::KindTooLarge ||
         problem == ZipProblem::NameTooLong;
}

void RunPlaylist(const QString& archive, const QString& folder) {
  QStringList list;
  int done = 0;
  QString reason;
  const ZipJudgement judgement = JudgeZipArchive(archive, PlaylistArchiveLimits());
  const bool ok = UnpackPlaylistArchive(archive, folder, list, done, &reason);
  const QHash<QString, qint64> files = FilesBelow(folder);
  if (!ok) {
    FUZZ_CHECK(kTarget, done == 0 && list.isEmpty(), QStringLiteral("a refused playlist handed out its manifest"));
    FUZZ_CHECK(kTarget, !reason.isEmpty(), QStringLiteral("a playlist was refused without a reason"));
    if (judgement.Problem != ZipProblem::None)
      FUZZ_CHECK(kTarget, files.isEmpty(),
                 QStringLiteral("a playlist its directory refuses (%1) left %2 files").arg(judgement.Text()).arg(files.size()));
    return;
  }
  FUZZ_CHECK(kTarget, judgement.Problem == ZipProblem::None,
             QStringLiteral("a playlist its directory refuses was unpacked: %1").arg(judgement.Text()));
  FUZZ_CHECK(kTarget, done == 1, QStringLiteral("an unpacked playlist did not say so"));
  const ZipLimits limits = PlaylistArchiveLimits();
  for (auto it = files.cbegin(); it != files.cend(); ++it)
    FUZZ_CHECK(kTarget, it.value() <= limits.MemberLimit(it.key()),
               QStringLiteral("\"%1\" unpacked to %2 bytes beyond its limit").arg(it.key()).arg(it.value()));
}

void RunLimits(const QString& archive, const QString& folder, const uint8_t* knobs) {
  // Small limits, so that small archives meet them: per member by its
  // extension, per kind (".kvq" or not), and all together.
  const qint64 profileLimit = 64 * (qint64(knobs[0]) + 1);
  const qint64 otherLimit = 256 * (qint64(knobs[1]) + 1);
  const qint64 kindLimit = 1024 * (qint64(knobs[2]) + 1);
  const qint64 totalLimit = 4096 * (qint64(knobs[3]) + 1);
  const auto isProfile = [](const QString& name) { return name.endsWith(QLatin1String(".kvq"), Qt::CaseInsensitive); };
  ZipLimits limits;
  limits.MemberLimit = [=](const QString& name) { return isProfile(name) ? profileLimit : otherLimit; };
  limits.TotalLimit = totalLimit;
  limits.KindOf = [=](const QString& name) { return isProfile(name) ? QStringLiteral("Profile") : QStringLiteral("Rest"); };
  limits.KindTotals = [=](const QList<ZipEntryInfo>&) {
    return QHash<QString, qint64>{{QStringLiteral("Profile"), kindLimit}};
  };
  // Every member, or those of names of even length.
  const bool some = knobs[0] & 1;
  const ZipMemberFilter chosen = [some](const QString& name) { return !some || name.size() % 2 == 0; };
  const ZipJudgement judgement = JudgeZipArchive(archive, limits);
  QStringList extracted;
  QString error;
  ZipProblem problem = ZipProblem::None;
  const bool ok = ExtractZipMembers(archive, folder, chosen, &extracted, &error, {}, limits, &problem);
  const QHash<QString, qint64> files = FilesBelow(folder);
  if (!ok) {
    FUZZ_CHECK(kTarget, !error.isEmpty(), QStringLiteral("an extraction failed without saying why"));
    if (IsLimitProblem(problem))
      FUZZ_CHECK(kTarget, files.isEmpty(),
                 QStringLiteral("an archive refused over a limit (%1) left %2 files").arg(error).arg(files.size()));
  }
  if (!some && judgement.Problem != ZipProblem::None && judgement.Problem != ZipProblem::UnsafeName &&
      judgement.Problem != ZipProblem::Damaged) {
    FUZZ_CHECK(kTarget, !ok && files.isEmpty(),
               QStringLiteral("an archive its directory refuses (%1) was unpacked").arg(judgement.Text()));
  }
  qint64 total = 0, profiles = 0;
  for (auto it = files.cbegin(); it != files.cend(); ++it) {
    FUZZ_CHECK(kTarget, it.value() <= limits.MemberLimit(it.key()),
               QStringLiteral("\"%1\" unpacked to %2 bytes beyond its limit").arg(it.key()).arg(it.value()));
    total += it.value();
    if (isProfile(it.key())) profiles += it.value();
  }
  FUZZ_CHECK(kTarget, total <= totalLimit, QStringLiteral("%1 bytes unpacked beyond the limit of %2").arg(total).arg(totalLimit));
  FUZZ_CHECK(kTarget, profiles <= kindLimit,
             QStringLiteral("profiles of %1 bytes unpacked beyond their kind's %2").arg(profiles).arg(kindLimit));
}

void RunReaders(const QString& archive, const uint8_t* knobs) {
  const qint64 limit = 1 + (qint64(knobs[0]) | (qint64(knobs[1]) << 8)) * 64;
  const QStringList names = ListZipEntries(archive);
  for (int k = 0; k < std::min<qsizetype>(names.size(), 4); ++k) {
    const QString& name = names.at(k);
    QByteArray whole;
    ZipProblem wholeProblem = ZipProblem::None;
    const bool wholeOk = ReadZipMember(archive, name, whole, nullptr, limit, &wholeProblem);
    FUZZ_CHECK(kTarget, wholeOk || whole.isEmpty(), QStringLiteral("a refused member left data"));
    FUZZ_CHECK(kTarget, whole.size() <= limit, QStringLiteral("a member read to %1 bytes beyond %2").arg(whole.size()).arg(limit));
    QByteArray pieces;
    ZipProblem streamProblem = ZipProblem::None;
    const bool streamOk = ReadZipMemberStreamed(
        archive, name,
        [&pieces](const char* data, qint64 size) {
          pieces.append(data, size);
          return true;
        },
        nullptr, limit, &streamProblem);
    FUZZ_CHECK(kTarget, pieces.size() <= limit,
               QStringLiteral("the streamed reader handed out %1 bytes beyond %2").arg(pieces.size()).arg(limit));
    FUZZ_CHECK(kTarget, streamOk == wholeOk,
               QStringLiteral("member \"%1\" read whole %2, streamed %3")
                   .arg(name, wholeOk ? QStringLiteral("ok") : QStringLiteral("refused"),
                        streamOk ? QStringLiteral("ok") : QStringLiteral("refused")));
    if (wholeOk) FUZZ_CHECK(kTarget, pieces == whole, QStringLiteral("member \"%1\" streamed other bytes").arg(name));
    // A sink that stops early ends the reading without a failure.
    qint64 seen = 0;
    const bool stopped = ReadZipMemberStreamed(
        archive, name,
        [&seen](const char*, qint64 size) {
          seen += size;
          return false;
        },
        nullptr, limit);
    if (wholeOk && !whole.isEmpty())
      FUZZ_CHECK(kTarget, stopped, QStringLiteral("a reading stopped by its sink counts as failed"));
  }
}

}  // namespace

int FuzzZipUnpack(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size < 6) return 0;
  const uint8_t selector = data[0];
  FuzzFolder scratch;
  if (!scratch.IsValid()) return 0;
  const QString archive = scratch.File(QStringLiteral("input.zip"));
  const QByteArray rest = FuzzBytes(data + 6, size - 6);
  if (selector & 4) {
    if (!scratch.Write(QStringLiteral("input.zip"), rest)) return 0;
  } else if (!BuildArchive(rest, selector & 8, archive)) {
    return 0;
  }
  const QString folder = scratch.File(QStringLiteral("out"));
  switch (selector & 3) {
    case 0:
      RunPlaylist(archive, folder);
      break;
    case 1:
      RunLimits(archive, folder, data + 2);
      break;
    default:
      RunReaders(archive, data + 2);
      break;
  }
  return 0;
}
