#pragma once
// Reading and writing zip archives (compiled playlists, KMZ files, archive
// imports and exports).

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTemporaryDir;

// Limits for unpacking archives that come from outside. An archive is
// refused before anything is unpacked when its directory already breaks
// one, and while inflating when a member turns out larger than allowed (the
// sizes the directory declares may lie); what was unpacked is then removed.
// Real data stay far below them: the largest recording the program holds
// (55,000 samples) makes a profile file of about 5 MB and a KML document of
// about 6 MB, a record-set export of thousands of tours a few thousand
// members of a few MB each, and a zip archive without its 64-bit extension
// holds at most 65,535 members of at most 4 GB in all.
inline constexpr int kZipMaxMembers = 100000;
// One member unpacked to disk, or read piece by piece.
inline constexpr qint64 kZipMaxMemberBytes = qint64(256) * 1024 * 1024;
// All members of one archive unpacked together.
inline constexpr qint64 kZipMaxTotalBytes = qint64(4) * 1024 * 1024 * 1024;
// One member read whole into memory (a KML or XML document to import).
inline constexpr qint64 kZipMemberReadLimit = qint64(32) * 1024 * 1024;
// A member that unpacks to more than this may expand at most kZipMaxRatio
// times its packed size. The whole archive is held to the same ratio with
// this much to spare: every member may be small and expand a thousand
// times, but together they unpack to at most kZipMaxRatio times the packed
// members plus kZipRatioCheckBytes. The spare bytes are what lets a record
// set or year files padded with zeros pass in any archive: they pack far
// beyond 100:1, but a set of 80,000 tours, or 180 year files of 45,405
// bytes, stay below them. Neither ratio counts the bytes a member's head
// accounts for (ZipHeadVerdict::PackedFrom: a flat picture's rows, judged
// by its header and bounded by its kind's limits instead).
inline constexpr qint64 kZipRatioCheckBytes = qint64(8) * 1024 * 1024;
inline constexpr qint64 kZipMaxRatio = 100;
// The most members packed to packedBytes may unpack to together.
inline constexpr qint64 ZipRatioBudget(qint64 packedBytes) { return kZipMaxRatio * packedBytes + kZipRatioCheckBytes; }
// The longest member name the file systems take (and the zip library hands
// out whole): longer ones are refused, never written under a shortened name.
inline constexpr int kZipMaxNameBytes = 255;

// Why an archive was refused or an unpacking stopped.
enum class ZipProblem {
  None,
  Damaged,         // cannot be read, or a member fails its checksum
  UnsafeName,      // a member would land outside the folder, or is a link
  TooManyMembers,  // more than kZipMaxMembers
  MemberTooLarge,  // one member beyond its limit
  TotalTooLarge,   // all members together beyond kZipMaxTotalBytes
  WriteFailed,     // an unpacked file could not be written
  Cancelled,
  SharedData,    // a member's data overlap another member's (one stream unpacked many times)
  NameTooLong,   // a member name beyond kZipMaxNameBytes
  RatioTooHigh,  // a large member, or all members together, expand beyond kZipMaxRatio
  KindTooLarge,  // the members of one kind together beyond what the kind can hold
  BadMember,     // a member just unpacked failed the kind's check of its content
};
// The German sentence that says why (member: the name concerned, when any,
// for KindTooLarge the kind; limit: the size a member or kind may unpack to,
// -1 for kZipMaxMemberBytes; at: the member at which a limit over several
// members broke, named with it). RatioTooHigh without a member speaks of
// the whole archive; for BadMember, member is the check's own reason.
QString ZipProblemText(ZipProblem problem, const QString& member = QString(), qint64 limit = -1,
                       const QString& at = QString());
// True for the limits an archive may break (sizes, counts, ratios, name
// lengths): reasons that say nothing of the archive being damaged.
bool ZipProblemIsLimit(ZipProblem problem);
// The message of a refused archive: a limit ("Zip-Archiv wird nicht
// entpackt!") never calls the archive corrupt; anything else is "Zip-Archiv
// korrupt!". The reason (when any) follows on the next line.
QString ZipRefusalText(ZipProblem problem, const QString& reason = QString());

// One entry as the archive's directory declares it.
struct ZipEntryInfo {
  QString name;
  qint64 uncompressedSize = 0;
  bool symbolicLink = false;
  qint64 compressedSize = 0;
  QDateTime dateTime;  // as stored (local time)
};

// How much of a member's start ZipLimits::CheckHead sees first, and the
// most it may ask for (NeedBytes) before it must judge. A member judged by
// a scan (ZipHeadVerdict::Scan) is held back until the verdict up to
// kZipHoldBytes, or the HoldBytes its verdict names, and written on beyond
// them while the scan goes on.
inline constexpr int kZipHeadBytes = 64;
inline constexpr int kZipMaxHeadBytes = 4 * 1024 * 1024;
inline constexpr qint64 kZipHoldBytes = qint64(1) * 1024 * 1024;

struct ZipHeadVerdict;
// Judges a member piece by piece as it inflates, holding no more of it than
// a step of its structure takes (a picture's metadata passed over by their
// lengths).
class ZipMemberScan {
 public:
  virtual ~ZipMemberScan() = default;
  // The member's next bytes (ended: it ended, no bytes). The verdict so
  // far: Undecided while more of the member must tell; once decided, a
  // later verdict may still refuse (what follows breaks the structure).
  virtual ZipHeadVerdict Take(const char* data, qint64 size, bool ended) = 0;
};

// The verdict on a member's start: a German reason refuses the archive
// (BadMember), or passes this member alone over unwritten (Skip); MaxBytes
// (when not -1) caps what the member may unpack to, and a member beyond it
// is refused with TooLong. A member that is already compressed may unpack
// to at most PackedRatio (when not -1) times its packed bytes plus
// PackedSpare, or it is refused as a limit with TooPacked. NeedBytes beyond
// the head asks for the verdict again once that much of the member is held
// back (up to kZipMaxHeadBytes); Refusal and Skip hold when the member ends
// before.
// LimitRefusal refuses the archive as a limit (MemberTooLarge: the member
// carries more than its kind may), naming the member and the limit.
// PackedFrom: the bytes at the member's start its head accounts for (a
// picture's rows, image data or metadata, bounded by what its header says):
// no packing ratio counts them, neither the packed cap above nor the
// archive's (kZipMaxRatio for the member, ZipRatioBudget for the archive,
// judged from the directory and while it inflates). It holds as soon as a
// verdict carries it, also an Undecided one.
// Scan (when set) reads every further piece of the member: while its
// verdict is Undecided, nothing else above holds yet. HoldBytes: the most
// of the member's start the scan reads before it decides (0: not known);
// the member is held back unwritten up to them, so that one the scan
// refuses costs no disk.
struct ZipHeadVerdict {
  QString Refusal;
  QString Skip;
  qint64 MaxBytes = -1;
  QString TooLong;
  qint64 PackedRatio = -1;
  qint64 PackedSpare = 0;
  QString TooPacked;
  qint64 NeedBytes = 0;
  QString LimitRefusal;
  qint64 PackedFrom = 0;
  bool Undecided = false;
  std::shared_ptr<ZipMemberScan> Scan;
  qint64 HoldBytes = 0;
};

// What the heads of an archive's members accounted for (their verdicts'
// PackedFrom) when one judgement of it read them, kept for the next
// judgement of the same archive, which then need not inflate them again (a
// picture's head may be megabytes of metadata). A member is known by its
// place, name and sizes and where its packed bytes lie; one that differs in
// any of them is read again. Only for head checks that account alike for a
// member (they may differ in whether they refuse it or pass it over). An
// extraction still holds each member to its limits as it inflates.
class ZipHeadMemo {
 public:
  bool Find(const QString& key, qint64& accounted) const {
    const auto it = accounted_.constFind(key);
    if (it == accounted_.cend()) return false;
    accounted = *it;
    return true;
  }
  void Keep(const QString& key, qint64 accounted) { accounted_.insert(key, accounted); }
  qsizetype Size() const { return accounted_.size(); }

 private:
  QHash<QString, qint64> accounted_;
};

// What one kind of archive may hold, judged from its directory before
// anything is unpacked and again while the members inflate.
struct ZipLimits {
  // The most a member may unpack to, by its name in the archive; unset:
  // kZipMaxMemberBytes for every member.
  std::function<qint64(const QString& name)> MemberLimit;
  // All members together.
  qint64 TotalLimit = kZipMaxTotalBytes;
  // The kind of a member by its name, as the messages name it in the plural
  // ("Profildateien"); unset: no kinds.
  std::function<QString(const QString& name)> KindOf;
  // What the members of each kind may unpack to together, from the whole
  // directory (a record set's size tells how many profiles it can name);
  // a kind it leaves out is held to TotalLimit only.
  std::function<QHash<QString, qint64>(const QList<ZipEntryInfo>& entries)> KindTotals;
  // Reads a member as soon as it is unpacked (path: the file written), so
  // that the first bad one stops the unpacking before the rest costs time
  // and disk: a German reason refuses the archive (BadMember), and what the
  // run unpacked is removed. Unset: no member is read.
  std::function<QString(const QString& name, const QString& path)> CheckMember;
  // Judges a member by its first kZipHeadBytes bytes (all of a shorter one,
  // more when the verdict asks) before any of it is written, so that a
  // member that is not what its name says costs no disk. Unset: no member is
  // judged so.
  std::function<ZipHeadVerdict(const QString& name, const QByteArray& head)> CheckHead;
  // Where the heads read for the limits are noted, and looked up before a
  // head is read; unset: each judgement reads its own.
  std::shared_ptr<ZipHeadMemo> Heads;
};

// The entry names of an archive in stored order; empty when it cannot be read.
QStringList ListZipEntries(const QString& archive);
// The unpacked size of all entries together; 0 when it cannot be read.
qint64 ZipUncompressedTotal(const QString& archive);

// The entries in stored order; ok (when given) is false when the archive
// cannot be opened or its directory is damaged. The walk stops after
// kZipMaxMembers + 1 entries (ok false): more are refused anyway.
QList<ZipEntryInfo> ListZipEntryInfos(const QString& archive, bool* ok = nullptr);

// The verdict on an archive's directory: the first problem met (None when it
// may be unpacked), the member concerned and, for MemberTooLarge, its limit.
struct ZipJudgement {
  ZipProblem Problem = ZipProblem::None;
  QString Member;
  qint64 Limit = -1;
  QString At;  // the member at which a limit over several members broke
  QString Text() const;
};
// Judges every member of the archive against limits: a damaged directory,
// more than kZipMaxMembers members, data that overlap another member's, a
// name that would land outside the folder, a link, a name beyond
// kZipMaxNameBytes, a declared size beyond the member's, its kind's or the
// archive's limit, a large member that expands too far or members that
// together expand beyond ZipRatioBudget of their packed bytes, each beyond
// what its head accounts for (the heads the limits judge are read for it,
// each only until its verdict, when a ratio would break without them, and
// never while a declared size already breaks a member's, kind's or the
// archive's limit).
// entries (when given) gets the entries in stored order.
ZipJudgement JudgeZipArchive(const QString& archive, const ZipLimits& limits = {},
                             QList<ZipEntryInfo>* entries = nullptr);

// Extracts every entry below folder (created when missing). Archives come from
// outside, so no entry may land outside folder: all names are checked before
// anything is written, and entries whose name is absolute, carries a drive
// letter, holds a NUL or a ".." component (after "\" became "/"), as well as symbolic
// link entries, are skipped. Files are always written as plain files, never
// through a link that already lies in the folder. The rest is extracted,
// up to a member that fails its checksum or cannot be written, which ends
// the extraction. An archive beyond the limits above is refused whole: before anything is
// written when its directory shows it, otherwise as soon as the inflated
// bytes do, and then every file and folder this extraction made is removed.
// True only when every entry was extracted; extracted receives the paths of
// the files written, error a description of what went wrong.
// Progress is called before each member is written, with its name and its
// unpacked size; returning false stops the extraction ("Abgebrochen").
using ZipEntryProgress = std::function<bool(const QString& name, qint64 uncompressedSize)>;
// problem (when given) gets the reason the run stopped or failed. An archive
// whose members share their data, or a member whose name is longer than
// kZipMaxNameBytes or that expands beyond kZipMaxRatio, is refused as the
// limits are.
bool ExtractZipSafely(const QString& archive, const QString& folder, QStringList* extracted = nullptr,
                      QString* error = nullptr, const ZipEntryProgress& progress = {}, ZipProblem* problem = nullptr);

// Chooses members by their name in the archive; true extracts the member.
using ZipMemberFilter = std::function<bool(const QString& name)>;
// Extracts only the chosen members, judged as by ExtractZipSafely; the others
// are passed over. A chosen member that unpacks to more than its declared
// size is not written (the caller checked the declared sizes against the
// free space). No filter chooses nothing.
// limits holds the chosen members to what their kind can hold.
bool ExtractZipMembers(const QString& archive, const QString& folder, const ZipMemberFilter& chosen,
                       QStringList* extracted = nullptr, QString* error = nullptr,
                       const ZipEntryProgress& progress = {}, const ZipLimits& limits = {},
                       ZipProblem* problem = nullptr);

// Judges the chosen members as ExtractZipMembers unpacks them, writing
// nothing: the directory, then each member as it inflates (its head's
// verdict and caps, its kind's and the archive's limits). CheckMember,
// which reads a written file, is not called. False with the reason in
// error, worded as the unpacking words it, and its kind in problem.
bool JudgeZipMembers(const QString& archive, const ZipMemberFilter& chosen, const ZipLimits& limits,
                     QString* error = nullptr, ZipProblem* problem = nullptr);

// True when an entry name may be extracted below a folder (see above).
bool IsSafeZipEntryName(const QString& name);

// Reads the member named exactly member (the first of that name) into data.
// Nothing is written to disk. False, with data empty and the reason in error
// (and problem, when given), when the archive cannot be read, the member is
// missing, unpacks to more than maxSize bytes (whatever its header claims)
// or fails its checksum.
bool ReadZipMember(const QString& archive, const QString& member, QByteArray& data, QString* error = nullptr,
                   qint64 maxSize = kZipMemberReadLimit, ZipProblem* problem = nullptr);

// Reads that member piece by piece as it inflates, without holding it:
// sink gets each piece; returning false ends the reading early (the result
// is then true, the checksum unchecked). Refused as ReadZipMember refuses,
// with the member's limit counted over the pieces already handed out.
using ZipChunkSink = std::function<bool(const char* data, qint64 size)>;
bool ReadZipMemberStreamed(const QString& archive, const QString& member, const ZipChunkSink& sink,
                           QString* error = nullptr, qint64 maxSize = kZipMaxMemberBytes,
                           ZipProblem* problem = nullptr);

// Extraction into a folder of its own: a new private temporary folder (below
// parentFolder, or the system's temporary folder when that is empty) that no
// other operation reads or clears, removed with the object. Its name carries
// the process's number, so that a later start can tell the folder of a run
// that was killed from one a running window still uses. Members are
// judged as by ExtractZipSafely; refused ones are listed in Rejected().
class PrivateZipExtraction {
 public:
  explicit PrivateZipExtraction(const QString& parentFolder = QString());
  ~PrivateZipExtraction();
  PrivateZipExtraction(const PrivateZipExtraction&) = delete;
  PrivateZipExtraction& operator=(const PrivateZipExtraction&) = delete;

  // From now on the folder goes off the main thread (folder_removal.h)
  // rather than with the object: what an archive of thousands of members
  // unpacked takes seconds to delete.
  void RemoveInBackground() { background_ = true; }
  // Gives the folder up now (nothing may use it afterwards): removed at
  // once, or handed over when RemoveInBackground was called.
  void GiveUpFolder();

  // False when the folder could not be made.
  bool IsValid() const;
  QString Path() const;
  // True only when every member was extracted.
  bool Extract(const QString& archive, const ZipEntryProgress& progress = {});
  // Only the chosen members (see ExtractZipMembers).
  bool ExtractMembers(const QString& archive, const ZipMemberFilter& chosen, const ZipEntryProgress& progress = {});
  // The limits of the archive's kind for the runs that follow.
  void SetLimits(const ZipLimits& limits) { limits_ = limits; }
  const QStringList& Extracted() const { return extracted_; }
  // Names of the members refused because they would land outside the folder
  // (or are links), as the archive holds them.
  const QStringList& Rejected() const { return rejected_; }
  // Why members were passed over unwritten (a verdict's Skip), in stored
  // order; empty after a run that was refused.
  const QStringList& Skipped() const { return skipped_; }
  const QString& Error() const { return error_; }
  // Why the last run stopped (None after a complete one).
  ZipProblem Problem() const { return problem_; }

 private:
  // Forgets the last run; false (with the error) when there is no folder.
  bool StartExtraction();

  std::unique_ptr<QTemporaryDir> folder_;
  ZipLimits limits_;
  QStringList extracted_;
  QStringList rejected_;
  QStringList skipped_;
  QString error_;
  ZipProblem problem_ = ZipProblem::None;
  bool background_ = false;
};

// The name such a folder starts with, and the template of a new one (for
// QTemporaryDir) that other unpacking folders share, so that the start
// clears them too.
inline constexpr char kPrivateZipFolderPrefix[] = "trailvex-zip-";
QString PrivateZipFolderTemplate(const QString& parentFolder = QString());
// Removes the private extraction folders below parentFolder (the system's
// temporary folder when empty) whose process has ended; the removed folders.
QStringList RemoveAbandonedZipFolders(const QString& parentFolder = QString());

// One member of a new archive: the bytes of file, or data when file is empty.
struct ZipSource {
  QString name;
  QString file;
  QByteArray data;
};

// Writes the members, under their names as given, into a new archive at the
// zlib level (0..9, -1 for zlib's default), replacing an existing archive in
// one step only on success (every byte written and flushed to the disk);
// error gets the file and the reason otherwise. Members carry the
// permissions of an ordinary file (rw-r--r--); when a name has characters
// beyond ASCII, the names are stored as UTF-8 with the flag that says so.
bool CreateZipArchive(const QString& archive, const QList<ZipSource>& members, int level, QString* error = nullptr);
// The same, calling progress with the member's name and the bytes just packed
// (unpacked count); returning false cancels: nothing is written, the old
// archive stays and error reads "... Abgebrochen".
// check (when set) judges the finished archive (its temporary file beside
// the target, complete) before it replaces the target: a German reason
// keeps the old archive, and error gets that reason alone.
using ZipByteProgress = std::function<bool(const QString& name, qint64 bytes)>;
using ZipArchiveCheck = std::function<QString(const QString& finished)>;
bool CreateZipArchiveWithProgress(const QString& archive, const QList<ZipSource>& members, int level,
                                  const ZipByteProgress& progress, QString* error = nullptr,
                                  const ZipArchiveCheck& check = {});

// The archives handed to other programs (KMZ): level 9, every member under a
// bare name (no folder part, nothing IsSafeZipEntryName refuses), each name
// once, ignoring case (systems that ignore case would unpack two as one).
bool PackZipFlat(const QString& archive, const QList<ZipSource>& members, QString* error = nullptr);

// Writes files[i] under entryNames[i] (the bare file name when entryNames is
// empty) into a new archive, replacing an existing one only on success.
bool CreateZip(const QString& archive, const QStringList& files, const QStringList& entryNames);
