#pragma once
// Types a date into a date box as a user does: a click into the day, which
// puts the cursor between its two digits, then the keys, section by section
// with Right or with the dots between.

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPoint>
#include <QTest>

// The text box inside the date box (its own accessor is protected).
inline QLineEdit* DateTextBox(QDateTimeEdit* box) { return box->findChild<QLineEdit*>(); }

inline void ClickIntoTheDay(QDateTimeEdit* box) {
  QLineEdit* edit = DateTextBox(box);
  const int y = edit->height() / 2;
  int x = 0;
  while (x < edit->width() && edit->cursorPositionAt(QPoint(x, y)) < 1) ++x;
  QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
}

struct DateTyping {
  const char* Name;
  void (*Type)(QDateTimeEdit* box);
};

// Both ways type 5 November 2002.
inline const DateTyping kTypedNovemberFifth2002[] = {
    {"05 Right 11 Right 2002",
     [](QDateTimeEdit* box) {
       QTest::keyClicks(box, QStringLiteral("05"));
       QTest::keyClick(box, Qt::Key_Right);
       QTest::keyClicks(box, QStringLiteral("11"));
       QTest::keyClick(box, Qt::Key_Right);
       QTest::keyClicks(box, QStringLiteral("2002"));
     }},
    {"05.11.2002", [](QDateTimeEdit* box) { QTest::keyClicks(box, QStringLiteral("05.11.2002")); }},
};
