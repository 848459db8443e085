#pragma once
// Training heart rates for 100, 90 .. 10 percent, by the heart-rate reserve
// (Karvonen) and by the age-predicted maximum, and the zone chart of the
// heart-rate zone calculator.
//
// The chart, on a 385 × 280 picture: the white ground with the two axes;
// the title of the method; six coloured bands for 40..100 percent, each
// with its tick, percentage and dotted line; heart-rate ticks every 10
// beats from 50 (18 pixels apart) with dotted lines; the zone names; once
// a table is there, the curve of the chosen method through its points from
// 40 to 100 percent with the heart rates written beside them; a credit
// text turned upright at the right edge.

#include <QString>
#include <array>

class GdiCanvas;

// Rows 1..10 stand for 100, 90 .. 10 percent (index 0 unused).
struct HeartRateZoneTable {
  std::array<int, 11> Karvonen{};
  std::array<int, 11> Age{};
};

// M maximum, R resting heart rate, A age, whole numbers.
HeartRateZoneTable ComputeHeartRateZones(int maxHeartRate, int restingHeartRate, int age, bool male);
// The percentage of a row: 110 - 10 × row.
inline int ZoneRowPercent(int row) { return 110 - 10 * row; }

// Where the chart puts a heart rate at a percentage (1.8 pixels per beat,
// 3.4 pixels per percent above 40).
int ZoneChartX(int heartRate);
int ZoneChartY(int percent);

inline constexpr int kZoneChartWidth = 385;
inline constexpr int kZoneChartHeight = 280;
// Draws the chart; table is nullptr before the first computation (no curve).
void DrawHeartRateZoneChart(GdiCanvas& canvas, const HeartRateZoneTable* table, bool karvonen);
