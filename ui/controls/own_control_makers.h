#pragma once
// The program's own controls offered to the tour database windows, which
// take them through the maker slots declared with them (the 3D pie of
// tourdb/frame/pie_chart_interface.h, the gradient gauge of
// tourdb/gradient_gauge_interface.h).

#include "tourdb/frame/pie_chart_interface.h"

#include <cstdint>

class TPie3d;
class Tgradgauge;

// Installs every maker; done once at start.
void InstallOwnControlMakers();

// Value and maximum as the pie's 32-bit properties take them: both halved
// together until they fit, so that the slice keeps its angle (a drive of
// 2 TiB and more counts beyond 32 bits in kilobytes). Negative values stay
// negative (the pie ignores them).
void ScalePieValues(double value, double maximum, int& scaledValue, int& scaledMaximum);

// The pie behind a view made by the installed maker; null for another view.
TPie3d* PieControlOf(PieChartView& view);
