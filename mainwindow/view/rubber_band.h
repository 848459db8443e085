#pragma once
// The rubber band of the profile picture (StartRubberBand, DrawRubberBand,
// ApplyRubberBand in view_commands.h) and the pure rules it follows.

#include <QPoint>
#include <QRect>
#include <QString>

class TFormTrailvex;

// The selected range under a drag from anchor to position (km or seconds):
// ordered, on the distance axis the start cut to whole km unless the
// section mode keeps it exact, on the time axis both rounded to whole
// seconds; limited to 0 .. whole.
struct BandRange {
  double Start = 0;
  double End = 0;
};
BandRange BandRangeOf(double anchor, double position, bool timeAxis, bool sectionMode, double whole);

// The status panel text of a range: km with two decimals, or minutes.
QString BandRangeText(const BandRange& range, bool timeAxis);

// The altitude scale that puts the band's top row on the highest point:
// (chartHeight - bottomMargin - 20 - top row) / (highest - floor), never
// below the smallest scale. A flat profile (highest at or below the floor)
// keeps the current scale.
double BandAltitudeScale(double current, int chartHeight, int bottomMargin, int topRow, int highest, int floor);

// ---- Year charts ----------------------------------------------------------------------

// The day index under column x of a year chart with the given margins; 0
// when the chart has no width to map.
int YearChartDay(int x, int leftMargin, int totalMargin, int chartWidth, int yearChartWidth);
// The 0-based month of day index d (1 .. yearChartWidth; 31 days a month)
// counted from the chart's first month (1-based).
int YearChartMonth(int day, int firstMonth);
