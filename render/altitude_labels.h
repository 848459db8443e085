#pragma once
// The scales around the altitude profile: the altitude numbers, ticks and
// grid rows of the left (and optional right) axis, the scale of the slope
// band below the chart, the hour labels of the time axis and the vertical
// value scale of the year charts. No state is kept between calls except
// LastLineY, which the 3D bodies leave for the depth lines.

#include <QColor>
#include <QString>
#include <cstdint>

class GdiCanvas;
class RenderContext;

// The y of the right end of the 3D profile, set by the 3D bodies.
extern int32_t LastLineY;

// Offset of the slope band: 50 without legend, -10 with legend and surface
// colouring, 0 with the legend only. The band runs from ChartHeight + offset
// - 165 (+20 %) to ChartHeight + offset - 75 (-20 %), zero at - 120.
int SlopeDiagramOffset();

// Altitude of label value N as a y: round(BaseY - N x AltitudeScale) +
// AltitudeFloorOffset, not limited.
int AltitudeLabelY(int N, int BaseY);

// Altitude numbers from AltitudeAxisFloor up in YScale steps until TopGrid
// (at most 1,200 of them: over a wider span the step is a whole multiple of
// YScale),
// right-aligned at Spacing + 30; dotted grid rows, ticks 45..55, the left
// axis, the optional right-hand numbers and axis, the 3D depth lines and
// "hm". BackgroundColor is not used.
void DrawAltitudeLabels(RenderContext& Context, GdiCanvas& Canvas, const QColor& FontColor,
                        const QColor& BackgroundColor, const QColor& GridColor, const QColor& AxisColor, int Spacing,
                        int BaseY, int PlotWidth, int TopGrid);

// The same for the comparison chart: everything black, no 3D depth lines.
void DrawCompareAltitudeLabels(RenderContext& Context, GdiCanvas& Canvas, int Spacing, int BaseY, int PlotWidth,
                               int TopGrid);

// Frame, seven dotted rows and the texts "% 20" .. "-20" of the slope band;
// only when the slope is shown as a band. PlotWidth and CentreX are not used.
void DrawSlopeScale(RenderContext& Context, GdiCanvas& Canvas, int PlotWidth = 0, int CentreX = 0);

// Label step in seconds for a shown time span Span (seconds).
int TimeLabelStep(int Span);

// The label of elapsed second T of the recording: "hh:nn" of T, or of the
// time of day with Options.ClockTimeLabels (start time + T, less whole days
// while above 86,400). An invalid start time counts as 00:00:00.
QString TimeLabelText(int T);

// The time axis: ticks every 450 s, labels at every step after
// TimeViewStart up to TimeViewEnd, the left tick; BarToggle := false.
void DrawTimeAxisLabels(RenderContext& Context, GdiCanvas& Canvas, int BaseY, bool& BarToggle);

// A vertical value scale of the year charts, drawn on Canvas (the canvas of
// the main picture Profil, with the alignment the caller set): labels from
// StartValue + Step in Step increments until the first that reaches Limit,
// dotted silver rows to RightX, ticks 45..50 and the axis. Value ends at the
// last label + 10 and the font colour red.
void DrawValueScale(GdiCanvas& Canvas, int& Value, int BaseY, int StartValue, int Limit, int Step, int Offset,
                    int RightX, double Scale);
// The same on a canvas made over Context.Profil; without a picture only
// Value is worked out.
void DrawValueScale(RenderContext& Context, int& Value, int BaseY, int StartValue, int Limit, int Step, int Offset,
                    int RightX, double Scale);
