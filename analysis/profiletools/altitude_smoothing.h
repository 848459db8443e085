#pragma once
// The altitude smoothing editor's computations on its working copy: the
// smoothing step, the ascent count its labels show and the picture of the
// profile with its slope band. Pure functions of the arrays handed in (the
// ascent count also reads the hill filter and the barometric bit of Options
// through ClimbThreshold).

#include <QImage>
#include <QString>

#include <cstdint>

// The largest factor the main window applies (SmoothAltitudeSeries).
constexpr int MaxSmoothingFactor = 249;
// The editor's factor for "three passes of 10".
constexpr int AutomaticSmoothing = -1;

// One smoothing step of width w on altitude[0..last] (the program's one
// running mean); nothing happens when w is outside 0..MaxSmoothingFactor.
void SmoothAltitude(int32_t* altitude, int last, int w);

struct AscentFigures {
  int Ascent = 0;
  int Descent = 0;
  int Highest = -9000;
};

// Ascent, descent and highest altitude of altitude[0..last] as the editor
// counts them for a recording imported as kind (Options.DataSourceType).
// Kinds 1, 2, 7..12, 14, 16 and 18 count only with recount
// (Options.RecalculateAscent), with the import finisher's thresholds; kind 0
// counts always with its threshold, every other kind always and with none.
AscentFigures RecountAscent(const int32_t* altitude, int last, int kind, bool recount);
// "123 m".
QString MetreText(int value);

// What the editor's picture shows.
struct SmoothingPictureInput {
  const int32_t* Altitude = nullptr;
  const double* Distance = nullptr;
  int Count = -1;            // index of the last sample drawn
  double TotalDistance = 0;  // km, the x scale
  int MaxAltitude = 0;       // m, the y scale
  int Factor = 0;            // the editor's factor (-1 automatic)
  int SpinValue = 0;         // the factor box
  int Kind = 0;              // Options.DataSourceType
  bool Barometric = false;   // bit 0 of Options.AltitudeOptions
  bool Coarse = false;       // slope band over four samples (CoarseSlopeBand)
};

// True when the slope band is drawn over four samples: S710 mode above 1 and
// a source whose samples lie close (kind 9, a 5 s interval, kind 0 up to
// 15 s, kinds 7, 10, 11, 12, 14, 15, 16, 18 up to 10 s).
bool CoarseSlopeBand(int s710Mode, int kind, int interval);

// The picture's fixed rows and scale, for the drawing and its readers.
constexpr int SmoothingAxisX = 50;
inline int SmoothingBaseLine(int height) { return height - 120; }
inline int SlopeZeroLine(int height) { return height - 61; }
constexpr double SlopePixelsPerPercent = 1.8;
// The row of a slope of percent %, limited to -20..20.
int SlopeRow(int height, double percent);

// Draws the profile (navy), the slope band (maroon, blue where both ends
// fall), the axes and the texts into a picture of width x height.
QImage DrawSmoothingPicture(const SmoothingPictureInput& input, int width, int height);
