#pragma once
// Chart steps whose drawing belongs to the info box, the point labels and
// curves, the grid lines and symbol frames, and the gradient and layer
// backgrounds. The chart bodies call them at their place in the drawing
// order. They are defined in render/info_box.cpp, render/point_labels.cpp
// and render/gradients.cpp.

#include <QColor>
#include <QRect>

class GdiCanvas;
class RenderContext;
struct TWorkBuffer;
struct ValueScales;

// The gradient under the profile (LayerPictureIndex 0) and layer picture
// Index 1..5, drawn as the chart's background when Options.GradientFill is on.
void DrawGradientUnderProfile(RenderContext& Context, GdiCanvas& Canvas);
void DrawLayerPicture(RenderContext& Context, GdiCanvas& Canvas, int Index);

// Colours the point labels and curves are drawn in.
struct PointLabelColors {
  QColor AxisColor;
  QColor HeartRateColor;
  QColor SecondCurveColor;
  QColor ThirdCurveColor;
  QColor MaxAltitudeColor;
  QColor CommentFontColor;
  QColor ZoneModeHeartRateColor;
};

// Comment label, extra-curve segments and highest-point mark of sample
// Index. FirstLabelFlag belongs to the caller (true before the pass);
// IsLast marks the first sample beyond the view's end.
void DrawPointLabels(RenderContext& Context, GdiCanvas& Canvas, const PointLabelColors& Colors, int Index, int BaseY,
                     int LowestY, int TopGrid, bool& FirstLabelFlag, const ValueScales& Scales,
                     const TWorkBuffer& Buffer, int PlotWidth, bool IsLast);

// Dotted vertical lines at every distance step, when switched on.
void DrawDistanceLines(RenderContext& Context, GdiCanvas& Canvas, int BaseY, int TopGrid);

// Dotted vertical lines at every time step of the chart over time, when
// switched on (PixelsPerKm then holds pixels per second).
void DrawTimeLines(RenderContext& Context, GdiCanvas& Canvas, int BaseY, int TopGrid);

// The white frame behind point symbol Symbol drawn at (X, Y): the pixels
// the frame covers (the box left, top, right + 1, bottom + 1); an empty
// rectangle draws no frame.
QRect SymbolFrameRect(int X, int Y, int Symbol);

// The info box over the chart of the distance bodies (Normal) or the
// comparison legend (not Normal).
void DrawProfileInfoBox(RenderContext& Context, GdiCanvas& Canvas, int CentreX, int PlotWidth, int LastAltitude,
                        int FirstAltitude, double LastDistance, double FirstDistance, bool Normal);
