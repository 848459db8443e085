// The user drags the main window's bars by their handles to other sides of
// the window, and rests the mouse on controls for their hints.

#include "mainwindow/frame/bar_docking.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/hint_positioner.h"
#include "mainwindow/frame/toolbar_shrinker.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest/QTest>
#include <optional>

namespace {

class WaveLog : public SoundSink {
 public:
  void Play(int number, const QString&, bool) override { waves << number; }
  QList<int> waves;
};

// Runs the event loop until done() holds; false when it never did within a
// bound far beyond any wait on a busy machine.
template <class Done>
bool WaitUntil(Done done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 240000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

// The middle of the grip a movable bar is dragged by.
QPoint HandleCentre(QToolBar* bar) {
  QStyleOptionToolBar option;
  option.initFrom(bar);
  option.features = QStyleOptionToolBar::Movable;
  if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  return bar->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, bar).center();
}

// Presses the left button on the bar's grip, moves the mouse in steps to
// target (screen coordinates) and lets go there. The bar follows the mouse
// while it is dragged, so each step is given where the bar is then.
void DragBar(QToolBar* bar, QPoint target) {
  const QPoint grip = HandleCentre(bar);
  const QPoint start = bar->mapToGlobal(grip);
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, grip);
  constexpr int Steps = 12;
  for (int step = 1; step <= Steps; ++step)
    QTest::mouseMove(bar, bar->mapFromGlobal(start + (target - start) * step / Steps));
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, bar->mapFromGlobal(target));
}

QRect GlobalRect(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

class BarMovesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    settings_.emplace();
    Options.SoundsEnabled = true;
    SetSoundSink(&sounds);
    form = std::make_unique<TFormTrailvex>();
    form->ToolbarSoundsOn = true;
    // Inside the screen, where every hint has room at its own place.
    form->setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(20, 20, -20, -20));
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 240000));
  }
  void TearDown() override {
    form.reset();
    SetSoundSink(nullptr);
    MakeFree();
    settings_.reset();
  }

  std::unique_ptr<TFormTrailvex> form;

 public:
  // Points of the window's edges, inside the bars' sides (screen
  // coordinates).
  QPoint TopEdge() const { return form->mapToGlobal(QPoint(form->width() / 2, form->menuBar()->height() + 2)); }
  QPoint BottomEdge() const { return form->mapToGlobal(QPoint(form->width() / 2, form->statusBar()->y() - 2)); }
  QPoint LeftEdge() const { return form->mapToGlobal(QPoint(2, form->height() / 2)); }
  QPoint RightEdge() const { return form->mapToGlobal(QPoint(form->width() - 3, form->height() / 2)); }

 protected:
  // The window's reaction to a drop has run and its bars are laid out anew.
  static void Settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }

  // Drags and waits until the bar has come to rest at area.
  void DragTo(QToolBar* bar, QPoint target, Qt::ToolBarArea area) {
    DragBar(bar, target);
    ASSERT_TRUE(WaitUntil([&] { return !bar->isWindow() && form->toolBarArea(bar) == area; }))
        << bar->objectName().toStdString() << " not at " << int(area) << " but " << int(form->toolBarArea(bar));
    Settle();
  }

  // The chart tabs stand right below the bar, above nothing but the status
  // bar, and the chart above the bar.
  void ExpectTabsBelow(const QToolBar* bar) {
    ASSERT_FALSE(form->TabSet1->isHidden());
    EXPECT_TRUE(form->TabSet1->isVisible());
    const QRect tabs = GlobalRect(form->TabSet1);
    const QRect barRect = GlobalRect(bar);
    EXPECT_GE(tabs.top(), barRect.bottom()) << bar->objectName().toStdString();
    EXPECT_LE(tabs.bottom(), GlobalRect(form->statusBar()).top());
    EXPECT_LE(GlobalRect(form->ProfilScroll).bottom(), barRect.top());
  }

  FakeDialogService dialogs;
  WaveLog sounds;

 private:
  std::optional<OptionsGuard> settings_;
};

}  // namespace

TEST_F(BarMovesTest, TheToolbarDockedAtTheBottomIsOneButtonRowHighAboveTheChartTabs) {
  ASSERT_EQ(form->toolBarArea(form->Toolbar), Qt::TopToolBarArea);
  DragTo(form->Toolbar, BottomEdge(), Qt::BottomToolBarArea);
  EXPECT_EQ(form->Toolbar->height(), DockedBarThickness);
  ExpectTabsBelow(form->Toolbar);
  // Docking is no drop-down: no sound.
  EXPECT_TRUE(sounds.waves.isEmpty());

  // The tabs switched off and on again keep their place below it.
  form->Command(QStringLiteral("Tableiste1"))->trigger();
  EXPECT_FALSE(form->TabSet1->isVisible());
  ASSERT_TRUE(form->ChartTabsBar);
  EXPECT_FALSE(form->ChartTabsBar->isVisible());
  form->Command(QStringLiteral("Tableiste1"))->trigger();
  ASSERT_TRUE(WaitUntil([&] { return form->TabSet1->isVisible(); }));
  ExpectTabsBelow(form->Toolbar);

  // Back at the top, the tabs are directly below the chart again.
  DragTo(form->Toolbar, TopEdge(), Qt::TopToolBarArea);
  EXPECT_EQ(form->Toolbar->height(), DockedBarThickness);
  ASSERT_TRUE(WaitUntil([&] { return form->TabSet1->isVisible(); }));
  EXPECT_EQ(form->TabSet1->parentWidget(), form->centralWidget());
  EXPECT_GE(GlobalRect(form->TabSet1).top(), GlobalRect(form->ProfilScroll).bottom());
  // The tool bar keeps to the top and the bottom: dropped at a side it floats.
  DragBar(form->Toolbar, LeftEdge());
  ASSERT_TRUE(WaitUntil([&] { return form->Toolbar->isWindow(); }));
  EXPECT_NE(form->toolBarArea(form->Toolbar), Qt::LeftToolBarArea);
}

TEST_F(BarMovesTest, DockingTheToolbarWhileItUnrollsEndsTheUnrollingSilently) {
  // Floating and rolled up, then the mouse comes back: it drops down with
  // its sound, and is docked before it is down.
  form->Command(QStringLiteral("ToolbarSpeed1"))->trigger();  // ten pixels a step
  form->CheckCommand(QStringLiteral("Toolbar1"), true);
  form->Toolbar1Click();
  ASSERT_TRUE(form->Toolbar->isWindow());
  form->Toolbar->resize(300, 60);
  ToolbarShrinker& shrinker = form->Shrinker();
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(form->Toolbar, &leave);
  for (int step = 0; step < 100 && shrinker.Step(); ++step) {
  }
  ASSERT_TRUE(shrinker.RolledUp());
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(form->Toolbar, &enter);
  shrinker.Step();
  shrinker.Step();
  ASSERT_LT(form->Toolbar->height(), 60);
  sounds.waves.clear();

  DragTo(form->Toolbar, TopEdge(), Qt::TopToolBarArea);
  EXPECT_EQ(form->Toolbar->height(), DockedBarThickness);
  EXPECT_TRUE(form->ToolbarSoundsOn);
  // Docked, the mouse leaving it rolls nothing up.
  QApplication::sendEvent(form->Toolbar, &leave);
  EXPECT_FALSE(shrinker.Step());
  EXPECT_EQ(form->Toolbar->height(), DockedBarThickness);
  EXPECT_TRUE(sounds.waves.isEmpty());
}

TEST_F(BarMovesTest, TheSecondBarTakesTheThicknessOfEverySideWithTheViewSound) {
  QToolBar* bar = form->SpeedBar1;
  const struct {
    const char* side;
    QPoint (BarMovesTest::*edge)() const;
    Qt::ToolBarArea area;
  } moves[] = {{"left", &BarMovesTest::LeftEdge, Qt::LeftToolBarArea},
               {"bottom", &BarMovesTest::BottomEdge, Qt::BottomToolBarArea},
               {"right", &BarMovesTest::RightEdge, Qt::RightToolBarArea},
               {"top", &BarMovesTest::TopEdge, Qt::TopToolBarArea}};
  for (const auto& move : moves) {
    SCOPED_TRACE(move.side);
    sounds.waves.clear();
    DragTo(bar, (this->*move.edge)(), move.area);
    EXPECT_EQ(sounds.waves, QList<int>{18});
    if (move.area == Qt::LeftToolBarArea || move.area == Qt::RightToolBarArea) {
      EXPECT_EQ(bar->orientation(), Qt::Vertical);
      EXPECT_EQ(bar->width(), DockedBarThickness);
    } else {
      EXPECT_EQ(bar->orientation(), Qt::Horizontal);
      EXPECT_EQ(bar->height(), DockedBarThickness);
    }
    if (move.area == Qt::BottomToolBarArea) ExpectTabsBelow(bar);
  }
  ASSERT_TRUE(WaitUntil([&] { return form->TabSet1->isVisible(); }));
  EXPECT_EQ(form->TabSet1->parentWidget(), form->centralWidget());

  // Dropped outside the window it goes back, without a sound: it never
  // floats.
  sounds.waves.clear();
  DragBar(bar, form->mapToGlobal(QPoint(form->width() / 2, form->height() + 150)));
  ASSERT_TRUE(WaitUntil([&] { return !bar->isWindow(); }));
  QApplication::processEvents();
  EXPECT_EQ(form->toolBarArea(bar), Qt::TopToolBarArea);
  EXPECT_TRUE(sounds.waves.isEmpty());
}

TEST_F(BarMovesTest, TwoBarsAtTheBottomHaveTheTabsBelowBoth) {
  DragTo(form->SpeedBar1, BottomEdge(), Qt::BottomToolBarArea);
  // Dropped at the window's very edge, below the tabs, it still ends above
  // them.
  DragTo(form->Toolbar, form->mapToGlobal(QPoint(form->width() / 2, form->statusBar()->y() - 3)),
         Qt::BottomToolBarArea);
  ExpectTabsBelow(form->Toolbar);
  ExpectTabsBelow(form->SpeedBar1);
  // The one docked last stands right above the tabs.
  EXPECT_GT(GlobalRect(form->Toolbar).top(), GlobalRect(form->SpeedBar1).top());
  // One of them leaves: the tabs stay below the other.
  DragTo(form->SpeedBar1, TopEdge(), Qt::TopToolBarArea);
  ExpectTabsBelow(form->Toolbar);
}

TEST_F(BarMovesTest, TheValuesBarKeepsToTheSides) {
  QToolBar* bar = form->SpeedBar3;
  ASSERT_EQ(form->toolBarArea(bar), Qt::RightToolBarArea);
  const struct {
    const char* side;
    QPoint (BarMovesTest::*edge)() const;
    Qt::ToolBarArea dropped;
    Qt::ToolBarArea ends;
  } moves[] = {{"left", &BarMovesTest::LeftEdge, Qt::LeftToolBarArea, Qt::LeftToolBarArea},
               {"top", &BarMovesTest::TopEdge, Qt::TopToolBarArea, Qt::RightToolBarArea},
               {"bottom", &BarMovesTest::BottomEdge, Qt::BottomToolBarArea, Qt::LeftToolBarArea},
               {"right", &BarMovesTest::RightEdge, Qt::RightToolBarArea, Qt::RightToolBarArea}};
  for (const auto& move : moves) {
    SCOPED_TRACE(move.side);
    sounds.waves.clear();
    DragBar(bar, (this->*move.edge)());
    ASSERT_TRUE(WaitUntil([&] { return !sounds.waves.isEmpty(); }));
    QApplication::processEvents();
    EXPECT_EQ(form->toolBarArea(bar), move.ends);
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    EXPECT_EQ(sounds.waves, QList<int>{18});
    ASSERT_TRUE(WaitUntil([&] { return form->TabSet1->isVisible(); }));
    EXPECT_EQ(form->TabSet1->parentWidget(), form->centralWidget());
  }
}

TEST(HintPlacement, TheDropBelowTheMouseIsTheCursorHeightLessItsHotSpotRow) {
  QPixmap picture(24, 24);
  picture.fill(Qt::black);
  QBitmap shape(20, 20);
  shape.fill(Qt::color1);
  const struct {
    const char* cursor;
    QCursor value;
    int drop;
  } cases[] = {{"arrow, hot spot at its tip", QCursor(Qt::ArrowCursor), StandardCursorHeight},
               {"pointing hand", QCursor(Qt::PointingHandCursor), StandardCursorHeight},
               {"I-beam, hot spot in the middle", QCursor(Qt::IBeamCursor), StandardCursorHeight / 2},
               {"cross", QCursor(Qt::CrossCursor), StandardCursorHeight / 2},
               {"picture 24 high, hot spot row 4", QCursor(picture, 3, 4), 20},
               {"two-colour 20 high, hot spot row 19", QCursor(shape, shape, 0, 19), 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cursor);
    EXPECT_EQ(HintDropBelowCursor(c.value), c.drop);
  }
}

TEST_F(BarMovesTest, AHintStandsJustBelowTheCursorShape) {
  QPixmap picture(24, 24);
  picture.fill(Qt::black);
  // A button of the main tool panel, near the screen's left edge.
  QToolButton* button = nullptr;
  for (QAction* action : form->ToolPanel->actions()) {
    auto* candidate = qobject_cast<QToolButton*>(form->ToolPanel->widgetForAction(action));
    if (candidate && candidate->isVisible() && !candidate->toolTip().isEmpty()) {
      button = candidate;
      break;
    }
  }
  ASSERT_NE(button, nullptr);
  const struct {
    const char* cursor;
    std::optional<QCursor> shape;
    int drop;
  } cases[] = {{"the arrow", std::nullopt, StandardCursorHeight},
               {"the I-beam", QCursor(Qt::IBeamCursor), StandardCursorHeight / 2},
               {"a picture cursor", QCursor(picture, 3, 4), 20}};
  QWindow* window = form->windowHandle();
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cursor);
    if (c.shape) button->setCursor(*c.shape);
    // The mouse comes from elsewhere and rests on the control.
    QTest::mouseMove(window, form->mapFromGlobal(form->statusBar()->mapToGlobal(QPoint(5, 5))));
    const QPoint mouse = button->mapToGlobal(QPoint(4 + round, 5));
    ++round;
    QTest::mouseMove(window, form->mapFromGlobal(mouse));
    QWidget* tip = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible()) tip = top;
      return tip && QToolTip::text() == button->toolTip();
    }));
    EXPECT_EQ(tip->pos(), mouse + QPoint(0, c.drop));
    QToolTip::hideText();
    ASSERT_TRUE(WaitUntil([&] { return !tip->isVisible(); }));
  }
}
