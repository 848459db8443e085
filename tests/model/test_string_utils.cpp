/*
 * Pins the exact results of the text helpers: splitting and joining, replacing, cleaning,
 * positions, checks of input, character sets and scrambling. The tests share no state; many walk a
 * local table whose rows hold an input and its expected result, and print the input when a row
 * fails. Functions that undo each other are also run one after the other, so a change to one side
 * alone shows up. Positions need care: some helpers count from one with 0 for absent, StrRPos from
 * zero with -1.
 */
#include "model/string_utils.h"

#include "platform/cp1252.h"

#include <gtest/gtest.h>

#include <QColor>

namespace {

QString Str(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// The count is the number of separators to split at, so the result has count + 1 fields whatever
// the text holds. What follows the last separator used goes into the last field, and fields
// without text stay empty between: count 3 on "a,b" gives "a", "", "", "b". Separators beyond the
// count stay in the text, as in "b;c", and a negative count acts like 0.
TEST(StringUtilsSplit, SplitFieldsGivesCountPlusOneFieldsAndRestInLast) {
  struct Case {
    int count;
    char separator;
    const char* text;
    QStringList expected;
  };
  const Case cases[] = {
      {3, ',', "a,b", {"a", "", "", "b"}},  {2, ':', "1:02:03", {"1", "02", "03"}},
      {1, ';', "a;b;c", {"a", "b;c"}},      {0, ',', "a,b", {"a,b"}},
      {2, ',', "", {"", "", ""}},           {2, ',', ",,", {"", "", ""}},
      {2, ',', "a,,b,c", {"a", "", "b,c"}}, {-1, ',', "a,b", {"a,b"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitFields(c.count, QLatin1Char(c.separator), QString::fromUtf8(c.text)), c.expected)
        << c.text << " count " << c.count;
  }
}

TEST(StringUtilsSplit, LongFieldsAreNotCut) {
  // 300 characters lie above 255, the length at which ScrambleText cuts its text; splitting must
  // have no such limit.
  const QString longField(300, QLatin1Char('x'));
  const QStringList fields = SplitFields(2, QLatin1Char(','), longField + QStringLiteral(",b,") + longField);
  ASSERT_EQ(fields.size(), 3);
  EXPECT_EQ(fields[0], longField);
  EXPECT_EQ(fields[1], QStringLiteral("b"));
  EXPECT_EQ(fields[2], longField);

  QStringList lines;
  ASSERT_TRUE(SplitToList(QLatin1Char(';'), QStringLiteral("a;") + longField + QStringLiteral(";b"), lines));
  EXPECT_EQ(lines, QStringList({QStringLiteral("a"), longField, QStringLiteral("b")}));
}

// Unlike SplitFields, the number of entries follows the text, and a separator at the end adds no
// empty entry: "a,b," gives two, "," gives one empty one. Empty text returns false but still
// clears the list, which the old line put in beforehand shows.
TEST(StringUtilsSplit, SplitToListClearsAndSplits) {
  struct Case {
    const char* text;
    bool result;
    QStringList expected;
  };
  const Case cases[] = {
      {"a,,b", true, {"a", "", "b"}},
      {"a,b,", true, {"a", "b"}},
      {",", true, {""}},
      {"single", true, {"single"}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    QStringList list{QStringLiteral("old line")};
    EXPECT_EQ(SplitToList(QLatin1Char(','), QString::fromUtf8(c.text), list), c.result) << c.text;
    EXPECT_EQ(list, c.expected) << c.text;
  }
}

TEST(StringUtilsSplit, AddToRecentListMovesInsertsAndTrims) {
  QStringList list{"alpha", "beta", "gamma"};

  // An entry already in the list moves to the front instead of appearing twice.
  AddToRecentList(QStringLiteral("gamma"), 5, list);
  EXPECT_EQ(list, QStringList({"gamma", "alpha", "beta"}));

  AddToRecentList(QStringLiteral("ab"), 5, list);  // too short
  EXPECT_EQ(list, QStringList({"gamma", "alpha", "beta"}));

  AddToRecentList(QStringLiteral("Alpha"), 5, list);  // exact comparison: a new entry
  EXPECT_EQ(list, QStringList({"Alpha", "gamma", "alpha", "beta"}));

  AddToRecentList(QStringLiteral("delta"), 2, list);  // 5 lines, index 3 goes
  EXPECT_EQ(list, QStringList({"delta", "Alpha", "gamma", "beta"}));

  // With a limit of 0 the line at index 1 goes, so the newest entry still stays: "second" pushes
  // "first" there and out.
  QStringList empty;
  AddToRecentList(QStringLiteral("first"), 0, empty);
  EXPECT_EQ(empty, QStringList({"first"}));
  AddToRecentList(QStringLiteral("second"), 0, empty);
  EXPECT_EQ(empty, QStringList({"second"}));
}

// Since every line, the last included, gets a line end, an empty last line can be told from no
// line at all.
TEST(StringUtilsSplit, StringListTextEndsEveryLineWithCrLf) {
  EXPECT_EQ(StringListText({"a", "", "b"}), QStringLiteral("a\r\n\r\nb\r\n"));
  EXPECT_EQ(StringListText({}), QString());

  EXPECT_EQ(TextToStringList(QStringLiteral("a\r\n\r\nb\r\n")), QStringList({"a", "", "b"}));
  // Reading takes CR LF, LF and CR alike, and a last line without an end still counts.
  EXPECT_EQ(TextToStringList(QStringLiteral("a\nb\rc")), QStringList({"a", "b", "c"}));
  EXPECT_EQ(TextToStringList(QString()), QStringList());
  // The empty line at the end is the critical one: the text ends in two CR LF pairs and must come
  // back as three lines, not two.
  const QStringList lines{"x", "y z", ""};
  EXPECT_EQ(TextToStringList(StringListText(lines)), lines);
}

// The flags are bits: 1 replaces all occurrences, 2 ignores case. With 0 only the first exact
// match changes ("aAa" to "xAa"); with 2 only the first in either case ("AaA" to "xaA"). Ignoring
// case also covers umlauts, so "ä" finds "Ä", but "ß" does not find "SS". An empty search text
// changes nothing.
TEST(StringUtilsReplace, FlagsAllAndIgnoreCase) {
  struct Case {
    const char* text;
    const char* oldText;
    const char* newText;
    int flags;
    const char* expected;
  };
  const Case cases[] = {
      {"aAa", "a", "x", 3, "xxx"},
      {"aAa", "a", "x", 1, "xAx"},
      {"aAa", "a", "x", 0, "xAa"},
      {"AaA", "a", "x", 2, "xaA"},
      {"aaa", "a", "aa", 1, "aaaaaa"},  // a replacement is not searched again
      {"abab", "ab", "b", 1, "bb"},
      {"abc", "", "x", 3, "abc"},
      {"abc", "z", "x", 3, "abc"},
      {"", "a", "x", 3, ""},
      {"Straße STRASSE", "ß", "ss", 3, "Strasse STRASSE"},
      {"ÄÖÜ äöü", "ä", "ae", 3, "aeÖÜ aeöü"},
      {"x;y;z", ";", "", 1, "xyz"},
  };
  for (const Case& c : cases) {
    const QString text = Str(c.text), oldText = Str(c.oldText), newText = Str(c.newText);
    EXPECT_EQ(ReplaceText(text, oldText, newText, c.flags), Str(c.expected)) << c.text << " flags " << c.flags;
    // Both functions must give the same result for every row.
    EXPECT_EQ(StrReplace(text, oldText, newText, c.flags), Str(c.expected)) << c.text << " flags " << c.flags;
  }
}

TEST(StringUtilsClean, WhitespaceLineBreaksAndTags) {
  struct Case {
    // The cleaning functions share one signature, so one table can hold rows for all of them; the
    // name only labels a failure.
    QString (*function)(const QString&);
    const char* name;
    const char* text;
    const char* expected;
  };
  // A tag break is a CR put between a ">" and a "<" that touch, so "<a> <b>" stays as it is. The
  // variant without comments puts none before "<!", yet still breaks after the "-->". Flattening
  // makes one space of each CR LF pair, so two pairs give two spaces, and CrLfToCr changes only CR
  // followed by LF, not the reverse order.
  const Case cases[] = {
      {StrFlattenWhitespace, "flatten", "a\tb\r\nc", "a b c"},
      {StrFlattenWhitespace, "flatten", "a\r\n\r\nb", "a  b"},
      {StrFlattenWhitespace, "flatten", "plain", "plain"},
      {StrRemoveSpaces, "spaces", " a b  c ", "abc"},
      {StrRemoveSpaces, "spaces", "   ", ""},
      {CrLfToCr, "crlf", "a\r\nb\nc\r", "a\rb\nc\r"},
      {CrLfToCr, "crlf", "a\n\rb", "a\n\rb"},
      {BreakTagLines, "tags", "<a><b></b>", "<a>\r<b>\r</b>"},
      {BreakTagLines, "tags", "<a> <b>", "<a> <b>"},
      {BreakTagLines, "tags", "<a><!-- x --><b>", "<a>\r<!-- x -->\r<b>"},
      {BreakTagLinesNoComment, "tags-nc", "<a><!-- x --><b>", "<a><!-- x -->\r<b>"},
      // A CDATA section stays with its element: no break before it, inside
      // it or after it; a line end inside it still ends a line.
      {BreakTagLines, "tags", "<trk><name><![CDATA[a><b]]></name><x>", "<trk>\r<name><![CDATA[a><b]]></name>\r<x>"},
      {BreakTagLines, "tags", "<n> <![CDATA[<p></p>]]> </n><x>", "<n> <![CDATA[<p></p>]]> </n>\r<x>"},
      {BreakTagLines, "tags", "<n><![CDATA[a]]]]><![CDATA[>b]]></n><x>", "<n><![CDATA[a]]]]><![CDATA[>b]]></n>\r<x>"},
      {BreakTagLines, "tags", "<n><![CDATA[a]]]></n><x>", "<n><![CDATA[a]]]></n>\r<x>"},
      {BreakTagLines, "tags", "<n><![CDATA[a>\n<b]>]]></n><x>", "<n><![CDATA[a>\n<b]>]]></n>\r<x>"},
      // A section that no "]]>" closes is none: its tags break as without
      // it; a closed one before it stays whole.
      {BreakTagLines, "tags", "<n><![CDATA[a]\n]><b>", "<n>\r<![CDATA[a]\n]>\r<b>"},
      {BreakTagLines, "tags", "<m><![CDATA[<p>]]></m><n><![CDATA[a><b><c>",
       "<m><![CDATA[<p>]]></m>\r<n>\r<![CDATA[a>\r<b>\r<c>"},
      {BreakTagLinesNoComment, "tags-nc", "<n><![CDATA[a><b>", "<n><![CDATA[a>\r<b>"},
      // Nor is one cut short before another section starts: the later
      // section's end is not its own.
      {BreakTagLines, "tags", "<n><![CDATA[a</n><m><![CDATA[b]]></m><x>",
       "<n>\r<![CDATA[a</n>\r<m><![CDATA[b]]></m>\r<x>"},
      {BreakTagLines, "tags", "<n><![CDATA[a\n</n><m><![CDATA[b]]></m>", "<n>\r<![CDATA[a\n</n>\r<m><![CDATA[b]]></m>"},
      {BreakTagLinesNoComment, "tags-nc", "<n><![CDATA[a</n><m><![CDATA[b]]></m><x>",
       "<n><![CDATA[a</n>\r<m><![CDATA[b]]></m>\r<x>"},
      {BreakTagLines, "tags", "<n><![CDATA[]]>\n<x><y>", "<n><![CDATA[]]>\n<x>\r<y>"},
      {BreakTagLines, "tags", "<n><![cdata[a]]><x>", "<n>\r<![cdata[a]]>\r<x>"},
      {BreakTagLinesNoComment, "tags-nc", "<n><![CDATA[a><b]]></n><!-- x --><y>",
       "<n><![CDATA[a><b]]></n><!-- x -->\r<y>"},
      {ShortenFileName, "shorten", "abcdefghijklmnopqrstu", "abcdefghijklmnoprstu"},
      {ShortenFileName, "shorten", "abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
      {ShortenFileName, "shorten", "short.kvq", "short.kvq"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.function(Str(c.text)), Str(c.expected)) << c.name << ": " << c.text;
  }
  // The 21 letters lose one in the middle, the "q": the first 16 and the last 4 stay, room enough
  // for a dot and a three-letter extension.
  EXPECT_EQ(ShortenFileName(QStringLiteral("abcdefghijklmnopqrstu")).size(), 20);
}

TEST(StringUtilsPositions, SubstringsUseOneBasedPositions) {
  EXPECT_EQ(StrLeft(QStringLiteral("abcdef"), 2), QStringLiteral("ab"));
  EXPECT_EQ(StrLeft(QStringLiteral("abc"), 5), QStringLiteral("abc"));
  // A negative count gives an empty text, and one beyond the end, as above, the whole text.
  EXPECT_EQ(StrLeft(QStringLiteral("abc"), -1), QString());
  EXPECT_EQ(StrRight(QStringLiteral("abcdef"), 2), QStringLiteral("ef"));
  EXPECT_EQ(StrRight(QStringLiteral("abc"), 0), QString());
  // Position 3 is the "c", as the first character has position 1; one past the end gives an empty
  // text.
  EXPECT_EQ(StrRestOf(QStringLiteral("abcdef"), 3), QStringLiteral("cdef"));
  EXPECT_EQ(StrRestOf(QStringLiteral("abcdef"), 7), QString());
  EXPECT_EQ(StrCopyFrom(QStringLiteral("abcdef"), 3, 2), QStringLiteral("cd"));
  // A start beyond the text is taken as the first character here, where StrRestOf gives an empty
  // text.
  EXPECT_EQ(StrCopyFrom(QStringLiteral("abc"), 10, 2), QStringLiteral("ab"));
  EXPECT_EQ(StrCopyFrom(QStringLiteral("abc"), 3, 5), QStringLiteral("c"));
}

// The last match counts, so "ab" in "abab" is at 3. An empty pattern counts as absent, unlike in
// QString::lastIndexOf, which finds it.
TEST(StringUtilsPositions, LastOccurrence) {
  struct Case {
    const char* pattern;
    const char* text;
    int lastPos;  // 1-based, 0 = absent
  };
  const Case cases[] = {
      {"\\", "C:\\Tools\\x.exe", 9},
      {"ab", "abxx", 1},
      {"ab", "abab", 3},
      {"z", "abc", 0},
      {"", "abc", 0},
      {"abc", "", 0},
      {"abcd", "abc", 0},
      {"abc", "abc", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrLastPos(Str(c.pattern), Str(c.text)), c.lastPos) << c.pattern << " in " << c.text;
    // StrRPos takes the text first and the pattern second, and counts from zero: the last
    // backslash at 9 is its 8, and 0 for absent becomes -1.
    EXPECT_EQ(StrRPos(Str(c.text), Str(c.pattern)), c.lastPos - 1) << c.pattern << " in " << c.text;
  }
}

// The separator added is "/", but a path that ends in a backslash counts as ended too. An empty
// path stays empty; with a separator it would name the root directory.
TEST(StringUtilsPositions, AddBackslashEndsNonEmptyPathsWithSeparator) {
  EXPECT_EQ(StrAddBackslash(QString()), QString());
  EXPECT_EQ(StrAddBackslash(QStringLiteral("/tmp/pics")), QStringLiteral("/tmp/pics/"));
  EXPECT_EQ(StrAddBackslash(QStringLiteral("/tmp/pics/")), QStringLiteral("/tmp/pics/"));
  EXPECT_EQ(StrAddBackslash(QStringLiteral("C:\\Bilder\\")), QStringLiteral("C:\\Bilder\\"));
}

TEST(StringUtilsTests, IntegersBackslashesAndMailAddresses) {
  EXPECT_TRUE(IsIntegerText(QStringLiteral("12")));
  EXPECT_TRUE(IsIntegerText(QStringLiteral("-3")));
  EXPECT_FALSE(IsIntegerText(QStringLiteral("1.5")));
  EXPECT_FALSE(IsIntegerText(QStringLiteral("1,5")));
  EXPECT_FALSE(IsIntegerText(QString()));
  EXPECT_FALSE(IsIntegerText(QStringLiteral("x1")));

  EXPECT_TRUE(ContainsBackslash(QStringLiteral("a\\b")));
  EXPECT_FALSE(ContainsBackslash(QStringLiteral("a/b")));

  // The address check is coarse: text before an "@", then a dot after it with at least one
  // character on either side. A dot before the "@" does not count ("a.b@cd"), while a second "@"
  // or a double dot passes.
  struct Case {
    const char* address;
    bool valid;
  };
  const Case cases[] = {
      {"a@b.de", true},  {"a@b.c", true},    {"@b.de", false},  {"a@.de", false}, {"a@b.", false}, {"a@bde", false},
      {"a.b@cd", false}, {"a@b@c.de", true}, {"a@b..de", true}, {"", false},      {"ab", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidEmail(Str(c.address)), c.valid) << c.address;
  }
}

// Each channel takes two digits, so 0 is written "00". A colour made from hue, saturation and
// value is written by its RGB values as well.
TEST(StringUtilsTests, ColorToHtmlIsLowerCaseRgb) {
  EXPECT_EQ(ColorToHtml(QColor(255, 128, 0)), QStringLiteral("#ff8000"));
  EXPECT_EQ(ColorToHtml(QColor(0, 128, 128)), QStringLiteral("#008080"));
  EXPECT_EQ(ColorToHtml(QColor(Qt::black)), QStringLiteral("#000000"));
  EXPECT_EQ(ColorToHtml(QColor::fromHsv(0, 255, 255)), QStringLiteral("#ff0000"));
}

TEST(StringUtilsUmlauts, SevenGermanCharactersAsBytes) {
  // The expected results mix encodings and are not valid UTF-8 throughout, so they are compared as
  // bytes, not as QString.
  const QByteArray latin1("Gr\xFC\xDF \xE4\xF6\xFC\xC4\xDC\xD6\xDF caf\xE9");
  const QByteArray utf8Umlauts = Latin1ToUtf8Umlauts(latin1);
  // Only the seven are converted: é stays a raw byte.
  EXPECT_EQ(utf8Umlauts, QString::fromUtf8("Grüß äöüÄÜÖß caf").toUtf8() + QByteArray("\xE9"));
  EXPECT_EQ(Utf8ToLatin1Umlauts(utf8Umlauts), latin1);
  // The way back leaves the two bytes of "é" alone too, as it is none of the seven.
  EXPECT_EQ(Utf8ToLatin1Umlauts(QString::fromUtf8("café").toUtf8()), QByteArray("caf\xC3\xA9"));
  // The escapes spell the UTF-8 bytes: FC is "ü", in UTF-8 C3 BC, hence "%C3%BC". Spaces stay
  // unescaped.
  EXPECT_EQ(UmlautsToUrlEscapes(QByteArray("Gr\xFC\xDF M\xFCnchen")), QByteArray("Gr%C3%BC%C3%9F M%C3%BCnchen"));
  EXPECT_EQ(UmlautsToUrlEscapes(QByteArray("plain")), QByteArray("plain"));
}

TEST(StringUtilsUmlauts, FullWindows1252RangeToUtf8AndBack) {
  // The literal is split after \xF1 because a hex escape takes in every hex digit that follows,
  // and the "a" of "ana" is one.
  const QByteArray cp1252(
      "caf\xE9 5\x80 12\xB0 Ma\xF1"
      "ana \x84zitat\x93");
  const QByteArray utf8 = Cp1252ToUtf8(cp1252);
  EXPECT_EQ(utf8, QString::fromUtf8("café 5€ 12° Mañana „zitat“").toUtf8());
  EXPECT_EQ(Utf8ToCp1252(utf8), cp1252);

  // All 256 byte values must survive the way there and back, so the few that Windows-1252 leaves
  // unassigned need a character of their own too.
  QByteArray all(256, '\0');
  for (int b = 0; b < 256; ++b) all[b] = static_cast<char>(b);
  const QByteArray allUtf8 = Cp1252ToUtf8(all);
  EXPECT_EQ(QString::fromUtf8(allUtf8), Cp1252ToUnicode(all));
  EXPECT_EQ(Utf8ToCp1252(allUtf8), all);
}

// Two kinds of input are kept apart: bytes that are not valid UTF-8 pass through unchanged, while
// a valid character without a Windows-1252 byte becomes one "?", even when QString needs two units
// for it. A byte-order mark at the start is dropped.
TEST(StringUtilsUmlauts, Utf8ToCp1252ToleratesForeignBytes) {
  struct Case {
    QByteArray utf8;
    QByteArray expected;
    const char* what;
  };
  const Case cases[] = {
      {QByteArray("caf\xE9 \xC3\xA9"), QByteArray("caf\xE9 \xE9"), "raw byte beside UTF-8"},
      {QByteArray("\xEF\xBB\xBFok"), QByteArray("ok"), "byte-order mark"},
      {QString::fromUtf8("→x").toUtf8(), QByteArray("?x"), "no Windows-1252 byte"},
      {QString::fromUtf8("a😀b").toUtf8(), QByteArray("a?b"), "outside the basic plane"},
      {QByteArray("end\xC3"), QByteArray("end\xC3"), "cut sequence"},
      {QByteArray("\xC0\xAF"), QByteArray("\xC0\xAF"), "overlong form"},
      {QByteArray("\xED\xA0\x80"), QByteArray("\xED\xA0\x80"), "encoded surrogate"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.expected) << c.what;
  }
}

// Scrambling is its own inverse: modes 0 and 1 both restore a scrambled text, and so does
// UnscrambleText. The sample holds umlauts, a dash and a euro sign, so characters beyond ASCII are
// covered.
TEST(StringUtilsScramble, TwiceRestoresAndKeepsLinesIntact) {
  const QString plain = Str("Tour über den Brocken – Autor: Jürgen (2024) €");
  const QString scrambled = ScrambleText(plain, 0);
  EXPECT_NE(scrambled, plain);
  EXPECT_EQ(scrambled.size(), plain.size());
  EXPECT_EQ(ScrambleText(scrambled, 1), plain);
  EXPECT_EQ(ScrambleText(scrambled, 0), plain);
  EXPECT_EQ(UnscrambleText(scrambled), plain);

  // Scrambled printable text never holds a control character (CR, LF, NUL)
  // that would break the line-based files it is stored in.
  QByteArray printable;
  // Starts at the space, 0x20, since the promise about control characters is made for printable
  // text alone.
  for (int b = 0x20; b < 256; ++b) printable += static_cast<char>(b);
  const QString allPrintable = Cp1252ToUnicode(printable);
  for (const QChar c : ScrambleText(allPrintable, 0)) EXPECT_GE(c.unicode(), 0x20);
  EXPECT_EQ(ScrambleText(ScrambleText(allPrintable, 0), 1), allPrintable);
}

// Scrambling keeps at most 255 characters, so of 300 the last 45 are lost and do not come back. A
// mode other than 0 or 1, here 2, returns the text as given.
TEST(StringUtilsScramble, LengthModesAndForeignValues) {
  const QString longText(300, QLatin1Char('k'));
  EXPECT_EQ(ScrambleText(longText, 0).size(), 255);
  EXPECT_EQ(ScrambleText(ScrambleText(longText, 0), 1), longText.left(255));

  EXPECT_EQ(ScrambleText(QStringLiteral("unchanged"), 2), QStringLiteral("unchanged"));
  EXPECT_EQ(ScrambleText(QString(), 0), QString());

  // A stored value holding control characters was not scrambled by us.
  EXPECT_EQ(UnscrambleText(QStringLiteral("ab\x01")), QString());
  EXPECT_EQ(UnscrambleText(QString()), QString());
}

// Quotes go only when the text both starts and ends with one and these are two characters: a lone
// quote stays, a bare pair gives an empty text. A quoted program followed by an argument keeps its
// quotes, as the text does not end in one.
TEST(WithoutSurroundingQuotes, OnlyAPairAroundTheWholeTextGoes) {
  const struct {
    const char* given;
    const char* result;
  } cases[] = {{"\"C:\\Programme\\Gimp\\gimp.exe\"", "C:\\Programme\\Gimp\\gimp.exe"},
               {"/usr/bin/gimp", "/usr/bin/gimp"},
               {"/opt/my \"editor\"", "/opt/my \"editor\""},
               {"\"/opt/x\" --new", "\"/opt/x\" --new"},
               {"\"", "\""},
               {"\"\"", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(WithoutSurroundingQuotes(QString::fromLatin1(c.given)), QString::fromLatin1(c.result)) << c.given;
}
