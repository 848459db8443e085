#pragma once
// Text on a coloured cell: white where the background is dark, the
// control's own font colour elsewhere, so that no cell shows black on dark.

#include <QColor>

// White when the background's relative luminance (sRGB channels made
// linear, weighted 0.2126, 0.7152 and 0.0722) is below 0.5, else fontColour.
QColor ReadableTextColour(const QColor& background, const QColor& fontColour);
