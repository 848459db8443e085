#pragma once
// Where the point editor goes and what it marks: its placement beside the
// main window, the screen width that decides the extended mode with its two
// previews, and the column of the marker it shows in the main profile.

#include <QPoint>
#include <QSize>
#include <functional>

// Window sizes of the editor.
inline constexpr int kEditorWidth = 728;          // without previews
inline constexpr int kExtendedEditorWidth = 974;  // with the track and altitude sketches
inline constexpr int kEditorHeight = 464;
inline constexpr int kCompactEditorHeight = 118;  // "&Jump"
inline constexpr int kGridHeight = 343;
inline constexpr int kGridHeightAfterCancel = 320;
inline constexpr int kCompactGridHeight = 62;
// Screens narrower than this never show the previews.
inline constexpr int kExtendedModeScreenWidth = 1000;

// The screen size the editor arranges itself by: the primary screen's unless
// a source is set (tests set one); an empty function restores it.
using EditorScreenSizeSource = std::function<QSize()>;
void SetEditorScreenSizeSource(EditorScreenSizeSource source);
QSize EditorScreenSize();

// The extended mode (previews) is possible on a screen this wide.
bool ExtendedModePossible(int screenWidth);

// The editor's top-left corner: the main window's corner on a small screen,
// or on a screen at most 1024 pixels wide with the previews on; else just
// below the page counter. withComposition (Vista's desktop composition)
// moves the corner 5 pixels right and down.
QPoint EditorPlacement(bool smallScreen, int screenWidth, bool extendedMode, QPoint mainTopLeft,
                       QPoint belowPageCounter, bool withComposition);
// The main window's corner by the same 5-pixel rule.
QPoint MainCornerPlacement(QPoint mainTopLeft, bool withComposition);

// The chart column of the marker for a value (km or elapsed seconds) with
// the view's start and scale: 50 pixels margin, kept within 50 and
// chartWidth - 50.
int MarkerColumn(double value, double viewStart, double pixelsPerUnit, int chartWidth);
