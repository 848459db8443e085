/*
 * Chooses white or the given font colour by how light the background is.
 */
#include "render/readable_text_colour.h"

#include <cmath>

namespace {

double LinearChannel(double value) {
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return 0.2126 * LinearChannel(rgb.redF()) + 0.7152 * LinearChannel(rgb.greenF()) +
         0.0722 * LinearChannel(rgb.blueF());
}

}  // namespace

QColor ReadableTextColour(const QColor& background, const QColor& fontColour) {
  // Grey 128 has luminance 0.22 and gets white; from grey 188 on, fontColour is used.
  return RelativeLuminance(background) < 0.5 ? QColor(255, 255, 255) : fontColour;
}
