/*
 * Runs the curve and display commands of the form and checks what changes: check marks, Options,
 * enabled buttons, hints, sounds and whether the chart was redrawn. The fixture puts up a visible
 * form with a short recording and the curve commands enabled. A test sets a starting state with
 * SetChecks and Options, acts through Run or Click, and reads back with Checks or ProfileRedrawn.
 * Run triggers only the action; where a modifier key or the right button matters, Click sends real
 * mouse events. Options, the sound sink and CurveDialogs are shared with the form, so TearDown
 * unhooks or restores them.
 */
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/curve_commands.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSet>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <optional>

namespace {

// Takes the place of the real sound output and keeps the wave numbers in the order played, so a
// test can also show that a command was silent.
class WaveLog : public SoundSink {
 public:
  void Play(int number, const QString&, bool) override { waves << number; }
  QList<int> waves;
};

// The check marks the curve commands decide.
const QStringList kCurveItems{QStringLiteral("Pulskurve1"),          QStringLiteral("Geschwindigkeitskurve1"),
                              QStringLiteral("Temperaturkurve1"),    QStringLiteral("WindChillkurve1"),
                              QStringLiteral("Steigprozkurve1"),     QStringLiteral("SteigungskurvealsDiagramm1"),
                              QStringLiteral("Trittfrequenzkurve1"), QStringLiteral("Wattkurve1"),
                              QStringLiteral("zweiteHMSkala1"),      QStringLiteral("N3DProfil1")};

class CurveCommandsTest : public ::testing::Test {
 protected:
  // The sink is set before the form exists, so that nothing is played for real, not even during
  // construction. Run expects its action to be enabled, hence the enabling of the curve items at
  // the end.
  void SetUp() override {
    AllocateRecordingModel();
    settings_.emplace();
    SetSoundSink(&sounds);
    form = std::make_unique<TFormTrailvex>();
    form->resize(1200, 800);
    form->show();
    // The curve items are enabled once a recording is loaded; the power and
    // cadence buttons stay so over redraws while it has those channels.
    LastSample = 20;
    for (int k = 1; k < 20; ++k) {
      Recording->Cadence[k] = 80;
      Recording->Power[k] = 200;
    }
    for (const QString& name : kCurveItems) form->EnableCommand(name, true);
    form->EnableCommand(QStringLiteral("alleKurven1"), true);
  }
  // Order matters. The dialog callbacks can hold references to locals of the finished test, so
  // they go before the form is destroyed. The sink is a member of this fixture and has to be
  // unhooked before it ends, but after the form, which might still play something. The model is
  // freed only once the form is gone.
  void TearDown() override {
    CurveDialogs() = {};
    form.reset();
    SetSoundSink(nullptr);
    MakeFree();
    settings_.reset();
  }

  // Sets each of the ten marks, so names left out are switched off and nothing carries over from
  // an earlier case. A misspelt name in the list is ignored silently.
  void SetChecks(const QStringList& checked) {
    for (const QString& name : kCurveItems) form->CheckCommand(name, checked.contains(name));
  }
  // A set, so the order of the expected names does not matter. Marks outside kCurveItems, such as
  // alleKurven1, are not seen here and need a check of their own.
  QSet<QString> Checks() const {
    QSet<QString> checked;
    for (const QString& name : kCurveItems)
      if (form->IsCommandChecked(name)) checked.insert(name);
    return checked;
  }
  // Reads both buttons as one state: the EXPECT fails when the two differ, and the answer is that
  // of SpeedButton2. ASSERT cannot be used in a function that returns a value.
  bool TemperatureButtonsEnabled() const {
    const bool stretch = form->IsCommandRequestedEnabled(QStringLiteral("SpeedButton2"));
    EXPECT_EQ(stretch, form->IsCommandRequestedEnabled(QStringLiteral("SpeedButton3")));
    return stretch;
  }
  void SetTemperatureButtons(bool enabled) {
    form->EnableCommand(QStringLiteral("SpeedButton2"), enabled);
    form->EnableCommand(QStringLiteral("SpeedButton3"), enabled);
  }
  // Runs a command and tells whether the chart was redrawn.
  bool Run(const QString& name) {
    form->ProfileRedrawn = false;
    QAction* action = form->Command(name);
    EXPECT_NE(action, nullptr) << name.toStdString();
    // A disabled action does nothing on trigger(). Without this check that would pass for a
    // command that does not redraw. The flag was cleared first, so a true result belongs to this
    // run.
    EXPECT_TRUE(action && action->isEnabled()) << name.toStdString();
    if (action) action->trigger();
    return form->ProfileRedrawn;
  }
  // Looks for the toolbar that holds the action and returns the button the bar shows for it. The
  // result is null if none of the bars has the action or its widget is not a QToolButton.
  QToolButton* Button(const QString& name) const {
    QAction* action = form->Command(name);
    for (QToolBar* bar : {form->ToolPanel, form->SpeedBar1, form->Toolbar})
      if (bar->actions().contains(action)) return qobject_cast<QToolButton*>(bar->widgetForAction(action));
    return nullptr;
  }
  // A real press (and release) of a mouse button on a widget.
  static void Click(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers keys) {
    const QPoint at = widget->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, keys);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton, keys);
    QApplication::sendEvent(widget, &release);
  }
  // A hint that changes with a setting is expected to be right once the pointer has entered the
  // button, so tests call this before they read the toolTip.
  static void Hover(QWidget* widget) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(widget, &enter);
  }

  FakeDialogService dialogs;
  WaveLog sounds;
  std::unique_ptr<TFormTrailvex> form;

 private:
  std::optional<OptionsGuard> settings_;
};

QStringList Names(std::initializer_list<const char*> names) {
  QStringList list;
  for (const char* name : names) list << QString::fromLatin1(name);
  return list;
}

}  // namespace

TEST_F(CurveCommandsTest, CurveSwitchesKeepTheirExclusions) {
  enum Buttons { Off, On, Kept };
  // Each row names the full set of marks afterwards, not just the change. The slope curve gives
  // way to temperature or cadence, but stays when it is drawn as a diagram: Temperaturkurve1 turns
  // {Steigprozkurve1} into {Temperaturkurve1}, while with SteigungskurvealsDiagramm1 set as well
  // it leaves both slope marks and adds its own.
  const struct Case {
    const char* what;
    QStringList start;
    // 1 means the data has temperature, 0 that it has none. With 0 the temperature command changes
    // no mark and does not redraw, and the main curves come without temperature.
    int dataMode;
    // The state of the main-curves toggle before the command: alleKurven1 switches the group on
    // from false and off from true. Going on, it adds the slope only where the diagram mark is
    // set; going off, it leaves Wattkurve1 alone.
    bool allCurves;
    const char* command;
    QStringList expected;
    Buttons buttons;      // temperature buttons afterwards (they start off, Kept: start on)
    bool secondScaleOff;  // the second altitude scale (starting on) is switched off
    bool redraws;
  } cases[] = {
      {"heart rate drops power", Names({"Wattkurve1"}), 1, false, "Pulskurve1", Names({"Pulskurve1"}), Off, true, true},
      {"heart-rate button switches off", Names({"Pulskurve1"}), 1, false, "RxSpeedButton9", {}, Off, false, true},
      {"speed item keeps power", Names({"Wattkurve1"}), 1, false, "Geschwindigkeitskurve1",
       Names({"Wattkurve1", "Geschwindigkeitskurve1"}), Off, true, true},
      {"speed button drops power", Names({"Wattkurve1"}), 1, false, "RxSpeedButton10",
       Names({"Geschwindigkeitskurve1"}), Off, true, true},
      {"no temperature in the data", Names({"Wattkurve1"}), 0, false, "Temperaturkurve1", {}, Off, false, false},
      {"temperature drops the slope curve", Names({"Steigprozkurve1"}), 1, false, "RxSpeedButton11",
       Names({"Temperaturkurve1"}), On, true, true},
      {"temperature keeps a slope diagram", Names({"Steigprozkurve1", "SteigungskurvealsDiagramm1"}), 1, false,
       "Temperaturkurve1", Names({"Temperaturkurve1", "Steigprozkurve1", "SteigungskurvealsDiagramm1"}), On, true,
       true},
      {"temperature off beside wind chill", Names({"Temperaturkurve1", "WindChillkurve1"}), 1, false,
       "Temperaturkurve1", Names({"WindChillkurve1"}), Kept, false, true},
      {"temperature off alone", Names({"Temperaturkurve1"}), 1, false, "Temperaturkurve1", {}, Off, false, true},
      {"slope curve drops temperature, wind chill, power", Names({"Temperaturkurve1", "WindChillkurve1", "Wattkurve1"}),
       1, false, "Steigprozkurve1", Names({"Steigprozkurve1"}), On, true, true},
      {"slope diagram beside the others", Names({"Temperaturkurve1", "SteigungskurvealsDiagramm1"}), 1, false,
       "RxSpeedButton27", Names({"Temperaturkurve1", "Steigprozkurve1", "SteigungskurvealsDiagramm1"}), On, true, true},
      {"slope off beside temperature and wind chill",
       Names({"Steigprozkurve1", "Temperaturkurve1", "WindChillkurve1", "SteigungskurvealsDiagramm1"}), 1, false,
       "Steigprozkurve1", Names({"Temperaturkurve1", "WindChillkurve1", "SteigungskurvealsDiagramm1"}), Kept, false,
       true},
      {"diagram back to a curve",
       Names({"Steigprozkurve1", "SteigungskurvealsDiagramm1", "Temperaturkurve1", "WindChillkurve1"}), 1, false,
       "SteigungskurvealsDiagramm1", Names({"Steigprozkurve1"}), On, false, true},
      {"cadence keeps only a slope diagram",
       Names({"Temperaturkurve1", "Geschwindigkeitskurve1", "Pulskurve1", "WindChillkurve1", "Wattkurve1",
              "Steigprozkurve1", "SteigungskurvealsDiagramm1"}),
       1, true, "Trittfrequenzkurve1", Names({"Trittfrequenzkurve1", "Steigprozkurve1", "SteigungskurvealsDiagramm1"}),
       Off, true, true},
      {"cadence drops the slope curve", Names({"Steigprozkurve1"}), 1, true, "RxSpeedButton20",
       Names({"Trittfrequenzkurve1"}), Off, true, true},
      {"power drops the other curves",
       Names({"Trittfrequenzkurve1", "Temperaturkurve1", "Geschwindigkeitskurve1", "Pulskurve1", "WindChillkurve1",
              "Steigprozkurve1"}),
       1, true, "Wattkurve1", Names({"Wattkurve1"}), Off, true, true},
      {"main curves on", Names({"Trittfrequenzkurve1", "Wattkurve1", "SteigungskurvealsDiagramm1"}), 1, false,
       "alleKurven1",
       Names({"Temperaturkurve1", "Geschwindigkeitskurve1", "Pulskurve1", "Steigprozkurve1",
              "SteigungskurvealsDiagramm1"}),
       On, true, true},
      {"main curves on without temperature", Names({"Wattkurve1"}), 0, false, "RxSpeedButton13",
       Names({"Geschwindigkeitskurve1", "Pulskurve1"}), Off, true, true},
      {"main curves off",
       Names({"Temperaturkurve1", "Geschwindigkeitskurve1", "Pulskurve1", "WindChillkurve1", "Steigprozkurve1",
              "Wattkurve1"}),
       1, true, "alleKurven1", Names({"Wattkurve1"}), Off, false, true},
      {"second scale drops the extra curves",
       Names({"Temperaturkurve1", "Geschwindigkeitskurve1", "Pulskurve1", "WindChillkurve1", "Trittfrequenzkurve1",
              "Steigprozkurve1", "SteigungskurvealsDiagramm1", "zweiteHMSkala1"}),
       1, true, "zweiteHMSkala1", Names({"Steigprozkurve1", "SteigungskurvealsDiagramm1"}), Off, true, true},
      {"wind chill from the menu", Names({"Steigprozkurve1"}), 1, false, "WindChillkurve1", Names({"WindChillkurve1"}),
       On, true, true},
      {"wind chill off from the menu", Names({"WindChillkurve1", "Temperaturkurve1"}), 1, false, "WindChillkurve1",
       Names({"Temperaturkurve1"}), Kept, false, true},
      {"wind chill without temperature data", {}, 0, false, "WindChillkurve1", {}, Off, false, true},
      {"wind-chill click only drops power", Names({"Wattkurve1", "Pulskurve1"}), 1, false, "RxSpeedButton26",
       Names({"Pulskurve1"}), Off, false, true},
      {"3D chart", {}, 1, false, "RxSpeedButton25", Names({"N3DProfil1"}), Off, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetChecks(c.start);
    Options.DataMode = static_cast<quint8>(c.dataMode);
    Options.AllCurves = c.allCurves;
    Options.SecondAltitudeScale = true;
    // On rows start with the buttons off and Kept rows with them on, so On shows that the command
    // enabled them and Kept that it left them alone.
    SetTemperatureButtons(c.buttons == Kept);
    // Moves the focus to the edit field first; otherwise the form might have it already and the
    // focus check at the end would prove nothing.
    form->Edit1->setFocus();

    EXPECT_EQ(Run(QString::fromLatin1(c.command)), c.redraws);

    EXPECT_EQ(Checks(), QSet<QString>(c.expected.begin(), c.expected.end()));
    EXPECT_EQ(TemperatureButtonsEnabled(), c.buttons != Off);
    EXPECT_EQ(Options.SecondAltitudeScale, !c.secondScaleOff);
    // The window takes the keys again after a click on a button.
    EXPECT_EQ(form->focusWidget(), form.get());
  }
}

// The group counts as on already, so a plain click would switch it off, as the second click does.
// With Shift it stays on and the missing marks are set; no slope curve comes, as the diagram mark
// is not set.
TEST_F(CurveCommandsTest, MainCurvesWithShiftAlwaysSwitchOn) {
  Options.DataMode = 1;
  Options.AllCurves = true;
  SetChecks({});
  QToolButton* button = Button(QStringLiteral("RxSpeedButton13"));
  ASSERT_NE(button, nullptr);
  Click(button, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_TRUE(Options.AllCurves);
  EXPECT_EQ(Checks(), (QSet<QString>{QStringLiteral("Temperaturkurve1"), QStringLiteral("Geschwindigkeitskurve1"),
                                     QStringLiteral("Pulskurve1")}));
  EXPECT_TRUE(form->IsCommandChecked(QStringLiteral("alleKurven1")));
  // Without Shift the same click switches them off.
  Click(button, Qt::LeftButton, Qt::NoModifier);
  EXPECT_FALSE(Options.AllCurves);
  EXPECT_TRUE(Checks().isEmpty());
}

TEST_F(CurveCommandsTest, WindChillButtonWithCtrlTakesTheTemperatureAlong) {
  Options.DataMode = 1;
  SetChecks(Names({"Wattkurve1"}));
  SetTemperatureButtons(false);
  QToolButton* button = Button(QStringLiteral("RxSpeedButton26"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(form->Command(QStringLiteral("RxSpeedButton26"))->toolTip(),
            QStringLiteral("Windchillkurve\n(CTRL -> Temperatur & Windchillkurve)"));

  // The Ctrl press also drops the power curve that was checked at the start. The table above runs
  // the same command without a mouse event, where it only drops power and adds no curve.
  Click(button, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(Checks(), (QSet<QString>{QStringLiteral("WindChillkurve1"), QStringLiteral("Temperaturkurve1")}));
  EXPECT_TRUE(TemperatureButtonsEnabled());

  // Ctrl again takes both away.
  Click(button, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_TRUE(Checks().isEmpty());
  EXPECT_FALSE(TemperatureButtonsEnabled());

  // Any other press only switches wind chill off.
  SetChecks(Names({"WindChillkurve1", "Temperaturkurve1"}));
  SetTemperatureButtons(true);
  Click(button, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(Checks(), QSet<QString>{QStringLiteral("Temperaturkurve1")});
  // Unlike the menu item, which keeps the two buttons on while the temperature curve stays, the
  // button press switches them off here.
  EXPECT_FALSE(TemperatureButtonsEnabled());
}

TEST_F(CurveCommandsTest, PowerCurveNeedsAPowerFormula) {
  // 0 means that no formula is chosen. Both commands then show one message, leave the heart-rate
  // curve alone and do not redraw, although the samples do have power values.
  Options.PowerFormula = 0;
  SetChecks(Names({"Pulskurve1"}));
  for (const char* command : {"Wattkurve1", "RxSpeedButton19"}) {
    SCOPED_TRACE(command);
    dialogs.messages.clear();
    EXPECT_FALSE(Run(QString::fromLatin1(command)));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Information);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Bitte die Leistungsberechnung in den Grundeinstellungen\r\n"
                                                       "(DATENÜBERNAHME -> KONVERTIERUNGEN)\r\naktivieren."));
    EXPECT_EQ(Checks(), QSet<QString>{QStringLiteral("Pulskurve1")});
  }

  // The curve menu offers the power curve only with a formula.
  Options.RecordingLoaded = true;
  // The signal is emitted by hand, which refreshes the items without opening the menu. The
  // recording counts as loaded in both steps, so only the formula makes the difference.
  emit form->Surface(QStringLiteral("PopupMenu2"))->aboutToShow();
  EXPECT_FALSE(form->Command(QStringLiteral("Wattkurve1"))->isEnabled());
  Options.PowerFormula = 2;
  emit form->Surface(QStringLiteral("PopupMenu2"))->aboutToShow();
  EXPECT_TRUE(form->Command(QStringLiteral("Wattkurve1"))->isEnabled());
  EXPECT_TRUE(Run(QStringLiteral("Wattkurve1")));
  EXPECT_EQ(Checks(), QSet<QString>{QStringLiteral("Wattkurve1")});
}

TEST_F(CurveCommandsTest, CurveMenuShowsBoldCurvesAndTheAnchorNeedsTheValuesBarAtTheRight) {
  QMenu* menu = form->Surface(QStringLiteral("PopupMenu2"));
  Options.BoldSecondCurves = true;
  emit menu->aboutToShow();
  EXPECT_TRUE(form->IsCommandChecked(QStringLiteral("Zweitkurvenfett1")));
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("Toolbarpositionieren1")));
  // addToolBar moves a bar that the window already has. The command states are refreshed when the
  // menu is about to show, so the signal has to come again before they are read.
  form->addToolBar(Qt::LeftToolBarArea, form->SpeedBar3);
  emit menu->aboutToShow();
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("Toolbarpositionieren1")));
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("Toolbarpositionieren2")));

  // The bold switch sets the pen width with it.
  Run(QStringLiteral("RxSpeedButton12"));
  EXPECT_FALSE(Options.BoldSecondCurves);
  EXPECT_EQ(Options.SecondCurveWidth, 1);
  Run(QStringLiteral("Zweitkurvenfett1"));
  EXPECT_TRUE(Options.BoldSecondCurves);
  EXPECT_EQ(Options.SecondCurveWidth, 2);
  EXPECT_TRUE(form->IsCommandChecked(QStringLiteral("Zweitkurvenfett1")));
}

TEST_F(CurveCommandsTest, ZoneBandsSwapAGradientFillForAPlainColour) {
  // Pairs of a gradient fill and the plain colour that replaces it. Several gradients share a
  // colour (16 and 24 both give 5; 21, 25 and 26 give 1), so the way back cannot be worked out
  // from the plain colour and needs the copy in GradientSteps. 8 is plain already and stays.
  const struct {
    int gradient;
    int plain;
  } map[] = {{15, 10}, {16, 5},  {17, 4}, {18, 9}, {19, 7}, {20, 3}, {21, 1},
             {22, 6},  {23, 10}, {24, 5}, {25, 1}, {26, 1}, {8, 8}};
  QToolButton* button = Button(QStringLiteral("SpeedItem15"));
  ASSERT_NE(button, nullptr);
  form->EnableCommand(QStringLiteral("SpeedItem15"), true);
  for (const auto& entry : map) {
    SCOPED_TRACE(entry.gradient);
    Options.Colors[6] = static_cast<quint8>(entry.gradient);
    Options.GradientSteps = static_cast<quint8>(entry.gradient);
    // Values from 15 up are gradients. For 20 the round trip is: Colors[6] 20 with the fill on,
    // then 3 with it off, then 20 with it on again.
    Options.GradientFill = entry.gradient >= 15;
    Options.ZoneBands = false;
    Options.SecondAltitudeScale = true;
    SetChecks({});

    EXPECT_TRUE(Run(QStringLiteral("SpeedItem15")));
    EXPECT_TRUE(Options.ZoneBands);
    EXPECT_EQ(Options.Colors[6], entry.plain);
    EXPECT_FALSE(Options.GradientFill);
    EXPECT_FALSE(Options.SecondAltitudeScale);
    EXPECT_TRUE(form->IsCommandChecked(QStringLiteral("Pulskurve1")));
    Hover(button);
    EXPECT_EQ(form->Command(QStringLiteral("SpeedItem15"))->toolTip(), QStringLiteral("HF-Zonen aus"));

    // Off again: the gradient comes back from its copy.
    EXPECT_TRUE(Run(QStringLiteral("SpeedItem15")));
    EXPECT_FALSE(Options.ZoneBands);
    EXPECT_EQ(Options.Colors[6], entry.gradient);
    EXPECT_EQ(Options.GradientFill, entry.gradient >= 15);
    Hover(button);
    EXPECT_EQ(form->Command(QStringLiteral("SpeedItem15"))->toolTip(), QStringLiteral("HF-Zonen ein"));
  }

  // The second altitude scale ends the bands and restores the gradient too.
  Options.Colors[6] = 7;
  Options.GradientSteps = 19;
  Options.GradientFill = false;
  Options.ZoneBands = true;
  Options.SecondAltitudeScale = false;
  Run(QStringLiteral("zweiteHMSkala1"));
  EXPECT_FALSE(Options.ZoneBands);
  EXPECT_TRUE(Options.SecondAltitudeScale);
  EXPECT_EQ(Options.Colors[6], 19);
  EXPECT_TRUE(Options.GradientFill);
}

TEST_F(CurveCommandsTest, FillSwitchKeepsAndRestoresTheStyles) {
  // limited is the background while the fill is off: 20 comes down to 14, and 9 stays as it is.
  // Since 14 no longer tells the original, the second run can restore 20 only from a kept value.
  const struct {
    int background;
    int limited;
  } cases[] = {{20, 14}, {9, 9}};
  QToolButton* button = Button(QStringLiteral("RxSpeedButton22"));
  ASSERT_NE(button, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.background);
    Options.FillStyle = 3;
    Options.Colors[3] = static_cast<quint8>(c.background);
    Options.Colors[7] = 5;

    EXPECT_TRUE(Run(QStringLiteral("RxSpeedButton22")));
    EXPECT_EQ(Options.FillStyle, 1);
    EXPECT_EQ(Options.Colors[3], c.limited);
    EXPECT_EQ(Options.Colors[7], 1);
    Hover(button);
    EXPECT_EQ(form->Command(QStringLiteral("RxSpeedButton22"))->toolTip(), QStringLiteral("Profilfüllung an"));

    EXPECT_TRUE(Run(QStringLiteral("RxSpeedButton22")));
    EXPECT_EQ(Options.FillStyle, 3);
    EXPECT_EQ(Options.Colors[3], c.background);
    EXPECT_EQ(Options.Colors[7], 5);
    Hover(button);
    EXPECT_EQ(form->Command(QStringLiteral("RxSpeedButton22"))->toolTip(), QStringLiteral("Profilfüllung aus"));
  }
}

TEST_F(CurveCommandsTest, DisplaySwitchesToggleTheirSettings) {
  const struct {
    const char* command;
    // A pointer to a bool member of TOptions, so one loop can read and write a different setting
    // for each row through Options.*c.setting.
    bool TOptions::*setting;
    // Null where the row checks no hint. Otherwise only its being set counts; the button is found
    // by the command's name.
    const char* hintButton;
    const char* hintWhenOn;
    const char* hintWhenOff;
  } cases[] = {
      {"RxSpeedButton18", &TOptions::ZoneThresholdsOnly, nullptr, nullptr, nullptr},
      {"RxSpeedButton14", &TOptions::Comments, nullptr, nullptr, nullptr},
      {"RxSpeedButton15", &TOptions::PercentMarkers, nullptr, nullptr, nullptr},
      {"RxSpeedButton16", &TOptions::MaxAltitudeMark, nullptr, nullptr, nullptr},
      {"RxSpeedButton17", &TOptions::SurfaceColoring, nullptr, nullptr, nullptr},
      {"RxSpeedButton23", &TOptions::ClimbFigures, nullptr, nullptr, nullptr},
      {"RxSpeedButton24", &TOptions::SpeedFigures, nullptr, nullptr, nullptr},
      {"SpeedLegende", &TOptions::Legend, "SpeedLegende", "Legende aus", "Legende ein"},
      {"SpeedButton1", &TOptions::InfoBox, "SpeedButton1", "Toureninfos aus", "Toureninfos ein"},
      {"Zeitachsentyp1", &TOptions::ClockTimeLabels, nullptr, nullptr, nullptr},
      {"SpeedItem14", &TOptions::ClockTimeLabels, nullptr, nullptr, nullptr},
  };
  // "Zeitachsentyp" stays enabled over its redraws on the time axis only.
  Options.TimeAxis = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const QString name = QString::fromLatin1(c.command);
    form->EnableCommand(name, true);
    // Starting from both values shows a real toggle, not a command that sets the same value each
    // time. The second round leaves the setting at false.
    for (const bool start : {false, true}) {
      Options.*c.setting = start;
      EXPECT_TRUE(Run(name));
      EXPECT_EQ(Options.*c.setting, !start);
      if (c.hintButton) {
        Hover(Button(name));
        EXPECT_EQ(form->Command(name)->toolTip(), QString::fromUtf8(!start ? c.hintWhenOn : c.hintWhenOff));
      }
    }
  }
  // The time-axis type has its check mark and the view-change sound.
  EXPECT_EQ(sounds.waves, (QList<int>{18, 18, 18, 18}));
  EXPECT_FALSE(form->IsCommandChecked(QStringLiteral("Zeitachsentyp1")));

  // The overlay comments switch only while an overlay is shown.
  Options.CompareMode = false;
  Options.CompareComments = false;
  Run(QStringLiteral("RxSpeedButton21"));
  EXPECT_FALSE(Options.CompareComments);
  Options.CompareMode = true;
  Run(QStringLiteral("RxSpeedButton21"));
  EXPECT_TRUE(Options.CompareComments);

  // The middle line redraws only the 3D chart; its check follows the setting.
  Options.MidLine = true;
  SetChecks({});
  EXPECT_FALSE(Run(QStringLiteral("Mittelstrich1")));
  EXPECT_FALSE(Options.MidLine);
  EXPECT_FALSE(form->IsCommandChecked(QStringLiteral("Mittelstrich1")));
  SetChecks(Names({"N3DProfil1"}));
  EXPECT_TRUE(Run(QStringLiteral("Mittelstrich1")));
  EXPECT_TRUE(Options.MidLine);
  EXPECT_TRUE(form->IsCommandChecked(QStringLiteral("Mittelstrich1")));
}

TEST_F(CurveCommandsTest, TemperatureButtonsStretchShiftAndTurn) {
  SetTemperatureButtons(true);
  struct Axis {
    int tempStretch;
    float slopeStretch;
    int tempOffset;
    int slopeOffset;
    int angle;
    bool operator==(const Axis&) const = default;
  };
  // Without keys the buttons scale the shown axis, with Shift they move it, with Shift and Ctrl
  // they turn the labels. A click changes the temperature scale by 2, the slope scale by 0.5, an
  // offset by 10 and the angle by 1. The slope has its own scale only as a curve; as a diagram it
  // uses the temperature scale.
  const struct Case {
    const char* what;
    QStringList curves;
    const char* button;
    Qt::KeyboardModifiers keys;
    // The angle runs from 0 to 90. It is stored unsigned, so a step below 0 would wrap round
    // instead of becoming -1.
    int startAngle;
    Axis change;
    bool redraws;
  } cases[] = {
      {"stretch temperature", Names({"Temperaturkurve1"}), "SpeedButton2", Qt::NoModifier, 45, {2, 0, 0, 0, 0}, true},
      {"squeeze temperature", Names({"Temperaturkurve1"}), "SpeedButton3", Qt::NoModifier, 45, {-2, 0, 0, 0, 0}, true},
      {"stretch slope curve", Names({"Steigprozkurve1"}), "SpeedButton2", Qt::NoModifier, 45, {0, 0.5f, 0, 0, 0}, true},
      {"squeeze slope curve",
       Names({"Steigprozkurve1"}),
       "SpeedButton3",
       Qt::NoModifier,
       45,
       {0, -0.5f, 0, 0, 0},
       true},
      {"slope diagram uses the temperature axis",
       Names({"Steigprozkurve1", "SteigungskurvealsDiagramm1"}),
       "SpeedButton2",
       Qt::NoModifier,
       45,
       {2, 0, 0, 0, 0},
       true},
      {"shift temperature up",
       Names({"Temperaturkurve1"}),
       "SpeedButton2",
       Qt::ShiftModifier,
       45,
       {0, 0, 10, 0, 0},
       true},
      {"shift slope down", Names({"Steigprozkurve1"}), "SpeedButton3", Qt::ShiftModifier, 45, {0, 0, 0, -10, 0}, true},
      {"turn the labels up",
       Names({"Temperaturkurve1"}),
       "SpeedButton2",
       Qt::ShiftModifier | Qt::ControlModifier,
       45,
       {0, 0, 0, 0, 1},
       true},
      {"labels stop at 90", {}, "SpeedButton2", Qt::ShiftModifier | Qt::ControlModifier, 90, {0, 0, 0, 0, 0}, false},
      {"turn the labels down", {}, "SpeedButton3", Qt::ShiftModifier | Qt::ControlModifier, 1, {0, 0, 0, 0, -1}, true},
      {"labels stop at 0", {}, "SpeedButton3", Qt::ShiftModifier | Qt::ControlModifier, 0, {0, 0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetChecks(c.curves);
    Options.LabelAngle = static_cast<quint16>(c.startAngle);
    // Comparing differences lets the clicks of earlier rows add up without disturbing later ones;
    // only the angle needs a fixed start because of its limits.
    const Axis before{Options.TempCurveStretch, Options.SlopeCurveStretch, Options.TempCurveOffset,
                      Options.SlopeCurveOffset, Options.LabelAngle};
    QToolButton* button = Button(QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr);
    form->ProfileRedrawn = false;
    // Click instead of Run, because the keys have to arrive with the press. It does not clear
    // ProfileRedrawn, which is why that is done just above.
    Click(button, Qt::LeftButton, c.keys);
    const Axis change{Options.TempCurveStretch - before.tempStretch, Options.SlopeCurveStretch - before.slopeStretch,
                      Options.TempCurveOffset - before.tempOffset, Options.SlopeCurveOffset - before.slopeOffset,
                      Options.LabelAngle - before.angle};
    EXPECT_EQ(change, c.change);
    EXPECT_EQ(form->ProfileRedrawn, c.redraws);
  }

  // The hints name the slope while it is shown.
  SetChecks(Names({"Steigprozkurve1"}));
  Hover(Button(QStringLiteral("SpeedButton3")));
  EXPECT_EQ(form->Command(QStringLiteral("SpeedButton3"))->toolTip(),
            QStringLiteral("Steigungskurve stauchen\n(Shift/Maustaste = Achse verschieben)"));
  SetChecks({});
  Hover(Button(QStringLiteral("SpeedButton2")));
  EXPECT_EQ(form->Command(QStringLiteral("SpeedButton2"))->toolTip(),
            QStringLiteral("Temperaturkurve strecken\n(Shift/Maustaste = Achse verschieben)"));

  // A right press opens the presets below the button and changes nothing.
  const int stretch = Options.TempCurveStretch;
  QToolButton* squeeze = Button(QStringLiteral("SpeedButton3"));
  Click(squeeze, Qt::RightButton, Qt::NoModifier);
  QMenu* presets = form->Surface(QStringLiteral("PopupMenu6"));
  EXPECT_TRUE(presets->isVisible());
  // The menu must open at or below the lower edge of the button, with one pixel of tolerance.
  EXPECT_GE(presets->pos().y(), squeeze->mapToGlobal(QPoint(0, squeeze->height())).y() - 1);
  EXPECT_EQ(Options.TempCurveStretch, stretch);
  presets->close();

  // Disabled buttons take no presses.
  SetTemperatureButtons(false);
  Click(Button(QStringLiteral("SpeedButton2")), Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(Options.TempCurveStretch, stretch);
}

TEST_F(CurveCommandsTest, AxisPresetsSetTheScaleOfTheShownAxis) {
  const struct {
    const char* item;
    int temperature;
    float slope;
  } presets[] = {{"Temp01", 20, 4.5f}, {"Temp11", 25, 5.0f}, {"Temp1", 35, 5.5f}, {"Temp31", 40, 6.0f},
                 {"Temp41", 50, 7.0f}, {"Temp51", 60, 7.5f}, {"Temp61", 65, 8.0f}};
  // Edit1 shows the altitude scale in percent: 0.37 becomes 37. It is cleared before the run, so
  // the text shows that the preset command filled it again.
  Options.AltitudeScale = 0.37;
  for (const auto& preset : presets) {
    SCOPED_TRACE(preset.item);
    const QString item = QString::fromLatin1(preset.item);
    SetChecks(Names({"Temperaturkurve1"}));
    // 1 occurs in neither column of the table, so a scale still at 1 was not touched.
    Options.TempCurveStretch = 1;
    Options.SlopeCurveStretch = 1;
    form->Edit1->clear();
    EXPECT_TRUE(Run(item));
    EXPECT_EQ(Options.TempCurveStretch, preset.temperature);
    EXPECT_EQ(Options.SlopeCurveStretch, 1.0f);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("37"));

    SetChecks(Names({"Steigprozkurve1"}));
    Options.TempCurveStretch = 1;
    EXPECT_TRUE(Run(item));
    EXPECT_EQ(Options.SlopeCurveStretch, preset.slope);
    EXPECT_EQ(Options.TempCurveStretch, 1);
  }
}

TEST_F(CurveCommandsTest, ScalingOpensTheDialogOfTheTab) {
  QStringList opened;
  bool chartOk = false;
  // This callback returns nothing, and the chart is redrawn after it. The chart dialog below
  // returns whether it was accepted, and a redraw follows only then; chartOk is captured by
  // reference so the test can change that answer between runs.
  CurveDialogs().CurveScaling = [&opened](TFormTrailvex&) { opened << QStringLiteral("Kurven"); };
  CurveDialogs().ChartScaling = [&opened, &chartOk](TFormTrailvex&) {
    opened << QStringLiteral("Diagramm");
    return chartOk;
  };
  QToolButton* item6 = Button(QStringLiteral("SpeedItem6"));
  ASSERT_NE(item6, nullptr);
  for (const char* command : {"Kurvenskalierung1", "Kurvenskalierung2", "SpeedItem6"}) {
    SCOPED_TRACE(command);
    const QString name = QString::fromLatin1(command);
    opened.clear();
    form->TabSet1->setCurrentIndex(0);
    Hover(item6);
    EXPECT_EQ(form->Command(QStringLiteral("SpeedItem6"))->toolTip(), QStringLiteral("Kurvenskalierung"));
    EXPECT_TRUE(Run(name));

    form->TabSet1->setCurrentIndex(1);
    Hover(item6);
    EXPECT_EQ(form->Command(QStringLiteral("SpeedItem6"))->toolTip(), QStringLiteral("Diagrammskalierung"));
    chartOk = false;
    EXPECT_FALSE(Run(name));  // closed without OK: no redraw
    chartOk = true;
    EXPECT_TRUE(Run(name));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Kurven"), QStringLiteral("Diagramm"), QStringLiteral("Diagramm")}));
  }

  // The percent-marker list of the speed bar.
  int lists = 0;
  CurveDialogs().PercentMarkerList = [&lists](TFormTrailvex&) { ++lists; };
  form->EnableCommand(QStringLiteral("SpeedItem8"), true);
  Run(QStringLiteral("SpeedItem8"));
  EXPECT_EQ(lists, 1);
}

TEST_F(CurveCommandsTest, PresetAndCurveMenusCarryANavyBanner) {
  for (const char* name : {"PopupMenu2", "RxPopupMenu1"}) {
    SCOPED_TRACE(name);
    QMenu* menu = form->Surface(QString::fromLatin1(name));
    ASSERT_NE(menu, nullptr);
    // popup() returns at once, unlike exec(), so the test can go on and grab the open menu.
    menu->popup(QPoint(10, 10));
    const QImage picture = menu->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // The items leave the band free; the band is dark blue at its foot.
    EXPECT_GE(menu->actionGeometry(menu->actions().first()).left(), MenuBannerWidth);
    // Sampled near the left edge at 95 percent of the height. Limits instead of one exact colour
    // leave room for a gradient or for rendering differences.
    const QColor foot = picture.pixelColor(2, picture.height() * 95 / 100);
    EXPECT_LT(foot.red(), 60);
    EXPECT_LT(foot.green(), 60);
    EXPECT_GT(foot.blue(), 100);
    // Some of the band's pixels are the white text.
    int white = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < MenuBannerWidth * picture.devicePixelRatio(); ++x)
        if (picture.pixelColor(x, y).lightness() > 200) ++white;
    EXPECT_GT(white, 10);
    menu->close();
  }
}
