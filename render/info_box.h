#pragma once
// The info box over the distance charts (DrawProfileInfoBox, declared in
// render/later_chart_steps.h), its position rule and the legend under the
// comparison chart.

class GdiCanvas;
class RenderContext;

// Moves the box for a transparent info box by Options.TextAlignment; X
// enters as the chart's centre and Shift as 0. A filled box stays centred.
// (Declared as well in render/axis_texts.h, which the time strip uses.)
void InfoBoxPosition(RenderContext& Context, int& X, int& Shift);

// The two-line legend at the chart's bottom naming the loaded tour and the
// comparison tour (dates, fitness index, names and distances).
// DrawProfileInfoBox(..., Normal = false) draws it already; call this only
// where the legend is wanted without the box.
void DrawCompareLegend(RenderContext& Context, GdiCanvas& Canvas);
