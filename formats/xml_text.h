#pragma once
// Text for the XML files the program writes (GPX, TCX): escaping of element
// content and the file body as UTF-8 lines.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// Element content: "&", "<" and ">" as entities; characters XML 1.0 does not
// allow at all (most C0 controls, U+FFFE, U+FFFF, lone surrogates) are left
// out, since no escape makes them valid.
QString XmlEscapedText(QStringView text);

// The five predefined entities (&amp; &lt; &gt; &quot; &apos;) and the
// character references ("&#252;", "&#xFC;") as their characters, in one
// pass, as an XML parser reads them, so that a name the writers escaped
// reads back as it was; anything else (a reference to a character XML does
// not allow included) stays as it stands.
QString XmlUnescapedText(QStringView text);

// The text of a name as the readers take it from its value as written
// (NameElement::Raw): a CDATA section gives its text as written, nothing
// decoded inside it; the text outside the sections keeps its entities and
// character references as written (Kept) or has them decoded as
// XmlUnescapedText decodes them (Decoded). A value without a section thus
// reads as it did without this.
enum class XmlEntities { Kept, Decoded };
QString XmlNameText(QStringView raw, XmlEntities entities);
// The first chars characters of that text (all of it when shorter), read
// from no more of Raw than they take: a name of megabytes is shown by its
// start.
QString XmlNameTextStart(QStringView raw, XmlEntities entities, qsizetype chars);
// True when that text is empty (either way: an entity gives a character),
// told without building it.
bool XmlNameTextIsEmpty(QStringView raw);

// True when Text is exactly one CDATA section ("<![CDATA[" ... "]]>" with no
// "]]>" inside): it is valid element content already.
bool IsSingleCdataSection(QStringView text);

// Text as element content: a single CDATA section as written (only forbidden
// characters left out), anything else escaped.
QString XmlElementText(QStringView text);

// The lines as UTF-8, each ended by CR LF (the last one too), no byte-order
// mark.
QByteArray CrLfUtf8Lines(const QStringList& lines);
