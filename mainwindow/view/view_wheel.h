#pragma once
// The mouse wheel of the profile view (MSWheel1WheelEvent, ProfilWheel of
// TFormTrailvex): which row of the wheel map applies, and the routines of the
// year charts it calls.

#include <QtCore/qnamespace.h>

class TFormTrailvex;

// The rows of the wheel map, first match wins.
enum class WheelRow {
  None,             // the wheel is left to the scroll box
  YearCharts,       // a year tab: the year of the charts
  LabelAngle,       // Ctrl + Shift: angle of the comment texts
  BackgroundStyle,  // Ctrl: background style
  FillColor,        // Alt: fill colour (3D colour style on the 3D chart)
  AltitudeScale,    // over the stretch box, or Shift: altitude scale
  OverlayOffset,    // over the overlay offset box
  Crosshair,        // the cross-hair one column left or right
};

// Where the wheel turns besides the picture: the stretch box Edit1 and the
// overlay offset box Label22 count like their focus.
enum class WheelPlace { Picture, ScaleBox, OffsetBox };

WheelRow WheelRowFor(const TFormTrailvex& form, Qt::KeyboardModifiers modifiers, WheelPlace place);

// value + step, wrapping within 0..last.
int CycleWithin(int value, int step, int last);
// The fill colours with a gradient: 15..26 (as the heart-rate zone commands).
bool IsGradientFillColor(int color);

// Adds delta to remainder and answers the whole notches of 120 in it (with
// sign); the rest stays. A turn the other way starts afresh.
int TakeWheelNotches(int& remainder, int delta);

// The year charts' year: step -1 the previous, +1 the next; with
// comparisonYear the month chart's comparison year. Only a year whose file
// exists is taken (StepYearData; linked in app/, the year charts lying above
// the view).
void LoadYearData(TFormTrailvex& form, int step, bool comparisonYear);

// True once after Alt was used with the wheel (the key-up of Alt then keeps
// the menu bar from opening); reading clears it.
bool TakeAltWheelUsed(TFormTrailvex& form);

// Lets the wheel act over Edit1 and Label22 (called while binding).
void InstallWheelBoxes(TFormTrailvex& form);
