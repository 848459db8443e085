/*
 * Checks how three texts become seconds, and how the time offset window fills its fields and
 * answers. A show hook set before ShowModal acts on the shown window and ends it by button or key,
 * so no user is needed. The result and the offset are read after the modal call has returned.
 */
#include "ui/pictures/time_offset_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
struct HookGuard {
  explicit HookGuard(std::function<void(TFormZeitV&)> hook) { TFormZeitV::SetShowHook(std::move(hook)); }
  // The hook belongs to the class, not to a window, so it is emptied here before a later test
  // shows one.
  ~HookGuard() { TFormZeitV::SetShowHook({}); }
};
}  // namespace

TEST(TimeOffset, SecondsFromTheThreeTexts) {
  const struct {
    const char *h, *m, *s;
    // 1 * 3600 + 2 * 60 + 3 gives 3723. The comma is a decimal sign, so "0,5" hours give 1800.
    // Hours that are empty or no number make the whole result 0, even with valid minutes and
    // seconds.
    int seconds;
  } cases[] = {{"01", "02", "03", 3723}, {"00", "00", "00", 0}, {"60", "59", "59", 219599},
               {"0,5", "0", "0", 1800},  {"x", "1", "1", 0},    {"", "1", "1", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(TimeOffsetSeconds(QString::fromLatin1(c.h), QString::fromLatin1(c.m), QString::fromLatin1(c.s)),
              c.seconds)
        << c.h << ":" << c.m << ":" << c.s;
}

TEST(TimeOffset, WindowShowsTwoDigitsThePeriodAndAnswersOkOrEscape) {
  TFormZeitV window;
  window.PeriodStart = QStringLiteral("16.05.2004, 10:00:00");
  window.PeriodEnd = QStringLiteral("12:30:00");
  HookGuard guard([](TFormZeitV& shown) {
    EXPECT_EQ(shown.edH->text(), QStringLiteral("00"));
    EXPECT_EQ(shown.lblStartTime->text(), QStringLiteral("Zeitperiode: 16.05.2004, 10:00:00 - 12:30:00"));
    EXPECT_EQ(shown.edH->maximum(), 60);
    EXPECT_EQ(shown.edM->maximum(), 59);
    shown.edH->setValue(1);
    shown.edM->setValue(2);
    shown.edS->setValue(3);
    EXPECT_EQ(shown.edS->text(), QStringLiteral("03"));
    shown.BitBtn1->click();
  });
  EXPECT_EQ(window.ShowModal(), TFormZeitV::ResultOk);
  EXPECT_EQ(window.OffsetSeconds(), 3723);

  TFormZeitV second;
  // Replaces the hook of the guard above, which is still alive. Both destructors set an empty
  // hook, so their order does not matter.
  HookGuard escape([](TFormZeitV& shown) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&shown, &key);
  });
  EXPECT_EQ(second.ShowModal(), TFormZeitV::ResultEscape);
}
