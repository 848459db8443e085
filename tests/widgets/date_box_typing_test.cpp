// The program's date box typed as a user types into the Windows date
// picker: a click selects the section under the mouse, Right and Left step
// by section, a Right or separator right after the box moved on by itself is
// not counted twice.

#include "support/date_typing.h"
#include "widgets/date_time_edit.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class DateBoxTyping : public ::testing::Test {
 protected:
  void SetUp() override {
    box.resize(220, 30);
    box.show();
  }
  void Start() {
    box.setDate(QDate(2009, 5, 21));
    ClickIntoTheDay(&box);
  }
  TDateTimeEdit box;
};

TEST_F(DateBoxTyping, KeysSectionBySection) {
  const struct {
    const char* name;
    void (*type)(QDateTimeEdit*);
    QDate date;
  } cases[] = {
      {"05 Right 11 Right 2002", kTypedNovemberFifth2002[0].Type, QDate(2002, 11, 5)},
      {"05.11.2002", kTypedNovemberFifth2002[1].Type, QDate(2002, 11, 5)},
      // A single digit that cannot grow moves on by itself; the dot after
      // it is not counted twice.
      {"5.1.2002", [](QDateTimeEdit* b) { QTest::keyClicks(b, QStringLiteral("5.1.2002")); }, QDate(2002, 1, 5)},
      // One that could grow waits for the dot.
      {"1.12.2002", [](QDateTimeEdit* b) { QTest::keyClicks(b, QStringLiteral("1.12.2002")); }, QDate(2002, 12, 1)},
      {"Right Right Left 03",
       [](QDateTimeEdit* b) {
         QTest::keyClick(b, Qt::Key_Right);
         QTest::keyClick(b, Qt::Key_Right);
         QTest::keyClick(b, Qt::Key_Left);
         QTest::keyClicks(b, QStringLiteral("03"));
       },
       QDate(2009, 3, 21)},
      // Right on the last section stays there.
      {"Right Right Right 2010",
       [](QDateTimeEdit* b) {
         for (int i = 0; i < 3; ++i) QTest::keyClick(b, Qt::Key_Right);
         QTest::keyClicks(b, QStringLiteral("2010"));
       },
       QDate(2010, 5, 21)},
      // The up and down keys keep their step.
      {"Up", [](QDateTimeEdit* b) { QTest::keyClick(b, Qt::Key_Up); }, QDate(2009, 5, 22)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    c.type(&box);
    EXPECT_EQ(box.date(), c.date);
    EXPECT_EQ(DateTextBox(&box)->text(), c.date.toString(QStringLiteral("dd.MM.yyyy")));
  }
}

// A click anywhere in a section takes that section whole.
TEST_F(DateBoxTyping, AClickSelectsTheSectionUnderTheMouse) {
  box.setDate(QDate(2009, 5, 21));
  QLineEdit* edit = DateTextBox(&box);
  const int y = edit->height() / 2;
  int x = 0;
  while (x < edit->width() && edit->cursorPositionAt(QPoint(x, y)) < 4) ++x;  // inside the month
  QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  EXPECT_EQ(edit->selectedText(), QStringLiteral("05"));
  QTest::keyClicks(&box, QStringLiteral("11"));
  EXPECT_EQ(box.date(), QDate(2009, 11, 21));
}

// After a click the next Right steps, whatever was typed before it.
TEST_F(DateBoxTyping, AClickStartsAfresh) {
  Start();
  QTest::keyClicks(&box, QStringLiteral("05"));  // moved on to the month by itself
  ClickIntoTheDay(&box);
  QTest::keyClick(&box, Qt::Key_Right);
  QTest::keyClicks(&box, QStringLiteral("11"));
  EXPECT_EQ(box.date(), QDate(2009, 11, 5));
}

}  // namespace
