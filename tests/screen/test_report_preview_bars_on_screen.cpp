// The main window behind an open report preview: only the dockable tool bar
// is put away while the preview is open; the other bars and the values bar
// keep their places on the screen, and the tool bar comes back afterwards.

#include "screen_test.h"
#include "user_steps.h"

#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"
#include "tourdb/reports/report_preview.h"

#include <QAction>
#include <QToolBar>

#include <optional>
#include "support/test_paths.h"

namespace {

using screen::Exposed;
using screen::UserKey;
using screen::UserSteps;

// Where a bar shows inside the main window; an empty rectangle when it does
// not show.
QRect ShownPlace(const TFormTrailvex& form, const QWidget* bar) {
  if (!bar || !bar->isVisible()) return QRect();
  return QRect(bar->mapTo(&form, QPoint(0, 0)), bar->size());
}

class ReportPreviewBarsTest : public screen::ScreenTest {
 protected:
  TemporaryHome home_;
  FakeDialogService dialogs_;
};

TEST_F(ReportPreviewBarsTest, OnlyTheDockableToolBarIsPutAwayWhileThePreviewIsOpen) {
  ASSERT_TRUE(home_.isValid());
  InstallProgramWindows();
  ProgramSession session({TestSourceDir() + QStringLiteral("/samples/tour-sample.hrm")}, false);
  ASSERT_TRUE(session.Start());
  session.Activate();
  TFormTrailvex& form = session.Form();
  ASSERT_TRUE(Options.RecordingLoaded);
  Options.SoundsEnabled = false;

  struct Bar {
    const char* name;
    QWidget* widget;
    QRect before;
  };
  QList<Bar> others = {{"ToolPanel", form.ToolPanel, {}},
                       {"SpeedBar1", form.SpeedBar1, {}},
                       {"SpeedBar3 (values)", form.SpeedBar3, {}}};
  bool toolbarShownBefore = false;
  bool checked = false;
  UserSteps steps;
  steps
      .Then(
          "the main window on the screen", [&] { return Exposed(&form); },
          [&] {
            screen::Pump(200);  // the bars settled
            toolbarShownBefore = form.Toolbar->isVisible();
            for (Bar& bar : others) bar.before = ShownPlace(form, bar.widget);
            form.Command(QStringLiteral("Report2"))->trigger();
          })
      .Then(
          "the preview open", [] { return Exposed(TFormQRPrev::Instance()); },
          [&] {
            screen::Pump(200);
            EXPECT_FALSE(form.Toolbar->isVisible());
            for (const Bar& bar : others) {
              EXPECT_FALSE(bar.before.isEmpty()) << bar.name << " was not shown before";
              EXPECT_EQ(ShownPlace(form, bar.widget), bar.before) << bar.name;
            }
            checked = true;
            UserKey(TFormQRPrev::Instance(), Qt::Key_Escape);
          })
      .Then("the preview closed", [] { return TFormQRPrev::Instance() == nullptr; });
  steps.Run();
  EXPECT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  EXPECT_TRUE(checked);
  screen::Pump(200);
  EXPECT_EQ(form.Toolbar->isVisible(), toolbarShownBefore);
  for (const Bar& bar : others) EXPECT_EQ(ShownPlace(form, bar.widget), bar.before) << bar.name << " afterwards";
  session.Finish();
}

}  // namespace
