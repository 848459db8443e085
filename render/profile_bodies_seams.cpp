// Stand-ins for the chart bodies and for the background and presenting steps
// until their own units exist: each draws nothing and leaves every state as
// it found it. They are weak so that a unit defining the real routine wins;
// still, whoever implements one of them deletes its line here, because a
// static library does not reliably pick the strong definition over a weak
// one that was linked first.

#include "render/profile_bodies.h"

#define TRAILVEX_SEAM __attribute__((weak))

TRAILVEX_SEAM void DrawProfileOverTime2D(RenderContext&) {}
TRAILVEX_SEAM void DrawCompareOverlay(RenderContext&) {}
TRAILVEX_SEAM void DrawProfile3DBody(RenderContext&) {}

TRAILVEX_SEAM void PrepareBackground2D(RenderContext&) {}
TRAILVEX_SEAM void PrepareBackground3D(RenderContext&) {}
