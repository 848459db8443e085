// Pages, fixed kilometre axis, unzoom, section mode and axis switch of the
// profile view, driven through their commands and the page counter.

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/view_commands.h"
#include "mainwindow/view/view_paging.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/format_settings.h"
#include "platform/registry_store.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// A ride of km kilometres in steps of 0.1 km, one sample a minute, rolling
// between 250 and 350 m; firstKm shifts every distance.
void FillRide(double km, double firstKm = 0) {
  // Rounded, because km / 0.1 can fall just below a whole number and a plain cast would lose a
  // sample. 30 km give 301 samples, the last one at index 300.
  const int samples = int(std::lround(km / 0.1)) + 1;
  LastSample = samples - 1;
  for (int k = 0; k < samples; ++k) {
    // The last sample takes km itself, since 0.1 * k may differ from it in the last digits and the
    // ride would not end exactly at info.Distance.
    Recording->Distance[k] = firstKm + (k == samples - 1 ? km : 0.1 * k);
    Recording->Seconds[k] = 60 * k;
    Recording->Altitude[k] = 300 + int(50 * std::sin(k / 20.0));
    // Clock times start at 09:00:00 like StartTime; sample 102, for example, reads 10:42:00.
    Recording->TimeText[k] =
        QStringLiteral("%1:%2:00").arg(9 + k / 60, 2, 10, QLatin1Char('0')).arg(k % 60, 2, 10, QLatin1Char('0'));
    Recording->HeartRate[k] = 130;
    Recording->Speed[k] = 25;
  }
  THRMGenType& info = *RecordingInfo;
  info.Distance = km;
  info.StartTime = QStringLiteral("09:00:00");
  // The extra character at the end is there to be cut off: the unzoom test expects 04:10:00 in
  // Options.ViewDuration.
  info.Duration = QStringLiteral("04:10:00x");
  info.MovingTime = QStringLiteral("04:00:00");
  info.MaxAltitude = 350;
  info.Ascent = 812;
  info.Descent = 790;
  info.AvgSpeed = 24.5;
  info.MaxSpeed = 51.5;
  Options.RecordingLoaded = true;
  Options.DataMode = 5;
  Options.DataSourceType = 13;
}

class PagingTest : public ::testing::Test {
 protected:
  // The recording arrays are allocated here but filled by each test, so a test can add comments
  // before the form is told of the ride. The registry factory is in place before the form is
  // built, so settings read at construction come from memory.
  void SetUp() override {
    AllocateRecordingModel();
    settings_.emplace();
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    Options.SoundsEnabled = false;
    Options.ChartWidth = 600;
    Options.ChartHeight = 300;
    Options.AutoProfileSize = false;
    Options.DefaultBackgroundPath.clear();
    registry = std::make_shared<MemoryRegistryData>();
    // The lambda keeps its own share of the data, and each store it makes works on that same data.
    // A value written through one store can therefore be read through another, as StoredFkm does.
    SetRegistryStoreFactory([data = registry] { return std::make_unique<MemoryRegistryStore>(data); });
    form = std::make_unique<TFormTrailvex>();
  }
  // The dialog and modifier hooks go first, because tests give them lambdas that refer to their
  // local variables. The form is destroyed while the memory registry is still in place, and before
  // the model is freed.
  void TearDown() override {
    SetFixedAxisDialog({});
    SetPagingModifiers({});
    form.reset();
    SetRegistryStoreFactory({});
    MakeFree();
    settings_.reset();
  }

  // Fills the ride and then reports it to the form as loaded. Tests that need comments on samples
  // do these two steps themselves, with the comments set in between.
  void Load(double km, double firstKm = 0) {
    FillRide(km, firstKm);
    form->AfterProfileLoaded(QStringLiteral("tour.kvq"), false, true);
  }
  QAction* Action(const char* name) const { return form->Command(QString::fromLatin1(name)); }
  // Triggering a disabled QAction does nothing, so the state is asserted first; otherwise a later
  // check would fail without showing why. A failed ASSERT leaves this helper only, and the calling
  // test runs on.
  void Click(const char* name) {
    QAction* action = Action(name);
    ASSERT_TRUE(action) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
  }
  bool Enabled(const char* name) const { return Action(name)->isEnabled(); }
  QString Counter() const { return form->Speedbar2->text(); }
  // The event is sent, not posted, so the counter has handled it when this returns and the result
  // can be checked at once.
  void PressCounter(Qt::MouseButton button) {
    const QPoint at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(form->Speedbar2->mapToGlobal(at)), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(form->Speedbar2, &press);
  }
  // Opens a store of its own on the shared data, to see what was really written and not what the
  // form remembers. The result is empty if the key cannot be opened.
  QString StoredFkm() const {
    MemoryRegistryStore store(registry);
    if (!store.OpenKey(QString::fromLatin1(kMainSettingsKey), false)) return {};
    return store.ReadString(QStringLiteral("FKM"));
  }

  FakeDialogService dialogs;
  std::shared_ptr<MemoryRegistryData> registry;
  std::unique_ptr<TFormTrailvex> form;

 private:
  std::optional<OptionsGuard> settings_;
};

// Expected limits of a view, in kilometres or in seconds depending on the axis.
struct Range {
  double start;
  double end;
};

}  // namespace

// Inner page limits are multiples of whole / pages, cut down to full kilometres or rounded to full
// seconds; the last page ends at the unrounded whole. For 95.3 km on 4 pages, 23.825, 47.65 and
// 71.475 become 23, 47 and 71. For 3602 s on 4 pages, 900.5 becomes 900, so halves go to the even
// number.
TEST(PageRangeTest, EvenPagesCutKilometresAndRoundSeconds) {
  const struct {
    int page, pages;
    double whole;
    bool time;
    Range expected;
  } cases[] = {
      {1, 4, 95.3, false, {0, 23}},     {2, 4, 95.3, false, {23, 47}},   {4, 4, 95.3, false, {71, 95.3}},
      {1, 1, 12.34, false, {0, 12.34}}, {1, 2, 3601, true, {0, 1800}},  // 1800.5 rounds to the even 1800
      {2, 2, 3601, true, {1800, 3601}}, {2, 4, 3602, true, {900, 1801}},
  };
  for (const auto& c : cases) {
    const ViewRange range =
        c.time ? EvenTimePage(c.page, c.pages, c.whole) : EvenDistancePage(c.page, c.pages, c.whole);
    EXPECT_NEAR(range.Start, c.expected.start, 1e-9) << c.page << "/" << c.pages << " of " << c.whole;
    EXPECT_NEAR(range.End, c.expected.end, 1e-9) << c.page << "/" << c.pages << " of " << c.whole;
  }
}

TEST_F(PagingTest, FourEvenPagesTurnForwardAndBack) {
  Load(95.3);
  // Each click adds one page and stays on the first: 1, 2, 3, then 4 pages.
  for (int k = 0; k < 3; ++k) Click("SpeedItem2");
  EXPECT_EQ(Counter(), QStringLiteral("1/4"));
  EXPECT_TRUE(Options.PagesActive);

  const Range pages[] = {{0, 23}, {23, 47}, {47, 71}, {71, 95.3}};
  for (int k = 0; k < 4; ++k) {
    if (k > 0) Click("SpeedItem5");
    EXPECT_NEAR(Options.ViewStart, pages[k].start, 1e-9) << "page " << k + 1;
    EXPECT_NEAR(Options.ViewEnd, pages[k].end, 1e-9) << "page " << k + 1;
    EXPECT_EQ(Counter(), QStringLiteral("%1/4").arg(k + 1));
    // Items 4 and 10 lead to the previous and the first page, 5 and 11 to the next and the last,
    // so each pair is off where there is nowhere to go.
    EXPECT_EQ(Enabled("SpeedItem4"), k > 0);
    EXPECT_EQ(Enabled("SpeedItem10"), k > 0);
    EXPECT_EQ(Enabled("SpeedItem5"), k < 3);
    EXPECT_EQ(Enabled("SpeedItem11"), k < 3);
  }
  Click("SpeedItem4");
  EXPECT_EQ(Counter(), QStringLiteral("3/4"));
  EXPECT_NEAR(Options.ViewStart, 47, 1e-9);
  Click("SpeedItem10");
  EXPECT_EQ(Counter(), QStringLiteral("1/4"));
  EXPECT_FALSE(Enabled("SpeedItem4"));
  Click("SpeedItem11");
  EXPECT_EQ(Counter(), QStringLiteral("4/4"));
  EXPECT_NEAR(Options.ViewEnd, 95.3, 1e-9);

  // Fewer pages returns to page 1 of three; down to one page ends paging.
  Click("SpeedItem3");
  EXPECT_EQ(Counter(), QStringLiteral("1/3"));
  // 95.3 / 3 is about 31.77, cut to 31.
  EXPECT_NEAR(Options.ViewEnd, 31, 1e-9);
  Click("SpeedItem3");
  Click("SpeedItem3");
  EXPECT_EQ(Counter(), QStringLiteral("1/1"));
  EXPECT_FALSE(Options.PagesActive);
  EXPECT_NEAR(Options.ViewEnd, 95.3, 1e-9);
  // With a single page left there is nothing to take away or delete, so both items go off.
  EXPECT_FALSE(Enabled("SpeedItem3"));
  EXPECT_FALSE(Enabled("SpeedItem9"));
}

// A second page on 3 km would leave 1.5 km each, so the click changes nothing; on 4 km the pages
// are exactly 2 km, which is just allowed.
TEST_F(PagingTest, PagesMustStayTwoKilometresLong) {
  const struct {
    double km;
    const char* counter;
    double firstPageEnd;
  } cases[] = {{3, "1/1", 3}, {4, "1/2", 2}};
  for (const auto& c : cases) {
    Load(c.km);
    Click("SpeedItem2");
    EXPECT_EQ(Counter(), QString::fromLatin1(c.counter)) << c.km;
    EXPECT_NEAR(Options.ViewEnd, c.firstPageEnd, 1e-9) << c.km;
  }
}

// The commented samples are the page limits, so three of them make two pages. Samples 0, 102 and
// 250 lie at 0, 10.2 and 25 km, and the limits are not rounded as they are for even pages. The
// last 5 km of the ride are on no page.
TEST_F(PagingTest, ShiftDividesAtTheSplitComments) {
  FillRide(30);
  Recording->Comment[0] = QStringLiteral("Start");
  Recording->Comment[102] = QStringLiteral("Zwischenzeit 1");
  Recording->Comment[250] = QStringLiteral("Ziel");
  Recording->Comment[120] = QStringLiteral("   ");  // blank comments do not count
  form->AfterProfileLoaded(QStringLiteral("tour.kvq"), false, true);
  SetPagingModifiers([] { return Qt::KeyboardModifiers(Qt::ShiftModifier); });

  Click("SpeedItem2");
  EXPECT_EQ(Counter(), QStringLiteral("1/2"));
  EXPECT_NEAR(Options.ViewStart, 0, 1e-9);
  EXPECT_NEAR(Options.ViewEnd, 10.2, 1e-9);
  EXPECT_TRUE(form->Speedbar2->font().underline());
  // These pages follow the comments, so adding or removing one makes no sense until they are
  // deleted.
  EXPECT_FALSE(Enabled("SpeedItem2"));
  EXPECT_FALSE(Enabled("SpeedItem3"));
  Click("SpeedItem5");
  EXPECT_NEAR(Options.ViewStart, 10.2, 1e-9);
  EXPECT_NEAR(Options.ViewEnd, 25, 1e-9);

  // With only two commented samples the pages are deleted instead.
  Click("SpeedItem9");
  Recording->Comment[250].clear();
  // Click insists on an enabled item, so it is switched on here whatever state the deletion left
  // it in. Shift is still held through the hook.
  form->EnableCommand(QStringLiteral("SpeedItem2"), true);
  Click("SpeedItem2");
  EXPECT_EQ(Counter(), QStringLiteral("1/1"));
  // No paging is stored as a count of 0, although the counter reads 1/1.
  EXPECT_EQ(Options.PageCount, 0);
  EXPECT_FALSE(Options.PagesActive);
  EXPECT_TRUE(form->PageBoundaries.isEmpty());
  EXPECT_FALSE(form->Speedbar2->font().underline());
  EXPECT_NEAR(Options.ViewEnd, 30, 1e-9);
}

// Every page is as long as the axis, even past the end of the ride. A 20 km axis on 100 km gives
// 100 / 20 + 1 = 6 pages, the last from 100 to 120; a 150 km axis gives one page that ends 50 km
// after the ride.
TEST_F(PagingTest, FixedKilometreAxis) {
  const struct {
    int km;
    const char* counter;
    Range lastPage;
  } cases[] = {{20, "1/6", {100, 120}}, {150, "1/1", {0, 150}}};
  for (const auto& c : cases) {
    Load(100);
    int proposed = -1;
    // Stands in for the dialog: axisKm brings in the proposed length and takes back the chosen
    // one. The result says which button was pressed, 1 for OK and 3 for ending the fixed mode.
    SetFixedAxisDialog([&](int& axisKm) {
      proposed = axisKm;
      axisKm = c.km;
      return 1;
    });
    Click("SpeedItem17");
    EXPECT_EQ(form->FixedAxisKm, c.km);
    EXPECT_EQ(Counter(), QString::fromLatin1(c.counter)) << c.km;
    // A fixed axis counts as paging even with a single page, unlike even pages, where 1/1 means
    // that paging is off.
    EXPECT_TRUE(Options.PagesActive);
    EXPECT_TRUE(form->IsCommandChecked(QStringLiteral("SpeedItem17")));
    EXPECT_TRUE(Enabled("SpeedItem9"));
    EXPECT_EQ(Action("SpeedItem9")->toolTip(), QStringLiteral("Fixachsenmodus verlassen"));
    EXPECT_EQ(StoredFkm(), QString::number(c.km));
    // With a single page the item is disabled and the view already shows the last page.
    if (Enabled("SpeedItem11")) Click("SpeedItem11");
    EXPECT_NEAR(Options.ViewStart, c.lastPage.start, 1e-9) << c.km;
    EXPECT_NEAR(Options.ViewEnd, c.lastPage.end, 1e-9) << c.km;

    // A right click on the counter asks again with the axis in force;
    // "Fixmodus beenden" deletes the pages.
    SetFixedAxisDialog([&](int& axisKm) {
      proposed = axisKm;
      return 3;
    });
    PressCounter(Qt::RightButton);
    EXPECT_EQ(proposed, c.km);
    EXPECT_EQ(form->FixedAxisKm, 0);
    EXPECT_EQ(Counter(), QStringLiteral("1/1"));
    EXPECT_FALSE(Options.PagesActive);
    EXPECT_FALSE(form->IsCommandChecked(QStringLiteral("SpeedItem17")));
    // Back to the length of the ride, not of the axis.
    EXPECT_NEAR(Options.ViewEnd, 100, 1e-9);

    // Without a fixed axis the stored length is proposed; OK with 0 only
    // releases the button.
    SetFixedAxisDialog([&](int& axisKm) {
      proposed = axisKm;
      axisKm = 0;
      return 1;
    });
    Click("SpeedItem17");
    // FixedAxisKm is 0 by now, so this value can only have come from the registry, where the first
    // OK stored it.
    EXPECT_EQ(proposed, c.km);
    EXPECT_EQ(form->FixedAxisKm, 0);
    EXPECT_FALSE(form->IsCommandChecked(QStringLiteral("SpeedItem17")));
    EXPECT_EQ(Counter(), QStringLiteral("1/1"));
  }
}

// The first sample lies at 5 km instead of 0. Both commands stay clickable but answer with one
// message each, and the fixed axis is refused before its dialog opens.
TEST_F(PagingTest, ShiftedProfilesRefusePagesAndFixedAxis) {
  Load(20, 5);
  bool asked = false;
  SetFixedAxisDialog([&](int&) {
    asked = true;
    return 1;
  });
  Click("SpeedItem2");
  Click("SpeedItem17");
  ASSERT_EQ(dialogs.messages.size(), 2);
  for (const auto& shown : dialogs.messages)
    EXPECT_EQ(shown.text, QStringLiteral("Bei Nullpunkt verschobenen Profilen nicht möglich!"));
  EXPECT_FALSE(asked);
  EXPECT_EQ(Options.PageCount, 0);
  EXPECT_FALSE(Options.PagesActive);
  // The button must not stay pressed after the refusal.
  EXPECT_FALSE(form->IsCommandChecked(QStringLiteral("SpeedItem17")));
  EXPECT_EQ(Counter(), QStringLiteral("1/1"));
}

TEST_F(PagingTest, PageListShowsTheExistingPages) {
  Load(60);
  QMenu* list = form->Surface(QStringLiteral("PopupMenu4"));
  ASSERT_TRUE(list);
  PressCounter(Qt::LeftButton);
  EXPECT_TRUE(list->isVisible());
  EXPECT_FALSE(Action("Seite1")->isVisible());  // one page: the list is empty
  // Closed by hand, so that seeing the list after the next press proves that this press opened it.
  list->hide();

  Click("SpeedItem2");
  Click("SpeedItem2");
  PressCounter(Qt::LeftButton);
  EXPECT_TRUE(list->isVisible());
  // All twenty entries exist from the start; the page count decides how many are visible, here
  // three.
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(form->Command(QStringLiteral("Seite%1").arg(k))->isVisible(), k <= 3) << k;
  list->hide();

  Click("Seite2");
  EXPECT_EQ(Counter(), QStringLiteral("2/3"));
  // 60 km on three pages puts the second at 20 to 40 km.
  EXPECT_NEAR(Options.ViewStart, 20, 1e-9);
  EXPECT_NEAR(Options.ViewEnd, 40, 1e-9);
  EXPECT_TRUE(Enabled("SpeedItem4"));
  EXPECT_TRUE(Enabled("SpeedItem5"));
}

TEST_F(PagingTest, UnzoomShowsTheWholeRecordingAndTheSavedScale) {
  const struct {
    // The scale kept from before the zoom; 0 means that none was kept.
    double saved;
    double scale;
    const char* box;
  } cases[] = {{0.2, 0.2, "20"}, {0, 0.7, "70"}};  // never saved: the present scale stays
  for (const auto& c : cases) {
    Load(40);
    Click("SpeedItem2");
    Click("SpeedItem2");
    Click("SpeedItem5");
    // The zoom is faked by setting the options directly, with a range inside page 2 of three, so
    // the test depends on no zoom command.
    Options.ViewStart = 15;
    Options.ViewEnd = 18;
    Options.Zoomed = true;
    Options.AltitudeScale = 0.7;
    Options.AltitudeScaleSaved = c.saved;
    form->SetPanelText(9, QStringLiteral("15,00 km / 18,00 km / 3,00 km"));
    Click("SpeedItem7");
    EXPECT_NEAR(Options.ViewStart, 0, 1e-9);
    EXPECT_NEAR(Options.ViewEnd, 40, 1e-9);
    EXPECT_FALSE(Options.Zoomed);
    EXPECT_DOUBLE_EQ(Options.AltitudeScale, c.scale);
    // The box shows the scale in percent, so 0.2 reads 20.
    EXPECT_EQ(form->Edit1->text(), QString::fromLatin1(c.box));
    EXPECT_EQ(form->PanelText(9), QString());
    // Totals of the view return to those of the whole ride, as FillRide set them.
    EXPECT_EQ(Options.ViewAscent, 812);
    EXPECT_EQ(Options.ViewDuration, QStringLiteral("04:10:00"));
    // The page count stays; the view is back on page 1.
    EXPECT_EQ(Counter(), QStringLiteral("1/3"));
    EXPECT_TRUE(Enabled("SpeedItem5"));
    EXPECT_FALSE(Enabled("SpeedItem4"));
  }
}

TEST_F(PagingTest, AxisSwitchGoesOverTimeAndBack) {
  Load(40);
  // Paging is switched on first, so that the change of axis has something to end.
  Click("SpeedItem2");
  Click("SpeedItem18");
  EXPECT_TRUE(Options.TimeAxis);
  EXPECT_EQ(Options.TimeViewStart, 0);
  // The ride has 401 samples a minute apart, the last at 400 * 60 = 24000 s.
  EXPECT_EQ(Options.TimeViewEnd, 400 * 60);
  EXPECT_EQ(Counter(), QStringLiteral("1/1"));
  EXPECT_FALSE(Options.PagesActive);
  EXPECT_FALSE(Enabled("Seziermode"));
  EXPECT_FALSE(Enabled("SpeedItem1"));
  // The tooltip names the axis the next click leads to, not the one in use.
  EXPECT_EQ(Action("SpeedItem18")->toolTip(), QStringLiteral("Wegachse"));
  EXPECT_EQ(Action("SpeedItem18")->property("ImageIndex").toInt(), 41);

  // The menu item drives the same switch as the button, so it must undo what the button did.
  Click("WegZeitachse1");
  EXPECT_FALSE(Options.TimeAxis);
  EXPECT_NEAR(Options.ViewStart, 0, 1e-9);
  EXPECT_NEAR(Options.ViewEnd, 40, 1e-9);
  EXPECT_TRUE(Enabled("Seziermode"));
  EXPECT_EQ(Action("SpeedItem18")->toolTip(), QStringLiteral("Zeitachse"));
  EXPECT_EQ(Action("SpeedItem18")->property("ImageIndex").toInt(), 29);
}

TEST_F(PagingTest, SectionModeOnAndOff) {
  Load(40);
  Click("SpeedItem1");
  EXPECT_TRUE(form->IsCommandChecked(QStringLiteral("Seziermode")));
  EXPECT_EQ(Action("SpeedItem1")->toolTip(), QStringLiteral("Seziermode aus"));
  // Values such as a zoom in section mode could leave. Switching the mode off rounds the start
  // from 12.7 to 13 km and sets the horizontal scale back to 1.
  Options.ViewStart = 12.7;
  Options.ViewEnd = 18.2;
  Options.XScale = 0.4;
  Click("Seziermode");  // the menu item, which checks itself
  EXPECT_FALSE(form->IsCommandChecked(QStringLiteral("Seziermode")));
  EXPECT_EQ(Action("SpeedItem1")->toolTip(), QStringLiteral("Seziermode ein"));
  EXPECT_DOUBLE_EQ(Options.ViewStart, 13);
  EXPECT_DOUBLE_EQ(Options.XScale, 1);
}

TEST_F(PagingTest, ClearingTheRecordingForgetsThePaging) {
  FillRide(30);
  Recording->Comment[0] = QStringLiteral("a");
  Recording->Comment[100] = QStringLiteral("b");
  Recording->Comment[200] = QStringLiteral("c");
  form->AfterProfileLoaded(QStringLiteral("tour.kvq"), false, true);
  SetPagingModifiers([] { return Qt::KeyboardModifiers(Qt::ShiftModifier); });
  Click("SpeedItem2");
  // Comment pages and a fixed axis are forced to exist together, so that one call has every kind
  // of paging state to clear.
  form->FixedAxisKm = 10;
  form->CheckCommand(QStringLiteral("SpeedItem17"), true);
  form->EnableCommand(QStringLiteral("SpeedItem8"), true);
  // Without page limits at this point, finding none after the call would prove nothing.
  ASSERT_FALSE(form->PageBoundaries.isEmpty());

  ClearPagingState(*form);
  EXPECT_TRUE(form->PageBoundaries.isEmpty());
  EXPECT_EQ(form->FixedAxisKm, 0);
  EXPECT_FALSE(form->IsCommandChecked(QStringLiteral("SpeedItem17")));
  EXPECT_FALSE(form->Speedbar2->font().underline());
  EXPECT_EQ(form->Speedbar2->palette().color(QPalette::WindowText), QColor(Qt::black));
  // Pages at the comments had switched items 2 and 3 off, so clearing must bring them back for the
  // next ride, while item 8, switched on above, goes off.
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("SpeedItem2")));
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("SpeedItem3")));
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("SpeedItem8")));
}
