// Analysis windows as the screen shows them at their opening size: every
// class label of the histograms whole and shown (the slope chart in its
// kilometre mode too, with its edge classes -30 and 30), and the figures of
// the sequence analysis's meters readable on their white scales.

#include "screen_test.h"

#include "analysis/histograms/form_histogramme.h"
#include "analysis/profiletools/sequence_window.h"
#include "model/options.h"
#include "model/recording.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/temporary_home.h"
#include "widgets/analogue_meter.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

// Both tests run on one synthetic ride that SetUp writes straight into the shared recording and
// options, so the windows must be created after it. The histogram test compares the label items in
// each chart's scene with the classes the window reports, while the meter test reads back screen
// pixels at the places where the meter logged its texts.
class AnalysisWindowsOnScreen : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    // A fatal failure here ends SetUp at once, and GoogleTest then skips the test body.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "the screen tests run on an X server: tools/run_screen_tests.sh";
    EmptyRecordingTest::SetUp();
    // A ride over hills: slopes from -30 % to 30 %, heart rates, speeds.
    LastSample = 120;
    double km = 0;
    int altitude = 400;
    for (int i = 0; i <= LastSample; ++i) {
      // Runs from -30 at sample 0 to 30 at sample 60, then starts again at -30, so both edge
      // classes occur.
      const int slope = (i % 61) - 30;  // % over the next 100 m
      Recording->Distance[i] = km;
      Recording->Altitude[i] = altitude;
      Recording->Seconds[i] = 20 * i;
      Recording->HeartRate[i] = quint16(100 + i % 80);
      Recording->Speed[i] = 10 + i % 40;
      Recording->Cadence[i] = 80;
      km += 0.1;
      // One percent over 100 m is one metre, so the slope is added as it is. The climbs cancel the
      // descents over 61 samples: the altitude falls to -65 at sample 30 and is back at 400 at
      // sample 61.
      altitude += slope;
    }
    // The peaks follow from the formulas above: 100 + 79 for the heart rate and 10 + 39 for the
    // speed. Change them together.
    RecordingInfo->PeakHeartRate = 179;
    RecordingInfo->MaxSpeed = 49;
    // The loop adds a step after the last sample too, so km ends near 12.1 while sample 120 lies
    // at 12.0.
    RecordingInfo->Distance = km - 0.1;
    RecordingInfo->MaxAltitude = *std::max_element(Recording->Altitude.begin(), Recording->Altitude.begin() + 121);
    Options.RecordingLoaded = true;
    Options.ViewStart = 0;
    Options.ViewEnd = km;
  }

  TemporaryHome home_;
  FakeMainWindow main_;
  FakeDialogService dialogs_;
};

// The labels under a chart's plot that the screen shows.
QStringList ShownClassLabels(QChartView* view) {
  QChart* chart = view->chart();
  const QRectF plot = chart->mapToScene(chart->plotArea()).boundingRect();
  QStringList labels;
  for (QGraphicsItem* item : view->scene()->items()) {
    auto* text = dynamic_cast<QGraphicsTextItem*>(item);
    if (!text || !text->isVisible()) continue;
    const QRectF at = text->sceneBoundingRect();
    // A label that sticks out at the left or right is left out of the list, so the caller sees it
    // as missing. The one pixel allows for rounding at the plot's lower edge.
    if (at.top() >= plot.bottom() - 1 && at.left() >= 0 && at.right() <= view->width()) labels << text->toPlainText();
  }
  return labels;
}

TEST_F(AnalysisWindowsOnScreen, EveryHistogramShowsAllItsClassLabels) {
  TFormHistogramme window;
  window.FormShow();
  window.show();
  ASSERT_TRUE(screen::WaitExposed(&window));
  // The slope chart switched to kilometres per slope from its menu.
  QChartView* slope = window.Charts[3];
  // Queued before the right click, so that it still fires if the menu runs its own event loop
  // inside that click.
  QTimer::singleShot(200, [&window] {
    QMenu* menu = window.SlopeMenu;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(window.SteigungsprozenteproKilometer1).center());
  });
  QTest::mousePress(slope->viewport(), Qt::RightButton, {}, slope->viewport()->rect().center());
  QTest::mouseRelease(slope->viewport(), Qt::RightButton, {}, slope->viewport()->rect().center());
  ASSERT_TRUE(screen::PumpUntil([&window] { return window.SlopeMode == 2 && !window.SlopeMenu->isVisible(); }));
  screen::Pump(200);
  for (int number = 1; number <= 6; ++number) {
    SCOPED_TRACE(number);
    // Charts counts from 0 but Shown from 1: the slope chart is Charts[3] and Shown(4).
    const QStringList shown = ShownClassLabels(window.Charts[size_t(number - 1)]);
    for (const QString& label : window.Shown(number).Labels)
      EXPECT_TRUE(shown.contains(label)) << "class " << label.toStdString() << " of " << window.width() << "x"
                                         << window.height();
    // Qt Charts ends a label it had to shorten with an ellipsis, U+2026.
    for (const QString& label : shown) EXPECT_FALSE(label.contains(QChar(0x2026))) << label.toStdString();
  }
  EXPECT_EQ(window.Shown(4).Labels.first(), QStringLiteral("-30"));
  EXPECT_EQ(window.Shown(4).Labels.last(), QStringLiteral("30"));
  window.BitBtn2->click();
}

TEST_F(AnalysisWindowsOnScreen, TheSequenceMetersShowTheirFigures) {
  TFormParametervergleich window;
  TFormParametervergleich::SetShowHook([](TFormParametervergleich& w) {
    w.show();
    ASSERT_TRUE(screen::WaitExposed(&w));
    for (TMotoMetr* meter : {w.MotoMetr2, w.MotoMetr1, w.MotoMetr3}) {
      SCOPED_TRACE(meter->objectName().toStdString());
      ASSERT_TRUE(screen::WaitForRepaint(meter));
      const QImage shown = screen::ShownPixels(meter);
      int figures = 0;
      for (const TextLogEntry& text : meter->Texts().Entries()) {
        if (!text.Bold) continue;  // the figures at the marks
        ++figures;
        int ink = 0;
        const int height = std::max(4, text.PixelSize);
        // Searches the rows just above text.Y, nine columns wide around text.X: a 10 pixel figure
        // at 50,40 is looked for in x 46 to 54 and y 30 to 39. Gray below 100 counts as ink.
        for (int y = text.Y - height; y < text.Y; ++y)
          for (int x = text.X - 4; x <= text.X + 4; ++x)
            if (shown.rect().contains(x, y) && qGray(shown.pixel(x, y)) < 100) ++ink;
        EXPECT_GT(ink, 0) << text.Text.toStdString() << " on a meter of " << meter->width() << "x" << meter->height();
      }
      // Guards against an empty pass: with no bold entries the loop would check nothing. Five
      // marks need six figures.
      EXPECT_EQ(figures, meter->Marks() + 1);
    }
    w.Button1->click();
  });
  window.ShowModal();
  // The hook belongs to the class, not to this window, so it would outlive the test.
  TFormParametervergleich::SetShowHook({});
}

}  // namespace
