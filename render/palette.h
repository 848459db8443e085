#pragma once
// Chart colours are stored as palette numbers 0..26: 0..14 plain colours,
// 15..26 a white surface under which a gradient or one of five layer
// pictures is laid. The two mappings to colours set the gradient switch and
// the layer picture on the way; the working colours of a drawing are
// computed from the settings in a fixed order, because of those side
// effects.

#include <QColor>
#include <QString>
#include <cstdint>

class RenderContext;

// Layer picture chosen by the palette mappings: 0 = none (gradient),
// 1..5 = "LAYER" .. "LAYER5". The chart bodies clear it at the start of each
// drawing; the mappings only ever set it.
extern uint8_t LayerPictureIndex;

// Colour of palette number Number. 15..26 give white and set
// Options.GradientFill (never cleared here); 21..25 also set
// LayerPictureIndex := Number - 20. Numbers outside 0..26 give Default,
// black unless given.
QColor PaletteIndexToColor(int Number, const QColor& Default = QColor(0, 0, 0));

// Colour of background style Number: 0..12 as the palette, 13 grey, 14..25
// white, anything else Default (white unless given). With ThreeD (the 3D
// menu item checked) 21..25 set LayerPictureIndex := Number - 20. Never sets
// Options.GradientFill.
QColor BackgroundStyleToColor(int Number, bool ThreeD, const QColor& Default = QColor(255, 255, 255));

// The working colours and fonts of a chart drawing.
struct TWorkingColors {
  QColor BackgroundColor;         // Colors[3] as background style
  QColor ProfileLineColor;        // Colors[9]
  QColor SurfaceColorB;           // Colors[10]
  QColor SurfaceColorC;           // Colors[11]
  QColor SurfaceColorD;           // Colors[12]
  QColor HeartRateColor;          // Colors[8]
  QColor AxisColor;               // Colors[0]
  QColor FillColor;               // Colors[6]
  QColor MaxAltitudeColor;        // Colors[1]
  QColor GridColor;               // Colors[2]
  QColor LegendFillColor;         // Colors[4]
  QColor CommentFontColor;        // comment font (Edit3)
  QColor AxisFontColor;           // axis font (Edit2)
  QColor ThirdCurveColor;         // Colors[13]
  QColor SecondCurveColor;        // Colors[14]
  QColor ZoneModeHeartRateColor;  // Colors[18]
  QString CommentFontName;
  QString AxisFontName;
  int AxisFontSize = 0;
};

extern TWorkingColors WorkingColors;

// Recomputes WorkingColors from Options.Colors and the context's fonts, in
// the order of the struct above (so the last mapped entry of 21..25 decides
// LayerPictureIndex). The background style uses the context's 3D switch.
void ComputeWorkingColors(const RenderContext& Context);

// Status panel 3: "Punkte: " and LastSample + 1; panel 4: "HRM-Intervall: ",
// the recording interval and " sek".
void ShowChartStatusTexts(RenderContext& Context);
