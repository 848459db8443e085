#include "render/readable_text_colour.h"

double ColourLuminance(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return (0.299 * rgb.red() + 0.587 * rgb.green() + 0.114 * rgb.blue()) / 255.0;
}

QColor ReadableTextColour(const QColor& background, const QColor& fontColour) {
  return ColourLuminance(background) < 0.5 ? QColor(255, 255, 255) : fontColour;
}
