// A date typed into the date box's calendar and not yet taken is dropped
// when the box's window closes: the calendar's label goes with its parser,
// and the box keeps its date.

#include "widgets/calendar_typing.h"
#include "widgets/date_time_edit.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialog>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(CalendarTyping, ADateTypedIntoTheCalendarIsDroppedWhenTheBoxsWindowCloses) {
  for (const bool programBox : {true, false}) {
    SCOPED_TRACE(programBox ? "the program's date box" : "a plain date box");
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    QDateTimeEdit* box = nullptr;
    if (programBox) {
      box = new TDateTimeEdit(&window);
    } else {
      box = new QDateEdit(&window);
      box->setCalendarPopup(true);
      DropUntakenCalendarTypingOnHide(box);
    }
    layout->addWidget(box);
    box->setDate(QDate(2009, 5, 21));
    window.show();
    QCalendarWidget* calendar = box->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    auto* days = calendar->findChild<QAbstractItemView*>();
    ASSERT_NE(days, nullptr);
    EXPECT_FALSE(CalendarHoldsTypedDate(calendar));
    QTest::keyClick(days, Qt::Key_1);
    QTest::keyClick(days, Qt::Key_2);
    ASSERT_TRUE(CalendarHoldsTypedDate(calendar));

    window.hide();
    EXPECT_FALSE(CalendarHoldsTypedDate(calendar));
    EXPECT_EQ(box->date(), QDate(2009, 5, 21));
  }
}

TEST(CalendarTyping, AWindowClosedWithoutTypingLeavesTheCalendarAlone) {
  QDialog window;
  auto* box = new TDateTimeEdit(&window);
  box->setDate(QDate(2009, 5, 21));
  window.show();
  // No calendar was asked for: closing makes none.
  window.hide();
  EXPECT_EQ(box->findChild<QCalendarWidget*>(), nullptr);
  window.show();
  QCalendarWidget* calendar = box->calendarWidget();
  calendar->setSelectedDate(QDate(2009, 5, 3));
  window.hide();
  EXPECT_EQ(calendar->selectedDate(), QDate(2009, 5, 3));
}

}  // namespace
