/*
 * Converts between Windows-1252 bytes and Unicode text with one table for 0x80..0x9F; the other
 * byte values equal their code points. Decoding indexes the table and encoding searches it through
 * ByteOf, so both directions stay in step. Text of unknown encoding is tried as UTF-8 first and
 * falls back to the table.
 */
#include "platform/cp1252.h"

#include <QStringDecoder>

#include <array>

namespace {

// 0x80..0x9F; the unassigned bytes stand for themselves.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// The byte for a character, or -1.
int ByteOf(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  // U+20AC is found at index 0 and gives 0x80; U+0080 is not in the table and ends as -1.
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == c) return static_cast<int>(0x80 + i);
  return -1;
}

}  // namespace

QChar Cp1252ToUnicode(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  if (b >= 0x80 && b <= 0x9F) return QChar(kHighControls[b - 0x80]);
  return QChar(static_cast<char16_t>(b));
}

QString Cp1252ToUnicode(const QByteArray& bytes) { return Cp1252ToUnicode(bytes.constData(), bytes.size()); }

QString Cp1252ToUnicode(const char* bytes, qsizetype size) {
  QString text(size, Qt::Uninitialized);
  QChar* out = text.data();
  for (qsizetype i = 0; i < size; ++i) *out++ = Cp1252ToUnicode(bytes[i]);
  return text;
}

QByteArray UnicodeToCp1252(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // The low half of a pair is skipped; the high half has no byte, so the pair gives a single
    // '?'.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    const int b = ByteOf(c.unicode());
    bytes.append(b < 0 ? '?' : static_cast<char>(b));
  }
  return bytes;
}

bool IsCp1252Encodable(QChar character) { return ByteOf(character.unicode()) >= 0; }

QString Utf8OrCp1252ToUnicode(const QByteArray& bytes) {
  bool ascii = true;
  for (const char byte : bytes)
    if (static_cast<unsigned char>(byte) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return QString::fromLatin1(bytes);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder works when its result is converted to QString, so hasError() has to be asked after
  // this line.
  QString text = utf8(bytes);
  if (utf8.hasError()) return Cp1252ToUnicode(bytes);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return text;
}
