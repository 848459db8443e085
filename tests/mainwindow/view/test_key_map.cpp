/*
 * Tests the keyboard rules of the main window, first as plain functions and then by sending key
 * events to a real window. The fixture's Key and Char deliver a key to whatever has the focus, and
 * the result is read from Options, from form, or from runs for handlers registered with Count
 * beforehand. Many tests settle who gets a key that several could use: a running animation, a menu
 * item, the window itself, one of its edit boxes or another window. Where a second reaction would
 * be wrong, they also check that the cross-hair, the text or the tally stayed as it was.
 */
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/view/key_map.h"
#include "mainwindow/view/view_state.h"
#include "mainwindow/view/view_wheel.h"
#include "platform/format_settings.h"

#include "support/key_map_fixture.h"
#include "support/logging_window_factory.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSet>
#include <QTabBar>

// ---- Pure rules -------------------------------------------------------------------------

TEST(KeyMapRules, KeypadAndGroupSwitchAreNoHeldKeys) {
  struct Case {
    Qt::KeyboardModifiers raw;
    Qt::KeyboardModifiers counted;
  };
  // Qt adds the keypad flag to number-pad keys, so comparing the raw modifiers with Ctrl alone
  // would fail for them. Only the keypad and group-switch flags are dropped; real combinations
  // such as Ctrl+Alt stay whole.
  const Case cases[] = {
      {Qt::KeypadModifier | Qt::ControlModifier, Qt::ControlModifier},
      {Qt::KeypadModifier | Qt::AltModifier, Qt::AltModifier},
      {Qt::KeypadModifier | Qt::ControlModifier | Qt::ShiftModifier, Qt::ControlModifier | Qt::ShiftModifier},
      {Qt::GroupSwitchModifier | Qt::ShiftModifier, Qt::ShiftModifier},
      {Qt::KeypadModifier, Qt::NoModifier},
      {Qt::ControlModifier | Qt::AltModifier, Qt::ControlModifier | Qt::AltModifier},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyMapModifiers(c.raw), c.counted) << int(c.raw);
}

TEST(KeyMapRules, AnimationSpeedKeys) {
  struct Case {
    int key;
    int rate;
    int expected;
  };
  // The page keys test the limit before they add 10, so a rate can overshoot: 99 becomes 109, but
  // 105 stays. Left and Right move by 1 and end exactly at -100 and 100.
  const Case cases[] = {
      {Qt::Key_PageUp, 95, 105},   // tested before adding
      {Qt::Key_PageUp, 105, 105},  // and no further
      {Qt::Key_PageUp, 99, 109},  {Qt::Key_PageDown, -99, -109}, {Qt::Key_PageDown, -100, -100},
      {Qt::Key_Left, -99, -100},  {Qt::Key_Left, -100, -100},    {Qt::Key_Right, 99, 100},
      {Qt::Key_Right, 100, 100},  {Qt::Key_Up, 42, 7},  // the default rate
  };
  for (const Case& c : cases) {
    // No case expects 0, so a call that returns true without setting the rate is noticed.
    int rate = 0;
    EXPECT_TRUE(AnimationFrameRateKey(c.key, c.rate, 7, rate)) << c.key;
    EXPECT_EQ(rate, c.expected) << c.key << " at " << c.rate;
  }
  int rate = 0;
  // For a key that is no speed key the function returns false, which leaves the caller to decide
  // whether the animation goes on.
  EXPECT_FALSE(AnimationFrameRateKey(Qt::Key_Down, 10, 7, rate));
  EXPECT_FALSE(AnimationFrameRateKey(Qt::Key_Space, 10, 7, rate));
}

TEST(KeyMapRules, KeyListHasOneLinePerKey) {
  const QList<KeyBinding> entries = KeyMapEntries();
  ASSERT_FALSE(entries.isEmpty());
  QSet<QString> keys;
  for (const KeyBinding& entry : entries) {
    EXPECT_FALSE(entry.Keys.isEmpty());
    EXPECT_FALSE(entry.Meaning.isEmpty()) << entry.Keys.toStdString();
    // The key text identifies an entry, so two entries for the same key count as an error even if
    // their meanings differ.
    EXPECT_FALSE(keys.contains(entry.Keys)) << entry.Keys.toStdString();
    keys.insert(entry.Keys);
  }
  for (const char* key : {"Strg+Umschalt+G", "Alt+Bild auf/ab", "^", "%"})
    EXPECT_TRUE(keys.contains(QString::fromUtf8(key))) << key;
}

// ---- Keys on the window -------------------------------------------------------------------

using KeyMapWindow = KeyWindowTest;

TEST_F(KeyMapWindow, AnimationKeysChangeTheRateAndOthersStopIt) {
  form->AnimationRunning = true;
  Options.FrameRate = 95;
  Options.DefaultFrameRate = 3;
  Key(Qt::Key_PageUp);
  EXPECT_EQ(Options.FrameRate, 105);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(Options.FrameRate, 105);
  Key(Qt::Key_Left);
  EXPECT_EQ(Options.FrameRate, 104);
  Key(Qt::Key_Up);
  EXPECT_EQ(Options.FrameRate, 3);
  // Space is no speed key either, yet it leaves the animation running, unlike Down below.
  Key(Qt::Key_Space);
  EXPECT_TRUE(form->AnimationRunning);
  // Without an animation, Down moves the cross-hair by 50, so the point is kept to show that the
  // stopping key does nothing else.
  const QPoint drag = form->DragPoint;
  Key(Qt::Key_Down);  // no speed key: the ride stops, the cross-hair stays
  EXPECT_FALSE(form->AnimationRunning);
  EXPECT_EQ(form->DragPoint, drag);
  EXPECT_EQ(Options.FrameRate, 3);

  form->AnimationRunning = true;
  Char('a');
  EXPECT_FALSE(form->AnimationRunning);
}

TEST_F(KeyMapWindow, CtrlArrowsPageWithoutMovingTheCrosshair) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* handler;
  };
  const Case cases[] = {
      {Qt::Key_Left, Qt::ControlModifier, "SpeedItem4Click"},
      {Qt::Key_Up, Qt::ControlModifier, "SpeedItem11Click"},
      {Qt::Key_Right, Qt::ControlModifier, "SpeedItem5Click"},
      {Qt::Key_Down, Qt::ControlModifier, "SpeedItem10Click"},
      // Number-pad arrows carry the keypad flag: still "Ctrl alone".
      {Qt::Key_Left, Qt::ControlModifier | Qt::KeypadModifier, "SpeedItem4Click"},
      {Qt::Key_Down, Qt::ControlModifier | Qt::KeypadModifier, "SpeedItem10Click"},
  };
  for (const char* handler : {"SpeedItem4Click", "SpeedItem11Click", "SpeedItem5Click", "SpeedItem10Click"})
    Count(QString::fromLatin1(handler));
  // 200 lies well inside the margins, so a plain arrow action slipping through would show as a
  // changed x.
  form->DragPoint = QPoint(200, 0);
  for (const Case& c : cases) {
    runs.clear();
    Key(c.key, c.modifiers);
    EXPECT_EQ(runs.value(QString::fromLatin1(c.handler)), 1) << c.handler;
    EXPECT_EQ(runs.size(), 1) << c.handler;
    EXPECT_EQ(form->DragPoint.x(), 200) << c.handler;
  }
  // Disabled, the page keys still end the key handling.
  form->EnableCommand(QStringLiteral("SpeedItem4"), false);
  runs.clear();
  Key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_TRUE(runs.isEmpty());
  // If the disabled command let the key pass on, plain Left would have moved this to 199.
  EXPECT_EQ(form->DragPoint.x(), 200);
}

TEST_F(KeyMapWindow, CrosshairKeys) {
  struct Case {
    int start;
    Qt::Key key;
    int expected;
  };
  // The cross-hair is kept between the margins 50 and 550. Left and Right move it by 1, Up and
  // Down by 50, and the page keys take it to a margin. From 530, Up would give 580 and is held at
  // 550; from 70, Down would give 20 and is held at 50.
  const Case cases[] = {
      {200, Qt::Key_Left, 199},
      {200, Qt::Key_Right, 201},
      {200, Qt::Key_Up, 250},
      {200, Qt::Key_Down, 150},
      {200, Qt::Key_PageUp, 50},
      {200, Qt::Key_PageDown, 550},
      {10, Qt::Key_Right, 50},  // a position below the margin
                                // becomes the margin
      {50, Qt::Key_Left, 50},   // first page: stays at the margin
      {530, Qt::Key_Up, 550},   // last page: stays at the right margin
      {70, Qt::Key_Down, 50},
  };
  for (const Case& c : cases) {
    form->DragPoint = QPoint(c.start, 0);
    Key(c.key);
    EXPECT_EQ(form->DragPoint.x(), c.expected) << c.start << " key " << c.key;
  }
  form->DragPoint = QPoint(100, 0);
  Char('m');
  // M puts the cross-hair halfway between the margins: (50 + 550) / 2 = 300.
  EXPECT_EQ(form->DragPoint.x(), 300);
}

TEST_F(KeyMapWindow, AltPageDownStopsAtTheSmallestScale) {
  // In compare mode the same Alt keys shift the overlay instead of changing the scale.
  Options.CompareMode = false;
  Options.AltitudeScale = 0.5;
  Key(Qt::Key_PageUp, Qt::AltModifier);
  // One step is 0.05, and the box shows the scale in percent: 0.55 appears as 55.
  EXPECT_NEAR(Options.AltitudeScale, 0.55, 1e-9);
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("55"));
  Options.AltitudeScale = 0.04;
  Key(Qt::Key_PageDown, Qt::AltModifier | Qt::KeypadModifier);
  // 0.04 less one step would be -0.01, so the scale is held at the minimum. The keypad flag on the
  // key makes no difference.
  EXPECT_DOUBLE_EQ(Options.AltitudeScale, MinAltitudeScale);
  EXPECT_DOUBLE_EQ(MinAltitudeScale, 0.01);
  Key(Qt::Key_PageDown, Qt::AltModifier);
  EXPECT_DOUBLE_EQ(Options.AltitudeScale, 0.01);
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("1"));
}

// A scale never saved (no stored profile, no setting) is no scale to go back
// to: Alt+PgDn and the unzoom after it keep the one shown.
TEST_F(KeyMapWindow, AScaleNeverSavedSurvivesAltPageDownAndUnzoom) {
  Options.CompareMode = false;
  // 0 stands for "never saved". Copying it back on unzoom would give a scale below
  // MinAltitudeScale.
  Options.AltitudeScaleSaved = 0;
  Options.AltitudeScale = 0.3;
  Key(Qt::Key_PageDown, Qt::AltModifier);
  EXPECT_NEAR(Options.AltitudeScale, 0.25, 1e-9);
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("25"));
  // Triggering a disabled action does nothing, so the item is enabled first to be sure that the
  // unzoom really runs.
  form->EnableCommand(QStringLiteral("SpeedItem7"), true);
  form->Command(QStringLiteral("SpeedItem7"))->trigger();  // "Unzoom"
  EXPECT_NEAR(Options.AltitudeScale, 0.25, 1e-9);
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("25"));
}

TEST_F(KeyMapWindow, AltKeysShiftTheOverlay) {
  Options.CompareMode = true;
  struct Case {
    Qt::Key key;
    bool timeAxis;
    double change;
  };
  // The steps of the two axes do not differ by one common factor: Page Up is 500 against 10, Down
  // 250 against 2.5. The sign also depends on the key: the upward and right keys lower the offset,
  // the downward and left keys raise it.
  const Case cases[] = {
      {Qt::Key_PageUp, true, -500}, {Qt::Key_PageDown, true, 500}, {Qt::Key_Left, true, 10},
      {Qt::Key_Right, true, -10},   {Qt::Key_Up, true, -250},      {Qt::Key_Down, true, 250},
      {Qt::Key_PageUp, false, -10}, {Qt::Key_Right, false, -0.1},  {Qt::Key_Down, false, 2.5},
  };
  for (const Case& c : cases) {
    Options.TimeAxis = c.timeAxis;
    Options.CompareOffset = 1000;
    Options.CompareShift = 0;
    const double scale = Options.AltitudeScale;
    Key(c.key, Qt::AltModifier);
    EXPECT_NEAR(Options.CompareOffset, 1000 + c.change, 1e-9) << c.key;
    // Offset and shift move by the same amount: with Page Up on the time axis the offset goes from
    // 1000 to 500 and the shift from 0 to -500.
    EXPECT_NEAR(Options.CompareShift, c.change, 1e-9) << c.key;
    // Outside compare mode Alt+Page Up would have raised the scale, so it must be untouched here.
    EXPECT_EQ(Options.AltitudeScale, scale);
  }
  // Home: back to no offset, or to the view's start while paged or zoomed.
  Options.CompareOffset = 5;
  Options.CompareShift = 3;
  Options.Zoomed = false;
  Options.PagesActive = false;
  Key(Qt::Key_Home, Qt::AltModifier);
  EXPECT_EQ(Options.CompareOffset, 0);
  EXPECT_EQ(Options.CompareShift, 0);
  Options.CompareShift = 3;
  Options.Zoomed = true;
  Options.ViewStart = 2.5;
  Key(Qt::Key_Home, Qt::AltModifier);
  EXPECT_EQ(Options.CompareOffset, 2.5);
  // While zoomed, Home sets only the offset; the shift is reset only in the unzoomed, unpaged case
  // above.
  EXPECT_EQ(Options.CompareShift, 3);
}

TEST_F(KeyMapWindow, CharactersOfTheKeyMap) {
  // The expected value is taken from the present one, so the test holds whatever the option starts
  // with.
  const bool percent = Options.PercentMarkers;
  Char('%', Qt::ShiftModifier);
  EXPECT_EQ(Options.PercentMarkers, !percent);

  // K: the key down toggles, the character itself does nothing more.
  const bool comments = Options.Comments;
  Char('k');
  // Toggling on both the key down and the character would cancel out, so this also rules out a
  // double reaction.
  EXPECT_EQ(Options.Comments, !comments);

  Options.CompareMode = false;
  const bool white = Options.CompareWhiteBackground;
  Char('d');
  // D has an effect only in compare mode; outside it the background option keeps its value.
  EXPECT_EQ(Options.CompareWhiteBackground, white);
  Options.CompareMode = true;
  Char('d');
  EXPECT_EQ(Options.CompareWhiteBackground, !white);

  Count(QStringLiteral("SpeedItem15Click"));
  Count(QStringLiteral("RxSpeedButton21Click"));
  Char('h');
  Char('L', Qt::ShiftModifier);
  EXPECT_EQ(runs.value(QStringLiteral("SpeedItem15Click")), 1);
  EXPECT_EQ(runs.value(QStringLiteral("RxSpeedButton21Click")), 1);

  // Where the circumflex is a dead key, Qt reports Key_Dead_Circumflex instead of Key_AsciiCircum.
  // Both have to reset the scale.
  for (const Qt::Key key : {Qt::Key_Dead_Circumflex, Qt::Key_AsciiCircum}) {
    Options.XScale = 3.5;
    Key(key);
    EXPECT_EQ(Options.XScale, 1.0) << key;
  }
}

TEST_F(KeyMapWindow, HeldLessThanGivesTheFineStepUntilReleased) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  // Press and release are sent separately because the step mode lasts only while the key is down:
  // 1 for "<", 2 for Space, 0 after either is released.
  QTest::keyPress(target, '<');
  EXPECT_EQ(form->OffsetStepMode, 1);
  QTest::keyRelease(target, '<');
  EXPECT_EQ(form->OffsetStepMode, 0);
  QTest::keyPress(target, Qt::Key_Space);
  EXPECT_EQ(form->OffsetStepMode, 2);
  QTest::keyRelease(target, Qt::Key_Space);
  EXPECT_EQ(form->OffsetStepMode, 0);
}

TEST_F(KeyMapWindow, KeyUpClearsTheAltWheelFlag) {
  // Sets the flag by hand in place of a wheel turn with Alt held; releasing Alt then has to clear
  // it.
  form->setProperty("AltWheelUsed", true);
  Key(Qt::Key_Alt);
  EXPECT_FALSE(TakeAltWheelUsed(*form));
}

TEST_F(KeyMapWindow, NumberPadPlusPagesWhilePlusKeyShrinksTheToolBar) {
  Count(QStringLiteral("SpeedItem2Click"));
  Count(QStringLiteral("SpeedItem3Click"));
  Count(QStringLiteral("SpeedItem9Click"));
  Count(QStringLiteral("Toolbar1Click"));
  // Only the keypad flag tells this plus from the one on the main keys, so the flag must be looked
  // at before KeyMapModifiers drops it.
  Key(Qt::Key_Plus, Qt::KeypadModifier);
  Key(Qt::Key_Minus, Qt::KeypadModifier);
  Key(Qt::Key_Asterisk, Qt::KeypadModifier);
  EXPECT_EQ(runs.value(QStringLiteral("SpeedItem2Click")), 1);
  EXPECT_EQ(runs.value(QStringLiteral("SpeedItem3Click")), 1);
  EXPECT_EQ(runs.value(QStringLiteral("SpeedItem9Click")), 1);
  EXPECT_EQ(runs.value(QStringLiteral("Toolbar1Click")), 0);
  Key(Qt::Key_Plus);
  EXPECT_EQ(runs.value(QStringLiteral("Toolbar1Click")), 1);
  EXPECT_EQ(runs.value(QStringLiteral("SpeedItem2Click")), 1);

  // On a year tab the number pad steps the year instead.
  form->TabSet1->setCurrentIndex(1);
  bool comparison = false;
  int current = 0;
  // The lambda refers to locals of this test, so the hook is emptied again right after the key.
  KeyMapHooks().ShowCurrentYear = [&](TFormTrailvex&, bool c) {
    ++current;
    comparison = c;
  };
  // Ctrl asks for the comparison, which reaches the hook as true.
  Key(Qt::Key_Asterisk, Qt::KeypadModifier | Qt::ControlModifier);
  KeyMapHooks().ShowCurrentYear = {};
  EXPECT_EQ(current, 1);
  EXPECT_TRUE(comparison);
  // Still 1 from the first asterisk: on the year tab the profile command must not run as well.
  EXPECT_EQ(runs.value(QStringLiteral("SpeedItem9Click")), 1);
}

TEST_F(KeyMapWindow, ChartTabKeys) {
  form->TabSet1->setCurrentIndex(0);
  Key(Qt::Key_F6, Qt::ControlModifier);
  EXPECT_EQ(form->TabSet1->currentIndex(), 1);
  Key(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(form->TabSet1->currentIndex(), 0);
  // The tabs form a ring of four: stepping back from 0 leads to 3, and the next step forward
  // returns to 0.
  Key(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(form->TabSet1->currentIndex(), 3);
  Key(Qt::Key_F6, Qt::ControlModifier);
  EXPECT_EQ(form->TabSet1->currentIndex(), 0);
}

TEST_F(KeyMapWindow, CtrlShiftKeysChangeThePicture) {
  form->ProfilImage().fill(QColor(100, 100, 100));
  // The answer has to be queued before the key, because the input is asked for while the key is
  // being handled.
  dialogs_->inputs.enqueue(QStringLiteral("20"));
  Key(Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
  // 100 + 20 gives 120 in each colour channel.
  EXPECT_EQ(QColor(form->ProfilImage().pixel(5, 5)), QColor(120, 120, 120));
  dialogs_->inputs.enqueue(QStringLiteral("viel"));  // no number: brightness + 0
  Key(Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QColor(form->ProfilImage().pixel(5, 5)), QColor(120, 120, 120));

  form->ProfilImage().fill(QColor(30, 60, 90));
  Key(Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
  // Grey is the plain mean, (30 + 60 + 90) / 3 = 60; the weighted qGray would give 54.
  EXPECT_EQ(QColor(form->ProfilImage().pixel(5, 5)), QColor(60, 60, 60));

  dialogs_->inputs.enqueue(QStringLiteral("12"));
  Key(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(LooseSettings.BackgroundSaturation, 12);
}

TEST_F(KeyMapWindow, CtrlShiftFOpensTheColourPageOfTheSettings) {
  // The settings dialog as the window factory would make it.
  LoggingWindowFactory factory(QStringLiteral("TFormPagesDlg"), true);
  Key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier);
  // Removes the factory while it still exists, and leaves the next key press without one.
  SetWindowFactory(nullptr);
  // The order matters: the list entry is set and the page chosen before exec, which would block
  // until the dialog is closed.
  EXPECT_EQ(factory.log, QStringList({QStringLiteral("create TFormPagesDlg"), QStringLiteral("ListEntry=1"),
                                      QStringLiteral("show Farben/Schriften"), QStringLiteral("exec")}));
  // Without the window nothing opens and nothing fails.
  Key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  // Still the four entries of the first key press, so the second one asked for no window.
  EXPECT_EQ(factory.log.size(), 4);
}

TEST_F(KeyMapWindow, EnterInTheOffsetFieldSetsTheOffset) {
  Options.CompareMode = true;
  Options.PagesActive = false;
  Options.Zoomed = false;
  Options.CompareShift = 4;
  // A hidden widget cannot hold the keyboard focus, so the field is shown first.
  form->Label22->show();
  form->Label22->setFocus();
  form->Label22->setText(FormatFloat(QStringLiteral("0.0"), 12.5));  // in the program's number format
  QTest::keyClick(form->Label22, Qt::Key_Return);
  // The typed value is stored with its sign reversed. Entering it also clears the shift of 4 and
  // gives up the focus.
  EXPECT_DOUBLE_EQ(Options.CompareOffset, -12.5);
  EXPECT_EQ(Options.CompareShift, 0);
  EXPECT_FALSE(form->Label22->hasFocus());
}

TEST_F(KeyMapWindow, LeftAndRightStayInTheOffsetField) {
  form->Label22->show();
  form->Label22->setFocus();
  form->Label22->setText(QStringLiteral("12"));
  form->Label22->setCursorPosition(2);
  form->DragPoint = QPoint(200, 0);
  QTest::keyClick(form->Label22, Qt::Key_Left);
  EXPECT_EQ(form->Label22->cursorPosition(), 1);
  EXPECT_EQ(form->DragPoint.x(), 200);
  // The cursor stands at 1 after Left, so the minus lands between the digits and gives "1-2".
  QTest::keyClick(form->Label22, Qt::Key_Minus);  // "-" is the field's there
  EXPECT_EQ(form->Label22->text(), QStringLiteral("1-2"));
}

// ---- Keys that two items carry -----------------------------------------------------------

TEST_F(KeyMapWindow, KeysOfTwinItemsFireOneActionWithTheirMenusClosed) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* handler;
  };
  // Qt treats a shortcut held by two enabled actions as ambiguous and triggers neither, so keys
  // shared by twin items need handling of their own to run exactly one.
  const Case cases[] = {
      {Qt::Key_X, Qt::NoModifier, "D1Click"},
      {Qt::Key_J, Qt::NoModifier, "Jahresplaneranspringen1Click"},
      {Qt::Key_E, Qt::NoModifier, "Werteeinblenden1Click"},
      {Qt::Key_I, Qt::NoModifier, "Snapshotmarker1Click"},
      {Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, "Report1Click"},
      {Qt::Key_0, Qt::ControlModifier, "GPXDateiaufGPSieshoclhladen1Click"},
      {Qt::Key_NumberSign, Qt::NoModifier, "Tableiste1Click"},
      {Qt::Key_Udiaeresis, Qt::NoModifier, "berblenden1Click"},
  };
  // All handlers are counted before any key is sent, so a key that runs the handler of another row
  // is caught by the size check.
  for (const Case& c : cases) Count(QString::fromLatin1(c.handler));
  for (const Case& c : cases) {
    runs.clear();
    Key(c.key, c.modifiers);
    EXPECT_EQ(runs.value(QString::fromLatin1(c.handler)), 1) << c.handler;
    EXPECT_EQ(runs.size(), 1) << c.handler;
  }
}

TEST_F(KeyMapWindow, SingleKeysRunTheirCommandOnce) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* handler;
  };
  const Case cases[] = {
      {Qt::Key_F4, Qt::NoModifier, "RxSpeedButton17Click"},
      {Qt::Key_NumLock, Qt::NoModifier, "SeziermodeClick"},
      {Qt::Key_Q, Qt::NoModifier, "SpeedItem18Click"},
      // "B" is also a menu key: the menu has it first, and only once.
      {Qt::Key_B, Qt::NoModifier, "mnuGPSPreviewClick"},
      {Qt::Key_B, Qt::ShiftModifier, "mnuGPSPreviewClick"},
  };
  for (const Case& c : cases) Count(QString::fromLatin1(c.handler));
  for (const Case& c : cases) {
    runs.clear();
    Key(c.key, c.modifiers);
    EXPECT_EQ(runs.value(QString::fromLatin1(c.handler)), 1) << c.handler << " " << int(c.modifiers);
    EXPECT_EQ(runs.size(), 1) << c.handler;
  }
}

TEST_F(KeyMapWindow, EscapeAndEndHideTheCrosshair) {
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_End}) {
    // Up from 200 first makes the cross-hair visible at 250; -1, meaning hidden, is then a real
    // change caused by the key.
    form->DragPoint = QPoint(200, 0);
    Key(Qt::Key_Up);
    EXPECT_EQ(Options.CrosshairX, 250) << key;
    Key(key);
    EXPECT_EQ(Options.CrosshairX, -1) << key;
  }
}

// ---- Keys while a box of the window has the focus ------------------------------------------

TEST_F(KeyMapWindow, TheScaleBoxTakesDigitsEnterAndBackspace) {
  Options.AltitudeScale = 0.25;
  form->Edit1->setFocus();
  form->Edit1->clear();
  // The digits have to reach the box as text and not be taken as window keys.
  for (const char c : {'1', '5', '0'}) Char(c);
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("150"));
  Key(Qt::Key_Backspace);
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("15"));
  Key(Qt::Key_Return);
  // The box holds percent: 15 becomes 0.15 on Return. Unlike the offset field, this box keeps the
  // focus afterwards.
  EXPECT_DOUBLE_EQ(Options.AltitudeScale, 0.15);
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("15"));
  EXPECT_TRUE(form->Edit1->hasFocus());
}

TEST_F(KeyMapWindow, TheWindowsCommandKeysActWhileTheScaleBoxHasTheFocus) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* handler;
  };
  // A line edit normally claims Ctrl+X, V, Z, C and A for editing. In this window they are
  // commands and must win over the box; plain X must too, instead of being typed.
  const Case cases[] = {
      {Qt::Key_X, Qt::ControlModifier, "Beenden1Click"},
      {Qt::Key_V, Qt::ControlModifier, "Logview1Click"},
      {Qt::Key_Z, Qt::ControlModifier, "Kurvenskalierung2Click"},
      {Qt::Key_C, Qt::ControlModifier, "Kopieren1Click"},
      {Qt::Key_A, Qt::ControlModifier, "BildbearClick"},
      {Qt::Key_X, Qt::NoModifier, "D1Click"},
  };
  for (const Case& c : cases) Count(QString::fromLatin1(c.handler));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handler);
    runs.clear();
    // Focus, text and selection are set afresh for each key, because a command may change them.
    // With everything selected, a cut, a paste or a typed letter would alter the 25.
    form->Edit1->setFocus();
    form->Edit1->setText(QStringLiteral("25"));
    form->Edit1->selectAll();
    Key(c.key, c.modifiers);
    EXPECT_EQ(runs.value(QString::fromLatin1(c.handler)), 1);
    EXPECT_EQ(runs.size(), 1);
    // The box neither cut, pasted nor undid anything.
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("25"));
  }
}

TEST_F(KeyMapWindow, CommandKeysActWhileTheOffsetBoxHasTheFocus) {
  Count(QStringLiteral("Kurvenskalierung2Click"));
  Count(QStringLiteral("Beenden1Click"));
  form->Label22->show();
  form->Label22->setFocus();
  form->Label22->setText(QStringLiteral("12"));
  // With the whole text selected, a cut by the field itself would leave it empty.
  form->Label22->selectAll();
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(runs.value(QStringLiteral("Kurvenskalierung2Click")), 1);
  EXPECT_EQ(runs.value(QStringLiteral("Beenden1Click")), 1);
  EXPECT_EQ(form->Label22->text(), QStringLiteral("12"));
}

TEST_F(KeyMapWindow, EditsOfOtherWindowsKeepTheirOwnKeys) {
  Count(QStringLiteral("Beenden1Click"));
  Count(QStringLiteral("Logview1Click"));
  Count(QStringLiteral("BildbearClick"));
  QDialog dialog;
  // The dialog is the edit's parent and deletes it.
  auto* edit = new QLineEdit(&dialog);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  // Activation may take a while, and a widget becomes the application's focus widget only in the
  // active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  edit->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), edit);
  QTest::keyClicks(edit, QStringLiteral("abc"));
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_X, Qt::ControlModifier);
  // Empty text shows that select-all and cut reached the edit; pasting then brings the same text
  // back from the clipboard.
  EXPECT_TRUE(edit->text().isEmpty());
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), QStringLiteral("abc"));
  EXPECT_TRUE(runs.isEmpty());
  // The cut text would otherwise stay in the shared clipboard for later tests.
  QGuiApplication::clipboard()->clear();
}
