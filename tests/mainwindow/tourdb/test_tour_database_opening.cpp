/*
 * Checks how the main window's opener handlers bring up the tour database window: which page is
 * active, which tabs stay visible, and the caption, height and selector it shows. The fixture
 * registers the window factory, and a show hook copies the window's look into `seen`, so a test
 * runs an opener by name and compares `seen` afterwards. Page factories have to be set before the
 * opener runs, because they decide which pages get built. Hooks, factories and handlers are static
 * or global, so TearDown clears them between tests.
 */
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/tourdb/tour_database_opening.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "tourdb/frame/tour_database_window.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QImage>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <optional>

namespace {

// What the shown window looked like.
struct Seen {
  int Shown = 0;
  TourDbPage Active = TourDbPage::Tourendaten;
  QList<TourDbPage> VisibleTabs;
  QList<TourDbPage> BuiltTabs;  // built pages but "Import/Export"
  QString Caption;
  int Height = 0;
  bool SelectorVisible = true;
};

class TourDatabaseOpeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    // The guard is created after the model and released before MakeFree in TearDown, so the
    // options are put back while the model is still allocated.
    guard_.emplace();
    Options.BaseFolder = dir_.path() + QLatin1Char('/');
    Options.DatasFolder = dir_.path() + QStringLiteral("/datas/");
    Options.WorkFolder = dir_.path() + QStringLiteral("/work/");
    const QString ini = dir_.filePath(QStringLiteral("settings.ini"));
    // The path is captured by value because the maker is called after SetUp has returned. The ini
    // file lies in the temporary folder, which keeps the tests away from the user's own settings.
    SetTourDbSettingsMaker([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
    RegisterTourDatabaseWindows();
    SetWindowFactory(&ProgramWindows());
    TFormTourenDaten::SetShowHook([this](TFormTourenDaten& window) {
      ++seen.Shown;
      seen.Active = window.ActivePage();
      seen.VisibleTabs.clear();
      for (TourDbPage page : AllTourDbPages())
        if (window.TabVisible(page)) seen.VisibleTabs << page;
      for (TourDbPage page : AllTourDbPages())
        if (window.PageBuilt(page) && page != TourDbPage::IMEX) seen.BuiltTabs << page;
      seen.Caption = window.windowTitle();
      seen.Height = window.height();
      seen.SelectorVisible = !window.ComboBox1->isHidden();
      // Closing from inside the hook gives Exec its result code. With closeWith at 0 the hook does
      // not close the window itself.
      if (closeWith) window.done(closeWith);
    });
  }
  void TearDown() override {
    // The hook captures the fixture, so it must be gone before the fixture is destroyed.
    TFormTourenDaten::SetShowHook(nullptr);
    for (TourDbPage page : AllTourDbPages()) TFormTourenDaten::SetPageFactory(page, nullptr);
    SetTourDbSettingsMaker(nullptr);
    SetSnapshotOverviewHandler(nullptr);
    ForgetNonModalWindows();
    SetWindowFactory(nullptr);
    guard_.reset();
    MakeFree();
  }

  // Gives each listed page an empty widget as its content. That is enough for the page to count as
  // built, and tab rules can be checked without the real pages.
  static void BuildPages(std::initializer_list<TourDbPage> pages) {
    for (TourDbPage page : pages) TFormTourenDaten::SetPageFactory(page, [](TFormTourenDaten&) { return new QWidget; });
  }

  QTemporaryDir dir_;
  FakeDialogService dialogs;
  FakeMainWindow main;
  Seen seen;
  int closeWith = 0;

 private:
  std::optional<OptionsGuard> guard_;
};

}  // namespace

TEST_F(TourDatabaseOpeningTest, TheProgramOffersTheWindow) {
  EXPECT_TRUE(Windows().Provides(QStringLiteral("TFormTourenDaten")));
  EXPECT_FALSE(OpenersWaitingForWindows().contains(QStringLiteral("Tourendaten1Click")));
  EXPECT_FALSE(OpenersWaitingForWindows().contains(QStringLiteral("Logview2Click")));
}

// Each opener row shows its page, hides "Import/Export" and leaves the other
// built pages' tabs visible.
TEST_F(TourDatabaseOpeningTest, OpenerRowsShowTheirPage) {
  BuildPages(
      {TourDbPage::Tourendaten, TourDbPage::TotalDaten, TourDbPage::TBrowser, TourDbPage::Logview, TourDbPage::IMEX});
  // The map page's tab follows its own rule (a map of the loaded tour); left out here.
  TFormTourenDaten::SetPageFactory(TourDbPage::Karte, [](TFormTourenDaten&) -> QWidget* { return nullptr; });
  const struct {
    const char* Handler;
    TourDbPage Page;
  } cases[] = {{"Tourendaten1Click", TourDbPage::Tourendaten}, {"Gesamtdaten1Click", TourDbPage::TotalDaten},
               {"SpeedButton5Click", TourDbPage::TBrowser},    {"GesamtdatenwartungClick", TourDbPage::TBrowser},
               {"RxSpeedButton1Click", TourDbPage::Logview},   {"Logview2Click", TourDbPage::Logview}};
  for (const auto& c : cases) {
    // The hook counts Shown up and appends to BuiltTabs without clearing it. Without a fresh Seen,
    // the second row would report Shown as 2 and list the built pages twice.
    seen = Seen{};
    ASSERT_TRUE(RunOpener(QString::fromLatin1(c.Handler))) << c.Handler;
    EXPECT_EQ(seen.Shown, 1) << c.Handler;
    EXPECT_EQ(seen.Active, c.Page) << c.Handler;
    // BuiltTabs leaves out "Import/Export" although that page is built here, so equality proves
    // both that its tab is hidden and that the other built pages keep theirs.
    EXPECT_EQ(seen.VisibleTabs, seen.BuiltTabs) << c.Handler;
    EXPECT_TRUE(seen.VisibleTabs.contains(c.Page)) << c.Handler;
    EXPECT_EQ(seen.Caption, QStringLiteral("Datenbank"));
    EXPECT_TRUE(seen.SelectorVisible);
  }
  // The flag must be down again once the openers have returned.
  EXPECT_FALSE(Options.ForTourDatabase);
}

TEST_F(TourDatabaseOpeningTest, ImportExportShowsOnlyItsPage) {
  // Two other pages are built on purpose, so that a single visible tab shows they were hidden and
  // not just absent.
  BuildPages({TourDbPage::Tourendaten, TourDbPage::TotalDaten, TourDbPage::IMEX});
  ASSERT_TRUE(RunOpener(QStringLiteral("Datensatzexportieren1Click")));
  EXPECT_EQ(seen.Shown, 1);
  EXPECT_EQ(seen.Active, TourDbPage::IMEX);
  EXPECT_EQ(seen.VisibleTabs, QList<TourDbPage>{TourDbPage::IMEX});
  EXPECT_EQ(seen.Caption, QStringLiteral("Import/Export-Schnittstelle"));
  EXPECT_EQ(seen.Height, 315);
  EXPECT_FALSE(seen.SelectorVisible);
}

TEST_F(TourDatabaseOpeningTest, APageNotBuiltYetOpensNothingVisible) {
  Options.MapPictureFolder = dir_.path() + QLatin1Char('/');
  Options.ProfileFileName = QStringLiteral("Tour12.kvq");
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::green);
  // The map picture's name is "M" plus the profile's base name, so Tour12.kvq goes with
  // MTour12.jpg. With the picture in place, the unbuilt page is what keeps the window from
  // showing.
  ASSERT_TRUE(picture.save(dir_.filePath(QStringLiteral("MTour12.jpg"))));
  // A factory that gives no widget keeps the page unbuilt.
  TFormTourenDaten::SetPageFactory(TourDbPage::Karte, [](TFormTourenDaten&) -> QWidget* { return nullptr; });
  // The opener still reports true: the handler was found and run, even though no window appeared.
  EXPECT_TRUE(RunOpener(QStringLiteral("Karte1Click")));
  EXPECT_EQ(seen.Shown, 0);
  EXPECT_FALSE(Options.ForTourDatabase);
  // Once the map page is there, its row shows it without the selector.
  BuildPages({TourDbPage::Karte});
  EXPECT_TRUE(RunOpener(QStringLiteral("MapClick")));
  EXPECT_EQ(seen.Shown, 1);
  EXPECT_EQ(seen.Active, TourDbPage::Karte);
  EXPECT_FALSE(seen.SelectorVisible);
}

TEST_F(TourDatabaseOpeningTest, AdvisorStepValueShowsOnlyTheTaskPage) {
  BuildPages({TourDbPage::Tourendaten, TourDbPage::TotalDaten, TourDbPage::Logview});
  std::unique_ptr<OpenedWindow> window = Windows().Create(QStringLiteral("TFormTourenDaten"));
  ASSERT_NE(window, nullptr);
  // The value has to be set before Exec, since it decides which tabs the window shows when it
  // opens.
  window->SetValue(QStringLiteral("AdvisorStep"), 4);
  EXPECT_EQ(window->Value(QStringLiteral("AdvisorStep")).toInt(), 4);
  // ResultOk is what makes Exec return true below.
  closeWith = TFormTourenDaten::ResultOk;
  EXPECT_TRUE(window->Exec());
  EXPECT_EQ(seen.Active, TourDbPage::Tourendaten);
  EXPECT_EQ(seen.VisibleTabs, QList<TourDbPage>{TourDbPage::Tourendaten});
}

TEST_F(TourDatabaseOpeningTest, ModifiedTourPageMarksTheProfileAfterClosing) {
  BuildPages({TourDbPage::Tourendaten});
  Options.RecordingLoaded = true;
  Options.Modified = false;
  // This replaces the fixture's hook, so `seen` stays untouched in this test. The flag is set
  // while the window is open, and the opener passes it on to the main window after closing.
  TFormTourenDaten::SetShowHook([](TFormTourenDaten& window) { window.State.TourPageModified = true; });
  ASSERT_TRUE(RunOpener(QStringLiteral("Tourendaten1Click")));
  EXPECT_TRUE(main.calls.contains(QStringLiteral("MarkModified")));
}

TEST_F(TourDatabaseOpeningTest, SnapshotOverviewGoesToItsHandler) {
  QStringList asked;
  // The handler receives the profile name from Options, and no window is created on this path.
  SetSnapshotOverviewHandler([&asked](const QString& profile) { asked << profile; });
  Options.RecordingLoaded = true;
  Options.ProfileFileName = QStringLiteral("Tour12.kvq");
  EXPECT_TRUE(Snapshotbersichtffnen1Click());
  EXPECT_EQ(asked, QStringList{QStringLiteral("Tour12.kvq")});
  EXPECT_EQ(seen.Shown, 0);  // no modal database window
}
