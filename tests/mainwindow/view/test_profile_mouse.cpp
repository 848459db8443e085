/*
 * Checks what the mouse does on the profile picture: popup menus, gestures, dragging the picture,
 * the double click and measuring with Ctrl. Events go straight to form->Profil, and the effect is
 * read from the form's fields, the visible menu, the scroll bars or a callback the test has
 * installed. The gesture and window callbacks are global and may refer to a test's local
 * variables, so the fixture empties them in TearDown. Each press is followed by its release, which
 * ends the gesture or measurement before the next case begins.
 */
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/measuring.h"
#include "mainwindow/view/profile_mouse.h"
#include "model/make_free.h"
#include "model/recording_model.h"
#include "platform/format_settings.h"
#include "support/fake_dialogs.h"
#include "support/mouse_events.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <optional>

namespace {

void FillRide() {
  // Index 99 is the hundredth sample, at 0.1 * 99 = 9.9 km. The altitude climbs 1 m a sample from
  // 200 to 299, which gives the ascent of 99 stored below.
  LastSample = 99;
  for (int k = 0; k <= LastSample; ++k) {
    Recording->Distance[k] = 0.1 * k;
    Recording->Seconds[k] = 30 * k;
    Recording->Altitude[k] = 200 + k;
  }
  RecordingInfo->Distance = 9.9;
  RecordingInfo->Ascent = 99;
  Options.RecordingLoaded = true;
}

class ProfileMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A test before may have left the program's windows installed: a Ctrl
    // click measures, and its release would open the real climb window.
    SetPointEditorWindow({});
    SetClimbAnalysisWindow({});
    AllocateRecordingModel();
    settings_.emplace();
    form = std::make_unique<TFormTrailvex>();
    Options.ChartWidth = 600;
    Options.ChartHeight = 300;
    form->MakeBitMap();
    FillRide();
    // The plot starts at column 50, so with 50 pixels a kilometre and a view from 0, column 175
    // means (175 - 50) / 50 = 2.5 km, the position the double-click test expects.
    Options.PixelsPerKm = 50;
    Options.ViewStart = 0;
    Options.AltitudeScale = 0.5;
    Options.MouseGestures = 1;
  }
  void TearDown() override {
    for (const char* name : {"PopupMenu1", "PopupMenu3"})
      if (QMenu* menu = form->Surface(QString::fromLatin1(name))) menu->hide();
    SetGestureMoveHandler({});
    SetPointEditorWindow({});
    SetClimbAnalysisWindow({});
    form.reset();
    MakeFree();
    settings_.reset();
  }
  // Signals are blocked, so only the tab index changes and the form's own reaction to a tab change
  // does not run.
  void SelectTab(int tab) {
    const QSignalBlocker quiet(form->TabSet1);
    form->TabSet1->setCurrentIndex(tab);
  }
  // Returns the menu now visible, or null if neither is. The cases hide a menu before the next
  // press, or an old menu would be taken for a new one.
  QMenu* OpenMenu() const {
    for (const char* name : {"PopupMenu1", "PopupMenu3"}) {
      QMenu* menu = form->Surface(QString::fromLatin1(name));
      if (menu && menu->isVisible()) return menu;
    }
    return nullptr;
  }

  DecimalPointGuard point{QLatin1Char('.')};
  FakeDialogService dialogs;
  std::unique_ptr<TFormTrailvex> form;

 private:
  std::optional<OptionsGuard> settings_;
};

}  // namespace

// Setting 1 gives gestures to the middle button and the menu to the right one; setting 2 gives
// gestures to the right button and leaves the menu to Ctrl + right. On tab 1 even Ctrl + right is
// a gesture, and under setting 0 the middle button starts none.
TEST_F(ProfileMouseTest, RightButtonByGestureSetting) {
  struct Case {
    int gestures;
    int tab;
    Qt::MouseButton button;
    Qt::KeyboardModifiers keys;
    const char* menu;  // the menu that opens, "" for none
    bool gesture;
  };
  const Case cases[] = {
      {1, 0, Qt::RightButton, Qt::NoModifier, "PopupMenu1", false},
      {1, 2, Qt::RightButton, Qt::NoModifier, "PopupMenu3", false},
      {1, 0, Qt::MiddleButton, Qt::NoModifier, "", true},
      {2, 0, Qt::RightButton, Qt::NoModifier, "", true},
      {2, 0, Qt::RightButton, Qt::ControlModifier, "PopupMenu1", false},  // Ctrl + right: the menu
      {2, 1, Qt::RightButton, Qt::ControlModifier, "", true},             // year tabs: always a gesture
      {0, 0, Qt::MiddleButton, Qt::NoModifier, "", false},
      {0, 0, Qt::RightButton, Qt::ShiftModifier, "", false},  // clears Panel9 only
  };
  for (const Case& c : cases) {
    Options.MouseGestures = quint8(c.gestures);
    SelectTab(c.tab);
    form->SetPanelText(9, QStringLiteral("values"));
    Press(form->Profil, c.button, c.keys, QPoint(120, 90));
    QMenu* menu = OpenMenu();
    // An empty and a null QString compare equal, so having no menu matches the "" of the table.
    EXPECT_EQ(menu ? menu->objectName() : QString(), QString::fromLatin1(c.menu)) << c.gestures << "/" << c.tab;
    EXPECT_EQ(form->GestureStart == QPoint(120, 90), c.gesture) << c.gestures << "/" << c.tab;
    const bool shiftRight = c.keys == Qt::ShiftModifier && c.button == Qt::RightButton;
    EXPECT_EQ(form->PanelText(9).isEmpty(), shiftRight);
    if (menu) menu->hide();
    Release(form->Profil, c.button, c.keys, QPoint(120, 90));
    // (-666, -666) stands for no gesture running; the release leaves this value whether or not a
    // gesture began.
    EXPECT_EQ(form->GestureStart, QPoint(-666, -666));
  }
}

// The menu is adapted at the moment of the press, so the state is set before it and read after it.
// The axis item names the axis it leads to: on the time axis it offers Wegachse with image 41, on
// the distance axis Zeitachse with image 29.
TEST_F(ProfileMouseTest, ProfileMenuIsPreparedForTheView) {
  struct Case {
    bool timeAxis;
    int ascent;
    const char* axisText;
    bool smoothing;
  };
  const Case cases[] = {{true, 99, "Wegachse", true}, {false, 0, "Zeitachse", false}};
  for (const Case& c : cases) {
    Options.TimeAxis = c.timeAxis;
    RecordingInfo->Ascent = c.ascent;
    Press(form->Profil, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(form->Command(QStringLiteral("WegZeitachse1"))->text(), QString::fromLatin1(c.axisText));
    EXPECT_EQ(form->Command(QStringLiteral("WegZeitachse1"))->property("ImageIndex").toInt(), c.timeAxis ? 41 : 29);
    EXPECT_EQ(form->Command(QStringLiteral("Kurvenskalierung1"))->text(), QStringLiteral("Kurvenskalierung..."));
    EXPECT_EQ(form->IsCommandRequestedEnabled(QStringLiteral("mnuHSmooth1")), c.smoothing);
    Release(form->Profil, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    form->Surface(QStringLiteral("PopupMenu1"))->hide();
  }
}

TEST_F(ProfileMouseTest, TheSectionItemIsASilverButtonPressedInWhileOn) {
  // White at the top left and dark at the bottom right reads as raised; swapped, it reads as
  // pressed in. The masks below drop the alpha byte, which qRgb sets to 255 and a grabbed picture
  // need not share.
  const QRgb white = qRgb(255, 255, 255), dark = qRgb(128, 128, 128), silver = qRgb(192, 192, 192);
  const struct {
    bool on;
    QRgb topLeft, bottomRight;
  } cases[] = {{false, white, dark}, {true, dark, white}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.on);
    form->CheckCommand(QStringLiteral("Seziermode"), c.on);
    Press(form->Profil, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    Release(form->Profil, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    QAction* section = form->Command(QStringLiteral("Seziermode"));
    ASSERT_TRUE(menu->actions().contains(section));
    const QRect item = menu->actionGeometry(section);
    ASSERT_FALSE(item.isEmpty());
    const QImage shown = menu->grab().toImage();
    EXPECT_EQ(shown.pixel(item.topLeft()) & 0xFFFFFF, c.topLeft & 0xFFFFFF);
    EXPECT_EQ(shown.pixel(item.bottomRight()) & 0xFFFFFF, c.bottomRight & 0xFFFFFF);
    EXPECT_EQ(shown.pixel(item.right() - 3, item.center().y()) & 0xFFFFFF, silver & 0xFFFFFF);
    // The other items keep the menu's own look.
    const QRect other = menu->actionGeometry(form->Command(QStringLiteral("Unzoom1")));
    EXPECT_NE(shown.pixel(other.right() - 3, other.center().y()) & 0xFFFFFF, silver & 0xFFFFFF);
    menu->hide();
  }
}

TEST_F(ProfileMouseTest, GestureMovesGoToTheRecogniserOnly) {
  QList<QPoint> moves;
  SetGestureMoveHandler([&moves](TFormTrailvex&, int x, int y) { moves << QPoint(x, y); });
  Press(form->Profil, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 100));
  EXPECT_EQ(form->Profil->cursor().shape(), Qt::SizeAllCursor);
  // Left button and Alt would mean the Alt-drag if no gesture were running. The gesture takes the
  // move first, so CrosshairX stays at -1.
  SendMove(form->Profil, QPoint(130, 100), Qt::MiddleButton | Qt::LeftButton, Qt::AltModifier);
  EXPECT_EQ(moves, QList<QPoint>({QPoint(130, 100)}));
  EXPECT_EQ(Options.CrosshairX, -1);  // the Alt-drag did not run
  Release(form->Profil, Qt::MiddleButton, Qt::NoModifier, QPoint(130, 100));
  SendMove(form->Profil, QPoint(140, 100), Qt::NoButton, Qt::NoModifier);
  EXPECT_EQ(moves.size(), 1);
  EXPECT_NE(form->Profil->cursor().shape(), Qt::SizeAllCursor);
}

TEST_F(ProfileMouseTest, LeftDragScrollsThePicture) {
  Options.ChartWidth = 2000;
  Options.ChartHeight = 1500;
  form->MakeBitMap();
  // A window far smaller than the 2000 x 1500 picture gives both scroll bars a range; without one,
  // setValue(300) would be cut to the maximum. Showing the form and processing events lets the
  // layout set that range first.
  form->resize(500, 400);
  form->show();
  QApplication::processEvents();
  QScrollBar* across = form->ProfilScroll->horizontalScrollBar();
  QScrollBar* down = form->ProfilScroll->verticalScrollBar();
  across->setValue(300);
  down->setValue(300);
  const QPoint start(500, 500);
  SendMove(form->Profil, start, Qt::NoButton, Qt::NoModifier);  // the hover before the press
  Press(form->Profil, Qt::LeftButton, Qt::NoModifier, start);
  // The hand moves 40 to the left and 25 down: the picture follows it.
  SendMove(form->Profil, start + QPoint(-40, 25), Qt::LeftButton, Qt::NoModifier);
  // The bars run against the hand: 40 to the left is added to 300, 25 down is taken from it.
  EXPECT_EQ(across->value(), 340);
  EXPECT_EQ(down->value(), 275);
  EXPECT_EQ(form->Profil->cursor().shape(), Qt::ClosedHandCursor);
  Release(form->Profil, Qt::LeftButton, Qt::NoModifier, start + QPoint(-40, 25));
  EXPECT_NE(form->Profil->cursor().shape(), Qt::ClosedHandCursor);
}

TEST_F(ProfileMouseTest, DoubleClickOpensThePointEditorOrANewRecording) {
  double editedAt = -1;
  // Replaces the editor window: it notes the position handed over and marks the recording changed,
  // which the form must show on AHMLed1 after the double click.
  SetPointEditorWindow([&editedAt](TFormTrailvex& window) {
    editedAt = window.EditorPosition;
    Options.Modified = true;
  });
  DoubleClick(form->Profil, Qt::LeftButton, Qt::NoModifier, QPoint(175, 100));
  EXPECT_DOUBLE_EQ(editedAt, 2.5);
  EXPECT_DOUBLE_EQ(Options.EditorPosition, 2.5);
  EXPECT_EQ(form->AHMLed1->property("LedState").toInt(), 1);  // marked modified
  Release(form->Profil, Qt::LeftButton, Qt::NoModifier, QPoint(175, 100));

  int newRecordings = 0;
  form->RegisterHandler(QStringLiteral("Neu1Click"), [&newRecordings](QAction*) { ++newRecordings; });
  Options.RecordingLoaded = false;
  editedAt = -1;
  DoubleClick(form->Profil, Qt::LeftButton, Qt::NoModifier, QPoint(175, 100));
  Release(form->Profil, Qt::LeftButton, Qt::NoModifier, QPoint(175, 100));
  EXPECT_EQ(newRecordings, 1);
  EXPECT_EQ(editedAt, -1);
}

TEST_F(ProfileMouseTest, CtrlStartsMeasuringOnlyOnTheProfileWithARecording) {
  struct Case {
    int tab;
    bool loaded;
    Qt::KeyboardModifiers keys;
    bool measuring;
  };
  // Alt does not disturb measuring. Each of the last three rows breaks one condition alone: Shift
  // held as well, no recording, or another tab.
  const Case cases[] = {
      {0, true, Qt::ControlModifier, true},
      {0, true, Qt::ControlModifier | Qt::AltModifier, true},
      {0, true, Qt::ControlModifier | Qt::ShiftModifier, false},  // that is the rubber band
      {0, false, Qt::ControlModifier, false},
      {1, true, Qt::ControlModifier, false},
  };
  for (const Case& c : cases) {
    SelectTab(c.tab);
    Options.RecordingLoaded = c.loaded;
    Press(form->Profil, Qt::LeftButton, c.keys, QPoint(150, 100));
    EXPECT_EQ(form->MeasureActive, c.measuring) << c.tab << "/" << c.keys.toInt();
    if (c.measuring) EXPECT_EQ(form->AnchorPoint, QPoint(150, 100));
    Release(form->Profil, Qt::LeftButton, c.keys, QPoint(150, 100));
    EXPECT_FALSE(form->MeasureActive);
  }
}
