#include "formats/xml_text.h"

#include <gtest/gtest.h>

namespace {

TEST(XmlText, UnescapedTextReadsEntitiesAndCharacterReferencesAsXmlDoes) {
  struct Case {
    const char* text;
    const char* expected;  // UTF-8
  };
  const Case cases[] = {
      {"H&#252;tte", "Hütte"},
      {"H&#xFC;tte", "Hütte"},
      {"H&#xfc;tte &amp; Alm", "Hütte & Alm"},
      {"&#38;amp;", "&amp;"},  // decoded once, not twice
      {"Gipfel &#x1F6B2;", "Gipfel \xf0\x9f\x9a\xb2"},
      {"&lt;&#60;&gt;", "<<>"},
      // Not a character reference: left as it stands.
      {"&#;", "&#;"},
      {"&#xZZ;", "&#xZZ;"},
      {"&#252", "&#252"},
      {"&#X41;", "&#X41;"},
      {"&#1;", "&#1;"},              // a character XML does not allow
      {"&#xD800;", "&#xD800;"},      // a lone surrogate
      {"&#1114112;", "&#1114112;"},  // beyond Unicode
      {"&#99999999999999999999;", "&#99999999999999999999;"},
      {"a & b", "a & b"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(XmlUnescapedText(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

// The start of a long name's text is the start of all of it, wherever the
// part read ends: in an entity, a reference (with leading zeros), a section.
TEST(XmlText, TheStartOfALongNameIsTheStartOfItsText) {
  const QStringList pieces{QStringLiteral("&amp;"),
                           QStringLiteral("&#x0000FC;"),
                           QStringLiteral("&#00000000065;"),
                           QStringLiteral("<![CDATA[&lt;]]>"),
                           QStringLiteral("x"),
                           QStringLiteral("&"),
                           QStringLiteral("&#"),
                           QStringLiteral("<![CDATA[]]>")};
  QString raw;
  for (int i = 0; i < 3000; ++i) raw += pieces.at((i * 7 + i / 5) % pieces.size());
  for (const XmlEntities entities : {XmlEntities::Kept, XmlEntities::Decoded}) {
    const QString whole = XmlNameText(raw, entities);
    for (qsizetype chars : {0, 1, 7, 13, 255, 256, 1000})
      EXPECT_EQ(XmlNameTextStart(raw, entities, chars), whole.left(chars)) << chars;
  }
  // Many "&#" without a ";": a reference is looked for within its own
  // length, and none is found.
  const QString hashes = QStringLiteral("&#").repeated(50000) + QStringLiteral("65;");
  EXPECT_EQ(XmlUnescapedText(hashes), QStringLiteral("&#").repeated(49999) + QLatin1Char('A'));
}

// A name's text: a CDATA section as written, the text around it decoded or
// kept as the reader takes its names.
TEST(XmlText, NameTextTakesCdataSectionsAsWritten) {
  struct Case {
    const char* raw;
    const char* kept;
    const char* decoded;
  };
  const Case cases[] = {
      {"Berg &amp; Tal", "Berg &amp; Tal", "Berg & Tal"},
      {"<![CDATA[Berg &amp; <Tal>]]>", "Berg &amp; <Tal>", "Berg &amp; <Tal>"},
      {"<![CDATA[]]>", "", ""},
      // "]]>" inside a name is written by splitting the section.
      {"<![CDATA[a]]]]><![CDATA[>b]]>", "a]]>b", "a]]>b"},
      {"&lt;<![CDATA[&lt;]]>&gt;", "&lt;&lt;&gt;", "<&lt;>"},
      // An entity is not cut into two by a section.
      {"&am<![CDATA[]]>p;", "&amp;", "&amp;"},
      // Not a section: as it stands.
      {"<![CDATA[offen", "<![CDATA[offen", "<![CDATA[offen"},
      {"<![cdata[a]]>", "<![cdata[a]]>", "<![cdata[a]]>"},
      {"", "", ""},
      {"<![CDATA[]]><![CDATA[]]>", "", ""},
      {"<![CDATA[]]> ", " ", " "},
      {"<![CDATA[]]><![CDATA[", "<![CDATA[", "<![CDATA["},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XmlNameText(QString::fromUtf8(c.raw), XmlEntities::Kept), QString::fromUtf8(c.kept)) << c.raw;
    EXPECT_EQ(XmlNameText(QString::fromUtf8(c.raw), XmlEntities::Decoded), QString::fromUtf8(c.decoded)) << c.raw;
    // Told without building the text.
    EXPECT_EQ(XmlNameTextIsEmpty(QString::fromUtf8(c.raw)), *c.kept == '\0') << c.raw;
    // Its start, read no further than it needs, is the start of the whole.
    for (const XmlEntities entities : {XmlEntities::Kept, XmlEntities::Decoded}) {
      const QString whole = XmlNameText(QString::fromUtf8(c.raw), entities);
      for (qsizetype chars = 0; chars <= whole.size() + 1; ++chars)
        EXPECT_EQ(XmlNameTextStart(QString::fromUtf8(c.raw), entities, chars), whole.left(chars))
            << c.raw << " " << chars;
    }
  }
}

}  // namespace
