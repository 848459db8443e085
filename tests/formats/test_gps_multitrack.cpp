/*
 * Checks the text layer that XML track readers build on, then the frame that turns their points
 * into a recording. Raw bytes are decoded and cut into lines, the text helpers pick tags,
 * attribute values, names and numbers out of those lines, and a list of keys decides which tracks
 * are taken. These helpers are tested as plain calls on literals. The lap marker tests go further:
 * they feed points and stamps to a GpsReaderFrame through the shared import buffer, and read the
 * comments it leaves in the global recording. Since those tests also change global options and the
 * time zone, their fixture sets both before each test.
 */
#include "formats/gps_multitrack.h"
#include "model/recording.h"
#include "model/string_utils.h"
#include "model/time_utils.h"
#include "support/empty_import_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// ---- Lines -------------------------------------------------------------------------------

struct SplitCase {
  const char* name;
  const char* text;
};

class GpsLinesSplit : public ::testing::TestWithParam<SplitCase> {};

// The lines of an XML text are those of BreakTagLines(text) split at line
// breaks, without that text being built.
TEST_P(GpsLinesSplit, EqualsBreakTagLinesThenSplit) {
  // The expected lines are made the long way, by building the broken-up text and splitting it;
  // FromXmlBytes gets the bytes directly and has to arrive at the same list, empty lines included.
  const QString text = QString::fromUtf8(GetParam().text);
  const QStringList expected = TextToStringList(BreakTagLines(text));
  EXPECT_EQ(GpsLines::FromXmlBytes(GetParam().text).toStringList(), expected);
}

// The inputs vary what follows a '>': another tag, CR LF, a lone CR or LF, plain text as in "Tour
// > Berg", or nothing. "BreakAtStart" puts the '>' at index 0, where no character comes before it.
INSTANTIATE_TEST_SUITE_P(Texts, GpsLinesSplit,
                         ::testing::Values(SplitCase{"OneLine", "<gpx><trk><name>A</name></trk></gpx>"},
                                           SplitCase{"CrLf", "<gpx>\r\n <trk>\r\n  <name>A</name>\r\n</trk></gpx>\r\n"},
                                           SplitCase{"LoneCrAndLf", "<a>\r<b>x</b>\n<c/><d>"},
                                           SplitCase{"BreakAtStart", "><a>"},
                                           SplitCase{"TagAfterLineBreak", "<a>\n<b>"},
                                           SplitCase{"EmptyLines", "<a>\n\n\n<b>\r\n\r\n"},
                                           SplitCase{"TextBetweenTags", "<name>Tour > Berg</name><time>x</time>"},
                                           SplitCase{"NoTags", "just text"}, SplitCase{"Empty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GpsLines, FromTextSplitsOnlyAtLineBreaks) {
  // CR LF counts as one break, a lone CR or LF as one each, and the break at the end opens no
  // fifth line. "<a><b>" stays whole because FromText does not separate tags.
  const GpsLines lines = GpsLines::FromText(QStringLiteral("<a><b>\r\nx\ry\nz\r\n"));
  EXPECT_EQ(lines.toStringList(), (QStringList{"<a><b>", "x", "y", "z"}));
  // Indexes outside the list, here one past the end and -1, read as an empty line, so looking
  // ahead from the last line is allowed.
  EXPECT_TRUE(lines.at(4).isEmpty());
  EXPECT_TRUE(lines.at(-1).isEmpty());
}

TEST(GpsLines, InsertAndRemoveKeepTheOtherLines) {
  GpsLines lines(QStringList{"a", "b", "c"});
  // The list goes from a, b, c to a, new, b, c; removeAt(3) then drops "c". An insert beyond the
  // end appends, while a removal beyond the end changes nothing.
  lines.insert(1, QStringLiteral("new"));
  lines.removeAt(3);
  lines.insert(99, QStringLiteral("end"));
  lines.removeAt(99);
  EXPECT_EQ(lines.toStringList(), (QStringList{"a", "new", "b", "end"}));
  EXPECT_EQ(lines.size(), 4);
}

// ---- Decoding ------------------------------------------------------------------------------

struct DecodeCase {
  const char* name;
  QByteArray bytes;
  QString text;
};

class XmlDecoding : public ::testing::TestWithParam<DecodeCase> {};

// Only the byte order mark is dropped from the result. The XML declaration stays as written, so
// decoded text may still name ISO-8859-1 although it is Unicode by then.
TEST_P(XmlDecoding, ByDeclaredEncoding) { EXPECT_EQ(DecodeXmlBytes(GetParam().bytes), GetParam().text); }

// The UTF-16 bytes need their length of 10 given, as a plain C string would end at the first zero
// byte. In the first case the literal is split before the "e", which would otherwise be read as a
// further digit of the escape \x9F.
INSTANTIATE_TEST_SUITE_P(
    Files, XmlDecoding,
    ::testing::Values(
        DecodeCase{"Utf8Default",
                   QByteArray("<gpx>Gr\xC3\xB6\xC3\x9F"
                              "e \xE2\x82\xAC</gpx>"),
                   QStringLiteral("<gpx>Größe €</gpx>")},
        DecodeCase{"Utf8ByteOrderMarkSkipped", QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?><a>\xC3\xA4</a>"),
                   QStringLiteral("<?xml version=\"1.0\"?><a>ä</a>")},
        DecodeCase{"Latin1Declared", QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>M\xFCller</a>"),
                   QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>Müller</a>")},
        DecodeCase{"Windows1252SingleQuoted",
                   QByteArray("<?xml version='1.0' encoding='windows-1252'?><a>\x80 \xDF</a>"),
                   QStringLiteral("<?xml version='1.0' encoding='windows-1252'?><a>€ ß</a>")},
        DecodeCase{"Utf16LittleEndian", QByteArray("\xFF\xFE<\0a\0>\0\xE4\0", 10), QStringLiteral("<a>ä")},
        DecodeCase{"UnknownEncodingAsUtf8", QByteArray("<?xml encoding=\"x-no-such\"?><a>\xC3\xBC</a>"),
                   QStringLiteral("<?xml encoding=\"x-no-such\"?><a>ü</a>")}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Text tools ---------------------------------------------------------------------------------

TEST(GpsText, PrefixesIgnoreTheCaseOfAsciiLetters) {
  EXPECT_TRUE(StartsWithLower(u"<TrkPt lat=\"1\"", "<trkpt"));
  EXPECT_FALSE(StartsWithLower(u"<trk", "<trkpt"));
  EXPECT_TRUE(EqualsLower(u"</TRKSEG>", "</trkseg>"));
  // The whole text has to match, so one trailing blank is enough to fail; a line is trimmed before
  // such a comparison.
  EXPECT_FALSE(EqualsLower(u"</trkseg> ", "</trkseg>"));
  EXPECT_EQ(IndexOfLower(u"ab<RTE>cd", "<rte>"), 2);
  // The '>' in the pattern is what keeps a route's start tag apart from that of its points.
  EXPECT_EQ(IndexOfLower(u"<rtept>", "<rte>"), -1);
  EXPECT_EQ(IndexOfLower(u"xxAbc", "abc"), 2);
  EXPECT_EQ(TrimmedLine(u"\t  <ele>5</ele> \r"), QStringView(u"<ele>5</ele>"));
}

TEST(GpsText, ValuesOfElementsAndAttributes) {
  EXPECT_EQ(ElementValue(u"<ele>512.4</ele>"), QStringView(u"512.4"));
  // The value starts after the first '>' and runs to the end tag, so a later '>' belongs to it.
  // With no end tag there is no value, rather than the rest of the line.
  EXPECT_EQ(ElementValue(u"<name>A > B</name>"), QStringView(u"A > B"));
  EXPECT_TRUE(ElementValue(u"<ele>512.4").isEmpty());
  EXPECT_TRUE(ElementValue(u"no tag").isEmpty());
  // The number picks the quoted value by its place in the tag, counted from 0, not by attribute
  // name. In the "Bob's" case the name is value 0, which moves the latitude to 1.
  EXPECT_EQ(QuotedValue(u"<trkpt lat=\"48.5\" lon=\"9.25\">", 0), QStringView(u"48.5"));
  EXPECT_EQ(QuotedValue(u"<trkpt lat=\"48.5\" lon=\"9.25\">", 1), QStringView(u"9.25"));
  // Single quotes as well; each value ends at the mark it opened with.
  EXPECT_EQ(QuotedValue(u"<trkpt lat='48.5' lon='9.25'>", 0), QStringView(u"48.5"));
  EXPECT_EQ(QuotedValue(u"<trkpt lat='48.5' lon='9.25'>", 1), QStringView(u"9.25"));
  EXPECT_EQ(QuotedValue(u"<wpt name=\"Bob's\" lat='48.5'>", 1), QStringView(u"48.5"));
  // The second value has no closing mark: a number cut short gives nothing instead of a wrong 9.2.
  EXPECT_TRUE(QuotedValue(u"<trkpt lat=\"48.5\" lon=\"9.2", 1).isEmpty());
  // Tags by their local name, whatever the namespace prefix.
  for (const char16_t* tag : {u"<gpxtpx:hr>140</gpxtpx:hr>", u"<ns3:HR>140</ns3:HR>", u"<hr>140</hr>"})
    EXPECT_TRUE(StartsWithLocalTag(tag, "hr>")) << QString::fromUtf16(tag).toStdString();
  // With its '>' the pattern matches the complete tag name, so "hr>" does not accept "hrv". A
  // pattern without it, such as "watts" below, is only a prefix.
  EXPECT_FALSE(StartsWithLocalTag(u"<gpxtpx:hrv>1</gpxtpx:hrv>", "hr>"));
  // A namespace prefix reaches from '<' to the colon; the colon here stands in an attribute after
  // a blank and does not count.
  EXPECT_FALSE(StartsWithLocalTag(u"<a hr:x>", "x>"));
  EXPECT_FALSE(StartsWithLocalTag(u"hr>", "hr>"));
  EXPECT_TRUE(StartsWithLocalTag(u"<ns3:Watts>250</ns3:Watts>", "watts"));
  // Positions count from 1: "<time>" fills 1 to 6, the date 7 to 16, the "T" is 17, and the hour
  // starts at 18. A length beyond the end is cut to what is there.
  EXPECT_EQ(CharsAt(u"<time>2010-05-02T08:15:30Z", 18, 2), QStringView(u"08"));
  EXPECT_EQ(CharsAt(u"abc", 2, 10), QStringView(u"bc"));
  EXPECT_TRUE(CharsAt(u"abc", 4, 1).isEmpty());
  // The end tag is looked for outside CDATA sections.
  EXPECT_EQ(ElementValue(u"<name><![CDATA[a</b>]]></name>"), QStringView(u"<![CDATA[a</b>]]>"));
  EXPECT_TRUE(ElementValue(u"<name><![CDATA[a</b>").isEmpty());
  // The first section takes 9 + 4 + 3 = 16 characters and the empty one 12, so the end tag outside
  // them is at 28. It is found in either case.
  EXPECT_EQ(IndexOutsideCdata(u"<![CDATA[</x>]]><![CDATA[]]></X>", "</x>", 0), 28);
  EXPECT_EQ(IndexOutsideCdata(u"a</x><![CDATA[", "</x>", 0), 1);
  // A section cut short before another one starts is none: its start is
  // text, the later section stays one.
  EXPECT_EQ(ElementValue(u"<cmt><![CDATA[Notiz</cmt> <cmt><![CDATA[ok]]></cmt>"), QStringView(u"<![CDATA[Notiz"));
  // The first start is only text up to index 10, where the real section begins; that one ends at
  // 25 and hides its own end tag, leaving the match at 26.
  EXPECT_EQ(IndexOutsideCdata(u"<![CDATA[a<![CDATA[</x>]]></x>", "</x>", 0), 26);
  EXPECT_EQ(IndexOutsideCdata(u"<![CDATA[a</x><![CDATA[b]]></x>", "</x>", 0), 10);
  EXPECT_EQ(IndexOutsideCdata(u"<![CDATA[a<![CDATA[b<![CDATA[c]]>d</x>", "</x>", 0), 34);
}

// A name as written, the key of the chooser: on its line up to the end tag,
// CDATA sections taken whole, or alone on the line between its tags.
TEST(GpsText, NameElementsAsWritten) {
  const struct {
    QStringList lines;
    const char* gpxName;  // up to "</name>"
    const char* value;    // up to the first end tag
    int count;            // of the lines it takes
  } cases[] = {
      {{"<name>Tour; Teil 1</name>"}, "Tour; Teil 1", "Tour; Teil 1", 1},
      {{"<NAME>x</NAME>"}, "x", "x", 1},
      {{"<name>a</b></name>"}, "a</b>", "a", 1},
      {{"<name>"}, "", "", 1},
      {{"<name></name>"}, "", "", 1},
      {{"<name>", "</name>", "</name>"}, "", "", 1},
      {{"<name><![CDATA[a</name><b>]]></name>"}, "<![CDATA[a</name><b>]]>", "<![CDATA[a</name><b>]]>", 1},
      {{"<name><![CDATA[Abend", "runde]]></name>"}, "", "", 1},
      // A name on a line of its own, as the GPX writer writes one with markup.
      {{"  <name>", "    Weg &lt;1&gt; ", "  </NAME>"}, "Weg &lt;1&gt;", "Weg &lt;1&gt;", 3},
      {{"<name>", "<![CDATA[<1>]]>", "</name>"}, "<![CDATA[<1>]]>", "<![CDATA[<1>]]>", 3},
      {{"<name>", "<b>x</b>", "</name>"}, "", "", 1},
      {{"<name>", "Weg"}, "", "", 1},
      {{"<name>", "Weg", "<trkseg>"}, "", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.join(u'|').toStdString());
    const GpsLines lines(c.lines);
    // The two readings differ just where another end tag comes before "</name>": "a</b></name>"
    // gives "a</b>" here and "a" from NameValueAt. Lines is 3 only for a name alone between its
    // tags and otherwise 1, even when no name was found.
    const NameElement gpx = GpxTrackName(lines, 0);
    EXPECT_EQ(gpx.Raw, QString::fromUtf8(c.gpxName));
    const NameElement value = NameValueAt(lines, 0);
    EXPECT_EQ(value.Raw, QString::fromUtf8(c.value));
    EXPECT_EQ(gpx.Lines, c.count);
    EXPECT_EQ(value.Lines, c.count);
  }
}

struct NumberCase {
  const char* text;
  bool ok;
  double value;
};

class GpsNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(GpsNumbers, DecimalPointOnly) {
  // The start value -1 is none of the expected results, so a successful parse that left it
  // untouched would fail the test.
  double value = -1;
  EXPECT_EQ(ParseGpsNumber(QString::fromUtf8(GetParam().text), value), GetParam().ok);
  if (GetParam().ok) {
    EXPECT_DOUBLE_EQ(value, GetParam().value);
  } else {
    // The same texts that make ParseGpsNumber return false make GpsNumber throw, including
    // "1e999", which is too large for a double.
    EXPECT_THROW(GpsNumber(QString::fromUtf8(GetParam().text)), GpsConversionError);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, GpsNumbers,
                         ::testing::Values(NumberCase{"48.5", true, 48.5}, NumberCase{" -9.25 ", true, -9.25},
                                           NumberCase{"+3", true, 3}, NumberCase{".5", true, 0.5},
                                           NumberCase{"5.", true, 5}, NumberCase{"1.5e2", true, 150},
                                           NumberCase{"51.57", true, 51.57}, NumberCase{"", false, 0},
                                           NumberCase{"48,5", false, 0}, NumberCase{"4x", false, 0},
                                           NumberCase{"inf", false, 0}, NumberCase{"nan", false, 0},
                                           NumberCase{"1e999", false, 0}, NumberCase{"--1", false, 0},
                                           NumberCase{"e5", false, 0}, NumberCase{"4 5", false, 0}));

TEST(GpsText, RoundedValuesHalfAwayAndLimited) {
  // Halves move away from zero, so -2.5 becomes -3. Values out of range are set to the nearer
  // limit, even 1e12, which no 32-bit integer holds; text that is no number throws instead.
  EXPECT_EQ(GpsRoundedValue(u"51.5", 0, 1000), 52);
  EXPECT_EQ(GpsRoundedValue(u"-2.5", -100, 100), -3);
  EXPECT_EQ(GpsRoundedValue(u"1e12", 0, 65535), 65535);
  EXPECT_EQ(GpsRoundedValue(u"-7", 0, 65535), 0);
  EXPECT_THROW(GpsRoundedValue(u"abc", 0, 10), GpsConversionError);
}

TEST(GpsTracks, TakeSelectedTrackRemovesTheFirstEqualKey) {
  // Keys are compared whole and with their case, so "Tour" matches neither "tour" nor "Tour; Teil
  // 1". Each hit uses up one entry, which lets two tracks of the same name be chosen separately.
  QStringList selected{"Tour; Teil 1", "tour", "tour"};
  EXPECT_FALSE(TakeSelectedTrack(selected, QStringLiteral("Tour")));
  EXPECT_TRUE(TakeSelectedTrack(selected, QStringLiteral("tour")));
  EXPECT_EQ(selected, (QStringList{"Tour; Teil 1", "tour"}));
  EXPECT_TRUE(TakeSelectedTrack(selected, QStringLiteral("Tour; Teil 1")));
}

TEST(GpsTracks, AutomaticConversionsNeedMoreThanOnePoint) {
  // The KMZ writer does not exist yet; an OVL file needs at least two points.
  TTrackPoints points;
  EXPECT_FALSE(AutoConvertToKmz(points, 1, QStringLiteral("a.gpx"), QStringLiteral("A")));
  EXPECT_FALSE(AutoConvertToOvl(points, 1, QStringLiteral("a.gpx")));
}

// ---- Lap markers of the TCX, HST and CRS readers ------------------------------------------------

class LapMarkers : public EmptyImportTest {
 protected:
  void SetUp() override {
    EmptyImportTest::SetUp();
    // Options is global and tests below switch on riding times or set a UTC offset; each one
    // therefore starts from the defaults.
    Options = TOptions{};
    SetSystemTimeZoneForTests(&utc_);
  }
  void TearDown() override {
    // The zone was handed over as the address of a member, so it is taken back before the fixture
    // and that member are gone.
    SetSystemTimeZoneForTests(nullptr);
    EmptyImportTest::TearDown();
  }

  // Samples 0.1 km apart at the given stamps, then the summary with Laps.
  bool Read(GpsFormat format, const QStringList& stamps, const QStringList& laps) {
    GpsReaderFrame frame(format, 10, QStringLiteral("t.tcx"), false);
    for (int i = 0; i < stamps.size(); ++i) {
      ++frame.Index;
      ImportBuffer->Distance[i] = 0.1 * i;
      frame.StorePoint(48.5f + 0.001f * i, 9.25f, 0, false);
      frame.ApplyTimeStamp(QStringLiteral("<time>") + stamps[i]);
    }
    // An entry reads "name;date;time", with the name left empty for a plain lap. The laps are set
    // after the last point, so placing the markers is left to Finish.
    frame.Laps = laps;
    return frame.Finish();
  }

  SystemTimeZoneInfo utc_{true, 0, 0};
  FakeMainWindow window_;
  FakeDialogService dialogs_;
};

TEST_F(LapMarkers, ClockTimesOnTheSamplesTheLapsReach) {
  ASSERT_TRUE(Read(GpsFormat::Tcx,
                   {"2010-01-15T10:00:00Z", "2010-01-15T10:05:01Z", "2010-01-15T10:10:02Z", "2010-01-15T10:15:03Z"},
                   {";15.01.2010;10:04:00", ";15.01.2010;10:14:00"}));
  // The lap at 10:04:00 goes to the first sample not earlier than it, at 10:05:01. Sample 2, at
  // 10:10:02, is still before the second lap and stays without a comment.
  EXPECT_EQ(Recording->Comment[1], QStringLiteral("WP1 (10:04:00)"));
  EXPECT_EQ(Recording->Comment[2], QString());
  // The one entry left after the pass goes to the last sample.
  EXPECT_EQ(Recording->Comment[3], QStringLiteral("WP2 (10:14:00)"));
  // The interval guessed from the seconds of the first four stamps.
  EXPECT_EQ(RecordingInfo->Interval, 1);
  EXPECT_EQ(Options.DataSourceType, 9);
}

TEST_F(LapMarkers, RidingTimeAndCoursePointNames) {
  Options.SplitTimesAsRidingTime = true;
  ASSERT_TRUE(Read(GpsFormat::Crs,
                   {"2010-01-15T10:00:00Z", "2010-01-15T10:05:00Z", "2010-01-15T10:10:00Z", "2010-01-15T10:15:00Z"},
                   {"Gipfel;15.01.2010;10:04:00", ";15.01.2010;10:09:30"}));
  // Riding time is the lap's time less the first stamp: 10:04:00 - 10:00:00 gives 00:04:00.
  EXPECT_EQ(Recording->Comment[1], QStringLiteral("Gipfel (00:04:00)"));
  // The number counts entries, not unnamed ones, so this is WP2 although the first has a name. The
  // two blanks before the bracket are part of the expected text.
  EXPECT_EQ(Recording->Comment[2], QStringLiteral("WP2  (00:09:30)"));
}

TEST_F(LapMarkers, RidingTimeOfALapBeforeTheStartWrapsByADay) {
  Options.SplitTimesAsRidingTime = true;
  ASSERT_TRUE(Read(GpsFormat::Hst,
                   {"2010-01-15T23:50:00Z", "2010-01-15T23:55:00Z", "2010-01-16T00:00:00Z", "2010-01-16T00:05:00Z"},
                   {";16.01.2010;00:02:00"}));
  // 00:02:00 less the start at 23:50:00 is negative, -23:48:00; adding 24 hours gives 00:12:00.
  EXPECT_EQ(Recording->Comment[0], QStringLiteral("WP1 (00:12:00)"));
}

// Lap times of a file in UTC move by the same offset as its time stamps.
TEST_F(LapMarkers, UtcLapTimesMoveByTheOffset) {
  // The fixture's system zone is UTC, so the two hours come from this option alone. Were only the
  // stamps moved, the laps at 10:04 and 10:06 would lie before a start at 12:00.
  Options.UtcOffset = 2;
  ASSERT_TRUE(Read(GpsFormat::Tcx, {"2010-01-15T10:00:00Z", "2010-01-15T10:05:00Z", "2010-01-15T10:10:00Z"},
                   {";15.01.2010;10:04:00", ";15.01.2010;10:06:00"}));
  EXPECT_EQ(Recording->TimeText[1], QStringLiteral("12:05:00"));
  EXPECT_EQ(Recording->Comment[1], QStringLiteral("WP1 (12:04:00)"));
  EXPECT_EQ(Recording->Comment[2], QStringLiteral("WP2 (12:06:00)"));
}

TEST_F(LapMarkers, AnEntryWithoutDateEndsTheMarkers) {
  ASSERT_TRUE(Read(GpsFormat::Tcx, {"2010-01-15T10:00:00Z", "2010-01-15T10:05:00Z", "2010-01-15T10:10:00Z"},
                   {";;10:04:00", ";15.01.2010;10:06:00"}));
  // The second entry is complete and would reach sample 2 by its time, so an empty comment there
  // shows that the pass stopped at the first entry instead of skipping it.
  for (int i = 1; i <= 2; ++i) EXPECT_EQ(Recording->Comment[i], QString()) << i;
}

}  // namespace
