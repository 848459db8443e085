#include "formats/xml_text.h"

#include <algorithm>

namespace {

constexpr QStringView kCdataOpen = u"<![CDATA[";
constexpr QStringView kCdataClose = u"]]>";
// The most characters an entity or character reference takes as written
// ("&#x10FFFF;" with a leading zero or two: the ";" stands at 12 at most).
constexpr qsizetype kLongestReference = 13;

bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// Appends the characters XML allows, escaping the three markup characters
// when Escape is set.
void AppendXmlChars(QString& out, QStringView text, bool escape) {
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
      out += c;
      out += text[++i];  // a complete pair is always allowed (U+10000..U+10FFFF)
      continue;
    }
    if (c.isSurrogate() || !IsXmlChar(c.unicode())) continue;
    if (escape) {
      switch (c.unicode()) {
        case u'&':
          out += QLatin1String("&amp;");
          continue;
        case u'<':
          out += QLatin1String("&lt;");
          continue;
        case u'>':
          out += QLatin1String("&gt;");
          continue;
        default:
          break;
      }
    }
    out += c;
  }
}

// The value of a digit of the base (10 or 16, either case), -1 for anything else.
int DigitValue(QChar c, int base) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (base == 16 && u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (base == 16 && u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// A character reference at the start of Text ("&#252;", "&#xFC;") as its
// character appended to Out; the length it took, or 0 (nothing appended) for
// anything else, a character XML does not allow included.
qsizetype AppendCharacterReference(QString& out, QStringView text) {
  if (!text.startsWith(u"&#")) return 0;
  // Looked for within the longest reference only: a text of megabytes with
  // many "&#" and no ";" is read once, not once for each of them.
  const qsizetype end = text.first(std::min<qsizetype>(text.size(), kLongestReference)).indexOf(u';');
  if (end < 3) return 0;
  const bool hex = text[2] == u'x';
  const QStringView digits = text.mid(hex ? 3 : 2, end - (hex ? 3 : 2));
  if (digits.isEmpty()) return 0;
  uint32_t code = 0;
  for (const QChar c : digits) {
    const int digit = DigitValue(c, hex ? 16 : 10);
    if (digit < 0) return 0;
    code = code * (hex ? 16 : 10) + uint32_t(digit);
    if (code > 0x10FFFF) return 0;
  }
  if (!IsXmlChar(code)) return 0;
  const char32_t character = code;
  out += QString::fromUcs4(&character, 1);
  return end + 1;
}

}  // namespace

QString XmlEscapedText(QStringView text) {
  QString out;
  out.reserve(text.size());
  AppendXmlChars(out, text, true);
  return out;
}

QString XmlUnescapedText(QStringView text) {
  static constexpr struct {
    QStringView entity;
    QChar character;
  } kEntities[] = {{u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}};
  if (!text.contains(u'&')) return text.toString();
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == u'&') {
      for (const auto& e : kEntities) {
        if (text.mid(i).startsWith(e.entity)) {
          out += e.character;
          i += e.entity.size();
          replaced = true;
          break;
        }
      }
      if (!replaced) {
        const qsizetype length = AppendCharacterReference(out, text.mid(i));
        i += length;
        replaced = length > 0;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

QString XmlNameText(QStringView raw, XmlEntities entities) {
  // The text is never longer than the name as written.
  return XmlNameTextStart(raw, entities, raw.size() + 1);
}

QString XmlNameTextStart(QStringView raw, XmlEntities entities, qsizetype chars) {
  QString text;
  bool cut = false;
  // Of a stretch outside the sections, what gives the characters still
  // wanted: each entity or reference gives one at least.
  const auto outside = [&](QStringView part) {
    const qsizetype wanted = chars - text.size();
    if (wanted <= 0) return;
    // A stretch no longer than the characters wanted gives no more.
    if (wanted < part.size()) {
      const qsizetype taken = entities == XmlEntities::Decoded ? (wanted + 1) * kLongestReference : wanted;
      if (part.size() > taken) {
        part = part.first(taken);
        cut = true;
      }
    }
    text += entities == XmlEntities::Decoded ? XmlUnescapedText(part) : part.toString();
  };
  const auto section = [&](QStringView part) {
    text += part.first(std::min(part.size(), std::max<qsizetype>(0, chars - text.size())));
  };
  qsizetype from = 0;
  for (qsizetype open = raw.indexOf(kCdataOpen); open >= 0 && text.size() < chars;
       open = raw.indexOf(kCdataOpen, from)) {
    const qsizetype close = raw.indexOf(kCdataClose, open + kCdataOpen.size());
    if (close < 0) break;  // no section: the rest stands as written
    outside(raw.sliced(from, open - from));
    section(raw.sliced(open + kCdataOpen.size(), close - open - kCdataOpen.size()));
    from = close + kCdataClose.size();
  }
  outside(raw.sliced(std::min(from, raw.size())));
  // A reference cut at the end of what was decoded may read as its text.
  if (cut || text.size() > chars) text.truncate(std::max<qsizetype>(0, chars));
  return text;
}

bool XmlNameTextIsEmpty(QStringView raw) {
  // Text before a first section gives a character at once.
  if (!raw.startsWith(kCdataOpen)) return raw.isEmpty();
  return XmlNameTextStart(raw, XmlEntities::Kept, 1).isEmpty();
}

bool IsSingleCdataSection(QStringView text) {
  if (!text.startsWith(kCdataOpen) || !text.endsWith(kCdataClose)) return false;
  if (text.size() < kCdataOpen.size() + kCdataClose.size()) return false;  // "<![CDATA[]>" overlaps
  const QStringView inner = text.mid(kCdataOpen.size(), text.size() - kCdataOpen.size() - kCdataClose.size());
  return !inner.contains(kCdataClose);
}

QString XmlElementText(QStringView text) {
  if (!IsSingleCdataSection(text)) return XmlEscapedText(text);
  QString out;
  out.reserve(text.size());
  AppendXmlChars(out, text, false);
  return out;
}

QByteArray CrLfUtf8Lines(const QStringList& lines) {
  QString text;
  for (const QString& line : lines) {
    text += line;
    text += QLatin1String("\r\n");
  }
  return text.toUtf8();
}
