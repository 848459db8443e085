/*
 * Checks how a second recording laid over the profile is opened, shifted, put back and ended. The
 * tests fill the global recording and Options, send Qt events to the form's widgets or trigger its
 * commands by name, then read the result from Options, the offset box Label22, the sound log and
 * the ProfileRedrawn mark. CompareOffset and CompareShift are the shared state to watch; the box
 * shows the offset with its sign turned round. The model has to be allocated before the ride is
 * filled in, and the form goes before the model is freed.
 */
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/import/other_ways_in.h"
#include "mainwindow/view/chart_size_commands.h"
#include "mainwindow/view/view_commands.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "platform/format_settings.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "support/profile_files.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>

namespace {

// Keeps the number of every wave asked for, in order. Tests clear the list before the action, so
// an exact comparison also catches a sound too many.
class WaveLog : public SoundSink {
 public:
  void Play(int number, const QString&, bool) override { waves << number; }
  QList<int> waves;
};

// A ride of 41 samples 0.5 km and 60 s apart.
void FillRide() {
  // LastSample is an index, not a count: 0 to 40 makes 41 samples, and the last one lies at 0.5 *
  // 40 = 20 km, the length set below for the recording and the view.
  LastSample = 40;
  for (int k = 0; k <= LastSample; ++k) {
    Recording->Distance[k] = 0.5 * k;
    Recording->Seconds[k] = 60 * k;
    Recording->Altitude[k] = 300 + k;
    Recording->TimeText[k] = QStringLiteral("09:%1:00").arg(k % 60, 2, 10, QLatin1Char('0'));
  }
  RecordingInfo->Distance = 20.0;
  Options.ViewStart = 0;
  Options.ViewEnd = 20.0;
  Options.FullDistance = 20.0;
  Options.RecordingLoaded = true;
}

// A profile file of Samples samples 100 m apart, as version 105 writes it,
// with the km step of the distance axis it was stored with.
QByteArray OverlayProfile(int samples, int storedStep = 10) {
  // The km step is the sixth field of the second line; after loading, the last test finds it in
  // Options.XScale.
  QStringList lines{QStringLiteral("TrailvexDatas"),
                    QStringLiteral("105\t1200\t300\t550\t800\t%1\t200\t15").arg(storedStep)};
  // Distance is written in hundredths of a kilometre and starts at 10, not 0: sample 29 gets 10 *
  // 30 = 300, which loads as 3.0 km. A file of n samples is therefore n / 10 km long.
  for (int i = 0; i < samples; ++i)
    lines << QStringLiteral("120\t250\t%1\t%2\t1\t0\t11,5\t10:%3:00\t\t\t85\t200,5\t48,1\t11,5")
                 .arg(10 * (i + 1))
                 .arg(400 + i)
                 .arg(i % 60, 2, 10, QLatin1Char('0'));
  lines << ProfileInfoLines(105, QStringLiteral("01.02.2007\t10:00:00\t01:00:00\t3\t2\tZweite"))
        << QStringLiteral("Zeile");
  return Deflated(ProfileText(lines));
}

// Dark (text) pixels of the picture in rows Top to Bottom, right of x 70:
// the km numbers beyond the "0" and the "km" at the axis start.
int NumberPixels(const QImage& picture, int top, int bottom) {
  int dark = 0;
  for (int y = std::max(0, top); y <= bottom && y < picture.height(); ++y)
    for (int x = 70; x < picture.width(); ++x)
      if (qGray(picture.pixel(x, y)) < 80) ++dark;
  return dark;
}

// Gives each test a fresh form over the 20 km ride, with no second recording present. The model,
// Options and the sound sink are global, so whatever SetUp installs has to be taken out again in
// TearDown.
class OverlayCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    AllocateRecordingModel();
    ReleaseCompareRecording();
    // The guard has to exist before FillRide writes to Options, and it ends last in TearDown,
    // after the form has gone.
    settings_.emplace();
    SetSoundSink(&sounds);
    FillRide();
    form = std::make_unique<TFormTrailvex>();
  }
  void TearDown() override {
    form.reset();
    // The sink is a member of this fixture, so the global pointer must be dropped before the
    // fixture dies.
    SetSoundSink(nullptr);
    ReleaseCompareRecording();
    MakeFree();
    settings_.reset();
  }

  // Runs a command by its object name. A disabled QAction ignores trigger() silently, so the
  // helper enables it first and asserts that this worked; otherwise a command that did nothing
  // could go unnoticed. A failed ASSERT leaves only this helper, and the calling test goes on.
  void Trigger(const char* name) {
    QAction* action = form->Command(QLatin1String(name));
    ASSERT_NE(action, nullptr) << name;
    form->EnableCommand(action->objectName(), true);
    ASSERT_TRUE(action->isEnabled()) << name << " has no handler";
    action->trigger();
  }

  // Sends one mouse event straight to a widget and returns after it has been handled. A move names
  // no changed button but reports the held one; a release names the button but holds none. Only y
  // varies, as the slider is dragged vertically.
  void Mouse(QWidget* widget, QEvent::Type type, int y, Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(4, y), QPointF(100, 100 + y), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }

  void SetOffsets(double offset, double shift) {
    Options.CompareOffset = offset;
    Options.CompareShift = shift;
  }

  FakeDialogService dialogs;
  WaveLog sounds;
  std::unique_ptr<TFormTrailvex> form;

 private:
  std::optional<OptionsGuard> settings_;
};

}  // namespace

// The step depends on the mode, the axis and the control. In mode 2 over distance an arrow click
// moves 1 km while slider and wheel move 10 km; in mode 1 both move the same.
TEST(OverlayOffsetStepTest, StepsByModeAxisAndControl) {
  struct Case {
    int mode;
    bool timeAxis;
    double arrows, sliderOrWheel;
  };
  const Case cases[] = {
      {1, true, 10, 10}, {1, false, 0.1, 0.1}, {2, true, 250, 500},
      {2, false, 1, 10}, {0, true, 250, 250},  {0, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << (c.timeAxis ? " time" : " distance"));
    EXPECT_DOUBLE_EQ(OverlayOffsetStep(c.mode, c.timeAxis, false), c.arrows);
    EXPECT_DOUBLE_EQ(OverlayOffsetStep(c.mode, c.timeAxis, true), c.sliderOrWheel);
  }
}

// Arrow up lowers the offset and arrow down raises it. Mode 1 over distance, down from 1.0, gives
// 1.0 + 0.1 = 1.1, shown negated as -1,10. The shift starts at 3.0, so adding the same step can be
// told from copying the offset.
TEST_F(OverlayCommandsTest, SpinArrowsMoveBothOffsetsByOneStepAndRedraw) {
  struct Case {
    int mode;
    bool timeAxis;
    bool up;
    double delta;
    const char* shown;  // Label22 afterwards, from an offset of 1
  };
  const Case cases[] = {
      {1, false, false, 0.1, "-1,10"}, {1, false, true, -0.1, "-0,90"},  {2, false, false, 1, "-2,00"},
      {0, true, true, -250, "249,00"}, {2, true, false, 250, "-251,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    form->OffsetStepMode = c.mode;
    Options.TimeAxis = c.timeAxis;
    SetOffsets(1.0, 3.0);
    form->ProfileRedrawn = false;
    if (c.up)
      form->SpinSliderButton2->stepUp();
    else
      form->SpinSliderButton2->stepDown();
    EXPECT_NEAR(Options.CompareOffset, 1.0 + c.delta, 1e-9);
    EXPECT_NEAR(Options.CompareShift, 3.0 + c.delta, 1e-9);
    EXPECT_EQ(form->Label22->text(), QLatin1String(c.shown));
    EXPECT_TRUE(form->ProfileRedrawn);
    // The arrows stay usable both ways.
    EXPECT_EQ(form->SpinSliderButton2->value(), 0);
  }
}

// The 4 pixels of one move event make one step, and only their direction sets the sign. Three
// moves down in mode 0 over time give 3 * 250 = 750; three up in mode 2 over distance give 3 * -10
// = -30.
TEST_F(OverlayCommandsTest, SliderDragMovesOneStepPerEventAndRedrawsOnRelease) {
  struct Case {
    int mode;
    bool timeAxis;
    int direction;  // +1 downwards
    double expected;
  };
  const Case cases[] = {
      {0, true, +1, 750},   // three events on the time axis, normal mode
      {2, false, -1, -30},  // coarse over distance: 10 km each
      {1, false, +1, 0.3},
  };
  QSpinBox* spin = form->SpinSliderButton2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    form->OffsetStepMode = c.mode;
    Options.TimeAxis = c.timeAxis;
    SetOffsets(0, 0);
    sounds.waves.clear();
    form->ProfileRedrawn = false;
    Mouse(spin, QEvent::MouseButtonPress, 10);
    for (int k = 1; k <= 3; ++k) Mouse(spin, QEvent::MouseMove, 10 + 4 * k * c.direction);
    EXPECT_NEAR(Options.CompareOffset, c.expected, 1e-9);
    EXPECT_NEAR(Options.CompareShift, c.expected, 1e-9);
    EXPECT_EQ(form->Label22->text(), FormatFloat(QStringLiteral("0.00"), -c.expected));
    EXPECT_EQ(sounds.waves, QList<int>({16, 16, 16}));
    EXPECT_FALSE(form->ProfileRedrawn);  // nothing drawn while dragging
    Mouse(spin, QEvent::MouseButtonRelease, 10 + 12 * c.direction);
    EXPECT_FALSE(form->SliderActive);
    EXPECT_TRUE(form->ProfileRedrawn);
  }
  // A move without a press moves nothing.
  SetOffsets(0, 0);
  // The helper reports the left button as held here too, so the form has to tell a drag by the
  // press it has seen, not by the button state.
  Mouse(spin, QEvent::MouseMove, 50);
  EXPECT_EQ(Options.CompareOffset, 0.0);
}

// The overlay returns to the start of the part shown: with pages or zoom on, the offset becomes
// ViewStart, or TimeViewStart on the time axis, and the shift stays. With neither, both become 0.
TEST_F(OverlayCommandsTest, DoubleClickPutsTheOverlayBack) {
  struct Case {
    bool pages, zoomed, timeAxis;
    double offset, shift;
  };
  const Case cases[] = {
      {true, false, false, 12.5, 3},  // the overlay starts where the page starts
      {false, true, false, 12.5, 3},
      {true, false, true, 1800, 3},  // over time the page starts at its seconds
      {false, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pages << c.zoomed << c.timeAxis);
    Options.PagesActive = c.pages;
    Options.Zoomed = c.zoomed;
    Options.TimeAxis = c.timeAxis;
    Options.ViewStart = 12.5;
    Options.TimeViewStart = 1800;
    SetOffsets(-4, 3);
    sounds.waves.clear();
    form->ProfileRedrawn = false;
    Mouse(form->Label22, QEvent::MouseButtonDblClick, 3);
    EXPECT_DOUBLE_EQ(Options.CompareOffset, c.offset);
    EXPECT_DOUBLE_EQ(Options.CompareShift, c.shift);
    EXPECT_EQ(sounds.waves, QList<int>{18});
    EXPECT_TRUE(form->ProfileRedrawn);
  }
}

// The box holds the negated offset, so typing 2,5 stores -2.5. The shift stays at 3 in the page
// view and otherwise falls to 0, even when the text holds no number; the redraw happens in each
// case.
TEST_F(OverlayCommandsTest, EnterInTheOffsetBoxTakesTheNumberNegated) {
  struct Case {
    const char* typed;
    bool pages;
    double offset, shift;
  };
  const Case cases[] = {
      {"2,5", false, -2.5, 0}, {"-7", true, 7, 3}, {"abc", false, 1, 0},  // no number: the offset stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Options.PagesActive = c.pages;
    SetOffsets(1, 3);
    form->Label22->setText(QLatin1String(c.typed));
    form->ProfileRedrawn = false;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form->Label22, &enter);
    EXPECT_DOUBLE_EQ(Options.CompareOffset, c.offset);
    EXPECT_DOUBLE_EQ(Options.CompareShift, c.shift);
    EXPECT_TRUE(form->ProfileRedrawn);
  }
}

// ShiftOverlay takes a step for the time axis and one for the distance axis and uses the one that
// fits: over time 100 - 500 = -400, then over distance -400 + 0.1 = -399.9. It leaves Label22
// alone, which the marker text proves.
TEST_F(OverlayCommandsTest, KeyShiftsMoveBothOffsetsOnTheAxisShown) {
  form->Label22->setText(QStringLiteral("unverändert"));
  Options.TimeAxis = true;
  SetOffsets(100, 10);
  ShiftOverlay(*form, -500, -10);
  EXPECT_DOUBLE_EQ(Options.CompareOffset, -400);
  EXPECT_DOUBLE_EQ(Options.CompareShift, -490);
  Options.TimeAxis = false;
  form->ProfileRedrawn = false;
  ShiftOverlay(*form, 10, 0.1);
  EXPECT_DOUBLE_EQ(Options.CompareOffset, -399.9);
  EXPECT_DOUBLE_EQ(Options.CompareShift, -489.9);
  EXPECT_TRUE(form->ProfileRedrawn);
  EXPECT_EQ(form->Label22->text(), QStringLiteral("unverändert"));
}

// With nothing queued in the fake dialog service the open dialog counts as cancelled; a queued
// file name is the user's choice.
TEST_F(OverlayCommandsTest, OverlayGoesOnThroughTheOpenDialogAndOffAgain) {
  QTemporaryDir dir;
  Options.ProfileFolder = dir.path() + QLatin1Char('/');
  const QString file = Options.ProfileFolder + QStringLiteral("zweite.kvq");
  ASSERT_TRUE(WriteFile(file, OverlayProfile(30)));

  // Cancelled: nothing happens.
  Trigger("berblenden1");
  EXPECT_FALSE(Options.CompareMode);
  EXPECT_EQ(CompareRecording, nullptr);
  ASSERT_EQ(dialogs.questions.size(), 1);
  EXPECT_EQ(dialogs.questions[0].title, QStringLiteral("Profildatei überblenden"));
  EXPECT_EQ(dialogs.openFilters, QStringList{QStringLiteral("KVQ-Dateien (*.kvq)|*.kvq|Alle (*.*)|*.*")});
  EXPECT_EQ(dialogs.openFilterIndexes, QList<int>{1});

  // Offsets other than 0, so that the 0.0 expected below can only come from the command.
  SetOffsets(5, 5);
  dialogs.files.enqueue(file);
  Trigger("berblenden1");
  ASSERT_NE(CompareRecording, nullptr);
  EXPECT_EQ(CompareLastSample, 30);
  EXPECT_DOUBLE_EQ(CompareRecording->Distance[29], 3.0);
  EXPECT_TRUE(Options.CompareMode);
  EXPECT_FALSE(Options.TimeAxis);
  EXPECT_EQ(Options.CompareOffset, 0.0);
  EXPECT_FALSE(form->Label21->isHidden());
  EXPECT_FALSE(form->Label22->isHidden());
  EXPECT_FALSE(form->SpinSliderButton2->isHidden());
  EXPECT_EQ(form->Label22->text(), QStringLiteral("0,00"));
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("Ueberl1")));
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("SpeedItem16")));
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("Seziermode")));

  // The same command ends the overlay while one is on, without a dialog.
  sounds.waves.clear();
  Trigger("berblenden1");
  EXPECT_EQ(dialogs.questions.size(), 2);
  EXPECT_FALSE(Options.CompareMode);
  EXPECT_EQ(CompareRecording, nullptr);
  EXPECT_EQ(sounds.waves, QList<int>{18});
  EXPECT_TRUE(form->Label21->isHidden());
  EXPECT_TRUE(form->Label22->isHidden());
  EXPECT_TRUE(form->SpinSliderButton2->isHidden());
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("Ueberl1")));
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("SpeedItem16")));
  for (const char* name : {"RxSpeedButton8", "SpeedItem18", "WegZeitachse1", "SpeedItem1", "Seziermode"})
    EXPECT_TRUE(form->IsCommandRequestedEnabled(QLatin1String(name))) << name;
}

TEST_F(OverlayCommandsTest, EndingTheOverlayByEitherItem) {
  struct Case {
    const char* item;
    bool on;
    double fullDistance;
  };
  const Case cases[] = {
      {"Ueberl1", true, 20.0},
      {"SpeedItem16", true, 0.05},  // without a distance the axis switch stays off
      {"Ueberl1", false, 20.0},     // nothing on: only the redraw mark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Options.CompareMode = c.on;
    Options.FullDistance = c.fullDistance;
    // A second recording is there even in the case with no overlay on; the command must then leave
    // it, the box and the two disabled commands as they are.
    EnsureCompareRecording();
    form->Label22->show();
    form->EnableCommand(QStringLiteral("SpeedItem18"), false);
    form->EnableCommand(QStringLiteral("RxSpeedButton8"), false);
    sounds.waves.clear();
    form->ProfileRedrawn = false;
    Trigger(c.item);
    EXPECT_TRUE(form->ProfileRedrawn);
    EXPECT_FALSE(Options.CompareMode);
    EXPECT_EQ(CompareRecording == nullptr, c.on);
    EXPECT_EQ(form->Label22->isHidden(), c.on);
    EXPECT_EQ(sounds.waves, c.on ? QList<int>{18} : QList<int>{});
    EXPECT_EQ(form->IsCommandRequestedEnabled(QStringLiteral("RxSpeedButton8")), c.on);
    EXPECT_EQ(form->IsCommandRequestedEnabled(QStringLiteral("SpeedItem18")), c.on && c.fullDistance > 0.1);
  }
}

// A profile file keeps the km step it was stored with: a 9 km tour stored
// with a step of 10 km has no km number beyond the "0", with an overlay on
// and without one alike; stored with the 1 km step the program gives 9 km,
// it has its numbers. (The overlay of a longer tour is not what takes them.)
TEST_F(OverlayCommandsTest, AProfileLoadedUnderAnOverlayKeepsItsStoredKmStep) {
  QTemporaryDir dir;
  Options.ProfileFolder = dir.path() + QLatin1Char('/');
  const QString longer = Options.ProfileFolder + QStringLiteral("lang.kvq");
  ASSERT_TRUE(WriteFile(longer, OverlayProfile(300, 5)));
  BindOtherWaysIn(*form);  // "Profil &Laden..."
  struct Case {
    int storedStep;
    bool overlay;
    bool numbers;
  };
  const Case cases[] = {{10, true, false}, {10, false, false}, {1, true, true}, {1, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.storedStep << (c.overlay ? " under an overlay" : " alone"));
    if (c.overlay) {
      dialogs.files.enqueue(longer);
      Trigger("berblenden1");
      ASSERT_TRUE(Options.CompareMode);
    }
    const QString shorter = Options.ProfileFolder + QStringLiteral("kurz%1.kvq").arg(c.storedStep);
    ASSERT_TRUE(WriteFile(shorter, OverlayProfile(90, c.storedStep)));
    dialogs.files.enqueue(shorter);
    Trigger("DateiLaden1");
    ASSERT_DOUBLE_EQ(Options.ViewEnd, 9.0);
    EXPECT_EQ(Options.XScale, c.storedStep);
    EXPECT_EQ(Options.CompareMode, c.overlay);
    // The numbers stand under the baseline: the overlay writes them from
    // ChartHeight - 63, the normal chart from ChartHeight - BottomMargin - 13.
    const int top = c.overlay ? Options.ChartHeight - 63 : Options.ChartHeight - Options.BottomMargin - 13;
    const int dark = NumberPixels(form->ProfilPicture(), top, top + 12);
    if (c.numbers)
      EXPECT_GT(dark, 40);
    else
      EXPECT_EQ(dark, 0);
    // The same command opens and closes, so an overlay left on would turn the next opening into a
    // closing.
    if (c.overlay) Trigger("Ueberl1");
  }
}
