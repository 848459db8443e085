// The tour database window's smaller parts as a user meets them on the
// screen: the storing page's picture and analysis-program buttons, the
// search buttons' menu of the last result, the link field's own menu, the
// commands of an empty record set, and the map page's track clear of the
// offline notice and the map credits.

#include "menu_lines.h"
#include "screen_test.h"
#include "tour_database_on_screen.h"

#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/mapview/map_page.h"
#include "support/record_set_fixture.h"
#include "tourdb/browser/tour_browser_page.h"
#include "tourdb/frame/outside_programs.h"
#include "tourdb/frame/tour_database_state.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/window/tour_entry_page.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest/QTest>

#include <functional>

namespace {

// A click as the window system delivers it: through the widget's window, so
// that Qt also makes the context-menu event of a right click.
void SystemClick(QWidget* widget, Qt::MouseButton button, QPoint at = QPoint(-1, -1)) {
  // The point (-1, -1) is the default and stands for the widget's centre. A caller that passes a
  // point gives it in the widget's own coordinates.
  if (at == QPoint(-1, -1)) at = widget->rect().center();
  // The event goes to the top-level window, so the point is translated into that window's
  // coordinates first. The window must have been shown already, since an unshown one may have no
  // window handle.
  QWidget* top = widget->window();
  QTest::mouseClick(top->windowHandle(), button, Qt::NoModifier, widget->mapTo(top, at));
}

// The popup that opens after a click, or none.
QWidget* PopupAfterClick(QWidget* widget, Qt::MouseButton button) {
  SystemClick(widget, button);
  // The wait's result is not looked at. If no popup opens, the function still returns, after the
  // timeout, with nullptr, and the check for an empty search result relies on that.
  screen::PumpUntil([] { return QApplication::activePopupWidget() != nullptr; }, 3000);
  screen::Pump(100);  // a second menu opened over the first would come now
  return QApplication::activePopupWidget();
}

void ClosePopups() {
  // Popups can be stacked, and closing the active one makes the one below it active, hence the
  // loop. Events are processed after each close so that its effects are handled before the next
  // look.
  while (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    QCoreApplication::processEvents();
  }
}

class TourDatabasePartsOnScreenTest : public screen::TourDatabaseScreenFixture {
 protected:
  void SetUp() override {
    TourDatabaseScreenFixture::SetUp();
    // Only the index is common to the tests. Each test writes its own records with WriteSet before
    // it calls Open.
    WriteIndex({"Touren.dat"});
  }
  void TearDown() override {
    // The hooks are global and outlive a test, while the functions put into them refer to the
    // test's local variables. They are reset here so that a later test cannot call into variables
    // that are gone. The base class is torn down last.
    ClosePopups();
    TFormTourenDaten::SetShowHook(nullptr);
    TourDatabaseHooks().LastSearchResult = nullptr;
    OutsidePrograms().Start = nullptr;
    SetWindowFactory(nullptr);
    TourDatabaseScreenFixture::TearDown();
  }

  // Opens the window as the command opens it and runs check while it is
  // shown on the screen.
  void Open(const char* command, const std::function<void(TFormTourenDaten&)>& check) {
    // Set by the hook. Without this flag a window that never came up would skip every expectation
    // in check, and the test would pass having tested nothing.
    bool shown = false;
    // The hook refers to this call's local variables and to check, so it is good for this call
    // only. The next Open replaces it and TearDown removes it.
    TFormTourenDaten::SetShowHook([&](TFormTourenDaten& window) {
      shown = true;
      EXPECT_TRUE(screen::WaitExposed(&window));
      window.activateWindow();
      (void)QTest::qWaitForWindowActive(&window);
      // A failed ASSERT inside check returns from check alone. The popups are still closed after
      // it, and the test body goes on behind Open.
      check(window);
      ClosePopups();
    });
    TFormTourenDaten window;
    // An unknown command gives no opening, and the ASSERT then leaves before any window is shown.
    const auto opening = OpeningForCommand(QString::fromLatin1(command));
    ASSERT_TRUE(opening.has_value()) << command;
    window.ApplyOpening(*opening);
    window.ShowModal();
    EXPECT_TRUE(shown) << command;
  }

  template <class T>
  static T* Named(TFormTourenDaten& window, const char* name) {
    T* found = window.findChild<T*>(QLatin1String(name));
    // EXPECT, because ASSERT needs a function returning void. A missing widget is reported here,
    // but nullptr is still returned, so callers must test the pointer before using it.
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
};

TEST_F(TourDatabasePartsOnScreenTest, TheStoringPageOffersTheBackgroundPictureAndTheAnalysisProgram) {
  WriteSet({Tour("A.kvq", 10.0, "01:00:00")});
  const QString program = dir.filePath(QStringLiteral("auswertung"));
  // Creates an empty file, so that the program's path exists. The temporary QFile closes it at the
  // end of the statement. No file is made for the picture, which is a path only.
  QFile(program).open(QIODevice::WriteOnly);
  const QString picture = dir.filePath(QStringLiteral("hintergrund.jpg"));
  QStringList started;
  // Takes the place of the real start: it notes the path and reports success, so no program runs.
  OutsidePrograms().Start = [&started](const QString& path, const QStringList&, qint64*) {
    started << path;
    return true;
  };
  struct Case {
    const char* what;
    QString program, picture;
  };
  const Case cases[] = {{"with both", program, picture}, {"with neither", QString(), QString()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options.ExternalEvaluator = c.program;
    Options.RecordingLoaded = true;
    RecordingInfo->BackgroundPicture = c.picture;
    // The list is shared by both cases. Uncleared, the first case's start would be counted in the
    // second.
    started.clear();
    Open("Tourendaten1Click", [&](TFormTourenDaten& window) {
      auto* analysis = Named<QPushButton>(window, "imgAnwend");
      auto* background = Named<QPushButton>(window, "imgPicIA");
      ASSERT_TRUE(analysis && background);
      EXPECT_TRUE(analysis->isVisible());
      EXPECT_TRUE(background->isVisible());
      // isVisible is also true for a widget lying outside its window's area, so the button's
      // rectangle is compared with the window's.
      EXPECT_TRUE(window.rect().contains(QRect(analysis->mapTo(&window, QPoint(0, 0)), analysis->size())));
      EXPECT_EQ(analysis->toolTip(), QStringLiteral("Externes Auswertungsprogramm aufrufen"));
      EXPECT_EQ(analysis->isEnabled(), !c.program.isEmpty());
      EXPECT_EQ(background->isEnabled(), !c.picture.isEmpty());
      // Without a picture the tool tip still comes, with nothing between the quotes: "... Bild:
      // ''".
      EXPECT_EQ(background->toolTip(), QStringLiteral("KVQ-Datei verknüpft mit Bild: '") + c.picture + "'");
      if (analysis->isEnabled()) SystemClick(analysis, Qt::LeftButton);
    });
    // With a program, the one click must give exactly one start with its path. Without one, the
    // button is disabled, no click is made and the list stays empty.
    EXPECT_EQ(started, c.program.isEmpty() ? QStringList() : QStringList{program});
  }
}

TEST_F(TourDatabasePartsOnScreenTest, TheSearchButtonsOfferTheLastSearchResult) {
  WriteSet({Tour("A.kvq", 10.0, "01:00:00"), Tour("B.kvq", 20.0, "02:00:00")});
  // One hit per line, so two rows are expected in the list. B.kvq comes first here but second in
  // the record set, so the first row shows that the result's own order is kept.
  QString last = QStringLiteral("B.kvq / 01.06.2009 / Touren.dat\r\nA.kvq / 01.06.2009 / Touren.dat\r\n");
  // Returns the variable as it is at the time of the call, so clearing it further down changes
  // what the open window is offered.
  TourDatabaseHooks().LastSearchResult = [&last] { return last; };
  Open("TourenBrowser1Click", [&](TFormTourenDaten& window) {
    auto* page = dynamic_cast<TTourBrowserPage*>(window.Page(TourDbPage::TBrowser));
    ASSERT_NE(page, nullptr);
    for (QPushButton* button : {page->BBSuch, page->BBEWS, page->Mapsearch, page->BBClear}) {
      SCOPED_TRACE(button->objectName().toStdString());
      // Emptied for each button, so that the two rows awaited below come from this button's menu
      // and not from the previous round.
      page->ListBox1->clear();
      auto* menu = qobject_cast<QMenu*>(PopupAfterClick(button, Qt::RightButton));
      ASSERT_EQ(menu, page->PopupMenu13);
      ASSERT_EQ(menu->actions().size(), 1);
      QAction* restore = menu->actions().first();
      EXPECT_EQ(restore->text(), QStringLiteral("Letztes Suchergebnis"));
      // A menu is a window of its own, so the click goes to its handle, in the menu's coordinates.
      QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(restore).center());
      ASSERT_TRUE(screen::PumpUntil([&] { return page->ListBox1->count() == 2; }, 5000));
      EXPECT_TRUE(page->ListBox1->item(0)->text().startsWith(QStringLiteral("B.kvq")));
    }
    // Without a result there is nothing to offer.
    last.clear();
    EXPECT_EQ(PopupAfterClick(page->BBSuch, Qt::RightButton), nullptr);
  });
}

TEST_F(TourDatabasePartsOnScreenTest, ARightClickOnTheLinkFieldOpensItsMenuOnly) {
  WriteSet({Tour("A.kvq", 10.0, "01:00:00")});
  Options.RecordingLoaded = true;
  Open("Tourendaten1Click", [&](TFormTourenDaten& window) {
    auto* page = window.findChild<TTourEntryPage*>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->Edit33->isVisible());
    EXPECT_EQ(PopupAfterClick(page->Edit33, Qt::RightButton), page->PopupMenu16);
    // activePopupWidget names only the topmost popup, so a second menu beneath it would go
    // unnoticed. Closed menus remain among the top-level widgets, therefore only visible ones are
    // counted.
    int menus = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<QMenu*>(top) && top->isVisible()) ++menus;
    EXPECT_EQ(menus, 1) << "the line edit's own menu opened too";
  });
}

// "Übernehmen"'s right-click menu draws a line above "Biketour" and one
// above "ohne Jahresbilanzübernahme", as the screen shows it.
TEST_F(TourDatabasePartsOnScreenTest, TheStoringModeMenuDrawsALineAboveItsFirstAndItsLastItem) {
  WriteSet({Tour("A.kvq", 10.0, "01:00:00")});
  Options.RecordingLoaded = true;
  Open("Tourendaten1Click", [&](TFormTourenDaten& window) {
    auto* page = window.findChild<TTourEntryPage*>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->BUebernehm->isVisible());
    ASSERT_EQ(PopupAfterClick(page->BUebernehm, Qt::RightButton), page->Popupabfrage1);
    QMenu* menu = page->Popupabfrage1;
    ASSERT_TRUE(screen::WaitExposed(menu));
    ASSERT_TRUE(screen::WaitForRepaint(menu));
    const screen::MenuLines lines = screen::ReadMenuLines(menu);
    EXPECT_TRUE(lines.Leading);
    EXPECT_TRUE(lines.LeadingDrawn) << "no line above \"Biketour\"";
    EXPECT_EQ(lines.Own, 2);
    EXPECT_EQ(lines.Drawn, 2);
    // The second line lies between "Wandertour" and the last item.
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 5);
    // The counts above are EXPECTs and do not stop the test, so the size is checked before Rows[1]
    // is read. The second line must lie below item 2 and above item 4, the last of the five.
    if (lines.Rows.size() == 2) {
      EXPECT_GT(lines.Rows[1], menu->actionGeometry(items[2]).bottom());
      EXPECT_LT(lines.Rows[1], menu->actionGeometry(items[4]).top());
    }
  });
}

TEST_F(TourDatabasePartsOnScreenTest, AnEmptySetOffersNothingToLoadDeleteOrSend) {
  const char* const buttons[] = {"BitBtn4", "BLogDelete", "BLogSend", "BitBtn15"};
  // The run with one tour is the counter-check: buttons that were always disabled would pass the
  // empty run alone.
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "empty" : "with tours");
    if (empty)
      WriteSet({});
    else
      WriteSet({Tour("A.kvq", 10.0, "01:00:00")});
    Open("Logview1Click", [&](TFormTourenDaten& window) {
      for (const char* name : buttons)
        if (auto* button = Named<QPushButton>(window, name)) EXPECT_EQ(button->isEnabled(), !empty) << name;
    });
  }
}

// ---- The map page --------------------------------------------------------------------

// The track of the map page runs from the upper left to the lower right, so
// that fitted edge to edge it would run under the notice at the top and end
// under the credits at the lower right.
TEST(MapPageOnScreenTest, TheTrackAndItsMarkersStayClearOfTheNoticeAndTheCredits) {
  // This test does not use the fixture, so it makes sure itself that Qt runs on the X11 platform.
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString error;
  const QString library = EnsureMapLibrary(dir.path(), &error);
  ASSERT_FALSE(library.isEmpty()) << error.toStdString();
  MapPageInput input;
  // Writes 41 points as "latitude;longitude" with eight decimals: i = 0 gives
  // "48.30000000;11.00000000", i = 20 gives 48.15 and 11.25, i = 40 gives 48.0 and 11.5. Falling
  // latitude and rising longitude run down and to the right on a map with north at the top.
  for (int i = 0; i <= 40; ++i)
    input.TrackPoints
        << QStringLiteral("%1;%2").arg(48.3 - 0.3 * i / 40, 0, 'f', 8).arg(11.0 + 0.5 * i / 40, 0, 'f', 8);
  input.LibraryBaseUrl = library;
  const QString file = dir.filePath(QStringLiteral("_htemp.html"));
  {
    // The inner block ends the file's life before the view loads it. Closing writes out what is
    // still buffered.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(MapPageBytes(BuildMapPage(input)));
  }
  QWebEngineView view;
  view.resize(560, 420);
  view.show();
  ASSERT_TRUE(screen::WaitExposed(&view));
  view.load(QUrl::fromLocalFile(file));

  // Everything drawn and the notice shown, then the same layout twice in a
  // row (the fit has settled).
  const QString measure = QStringLiteral(R"JS(
    (function() {
      function box(e) { var r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; }
      var notice = document.getElementById('tilenotice');
      var credit = document.querySelector('.leaflet-control-attribution');
      var drawn = [];
      document.querySelectorAll('.leaflet-interactive, .leaflet-marker-icon').forEach(function(e) {
        if (getComputedStyle(e).display != 'none') drawn.push(box(e));
      });
      return JSON.stringify({shown: notice && getComputedStyle(notice).display == 'block',
                             notice: notice ? box(notice) : null, credit: credit ? box(credit) : null,
                             drawn: drawn});
    })())JS");
  QString answer, previous;
  // Counts repeats of the same reading. Any change, or a page not ready, sets it back to 0, so
  // reaching 4 takes five equal readings in a row.
  int same = 0;
  const bool settled = screen::PumpUntil([&] {
    // The script runs asynchronously: the call returns at once, and the callback fills answer
    // while Pump processes events.
    view.page()->runJavaScript(measure, [&](const QVariant& value) { answer = value.toString(); });
    screen::Pump(150);
    // Until the page has answered, the text is empty and parses to an empty object. "shown" then
    // reads as false and the page counts as not ready.
    const QJsonObject page = QJsonDocument::fromJson(answer.toUtf8()).object();
    const bool ready =
        page.value(QStringLiteral("shown")).toBool() && page.value(QStringLiteral("drawn")).toArray().size() >= 3;
    same = ready && answer == previous ? same + 1 : 0;
    previous = answer;
    return same >= 4;
  });
  ASSERT_TRUE(settled) << answer.toStdString();
  const QJsonObject page = QJsonDocument::fromJson(answer.toUtf8()).object();
  // The script gives left, top, right and bottom, so the rectangle is built from two corners, not
  // from a corner and a size. A null box becomes an empty rectangle.
  auto rect = [](const QJsonValue& value) {
    const QJsonArray a = value.toArray();
    return QRectF(QPointF(a[0].toDouble(), a[1].toDouble()), QPointF(a[2].toDouble(), a[3].toDouble()));
  };
  const QRectF notice = rect(page.value(QStringLiteral("notice")));
  const QRectF credit = rect(page.value(QStringLiteral("credit")));
  // An empty rectangle intersects nothing, so without these two checks a missing notice or credit
  // line would let the loop below pass.
  ASSERT_FALSE(notice.isEmpty());
  ASSERT_FALSE(credit.isEmpty());
  for (const QJsonValue& each : page.value(QStringLiteral("drawn")).toArray()) {
    // For the track this is the box around the whole line. The box must stay clear, which asks
    // more than that the line itself does. Boxes that merely touch do not intersect.
    const QRectF drawn = rect(each);
    EXPECT_FALSE(drawn.intersects(notice)) << answer.toStdString();
    EXPECT_FALSE(drawn.intersects(credit)) << answer.toStdString();
  }
}

}  // namespace
