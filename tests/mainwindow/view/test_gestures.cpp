/*
 * Tests mouse gestures in three steps: sorting a drag distance into a direction number, looking up
 * the handler name of a command number, and dispatching a direction on a real window. The window
 * tests either send press, move and release events to the profile widget or call DispatchGesture
 * directly. A handler has to be registered with Count before the gesture; its calls are then read
 * from runs. Commands and year changes that have no handler name are caught through GestureHooks
 * instead.
 */
#include "mainwindow/view/gestures.h"

#include "support/key_map_fixture.h"
#include "support/mouse_events.h"

#include <QTabBar>

// ---- The classifier -----------------------------------------------------------------------

TEST(GestureClassifier, DirectionsInTheirFixedOrder) {
  struct Case {
    int dx;
    int dy;
    // 0 means no gesture yet, 1 to 4 are left, right, up and down, 5 to 8 are up-left, up-right,
    // down-left and down-right.
    int direction;
  };
  // A straight direction needs more than 75 pixels on its axis, a diagonal more than 25 on both.
  // So {74, 74} is still down-right, while {80, -80} meets both rules and takes the straight one.
  const Case cases[] = {
      {0, 0, 0},     {-80, -60, 1},  // left wins over up-left: the straight tests come first
      {-30, -30, 5},                 // up-left as soon as both pass 25
      {-20, -20, 0},                 // inside the 25-pixel box: nothing yet
      {-25, -25, 0},                 // the limits themselves do not count
      {-75, 0, 0},   {-76, 0, 1},   {76, 0, 2},  {0, -76, 3},    {0, 76, 4},
      {26, -26, 6},  {-26, 26, 7},  {26, 26, 8}, {-100, 100, 1},  // left before down
      {80, -80, 2},                                               // right before up
      {-30, -80, 3},                                              // up before up-left
      {30, 80, 4},                                                // down before down-right
      {26, 10, 0},                                                // one axis alone makes no diagonal
      {74, 74, 8},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyGesture(c.dx, c.dy), c.direction) << c.dx << ", " << c.dy;
}

TEST(GestureClassifier, CommandsOfTheTable) {
  EXPECT_EQ(GestureCommandHandler(0), QStringLiteral("VorhergehendenDatensatzanspringen1Click"));
  EXPECT_EQ(GestureCommandHandler(8), QStringLiteral("SpeedPListeClick"));
  EXPECT_EQ(GestureCommandHandler(13), QStringLiteral("VirtuelleFahrt991Click"));
  // 2 and 3 yield no name because the dispatch runs them through the FirstRecord and LastRecord
  // hooks.
  for (const int none : {-1, 2, 3, 14, 15, 200}) EXPECT_TRUE(GestureCommandHandler(none).isEmpty()) << none;
  // Every named handler is a row of the command table.
  for (int command = 0; command <= 14; ++command) {
    const QString handler = GestureCommandHandler(command);
    if (handler.isEmpty()) continue;
    bool found = false;
    // Handler names are plain strings, so the compiler cannot tie the two tables together; this
    // search notices a name changed in only one of them.
    for (const CommandRow& row : CommandTable()) found = found || row.Handler == handler;
    EXPECT_TRUE(found) << handler.toStdString();
  }
}

// ---- Dispatch -----------------------------------------------------------------------------

class GestureWindow : public KeyWindowTest {
 protected:
  void SetUp() override {
    KeyWindowTest::SetUp();
    Options.MouseGestures = 1;
    // Gestures run commands on tab 0; on a year tab they act on the year.
    form->TabSet1->setCurrentIndex(0);
  }
  // The hooks hold lambdas that capture locals of the test body by reference. Those locals are
  // gone by now, so the hooks are emptied before the base teardown runs.
  void TearDown() override {
    GestureHooks() = {};
    KeyWindowTest::TearDown();
  }
};

TEST_F(GestureWindow, DragRunsTheCommandOnceOnly) {
  Count(QStringLiteral("SpeedPListeClick"));  // up-left: command 8 by default
  // The left command is counted as well, so a second firing further along the same drag would show
  // up in runs.
  Count(QStringLiteral("VorhergehendenDatensatzanspringen1Click"));
  const QPoint start(300, 150);
  Press(form->Profil, Qt::MiddleButton, Qt::NoModifier, start);
  ASSERT_EQ(form->GestureStart, start);
  SendMove(form->Profil, start + QPoint(-20, -20), Qt::MiddleButton, Qt::NoModifier);
  EXPECT_TRUE(runs.isEmpty());
  EXPECT_EQ(form->GestureStart, start);
  SendMove(form->Profil, start + QPoint(-30, -30), Qt::MiddleButton, Qt::NoModifier);
  EXPECT_EQ(runs.value(QStringLiteral("SpeedPListeClick")), 1);
  // (-666, -666) means that no drag is being measured. Without this reset the next move, (-90,
  // -30) from the start, would count as left and run command 0 too.
  EXPECT_EQ(form->GestureStart, QPoint(-666, -666));
  // Going on to a straight direction fires nothing more.
  SendMove(form->Profil, start + QPoint(-90, -30), Qt::MiddleButton, Qt::NoModifier);
  Release(form->Profil, Qt::MiddleButton, Qt::NoModifier, start + QPoint(-90, -30));
  EXPECT_EQ(runs.size(), 1);
  EXPECT_EQ(runs.value(QStringLiteral("SpeedPListeClick")), 1);
}

TEST_F(GestureWindow, EveryCommandNumberOnTheProfileTab) {
  int first = 0, last = 0;
  GestureHooks().FirstRecord = [&](TFormTrailvex&) { ++first; };
  GestureHooks().LastRecord = [&](TFormTrailvex&) { ++last; };
  for (int command = 0; command <= 13; ++command) {
    const QString handler = GestureCommandHandler(command);
    if (!handler.isEmpty()) Count(handler);
  }
  for (const bool loaded : {true, false}) {
    // Commands 10 and 11 need a loaded recording, so the second round expects them to do nothing
    // while the others still run.
    Options.RecordingLoaded = loaded;
    for (int command = 0; command <= 13; ++command) {
      runs.clear();
      first = last = 0;
      // The list is indexed by direction minus one: entry 6 belongs to direction 7, which is
      // dispatched next.
      LooseSettings.GestureCommands[6] = command;  // down-left
      DispatchGesture(*form, 7, false, false);
      const QString handler = GestureCommandHandler(command);
      const bool needsRecording = command == 10 || command == 11;
      if (!handler.isEmpty()) {
        EXPECT_EQ(runs.value(handler), needsRecording && !loaded ? 0 : 1) << command;
        EXPECT_LE(runs.size(), 1) << command;
      }
      EXPECT_EQ(first, command == 2 ? 1 : 0);
      EXPECT_EQ(last, command == 3 ? 1 : 0);
    }
  }
  // Numbers outside the table do nothing.
  runs.clear();
  LooseSettings.GestureCommands[0] = 15;
  DispatchGesture(*form, 1, false, false);
  LooseSettings.GestureCommands[0] = -1;
  DispatchGesture(*form, 1, false, false);
  EXPECT_TRUE(runs.isEmpty());
}

TEST_F(GestureWindow, DefaultCommandsByDirection) {
  const char* const expected[] = {
      "VorhergehendenDatensatzanspringen1Click",  // left: 0
      "NchsterDatensatz1Click",                   // right: 1
      "",                                         // up: 2 (first tour)
      "",                                         // down: 3 (last tour)
      "SpeedPListeClick",                         // up-left: 8
      "Tourendaten1Click",                        // up-right: 4
      "TourenBrowser1Click",                      // down-left: 5
      "Kurvenskalierung1Click",                   // down-right: 9
  };
  for (const char* handler : expected)
    if (*handler) Count(QString::fromLatin1(handler));
  for (int direction = 1; direction <= 8; ++direction) {
    runs.clear();
    DispatchGesture(*form, direction, false, false);
    const QString handler = QString::fromLatin1(expected[direction - 1]);
    // Up and down go to hooks that are not set here, so the check is only that no named handler
    // ran.
    if (handler.isEmpty()) {
      EXPECT_TRUE(runs.isEmpty()) << direction;
    } else {
      EXPECT_EQ(runs.value(handler), 1) << direction;
      EXPECT_EQ(runs.size(), 1) << direction;
    }
  }
}

TEST_F(GestureWindow, ShiftChangesTheChartTab) {
  struct Case {
    int tab;
    int direction;
    int expected;
  };
  // Directions with a left part step back and those with a right part step forward, wrapping over
  // four tabs: 0 back gives 3, 3 forward gives 0. Plain up and down leave the tab alone.
  const Case cases[] = {
      {0, 1, 3}, {0, 5, 3}, {0, 7, 3}, {0, 2, 1}, {0, 6, 1}, {0, 8, 1}, {3, 2, 0}, {2, 1, 1}, {1, 3, 1}, {1, 4, 1},
  };
  Count(QStringLiteral("NchsterDatensatz1Click"));
  for (const Case& c : cases) {
    form->TabSet1->setCurrentIndex(c.tab);
    DispatchGesture(*form, c.direction, true, false);
    EXPECT_EQ(form->TabSet1->currentIndex(), c.expected) << c.tab << " dir " << c.direction;
  }
  // Direction 2 would run the counted handler without Shift, so an empty tally shows that Shift
  // replaces the command.
  EXPECT_TRUE(runs.isEmpty());
}

TEST_F(GestureWindow, YearTabsChangeTheYearNotTheCommands) {
  int current = 0;
  bool comparison = false;
  GestureHooks().CurrentYear = [&](TFormTrailvex&, bool c) {
    ++current;
    comparison = c;
  };
  for (const char* handler :
       {"VorhergehendenDatensatzanspringen1Click", "NchsterDatensatz1Click", "SpeedPListeClick", "Tourendaten1Click"})
    Count(QString::fromLatin1(handler));
  form->TabSet1->setCurrentIndex(2);
  for (int direction = 1; direction <= 8; ++direction) DispatchGesture(*form, direction, false, false);
  EXPECT_TRUE(runs.isEmpty());
  EXPECT_EQ(current, 2);  // up and down
  EXPECT_FALSE(comparison);
  // The last argument reaches the hook as its comparison flag; the loop above passed false.
  DispatchGesture(*form, 4, false, true);
  EXPECT_EQ(current, 3);
  EXPECT_TRUE(comparison);
  EXPECT_EQ(form->TabSet1->currentIndex(), 2);
}

TEST_F(GestureWindow, ShiftHeldDuringTheDragSwitchesTabs) {
  const QPoint start(300, 150);
  // The button goes down without Shift, so only the move can supply it. 90 pixels to the right is
  // direction 2, which steps from tab 0 to tab 1.
  Press(form->Profil, Qt::MiddleButton, Qt::NoModifier, start);
  // The mouse move's own modifiers count.
  SendMove(form->Profil, start + QPoint(90, 0), Qt::MiddleButton, Qt::ShiftModifier);
  Release(form->Profil, Qt::MiddleButton, Qt::ShiftModifier, start + QPoint(90, 0));
  EXPECT_EQ(form->TabSet1->currentIndex(), 1);
}
