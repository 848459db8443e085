#pragma once
// The commands of the profile view, bound to their rows by topic, and the
// few routines one topic calls in another.

#include <QtGlobal>

class TFormTrailvex;

// ---- Binding, called once when the window is built -----------------------
void BindPagingCommands(TFormTrailvex& form);      // zoom, sections, pages, axis (view_paging.cpp)
void BindCurveCommands(TFormTrailvex& form);       // curves, scales (curve_commands.cpp)
void BindBackgroundCommands(TFormTrailvex& form);  // background picture (background_commands.cpp)
void BindSnapshotCommands(TFormTrailvex& form);    // snapshot jumps, marker, timer (snapshot_commands.cpp)
void BindChartSizeCommands(TFormTrailvex& form);   // size, full screen, overlay, reversal (chart_size_commands.cpp)

// ---- Zoom and pages (view_paging.cpp, rubber_band.cpp) ------------------
// The rubber band: on the profile tab a range of the recording, on the year
// tabs a range of months.
void StartRubberBand(TFormTrailvex& form, int x, int y);
void DrawRubberBand(TFormTrailvex& form, int x, int y);
void ApplyRubberBand(TFormTrailvex& form, int x, int y);
// "Unzoom": the whole recording (or the whole year).
void Unzoom(TFormTrailvex& form);
// "Seiten löschen": back to one page.
void DeletePages(TFormTrailvex& form);
// Forgets pages, boundaries and the fixed axis when the recording is cleared.
void ClearPagingState(TFormTrailvex& form);

// ---- Snapshots (snapshot_commands.cpp) ------------------------------------
// Forgets the snapshot shown and the cursor sample when the recording is cleared.
void ClearSnapshotState(TFormTrailvex& form);

// ---- Overlay (chart_size_commands.cpp) -------------------------------------
// One step of the overlay offset: seconds on the time axis, km on the
// distance axis; the spin arrows, or the slider and the wheel.
double OverlayOffsetStep(int offsetStepMode, bool timeAxis, bool sliderOrWheel);
// Adds seconds (time axis) or km (distance axis) to both overlay offsets.
void ShiftOverlay(TFormTrailvex& form, double seconds, double km);
