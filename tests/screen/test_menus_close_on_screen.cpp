// Pop-up menus close as the user closes them, through the window system:
// the point editor's snapshot menu, dropped down by a press on its button,
// stays closed after Escape while the mouse moves with its button still
// held, and a click elsewhere closes it; the year chart's menu, from a right
// click on the tab bar or on the chart, closes by Escape and by a click
// elsewhere, and opens again.

#include "program_on_screen.h"
#include "screen_test.h"
#include "user_steps.h"

#include "analysis/pointeditor/point_editor_window.h"
#include "mainwindow/frame/form_trailvex.h"
#include "model/options.h"
#include "model/recording.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/temporary_home.h"

#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

using screen::UserClick;
using screen::UserKey;

void HideOpenPopups() {
  while (QWidget* popup = QApplication::activePopupWidget()) {
    popup->hide();
    QCoreApplication::processEvents();
  }
}

class PointEditorMenuOnScreen : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "the screen tests run on an X server: tools/run_screen_tests.sh";
    EmptyRecordingTest::SetUp();
    LastSample = ImportLastSample = 2;
    for (int i = 0; i <= LastSample; ++i) {
      Recording->Distance[i] = ImportBuffer->Distance[i] = 0.2 * i;
      Recording->Altitude[i] = ImportBuffer->Altitude[i] = 100 + 10 * i;
      Recording->Seconds[i] = 10 * i;
    }
    RecordingInfo->Distance = 0.4;
    Options.RecordingLoaded = true;
    Options.GpsOptions = 0x10;  // no previews
  }
  void TearDown() override {
    HideOpenPopups();
    EmptyRecordingTest::TearDown();
  }

  TemporaryHome home_;
  FakeMainWindow main_;
  FakeDialogService dialogs_;
};

// The walk's way into the menu: a press on the button, the mouse moved a
// little with the button held, and let go. The menu opens once; Escape (the
// user's, at each opening) leaves it closed for the rest of the press. A
// click opens it again, and a click on the grid closes it.
TEST_F(PointEditorMenuOnScreen, TheSnapshotMenuStaysClosedAfterEscapeAndClosesByAClickElsewhere) {
  TFormDatenEingabe editor;
  editor.show();
  ASSERT_TRUE(screen::WaitExposed(&editor));
  editor.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor, screen::kHangMs));
  QToolButton* button = editor.Button(QStringLiteral("btnSnapshots"));
  QMenu* menu = editor.PopupMenu3;
  ASSERT_TRUE(button && menu);
  ASSERT_TRUE(screen::PumpUntil([button] { return button->isVisible(); }));
  int openings = 0;
  QObject::connect(menu, &QMenu::aboutToShow, [&openings] { ++openings; });

  QTimer escape;
  QObject::connect(&escape, &QTimer::timeout, [menu] {
    if (screen::Exposed(menu)) UserKey(menu, Qt::Key_Escape);
  });
  escape.start(20);
  // The menu's loop runs inside the press: the press comes from a timer.
  bool letGo = false;
  QWindow* window = editor.windowHandle();
  const QPoint from = button->mapTo(&editor, QPoint(5, 5));
  const QPoint to = button->mapTo(&editor, button->rect().center());
  QTimer::singleShot(0, &editor, [&] {
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(window, from + (to - from) * step / 4);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
    letGo = true;
  });
  ASSERT_TRUE(screen::PumpUntil([&letGo] { return letGo; }));
  escape.stop();
  screen::Pump(200);
  EXPECT_EQ(openings, 1) << "the menu came back while the button was held";
  EXPECT_FALSE(menu->isVisible());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

  openings = 0;
  screen::UserSteps steps;
  steps
      .Then(
          "the editor with its menu closed", [menu] { return !menu->isVisible(); },
          [window, to] { QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, to); })
      .Then(
          "the menu on the screen", [menu] { return screen::Exposed(menu); },
          [window, to] { QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to); })
      .Then(
          "the menu open after the release", [menu] { return menu->isVisible(); },
          [&editor] {
            QWidget* grid = editor.Punktelist->viewport();
            UserClick(grid, Qt::LeftButton, QPoint(grid->width() / 2, grid->height() - 5));
          })
      .Then("the menu closed", [menu] { return !menu->isVisible() && !QApplication::activePopupWidget(); });
  steps.Run();
  ASSERT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  screen::Pump(200);
  EXPECT_EQ(openings, 1);
  EXPECT_FALSE(menu->isVisible());
  editor.BitBtn2Click();
}

class ChartMenuOnScreen : public screen::ProgramOnScreenTest {
 protected:
  void TearDown() override {
    HideOpenPopups();
    screen::ProgramOnScreenTest::TearDown();
  }
};

// Each chart tab with both ways into the menu and both ways out, twice.
TEST_F(ChartMenuOnScreen, TheYearChartMenuClosesByEscapeAndByAClickElsewhere) {
  TFormTrailvex& form = ActiveForm();
  QTabBar* tabs = form.TabSet1;
  QMenu* menu = form.Surface(QStringLiteral("PopupMenu3"));
  ASSERT_TRUE(tabs && menu);
  struct Way {
    const char* Name;
    std::function<void()> Act;
  };
  const Way openers[] = {
      {"right click on the tab bar",
       [&] { UserClick(tabs, Qt::RightButton, tabs->tabRect(tabs->currentIndex()).center()); }},
      {"right click on the chart", [&] { UserClick(form.Profil, Qt::RightButton, QPoint(120, 120)); }},
  };
  const Way closers[] = {
      {"Escape", [&] { UserKey(menu, Qt::Key_Escape); }},
      {"a click elsewhere",
       [&] { UserClick(form.Profil, Qt::LeftButton, QPoint(form.Profil->width() - 20, form.Profil->height() - 20)); }},
  };
  for (int tab = 1; tab < tabs->count(); ++tab) {
    UserClick(tabs, Qt::LeftButton, tabs->tabRect(tab).center());
    ASSERT_TRUE(screen::PumpUntil([&] { return tabs->currentIndex() == tab; }));
    for (const Way& opener : openers)
      for (const Way& closer : closers)
        for (int round = 1; round <= 2; ++round) {
          SCOPED_TRACE(testing::Message()
                       << "tab " << tab << ", " << opener.Name << ", " << closer.Name << ", opening " << round);
          opener.Act();
          ASSERT_TRUE(screen::PumpUntil([menu] { return screen::Exposed(menu); }));
          EXPECT_EQ(QApplication::activePopupWidget(), menu);
          closer.Act();
          ASSERT_TRUE(screen::PumpUntil([menu] { return !menu->isVisible(); }));
          screen::Pump(100);
          EXPECT_FALSE(menu->isVisible());
          EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        }
  }
}

}  // namespace
