// A window's modal run ends by its own end and by every way the window can
// go (hidden, closed, destroyed), answering as its cancel; a hide the window
// takes back while a key is held lets nothing reach the windows below and
// ends at the user's next key or click. Dialogs run through their exec()
// answer as before, and through their cancel when they went without done().

#include "platform/modal_loop.h"
#include "platform/modal_run.h"
#include "support/steps_inside_a_loop.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QThread>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Steps = StepsInsideALoop;

constexpr int kCancel = 2;

struct GoneCase {
  const char* Name;
  std::function<void(QWidget&)> Go;
};

class ModalLoopGone : public ::testing::TestWithParam<GoneCase> {};

TEST_P(ModalLoopGone, EndsTheLoopWithTheWindowsCancel) {
  QWidget window;
  window.setWindowModality(Qt::ApplicationModal);
  int cancels = 0;
  ModalLoop run(window, [&cancels] { ++cancels; });
  const int level = QThread::currentThread()->loopLevel();
  int levelInside = -1;
  Steps steps({[&] { levelInside = QThread::currentThread()->loopLevel(); }, [&] { GetParam().Go(window); }},
              [&run] { run.End(-1); });
  EXPECT_EQ(run.Exec(kCancel), kCancel);
  EXPECT_FALSE(steps.Rescued());
  EXPECT_EQ(levelInside, level + 1);
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(QThread::currentThread()->loopLevel(), level);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ModalLoopGone,
    ::testing::Values(GoneCase{"hidden", [](QWidget& window) { window.hide(); }},
                      GoneCase{"closed", [](QWidget& window) { window.close(); }},
                      GoneCase{"made invisible", [](QWidget& window) { window.setVisible(false); }}),
    [](const ::testing::TestParamInfo<GoneCase>& info) {
      std::string name = info.param.Name;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST(ModalLoop, EndsWithTheResultItWasGivenAndLeavesTheWindowToItsOwner) {
  QWidget window;
  int cancels = 0;
  ModalLoop run(window, [&cancels] { ++cancels; });
  Steps steps({[&run] { run.End(7); }, [&run] { run.End(8); }}, [&run] { run.End(-1); });
  EXPECT_EQ(run.Exec(kCancel), 7);
  EXPECT_FALSE(steps.Rescued());
  EXPECT_EQ(cancels, 0);
  EXPECT_TRUE(window.isVisible());
}

TEST(ModalLoop, AWindowDestroyedUnderItsLoopEndsItAsCancelled) {
  auto* window = new QWidget;
  ModalLoop run(*window);
  Steps steps({[window] { delete window; }}, [&run] { run.End(-1); });
  EXPECT_EQ(run.Exec(kCancel), kCancel);
  EXPECT_FALSE(steps.Rescued());
}

TEST(ModalLoop, ADialogEndsItWithItsDoneAndAHiddenDialogThroughItsCancel) {
  QDialog dialog;
  ModalLoop byDone(dialog, [&dialog] { dialog.done(9); });
  Steps first({[&dialog] { dialog.done(5); }}, [&byDone] { byDone.End(-1); });
  EXPECT_EQ(byDone.Exec(kCancel), 5);
  EXPECT_FALSE(first.Rescued());

  QDialog hidden;
  ModalLoop byHide(hidden, [&hidden] { hidden.done(9); });
  Steps second({[&hidden] { hidden.hide(); }}, [&byHide] { byHide.End(-1); });
  EXPECT_EQ(byHide.Exec(kCancel), 9);
  EXPECT_FALSE(second.Rescued());
}

// A window hidden while a key is held (and shown again when it is let go):
// the run goes on; what the user clicks or types meanwhile reaches no
// window below, and brings the window back instead.
TEST(ModalLoop, AWindowHiddenForAMomentComesBackAtTheNextClickOrKeyAndNothingBelowGetsThem) {
  QPushButton below(QStringLiteral("Knopf"));
  below.resize(120, 40);
  below.show();
  int clicks = 0;
  QObject::connect(&below, &QPushButton::clicked, [&clicks] { ++clicks; });
  QWidget window;
  window.setWindowModality(Qt::ApplicationModal);
  ModalLoop run(window);
  int shownAgain = 0;
  const auto hideForAMoment = [&] {
    run.HideForAMoment([&] {
      ++shownAgain;
      window.show();
    });
    window.hide();
  };
  bool runningWhileHidden = false;
  bool visibleAfterClick = false;
  bool visibleAfterKey = false;
  Steps steps({hideForAMoment,
               [&] { runningWhileHidden = run.Running() && !window.isVisible() && run.HiddenForAMoment(); },
               [&] { QTest::mouseClick(&below, Qt::LeftButton); },
               [&] { visibleAfterClick = window.isVisible(); }, hideForAMoment,
               [&] {
                 QTest::keyPress(&below, Qt::Key_Space);
                 QTest::keyRelease(&below, Qt::Key_Space);
               },
               [&] { visibleAfterKey = window.isVisible(); }, [&] { run.End(4); }},
              [&run] { run.End(-1); });
  EXPECT_EQ(run.Exec(kCancel), 4);
  EXPECT_FALSE(steps.Rescued());
  EXPECT_TRUE(runningWhileHidden);
  EXPECT_TRUE(visibleAfterClick);
  EXPECT_TRUE(visibleAfterKey);
  EXPECT_EQ(shownAgain, 2);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(run.HiddenForAMoment());
}

// A window hidden for a moment that does not come back when asked is gone:
// its run ends.
TEST(ModalLoop, AWindowThatDoesNotComeBackFromItsMomentEndsItsRun) {
  QWidget window;
  int cancels = 0;
  ModalLoop run(window, [&cancels] { ++cancels; });
  QWidget other;
  other.show();
  Steps steps({[&] {
                 run.HideForAMoment([] {});
                 window.hide();
               },
               [&] { QTest::mouseClick(&other, Qt::LeftButton); }},
              [&run] { run.End(-1); });
  EXPECT_EQ(run.Exec(kCancel), kCancel);
  EXPECT_FALSE(steps.Rescued());
  EXPECT_EQ(cancels, 1);
}

// ExecOrHook, the way the program's dialogs are run: a test's hook gets the
// shown window and the window's close ends one left open (as before); run
// for real, the dialog's done() answers (as before), and a dialog hidden
// without done() answers through the window's close, no longer with the 0
// that exec() leaves.
TEST(ExecOrHook, AnswersAsTheDialogEndedAndAHiddenDialogAsItsClose) {
  const auto closeIfOpen = [](QDialog& dialog) { return [&dialog] { dialog.done(kCancel); }; };
  {
    QDialog dialog;
    bool shown = false;
    const std::function<void(QDialog&)> hook = [&shown](QDialog& d) { shown = d.isVisible(); };
    EXPECT_EQ(ExecOrHook<QDialog>(dialog, hook, closeIfOpen(dialog)), kCancel);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(dialog.isVisible());
  }
  {
    QDialog dialog;
    Steps steps({[&dialog] { dialog.done(QDialog::Accepted); }}, [&dialog] { dialog.done(-1); });
    EXPECT_EQ(ExecOrHook<QDialog>(dialog, {}, closeIfOpen(dialog)), int(QDialog::Accepted));
    EXPECT_FALSE(steps.Rescued());
  }
  {
    QDialog dialog;
    Steps steps({[&dialog] { dialog.hide(); }}, [&dialog] { dialog.done(-1); });
    EXPECT_EQ(ExecOrHook<QDialog>(dialog, {}, closeIfOpen(dialog)), kCancel);
    EXPECT_EQ(dialog.result(), kCancel);
    EXPECT_FALSE(steps.Rescued());
  }
}

// A dialog that ends while it opens (a window opened inside its show event
// ran its loop there, and the user closed the dialog below it meanwhile):
// exec() would start a loop that no hide ends any more.
class EndingWhileItOpens : public QDialog {
 protected:
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    done(6);
  }
};

TEST(RunDialog, ADialogThatEndsWhileItOpensAnswersAtOnce) {
  EndingWhileItOpens dialog;
  Steps steps({}, [&dialog] {
    // exec()'s loop ends only by a hide of a shown dialog.
    dialog.show();
    dialog.done(-1);
  });
  EXPECT_EQ(RunDialog(dialog), 6);
  EXPECT_FALSE(steps.Rescued());
  EXPECT_FALSE(dialog.isVisible());
}

TEST(RunDialog, AHiddenDialogWithoutACancelAnswersRejected) {
  QDialog dialog;
  Steps steps({[&dialog] {
                 dialog.setResult(QDialog::Accepted);
                 dialog.hide();
               }},
              [&dialog] { dialog.done(-1); });
  EXPECT_EQ(RunDialog(dialog), int(QDialog::Rejected));
  EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
  EXPECT_FALSE(steps.Rescued());
}

}  // namespace
