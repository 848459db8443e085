// A window opened over the report preview while it is open (the intensity
// zones): closed with Escape and a second Escape right behind it, which
// reaches the preview before the zones window's loop has returned. Both
// windows go, each freed by its own opener, and the program goes on.

#include "screen_test.h"
#include "user_steps.h"

#include "analysis/zones/form_pulsbereiche.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"
#include "support/test_paths.h"
#include "tourdb/reports/report_preview.h"

#include <QAction>
#include <QApplication>
#include <QPointer>

namespace {

using screen::Exposed;
using screen::UserKey;
using screen::UserSteps;

class ReportPreviewWindowsOverItTest : public screen::ScreenTest {
 protected:
  TemporaryHome home_;
  FakeDialogService dialogs_;
};

TEST_F(ReportPreviewWindowsOverItTest, TheZonesWindowAndThePreviewClosedByTwoEscapesInARow) {
  ASSERT_TRUE(home_.isValid());
  InstallProgramWindows();
  ProgramSession session({TestSourceDir() + QStringLiteral("/samples/tour-sample.hrm")}, false);
  ASSERT_TRUE(session.Start());
  session.Activate();
  TFormTrailvex& form = session.Form();
  ASSERT_TRUE(Options.RecordingLoaded);
  Options.SoundsEnabled = false;

  QPointer<TFormQRPrev> preview;
  QPointer<QWidget> zones;
  bool zonesOverThePreview = false;
  UserSteps steps;
  steps
      .Then(
          "the main window on the screen", [&] { return Exposed(&form); },
          [&] { form.Command(QStringLiteral("Report2"))->trigger(); })
      .Then(
          "the preview open and active",
          [&] { return Exposed(TFormQRPrev::Instance()) && QApplication::activeWindow() == TFormQRPrev::Instance(); },
          [&] {
            preview = TFormQRPrev::Instance();
            // The command of the tool bar's button, run while the preview
            // is the active window.
            form.Command(QStringLiteral("RxSpeedButton5"))->trigger();
          })
      .Then(
          "the zones window open",
          [&] {
            auto* modal = dynamic_cast<TFormPulsbereiche*>(QApplication::activeModalWidget());
            return modal && Exposed(modal);
          },
          [&] {
            zones = QApplication::activeModalWidget();
            zonesOverThePreview = zones->parentWidget() == preview.data();
            UserKey(zones, Qt::Key_Escape);
            if (preview) UserKey(preview, Qt::Key_Escape);
          })
      .Then("both windows gone", [&] { return !zones && !preview && !TFormQRPrev::Instance(); });
  steps.Run();
  EXPECT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  EXPECT_TRUE(zonesOverThePreview);
  // The program goes on: the preview opens again and closes.
  UserSteps again;
  again
      .Then(
          "the main window active", [&] { return Exposed(&form); },
          [&] { form.Command(QStringLiteral("Report2"))->trigger(); })
      .Then(
          "the preview open again", [] { return Exposed(TFormQRPrev::Instance()); },
          [] { UserKey(TFormQRPrev::Instance(), Qt::Key_Escape); })
      .Then("the preview closed again", [] { return TFormQRPrev::Instance() == nullptr; });
  again.Run();
  EXPECT_TRUE(again.Done()) << "waited in vain for: " << again.Pending();
  session.Finish();
}

}  // namespace
