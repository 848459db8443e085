// A picture's structure read as the archives read their picture members:
// PictureMemberVerdict on the member's start as the zip layer holds it back
// (at least kZipHeadBytes, all of a shorter member), then its scan fed the
// rest in the zip layer's reads, and told when the member ends. Byte 0:
// bit 0 the picture is optional (PictureUse::Optional), bits 1..7 the size of
// the odd reads; byte 1 bits 0..6 the size of the even reads (both: 1 to 64
// bytes, or 1 to 64 KB, see Reads). The rest is the member.
//
// Whatever the header says: the verdict is one of undecided, refused, passed
// over or capped, and names the member; an undecided one asks for more than
// it has; a refusal stands; a cap, once set, stays, within what a picture of
// at most kPictureMaxPixels can take. The scan says the same in any reads as
// over the whole member at once, and the member's verdict agrees with it.

#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "platform/picture_head.h"

#include <algorithm>
#include <memory>

namespace {

constexpr const char* kTarget = "picture-scan";

// Far above the most any picture of kPictureMaxPixels may take (a PNG of one
// column of 16-bit RGBA, interlaced, stored: about 7 GB), far below what a
// size that wrapped or stayed at the largest qint64 comes to.
constexpr qint64 kLargestCap = qint64(8) << 30;

// The sizes of the reads: odd and even ones alternate for the first
// kVariedReads, then the rest comes in reads of 64 KB as the zip layer
// reads. (More reads of a few bytes would find no other boundary, at the
// cost of a verdict each.)
constexpr int kVariedReads = 1024;
struct Reads {
  qint64 odd = 0, even = 0;
  static qint64 Coded(int code) {
    code &= 0x7F;
    return code < 64 ? code + 1 : qint64(code - 63) * 1024;
  }
  qint64 Size(int read) const { return read >= kVariedReads ? 64 * 1024 : read % 2 == 0 ? odd : even; }
};

bool SameHead(const PictureHead& a, const PictureHead& b) {
  return a.IsPicture == b.IsPicture && a.Kind == b.Kind && a.DeclaredBytes == b.DeclaredBytes &&
         a.Complete == b.Complete && a.Width == b.Width && a.Height == b.Height && a.MaxBytes == b.MaxBytes &&
         a.MetadataBytes == b.MetadataBytes && a.Broken == b.Broken && a.Limit == b.Limit && a.NeedBytes == b.NeedBytes;
}

QString Shown(const PictureHead& head) {
  return QStringLiteral("kind %1, complete %2, %3 x %4, cap %5, metadata %6, broken \"%7\", limit \"%8\", need %9")
      .arg(int(head.Kind))
      .arg(head.Complete)
      .arg(head.Width)
      .arg(head.Height)
      .arg(head.MaxBytes)
      .arg(head.MetadataBytes)
      .arg(head.Broken, head.Limit)
      .arg(head.NeedBytes);
}

bool Accepted(const ZipHeadVerdict& verdict) { return verdict.PackedRatio >= 0; }

bool Refused(const ZipHeadVerdict& verdict) {
  return !verdict.Undecided && (!verdict.Refusal.isEmpty() || !verdict.LimitRefusal.isEmpty());
}

bool SameVerdict(const ZipHeadVerdict& a, const ZipHeadVerdict& b) {
  return a.Refusal == b.Refusal && a.Skip == b.Skip && a.LimitRefusal == b.LimitRefusal && a.MaxBytes == b.MaxBytes &&
         a.TooLong == b.TooLong && a.PackedRatio == b.PackedRatio && a.PackedSpare == b.PackedSpare &&
         a.PackedFrom == b.PackedFrom && a.TooPacked == b.TooPacked && a.Undecided == b.Undecided;
}

QString Shown(const ZipHeadVerdict& verdict) {
  return QStringLiteral(
             "undecided %1 (need %2), refusal \"%3\", skip \"%4\", limit \"%5\", cap %6, ratio %7 + %8 "
             "from %9")
      .arg(verdict.Undecided)
      .arg(verdict.NeedBytes)
      .arg(verdict.Refusal, verdict.Skip, verdict.LimitRefusal)
      .arg(verdict.MaxBytes)
      .arg(verdict.PackedRatio)
      .arg(verdict.PackedSpare)
      .arg(verdict.PackedFrom);
}

// The member's name (a picture's name as a record set holds it).
const QString& MemberName() {
  static const QString name = QStringLiteral("Bilder/Karte.bmp");
  return name;
}

// What holds of every verdict, given the bytes handed over so far.
void CheckVerdict(const ZipHeadVerdict& verdict, qint64 fed, bool ended) {
  static const QString quoted = QLatin1Char('\'') + MemberName() + QLatin1Char('\'');
  const int outcomes = int(verdict.Undecided) + int(!verdict.Refusal.isEmpty()) + int(!verdict.Skip.isEmpty()) +
                       int(!verdict.LimitRefusal.isEmpty()) + int(Accepted(verdict));
  FUZZ_CHECK(kTarget, outcomes == 1, QStringLiteral("%1 outcomes at once: %2").arg(outcomes).arg(Shown(verdict)));
  for (const QString& text : {verdict.Refusal, verdict.Skip, verdict.LimitRefusal, verdict.TooLong, verdict.TooPacked})
    FUZZ_CHECK(kTarget, text.isEmpty() || text.contains(quoted),
               QStringLiteral("\"%1\" does not name the member").arg(text));
  if (verdict.Undecided) {
    FUZZ_CHECK(kTarget, !ended, QStringLiteral("undecided after the member ended: %1").arg(Shown(verdict)));
    // At most a chunk's length and its checksum beyond what it has.
    FUZZ_CHECK(kTarget, verdict.NeedBytes > fed && verdict.NeedBytes - fed <= (qint64(1) << 31) + 64,
               QStringLiteral("undecided after %1 bytes: %2").arg(fed).arg(Shown(verdict)));
  }
  if (Accepted(verdict)) {
    FUZZ_CHECK(kTarget, verdict.PackedRatio == kPicturePackedRatio && verdict.PackedSpare == kPicturePackedSpare,
               QStringLiteral("a packed cap of its own: %1").arg(Shown(verdict)));
    FUZZ_CHECK(kTarget, verdict.MaxBytes == -1 || (verdict.MaxBytes > 0 && verdict.MaxBytes <= kLargestCap),
               QStringLiteral("a cap no picture has: %1").arg(Shown(verdict)));
    // What the structure accounts for escapes the packing ratios, so it may
    // never reach beyond the picture's own cap.
    FUZZ_CHECK(kTarget,
               verdict.PackedFrom >= 0 &&
                   verdict.PackedFrom <= (verdict.MaxBytes == -1 ? kPictureMetadataBytes : verdict.MaxBytes),
               QStringLiteral("accounted for beyond the cap: %1").arg(Shown(verdict)));
    FUZZ_CHECK(kTarget, !verdict.TooLong.isEmpty() && !verdict.TooPacked.isEmpty(),
               QStringLiteral("a cap without its message"));
  }
}

// The member's verdict as the zip layer reaches it (CopyEntry): the start
// held back until it has kZipHeadBytes, judged, then every read handed to
// the scan, and the end. The reads stop at a refusal or a member passed
// over, as the unpacking stops.
ZipHeadVerdict ThroughTheZipLayer(const QByteArray& member, PictureUse use, const Reads& reads) {
  QByteArray head;
  std::shared_ptr<ZipMemberScan> scan;
  ZipHeadVerdict verdict;
  ZipHeadVerdict cap;  // the first capping verdict
  qint64 fed = 0;
  // Every verdict the zip layer acts on; true when it stops there.
  const auto settle = [&](const ZipHeadVerdict& next, bool ended) {
    CheckVerdict(next, fed, ended);
    if (Refused(verdict))
      FUZZ_CHECK(kTarget, SameVerdict(next, verdict),
                 QStringLiteral("a refusal taken back: %1, then %2").arg(Shown(verdict), Shown(next)));
    if (Accepted(cap)) {
      FUZZ_CHECK(kTarget, next.Skip.isEmpty() && !next.Undecided, QStringLiteral("capped, then %1").arg(Shown(next)));
      if (Accepted(next))
        FUZZ_CHECK(kTarget, next.MaxBytes == cap.MaxBytes,
                   QStringLiteral("the cap moved: %1, then %2").arg(Shown(verdict), Shown(next)));
    } else if (Accepted(next)) {
      cap = next;
    }
    verdict = next;
    return Refused(next) || !next.Skip.isEmpty();
  };
  const auto judge = [&](bool ended) {
    ZipHeadVerdict first = PictureMemberVerdict(MemberName(), head.left(kZipMaxHeadBytes), use);
    FUZZ_CHECK(kTarget, first.Scan || !first.Undecided, QStringLiteral("undecided without a scan to read on"));
    if (first.Scan) {
      scan = first.Scan;
      if (ended && first.Undecided) {
        CheckVerdict(first, fed, false);
        first = scan->Take(nullptr, 0, true);
      }
    } else {
      FUZZ_CHECK(kTarget, !first.Undecided && !Accepted(first),
                 QStringLiteral("a verdict without a scan that does not decide: %1").arg(Shown(first)));
    }
    return settle(first, ended);
  };

  bool stopped = false;
  qint64 at = 0;
  for (int read = 0; at < member.size() && !stopped; ++read) {
    const qint64 n = std::min<qint64>(reads.Size(read), member.size() - at);
    const char* piece = member.constData() + at;
    at += n;
    fed += n;
    if (scan) {
      stopped = settle(scan->Take(piece, n, false), false);
    } else {
      head.append(piece, n);
      if (head.size() >= kZipHeadBytes) stopped = judge(false);
    }
  }
  if (!stopped) {
    if (!scan)
      stopped = judge(true);
    else
      stopped = settle(scan->Take(nullptr, 0, true), true);
  }
  // A refusal stands, whatever more the scan is told.
  if (Refused(verdict) && scan) settle(scan->Take(member.constData(), member.size(), true), true);
  return verdict;
}

}  // namespace

int FuzzPictureScan(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size < 2) return 0;
  const PictureUse use = (data[0] & 1) ? PictureUse::Optional : PictureUse::Required;
  const Reads reads{Reads::Coded(data[0] >> 1), Reads::Coded(data[1])};
  const QByteArray member = FuzzBytes(data + 2, size - 2);

  // The scan over the whole member, and in the reads.
  PictureScan whole;
  whole.Take(member);
  whole.End();
  const PictureHead head = whole.Head();
  PictureScan pieces;
  for (qint64 at = 0, read = 0; at < member.size(); ++read) {
    const qint64 n = std::min<qint64>(reads.Size(read), member.size() - at);
    pieces.Take(member.constData() + at, n);
    at += n;
  }
  pieces.End();
  FUZZ_CHECK(kTarget, SameHead(pieces.Head(), head),
             QStringLiteral("reads of %1 and %2 bytes: %3; the whole member: %4")
                 .arg(reads.odd)
                 .arg(reads.even)
                 .arg(Shown(pieces.Head()), Shown(head)));

  // What its structure tells.
  FUZZ_CHECK(kTarget, head.Broken.isEmpty() || head.Limit.isEmpty(), QStringLiteral("broken and over a limit at once"));
  FUZZ_CHECK(kTarget, head.IsPicture || (!head.Complete && head.Broken.isEmpty() && head.Limit.isEmpty()),
             QStringLiteral("no picture, yet judged: %1").arg(Shown(head)));
  FUZZ_CHECK(kTarget, head.DeclaredBytes == -1 || head.Kind == PictureKind::Bmp,
             QStringLiteral("a declared length outside a BMP: %1").arg(head.DeclaredBytes));
  FUZZ_CHECK(kTarget, head.MetadataBytes >= 0, QStringLiteral("%1 bytes of metadata").arg(head.MetadataBytes));
  if (head.Complete) {
    FUZZ_CHECK(kTarget, head.Width > 0 && head.Height > 0 && qint64(head.Width) * head.Height <= kPictureMaxPixels,
               QStringLiteral("a picture of no size taken: %1").arg(Shown(head)));
    FUZZ_CHECK(kTarget,
               head.Kind == PictureKind::Gif ? head.MaxBytes == -1 : head.MaxBytes > 0 && head.MaxBytes <= kLargestCap,
               QStringLiteral("a cap no picture has: %1").arg(Shown(head)));
  }

  // The member's verdict through the zip layer's reads agrees with the one
  // on the whole member, and with its structure.
  const ZipHeadVerdict read = ThroughTheZipLayer(member, use, reads);
  ZipHeadVerdict once = PictureMemberVerdict(MemberName(), member, use);
  if (once.Scan && once.Undecided) once = once.Scan->Take(nullptr, 0, true);
  CheckVerdict(once, member.size(), true);
  FUZZ_CHECK(kTarget, SameVerdict(read, once),
             QStringLiteral("reads of %1 and %2 bytes: %3; the whole member: %4")
                 .arg(reads.odd)
                 .arg(reads.even)
                 .arg(Shown(read), Shown(once)));
  const bool taken = head.Complete && head.Broken.isEmpty() && head.Limit.isEmpty();
  FUZZ_CHECK(kTarget, Accepted(once) == taken,
             QStringLiteral("verdict %1 on a structure of %2").arg(Shown(once), Shown(head)));
  if (taken)
    FUZZ_CHECK(kTarget, once.MaxBytes == head.MaxBytes && once.PackedFrom == head.AccountedBytes,
               QStringLiteral("verdict %1 on a structure of %2").arg(Shown(once), Shown(head)));
  if (!head.Broken.isEmpty())
    FUZZ_CHECK(kTarget, once.Refusal.contains(head.Broken), QStringLiteral("\"%1\" not named").arg(head.Broken));
  if (!head.Limit.isEmpty())
    FUZZ_CHECK(kTarget, once.LimitRefusal.contains(head.Limit), QStringLiteral("\"%1\" not named").arg(head.Limit));
  return 0;
}
