/*
 * Works out positions for the editor window and its marker from plain numbers. The screen size
 * comes from a replaceable source, and the placement rules take the width as an argument instead
 * of asking the screen.
 */
#include "analysis/pointeditor/editor_arrangement.h"

#include "platform/format_settings.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

EditorScreenSizeSource& ScreenSource() {
  static EditorScreenSizeSource source;
  return source;
}

constexpr int kPlotMargin = 50;
constexpr int kCompositionShift = 5;
constexpr int kSmallScreenWidth = 1024;

}  // namespace

void SetEditorScreenSizeSource(EditorScreenSizeSource source) { ScreenSource() = std::move(source); }

QSize EditorScreenSize() {
  // A set source wins; with neither a source nor a primary screen, 1024 x 768 is assumed.
  if (ScreenSource()) return ScreenSource()();
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->size() : QSize(1024, 768);
}

bool ExtendedModePossible(int screenWidth) { return screenWidth >= kExtendedModeScreenWidth; }

QPoint MainCornerPlacement(QPoint mainTopLeft, bool withComposition) {
  return withComposition ? mainTopLeft + QPoint(kCompositionShift, kCompositionShift) : mainTopLeft;
}

QPoint EditorPlacement(bool smallScreen, int screenWidth, bool extendedMode, QPoint mainTopLeft,
                       QPoint belowPageCounter, bool withComposition) {
  if (smallScreen || (screenWidth <= kSmallScreenWidth && extendedMode))
    return MainCornerPlacement(mainTopLeft, withComposition);
  return belowPageCounter;
}

int MarkerColumn(double value, double viewStart, double pixelsPerUnit, int chartWidth) {
  // Value 12 in a view from 10 at 100 pixels per unit gives 2 * 100 + 50 = 250.
  const int64_t x = Round((value - viewStart) * pixelsPerUnit + kPlotMargin);
  // std::clamp needs a lower bound not above the upper one: a chart 80 wide would give 30, so it
  // is raised to 50.
  const int64_t right = std::max<int64_t>(chartWidth - kPlotMargin, kPlotMargin);
  return static_cast<int>(std::clamp<int64_t>(x, kPlotMargin, right));
}
