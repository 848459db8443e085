// Windows-1252 (cp1252.h) and the binary field codec (binary_codec.h) with the
// whole input as data: decoding and encoding must be lossless where the
// headers promise it, and reads and writes must stay inside the array.

#include <QDate>
#include <QTime>
#include <cstring>

#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "platform/binary_codec.h"
#include "platform/cp1252.h"

namespace {

constexpr const char* kTarget = "codec";

void CheckCp1252Bytes(const QByteArray& bytes) {
  const QString text = Cp1252ToUnicode(bytes);
  FUZZ_CHECK(kTarget, text.size() == bytes.size(),
             QStringLiteral("%1 bytes decoded to %2 characters").arg(bytes.size()).arg(text.size()));
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    FUZZ_CHECK(kTarget, text.at(i) == Cp1252ToUnicode(bytes.at(i)),
               QStringLiteral("byte %1 decodes differently alone and in the text").arg(i));
    FUZZ_CHECK(kTarget, IsCp1252Encodable(text.at(i)),
               QStringLiteral("the character of byte 0x%1 counts as not encodable")
                   .arg(uchar(bytes.at(i)), 2, 16, QLatin1Char('0')));
  }
  FUZZ_CHECK(kTarget, UnicodeToCp1252(text) == bytes, QStringLiteral("bytes do not survive decoding and encoding"));
}

// The input read as UTF-16: one byte per character, a surrogate pair counting
// as one character; what has no byte becomes '?'.
void CheckCp1252Characters(const QByteArray& bytes) {
  QString text;
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
    text.append(QChar(char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8))));
  const QByteArray encoded = UnicodeToCp1252(text);
  qsizetype k = 0;
  for (qsizetype i = 0; i < text.size(); ++i, ++k) {
    FUZZ_CHECK(kTarget, k < encoded.size(),
               QStringLiteral("%1 characters encoded to only %2 bytes").arg(text.size()).arg(encoded.size()));
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      ++i;
      FUZZ_CHECK(kTarget, encoded.at(k) == '?',
                 QStringLiteral("a character outside the basic plane did not become '?'"));
    } else if (IsCp1252Encodable(c)) {
      FUZZ_CHECK(
          kTarget, Cp1252ToUnicode(encoded.at(k)) == c,
          QStringLiteral("U+%1 does not survive encoding and decoding").arg(c.unicode(), 4, 16, QLatin1Char('0')));
    } else {
      FUZZ_CHECK(kTarget, encoded.at(k) == '?',
                 QStringLiteral("U+%1 has no byte but did not become '?'").arg(c.unicode(), 4, 16, QLatin1Char('0')));
    }
  }
  FUZZ_CHECK(kTarget, k == encoded.size(),
             QStringLiteral("%1 characters encoded to %2 bytes").arg(k).arg(encoded.size()));
}

bool Fits(const QByteArray& data, int offset, int size) {
  return offset >= 0 && qsizetype(offset) + size <= data.size();
}

// The little-endian value at offset, assembled byte by byte.
uint64_t Assembled(const QByteArray& data, int offset, int size) {
  uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | uchar(data[offset + i]);
  return value;
}

// One fixed-size field type: a read inside gives the bytes, a read outside 0;
// writing back what was read changes nothing; another value written reads back
// and touches only the field; a write outside fails and changes nothing.
template <typename T, typename Read, typename Write>
void CheckField(const QByteArray& data, int offset, const char* name, Read read, Write write) {
  const int size = int(sizeof(T));
  const T value = read(data, offset);
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof(T));
  // Made only for a failure: the checks run some 200 times an input.
  auto where = [&] {
    return QStringLiteral("%1 at %2 of %3 bytes").arg(QLatin1String(name)).arg(offset).arg(data.size());
  };
  QByteArray copy = data;
  if (!Fits(data, offset, size)) {
    FUZZ_CHECK(kTarget, bits == 0, where() + QStringLiteral(": read outside gave a value"));
    FUZZ_CHECK(kTarget, !write(copy, offset, T{}) && copy == data,
               where() + QStringLiteral(": write outside was not refused"));
    return;
  }
  FUZZ_CHECK(kTarget, bits == Assembled(data, offset, size), where() + QStringLiteral(": read differs from the bytes"));
  FUZZ_CHECK(kTarget, write(copy, offset, value) && copy == data,
             where() + QStringLiteral(": writing back what was read changed the data"));
  uint64_t otherBits = ~bits;
  T other;
  std::memcpy(&other, &otherBits, sizeof(T));
  FUZZ_CHECK(kTarget, write(copy, offset, other), where() + QStringLiteral(": write refused"));
  const T back = read(copy, offset);
  FUZZ_CHECK(kTarget, std::memcmp(&back, &other, sizeof(T)) == 0,
             where() + QStringLiteral(": written value does not read back"));
  FUZZ_CHECK(kTarget,
             copy.size() == data.size() && copy.left(offset) == data.left(offset) &&
                 copy.mid(offset + size) == data.mid(offset + size),
             where() + QStringLiteral(": write touched bytes outside the field"));
}

void CheckShortString(const QByteArray& data, int offset, int capacity) {
  auto where = [&] {
    return QStringLiteral("short string [%1] at %2 of %3 bytes").arg(capacity).arg(offset).arg(data.size());
  };
  const QString text = ReadShortString(data, offset, capacity);
  if (capacity < 0 || !Fits(data, offset, 1)) {
    FUZZ_CHECK(kTarget, text.isEmpty(), where() + QStringLiteral(": read outside gave text"));
  } else {
    const qsizetype length = qMin<qsizetype>(qMin(int(uchar(data[offset])), capacity), data.size() - offset - 1);
    FUZZ_CHECK(kTarget, text.size() == length,
               where() + QStringLiteral(": %1 characters read, %2 expected").arg(text.size()).arg(length));
  }
  QByteArray copy = data;
  const bool fits = capacity >= 0 && capacity <= 255 && Fits(data, offset, capacity + 1);
  const bool written = WriteShortString(copy, offset, capacity, text);
  FUZZ_CHECK(kTarget, written == fits,
             where() + QStringLiteral(": write %1 wrongly").arg(written ? "accepted" : "refused"));
  if (!written) {
    FUZZ_CHECK(kTarget, copy == data, where() + QStringLiteral(": refused write changed the data"));
    return;
  }
  FUZZ_CHECK(kTarget, ReadShortString(copy, offset, capacity) == text,
             where() + QStringLiteral(": text does not read back"));
  const qsizetype end = offset + 1 + text.size();
  FUZZ_CHECK(kTarget,
             copy.size() == data.size() && copy.left(offset) == data.left(offset) && copy.mid(end) == data.mid(end),
             where() + QStringLiteral(": write touched bytes behind the text"));
}

// A TDateTime read from the data, once it is a date and time, converts back
// and forth without moving.
void CheckDateTime(const QByteArray& data, int offset) {
  const double value = ReadDouble(data, offset);
  const QDateTime first = DateTimeFromDelphi(value);
  if (!first.isValid()) return;
  const double back = DelphiFromDateTime(first);
  const QDateTime second = DateTimeFromDelphi(back);
  FUZZ_CHECK(kTarget, second.isValid() && second.date() == first.date() && second.time() == first.time(),
             QStringLiteral("TDateTime %1 gave %2, which gave %3 back")
                 .arg(QString::number(value, 'g', 17), first.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                      second.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))));
}

}  // namespace

int FuzzCodec(const uint8_t* data, size_t size) {
  FuzzInit();
  const QByteArray bytes = FuzzBytes(data, size);
  CheckCp1252Bytes(bytes);
  CheckCp1252Characters(bytes);

  // Offsets at both ends of the array and just outside, plus two the input
  // picks (anywhere from a little before the start to a little past the end).
  const int n = int(bytes.size());
  QList<int> offsets{-9, -1, 0, 1, n - 9, n - 8, n - 4, n - 2, n - 1, n, n + 1};
  if (n >= 2) offsets << int(uchar(bytes[0]) | (uchar(bytes[1]) << 8)) % (n + 16) - 8;
  if (n >= 4) offsets << int(uchar(bytes[2]) | (uchar(bytes[3]) << 8)) % (n + 16) - 8;
  for (const int offset : offsets) {
    CheckField<uint8_t>(bytes, offset, "U8", ReadU8, WriteU8);
    CheckField<uint16_t>(bytes, offset, "U16", ReadU16, WriteU16);
    CheckField<int16_t>(bytes, offset, "I16", ReadI16, WriteI16);
    CheckField<uint32_t>(bytes, offset, "U32", ReadU32, WriteU32);
    CheckField<int32_t>(bytes, offset, "I32", ReadI32, WriteI32);
    CheckField<float>(bytes, offset, "Single", ReadSingle, WriteSingle);
    CheckField<double>(bytes, offset, "Double", ReadDouble, WriteDouble);
    CheckDateTime(bytes, offset);
    const int capacity = n > 0 ? int(uchar(bytes[n - 1])) : 0;
    for (const int c : {-1, 0, 1, 20, capacity, 255, 256}) CheckShortString(bytes, offset, c);
  }
  return 0;
}
