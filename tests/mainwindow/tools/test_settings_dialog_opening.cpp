// The settings dialog as the program opens it: from the menu, from the
// other parts that need a setting, and as a new user meets it: a new chart
// width is used after "&OK" and, after "&Sichern", kept over a restart.

#include "mainwindow/app/program_session.h"
#include "mainwindow/export/html_export.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/presentation/presentation_commands.h"
#include "mainwindow/tools/settings_dialog_opening.h"
#include "model/data_folders.h"
#include "model/options.h"
#include "platform/registry_store.h"
#include "support/fake_dialogs.h"
#include "support/mouse_events.h"
#include "support/temporary_home.h"
#include "tourdb/exchange/database_sync_dialog.h"
#include "tourdb/frame/tour_database_window.h"
#include "ui/settings/folder_chooser.h"
#include "ui/settings/form_pages_dlg.h"
#include "ui/settings/layout_page.h"

#include "settings_dialog_installation.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {

// Holds copies of what the dialog showed. They are taken while the window is open, since the tests
// compare them after the opener has returned. The -1 defaults match no list entry or mode that the
// tests expect.
struct Shown {
  int ListEntry = -1;
  QString Caption;
  QString Title;
  bool Important = false;
  int Mode = -1;
};

class SettingsDialogOpeningTest : public ::testing::Test {
 protected:
  // A failed assertion in SetUp makes gtest skip the test body, so no session starts without a
  // usable home folder.
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    InstallProgramWindows();
  }
  // Both undo process-wide settings that would otherwise reach the next test.
  void TearDown() override {
    ForgetSettingsDialogInstallation();
    SetWindowFactory(nullptr);
  }
  // Every showing is noted, then step runs (cancel when none).
  void Note(std::function<void(TFormPagesDlg&)> step = {}) {
    // The hook is static, so it serves whichever dialog opens next, and a later Note replaces it.
    // The state is copied before step runs, because step edits fields and clicks buttons.
    TFormPagesDlg::SetShowHook([this, step](TFormPagesDlg& dialog) {
      shown.push_back({dialog.ListBox1->currentRow(), dialog.Panel3->text(), dialog.windowTitle(),
                       dialog.ImportantSetting, dialog.DialogMode});
      // A given step also takes over closing the dialog; the cancel click comes only without one.
      if (step)
        step(dialog);
      else
        dialog.BitBtn2->click();
    });
  }

  TemporaryHome home_;
  FakeDialogService dialogs_;
  std::vector<Shown> shown;
};

// Runs five openers one after another and compares what each showed by position, so the order of
// the calls must match the order of the rows in expected.
TEST_F(SettingsDialogOpeningTest, EachOpenerSelectsItsPage) {
  ProgramSession session({}, false);
  ASSERT_TRUE(session.Start());
  session.Activate();
  TFormTrailvex& form = session.Form();
  Note();

  // Triggering a disabled QAction does nothing, so the state is asserted first; otherwise a
  // missing showing would surface only at the count below.
  for (const char* name : {"Einstellungen2", "GRundeinstellungen1"}) {
    QAction* action = form.Command(QLatin1String(name));
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
  }
  ASSERT_TRUE(TourDatabaseHooks().OpenFolderSettings);
  EXPECT_TRUE(TourDatabaseHooks().OpenFolderSettings());
  ASSERT_TRUE(HtmlExportHooks().ShowHtmlSettings);
  HtmlExportHooks().ShowHtmlSettings();
  QToolButton* animation = AnimationParameterButton(form);
  ASSERT_NE(animation, nullptr);
  // Gives the button a known size, so that the point (5, 5) lies inside it for both press and
  // release; Qt counts a click only when the release also hits the button.
  animation->resize(40, 20);
  Press(animation, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  Release(animation, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));

  // Must be fatal: the loop below runs to shown.size() and would read past the five expected rows
  // if more dialogs had opened.
  ASSERT_EQ(shown.size(), 5u);
  // The two menu commands land on entry 0, the tour database's folder hook on 6, the HTML export
  // hook on 15 and the animation button on 9. The two hooks also arrive with ImportantSetting set.
  const Shown expected[] = {{0, QStringLiteral("Layout"), QStringLiteral("Einstellungen"), false, 0},
                            {0, QStringLiteral("Layout"), QStringLiteral("Einstellungen"), false, 0},
                            {6, QStringLiteral("Verzeichnisse"), QStringLiteral("Einstellungen"), true, 0},
                            {15, QString::fromUtf8("Datenübergabe"), QStringLiteral("Einstellungen"), true, 0},
                            {9, QStringLiteral("Animation"), QStringLiteral("Einstellungen"), false, 0}};
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shown[i].ListEntry, expected[i].ListEntry);
    EXPECT_EQ(shown[i].Caption, expected[i].Caption);
    EXPECT_EQ(shown[i].Important, expected[i].Important);
  }
  session.Finish();
}

// Passes the modifiers straight to the opener, so no key has to be held. Shift gives mode 1 and
// stays on entry 0; Shift with Ctrl gives mode 2 and moves to entry 8.
TEST_F(SettingsDialogOpeningTest, ShiftOpensTheExtendedModeAndCtrlShiftTheInternetPage) {
  ProgramSession session({}, false);
  ASSERT_TRUE(session.Start());
  Note();
  ASSERT_TRUE(RunOpener(QStringLiteral("Einstellungen2Click"), Qt::ShiftModifier, &session.Form()));
  ASSERT_TRUE(
      RunOpener(QStringLiteral("Einstellungen2Click"), Qt::ShiftModifier | Qt::ControlModifier, &session.Form()));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].Mode, 1);
  EXPECT_EQ(shown[0].ListEntry, 0);
  EXPECT_EQ(shown[0].Title, QStringLiteral("Einstellungen (Erweiterter Grundeinstellungsmodus)"));
  EXPECT_EQ(shown[1].Mode, 2);
  EXPECT_EQ(shown[1].ListEntry, 8);
  EXPECT_EQ(shown[1].Caption, QStringLiteral("Internet"));
  session.Finish();
}

// The inner block ends the first session before the second one starts, so the only way for the
// size to get across is the registry data kept in home_.
TEST_F(SettingsDialogOpeningTest, ANewChartWidthIsUsedAfterOkAndKeptOverARestartAfterSichern) {
  {
    ProgramSession session({}, false);
    ASSERT_TRUE(session.Start());
    session.Activate();
    TFormTrailvex& form = session.Form();
    Note([](TFormPagesDlg& dialog) {
      dialog.FindPage<LayoutPage>()->EBreite->setEditText(QStringLiteral("1000"));
      dialog.BitBtn1->click();
    });
    form.Command(QStringLiteral("Einstellungen2"))->trigger();
    EXPECT_EQ(Options.ChartWidth, 1000);
    // Only the width was edited, so the panel pairs the new 1000 with the unchanged height of 550.
    EXPECT_EQ(form.PanelText(7), QStringLiteral("Pixel: 1000*550"));

    // After "&OK" the width may live in Options only. The check holds both when the key is absent
    // and when it exists without "Pbreite".
    MemoryRegistryStore before(home_.registry);
    EXPECT_FALSE(before.OpenKey(QString(kMainSettingsKey), false) && before.ValueExists(QStringLiteral("Pbreite")));
    // Saves first and then cancels: what BitBtn4 stored must survive the cancel. The width of 1000
    // comes from the earlier "&OK" and is saved together with the new height of 600.
    Note([](TFormPagesDlg& dialog) {
      dialog.FindPage<LayoutPage>()->EHoehe->setEditText(QStringLiteral("600"));
      dialog.BitBtn4->click();
      dialog.BitBtn2->click();
    });
    form.Command(QStringLiteral("Einstellungen2"))->trigger();
    MemoryRegistryStore store(home_.registry);
    ASSERT_TRUE(store.OpenKey(QString(kMainSettingsKey), false));
    EXPECT_EQ(store.ReadString(QStringLiteral("Pbreite")), QStringLiteral("1000"));
    EXPECT_EQ(store.ReadString(QStringLiteral("Phoehe")), QStringLiteral("600"));
    EXPECT_TRUE(store.ValueExists(QStringLiteral("Colors")));
    session.Finish();
  }
  // Options is global and outlives the session. Without this reset the 1000 would still be in
  // memory, and the check after the restart would pass even if nothing had been read back.
  InitDefaults(Options);
  EXPECT_EQ(Options.ChartWidth, 800);
  ProgramSession second({}, false);
  ASSERT_TRUE(second.Start());
  EXPECT_EQ(Options.ChartWidth, 1000);
  EXPECT_EQ(Options.ChartHeight, 600);
  second.Finish();
}

TEST_F(SettingsDialogOpeningTest, TheSynchronisationChoosesWithTheFolderChooser) {
  const QString folder = QDir(home_.path()).filePath(QStringLiteral("Abgleich"));
  ASSERT_TRUE(QDir().mkpath(folder));
  QString title;
  // The hook plays the user: it notes the caption and confirms the preset folder unchanged.
  TFormVerzeichnis::SetShowHook([&](TFormVerzeichnis& window) {
    title = window.windowTitle();
    window.BitBtn1->click();
  });
  // The result gains a trailing slash that the argument lacks: ".../Abgleich" comes back as
  // ".../Abgleich/".
  EXPECT_EQ(BrowseSyncFolder(QStringLiteral("Quellverzeichnis"), folder), folder + QLatin1Char('/'));
  EXPECT_EQ(title, QStringLiteral("Quellverzeichnis"));
}

}  // namespace
