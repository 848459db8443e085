// The snapshot size dialog and the mouse-gesture dialog.

#include "model/options.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "ui/settings/gesture_dialog.h"
#include "ui/settings/size_dialog.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {

// ShowModal runs the hook on the shown window, so each test sets its hook first, and the hook has
// to end the dialog itself.
class SizeDialogTest : public ::testing::Test {
 protected:
  // The hook belongs to the class, not to one window, so it would outlive the test and run on the
  // next test's dialog unless emptied here.
  void TearDown() override { TFormSize::SetShowHook({}); }
  FakeMainWindow main_;
};

TEST_F(SizeDialogTest, APresetThenAClickGivesItsSize) {
  TFormSize window;
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Snapshotgröße zuweisen"));
  // 320 x 240 is none of the presets, so the 350 x 250 found after ShowModal can only come from
  // the triggered item.
  window.resize(320, 240);
  TFormSize::SetShowHook([](TFormSize& shown) {
    QAction* preset = nullptr;
    for (QAction* item : shown.PopupMenu1->actions())
      if (item->text() == QStringLiteral("350 x 250")) preset = item;
    ASSERT_NE(preset, nullptr);
    preset->trigger();
    EXPECT_EQ(shown.Label1->text(), QStringLiteral("350 x 250"));
    shown.Image1Click();
  });
  EXPECT_EQ(window.ShowModal(), TFormSize::ResultOk);
  EXPECT_EQ(window.size(), QSize(350, 250));
}

TEST_F(SizeDialogTest, EscapeClosesWithNothing) {
  TFormSize window;
  window.resize(300, 200);
  TFormSize::SetShowHook([](TFormSize& shown) {
    // A preset is picked before Escape, so the cancel result has to hold even after a choice was
    // made.
    shown.N300x2001Click(3);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&shown, &escape);
  });
  EXPECT_EQ(window.ShowModal(), TFormSize::ResultCancel);
}

TEST_F(SizeDialogTest, EveryResizeShowsTheSize) {
  TFormSize window;
  // Qt puts off the resize event of a hidden widget until it is shown; on a visible one resize()
  // delivers it at once, so the label can be checked right after each call.
  window.show();
  for (const QSize size : {QSize(410, 220), QSize(411, 230), QSize(200, 300)}) {
    window.resize(size);
    EXPECT_EQ(window.Label1->text(), QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()));
  }
  window.hide();
  const QList<QAction*> items = window.PopupMenu1->actions();
  QStringList captions;
  // A separator has no text of its own, so it is written as "-" to pin its place between the two
  // groups as well.
  for (QAction* item : items) captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
  EXPECT_EQ(captions, QStringList({"300 x 200", "350 x 250", "400 x 300", "-", "200 x 200", "250 x 250", "300 x 300"}));
}

class GestureDialogTest : public ::testing::Test {
 protected:
  void TearDown() override { TFormMGestures::SetShowHook({}); }
  OptionsGuard guard_;
  FakeMainWindow main_;
};

TEST_F(GestureDialogTest, ShowsTheTableAndTheButtonAndOkStoresThem) {
  // The sign does not survive OK: -2 checks the right button and comes back as 2.
  Options.MouseGestures = -2;
  // Eight different values, falling from 14, the last of the 15 items, so list n has to show 14 -
  // n and two swapped lists would be noticed.
  LooseSettings.GestureCommands = {14, 13, 12, 11, 10, 9, 8, 7};
  TFormMGestures window;
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Mouse Gestures definieren"));
  TFormMGestures::SetShowHook([](TFormMGestures& shown) {
    EXPECT_TRUE(shown.RightButton->isChecked());
    EXPECT_EQ(shown.Lists[0]->count(), 15);
    EXPECT_EQ(shown.Lists[7]->itemText(14), QStringLiteral("Drucken"));
    for (int entry = 0; entry < 8; ++entry) EXPECT_EQ(shown.Lists[entry]->currentIndex(), 14 - entry);
    shown.Lists[3]->setCurrentIndex(6);
    // This click asks for help context 106 and has to leave the dialog open, because the next
    // click is the one that ends it with ResultOk.
    shown.FlatButton3->click();
    shown.FlatButton1->click();
  });
  EXPECT_EQ(window.ShowModal(), TFormMGestures::ResultOk);
  EXPECT_EQ(Options.MouseGestures, 2);
  EXPECT_EQ(LooseSettings.GestureCommands[3], 6);
  EXPECT_EQ(LooseSettings.GestureCommands[0], 14);
  EXPECT_EQ(main_.helpContexts, QList<int>({106}));
}

TEST_F(GestureDialogTest, DefaultsTakeEffectEvenWhenCancelled) {
  Options.MouseGestures = 0;
  LooseSettings.GestureCommands = {14, 13, 12, 11, 10, 9, 8, 7};
  TFormMGestures window;
  TFormMGestures::SetShowHook([](TFormMGestures& shown) {
    EXPECT_TRUE(shown.MiddleButton->isChecked());
    // The defaults go into the lists and into LooseSettings at once: list 4 changes from 10 to 8,
    // and the cancel that follows does not bring the old commands back.
    shown.Image1Click();
    EXPECT_EQ(shown.Lists[4]->currentIndex(), 8);
    shown.FlatButton2->click();
  });
  EXPECT_EQ(window.ShowModal(), TFormMGestures::ResultCancel);
  const std::array<qint32, 8> defaults{0, 1, 2, 3, 8, 4, 5, 9};
  EXPECT_EQ(LooseSettings.GestureCommands, defaults);
  EXPECT_EQ(Options.MouseGestures, 0);
}

}  // namespace
