#pragma once
// The altitude chart's frame: the two entry points and their choice of body,
// the steps every body shares, the coordinate mapping, and the state a
// drawing leaves for its body and, in Options, for the cross-hair.
//
// A non-comparison drawing runs, in this order:
//  1 ResetLabelState                          (entry point)
//  2 raise Options.ViewStart (distance bodies)
//  3 clear MaxAltitudeInView, LayerPictureIndex, BackgroundBitmapMade
//  4 the 8-bit screen rule
//  5 ChartFrame.IntegerSteps
//  6 WorkBuffer and ChartBitmap (+ ChartCanvas()), released on every way out
//  7 PrepareBackground2D/3D, ComputeWorkingColors
//  8 ComputeBottomMargin, BaseY, LowestY, Options.AltitudeFloorOffset
// 10 value scales, Options.PixelsPerKm, PlotWidth, CentreX
// 11 ShowChartStatusTexts
//    then the body, which draws:
//  9   the background,
// 12   the zone bands,
// 13   everything else;
// 14 Present2DChart/Present3DChart
// 15 WorkBuffer released; ChartBitmap is kept until the next drawing.
// Steps 10 and 11 draw nothing, so running them before the body's
// background gives the same picture.
// The comparison bodies get only step 1 and step 6 and do the rest
// themselves (they use fixed colours and their own margins).

#include "model/options.h"
#include "render/gdi_compat.h"

#include <QImage>
#include <QString>
#include <cmath>
#include <cstdint>
#include <vector>

class RenderContext;

// ---- Module state of the renderer ------------------------------------------

// Point-label state: where the smoothed slope curve last ended, its last
// value and the count of label calls.
struct TLabelState {
  int32_t LastSlopeX = 50;
  double LastSlope = 0;
  int32_t CallCount = 0;
};
extern TLabelState LabelState;
void ResetLabelState();

// Which body a drawing runs.
enum class ProfileBody {
  Distance2D,
  Time2D,
  Distance3D,
  Time3D,
  CompareDistance,
  CompareTime,
};

// Pixels per unit of the extra curves' value scales.
struct ValueScales {
  double HeartRateScale = 0;  // also cadence
  double SpeedScale = 0;
  double PowerScale = 0;
};

// Usable height U = ChartHeight - BottomMargin - 90 divided by the heart-rate
// and speed axis ranges and by 1200 W. An axis whose maximum equals its
// minimum gets the scale 0 (its curve lies on the baseline).
ValueScales ComputeValueScales();

// What the frame computed for the body of the current drawing.
struct TChartFrame {
  ProfileBody Body = ProfileBody::Distance2D;
  int BaseY = 0;              // ChartHeight - BottomMargin - 20
  int LowestY = 0;            // lowest allowed profile y
  int PlotWidth = 0;          // round(span x PixelsPerKm)
  int CentreX = 0;            // ChartWidth div 2
  bool IntegerSteps = false;  // XScale is a whole number
  ValueScales Scales;
  bool OverTime() const {
    return Body == ProfileBody::Time2D || Body == ProfileBody::Time3D || Body == ProfileBody::CompareTime;
  }
  bool ThreeD() const { return Body == ProfileBody::Distance3D || Body == ProfileBody::Time3D; }
};
extern TChartFrame ChartFrame;

// The picture a drawing draws into: ChartWidth x ChartHeight, Format_RGB32,
// 96 dpi. Kept after the drawing until the next one starts, so that the
// finished chart can be read.
extern QImage ChartBitmap;
// The canvas over ChartBitmap; only valid while a drawing runs. Its pen,
// brush, font and alignment carry over from one drawing step to the next.
GdiCanvas& ChartCanvas();
bool ChartDrawingActive();

// Background the chart is laid over, made by the background preparation.
extern QImage BackgroundBitmap;
extern bool BackgroundBitmapMade;

// Per-sample pixel positions of one drawing. Every series has 55,002 entries
// (one more than a sample array, because samples up to index 55,000 write at
// k + 1), all zero at the start of a drawing: x = 0 means "no position".
struct TWorkBuffer {
  static constexpr int SeriesLength = 55002;
  std::vector<int32_t> X;        // series 1: x of sample k - 1 (50 at the first drawn sample)
  std::vector<int32_t> LineX;    // series 2: the same after the end-of-tour rule
  std::vector<int32_t> Y;        // series 3: y of sample k - 1 as drawn
  std::vector<int32_t> Surface;  // series 4: surface code of sample k
  // Series by number 1..4 (Surface for anything else).
  std::vector<int32_t>& Series(int number);
  void Allocate();  // all four series, zero-filled
  // Empties the series. Their memory stays for the next drawing: mapping
  // 880 KB afresh costs a page fault per 4 KB on every drawing.
  void Release();
  bool Allocated() const { return !X.empty(); }
};
extern TWorkBuffer WorkBuffer;

// The credit line drawn under every chart except the comparison charts;
// 46 characters.
QString CreditText();

// ---- Entry points -----------------------------------------------------------

// Draw the chart of the loaded recording. Nothing happens without a
// recording (LastSample < 0 or no Recording).
void DrawProfile2D(RenderContext& Context);
void DrawProfile3D(RenderContext& Context);
// The same with the current render context.
void DrawProfile2D();
void DrawProfile3D();

// The body the entry point would run with the current Options (no side
// effects). ThreeDEntry: DrawProfile3D, else DrawProfile2D.
ProfileBody ChooseProfileBody(bool ThreeDEntry, const RenderContext& Context);

// ---- Shared steps -----------------------------------------------------------

// Options.ViewStart := the recording's first distance when that is above 0
// and ViewStart lies below it.
void RaiseViewStartToFirstDistance();

// Step 4: on screens of 8 bits or fewer, 2D bodies lower background style
// Colors[3] to 14 and uncheck the background picture when Colors[6] is above
// 14; 3D bodies uncheck it in any case.
void ApplyScreenDepthRule(RenderContext& Context, bool ThreeD);

// Options.BottomMargin from the legend, the figure rows and the slope band.
void ComputeBottomMargin(const RenderContext& Context);

// Reports the position of the first pass through the context (throttled).
void ReportChartProgress(RenderContext& Context, int SampleIndex);

// ---- Coordinate mapping -----------------------------------------------------

// A pixel coordinate from a real number: nearest integer, halves to even;
// not-a-number gives 0, huge values are clamped to +/- 1e9. Inline: the
// chart maps several values of each of up to 55,000 samples.
inline int ChartRound(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLimit = 1e9;
  if (value > kLimit) value = kLimit;
  if (value < -kLimit) value = -kLimit;
  // Adding and taking away 1.5 x 2^52 leaves the value rounded to an integer
  // in the current rounding mode (to nearest, halves to even, as Round does):
  // exact for every value below 2^51, and no library call.
  constexpr double kShift = 6755399441055744.0;
  return static_cast<int>((value + kShift) - kShift);
}
// The most steps one pass along the distance axis draws (numbers, ticks,
// grid lines): more would lie closer than a pixel on any real chart, and the
// cap keeps a view of any stored length and step from running for ever.
constexpr int MaxAxisSteps = 100000;
// The mappings below are inline too, for the passes over the samples.
// round((km - ViewStart) x PixelsPerKm + 50) with the values of Options.
inline int DistanceToX(double km) { return ChartRound((km - Options.ViewStart) * Options.PixelsPerKm + 50.0); }
// round((seconds - TimeViewStart) x PixelsPerKm + 50).
inline int SecondsToX(double seconds) {
  return ChartRound((seconds - Options.TimeViewStart) * Options.PixelsPerKm + 50.0);
}
// ChartHeight - BottomMargin - 20.
inline int ChartBaseY() { return Options.ChartHeight - Options.BottomMargin - 20; }
// Lowest allowed profile y of the distance bodies: ChartHeight -
// BottomMargin - 18 with the km scale bar, else - 20. Time bodies use
// ChartBaseY() - 1.
inline int DistanceLowestY() { return Options.ChartHeight - Options.BottomMargin - (Options.KmScaleBar ? 18 : 20); }
// round(BaseY - metres x AltitudeScale) + AltitudeFloorOffset, not limited.
inline int AltitudeToY(double metres, int baseY) {
  return ChartRound(baseY - metres * Options.AltitudeScale) + Options.AltitudeFloorOffset;
}
// A y below the lowest allowed one (larger) is drawn on it.
inline int LimitToLowestY(int y, int lowestY) { return y > lowestY ? lowestY : y; }
