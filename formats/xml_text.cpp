#include "formats/xml_text.h"

namespace {

constexpr QStringView kCdataOpen = u"<![CDATA[";
constexpr QStringView kCdataClose = u"]]>";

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
    }
    if (!replaced) out += text[i++];
  }
  return out;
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
