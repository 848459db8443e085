#pragma once
// What a chart is laid over (a gradient, or the background picture Profil
// shows), finding a picture file that has moved, and the small preview
// window of a snapshot picture.
//
// PrepareBackground2D/3D are declared in render/profile_bodies.h (frame
// step 7). DrawTransparent lives in render/gdi_compat.h.

#include "render/profile_bodies.h"

#include <QImage>
#include <QString>

class QWidget;
class RenderContext;

// True when a file is found, Path then holding its full name. Tried in
// order, the last three with Path's file name: Path itself,
// Options.BaseFolder + "temp", Options.PictureFolder, each of SnapshotFolders.
// Names are matched in any case; empty folders are skipped. False and Path
// unchanged when none holds it.
bool ResolvePicturePath(QString& Path);

// Shows the picture Link in the preview window, replacing an open one.
// Index -1: called from the profile view (caption "(" file name ")"),
// otherwise the sample whose snapshot the ride animation shows (caption
// "Snapshot (" Index + 1 ")"). Y is not used. InMapView puts the window over
// the map view when that is open. False, and an open preview stays, when the
// file is in none of the places or is no readable picture.
bool ShowSnapshotPreview(RenderContext& Context, const QString& Link, int Index, int Y, bool InMapView);
bool ShowSnapshotPreview(const QString& Link, int Index, int Y, bool InMapView);

// The preview window now open ("PreviewForm"), or null.
QWidget* SnapshotPreviewWindow();
// Closes the preview window when one is open.
void CloseSnapshotPreview();

// Size of a preview for a picture of PictureWidth x PictureHeight with
// Options' SnapshotScaling, SnapshotWidth and SnapshotHeight: the stored
// size for 0 (and for values other than 2 and 4), for 2 and 4 the picture
// shrunk with ShrinkToFit into a square whose side is the larger of the two.
QSize SnapshotPreviewSize(int PictureWidth, int PictureHeight);
