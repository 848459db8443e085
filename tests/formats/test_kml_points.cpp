/*
 * Loads route points for a preview out of KMZ archives and checks what comes back as
 * "latitude;longitude" text. Each test packs small KML texts into an archive in a temporary
 * folder, hands it to LoadKmlPoints and compares the returned points. It also checks what has to
 * stay untouched: the loaded recording in GPSCoordList, the status panel and the disk. The preview
 * sketch reaches the fixture through a callback, which the fixture sets before a test and removes
 * after it. The later tests feed XmlLineStream directly, send a written KMZ back through the
 * loader and hold memory use to a limit with very large archives.
 */
#include "formats/coordinate_list_points.h"
#include "formats/kml_points.h"
#include "formats/kml_writer.h"
#include "formats/xml_line_stream.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/string_utils.h"
#include "model/track_points.h"
#include "platform/format_settings.h"
#include "platform/zip_archive.h"
#include "render/track_painter.h"
#include "support/corpus.h"
#include "support/empty_import_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/test_files.h"
#include "support/zip_bombs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>
#include <memory>

namespace {

// The body has to end in its own line break, because the closing tag is appended directly behind
// it.
QByteArray Kml(const QByteArray& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml>\r\n<Document>\r\n" + body + "</Document>\r\n</kml>\r\n";
}

// The coordinates start on the line after their tag, since LoadKmlPoints does not read any that
// share the tag's line.
QByteArray Block(const QByteArray& coordinateLines) {
  return "<Placemark>\r\n<LineString>\r\n<coordinates>\r\n" + coordinateLines +
         "</coordinates>\r\n</LineString>\r\n</Placemark>\r\n";
}

// The fixture replaces the preview window with a counter and a copy of the first point, so a test
// can tell whether a sketch was drawn and where it began.
class KmlPointsTest : public EmptyImportTest {
 protected:
  void SetUp() override {
    EmptyImportTest::SetUp();
    // Options is global, so it goes back to its defaults here and a setting made by one test does
    // not reach the next.
    Options = TOptions{};
    SetTrackPreviewWindow([this](TGPSPaint& painter) {
      ++shown_;
      shownPoints_ = painter.PointCount;
      // Index 0 is read without a check, so a sketch has to hold at least one point.
      shownLatitude_ = painter.Latitude[0];
      shownLongitude_ = painter.Longitude[0];
    });
  }
  void TearDown() override {
    // The callback holds a pointer to this fixture and has to be gone before the fixture is
    // destroyed.
    SetTrackPreviewWindow(nullptr);
    EmptyImportTest::TearDown();
  }

  // An archive of the members (name, bytes) in this order.
  QString Archive(const QList<QPair<QString, QByteArray>>& members) {
    // The bytes come from memory and the members keep their order, which the tests on the first
    // KML member depend on. The counter gives each archive its own name, so several can stand side
    // by side in one test.
    QList<ZipSource> sources;
    for (const auto& member : members) sources << ZipSource{member.first, QString(), member.second};
    const QString path = dir_.filePath(QStringLiteral("tour%1.kmz").arg(++archives_));
    // A fatal assertion needs a function that returns nothing; this one returns the path, so a
    // failure is recorded and the test runs on.
    EXPECT_TRUE(CreateZipArchive(path, sources, 9));
    return path;
  }

  QTemporaryDir dir_;
  int archives_ = 0;
  int shown_ = 0;
  int shownPoints_ = 0;
  float shownLatitude_ = 0, shownLongitude_ = 0;
  FakeMainWindow window_;
  FakeDialogService dialogs_;
};

// Of the four members, the text file and the KML in a sub-folder are passed over. z.KML matches in
// spite of its capitals and wins over a.kml because it comes earlier in the archive, not by name.
// Inside it the Point and the second block leave no trace.
TEST_F(KmlPointsTest, FirstBlockOfTheFirstKmlInArchiveOrder) {
  const QByteArray first = Kml("<Point>\r\n<coordinates>\r\n1,2,3\r\n</coordinates>\r\n</Point>\r\n" +
                               Block("9.25,48.5,400\r\n9.5,48.75,450\r\n") + Block("10,49,500\r\n"));
  const QString kmz = Archive({{QStringLiteral("readme.txt"), "9,9,9"},
                               {QStringLiteral("files/a.kml"), Kml(Block("1,1,1\r\n"))},
                               {QStringLiteral("z.KML"), first},
                               {QStringLiteral("a.kml"), Kml(Block("2,2,2\r\n"))}});
  QStringList work, points;
  window_.panels[3] = QStringLiteral("Bereit");
  // An old line is put in first, to show that the load empties the list.
  work << QStringLiteral("left from before");
  ASSERT_TRUE(LoadKmlPoints(work, points, kmz, true));
  // The document is read as a stream: no list of its lines is kept.
  EXPECT_TRUE(work.isEmpty());
  // KML writes the longitude first and the result the latitude first: "9.25,48.5,400" becomes
  // "48.50000000;9.25000000", without the altitude.
  EXPECT_EQ(points, (QStringList{"48.50000000;9.25000000", "48.75000000;9.50000000"}));
  EXPECT_EQ(shown_, 0);  // no view
  EXPECT_EQ(window_.panels.value(3), QStringLiteral("Bereit"));
  EXPECT_TRUE(window_.calls.contains(QStringLiteral("HideProgress")));
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

// A line is split at blanks and each piece gives one point, but exactly three pieces count as one
// coordinate. The double blank case has four pieces, the second of them empty, so its point
// repeats the first. The comment case has one coordinate and six pieces of comment, which makes
// seven points.
TEST_F(KmlPointsTest, PiecesOfACoordinateLine) {
  const struct {
    const char* label;
    QByteArray lines;
    QStringList expected;
  } cases[] = {
      {"one per line", "9.25,48.5,1\r\n9.5,48.75,2\r\n", {"48.50000000;9.25000000", "48.75000000;9.50000000"}},
      // An empty piece is a point at the position before.
      {"double blank",
       "9.25,48.5,1  9.5,48.75,2 9.75,49,3\r\n",
       {"48.50000000;9.25000000", "48.50000000;9.25000000", "48.75000000;9.50000000", "49.00000000;9.75000000"}},
      {"three pieces are one", "9.25,48.5,1 9.5,48.75,2 9.75,49,3\r\n", {"48.50000000;9.25000000"}},
      {"four pieces are four",
       "9.25,48.5,1 9.5,48.75,2 9.75,49,3 10,49.25,4\r\n",
       {"48.50000000;9.25000000", "48.75000000;9.50000000", "49.00000000;9.75000000", "49.25000000;10.00000000"}},
      // A latitude or longitude that is no number keeps the one before (0 at first).
      {"no number keeps the one before",
       "x,48.5,1\r\n9.5,y,2\r\n+9.75,+49\r\n",
       {"48.50000000;0.00000000", "48.50000000;9.50000000", "49.00000000;9.75000000"}},
      // Every piece of a comment is a point at the position before; an empty
      // line has no piece.
      {"comment and blank lines",
       "9.25,48.5,1\r\n<!-- a b c d -->\r\n\r\n",
       {"48.50000000;9.25000000", "48.50000000;9.25000000", "48.50000000;9.25000000", "48.50000000;9.25000000",
        "48.50000000;9.25000000", "48.50000000;9.25000000", "48.50000000;9.25000000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    QStringList work, points;
    // Each case gets an archive and lists of its own, so no point is left from the case before.
    ASSERT_TRUE(LoadKmlPoints(work, points, Archive({{QStringLiteral("doc.kml"), Kml(Block(c.lines))}}), true));
    EXPECT_EQ(points, c.expected);
  }
}

// The Point opens and closes within one line. A reader that waited for the closing tag on a later
// line would swallow the block that follows.
TEST_F(KmlPointsTest, APointOnOneLineDoesNotHideTheBlockAfterIt) {
  QStringList work, points;
  const QByteArray kml = Kml("<Point><coordinates>8,47,100</coordinates></Point>\r\n" + Block("9.25,48.5,1\r\n"));
  ASSERT_TRUE(LoadKmlPoints(work, points, Archive({{QStringLiteral("doc.kml"), kml}}), true));
  EXPECT_EQ(points, QStringList{"48.50000000;9.25000000"});
}

// Two coordinates share the tag's line and are dropped, so the result starts with the line after
// it. ImportKmlBytes differs here and reads them.
TEST_F(KmlPointsTest, CoordinatesOnTheTagsLineAreNotRead) {
  QStringList work, points;
  const QByteArray kml =
      Kml("<LineString>\r\n<coordinates>9.25,48.5,1 9.5,48.75,2\r\n10,49,3\r\n"
          "</coordinates>\r\n</LineString>\r\n");
  ASSERT_TRUE(LoadKmlPoints(work, points, Archive({{QStringLiteral("doc.kml"), kml}}), true));
  EXPECT_EQ(points, QStringList{"49.00000000;10.00000000"});
}

// Each case has to end the same way: false, both lists empty, no sketch and the progress display
// hidden.
TEST_F(KmlPointsTest, ArchivesWithoutAKmlAtTheRoot) {
  const QString plain = dir_.filePath(QStringLiteral("plain.kmz"));
  // This file holds good KML text under the name of an archive, so the load fails on the container
  // and not on its content.
  ASSERT_TRUE(WriteFile(plain, Kml(Block("9.25,48.5,1\r\n9.5,48.75,2\r\n"))));
  const struct {
    const char* label;
    QString file;
  } cases[] = {
      {"no kml member", Archive({{QStringLiteral("doc.txt"), Kml(Block("9.25,48.5,1\r\n"))}})},
      {"only in a sub-folder", Archive({{QStringLiteral("files/doc.kml"), Kml(Block("9.25,48.5,1\r\n"))}})},
      {"only with a name leading outside", Archive({{QStringLiteral("../doc.kml"), Kml(Block("9.25,48.5,1\r\n"))},
                                                    {QStringLiteral("/doc.kml"), Kml(Block("9.25,48.5,1\r\n"))}})},
      {"no archive", plain},
      {"missing file", dir_.filePath(QStringLiteral("missing.kmz"))},
  };
  // One line stands for a loaded recording, which the failed loads must not touch.
  GPSCoordList.SetLines({"50.1;8.1;100"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    QStringList work, points;
    // Cleared for each case, so that the HideProgress found below comes from this load.
    window_.calls.clear();
    EXPECT_FALSE(LoadKmlPoints(work, points, c.file, false));
    EXPECT_TRUE(work.isEmpty());
    EXPECT_TRUE(points.isEmpty());
    EXPECT_EQ(shown_, 0);
    EXPECT_TRUE(window_.calls.contains(QStringLiteral("HideProgress")));
  }
  EXPECT_EQ(GPSCoordList.Lines(), QStringList{"50.1;8.1;100"});
}

TEST_F(KmlPointsTest, NamesLeadingOutsideArePassedOver) {
  // The first five names lead to a parent folder, the root, a drive or a sub-folder, with either
  // kind of slash. doc.kml is the first plain name and comes before later.kml.
  const QStringList entries{"../evil.kml",  "/abs.kml", "C:evil.kml", "sub/deep.kml",
                            "sub\\win.kml", "doc.kml",  "later.kml"};
  EXPECT_EQ(FirstRootZipMember(entries, QStringLiteral("*.kml")), QStringLiteral("doc.kml"));
  // The pattern ignores case and the order of the list decides, so A.XML is taken for "*.xml".
  EXPECT_EQ(FirstRootZipMember(QStringList{"A.XML", "b.xml"}, QStringLiteral("*.xml")), QStringLiteral("A.XML"));
  // The pattern has to match the whole name: one entry is too long, one has no dot and one ends in
  // a slash.
  EXPECT_TRUE(FirstRootZipMember(QStringList{"a.kmlx", "kml", "a.kml/"}, QStringLiteral("*.kml")).isEmpty());

  // The same rule seen through the loader: the member leading outside stands first, yet the points
  // come from good.kml.
  const QString kmz = Archive({{QStringLiteral("../evil.kml"), Kml(Block("1,1,1\r\n"))},
                               {QStringLiteral("good.kml"), Kml(Block("9.25,48.5,1\r\n"))}});
  QStringList work, points;
  ASSERT_TRUE(LoadKmlPoints(work, points, kmz, true));
  EXPECT_EQ(points, QStringList{"48.50000000;9.25000000"});
  // Nothing went to disk beside the archive.
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(dir_.path()).absolutePath() + QStringLiteral("/evil.kml")));
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("good.kml"))));
}

// A sketch needs both a view and the setting. The points are returned in all three cases.
TEST_F(KmlPointsTest, SketchOnlyWithViewAndSetting) {
  const QString kmz =
      Archive({{QStringLiteral("doc.kml"), Kml(Block("9.25,48.5,400\r\n9.5,48.75,450\r\n9.75,49,500\r\n"))}});
  const struct {
    bool noView;
    bool setting;
    int shown;
  } cases[] = {{false, true, 1}, {false, false, 0}, {true, true, 0}};
  for (const auto& c : cases) {
    shown_ = 0;
    Options.ShowTrackSketch = c.setting;
    QStringList work, points;
    ASSERT_TRUE(LoadKmlPoints(work, points, kmz, c.noView));
    EXPECT_EQ(points.size(), 3);
    EXPECT_EQ(shown_, c.shown) << c.noView << c.setting;
  }
  // These values are left from the first case, because the callback does not run in the other two;
  // shown_ alone is reset in the loop.
  ASSERT_EQ(shownPoints_, 3);
  EXPECT_FLOAT_EQ(shownLatitude_, 48.5f);
  EXPECT_FLOAT_EQ(shownLongitude_, 9.25f);
}

TEST_F(KmlPointsTest, TheLoadedRecordingsCoordinatesStayAsTheyAre) {
  // Leading points without a fix take the first real one in the sketch; the
  // loaded recording's list is no part of a preview.
  const QString kmz = Archive({{QStringLiteral("doc.kml"), Kml(Block("0,0,0\r\n9.25,48.5,400\r\n9.5,48.75,450\r\n"))}});
  const QStringList loaded{"50.1;8.1;100", "50.2;8.2;110", "50.3;8.3;120"};
  GPSCoordList.SetLines(loaded);
  Options.ShowTrackSketch = true;
  QStringList work, points;
  ASSERT_TRUE(LoadKmlPoints(work, points, kmz, false));
  // The sketch fills its leading point from the second one, and that must not write into the
  // recording's list.
  EXPECT_EQ(GPSCoordList.Lines(), loaded);
  ASSERT_EQ(shown_, 1);
  EXPECT_FLOAT_EQ(shownLatitude_, 48.5f);
  // A KMZ without any fix leaves the list as well.
  const QString noFix = Archive({{QStringLiteral("doc.kml"), Kml(Block("0,0,0\r\n0,0,0\r\n"))}});
  // Emptied so that the count below belongs to this load alone.
  points.clear();
  ASSERT_TRUE(LoadKmlPoints(work, points, noFix, false));
  EXPECT_EQ(points.size(), 2);
  EXPECT_EQ(GPSCoordList.Lines(), loaded);
}

TEST_F(KmlPointsTest, WriterToReaderGivesTheSameCoordinates) {
  auto track = std::make_unique<TTrackPoints>();
  // This is the last index, so the track has 31 points, from 47.6 and 9.1 to about 47.939 and
  // 8.887.
  const int last = 30;
  for (int i = 0; i <= last; ++i) {
    track->Latitude[size_t(i)] = 47.6f + 0.0113f * float(i);
    track->Longitude[size_t(i)] = 9.1f - 0.0071f * float(i);
    track->Altitude[size_t(i)] = 400 + i;
  }
  QTemporaryDir work;
  Options.WorkFolder = work.path() + QLatin1Char('/');
  Options.KmzOpenMode = 0;
  KmlWriteRequest request;
  // The request keeps a plain pointer, so track has to live until the file is written.
  request.Points = track.get();
  request.LastIndex = last;
  request.FileName = QStringLiteral("Runde.gpx");
  request.TourName = QStringLiteral("Runde");
  // The settings are taken from Options, which therefore has to be filled first. WriteKmz is then
  // set on the copy, because the reader needs an archive.
  request.Settings = KmlSettingsFromOptions();
  request.Settings.WriteKmz = true;
  request.ScratchParent = work.path();
  const KmlWriteResult result = WriteKmlFile(request);
  ASSERT_EQ(result.Status, KmlWriteStatus::Written) << qPrintable(result.Error);

  QStringList lines, points;
  ASSERT_TRUE(LoadKmlPoints(lines, points, result.ArchivePath, true));
  ASSERT_EQ(points.size(), last + 1);
  for (int i = 0; i <= last; ++i) {
    const QStringList fields = points[i].split(QLatin1Char(';'));
    ASSERT_EQ(fields.size(), 2);
    // Near 48, neighbouring float values lie about 4e-6 apart, so 1e-5 leaves room for little more
    // than two such steps.
    EXPECT_NEAR(fields[0].toDouble(), track->Latitude[size_t(i)], 1e-5) << i;
    EXPECT_NEAR(fields[1].toDouble(), track->Longitude[size_t(i)], 1e-5) << i;
  }
}

}  // namespace

namespace {

TEST_F(KmlPointsTest, LinesArriveInAnyEncodingAndAnyPieces) {
  // The same block in UTF-8 with a mark, declared Windows-1252 and UTF-16,
  // fed in pieces of every size: the points and names agree.
  const QByteArray body =
      "<kml>\r\n<name>H\xC3\xB6he</name>\r\n<LineString>\r\n<coordinates>\r\n"
      "9.25,48.5,1\r\n\r\n   \r\n9.5,48.75,2\n10,49,3\r</coordinates>\r\n";
  const QString text = QString::fromUtf8(body);
  struct Case {
    const char* label;
    QByteArray bytes;
  };
  // The mark FF FE announces little-endian text. The units appended below are in the machine's own
  // order, which fits the mark on a little-endian machine.
  QByteArray utf16("\xFF\xFE", 2);
  const QString declared16 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n") + text;
  utf16.append(reinterpret_cast<const char*>(declared16.utf16()), declared16.size() * 2);
  const Case cases[] = {
      {"utf-8 with mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n" + body},
      {"windows-1252",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n" + QByteArray(body).replace("H\xC3\xB6he", "H\xF6he")},
      {"utf-16", utf16},
  };
  for (const Case& c : cases) {
    // Pieces of one byte cut through the mark, through a two-byte letter, through a UTF-16 unit
    // and between CR and LF. The largest size feeds the whole text at once.
    for (const int piece : {1, 2, 3, 7, 512, 100000}) {
      SCOPED_TRACE(std::string(c.label) + " " + std::to_string(piece));
      QStringList lines;
      // The line arrives as a view that does not own its text, so it is copied before the callback
      // returns.
      XmlLineStream stream([&lines](QStringView line) {
        lines << line.toString();
        return true;
      });
      for (int at = 0; at < c.bytes.size(); at += piece)
        ASSERT_TRUE(stream.Feed(c.bytes.constData() + at, std::min<int>(piece, c.bytes.size() - at)));
      ASSERT_TRUE(stream.Finish());
      // Blank lines are passed over, the rest comes trimmed.
      ASSERT_GE(lines.size(), 8);
      // Only the last eight lines are compared, since the XML declaration may stand before them.
      // The body ends its lines with CRLF, LF and a lone CR, and each of these has to count as a
      // line end.
      EXPECT_EQ(lines.mid(lines.size() - 8),
                (QStringList{"<kml>", QStringLiteral("<name>Höhe</name>"), "<LineString>", "<coordinates>",
                             "9.25,48.5,1", "9.5,48.75,2", "10,49,3", "</coordinates>"}));
    }
  }
}

// One repeat is 524,288 line breaks of two bytes, which is 1 MB, and it is repeated 100 times.
TEST_F(KmlPointsTest, HundredMegabytesOfEmptyLinesCostAFewMegabytes) {
  // 100 MB of empty lines before the block, deflated: the points come out,
  // the text around them is never held.
  const RepeatedDeflate stream =
      DeflateRepeated(QByteArray("\r\n").repeated(1 << 19), 100,
                      "<LineString>\r\n<coordinates>\r\n9.25,48.5,400\r\n9.5,48.75,450\r\n</coordinates>\r\n");
  const QString kmz = dir_.filePath(QStringLiteral("empty.kmz"));
  ASSERT_TRUE(WriteBombArchive(kmz, stream, {{"doc.kml"}}));
  QStringList work, points;
  // The order matters: first the present use, then the reset of the peak, then the load. The
  // difference is what the load added at its highest point.
  const qint64 before = ResidentBytes(false);
  const bool peakReset = ResetPeakResident();
  EXPECT_TRUE(LoadKmlPoints(work, points, kmz, true));
  // -1 stands for a peak that could not be reset, and the limit is then not checked.
  const qint64 more = peakReset ? ResidentBytes(true) - before : -1;
  EXPECT_EQ(points, (QStringList{"48.50000000;9.25000000", "48.75000000;9.50000000"}));
  EXPECT_TRUE(work.isEmpty());
  if (peakReset) {
    EXPECT_LT(more, 16 * 1024 * 1024);
  }
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  std::cout << "[ figures  ] 100 MB of empty lines: " << more / 1024 << " KB more at the peak\n";
}

// The same repeats make 400 MB here, above the limit of 256 MB for one entry, so the load ends
// with a message.
TEST_F(KmlPointsTest, AKmzOfFourHundredMegabytesIsRefusedWithItsReason) {
  const RepeatedDeflate empty = DeflateRepeated(QByteArray("\r\n").repeated(1 << 19), 400);
  const QString kmz = dir_.filePath(QStringLiteral("huge.kmz"));
  ASSERT_TRUE(WriteBombArchive(kmz, empty, {{"doc.kml"}}));
  const QStringList before{"48.1;9.1"};
  // The list is filled beforehand, to show that a refused archive leaves the caller's points as
  // they were.
  QStringList work, points = before;
  const qint64 resident = ResidentBytes(false);
  const bool peakReset = ResetPeakResident();
  EXPECT_FALSE(LoadKmlPoints(work, points, kmz, false));
  if (peakReset) {
    // A rise below 200 MB shows that the 400 MB of the entry were not held as a whole.
    EXPECT_LT(ResidentBytes(true) - resident, 200 * 1024 * 1024);
  }
  EXPECT_EQ(points, before);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("\rDas KMZ-Archiv ") + QDir::toNativeSeparators(kmz) +
                                           QStringLiteral(" wird nicht gelesen:\r\nDer Eintrag 'doc.kml' ist "
                                                          "entpackt zu groß (mehr als 256 MB)."));
  EXPECT_EQ(shown_, 0);
}

}  // namespace
