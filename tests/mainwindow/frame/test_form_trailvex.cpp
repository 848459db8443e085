/*
 * Drives a real TFormTrailvex: tests trigger commands by component name or call the form's
 * methods, then read back actions, widgets, the global Options and the logged sounds. They cover
 * how the form turns the command table into actions, how handler binding and enable requests
 * combine, how menus refresh, and how the tool bar rolls up and makes way for the report preview.
 * The form shares the recording, Options, the sound sink and the MainWindow() service with the
 * rest of the program, so the fixture sets these up around each test and takes them down again.
 */
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/command_table.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/toolbar_shrinker.h"
#include "mainwindow/tourdb/report_commands.h"
#include "model/command_state.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "tourdb/reports/report_preview.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollArea>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QValidator>
#include <optional>

namespace {

// Notes the wave numbers in the order they are played, so a test can compare which sounds came,
// how often and in what order. The text and the flag passed along are ignored.
class WaveLog : public SoundSink {
 public:
  void Play(int number, const QString&, bool) override { waves << number; }
  QList<int> waves;
};

class FormTrailvexTest : public ::testing::Test {
 protected:
  // The window is created last and destroyed first, so the recording model, the options guard and
  // the sound sink exist for its whole life.
  void SetUp() override {
    // The main window alone: no window of the program offers its commands.
    SetWindowFactory(nullptr);
    AllocateRecordingModel();
    settings_.emplace();
    SetSoundSink(&sounds);
    form = std::make_unique<TFormTrailvex>();
  }
  // The sink is a member of the fixture, so it is unregistered before the fixture goes away. A
  // test may already have destroyed the form; resetting the empty pointer then does nothing.
  void TearDown() override {
    form.reset();
    SetSoundSink(nullptr);
    MakeFree();
    settings_.reset();
  }

  FakeDialogService dialogs;
  WaveLog sounds;
  std::unique_ptr<TFormTrailvex> form;

 private:
  // Optional so that the guard starts in SetUp, after the model is allocated, and ends after
  // MakeFree, instead of sharing the fixture's own lifetime.
  std::optional<OptionsGuard> settings_;
};

}  // namespace

// Each action carries its row's name as object name, so findChild and Command must lead to the
// same object. QAction::isVisible reports the action's own flag, so the check works although the
// form is never shown.
TEST_F(FormTrailvexTest, OneActionPerRowByComponentName) {
  for (const CommandRow& row : CommandTable()) {
    auto* action = form->findChild<QAction*>(row.Name);
    ASSERT_NE(action, nullptr) << row.Name.toStdString();
    EXPECT_EQ(action, form->Command(row.Name));
    EXPECT_EQ(action->text(), row.Caption) << row.Name.toStdString();
    EXPECT_EQ(action->isVisible(), row.Visible) << row.Name.toStdString();
    // The tag travels as a dynamic property, from which a handler shared by several items can read
    // it through its sender.
    EXPECT_EQ(action->property("Tag").toInt(), row.Tag);
  }
  // Twin items are separate actions.
  EXPECT_NE(form->Command(QStringLiteral("Pulsbereiche1")), form->Command(QStringLiteral("Pulsbereiche2")));
}

TEST_F(FormTrailvexTest, ButtonsShowTheirHintAndSitOnTheirBar) {
  QAction* legend = form->Command(QStringLiteral("SpeedLegende"));
  EXPECT_EQ(legend->toolTip(), QStringLiteral("Legende"));
  EXPECT_TRUE(form->ToolPanel->actions().contains(legend));
  EXPECT_TRUE(form->SpeedBar1->actions().contains(form->Command(QStringLiteral("SpeedItem18"))));
  EXPECT_TRUE(form->Toolbar->actions().contains(form->Command(QStringLiteral("RxSpeedButton25"))));
  // A pop-up menu is fetched by its surface name, whereas a submenu hangs on the action that opens
  // it, as with datenbank1 below.
  QMenu* curves = form->Surface(QStringLiteral("PopupMenu2"));
  ASSERT_NE(curves, nullptr);
  EXPECT_TRUE(curves->actions().contains(form->Command(QStringLiteral("Pulskurve1"))));
  QMenu* database = form->Command(QStringLiteral("datenbank1"))->menu();
  ASSERT_NE(database, nullptr);
  EXPECT_TRUE(database->actions().contains(form->Command(QStringLiteral("Logview2"))));
}

// Qt treats a key held by two active actions as ambiguous and triggers neither, so each key may
// have one owner. The first loop collects the owners from the finished actions; the later one
// starts from the keys in the table and checks that none was lost.
TEST_F(FormTrailvexTest, NoShortcutIsGivenTwice) {
  QHash<QKeySequence, QString> owners;
  for (const CommandRow& row : CommandTable()) {
    // Read from the action and not from the row, because a row can lose its key to a twin.
    const QKeySequence key = form->Command(row.Name)->shortcut();
    if (key.isEmpty()) continue;
    EXPECT_FALSE(owners.contains(key)) << row.Name.toStdString() << " and " << owners.value(key).toStdString();
    owners.insert(key, row.Name);
  }
  // "I" belongs to the visible item that carries it, never to its hidden twin
  // (whose key would never fire).
  EXPECT_FALSE(form->Command(QStringLiteral("Snapshotmarker2"))->isVisible());
  EXPECT_EQ(form->Command(QStringLiteral("Snapshotmarker1"))->shortcut(), QKeySequence(Qt::Key_I));
  EXPECT_TRUE(form->Command(QStringLiteral("Snapshotmarker2"))->shortcut().isEmpty());
  // A key only hidden items carry still goes to the first of them.
  for (const CommandRow& row : CommandTable()) {
    if (row.Key.isEmpty()) continue;
    const QKeySequence key = CommandKeySequence(row.Key);
    EXPECT_TRUE(owners.contains(key)) << row.Name.toStdString() << " " << row.Key.toStdString();
    if (row.Visible) {
      // The owner need not be this row, but once a visible row carries the key, a hidden one must
      // not hold it.
      EXPECT_TRUE(FindCommandRow(owners.value(key))->Visible) << row.Name.toStdString();
    }
  }
  EXPECT_EQ(form->Command(QStringLiteral("Neu1"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
  EXPECT_EQ(form->Command(QStringLiteral("Toolbar1"))->shortcut(), QKeySequence(Qt::Key_Plus));
}

// Enabling a command stores a request, and the action becomes usable only if its handler is bound
// as well. The unbound names are collected first, then everything is enabled, and they must still
// be off.
TEST_F(FormTrailvexTest, UnboundRowsStayDisabledWhenEnabled) {
  const QStringList unbound = form->UnboundCommands();
  EXPECT_TRUE(unbound.contains(QStringLiteral("RxSpeedButton30")));
  EXPECT_FALSE(unbound.contains(QStringLiteral("Aktualisieren1")));
  EXPECT_FALSE(unbound.contains(QStringLiteral("Datei1")));
  EXPECT_FALSE(unbound.contains(QStringLiteral("Diagramme1")));  // a menu, usable without its refresh

  // LastSample is an index and not a count: samples 0 to 3 make four, at distances 0, 1, 2 and 3.
  LastSample = 3;
  for (int k = 0; k <= 3; ++k) Recording->Distance[k] = k;
  Options.RecordingLoaded = true;
  form->EnableProfileCommandsNow();
  for (const QString& name : unbound) EXPECT_FALSE(form->Command(name)->isEnabled()) << name.toStdString();
  // The request is remembered although the action stays disabled, so the two questions get
  // different answers here.
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("RxSpeedButton30")));
  EXPECT_TRUE(form->Command(QStringLiteral("Aktualisieren1"))->isEnabled());
  // Containers keep their own state: the top menus stay usable.
  EXPECT_TRUE(form->Command(QStringLiteral("Datei1"))->isEnabled());
  EXPECT_TRUE(form->Command(QStringLiteral("alsBitmapSpeichern1"))->isEnabled());
}

TEST_F(FormTrailvexTest, RegisteringAHandlerBindsEveryItemOfIt) {
  QList<int> tags;
  // Asked before the handler is registered, to show that registering does not override an earlier
  // request.
  form->EnableCommand(QStringLiteral("N101"), false);
  // One registration serves all items whose rows name this handler. The callback gets the
  // triggered action, so N201 and N2001 report their own tags, 103 and 114, in the order they are
  // triggered below.
  form->RegisterHandler(QStringLiteral("N51Click"),
                        [&tags](QAction* sender) { tags << sender->property("Tag").toInt(); });
  EXPECT_TRUE(form->Command(QStringLiteral("N201"))->isEnabled());
  EXPECT_FALSE(form->Command(QStringLiteral("N101"))->isEnabled());  // asked off stays off
  form->Command(QStringLiteral("N201"))->trigger();
  form->Command(QStringLiteral("N2001"))->trigger();
  EXPECT_EQ(tags, (QList<int>{103, 114}));
  EXPECT_TRUE(form->IsHandlerBound(QStringLiteral("N51Click")));
  EXPECT_FALSE(form->UnboundCommands().contains(QStringLiteral("N51")));
}

// findChild matches both type and object name, so turning one of these labels into another widget
// class fails the test just as renaming it does.
TEST_F(FormTrailvexTest, WidgetsCarryTheirComponentNames) {
  for (int n = 1; n <= 10; ++n) EXPECT_NE(form->findChild<QLabel*>(QStringLiteral("Panel%1").arg(n)), nullptr) << n;
  for (const char* name : {"Label7", "Label8", "Label9", "Label10", "Label12", "Label14", "Label16", "Label18",
                           "Label20", "Label21", "AHMLed1", "imgGPS", "lblWater", "lblPosition", "Speedbar2"})
    EXPECT_NE(form->findChild<QLabel*>(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_NE(form->findChild<ProfileCanvas*>(QStringLiteral("Profil")), nullptr);
  EXPECT_NE(form->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")), nullptr);
  EXPECT_NE(form->findChild<QScrollArea*>(QStringLiteral("ProfilScroll")), nullptr);
  auto* tabs = form->findChild<QTabBar*>(QStringLiteral("TabSet1"));
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->count(), 4);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Höhenprofil"));
}

TEST_F(FormTrailvexTest, ServesAsTheMainWindowWhileItLives) {
  // Panels are numbered from 1, so 10 is the last one. The text goes in through the MainWindow()
  // service and must show up on the form's own label.
  MainWindow().SetPanelText(10, QStringLiteral("KVQ-Mode (5)"));
  EXPECT_EQ(form->Panel(10)->text(), QStringLiteral("KVQ-Mode (5)"));
  EXPECT_EQ(MainWindow().PanelText(10), QStringLiteral("KVQ-Mode (5)"));
  MainWindow().EnableCommand(QStringLiteral("Aktualisieren1"), false);
  EXPECT_FALSE(form->Command(QStringLiteral("Aktualisieren1"))->isEnabled());
  MainWindow().CheckCommand(QStringLiteral("N3DProfil1"), true);
  EXPECT_TRUE(MainWindow().IsCommandChecked(QStringLiteral("N3DProfil1")));
  // Other windows ask whether a command can be used.
  for (bool enabled : {true, false}) {
    // Both values are tried, as an answer that is stuck at one of them would pass a single check.
    MainWindow().EnableCommand(QStringLiteral("Aktualisieren1"), enabled);
    EXPECT_EQ(IsMainWindowCommandEnabled(QStringLiteral("Aktualisieren1")), enabled);
  }
  // The loop ended with the command disabled. It is enabled again so that the false expected after
  // the form is gone comes from the missing window and not from the command's last state;
  // N3DProfil1 was checked above for the same reason.
  MainWindow().EnableCommand(QStringLiteral("Aktualisieren1"), true);
  EXPECT_EQ(FormTrailvex(), form.get());
  // MainWindow() can still be called afterwards, but then answers false for each command asked
  // about here.
  form.reset();
  EXPECT_EQ(FormTrailvex(), nullptr);
  EXPECT_FALSE(MainWindow().IsCommandChecked(QStringLiteral("N3DProfil1")));
  EXPECT_FALSE(IsMainWindowCommandEnabled(QStringLiteral("Aktualisieren1")));
}

TEST_F(FormTrailvexTest, CopyrightSitsUnderTheHelpMenu) {
  QMenu* help = form->Command(QStringLiteral("Hilfe1"))->menu();
  ASSERT_NE(help, nullptr);
  auto* copyright = form->findChild<QAction*>(QStringLiteral("Copyright1"));
  ASSERT_NE(copyright, nullptr);
  EXPECT_TRUE(help->actions().contains(copyright));
  EXPECT_EQ(copyright->text(), QStringLiteral("&Copyright"));
  // It opens the about box; no window factory offers it here: disabled.
  EXPECT_FALSE(copyright->isEnabled());
  // Called directly because a disabled QAction ignores trigger(). The sound is played even though
  // no about box can open.
  form->CopyrightClick();
  EXPECT_EQ(sounds.waves, QList<int>{15});
}

// trigger() flips the check mark of a checkable action before its handler runs, and the bar then
// follows the mark. The test asks isHidden() since the form is never shown: isVisible() would be
// false for each bar either way.
TEST_F(FormTrailvexTest, BarTogglesFollowTheirChecks) {
  form->Command(QStringLiteral("Tableiste1"))->trigger();
  EXPECT_FALSE(form->Command(QStringLiteral("Tableiste1"))->isChecked());
  EXPECT_TRUE(form->TabSet1->isHidden());
  form->Command(QStringLiteral("Tableiste1"))->trigger();
  EXPECT_FALSE(form->TabSet1->isHidden());

  form->Command(QStringLiteral("DritteSymbolleiste1"))->trigger();
  EXPECT_TRUE(form->SpeedBar3->isHidden());
  EXPECT_FALSE(form->Command(QStringLiteral("DritteSymbolleiste1"))->isChecked());
  form->Command(QStringLiteral("ZweiteSymbolliste1"))->trigger();
  EXPECT_TRUE(form->SpeedBar1->isHidden());
  // One view-change sound per trigger so far: two for the tab bar and one for each of the two tool
  // bars.
  EXPECT_EQ(sounds.waves, (QList<int>{18, 18, 18, 18}));

  Options.SoundsEnabled = true;
  form->Command(QStringLiteral("Systemklnge1"))->trigger();
  EXPECT_FALSE(Options.SoundsEnabled);

  form->Command(QStringLiteral("ToolbarSpeed1"))->trigger();
  // The item switches between two speeds: from the initial 2 to 10, and back to 2 with the next
  // trigger.
  EXPECT_EQ(form->ToolbarShrinkSpeed, 10);
  form->Command(QStringLiteral("ToolbarSpeed1"))->trigger();
  EXPECT_EQ(form->ToolbarShrinkSpeed, 2);
}

TEST_F(FormTrailvexTest, AnchorItemsShareOneCheckAndNeedTheValuesBarAtTheRight) {
  // The values bar is on the right: the anchor holds.
  form->Command(QStringLiteral("Toolbarpositionieren2"))->trigger();
  EXPECT_TRUE(form->IsCommandChecked(QStringLiteral("Toolbarpositionieren1")));
  EXPECT_TRUE(form->IsCommandChecked(QStringLiteral("Toolbarpositionieren2")));
  // Anchoring also gives the tool bar a fixed size.
  EXPECT_EQ(form->Toolbar->size(), QSize(69, 161));
  // The other twin is used to switch off, which shows that both items act on a single state.
  form->Command(QStringLiteral("Toolbarpositionieren1"))->trigger();
  EXPECT_FALSE(form->IsCommandChecked(QStringLiteral("Toolbarpositionieren2")));

  // Without the values bar the check does not stay.
  form->SpeedBar3->hide();
  // The click sets the mark, and the handler has to take it back because there is no bar to anchor
  // to.
  form->Command(QStringLiteral("Toolbarpositionieren1"))->trigger();
  EXPECT_FALSE(form->IsCommandChecked(QStringLiteral("Toolbarpositionieren1")));
  // Opening the settings menu refreshes its items, and the anchor item is then no longer offered.
  form->Einstellungen1Click();
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("Toolbarpositionieren1")));
}

// Changes in Options reach the file menu only when Datei1Click refreshes it, so the test calls it
// again after each change.
TEST_F(FormTrailvexTest, FileMenuRefresh) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // QTemporaryDir::path() has no trailing slash, so one is added to make the value a folder
  // prefix.
  Options.KmzFolder = folder.path() + QLatin1Char('/');
  Options.ProfileFileName = QStringLiteral("Tour1.kvq");
  Options.RecordingLoaded = false;
  form->Datei1Click();
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("mnuGE")));
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("KVQDateienzusammenfgen1")));
  EXPECT_FALSE(form->Command(QStringLiteral("mnu_KVQDatenkonvertieren1"))->isVisible());

  // A stored KMZ file of the profile makes the item open it, GPS points or not.
  QFile kmz(folder.path() + QStringLiteral("/Tour1.kmz"));
  // Opening the file for writing creates it empty, which is enough: the refresh goes by its
  // existence under the profile's base name, Tour1.kvq giving Tour1.kmz.
  ASSERT_TRUE(kmz.open(QIODevice::WriteOnly));
  kmz.close();
  Options.RecordingLoaded = true;
  form->Datei1Click();
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("mnuGE")));
  EXPECT_EQ(form->Command(QStringLiteral("mnuGE"))->text(), QStringLiteral("&Google Earth KMZ Datei öffnen..."));
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("KVQDateienzusammenfgen1")));
  // A loaded recording alone does not enable this item, unlike the merge item above.
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("OVLDateigenieren1")));

  Options.ResampleMode = 1;
  form->Datei1Click();
  EXPECT_EQ(form->Command(QStringLiteral("HTMLExport1"))->text(),
            QStringLiteral("&HTML-Export (Shift -> Resamplen erzwingen)"));
}

TEST_F(FormTrailvexTest, ProgressAndStatusServices) {
  // QProgressBar ignores a value outside its range. With the maximum at 10, a SetProgress that set
  // the value 500 before the maximum 1000 would lose it.
  form->ProgressBar1->setMaximum(10);
  MainWindow().SetProgress(500, 1000);
  EXPECT_FALSE(form->ProgressBar1->isHidden());
  EXPECT_EQ(form->ProgressBar1->value(), 500);
  EXPECT_EQ(form->ProgressBar1->maximum(), 1000);
  MainWindow().HideProgress();
  EXPECT_TRUE(form->ProgressBar1->isHidden());

  // The call returns the text it replaces, so a caller can put it back later. The first call finds
  // an empty status.
  EXPECT_EQ(MainWindow().SetStatusText(QStringLiteral("eins")), QString());
  EXPECT_EQ(MainWindow().SetStatusText(QStringLiteral("zwei")), QStringLiteral("eins"));
}

TEST_F(FormTrailvexTest, MenusAreGroupedBySeparatorsThatFollowTheirItems) {
  QMenu* file = form->Command(QStringLiteral("Datei1"))->menu();
  ASSERT_NE(file, nullptr);
  const QList<QAction*> items = file->actions();
  for (const char* name : {"HRMImport1", "Exportieren1", "History1", "Beenden1"}) {
    const int at = int(items.indexOf(form->Command(QString::fromLatin1(name))));
    // An item missing from the menu gives -1, and one at 0 would have nothing before it. Both must
    // stop here, before items[at - 1] is read.
    ASSERT_GT(at, 0) << name;
    EXPECT_TRUE(items[at - 1]->isSeparator()) << name;
  }
  EXPECT_FALSE(items.first()->isSeparator());
  // A hidden item hides its separator with it, and shows it again with it.
  QAction* convert = form->Command(QStringLiteral("mnu_KVQDatenkonvertieren1"));
  // The separator is named after the item it precedes, with "Separator" appended.
  auto* separator = form->findChild<QAction*>(QStringLiteral("mnu_KVQDatenkonvertieren1Separator"));
  ASSERT_NE(separator, nullptr);
  EXPECT_FALSE(convert->isVisible());
  EXPECT_FALSE(separator->isVisible());
  // Set on the action itself and not through the form, so the separator has to follow the action's
  // own change.
  convert->setVisible(true);
  EXPECT_TRUE(separator->isVisible());
}

TEST_F(FormTrailvexTest, EveryBarHasARowOfItsOwnAndNoButtonHides) {
  // Wide enough for each bar to fit in its row. A QToolBar that is too narrow moves buttons into
  // its extension menu and hides their widgets, which the loop below would report.
  form->resize(1280, 900);
  form->show();
  // The layout must have run before geometry and button visibility mean anything.
  QApplication::processEvents();
  const QToolBar* bars[] = {form->ToolPanel, form->SpeedBar1, form->Toolbar};
  for (const QToolBar* bar : bars) {
    EXPECT_EQ(bar->orientation(), Qt::Horizontal) << bar->objectName().toStdString();
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    for (QAction* action : bar->actions()) {
      if (!action->isVisible()) continue;
      QWidget* button = bar->widgetForAction(action);
      ASSERT_NE(button, nullptr) << action->objectName().toStdString();
      EXPECT_TRUE(button->isVisible()) << action->objectName().toStdString() << " hides in "
                                       << bar->objectName().toStdString();
    }
  }
  // One above the other.
  EXPECT_LT(form->ToolPanel->geometry().bottom(), form->SpeedBar1->geometry().top() + 1);
  // QRect::bottom() is top + height - 1, so a bar at 0 with height 30 ends at 29. The next bar
  // passes if it starts at 29 or lower.
  EXPECT_LT(form->SpeedBar1->geometry().bottom(), form->Toolbar->geometry().top() + 1);
}

// Rolling is driven by hand: synthetic leave and enter events set the direction, and each Step()
// call moves the bar once and returns false when there is nothing left to do. This keeps the test
// independent of timers.
TEST_F(FormTrailvexTest, TheFloatingToolbarRollsUpAwayFromTheMouse) {
  form->show();
  form->CheckCommand(QStringLiteral("Toolbar1"), true);
  // The handler reads the mark set just before. Calling it directly does not flip the mark, as
  // triggering the action would.
  form->Toolbar1Click();
  EXPECT_TRUE(form->Toolbar->isWindow());  // undocked to roll up
  // Resized after undocking, so that 60 is the full height the bar must return to.
  form->Toolbar->resize(200, 60);
  ToolbarShrinker& shrinker = form->Shrinker();
  ASSERT_TRUE(shrinker.Enabled());

  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(form->Toolbar, &leave);
  // Two pixels a step at the slow speed.
  EXPECT_TRUE(shrinker.Step());
  // 60 - 2 = 58.
  EXPECT_EQ(form->Toolbar->height(), 58);
  // The limit only keeps a stuck shrinker from looping forever: from 58, at two pixels a step,
  // fewer than 30 steps are needed.
  for (int step = 0; step < 100 && shrinker.Step(); ++step) {
  }
  EXPECT_TRUE(shrinker.RolledUp());
  EXPECT_EQ(form->Toolbar->height(), ToolbarShrinker::RolledUpHeight);

  // The fast speed takes ten pixels a step on the way back.
  form->Command(QStringLiteral("ToolbarSpeed1"))->trigger();
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(form->Toolbar, &enter);
  EXPECT_TRUE(shrinker.Step());
  EXPECT_EQ(form->Toolbar->height(), ToolbarShrinker::RolledUpHeight + 10);
  for (int step = 0; step < 100 && shrinker.Step(); ++step) {
  }
  // Growing must end exactly at the height from before the roll-up, whatever remains for the last
  // ten-pixel step.
  EXPECT_EQ(form->Toolbar->height(), 60);

  // Switched off, it stays as it is when the mouse leaves.
  form->CheckCommand(QStringLiteral("Toolbar1"), false);
  form->Toolbar1Click();
  QApplication::sendEvent(form->Toolbar, &leave);
  EXPECT_FALSE(shrinker.Step());
  EXPECT_EQ(form->Toolbar->height(), 60);
}

// A left press on the bar itself stops its rolling (a right one does not);
// when the bar's context menu closes it rolls again, while "&Toolbar
// (schrumpfend)" is checked.
TEST_F(FormTrailvexTest, ALeftPressStopsTheRollingAndTheBarsContextMenuStartsItAgain) {
  form->show();
  form->CheckCommand(QStringLiteral("Toolbar1"), true);
  form->Toolbar1Click();
  ASSERT_TRUE(form->Toolbar->isWindow());
  form->Toolbar->resize(200, 60);
  // Lets the layout place the buttons in the resized bar before the search for a free point.
  QApplication::processEvents();
  ToolbarShrinker& shrinker = form->Shrinker();
  ASSERT_TRUE(shrinker.Enabled());
  // A point of the bar itself, not of one of its buttons.
  QPoint bare(-1, -1);
  // The break leaves only the inner loop, so the outer condition also tests whether a point has
  // been found.
  for (int y = 0; y < form->Toolbar->height() && bare.x() < 0; ++y)
    for (int x = 0; x < form->Toolbar->width(); ++x)
      if (!form->Toolbar->childAt(x, y)) {
        bare = QPoint(x, y);
        break;
      }
  ASSERT_GE(bare.x(), 0);

  // The right click comes first, while rolling is still on, so it can show that it changes
  // nothing.
  QTest::mouseClick(form->Toolbar, Qt::RightButton, Qt::NoModifier, bare);
  EXPECT_TRUE(shrinker.Enabled());
  QTest::mouseClick(form->Toolbar, Qt::LeftButton, Qt::NoModifier, bare);
  EXPECT_FALSE(shrinker.Enabled());

  const auto openAndCloseContextMenu = [&] {
    // sendEvent must return with the menu still open, so the menu may not block as QMenu::exec()
    // would; the lines below inspect and close it.
    QContextMenuEvent request(QContextMenuEvent::Mouse, bare, form->Toolbar->mapToGlobal(bare));
    QApplication::sendEvent(form->Toolbar, &request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Inside the lambda a failed ASSERT leaves only the lambda, not the test, and it requires the
    // lambda to return void.
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(shrinker.Enabled());  // not while it is open
    QTest::keyClick(menu, Qt::Key_Escape);
    // Work queued when the menu closes has to run before a caller asks whether rolling is on
    // again.
    QApplication::processEvents();
    EXPECT_FALSE(menu->isVisible());
  };
  openAndCloseContextMenu();
  EXPECT_TRUE(shrinker.Enabled());

  // Switched off by the user, the menu leaves it off.
  form->CheckCommand(QStringLiteral("Toolbar1"), false);
  form->Toolbar1Click();
  ASSERT_FALSE(shrinker.Enabled());
  openAndCloseContextMenu();
  EXPECT_FALSE(shrinker.Enabled());
}

// The report preview puts only the docked tool bar away: its row stays, so
// the second bar and the values bar keep their places, and it comes back.
TEST_F(FormTrailvexTest, ThePreviewPutsOnlyTheToolBarAwayAndNothingElseMoves) {
  BindReportCommands(*form);
  form->resize(1280, 900);
  form->show();
  QApplication::processEvents();
  // The hooks are tested for the docked case, so the bar must not be floating at the start.
  ASSERT_FALSE(form->Toolbar->isWindow());
  ASSERT_TRUE(form->Toolbar->isVisible());
  // A hidden widget yields a null rectangle, so a bar that disappears shows up as a difference
  // just like one that moves. The casts give the list a single element type.
  const auto places = [this] {
    QList<QRect> rects;
    for (const QWidget* widget : {static_cast<QWidget*>(form->ToolPanel), static_cast<QWidget*>(form->SpeedBar1),
                                  static_cast<QWidget*>(form->SpeedBar3), form->centralWidget()})
      rects << (widget->isVisible() ? widget->geometry() : QRect());
    return rects;
  };
  const QList<QRect> before = places();
  ASSERT_TRUE(ReportPreviewPageHooks().ToolbarVisible());
  ReportPreviewPageHooks().SetToolbarVisible(false);
  QApplication::processEvents();
  EXPECT_FALSE(form->Toolbar->isVisible());
  EXPECT_FALSE(ReportPreviewPageHooks().ToolbarVisible());
  // The freed row must stay occupied, otherwise the central widget would grow into it and its
  // rectangle would change.
  EXPECT_EQ(places(), before);

  ReportPreviewPageHooks().SetToolbarVisible(true);
  QApplication::processEvents();
  EXPECT_TRUE(form->Toolbar->isVisible());
  EXPECT_EQ(places(), before);
  // Whatever held the row under this name must be gone once the real bar is back.
  EXPECT_EQ(form->findChild<QToolBar*>(QStringLiteral("ToolbarPlace")), nullptr);
  // The hooks are global and act on this form, so they are emptied before TearDown destroys it.
  ReportPreviewPageHooks().ToolbarVisible = {};
  ReportPreviewPageHooks().SetToolbarVisible = {};
}

TEST_F(FormTrailvexTest, TheToolbarSoundsWhenItRollsOnlyOnceItsSoundsAreOn) {
  // Sounds are on in general, so any silence below is due to ToolbarSoundsOn alone.
  Options.SoundsEnabled = true;
  form->show();
  form->CheckCommand(QStringLiteral("Toolbar1"), true);
  form->Toolbar1Click();
  form->Toolbar->resize(200, 60);
  ToolbarShrinker& shrinker = form->Shrinker();
  QEvent leave(QEvent::Leave);
  QEvent enter(QEvent::Enter);
  const auto rollFully = [&] {
    for (int step = 0; step < 100 && shrinker.Step(); ++step) {
    }
  };
  // A new window is silent: its settings are not in yet.
  EXPECT_FALSE(form->ToolbarSoundsOn);
  // The final case switches the sounds off again after they were on, which a flag that is read
  // only once would fail.
  const struct {
    bool soundsOn;
    QList<int> expected;  // pop-up, then drop-down
  } cases[] = {{false, {}}, {true, {9, 9}}, {false, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.soundsOn);
    form->ToolbarSoundsOn = c.soundsOn;
    // Drops what the previous case logged, so each comparison starts from an empty list.
    sounds.waves.clear();
    QApplication::sendEvent(form->Toolbar, &leave);
    rollFully();
    ASSERT_TRUE(shrinker.RolledUp());
    // The mouse leaving the rolled-up strip again starts nothing new.
    QApplication::sendEvent(form->Toolbar, &leave);
    QApplication::sendEvent(form->Toolbar, &enter);
    rollFully();
    // Back at full height, so the next case starts from the same state.
    ASSERT_EQ(form->Toolbar->height(), 60);
    EXPECT_EQ(sounds.waves, c.expected);
  }
}

// The box holds a percentage of the altitude scale, limited to 1 to 200: "250" becomes 200 and
// sets 2.0, "0" becomes 1 and sets 0.01, "45" sets 0.45. An empty or four-digit text changes
// neither the scale nor the box.
TEST_F(FormTrailvexTest, StretchFactorBoxSetsTheAltitudeScale) {
  Options.RecordingLoaded = true;
  QLineEdit* box = form->Edit1;
  // Only digits reach the box.
  int position = 0;
  QString typed = QStringLiteral("1a");
  EXPECT_EQ(box->validator()->validate(typed, position), QValidator::Invalid);

  const struct {
    const char* text;
    double scale;  // -1: unchanged
    const char* shown;
  } cases[] = {{"250", 2.0, "200"}, {"0", 0.01, "1"}, {"45", 0.45, "45"}, {"1234", -1, "1234"}, {"", -1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // None of the expected scales is 0.33, so an unchanged value cannot be mistaken for a new one.
    Options.AltitudeScale = 0.33;
    box->setText(QLatin1String(c.text));
    form->Edit1Enter();
    EXPECT_DOUBLE_EQ(Options.AltitudeScale, c.scale < 0 ? 0.33 : c.scale);
    EXPECT_EQ(box->text(), QLatin1String(c.shown));
  }
  // Without a recording Enter does nothing.
  Options.RecordingLoaded = false;
  box->setText(QStringLiteral("80"));
  form->Edit1Enter();
  // Still 0.33 from the last case, whose empty text changed nothing; 80 would have given 0.8.
  EXPECT_DOUBLE_EQ(Options.AltitudeScale, 0.33);

  // A double click returns to the saved scale, with the view-change sound.
  Options.AltitudeScaleSaved = 0.2;
  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
  // The recording is still marked as not loaded: unlike Enter, the double click and the presets
  // below work without one.
  QApplication::sendEvent(box, &doubleClick);
  EXPECT_DOUBLE_EQ(Options.AltitudeScale, 0.2);
  EXPECT_EQ(box->text(), QStringLiteral("20"));
  EXPECT_TRUE(sounds.waves.contains(18));

  // The presets of the right-click menu.
  form->Command(QStringLiteral("N1501"))->trigger();
  EXPECT_DOUBLE_EQ(Options.AltitudeScale, 1.5);
  EXPECT_EQ(box->text(), QStringLiteral("150"));
  // This item sets 5 percent although its tag is 100, so the tag is not the percentage itself.
  form->Command(QStringLiteral("N51"))->trigger();
  EXPECT_DOUBLE_EQ(Options.AltitudeScale, 0.05);
  EXPECT_EQ(box->text(), QStringLiteral("5"));
}

TEST_F(FormTrailvexTest, ClearingResetsThePageLabelAndTheFixedAxis) {
  // Everything is first moved away from its cleared state, so that each check below can only pass
  // if the reset took place.
  form->FixedAxisKm = 20;
  form->CheckCommand(QStringLiteral("SpeedItem17"), true);
  form->EnableCommand(QStringLiteral("SpeedItem2"), false);
  form->EnableCommand(QStringLiteral("SpeedItem3"), false);
  form->Speedbar2->setText(QStringLiteral("2/3"));
  QFont underlined = form->Speedbar2->font();
  underlined.setUnderline(true);
  form->Speedbar2->setFont(underlined);
  // Only the global clearing is called, never the form, so the window has to react to it by
  // itself. TearDown calls MakeFree once more when no window exists.
  MakeFree();
  EXPECT_EQ(form->FixedAxisKm, 0);
  EXPECT_FALSE(form->IsCommandChecked(QStringLiteral("SpeedItem17")));
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("SpeedItem2")));
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("SpeedItem3")));
  EXPECT_TRUE(form->Speedbar2->text().isEmpty());
  EXPECT_FALSE(form->Speedbar2->font().underline());
  EXPECT_EQ(form->Speedbar2->palette().color(QPalette::WindowText), QColor(Qt::black));
}
