// The HTML export without a folder opens the settings on "Datenübergabe":
// the folder chosen there is the export's, and the dialog asks to save it.

#include "mainwindow/export/html_export.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/program_windows.h"
#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/temporary_home.h"
#include "ui/settings/export_pages.h"
#include "ui/settings/folder_chooser.h"
#include "ui/settings/form_pages_dlg.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Plays a user through the settings that the HTML export opens: ShowHtmlSettings runs the settings
// dialog, its show hook works the export page, and a second hook picks the folder in the window
// that the page opens. The choice must end up in Options.HtmlFolder and raise the question about
// saving. The hooks, services and window factory are global, so TearDown empties them; a hook left
// behind would act on the dialogs of later tests.
class HtmlSettingsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    ASSERT_TRUE(chosen_.isValid());
    InstallProgramWindows();
    Options.HtmlFolder.clear();
    Options.TotalWeight = 80;
  }
  void TearDown() override {
    TFormPagesDlg::SetShowHook({});
    TFormVerzeichnis::SetShowHook({});
    HtmlExportHooks() = {};
    SettingsDialogServices() = {};
    SetWindowFactory(nullptr);
  }

  // Members are destroyed in reverse order, so the guard declared first outlives the others.
  OptionsGuard options_;
  TemporaryHome home_;
  QTemporaryDir chosen_;
  FakeMainWindow main_;
  FakeDialogService dialogs_;
};

}  // namespace

TEST_F(HtmlSettingsPageTest, TheFolderChosenOnTheExportPageIsKeptAndOfferedForSaving) {
  ASSERT_TRUE(HtmlExportHooks().ShowHtmlSettings);
  int saved = 0;
  TFormPagesDlg::SetShowHook([&](TFormPagesDlg& dialog) {
    SettingsDialogServices().SaveAllSettings = [&saved] { ++saved; };
    EXPECT_EQ(dialog.ListBox1->currentRow(), 15);
    EXPECT_EQ(dialog.Panel3->text(), QString::fromUtf8("Datenübergabe"));
    EXPECT_TRUE(dialog.ImportantSetting);
    auto* page = dialog.FindPage<DataExportPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dialog.Einstellungen->currentWidget(), page);
    EXPECT_TRUE(page->DirectoryEdit1->text().isEmpty());
    // This hook must be set before Button9 is clicked, because the folder window is shown and
    // answered inside that click.
    TFormVerzeichnis::SetShowHook([&](TFormVerzeichnis& window) {
      window.SelectFolder(chosen_.path());
      window.BitBtn1->click();
    });
    page->Button9->click();
    dialog.BitBtn1->click();
  });
  // The answer is queued beforehand, since the question comes while ShowHtmlSettings is still
  // running.
  dialogs_.answers.enqueue(DialogAnswer::Yes);  // save now
  HtmlExportHooks().ShowHtmlSettings();
  // Compared as QDir, so a slash at the end of either path makes no difference.
  EXPECT_EQ(QDir(Options.HtmlFolder), QDir(chosen_.path()));
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_TRUE(dialogs_.questions[0].text.contains(QStringLiteral("'wichtige' Grundeinstellung")));
  EXPECT_EQ(saved, 1);

  // Closed without a choice: nothing to save, no question.
  dialogs_.questions.clear();
  TFormPagesDlg::SetShowHook([](TFormPagesDlg& dialog) { dialog.BitBtn2->click(); });
  HtmlExportHooks().ShowHtmlSettings();
  EXPECT_TRUE(dialogs_.questions.isEmpty());
}
