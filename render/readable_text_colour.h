#pragma once
// The colour of text drawn on a coloured cell: white where the background is
// dark (its luminance below half), the control's own font colour elsewhere, so
// that a number stays readable on every colour a cell can take.

#include <QColor>

// Luminance of a colour from 0 (black) to 1 (white), weighted as the eye sees
// the three primaries (0.299 red, 0.587 green, 0.114 blue).
double ColourLuminance(const QColor& colour);

// White on a background whose luminance is below 0.5, fontColour otherwise.
QColor ReadableTextColour(const QColor& background, const QColor& fontColour);
