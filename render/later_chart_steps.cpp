// Stand-ins for chart steps of units that do not exist yet: each draws
// nothing and leaves every state as it found it. They are weak so that a
// unit defining the real routine wins; still, whoever implements one deletes
// its line here, because a static library does not reliably pick the strong
// definition over a weak one that was linked first.

#include "render/later_chart_steps.h"

#define TRAILVEX_SEAM __attribute__((weak))

TRAILVEX_SEAM void DrawGradientUnderProfile(RenderContext&, GdiCanvas&) {}
TRAILVEX_SEAM void DrawLayerPicture(RenderContext&, GdiCanvas&, int) {}
TRAILVEX_SEAM void DrawPointLabels(RenderContext&, GdiCanvas&, const PointLabelColors&, int, int,
                                   int, int, bool&, const ValueScales&, const TWorkBuffer&, int,
                                   bool) {}
TRAILVEX_SEAM void DrawDistanceLines(RenderContext&, GdiCanvas&, int, int) {}
TRAILVEX_SEAM QRect SymbolFrameRect(int, int, int) { return QRect(); }
TRAILVEX_SEAM void DrawProfileInfoBox(RenderContext&, GdiCanvas&, int, int, int, int, double,
                                      double, bool) {}
