#include "platform/zip_archive.h"

#include "platform/atomic_file.h"
#include "platform/folder_removal.h"
#include "platform/process_alive.h"
#include "platform/zip_directory.h"
#include "platform/zip_pulse.h"
#include "platform/zip_read_device.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

QString SlashName(const QString& name) {
  QString n = name;
  n.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return n;
}

bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

// Canonical paths resolve links, so a folder reached through a link that
// points elsewhere is not "inside".
bool LiesInside(const QString& canonicalRoot, const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return !canonical.isEmpty() && (canonical == canonicalRoot || canonical.startsWith(canonicalRoot + QLatin1Char('/')));
}

// Appends to an array that may grow to many megabytes piece by piece: its
// room doubles, where the array's own growth would copy it again and again.
void AppendGrowing(QByteArray& bytes, const char* data, qint64 size) {
  if (bytes.capacity() - bytes.size() < size)
    bytes.reserve(std::max<qsizetype>(2 * bytes.capacity(), bytes.size() + size));
  bytes.append(data, size);
}

bool ExpandsTooFar(qint64 unpacked, qint64 packed) {
  return unpacked > kZipRatioCheckBytes && unpacked > kZipMaxRatio * packed;
}

// What became of one member.
struct EntryOutcome {
  qint64 written = 0;       // the bytes it came to
  qint64 counted = 0;       // those of them the ratios count
  QString reason;           // its check's words, when it gave any
  bool skipped = false;     // passed over unwritten
  bool overBudget = false;  // beyond what the archive's ratio left for it
};

// The entry is written under a temporary name beside its target, which it
// replaces only when it is complete and its checksum holds: a failed entry
// leaves the target (perhaps an earlier member of the same name) as it was.
// Without a target (dest empty) it is only judged, and nothing is written.
// limit caps what the member may unpack to, counted while it inflates. The
// bytes beyond what its head accounts for (a verdict's PackedFrom: a
// picture's rows, image data, metadata) are held to the ratios: beyond
// kZipRatioCheckBytes they may not outgrow the packed size (packed)
// kZipMaxRatio times, and they may take no more than ratioLeft of the
// archive's budget (overBudget).
// checkHead (when set) judges the member's start, which is held back until
// then (as much of it as the verdict asks for); a refusal or a member beyond
// the length its head allows ends in BadMember with the reason, one beyond
// the packed ratio its head allows in RatioTooHigh with the reason, and a
// member the verdict passes over is not written at all (skipped, with the
// reason).
using HeadCheck = std::function<ZipHeadVerdict(const QString& name, const QByteArray& head)>;
// held: where the head is held back, kept from member to member so that
// its room is taken once (fresh pages for each member of megabytes cost
// more than inflating them).
// ownFolder: dest lies in a folder of the run's own (written straight, see
// AtomicFileWriter::setStraight).
ZipProblem CopyEntry(QuaZip& zip, const QString& dest, const QString& name, qint64 limit, qint64 ratioLeft,
                     qint64 packed, const HeadCheck& checkHead, EntryOutcome& outcome, QByteArray& held,
                     bool ownFolder) {
  outcome = EntryOutcome();
  qint64& written = outcome.written;
  QString& reason = outcome.reason;
  bool& skipped = outcome.skipped;
  QuaZipFile in(&zip);
  if (!in.open(QIODevice::ReadOnly)) return ZipProblem::Damaged;
  const bool judgeOnly = dest.isEmpty();
  AtomicFileWriter out;
  if (!judgeOnly) {
    // An old link at the target would redirect the write; it goes first.
    if (!ownFolder && QFileInfo(dest).isSymLink() && !QFile::remove(dest)) return ZipProblem::WriteFailed;
    out.setStraight(ownFolder);
    if (!out.open(dest, false)) {
      reason = out.errorString();
      return ZipProblem::WriteFailed;
    }
  }
  ZipProblem problem = ZipProblem::None;
  QByteArray& head = held;
  head.resize(0);
  bool judged = !checkHead;
  // The head is held back until the verdict (a scan's up to kZipHoldBytes).
  bool holding = true;
  std::shared_ptr<ZipMemberScan> scan;
  qint64 wanted = kZipHeadBytes;
  qint64 cap = -1;
  QString tooLong;
  qint64 packedCap = -1;
  QString tooPacked;
  // The bytes at the member's start its head accounts for, as far as read.
  qint64 accounted = 0;
  // Over one of the caps the head's verdict set.
  const auto overCaps = [&] {
    if (cap >= 0 && written > cap) {
      reason = tooLong;
      problem = ZipProblem::BadMember;
    } else if (packedCap >= 0 && written - accounted > packedCap) {
      reason = tooPacked;
      problem = ZipProblem::RatioTooHigh;
    }
    return problem != ZipProblem::None;
  };
  // Over the member's ratio, or what the archive's left for it.
  const auto overRatios = [&] {
    const qint64 beyond = std::max<qint64>(0, written - accounted);
    if (beyond > ratioLeft) {
      outcome.overBudget = true;
      problem = ZipProblem::RatioTooHigh;
    } else if (ExpandsTooFar(beyond, packed)) {
      problem = ZipProblem::RatioTooHigh;
    }
    return problem != ZipProblem::None;
  };
  const auto write = [&](const char* data, qint64 size) {
    if (!judgeOnly && size > 0 && !out.write(data, size)) {
      reason = out.errorString();
      problem = ZipProblem::WriteFailed;
    }
  };
  // A verdict, from the head or a scan: a refusal ends the member at once,
  // the first decided verdict sets the caps and lets the held head go.
  const auto settle = [&](const ZipHeadVerdict& verdict) {
    if (!verdict.Refusal.isEmpty() && !verdict.Undecided) {
      reason = verdict.Refusal;
      problem = ZipProblem::BadMember;
      return;
    }
    if (!verdict.LimitRefusal.isEmpty()) {
      reason = verdict.LimitRefusal;
      problem = ZipProblem::MemberTooLarge;
      return;
    }
    accounted = std::max<qint64>(0, verdict.PackedFrom);
    if (verdict.Undecided) {
      // Held no further than the scan decides within (kZipHoldBytes when
      // it does not tell): the rest is written while the scan reads on,
      // and taken back with the member when it refuses.
      if (holding && head.size() > std::max(kZipHoldBytes, verdict.HoldBytes)) {
        holding = false;
        write(head.constData(), head.size());
        head.resize(0);
      }
      return;
    }
    if (!verdict.Skip.isEmpty()) {
      if (judged) return;
      reason = verdict.Skip;
      skipped = true;
      return;
    }
    cap = verdict.MaxBytes;
    tooLong = verdict.TooLong;
    if (verdict.PackedRatio >= 0) {
      packedCap = verdict.PackedRatio * std::max<qint64>(0, packed) + verdict.PackedSpare;
      tooPacked = verdict.TooPacked;
    }
    if (judged) {
      overCaps();
      return;
    }
    judged = true;
    if (!overCaps() && holding) write(head.constData(), head.size());
    holding = false;
    head.resize(0);
  };
  // ended: the whole member is in the head.
  const auto judge = [&](bool ended) {
    const ZipHeadVerdict verdict = checkHead(name, head.left(kZipMaxHeadBytes));
    if (verdict.Scan) {
      // The scan has read the head and reads the rest as it comes.
      scan = verdict.Scan;
      settle(ended && verdict.Undecided ? scan->Take(nullptr, 0, true) : verdict);
      return;
    }
    if (!ended && verdict.NeedBytes > head.size() && head.size() < kZipMaxHeadBytes) {
      wanted = std::min<qint64>(verdict.NeedBytes, kZipMaxHeadBytes);
      return;
    }
    settle(verdict);
  };
  char buffer[64 * 1024];
  while (problem == ZipProblem::None && !skipped) {
    ZipPulse();
    const qint64 n = in.read(buffer, sizeof buffer);
    if (n < 0) problem = ZipProblem::Damaged;
    if (n <= 0) break;
    written += n;
    if (written > limit) {
      problem = ZipProblem::MemberTooLarge;
      break;
    }
    if (judged) {
      if (scan) settle(scan->Take(buffer, n, false));
      if (problem == ZipProblem::None && !overCaps() && !overRatios()) write(buffer, n);
      continue;
    }
    if (holding)
      AppendGrowing(head, buffer, n);
    else
      write(buffer, n);
    if (scan) {
      settle(scan->Take(buffer, n, false));
    } else if (head.size() >= wanted) {
      judge(false);
    }
    // What the verdict just let go, or what is held for it.
    if (problem == ZipProblem::None && !skipped) overRatios();
  }
  // A member shorter than the head is judged whole; a scan learns the end.
  if (problem == ZipProblem::None && !skipped) {
    if (!judged && !scan)
      judge(true);
    else if (scan)
      settle(scan->Take(nullptr, 0, true));
    // A member its check never decided on is not taken.
    if (problem == ZipProblem::None && !skipped && !judged) {
      reason = QStringLiteral("Der Eintrag '%1' des Archivs ist unvollständig.").arg(name);
      problem = ZipProblem::BadMember;
    }
    if (problem == ZipProblem::None && !skipped) overRatios();
  }
  in.close();  // checks the CRC when the member was read to its end
  if (skipped) {
    out.cancel();
    written = 0;
    return ZipProblem::None;
  }
  if (problem == ZipProblem::None && in.getZipError() != UNZ_OK) problem = ZipProblem::Damaged;
  outcome.counted = std::max<qint64>(0, written - accounted);
  if (problem != ZipProblem::None) {
    out.cancel();
    return problem;
  }
  if (judgeOnly) return ZipProblem::None;
  if (!out.commit()) {
    reason = out.errorString();
    return ZipProblem::WriteFailed;
  }
  return ZipProblem::None;
}

// What the head of a member accounts for (its verdict's PackedFrom), read as
// the unpacking reads it, but only until the verdict is decided; 0 when the
// verdict refuses the member, passes it over or never decides.
qint64 AccountedByHead(QuaZip& zip, const QString& name, const HeadCheck& checkHead) {
  QuaZipFile in(&zip);
  if (!in.open(QIODevice::ReadOnly)) return 0;
  QByteArray head;
  qint64 wanted = kZipHeadBytes;
  std::shared_ptr<ZipMemberScan> scan;
  ZipHeadVerdict verdict;
  verdict.Undecided = true;
  char buffer[64 * 1024];
  for (;;) {
    ZipPulse();
    // No more than the check asks for before its first verdict.
    const qint64 n =
        in.read(buffer, scan ? qint64(sizeof buffer) : std::min<qint64>(sizeof buffer, wanted - head.size()));
    if (n < 0) break;
    const bool ended = n == 0;
    if (scan) {
      verdict = scan->Take(buffer, n, ended);
    } else {
      AppendGrowing(head, buffer, n);
      if (!ended && head.size() < wanted) continue;
      verdict = checkHead(name, head.left(kZipMaxHeadBytes));
      if (verdict.Scan) {
        scan = verdict.Scan;
        if (ended && verdict.Undecided) verdict = scan->Take(nullptr, 0, true);
      } else if (!ended && verdict.NeedBytes > head.size() && head.size() < kZipMaxHeadBytes) {
        wanted = std::min<qint64>(verdict.NeedBytes, kZipMaxHeadBytes);
        continue;
      } else {
        break;
      }
    }
    if (!verdict.Undecided || ended) break;
  }
  in.close();
  const bool taken =
      !verdict.Undecided && verdict.Refusal.isEmpty() && verdict.LimitRefusal.isEmpty() && verdict.Skip.isEmpty();
  return taken ? std::max<qint64>(0, verdict.PackedFrom) : 0;
}

// Makes folder with its missing parents and notes each folder it made, so
// that a refused extraction can take them away again.
bool MakeFolder(const QString& folder, QStringList& made) {
  QStringList missing;
  for (QString path = QDir::cleanPath(folder); !path.isEmpty() && !QFileInfo::exists(path);) {
    missing.prepend(path);
    const QString parent = QFileInfo(path).absolutePath();
    if (parent == path) break;
    path = parent;
  }
  if (!QDir().mkpath(folder)) return false;
  made << missing;
  return true;
}

// Takes away what a refused extraction made: its files, then its folders
// (deepest first, only when empty).
void RemoveUnpacked(QStringList* extracted, const QStringList& written, const QStringList& madeFolders) {
  for (const QString& file : written) QFile::remove(file);
  for (auto folder = madeFolders.crbegin(); folder != madeFolders.crend(); ++folder) QDir().rmdir(*folder);
  if (extracted) extracted->clear();
}

bool IsLimitProblem(ZipProblem problem) {
  return problem == ZipProblem::TooManyMembers || problem == ZipProblem::MemberTooLarge ||
         problem == ZipProblem::TotalTooLarge || problem == ZipProblem::SharedData ||
         problem == ZipProblem::RatioTooHigh || problem == ZipProblem::KindTooLarge || problem == ZipProblem::BadMember;
}

// The directory as the extraction sees it: the library's names (decoded as
// it decodes them) walked as many times as the stored directory has entries,
// with what only the stored directory tells.
struct DirectoryEntries {
  ZipProblem problem = ZipProblem::None;  // Damaged or TooManyMembers
  QString shared;                         // a member whose data overlap another's
  QList<ZipEntryInfo> entries;
  QList<bool> known;        // the library could read the entry
  QList<qint64> nameBytes;  // the stored name's length
  QList<qint64> dataStart;  // where the member's local header begins
};

DirectoryEntries ReadEntries(const QString& archive, QuaZip& zip) {
  DirectoryEntries result;
  const ZipDirectory raw = ReadZipDirectory(archive, kZipMaxMembers, true);
  if (raw.truncated) {
    result.problem = ZipProblem::TooManyMembers;
    return result;
  }
  if (!raw.ok) {
    result.problem = ZipProblem::Damaged;
    return result;
  }
  for (qint64 i = 0; i < raw.entries.size(); ++i) {
    // The library walks on past a 65,535th entry into the end record, which
    // it takes for damage: it is asked for no more than there are.
    if (!(i == 0 ? zip.goToFirstFile() : zip.goToNextFile())) {
      result.problem = ZipProblem::Damaged;
      return result;
    }
    QuaZipFileInfo64 info;
    const bool known = zip.getCurrentFileInfo(&info);
    result.entries << ZipEntryInfo{
        known ? info.name : QString::fromUtf8(raw.entries[i].rawName),
        known ? qint64(info.uncompressedSize) : raw.entries[i].uncompressedSize, known && info.isSymbolicLink(),
        known ? qint64(info.compressedSize) : raw.entries[i].compressedSize, known ? info.dateTime : QDateTime()};
    result.known << known;
    result.nameBytes << raw.entries[i].rawName.size();
    result.dataStart << raw.entries[i].dataStart;
  }
  const qint64 shared = FirstOverlappingZipMember(raw);
  if (shared >= 0) result.shared = result.entries[shared].name;
  return result;
}

qint64 MemberLimitOf(const ZipLimits& limits, const QString& name) {
  return limits.MemberLimit ? std::min(limits.MemberLimit(name), kZipMaxMemberBytes) : kZipMaxMemberBytes;
}

qint64 TotalLimitOf(const ZipLimits& limits) { return std::min(limits.TotalLimit, kZipMaxTotalBytes); }

// The limits over several members: each kind's total and the whole
// archive's ratio, first against the declared sizes, then against the bytes
// that actually come out.
class SharedBudget {
 public:
  SharedBudget(const ZipLimits& limits, const QList<ZipEntryInfo>& entries) : limits_(limits) {
    if (limits.KindTotals) kindTotals_ = limits.KindTotals(entries);
  }

  // Counts a member that will be unpacked: its packed bytes raise the
  // archive's budget.
  void AddPacked(qint64 packed) { packed_ += std::max<qint64>(0, packed); }

  // The first kind whose members' declared sizes together break what it
  // may hold, with the limit and the member at which it broke.
  ZipProblem JudgeKinds(const QList<ZipEntryInfo>& entries, const std::vector<bool>& chosen, QString& member,
                        qint64& limit, QString& at) const {
    QHash<QString, qint64> kinds;
    for (qsizetype i = 0; i < entries.size(); ++i) {
      if (!chosen[size_t(i)]) continue;
      const ZipEntryInfo& entry = entries[i];
      const QString kind = KindOf(entry.name);
      if (kind.isEmpty() || !kindTotals_.contains(kind)) continue;
      qint64& sum = kinds[kind];
      sum += entry.uncompressedSize;
      if (sum > kindTotals_.value(kind)) {
        member = kind;
        limit = kindTotals_.value(kind);
        at = entry.name;
        return ZipProblem::KindTooLarge;
      }
    }
    return ZipProblem::None;
  }

  // The archive's ratio budget for the chosen members.
  qint64 RatioBudget() const { return ZipRatioBudget(packed_); }

  // The first chosen member at which the bytes the ratio counts (counted)
  // break the archive's budget; empty when they stay within it.
  QString FirstOverBudget(const QList<ZipEntryInfo>& entries, const std::vector<bool>& chosen,
                          const std::vector<qint64>& counted) const {
    qint64 total = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
      if (!chosen[size_t(i)]) continue;
      total += counted[size_t(i)];
      if (total > RatioBudget()) return entries[i].name;
    }
    return {};
  }

  // What the member may still unpack to without breaking its kind's total.
  qint64 KindLeft(const QString& name) const {
    const QString kind = KindOf(name);
    if (kind.isEmpty() || !kindTotals_.contains(kind)) return std::numeric_limits<qint64>::max();
    return std::max<qint64>(0, kindTotals_.value(kind) - kindUnpacked_.value(kind));
  }
  // What the members still to come may unpack to beyond what their heads
  // account for without breaking the archive's ratio.
  qint64 RatioLeft() const { return std::max<qint64>(0, ZipRatioBudget(packed_) - unpacked_); }

  qint64 KindTotal(const QString& name) const { return kindTotals_.value(KindOf(name), -1); }
  QString KindOf(const QString& name) const { return limits_.KindOf ? limits_.KindOf(name) : QString(); }

  // A member unpacked to bytes, counted of them by the ratio.
  void AddUnpacked(const QString& name, qint64 bytes, qint64 counted) {
    unpacked_ += counted;
    const QString kind = KindOf(name);
    if (!kind.isEmpty()) kindUnpacked_[kind] += bytes;
  }

 private:
  const ZipLimits& limits_;
  QHash<QString, qint64> kindTotals_;
  QHash<QString, qint64> kindUnpacked_;
  qint64 packed_ = 0;
  qint64 unpacked_ = 0;
};

// The limits over several members and each member's ratio, judged on the
// declared sizes of the chosen members: a kind beyond what it may hold, a
// member that expands too far, all of them beyond the archive's ratio
// budget. The kinds' totals come first, from the directory alone: an
// archive that already breaks one is refused without a head inflated (a
// picture's head may be its metadata, megabytes of it). A ratio counts
// only what a member's head does not account for (a picture's rows judged
// by its header, not by its packing): the heads the limits judge are read,
// each only until its verdict, where a ratio would break without them. The
// first problem, with the member (or kind) concerned, its limit and the
// member at which a limit over several broke.
ZipProblem JudgeDeclaredTotals(QuaZip& zip, const DirectoryEntries& directory, const std::vector<bool>& chosen,
                               const ZipLimits& limits, const SharedBudget& budget, QString& member, qint64& limit,
                               QString& at) {
  const QList<ZipEntryInfo>& entries = directory.entries;
  if (budget.JudgeKinds(entries, chosen, member, limit, at) != ZipProblem::None) return ZipProblem::KindTooLarge;
  std::vector<qint64> counted(size_t(entries.size()), 0);
  std::vector<bool> headRead(size_t(entries.size()), false);
  for (qsizetype i = 0; i < entries.size(); ++i)
    if (chosen[size_t(i)]) counted[size_t(i)] = std::max<qint64>(0, entries[i].uncompressedSize);
  // Takes what the head of member i accounts for off its count; zip stands
  // at the member.
  const auto readHead = [&](qsizetype i) {
    headRead[size_t(i)] = true;
    const ZipEntryInfo& entry = entries[i];
    const QString key = QStringLiteral("%1/%2/%3/%4/")
                            .arg(i)
                            .arg(entry.compressedSize)
                            .arg(entry.uncompressedSize)
                            .arg(directory.dataStart.value(i)) +
                        entry.name;
    qint64 accounted = 0;
    if (!limits.Heads || !limits.Heads->Find(key, accounted)) {
      accounted = AccountedByHead(zip, entry.name, limits.CheckHead);
      if (limits.Heads) limits.Heads->Keep(key, accounted);
    }
    counted[size_t(i)] = std::max<qint64>(0, counted[size_t(i)] - accounted);
  };
  // Visits the chosen members in stored order while visit says go on.
  const auto walk = [&](const std::function<bool(qsizetype)>& visit) {
    for (qsizetype i = 0; i < entries.size(); ++i) {
      if (!(i == 0 ? zip.goToFirstFile() : zip.goToNextFile())) return;
      if (chosen[size_t(i)] && !visit(i)) return;
    }
  };
  qsizetype expanding = -1;
  walk([&](qsizetype i) {
    if (!ExpandsTooFar(counted[size_t(i)], entries[i].compressedSize)) return true;
    if (limits.CheckHead) readHead(i);
    if (!ExpandsTooFar(counted[size_t(i)], entries[i].compressedSize)) return true;
    expanding = i;
    return false;
  });
  if (expanding >= 0) {
    member = entries[expanding].name;
    return ZipProblem::RatioTooHigh;
  }
  qint64 total = 0;
  qint64 unread = 0;  // what the heads not read yet may still take off
  for (qsizetype i = 0; i < entries.size(); ++i) {
    total += counted[size_t(i)];
    if (!headRead[size_t(i)]) unread += counted[size_t(i)];
  }
  if (total > budget.RatioBudget() && limits.CheckHead) {
    // Until the members fit, or could not even if every head left
    // accounted for all of its member.
    walk([&](qsizetype i) {
      if (headRead[size_t(i)] || counted[size_t(i)] == 0) return true;
      total -= counted[size_t(i)];
      unread -= counted[size_t(i)];
      readHead(i);
      total += counted[size_t(i)];
      return total > budget.RatioBudget() && total - unread <= budget.RatioBudget();
    });
  }
  const QString over = budget.FirstOverBudget(entries, chosen, counted);
  if (over.isEmpty()) return ZipProblem::None;
  member.clear();
  limit = -1;
  at = over;
  return ZipProblem::RatioTooHigh;
}

// A long name shown in a message: its start.
QString ShownName(const QString& name) { return name.size() > 60 ? name.left(60) + QStringLiteral("…") : name; }

// The extraction itself; rejected (when given) receives the names refused
// because of where they would land, because they are links or because
// their names are too long, problem the reason the run stopped or failed.
// With judgeOnly nothing is written: folder is not used, and each member is
// inflated and judged as the extraction judges it (CheckMember, which reads
// a written file, is not called). With ownFolder the folder is the run's own
// (a private extraction's, removed whole when it is given up): each file is
// written straight under its name.
bool ExtractInto(const QString& archive, const QString& folder, QStringList* extracted, QStringList* rejected,
                 QString* error, const ZipEntryProgress& progress, const ZipMemberFilter& chosen = {},
                 ZipProblem* problemOut = nullptr, const ZipLimits& limits = {}, QStringList* skipped = nullptr,
                 bool judgeOnly = false, bool ownFolder = false) {
  if (skipped) skipped->clear();
  if (extracted) extracted->clear();
  if (rejected) rejected->clear();
  if (error) error->clear();
  ZipProblem first = ZipProblem::None;
  auto note = [&first](ZipProblem problem) {
    if (first == ZipProblem::None) first = problem;
  };
  auto finish = [&](bool ok) {
    if (problemOut) *problemOut = first;
    return ok;
  };
  if (folder.isEmpty() && !judgeOnly) {
    note(ZipProblem::WriteFailed);
    return finish(Fail(error, QStringLiteral("Kein Zielordner angegeben")));
  }
  QString root;
  QStringList madeFolders;
  // Folders made and found inside the root already: thousands of members of
  // one folder ask the file system once, not once each.
  QSet<QString> foldersInside;
  if (!judgeOnly) {
    root = QDir::cleanPath(QDir(folder).absolutePath());
    if (!MakeFolder(root, madeFolders)) {
      note(ZipProblem::WriteFailed);
      return finish(Fail(error, QStringLiteral("Ordner kann nicht angelegt werden: ") + root));
    }
  }
  const QString canonicalRoot = judgeOnly ? QString() : QFileInfo(root).canonicalFilePath();

  ZipReadDevice archiveFile(archive);
  QuaZip zip(&archiveFile);
  if (!zip.open(QuaZip::mdUnzip)) {
    note(ZipProblem::Damaged);
    RemoveUnpacked(extracted, {}, madeFolders);
    return finish(Fail(error, QStringLiteral("Archiv kann nicht geöffnet werden: ") + archive));
  }
  // The directory's own count first: an archive that claims too many
  // members is not walked at all.
  if (zip.getEntriesCount() > kZipMaxMembers) {
    note(ZipProblem::TooManyMembers);
    RemoveUnpacked(extracted, {}, madeFolders);
    return finish(Fail(error, ZipProblemText(first)));
  }
  const DirectoryEntries directory = ReadEntries(archive, zip);
  if (directory.problem != ZipProblem::None) {
    note(directory.problem);
    zip.close();
    RemoveUnpacked(extracted, {}, madeFolders);
    return finish(Fail(error, ZipProblemText(first)));
  }

  // Every name and declared size is judged before anything is written.
  std::vector<bool> accepted;
  QStringList problems;
  qint64 declaredTotal = 0;
  QString refusedMember;
  QString refusedAt;    // the member at which a shared limit broke
  QString refusedText;  // the reason as a member's check gave it
  qint64 refusedLimit = -1;
  const qint64 totalLimit = TotalLimitOf(limits);
  for (qint64 i = 0; i < directory.entries.size(); ++i) {
    const ZipEntryInfo& info = directory.entries[i];
    const bool known = directory.known[i];
    // Members the caller did not ask for are passed over without a word.
    if (known && chosen && !chosen(info.name)) {
      accepted.push_back(false);
      continue;
    }
    const bool longName = directory.nameBytes[i] > kZipMaxNameBytes;
    const bool ok = known && IsSafeZipEntryName(info.name) && !info.symbolicLink && !longName;
    accepted.push_back(ok);
    if (!ok) {
      problems << (longName ? ZipProblemText(ZipProblem::NameTooLong, info.name)
                            : QStringLiteral("Eintrag übersprungen: ") + info.name);
      if (rejected) *rejected << info.name;
      note(!known ? ZipProblem::Damaged : longName ? ZipProblem::NameTooLong : ZipProblem::UnsafeName);
      continue;
    }
    const qint64 limit = MemberLimitOf(limits, info.name);
    if (info.uncompressedSize > limit || info.uncompressedSize < 0) {
      note(ZipProblem::MemberTooLarge);
      refusedMember = info.name;
      refusedLimit = limit;
      break;
    }
    declaredTotal += info.uncompressedSize;
    if (declaredTotal > totalLimit) {
      note(ZipProblem::TotalTooLarge);
      refusedLimit = totalLimit;
      refusedAt = info.name;
      break;
    }
  }
  // Members that share one stream would unpack it once each: the archive is
  // refused whole, whatever each of them declares.
  if (!directory.shared.isEmpty() && !IsLimitProblem(first)) {
    first = ZipProblem::SharedData;
    refusedMember = directory.shared;
  }
  accepted.resize(size_t(directory.entries.size()), false);
  // The members to unpack together: each within its ratio, each kind within
  // what it can hold, and all of them within the ratio to what they take
  // packed.
  SharedBudget budget(limits, directory.entries);
  for (qsizetype i = 0; i < directory.entries.size(); ++i)
    if (accepted[size_t(i)]) budget.AddPacked(directory.entries[i].compressedSize);
  if (!IsLimitProblem(first)) {
    const ZipProblem shared =
        JudgeDeclaredTotals(zip, directory, accepted, limits, budget, refusedMember, refusedLimit, refusedAt);
    if (shared != ZipProblem::None) first = shared;
  }
  if (IsLimitProblem(first)) {
    zip.close();
    RemoveUnpacked(extracted, {}, madeFolders);
    return finish(Fail(error, ZipProblemText(first, refusedMember, refusedLimit, refusedAt)));
  }

  QStringList written;  // every file this run wrote, for a refusal
  QSet<QString> listed;
  QByteArray held;
  qint64 total = 0;
  for (size_t index = 0; index < accepted.size(); ++index) {
    if (!(index == 0 ? zip.goToFirstFile() : zip.goToNextFile())) {
      problems << QStringLiteral("Archiv ist beschädigt");
      note(ZipProblem::Damaged);
      break;
    }
    if (!accepted[index]) continue;
    ZipPulse();
    // The name as the directory holds it whole (the library's current name
    // would be cut at 255 bytes).
    const ZipEntryInfo& entry = directory.entries[qsizetype(index)];
    const QString& name = entry.name;
    if (progress) {
      if (!progress(name, std::max<qint64>(0, entry.uncompressedSize))) {
        problems << QStringLiteral("Abgebrochen");
        note(ZipProblem::Cancelled);
        break;
      }
    }
    const QString relative = SlashName(name);
    const QString dest = judgeOnly ? QString() : QDir::cleanPath(root + QLatin1Char('/') + relative);
    if (relative.endsWith(QLatin1Char('/'))) {
      if (!judgeOnly && (!MakeFolder(dest, madeFolders) || !LiesInside(canonicalRoot, dest))) {
        problems << QStringLiteral("Ordner nicht angelegt: ") + name;
        note(ZipProblem::WriteFailed);
      }
      continue;
    }
    if (!judgeOnly) {
      const QString parent = QFileInfo(dest).absolutePath();
      if (!foldersInside.contains(parent)) {
        if (!MakeFolder(parent, madeFolders) || !LiesInside(canonicalRoot, parent)) {
          problems << QStringLiteral("Eintrag übersprungen: ") + name;
          if (rejected) *rejected << name;
          note(ZipProblem::UnsafeName);
          continue;
        }
        foldersInside.insert(parent);
      }
    }
    // The member's limit, and what is left of the archive's and its kind's.
    const qint64 memberLimit = MemberLimitOf(limits, name);
    const qint64 limit = std::min({memberLimit, totalLimit - total, budget.KindLeft(name)});
    EntryOutcome outcome;
    const ZipProblem problem = CopyEntry(zip, dest, name, limit, budget.RatioLeft(), entry.compressedSize,
                                         limits.CheckHead, outcome, held, ownFolder);
    const qint64 bytes = outcome.written;
    const QString& reason = outcome.reason;
    if (outcome.skipped) {
      // Not worth unpacking (an empty or stray file): nothing of it is
      // written, and the caller learns why.
      if (skipped) *skipped << reason;
      continue;
    }
    if (problem == ZipProblem::BadMember) {
      // Not what its name says: nothing of it stays.
      note(problem);
      refusedMember = reason;
      break;
    }
    if (problem == ZipProblem::MemberTooLarge && !reason.isEmpty()) {
      // Beyond what its kind may carry, as its own check says.
      note(problem);
      refusedMember = name;
      refusedText = reason;
      break;
    }
    if (outcome.overBudget) {
      // With the members before it, the archive expands too far.
      note(ZipProblem::RatioTooHigh);
      refusedAt = name;
      refusedMember.clear();
      refusedLimit = -1;
      break;
    }
    if (problem == ZipProblem::MemberTooLarge && bytes <= memberLimit) {
      // Over one of the shared limits rather than the member's own.
      refusedAt = name;
      if (bytes > totalLimit - total) {
        note(ZipProblem::TotalTooLarge);
        refusedLimit = totalLimit;
      } else {
        note(ZipProblem::KindTooLarge);
        refusedMember = budget.KindOf(name);
        refusedLimit = budget.KindTotal(name);
      }
      break;
    }
    total += bytes;
    budget.AddUnpacked(name, bytes, outcome.counted);
    if (problem == ZipProblem::MemberTooLarge || problem == ZipProblem::RatioTooHigh) {
      note(problem);
      refusedMember = name;
      refusedLimit = memberLimit;
      // A picture over what its kind packs to says so itself.
      refusedText = reason;
      break;
    }
    if (problem != ZipProblem::None) {
      problems << QStringLiteral("Eintrag nicht entpackt: ") + name +
                      (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')'));
      note(problem);
      // A damaged member or a full disk ends the run: a crafted archive
      // would otherwise inflate member after member to no use.
      break;
    }
    if (judgeOnly) continue;
    // A later member of the same name replaced the file: it is listed once.
    if (!listed.contains(dest)) {
      listed.insert(dest);
      written << dest;
      if (extracted) *extracted << dest;
    }
    if (limits.CheckMember) {
      const QString bad = limits.CheckMember(name, dest);
      if (!bad.isEmpty()) {
        note(ZipProblem::BadMember);
        refusedMember = bad;
        break;
      }
    }
  }
  zip.close();
  if (IsLimitProblem(first)) {
    RemoveUnpacked(extracted, written, madeFolders);
    if (skipped) skipped->clear();
    return finish(Fail(
        error, refusedText.isEmpty() ? ZipProblemText(first, refusedMember, refusedLimit, refusedAt) : refusedText));
  }
  if (!problems.isEmpty()) return finish(Fail(error, problems.join(QLatin1Char('\n'))));
  return finish(true);
}

bool HasNonAsciiCharacters(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() > 0x7F) return true;
  return false;
}

// Writes the bytes of one member; false on any read or write error.
bool WriteMember(QuaZip& zip, const ZipSource& member, int level, const ZipByteProgress& progress, bool& cancelled) {
  QFile in(member.file);
  QBuffer memory;
  QIODevice* source = &in;
  QuaZipNewInfo info(member.name);
  if (member.file.isEmpty()) {
    memory.setData(member.data);
    source = &memory;
  } else {
    info = QuaZipNewInfo(member.name, member.file);
  }
  if (!source->open(QIODevice::ReadOnly)) return false;
  // An ordinary file whoever unpacks it, whatever rights the source had.
  info.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup |
                      QFile::ReadOther);
  QuaZipFile out(&zip);
  if (!out.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, level)) return false;
  bool ok = true;
  char buffer[64 * 1024];
  for (;;) {
    const qint64 n = source->read(buffer, sizeof buffer);
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (out.write(buffer, n) != n) {
      ok = false;
      break;
    }
    if (progress && !progress(member.name, n)) {
      cancelled = true;
      ok = false;
      break;
    }
  }
  out.close();
  return ok && out.getZipError() == ZIP_OK;
}

QString NativePath(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

QStringList ListZipEntries(const QString& archive) {
  // Walked with the stored directory's count: the library's own list stops
  // short of an archive of exactly 65,535 members and cuts long names.
  QStringList names;
  for (const ZipEntryInfo& entry : ListZipEntryInfos(archive)) names << entry.name;
  return names;
}

qint64 ZipUncompressedTotal(const QString& archive) {
  qint64 total = 0;
  for (const ZipEntryInfo& entry : ListZipEntryInfos(archive)) total += std::max<qint64>(0, entry.uncompressedSize);
  return total;
}

bool IsSafeZipEntryName(const QString& name) {
  const QString n = SlashName(name);
  if (n.isEmpty() || n.startsWith(QLatin1Char('/'))) return false;
  // The file system cuts a name at a NUL: the file would land under another
  // name than the one reported.
  if (n.contains(QChar(0))) return false;
  if (n.size() >= 2 && n[1] == QLatin1Char(':') && n[0].isLetter()) return false;
  const QStringList parts = n.split(QLatin1Char('/'));
  for (const QString& part : parts)
    if (part == QLatin1String("..")) return false;
  return true;
}

bool ExtractZipSafely(const QString& archive, const QString& folder, QStringList* extracted, QString* error,
                      const ZipEntryProgress& progress, ZipProblem* problem) {
  return ExtractInto(archive, folder, extracted, nullptr, error, progress, {}, problem);
}

QList<ZipEntryInfo> ListZipEntryInfos(const QString& archive, bool* ok) {
  if (ok) *ok = false;
  ZipReadDevice archiveFile(archive);
  QuaZip zip(&archiveFile);
  if (!zip.open(QuaZip::mdUnzip)) return {};
  DirectoryEntries directory = ReadEntries(archive, zip);
  zip.close();
  if (ok) *ok = directory.problem == ZipProblem::None && !directory.known.contains(false);
  return directory.entries;
}

ZipJudgement JudgeZipArchive(const QString& archive, const ZipLimits& limits, QList<ZipEntryInfo>* entries) {
  ZipJudgement judgement;
  if (entries) entries->clear();
  ZipReadDevice archiveFile(archive);
  QuaZip zip(&archiveFile);
  if (!zip.open(QuaZip::mdUnzip)) {
    judgement.Problem = ZipProblem::Damaged;
    return judgement;
  }
  if (zip.getEntriesCount() > kZipMaxMembers) {
    judgement.Problem = ZipProblem::TooManyMembers;
    return judgement;
  }
  const DirectoryEntries directory = ReadEntries(archive, zip);
  if (entries) *entries = directory.entries;
  if (directory.problem != ZipProblem::None) {
    judgement.Problem = directory.problem;
    return judgement;
  }
  const auto refuse = [&judgement](ZipProblem problem, const QString& member, qint64 limit = -1) {
    judgement.Problem = problem;
    judgement.Member = member;
    judgement.Limit = limit;
    return judgement;
  };
  const qint64 totalLimit = TotalLimitOf(limits);
  qint64 total = 0;
  for (qint64 i = 0; i < directory.entries.size(); ++i) {
    const ZipEntryInfo& entry = directory.entries[i];
    if (!directory.known[i] || entry.uncompressedSize < 0) return refuse(ZipProblem::Damaged, QString());
    if (directory.nameBytes[i] > kZipMaxNameBytes) return refuse(ZipProblem::NameTooLong, entry.name);
    if (!IsSafeZipEntryName(entry.name) || entry.symbolicLink) return refuse(ZipProblem::UnsafeName, entry.name);
    const qint64 limit = MemberLimitOf(limits, entry.name);
    if (entry.uncompressedSize > limit) return refuse(ZipProblem::MemberTooLarge, entry.name, limit);
    total += entry.uncompressedSize;
    if (total > totalLimit) {
      judgement.At = entry.name;
      return refuse(ZipProblem::TotalTooLarge, QString(), totalLimit);
    }
  }
  if (!directory.shared.isEmpty()) return refuse(ZipProblem::SharedData, directory.shared);
  SharedBudget budget(limits, directory.entries);
  for (const ZipEntryInfo& entry : directory.entries) budget.AddPacked(entry.compressedSize);
  QString member;
  qint64 limit = -1;
  QString at;
  const ZipProblem shared = JudgeDeclaredTotals(
      zip, directory, std::vector<bool>(size_t(directory.entries.size()), true), limits, budget, member, limit, at);
  judgement.At = at;
  if (shared != ZipProblem::None) return refuse(shared, member, limit);
  return judgement;
}

QString ZipJudgement::Text() const { return ZipProblemText(Problem, Member, Limit, At); }

bool ExtractZipMembers(const QString& archive, const QString& folder, const ZipMemberFilter& chosen,
                       QStringList* extracted, QString* error, const ZipEntryProgress& progress,
                       const ZipLimits& limits, ZipProblem* problem) {
  // Without a filter nothing is chosen (an empty filter would mean "all").
  const ZipMemberFilter filter = chosen ? chosen : ZipMemberFilter([](const QString&) { return false; });
  return ExtractInto(archive, folder, extracted, nullptr, error, progress, filter, problem, limits);
}

bool JudgeZipMembers(const QString& archive, const ZipMemberFilter& chosen, const ZipLimits& limits, QString* error,
                     ZipProblem* problem) {
  const ZipMemberFilter filter = chosen ? chosen : ZipMemberFilter([](const QString&) { return false; });
  return ExtractInto(archive, QString(), nullptr, nullptr, error, {}, filter, problem, limits, nullptr, true);
}

bool ReadZipMemberStreamed(const QString& archive, const QString& member, const ZipChunkSink& sink, QString* error,
                           qint64 maxSize, ZipProblem* problem) {
  if (error) error->clear();
  if (problem) *problem = ZipProblem::None;
  auto refuse = [&](ZipProblem why, const QString& text) {
    if (problem) *problem = why;
    return Fail(error, text);
  };
  ZipReadDevice archiveFile(archive);
  QuaZip zip(&archiveFile);
  if (!zip.open(QuaZip::mdUnzip))
    return refuse(ZipProblem::Damaged, QStringLiteral("Archiv kann nicht geöffnet werden: ") + NativePath(archive));
  if (member.isEmpty() || !zip.setCurrentFile(member, QuaZip::csSensitive))
    return refuse(ZipProblem::Damaged, QStringLiteral("Eintrag fehlt: ") + member);
  QuaZipFileInfo64 info;
  // A member that declares more than it may unpack to is not inflated at all.
  if (zip.getCurrentFileInfo(&info) && qint64(info.uncompressedSize) > maxSize)
    return refuse(ZipProblem::MemberTooLarge, ZipProblemText(ZipProblem::MemberTooLarge, member, maxSize));
  QuaZipFile in(&zip);
  if (!in.open(QIODevice::ReadOnly))
    return refuse(ZipProblem::Damaged, QStringLiteral("Eintrag nicht lesbar: ") + member);
  // The header's size may lie: the limit holds for what actually comes out.
  bool ok = true;
  bool tooLarge = false;
  bool stopped = false;
  qint64 done = 0;
  char buffer[64 * 1024];
  for (;;) {
    ZipPulse();
    const qint64 n = in.read(buffer, sizeof buffer);
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (done + n > maxSize) {
      tooLarge = true;
      break;
    }
    done += n;
    if (sink && !sink(buffer, n)) {
      stopped = true;
      break;
    }
  }
  in.close();  // checks the CRC when the member was read to its end
  if (tooLarge) return refuse(ZipProblem::MemberTooLarge, ZipProblemText(ZipProblem::MemberTooLarge, member, maxSize));
  if (stopped) return true;
  if (!ok || in.getZipError() != UNZ_OK)
    return refuse(ZipProblem::Damaged, QStringLiteral("Eintrag nicht entpackt: ") + member);
  return true;
}

bool ReadZipMember(const QString& archive, const QString& member, QByteArray& data, QString* error, qint64 maxSize,
                   ZipProblem* problem) {
  data.clear();
  const bool ok = ReadZipMemberStreamed(
      archive, member,
      [&data](const char* piece, qint64 size) {
        AppendGrowing(data, piece, size);
        return true;
      },
      error, maxSize, problem);
  if (!ok) data.clear();
  return ok;
}

bool ZipProblemIsLimit(ZipProblem problem) {
  return problem == ZipProblem::TooManyMembers || problem == ZipProblem::MemberTooLarge ||
         problem == ZipProblem::TotalTooLarge || problem == ZipProblem::RatioTooHigh ||
         problem == ZipProblem::KindTooLarge || problem == ZipProblem::NameTooLong;
}

QString ZipRefusalText(ZipProblem problem, const QString& reason) {
  const QString heading = ZipProblemIsLimit(problem) ? QStringLiteral("Zip-Archiv wird nicht entpackt!")
                                                     : QStringLiteral("Zip-Archiv korrupt!");
  return reason.isEmpty() ? heading : heading + QStringLiteral("\r\n") + reason;
}

QString ZipProblemText(ZipProblem problem, const QString& member, qint64 limit, const QString& at) {
  const auto size = [](qint64 bytes) {
    return bytes >= 1024 * 1024 ? QString::number(bytes / (1024 * 1024)) + QStringLiteral(" MB")
                                : QString::number(bytes) + QStringLiteral(" Bytes");
  };
  const qint64 total = limit < 0 ? kZipMaxTotalBytes : limit;
  if (limit < 0) limit = kZipMaxMemberBytes;
  switch (problem) {
    case ZipProblem::None:
      return {};
    case ZipProblem::Damaged:
      return QStringLiteral("Das Archiv ist beschädigt.");
    case ZipProblem::UnsafeName:
      return member.isEmpty() ? QStringLiteral("Ein Eintrag des Archivs würde außerhalb des Zielordners landen.")
                              : QStringLiteral("Der Eintrag '%1' würde außerhalb des Zielordners landen.").arg(member);
    case ZipProblem::TooManyMembers:
      return QStringLiteral("Das Archiv hat mehr als %1 Einträge.").arg(kZipMaxMembers);
    case ZipProblem::MemberTooLarge:
      return member.isEmpty()
                 ? QStringLiteral("Ein Eintrag des Archivs ist entpackt zu groß (mehr als %1).").arg(size(limit))
                 : QStringLiteral("Der Eintrag '%1' ist entpackt zu groß (mehr als %2).").arg(member, size(limit));
    case ZipProblem::TotalTooLarge:
      if (!at.isEmpty())
        return QStringLiteral("Mit dem Eintrag '%1' ist das Archiv entpackt größer als %2.")
            .arg(ShownName(at), size(total));
      return QStringLiteral("Das Archiv ist entpackt größer als %1.").arg(size(total));
    case ZipProblem::WriteFailed:
      return QStringLiteral("Die entpackten Dateien konnten nicht geschrieben werden.");
    case ZipProblem::Cancelled:
      return QStringLiteral("Abgebrochen");
    case ZipProblem::SharedData:
      return member.isEmpty() ? QStringLiteral("Einträge des Archivs teilen sich ihre Daten.")
                              : QStringLiteral("Der Eintrag '%1' teilt seine Daten mit einem anderen Eintrag.")
                                    .arg(ShownName(member));
    case ZipProblem::NameTooLong:
      return QStringLiteral("Der Name des Eintrags '%1' ist länger als %2 Bytes.")
          .arg(ShownName(member))
          .arg(kZipMaxNameBytes);
    case ZipProblem::RatioTooHigh:
      if (member.isEmpty() && !at.isEmpty())
        return QStringLiteral("Mit dem Eintrag '%1' ist das Archiv zu stark gepackt (entpackt mehr als das %2fache).")
            .arg(ShownName(at))
            .arg(kZipMaxRatio);
      if (member.isEmpty())
        return QStringLiteral("Das Archiv ist zu stark gepackt (entpackt mehr als das %1fache).").arg(kZipMaxRatio);
      return QStringLiteral("Der Eintrag '%1' ist zu stark gepackt (entpackt mehr als das %2fache).")
          .arg(ShownName(member))
          .arg(kZipMaxRatio);
    case ZipProblem::KindTooLarge:
      if (!at.isEmpty())
        return QStringLiteral("Mit dem Eintrag '%1' sind die %2 des Archivs entpackt zu groß (mehr als %3).")
            .arg(ShownName(at), member, size(limit));
      return QStringLiteral("Die %1 des Archivs sind entpackt zu groß (mehr als %2).").arg(member, size(limit));
    case ZipProblem::BadMember:
      return member.isEmpty() ? QStringLiteral("Ein Eintrag des Archivs ist unbrauchbar.") : member;
  }
  return {};
}

QString PrivateZipFolderTemplate(const QString& parentFolder) {
  const QString name =
      QLatin1String(kPrivateZipFolderPrefix) + QString::number(CurrentProcessId()) + QStringLiteral("-XXXXXX");
  return QDir(parentFolder.isEmpty() ? QDir::tempPath() : parentFolder).filePath(name);
}

PrivateZipExtraction::PrivateZipExtraction(const QString& parentFolder)
    : folder_(std::make_unique<QTemporaryDir>(PrivateZipFolderTemplate(parentFolder))) {}

QStringList RemoveAbandonedZipFolders(const QString& parentFolder) {
  static const QRegularExpression pattern(QLatin1String(kPrivateZipFolderPrefix) +
                                          QStringLiteral("([0-9]{1,10})-[A-Za-z0-9]{6}$"));
  QStringList removed;
  const QDir parent(parentFolder.isEmpty() ? QDir::tempPath() : parentFolder);
  const QFileInfoList folders =
      parent.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  for (const QFileInfo& folder : folders) {
    const QRegularExpressionMatch match = pattern.match(folder.fileName());
    if (!match.hasMatch() || match.capturedStart() != 0) continue;
    // A window that is still unpacking keeps its folder.
    if (ProcessIsRunning(match.captured(1).toLongLong())) continue;
    if (QDir(folder.filePath()).removeRecursively()) removed << folder.filePath();
  }
  return removed;
}

PrivateZipExtraction::~PrivateZipExtraction() { GiveUpFolder(); }

void PrivateZipExtraction::GiveUpFolder() {
  if (!folder_) return;
  if (background_ && folder_->isValid()) {
    folder_->setAutoRemove(false);
    RemoveFolderInBackground(folder_->path());
  }
  folder_.reset();
}

bool PrivateZipExtraction::IsValid() const { return folder_ && folder_->isValid(); }

QString PrivateZipExtraction::Path() const { return IsValid() ? folder_->path() : QString(); }

bool PrivateZipExtraction::StartExtraction() {
  extracted_.clear();
  rejected_.clear();
  skipped_.clear();
  error_.clear();
  problem_ = ZipProblem::None;
  if (IsValid()) return true;
  error_ = QStringLiteral("Temporärer Ordner kann nicht angelegt werden");
  problem_ = ZipProblem::WriteFailed;
  return false;
}

bool PrivateZipExtraction::Extract(const QString& archive, const ZipEntryProgress& progress) {
  if (!StartExtraction()) return false;
  return ExtractInto(archive, folder_->path(), &extracted_, &rejected_, &error_, progress, {}, &problem_, limits_,
                     &skipped_, false, true);
}

bool PrivateZipExtraction::ExtractMembers(const QString& archive, const ZipMemberFilter& chosen,
                                          const ZipEntryProgress& progress) {
  if (!StartExtraction()) return false;
  const ZipMemberFilter filter = chosen ? chosen : ZipMemberFilter([](const QString&) { return false; });
  return ExtractInto(archive, folder_->path(), &extracted_, &rejected_, &error_, progress, filter, &problem_, limits_,
                     &skipped_, false, true);
}

bool CreateZipArchive(const QString& archive, const QList<ZipSource>& members, int level, QString* error) {
  return CreateZipArchiveWithProgress(archive, members, level, {}, error);
}

bool CreateZipArchiveWithProgress(const QString& archive, const QList<ZipSource>& members, int level,
                                  const ZipByteProgress& progress, QString* error, const ZipArchiveCheck& check) {
  if (error) error->clear();
  if (archive.isEmpty()) return Fail(error, QStringLiteral("Kein Archiv angegeben"));
  // The archive goes through the atomic-write layer: it replaces the old one
  // only when every byte, the directory at the end included, reached the
  // disk.
  AtomicFileWriter out;
  if (!out.open(archive))
    return Fail(error,
                QStringLiteral("Datei %1 kann nicht erstellt werden: %2").arg(NativePath(archive), out.errorString()));
  QString problem;
  {
    QuaZip zip(out.device());
    zip.setAutoClose(false);
    // The flag is the archive's: names beyond ASCII are stored as UTF-8 and
    // say so (an ASCII name is the same in UTF-8).
    zip.setUtf8Enabled(std::any_of(members.cbegin(), members.cend(),
                                   [](const ZipSource& member) { return HasNonAsciiCharacters(member.name); }));
    if (!zip.open(QuaZip::mdCreate)) problem = QStringLiteral("Archiv nicht angelegt");
    for (const ZipSource& member : members) {
      if (!problem.isEmpty()) break;
      bool cancelled = false;
      if (!WriteMember(zip, member, level, progress, cancelled))
        problem = cancelled ? QStringLiteral("Abgebrochen")
                            : QStringLiteral("Eintrag nicht geschrieben: ") +
                                  (member.file.isEmpty() ? member.name : NativePath(member.file));
    }
    if (zip.isOpen()) zip.close();
    if (problem.isEmpty() && zip.getZipError() != ZIP_OK) problem = QStringLiteral("Archiv nicht abgeschlossen");
  }
  // A write the disk refused names the system's reason.
  if (!problem.isEmpty() && problem != QLatin1String("Abgebrochen") && !out.errorString().isEmpty())
    problem += QStringLiteral(" (") + out.errorString() + QLatin1Char(')');
  // The finished archive is judged before it takes the target's place.
  if (problem.isEmpty() && check) {
    if (!out.flush()) {
      problem = out.errorString();
    } else if (const QString refusal = check(out.temporaryPath()); !refusal.isEmpty()) {
      out.cancel();
      return Fail(error, refusal);
    }
  }
  if (problem.isEmpty() && !out.commit()) problem = out.errorString();
  if (problem.isEmpty()) return true;
  out.cancel();
  return Fail(error, QStringLiteral("Datei %1 kann nicht erstellt werden: %2").arg(NativePath(archive), problem));
}

bool PackZipFlat(const QString& archive, const QList<ZipSource>& members, QString* error) {
  if (error) error->clear();
  QStringList seen;
  for (const ZipSource& member : members) {
    if (!IsSafeZipEntryName(member.name) || member.name.contains(QLatin1Char('/')) ||
        member.name.contains(QLatin1Char('\\')) || member.name == QLatin1String("."))
      return Fail(error, QStringLiteral("Ungültiger Eintrag: ") + member.name);
    // Unpacked on a system that ignores case, two such names would be one file.
    if (seen.contains(member.name, Qt::CaseInsensitive))
      return Fail(error, QStringLiteral("Eintrag doppelt: ") + member.name);
    seen << member.name;
  }
  return CreateZipArchive(archive, members, Z_BEST_COMPRESSION, error);
}

bool CreateZip(const QString& archive, const QStringList& files, const QStringList& entryNames) {
  if (archive.isEmpty() || (!entryNames.isEmpty() && entryNames.size() != files.size())) return false;
  QList<ZipSource> members;
  for (int i = 0; i < files.size(); ++i)
    members << ZipSource{entryNames.isEmpty() ? QFileInfo(files[i]).fileName() : entryNames[i], files[i], QByteArray()};
  return CreateZipArchive(archive, members, Z_DEFAULT_COMPRESSION);
}
