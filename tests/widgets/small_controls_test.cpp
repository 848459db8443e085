// The small controls: the shaking button, the flat buttons' highlight, the
// remaining-time bar, the date-time field's formats, the label that knows
// the mouse, the eyes and the pop-up menu at the cursor.

#include "model/options.h"
#include "model/remaining_time.h"
#include "model/time_utils.h"
#include "support/fake_main_window.h"
#include "support/mouse_events.h"
#include "support/options_guard.h"
#include "widgets/date_time_edit.h"
#include "widgets/eyes.h"
#include "widgets/mouse_leave_label.h"
#include "widgets/popup_at_cursor.h"
#include "widgets/remaining_time_bar.h"
#include "widgets/shake_button.h"
#include "widgets/speed_button.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMenu>

#include <gtest/gtest.h>
#include <cmath>

namespace {

void Enter(QWidget* widget) {
  QEnterEvent event(QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)), widget->mapToGlobal(QPointF(1, 1)));
  QApplication::sendEvent(widget, &event);
}

void Leave(QWidget* widget) {
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(widget, &event);
}

}  // namespace

TEST(ShakeButton, ShakesToALoopAndStandsStillWhenClicked) {
  OptionsGuard options;
  Options.SoundsEnabled = false;
  FakeMainWindow mainWindow;
  QWidget window;
  auto* button = new TShakeBtn(&window);
  button->setGeometry(40, 30, 80, 25);
  window.show();

  Enter(button);
  EXPECT_TRUE(button->Shaking());
  EXPECT_EQ(mainWindow.loopingWaves, QList<int>{31});  // whatever the sounds setting
  button->Shake();
  EXPECT_EQ(button->pos(), QPoint(38, 29));
  button->Shake();
  EXPECT_EQ(button->pos(), QPoint(40, 30));
  button->Shake();

  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] {
    ++clicks;
    EXPECT_TRUE(mainWindow.waves.isEmpty());  // the click's own work comes first
  });
  const QPoint inside(10, 10);
  Press(button, Qt::LeftButton, Qt::NoModifier, inside);
  Release(button, Qt::LeftButton, Qt::NoModifier, inside);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->Shaking());
  EXPECT_EQ(button->pos(), QPoint(40, 30));
  EXPECT_GE(mainWindow.soundStops, 1);
  EXPECT_EQ(mainWindow.waves, QList<int>{30});

  // Leaving stops the shaking and the sound as well.
  Enter(button);
  button->Shake();
  const int stops = mainWindow.soundStops;
  Leave(button);
  EXPECT_FALSE(button->Shaking());
  EXPECT_EQ(button->pos(), QPoint(40, 30));
  EXPECT_EQ(mainWindow.soundStops, stops + 1);
}

TEST(SpeedButton, OnlyTheButtonEnteredLastIsHighlighted) {
  QWidget window;
  auto* first = new TMySpeedButton(&window);
  auto* second = new TMySpeedButton(&window);
  second->move(40, 0);
  window.show();
  EXPECT_TRUE(first->FlatButton());
  EXPECT_TRUE(first->autoRaise());

  Enter(first);
  EXPECT_TRUE(first->Highlighted());
  // A quick move: the second button is entered before the first hears of the leave.
  Enter(second);
  EXPECT_FALSE(first->Highlighted());
  EXPECT_TRUE(second->Highlighted());
  Leave(first);
  EXPECT_TRUE(second->Highlighted());
  Leave(second);
  EXPECT_FALSE(second->Highlighted());
  EXPECT_EQ(TMySpeedButton::Tracked(), nullptr);
}

TEST(RemainingTimeBar, EstimatesFromTheClock) {
  const QDateTime start(QDate(2024, 5, 1), QTime(10, 0, 0));
  SetNowForTests(start);
  TRemainingTimeBar bar;
  bar.setRange(0, 100);
  bar.setValue(0);
  EXPECT_EQ(bar.RemainingSeconds(), -1);  // before Start
  bar.Start();
  bar.setValue(50);
  EXPECT_EQ(bar.RemainingSeconds(), -1);  // no time has passed
  SetNowForTests(start.addSecs(30));
  EXPECT_EQ(bar.RemainingSeconds(), 30);
  bar.setValue(0);
  EXPECT_EQ(bar.RemainingSeconds(), -1);  // not past the minimum

  // A job over midnight goes on counting forwards.
  const QDateTime late(QDate(2024, 5, 1), QTime(23, 59, 50));
  SetNowForTests(late);
  bar.Start();
  bar.setValue(50);
  SetNowForTests(late.addSecs(30));
  EXPECT_EQ(bar.RemainingSeconds(), 30);
  bar.setValue(25);
  EXPECT_EQ(bar.RemainingSeconds(), 90);
  SetNowForTests(QDateTime());

  // The estimate counts 86400.55296353897 seconds a day.
  EXPECT_EQ(RemainingSeconds(30.0 / 86400, 50, 0, 100), 30);
  EXPECT_EQ(RemainingSeconds(1.0, 1, 0, 2), 86401);
  EXPECT_EQ(RemainingSeconds(1.0, 4, 0, 5), 21600);
  EXPECT_EQ(RemainingSeconds(-1.0, 50, 0, 100), -1);
}

TEST(DateTimeEdit, TimeFormatWritesTheDisplayFormat) {
  TDateTimeEdit edit;
  EXPECT_EQ(edit.TimeFormat(), tfSeconds | tfAMPM | tfTwoDigitHour);
  EXPECT_EQ(edit.displayFormat(), QStringLiteral("dd.MM.yyyy"));
  // The same set changes nothing.
  edit.SetTimeFormat(tfSeconds | tfAMPM | tfTwoDigitHour);
  EXPECT_EQ(edit.displayFormat(), QStringLiteral("dd.MM.yyyy"));
  const struct {
    TimeFormatSet Set;
    const char* Pattern;
  } cases[] = {{tfTwoDigitHour, "HH:mm"},
               {TimeFormatSet(), "H:mm"},
               {tfTwoDigitHour | tfSeconds, "HH:mm:ss"},
               {tfAMPM, "h:mm AP"},
               {tfAMPM | tfTwoDigitHour | tfSeconds, "hh:mm:ss AP"}};
  for (const auto& c : cases) {
    EXPECT_EQ(TimeFormatPattern(c.Set), QString::fromLatin1(c.Pattern));
    edit.SetTimeFormat(c.Set);
    EXPECT_EQ(edit.TimeFormat(), c.Set);
    EXPECT_EQ(edit.displayFormat(), QString::fromLatin1(c.Pattern));
  }
}

TEST(MouseLeaveLabel, ReportsComingAndGoing) {
  TMouseLeaveLabel label;
  QStringList calls;
  label.OnMouseEnter = [&] { calls << QStringLiteral("enter"); };
  label.OnMouseExit = [&] { calls << QStringLiteral("exit"); };
  Enter(&label);
  EXPECT_TRUE(label.MouseState());
  Leave(&label);
  EXPECT_FALSE(label.MouseState());
  EXPECT_EQ(calls, (QStringList{"enter", "exit"}));
}

TEST(Eyes, PupilsFollowThePointer) {
  QWidget window;
  auto* eyes = new TEyes(&window);
  eyes->setGeometry(10, 20, 100, 50);
  window.show();
  EXPECT_EQ(eyes->PupilRadius(), 7);
  EXPECT_EQ(eyes->PupilMargin(), 8);
  EXPECT_TRUE(eyes->Active());

  // Far to the right at mid height: both pupils at the right edge of their eye.
  const QPoint origin = eyes->mapToGlobal(QPoint(0, 0));
  eyes->UpdatePupils(origin + QPoint(5000, 25));
  // rx = 49 / 2 - 8 = 16,5 around the centres 25 and 76.
  EXPECT_EQ(eyes->LastPupil(0), origin + QPoint(41, 25));
  EXPECT_EQ(eyes->LastPupil(1), origin + QPoint(92, 25));
  const QImage& picture = eyes->Picture();
  EXPECT_EQ(picture.pixelColor(41 + 6, 25), eyes->PupilColor());
  EXPECT_EQ(picture.pixelColor(41 - 7, 25), eyes->PupilColor());
  EXPECT_EQ(picture.pixelColor(30, 25), eyes->EyeColor());
  EXPECT_EQ(picture.pixelColor(92 + 6, 25), eyes->PupilColor());

  // Near the eye's centre the pupil sits under the pointer; the old ones are gone.
  eyes->UpdatePupils(origin + QPoint(27, 24));
  EXPECT_EQ(eyes->LastPupil(0), origin + QPoint(27, 24));
  EXPECT_EQ(eyes->Picture().pixelColor(41 + 6, 25), eyes->EyeColor());
  // Up and to the left: on the ellipse in that direction.
  const QPoint far = origin + QPoint(25 - 300, 25 - 300);
  EXPECT_EQ(eyes->PupilPosition(0, far), origin + QPoint(int(25 - 16.5 * 17 / std::sqrt(16.5 * 16.5 + 17 * 17)),
                                                         int(25 - 16.5 * 17 / std::sqrt(16.5 * 16.5 + 17 * 17))));

  // A height above the width is cut to it.
  eyes->resize(30, 80);
  EXPECT_EQ(eyes->size(), QSize(30, 30));
  eyes->resize(8, 8);
  EXPECT_EQ(eyes->PupilRadius(), 1);
}

TEST(PopupAtCursor, ShowsTheMenuAtThePointer) {
  QWidget form;
  QMenu menu;
  menu.addAction(QStringLiteral("Eintrag"));
  EXPECT_FALSE(ShowPopupAtCursor(nullptr, &menu));
  EXPECT_FALSE(ShowPopupAtCursor(&form, nullptr));
  QCursor::setPos(300, 200);
  ASSERT_TRUE(ShowPopupAtCursor(&form, &menu));
  EXPECT_TRUE(menu.isVisible());
  EXPECT_EQ(menu.pos(), QCursor::pos());
  menu.hide();
}
