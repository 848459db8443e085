/*
 * Drives the tour database window and the km/h form and checks what they leave in their widgets,
 * in Options, in RecordCursor and in the settings file. The window takes its pages from factories
 * registered per page, so small pages holding just the named controls are enough. Checks mostly
 * run in a show hook, while ShowModal is active, because progress routing, page changes and key
 * handling depend on a shown window; what closing writes back is read after ShowModal returns.
 * Hooks, factories, the settings maker, Options and RecordCursor are shared by the whole process,
 * so they are set before a window opens and put back afterwards.
 */
#include "model/options.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/ui_services.h"
#include "render/render_context.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/profile_files.h"
#include "tourdb/frame/search_term_list.h"
#include "tourdb/frame/speed_defaults_form.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/record_set_index.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <optional>

namespace {

// Pages of the tests: the controls the frame works with, under their names.
QWidget* LogPage(TFormTourenDaten&) {
  auto* page = new QWidget;
  // Sixteen columns, one for each width in the stored "Cells" value. When the page is left, column
  // 2 supplies the record set name and column 15 the tour number. Three rows leave room to step
  // from row 1 to row 2 and then run into the end.
  auto* grid = new QTableWidget(3, 16, page);
  grid->setObjectName(QStringLiteral("Loggrid"));
  auto* all = new QCheckBox(page);
  all->setObjectName(QStringLiteral("CheckBox3"));
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(grid);
  layout->addWidget(all);
  return page;
}

QWidget* BrowserPage(TFormTourenDaten&) {
  auto* page = new QWidget;
  auto* terms = new QComboBox(page);
  terms->setObjectName(QStringLiteral("Edit28"));
  terms->setEditable(true);
  auto* hits = new QListWidget(page);
  hits->setObjectName(QStringLiteral("ListBox1"));
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(terms);
  layout->addWidget(hits);
  for (const char* name : {"BBDelete", "BitBtn14", "BitBtn18", "BUebernehm"}) {
    auto* button = new QPushButton(page);
    button->setObjectName(QLatin1String(name));
    // The buttons start disabled so that a test can tell when the window itself enables one, as it
    // does with BUebernehm after a log row was chosen.
    button->setEnabled(false);
    layout->addWidget(button);
  }
  return page;
}

// Serves both Tourendaten and TotalDaten. Edit12 is there because the opening for advisor step 1
// writes a preset name into it.
QWidget* PlainPage(TFormTourenDaten&) {
  auto* page = new QWidget;
  auto* box = new QLineEdit(page);
  box->setObjectName(QStringLiteral("Edit12"));
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(box);
  return page;
}

// SetUp does not register this page. A test that needs it registers it before calling Open, and
// TearDown takes it out again with the other factories.
QWidget* YearPage(TFormTourenDaten&) {
  auto* page = new QWidget;
  for (const char* name : {"MarkerCheckBox", "MapHintChk"}) {
    auto* box = new QCheckBox(page);
    box->setObjectName(QLatin1String(name));
  }
  return page;
}

// sendEvent delivers at once and does not take ownership, so the event can live on the stack and
// its effect can be checked on the next line. Only the press is sent, without a release.
void SendKey(QWidget* target, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
}

// The delta is in eighths of a degree, so 120 is one notch of a usual wheel. Negative values turn
// towards the user, which moves down the list.
void SendWheel(QWidget* target, int delta) {
  const QPointF at(5, 5);
  QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
}

class TourDatabaseWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    // Created before the first write to Options and released as the last step of TearDown, so the
    // writes made by a test fall within the guard's lifetime.
    guard_.emplace();
    ASSERT_TRUE(dir_.isValid());
    // Both folder values carry a trailing slash, which dir_.path() does not supply.
    Options.BaseFolder = dir_.path() + QLatin1Char('/');
    Options.DatasFolder = dir_.path() + QStringLiteral("/datas/");
    Options.RecordSetName = QStringLiteral("Touren.dat");
    Options.RecordingLoaded = false;
    Options.MouseWheel = true;
    Options.IndexFileName = QStringLiteral("Jvqdata.idx");
    // Three empty record sets in the index.
    ASSERT_TRUE(QDir().mkpath(Options.DatasFolder));
    // Tests switch to Berge.dat and Wandern.dat by name, so these must exist as files and also
    // stand in the index.
    for (const char* set : {"Touren.dat", "Berge.dat", "Wandern.dat"}) {
      ASSERT_TRUE(CreateRecordSet(QLatin1String(set)));
      ASSERT_TRUE(AppendToRecordSetIndex(RecordSetIndexPath(), QLatin1String(set)));
    }
    const QString ini = dir_.filePath(QStringLiteral("settings.ini"));
    // The path is captured by value because ini ends with SetUp while the maker is called later.
    // Each call opens the same file anew, which is how a second window sees what the first one
    // stored, and it keeps the tests out of the user's own settings.
    SetTourDbSettingsMaker([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
    TFormTourenDaten::SetPageFactory(TourDbPage::Tourendaten, PlainPage);
    TFormTourenDaten::SetPageFactory(TourDbPage::TotalDaten, PlainPage);
    TFormTourenDaten::SetPageFactory(TourDbPage::TBrowser, BrowserPage);
    TFormTourenDaten::SetPageFactory(TourDbPage::Logview, LogPage);
    // Read before a test sets its own cursor, so TearDown can put the earlier value back.
    savedCursor_ = RecordCursor;
  }
  void TearDown() override {
    // The hook, the factories and the settings maker are static or global. Left in place they
    // would act on windows of later tests, and the maker would point to a folder that is deleted
    // with dir_.
    TFormTourenDaten::SetShowHook(nullptr);
    for (TourDbPage page : AllTourDbPages()) TFormTourenDaten::SetPageFactory(page, nullptr);
    SetTourDbSettingsMaker(nullptr);
    RecordCursor = savedCursor_;
    guard_.reset();
  }

  // Opens a window on a page and runs check while it is shown.
  int Open(TourDbPage page, const std::function<void(TFormTourenDaten&)>& check) {
    // The hook has to be in place before ShowModal and stays until the next Open replaces it or
    // TearDown clears it. check need not close the window: ShowModal also comes back when check
    // does nothing. The window is destroyed before Open returns, so results are read from shared
    // state or from variables that check captured. A failing ASSERT inside check leaves only
    // check, and the test goes on after Open.
    TFormTourenDaten::SetShowHook(check);
    TFormTourenDaten window;
    window.ShowPage(page);
    return window.ShowModal();
  }

  // Must name the same file as the settings maker in SetUp, since tests use it to prepare values
  // and to read back what a window stored.
  QString SettingsFile() const { return dir_.filePath(QStringLiteral("settings.ini")); }

  FakeDialogService dialogs;
  QTemporaryDir dir_;

 private:
  std::optional<OptionsGuard> guard_;
  qint32 savedCursor_ = -1;
};

}  // namespace

// Runs without the fixture, so no test page is registered here and the window shows which pages it
// builds by itself.
TEST(TourDatabaseWindowFrame, SevenPagesInTabOrderAndUnbuiltTabsHidden) {
  TFormTourenDaten window;
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Datenbank"));
  ASSERT_EQ(window.PageControl1->count(), kTourDbPageCount);
  for (TourDbPage page : AllTourDbPages()) {
    // The enum value of a page is also its tab index; other tests rely on this when they pass a
    // cast page to setCurrentIndex.
    const int i = static_cast<int>(page);
    QWidget* widget = window.PageControl1->widget(i);
    EXPECT_EQ(widget->objectName(), TourDbPageName(page));
    EXPECT_EQ(window.PageControl1->tabText(i), TourDbPageCaption(page));
    // A placeholder page keeps its tab hidden; a built page shows it.
    EXPECT_EQ(window.PageBuilt(page), !widget->property("placeholder").toBool());
    EXPECT_EQ(window.TabVisible(page), window.PageBuilt(page));
  }
  EXPECT_TRUE(window.PageBuilt(TourDbPage::Karte));
  EXPECT_EQ(TFormTourenDaten::Current(), &window);
  // Asked for a page that is not built (while one is left), the window shows nothing.
  std::optional<TourDbPage> unbuilt;
  // Keeps the first page that is not built. If every page is built, the optional stays empty and
  // the check below is skipped.
  for (TourDbPage page : AllTourDbPages())
    if (!window.PageBuilt(page) && !unbuilt) unbuilt = page;
  if (unbuilt) {
    bool shown = false;
    TFormTourenDaten::SetShowHook([&shown](TFormTourenDaten&) { shown = true; });
    window.ShowPage(*unbuilt);
    // The result is 0 and the hook has not run, so a caller gets an answer at once and no empty
    // window appears.
    EXPECT_EQ(window.ShowModal(), 0);
    EXPECT_FALSE(shown);
    TFormTourenDaten::SetShowHook(nullptr);
  }
}

TEST_F(TourDatabaseWindowTest, OpeningShowsThePageAndHidesTheTabsOfTheTable) {
  TFormTourenDaten window;
  // The opening picks the active page and also the tabs that go with it: for this command Logview
  // and TBrowser stay, while IMEX is hidden.
  window.ApplyOpening(*OpeningForCommand(QStringLiteral("Logview1Click")));
  EXPECT_EQ(window.ActivePage(), TourDbPage::Logview);
  EXPECT_TRUE(window.TabVisible(TourDbPage::Logview));
  EXPECT_TRUE(window.TabVisible(TourDbPage::TBrowser));
  EXPECT_FALSE(window.TabVisible(TourDbPage::IMEX));
  // Without a map picture of the loaded tour the map tab goes when the window is shown.
  TFormTourenDaten::SetShowHook([](TFormTourenDaten& shown) { EXPECT_FALSE(shown.TabVisible(TourDbPage::Karte)); });
  window.ShowModal();
  TFormTourenDaten::SetShowHook(nullptr);

  TFormTourenDaten advisor;
  // An advisor step narrows the window to a single tab, so the user cannot wander off the task,
  // and the step number is kept in State.
  advisor.ApplyOpening(*OpeningForAdvisorStep(1));
  EXPECT_EQ(advisor.ActivePage(), TourDbPage::TotalDaten);
  EXPECT_EQ(advisor.State.AdvisorStep, 1);
  for (TourDbPage page : AllTourDbPages())
    EXPECT_EQ(advisor.TabVisible(page), page == TourDbPage::TotalDaten) << TourDbPageName(page).toStdString();
  EXPECT_EQ(advisor.findChild<QLineEdit*>(QStringLiteral("Edit12"))->text(), QStringLiteral("Übungsdaten"));
}

TEST_F(TourDatabaseWindowTest, SearchTermsAndGridSettingsPersistOverTwoOpenings) {
  const int first = Open(TourDbPage::Logview, [](TFormTourenDaten& window) {
    auto* grid = window.findChild<QTableWidget*>(QStringLiteral("Loggrid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnWidth(3), 64);  // nothing stored yet
    EXPECT_EQ(grid->horizontalHeaderItem(15)->text(), QStringLiteral("lfd"));
    EXPECT_EQ(grid->horizontalHeaderItem(8)->text(), QStringLiteral("Höhe"));
    grid->setColumnWidth(3, 123);
    grid->setColumnWidth(15, 31);
    window.LogSortAscending = false;
    window.RememberSearchTerm(QStringLiteral("Alpen"));
    // This two-letter term does not reach the list: the file and the combo box below hold just the
    // other two.
    window.RememberSearchTerm(QStringLiteral("ab"));
    window.RememberSearchTerm(QStringLiteral("Rhön"));
    window.done(TFormTourenDaten::ResultCancel);
  });
  EXPECT_EQ(first, TFormTourenDaten::ResultCancel);
  QFile list(SearchTermListPath(Options.BaseFolder));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  // The newest term comes first and each line ends in CR LF. The ö is the single byte F6, so the
  // file is Latin-1 and not UTF-8. The hex escape ends at the n, which is no hex digit.
  EXPECT_EQ(list.readAll(), QByteArray("Rh\xF6n\r\nAlpen\r\n"));
  {
    // The inner block closes these settings before the next window opens the same file.
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    const TourDbStoredValues stored = ReadTourDbValues(settings);
    EXPECT_EQ(stored.Cells.at(3), 123);
    EXPECT_EQ(stored.Cells.at(15), 31);
    EXPECT_FALSE(stored.CellsSort);
  }

  Open(TourDbPage::TBrowser, [](TFormTourenDaten& window) {
    auto* grid = window.findChild<QTableWidget*>(QStringLiteral("Loggrid"));
    EXPECT_EQ(grid->columnWidth(3), 123);
    // A stored width is taken as it is: 31 stays 31 although it is below 64. The floor of 64, or
    // the width of the caption, applies to columns such as 0 that nobody resized.
    EXPECT_EQ(grid->columnWidth(15), 31);
    EXPECT_EQ(grid->columnWidth(0), std::max(64, SectionWidthForCaption(grid->horizontalHeader(), 0)));
    EXPECT_FALSE(window.LogSortAscending);
    auto* terms = window.findChild<QComboBox*>(QStringLiteral("Edit28"));
    ASSERT_EQ(terms->count(), 2);
    EXPECT_EQ(terms->itemText(0), QStringLiteral("Rhön"));
    EXPECT_EQ(window.State.SearchTerms, (QStringList{QStringLiteral("Rhön"), QStringLiteral("Alpen")}));
  });
}

TEST_F(TourDatabaseWindowTest, ACellsValueThatIsNotSixteenNumbersGives64) {
  {
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    // Three entries, one of them no number. The value is dropped as a whole, so even the readable
    // 10 and 20 are not used for the first two columns.
    settings.setValue(QStringLiteral("4.0/Cells"), QStringLiteral("10,20,x"));
  }
  QList<int> shown;
  Open(TourDbPage::Logview, [&shown](TFormTourenDaten& window) {
    auto* grid = window.findChild<QTableWidget*>(QStringLiteral("Loggrid"));
    // 64, or wider where this platform's font needs more for the caption.
    for (int column = 0; column < 16; ++column) {
      EXPECT_EQ(grid->columnWidth(column), std::max(64, SectionWidthForCaption(grid->horizontalHeader(), column)))
          << column;
      shown << grid->columnWidth(column);
    }
  });
  // The widths shown are the ones kept.
  QSettings settings(SettingsFile(), QSettings::IniFormat);
  // Closing replaces the bad value with sixteen proper widths, so the next opening can parse it.
  EXPECT_EQ(ParseCellWidths(settings.value(QStringLiteral("4.0/Cells"))), shown);
}

TEST_F(TourDatabaseWindowTest, MarksLoadWithoutClicks) {
  TFormTourenDaten::SetPageFactory(TourDbPage::Jahresbil, YearPage);
  {
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    // Only YMark is stored, so the two boxes show both cases: a stored false and a key that does
    // not exist yet.
    settings.setValue(QStringLiteral("4.0/YMark"), false);
  }
  int clicks = 0;
  Open(TourDbPage::Jahresbil, [&clicks](TFormTourenDaten& window) {
    auto* marker = window.findChild<QCheckBox*>(QStringLiteral("MarkerCheckBox"));
    auto* hints = window.findChild<QCheckBox*>(QStringLiteral("MapHintChk"));
    EXPECT_FALSE(marker->isChecked());
    EXPECT_TRUE(hints->isChecked());  // missing: checked
    // Connected after the marks were loaded, so clicks counts just the setChecked(false) that
    // follows.
    QObject::connect(hints, &QCheckBox::toggled, [&clicks] { ++clicks; });
    hints->setChecked(false);
  });
  EXPECT_EQ(clicks, 1);
  QSettings settings(SettingsFile(), QSettings::IniFormat);
  // MapHintChk is kept as MMark. With value_or(true) the check also fails if nothing was stored at
  // all.
  EXPECT_FALSE(ReadTourDbValues(settings).MMark.value_or(true));
}

TEST_F(TourDatabaseWindowTest, LeavingTheLogPageMakesTheRowsSetAndTourCurrent) {
  // 9 is a value that no position in this test produces, so any write to the cursor would show.
  RecordCursor = 9;
  Open(TourDbPage::Logview, [](TFormTourenDaten& window) {
    auto* grid = window.findChild<QTableWidget*>(QStringLiteral("Loggrid"));
    grid->setItem(1, 2, new QTableWidgetItem(QStringLiteral("Berge.dat")));
    grid->setItem(1, 15, new QTableWidgetItem(QStringLiteral("4")));
    grid->setCurrentCell(1, 0);
    // Changing the tab is what makes the log page hand over its current row, so the cells and the
    // current cell have to be set first.
    window.PageControl1->setCurrentIndex(static_cast<int>(TourDbPage::TotalDaten));
    EXPECT_EQ(Options.RecordSetName, QStringLiteral("Berge.dat"));
    // The browser position is the tour number plus one: "4" in column 15 gives 5.
    EXPECT_EQ(window.State.BrowserPosition, 5);
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("BUebernehm"))->isEnabled());
    EXPECT_EQ(window.ComboBox1->currentText(), QStringLiteral("Berge.dat"));

    // A row whose "lfd" does not parse falls back to the first tour.
    window.PageControl1->setCurrentIndex(static_cast<int>(TourDbPage::Logview));
    grid->setItem(2, 15, new QTableWidgetItem(QStringLiteral("?")));
    grid->setCurrentCell(2, 0);
    window.PageControl1->setCurrentIndex(static_cast<int>(TourDbPage::TBrowser));
    // The fallback is tour 1, hence position 2.
    EXPECT_EQ(window.State.BrowserPosition, 2);
  });
  // The window closed on the first tour: the main window's cursor stays.
  EXPECT_EQ(RecordCursor, 9);
}

TEST_F(TourDatabaseWindowTest, ASelectedSearchHitBecomesCurrentWhenTheBrowserIsLeft) {
  RecordCursor = 9;
  Open(TourDbPage::TBrowser, [](TFormTourenDaten& window) {
    auto* hits = window.findChild<QListWidget*>(QStringLiteral("ListBox1"));
    // The parts are separated by " / ". The fourth is the record set and the fifth the tour
    // number, so 5 becomes position 6. The comma in "12,34" is harmless because the separator is
    // the slash.
    hits->addItem(QStringLiteral("Tour12.kvq / 24.05.2009 / 12,34 km / Wandern.dat / 5"));
    hits->setCurrentRow(0);
    window.PageControl1->setCurrentIndex(static_cast<int>(TourDbPage::Tourendaten));
    EXPECT_EQ(Options.RecordSetName, QStringLiteral("Wandern.dat"));
    EXPECT_EQ(window.State.BrowserPosition, 6);
    EXPECT_EQ(window.State.LastSearchHit, hits->item(0)->text());
    EXPECT_TRUE(window.ComboBox1->isVisible());
  });
  EXPECT_EQ(RecordCursor, 6);  // closing hands position 6 to the main window
}

TEST_F(TourDatabaseWindowTest, ClosingAfterTheFirstTourKeepsTheCursorUnlessKept) {
  RecordCursor = 9;
  // The browser stands on the first tour, position 2, after a plain opening. Closing there does
  // not touch the cursor, so merely looking into the database does not move the main window.
  Open(TourDbPage::TBrowser, [](TFormTourenDaten&) {});
  EXPECT_EQ(RecordCursor, 9);
  // With KeepBrowserPosition set, position 2 counts as a choice and is handed over like any other.
  Open(TourDbPage::TBrowser, [](TFormTourenDaten& window) { window.State.KeepBrowserPosition = true; });
  EXPECT_EQ(RecordCursor, 2);
}

TEST_F(TourDatabaseWindowTest, EscapeStopsASearchOrClosesOnTheBrowser) {
  const int result = Open(TourDbPage::TBrowser, [](TFormTourenDaten& window) {
    auto* terms = window.findChild<QComboBox*>(QStringLiteral("Edit28"));
    terms->setFocus();
    // Set by hand in place of a real search. The first Escape then only raises SearchAbort; the
    // same key closes the window once no search runs.
    window.State.SearchRunning = true;
    SendKey(terms, Qt::Key_Escape, QString());
    EXPECT_TRUE(window.State.SearchAbort);
    EXPECT_TRUE(window.isVisible());
    window.State.SearchRunning = false;
    SendKey(terms, Qt::Key_Escape, QString());
    EXPECT_FALSE(window.isVisible());
  });
  EXPECT_EQ(result, TFormTourenDaten::ResultCancel);

  Open(TourDbPage::Logview, [](TFormTourenDaten& window) {
    // The closing by Escape belongs to the browser page. On the log page the window stays open.
    SendKey(&window, Qt::Key_Escape, QString());
    EXPECT_TRUE(window.isVisible());
  });
}

TEST_F(TourDatabaseWindowTest, YearPageKeysGoToThePage) {
  TFormTourenDaten::SetPageFactory(TourDbPage::Jahresbil, YearPage);
  QList<TourDbKeyAction> actions;
  Open(TourDbPage::Jahresbil, [&actions](TFormTourenDaten& window) {
    // The window translates a key into an action and passes it on through this link: + gives
    // YearUp and d gives PrintProportional, while x has no action and calls nothing.
    window.Links.YearKey = [&actions](TourDbKeyAction action) { actions << action; };
    QWidget* target = window.findChild<QCheckBox*>(QStringLiteral("MarkerCheckBox"));
    SendKey(target, Qt::Key_Plus, QStringLiteral("+"));
    SendKey(target, Qt::Key_D, QStringLiteral("d"));
    SendKey(target, Qt::Key_X, QStringLiteral("x"));
    window.PageControl1->setCurrentIndex(static_cast<int>(TourDbPage::Logview));
    // The same + on the log page must not reach the link, so the list below still holds two
    // actions.
    SendKey(window.findChild<QTableWidget*>(QStringLiteral("Loggrid")), Qt::Key_Plus, QStringLiteral("+"));
  });
  EXPECT_EQ(actions, (QList<TourDbKeyAction>{TourDbKeyAction::YearUp, TourDbKeyAction::PrintProportional}));
}

TEST_F(TourDatabaseWindowTest, ExtendedWheelMovesTheLogRowOnlyWhenSwitchedOn) {
  Open(TourDbPage::Logview, [](TFormTourenDaten& window) {
    auto* grid = window.findChild<QTableWidget*>(QStringLiteral("Loggrid"));
    grid->setCurrentCell(1, 0);
    Options.MouseWheel = false;
    // Wheel events of a table arrive at its viewport, so they are sent there and not to the grid.
    SendWheel(grid->viewport(), -120);
    EXPECT_EQ(grid->currentRow(), 1);
    Options.MouseWheel = true;
    Options.IndexFileName = QStringLiteral("Jvqdata.idx");
    // Three empty record sets in the index.
    ASSERT_TRUE(QDir().mkpath(Options.DatasFolder));
    for (const char* set : {"Touren.dat", "Berge.dat", "Wandern.dat"}) {
      ASSERT_TRUE(CreateRecordSet(QLatin1String(set)));
      ASSERT_TRUE(AppendToRecordSetIndex(RecordSetIndexPath(), QLatin1String(set)));
    }
    SendWheel(grid->viewport(), -120);
    EXPECT_EQ(grid->currentRow(), 2);
    // Two notches from row 2 of rows 0 to 2 would lead to row 4; the move is held at the last row.
    SendWheel(grid->viewport(), -240);
    EXPECT_EQ(grid->currentRow(), 2);  // not past the last row
    SendWheel(grid->viewport(), 120);
    EXPECT_EQ(grid->currentRow(), 1);
  });
}

TEST_F(TourDatabaseWindowTest, TheWindowsBarTakesProgressWhileItIsShown) {
  // The range of the bar follows from LastSample when progress is reported through the render
  // context, hence the maximum of 99 below.
  LastSample = 99;
  Open(TourDbPage::Logview, [](TFormTourenDaten& window) {
    EXPECT_TRUE(Options.ForTourDatabase);
    EXPECT_EQ(CurrentRecordSetObserver(), &window);
    RenderContext& context = CurrentRenderContext();
    // The render context is shared, so its step is saved here and put back after the two reports.
    // With a step of 1 and a fresh throttle the report of 60 is shown.
    const int step = context.ProgressStep;
    context.ProgressStep = 1;
    context.ResetProgressThrottle();
    context.ReportProgress(0);
    context.ReportProgress(60);
    EXPECT_EQ(window.ProgressBar1->maximum(), 99);
    EXPECT_EQ(window.ProgressBar1->value(), 60);
    context.ProgressStep = step;
    // SetProgress brings its own maximum and does not use LastSample: 3 of 10 replaces 60 of 99.
    window.SetProgress(3, 10);
    EXPECT_EQ(window.ProgressBar1->maximum(), 10);
    EXPECT_EQ(window.ProgressBar1->value(), 3);
  });
  // Closing takes back all three links: the flag, the observer and the progress callback. A
  // callback left behind would refer to a destroyed window.
  EXPECT_FALSE(Options.ForTourDatabase);
  EXPECT_EQ(CurrentRecordSetObserver(), nullptr);
  EXPECT_FALSE(static_cast<bool>(CurrentRenderContext().TourDatabaseProgress));
  LastSample = -1;
}

TEST_F(TourDatabaseWindowTest, AProfileLoadedWhileShownReportsToTheWindowsBar) {
  QStringList lines{QStringLiteral("TrailvexDatas"), QStringLiteral("105\t1200\t300\t550\t800\t10\t200\t15")};
  // Three samples with indexes 0 to 2, so LastSample is 2 after loading. %1 becomes 100, 200 and
  // 300, and %2 becomes the last digit of the seconds, 08:00:00 to 08:00:02.
  for (int i = 0; i < 3; ++i)
    lines << QStringLiteral("120\t253\t%1\t456\t2\t7\t12,5\t08:00:0%2\tKommentar\tbild.jpg\t85\t210,5\t48,1\t11,5")
                 .arg(100 * (i + 1))
                 .arg(i);
  lines << ProfileInfoLines(105, QStringLiteral("24.12.98\t10:00:00\t00:10:00\t3\t2\tRunde"))
        << QStringLiteral("Zeile A");
  const QString path = dir_.filePath(QStringLiteral("Runde.kvq"));
  {
    // The file object ends with this block, which flushes and closes the file before it is loaded.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Deflated(ProfileText(lines)));
  }
  FakeMainWindow main;
  Open(TourDbPage::Logview, [&path](TFormTourenDaten& window) {
    // A range the load would not choose, so the maximum of 2 seen later must come from the load.
    window.ProgressBar1->setRange(0, 1000);
    ASSERT_TRUE(LoadProfileFile(true, false, path));
    EXPECT_EQ(LastSample, 2);
    EXPECT_EQ(window.ProgressBar1->maximum(), 2);  // the range of the load
    EXPECT_TRUE(window.ProgressBar1->isHidden());  // and hidden at its end
  });
  // While the database window is shown, the main window gets neither progress nor the call to hide
  // its bar.
  EXPECT_TRUE(main.progress.isEmpty());
  EXPECT_FALSE(main.calls.contains(QStringLiteral("HideProgress")));
  // Without the window the main bar has it again.
  ASSERT_TRUE(LoadProfileFile(true, false, path));
  // The first entry is position 0 with maximum 2, the LastSample of this profile.
  EXPECT_EQ(main.progress.value(0), qMakePair(0, 2));
}

// The preview has its own size whatever the chart's: the chart is stretched
// into it, and resampled once after showing unless only when stored.
TEST_F(TourDatabaseWindowTest, PreviewIsResampledOnceAfterShowingUnlessOnlyWhenStored) {
  QImage chart(2000, 1400, QImage::Format_RGB32);
  chart.fill(Qt::blue);
  TourDatabaseHooks().ChartPicture = [chart] { return chart; };
  // Mode 0 resamples the preview once the event loop has run. With mode 1 PreviewScaled stays
  // false, yet the picture already has its full preview size.
  for (const quint8 mode : {quint8(0), quint8(1)}) {
    Options.ResampleMode = mode;
    Open(TourDbPage::Logview, [mode](TFormTourenDaten& window) {
      EXPECT_FALSE(window.State.PreviewScaled);  // not before the event loop ran
      QCoreApplication::processEvents();
      EXPECT_EQ(window.State.PreviewScaled, mode == 0);
      EXPECT_EQ(window.Preview().size(), QSize(kTourPreviewWidth, kTourPreviewHeight));
      // The chart has one colour throughout, so the middle pixel is blue whichever way the picture
      // was scaled.
      EXPECT_EQ(QColor(window.Preview().pixel(kTourPreviewWidth / 2, kTourPreviewHeight / 2)), QColor(Qt::blue));
    });
  }
  // TearDown does not clear these hooks, so the test does it itself.
  TourDatabaseHooks().ChartPicture = nullptr;
}

TEST_F(TourDatabaseWindowTest, AdvisorTaskClosesWithOk) {
  const int result = Open(TourDbPage::TotalDaten, [](TFormTourenDaten& window) {
    window.ApplyOpening(*OpeningForAdvisorStep(3));
    // Step 3 waits for the deletion of a record set. Another finished task leaves the window open;
    // the matching one closes it with ResultOk, which tells the caller that the step is done.
    window.AdvisorTaskDone(AdvisorTask::CreateRecordSet);
    EXPECT_TRUE(window.isVisible());
    window.AdvisorTaskDone(AdvisorTask::DeleteRecordSet);
    EXPECT_FALSE(window.isVisible());
  });
  EXPECT_EQ(result, TFormTourenDaten::ResultOk);
}

TEST_F(TourDatabaseWindowTest, TourPageChangesMarkTheLoadedProfileModified) {
  Options.RecordingLoaded = true;
  Options.Modified = false;
  // The change is noted in the window's State and reaches Options.Modified by the time Open
  // returns, with a recording loaded.
  Open(TourDbPage::Tourendaten, [](TFormTourenDaten& window) { window.State.TourPageModified = true; });
  EXPECT_TRUE(Options.Modified);
}

TEST_F(TourDatabaseWindowTest, FolderPromptOpensTheSettingsOnlyOnYes) {
  int opened = 0;
  TourDatabaseHooks().OpenFolderSettings = [&opened] {
    ++opened;
    return true;
  };
  TFormTourenDaten window;
  // Answers are queued before the call that asks, one for each prompt. No returns false without
  // calling the hook; Yes calls it, and its true comes back as the result.
  dialogs.answers.enqueue(DialogAnswer::No);
  EXPECT_FALSE(window.Dirmissingalarm());
  dialogs.answers.enqueue(DialogAnswer::Yes);
  EXPECT_TRUE(window.Dirmissingalarm());
  EXPECT_EQ(opened, 1);
  ASSERT_EQ(dialogs.questions.size(), 2);
  EXPECT_TRUE(dialogs.questions.at(0).text.contains(QStringLiteral("Wollen Sie jetzt einen Pfad zuweisen?")));
  TourDatabaseHooks().OpenFolderSettings = nullptr;
}

// ---- Speed defaults form ----------------------------------------------------------------

TEST(SpeedDefaultsForm, ConfirmingWithoutChangesGivesTheDefaults) {
  // The hook is set before ShowModal and clicks while the form is shown. These tests have no
  // fixture, so each one clears the hook at its end.
  TKMHForm::SetShowHook([](TKMHForm& form) { form.FlatButton1->click(); });
  TKMHForm form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("km/h Werte eingeben"));
  EXPECT_EQ(form.ShowModal(), TKMHForm::ResultOk);
  EXPECT_EQ(form.AscentSpeed, 15);
  EXPECT_EQ(form.DescentSpeed, 50);
  EXPECT_EQ(form.FlatSpeed, 30);
  TKMHForm::SetShowHook(nullptr);
}

TEST(SpeedDefaultsForm, OnlyDigitsAndBackspaceReachTheBoxes) {
  TKMHForm::SetShowHook([](TKMHForm& form) {
    form.Edit1->setFocus();
    // Behind the "15", so that Backspace removes the 5 and the typed 2 then makes "12".
    form.Edit1->setCursorPosition(2);
    // The key code is the same for all three; only the text differs, and none of it may reach the
    // box.
    for (const char* typed : {"a", ",", "."}) SendKey(form.Edit1, Qt::Key_A, QString::fromLatin1(typed));
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("15"));
    SendKey(form.Edit1, Qt::Key_Backspace, QString());
    SendKey(form.Edit1, Qt::Key_2, QStringLiteral("2"));
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("12"));
    // An emptied box keeps its first value; pasted text that is no number too.
    form.Edit2->clear();
    // setText goes past the key handling, so such text is caught only on confirming, where the box
    // falls back to 30.
    form.Edit3->setText(QStringLiteral("3,5"));
    form.FlatButton1->click();
  });
  TKMHForm form;
  ASSERT_EQ(form.ShowModal(), TKMHForm::ResultOk);
  EXPECT_EQ(form.AscentSpeed, 12);
  EXPECT_EQ(form.DescentSpeed, 50);
  EXPECT_EQ(form.FlatSpeed, 30);
  TKMHForm::SetShowHook(nullptr);
}

TEST(SpeedDefaultsForm, EnterMovesOnAndAbbruchCancels) {
  TKMHForm::SetShowHook([](TKMHForm& form) {
    form.activateWindow();
    form.Edit1->setFocus();
    SendKey(form.Edit1, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(form.isVisible());
    // focusWidget() names the child that last took the focus within the form, so this holds even
    // where the platform does not activate the window.
    EXPECT_EQ(form.focusWidget(), form.Edit2);
    form.FlatButton2->click();
  });
  TKMHForm form;
  EXPECT_EQ(form.ShowModal(), TKMHForm::ResultCancel);
  TKMHForm::SetShowHook(nullptr);
  // The second argument is the fallback: blanks give 7, while "42" is a number and wins over it.
  EXPECT_EQ(TKMHForm::BoxValue(QStringLiteral("  "), 7), 7);
  EXPECT_EQ(TKMHForm::BoxValue(QStringLiteral("42"), 7), 42);
}
