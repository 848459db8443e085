#pragma once
// The vertical scales the extra curves (heart rate, cadence, power,
// temperature, wind chill, slope, speed) are drawn against, their positions,
// and the comparison tour's own curves and comments.
//
// Positions, with B = ChartHeight - BottomMargin:
//   heart rate / cadence v:  BaseY - round((v - HeartRateAxisMin) x HeartRateScale)
//   speed v:                 BaseY - round((v - SpeedAxisMin) x SpeedScale)
//   power v (W):             BaseY - round(v x PowerScale)
//   temperature t (deg C):   round(B - 80 - t x TempCurveStretch x 0.2 - TempCurveOffset)
//   slope s (%):             round(B - 80 - s x SlopeCurveStretch - SlopeCurveOffset)
// The scale factors come from ComputeValueScales (render/profile_chart.h);
// an axis whose maximum equals its minimum has the factor 0.

#include "model/options.h"
#include "render/profile_chart.h"

#include <QColor>

class GdiCanvas;
class RenderContext;
struct TWorkBuffer;
struct ValueScales;

// Inline: the point labels place several curves at every sample.
inline int HeartRateCurveY(double Value, int BaseY, double HeartRateScale) {
  return BaseY - ChartRound((Value - Options.HeartRateAxisMin) * HeartRateScale);
}
inline int SpeedCurveY(double Value, int BaseY, double SpeedScale) {
  return BaseY - ChartRound((Value - Options.SpeedAxisMin) * SpeedScale);
}
inline int PowerCurveY(double Watts, int BaseY, double PowerScale) { return BaseY - ChartRound(Watts * PowerScale); }
inline int TemperatureCurveY(double Celsius) {
  const int b = Options.ChartHeight - Options.BottomMargin;
  return ChartRound(static_cast<double>(b) - 80.0 - Celsius * Options.TempCurveStretch * 0.2 - Options.TempCurveOffset);
}
inline int SlopeCurveY(double Percent) {
  const int b = Options.ChartHeight - Options.BottomMargin;
  return ChartRound(static_cast<double>(b) - 80.0 - Percent * static_cast<double>(Options.SlopeCurveStretch) -
                    Options.SlopeCurveOffset);
}

// Label step of the power scale by chart height: 200 W up to 400 pixels,
// 100 W up to 800, else 50 W.
int PowerLabelStep(int ChartHeight);

// Where the speed scale's numbers end when they stand at the left axis
// (right-aligned there), and whether they do: speed shown without power,
// with another curve's scale taking the right edge. Labels of the chart
// keep clear of them.
inline constexpr int kLeftSpeedLabelX = 85;
struct ViewSwitches;
bool SpeedScaleOnLeft(const ViewSwitches& View);
// The same for the comparison chart: its speed numbers end further left and
// stand at the left axis whenever the heart-rate, temperature, wind-chill or
// slope curve is on.
inline constexpr int kCompareLeftSpeedLabelX = 80;
bool CompareSpeedScaleOnLeft(const ViewSwitches& View);

// Room a label keeps from the numbers of a scale beside it.
inline constexpr int kScaleTextsGap = 4;

// Where a label that begins at X and runs to the right from there (a
// comment, turned up by its angle, or the highest point's mark) begins so
// that it keeps clear of the numbers at the left axis: X, or right of the
// speed scale's numbers where they stand there (Compare: in the comparison
// chart) and X lies left of them.
int RightOfLeftScaleTexts(const ViewSwitches& View, bool Compare, int X);

// The x where the texts of the scales at the plot's right edge begin, for
// labels that must keep clear of them: PictureWidth when no scale stands
// there, the right axis (PlotWidth + 50) when the numbers stand right of
// it, and further in when the temperature or slope numbers stand inside the
// plot (another scale holding the outer side). Compare: the comparison
// chart's scales.
int RightScaleTextsLeft(const ViewSwitches& View, bool Compare, int PlotWidth, int PictureWidth);

// The scales of the 2D and 3D charts at the right edge of the plot (speed
// moves to the left axis when another scale takes the right edge). The
// caller has set the axis font and a clear brush; the text alignment is
// left afterwards. Power, when shown, is the only scale drawn.
void DrawExtraCurveScales(const RenderContext& Context, GdiCanvas& Canvas, const QColor& ZoneModeHeartRateColor,
                          const QColor& HeartRateColor, const QColor& AxisFontColor, const QColor& SecondCurveColor,
                          const QColor& ThirdCurveColor, const ValueScales& Scales, int PlotWidth, int BaseY);

// The comparison chart's variant: fixed colours, power next to heart rate,
// no slope scale and no wind-chill caption.
void DrawCompareExtraCurveScales(const RenderContext& Context, GdiCanvas& Canvas, int PlotWidth, int BaseY,
                                 const ValueScales& Scales);

// For sample Index of CompareRecording: its comment (rotated, with a leader
// line; placed as the loaded tour's comments are, CommentTextX in
// render/point_labels.h) and the segments of the switched-on curves from
// sample Index - 1 to Index, at the x positions Buffer's series 1 holds for
// the comparison tour (x of sample k in X[k + 1]); every y but the
// temperature's is limited to LowestY.
void DrawCompareSampleCurves(const RenderContext& Context, GdiCanvas& Canvas, int Index, int BaseY, int LowestY,
                             int TopGrid, const ValueScales& Scales, const TWorkBuffer& Buffer, int PlotWidth);
