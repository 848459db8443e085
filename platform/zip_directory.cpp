/*
 * Finds the end record of a zip archive by searching back from the end of the file, reads the
 * central directory it points to as one block and turns that block into a list of entries.
 * ReadZipDirectory sets ok only after its last check, so an early return can leave entries or
 * directoryStart filled while ok is still false. FirstOverlappingZipMember works on that result
 * alone, without opening the file. It needs a directory read with locate, because otherwise every
 * dataStart and dataEnd is 0 and no overlap can show.
 */
#include "platform/zip_directory.h"

#include <QFile>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint32 kEnd64Signature = 0x06064b50;
constexpr quint32 kLocator64Signature = 0x07064b50;
constexpr quint32 kCentralSignature = 0x02014b50;
constexpr quint32 kLocalSignature = 0x04034b50;
constexpr qint64 kEndSize = 22;
constexpr qint64 kLocatorSize = 20;
constexpr qint64 kEnd64Size = 56;
constexpr qint64 kCentralSize = 46;
constexpr qint64 kLocalSize = 30;

// Zip numbers are stored lowest byte first: the bytes 50 4B give 0x4B50. The uchar casts keep
// bytes from 0x80 up from being sign-extended into the higher bits. There is no range check here,
// so callers make sure that the bytes exist.
quint32 Get16(const QByteArray& bytes, qint64 at) {
  return quint32(uchar(bytes[at])) | quint32(uchar(bytes[at + 1])) << 8;
}
quint32 Get32(const QByteArray& bytes, qint64 at) { return Get16(bytes, at) | Get16(bytes, at + 2) << 16; }
quint64 Get64(const QByteArray& bytes, qint64 at) {
  return quint64(Get32(bytes, at)) | quint64(Get32(bytes, at + 4)) << 32;
}

// The result may be shorter than size, or empty when the position is negative or the file ends
// early. Callers therefore compare the length before they read fields from it.
QByteArray ReadAt(QFile& file, qint64 at, qint64 size) {
  if (at < 0 || size < 0 || !file.seek(at)) return {};
  return file.read(size);
}

// The sizes and offset a zip64 extra field holds for the fields that say
// 0xFFFFFFFF, in the order the format gives them.
void ApplyZip64Extra(const QByteArray& extra, ZipDirectoryEntry& entry, bool bigUncompressed, bool bigCompressed,
                     bool bigOffset) {
  for (qint64 at = 0; at + 4 <= extra.size();) {
    const quint32 id = Get16(extra, at);
    const qint64 size = Get16(extra, at + 2);
    const qint64 body = at + 4;
    // A record that claims more bytes than the extra field has left ends the walk, and the entry
    // keeps its 32-bit values.
    if (body + size > extra.size()) return;
    if (id == 0x0001) {
      qint64 field = body;
      const auto take = [&](qint64& value) {
        // A value the record has no room for leaves the entry's number at 0xFFFFFFFF. Only the
        // values flagged as big are present in the record, so field moves on just for those taken.
        if (field + 8 > body + size) return;
        value = qint64(Get64(extra, field));
        field += 8;
      };
      if (bigUncompressed) take(entry.uncompressedSize);
      if (bigCompressed) take(entry.compressedSize);
      if (bigOffset) take(entry.localHeaderOffset);
      return;
    }
    at = body + size;
  }
}

}  // namespace

ZipDirectory ReadZipDirectory(const QString& archive, qint64 maxEntries, bool locate) {
  ZipDirectory directory;
  QFile file(archive);
  if (!file.open(QIODevice::ReadOnly)) return directory;
  const qint64 fileSize = file.size();
  if (fileSize < kEndSize) return directory;

  // The end record lies in the last 64 KB + 22 bytes (its comment may fill them).
  const qint64 tailStart = std::max<qint64>(0, fileSize - (kEndSize + 0xFFFF));
  const QByteArray tail = ReadAt(file, tailStart, fileSize - tailStart);
  qint64 end = -1;
  // Starting 22 bytes before the end guarantees that all fixed fields of a match lie inside tail.
  // Going backwards picks the match nearest the end of the file.
  for (qint64 at = tail.size() - kEndSize; at >= 0; --at)
    if (Get32(tail, at) == kEndSignature) {
      end = at;
      break;
    }
  if (end < 0) return directory;
  const qint64 endPosition = tailStart + end;
  quint64 count = Get16(tail, end + 10);
  quint64 size = Get32(tail, end + 12);
  quint64 offset = Get32(tail, end + 16);
  bool zip64 = false;
  // A zip64 locator sits directly before the end record and holds the position of the zip64 end
  // record. Unless both signatures match, the 16-bit and 32-bit values read above stay in force.
  if (endPosition >= kLocatorSize) {
    const QByteArray locator = ReadAt(file, endPosition - kLocatorSize, kLocatorSize);
    if (locator.size() == kLocatorSize && Get32(locator, 0) == kLocator64Signature) {
      const QByteArray end64 = ReadAt(file, qint64(Get64(locator, 8)), kEnd64Size);
      if (end64.size() == kEnd64Size && Get32(end64, 0) == kEnd64Signature) {
        zip64 = true;
        count = Get64(end64, 32);
        size = Get64(end64, 40);
        offset = Get64(end64, 48);
      }
    }
  }
  // Limiting both numbers to the file size first keeps the sums below from overflowing and the
  // casts to qint64 exact.
  if (size > quint64(fileSize) || offset > quint64(fileSize)) return directory;
  // Bytes before the archive proper (a self-extracting stub) shift every offset.
  const qint64 directoryEnd = zip64 ? qint64(offset + size) : endPosition;
  // With the end record at 10,500, a stored offset of 9,000 and a size of 500, the bias is 1,000
  // and the directory starts at 10,000. A negative bias means the directory would run past its own
  // end record. In a zip64 archive further records lie between the directory and the end record,
  // so this distance says nothing about a stub and the stored offsets are taken as they are.
  const qint64 bias = zip64 ? 0 : endPosition - qint64(offset + size);
  if (bias < 0) return directory;
  directory.directoryStart = qint64(offset) + bias;

  const QByteArray central = ReadAt(file, directory.directoryStart, directoryEnd - directory.directoryStart);
  if (central.size() != directoryEnd - directory.directoryStart) return directory;
  // The entries are counted while they are read: a count field at its
  // largest value (0xFFFF) only says that more did not fit.
  qint64 at = 0;
  while (at + 4 <= central.size() && Get32(central, at) == kCentralSignature) {
    // Checked only when another entry follows, so an archive with exactly maxEntries members is
    // not truncated. On truncation ok stays false and no member has been located.
    if (directory.entries.size() >= maxEntries) {
      directory.truncated = true;
      return directory;
    }
    if (at + kCentralSize > central.size()) return directory;
    ZipDirectoryEntry entry;
    const quint32 compressed = Get32(central, at + 20);
    const quint32 uncompressed = Get32(central, at + 24);
    const qint64 nameLength = Get16(central, at + 28);
    const qint64 extraLength = Get16(central, at + 30);
    const qint64 commentLength = Get16(central, at + 32);
    const quint32 localOffset = Get32(central, at + 42);
    const qint64 next = at + kCentralSize + nameLength + extraLength + commentLength;
    if (next > central.size()) return directory;
    entry.rawName = central.mid(at + kCentralSize, nameLength);
    entry.compressedSize = compressed;
    entry.uncompressedSize = uncompressed;
    entry.localHeaderOffset = localOffset;
    // The flags come from the raw 32-bit fields, because the extra record overwrites the entry's
    // own values one after another.
    ApplyZip64Extra(central.mid(at + kCentralSize + nameLength, extraLength), entry, uncompressed == 0xFFFFFFFFu,
                    compressed == 0xFFFFFFFFu, localOffset == 0xFFFFFFFFu);
    // Added after the extra field was applied, so that an offset taken from there is shifted as
    // well.
    entry.localHeaderOffset += bias;
    directory.entries << entry;
    at = next;
  }
  // The loop also stops at bytes that do not begin with an entry signature; such a remainder
  // leaves ok false.
  if (at != central.size()) return directory;
  if (!zip64 && count != 0xFFFF && count != quint64(directory.entries.size())) return directory;
  if (zip64 && count != quint64(directory.entries.size())) return directory;

  if (locate) {
    for (ZipDirectoryEntry& entry : directory.entries) {
      const QByteArray local = ReadAt(file, entry.localHeaderOffset, kLocalSize);
      if (local.size() != kLocalSize || Get32(local, 0) != kLocalSignature) return directory;
      entry.dataStart = entry.localHeaderOffset;
      // The name and extra lengths come from the local header, since they may differ from those in
      // the directory. A header at 1,000 with an 8-byte name, 20 extra bytes and 500 compressed
      // bytes ends at 1,558.
      entry.dataEnd = entry.localHeaderOffset + kLocalSize + Get16(local, 26) + Get16(local, 28) + entry.compressedSize;
    }
  }
  directory.ok = true;
  return directory;
}

qint64 FirstOverlappingZipMember(const ZipDirectory& directory, qint64* other) {
  if (other) *other = -1;
  const QList<ZipDirectoryEntry>& entries = directory.entries;
  std::vector<qint64> order(size_t(entries.size()));
  std::iota(order.begin(), order.end(), qint64(0));
  // Sorting indices leaves the directory's order untouched. The stable sort keeps members with the
  // same start in directory order, so the later of two such members is reported and the earlier
  // one goes to other.
  std::stable_sort(order.begin(), order.end(),
                   [&entries](qint64 a, qint64 b) { return entries[a].dataStart < entries[b].dataStart; });
  qint64 reach = -1;  // the member whose data reach furthest so far
  for (const qint64 index : order) {
    const ZipDirectoryEntry& entry = entries[index];
    // Members that merely touch do not overlap: data ending at 100 and a member starting at 100
    // pass.
    if (reach >= 0 && entry.dataStart < entries[reach].dataEnd) {
      if (other) *other = reach;
      return index;
    }
    if (entry.dataEnd > directory.directoryStart) return index;
    if (reach < 0 || entry.dataEnd > entries[reach].dataEnd) reach = index;
  }
  return -1;
}
