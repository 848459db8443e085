#pragma once
// The six histograms of the loaded recording as numbers: per class of each
// chart its label (the class's lower edge), its value (the share of the N =
// last sample + 1 samples in percent, or kilometres) and the chart's axis
// maximum. The window only shows them.
//
// Classes:
// - heart rate: a peak of 140 or more gives 22 classes of 10 bpm from 0, else
//   22 classes of 5 bpm from 30; shares above 100 are cut to 100;
// - power: width 10 W below a largest power of 210 W, 25 W below 525 W, else
//   50 W; 21 classes, class 0 from 1 W (0 W counts in none);
// - cadence: 21 classes of 10 rpm;
// - climb rate: the rate in m/min over spans of neighbour samples joined
//   until they last 20 s (neighbours that lie that far apart stay pairs),
//   rounded half away from zero, 0..51 into 26 classes of 2; a span counts
//   for each of its steps between different times;
// - speed: the truncated speed, width by the peak speed (1, 2, 3, 5, 10 or
//   50 km/h below 22, 44, 66, 110, 220 and above), 22 classes; mode 1 counts
//   samples, mode 2 sums the kilometres since the sample before;
// - slope: the slope in % over spans of neighbour samples joined until they
//   cover 50 m (as climb rate), rounded half away from zero; mode 1 counts
//   each step with a distance of its own into the classes 0..51 of 2, mode 2
//   sums the kilometres of −30..31 into 31 classes.
// Axis maximum: M rises to RoundHalfAway(value) of each bar above it; the
// axis takes the next multiple of ten above M (0 stays 0).

#include "model/recording.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

struct HistogramInput {
  const TKVQType* Samples = nullptr;
  int LastSample = -1;
  int PeakHeartRate = 0;
  double MaxSpeed = 0;
  double Distance = 0;  // km, the base of the kilometre charts' percentages
};

enum class HistogramKind { HeartRate, Power, Cadence, ClimbRate, Speed, Slope, SlopePerKm };

struct HistogramChart {
  HistogramKind Kind = HistogramKind::HeartRate;
  QString Title;
  QString XCaption;
  QString LeftCaption;
  QStringList Labels;
  QList<double> Values;
  QList<double> HiddenValues;  // climb rate: each class's lower edge in m/h
  bool Kilometres = false;
  int AxisMaximum = 0;
  QColor Colour;
};

// 0 for 0, else the smallest multiple of ten above m.
int NextMultipleOfTen(int m);
// A whole step for the left axis over 0..maximum (1, 2 or 5 times a power
// of ten, at most about mostTicks steps), so that every tick is a whole
// number and its label shows it as it is.
double WholeTickInterval(double maximum, int mostTicks = 6);
int HistogramAxisMaximum(const QList<double>& values);

HistogramChart BuildHeartRateHistogram(const HistogramInput& input, bool soft);
HistogramChart BuildPowerHistogram(const HistogramInput& input, bool soft);
HistogramChart BuildCadenceHistogram(const HistogramInput& input, bool soft);
HistogramChart BuildClimbRateHistogram(const HistogramInput& input, bool soft);
// speedMode 1: shares, 2: kilometres.
HistogramChart BuildSpeedHistogram(const HistogramInput& input, int speedMode, bool soft);
HistogramChart BuildSlopeHistogram(const HistogramInput& input, bool soft);
HistogramChart BuildSlopePerKmHistogram(const HistogramInput& input, bool soft);

// The class width of the speed chart for a peak speed.
int SpeedClassWidth(double maxSpeed);
// The class width of the power chart for the largest power.
int PowerClassWidth(double maxPower);

// The text under the charts for bar Index ("Prozentwert: 35,4 %").
QString HistogramHoverText(const HistogramChart& chart, int index, double distance);
