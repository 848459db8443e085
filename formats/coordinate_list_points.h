#pragma once
// The loaded recording's track as points without importing anything: the
// coordinate list GPSCoordList ("lat;lon;alt" lines) fed into a track
// painter, optionally returned as "lat;lon" lines, and shown in the track
// sketch window.

#include <QStringList>

#include <functional>

class TGPSPaint;

// Feeds every line of GPSCoordList into a painter, each point with its own
// altitude (out of range as 0, as the painter's import rule has it), without
// appending to GPSCoordList. With Points, one line
// "0.00000000;0.00000000" (latitude;longitude, decimal point) is added per
// coordinate. With Show, when the painter drew the sketch and the setting
// "Trackskizze anzeigen" (ShowTrackSketch) is on, the sketch window is shown.
// A line whose numbers do not read throws GpsConversionError.
void LoadCoordinateListPoints(bool Show, QStringList* Points = nullptr);

// The track sketch window, shown modally with the painter's picture. The map
// view window comes with the map view; until it is registered here, showing
// the sketch does nothing. Tests register a hook to see what would be shown.
using TrackPreviewWindow = std::function<void(TGPSPaint& painter)>;
void SetTrackPreviewWindow(TrackPreviewWindow window);
void ShowTrackPreview(TGPSPaint& painter);
