// Windows the main window places at its own points stand inside the screen
// wherever the main window stands: the track chooser of a GPX with several
// tracks ("GPS basierte Daten importieren"), placed below the main window's
// page panel, with the main window moved near each edge of the screen and
// partly off it.

#include "program_on_screen.h"
#include "user_steps.h"

#include "formats/track_chooser_window.h"
#include "mainwindow/frame/form_trailvex.h"
#include "support/test_paths.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <functional>

namespace {

using screen::Exposed;
using screen::RectText;
using screen::ShownWindow;
using screen::UserClick;
using screen::UserKey;
using screen::UserSteps;

// Where the main window stands: its top-left corner, from the screen's
// available area and the point below its page panel as it stands now.
struct MainWindowPlace {
  const char* Name;
  std::function<QPoint(const QRect& area, const QRect& frame, QPoint belowPagePanel)> TopLeft;
};

const MainWindowPlace kPlaces[] = {
    // The place the window was found at on a 1024 x 768 screen.
    {"MovedTo150And100", [](const QRect&, const QRect&, QPoint) { return QPoint(150, 100); }},
    {"PagePanelNearTheRightEdge",
     [](const QRect& area, const QRect& frame, QPoint below) {
       return frame.topLeft() + QPoint(area.right() - 60 - below.x(), 0);
     }},
    {"PagePanelNearTheLowerEdge",
     [](const QRect& area, const QRect& frame, QPoint below) {
       return frame.topLeft() + QPoint(0, area.bottom() - 40 - below.y());
     }},
    {"PagePanelOffTheUpperLeftCorner",
     [](const QRect& area, const QRect& frame, QPoint below) {
       return frame.topLeft() + area.topLeft() - QPoint(80, 50) - below;
     }},
};

class AnchoredWindowsOnScreenTest : public screen::ProgramOnScreenTest,
                                    public ::testing::WithParamInterface<MainWindowPlace> {};

TEST_P(AnchoredWindowsOnScreenTest, TheTrackChooserStandsInsideTheScreen) {
  TFormTrailvex& form = ActiveForm();
  const QString gpx = TestSourceDir() + QStringLiteral("/samples/Frankenstein.gpx");
  ASSERT_TRUE(QFileInfo(gpx).isFile()) << gpx.toStdString();
  const QRect area = form.screen()->availableGeometry();
  QPoint mainTopLeft;
  QPoint below;
  ASSERT_TRUE(form.GetToolWindowAnchors(mainTopLeft, below));
  const QPoint place = GetParam().TopLeft(area, form.frameGeometry(), below);
  form.move(place);
  ASSERT_TRUE(screen::PumpUntil([&] { return form.frameGeometry().topLeft() == place; }))
      << "the main window stands at " << RectText(form.frameGeometry());
  dialogs_.files.enqueue(gpx);

  TFormGPSRo* chooser = nullptr;
  QRect chooserFrame;
  QRect closeButton;
  UserSteps steps;
  steps
      .Then(
          "the main window active", [&] { return Exposed(&form) && form.isActiveWindow(); },
          [&] { UserKey(&form, Qt::Key_I, Qt::ControlModifier); })
      .Then(
          "the track chooser on the screen",
          [&] {
            chooser = ShownWindow<TFormGPSRo>();
            return Exposed(chooser);
          },
          [&] {
            chooserFrame = chooser->frameGeometry();
            auto* close = chooser->findChild<QPushButton*>(QStringLiteral("FlatButton2"));
            ASSERT_NE(close, nullptr);
            closeButton = QRect(close->mapToGlobal(QPoint()), close->size());
            UserKey(chooser, Qt::Key_Escape);
          })
      .Then("the track chooser closed", [] { return !ShownWindow<TFormGPSRo>(); });
  steps.Run();
  ASSERT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  SCOPED_TRACE("main window at " + RectText(form.frameGeometry()) + ", track chooser at " + RectText(chooserFrame) +
               " on " + RectText(area));
  EXPECT_TRUE(area.contains(chooserFrame));
  EXPECT_TRUE(area.contains(closeButton)) << "\"S&chließen\" at " << RectText(closeButton);
}

INSTANTIATE_TEST_SUITE_P(MainWindowPlaces, AnchoredWindowsOnScreenTest, ::testing::ValuesIn(kPlaces),
                         [](const ::testing::TestParamInfo<MainWindowPlace>& info) { return info.param.Name; });

}  // namespace
