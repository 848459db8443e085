#pragma once
// Archives that unpack to far more than they hold ("zip bombs"), written by
// hand and streamed to disk so that neither the test nor its memory grows
// with what they claim: a deflate stream of one chunk repeated (each chunk
// compressed on its own after a full flush, so every copy has the same
// bytes), behind local and central headers written field by field. Several
// central entries may share the one stream, as the overlapping bombs do.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <zlib.h>

#include <cstring>

struct RepeatedDeflate {
  QByteArray first;  // the first chunk compressed
  QByteArray block;  // every further chunk compressed (the same bytes each time)
  QByteArray last;   // the tail compressed and the final block
  qint64 chunks = 0;
  qint64 chunkSize = 0;
  qint64 tailSize = 0;
  qint64 headSize = 0;  // bytes before the first chunk, compressed with it
  quint32 crc = 0;      // of the head, all chunks and the tail inflated

  qint64 inflatedSize() const { return headSize + chunks * chunkSize + tailSize; }
  qint64 compressedSize() const { return first.size() + block.size() * (chunks - 1) + last.size(); }
};

// head, then chunk repeated chunks times, then tail, as a raw deflate
// stream (a file's signature before its repeated body).
inline RepeatedDeflate DeflateRepeatedAfter(const QByteArray& head, const QByteArray& chunk, qint64 chunks,
                                            const QByteArray& tail = QByteArray()) {
  RepeatedDeflate result;
  result.chunks = chunks;
  result.chunkSize = chunk.size();
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  auto pass = [&z](const QByteArray& in, int flush) {
    QByteArray out(int(deflateBound(&z, uLong(in.size())) + 64), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, flush);
    out.resize(out.size() - int(z.avail_out));
    return out;
  };
  result.first = pass(head + chunk, Z_FULL_FLUSH);
  result.block = pass(chunk, Z_FULL_FLUSH);
  result.last = pass(tail, Z_FINISH);
  result.tailSize = tail.size();
  result.headSize = head.size();
  deflateEnd(&z);
  const quint32 one = quint32(crc32(0, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size())));
  quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(head.constData()), uInt(head.size())));
  for (qint64 i = 0; i < chunks; ++i)
    crc = i == 0 && head.isEmpty() ? one : quint32(crc32_combine(crc, one, z_off_t(chunk.size())));
  if (!tail.isEmpty())
    crc = quint32(crc32_combine(crc, crc32(0, reinterpret_cast<const Bytef*>(tail.constData()), uInt(tail.size())),
                                z_off_t(tail.size())));
  result.crc = crc;
  return result;
}

// chunk repeated chunks times, then tail, as a raw deflate stream.
inline RepeatedDeflate DeflateRepeated(const QByteArray& chunk, qint64 chunks, const QByteArray& tail = QByteArray()) {
  return DeflateRepeatedAfter(QByteArray(), chunk, chunks, tail);
}

// One central entry: its name and the unpacked size it declares (-1: the
// stream's true size).
struct BombEntry {
  QByteArray name;
  qint64 declaredSize = -1;
};

namespace zip_bombs_detail {
inline void Put16(QByteArray& out, quint32 value) {
  out.append(char(value & 0xFF));
  out.append(char((value >> 8) & 0xFF));
}
inline void Put32(QByteArray& out, quint32 value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
inline void Put64(QByteArray& out, quint64 value) {
  Put32(out, quint32(value & 0xFFFFFFFFu));
  Put32(out, quint32(value >> 32));
}
}  // namespace zip_bombs_detail

// A member of its own beside the bomb, stored as it is.
struct PlainMember {
  QByteArray name;
  QByteArray data;
};

// Writes the archive: one local header and the stream, then one central
// entry per entry, all pointing at that header. The names must all have the
// length of the first (the reader compares the lengths of the two headers).
// The plain members follow the stream, each with its own headers (the
// stream must then stay below 4 GB packed).
inline bool WriteBombArchive(const QString& path, const RepeatedDeflate& stream, const QList<BombEntry>& entries,
                             const QList<PlainMember>& plain = {}) {
  using namespace zip_bombs_detail;
  QFile file(path);
  if (entries.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const qint64 declaredFirst = entries.first().declaredSize < 0 ? stream.inflatedSize() : entries.first().declaredSize;
  const qint64 packed = stream.compressedSize();
  auto zip64 = [packed](qint64 declared) { return declared >= 0xFFFFFFFFLL || packed >= 0xFFFFFFFFLL; };

  QByteArray local;
  Put32(local, 0x04034b50);
  Put16(local, zip64(declaredFirst) ? 45 : 20);
  Put16(local, 0);  // flags
  Put16(local, 8);  // deflate
  Put16(local, 0);
  Put16(local, 0x21);  // 1 January 1980
  Put32(local, stream.crc);
  Put32(local, zip64(declaredFirst) ? 0xFFFFFFFFu : quint32(packed));
  Put32(local, zip64(declaredFirst) ? 0xFFFFFFFFu : quint32(declaredFirst));
  Put16(local, quint32(entries.first().name.size()));
  Put16(local, zip64(declaredFirst) ? 20 : 0);
  local.append(entries.first().name);
  if (zip64(declaredFirst)) {
    Put16(local, 1);
    Put16(local, 16);
    Put64(local, quint64(declaredFirst));
    Put64(local, quint64(packed));
  }
  bool ok = file.write(local) == local.size() && file.write(stream.first) == stream.first.size();
  for (qint64 i = 1; ok && i < stream.chunks; ++i) ok = file.write(stream.block) == stream.block.size();
  ok = ok && file.write(stream.last) == stream.last.size();

  qint64 directoryStart = local.size() + packed;
  QByteArray plainCentral;
  for (const PlainMember& member : plain) {
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(member.data.constData()), uInt(member.data.size())));
    auto header = [&](QByteArray& out, bool central) {
      Put32(out, central ? 0x02014b50 : 0x04034b50);
      if (central) Put16(out, 0x031E);
      Put16(out, 20);
      Put16(out, 0);
      Put16(out, 0);  // stored
      Put16(out, 0);
      Put16(out, 0x21);
      Put32(out, crc);
      Put32(out, quint32(member.data.size()));
      Put32(out, quint32(member.data.size()));
      Put16(out, quint32(member.name.size()));
      Put16(out, 0);
      if (central) {
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, 0);
        Put32(out, quint32(0100644) << 16);
        Put32(out, quint32(directoryStart));
      }
      out.append(member.name);
    };
    QByteArray own;
    header(own, false);
    header(plainCentral, true);
    own.append(member.data);
    ok = ok && file.write(own) == own.size();
    directoryStart += own.size();
  }
  QByteArray central;
  for (const BombEntry& entry : entries) {
    const qint64 declared = entry.declaredSize < 0 ? stream.inflatedSize() : entry.declaredSize;
    const bool big = zip64(declared);
    Put32(central, 0x02014b50);
    Put16(central, 0x031E);  // made on Unix
    Put16(central, big ? 45 : 20);
    Put16(central, 0);
    Put16(central, 8);
    Put16(central, 0);
    Put16(central, 0x21);
    Put32(central, stream.crc);
    Put32(central, big ? 0xFFFFFFFFu : quint32(packed));
    Put32(central, big ? 0xFFFFFFFFu : quint32(declared));
    Put16(central, quint32(entry.name.size()));
    Put16(central, big ? 20 : 0);
    Put16(central, 0);  // comment
    Put16(central, 0);  // disk
    Put16(central, 0);  // internal attributes
    Put32(central, quint32(0100644) << 16);
    Put32(central, 0);  // the one local header
    central.append(entry.name);
    if (big) {
      Put16(central, 1);
      Put16(central, 16);
      Put64(central, quint64(declared));
      Put64(central, quint64(packed));
    }
  }
  central.append(plainCentral);
  QByteArray end;
  Put32(end, 0x06054b50);
  Put16(end, 0);
  Put16(end, 0);
  // More than the field holds: its largest value, which readers take as
  // "count while reading".
  const qsizetype members = entries.size() + plain.size();
  const quint32 count = members > 0xFFFF ? 0xFFFF : quint32(members);
  Put16(end, count);
  Put16(end, count);
  Put32(end, quint32(central.size()));
  Put32(end, quint32(directoryStart));
  Put16(end, 0);
  ok = ok && file.write(central) == central.size() && file.write(end) == end.size();
  file.close();
  return ok && file.error() == QFileDevice::NoError;
}

// Writes an archive whose members each have a stream of their own, every one
// a copy of stream (no two share bytes, so nothing refuses them as a shared
// stream), then the plain members stored as they are. Small members that
// each expand far: what only a judgement over the whole archive can catch.
inline bool WriteRepeatedMembersArchive(const QString& path, const RepeatedDeflate& stream,
                                        const QList<QByteArray>& names, const QList<PlainMember>& plain = {}) {
  using namespace zip_bombs_detail;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  struct Member {
    QByteArray name;
    quint32 crc;
    quint32 packed;
    quint32 size;
    quint16 method;
    qint64 offset;
  };
  QList<Member> members;
  bool ok = true;
  qint64 at = 0;
  auto local = [&](const Member& member) {
    QByteArray out;
    Put32(out, 0x04034b50);
    Put16(out, 20);
    Put16(out, 0);
    Put16(out, member.method);
    Put16(out, 0);
    Put16(out, 0x21);
    Put32(out, member.crc);
    Put32(out, member.packed);
    Put32(out, member.size);
    Put16(out, quint32(member.name.size()));
    Put16(out, 0);
    out.append(member.name);
    ok = ok && file.write(out) == out.size();
    at += out.size();
  };
  const qint64 packed = stream.compressedSize();
  for (const QByteArray& name : names) {
    const Member member{name, stream.crc, quint32(packed), quint32(stream.inflatedSize()), 8, at};
    members << member;
    local(member);
    ok = ok && file.write(stream.first) == stream.first.size();
    for (qint64 i = 1; ok && i < stream.chunks; ++i) ok = file.write(stream.block) == stream.block.size();
    ok = ok && file.write(stream.last) == stream.last.size();
    at += packed;
  }
  for (const PlainMember& plainMember : plain) {
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(plainMember.data.constData()), uInt(plainMember.data.size())));
    const Member member{
        plainMember.name, crc, quint32(plainMember.data.size()), quint32(plainMember.data.size()), 0, at};
    members << member;
    local(member);
    ok = ok && file.write(plainMember.data) == plainMember.data.size();
    at += plainMember.data.size();
  }
  QByteArray central;
  for (const Member& member : members) {
    Put32(central, 0x02014b50);
    Put16(central, 0x031E);
    Put16(central, 20);
    Put16(central, 0);
    Put16(central, member.method);
    Put16(central, 0);
    Put16(central, 0x21);
    Put32(central, member.crc);
    Put32(central, member.packed);
    Put32(central, member.size);
    Put16(central, quint32(member.name.size()));
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put32(central, quint32(0100644) << 16);
    Put32(central, quint32(member.offset));
    central.append(member.name);
  }
  QByteArray end;
  Put32(end, 0x06054b50);
  Put16(end, 0);
  Put16(end, 0);
  const quint32 count = members.size() > 0xFFFF ? 0xFFFF : quint32(members.size());
  Put16(end, count);
  Put16(end, count);
  Put32(end, quint32(central.size()));
  Put32(end, quint32(at));
  Put16(end, 0);
  ok = ok && file.write(central) == central.size() && file.write(end) == end.size();
  file.close();
  return ok && file.error() == QFileDevice::NoError;
}

// One MiB that deflates about 95:1: a run of bytes that do not pack (from a
// fixed generator, the same every time), then zeros. Below every ratio the
// unpacking allows, and no file of any kind the program reads.
inline QByteArray NinetyFiveToOne() {
  QByteArray chunk(1 << 20, '\0');
  quint32 state = 2463534242u;
  for (int i = 0; i < 8990; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    chunk[i] = char(state & 0xFF);
  }
  return chunk;
}

// The bytes this process has handed to write() so far (Linux: wchar of
// /proc/self/io), files written and removed again alike; -1 where the system
// does not tell.
inline qint64 ProcessIoCount(const QByteArray& key) {
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : io.readAll().split('\n'))
    if (line.startsWith(key + ':')) return line.mid(key.size() + 1).trimmed().toLongLong();
  return -1;
}
inline qint64 WrittenBytes() { return ProcessIoCount("wchar"); }
// The calls of write() this process has made so far (syscw); -1 likewise.
inline qint64 WriteCalls() { return ProcessIoCount("syscw"); }

// Starts the peak count of the resident memory afresh (Linux: writing 5 to
// clear_refs); false where the system does not offer it.
inline bool ResetPeakResident() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// The resident memory of this process now and at its peak, in bytes (0 where
// the system does not tell).
inline qint64 ResidentBytes(bool peak) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QByteArray key = peak ? "VmHWM:" : "VmRSS:";
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
  return 0;
}
