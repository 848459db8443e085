// The map page, its viewer and the map-page PDF.

#include "model/command_state.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/user_symbols.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/profile_files.h"
#include "tourdb/frame/tour_database_links.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/pictures/isbn.h"
#include "tourdb/pictures/map_page.h"
#include "tourdb/pictures/map_page_pdf.h"
#include "tourdb/pictures/map_viewer.h"
#include "tourdb/reports/report_preview.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/record_set_index.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// ---- IsValidIsbn10 -------------------------------------------------------------------

TEST(MapPageIsbn, ChecksTheBodyLengthTheCheckCharacterAndTheWeightedSum) {
  // The nine body digits carry the weights 10 down to 2 and the check character the weight 1, with
  // X standing for 10. For 312345678 that is 30+9+16+21+24+25+24+21+16 = 186, so check digit 1
  // gives 187 and passes. The all-zero row passes because 0 is a multiple of 11 too.
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"3-12-345678-1", true},   // 186 + 1 = 187 = 17 x 11
      {"3-12-345603-X", true},   // 155 + 10 = 165
      {"3-12-345678-9", false},  // 195 is no multiple of 11
      {"312-345678-1", false},   // 12 characters: the body is one short
      {"3123456781", false},     // the same ten characters without hyphens
      {"3-12-345603-x", false},  // lower-case check character
      {"3-12-345678-", false},   // no check character
      {"", false},
      {"0-00-000000-0", true},
      {"3a12b345678c1", true},  // other characters of the body are skipped, whatever they are
  };
  // The streamed text names the failing row, since EXPECT lets the loop run on to the remaining
  // ones.
  for (const auto& c : cases) EXPECT_EQ(IsValidIsbn10(QString::fromLatin1(c.text)), c.valid) << c.text;
}

// ---- RotateBitmap90 ------------------------------------------------------------------

QImage ThreeByTwo(QImage::Format format) {
  // Pixel values 1..6 row by row, as colours the format keeps exactly.
  const QRgb colours[6] = {qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(0, 0, 255),
                           qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255)};
  // The pixels are set in RGB32 first because setPixel on an indexed image takes a table index
  // instead of a colour. Index i maps to column i % 3 and row i / 3, so i = 4 lands at (1, 1).
  QImage source(3, 2, QImage::Format_RGB32);
  for (int i = 0; i < 6; ++i) source.setPixel(i % 3, i / 3, colours[i]);
  if (format == QImage::Format_Indexed8) {
    // With its own six-entry table each colour has an exact match, so the conversion to 8 bits
    // neither picks a palette nor approximates a colour.
    QList<QRgb> table(colours, colours + 6);
    return source.convertToFormat(format, table);
  }
  return source.convertToFormat(format);
}

// Clockwise, source (x, y) goes to (height - 1 - y, x), so (2, 0) ends up at (1, 2).
// Counter-clockwise it goes to (y, width - 1 - x), which takes the same pixel to (0, 0). Six
// different colours make a mirrored or swapped result visible.
TEST(MapViewerRotate, ThreeByTwoTurnsIntoTwoByThreeInEveryFormat) {
  // The formats cover 4, 3, 2 and 1 bytes per pixel. QImage pads its rows to 4 bytes, so a row of
  // three RGB888 pixels takes 12 bytes instead of 9, and a turn that ignores the padding would
  // shift the second row.
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_RGB16,
                                QImage::Format_Indexed8, QImage::Format_ARGB32}) {
    const QImage source = ThreeByTwo(format);
    QImage turned;
    ASSERT_TRUE(RotateBitmap90(source, turned, true)) << format;
    // Fatal on purpose: the pixel reads below are only in range when the sides have been swapped.
    ASSERT_EQ(turned.size(), QSize(2, 3));
    EXPECT_EQ(turned.format(), format);
    // Clockwise: the top row is the source's first column read from bottom to top.
    EXPECT_EQ(turned.pixel(0, 0), source.pixel(0, 1));
    EXPECT_EQ(turned.pixel(1, 0), source.pixel(0, 0));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(turned.pixel(1 - y, x), source.pixel(x, y)) << format;
    ASSERT_TRUE(RotateBitmap90(source, turned, false));
    ASSERT_EQ(turned.size(), QSize(2, 3));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(turned.pixel(y, 2 - x), source.pixel(x, y)) << format;
    // Turning back gives the source.
    QImage back;
    // At this point turned holds the counter-clockwise result, so one clockwise turn has to undo
    // it. The comparison covers size and format as well as the pixels.
    ASSERT_TRUE(RotateBitmap90(turned, back, true));
    EXPECT_EQ(back, source);
  }
  // The same as QImage's own turn by 90 degrees.
  const QImage source = ThreeByTwo(QImage::Format_RGB32);
  QImage turned;
  RotateBitmap90(source, turned, true);
  // Qt's y axis points down, so rotate(90) is a clockwise turn and matches the true argument.
  EXPECT_EQ(turned, source.transformed(QTransform().rotate(90)));
}

TEST(MapViewerRotate, UnsupportedFormatThrowsAndLeavesTheDestination) {
  const QImage mono(3, 2, QImage::Format_Mono);
  // Size, format and colour all differ from the source, so a destination that was reallocated or
  // partly written before the throw would show up below.
  QImage destination(1, 1, QImage::Format_RGB32);
  destination.fill(Qt::green);
  try {
    RotateBitmap90(mono, destination, true);
    // Reached only when the call returns normally. An exception of another type passes the catch
    // below and is reported by the test framework instead.
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Pixelformat nicht unterstützt");
  }
  EXPECT_EQ(destination.size(), QSize(1, 1));
  EXPECT_EQ(destination.pixel(0, 0), QColor(Qt::green).rgb());
}

// ---- Pure parts of the page ------------------------------------------------------------

TEST(MapPageParts, DropAreaOfTheViewport) {
  const QPoint scroll(30, 40);
  // The rows sit on both sides of each limit: x is accepted from -2 to 497 and y from 0 to 388,
  // both ends included. An accepted point comes back with the scroll offset added, so (-2, 10)
  // becomes (28, 50).
  const struct {
    int x, y;
    bool drawn;
  } cases[] = {{-3, 10, false},  {-2, 10, true},  {0, 0, true},    {497, 388, true},
               {498, 10, false}, {10, -1, false}, {10, 389, false}};
  for (const auto& c : cases) {
    const std::optional<QPoint> at = MapDropPosition(QPoint(c.x, c.y), scroll);
    EXPECT_EQ(at.has_value(), c.drawn) << c.x << "," << c.y;
    // EXPECT above does not stop the test, so the empty result has to be guarded before it is
    // dereferenced.
    if (at) EXPECT_EQ(*at, QPoint(c.x + 30, c.y + 40));
  }
}

// ---- The page in the window ------------------------------------------------------------

QImage Filled(int w, int h, QColor colour) {
  // A QImage built from a size has undefined pixels until it is filled.
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Dropped at (x, y) the 16 x 16 symbol covers x to x + 15 and y to y + 15. The pixel checks in the
// drop tests are worked out from this.
QImage Symbol() { return Filled(16, 16, Qt::red); }

// What the picture area's drop handler gets: the dragged data at a viewport point.
template <class Target>
void Drop(Target* target, const QPoint& at, const QImage& symbol) {
  // The mime data stays owned here and is freed after the drop; DropData only gets the plain
  // pointer.
  std::unique_ptr<QMimeData> data(SymbolMimeData(symbol));
  target->DropData(data.get(), at);
}

// The limits leave room for the small colour shifts of JPEG, since one caller reads the picture
// back from a saved file. White fails on its green and blue parts.
bool IsRed(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60; }

// Takes the place of starting a program: the call is logged, onRun does whatever the program would
// have done to the files, and runResult is handed back as the outcome. No process is started, and
// the integer argument is ignored.
class RecordingMainWindow : public FakeMainWindow {
 public:
  bool RunAndWait(const QString& program, const QStringList& arguments, int) override {
    // Program and arguments go into one list, so index 0 is the program and the arguments start at
    // index 1.
    runs << QStringList{program} + arguments;
    // Runs before the result is returned and regardless of runResult, so a test for a failed start
    // has to clear onRun as well.
    if (onRun) onRun();
    return runResult;
  }
  QList<QStringList> runs;
  bool runResult = true;
  std::function<void()> onRun;
};

// Each test gets its own temporary folder tree with Options pointed into it, a loaded tour named
// Rhein.kvq and an empty editor setting. Map files have to be written before a window is built,
// because the window's map page already shows its picture when the constructor returns.
class MapPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the writes to RecordingInfo at the end of the set-up.
    AllocateRecordingModel();
    // Created before the first write to Options and released last in TearDown, so it spans the
    // changes made by the set-up and by the test.
    guard_.emplace();
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs on
    // half-built folders.
    ASSERT_TRUE(dir_.isValid());
    const QString root = dir_.path() + QLatin1Char('/');
    // The folders end in a slash because file names are appended to them directly, as MapFile
    // does.
    Options.BaseFolder = root;
    Options.DatasFolder = root + QStringLiteral("datas/");
    Options.ProfileFolder = root + QStringLiteral("profile/");
    Options.MapPictureFolder = root + QStringLiteral("datas/mappic/");
    Options.KmzFolder = root + QStringLiteral("datas/kmz/");
    Options.PreviewFolder = root + QStringLiteral("datas/datapic/");
    Options.WorkFolder = root + QStringLiteral("work/");
    Options.RecordSetName = QStringLiteral("Touren.dat");
    Options.IndexFileName = QStringLiteral("Jvqdata.idx");
    // The stem of this name ties the tour to its files: Rhein.kvq goes with MRhein.jpg in the map
    // folder and Rhein.kmz in the KMZ folder.
    Options.ProfileFileName = QStringLiteral("Rhein.kvq");
    Options.RecordingLoaded = true;
    Options.ImageEditor.clear();
    // The preview and work folders are left out here; a test that expects output below them relies
    // on the code under test to create the path.
    for (const QString& folder :
         {Options.DatasFolder, Options.ProfileFolder, Options.MapPictureFolder, Options.KmzFolder})
      ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(CreateRecordSet(QStringLiteral("Touren.dat")));
    ASSERT_TRUE(AppendToRecordSetIndex(RecordSetIndexPath(), QStringLiteral("Touren.dat")));
    // Note1 is the map name shown in Edit34 and Note2 the ISBN from Edit35. Both get known values,
    // as the tests compare against them.
    RecordingInfo->Note1 = QStringLiteral("Rheintal");
    RecordingInfo->Note2.clear();
  }
  void TearDown() override {
    // The hooks outlive a single test, while many of the functions put into them capture locals by
    // reference. Resetting them here keeps a later test from calling into variables that are gone.
    MapPage() = MapPageHooks();
    TFormBildviewer::SetShowHook({});
    guard_.reset();
  }

  QString MapFile(const QString& stem) const {
    return Options.MapPictureFolder + QStringLiteral("M") + stem + QStringLiteral(".jpg");
  }

  // ASSERT in this helper leaves only the helper; the calling test records the failure and carries
  // on.
  void WriteMap(const QString& stem, const QImage& picture) { ASSERT_TRUE(picture.save(MapFile(stem), "JPG", 95)); }

  // Declared first and so destroyed last: the folder still exists while the other members are torn
  // down.
  QTemporaryDir dir_;
  std::optional<OptionsGuard> guard_;
  FakeDialogService dialogs_;
  RecordingMainWindow main_;
};

// Gives nullptr when the page is not built or has another type, which is why the tests assert on
// the result before using it.
TMapPage* MapPageOf(TFormTourenDaten& window) { return dynamic_cast<TMapPage*>(window.Page(TourDbPage::Karte)); }

TEST_F(MapPageTest, ThePageIsBuiltAndShowsTheLoadedToursMap) {
  // Written before the window is built, since the test never asks the page to load anything.
  WriteMap(QStringLiteral("Rhein"), Filled(600, 450, Qt::white));
  TFormTourenDaten window;
  EXPECT_TRUE(window.PageBuilt(TourDbPage::Karte));
  TMapPage* page = MapPageOf(window);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Picture().size(), QSize(600, 450));
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("Label106"))->text(), QStringLiteral("(600x450)"));
  EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("Edit34"))->text(), QStringLiteral("Rheintal"));
  // The size toggle: stretched to 529 x 405, then back to the picture's own size.
  page->ToggleSize();
  // The stretched size is fixed and does not keep the proportions: 600:450 is 1.33, while 529:405
  // is about 1.31.
  EXPECT_EQ(page->KartenPic->size(), QSize(529, 405));
  page->ToggleSize();
  EXPECT_EQ(page->KartenPic->size(), QSize(600, 450));
}

TEST_F(MapPageTest, TheTabFollowsTheMainWindowsMapCommand) {
  WriteMap(QStringLiteral("Rhein"), Filled(120, 90, Qt::white));
  // A fresh window is built for each value, after the query is in place, so that the tab state
  // comes from the answer valid for that window.
  for (bool commandEnabled : {false, true}) {
    SCOPED_TRACE(commandEnabled);
    SetMainWindowCommandQuery(
        [commandEnabled](const QString& name) { return name == QLatin1String("Karte1") && commandEnabled; });
    TFormTourenDaten window;
    // The checks sit in a hook that runs inside ShowModal. Without this flag the test would pass
    // unnoticed if the hook were never called.
    bool ran = false;
    TFormTourenDaten::SetShowHook([&](TFormTourenDaten& shown) {
      ran = true;
      QTabBar* tabs = shown.PageControl1->tabBar();
      // The page enum doubles as the tab index, so its order has to match the order of the tabs.
      const int karte = static_cast<int>(TourDbPage::Karte);
      EXPECT_EQ(tabs->isTabVisible(karte), commandEnabled);
      // A hidden tab cannot be clicked, so the rest applies to the enabled case only.
      if (!commandEnabled) return;
      // The user clicks the tab: the map page comes without the record-set box.
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(karte).center());
      EXPECT_EQ(shown.ActivePage(), TourDbPage::Karte);
      EXPECT_TRUE(shown.ComboBox1->isHidden());
      EXPECT_EQ(MapPageOf(shown)->Picture().size(), QSize(120, 90));
    });
    window.ShowModal();
    // The hook captures ran and commandEnabled by reference and must be gone before this round of
    // the loop ends.
    TFormTourenDaten::SetShowHook(nullptr);
    SetMainWindowCommandQuery(nullptr);
    EXPECT_TRUE(ran);
  }
}

TEST_F(MapPageTest, SymbolDroppedAtViewportXMinusTwoIsDrawnAndAtMinusThreeIgnored) {
  // Larger than the visible area in both directions, so that the scroll bars have a range to move
  // in.
  WriteMap(QStringLiteral("Rhein"), Filled(900, 700, Qt::white));
  TFormTourenDaten window;
  TMapPage* page = MapPageOf(window);
  ASSERT_NE(page, nullptr);
  window.ShowPage(TourDbPage::Karte);
  window.show();
  // Lets the layout settle. Before that the scroll bars may have no range, and setValue would
  // clamp the positions set further down.
  QApplication::processEvents();
  // The drops go to the page itself, whose DropData takes viewport coordinates.
  TMapPage* viewport = page;

  // Without scrolling: a drop at x -2 puts the symbol's left edge two pixels off the picture.
  const QImage before = page->Picture();
  ASSERT_FALSE(before.isNull());
  Drop(viewport, QPoint(-3, 20), Symbol());
  EXPECT_EQ(page->Picture(), before);
  // BitBtn8 follows the undo level: still off after a refused drop, on after an accepted one and
  // off again after Undo.
  EXPECT_FALSE(page->BitBtn8->isEnabled());
  Drop(viewport, QPoint(-2, 20), Symbol());
  // Dropped at (-2, 20) the symbol covers x -2 to 13 and y 20 to 35, clipped at the left edge.
  // Column 13 and row 35 are therefore its last red ones, and 14 and 36 are already background.
  EXPECT_TRUE(IsRed(page->Picture().pixel(0, 20)));
  EXPECT_TRUE(IsRed(page->Picture().pixel(13, 35)));
  EXPECT_FALSE(IsRed(page->Picture().pixel(14, 20)));
  EXPECT_FALSE(IsRed(page->Picture().pixel(0, 36)));
  EXPECT_TRUE(page->BitBtn8->isEnabled());
  EXPECT_TRUE(page->BitBtn7->isEnabled());

  // Scrolled: the drop lands at the point plus the scroll position.
  page->ScrollBox1->horizontalScrollBar()->setValue(100);
  page->ScrollBox1->verticalScrollBar()->setValue(50);
  // setValue clamps silently, so the positions are confirmed before the expected pixels are
  // derived from them.
  ASSERT_EQ(page->ScrollBox1->horizontalScrollBar()->value(), 100);
  ASSERT_EQ(page->ScrollBox1->verticalScrollBar()->value(), 50);
  const QImage first = page->Picture();
  Drop(viewport, QPoint(200, 100), Symbol());
  // 200 + 100 = 300 and 100 + 50 = 150, so the symbol fills 300 to 315 by 150 to 165 in the
  // picture.
  EXPECT_TRUE(IsRed(page->Picture().pixel(300, 150)));
  EXPECT_TRUE(IsRed(page->Picture().pixel(315, 165)));
  EXPECT_FALSE(IsRed(page->Picture().pixel(299, 150)));
  Drop(viewport, QPoint(200, 389), Symbol());  // below the area
  // Had the drop been accepted it would have started at (300, 439), the viewport point plus the
  // scroll position.
  EXPECT_FALSE(IsRed(page->Picture().pixel(300, 439)));
  Drop(viewport, QPoint(400, 300), Symbol());
  EXPECT_TRUE(IsRed(page->Picture().pixel(500, 350)));

  // One undo level: the picture as it was before the last drop.
  const QImage beforeLast = page->Picture();
  Q_UNUSED(beforeLast);
  page->Undo();
  // Only the symbol at (500, 350) goes. The one at (300, 150) stays, because the level holds the
  // state just before the latest accepted drop.
  EXPECT_FALSE(IsRed(page->Picture().pixel(500, 350)));
  EXPECT_TRUE(IsRed(page->Picture().pixel(300, 150)));
  EXPECT_FALSE(page->BitBtn8->isEnabled());
  // first was taken before the two later accepted drops, so a match would mean Undo went back too
  // far.
  EXPECT_NE(page->Picture(), first);
  window.hide();
}

TEST_F(MapPageTest, SaveWritesTheJpegOfThePagesTourAndDeleteDisablesTheMapCommands) {
  WriteMap(QStringLiteral("Rhein"), Filled(200, 150, Qt::white));
  TFormTourenDaten window;
  TMapPage* page = MapPageOf(window);
  ASSERT_NE(page, nullptr);
  // DropSymbol takes the point directly, so neither a shown window nor mime data is needed. The
  // symbol covers 10 to 25 in both directions.
  ASSERT_TRUE(page->DropSymbol(Symbol(), QPoint(10, 10)));
  ASSERT_TRUE(page->Save());
  QImage saved(MapFile(QStringLiteral("Rhein")));
  ASSERT_FALSE(saved.isNull());
  // The probes keep away from the symbol's edge, where JPEG compression blurs red into white.
  EXPECT_TRUE(IsRed(saved.pixel(15, 15)));
  EXPECT_FALSE(IsRed(saved.pixel(40, 40)));

  // "No" keeps everything.
  dialogs_.answers.enqueue(DialogAnswer::No);
  EXPECT_FALSE(page->DeleteLink());
  EXPECT_TRUE(QFileInfo::exists(MapFile(QStringLiteral("Rhein"))));
  // "Yes" with a KMZ attachment: the file goes, the map commands stay.
  QFile kmz(Options.KmzFolder + QStringLiteral("Rhein.kmz"));
  // The attachment is on disk before DeleteLink runs, and the only thing that changes between the
  // two Yes rounds is whether this file exists.
  ASSERT_TRUE(kmz.open(QIODevice::WriteOnly));
  kmz.write("PK");
  kmz.close();
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  EXPECT_TRUE(page->DeleteLink());
  EXPECT_FALSE(QFileInfo::exists(MapFile(QStringLiteral("Rhein"))));
  // The map commands were not touched at all, which is more than being still enabled.
  EXPECT_FALSE(main_.wasSet(QStringLiteral("Map")));
  EXPECT_FALSE(window.TabVisible(TourDbPage::Karte));
  EXPECT_EQ(window.ActivePage(), TourDbPage::Tourendaten);
  // Without it they are disabled.
  ASSERT_TRUE(QFile::remove(kmz.fileName()));
  // The JPEG is already gone from the first Yes, so this round also shows that DeleteLink returns
  // true without a map file to remove.
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  EXPECT_TRUE(page->DeleteLink());
  for (const char* command : {"Karte1", "Karte2", "Map"}) {
    // wasSet tells a command that was switched off from one that was never touched.
    EXPECT_TRUE(main_.wasSet(QLatin1String(command))) << command;
    EXPECT_FALSE(main_.isEnabled(QLatin1String(command))) << command;
  }
}

TEST_F(MapPageTest, ImageEditorGetsThePicturePathAsItsOneArgument) {
  WriteMap(QStringLiteral("Rhein"), Filled(120, 80, Qt::white));
  // The setting holds a quoted path with a space in it. The quotes must be taken off and the path
  // must not be split, so the program arrives as one list element.
  Options.ImageEditor = QStringLiteral("\"/opt/bild bearbeitung/edit\"");
  TFormTourenDaten window;
  TMapPage* page = MapPageOf(window);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->BitBtn10->isEnabled());
  // The editor changes the file; the page shows it afterwards.
  main_.onRun = [this] { ASSERT_TRUE(Filled(90, 60, Qt::blue).save(MapFile(QStringLiteral("Rhein")), "JPG")); };
  EXPECT_TRUE(page->RunImageEditor());
  // Fatal, because the next check indexes the list.
  ASSERT_EQ(main_.runs.size(), 1);
  EXPECT_EQ(main_.runs[0], (QStringList{QStringLiteral("/opt/bild bearbeitung/edit"),
                                        QDir::toNativeSeparators(MapFile(QStringLiteral("Rhein")))}));
  EXPECT_EQ(page->Picture().size(), QSize(90, 60));
  EXPECT_EQ(page->Label106->text(), QStringLiteral("(90x60)"));

  // Not started: the message, the picture stays.
  main_.runResult = false;
  main_.onRun = nullptr;
  EXPECT_FALSE(page->RunImageEditor());
  // Guards last(), which must not be called on an empty list.
  ASSERT_FALSE(dialogs_.messages.isEmpty());
  EXPECT_EQ(dialogs_.messages.last().text, QStringLiteral("Bildbearbeitungsprogramm konnte nicht aufgerufen werden"));
}

TEST_F(MapPageTest, IsbnIsStoredOnlyWhenValidAndPrintNeedsTheLoadedProfile) {
  TFormTourenDaten window;
  TMapPage* page = MapPageOf(window);
  ASSERT_NE(page, nullptr);
  // The body is well formed, but 186 + 9 = 195 leaves a remainder of 8 when divided by 11.
  page->Edit35->setText(QStringLiteral("3-12-345678-9"));
  EXPECT_FALSE(page->LeaveIsbn());
  EXPECT_EQ(RecordingInfo->Note2, QString());
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("\rUngültige ISBN-Nummer!"));
  // The refused text stays in the field for correction, while Note2 keeps its old value.
  EXPECT_EQ(page->Edit35->text(), QStringLiteral("3-12-345678-9"));
  page->Edit35->setText(QStringLiteral("3-12-345603-X"));
  EXPECT_TRUE(page->LeaveIsbn());
  EXPECT_EQ(RecordingInfo->Note2, QStringLiteral("3-12-345603-X"));
  page->Edit34->setText(QStringLiteral("Kompass 123"));
  // Unlike the ISBN the map name is stored without a check of its form.
  page->LeaveMapName();
  EXPECT_EQ(RecordingInfo->Note1, QStringLiteral("Kompass 123"));

  // Print: the browser's tour is not printed, nor with another chart tab.
  bool printed = false;
  // Stands in for the printing and records that it was reached, so the refusals can be told from a
  // print that merely failed.
  MapPage().PrintMapPage = [&printed](const QString&, const QImage&) { return printed = true; };
  // Marks the page as showing a tour picked in the browser instead of the loaded one; MapButClick
  // sets the same flag.
  window.State.MapPictureChanged = true;
  EXPECT_FALSE(page->Print());
  ASSERT_FALSE(dialogs_.questions.isEmpty());
  EXPECT_TRUE(dialogs_.questions.last().text.contains(
      QStringLiteral("Zuvevev-Printout nur möglich, wenn das zugehörige Profil geöffnet ist.")));
  window.State.MapPictureChanged = false;
  // Only the chart tab changes between this refusal and the print that succeeds: index 2 is turned
  // down, index 0 is accepted.
  MapPage().ChartTabIndex = [] { return 2; };
  EXPECT_FALSE(page->Print());
  EXPECT_TRUE(dialogs_.questions.last().text.contains(
      QStringLiteral("Zuvevev-Printout nur möglich, wenn Profilansicht aktiviert ist!")));
  EXPECT_FALSE(printed);
  MapPage().ChartTabIndex = [] { return 0; };
  EXPECT_TRUE(page->Print());
  EXPECT_TRUE(printed);
}

// The map name and the ISBN of a stored tour are Windows-1252 text like the
// rest of its profile file.
TEST_F(MapPageTest, TheNotesOfAStoredTourAreReadAsWindows1252) {
  // The low quotation mark, the dash and the euro sign exist in Windows-1252 but not in Latin-1,
  // so reading the file as Latin-1 would not give them back. The ä alone could not tell the two
  // apart.
  const QString name = QString::fromUtf8("Karte \u201EFränkische Schweiz\u201C \u2013 12,50 \u20AC");
  QStringList lines{QStringLiteral("TrailvexDatas"), QStringLiteral("105\t1200\t300\t550\t800\t10\t200\t15")};
  for (const QString& line : ProfileInfoLines(105, QStringLiteral("01.02.2009\t10:30:00\t01:15:00\t3\t2\tFranken")))
    lines << (line == QLatin1String("Notiz 1")   ? name
              : line == QLatin1String("Notiz 2") ? QString::fromUtf8("ISBN 3\u201312\u2013345603\u2013X")
                                                 : line);
  const QString path = Options.ProfileFolder + QStringLiteral("Franken.kvq");
  QFile profile(path);
  ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
  // The lines are turned into profile bytes and compressed, the form in which ReadMapNotes expects
  // the file.
  profile.write(Deflated(ProfileText(lines)));
  profile.close();
  const auto notes = ReadMapNotes(path);
  ASSERT_TRUE(notes.has_value());
  EXPECT_EQ(notes->first, name);
  // The ISBN note comes back exactly as stored, prefix and dashes included; reading does not apply
  // the check made when the field is left.
  EXPECT_EQ(notes->second, QString::fromUtf8("ISBN 3\u201312\u2013345603\u2013X"));
}

TEST_F(MapPageTest, BrowsersTourShowsItsMapAndReadOnlyNotes) {
  WriteMap(QStringLiteral("Rhein"), Filled(100, 100, Qt::white));
  WriteMap(QStringLiteral("Alpen"), Filled(300, 200, Qt::white));
  QStringList lines{QStringLiteral("TrailvexDatas"), QStringLiteral("105\t1200\t300\t550\t800\t10\t200\t15")};
  // The two note lines stay at their defaults, Notiz 1 and Notiz 2, which the page has to show
  // below.
  lines << ProfileInfoLines(105, QStringLiteral("01.02.2009\t10:30:00\t01:15:00\t3\t2\tAlpen"));
  QFile profile(Options.ProfileFolder + QStringLiteral("Alpen.kvq"));
  ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
  profile.write(Deflated(ProfileText(lines)));
  profile.close();

  TFormTourenDaten window;
  TMapPage* page = MapPageOf(window);
  ASSERT_NE(page, nullptr);
  window.ShowPage(TourDbPage::TBrowser);
  bool ran = false;
  // Page changes count while the window is shown.
  TFormTourenDaten::SetShowHook([&](TFormTourenDaten&) {
    ran = true;
    // Goes from the browser page to the map page and replaces the picture, the notes and the
    // target file with those of the named tour.
    page->MapButClick(QStringLiteral("Alpen.kvq"));
    EXPECT_EQ(window.ActivePage(), TourDbPage::Karte);
    EXPECT_TRUE(window.State.MapPictureChanged);
    EXPECT_EQ(page->Picture().size(), QSize(300, 200));
    EXPECT_EQ(page->Edit34->text(), QStringLiteral("Notiz 1"));
    EXPECT_EQ(page->Edit35->text(), QStringLiteral("Notiz 2"));
    EXPECT_TRUE(page->Edit34->isReadOnly());
    EXPECT_EQ(page->PageMapFile(), MapFile(QStringLiteral("Alpen")));
    // The loaded tour's notes are not touched by the shown one.
    page->LeaveMapName();
    // The field is read-only and shows Notiz 1 now; storing it on leaving would overwrite the
    // loaded tour's map name with that of another tour.
    EXPECT_EQ(RecordingInfo->Note1, QStringLiteral("Rheintal"));
    // The page change after the next one brings the loaded tour's map back.
    window.ShowPage(TourDbPage::Tourendaten);
    // The first change only leaves the map page, so the browser's tour is still in place. The next
    // one, from Tourendaten to TotalDaten, clears the flag and reloads the loaded tour's picture
    // and notes.
    EXPECT_TRUE(page->Edit34->isReadOnly());
    window.ShowPage(TourDbPage::TotalDaten);
    EXPECT_FALSE(window.State.MapPictureChanged);
    EXPECT_EQ(page->Picture().size(), QSize(100, 100));
    EXPECT_FALSE(page->Edit34->isReadOnly());
    EXPECT_EQ(page->Edit34->text(), QStringLiteral("Rheintal"));
  });
  window.ShowModal();
  TFormTourenDaten::SetShowHook(nullptr);
  EXPECT_TRUE(ran);
}

TEST_F(MapPageTest, LinkReplacesTheMapOnlyWithACompleteCopy) {
  WriteMap(QStringLiteral("Rhein"), Filled(50, 40, Qt::white));
  const QString chosen = dir_.filePath(QStringLiteral("neu.jpg"));
  ASSERT_TRUE(Filled(70, 30, Qt::blue).save(chosen, "JPG"));
  TFormTourenDaten window;
  TMapPage* page = MapPageOf(window);
  ASSERT_NE(page, nullptr);

  // Without a chooser nothing is chosen and nothing changes.
  EXPECT_FALSE(page->LinkMapPictureFile());
  // Read back from disk, so the check covers the stored file and not just what the page displays.
  EXPECT_EQ(QImage(MapFile(QStringLiteral("Rhein"))).size(), QSize(50, 40));
  // A file that is no picture leaves the old map.
  const QString broken = dir_.filePath(QStringLiteral("kaputt.jpg"));
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Plain text under a .jpg name: the choice has to be judged by its content, not by its
  // extension.
  file.write("kein Bild");
  file.close();
  MapPage().ChooseMapPicture = [&broken] { return broken; };
  EXPECT_FALSE(page->LinkMapPictureFile());
  EXPECT_EQ(QImage(MapFile(QStringLiteral("Rhein"))).size(), QSize(50, 40));
  // A good one replaces it, and the main window's map commands are offered.
  main_.EnableCommand(QStringLiteral("Karte1"), false);
  // Switched off beforehand, so that finding the commands enabled later can only be the result of
  // the link.
  main_.EnableCommand(QStringLiteral("Map"), false);
  MapPage().ChooseMapPicture = [&chosen] { return chosen; };
  EXPECT_TRUE(page->LinkMapPictureFile());
  EXPECT_EQ(QImage(MapFile(QStringLiteral("Rhein"))).size(), QSize(70, 30));
  EXPECT_EQ(page->Picture().size(), QSize(70, 30));
  EXPECT_TRUE(main_.isEnabled(QStringLiteral("Map")));
  EXPECT_TRUE(main_.isEnabled(QStringLiteral("Karte1")));
  EXPECT_EQ(window.ActivePage(), TourDbPage::Karte);

  // An imported recording must be saved first.
  Options.ProfileFileName = QStringLiteral("Import.hrm");
  // The count is compared relative to this value, because steps before it may have asked something
  // already. The chooser still returns a good picture, so the refusal comes from the imported
  // profile name alone.
  const int asked = dialogs_.questions.size();
  EXPECT_FALSE(page->LinkMapPictureFile());
  ASSERT_EQ(dialogs_.questions.size(), asked + 1);
  EXPECT_TRUE(dialogs_.questions.last().text.contains(
      QStringLiteral("Importierte Profildaten müssen zuerst gespeichert werden")));
}

// Pictures of today's phones and cameras link as maps: a 48-megapixel photo
// and a 16-bit PNG of 24 megapixels, both beyond what a picture could take
// by Qt's own default. A picture that does not load says why.
TEST_F(MapPageTest, PhoneAndCameraSizedPicturesLinkAndOneThatDoesNotLoadSaysWhy) {
  const QString photo = dir_.filePath(QStringLiteral("handy.jpg"));
  {
    // 8000 x 6000 pixels at 4 bytes make 192,000,000 bytes once decoded, about 183 MiB. The block
    // frees this image before the next one of the same size is made.
    QImage image(8000, 6000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
    ASSERT_TRUE(image.save(photo, "JPG", 85));
  }
  const QString deep = dir_.filePath(QStringLiteral("kamera.png"));
  {
    // 6000 x 4000 pixels at 8 bytes again come to 192,000,000 bytes, with half the pixels of the
    // photo.
    QImage image(6000, 4000, QImage::Format_RGBA64);
    for (int y = 0; y < image.height(); ++y) {
      // The products stay within 16 bits for x * 10 (at most 59,990) and y * 16 (at most 63,984),
      // while x * y wraps around. The varied pattern also keeps the PNG far larger than the 4000
      // bytes cut from it later.
      auto* line = reinterpret_cast<QRgba64*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        line[x] = QRgba64::fromRgba64(quint16(x * 10), quint16(y * 16), quint16(x * y), 0xFFFF);
    }
    ASSERT_TRUE(image.save(deep, "PNG", 50));
  }
  TFormTourenDaten window;
  TMapPage* page = MapPageOf(window);
  ASSERT_NE(page, nullptr);
  const struct {
    QString file;
    QSize size;
  } cases[] = {{photo, QSize(8000, 6000)}, {deep, QSize(6000, 4000)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    // Cleared in each round, so that an empty list at the end speaks for this picture alone.
    dialogs_.messages.clear();
    MapPage().ChooseMapPicture = [&c] { return c.file; };
    EXPECT_TRUE(page->LinkMapPictureFile());
    EXPECT_EQ(page->Picture().size(), c.size);
    EXPECT_TRUE(dialogs_.messages.isEmpty());
  }
  // A picture cut short: the map stays, and the page says why.
  const QString cut = dir_.filePath(QStringLiteral("abgeschnitten.png"));
  {
    QFile in(deep);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The first 4000 bytes still hold the PNG signature and header, so type and size can be read
    // and only the pixel data ends early.
    out.write(in.read(4000));
  }
  dialogs_.messages.clear();
  MapPage().ChooseMapPicture = [&cut] { return cut; };
  EXPECT_FALSE(page->LinkMapPictureFile());
  // The size is that of the last picture linked successfully, the 16-bit PNG.
  EXPECT_EQ(page->Picture().size(), QSize(6000, 4000));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text,
            QStringLiteral("Die Bilddatei %1 ist beschädigt oder unvollständig.").arg(QDir::toNativeSeparators(cut)));
  MapPage().ChooseMapPicture = {};
}

TEST_F(MapPageTest, ClipboardMapShowsOnThePageAndBringsItsTab) {
  TFormTourenDaten window;
  TMapPage* page = MapPageOf(window);
  ASSERT_NE(page, nullptr);
  // Hidden first, so that a visible tab afterwards is due to the clipboard call.
  window.HidePage(TourDbPage::Karte);
  QApplication::clipboard()->setImage(Filled(64, 48, Qt::yellow));
  // A free function that gets only the profile name, yet the open page has to pick up the new
  // picture and the JPEG has to be written under that tour's stem.
  ASSERT_TRUE(MapPictureFromClipboard(QStringLiteral("Rhein.kvq")));
  EXPECT_EQ(page->Picture().size(), QSize(64, 48));
  EXPECT_TRUE(window.TabVisible(TourDbPage::Karte));
  EXPECT_TRUE(main_.isEnabled(QStringLiteral("Map")));
  EXPECT_EQ(QImage(MapFile(QStringLiteral("Rhein"))).size(), QSize(64, 48));
}

TEST_F(MapPageTest, SymbolSetsFillThePaletteByTheTable) {
  TFormTourenDaten window;
  TMapPage* page = MapPageOf(window);
  ASSERT_NE(page, nullptr);
  // The caption counts from 1 and SymbolSet from 0, so set 2 reads (3/4).
  EXPECT_EQ(page->Label102->text(), QStringLiteral("Symbole (1/4)"));
  EXPECT_FALSE(page->RxSpeedButton3->isEnabled());
  page->NextSymbolSet();
  page->NextSymbolSet();
  EXPECT_EQ(page->SymbolSet(), 2);
  EXPECT_EQ(page->Label102->text(), QStringLiteral("Symbole (3/4)"));
  page->NextSymbolSet();
  page->NextSymbolSet();  // nothing beyond set 3
  EXPECT_EQ(page->SymbolSet(), 3);
  // RxSpeedButton2 leads forward and RxSpeedButton3 back; each is off at its own end of the range.
  EXPECT_FALSE(page->RxSpeedButton2->isEnabled());
  EXPECT_TRUE(page->RxSpeedButton3->isEnabled());

  SymbolImageList user;
  // Every symbol gets its own shade, red for the user's and green for the built-in ones, so an
  // index that is off by one gives an unequal image.
  for (int i = 0; i < 8; ++i) user.Add(Filled(16, 16, QColor(10 * i, 0, 0)).convertToFormat(QImage::Format_ARGB32));
  QVector<QImage> builtIn;
  for (int i = 0; i < 48; ++i) builtIn << Filled(16, 16, QColor(0, i, 0));
  // A set has 16 places and set n starts at built-in symbol n * 16. Set 2 takes ten of them, 32 to
  // 41, and fills its last six places with user symbols 0 to 5. Set 3 continues with user symbol
  // 6.
  const QVector<QImage> set2 = MapSymbolSet(2, builtIn, user);
  ASSERT_EQ(set2.size(), 16);
  EXPECT_EQ(set2[0], builtIn[32]);
  EXPECT_EQ(set2[9], builtIn[41]);
  EXPECT_EQ(set2[10], user.Symbol(0));
  EXPECT_EQ(set2[15], user.Symbol(5));
  const QVector<QImage> set3 = MapSymbolSet(3, builtIn, user);
  EXPECT_EQ(set3[0], user.Symbol(6));
  EXPECT_EQ(set3[1], user.Symbol(7));
  // Eight user symbols run out after the second place of set 3; the remaining places exist but
  // hold null images.
  EXPECT_TRUE(set3[2].isNull());
  EXPECT_EQ(MapSymbolSet(1, builtIn, user)[0], builtIn[16]);
}

// ---- The viewer ------------------------------------------------------------------------------

TEST_F(MapPageTest, ViewerUndoZoomRotateSaveAndTheCloseQuestion) {
  QImage saved;
  const QString file = MapFile(QStringLiteral("Rhein"));
  // The callback receives the picture when it is saved, in addition to the file being written.
  // Both are compared at the end of the test.
  TFormBildviewer viewer(Filled(300, 200, Qt::white), file, [&saved](const QImage& p) { saved = p; });
  EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Kartenviewer"));
  EXPECT_FALSE(viewer.RxSpeedButton3->isEnabled());
  EXPECT_FALSE(viewer.RxSpeedButton4->isEnabled());
  EXPECT_EQ(viewer.Images.size(), 56);

  // Drops are drawn at their viewport point; undo after two drops restores the
  // state before the second one both times.
  ASSERT_TRUE(viewer.DropSymbol(Symbol(), QPoint(10, 10)));
  const QImage afterFirst = viewer.Picture();
  ASSERT_TRUE(viewer.DropSymbol(Symbol(), QPoint(100, 100)));
  EXPECT_TRUE(IsRed(viewer.Picture().pixel(10, 10)));
  EXPECT_TRUE(IsRed(viewer.Picture().pixel(100, 100)));
  EXPECT_EQ(viewer.ChangeCount(), 2);
  viewer.Undo();
  // Only one earlier picture is kept, the one from before the second drop. The second Undo
  // therefore shows the same picture again, and it is the buttons that change: on after the first
  // call, off after the second.
  EXPECT_EQ(viewer.Picture(), afterFirst);
  EXPECT_TRUE(viewer.RxSpeedButton3->isEnabled());
  viewer.Undo();
  EXPECT_EQ(viewer.Picture(), afterFirst);
  EXPECT_FALSE(viewer.RxSpeedButton3->isEnabled());
  EXPECT_FALSE(viewer.RxSpeedButton4->isEnabled());

  // Zoom by 1.1, rounded; the lamp turns red and symbols are refused.
  viewer.ZoomIn();
  // 300 x 1.1 = 330 and 200 x 1.1 = 220; zooming out divides by the same factor and arrives at 300
  // x 200 again.
  EXPECT_EQ(viewer.ShownSize(), QSize(330, 220));
  EXPECT_TRUE(viewer.Scaled());
  // While the picture is scaled a viewport point no longer matches the picture pixel of the same
  // coordinates.
  EXPECT_FALSE(viewer.DropSymbol(Symbol(), QPoint(1, 1)));
  viewer.ZoomOut();
  EXPECT_EQ(viewer.ShownSize(), QSize(300, 200));
  EXPECT_FALSE(viewer.Scaled());  // back at the shown size

  // The wheel zooms only with the extended mouse wheel.
  Options.MouseWheel = false;
  // An angle delta of -120 is one wheel notch towards the user, and it zooms in. The same event is
  // sent twice, so that the option is the only difference.
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewer.Image1, &wheel);
  EXPECT_EQ(viewer.ShownSize(), QSize(300, 200));
  Options.MouseWheel = true;
  QApplication::sendEvent(viewer.Image1, &wheel);
  EXPECT_EQ(viewer.ShownSize(), QSize(330, 220));
  // Takes the zoom back; otherwise the shown size after the turn would not equal the picture's own
  // 200 x 300.
  viewer.Restore();

  // Rotation swaps the sides and enables save.
  ASSERT_TRUE(viewer.RotatePicture(1));
  EXPECT_EQ(viewer.Picture().size(), QSize(200, 300));
  EXPECT_EQ(viewer.ShownSize(), QSize(200, 300));
  EXPECT_TRUE(viewer.Rotated());
  EXPECT_TRUE(viewer.RxSpeedButton4->isEnabled());

  // Closing asks: Cancel keeps it, Yes saves.
  viewer.show();
  // The answer is queued before reject() because the question is asked and answered inside that
  // call. The viewer has to be visible by then, or staying open could not be observed.
  dialogs_.answers.enqueue(DialogAnswer::Cancel);
  viewer.reject();
  EXPECT_TRUE(viewer.isVisible());
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  viewer.reject();
  EXPECT_FALSE(viewer.isVisible());
  // Yes both hands the turned picture to the callback and writes it to the map file.
  EXPECT_EQ(saved.size(), QSize(200, 300));
  EXPECT_EQ(QImage(file).size(), QSize(200, 300));
  ASSERT_EQ(dialogs_.questions.size(), 2);
  EXPECT_EQ(dialogs_.questions[0].text, QStringLiteral("\rSollen die Änderungen gespeichert werden?"));
}

// ---- The PDF ----------------------------------------------------------------------------------

QList<QSize> PdfImageSizes(const QString& file) {
  // Runs the external pdfimages tool and returns the pixel sizes of the images in the order
  // listed. An empty list can also mean that the tool is not installed or did not finish in two
  // minutes, so a failed size comparison may point to the machine and not to the PDF.
  QProcess tool;
  tool.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
  if (!tool.waitForFinished(120000)) return {};
  QList<QSize> sizes;
  const QStringList lines = QString::fromLocal8Bit(tool.readAllStandardOutput()).split(QLatin1Char('\n'));
  // The first two lines are the column titles and a dashed rule.
  for (const QString& line : lines.mid(2)) {
    const QStringList f = line.simplified().split(QLatin1Char(' '));
    // Width and height are the fourth and fifth columns. The text ends in a line break, so the
    // split leaves an empty last line with a single field, which is skipped here.
    if (f.size() > 5) sizes << QSize(f[3].toInt(), f[4].toInt());
  }
  return sizes;
}

TEST(MapPagePdf, MapSizeRule) {
  // The rows show whole divisors chosen by size: up to 1200 wide the picture is kept, 1201 to 2000
  // is halved and 2001 upwards is divided by three. Fractions are dropped, so 1600 / 3 gives 533
  // and 1201 / 2 gives 600.
  const struct {
    QSize in, out;
  } cases[] = {{{2400, 1600}, {800, 533}}, {{1800, 1200}, {900, 600}},   {{1200, 1200}, {1200, 1200}},
               {{1201, 300}, {600, 150}},  {{2000, 2000}, {1000, 1000}}, {{2001, 900}, {667, 300}},
               {{640, 480}, {640, 480}}};
  for (const auto& c : cases) EXPECT_EQ(MapPdfPictureSize(c.in), c.out) << c.in.width() << "x" << c.in.height();
}

TEST_F(MapPageTest, PdfOfA2400By1600MapHoldsItAt800By533) {
  const QString pdfFolder = Options.WorkFolder + QStringLiteral("PDF/");
  // Answers only for kind 1 and returns an empty name for other kinds, so a PDF created under a
  // wrong kind would not end up at the expected path.
  ReportPreviewPageHooks().PdfFileName = [&pdfFolder](int kind, const QString& name) {
    return kind == 1 ? pdfFolder + QStringLiteral("M_") + QFileInfo(name).completeBaseName() + QStringLiteral(".pdf")
                     : QString();
  };
  Options.HtmlStartBrowser = false;
  QString mailed;
  MapPagePdfHooks().SendFile = [&mailed](const QString& file) { mailed = file; };
  const QString file =
      CreateMapPagePdf(0, Filled(2400, 1600, Qt::darkGreen), Filled(463, 289, Qt::blue), QStringLiteral("Rheintour"));
  // The name comes from the loaded profile Rhein.kvq, not from the title Rheintour passed in the
  // call.
  EXPECT_EQ(file, pdfFolder + QStringLiteral("M_Rhein.pdf"));
  ASSERT_TRUE(QFileInfo::exists(file));
  EXPECT_TRUE(mailed.isEmpty());
  const QList<QSize> sizes = PdfImageSizes(file);
  // The map comes first and is reduced by three; the second picture follows at its own size.
  EXPECT_EQ(sizes, (QList<QSize>{QSize(800, 533), QSize(463, 289)}));
  // Mode 1 mails the file.
  EXPECT_EQ(CreateMapPagePdf(1, Filled(1800, 1200, Qt::darkGreen), QImage(), QStringLiteral("Rheintour")), file);
  EXPECT_EQ(mailed, file);
  // The null second picture adds no image, and the single entry shows that the earlier file was
  // replaced.
  EXPECT_EQ(PdfImageSizes(file), (QList<QSize>{QSize(900, 600)}));
  // TearDown does not reset these two hooks, and they refer to the locals pdfFolder and mailed, so
  // they are cleared before the test returns.
  ReportPreviewPageHooks().PdfFileName = {};
  MapPagePdfHooks().SendFile = {};
}

}  // namespace
