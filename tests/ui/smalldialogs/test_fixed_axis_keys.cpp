// "Kilometerachse fixieren" typed into as a user types: the keys go to the
// window's focus widget, as Qt delivers them.

#include "ui/smalldialogs/form_fixed_axis.h"

#include "model/number_utils.h"
#include "model/options.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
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

}  // namespace
