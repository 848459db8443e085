/*
 * Checks the conversion between Windows-1252 bytes and Unicode text in both directions, for whole
 * strings and for single characters. Bytes to text must lose nothing, while text to bytes replaces
 * what has no Windows-1252 form with question marks. A further test covers input of unknown
 * encoding, where the choice between UTF-8 and Windows-1252 is made for the text as a whole.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, EveryByteRoundTrips) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  const QString text = Cp1252ToUnicode(all);
  // One byte becomes exactly one UTF-16 unit, which lets the loop below use the byte value as
  // index into the text.
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(UnicodeToCp1252(text), all);
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(Cp1252ToUnicode(static_cast<char>(b)), text.at(b)) << b;
    EXPECT_TRUE(IsCp1252Encodable(text.at(b))) << b;
  }
}

TEST(Cp1252, KeyCharacters) {
  // Bytes 0x80 to 0x9F are where Windows-1252 departs from Latin-1. The five it leaves unassigned
  // (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control of the same number, or the round trip would
  // lose them.
  const struct {
    unsigned char byte;
    char16_t unicode;
  } cases[] = {
      {0x41, u'A'},   {0x80, 0x20AC}, {0x81, 0x0081}, {0x84, 0x201E}, {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F},
      {0x90, 0x0090}, {0x93, 0x201C}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0},
      {0xB0, 0x00B0}, {0xC4, 0x00C4}, {0xDF, 0x00DF}, {0xE4, 0x00E4}, {0xFC, 0x00FC}, {0xFF, 0x00FF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1252ToUnicode(static_cast<char>(c.byte)).unicode(), c.unicode) << int(c.byte);
    EXPECT_EQ(UnicodeToCp1252(QString(QChar(c.unicode))), QByteArray(1, static_cast<char>(c.byte))) << int(c.byte);
  }
}

TEST(Cp1252, GermanTextBothWays) {
  const QString text = QStringLiteral("Höhe: 12 € „Grüße“ – Straße");
  const QByteArray bytes = UnicodeToCp1252(text);
  // The literals break after \xDF because the following e is a hex digit and would join the
  // escape.
  EXPECT_EQ(bytes, QByteArray("H\xF6he: 12 \x80 \x84Gr\xFC\xDF"
                              "e\x93 \x96 Stra\xDF"
                              "e"));
  EXPECT_EQ(Cp1252ToUnicode(bytes), text);
}

TEST(Cp1252, UnencodableCharactersBecomeQuestionMarks) {
  // Cyrillic, a C1 control Windows does assign (0x80 is the euro sign there),
  // a character outside the basic plane (one mark for its two halves) and a
  // lone surrogate.
  const QString text = QStringLiteral("a") + QChar(0x0416) + QChar(0x0080) + QString::fromUcs4(U"\U0001F6B2") +
                       QChar(0xD800) + QStringLiteral("z");
  EXPECT_EQ(UnicodeToCp1252(text), QByteArray("a????z"));
  EXPECT_FALSE(IsCp1252Encodable(QChar(0x0416)));
  // U+0080 has no byte of its own, as 0x80 already stands for the euro sign; U+0081 would pass,
  // since its byte is unassigned.
  EXPECT_FALSE(IsCp1252Encodable(QChar(0x0080)));
  EXPECT_TRUE(IsCp1252Encodable(QChar(0x20AC)));
}

// Text of unstated encoding: UTF-8 when every byte sequence is valid UTF-8,
// Windows-1252 otherwise (one stray byte makes the whole text Windows-1252).
TEST(Cp1252, Utf8WhenValidElseWindows1252) {
  const struct {
    const char* what;
    QByteArray bytes;
    QString text;
  } cases[] = {
      {"ASCII", QByteArray("Alm,47.5,11.0"), QStringLiteral("Alm,47.5,11.0")},
      {"UTF-8", QByteArray("Meine H\xc3\xbctte \xe2\x82\xac"), QStringLiteral("Meine Hütte €")},
      {"UTF-8 with a byte-order mark", QByteArray("\xef\xbb\xbfH\xc3\xbctte"), QStringLiteral("Hütte")},
      {"Windows-1252", QByteArray("Meine H\xfctte \x80"), QStringLiteral("Meine Hütte €")},
      {"UTF-8 but for one byte", QByteArray("H\xc3\xbctte \xfc"), QStringLiteral("HÃ¼tte ü")},
      {"cut UTF-8 sequence", QByteArray("Stra\xc3"), QStringLiteral("StraÃ")},
      {"empty", QByteArray(), QString()},
  };
  // In the mixed case the lone 0xFC makes even the valid pair C3 BC come out as two characters,
  // "Ã¼".
  for (const auto& c : cases) EXPECT_EQ(Utf8OrCp1252ToUnicode(c.bytes), c.text) << c.what;
}

TEST(Cp1252, EmptyInput) {
  EXPECT_TRUE(Cp1252ToUnicode(QByteArray()).isEmpty());
  EXPECT_TRUE(UnicodeToCp1252(QString()).isEmpty());
}

}  // namespace
