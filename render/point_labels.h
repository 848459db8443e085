#pragma once
// Per-sample decorations of the altitude chart: point comments and coded
// distance/altitude labels, the extra curves, the highest-point mark, the
// vertical grid lines over distance and time and the frame behind a point
// symbol. The drawing entries (DrawPointLabels, DrawDistanceLines,
// DrawTimeLines, SymbolFrameRect) are declared in render/later_chart_steps.h;
// the pure pieces they are built from are here.

#include <QString>

class GdiCanvas;
struct ViewSwitches;

// Felt temperature at Celsius and Kmh: the wind-chill formula from 8 km/h
// on, the temperature itself below; never above the temperature.
double WindChill(double Celsius, double Kmh);

// Slope in percent from sample Index - 1 to Index of the loaded recording;
// 0 for Index < 1, without a recording, or when the distance does not grow.
double SampleSlope(int Index);

// y of a slope on the slope curve (limited to -30 .. 30 %, not to the
// chart's lowest row) and in the slope band below the chart (limited to
// -20 .. 20 %).
int SlopeCurvePosition(double Percent);
int SlopeBandPosition(double Percent);

// Whether the slope is drawn from four-sample differences every fourth
// sample (recordings with short intervals, where per-sample altitude steps
// are noise), by Options.S710Mode, Options.DataSourceType and the interval.
bool SmoothedSlopeWanted();

// Text of a coded comment ("$H..." or "$V...") at Distance km and Altitude
// m; DropLine tells whether the label gets its line down to the baseline
// (not for a comment whose rest is plain text).
QString CodedLabelText(const QString& Comment, double Distance, int Altitude, bool& DropLine);

// Step in seconds between the time lines for a shown span of Span seconds.
int TimeLineStep(int Span);

// Where a plain comment's text, turned by Options.LabelAngle and measured in
// the canvas's current font, starts for its point at PointX: 4 pixels left
// of the point, but right of the speed scale's numbers where they stand at
// the left axis, and moved inward until it ends before the numbers of the
// scales at the plot's right edge and the picture's edge (a lap at the
// tour's end). Compare: in the comparison chart, for either tour's
// comments. The leader line stays at the point.
int CommentTextX(const ViewSwitches& View, bool Compare, GdiCanvas& Canvas, const QString& Text, int PointX,
                 int PlotWidth);
