// The GPS tool transfer as a user starts it on the screen: Shift and a click
// on "Direktimport" run the outside GPS program behind the wait window
// "GPS-Import", which stands centred over the main window by the size it
// has on the screen, and "Abbrechen" ends the program and the window.

#include "program_on_screen.h"
#include "user_steps.h"

#include "mainwindow/frame/form_trailvex.h"
#include "model/options.h"
#include "support/test_files.h"
#include "ui/smalldialogs/gps_wait_window.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>

#include <cstdlib>
#include <string>

namespace {

using screen::Exposed;
using screen::ShownWindow;
using screen::UserClick;
using screen::UserSteps;

// Stands in for GPSBabel: it works until it is ended (at most four minutes)
// and writes nothing, so that the wait window stays up.
const QByteArray kWorkingTool =
    "#!/bin/sh\n"
    "i=0; while [ $i -lt 2400 ]; do sleep 0.1; i=$((i+1)); done\n";

class GpsTransferOnScreenTest : public screen::ProgramOnScreenTest {
 protected:
  void SetUp() override {
    screen::ProgramOnScreenTest::SetUp();
    ASSERT_TRUE(tools_.isValid());
    const QString tool = tools_.path() + QStringLiteral("/gpsbabel");
    ASSERT_TRUE(WriteFile(tool, kWorkingTool));
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Options.GpsToolPath = tool;
  }

  QTemporaryDir tools_;
};

TEST_F(GpsTransferOnScreenTest, TheWaitWindowStandsCentredOverTheMainWindow) {
  TFormTrailvex& form = session_->Form();
  QAction* directImport = form.Command(QStringLiteral("RxSpeedButton28"));
  ASSERT_NE(directImport, nullptr);
  QWidget* button = form.ToolPanel->widgetForAction(directImport);
  ASSERT_NE(button, nullptr);

  QRect mainFrame;
  QRect waitFrame;
  UserSteps steps;
  steps
      .Then(
          "the main window's tool button on the screen", [&] { return Exposed(&form) && button->isVisible(); },
          [button] { UserClick(button, Qt::LeftButton, QPoint(), Qt::ShiftModifier); })
      .Then(
          "the wait window on the screen",
          [] {
            TFormProg* wait = ShownWindow<TFormProg>();
            return Exposed(wait) && wait->isActiveWindow();
          },
          [&] {
            TFormProg* wait = ShownWindow<TFormProg>();
            ASSERT_NE(wait, nullptr);
            // Read where the screen shows it, once it has painted itself.
            screen::WaitForRepaint(wait);
            mainFrame = form.frameGeometry();
            waitFrame = wait->frameGeometry();
            UserClick(wait->CancelButton);
          })
      .Then("the wait window closed by \"Abbrechen\"", [] { return !ShownWindow<TFormProg>(); });
  steps.Run();
  ASSERT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  ASSERT_FALSE(waitFrame.isEmpty());
  const auto where = [](const QRect& frame) {
    return std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " + std::to_string(frame.width()) + "x" +
           std::to_string(frame.height());
  };
  SCOPED_TRACE("main window " + where(mainFrame) + ", wait window " + where(waitFrame));
  // An odd size leaves half a pixel to either side.
  EXPECT_LE(std::abs(waitFrame.center().x() - mainFrame.center().x()), 1);
  EXPECT_LE(std::abs(waitFrame.center().y() - mainFrame.center().y()), 1);
}

}  // namespace
