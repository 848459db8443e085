#pragma once
// The mapping between the profile picture's pixels and positions in the
// recording, as pure functions of the view state, and the helpers of the
// redraw path that need no window.

#include "model/altitude_scale.h"
#include "model/options.h"

class QWidget;

// The part of the view state the mapping reads.
struct ViewMapping {
  bool TimeAxis = false;
  double PixelsPerKm = 0;    // pixels per km, or per second on the time axis
  double ViewStart = 0;      // km
  double TimeViewStart = 0;  // seconds
  int ChartHeight = 0;
  int BottomMargin = 0;
  int AltitudeFloorOffset = 0;
  double AltitudeScale = 0;  // pixels per metre

  static ViewMapping FromOptions(const TOptions& options);
};

// Width of the plot's margins left and right.
constexpr int PlotMargin = 50;

// (ChartWidth - 100) / (end - start); 0 for an empty or reversed range.
double PixelsPerUnit(int chartWidth, double start, double end);

// Position (km, or seconds on the time axis) of a pixel column. With a zero
// scale every column stands for the start of the view.
double PixelToPosition(int x, const ViewMapping& view);
// Pixel column of a position.
int PositionToPixel(double position, const ViewMapping& view);
// Altitude in metres of a pixel row; 0 with a zero altitude scale.
int PixelToAltitude(int y, const ViewMapping& view);
// Pixel row of an altitude.
int AltitudeToPixel(double metres, const ViewMapping& view);

// The first sample, from index 0, whose distance (or elapsed seconds on the
// time axis) is at least Position; -1 when none is or nothing is loaded.
int SampleAtPosition(double position, bool timeAxis);

// The full distance of the loaded recording: the last sample's distance when
// the first sample lies beyond 0 km, else the recording's total distance.
double FullRecordingDistance();

// The time range of the whole recording (TimeViewStart 0, TimeViewEnd and
// TotalSeconds the elapsed seconds of the last sample). Up to two trailing
// samples with 0 seconds are passed over and, unless the source is text data
// or samples 1 and 2 lack their seconds, dropped from the recording.
void SetWholeTimeRange();

// The map view window the drawing context opens (FillRenderContext): the map
// view room's (linked in app/, that room lying above the view).
QWidget* ProgramMapViewWindow();
