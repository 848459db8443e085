#pragma once
// The chart's altitude stretch: never below the smallest stretch (the y
// mapping divides by it), and what unzoom or a double click on the scale box
// go back to.

constexpr double MinAltitudeScale = 0.01;
inline double LimitedAltitudeScale(double scale) { return scale < MinAltitudeScale ? MinAltitudeScale : scale; }
// The scale to go back to: the saved one, or the present one while none was
// saved (a first start).
inline double RestoredAltitudeScale(double saved, double current) {
  return LimitedAltitudeScale(saved > 0 ? saved : current);
}
