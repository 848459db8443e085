#pragma once
// The map view's keyboard and wheel rules and its small bound arithmetic,
// kept apart from the window so that they can be checked without one.

#include <Qt>

// What a key press means in the map view (see ClassifyGpsViewKey).
enum class GpsViewKey {
  None,               // not the view's key: handled normally
  ResetBounds,        // Shift + keypad *
  NarrowBounds,       // Shift + keypad +
  WidenBounds,        // Shift + keypad -
  Escape,             // stop a playback, else close
  Speed,              // playback delay changed by SpeedDelta
  ToggleSurface,      // B
  NextBackground,     // C
  ToggleArrows,       // F or P
  ToggleMaxAltitude,  // M
  TogglePseudo3D,     // X
  Default,            // keypad *
  ZoomIn,             // keypad +
  ZoomOut,            // keypad -
  Regenerate,         // F5
  ExportMenu,         // F6
};

struct GpsViewKeyResult {
  GpsViewKey Action = GpsViewKey::None;
  int SpeedDelta = 0;  // for Speed: -1, +1, +10 or -10
};

// Left, Right, Up and Down mean something only during a playback. Letters
// count only without Ctrl, Alt or Meta, so that shortcuts stay untouched.
GpsViewKeyResult ClassifyGpsViewKey(int key, Qt::KeyboardModifiers modifiers, bool playing);

// The playback delay track bar's range.
inline constexpr int GpsViewSpeedMax = 350;
int ClampGpsViewSpeed(int value);

// A wheel delta of exactly +120 is a step up; every other delta, +240
// included, is a step down.
inline bool GpsViewWheelUp(int delta) { return delta == 120; }

// The background styles the Ctrl wheel and the C key step through: 15..26,
// wrapping at both ends.
int StepBackgroundStyle(int style, bool up);

// The stored map layer index lowered to 2 when larger (negative gives 0).
int ClampMapIndex(int index);

// The four bounds of the sketch, in degrees.
struct SketchBounds {
  float North = 0, South = 0, East = 0, West = 0;
};

// Moves north and south towards each other by 0.01/aspectLat degrees and
// east and west by 0.01/aspectLon. False, and the bounds unchanged, when a
// span would fall to 0 or below (the sketch would be drawn mirrored).
bool NarrowSketchBounds(SketchBounds& bounds, double aspectLat, double aspectLon);
// The opposite move; always possible.
void WidenSketchBounds(SketchBounds& bounds, double aspectLat, double aspectLon);

// Track extents of the view (km): east-west along the northern bound,
// north-south along the eastern bound; 0 becomes 0.1. The aspect divisors
// grow on the longer side.
struct SketchAspect {
  double ExtentEW = 0.1, ExtentNS = 0.1;
  double AspectLat = 1.0, AspectLon = 1.0;
};
SketchAspect ComputeSketchAspect(const SketchBounds& bounds);
