// The place lists as the running program offers them: the calculators and
// the point editor opened through the main window's commands on the
// program's own start-up find the shipped lists in GEO beside the program
// and the user's GeoDatas_User.dat in the data folder.

#include "mainwindow/app/program_session.h"

#include "analysis/calculators/distance_window.h"
#include "analysis/calculators/sun_window.h"
#include "analysis/pointeditor/point_editor_window.h"
#include "analysis/pointeditor/point_table.h"
#include "analysis/pointeditor/point_table_model.h"
#include "analysis/profiletools/smoothing_editor_window.h"
#include "formats/track_chooser_window.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "model/make_free.h"
#include "model/options.h"
#include "render/geo_data.h"
#include "support/fake_dialogs.h"
#include "support/recording_shell.h"
#include "support/temporary_home.h"
#include "support/test_files.h"
#include "support/test_paths.h"
#include "widgets/speed_button.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>

namespace {

// Runs a whole program session in a temporary home and opens the calculators and the point editor
// through the main window's commands. The fixture checks that the shipped lists lie beside the
// test program, and a test writes the user's list after the session has started, because the start
// decides the data folder. Trigger then runs a command, and the window's show hook clicks the
// place buttons and copies the menu texts and coordinates into the test's variables. The
// expectations follow once the command has returned, and Finish ends the session.
QStringList MenuTexts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* item : menu.actions()) texts << item->text();
  return texts;
}

// Compares the whole text and returns the first match, or null when there is none. Callers test
// for null before triggering, so a missing place shows up as a wrong coordinate in the later
// checks and not as a crash.
QAction* MenuItem(const QMenu& menu, const QString& text) {
  for (QAction* item : menu.actions())
    if (item->text() == text) return item;
  return nullptr;
}

class PlaceListsInTheProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    // The build puts the place lists beside the program (and this test).
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/GEO");
    // Canonical paths resolve links, so a GEO folder linked to the built one counts as the same. A
    // path that does not exist gives an empty string, and two missing folders would compare equal;
    // the next check for a real file catches that.
    ASSERT_EQ(QFileInfo(beside).canonicalFilePath(), QFileInfo(TestGeoDataDir()).canonicalFilePath());
    ASSERT_TRUE(QFileInfo(beside + QStringLiteral("/GeoDatas_000.dat")).isFile())
        << "build the place lists (target trailvex_geo_data)";
    // As the program's start does before its session.
    InstallProgramWindows();
  }
  void TearDown() override {
    // The show hooks capture local variables of the tests by reference, so they must not stay
    // installed after a test has ended.
    SetTrackChooserHook(nullptr);
    TFASmooth::SetShowHook({});
    TFSun::SetShowHook({});
    TFormDist::SetShowHook({});
    TFormDatenEingabe::SetShowHook({});
    ForgetNonModalWindows();
    SetWindowFactory(nullptr);
    MakeFree();
  }

  // The user's own places, in the data folder the program set up.
  QString WriteUserPlaces() {
    // Options.BaseFolder is read at the time of the call, so this has to run after the session's
    // Start.
    const QString file = QDir(Options.BaseFolder).filePath(QStringLiteral("GeoDatas_User.dat"));
    // FC is the single-byte Latin-1 code of "ü", so the list is deliberately not UTF-8. A line
    // holds name, latitude and longitude. The check is an EXPECT because an ASSERT cannot be used
    // in a function that returns a value.
    EXPECT_TRUE(WriteFile(file, "[uc]\nMeine H\xfctte,47.5,11.0\n"));
    return file;
  }

  // Triggering a disabled action does nothing, so a disabled command is reported here by name. A
  // failed ASSERT leaves just this function; the test goes on, and its checks then see the
  // unfilled variables. The trigger returns after the command has run, which is why callers read
  // their results right behind it.
  static void Trigger(TFormTrailvex& form, const char* name) {
    QAction* action = form.Command(QLatin1String(name));
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
  }

  // Declared first, so the temporary home is set up before the fakes and removed after them.
  TemporaryHome home_;
  FakeDialogService dialogs_;
  RecordingShell shell_;
};

TEST_F(PlaceListsInTheProgramTest, TheSunCalculatorOffersTheShippedAndTheUsersPlaces) {
  ProgramSession session({}, false);
  ASSERT_TRUE(session.Start());
  session.Activate();
  WriteUserPlaces();

  bool buttonShown = false;
  QStringList offered;
  QString latitude, longitude;
  TFSun::SetShowHook([&](TFSun& sun) {
    // Visibility is read while the window is on screen; a widget of a closed window no longer
    // counts as visible.
    buttonShown = sun.MySpeedButton1->isVisible();
    QTest::mouseClick(sun.MySpeedButton1, Qt::LeftButton, Qt::NoModifier, sun.MySpeedButton1->rect().center());
    // The texts are read after the click on the button and copied, because the menu belongs to the
    // window.
    offered = MenuTexts(*sun.PlaceMenu);
    if (QAction* berlin = MenuItem(*sun.PlaceMenu, QStringLiteral("Berlin"))) berlin->trigger();
    latitude = sun.Latitude->text();
    longitude = sun.Longitude->text();
  });
  Trigger(session.Form(), "Sonnenpositionskalkulator1");

  EXPECT_TRUE(buttonShown);
  // More than 20 entries show that the shipped list is there and not just the user's single place.
  // It is an ASSERT because first() and last() need a list that is not empty.
  ASSERT_GT(offered.size(), 20);
  EXPECT_EQ(offered.first(), QStringLiteral("Abidjan"));
  // "Meine Hütte" comes last although M would sort into the middle: the user's places follow the
  // shipped ones and are not sorted in among them.
  EXPECT_EQ(offered.last(), QString::fromUtf8("Meine Hütte"));
  EXPECT_EQ(latitude, QStringLiteral("52.52437"));
  EXPECT_EQ(longitude, QStringLiteral("13.41053"));
  session.Finish();
}

TEST_F(PlaceListsInTheProgramTest, TheDistanceCalculatorsPlaceButtonsOpenTheList) {
  ProgramSession session({}, false);
  ASSERT_TRUE(session.Start());
  session.Activate();
  WriteUserPlaces();

  QStringList first, second;
  QString point1, point2;
  // Both buttons use the same PlaceMenu, but the first fills point 1 and the second point 2.
  // Choosing a different place for each shows that a choice lands in the right pair of fields.
  TFormDist::SetShowHook([&](TFormDist& distance) {
    QTest::mouseClick(distance.MySpeedButton1, Qt::LeftButton, Qt::NoModifier,
                      distance.MySpeedButton1->rect().center());
    first = MenuTexts(*distance.PlaceMenu);
    if (QAction* berlin = MenuItem(*distance.PlaceMenu, QStringLiteral("Berlin"))) berlin->trigger();
    QTest::mouseClick(distance.MySpeedButton2, Qt::LeftButton, Qt::NoModifier,
                      distance.MySpeedButton2->rect().center());
    second = MenuTexts(*distance.PlaceMenu);
    if (QAction* hut = MenuItem(*distance.PlaceMenu, QString::fromUtf8("Meine Hütte"))) hut->trigger();
    point1 = distance.Latitude1->text() + QLatin1Char(' ') + distance.Longitude1->text();
    point2 = distance.Latitude2->text() + QLatin1Char(' ') + distance.Longitude2->text();
  });
  Trigger(session.Form(), "Entfernungskalkulator1");

  ASSERT_GT(first.size(), 20);
  EXPECT_EQ(first.first(), QStringLiteral("Abidjan"));
  EXPECT_EQ(first.last(), QString::fromUtf8("Meine Hütte"));
  // Opening the menu a second time must give the same entries; a menu that was filled again
  // without being emptied would be longer.
  EXPECT_EQ(second, first);
  EXPECT_EQ(point1, QStringLiteral("52.52437 13.41053"));
  // The coordinates appear as written in the user's file: 11.0 keeps its zero.
  EXPECT_EQ(point2, QStringLiteral("47.5 11.0"));
  session.Finish();
}

// The shipped places are named as German users say them (the package names
// some in English), and a user's list saved by the text editor in UTF-8 is
// offered as written.
TEST_F(PlaceListsInTheProgramTest, PlacesAreOfferedInGermanAndTheUsersUtf8ListAsWritten) {
  ProgramSession session({}, false);
  ASSERT_TRUE(session.Start());
  session.Activate();
  // The same place as in WriteUserPlaces, but with "ü" as the two UTF-8 bytes C3 BC and with CR LF
  // line ends. Both spellings of the file have to give the same menu entry.
  ASSERT_TRUE(WriteFile(QDir(Options.BaseFolder).filePath(QStringLiteral("GeoDatas_User.dat")),
                        "[uc]\r\nMeine H\xc3\xbctte,47.5,11.0\r\n"));

  QStringList offered;
  TFormDist::SetShowHook([&](TFormDist& distance) {
    QTest::mouseClick(distance.MySpeedButton1, Qt::LeftButton, Qt::NoModifier,
                      distance.MySpeedButton1->rect().center());
    offered = MenuTexts(*distance.PlaceMenu);
  });
  Trigger(session.Form(), "Entfernungskalkulator1");
  ASSERT_GT(offered.size(), 20);
  for (const char* german : {"Kairo", "Moskau", "Peking", "Mexiko-Stadt", "Sankt Petersburg"})
    EXPECT_TRUE(offered.contains(QString::fromUtf8(german))) << german;
  // The German names alone would also be found in a menu offering both languages, so the English
  // ones must be absent.
  for (const char* english : {"Cairo", "Moscow", "Beijing", "Mexico City", "Saint Petersburg"})
    EXPECT_FALSE(offered.contains(QString::fromUtf8(english))) << english;
  EXPECT_EQ(offered.last(), QString::fromUtf8("Meine Hütte"));

  // The large cities the map sketch draws.
  GeoDataLists lists;
  // Has to succeed before lists[0] is read below.
  ASSERT_GT(LoadGeoDataFiles(lists), 10);
  QStringList cities;
  // The name is the text before the first comma; the rest of the line does not matter here.
  for (const QString& line : lists[0]) cities << line.section(QLatin1Char(','), 0, 0);
  for (const char* german : {"München", "Wien", "Köln", "Nürnberg", "Rom", "Prag", "Warschau"})
    EXPECT_TRUE(cities.contains(QString::fromUtf8(german))) << german;
  for (const char* english : {"Munich", "Vienna", "Cologne", "Nuremberg", "Rome", "Prague", "Warsaw"})
    EXPECT_FALSE(cities.contains(QString::fromUtf8(english))) << english;
  session.Finish();
}

// Ctrl+E in the coordinate editor opens the user's list in the text editor
// with the row's position on the clipboard.
TEST_F(PlaceListsInTheProgramTest, ThePointEditorOpensTheUsersPlaceList) {
  // The track chooser takes the file's one track as offered.
  SetTrackChooserHook([](TFormGPSRo& chooser) { chooser.FlatButton1Click(); });
  // The smoothing editor the import offers is left with Escape.
  TFASmooth::SetShowHook([](TFASmooth& smoothing) { QTest::keyClick(&smoothing, Qt::Key_Escape); });
  // The GPX file is loaded while the session comes up, so the two hooks above must be in place
  // before Start, or their dialogs would wait for a user.
  ProgramSession session({TestSourceDir() + QStringLiteral("/samples/Frankenstein.gpx")}, false);
  ASSERT_TRUE(session.Start());
  session.Activate();
  // The point editor needs a tour to show, so a failed import ends the test here.
  ASSERT_TRUE(Options.RecordingLoaded);
  const QString userFile = WriteUserPlaces();

  TFormDatenEingabe::SetShowHook([](TFormDatenEingabe& editor) {
    QTableView* grid = editor.Punktelist;
    // Model rows count from 0, so this is the second row of the table. visualRect answers in the
    // coordinates of the viewport, which is why the click goes there and not to the grid itself.
    const QRect cell = grid->visualRect(editor.Model->index(1, ColKm));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // The key goes to the grid after the click has made the cell current.
    QTest::keyClick(grid, Qt::Key_E, Qt::ControlModifier);
  });
  Trigger(session.Form(), "Punkte1");

  ASSERT_EQ(shell_.documents.size(), 1);
  // Both sides are made absolute so that a different way of writing the same path does not fail
  // the test.
  EXPECT_EQ(QFileInfo(shell_.documents.first()).absoluteFilePath(), QFileInfo(userFile).absoluteFilePath());
  session.Finish();
}

}  // namespace
