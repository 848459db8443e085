#pragma once
// The curve scaling dialog's rules: the boxes filled from the settings, the
// limits of the visible range, the coupling of the section grid and the x
// grid, "&OK" (every box converted before anything is stored) and the
// dialog's "&Unzoom". Pure functions of the box texts and Options; what the
// main window must do follows through its services.

#include <QString>

struct CurveScalingBoxes {
  QString HeartRateHigh, HeartRateLow, HeartRateGrid;  // "&Pulsachse"
  QString SpeedHigh, SpeedLow, SpeedGrid;              // "&KM/H-Achse"
  QString XGrid;                                       // "Raster" of "&X-Achse" (ComboBox7)
  QString ViewHigh;                                    // "Hoch" of "&X-Achse" (Edit1): km or minutes
  QString ViewLow;                                     // "Nieder" (Edit2)
  QString YGrid;                                       // "Raster" of "&Y-Achse"
  QString Section;                                     // "&Sezier-Raster" (ComboBox9)
  int Slider = 25;                                     // "Feinrasterung", tenths of a km (1..50)
};

constexpr int SectionSliderMax = 50;

// What the dialog needs of the main window's state.
struct CurveScalingView {
  bool SectionMode = false;  // "Profilsektion" (Seziermode) checked
  int FixedAxisKm = 0;       // the fixed km axis; 0 when not fixed
  double LastKm = 0;         // distance of the last sample
};

// The boxes as the dialog opens (the slider keeps Slider when the section
// grid does not fit it).
CurveScalingBoxes FillCurveScalingBoxes(bool sectionMode, int slider = 25);

// "Hoch" held in 0..limit (minutes over time, km over distance); a value
// outside becomes the limit. Texts that are no number stay.
QString LimitViewHigh(const QString& high, bool timeAxis, double lastKm);
// "Nieder": negative becomes 0; over time above "Hoch", over distance at or
// above "Hoch" becomes "0".
QString LimitViewLow(const QString& low, const QString& high, bool timeAxis);

// The slider moved: the section grid follows, the x grid too when it is
// smaller.
void SectionSliderChanged(CurveScalingBoxes& boxes);
// The x grid changed: a section grid above it is brought down to it.
void XGridChanged(CurveScalingBoxes& boxes);

// "&OK". Empty when stored; otherwise the German message naming the box that
// did not convert, and nothing has been stored.
QString ApplyCurveScaling(const CurveScalingBoxes& boxes, const CurveScalingView& view);

// The dialog's "&Unzoom" on the profile tab: the whole recording on view in
// the boxes and the settings, the page buttons and label, the overlay's
// position (CompareOffset := CompareShift, CompareShift := 0), the totals
// and the altitude stretch.
void UnzoomCurveScaling(CurveScalingBoxes& boxes, const CurveScalingView& view);
// The same command on a year-chart tab: the whole year on view.
void UnzoomYearChart();
