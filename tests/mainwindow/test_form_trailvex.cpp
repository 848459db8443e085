/*
 * Builds the real main form for each test and checks it against the command table and the
 * main-window services. The fixture allocates the recording model and the options guard before the
 * form, then tears them down in reverse. Tests trigger actions or call the form's refresh methods,
 * then read back captions, checks, visibility and enabled state. Many of them act through the
 * globals Options, Recording and LastSample, which the form's refreshes read, so those must be set
 * before the refresh call. Played sounds end up as a list of numbers in a logging sink.
 */
#include "mainwindow/command_table.h"
#include "mainwindow/form_trailvex.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>
#include <QSet>
#include <QTemporaryDir>
#include <QFile>
#include <QTabBar>
#include <QToolBar>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Keeps the wave numbers in the order they were played and drops the other two arguments. Tests
// compare the whole list, so an extra or missing sound fails as well as a wrong one.
class WaveLog : public SoundSink {
 public:
  void Play(int number, const QString&, bool) override { waves << number; }
  QList<int> waves;
};

class FormTrailvexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The model has to exist before any test body runs, because tests write to Recording directly.
    AllocateRecordingModel();
    settings_.emplace();
    SetSoundSink(&sounds);
    form = std::make_unique<TFormTrailvex>();
  }
  void TearDown() override {
    // The form goes first, while the sound sink, the recording model and the options are still
    // there for its destructor.
    form.reset();
    // The sink is a member of this fixture, so the global pointer must be cleared before the
    // fixture dies.
    SetSoundSink(nullptr);
    MakeFree();
    settings_.reset();
  }

  FakeDialogService dialogs;
  WaveLog sounds;
  std::unique_ptr<TFormTrailvex> form;

 private:
  // The optional lets SetUp and TearDown choose when the guard starts and ends. As a plain member
  // it would live from the fixture's construction to its destruction, outside the order kept
  // above.
  std::optional<OptionsGuard> settings_;
};

}  // namespace

TEST_F(FormTrailvexTest, OneActionPerRowByComponentName) {
  // The table drives the checks, so a row added to it is covered without touching this test.
  for (const CommandRow& row : CommandTable()) {
    auto* action = form->findChild<QAction*>(row.Name);
    // A fatal check, because the lines after it dereference the action.
    ASSERT_NE(action, nullptr) << row.Name.toStdString();
    EXPECT_EQ(action, form->Command(row.Name));
    EXPECT_EQ(action->text(), row.Caption) << row.Name.toStdString();
    // QAction::isVisible reports the action's own flag, so it can be tested although the form is
    // never shown.
    EXPECT_EQ(action->isVisible(), row.Visible) << row.Name.toStdString();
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
  QMenu* curves = form->Surface(QStringLiteral("PopupMenu2"));
  ASSERT_NE(curves, nullptr);
  EXPECT_TRUE(curves->actions().contains(form->Command(QStringLiteral("Pulskurve1"))));
  QMenu* database = form->Command(QStringLiteral("datenbank1"))->menu();
  ASSERT_NE(database, nullptr);
  EXPECT_TRUE(database->actions().contains(form->Command(QStringLiteral("Logview2"))));
}

TEST_F(FormTrailvexTest, NoShortcutIsGivenTwice) {
  // Maps each shortcut to the row that claimed it first, so a clash can name both rows.
  QHash<QKeySequence, QString> owners;
  for (const CommandRow& row : CommandTable()) {
    const QKeySequence key = form->Command(row.Name)->shortcut();
    // Rows without a shortcut share the empty sequence and would otherwise count as duplicates of
    // each other.
    if (key.isEmpty()) continue;
    EXPECT_FALSE(owners.contains(key)) << row.Name.toStdString() << " and "
                                       << owners.value(key).toStdString();
    owners.insert(key, row.Name);
  }
  // "I" belongs to the first item that carries it.
  EXPECT_EQ(form->Command(QStringLiteral("Snapshotmarker2"))->shortcut(), QKeySequence(Qt::Key_I));
  EXPECT_TRUE(form->Command(QStringLiteral("Snapshotmarker1"))->shortcut().isEmpty());
  EXPECT_EQ(form->Command(QStringLiteral("Neu1"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
  EXPECT_EQ(form->Command(QStringLiteral("Toolbar1"))->shortcut(), QKeySequence(Qt::Key_Plus));
}

TEST_F(FormTrailvexTest, UnboundRowsStayDisabledWhenEnabled) {
  // Taken before anything is enabled; the same list is checked again after the enabling pass
  // below.
  const QStringList unbound = form->UnboundCommands();
  EXPECT_TRUE(unbound.contains(QStringLiteral("Pulskurve1")));
  EXPECT_FALSE(unbound.contains(QStringLiteral("Aktualisieren1")));
  EXPECT_FALSE(unbound.contains(QStringLiteral("Datei1")));
  EXPECT_FALSE(unbound.contains(QStringLiteral("Diagramme1")));  // a menu, usable without its refresh

  // LastSample is an index, not a count: 3 means the four samples 0 to 3, hence the inclusive loop
  // that gives them distances 0, 1, 2 and 3.
  LastSample = 3;
  for (int k = 0; k <= 3; ++k) Recording->Distance[k] = k;
  Options.RecordingLoaded = true;
  form->EnableProfileCommandsNow();
  for (const QString& name : unbound)
    EXPECT_FALSE(form->Command(name)->isEnabled()) << name.toStdString();
  // The request and the action's state are kept apart. Pulskurve1 is asked to be on, yet its
  // action stays disabled because no handler is bound to it.
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("Pulskurve1")));
  EXPECT_TRUE(form->Command(QStringLiteral("Aktualisieren1"))->isEnabled());
  // Containers keep their own state: the top menus stay usable.
  EXPECT_TRUE(form->Command(QStringLiteral("Datei1"))->isEnabled());
  EXPECT_TRUE(form->Command(QStringLiteral("alsBitmapSpeichern1"))->isEnabled());
}

TEST_F(FormTrailvexTest, RegisteringAHandlerBindsEveryItemOfIt) {
  QList<int> tags;
  // Switched off before the handler exists, so the later binding has a stored request to respect.
  form->EnableCommand(QStringLiteral("N101"), false);
  // One handler name serves several items. The handler tells them apart by the sender's Tag: N201
  // delivers 103 and N2001 delivers 114.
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

TEST_F(FormTrailvexTest, WidgetsCarryTheirComponentNames) {
  for (int n = 1; n <= 10; ++n)
    EXPECT_NE(form->findChild<QLabel*>(QStringLiteral("Panel%1").arg(n)), nullptr) << n;
  // findChild filters by type as well as by name, so each of these must be a QLabel, including
  // those whose names suggest a picture, a lamp or a bar.
  for (const char* name : {"Label7", "Label8", "Label9", "Label10", "Label12", "Label14", "Label16",
                           "Label18", "Label20", "Label21", "AHMLed1", "imgGPS", "lblWater",
                           "lblPosition", "Profil", "Speedbar2"})
    EXPECT_NE(form->findChild<QLabel*>(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_NE(form->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")), nullptr);
  EXPECT_NE(form->findChild<QScrollArea*>(QStringLiteral("ProfilScroll")), nullptr);
  auto* tabs = form->findChild<QTabBar*>(QStringLiteral("TabSet1"));
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->count(), 4);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Höhenprofil"));
}

TEST_F(FormTrailvexTest, ServesAsTheMainWindowWhileItLives) {
  MainWindow().SetPanelText(10, QStringLiteral("KVQ-Mode (5)"));
  EXPECT_EQ(form->Panel(10)->text(), QStringLiteral("KVQ-Mode (5)"));
  EXPECT_EQ(MainWindow().PanelText(10), QStringLiteral("KVQ-Mode (5)"));
  MainWindow().EnableCommand(QStringLiteral("Aktualisieren1"), false);
  EXPECT_FALSE(form->Command(QStringLiteral("Aktualisieren1"))->isEnabled());
  MainWindow().CheckCommand(QStringLiteral("N3DProfil1"), true);
  EXPECT_TRUE(MainWindow().IsCommandChecked(QStringLiteral("N3DProfil1")));
  EXPECT_EQ(FormTrailvex(), form.get());
  // Once the form is gone, MainWindow() must still return something callable. The item that was
  // checked a moment ago now reads as unchecked, so the answer no longer comes from the form.
  form.reset();
  EXPECT_EQ(FormTrailvex(), nullptr);
  EXPECT_FALSE(MainWindow().IsCommandChecked(QStringLiteral("N3DProfil1")));
}

TEST_F(FormTrailvexTest, CopyrightSitsUnderTheHelpMenu) {
  QMenu* help = form->Command(QStringLiteral("Hilfe1"))->menu();
  ASSERT_NE(help, nullptr);
  auto* copyright = form->findChild<QAction*>(QStringLiteral("Copyright1"));
  ASSERT_NE(copyright, nullptr);
  EXPECT_TRUE(help->actions().contains(copyright));
  EXPECT_EQ(copyright->text(), QStringLiteral("&Copyright"));
  copyright->trigger();
  EXPECT_EQ(sounds.waves, QList<int>{15});
}

TEST_F(FormTrailvexTest, BarTogglesFollowTheirChecks) {
  form->Command(QStringLiteral("Tableiste1"))->trigger();
  EXPECT_FALSE(form->Command(QStringLiteral("Tableiste1"))->isChecked());
  // isHidden is used because isVisible is false for every child of a form that was never shown,
  // whatever the toggle did.
  EXPECT_TRUE(form->TabSet1->isHidden());
  form->Command(QStringLiteral("Tableiste1"))->trigger();
  EXPECT_FALSE(form->TabSet1->isHidden());

  form->Command(QStringLiteral("DritteSymbolleiste1"))->trigger();
  EXPECT_TRUE(form->SpeedBar3->isHidden());
  EXPECT_FALSE(form->Command(QStringLiteral("DritteSymbolleiste1"))->isChecked());
  form->Command(QStringLiteral("ZweiteSymbolliste1"))->trigger();
  EXPECT_TRUE(form->SpeedBar1->isHidden());
  // Four bar toggles so far, two of Tableiste1 and one of each symbol bar, give wave 18 four
  // times.
  EXPECT_EQ(sounds.waves, (QList<int>{18, 18, 18, 18}));

  Options.SoundsEnabled = true;
  form->Command(QStringLiteral("Systemklnge1"))->trigger();
  EXPECT_FALSE(Options.SoundsEnabled);

  // The item flips between two speeds: the first trigger gives 10, the second 2.
  form->Command(QStringLiteral("ToolbarSpeed1"))->trigger();
  EXPECT_EQ(form->ToolbarShrinkSpeed, 10);
  form->Command(QStringLiteral("ToolbarSpeed1"))->trigger();
  EXPECT_EQ(form->ToolbarShrinkSpeed, 2);
}

TEST_F(FormTrailvexTest, AnchorItemsShareOneCheckAndNeedTheValuesBarAtTheRight) {
  // The values bar is on the right: the anchor holds.
  form->Command(QStringLiteral("Toolbarpositionieren2"))->trigger();
  EXPECT_TRUE(form->IsCommandChecked(QStringLiteral("Toolbarpositionieren1")));
  EXPECT_TRUE(form->IsCommandChecked(QStringLiteral("Toolbarpositionieren2")));
  EXPECT_EQ(form->Toolbar->size(), QSize(69, 161));
  form->Command(QStringLiteral("Toolbarpositionieren1"))->trigger();
  EXPECT_FALSE(form->IsCommandChecked(QStringLiteral("Toolbarpositionieren2")));

  // Without the values bar the check does not stay.
  form->SpeedBar3->hide();
  form->Command(QStringLiteral("Toolbarpositionieren1"))->trigger();
  EXPECT_FALSE(form->IsCommandChecked(QStringLiteral("Toolbarpositionieren1")));
  // The settings menu's refresh is what withdraws the enable request; it has to run after the bar
  // was hidden.
  form->Einstellungen1Click();
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("Toolbarpositionieren1")));
}

TEST_F(FormTrailvexTest, FileMenuRefresh) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The folder is stored with its trailing slash. With the profile Tour1.kvq the refresh looks for
  // Tour1.kmz in it.
  Options.KmzFolder = folder.path() + QLatin1Char('/');
  Options.ProfileFileName = QStringLiteral("Tour1.kvq");
  Options.RecordingLoaded = false;
  form->Datei1Click();
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("mnuGE")));
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("KVQDateienzusammenfgen1")));
  EXPECT_FALSE(form->Command(QStringLiteral("mnu_KVQDatenkonvertieren1"))->isVisible());

  // A stored KMZ file of the profile makes the item open it, GPS points or not.
  QFile kmz(folder.path() + QStringLiteral("/Tour1.kmz"));
  // Opened and closed without data: the file only has to exist.
  ASSERT_TRUE(kmz.open(QIODevice::WriteOnly));
  kmz.close();
  Options.RecordingLoaded = true;
  form->Datei1Click();
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("mnuGE")));
  EXPECT_EQ(form->Command(QStringLiteral("mnuGE"))->text(),
            QStringLiteral("&Google Earth KMZ Datei öffnen..."));
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("KVQDateienzusammenfgen1")));
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("OVLDateigenieren1")));

  // The caption is rebuilt by the refresh, so the new mode shows only after another Datei1Click.
  Options.ResampleMode = 1;
  form->Datei1Click();
  EXPECT_EQ(form->Command(QStringLiteral("HTMLExport1"))->text(),
            QStringLiteral("&HTML-Export (Shift -> Resamplen erzwingen)"));
}

TEST_F(FormTrailvexTest, ProgressAndStatusServices) {
  // Starts with a maximum below the coming value. QProgressBar ignores a value outside its range,
  // so 500 is kept only if SetProgress raises the maximum to 1000 first.
  form->ProgressBar1->setMaximum(10);
  MainWindow().SetProgress(500, 1000);
  EXPECT_FALSE(form->ProgressBar1->isHidden());
  EXPECT_EQ(form->ProgressBar1->value(), 500);
  EXPECT_EQ(form->ProgressBar1->maximum(), 1000);
  MainWindow().HideProgress();
  EXPECT_TRUE(form->ProgressBar1->isHidden());

  // SetStatusText returns the text it replaces, which lets a caller restore it later; the first
  // call finds none.
  EXPECT_EQ(MainWindow().SetStatusText(QStringLiteral("eins")), QString());
  EXPECT_EQ(MainWindow().SetStatusText(QStringLiteral("zwei")), QStringLiteral("eins"));
}
