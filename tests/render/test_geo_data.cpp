/*
 * Checks how lists of named places are located, read, sorted into six categories and drawn on a
 * track sketch. The tests write small place files into a temporary program or data folder, then
 * call the locating, parsing and loading functions directly or let a painter load and draw the
 * places. Names are read back from a text log and dots from image pixels. The fixture installs a
 * render context that ties folders and log to the painter, so it has to be in place before a
 * drawing starts. The last test runs without the fixture, on the default context.
 */
#include "render/geo_data.h"

#include "model/make_free.h"
#include "model/options.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/format_settings.h"
#include "platform/path_lookup.h"
#include "render/gdi_compat.h"
#include "render/render_context.h"
#include "render/track_painter.h"
#include "support/options_guard.h"
#include "support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <optional>

#include <memory>

namespace {

// QImage::pixel() reports alpha 255 for a Format_RGB32 image, so the constants need 0xFF in the
// top byte to compare equal.
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kWhite = 0xFFFFFFFF;

// Ends each line with CR LF, the last one too. The bytes go in unchanged, so a caller can pass ü
// as the single Windows-1252 byte FC.
QByteArray Lines(std::initializer_list<const char*> lines) {
  QByteArray text;
  for (const char* line : lines) text += QByteArray(line) + "\r\n";
  return text;
}

QByteArray Deflated(const QByteArray& text) {
  QByteArray packed;
  CompressStream(text, packed);
  return packed;
}

// The temporary folder is new for each test, but the recording, Options, the decimal separator and
// the current render context live outside the fixture and have to be brought into a known state
// first. Tests name their files through Geo() and Data() and draw through MakeT1() and Draw().
class GeoDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    AllocateRecordingModel();
    // Made before the first write to Options and released last in TearDown, so the whole test runs
    // within the guard's lifetime.
    settings_.emplace();
    MakeFree();
    Options.MapMarkerFlags = 0;
    // Place files write numbers with a point. With a comma set here, PointLinesAndTheirFaults can
    // tell whether parsing copes with that and leaves the separator as it was.
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    program_ = dir_.filePath(QStringLiteral("program"));
    data_ = dir_.filePath(QStringLiteral("data"));
    QDir().mkpath(program_ + QStringLiteral("/GEO"));
    QDir().mkpath(data_);
    context_.ProgramFolder = program_;
    context_.DataFolder = data_;
    context_.Log = &log_;
    // The previous context is kept for TearDown to put back. A pointer to context_ left installed
    // would dangle once the fixture is gone.
    previous_ = SetCurrentRenderContext(&context_);
  }
  void TearDown() override {
    SetCurrentRenderContext(previous_);
    MakeFree();
    settings_.reset();
  }

  QString Geo(const QString& name) const { return program_ + QStringLiteral("/GEO/") + name; }
  QString Data(const QString& name) const { return data_ + QLatin1Char('/') + name; }

  // T1: 48.00..48.10 / 11.00..11.10 in 11 points.
  std::unique_ptr<TGPSPaint> MakeT1() {
    auto painter = std::make_unique<TGPSPaint>();
    painter->Context = &context_;
    // Both coordinates climb by 0.01 degrees per point. The altitudes go into the shared
    // Recording, so AllocateRecordingModel() in SetUp has to come first.
    for (int k = 0; k <= 10; ++k) {
      painter->Latitude[k] = 48.00f + 0.01f * k;
      painter->Longitude[k] = 11.00f + 0.01f * k;
      Recording->Altitude[k] = 400;
    }
    painter->PointCount = 11;
    // As both coordinates rise with k, the first and last points are the bounds. Copying the array
    // values keeps the bounds equal to the points despite float rounding.
    painter->MinLat = painter->Latitude[0];
    painter->MaxLat = painter->Latitude[10];
    painter->MinLon = painter->Longitude[0];
    painter->MaxLon = painter->Longitude[10];
    // An index, not a count: the last of the 11 points is number 10.
    LastSample = 10;
    RecordingInfo->MaxAltitude = 9999;
    return painter;
  }

  // The white fill gives pixels that nothing is drawn on a known value. On a 500 pixel sketch of
  // T1, 0.01 degrees are 40 pixels and 48.00 / 11.00 lies at (50, 450), so 48.03 / 11.07 lands at
  // (50 + 7 x 40, 450 - 3 x 40) = (330, 330).
  QImage Draw(TGPSPaint& painter, int size = 500) {
    QImage target(size, size, QImage::Format_RGB32);
    target.fill(Qt::white);
    painter.DrawTrack(size, size, &target, 2);
    return target;
  }

  QTemporaryDir dir_;
  QString program_;
  QString data_;
  RenderContext context_;
  TextLog log_;

 private:
  RenderContext* previous_ = nullptr;
  std::optional<OptionsGuard> settings_;
};

}  // namespace

TEST_F(GeoDataTest, SectionHeadersByTheirFirstThreeCharacters) {
  // Case does not matter and the text behind the third character is free, so "[CAPITALS]" counts
  // as "[ca". A line that is too short, a space after the bracket or the unknown "[uc" gives -1.
  struct Case {
    const char* line;
    int index;
  } cases[] = {
      {"[ca", 0}, {"[CAPITALS]", 0}, {"[Towns]", 1}, {"[vi", 2}, {"[sV", 3},
      {"[po", 4}, {"[mountains", 5}, {"[uc", -1},    {"[c", -1}, {"[ c", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(GeoSectionIndex(QString::fromLatin1(c.line)), c.index) << c.line;
}

TEST_F(GeoDataTest, LinesAreSortedIntoTheirCategories) {
  // A header switches the current list and is not stored itself. "[uc" is no known header, so
  // "Eigen" still joins the list opened by "[PO", and the line ahead of the first header is
  // dropped. Comment and empty lines are kept at this stage; ParseGeoPoint() refuses them later.
  GeoDataLists lists;
  AppendGeoDataLines({QStringLiteral("before any header"), QStringLiteral("[PO"), QStringLiteral("Hütte,48.03,11.07"),
                      QStringLiteral(";Kommentar"), QStringLiteral(""), QStringLiteral("[uc"),
                      QStringLiteral("Eigen,48.05,11.05"), QStringLiteral("[mo"), QStringLiteral("Gipfel,48.06,11.02")},
                     lists);
  EXPECT_EQ(lists[4], (QStringList{QStringLiteral("Hütte,48.03,11.07"), QStringLiteral(";Kommentar"), QString(),
                                   QStringLiteral("Eigen,48.05,11.05")}));
  EXPECT_EQ(lists[5], QStringList{QStringLiteral("Gipfel,48.06,11.02")});
  for (int i : {0, 1, 2, 3}) EXPECT_TRUE(lists[i].isEmpty()) << i;

  // Each file starts without a category; the lists are appended to.
  AppendGeoDataLines({QStringLiteral("Lose,48.0,11.0"), QStringLiteral("[ca"), QStringLiteral("Stadt,48.05,11.05")},
                     lists);
  EXPECT_EQ(lists[0], QStringList{QStringLiteral("Stadt,48.05,11.05")});
  EXPECT_EQ(lists[4].size(), 4);
}

TEST_F(GeoDataTest, PointLinesAndTheirFaults) {
  // The expected values fit a longitude cut to its first six characters: "11.56789 x" gives 11.567
  // because the x is cut off, while the x in "11.5x" stays and spoils the number. In
  // "Ort,48,1,11.5" the latitude is 48 and the longitude text "1,11.5", which is no number. Spaces
  // around a number do no harm.
  struct Case {
    const char* line;
    bool ok;
    float latitude, longitude;
    const char* name;
  } cases[] = {
      {"Hütte,48.03,11.07", true, 48.03f, 11.07f, "Hütte"},
      {"Ort,48.1,11.56789 x", true, 48.1f, 11.567f, "Ort"},
      {"Ort,48.1,11.5x", false, 0, 0, ""},
      {"Ort, 48.5 , 11.5 ", true, 48.5f, 11.5f, "Ort"},
      {"Süd,-33.5,-70.25", true, -33.5f, -70.25f, "Süd"},
      {";Ort,48.1,11.5", false, 0, 0, ""},
      {",48.1,11.5", false, 0, 0, ""},
      {"Ort,48,1,11.5", false, 0, 0, ""},
      {"Ort,abc,11.5", false, 0, 0, ""},
      {"Ort,48.1", false, 0, 0, ""},
      {"Ort,48,1", true, 48, 1, "Ort"},
      {"", false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    TGeoPoint point;
    const bool ok = ParseGeoPoint(QString::fromUtf8(c.line), point);
    EXPECT_EQ(ok, c.ok) << c.line;
    // After a refusal nothing is expected of the point's fields, so they are compared only for
    // lines that were accepted as they should be.
    if (ok && c.ok) {
      EXPECT_FLOAT_EQ(point.Latitude, c.latitude) << c.line;
      EXPECT_FLOAT_EQ(point.Longitude, c.longitude) << c.line;
      EXPECT_EQ(point.Name, QString::fromUtf8(c.name));
    }
    EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(',')) << c.line;
  }
}

TEST_F(GeoDataTest, FileNames) {
  // Numbers are padded to three digits, and 16 stands for the user's file. An index outside 0 to
  // 16 gives an empty name.
  EXPECT_EQ(GeoDataFileName(0), QStringLiteral("GeoDatas_000.dat"));
  EXPECT_EQ(GeoDataFileName(11), QStringLiteral("GeoDatas_011.dat"));
  EXPECT_EQ(GeoDataFileName(15), QStringLiteral("GeoDatas_015.dat"));
  EXPECT_EQ(GeoDataFileName(16), QStringLiteral("GeoDatas_User.dat"));
  EXPECT_TRUE(GeoDataFileName(17).isEmpty());
  EXPECT_TRUE(GeoDataFileName(-1).isEmpty());
}

TEST_F(GeoDataTest, TheUserFileIsFoundInTheDataFolderFirst) {
  const QString name = QStringLiteral("GeoDatas_User.dat");
  // Neither: nothing to read; written in the data folder.
  EXPECT_TRUE(LocateUserGeoData(context_).isEmpty());
  EXPECT_EQ(UserGeoDataWritePath(context_), Data(name));

  // An existing installation keeps it in the GEO folder.
  ASSERT_TRUE(WriteFile(Geo(name), "[uc\r\n"));
  EXPECT_EQ(LocateUserGeoData(context_), Geo(name));
  // Reading and writing part here: the existing copy is read from GEO, but the next save goes to
  // the data folder, and from then on that file is the one read.
  EXPECT_EQ(UserGeoDataWritePath(context_), Data(name));

  // Once the user has one in the data folder, that one counts.
  ASSERT_TRUE(WriteFile(Data(name), "[uc\r\n"));
  EXPECT_EQ(LocateUserGeoData(context_), Data(name));
  EXPECT_EQ(LocateGeoDataFile(16, context_), Data(name));

  // Without a data folder the GEO folder is the only place.
  RenderContext noData;
  // DataFolder stays empty in this context, so reading and writing both fall back to GEO.
  noData.ProgramFolder = program_;
  EXPECT_EQ(LocateUserGeoData(noData), Geo(name));
  EXPECT_EQ(UserGeoDataWritePath(noData), Geo(name));
}

TEST_F(GeoDataTest, ShippedFilesComeFromTheGeoFolder) {
  ASSERT_TRUE(WriteFile(Geo(QStringLiteral("GeoDatas_000.dat")), "[po\r\n"));
  ASSERT_TRUE(WriteFile(Geo(QStringLiteral("GeoDatas_011.dat")), "[po\r\n"));
  ASSERT_TRUE(WriteFile(Data(QStringLiteral("GeoDatas_003.dat")), "[po\r\n"));  // not looked for here
  ASSERT_TRUE(WriteFile(Data(QStringLiteral("GeoDatas_User.dat")), "[po\r\n"));
  EXPECT_TRUE(GeoDataAvailable(context_));
  // Missing numbers leave no gaps: files 0, 11 and 16 come back as entries 0, 1 and 2, in the
  // order of their numbers. Inflate follows the number and not the content, as file 000 is plain
  // text here and is still marked.
  const QVector<GeoDataFile> files = LocateGeoDataFiles(context_);
  ASSERT_EQ(files.size(), 3);
  EXPECT_EQ(files[0].Path, Geo(QStringLiteral("GeoDatas_000.dat")));
  EXPECT_TRUE(files[0].Inflate);
  EXPECT_EQ(files[1].Path, Geo(QStringLiteral("GeoDatas_011.dat")));
  EXPECT_FALSE(files[1].Inflate);
  EXPECT_EQ(files[2].Path, Data(QStringLiteral("GeoDatas_User.dat")));
  EXPECT_FALSE(files[2].Inflate);

  // A configured GEO folder replaces the one beside the program.
  const QString other = dir_.filePath(QStringLiteral("share/geo"));
  // The folder share/geo does not exist yet, so this holds only if WriteFile creates missing
  // folders. File 11 exists beside the program but not here, and the search must not go on to that
  // other folder.
  ASSERT_TRUE(WriteFile(other + QStringLiteral("/GeoDatas_000.dat"), "[ca\r\n"));
  RenderContext configured;
  configured.ProgramFolder = program_;
  configured.GeoFolder = other;
  EXPECT_EQ(GeoDataFolder(configured), other);
  EXPECT_EQ(LocateGeoDataFile(0, configured), other + QStringLiteral("/GeoDatas_000.dat"));
  EXPECT_TRUE(LocateGeoDataFile(11, configured).isEmpty());
}

TEST_F(GeoDataTest, GeoFolderAndFilesAreFoundInAnyCase) {
  const QString program = dir_.filePath(QStringLiteral("old"));
  ASSERT_TRUE(WriteFile(program + QStringLiteral("/geo/geodatas_000.DAT"), "[po\r\n"));
  RenderContext old;
  old.ProgramFolder = program;
  // The path comes back as it is spelt on disk. On a case-sensitive file system a path built from
  // "GEO" and "GeoDatas_000.dat" could not be opened.
  EXPECT_EQ(LocateGeoDataFile(0, old), program + QStringLiteral("/geo/geodatas_000.DAT"));
}

TEST_F(GeoDataTest, LoadingInflatesTheEarlyFilesAndSkipsDamagedOnes) {
  const QByteArray poi = Lines({"[po", "H\xFCtte,48.03,11.07"});
  ASSERT_TRUE(WriteFile(Geo(QStringLiteral("GeoDatas_000.dat")), Deflated(poi)));
  // Begins like a zlib stream but cannot be inflated. The files after it must still be read.
  ASSERT_TRUE(WriteFile(Geo(QStringLiteral("GeoDatas_001.dat")), QByteArray("\x78\xDA garbage", 10)));
  ASSERT_TRUE(WriteFile(Geo(QStringLiteral("GeoDatas_002.dat")), Lines({"[mo", "Berg,48.05,11.02"})));
  // Beyond 010 a file is text whatever its first bytes.
  ASSERT_TRUE(WriteFile(Geo(QStringLiteral("GeoDatas_012.dat")), Deflated(Lines({"[ca", "X,1,2"}))));
  GeoDataLists lists;
  // Four files exist and three are counted. 002 is plain text among the numbers that are inflated
  // and is read all the same. 012 is taken as text, so its packed "[ca" is not recognised and list
  // 0 stays empty.
  EXPECT_EQ(LoadGeoDataFiles(lists, context_), 3);
  EXPECT_EQ(lists[4], QStringList{QStringLiteral("Hütte,48.03,11.07")});
  EXPECT_EQ(lists[5], QStringList{QStringLiteral("Berg,48.05,11.02")});
  EXPECT_TRUE(lists[0].isEmpty());
}

TEST_F(GeoDataTest, UserFileInUtf8OrWindows1252) {
  ASSERT_TRUE(WriteFile(Geo(QStringLiteral("GeoDatas_000.dat")), Lines({"[po"})));
  // This form has a byte order mark and bare line feeds. The mark has to be removed before the
  // first line is examined, or "[po" would not be recognised and the place would belong to no
  // list.
  ASSERT_TRUE(WriteFile(Data(QStringLiteral("GeoDatas_User.dat")),
                        QByteArray("\xEF\xBB\xBF[po\nK\xC3\xA4serei,48.04,11.04\n")));
  GeoDataLists lists;
  LoadGeoDataFiles(lists, context_);
  EXPECT_EQ(lists[4], QStringList{QStringLiteral("Käserei,48.04,11.04")});

  // The byte E4 followed by an s is not valid UTF-8, which is what sets this file apart from the
  // one before.
  ASSERT_TRUE(WriteFile(Data(QStringLiteral("GeoDatas_User.dat")), Lines({"[po", "K\xE4serei,48.04,11.04"})));
  GeoDataLists again;
  LoadGeoDataFiles(again, context_);
  EXPECT_EQ(again[4], QStringList{QStringLiteral("Käserei,48.04,11.04")});
}

TEST_F(GeoDataTest, APointIsDrawnAtItsPositionAndOneOnTheEdgeIsNot) {
  // Apart from Hütte each line has its own reason to be left out: 48.10 is the northern bound,
  // 11.00 the western one, 49.5 lies far outside, the x spoils a number and the semicolon marks a
  // comment.
  ASSERT_TRUE(WriteFile(Geo(QStringLiteral("GeoDatas_000.dat")),
                        Lines({"[po", "H\xFCtte,48.03,11.07", "Rand,48.10,11.05", "Westrand,48.05,11.00",
                               "Kaputt,48.05,11.0x5", "Fern,49.5,11.05", ";Notiz,48.05,11.05"})));
  auto painter = MakeT1();
  painter->GeoCategories = GeoPois;
  const QImage target = Draw(*painter);
  EXPECT_FALSE(painter->GeoReload);
  // Dot box (330,322)-(338,330): the place at its lower-left corner.
  EXPECT_EQ(target.pixel(334, 326), kRed);
  const TextLogEntry* name = log_.First(QStringLiteral("Hütte"));
  ASSERT_NE(name, nullptr);
  // The dot is 8 pixels wide. The name starts 4 pixels to the right of it, at 342, and 8 pixels
  // above its top edge, at 314.
  EXPECT_EQ(QPoint(name->X, name->Y), QPoint(330 + 8 + 4, 330 - 8 - 8));
  EXPECT_TRUE(name->Italic);
  EXPECT_EQ(name->PointSize, 10);  // 500 + 500 pixels: no reduction
  for (const char* skipped : {"Rand", "Westrand", "Kaputt", "Fern", ";Notiz", "Notiz"})
    EXPECT_EQ(log_.First(QString::fromLatin1(skipped)), nullptr) << skipped;
  // The line stays in its list even though it is not drawn.
  EXPECT_EQ(painter->GeoLists[4].size(), 6);

  // Category switched off: nothing.
  log_.Clear();
  auto off = MakeT1();
  // The file is the same, but only another category is switched on, so neither dot nor name may
  // appear.
  off->GeoCategories = GeoMountains;
  const QImage plain = Draw(*off);
  EXPECT_EQ(plain.pixel(334, 326), kWhite);
  EXPECT_EQ(log_.First(QStringLiteral("Hütte")), nullptr);
}

TEST_F(GeoDataTest, CategoriesAreDrawnInTheirStylesAndSizes) {
  ASSERT_TRUE(
      WriteFile(Geo(QStringLiteral("GeoDatas_000.dat")),
                Lines({"[ca", "Grossstadt,48.02,11.02", "[to", "Stadt,48.03,11.03", "[vi", "Dorf,48.04,11.04", "[sv",
                       "Weiler,48.05,11.05", "[po", "Kapelle,48.06,11.06", "[mo", "Gipfel,48.07,11.07"})));
  // dot and lift decide where the name goes: x is the place plus dot plus 4, y the place minus dot
  // minus lift. Grossstadt at (130, 370) gives (130 + 13 + 4, 370 - 13 - 13) = (147, 344).
  struct Case {
    const char* name;
    int size500, size300;  // window sketch of 500 + 500 and 300 + 300 pixels
    bool italic;
    int dot, lift;
    QPoint place;  // on the 500 x 500 sketch
  } cases[] = {
      {"Grossstadt", 17, 14, false, 13, 13, QPoint(130, 370)}, {"Stadt", 14, 11, false, 10, 10, QPoint(170, 330)},
      {"Dorf", 9, 6, false, 9, 8, QPoint(210, 290)},           {"Weiler", 7, 4, false, 8, 6, QPoint(250, 250)},
      {"Kapelle", 10, 7, true, 8, 8, QPoint(290, 210)},        {"Gipfel", 11, 8, true, 8, 8, QPoint(330, 170)},
  };
  auto painter = MakeT1();
  // 63 has the lowest six bits set, which switches on all six categories.
  painter->GeoCategories = 63;
  Draw(*painter);
  // The anchored pattern drops other texts the drawing may have logged. Later drawing covers
  // earlier drawing, so the order matters where places crowd: Grossstadt comes last and ends up on
  // top.
  const QStringList order =
      log_.Texts().filter(QRegularExpression(QStringLiteral("^(Grossstadt|Stadt|Dorf|Weiler|Kapelle|Gipfel)$")));
  EXPECT_EQ(order, (QStringList{QStringLiteral("Kapelle"), QStringLiteral("Gipfel"), QStringLiteral("Weiler"),
                                QStringLiteral("Dorf"), QStringLiteral("Stadt"), QStringLiteral("Grossstadt")}));
  for (const Case& c : cases) {
    const TextLogEntry* e = log_.First(QString::fromLatin1(c.name));
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->PointSize, c.size500) << c.name;
    EXPECT_EQ(e->Italic, c.italic) << c.name;
    EXPECT_EQ(e->Bold, !c.italic) << c.name;
    EXPECT_EQ(QPoint(e->X, e->Y), c.place + QPoint(c.dot + 4, -c.dot - c.lift)) << c.name;
  }

  // Without this the lookups below could find the entries of the larger sketch.
  log_.Clear();
  auto small = MakeT1();
  small->GeoCategories = 63;
  Draw(*small, 300);
  // The same 3 points come off each size: Grossstadt goes from 17 to 14 and Weiler from 7 to 4.
  EXPECT_EQ(small->GeoFontReduction, 3);
  for (const Case& c : cases) {
    const TextLogEntry* e = log_.First(QString::fromLatin1(c.name));
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->PointSize, c.size300) << c.name;
  }
}

TEST_F(GeoDataTest, WithoutTheFirstShippedFileNothingIsLoaded) {
  ASSERT_TRUE(WriteFile(Geo(QStringLiteral("GeoDatas_001.dat")), Lines({"[po", "A,48.05,11.05"})));
  ASSERT_TRUE(WriteFile(Data(QStringLiteral("GeoDatas_User.dat")), Lines({"[po", "B,48.05,11.05"})));
  auto painter = MakeT1();
  painter->GeoCategories = 63;
  Draw(*painter);
  // True means the load has not been done; after a successful one the flag is false. The empty
  // list shows that neither file 001 nor the user's file is taken when 000 is absent.
  EXPECT_TRUE(painter->GeoReload);
  EXPECT_TRUE(painter->GeoLists[4].isEmpty());
  EXPECT_EQ(log_.First(QStringLiteral("A")), nullptr);
}

TEST_F(GeoDataTest, EditsOfTheUserFileShowAfterReloadOnly) {
  ASSERT_TRUE(WriteFile(Geo(QStringLiteral("GeoDatas_000.dat")), Lines({"[po"})));
  const QString user = Data(QStringLiteral("GeoDatas_User.dat"));
  // The "[po" of file 000 does not carry over into the user's file, so Daheim has no category and
  // lands in no list.
  ASSERT_TRUE(WriteFile(user, Lines({"[uc", "Daheim,48.05,11.05"})));
  auto painter = MakeT1();
  painter->GeoCategories = 63;
  Draw(*painter);
  EXPECT_EQ(log_.First(QStringLiteral("Daheim")), nullptr);  // "[uc" adds nothing

  ASSERT_TRUE(WriteFile(user, Lines({"[po", "Neu,48.05,11.05"})));
  log_.Clear();
  // The file has changed on disk, but the painter goes on with the lists it has. ReloadGeoData()
  // reads the files again and also draws, as the new name is logged without another call of
  // DrawGeoData().
  painter->DrawGeoData();
  EXPECT_EQ(log_.First(QStringLiteral("Neu")), nullptr);
  painter->ReloadGeoData();
  EXPECT_NE(log_.First(QStringLiteral("Neu")), nullptr);
  EXPECT_EQ(painter->GeoLists[4], QStringList{QStringLiteral("Neu,48.05,11.05")});

  // Drawing again does not load the files a second time.
  painter->DrawGeoData();
  // A second load would append the same line again and make this 2.
  EXPECT_EQ(painter->GeoLists[4].size(), 1);
}

// A shipped file is read once per process, but a changed one again; the
// painter's lists are converted once, and a list changed afterwards (by a
// load or by hand) is drawn as it now is.
TEST_F(GeoDataTest, KeptFilesAndConvertedListsFollowTheirChanges) {
  const QString first = Geo(QStringLiteral("GeoDatas_000.dat"));
  ASSERT_TRUE(WriteFile(first, Deflated(Lines({"[po", "Alt,48.05,11.05"}))));
  GeoDataLists lists;
  LoadGeoDataFiles(lists, context_);
  EXPECT_EQ(lists[4], QStringList{QStringLiteral("Alt,48.05,11.05")});
  // Same path, new content: a kept copy looked up by its path alone would still give "Alt".
  ASSERT_TRUE(WriteFile(first, Deflated(Lines({"[po", "Neuer Ort,48.06,11.06"}))));
  GeoDataLists again;
  LoadGeoDataFiles(again, context_);
  EXPECT_EQ(again[4], QStringList{QStringLiteral("Neuer Ort,48.06,11.06")});

  auto painter = MakeT1();
  painter->GeoCategories = GeoPois;
  Draw(*painter);
  EXPECT_NE(log_.First(QStringLiteral("Neuer Ort")), nullptr);
  // Lines edited in the list itself: the moved place, a plain number and
  // one only the general reading takes, and a line no longer drawn.
  painter->GeoLists[4][0] = QStringLiteral("Verschoben,48.02,11.03");
  painter->GeoLists[4] << QStringLiteral("Lang,48.04,11.04567 Meter") << QStringLiteral(";Weg,48.05,11.05");
  log_.Clear();
  painter->DrawGeoData();
  EXPECT_EQ(log_.First(QStringLiteral("Neuer Ort")), nullptr);
  const TextLogEntry* moved = log_.First(QStringLiteral("Verschoben"));
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(log_.First(QStringLiteral("Lang")), nullptr);
  EXPECT_EQ(log_.First(QStringLiteral(";Weg")), nullptr);
  // Drawn where the general reading puts it.
  TGeoPoint point;
  ASSERT_TRUE(ParseGeoPoint(QStringLiteral("Verschoben,48.02,11.03"), point));
  const QPoint at = painter->ScreenPosition(point.Latitude, point.Longitude, 500);
  EXPECT_EQ(QPoint(moved->X, moved->Y), QPoint(at.x() + 8 + 4, at.y() - 8 - 8));
  // Kept files outlive this test, while its temporary folder is deleted with the fixture.
  ForgetKeptGeoDataFiles();
}

namespace {

// Outside any drawing the default context stands in: it knows the program's
// folder and follows the user's data folder, while a context a caller
// installs keeps the folders it was given.
TEST(DefaultRenderContext, KnowsTheProgramsFolderAndFollowsTheDataFolder) {
  OptionsGuard settings;
  // With null installed, CurrentRenderContext() falls back to the default context. The returned
  // pointer is put back at the end.
  RenderContext* installed = SetCurrentRenderContext(nullptr);
  // Ends in a slash, unlike the fixture's folders, so the path functions meet both forms.
  const QString program = QCoreApplication::applicationDirPath() + QLatin1Char('/');
  const struct {
    const char* base;
  } cases[] = {{"/home/radler/Trailvex/"}, {"/home/andere/Daten/"}, {""}};
  for (const auto& c : cases) {
    // The context is asked for again after each change, because its DataFolder has to match the
    // present option. The empty case makes the program's folder take over for writing.
    Options.BaseFolder = QString::fromLatin1(c.base);
    const RenderContext& context = CurrentRenderContext();
    EXPECT_EQ(context.ProgramFolder, program) << c.base;
    EXPECT_EQ(context.DataFolder, Options.BaseFolder) << c.base;
    // The user's list is written in the data folder, beside the program
    // only while no data folder is known.
    EXPECT_TRUE(UserGeoDataWritePath().startsWith(Options.BaseFolder.isEmpty() ? program : Options.BaseFolder))
        << UserGeoDataWritePath().toStdString();
  }
  // Still the built-in pictures of the charts.
  EXPECT_FALSE(CurrentRenderContext().Symbols.isEmpty());
  EXPECT_EQ(GeoDataFolder(), ResolveCaseInsensitive(program + QStringLiteral("GEO")));

  RenderContext own;
  own.DataFolder = QStringLiteral("/eigene/daten/");
  {
    ScopedRenderContext scoped(own);
    // A change of the option must not reach an installed context: its DataFolder stays as given,
    // and ProgramFolder, which was not set, stays empty.
    Options.BaseFolder = QStringLiteral("/home/radler/Trailvex/");
    EXPECT_EQ(&CurrentRenderContext(), &own);
    EXPECT_EQ(CurrentRenderContext().DataFolder, QStringLiteral("/eigene/daten/"));
    EXPECT_TRUE(CurrentRenderContext().ProgramFolder.isEmpty());
  }
  SetCurrentRenderContext(installed);
}

}  // namespace
