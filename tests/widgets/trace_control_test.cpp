// The scrolling trace: one value per tick at the right edge, heights in
// percent above the base line, the timer and the owner's calls.

#include "widgets/trace_control.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QMouseEvent>

#include "support/mouse_events.h"

TEST(TraceControl, TicksAddTheOwnersValuesAtTheRightEdge) {
  TraceControl trace;
  trace.resize(100, 51);
  trace.SetBaseLine(20);
  trace.SetGridSize(0);
  trace.SetTraceColor(QColor(255, 0, 0));
  trace.SetBaseLineColor(QColor(192, 192, 192));
  trace.SetPenWidth(1);
  int sample = 0;
  const int values[] = {0, 40, 40, 40, -20};
  trace.OnUpdate = [&] { trace.SetPosition(values[sample++]); };
  for (int i = 0; i < 5; ++i) trace.Tick();
  EXPECT_EQ(sample, 5);
  EXPECT_EQ(trace.Values(), (QVector<int>{0, 40, 40, 40, -20}));

  // Rows: 50 at the bottom, the base line 20 % up, the values above it.
  EXPECT_EQ(trace.RowOf(20), 40);
  const QImage picture = trace.Picture();
  EXPECT_EQ(picture.pixelColor(10, 40), QColor(192, 192, 192));
  EXPECT_EQ(picture.pixelColor(97, trace.RowOf(60)), QColor(255, 0, 0));  // 20 + 40
  EXPECT_EQ(picture.pixelColor(95, 40), QColor(255, 0, 0));               // the first value, on the base line
  EXPECT_EQ(picture.pixelColor(99, trace.RowOf(0)), QColor(255, 0, 0));   // 20 - 20: the bottom
  EXPECT_EQ(picture.pixelColor(50, 10), trace.Color());

  // Values beyond the width scroll out.
  for (int i = 0; i < 200; ++i) trace.Tick();
  EXPECT_EQ(trace.Values().size(), 100);
}

TEST(TraceControl, TheScaleFitsTheValuesIntoTheBox) {
  TraceControl trace;
  trace.resize(100, 51);
  trace.SetBaseLine(50);
  trace.SetGridSize(0);
  trace.SetTraceColor(QColor(255, 0, 0));
  trace.SetBaseLineColor(QColor(192, 192, 192));
  trace.SetScale(0.45);
  EXPECT_EQ(trace.Scale(), 0.45);
  const int values[] = {0, 100, 60, -100};
  int sample = 0;
  trace.OnUpdate = [&] { trace.SetPosition(values[sample++]); };
  for (int i = 0; i < 4; ++i) trace.Tick();
  const QImage picture = trace.Picture();
  EXPECT_EQ(picture.pixelColor(97, trace.RowOf(95)), QColor(255, 0, 0));  // 50 + 100 x 0.45
  EXPECT_EQ(picture.pixelColor(98, trace.RowOf(77)), QColor(255, 0, 0));  // 50 + 60 x 0.45
  EXPECT_EQ(picture.pixelColor(99, trace.RowOf(5)), QColor(255, 0, 0));   // 50 - 100 x 0.45
  EXPECT_EQ(picture.pixelColor(97, 0), trace.Color());                    // the top edge stays free
}

TEST(TraceControl, ActiveRunsTheTimerAndAPressIsReported) {
  TraceControl trace;
  trace.SetInterval(7);
  EXPECT_EQ(trace.Interval(), 7);
  EXPECT_FALSE(trace.Active());
  trace.SetActive(true);
  EXPECT_TRUE(trace.Active());
  trace.SetActive(false);
  EXPECT_FALSE(trace.Active());

  int presses = 0;
  trace.OnMouseDown = [&](QMouseEvent*) { ++presses; };
  Press(&trace, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(presses, 1);

  // With a grid, lines every GridSize pixels from the bottom.
  trace.resize(64, 33);
  trace.SetGridSize(16);
  trace.SetBaseLine(50);
  trace.SetGridColor(QColor(128, 128, 128));
  const QImage picture = trace.Picture();
  EXPECT_EQ(picture.pixelColor(5, 32), QColor(128, 128, 128));
  EXPECT_EQ(picture.pixelColor(5, 0), QColor(128, 128, 128));
  EXPECT_EQ(picture.pixelColor(63, 5), QColor(128, 128, 128));
  EXPECT_EQ(picture.pixelColor(5, 16), trace.BaseLineColor());
  EXPECT_EQ(picture.pixelColor(5, 5), trace.Color());
}
