// The histogram window: six charts with one bar series each, the axis
// maximum, the stored modes ("HModes") and geometry, the menus, the wheel,
// the hover text, and X, C and V typed into the window only.

#include "analysis/histograms/form_histogramme.h"
#include "model/options.h"
#include "model/recording.h"
#include "platform/registry_store.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/temporary_home.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Drives the real histogram window over a small recording of ten samples and compares its charts
// with the numbers the window says it shows. The fixture fills the global recording and its
// summary values first, because FormShow builds the charts from them. Modes pass between windows
// through the "HModes" text in the store: it is written before a window opens and read after one
// is closed. Chart numbers run from 1 to 6, while the array of chart views starts at 0.
class HistogramWindowTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, since the samples below are written into the recording it
    // prepares.
    EmptyRecordingTest::SetUp();
    LastSample = 9;
    // Power is left unset on purpose of the empty case: chart 2 then has bars of zero and an axis
    // maximum of 0, which the tests treat separately.
    for (int i = 0; i <= LastSample; ++i) {
      Recording->HeartRate[i] = quint16(120 + i);
      Recording->Speed[i] = 10 + i;
      Recording->Distance[i] = 0.1 * i;
      Recording->Altitude[i] = 100 + 2 * i;
      Recording->Seconds[i] = 10 * i;
      Recording->Cadence[i] = 80;
    }
    // Class widths are chosen from these summary values, not from the samples, so they must be set
    // along with them: a peak of 129, below 140, selects the 5-beat classes from 30.
    RecordingInfo->PeakHeartRate = 129;
    RecordingInfo->MaxSpeed = 19;
    RecordingInfo->Distance = 0.9;
    Options.RecordingLoaded = true;
  }

  // Takes effect only for a window opened afterwards; one that is already showing keeps its modes.
  void WriteModes(const QString& text) {
    std::unique_ptr<RegistryStore> store = CreateRegistryStore();
    ASSERT_TRUE(store->OpenKey(QString::fromLatin1(kMainSettingsKey), true));
    store->WriteString(QStringLiteral("HModes"), text);
  }
  QString StoredModes() {
    std::unique_ptr<RegistryStore> store = CreateRegistryStore();
    if (!store->OpenKey(QString::fromLatin1(kMainSettingsKey), false)) return {};
    return store->ReadString(QStringLiteral("HModes"));
  }
  // Delivers the key press straight to the target and returns once it is handled, so neither
  // keyboard focus nor a visible window is needed.
  static void Type(QWidget* target, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
  }

  // Kept apart from its test so that a failed ASSERT ends the check of one slope mode only and the
  // loop goes on to the other.
  void CheckAxisLabelsAtOpeningSize(int slopeMode);

  TemporaryHome home_;
  FakeMainWindow main_;
  FakeDialogService dialogs_;
};

TEST_F(HistogramWindowTest, SixChartsOfTheRecording) {
  TFormHistogramme window;
  window.FormShow();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Histogramme"));
  const struct {
    int chart;
    const char* title;
  } charts[] = {{1, "Herzfrequenz"}, {2, "Leistung"},      {3, "Geschwindigkeit pro Kilometer"},
                {4, "Steigung"},     {5, "Trittfrequenz"}, {6, "Steigrate"}};
  for (const auto& c : charts) {
    // The number is reduced by one here because Charts is indexed from 0, while Series and Shown
    // take the number itself.
    QChart* chart = window.Charts[size_t(c.chart - 1)]->chart();
    EXPECT_EQ(chart->title(), QString::fromLatin1(c.title)) << c.chart;
    ASSERT_EQ(chart->series().size(), 1) << c.chart;
    QBarSeries* series = window.Series(c.chart);
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->barSets().size(), 1);
    EXPECT_EQ(series->barSets()[0]->count(), window.Shown(c.chart).Values.size());
    const auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    ASSERT_NE(y, nullptr);
    // An axis of 0 (no power) is widened by the chart itself.
    if (window.Shown(c.chart).AxisMaximum > 0) {
      EXPECT_EQ(y->max(), window.Shown(c.chart).AxisMaximum) << c.chart;
    }
    auto* x = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->categories(), window.Shown(c.chart).Labels);
  }
  // Heart rates 120..129 in 5-bpm classes from 30: classes 18 and 19, half each.
  EXPECT_DOUBLE_EQ(window.Series(1)->barSets()[0]->at(18), 50.0);
  EXPECT_EQ(window.Shown(1).AxisMaximum, 60);
  EXPECT_EQ(window.Shown(2).AxisMaximum, 0);
  EXPECT_TRUE(window.GeschwindigkeitproKilometer1->isChecked());
  EXPECT_TRUE(window.Steigungsprozente1->isChecked());

  QBarSet* heartRates = window.Series(1)->barSets()[0];
  // The signal is emitted by hand, so the hover text is tested without a mouse position. Leaving
  // the bar must empty the label again.
  emit heartRates->hovered(true, 18);
  EXPECT_EQ(window.Label1->text(), QStringLiteral("Prozentwert: 50,0 %"));
  emit heartRates->hovered(false, 18);
  EXPECT_TRUE(window.Label1->text().isEmpty());
}

TEST_F(HistogramWindowTest, ModesAreStoredAndTheirFirstFieldMayLeaveTheSlopeChartOut) {
  // The first field is the slope mode, where 0 means no slope chart, and the third is the speed
  // mode, where 1 means plain shares instead of kilometres.
  WriteModes(QStringLiteral("0,1,1,1,1,1"));
  {
    TFormHistogramme window;
    window.FormShow();
    EXPECT_EQ(window.SlopeMode, 0);
    // With mode 0 the chart has no series at all, so code asking for series 4 has to expect a null
    // pointer until a slope mode is picked.
    EXPECT_EQ(window.Series(4), nullptr);
    EXPECT_EQ(window.Shown(3).Title, QStringLiteral("Geschwindigkeit"));
    window.SteigungsprozenteproKilometer1->trigger();
    ASSERT_NE(window.Series(4), nullptr);
    EXPECT_EQ(window.Shown(4).Title, QStringLiteral("Steigung pro Kilometer"));
    window.Geschwindigkeit1->trigger();
    // Closing is what writes the modes and the window's placement; the menu's change of the slope
    // mode from 0 to 2 shows up in the first field read below.
    window.reject();
  }
  EXPECT_EQ(StoredModes(), QStringLiteral("2,1,1,1,1,1"));
  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  // The placement lives under a key of its own, apart from the main settings that hold "HModes".
  ASSERT_TRUE(store->OpenKey(TFormHistogramme::PlacementKey(), false));
  QByteArray geometry;
  EXPECT_TRUE(store->ReadBinary(QStringLiteral("Placement"), geometry));

  // A field that is no number keeps its default.
  WriteModes(QStringLiteral("x,1,y"));
  TFormHistogramme window;
  window.FormShow();
  EXPECT_EQ(window.SlopeMode, 1);
  EXPECT_EQ(window.SpeedMode, 2);
}

TEST_F(HistogramWindowTest, WheelSwitchesModesOnlyWithTheExtendedWheel) {
  TFormHistogramme window;
  window.FormShow();
  // Names the chart the wheel acts on, set directly in place of moving the mouse over it: 3 is the
  // speed chart, 4 the slope chart.
  window.WheelTarget = 3;
  // With the option off the same step must leave the speed mode at 2; once it is on, one step
  // takes it to 1.
  Options.MouseWheel = false;
  window.WheelStep(120);
  EXPECT_EQ(window.SpeedMode, 2);
  Options.MouseWheel = true;
  window.WheelStep(120);
  EXPECT_EQ(window.SpeedMode, 1);
  EXPECT_EQ(window.Shown(3).Title, QStringLiteral("Geschwindigkeit"));
  window.WheelTarget = 4;
  // An upward step takes the slope mode from its default 1 to 2, so the kilometre chart replaces
  // the shares.
  window.WheelStep(120);
  EXPECT_EQ(window.SlopeMode, 2);
  EXPECT_EQ(window.Shown(4).Title, QStringLiteral("Steigung pro Kilometer"));
}

TEST_F(HistogramWindowTest, KeysTypedInTheWindowToggleTheLook) {
  TFormHistogramme window;
  window.FormShow();
  // Keys sent to an unrelated widget come first, so the three checks after them pin down both the
  // defaults and that typing elsewhere in the program changes nothing.
  QWidget other;
  Type(&other, Qt::Key_X, QStringLiteral("x"));
  Type(&other, Qt::Key_C, QStringLiteral("c"));
  Type(&other, Qt::Key_V, QStringLiteral("v"));
  EXPECT_FALSE(window.View3D);
  EXPECT_TRUE(window.GradientBack);
  EXPECT_FALSE(window.GradientBars);

  QChart* chart = window.Charts[0]->chart();
  // The flags alone would not prove a visible change, so the chart is read as well: View3D appears
  // as the drop shadow, GradientBack as the background brush and GradientBars as the brush of the
  // bars.
  EXPECT_FALSE(chart->isDropShadowEnabled());
  EXPECT_EQ(chart->backgroundBrush().style(), Qt::LinearGradientPattern);
  Type(&window, Qt::Key_X, QStringLiteral("x"));
  Type(&window, Qt::Key_C, QStringLiteral("c"));
  Type(&window, Qt::Key_V, QStringLiteral("v"));
  EXPECT_TRUE(window.View3D);
  EXPECT_FALSE(window.GradientBack);
  EXPECT_TRUE(window.GradientBars);
  EXPECT_TRUE(chart->isDropShadowEnabled());
  EXPECT_EQ(chart->backgroundBrush().style(), Qt::SolidPattern);
  EXPECT_EQ(window.Series(1)->barSets()[0]->brush().style(), Qt::LinearGradientPattern);
}

TEST_F(HistogramWindowTest, ZoomKeepsTheAxisAtZeroAndUnzoomResets) {
  TFormHistogramme window;
  window.resize(800, 600);
  window.FormShow();
  QChart* chart = window.Charts[0]->chart();
  auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
  ASSERT_NE(y, nullptr);
  window.show();
  // Qt zooms about the middle of the plot, which would turn an axis of 0 to 60 into 15 to 45. The
  // window has to bring the lower end back to 0, as bars are measured from there, while the upper
  // end stays below 60.
  chart->zoom(2.0);
  EXPECT_EQ(y->min(), 0);
  EXPECT_LT(y->max(), window.Shown(1).AxisMaximum);
  chart->zoomReset();
  EXPECT_EQ(y->max(), window.Shown(1).AxisMaximum);
  // The button is found by its object name, so renaming it would make this lookup return null.
  window.findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
  EXPECT_EQ(main_.helpContexts, QList<int>{212});
}

// At the window's opening size every class label shows whole (three-digit
// heart-rate classes included, none cut to "..."), and the left axis labels are whole numbers
// in equal whole steps from 0 (the cadence chart of 100 % goes to 110,
// whose quarters 27,5 and 82,5 were once cut to "27" and "82").
// The slope chart shows them in both its modes, the edge classes -30 and
// 30 of the kilometres per slope included (the mode picked from the chart's
// right-click menu).
TEST_F(HistogramWindowTest, AxisLabelsAreNeitherElidedNorTruncated) {
  // The order matters: mode 1 is never selected but comes from the default, and closing a window
  // stores its mode. Run first, mode 2 would be stored and opened again in the pass meant for mode
  // 1.
  for (const int slopeMode : {1, 2}) {
    SCOPED_TRACE(slopeMode);
    CheckAxisLabelsAtOpeningSize(slopeMode);
  }
}

void HistogramWindowTest::CheckAxisLabelsAtOpeningSize(int slopeMode) {
  // A peak of 140 or more selects the 10-beat classes, 0 to 210, whose labels from 100 on have
  // three digits and are the hardest to fit.
  RecordingInfo->PeakHeartRate = 180;
  for (int i = 0; i <= LastSample; ++i) Recording->HeartRate[i] = quint16(100 + 10 * i);
  TFormHistogramme window;
  window.FormShow();
  window.show();
  // The label positions read below exist only once the window has been laid out on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  if (slopeMode == 2) {
    QChartView* slope = window.Charts[3];
    // Queued before the right click, so the choice in the menu can be made from the event loop
    // even if the opened menu holds up the calls below.
    QTimer::singleShot(0, [&window] {
      QMenu* menu = window.SlopeMenu;
      QTest::mouseClick(menu, Qt::LeftButton, {},
                        menu->actionGeometry(window.SteigungsprozenteproKilometer1).center());
    });
    QTest::mousePress(slope->viewport(), Qt::RightButton, {}, slope->viewport()->rect().center());
    QTest::mouseRelease(slope->viewport(), Qt::RightButton, {}, slope->viewport()->rect().center());
    // Waits for the menu to close as well as for the new mode, so the check does not start while
    // the choice is still being handled.
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.SlopeMode == 2 && !window.SlopeMenu->isVisible(); }));
    ASSERT_EQ(window.Shown(4).Labels.first(), QStringLiteral("-30"));
    ASSERT_EQ(window.Shown(4).Labels.last(), QStringLiteral("30"));
  }
  QApplication::processEvents();
  for (int number = 1; number <= 6; ++number) {
    QChartView* view = window.Charts[size_t(number - 1)];
    QChart* chart = view->chart();
    // The plot area is given in the chart's coordinates and the text items are measured in the
    // scene's, so it is mapped before the two are compared.
    const QRectF plot = chart->mapToScene(chart->plotArea()).boundingRect();
    QStringList classLabels;
    QList<double> leftLabels;
    for (QGraphicsItem* item : view->scene()->items()) {
      auto* text = dynamic_cast<QGraphicsTextItem*>(item);
      if (!text || !text->isVisible()) continue;
      const QString shown = text->toPlainText();
      EXPECT_FALSE(shown.contains(QChar(0x2026)) || shown.endsWith(QStringLiteral("...")))
          << number << ": " << shown.toStdString();
      const QRectF at = text->sceneBoundingRect();

      bool isNumber = false;
      const double value = shown.toDouble(&isNumber);
      // Sorts texts by place: numbers ending left of the plot belong to the left axis, with 8
      // units of play above and below because the end labels are centred on the plot's edges. Text
      // under the plot counts as a class label.
      if (isNumber && at.right() <= plot.left() + 1 && at.center().y() >= plot.top() - 8 &&
          at.center().y() <= plot.bottom() + 8)
        leftLabels << value;
      else if (at.top() >= plot.bottom() - 1)
        classLabels << shown;
    }
    // Tested in one direction only, since the axis caption also stands under the plot and lands in
    // the same list.
    for (const QString& label : window.Shown(number).Labels)
      EXPECT_TRUE(classLabels.contains(label)) << number << ": class " << label.toStdString();
    if (window.Shown(number).AxisMaximum == 0) continue;  // no power: the chart's own axis
    // The scene returns its items in stacking order, not by value, so the steps can be compared
    // only after sorting.
    std::sort(leftLabels.begin(), leftLabels.end());
    ASSERT_GE(leftLabels.size(), 2) << number;
    const double step = leftLabels[1] - leftLabels[0];
    EXPECT_EQ(leftLabels[0], 0) << number;
    for (int k = 0; k < leftLabels.size(); ++k) EXPECT_DOUBLE_EQ(leftLabels[k], k * step) << number;
    // Starting at 0 with equal steps, a whole step makes each label whole; a step of 27.5 would
    // leave a remainder of 0.5.
    EXPECT_EQ(std::fmod(step, 1.0), 0.0) << number;
  }
  // The ten samples share cadence 80, so one class holds 100 % and the axis goes on to 110.
  EXPECT_EQ(window.Shown(5).AxisMaximum, 110);
  EXPECT_EQ(window.Shown(1).Labels.last(), QStringLiteral("210"));
  window.reject();
}

}  // namespace
