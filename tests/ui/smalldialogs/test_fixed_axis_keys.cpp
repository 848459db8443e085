// "Kilometerachse fixieren" typed into as a user types: the keys go to the
// window's focus widget, as Qt delivers them.

#include "ui/smalldialogs/form_fixed_axis.h"

#include "model/number_utils.h"
#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "support/typed_keys.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

struct TypedCase {
  const char* name;
  std::function<void(QWidget*)> keys;
  const char* shown;  // the box's text before Enter
  int km;             // the length OK takes
};

TEST(FixedAxisKeys, TheBoxTakesWhatIsTypedAndEnterRunsOk) {
  OptionsGuard settings;
  const TypedCase cases[] = {
      {"a single digit is not completed to an item", [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("5")); }, "5",
       5},
      {"digits and comma", [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("12,6")); }, "12,6", 13},
      {"letters and the point are swallowed", [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("1x5.a,")); }, "15,",
       15},
      {"backspace",
       [](QWidget* w) {
         QTest::keyClicks(w, QStringLiteral("1234"));
         QTest::keyClick(w, Qt::Key_Backspace);
       },
       "123", 123},
  };
  for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
    for (const TypedCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (enter == Qt::Key_Return ? " / Return" : " / Enter"));
      TFormFixedAxis dialog;
      QString shown;
      bool typed = false;
      TFormFixedAxis::SetShowHook([&](TFormFixedAxis& window) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus == window.ComboBox1 || focus == window.ComboBox1->lineEdit());
        c.keys(focus);
        shown = window.ComboBox1->currentText();
        typed = true;
        QTest::keyClick(QApplication::focusWidget(), enter);
      });
      const int result = dialog.ShowModal();
      TFormFixedAxis::SetShowHook({});
      ASSERT_TRUE(typed);
      EXPECT_EQ(shown, QString::fromLatin1(c.shown));
      EXPECT_EQ(result, TFormFixedAxis::ResultOk);
      EXPECT_EQ(dialog.AxisKm, c.km);
    }
  }
}

// Lengths beyond the longest axis: OK warns, keeps the window open and the
// proposed length; the length typed over the refused one is taken.
struct RefusedCase {
  const char* name;
  int proposed;  // AxisKm handed in, as from the stored "FKM"
  std::function<void(TFormFixedAxis&)> keys;
};

// The keys of a text to the focus widget, one by one.
void Type(const QString& text) {
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), KeyOfCharacter(c), QString(c), Qt::NoModifier);
}

// A click into the box where the user points, then the keys of the text.
void TypeAt(TFormFixedAxis& window, QPoint at, const QString& text) {
  QTest::mouseClick(window.ComboBox1->lineEdit(), Qt::LeftButton, Qt::NoModifier, at);
  Type(text);
}

TEST(FixedAxisKeys, ALengthBeyondTheLongestAxisIsRefusedWithAMessage) {
  OptionsGuard settings;
  const RefusedCase cases[] = {
      // What a random walk typed before the axis drawing hung: the digits of
      // all the texts, clicked in at different places, make some 10^16 km.
      {"the typing of the random walk", 0,
       [](TFormFixedAxis& w) {
         Type(QStringLiteral("ß"));
         Type(QStringLiteral("9ä"));
         Type(QStringLiteral("0551"));
         TypeAt(w, QPoint(6, 12), QStringLiteral("ü60 2c"));
         TypeAt(w, QPoint(30, 12), QStringLiteral("19-99c "));
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
         TypeAt(w, QPoint(60, 12), QStringLiteral("61-ü9ü51"));
         QTest::mouseClick(w.chkEndH, Qt::LeftButton);
         TypeAt(w, QPoint(20, 12), QStringLiteral(".c 217c-"));
       }},
      {"one kilometre beyond after rounding", 40,
       [](TFormFixedAxis& w) { TypeAt(w, QPoint(4, 12), QStringLiteral("10000,5")); }},
      {"a stored length beyond, proposed", 2147483647, [](TFormFixedAxis&) {}},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDialogService dialogs;
    TFormFixedAxis dialog;
    dialog.AxisKm = c.proposed;
    bool typed = false;
    TFormFixedAxis::SetShowHook([&](TFormFixedAxis& window) {
      window.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
      c.keys(window);
      QTest::mouseClick(window.OkButton, Qt::LeftButton);
      ASSERT_EQ(dialogs.messages.size(), 1);
      EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Warning);
      EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("höchstens 10000 km")));
      EXPECT_TRUE(window.isVisible());
      EXPECT_EQ(window.AxisKm, c.proposed);
      // The refused text is selected: typing replaces it.
      QWidget* focus = QApplication::focusWidget();
      EXPECT_TRUE(focus == window.ComboBox1 || focus == window.ComboBox1->lineEdit());
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("75"));
      EXPECT_EQ(window.ComboBox1->currentText(), QStringLiteral("75"));
      QTest::mouseClick(window.OkButton, Qt::LeftButton);
      typed = true;
    });
    const int result = dialog.ShowModal();
    TFormFixedAxis::SetShowHook({});
    ASSERT_TRUE(typed);
    EXPECT_EQ(result, TFormFixedAxis::ResultOk);
    EXPECT_EQ(dialog.AxisKm, 75);
    EXPECT_EQ(dialogs.messages.size(), 1);
  }
}

TEST(FixedAxisKeys, TheLongestAxisItselfIsTaken) {
  OptionsGuard settings;
  FakeDialogService dialogs;
  for (const char* text : {"10000", "10000,4"}) {
    SCOPED_TRACE(text);
    TFormFixedAxis dialog;
    TFormFixedAxis::SetShowHook([&](TFormFixedAxis& window) {
      window.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
      QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
      QTest::mouseClick(window.OkButton, Qt::LeftButton);
    });
    const int result = dialog.ShowModal();
    TFormFixedAxis::SetShowHook({});
    EXPECT_EQ(result, TFormFixedAxis::ResultOk);
    EXPECT_EQ(dialog.AxisKm, TFormFixedAxis::MaxAxisKm);
  }
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

}  // namespace
