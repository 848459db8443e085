/*
 * Runs the HTML export of a tour against a temporary folder and compares the page, pictures and
 * library files it leaves there with what is expected. The ride lives in globals (Recording,
 * RecordingInfo, GPSCoordList, Options), which the fixture fills before a test; a test then
 * changes an option or a request field, calls RunHtmlExport and reads the result back from disk.
 * RunHtmlExport answers with the path of the page, or with an empty string when it stops early.
 * Desktop, dialogs and main window are fakes that record what was asked of them. The table,
 * template and map writers are also called directly on a QStringList, without files for the page.
 */
#include "mainwindow/export/html_export.h"
#include "mainwindow/export/html_map_block.h"
#include "mainwindow/export/html_page_writer.h"
#include "mainwindow/export/html_tables.h"
#include "mainwindow/frame/form_trailvex.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/pictures.h"
#include "model/recording.h"
#include "model/track_points.h"
#include "platform/cp1252.h"
#include "platform/format_settings.h"
#include "platform/shell.h"
#include "platform/zip_archive.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QTabBar>
#include <QTemporaryDir>

#include <optional>
#include "support/test_paths.h"

namespace {

// Compared byte for byte with the written page, so it has to stay in Windows-1252 with CR LF line
// ends.
const QString kGolden = (TestFixtureDir() + QStringLiteral("/html_export/tour_page.htm"));

// Records what the export asks of the desktop instead of starting anything.
class FakeShell : public ShellService {
 public:
  // The fake registers itself as the process-wide service and its destructor clears that again, so
  // two of them must not be alive at once.
  FakeShell() { SetShellService(this); }
  ~FakeShell() override { SetShellService(nullptr); }
  // The path is noted before the answer is given, so a refused request shows up in the list as
  // well.
  bool OpenDocument(const QString& path) override {
    opened << path;
    return !refuses;
  }
  bool OpenUrl(const QUrl&) override { return !refuses; }
  bool StartDetached(const QString& program, const QStringList& arguments) override {
    started << program;
    startArguments << arguments;
    return !refuses;
  }
  // An empty answer means no program is found by name; a test that wants a browser has to put its
  // path into the options.
  QString FindExecutable(const QString&) override { return {}; }
  bool refuses = false;  // nothing starts
  QStringList opened;
  QStringList started;
  QList<QStringList> startArguments;
};

// A small ride with coordinates; the tour name and a comment hold the
// characters that need escaping.
void FillRide() {
  // LastSample is an index and not a count: 5 stands for the six samples 0 to 5, which is why the
  // loops run with <= and both arrays below need six entries.
  LastSample = 5;
  const int altitudes[] = {500, 520, 510, 560, 540, 600};
  // Samples 1 and 4 qualify for the split table; the empty one, the single character and the "$V"
  // and "$H" ones do not. The leading semicolon of sample 1 does not appear in the output.
  // Changing a text here shifts the expected rows, the map markers and the golden page.
  const char* comments[] = {"", ";Gasthof \"Zur <Linde>\" ä", "$V:Tunnel", "x", "Gipfel\\Kreuz </b> O'Hara", "$H:Foto"};
  for (int k = 0; k <= LastSample; ++k) {
    Recording->Distance[k] = 1.5 * k;
    Recording->Altitude[k] = altitudes[k];
    // The minutes are padded to two digits, so k = 0 gives 10:00:00 and k = 5 gives 10:50:00.
    Recording->TimeText[k] = QStringLiteral("10:%1:00").arg(10 * k, 2, 10, QLatin1Char('0'));
    // One sample has no pulse and another a temperature of -40, a value for which the map markers
    // leave the temperature out.
    Recording->HeartRate[k] = k == 2 ? 0 : 120 + k;
    Recording->Temperature[k] = k == 3 ? -40.0 : 12.5 + k;
    Recording->Speed[k] = k == 0 ? 0 : 18.25 + k;
    Recording->Comment[k] = QString::fromUtf8(comments[k]);
    // One coordinate per sample, so that track point k and sample k belong together in the map
    // markers.
    GPSCoordList.Append(47.5 + 0.001 * k, 11.25 + 0.002 * k, altitudes[k]);
  }
  RecordingInfo->TourName = QStringLiteral("Runde \"Süd\" <ä> & Co");
  RecordingInfo->Distance = 7.5;
  RecordingInfo->Ascent = 140;
  RecordingInfo->MovingTime = QStringLiteral("00:45:10");
  RecordingInfo->Level = 2;
  RecordingInfo->Category = 3;
  RecordingInfo->Date = QStringLiteral("01.02.2024");
  // Without this flag the export returns an empty path before it writes anything.
  Options.RecordingLoaded = true;
}

// The bright line in every seventh column gives the picture sharp edges. Resampling and stretching
// treat these differently, which the test of the resample modes relies on; a plain area would
// shrink to the same picture either way.
QImage ChartPicture(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(QColor(40, 120, 200));
  for (int x = 0; x < width; x += 7)
    for (int y = 0; y < height; ++y) picture.setPixelColor(x, y, QColor(250, 250, 0));
  return picture;
}

// Decodes the page from Windows-1252, so that umlauts can be compared with ordinary string
// literals. Tests about the encoding itself read the raw bytes instead.
QString PageText(const QString& path) { return Cp1252ToUnicode(ReadAll(path)); }

// Gives a test a filled ride, a complete set of export options and a request that succeeds as it
// stands. The fakes are members, so they are in place before SetUp runs and outlast TearDown.
class HtmlExportTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    SetMakerLibraryFolder(TestMakerLibraryDir());
    // The slash at the end matters, because the tests append file names directly. The folder is
    // not created here: that is left to the export, and a test can show that nothing was written
    // by its absence.
    html_ = dir_.filePath(QStringLiteral("html")) + QLatin1Char('/');
    Options.HtmlFolder = html_;
    // The blank in the name is deliberate: written files carry Meine_Tour, while the map picture
    // and the KMZ file are looked up as "Meine Tour".
    Options.ProfileFileName = dir_.filePath(QStringLiteral("Meine Tour.kvq"));
    Options.KmzFolder = dir_.filePath(QStringLiteral("kmz")) + QLatin1Char('/');
    Options.MapPictureFolder = dir_.filePath(QStringLiteral("maps")) + QLatin1Char('/');
    // Header and footer are named but not written here. A test that wants them inserted creates
    // the files itself; otherwise the export has to cope with their absence.
    Options.HtmlHeader = dir_.filePath(QStringLiteral("header.htm"));
    Options.HtmlFooter = dir_.filePath(QStringLiteral("footer.htm"));
    Options.DefaultAuthor = QStringLiteral("Jörg \"JB\" <Berg>");
    Options.AdvisorBox = false;
    Options.HtmlStartBrowser = false;
    Options.MapApiEnabled = true;
    // With 1 the commented samples get markers of their own on the map; with 2 just start and end
    // are marked.
    Options.MapMarkerFlags = 1;
    Options.HtmlThumbnails = true;
    Options.HtmlTable = true;
    Options.HtmlSplitTimes = true;
    // The chart of 800 x 550 exceeds this limit, so by default a thumbnail is made.
    Options.HtmlThumbMax = 250;
    Options.ChartWidth = 800;
    Options.ChartHeight = 550;
    Options.ResampleMode = 0;
    Options.HtmlProfilePng = 0;
    Options.BrowserPath.clear();
    FillRide();
    // Has the size given in ChartWidth and ChartHeight; a test that changes one has to change the
    // other too.
    request_.Profile = ChartPicture(800, 550);
    request_.FileVersion = QStringLiteral("4.0.152");
  }
  void TearDown() override {
    GPSCoordList.Clear();
    SetMakerLibraryFolder(QString());
    // Hooks set by a test may hold references to its local variables and must not survive it.
    HtmlExportHooks() = {};
    EmptyRecordingTest::TearDown();
  }
  // The path a successful export returns, with the blank of the profile name replaced by an
  // underscore.
  QString Page() const { return html_ + QStringLiteral("Meine_Tour.htm"); }

  // Declared first and therefore destroyed last, so the folder is there as long as the other
  // members.
  QTemporaryDir dir_;
  QString html_;
  HtmlExportRequest request_;
  FakeDialogService dialogs_;
  FakeMainWindow window_;
  FakeShell shell_;
};

// ---- The page as a whole -------------------------------------------------

TEST_F(HtmlExportTest, PageMatchesTheGoldenFile) {
  // The templates are written as Windows-1252 bytes, \xE4 being ä, because they go into the page
  // in that encoding.
  ASSERT_TRUE(WriteFile(Options.HtmlHeader, "<h1>Meine Touren \xE4</h1>\r\n<hr>\r\n"));
  ASSERT_TRUE(WriteFile(Options.HtmlFooter, "<p>Fu\xDFzeile</p>\r\n"));

  ASSERT_EQ(RunHtmlExport(request_), Page());
  const QByteArray bytes = ReadAll(Page());
  // The size of the profile picture depends on the system's JPEG encoder:
  // the page names the size of the file written beside it, and the golden
  // file is compared with that size put in.
  const qint64 pictureBytes = QFileInfo(html_ + QStringLiteral("Meine_Tour.jpg")).size();
  // A missing file also has the size 0, so this stops the test before a meaningless number goes
  // into the golden text.
  ASSERT_GT(pictureBytes, 0);
  QByteArray golden = ReadAll(kGolden);
  // Bytes times 0.001 with three decimals: a picture of 139428 bytes reads 139,428 kb, the text
  // standing in the golden file.
  golden.replace("(139,428 kb)", "(" + FormatFloat(QStringLiteral("0.000"), pictureBytes * 0.001).toLatin1() + " kb)");
  // Kept only on a mismatch, so that the two files can be compared with a diff tool.
  if (bytes != golden) WriteFile(QDir::temp().filePath(QStringLiteral("html_export_actual.htm")), bytes);
  EXPECT_EQ(bytes.toStdString(), golden.toStdString())
      << "written page kept in the temp folder as html_export_actual.htm";
  // Windows-1252 with CR LF after every line.
  EXPECT_TRUE(
      bytes.contains("S\xFC"
                     "d"));
  // C3 BC is ü in UTF-8 and would show that the page was written in the wrong encoding. The
  // literal before this is split after \xFC because the letter d would otherwise be read as
  // another hex digit.
  EXPECT_FALSE(bytes.contains("\xC3\xBC"));
  // Equal counts mean that no line feed stands without its carriage return, the inserted templates
  // included.
  EXPECT_EQ(bytes.count("\r\n"), bytes.count("\n"));
  // Wave 8 is the sound of a finished export; the test with the unwritable page expects it to be
  // missing.
  EXPECT_TRUE(window_.waves.contains(8));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(HtmlExportTest, TextsAreEscapedForHtmlAndForTheMapScript) {
  ASSERT_FALSE(RunHtmlExport(request_).isEmpty());
  const QString page = PageText(Page());
  // HTML: title, heading, author, rating table and split table.
  EXPECT_TRUE(page.contains(QStringLiteral("<TITLE>Runde &quot;Süd&quot; &lt;ä&gt; &amp; Co 7,50 km</TITLE>")));
  EXPECT_TRUE(page.contains(
      QStringLiteral("<br><br><font face=\"Arial\">Runde &quot;Süd&quot; &lt;ä&gt; &amp; Co</font><br>")));
  EXPECT_TRUE(page.contains(QStringLiteral("content=\"Jörg &quot;JB&quot; &lt;Berg&gt;\"")));
  EXPECT_TRUE(page.contains(QStringLiteral(">Gasthof &quot;Zur &lt;Linde&gt;&quot; ä</font></td>")));
  EXPECT_FALSE(page.contains(QStringLiteral("<Linde>")));
  EXPECT_FALSE(page.contains(QStringLiteral("\"Süd\"")));
  // The map block: the start marker carries the tour name as a JavaScript
  // string of escaped HTML; the comment's backslash and "</" cannot end the
  // string or the script.
  EXPECT_TRUE(page.contains(QStringLiteral("createMarker(point, \"Runde &quot;Süd&quot; &lt;ä&gt; &amp; Co\", ")));
  // HTML escaping comes first and JavaScript escaping second: </b> is already &lt;/b&gt; when the
  // backslash is doubled and the apostrophe gets one. This is also why the quotes of the tour name
  // above appear as &quot; without a backslash.
  EXPECT_TRUE(page.contains(QStringLiteral("\"Gipfel\\\\Kreuz &lt;/b&gt; O\\'Hara\"")));
  const qsizetype scriptStart = page.indexOf(QStringLiteral("<script type=\"text/javascript\">"));
  // The search begins at the inline script, because the element that loads leaflet.js has an end
  // tag of its own.
  const qsizetype scriptEnd = page.indexOf(QStringLiteral("</script>"), scriptStart);
  ASSERT_GT(scriptStart, 0);
  ASSERT_GT(scriptEnd, scriptStart);
  // The first end tag after the script's start is its own, behind its last line.
  EXPECT_TRUE(page.mid(scriptStart, scriptEnd - scriptStart).endsWith(QStringLiteral(" //]]>\r\n ")));
}

TEST_F(HtmlExportTest, LeafletFilesLieBesideThePage) {
  ASSERT_FALSE(RunHtmlExport(request_).isEmpty());
  for (const char* name : {"leaflet.js", "leaflet.css", "images/marker-icon.png", "images/marker-icon-2x.png",
                           "images/marker-shadow.png", "LICENSE"}) {
    const QFileInfo file(html_ + QLatin1String(name));
    EXPECT_TRUE(file.isFile()) << name;
    // The lower limit catches files that were created but left empty or cut short.
    EXPECT_GT(file.size(), 100) << name;
  }
  // The style sheet refers to its pictures by relative path, so the images folder has to be kept
  // beside it.
  EXPECT_TRUE(ReadAll(html_ + QStringLiteral("leaflet.css")).contains("images/marker-icon.png"));
  // The library named and licensed as bundled: the pinned release, its BSD licence beside it.
  EXPECT_TRUE(ReadAll(html_ + QStringLiteral("leaflet.js")).contains("Leaflet " + QByteArray(kLeafletVersion) + ","));
  EXPECT_TRUE(ReadAll(html_ + QStringLiteral("LICENSE")).contains("BSD 2-Clause"));
  const QString page = PageText(Page());
  EXPECT_TRUE(page.contains(QStringLiteral("<script src=\"leaflet.js\" type=\"text/javascript\"></script>")));
  EXPECT_TRUE(page.contains(QStringLiteral("href=\"leaflet.css\"")));
  EXPECT_TRUE(page.contains(QString::fromLatin1(kHtmlMapTileUrl)));
  // The map starts from the page's one body element.
  const QStringList body = page.split(QStringLiteral("\r\n")).filter(QStringLiteral("<BODY BGCOLOR="));
  // Asserted before body[0] is read, since an empty list would make that access invalid.
  ASSERT_EQ(body.size(), 1);
  EXPECT_TRUE(body[0].endsWith(QStringLiteral("\" onload=\"load()\"><p>"))) << body[0].toStdString();
  // Counted without regard to case, so a second body element in lower case would be noticed as
  // well.
  EXPECT_EQ(page.count(QStringLiteral("<body"), Qt::CaseInsensitive), 1);
  EXPECT_FALSE(page.contains(QStringLiteral("GUnload")));
  EXPECT_FALSE(page.contains(QStringLiteral("google"), Qt::CaseInsensitive));
}

TEST_F(HtmlExportTest, WithoutWebMapNoLibraryIsCopiedOrNamed) {
  // Coordinates are still loaded here, so it is the option alone that keeps the map out of the
  // page.
  Options.MapApiEnabled = false;
  ASSERT_FALSE(RunHtmlExport(request_).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(html_ + QStringLiteral("leaflet.js")));
  const QString page = PageText(Page());
  EXPECT_FALSE(page.contains(QStringLiteral("leaflet")));
  EXPECT_FALSE(page.contains(QStringLiteral("onload")));
}

TEST_F(HtmlExportTest, WithoutGpsDataThereIsNoMap) {
  GPSCoordList.Clear();
  ASSERT_FALSE(RunHtmlExport(request_).isEmpty());
  EXPECT_FALSE(PageText(Page()).contains(QStringLiteral("createMarker")));
  EXPECT_FALSE(QFileInfo::exists(html_ + QStringLiteral("leaflet.js")));
}

// The tour's KMZ file counts as GPS data and gives the map its points, also
// for a recording without coordinates of its own.
TEST_F(HtmlExportTest, TheKmzFileOfTheTourGivesTheMapPoints) {
  // With the list emptied, the points on the page can come from nowhere but the archive.
  GPSCoordList.Clear();
  const QByteArray kml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml><Document><Placemark><LineString>\n"
      "<coordinates>\n11.5,48.1,500\n11.6,48.2,510\n11.7,48.3,520\n</coordinates>\n"
      "</LineString></Placemark></Document></kml>\n";
  ASSERT_TRUE(QDir().mkpath(Options.KmzFolder));
  // The archive has the name of the profile with its blank, in the KMZ folder; under
  // Meine_Tour.kmz it would not be the tour's file.
  ASSERT_TRUE(CreateZipArchive(Options.KmzFolder + QStringLiteral("Meine Tour.kmz"),
                               {ZipSource{QStringLiteral("doc.kml"), QString(), kml}}, 9));
  ASSERT_FALSE(RunHtmlExport(request_).isEmpty());
  const QString page = PageText(Page());
  const QStringList pushes = page.split(QStringLiteral("\r\n")).filter(QStringLiteral("points.push("));
  // KML puts the longitude first, Leaflet the latitude, so 11.5,48.1,500 has to become
  // latLng(48.10000000, 11.50000000). The altitude is dropped and the order of the points kept.
  EXPECT_EQ(pushes, (QStringList{QStringLiteral("   points.push(L.latLng(48.10000000, 11.50000000));"),
                                 QStringLiteral("   points.push(L.latLng(48.20000000, 11.60000000));"),
                                 QStringLiteral("   points.push(L.latLng(48.30000000, 11.70000000));")}));
  EXPECT_TRUE(QFileInfo::exists(html_ + QStringLiteral("leaflet.js")));
}

// ---- Pictures --------------------------------------------------------------

TEST_F(HtmlExportTest, ThumbnailOfALargeChartIsShrunkAndLinked) {
  ASSERT_FALSE(RunHtmlExport(request_).isEmpty());
  int width = 800, height = 550;
  // Changes both numbers in place. The limit of 250 has to agree with HtmlThumbMax from SetUp.
  ShrinkToFit(width, height, 250, 250);
  const QImage thumbnail(html_ + QStringLiteral("tMeine_Tour.jpg"));
  ASSERT_FALSE(thumbnail.isNull());
  EXPECT_EQ(thumbnail.size(), QSize(width, height));
  const QString page = PageText(Page());
  EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"Meine_Tour.jpg\"><img src=\"tMeine_Tour.jpg\" border=\"0\"")));
  EXPECT_TRUE(page.contains(QStringLiteral(" hspace=\"10\" width=\"%1\" height=\"%2\"").arg(width).arg(height)));
  const QImage profile(html_ + QStringLiteral("Meine_Tour.jpg"));
  // The linked picture keeps its full size; shrinking applies to the copy with the t in front of
  // its name.
  EXPECT_EQ(profile.size(), QSize(800, 550));
}

TEST_F(HtmlExportTest, SmallChartNamesTheFullPictureTwice) {
  // 200 x 120 lies within the limit of 250 both ways, so there is nothing to shrink, and link and
  // image share one file. HtmlProfilePng = 1 changes the ending of that file to png.
  Options.ChartWidth = 200;
  Options.ChartHeight = 120;
  Options.HtmlProfilePng = 1;
  request_.Profile = ChartPicture(200, 120);
  ASSERT_FALSE(RunHtmlExport(request_).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(html_ + QStringLiteral("tMeine_Tour.jpg")));
  EXPECT_EQ(QImage(html_ + QStringLiteral("Meine_Tour.png")).size(), QSize(200, 120));
  const QString page = PageText(Page());
  EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"Meine_Tour.png\"><img src=\"Meine_Tour.png\" border=\"0\"")));
  EXPECT_TRUE(page.contains(QStringLiteral(" hspace=\"10\" width=\"200\" height=\"120\"")));
}

TEST_F(HtmlExportTest, AThumbnailLimitTooSmallForAnyPictureMakesNone) {
  // A limit of 0 leaves no size a thumbnail could have. The export then names the full picture
  // twice, as for a small chart, and does so without a message.
  Options.HtmlThumbMax = 0;
  ASSERT_FALSE(RunHtmlExport(request_).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(html_ + QStringLiteral("tMeine_Tour.jpg")));
  const QString page = PageText(Page());
  EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"Meine_Tour.jpg\"><img src=\"Meine_Tour.jpg\" border=\"0\"")));
  EXPECT_TRUE(page.contains(QStringLiteral(" hspace=\"10\" width=\"800\" height=\"550\"")));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(HtmlExportTest, WithoutThumbnailsThePictureKeepsTheBlankBeforeItsHeight) {
  Options.HtmlThumbnails = false;
  ASSERT_FALSE(RunHtmlExport(request_).isEmpty());
  const QString page = PageText(Page());
  // The blank in height=" 550" belongs to the expected output, which is compared literally; the
  // linked form with thumbnails has none.
  EXPECT_TRUE(
      page.contains(QStringLiteral("<p><img src=\"Meine_Tour.jpg\" border=\"0\" width=\"800\" height=\" 550\"></p>")));
  EXPECT_FALSE(page.contains(QStringLiteral("Previews")));
}

// Modes other than 0 and 1 resample as 0 does; 1 stretches.
TEST_F(HtmlExportTest, ResampleModesOtherThanStretchResample) {
  const QString thumbnail = html_ + QStringLiteral("tMeine_Tour.jpg");
  QMap<int, QImage> pictures;
  for (int mode : {0, 1, 2, 7}) {
    Options.ResampleMode = static_cast<quint8>(mode);
    ASSERT_FALSE(RunHtmlExport(request_).isEmpty()) << mode;
    // Loaded into memory at once, because the next pass writes its thumbnail to the same path.
    pictures[mode] = QImage(thumbnail);
    ASSERT_FALSE(pictures[mode].isNull()) << mode;
    // The export may treat mode 2 or 7 as 0, but it must not store that in the user's options.
    EXPECT_EQ(Options.ResampleMode, mode);
  }
  EXPECT_EQ(pictures[2], pictures[0]);
  EXPECT_EQ(pictures[7], pictures[0]);
  EXPECT_NE(pictures[1], pictures[0]);
}

TEST_F(HtmlExportTest, ShiftResamplesForThisExportOnly) {
  Options.ResampleMode = 1;
  // Shift overrides the stretch mode set above for one run, and the stored mode has to read 1
  // again afterwards.
  request_.ShiftHeld = true;
  ASSERT_FALSE(RunHtmlExport(request_).isEmpty());
  EXPECT_EQ(Options.ResampleMode, 1);
  // Also on a way out before anything is written.
  Options.RecordingLoaded = false;
  // The early return for a missing recording has to put the mode back too, not just the path that
  // reaches the end.
  EXPECT_TRUE(RunHtmlExport(request_).isEmpty());
  EXPECT_EQ(Options.ResampleMode, 1);
}

TEST_F(HtmlExportTest, BannerOnlyWhenTheResourceLibraryGivesOne) {
  ASSERT_FALSE(RunHtmlExport(request_).isEmpty());
  // FF D8 are the first two bytes of a JPEG file, so the picture was really extracted and not just
  // created by name.
  EXPECT_TRUE(ReadAll(html_ + QStringLiteral("banner.jpg")).startsWith("\xFF\xD8"));
  EXPECT_TRUE(PageText(Page()).contains(QStringLiteral("<img src=\"banner.jpg\"")));

  QTemporaryDir noLibraries;
  SetMakerLibraryFolder(noLibraries.path());
  // Removes the banner of the first run; otherwise the check below would find the old file.
  QDir(html_).removeRecursively();
  ASSERT_FALSE(RunHtmlExport(request_).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(html_ + QStringLiteral("banner.jpg")));
  EXPECT_FALSE(PageText(Page()).contains(QStringLiteral("banner")));
}

// The static map: copied only while the map button is enabled and the web
// map does not take its place; never named when not copied.
TEST_F(HtmlExportTest, StaticMapOnlyWhenCopied) {
  ASSERT_TRUE(QDir().mkpath(Options.MapPictureFolder));
  // The map picture has the letter m before the profile name and keeps the blank; its copy beside
  // the page is mMeine_Tour.jpg.
  ASSERT_TRUE(ChartPicture(640, 480).save(Options.MapPictureFolder + QStringLiteral("mMeine Tour.jpg")));
  struct Case {
    bool button, webMap, copied;
  };
  // Button without web map copies the picture, no button copies nothing, and with both the web map
  // wins. File and page are checked against the same flag, so a name without its file fails as
  // well.
  for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
    // A copy left by the first case would make the later ones fail.
    QDir(html_).removeRecursively();
    Options.MapApiEnabled = c.webMap;
    request_.MapButtonEnabled = c.button;
    ASSERT_FALSE(RunHtmlExport(request_).isEmpty());
    const QString page = PageText(Page());
    EXPECT_EQ(QFileInfo::exists(html_ + QStringLiteral("mMeine_Tour.jpg")), c.copied) << c.button << c.webMap;
    EXPECT_EQ(page.contains(QStringLiteral("mMeine_Tour.jpg")), c.copied) << c.button << c.webMap;
    if (c.copied) {
      // 640 x 480 is above the limit of 250, so the map gets a thumbnail too, named with tm.
      int width = 640, height = 480;
      ShrinkToFit(width, height, 250, 250);
      EXPECT_EQ(QImage(html_ + QStringLiteral("tmMeine_Tour.jpg")).size(), QSize(width, height));
      EXPECT_TRUE(
          page.contains(QStringLiteral("<a href=\"mMeine_Tour.jpg\"><img src=\"tmMeine_Tour.jpg\" border=\"0\"")));
      // With a map the profile heading opens no paragraph of its own.
      EXPECT_TRUE(page.contains(QStringLiteral("\r\n<font size=\"2\" face=\"Arial\">Profil </font>\r\n")));
    }
  }
}

// ---- The command's ways out ------------------------------------------------------

TEST_F(HtmlExportTest, OnlyOnTheProfileTab) {
  request_.ProfileTabShown = false;
  EXPECT_TRUE(RunHtmlExport(request_).isEmpty());
  // Compared as a whole list: the refusal plays wave 15 and no other sound.
  EXPECT_EQ(window_.waves, QList<int>{15});
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_TRUE(dialogs_.questions[0].text.contains(QStringLiteral("Profildarstellung")));
  // The folder does not exist before the export, so its absence shows that the tab is checked
  // before anything is created.
  EXPECT_FALSE(QFileInfo::exists(html_));
}

TEST_F(HtmlExportTest, MissingFolderIsAskedFor) {
  Options.HtmlFolder.clear();
  // Answers are queued, one for each question a run will ask. No ends the export quietly, without
  // an error message.
  dialogs_.answers.enqueue(DialogAnswer::No);
  EXPECT_TRUE(RunHtmlExport(request_).isEmpty());
  EXPECT_TRUE(dialogs_.messages.isEmpty());

  // Yes opens the settings; a folder still missing afterwards is reported.
  int settingsShown = 0;
  // This hook stands for a user who closes the settings without choosing a folder, so the option
  // is still empty when the export looks again.
  HtmlExportHooks().ShowHtmlSettings = [&] { ++settingsShown; };
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  EXPECT_TRUE(RunHtmlExport(request_).isEmpty());
  EXPECT_EQ(settingsShown, 1);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Kein HTML-Export-Pfad angegeben!"));

  // A folder chosen there is used.
  HtmlExportHooks().ShowHtmlSettings = [&] { Options.HtmlFolder = html_; };
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  EXPECT_EQ(RunHtmlExport(request_), Page());
}

TEST_F(HtmlExportTest, AnUnwritablePageIsReportedWithoutSuccessSound) {
  // A directory under the name of the page makes opening it for writing fail, whatever rights the
  // test runs with.
  ASSERT_TRUE(QDir().mkpath(Page()));  // a folder where the page should go
  EXPECT_TRUE(RunHtmlExport(request_).isEmpty());
  EXPECT_FALSE(window_.waves.contains(8));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Error);
  EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("Meine_Tour.htm")));
  EXPECT_TRUE(shell_.opened.isEmpty());
  // The cursor has to return to its normal shape on the error path as well, or the window would go
  // on looking busy.
  EXPECT_EQ(window_.cursors.last(), CursorShape::Default);
}

TEST_F(HtmlExportTest, TheBrowserGetsThePageAsItsArgument) {
  Options.HtmlStartBrowser = true;
  ASSERT_EQ(RunHtmlExport(request_), Page());
  // With no browser configured, the desktop is asked to open the page by its file type.
  EXPECT_EQ(shell_.opened, QStringList{Page()});
  EXPECT_TRUE(shell_.started.isEmpty());

  // The blank in the path shows that the program is passed as one string and not split into a
  // command and its arguments.
  const QString browser = dir_.filePath(QStringLiteral("my browser"));
  ASSERT_TRUE(WriteFile(browser, "#!/bin/sh\n"));
  Options.BrowserPath = browser;
  // Forgets the first run, so that the check at the end tells whether the desktop was asked in
  // addition to the browser.
  shell_.opened.clear();
  ASSERT_EQ(RunHtmlExport(request_), Page());
  EXPECT_EQ(shell_.started, QStringList{browser});
  ASSERT_EQ(shell_.startArguments.size(), 1);
  EXPECT_EQ(shell_.startArguments[0], QStringList{Page()});
  EXPECT_TRUE(shell_.opened.isEmpty());
}

// With neither the configured browser nor the desktop's starting, the page
// is there and the user learns where.
TEST_F(HtmlExportTest, APageNoBrowserOpensNamesWhereItWasWritten) {
  Options.HtmlStartBrowser = true;
  shell_.refuses = true;
  const QString browser = dir_.filePath(QStringLiteral("my browser"));
  ASSERT_TRUE(WriteFile(browser, "#!/bin/sh\n"));
  // The first pass has just the desktop to try, the second a configured browser as well; both must
  // end in the same single message.
  for (const QString& configured : {QString(), browser}) {
    SCOPED_TRACE(configured.toStdString());
    Options.BrowserPath = configured;
    dialogs_.messages.clear();
    // The page has been written, so its path is returned even though nothing could show it.
    ASSERT_EQ(RunHtmlExport(request_), Page());
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Die Datei\r\n") + QDir::toNativeSeparators(Page()) +
                                             QStringLiteral("\r\nwurde geschrieben, kann aber nicht geöffnet werden: "
                                                            "für diese Dateiart ist kein Programm eingestellt."));
  }
}

TEST_F(HtmlExportTest, NamesReplaceBlanksButTheMapSourceKeepsThem) {
  // Folder and ending of the profile are dropped. The jpg of the profile picture follows from
  // HtmlProfilePng = 0.
  const HtmlExportNames names = MakeHtmlExportNames(QStringLiteral("/data/Meine Runde 2.kvq"));
  EXPECT_EQ(names.ProfilePicture, QStringLiteral("Meine_Runde_2.jpg"));
  EXPECT_EQ(names.Page, QStringLiteral("Meine_Runde_2.htm"));
  EXPECT_EQ(names.MapPicture, QStringLiteral("mMeine_Runde_2.jpg"));
  // Source files already exist under the user's own name and must be looked up with their blanks;
  // names used inside the page have them replaced.
  EXPECT_EQ(names.MapSource, Options.MapPictureFolder + QStringLiteral("mMeine Runde 2.jpg"));
  EXPECT_EQ(names.Kmz, Options.KmzFolder + QStringLiteral("Meine Runde 2.kmz"));
}

// ---- Tables ---------------------------------------------------------------------------

TEST_F(HtmlExportTest, SplitTableRowsShadingAndAscent) {
  QStringList lines;
  // The fourth colour is the one the assertions below expect as the background of shaded rows.
  const HtmlPageColours colours = {QStringLiteral("#ffffff"), QStringLiteral("#ff0000"), QStringLiteral("#000000"),
                                   QStringLiteral("#c0c0c0")};
  // One more qualifying comment, so that a second row is shaded.
  Recording->Comment[3] = QStringLiteral("Alm");
  WriteSplitTable(lines, colours);
  // The filter picks the lines of the data cells, four to a row, so row r starts at index 4 * r
  // and its ascent is at 4 * r + 3.
  const QStringList rows = lines.filter(QStringLiteral("<font size=\"2\" face=\"Arial\">"));
  // Three rows of four cells: samples 1, 3 and 4 ("$V", "$H" and one character skipped).
  ASSERT_EQ(rows.size(), 12);
  EXPECT_EQ(rows[0],
            QStringLiteral(
                "        <td><font size=\"2\" face=\"Arial\">Gasthof &quot;Zur &lt;Linde&gt;&quot; ä</font></td>"));
  EXPECT_EQ(rows[1], QStringLiteral("        <td><font size=\"2\" face=\"Arial\">1,50 km</font></td>"));
  // Sample 1 lies at 520 m, 20 m above the 500 m of the start.
  EXPECT_EQ(rows[3], QStringLiteral("        <td><font size=\"2\" face=\"Arial\">20 m</font></td>"));
  // Shading starts with the second row and alternates, so the third is plain again.
  EXPECT_EQ(rows[4], QStringLiteral("        <td BGCOLOR=\"#c0c0c0\"><font size=\"2\" face=\"Arial\">Alm</font></td>"));
  // 500 -> 520 (+20) -> 560 (+40) -> 540: the reference follows the rows only.
  EXPECT_EQ(rows[7],
            QStringLiteral("        <td BGCOLOR=\"#c0c0c0\"><font size=\"2\" face=\"Arial\">60 m</font></td>"));
  // Going down from 560 to 540 adds nothing, so the sum stays at 60. Had the skipped sample 2 with
  // its 510 m counted, the climb to 560 would give 50 and the sum 70.
  EXPECT_EQ(rows[11], QStringLiteral("        <td><font size=\"2\" face=\"Arial\">60 m</font></td>"));
  EXPECT_EQ(lines.first(), QStringLiteral("<br>"));
  EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("</table>"));

  // No comment qualifies now: the odd samples start with $V and the even ones have a single
  // character. The writer must then add no line, not even the frame of an empty table.
  for (int k = 0; k <= LastSample; ++k) Recording->Comment[k] = k % 2 ? QStringLiteral("$Vxx") : QStringLiteral("y");
  lines.clear();
  WriteSplitTable(lines, colours);
  EXPECT_TRUE(lines.isEmpty());
}

TEST_F(HtmlExportTest, RatingTableCells) {
  QStringList lines;
  WriteRatingTable(lines, CurrentHtmlPageColours());
  // The opening and closing table tags plus seven rows of four lines each. The value cells checked
  // below therefore lie four apart, at 7, 11, 15 and 19.
  ASSERT_EQ(lines.size(), 2 + 7 * 4);
  EXPECT_EQ(lines[0], QStringLiteral("<table border=\"0\" width=\"90%\">"));
  EXPECT_EQ(lines[7], QStringLiteral("        <td width=\"80%\"><font size=\"2\" face=\"Arial\">Runde &quot;Süd&quot; "
                                     "&lt;ä&gt; &amp; Co</font></td>"));
  EXPECT_EQ(lines[11],
            QStringLiteral(
                "        <td BGCOLOR=\"#c0c0c0\" width=\"80%\"><font size=\"2\" face=\"Arial\">7,50 km</font></td>"));
  EXPECT_EQ(lines[15], QStringLiteral("        <td width=\"100\"><font size=\"2\" face=\"Arial\">140 hm</font></td>"));
  // The blank after the h is part of the expected cell text.
  EXPECT_EQ(lines[19],
            QStringLiteral("        <td BGCOLOR=\"#c0c0c0\"><font size=\"2\" face=\"Arial\">00:45:10 h </font></td>"));
  EXPECT_EQ(lines.last(), QStringLiteral("</table>"));
}

TEST_F(HtmlExportTest, TemplatesAreInsertedAsTheyStand) {
  // The last line has no line end, and still has to come out as a line of its own.
  ASSERT_TRUE(WriteFile(Options.HtmlHeader, "<b>K\xF6pfe</b>\r\nZeile 2"));
  QStringList lines;
  InsertHtmlFile(lines, Options.HtmlHeader);
  // The markup is not escaped, the byte F6 is decoded to ö, and no carriage return stays on the
  // lines. The marker comments and blank lines around the text come from the writer.
  EXPECT_EQ(lines, (QStringList{QString(), QStringLiteral("<!-- inserted Code Begin -->"), QString(),
                                QStringLiteral("<b>Köpfe</b>"), QStringLiteral("Zeile 2"), QString(),
                                QStringLiteral("<!-- inserted Code End -->")}));
}

TEST_F(HtmlExportTest, TemplatesNamedWithoutFolderLieInTheHtmlFolder) {
  Options.HtmlHeader = QStringLiteral("kopf.htm");
  Options.HtmlFooter = QStringLiteral("fuss.htm");
  // A template name without a folder is looked up beside the page and not in the working
  // directory.
  ASSERT_TRUE(WriteFile(html_ + QStringLiteral("kopf.htm"), "<p>Kopf</p>"));
  ASSERT_FALSE(RunHtmlExport(request_).isEmpty());
  const QString page = PageText(Page());
  EXPECT_TRUE(page.contains(QStringLiteral("</HEAD>\r\n\r\n<!-- inserted Code Begin -->\r\n\r\n<p>Kopf</p>\r\n")));
  // Just the header exists. The footer is named but missing, and must leave no empty pair of
  // marker comments behind.
  EXPECT_EQ(page.count(QStringLiteral("inserted Code Begin")), 1);
}

// ---- The map block ----------------------------------------------------------------------

TEST(HtmlMapScript, JavaScriptStringEscapes) {
  struct Case {
    QString text, expected;
  };
  const Case cases[] = {
      {QStringLiteral("plain ä"), QStringLiteral("plain ä")},
      {QStringLiteral("a\"b"), QStringLiteral("a\\\"b")},
      {QStringLiteral("it's"), QStringLiteral("it\\'s")},
      {QStringLiteral("C:\\Touren"), QStringLiteral("C:\\\\Touren")},
      {QStringLiteral("eins\r\nzwei"), QStringLiteral("eins\\r\\nzwei")},
      {QStringLiteral("</script><b>"), QStringLiteral("\\x3C/script><b>")},
      {QStringLiteral("</SCRIPT >"), QStringLiteral("\\x3C/SCRIPT >")},
      {QStringLiteral("<b>x</b>"), QStringLiteral("<b>x</b>")},
      {QStringLiteral("tab\there"), QStringLiteral("tab\\u0009here")},
      {QStringLiteral("<!-- x"), QStringLiteral("\\x3C!-- x")},
      // What Windows-1252 cannot carry arrives through an escape.
      {QStringLiteral("Děčín"), QStringLiteral("D\\u011b\\u010dín")},
      {QString::fromUtf8("\xF0\x9F\x9A\xB4"), QStringLiteral("\\ud83d\\udeb4")},
  };
  for (const Case& c : cases) EXPECT_EQ(JavaScriptString(c.text), c.expected) << c.text.toStdString();
}

// Needs no folder, dialogs or shell, because WriteWebMapBlock just appends lines to a list.
// Options that matter to a test are set in the test itself.
class HtmlMapBlockTest : public EmptyRecordingTest {};

// Builds track points as "latitude;longitude" with a decimal point: index 2 gives 2.0;2.5. The
// index can thus be read back from the written line.
QStringList Points(int count) {
  QStringList points;
  for (int i = 0; i < count; ++i) points << QStringLiteral("%1.0;%2.5").arg(i).arg(i);
  return points;
}

// Every step-th point goes into the line, and the end of the track closes it
// exactly once; the map is fitted to every point of the line.
TEST_F(HtmlMapBlockTest, PointStepAndTheEndPointOnce) {
  LastSample = 0;
  struct Case {
    int count, step, pushes;
  };
  // From 3000 points on, every fifth is taken. 3000 points give the 600 indexes 0 to 2995 plus the
  // end 2999, so 601. With 3001 the end 3000 is itself a fifth point and must not be added again,
  // so 601 too. With 3003 there are 601 up to index 3000 plus the end 3002, so 602.
  for (const Case c : {Case{1, 1, 1}, Case{2, 1, 2}, Case{2999, 1, 2999}, Case{3000, 5, 601}, Case{3001, 5, 601},
                       Case{3003, 5, 602}}) {
    EXPECT_EQ(MapPointStep(c.count), c.step);
    QStringList page;
    WriteWebMapBlock(page, Points(c.count));
    const QStringList pushes = page.filter(QStringLiteral("points.push("));
    ASSERT_EQ(pushes.size(), c.pushes) << c.count;
    EXPECT_EQ(pushes[0], QStringLiteral("   points.push(L.latLng(0.0, 0.5));"));
    // A track of one point has no second line, and its first point is the end as well.
    if (c.count > 1) {
      EXPECT_EQ(pushes[1], QStringLiteral("   points.push(L.latLng(%1.0, %1.5));").arg(c.step));
    }
    const QString last = QStringLiteral("   points.push(L.latLng(%1.0, %1.5));").arg(c.count - 1);
    EXPECT_EQ(pushes.last(), last) << c.count;
    // Guards the case where the end falls on a step, which would otherwise be written twice.
    EXPECT_EQ(pushes.count(last), 1) << c.count;
    EXPECT_TRUE(page.contains(QStringLiteral("   map.setView(L.latLng(0.0, 0.5), 12);")));
    EXPECT_TRUE(page.contains(QStringLiteral("     for(var i = 0 ; i < points.length; i++) {")));
  }
}

TEST_F(HtmlMapBlockTest, MarkersStartEndAndComments) {
  LastSample = 3;
  for (int k = 0; k <= 3; ++k) {
    // 2.125 is exact in binary, so the distances test rounding at the half: 2.125 becomes 2.13 and
    // 6.375 becomes 6.38.
    Recording->Distance[k] = 2.125 * k;
    Recording->Altitude[k] = 400 + k;
    // At -40 the temperature is left out; sample 3 gets a real value further down and shows it.
    Recording->Temperature[k] = -40.0;
  }
  Recording->TimeText[0] = QStringLiteral("08:00:00");
  Recording->Speed[3] = 21.456;
  Recording->HeartRate[3] = 133;
  Recording->Temperature[3] = 9.25;
  Recording->Comment[1] = QStringLiteral("Brücke\nalt");
  Recording->Comment[3] = QStringLiteral("Ende");  // the last point has no comment marker
  RecordingInfo->TourName = QStringLiteral("Hin & zurück");
  RecordingInfo->Date = QStringLiteral("03.04.2024");
  Options.MapMarkerFlags = 1;
  QStringList page;
  WriteWebMapBlock(page, Points(4));
  const QStringList markers = page.filter(QStringLiteral("createMarker(point, \""));
  // Start, end and the comment of sample 1, written in this order. Sample 2 has no comment, and
  // that of the last sample is covered by the end marker.
  ASSERT_EQ(markers.size(), 3);
  // Values without data are passed as empty strings and not left out, because createMarker takes
  // its arguments by position.
  EXPECT_EQ(
      markers[0],
      QStringLiteral(
          "   createMarker(point, \"Hin &amp; zurück\", \"<br><b>Zeit: </b>08:00:00 03.04.2024\", \"\", "
          "\"<br><b>Höhe: </b>400 m\", \"\", \"\", \"\", \"<br><b>Ort: </b>S0.000000 E0.500000\").addTo(map);"));
  EXPECT_EQ(markers[1],
            QStringLiteral(
                "   createMarker(point, \"End of Track\", \"\", \"<br><b>Distanz: </b>6.38 km\", "
                "\"<br><b>Höhe: </b>403 m\", \"<br><b>Speed: </b>21.46 km/h\", \"<br><b>Puls: </b>133 P/Min\", "
                "\"<br><b>Temperatur: </b>9.3 °C\", \"<br><b>Ort: </b>N3.000000 E3.500000\").addTo(map);"));
  // The line break in the comment has to become the two characters \n; a real one would break the
  // JavaScript string.
  EXPECT_TRUE(markers[2].startsWith(
      QStringLiteral("   createMarker(point, \"Brücke\\nalt\", \"\", \"<br><b>Distanz: </b>2.13 km\"")));
  // createMarker uses the variable point, so the line before it has to set the right position:
  // sample 1 belongs to track point 1.
  EXPECT_EQ(page[page.indexOf(markers[2]) - 1], QStringLiteral("   var point = L.latLng(1.0, 1.5);"));

  Options.MapMarkerFlags = 2;
  page.clear();
  WriteWebMapBlock(page, Points(4));
  // Start and end remain; the marker for the comment of sample 1 is gone.
  EXPECT_EQ(page.filter(QStringLiteral("createMarker(point, \"")).size(), 2);
  EXPECT_TRUE(page.contains(QStringLiteral(" <div id=\"map\" style=\"width: 800px; height: 500px\"></div>")));
}

TEST_F(HtmlMapBlockTest, AKmzTrackLongerThanTheRecordingGivesNoValuesPastItsEnd) {
  // Two samples against ten track points. The end marker takes its values from the last sample,
  // 777 m at index 1, but its position from the last point, index 9. Reading sample 9 would go
  // past the end of the recording.
  LastSample = 1;
  Recording->Altitude[1] = 777;
  QStringList page;
  WriteWebMapBlock(page, Points(10));
  const QStringList markers = page.filter(QStringLiteral("\"End of Track\""));
  ASSERT_EQ(markers.size(), 1);
  EXPECT_TRUE(markers[0].contains(QStringLiteral("777 m")));
  EXPECT_TRUE(markers[0].contains(QStringLiteral("N9.000000 E9.500000")));
}

// ---- The command on the main window ------------------------------------------------------

TEST(HtmlExportCommand, IsBoundOnTheMainWindow) {
  // Builds the real form, since the binding of commands to handlers happens there and not in the
  // export.
  TFormTrailvex form;
  EXPECT_TRUE(form.IsHandlerBound(QStringLiteral("HTMLExport1Click")));
  EXPECT_FALSE(form.UnboundCommands().contains(QStringLiteral("HTMLExport1")));
  // Asserted, because the next line dereferences the pointer.
  ASSERT_NE(form.Command(QStringLiteral("HTMLExport1")), nullptr);
  EXPECT_TRUE(form.Command(QStringLiteral("HTMLExport1"))->isEnabled());
}

}  // namespace
