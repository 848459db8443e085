#pragma once
// The chart bodies the frame (render/profile_chart.h) chooses from, and the
// routines of the presenting and background steps it calls around them.
// When a body runs, ChartFrame, ChartBitmap/ChartCanvas(), WorkBuffer and
// WorkingColors are set up; see profile_chart.h for the order.

class RenderContext;

// 2D chart over distance; also writes Options.FirstVisibleSample and
// Options.MaxAltitudeInView in its first pass.
void DrawProfileOverDistance2D(RenderContext& Context);
// 2D chart over elapsed time.
void DrawProfileOverTime2D(RenderContext& Context);
// Comparison overlay; over time when Options.TimeAxis is set, else over
// distance. Only WorkBuffer and ChartBitmap are prepared for it.
void DrawCompareOverlay(RenderContext& Context);
// 3D chart, over time when ChartFrame.OverTime(), else over distance.
void DrawProfile3DBody(RenderContext& Context);

// Background preparation (frame step 7): may make BackgroundBitmap and set
// BackgroundBitmapMade.
void PrepareBackground2D(RenderContext& Context);
void PrepareBackground3D(RenderContext& Context);
// Presenting (frame step 14): lays ChartBitmap over the background when
// needed and shows it on Context.Profil.
void Present2DChart(RenderContext& Context, bool Show);
void Present3DChart(RenderContext& Context, bool Show);
