#pragma once
// The numbers and texts around and under the altitude profile: the distance
// axis with its section slopes and km scale bar, the heart-rate zone bands,
// the running climb and average-speed figures with their row captions, the
// percent markers, the info strip of the time charts with the rating texts,
// rotated text and the dotted-line step of the year charts.
//
// Every routine draws on the canvas it is given (the bodies pass
// ChartCanvas()) and reads the settings and the working state of the frame
// from Options, the working colours from WorkingColors and the menu check
// marks and fonts from the context. None of them throws or reports an error.

#include <QColor>
#include <QString>
#include <cstdint>

class GdiCanvas;
class RenderContext;
struct TWorkBuffer;

// ---- Distance axis ------------------------------------------------------------

// The numbers, section slopes, ticks and km scale bar under a chart over
// distance. Numbers are written with "." as decimal separator (the chart's
// other numbers keep the ","). Lowers Options.SectionLength to
// Options.XScale when it is larger.
//   TextColor: axis font colour; TickColor: section ticks; FillColor and
//   FaceColor decide the section slope colour (white on black or navy);
//   BrushColor: brush restored after each bar segment; IntegerLabels: write
//   the relative numbers of section mode as integers.
// In/out: BarToggle (the next bar segment is black when set), LastX (x of
// the last step) and BarStart (left end of the bar segment still open); the
// caller closes the bar with DrawScaleBarSegment(51 + plotWidth, BarStart,
// LastX, Canvas, BarToggle).
void DrawDistanceAxis(RenderContext& Context, GdiCanvas& Canvas, const QColor& TextColor, const QColor& TickColor,
                      const QColor& FillColor, const QColor& BrushColor, const QColor& FaceColor, int BaseY,
                      int BaseYAbove, bool IntegerLabels, bool& BarToggle, int& LastX, int& BarStart);

// One segment of the km scale bar between ChartHeight - BottomMargin - 20
// and - 15: Toggle clear gives a white box from Left to Right framed with
// the canvas pen, Toggle set a black box. Leaves the brush colour changed.
void DrawScaleBarSegment(int Right, int Left, int Inner, GdiCanvas& Canvas, bool Toggle);

// ---- Heart-rate zone bands ----------------------------------------------------

// The three bands between Options.ZoneLimits L0/L1, L2/L3 and L4/L5 (each
// behind its switch), Scale pixels per beat above HeartRateAxisMin, never
// below LowestY. Drawn on BackgroundBitmap when the background is a gradient
// (and the background picture and comparison are off), else on Canvas. The
// canvas pen ends with RestoreColor, solid.
void DrawZoneBands(RenderContext& Context, GdiCanvas& Canvas, int BaseY, int LowestY, int PlotWidth,
                   const QColor& RestoreColor, double Scale);

// ---- Running figures under the chart ------------------------------------------

// Row captions "hm" and "km/h"; sets Threshold and Step to
// ChartWidth div 9 + 25 when a figure row is on. Ends with the font colour
// SpeedColor.
void DrawFigureCaptions(RenderContext& Context, GdiCanvas& Canvas, int& Threshold, int& Step, const QColor& ClimbColor,
                        const QColor& SpeedColor);

// The running climb and average speed since the first drawn sample, written
// at the x of the previous sample (Buffer.X[SampleIndex]) whenever it passes
// Threshold. A speed with no time passed is written as "0,00".
void DrawSectionFigures(RenderContext& Context, GdiCanvas& Canvas, const TWorkBuffer& Buffer, int SampleIndex,
                        int& ClimbReference, const QColor& SpeedColor, const QColor& ClimbColor, double StartDistance,
                        int StartSeconds, int& Step, int& Threshold, int& ClimbSum);

// Metres an altitude must leave the reference by before it counts, by the
// data source the recording was first imported from (Options.HillFilter,
// Options.DataSourceType, bit 0 of Options.AltitudeOptions).
int StepAscentThreshold();

// Hysteresis climb count: above Reference + threshold adds the climb to Sum
// and moves Reference up; below Reference - threshold moves Reference down.
// Returns the climb added (0 when none).
int StepAscentCounter(int Altitude, int& Reference, int& Sum);

// ---- Percent markers ------------------------------------------------------------

// The texts of Recording's percent markers 1..100 (up to the first empty
// one) over the profile at their distance and height. Texts with "-" are
// left-aligned from their x and kept 40 px clear of the right end, others
// centred (swapped when the chart is inverted). The brush colour goes back
// to BrushColor after each.
void DrawPercentMarkers(RenderContext& Context, GdiCanvas& Canvas, const QColor& BrushColor, const QColor& TextColor,
                        int PlotWidth, int LowestY, int BaseY);

// ---- Info strip and ratings ---------------------------------------------------

// The info strip at the top of the time charts: tour name, duration, climb,
// riding time, shown part or category. Leaves the alignment left.
void DrawTimeInfoBox(RenderContext& Context, GdiCanvas& Canvas, int CentreX);

// The category in stars and, with Options.HeartRateFigures, the average and
// peak heart rate, at XBase + 270 + Offset, rows Row + 5, + 25, + 45.
void DrawRecordingRatings(RenderContext& Context, GdiCanvas& Canvas, int XBase, int Offset, int Row);

// " Stern" for one, " Sterne" otherwise, after the number.
QString CategoryText(int Category);

// Where the info box sits: may move CentreX and set the horizontal offset
// Dx (defined by the info box, render/info_box.cpp).
void InfoBoxPosition(RenderContext& Context, int& CentreX, int& Dx);

// ---- Rotated text and dotted blocks -----------------------------------------

// Text at (X, Y) turned Angle degrees counter-clockwise, transparent brush;
// the canvas font (and its angle) is the same afterwards.
void TextOutRotated(GdiCanvas& Canvas, int X, int Y, int Angle, const QString& Text);

// State of a dotted line walked with LineDDA.
struct DottedLineState {
  GdiCanvas* Canvas = nullptr;
  int Counter = 0;  // 0..4; a block is set when it is 0
  QColor Color{0, 0, 0};
};

// One pixel of a line walk: on every fifth call the 2 x 3 block
// (X - 1 .. X, Y - 2 .. Y) is set to the colour.
void DrawDottedPixelBlock(int X, int Y, DottedLineState& State);

// The whole line from (X1, Y1) to (X2, Y2) (end excluded) in such blocks.
void DrawDottedBlockLine(GdiCanvas& Canvas, int X1, int Y1, int X2, int Y2, const QColor& Color);
