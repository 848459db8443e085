#include "formats/gps_track_listing.h"
#include "formats/gpx_reader.h"
#include "formats/xml_tag_lines.h"
#include "formats/xml_text.h"
#include "support/fake_main_window.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include <iterator>

namespace {

struct Listed {
  int count = 0;
  int kind = -1;
  QList<GpsTrackEntry> entries;
  QStringList lines;  // Lines after the listing

  QStringList Summary() const {
    QStringList summary;
    for (const GpsTrackEntry& entry : entries) summary << entry.Line();
    return summary;
  }
};

Listed List(const QString& text, int requestedKind, bool breakTags = true) {
  GpsLines lines = breakTags ? GpsLines::FromXmlBytes(text.toUtf8()) : GpsLines::FromText(text);
  Listed listed;
  listed.count = ListTracksInFile(lines, listed.entries, QStringLiteral("f"), requestedKind, listed.kind);
  listed.lines = lines.toStringList();
  return listed;
}

struct ListingCase {
  const char* name;
  int requestedKind;
  const char* text;
  int count;
  int kind;
  QStringList summary;
};

class TrackListing : public ::testing::TestWithParam<ListingCase> {
 protected:
  FakeMainWindow window_;
};

TEST_P(TrackListing, SummaryLines) {
  const ListingCase& c = GetParam();
  const Listed listed = List(QString::fromUtf8(c.text), c.requestedKind);
  EXPECT_EQ(listed.count, c.count);
  EXPECT_EQ(listed.kind, c.kind);
  EXPECT_EQ(listed.Summary(), c.summary);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TrackListing,
    ::testing::Values(
        ListingCase{"GpxNamedTracksSortedIgnoringCase",
                    11,
                    "<gpx><trk><name>b-Runde</name><trkseg><trkpt lat=\"1\" lon=\"2\">"
                    "<time>2010-05-02T08:15:30Z</time></trkpt></trkseg></trk>"
                    "<trk><name>A-Runde</name><trkseg></trkseg></trk>"
                    "<rte><name>c-Route</name><rtept lat=\"1\" lon=\"2\"/></rte></gpx>",
                    3,
                    11,
                    {"A-Runde;;A-Runde;;11", "b-Runde;02.05.2010, 08:15:30;b-Runde;;11", "c-Route;;c-Route;;11"}},
        ListingCase{"GpxNameHoldingSemicolonStaysOneKey",
                    11,
                    "<gpx><trk><name>Tour; Teil 1</name><trkseg></trkseg></trk></gpx>",
                    1,
                    11,
                    {"Tour; Teil 1;;Tour; Teil 1;;11"}},
        ListingCase{"GpxTimeFurtherThanEightLinesIsNotTheDate",
                    11,
                    "<gpx><trk><name>A</name><a/><b/><c/><d/><e/><f/><g/><h/>"
                    "<time>2010-05-02T08:15:30Z</time></trk></gpx>",
                    1,
                    11,
                    {"A;;A;;11"}},
        ListingCase{"GpxWaypointNamesOutsideTracksAreNoTracks",
                    11,
                    "<gpx><wpt lat=\"1\" lon=\"2\"><name>W</name></wpt>"
                    "<metadata><name>File</name></metadata></gpx>",
                    0,
                    11,
                    {}},
        ListingCase{"Crs",
                    0,
                    "<Courses><Course><Name>Runde</Name><DistanceMeters>12346</DistanceMeters>"
                    "<DistanceMeters>1</DistanceMeters><Time>2009-07-14T08:15:30Z</Time></Course>"
                    "<Course><Name>Abend</Name><Time>2009-07-13T18:00:00Z</Time></Course></Courses>",
                    2,
                    0,
                    {"2009.07.13;18:00:00;Abend;;0", "2009.07.14;08:15:30;Runde;12346;0"}},
        ListingCase{"HstRunsInTimeOrder",
                    1,
                    "<History><Biking Name=\"Biking\"><Run><Lap StartTime=\"2009-07-14T08:15:30Z\">"
                    "<TotalTimeSeconds>60</TotalTimeSeconds><DistanceMeters>1234</DistanceMeters>"
                    "</Lap></Run><Run><Lap StartTime=\"2009-07-13T06:00:00Z\"><x/><y/></Lap>"
                    "</Run></Biking></History>",
                    2,
                    1,
                    {"2009.07.13;06:00:00;2009-07-13T06:00:00Z;;2", "2009.07.14;08:15:30;2009-07-14T08:15:30Z;1234;2"}},
        ListingCase{"HstDistanceLookAheadPastTheEndIsAbsent",
                    1,
                    "<Run><Lap StartTime=\"2009-07-14T08:15:30Z\">",
                    1,
                    1,
                    {"2009.07.14;08:15:30;2009-07-14T08:15:30Z;;0"}},
        ListingCase{"TcxCourseCountsTwice",
                    2,
                    "<TrainingCenterDatabase><Courses><Course><Name>ThursRide</Name>"
                    "<DistanceMeters>56818.26</DistanceMeters><Track><Trackpoint>"
                    "<Time>2008-08-21T13:08:52Z</Time></Trackpoint></Track></Course></Courses>"
                    "</TrainingCenterDatabase>",
                    2,
                    2,
                    {"2008.08.21;13:08:52;ThursRide;56818.26;0"}},
        ListingCase{"TcxHistory",
                    2,
                    "<History><Running Name=\"Running\"><Run><Id>2007-08-07T02:42:41Z</Id></Run>"
                    "</Running></History><Id>2020-01-01T00:00:00Z</Id>",
                    1,
                    3,
                    {"2007.08.07;02:42:41;2007-08-07T02:42:41Z;;1"}},
        ListingCase{"TcxActivitiesListNothing",
                    2,
                    "<TrainingCenterDatabase><Activities><Activity Sport=\"Running\">"
                    "<Id>2007-08-07T02:42:41Z</Id></Activity></Activities></TrainingCenterDatabase>",
                    0,
                    2,
                    {}},
        ListingCase{"KindsWithoutListing", 5, "<gpx><trk><name>A</name></trk></gpx>", 0, 5, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrackListingPcx5, TrackHeadersAfterTheCoordinateLine) {
  FakeMainWindow window;
  const Listed listed = List(QStringLiteral("H  SOFTWARE NAME & VERSION\nU  LAT LON DM\n"
                                            "H  TN meridian\nH  LATITUDE    LONGITUDE\n"
                                            "T  N3003.73100 W09136.62100\nh  tn Zweiter Track\n"),
                             10, false);
  EXPECT_EQ(listed.count, 2);
  EXPECT_EQ(listed.Summary(), (QStringList{"meridian;;meridian;;10", "Zweiter Track;;Zweiter Track;;10"}));
}

// A name of megabytes is listed to be shown by its start. A GPX track's key,
// which the reader compares, tells the whole name apart without holding it
// a second time: two names that differ only in their last character keep
// two keys, each of a few hundred characters that start as the chooser
// shows them. A PCX5 track keeps its whole name as its key.
TEST(TrackListingGpx, ANameOfMegabytesIsShownByItsStartAndKeyedByAllOfIt) {
  FakeMainWindow window;
  const QString name = QStringLiteral("Rhein").repeated(300000);
  const QString shown = name.left(kMaxShownTrackNameChars) + QStringLiteral("...");
  const auto track = [](const QString& trackName) {
    return QStringLiteral("<trk><name>") + trackName + QStringLiteral("</name><trkseg></trkseg></trk>");
  };
  const Listed gpx = List(QStringLiteral("<gpx>") + track(name + QLatin1Char('1')) + track(name + QLatin1Char('2')) +
                              QStringLiteral("</gpx>"),
                          11);
  // Compared, not printed: a failure would print megabytes.
  ASSERT_EQ(gpx.entries.size(), 2);
  for (const GpsTrackEntry& entry : gpx.entries) {
    EXPECT_TRUE(entry.Field1 == shown) << entry.Field1.size();
    EXPECT_LT(entry.Key.size(), 2 * kMaxShownTrackNameChars);
    EXPECT_TRUE(ShownTrackName(entry.Key) == shown) << entry.Key.size();
  }
  EXPECT_NE(gpx.entries.at(0).Key, gpx.entries.at(1).Key);
  // A name up to the key's bound is its own key.
  const QString whole = name.left(kMaxWholeTrackKeyChars);
  EXPECT_TRUE(GpsTrackKey(whole) == whole);
  const Listed pcx5 =
      List(QStringLiteral("H  SOFTWARE NAME & VERSION\nU  LAT LON DM\nH  TN ") + name + QStringLiteral("\n"), 10, false);
  ASSERT_EQ(pcx5.entries.size(), 1);
  EXPECT_TRUE(pcx5.entries.first().Field1 == shown) << pcx5.entries.first().Field1.size();
  EXPECT_TRUE(pcx5.entries.first().Key == name) << pcx5.entries.first().Key.size();
  // A name of the shown length is shown whole.
  EXPECT_EQ(ShownTrackName(name.left(kMaxShownTrackNameChars)), name.left(kMaxShownTrackNameChars));
}

// Nameless tracks get names the reader then finds in Lines.
TEST(TrackListingGpx, NamelessTracksGetNumberedNameLines) {
  FakeMainWindow window;
  const Listed listed = List(QStringLiteral("<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk>"
                                            "<trk><name></name><trkseg><trkpt lat=\"1\" lon=\"2\">"
                                            "<time>2010-05-02T08:15:30Z</time></trkpt></trkseg></trk></gpx>"),
                             11);
  EXPECT_EQ(listed.Summary(),
            (QStringList{"Track 001;;Track 001;;11", "Track 002;02.05.2010, 08:15:30;Track 002;;11"}));
  EXPECT_EQ(listed.lines,
            (QStringList{"<gpx>", "<trk>", "<name>Track 001</name>", "<trkseg>", "<trkpt lat=\"1\" lon=\"2\"/>",
                         "</trkseg>", "</trk>", "<trk>",
                         // "<name></name>" was two lines; the empty one is replaced.
                         "<name>Track 002</name>", "</name>", "<trkseg>", "<trkpt lat=\"1\" lon=\"2\">",
                         "<time>2010-05-02T08:15:30Z</time>", "</trkpt>", "</trkseg>", "</trk>", "</gpx>"}));
}

// A name alone on the line between its tags is the key, as the reader takes
// it; the line between them holding another tag leaves the key empty.
TEST(TrackListingGpx, NameOnALineOfItsOwn) {
  FakeMainWindow window;
  Listed listed =
      List(QStringLiteral("<gpx>\n<trk>\n<name>\nMorgenrunde\n</name>\n<trkseg>\n</trkseg>\n</trk>\n</gpx>"), 11);
  EXPECT_EQ(listed.Summary(), QStringList{"Morgenrunde;;Morgenrunde;;11"});
  EXPECT_EQ(listed.lines.size(), 9);
  listed = List(QStringLiteral("<gpx>\n<trk>\n<name>\n<b>x</b>\n</name>\n<trkseg>\n</trkseg>\n</trk>\n</gpx>"), 11);
  EXPECT_EQ(listed.Summary(), QStringList{";;;;11"});
  EXPECT_EQ(listed.lines.size(), 9);
}

// A name in a CDATA section is listed as written, its tags and all on one
// line; an empty section is no name, and its lines give way to a generated
// one.
TEST(TrackListingGpx, NamesInCdataSections) {
  FakeMainWindow window;
  const Listed listed = List(QStringLiteral("<gpx><trk><name><![CDATA[Rhein><Main]]></name><trkseg></trkseg></trk>"
                                            "<trk><name><![CDATA[]]></name><trkseg></trkseg></trk>"
                                            "<trk>\n<name>\n<![CDATA[]]>\n</name>\n<trkseg></trkseg></trk></gpx>"),
                             11);
  EXPECT_EQ(listed.Summary(), (QStringList{"<![CDATA[Rhein><Main]]>;;<![CDATA[Rhein><Main]]>;;11",
                                           "Track 002;;Track 002;;11", "Track 003;;Track 003;;11"}));
  EXPECT_EQ(listed.lines,
            (QStringList{"<gpx>", "<trk>", "<name><![CDATA[Rhein><Main]]></name>", "<trkseg>", "</trkseg>", "</trk>",
                         "<trk>", "<name>Track 002</name>", "<trkseg>", "</trkseg>", "</trk>", "<trk>",
                         "<name>Track 003</name>", "<trkseg>", "</trkseg>", "</trk>", "</gpx>"}));
}

// A file ending right after the track's name line: the look-ahead past the
// end counts as absent.
TEST(TrackListingGpx, LookAheadPastTheEndIsAbsent) {
  FakeMainWindow window;
  const Listed listed = List(QStringLiteral("<trk>\n<name>"), 11, false);
  EXPECT_EQ(listed.Summary(), QStringList{"Track 001;;Track 001;;11"});
  EXPECT_EQ(listed.lines, (QStringList{"<trk>", "<name>Track 001</name>"}));
}

TEST(TrackListingGpx, StatusTextAndCursorAreRestored) {
  FakeMainWindow window;
  window.status = QStringLiteral("Bereit");
  List(QStringLiteral("<gpx><trk><name>A</name></trk></gpx>"), 11);
  EXPECT_EQ(window.statusHistory, (QStringList{"Analysiere...", "Bereit"}));
  ASSERT_FALSE(window.cursors.isEmpty());
  EXPECT_EQ(window.cursors.first(), CursorShape::Hourglass);
  EXPECT_EQ(window.cursors.last(), CursorShape::Default);
  EXPECT_TRUE(window.calls.contains(QStringLiteral("HideProgress")));
}

}  // namespace

namespace {

// The listing of the document's tag lines streamed with Options; Condensed
// gets the number of lines that came condensed.
Listed ListStreamed(const QByteArray& document, XmlTagLineOptions options, int& condensed) {
  GpsLines lines(XmlTagLinesOfBytes(document, 1 << 30, options));
  Listed listed;
  listed.count = ListTracksInFile(lines, listed.entries, QStringLiteral("f"), GpsFileKind::Gpx, listed.kind);
  condensed = 0;
  for (int i = 0; i < lines.size(); ++i)
    if (!lines.at(i).isEmpty() && lines.Condensed(i)) ++condensed;
  return listed;
}

// The start of each track name's text (as a tour takes it, one character
// beyond what it shows), from the name lines' spans.
QStringList ShownNameStarts(const GpsLines& lines) {
  QStringList starts;
  for (int i = 0; i < lines.size(); ++i)
    if (StartsWithLower(TrimmedLine(lines.at(i)), "<name>"))
      starts << XmlNameTextStart(GpxTrackNameSpan(lines, i).Raw, XmlEntities::Decoded, kMaxShownTrackNameChars + 1);
  return starts;
}

}  // namespace

// Tracks named beyond the bound of a GPX import's lines are listed from
// their condensed lines as from the whole ones: the same names shown (a
// section's text, entities decoded as the chooser decodes them), the same
// dates; a name holding markup where it would be left out comes whole and
// keeps the key it always had, and so do one in a CDATA section and one
// whose start holds less text than a tour shows (empty sections before
// it): the text a tour takes from each name is the whole name's. Every key
// is its own, two names that differ only far inside among them.
TEST(TrackListingGpx, CondensedNameLinesListAsTheWholeLines) {
  FakeMainWindow window;
  const QString filler = QStringLiteral("Rhein Main Neckar ").repeated(int(kGpxLongLineChars / 18) + 500);
  QString inside = filler;
  inside[filler.size() / 2] = u'#';
  const QString names[] = {
      filler,
      inside,
      QStringLiteral("<![CDATA[Tal <&> Berg ") + filler + QStringLiteral("]]>"),
      QStringLiteral("Tal &amp; Berg &#252; ") + filler,
      filler + QStringLiteral("&gt;>") + filler.left(filler.size() / 2),
      // Empty sections fill its start but for less text than it shows.
      QStringLiteral("<![CDATA[]]>").repeated(int(kGpxLongLineChars - 106) / 12) + filler,
  };
  QString document = QStringLiteral("<?xml version=\"1.0\"?>\n<gpx>\n");
  int minute = 10;
  for (const QString& name : names)
    document += QStringLiteral("<trk>\n  <name>") + name + QStringLiteral("</name>\n  <trkseg><trkpt lat=\"1\" lon=\"2\">") +
                QStringLiteral("<time>2010-05-02T08:%1:30Z</time></trkpt></trkseg>\n</trk>\n").arg(minute++);
  document += QStringLiteral("</gpx>\n");
  const QByteArray bytes = document.toUtf8();
  const Listed whole = List(document, GpsFileKind::Gpx);
  int condensed = 0;
  const Listed streamed = ListStreamed(bytes, GpxImportLineOptions(), condensed);
  // All but the one with markup, the one in a section and the one whose
  // start shows too little.
  EXPECT_EQ(condensed, qsizetype(std::size(names)) - 3);
  // Compared, not printed: a failure would print kilobytes.
  EXPECT_TRUE(ShownNameStarts(GpsLines(XmlTagLinesOfBytes(bytes, 1 << 30, GpxImportLineOptions()))) ==
              ShownNameStarts(GpsLines::FromXmlBytes(bytes)));
  ASSERT_EQ(whole.entries.size(), qsizetype(std::size(names)));
  ASSERT_EQ(streamed.entries.size(), whole.entries.size());
  EXPECT_EQ(streamed.count, whole.count);
  QSet<QString> keys;
  for (qsizetype i = 0; i < whole.entries.size(); ++i) {
    SCOPED_TRACE(i);
    const GpsTrackEntry& expected = whole.entries.at(i);
    const GpsTrackEntry& entry = streamed.entries.at(i);
    // Compared, not printed: a failure would print kilobytes.
    EXPECT_TRUE(entry.Field1 == expected.Field1) << entry.Field1.size();
    EXPECT_EQ(entry.Field2, expected.Field2);
    EXPECT_EQ(entry.Kind, expected.Kind);
    EXPECT_TRUE(ShownTrackName(entry.Key) == ShownTrackName(expected.Key));
    EXPECT_LT(entry.Key.size(), 2 * kMaxShownTrackNameChars);
    keys.insert(entry.Key);
  }
  EXPECT_EQ(keys.size(), whole.entries.size());
  // The one with markup where it would be left out came whole: its key is
  // the one the whole line gives.
  const auto markup = [](const Listed& listed) {
    for (const GpsTrackEntry& entry : listed.entries)
      if (entry.Field2.endsWith(QLatin1String("08:14:30"))) return entry.Key;
    return QString();
  };
  EXPECT_FALSE(markup(whole).isEmpty());
  EXPECT_TRUE(markup(streamed) == markup(whole));
}
