// Every tip of the day names what the program does: each tip's steps done
// on the screen as a user does them, with what the tip promises.

#include "program_on_screen.h"
#include "screen_test.h"
#include "user_steps.h"

#include "analysis/pointeditor/point_editor_window.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/help_page.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/frame/tip_of_the_day.h"
#include "mainwindow/view/profile_mouse.h"
#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/recording_shell.h"
#include "support/temporary_home.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QToolBar>
#include <QToolButton>

#include <optional>

namespace {

using screen::Exposed;
using screen::ShownWindow;
using screen::UserClick;
using screen::UserKey;
using screen::UserSteps;
using screen::WaitUntil;

// Clicks the shown pop-up menu's item with this text; false without one.
bool ChooseFromPopup(const QString& text) {
  // The cast gives null both when no pop-up is open and when the open one is not a menu, so either
  // case ends in false.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) return false;
  // The text must match exactly, so an item with a mnemonic "&" in its text is found only if the
  // caller passes the "&" too. A hidden item of that name counts as absent.
  for (QAction* action : menu->actions())
    if (action->text() == text && action->isVisible()) {
      // The click goes to the middle of the item's place in the menu, as a mouse would hit it.
      // Returning straight after it matters, since the click may close the menu whose actions the
      // loop walks.
      UserClick(menu, Qt::LeftButton, menu->actionGeometry(action).center());
      return true;
    }
  return false;
}

// Fixture for the tips: each test starts its own session through Start(), with or without a file,
// and TearDown() ends it.
class TipsOnScreenTest : public screen::ScreenTest {
 protected:
  void SetUp() override {
    screen::ScreenTest::SetUp();
    ASSERT_TRUE(home_.isValid());
    InstallProgramWindows();
  }
  void TearDown() override {
    // A failed ASSERT leaves the test body early but still comes here, so the session is finished
    // in this place and not at the end of each test. The check covers tests that never call
    // Start().
    if (session_) session_->Finish();
    // These two are reset after Finish(), so the session still has its windows while it ends.
    SetPointEditorWindow({});
    SetWindowFactory(nullptr);
  }
  // The returned form belongs to the session and is valid only until session_ is finished or
  // replaced. The checks are EXPECT because ASSERT compiles only in functions returning void; a
  // failed start is therefore noted and the code runs on.
  TFormTrailvex& Start(const QStringList& files) {
    session_.emplace(files, false);
    EXPECT_TRUE(session_->Start());
    session_->Activate();
    TFormTrailvex& form = session_->Form();
    form.showMaximized();
    EXPECT_TRUE(screen::WaitExposed(&form));
    Options.SoundsEnabled = false;
    EXPECT_TRUE(screen::WaitForRepaint(&form));
    // Keys go to the active window. The result of the wait is dropped on purpose: a window that
    // stays inactive does not fail here, but shows up in the waits of the test itself.
    form.activateWindow();
    (void)QTest::qWaitForWindowActive(&form);
    return form;
  }
  TFormTrailvex& StartWithTour() { return Start({TestSourceDir() + QStringLiteral("/samples/tour-sample.hrm")}); }

  // Members are destroyed in reverse order, so the session goes first, then the dialogs, and the
  // temporary home last.
  TemporaryHome home_;
  FakeDialogService dialogs_;
  std::optional<ProgramSession> session_;
};

TEST_F(TipsOnScreenTest, EachTipIsAmongTheTipsOfTheDay) {
  // The tips are indexed from 0, so tips[3] is "Tip 4" of the tests below. The size is asserted
  // first because the indexing needs it; tips 5 to 7 are covered here by the count alone.
  const QStringList& tips = TipsOfTheDay();
  ASSERT_EQ(tips.size(), 7);
  EXPECT_TRUE(tips[0].startsWith(QStringLiteral("Ziehen Sie eine Aufzeichnung einfach auf das Fenster")));
  EXPECT_TRUE(tips[1].contains(QStringLiteral("Strg und Umschalt")));
  EXPECT_TRUE(tips[1].contains(QStringLiteral("\"Unzoom\"")));
  EXPECT_TRUE(tips[1].contains(QStringLiteral("Koordinateneditor")));
  EXPECT_TRUE(tips[2].contains(QStringLiteral("\"Seitenanzahl erhöhen\"")));
  EXPECT_TRUE(tips[3].contains(QStringLiteral("Leisten ein und aus")));
  EXPECT_FALSE(tips[3].contains(QStringLiteral("Kurven")));
}

// Tip 1: a recording dropped on the window is imported.
TEST_F(TipsOnScreenTest, ARecordingDroppedOnTheWindowIsImported) {
  TFormTrailvex& form = Start({});
  // Without this, the wait at the end could be met by a recording that was loaded before the drop.
  ASSERT_FALSE(Options.RecordingLoaded);
  const QString file = TestSourceDir() + QStringLiteral("/samples/tour-sample.hrm");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(file)});
  const QPoint at = form.rect().center();
  // sendEvent() delivers at once and takes no ownership, so the events and their data can live on
  // the stack.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &enter);
  // A real drag is followed by a drop only where the enter event was accepted. Sending the events
  // directly skips that rule, so the test checks it itself.
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &drop);
  EXPECT_TRUE(WaitUntil([] { return Options.RecordingLoaded; }));
  // Imported into a profile of the recording's name.
  EXPECT_EQ(QFileInfo(Options.ProfileFileName).completeBaseName(), QStringLiteral("tour-sample"))
      << Options.ProfileFileName.toStdString();
}

// Tip 2: Strg+Umschalt and a drag mark a section, "Unzoom" shows the whole
// tour again, a double click opens the point editor; a plain drag marks
// nothing.
TEST_F(TipsOnScreenTest, ADragWithCtrlAndShiftMarksASectionUnzoomShowsAllADoubleClickOpensTheEditor) {
  TFormTrailvex& form = StartWithTour();
  ASSERT_TRUE(Options.RecordingLoaded);
  const QRect seen = form.Profil->visibleRegion().boundingRect();
  ASSERT_GT(seen.width(), 200);
  // The drag runs from one fifth to two fifths of the visible chart: with left 0 and width 1000,
  // from x 200 to x 400. The width check above keeps the two ends at least 40 pixels apart.
  const QPoint from(seen.left() + seen.width() / 5, seen.center().y());
  const QPoint to(seen.left() + seen.width() * 2 / 5, seen.center().y());
  screen::UserDrag(form.Profil, from, to, Qt::NoModifier);
  // Zoomed is already false here, so waiting for that would pass at once. Pumping events first
  // gives a wrong reaction time to arrive.
  screen::Pump(200);
  EXPECT_FALSE(Options.Zoomed) << "a plain drag marked a section";
  // Same path as the plain drag, so only the held keys can make the difference.
  screen::UserDrag(form.Profil, from, to, Qt::ShiftModifier | Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([] { return Options.Zoomed; })) << "the drag marked no section";
  ASSERT_TRUE(screen::WaitForRepaint(&form));
  QToolButton* unzoom = screen::ToolButtonOf(form, "SpeedItem7");
  ASSERT_NE(unzoom, nullptr);
  UserClick(unzoom);
  EXPECT_TRUE(WaitUntil([] { return !Options.Zoomed; })) << "\"Unzoom\" left the section";

  // The last step's condition, no editor shown, also holds before one has opened; this flag proves
  // that the editor was really there.
  bool opened = false;
  UserSteps steps;
  steps
      .Then(
          "the chart on the screen", [&] { return Exposed(&form); },
          [&] {
            const QRect now = form.Profil->visibleRegion().boundingRect();
            // The event is sent to the window, not to the chart, so the point is mapped into the
            // form's coordinates. The visible part is read anew because "Unzoom" may have changed
            // the chart.
            QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                               form.Profil->mapTo(&form, now.center()));
          })
      .Then(
          "the point editor on the screen", [&] { return Exposed(ShownWindow<TFormDatenEingabe>()); },
          [&] {
            opened = true;
            ShownWindow<TFormDatenEingabe>()->BitBtn2Click();
          })
      .Then("the point editor closed", [&] { return !ShownWindow<TFormDatenEingabe>(); });
  steps.Run();
  EXPECT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  EXPECT_TRUE(opened);
}

// Tip 3: "Seitenanzahl erhöhen" splits the profile into pages, Strg and the
// arrow keys turn them.
TEST_F(TipsOnScreenTest, CtrlAndTheArrowKeysTurnThePages) {
  TFormTrailvex& form = StartWithTour();
  QToolButton* more = screen::ToolButtonOf(form, "SpeedItem2");
  ASSERT_NE(more, nullptr);
  UserClick(more);
  ASSERT_TRUE(WaitUntil([] { return Options.PagesActive; }));
  // Pages count from 1. Starting on page 1, the right arrow must give 2 and the left arrow 1
  // again.
  ASSERT_EQ(Options.CurrentPage, 1);
  UserKey(&form, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_TRUE(WaitUntil([] { return Options.CurrentPage == 2; })) << Options.CurrentPage;
  UserKey(&form, Qt::Key_Left, Qt::ControlModifier);
  EXPECT_TRUE(WaitUntil([] { return Options.CurrentPage == 1; })) << Options.CurrentPage;
}

// Tip 4: a right click on a free spot of the tool bar offers the bars, each
// shown or hidden by its item.
TEST_F(TipsOnScreenTest, ARightClickOnTheToolBarSwitchesBars) {
  TFormTrailvex& form = StartWithTour();
  QToolBar* bar = form.ToolPanel;
  ASSERT_TRUE(bar->isVisible());
  ASSERT_TRUE(form.SpeedBar1->isVisible());
  // The bar's free end, right of its last control.
  int free = 0;
  // Only direct children have their geometry in the bar's own coordinates. right() is the last
  // pixel inside a control, hence the + 1: a control at x 300, 24 wide, gives 324. In a bar 1000
  // wide the click then lands at x 662.
  for (QWidget* control : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (control->isVisible()) free = std::max(free, control->geometry().right() + 1);
  ASSERT_LT(free + 4, bar->width()) << "the bar has no free spot";
  // The menu item is looked up by the bar's window title, so an empty title could not name it.
  const QString title = form.SpeedBar1->windowTitle();
  ASSERT_FALSE(title.isEmpty());
  UserSteps steps;
  steps
      .Then(
          "the main window on the screen", [&] { return Exposed(&form); },
          [&] { UserClick(bar, Qt::RightButton, QPoint((free + bar->width()) / 2, bar->height() / 2)); })
      .Then(
          "the bars' menu", [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
          [&] { EXPECT_TRUE(ChooseFromPopup(title)) << "no item " << title.toStdString(); })
      .Then("the menu closed", [] { return !QApplication::activePopupWidget(); });
  steps.Run();
  ASSERT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  EXPECT_TRUE(WaitUntil([&form] { return !form.SpeedBar1->isVisible(); }));
}

// Tip 5: "Suchen..." of the profile's menu opens the data folder.
TEST_F(TipsOnScreenTest, SearchInTheProfileMenuOpensTheDataFolder) {
  RecordingShell shell;
  TFormTrailvex& form = StartWithTour();
  ASSERT_TRUE(QDir(Options.BaseFolder).exists()) << Options.BaseFolder.toStdString();
  Options.MouseGestures = 0;
  UserSteps steps;
  steps
      .Then(
          "the chart on the screen", [&] { return Exposed(&form); },
          [&] {
            const QRect now = form.Profil->visibleRegion().boundingRect();
            UserClick(form.Profil, Qt::RightButton, now.center());
          })
      .Then(
          "the profile's menu", [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
          [&] { EXPECT_TRUE(ChooseFromPopup(QStringLiteral("Suchen..."))); })
      .Then("the menu closed", [] { return !QApplication::activePopupWidget(); });
  steps.Run();
  ASSERT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  ASSERT_TRUE(WaitUntil([&shell] { return !shell.urls.isEmpty(); }));
  // Both paths are normalised before comparing, so a trailing slash makes no difference: "/data/"
  // equals "/data".
  EXPECT_EQ(QDir::cleanPath(QUrl(shell.urls.last()).toLocalFile()),
            QDir::cleanPath(QDir::fromNativeSeparators(Options.BaseFolder)));
}

// Tip 6: F6 shows the key list, F1 the help's contents.
TEST_F(TipsOnScreenTest, F6ShowsTheKeyListAndF1TheHelp) {
  RecordingShell shell;
  TFormTrailvex& form = StartWithTour();
  UserKey(&form, Qt::Key_F6);
  // The shell may record the call in either list, so the sum is counted. Waiting for the first
  // entry before pressing F1 keeps the two calls in order.
  ASSERT_TRUE(WaitUntil([&shell] { return shell.urls.size() + shell.documents.size() >= 1; }));
  UserKey(&form, Qt::Key_F1);
  ASSERT_TRUE(WaitUntil([&shell] { return shell.urls.size() + shell.documents.size() >= 2; }));
  // The URLs come before the documents here, so opened[0] is the F6 call as long as both calls
  // land in the same list, or F6 in urls and F1 in documents.
  const QStringList opened = shell.urls + shell.documents;
  EXPECT_TRUE(opened[0].endsWith(QLatin1Char('#') + HelpAnchor(HelpContext::KeyList))) << opened[0].toStdString();
  EXPECT_TRUE(opened[1].contains(QFileInfo(HelpPagePath()).fileName())) << opened[1].toStdString();
  EXPECT_FALSE(opened[1].endsWith(QLatin1Char('#') + HelpAnchor(HelpContext::KeyList)));
}

// Tip 7: "Profil kopieren" puts the profile on the clipboard as a picture.
TEST_F(TipsOnScreenTest, CopyProfilePutsAPictureOnTheClipboard) {
  TFormTrailvex& form = StartWithTour();
  // An image left on the clipboard from earlier would satisfy the wait below without any copying.
  QGuiApplication::clipboard()->clear();
  QToolButton* copy = screen::ToolButtonOf(form, "SpeedKopieren");
  ASSERT_NE(copy, nullptr);
  UserClick(copy);
  ASSERT_TRUE(WaitUntil([] { return !QGuiApplication::clipboard()->image().isNull(); }));
  const QImage picture = QGuiApplication::clipboard()->image();
  EXPECT_GT(picture.width(), 200);
  EXPECT_GT(picture.height(), 100);
}

}  // namespace
