/*
 * Decides what a key press means to the map view and does the arithmetic for its playback delay,
 * background style, layer index and sketch bounds. No state is kept between calls: the key
 * classifier just names an action for its caller, and the two bound movers change only the struct
 * they are given. ComputeSketchAspect yields the divisors, 1 or larger, that those movers expect.
 */
#include "mainwindow/mapview/gps_view_keys.h"

#include "model/geo_utils.h"

#include <algorithm>

GpsViewKeyResult ClassifyGpsViewKey(int key, Qt::KeyboardModifiers modifiers, bool playing) {
  const bool keypad = modifiers & Qt::KeypadModifier;
  const bool shift = modifiers & Qt::ShiftModifier;
  const bool plain = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  GpsViewKeyResult result;
  // Outside a playback the result stays None, so an arrow key keeps its normal handling.
  auto speed = [&](int delta) {
    if (playing) {
      result.Action = GpsViewKey::Speed;
      result.SpeedDelta = delta;
    }
    return result;
  };
  // Other keypad keys fall through to the next switch, so arrows sent with the keypad modifier
  // still change the speed.
  if (keypad && plain) {
    switch (key) {
      case Qt::Key_Asterisk:
        result.Action = shift ? GpsViewKey::ResetBounds : GpsViewKey::Default;
        return result;
      case Qt::Key_Plus:
        result.Action = shift ? GpsViewKey::NarrowBounds : GpsViewKey::ZoomIn;
        return result;
      case Qt::Key_Minus:
        result.Action = shift ? GpsViewKey::WidenBounds : GpsViewKey::ZoomOut;
        return result;
      default:
        break;
    }
  }
  // These keys count whatever modifiers are held; the check for plain keys comes after them.
  switch (key) {
    case Qt::Key_Escape:
      result.Action = GpsViewKey::Escape;
      return result;
    case Qt::Key_Left:
      return speed(-1);
    case Qt::Key_Right:
      return speed(+1);
    case Qt::Key_Up:
      return speed(+10);
    case Qt::Key_Down:
      return speed(-10);
    case Qt::Key_F5:
      result.Action = GpsViewKey::Regenerate;
      return result;
    case Qt::Key_F6:
      result.Action = GpsViewKey::ExportMenu;
      return result;
    default:
      break;
  }
  if (!plain || keypad) return result;
  switch (key) {
    case Qt::Key_B:
      result.Action = GpsViewKey::ToggleSurface;
      break;
    case Qt::Key_C:
      result.Action = GpsViewKey::NextBackground;
      break;
    case Qt::Key_F:
    case Qt::Key_P:
      result.Action = GpsViewKey::ToggleArrows;
      break;
    case Qt::Key_M:
      result.Action = GpsViewKey::ToggleMaxAltitude;
      break;
    case Qt::Key_X:
      result.Action = GpsViewKey::TogglePseudo3D;
      break;
    default:
      break;
  }
  return result;
}

int ClampGpsViewSpeed(int value) { return std::clamp(value, 0, GpsViewSpeedMax); }

int StepBackgroundStyle(int style, bool up) {
  // A style outside 15..26 enters the range at the end the step starts from: 0 gives 15 going up
  // and 26 going down.
  if (up) return style >= 26 || style < 15 ? 15 : style + 1;
  return style <= 15 || style > 26 ? 26 : style - 1;
}

int ClampMapIndex(int index) { return std::clamp(index, 0, 2); }

bool NarrowSketchBounds(SketchBounds& bounds, double aspectLat, double aspectLon) {
  const float dLat = static_cast<float>(0.01 / aspectLat);
  const float dLon = static_cast<float>(0.01 / aspectLon);
  // Worked out in locals so that a refusal leaves the bounds untouched. With a divisor of 1 a span
  // loses 0.02 degrees, so one of 0.01 is refused.
  const float north = bounds.North - dLat, south = bounds.South + dLat;
  const float east = bounds.East - dLon, west = bounds.West + dLon;
  if (!(north - south > 0) || !(east - west > 0)) return false;
  bounds = {north, south, east, west};
  return true;
}

void WidenSketchBounds(SketchBounds& bounds, double aspectLat, double aspectLon) {
  const float dLat = static_cast<float>(0.01 / aspectLat);
  const float dLon = static_cast<float>(0.01 / aspectLon);
  bounds.North += dLat;
  bounds.South -= dLat;
  bounds.East += dLon;
  bounds.West -= dLon;
}

SketchAspect ComputeSketchAspect(const SketchBounds& bounds) {
  SketchAspect aspect;
  aspect.ExtentEW = GreatCircleKm(bounds.North, bounds.North, bounds.West, bounds.East);
  aspect.ExtentNS = GreatCircleKm(bounds.North, bounds.South, bounds.East, bounds.East);
  // Keeps the ratios below from dividing by zero, as for a track running due north.
  if (aspect.ExtentEW == 0) aspect.ExtentEW = 0.1;
  if (aspect.ExtentNS == 0) aspect.ExtentNS = 0.1;
  // For 20 km east-west and 10 km north-south AspectLat becomes 2: north and south then move 0.005
  // degrees a step, east and west 0.01.
  if (aspect.ExtentEW > aspect.ExtentNS)
    aspect.AspectLat = aspect.ExtentEW / aspect.ExtentNS;
  else if (aspect.ExtentEW < aspect.ExtentNS)
    aspect.AspectLon = aspect.ExtentNS / aspect.ExtentEW;
  return aspect;
}
