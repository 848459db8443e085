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
  }
}

}  // namespace
