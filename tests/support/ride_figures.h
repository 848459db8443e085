#pragma once
// The figures of a loaded ride checked against each other, whatever file it
// came from: its distance never falls back and no step between two samples
// is faster than the ride's fastest (a glitch in the distance shows as one),
// no average lies above the maximum, the riding time lies within the
// duration, the net average is that of the distance over the riding time
// (never 0 beside a riding time), and the summary ends where the last sample
// does. Tables of import cases call it for every row, beside their own
// figures.

#include "model/recording.h"
#include "model/time_utils.h"

#include <gtest/gtest.h>
#include <QString>

#include <algorithm>

// Seconds of an "hh:mm:ss" text (hours may pass 24); -1 when it does not read.
inline int RideFigureSeconds(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(':'));
  if (parts.size() != 3) return -1;
  bool h = false, m = false, s = false;
  const int seconds = parts[0].toInt(&h) * 3600 + parts[1].toInt(&m) * 60 + parts[2].toInt(&s);
  return h && m && s ? seconds : -1;
}

// Checks the loaded recording (Recording, ImportBuffer, RecordingInfo). No
// step may be faster than FastestKmh (0: the ride's own maximum speed), by 1 %
// and a rounding of 10 m beside.
inline void ExpectRideFiguresAgree(double fastestKmh = 0) {
  ASSERT_NE(Recording, nullptr);
  ASSERT_NE(RecordingInfo, nullptr);
  const THRMGenType& info = *RecordingInfo;
  ASSERT_GT(LastSample, 0);
  const double fastest = fastestKmh > 0 ? fastestKmh : info.MaxSpeed;
  for (int i = 1; i <= ImportLastSample; ++i)
    ASSERT_GE(ImportBuffer->Distance[i], ImportBuffer->Distance[i - 1]) << "import sample " << i;
  for (int j = 1; j <= LastSample; ++j) {
    const double step = Recording->Distance[j] - Recording->Distance[j - 1];
    ASSERT_GE(step, 0.0) << "sample " << j;
    const int seconds = Recording->Seconds[j] - Recording->Seconds[j - 1];
    if (seconds > 0)
      ASSERT_LE(step * 3600 / seconds, fastest * 1.01 + 0.01 * 3600 / seconds)
          << "sample " << j << ": " << step << " km in " << seconds << " s";
  }
  EXPECT_NEAR(info.Distance, Recording->Distance[LastSample], 0.005);
  if (fastestKmh > 0) EXPECT_LE(info.MaxSpeed, fastestKmh * 1.01);
  // A steady ride's averages are its maximum, which a sample keeps in single
  // precision: they may lie above it in the fourth decimal.
  EXPECT_LE(info.AvgSpeed, info.MaxSpeed + 1e-3);
  EXPECT_LE(info.AvgMovingSpeed, info.MaxSpeed + 1e-3);
  const int duration = RideFigureSeconds(info.Duration);
  const int moving = RideFigureSeconds(info.MovingTime);
  ASSERT_GE(duration, 0) << info.Duration.toStdString();
  ASSERT_GE(moving, 0) << info.MovingTime.toStdString();
  EXPECT_LE(moving, duration) << info.MovingTime.toStdString() << " of " << info.Duration.toStdString();
  if (duration > 0) EXPECT_NEAR(info.AvgSpeed, info.Distance * 3600 / duration, 0.01);
  if (moving > 0 && info.Distance > 0) EXPECT_NEAR(info.AvgMovingSpeed, info.Distance * 3600 / moving, 0.01);
}
