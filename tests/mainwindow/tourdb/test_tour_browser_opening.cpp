/*
 * Checks how the main window and the tour browser work together. The fixture registers the tour
 * database windows with the program's window factory, and a show hook inspects the window while an
 * opener has it on display. One test runs the openers of three browser commands and looks for the
 * real browser page. The other goes the opposite way: it constructs the main window and calls the
 * hooks the browser uses to store its hits and to ask about unsaved changes.
 */
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/tourdb/tour_browser_commands.h"
#include "mainwindow/tourdb/tour_database_opening.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "tourdb/browser/tour_browser_page.h"
#include "tourdb/frame/tour_database_window.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <optional>

namespace {

// Options, the settings file and the window factory are global, so SetUp points them at temporary
// data and TearDown takes them back.
class TourBrowserOpeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    guard_.emplace();
    Options.BaseFolder = dir_.path() + QLatin1Char('/');
    Options.DatasFolder = dir_.path() + QStringLiteral("/datas/");
    Options.SoundsEnabled = false;
    const QString ini = dir_.filePath(QStringLiteral("settings.ini"));
    SetTourDbSettingsMaker([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
    // Clears the factory of each page first, so that the pages the tests find can only come from
    // the registration in the next step.
    for (TourDbPage page : AllTourDbPages()) TFormTourenDaten::SetPageFactory(page, nullptr);
    RegisterTourDatabaseWindows();
    SetWindowFactory(&ProgramWindows());
  }
  // Windows are forgotten before the factory is removed, and the recording model is freed last,
  // after everything that may still use it.
  void TearDown() override {
    TFormTourenDaten::SetShowHook(nullptr);
    SetTourDbSettingsMaker(nullptr);
    ForgetNonModalWindows();
    SetWindowFactory(nullptr);
    guard_.reset();
    MakeFree();
  }

  QTemporaryDir dir_;
  FakeDialogService dialogs;
  FakeMainWindow main;

 private:
  std::optional<OptionsGuard> guard_;
};

}  // namespace

// The browser rows of the main window open the window on the real browser page.
TEST_F(TourBrowserOpeningTest, BrowserRowsOpenTheBrowserPage) {
  // Three different commands of the main window that must all lead to the same page.
  for (const char* handler : {"SpeedButton5Click", "TourenBrowser1Click", "GesamtdatenwartungClick"}) {
    // Counted outside the hook: a failing ASSERT in the lambda leaves only the lambda, and a hook
    // that never ran would otherwise go unnoticed.
    int shown = 0;
    TFormTourenDaten::SetShowHook([&shown](TFormTourenDaten& window) {
      ++shown;
      EXPECT_EQ(window.ActivePage(), TourDbPage::TBrowser);
      EXPECT_TRUE(window.TabVisible(TourDbPage::TBrowser));
      auto* page = dynamic_cast<TTourBrowserPage*>(window.Page(TourDbPage::TBrowser));
      ASSERT_NE(page, nullptr);
      EXPECT_NE(window.findChild<QPushButton*>(QStringLiteral("BBSuch")), nullptr);
      EXPECT_TRUE(page->isVisible());
    });
    ASSERT_TRUE(RunOpener(QString::fromLatin1(handler))) << handler;
    EXPECT_EQ(shown, 1) << handler;
  }
}

// The main window keeps the browser's last hits and asks before a load.
TEST_F(TourBrowserOpeningTest, TheMainWindowKeepsTheLastHitsAndAsksBeforeALoad) {
  TFormTrailvex form;
  const TourBrowserHooks& browser = TourBrowser();
  // Both hooks are called below, so the test stops here if constructing the form did not set them.
  ASSERT_TRUE(browser.StoreLastSearchResult);
  ASSERT_TRUE(browser.AskSaveChanges);
  const QStringList hits{QStringLiteral("A.kvq / 01.02.2003 / 1,00 km / S.dat / 1"),
                         QStringLiteral("B.kvq / 02.02.2003 / 2,00 km / S.dat / 2")};
  browser.StoreLastSearchResult(hits);
  browser.StoreLastSearchResult({});  // an empty list keeps the last hits
  EXPECT_EQ(LastBrowserSearchResult(), hits);
  // The tour database gets the same hits as one text, joined with CR LF and without a line end
  // after the last hit.
  EXPECT_EQ(TourDatabaseHooks().LastSearchResult(), hits.join(QStringLiteral("\r\n")));
  // Nothing modified: the load goes ahead without a question.
  Options.RecordingLoaded = false;
  Options.Modified = false;
  // True means the load may go on; the fake dialogs confirm that the user was not asked.
  EXPECT_TRUE(browser.AskSaveChanges());
  EXPECT_TRUE(dialogs.questions.isEmpty());
}
