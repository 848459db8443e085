// The 2D altitude chart over distance: the shared 2D body with the distance
// of each sample along the horizontal axis.

#include "render/profile_bodies.h"
#include "render/profile_body_2d.h"

void DrawProfileOverDistance2D(RenderContext& Context) { DrawProfileBody2D(Context, ViewChartAxis(false)); }
