// The BMI calculator: the index with two decimals, its class by the whole
// part (a negative index is the last class), picture, sound and balloon.

#include "analysis/calculators/bmi.h"
#include "analysis/calculators/bmi_window.h"
#include "analysis/calculators/typed_number_box.h"
#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

// Most cases sit in pairs around a class limit, such as 17.99 and 18.0. The class must come from
// the cut-off whole part: rounding would turn 17.99 into 18 and give picture 1 instead of 2.
TEST(Bmi, ClassesByTheWholePart) {
  struct Case {
    double bmi;
    int picture, sound;
    // UTF-8 text. The "@" marks a line break: ClassifyBmi returns it unchanged, and the window
    // shows a newline in its place.
    const char* balloon;
  };
  const Case cases[] = {
      {17.99, 2, 3, "Krasses Untergewicht!@Sie sollten einen Arzt konsultieren"},
      {18.0, 1, 7, "Etwas zu leicht"},
      {19.99, 1, 7, "Etwas zu leicht"},
      {20.0, 0, 1, "Idealer BMI"},
      {25.99, 0, 1, "Idealer BMI"},
      {26.0, 1, 15, "Etwas zu schwer"},
      {30.99, 1, 15, "Etwas zu schwer"},
      {31.0, 2, 3, "Eine Diät könnte nicht schaden"},
      {-4.0, 2, 3, "Eine Diät könnte nicht schaden"},  // unsigned: the last class
  };
  for (const Case& c : cases) {
    const BmiClass judged = ClassifyBmi(c.bmi);
    EXPECT_EQ(judged.Picture, c.picture) << c.bmi;
    EXPECT_EQ(judged.Sound, c.sound) << c.bmi;
    EXPECT_EQ(judged.Balloon, QString::fromUtf8(c.balloon)) << c.bmi;
  }
  double bmi = 0;
  // Weight in kg, height in cm. A height of 0 would divide by zero, so the function answers false;
  // 70 kg at 175 cm is 70 / 1.75² = 22.857.
  EXPECT_FALSE(ComputeBmi(70, 0, bmi));
  ASSERT_TRUE(ComputeBmi(70, 175, bmi));
  EXPECT_NEAR(bmi, 22.857, 1e-3);
}

// The windows are locals of the test bodies, so they are gone before the fakes and the options
// guard are destroyed.
class BmiWindowTest : public ::testing::Test {
 protected:
  OptionsGuard settings_;
  FakeMainWindow main_;
  FakeDialogService dialogs_;
};

TEST_F(BmiWindowTest, SeventyKilosAtOneSeventyFiveAreIdeal) {
  // Set before the window is built and shown, because the weight field is expected to open with
  // this value.
  Options.PersonWeight = 70;
  TFormBMI window;
  window.FormShow();
  EXPECT_EQ(window.Edit1->text(), QStringLiteral("70,0"));
  EXPECT_EQ(window.Edit2->value(), 175);
  // 70 / 1.75² = 22.857 is shown as 22,86; its whole part 22 lies in the ideal class from 20 to
  // 25, hence picture 0 and sound 1.
  window.Button3->click();
  EXPECT_EQ(window.Edit3->text(), QStringLiteral("22,86"));
  EXPECT_EQ(window.PictureIndex, 0);
  EXPECT_EQ(main_.waves, QList<int>{1});
  EXPECT_EQ(window.Balloon->text(), QStringLiteral("Idealer BMI"));
  EXPECT_TRUE(window.Balloon->isVisible());
  // The picture box shows the green face.
  const QImage box = window.Image1->pixmap().toImage();
  EXPECT_EQ(box.pixelColor(24, 8), QColor(40, 170, 60));

  window.Button2->click();
  EXPECT_FALSE(window.Balloon->isVisible());
  EXPECT_EQ(main_.helpContexts, QList<int>{403});
}

TEST_F(BmiWindowTest, FarOffShowsTheRedFaceAndTwoLines) {
  TFormBMI window;
  window.FormShow();
  window.Edit1->setValue(50);
  // 50 / 1.8² = 15.43, below the limit of 18.
  window.Edit2->setValue(180);  // 15,43
  window.Button3Click();
  EXPECT_EQ(window.Edit3->text(), QStringLiteral("15,43"));
  EXPECT_EQ(window.PictureIndex, 2);
  EXPECT_EQ(main_.waves, QList<int>{3});
  EXPECT_EQ(window.Balloon->text(), QStringLiteral("Krasses Untergewicht!\nSie sollten einen Arzt konsultieren"));
  window.reject();
  EXPECT_FALSE(window.Balloon->isVisible());
  EXPECT_EQ(window.result(), TFormBMI::ResultCancel);
}

TEST_F(BmiWindowTest, HeightZeroChangesNothingAndANonNumberIsReported) {
  TFormBMI window;
  window.FormShow();
  // A height of 0 passes silently: no result, picture, sound or message. PictureIndex stays at -1,
  // its value before a first successful computation.
  window.Edit2->setValue(0);
  window.Button3Click();
  EXPECT_TRUE(window.Edit3->text().isEmpty());
  EXPECT_EQ(window.PictureIndex, -1);
  EXPECT_TRUE(main_.waves.isEmpty());
  EXPECT_TRUE(dialogs_.messages.isEmpty());

  window.Edit2->setValue(175);
  // Written into the inner line edit, since setValue takes numbers only.
  window.Edit1->findChild<QLineEdit*>()->setText(QStringLiteral("siebzig"));
  window.Button3Click();
  // Fatal on failure, because the next check indexes the first message.
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text,
            QString::fromUtf8("\rBMI konnte nicht berechnet werden. \r\rÜberprüfen Sie ihre Angaben!"));
  EXPECT_TRUE(window.Edit3->text().isEmpty());
}

// The weight is typed as a user types it, Shift pressed and released (the
// step factor), Tab to the height and a click on "&Berechnen": the field
// still shows what was typed and the computation read exactly that.
TEST_F(BmiWindowTest, TheWeightKeepsWhatIsTypedUntilTheComputationReadsIt) {
  struct Case {
    const char* typed;
    // At 100 cm the divisor is 1.00² = 1, so the index equals the weight. A weight rounded to one
    // decimal on the way would show: 25,99 would come back as 26,00.
    const char* bmi;  // with a height of 100 cm; nullptr: the failure message
  };
  const Case cases[] = {{"25,99", "25,99"}, {"-5", "-5,00"}, {"abc", nullptr}, {"70,25", "70,25"}};
  for (const Case& c : cases) {
    // The fake outlives the loop passes; without this the message from "abc" would still be there
    // when "70,25" expects none.
    dialogs_.messages.clear();
    TFormBMI window;
    window.FormShow();
    window.Edit2->setValue(100);
    window.show();
    // Keyboard focus needs an active window, and the focus check after Tab relies on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Edit1->setFocus();
    // Selects the old weight so that typing replaces it.
    QTest::keyClick(window.Edit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(window.Edit1, QString::fromLatin1(c.typed));
    QTest::keyPress(window.Edit1, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyRelease(window.Edit1, Qt::Key_Shift);
    EXPECT_EQ(window.Edit1->text(), QString::fromLatin1(c.typed));
    // Losing the focus is when a Qt spin box normally rewrites its text; here the typed text must
    // survive it.
    QTest::keyClick(window.Edit1, Qt::Key_Tab);
    EXPECT_FALSE(window.Edit1->hasFocus());
    EXPECT_EQ(window.Edit1->text(), QString::fromLatin1(c.typed));
    QTest::mouseClick(window.Button3, Qt::LeftButton);
    EXPECT_EQ(window.Edit1->text(), QString::fromLatin1(c.typed));
    if (c.bmi) {
      EXPECT_EQ(window.Edit3->text(), QString::fromLatin1(c.bmi)) << c.typed;
      EXPECT_TRUE(dialogs_.messages.isEmpty()) << c.typed;
    } else {
      EXPECT_TRUE(window.Edit3->text().isEmpty());
      EXPECT_EQ(dialogs_.messages.size(), 1) << c.typed;
    }
    window.reject();
  }
}

}  // namespace
