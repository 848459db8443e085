#pragma once
// The comparison chart: the loaded recording as a thin black profile with
// its labels and curves, and the comparison recording (CompareRecording,
// samples 0 .. CompareLastSample - 1) as a blue profile shifted by
// Options.CompareOffset, on a plain silver (or white) background with the
// comparison legend, copied straight onto the main window's picture.
//
// DrawCompareOverlay (render/profile_bodies.h) runs one of the two bodies
// below. Both expect what the frame prepares for a comparison drawing:
// WorkBuffer allocated and ChartBitmap with ChartCanvas(). They overwrite
// Options.BottomMargin (50), Options.PixelsPerKm (pixels per km or per
// second; kept as it was for an empty range), Options.AltitudeFloorOffset,
// Options.FirstVisibleSample and Options.CompareDistance.

#include <QString>

class RenderContext;

// Over distance; also writes Options.CompareFirstSample and CompareFirstKm.
void DrawCompareProfile(RenderContext& Context);
// Over elapsed seconds.
void DrawCompareProfileTime(RenderContext& Context);

// Label step (seconds) of the comparison chart over time for a shown span
// of Span seconds: 60 below 901, 300 below 3,601, 900 below 10,801, 1,800
// below 21,601, 3,600 below 50,401, else 7,200.
int CompareTimeLabelStep(double Span);

// The comparison's own value at its last sample (distance, or elapsed
// seconds when OverTime); 0 without comparison samples.
double CompareLastValue(bool OverTime);
