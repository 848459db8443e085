/*
 * Free-standing text helpers that return new values and, but for the list functions that edit the
 * caller's list, change nothing outside. QString functions work on characters; the umlaut maps and
 * code page conversions work on raw bytes, so callers must know which encoding their QByteArray
 * holds. Utf8ToCp1252 decodes through Utf8SequenceAt and falls back to single bytes. BreakTags
 * leaves the recognition of tags to TagLineScanner, and scrambling goes through Windows-1252 so
 * that each character is one byte.
 */
#include "model/string_utils.h"

#include "model/tag_line_scanner.h"
#include "platform/cp1252.h"
#include "platform/format_settings.h"

#include <array>

namespace {

// One-byte key of the stored-text scrambling. Below 0x20 on purpose: a
// printable character stays printable, so scrambled values never hold CR, LF
// or NUL and survive line-based files and the settings store.
constexpr char ScrambleKey = 0x17;
constexpr int ScrambleMaxLength = 255;

struct UmlautBytes {
  char latin1;
  const char* utf8;
  const char* urlEscape;
};

// In the order the maps have always replaced them.
constexpr std::array<UmlautBytes, 7> Umlauts{{
    {'\xE4', "\xC3\xA4", "%C3%A4"},  // ä
    {'\xF6', "\xC3\xB6", "%C3%B6"},  // ö
    {'\xFC', "\xC3\xBC", "%C3%BC"},  // ü
    {'\xC4', "\xC3\x84", "%C3%84"},  // Ä
    {'\xDC', "\xC3\x9C", "%C3%9C"},  // Ü
    {'\xD6', "\xC3\x96", "%C3%96"},  // Ö
    {'\xDF', "\xC3\x9F", "%C3%9F"},  // ß
}};

// The defaults are the full continuation range; the narrower bounds serve the first continuation
// byte after certain lead bytes.
bool IsContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
  return byte >= low && byte <= high;
}

// Length of the valid UTF-8 sequence at Text[i] (2..4) and its code point;
// 0 when the bytes there are no valid multi-byte sequence.
int Utf8SequenceAt(const QByteArray& Text, int i, char32_t& codePoint) {
  const int size = Text.size();
  // Unsigned, because a plain char may be negative for bytes from 0x80 up and would fail the range
  // tests.
  const auto at = [&](int k) { return static_cast<unsigned char>(Text[k]); };
  const unsigned char lead = at(i);
  int length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the first continuation
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    // ASCII, a lone continuation byte, 0xC0 and 0xC1 (which could only start overlong forms) and
    // anything above 0xF4 end here.
    return 0;
  }
  // A sequence cut off by the end of the text is not valid.
  if (i + length > size) return 0;
  for (int k = 1; k < length; ++k) {
    const unsigned char byte = at(i + k);
    if (k == 1 ? !IsContinuation(byte, low, high) : !IsContinuation(byte)) return 0;
    // Each continuation byte adds six bits. For C3 A4 the lead gives 3, then 3 * 64 + 0x24 = 228,
    // which is U+00E4, "ä". After a return of 0 codePoint may hold a partial value and must not be
    // used.
    codePoint = (codePoint << 6) | (byte & 0x3F);
  }
  return length;
}

}  // namespace

// ---- Splitting and lists ----------------------------------------------------

QStringList SplitFields(int Count, QChar Separator, const QString& Text) {
  if (Count < 0) Count = 0;
  QStringList fields;
  fields.reserve(Count + 1);
  int start = 0;
  for (int field = 0; field < Count; ++field) {
    const int separator = Text.indexOf(Separator, start);
    // The start stays where it is, so the remaining text lands in the last field, not in the next
    // one: "a;b" with Count 3 gives "a", "", "" and "b".
    if (separator < 0) {
      fields << QString();
      continue;
    }
    fields << Text.mid(start, separator - start);
    start = separator + 1;
  }
  fields << Text.mid(start);
  return fields;
}

// Empty pieces between separators are kept: "a;;b" gives "a", "" and "b", "a;" gives only "a", and
// ";" gives one empty line.
bool SplitToList(QChar Separator, const QString& Text, QStringList& List) {
  List.clear();
  if (Text.isEmpty()) return false;
  int start = 0;
  for (;;) {
    const int separator = Text.indexOf(Separator, start);
    if (separator < 0) break;
    List << Text.mid(start, separator - start);
    start = separator + 1;
  }
  // The text is treated as if it ended with a separator.
  if (start < Text.size()) List << Text.mid(start);
  return true;
}

void AddToRecentList(const QString& Entry, int MaxIndex, QStringList& List) {
  if (Entry.size() <= 2) return;
  const int existing = List.indexOf(Entry);
  if (existing >= 0) {
    List.move(existing, 0);
  } else {
    List.prepend(Entry);
  }
  // MaxIndex is the last index allowed, so 9 keeps ten entries. Only one line is dropped per call,
  // which is enough for a list that was within its limit before; a negative MaxIndex turns the
  // limit off.
  if (MaxIndex >= 0 && List.size() > MaxIndex + 1) List.removeAt(MaxIndex + 1);
}

QString StringListText(const QStringList& Lines) {
  QString text;
  qsizetype length = 0;
  for (const QString& line : Lines) length += line.size() + 2;
  text.reserve(length);
  for (const QString& line : Lines) {
    text += line;
    text += QLatin1String("\r\n");
  }
  return text;
}

QStringList TextToStringList(const QString& Text) {
  QStringList lines;
  const int size = Text.size();
  int start = 0;
  int i = 0;
  while (i < size) {
    const QChar c = Text[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      lines << Text.mid(start, i - start);
      // Steps over the LF of a CR LF pair, so that the pair ends one line and not two: "a\r\nb\n"
      // gives "a" and "b".
      if (c == QLatin1Char('\r') && i + 1 < size && Text[i + 1] == QLatin1Char('\n')) ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < size) lines << Text.mid(start);
  return lines;
}

// ---- Replacing and cleaning -------------------------------------------------

QString StrReplace(const QString& Text, const QString& Old, const QString& New, int Flags) {
  // An empty pattern is found at every position without moving on, so with ReplaceAll the loop
  // below would never end.
  if (Old.isEmpty()) return Text;
  // Per-character case folding keeps the positions of the original text
  // (upper-casing "ß" to "SS" would shift them).
  const Qt::CaseSensitivity cs = (Flags & ReplaceIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  QString result;
  result.reserve(Text.size());
  qsizetype from = 0;
  for (;;) {
    const qsizetype found = Text.indexOf(Old, from, cs);
    if (found < 0) break;
    result += QStringView(Text).mid(from, found - from);
    result += New;
    // Continues behind the match in the original text, never in the result: replacing "a" by "aa"
    // in "aba" gives "aabaa".
    from = found + Old.size();
    if (!(Flags & ReplaceAll)) break;
  }
  result += QStringView(Text).mid(from);
  return result;
}

QString ReplaceText(const QString& Text, const QString& Old, const QString& New, int Flags) {
  return StrReplace(Text, Old, New, Flags);
}

QString StrFlattenWhitespace(const QString& Text) {
  QString result;
  result.reserve(Text.size());
  for (int i = 0; i < Text.size(); ++i) {
    const QChar c = Text[i];
    if (c == QLatin1Char('\t')) {
      result += QLatin1Char(' ');
    } else if (c == QLatin1Char('\r')) {
      result += QLatin1Char(' ');
      // At a CR that ends the text this merely ends the loop. A lone LF is not touched and is
      // copied like any other character.
      ++i;  // the character after the CR (its LF) goes with it
    } else {
      result += c;
    }
  }
  return result;
}

QString StrRemoveSpaces(const QString& Text) {
  QString result;
  result.reserve(Text.size());
  for (const QChar c : Text) {
    if (c != QLatin1Char(' ')) result += c;
  }
  return result;
}

QString CrLfToCr(const QString& Text) {
  if (!Text.contains(QLatin1String("\r\n"))) return Text;
  QString result = Text;
  result.replace(QLatin1String("\r\n"), QLatin1String("\r"));
  return result;
}

namespace {

// Copies the text from stop to stop of the scanner, adding a CR at each tag break: "<a><b>" stops
// at index 3 and becomes "<a>", CR, "<b>". One scanner serves the whole text because it remembers
// between calls whether it is inside a section or comment.
QString BreakTags(const QString& Text, TagBreaks breaks) {
  QString result;
  result.reserve(Text.size() + Text.size() / 16);
  TagLineScanner scanner(breaks);
  qsizetype from = 0;
  for (;;) {
    // The true says that the text is complete, so the scanner never asks for more input.
    const TagLineScanner::Result stop = scanner.Next(Text, from, true);
    result += QStringView(Text).sliced(from, stop.at - from);
    if (stop.stop == TagLineScanner::Stop::End) break;
    if (stop.stop == TagLineScanner::Stop::TagBreak) result += QLatin1Char('\r');
    result += Text[stop.at];
    from = stop.at + 1;
  }
  return result;
}

}  // namespace

QString BreakTagLines(const QString& Text) { return BreakTags(Text, TagBreaks::EveryTag); }

QString BreakTagLinesNoComment(const QString& Text) { return BreakTags(Text, TagBreaks::EveryTagButComments); }

QString ShortenFileName(const QString& Name) {
  if (Name.size() <= 20) return Name;
  return Name.left(16) + Name.right(4);
}

// ---- Substrings and positions ------------------------------------------------

QString StrLeft(const QString& Text, int N) { return N <= 0 ? QString() : Text.left(N); }

// The guard is needed because Qt's right() returns the whole text for a negative count.
QString StrRight(const QString& Text, int N) { return N <= 0 ? QString() : Text.right(N); }

QString StrRestOf(const QString& Text, int N) {
  if (N < 1) N = 1;
  return Text.mid(N - 1);
}

// A From outside the text falls back to 1 instead of giving nothing: position 9 of "abcdef" with N
// 2 gives "ab". StrRestOf differs, as it returns an empty text past the end.
QString StrCopyFrom(const QString& Text, int From, int N) {
  if (From < 1 || From > Text.size()) From = 1;
  if (N <= 0) return QString();
  return Text.mid(From - 1, N);
}

int StrRPos(const QString& Text, const QString& Pattern) {
  if (Text.isEmpty() || Pattern.isEmpty() || Pattern.size() > Text.size()) return -1;
  return static_cast<int>(Text.lastIndexOf(Pattern));
}

// Takes its arguments in the opposite order to StrRPos; adding 1 turns its -1 into 0.
int StrLastPos(const QString& Pattern, const QString& Text) { return StrRPos(Text, Pattern) + 1; }

QString StrAddBackslash(const QString& Text) {
  // An empty path stays empty, since a lone "/" would mean the root directory.
  if (Text.isEmpty() || Text.endsWith(QLatin1Char('/')) || Text.endsWith(QLatin1Char('\\'))) return Text;
  return Text + QLatin1Char('/');
}

// ---- Tests and small conversions --------------------------------------------

bool IsIntegerText(const QString& Text) {
  int value = 0;
  return TryStrToInt(Text, value);
}

bool ContainsBackslash(const QString& Text) { return Text.contains(QLatin1Char('\\')); }

bool IsValidEmail(const QString& Text) {
  const int at = Text.indexOf(QLatin1Char('@'));
  if (at < 1) return false;
  const QString domain = Text.mid(at + 1);
  const int dot = domain.indexOf(QLatin1Char('.'));
  return dot > 0 && dot < domain.size() - 1;
}

QString ColorToHtml(const QColor& Colour) {
  const QColor rgb = Colour.toRgb();
  return QString::asprintf("#%.2x%.2x%.2x", rgb.red(), rgb.green(), rgb.blue());
}

// ---- Umlauts and UTF-8 --------------------------------------------------------

QByteArray Latin1ToUtf8Umlauts(const QByteArray& Text) {
  QByteArray result = Text;
  // The replacements can run one after the other because no byte of an inserted UTF-8 pair equals
  // a Latin-1 byte searched for later.
  for (const UmlautBytes& u : Umlauts) result.replace(u.latin1, QByteArray(u.utf8));
  return result;
}

QByteArray Utf8ToLatin1Umlauts(const QByteArray& Text) {
  QByteArray result = Text;
  for (const UmlautBytes& u : Umlauts) result.replace(QByteArray(u.utf8), QByteArray(1, u.latin1));
  return result;
}

// Expects Latin-1 bytes but writes the escapes of their UTF-8 form, so E4 becomes "%C3%A4".
// Blanks, percent signs and other characters are not escaped.
QByteArray UmlautsToUrlEscapes(const QByteArray& Text) {
  QByteArray result = Text;
  for (const UmlautBytes& u : Umlauts) result.replace(u.latin1, QByteArray(u.urlEscape));
  return result;
}

QByteArray Cp1252ToUtf8(const QByteArray& Text) { return Cp1252ToUnicode(Text).toUtf8(); }

QByteArray Utf8ToCp1252(const QByteArray& Text) {
  // Bytes that are no valid UTF-8 are taken as Windows-1252 characters, so
  // they come out as the same bytes.
  static const QString byteChars = [] {
    // Built once: entry b is the character that Windows-1252 gives byte b, for example the euro
    // sign at 0x80.
    QByteArray all(256, '\0');
    for (int b = 0; b < 256; ++b) all[b] = static_cast<char>(b);
    return Cp1252ToUnicode(all);
  }();

  QString decoded;
  decoded.reserve(Text.size());
  int i = 0;
  if (Text.startsWith("\xEF\xBB\xBF")) i = 3;
  while (i < Text.size()) {
    const unsigned char byte = static_cast<unsigned char>(Text[i]);
    if (byte < 0x80) {
      decoded += QLatin1Char(static_cast<char>(byte));
      ++i;
      continue;
    }
    char32_t codePoint = 0;
    const int length = Utf8SequenceAt(Text, i, codePoint);
    if (length == 0) {
      decoded += byteChars[byte];
      // Advances by one byte only, so a valid sequence right behind a stray byte is still
      // recognised: E4 C3 A4 decodes to "ää".
      ++i;
    } else {
      // Characters above U+FFFF would need two QChars and are absent from Windows-1252, so one "?"
      // is put in at once.
      decoded += codePoint <= 0xFFFF ? QChar(static_cast<char16_t>(codePoint)) : QLatin1Char('?');
      i += length;
    }
  }
  return UnicodeToCp1252(decoded);
}

// ---- Scrambling -------------------------------------------------------------

QString ScrambleText(const QString& Text, int Mode) {
  if (Mode != 0 && Mode != 1) return Text;
  QByteArray bytes = UnicodeToCp1252(Text.left(ScrambleMaxLength));
  // XOR with the same key undoes itself: "A" (0x41) becomes "V" (0x56), and 0x56 gives 0x41 again.
  // That is why both modes share this line.
  for (char& byte : bytes) byte = static_cast<char>(byte ^ ScrambleKey);
  return Cp1252ToUnicode(bytes);
}

QString UnscrambleText(const QString& Text) {
  const QString plain = ScrambleText(Text, 1);
  for (const QChar c : plain) {
    // The key changes only the low five bits, so a control character comes out just where one was
    // stored, which scrambling printable text never produces. One such character rejects the whole
    // value.
    if (c.unicode() < 0x20) return QString();
  }
  return plain;
}

QString WithoutSurroundingQuotes(const QString& Text) {
  // The length test keeps a single quote character from counting as both the opening and the
  // closing one; a text of just two quotes becomes empty.
  if (Text.size() >= 2 && Text.startsWith(QLatin1Char('"')) && Text.endsWith(QLatin1Char('"')))
    return Text.mid(1, Text.size() - 2);
  return Text;
}
