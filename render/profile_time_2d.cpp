// The 2D altitude chart over elapsed time: the shared 2D body with the
// elapsed seconds of each sample along the horizontal axis. The frame has
// put pixels per second into Options.PixelsPerKm and the lowest allowed y at
// the row above the baseline.
//
// With an empty range (TimeViewEnd equal to TimeViewStart) the frame leaves
// PixelsPerKm as the previous drawing set it, which may even be pixels per
// km of a chart over distance. That does no harm only because nothing is
// placed by it then: the plot keeps its whole width, the only samples drawn
// lie exactly at TimeViewStart (x = 50 whatever the scale) and the axis and
// grid steps all start beyond the range's end.

#include "render/profile_bodies.h"
#include "render/profile_body_2d.h"

void DrawProfileOverTime2D(RenderContext& Context) { DrawProfileBody2D(Context, ViewChartAxis(true)); }
