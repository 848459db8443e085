// The main window's bars and hints as the screen shows them: a bar dragged
// to the bottom by its grip has the chart tabs below it, and a button's hint
// stands just below the cursor's shape.

#include "screen_test.h"
#include "user_steps.h"

#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/bar_docking.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/hint_positioner.h"
#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"

#include <QApplication>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <optional>

namespace {

QRect ScreenRect(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

// The middle of the grip a movable bar is dragged by.
QPoint GripCentre(QToolBar* bar) {
  QStyleOptionToolBar option;
  option.initFrom(bar);
  option.features = QStyleOptionToolBar::Movable;
  if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  return bar->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, bar).center();
}

class BarsOnScreenTest : public screen::ScreenTest {
 protected:
  void SetUp() override {
    screen::ScreenTest::SetUp();
    ASSERT_TRUE(home_.isValid());
    session_.emplace(QStringList{}, false);
    ASSERT_TRUE(session_->Start());
    session_->Activate();
    form_ = &session_->Form();
    form_->showNormal();
    form_->setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(30, 30, -30, -30));
    ASSERT_TRUE(screen::WaitExposed(form_));
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_, screen::kHangMs));
    Options.SoundsEnabled = false;
  }
  void TearDown() override {
    if (session_) session_->Finish();
  }

  // The user drags the bar by its grip to target (screen coordinates): the
  // button goes down and up through the window system, and the mouse moves
  // in steps, each given to the window that is under the mouse then (the
  // bar becomes a window of its own while it is dragged).
  void DragBar(QToolBar* bar, QPoint target) {
    const QPoint start = bar->mapToGlobal(GripCentre(bar));
    QWindow* window = form_->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, form_->mapFromGlobal(start));
    constexpr int Steps = 16;
    for (int step = 1; step <= Steps; ++step) {
      const QPoint at = start + (target - start) * step / Steps;
      QTest::mouseMove(window, form_->mapFromGlobal(at));
      QApplication::processEvents();
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, form_->mapFromGlobal(target));
  }

  TemporaryHome home_;
  FakeDialogService dialogs_;
  std::optional<ProgramSession> session_;
  TFormTrailvex* form_ = nullptr;
};

}  // namespace

TEST_F(BarsOnScreenTest, TheSecondBarDraggedToTheBottomHasTheChartTabsBelowIt) {
  QToolBar* bar = form_->SpeedBar1;
  ASSERT_EQ(form_->toolBarArea(bar), Qt::TopToolBarArea);
  DragBar(bar, form_->mapToGlobal(QPoint(form_->width() / 2, form_->statusBar()->y() - 2)));
  ASSERT_TRUE(screen::PumpUntil([&] { return form_->toolBarArea(bar) == Qt::BottomToolBarArea && !bar->isWindow(); }))
      << "the bar stayed at " << int(form_->toolBarArea(bar));
  ASSERT_TRUE(screen::PumpUntil(
      [&] { return form_->TabSet1->isVisible() && ScreenRect(form_->TabSet1).top() >= ScreenRect(bar).bottom(); }));
  EXPECT_EQ(bar->height(), DockedBarThickness);
  EXPECT_LE(ScreenRect(form_->ProfilScroll).bottom(), ScreenRect(bar).top());
  EXPECT_LE(ScreenRect(form_->TabSet1).bottom(), ScreenRect(form_->statusBar()).top());
  // The screen shows the tab captions there: the strip is not one colour.
  ASSERT_TRUE(screen::WaitForRepaint(form_));
  const QImage tabs = screen::ShownPixels(form_->TabSet1);
  QSet<QRgb> colours;
  for (int y = 0; y < tabs.height(); ++y)
    for (int x = 0; x < tabs.width(); ++x) colours.insert(tabs.pixel(x, y));
  EXPECT_GT(colours.size(), 3);
}

TEST_F(BarsOnScreenTest, AButtonsHintStandsJustBelowTheArrow) {
  QToolButton* button = nullptr;
  for (QAction* action : form_->ToolPanel->actions()) {
    auto* candidate = qobject_cast<QToolButton*>(form_->ToolPanel->widgetForAction(action));
    if (candidate && candidate->isVisible() && !candidate->toolTip().isEmpty()) {
      button = candidate;
      break;
    }
  }
  ASSERT_NE(button, nullptr);
  const QPoint mouse = button->mapToGlobal(QPoint(5, 6));
  QTest::mouseMove(form_->windowHandle(), form_->mapFromGlobal(mouse));
  ASSERT_TRUE(screen::PumpUntil([&] { return QToolTip::isVisible() && QToolTip::text() == button->toolTip(); }));
  QWidget* tip = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible()) tip = top;
  ASSERT_NE(tip, nullptr);
  // Where the X server has the hint's window.
  ASSERT_TRUE(screen::PumpUntil([&] { return tip->windowHandle() && tip->windowHandle()->isExposed(); }));
  EXPECT_EQ(tip->windowHandle()->framePosition(), mouse + QPoint(0, StandardCursorHeight));
  QToolTip::hideText();
}
