#pragma once
// The separator lines a menu shows on the screen, read from the X server's
// pixels: a menu may hold a separator that the style or Qt then leaves
// undrawn (a leading one, or one squeezed to nothing), which the menu's
// item geometry does not tell.

#include "screen_test.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>

#include <algorithm>
#include <cstdlib>

namespace screen {

struct MenuLines {
  int Own = 0;                // shown separators of the menu
  int Drawn = 0;              // separator lines on the screen
  bool Leading = false;       // the menu begins with a separator
  bool LeadingDrawn = false;  // a line lies between the menu's top and its first item
  QList<int> Rows;            // the lines' rows in the menu
};

// ---- The lines a menu should draw ----------------------------------------------
// Worked out from the menu's items, not from its separators' visibility: a
// separator only marks where a line may stand between two groups of items.
// Some items come and go together with the line beside them (an item hidden
// "with its separator"): that line is drawn while the item is shown, above
// or below it. The year charts' named lines (N34, N59 ...) follow their own
// tables per chart tab. Every other line opens the group below it and is
// drawn while that group shows an item.
struct LineOwner {
  const char* Item;
  bool Above;  // the line stands above the item (else below it)
};
inline const LineOwner kLinesWithTheirItem[] = {
    // "Tools": the evaluation program and the line under it, shown only
    // when an evaluation program is set.
    {"ExternesAuswertungsprogramm1", false},
    {"Course1", true},
    {"Dravorechner1", true},
    {"Systeminfo1", true},
    {"mnu_KVQDatenkonvertieren1", true},
    {"mnu_KonvertiereCicloTourDatenbank1", true},
};

struct ExpectedMenuLines {
  int Lines = 0;
  bool Leading = false;  // the first line stands above every shown item
};

inline const QAction* LineOwnerOf(const QList<QAction*>& actions, qsizetype separator) {
  const auto named = [](const QAction* action, bool above) {
    for (const LineOwner& owner : kLinesWithTheirItem)
      if (owner.Above == above && action->objectName() == QLatin1String(owner.Item)) return true;
    return false;
  };
  if (separator + 1 < actions.size() && !actions[separator + 1]->isSeparator() && named(actions[separator + 1], true))
    return actions[separator + 1];
  if (separator > 0 && !actions[separator - 1]->isSeparator() && named(actions[separator - 1], false))
    return actions[separator - 1];
  return nullptr;
}

inline ExpectedMenuLines LinesToDraw(const QMenu* menu) {
  static const QRegularExpression tableName(QStringLiteral("^N\\d+$"));
  ExpectedMenuLines expected;
  const QList<QAction*> actions = menu->actions();
  bool itemAbove = false;
  for (qsizetype i = 0; i < actions.size(); ++i) {
    const QAction* action = actions[i];
    if (!action->isSeparator()) {
      itemAbove = itemAbove || action->isVisible();
      continue;
    }
    bool drawn = false;
    if (const QAction* owner = LineOwnerOf(actions, i)) {
      drawn = owner->isVisible();
    } else if (tableName.match(action->objectName()).hasMatch()) {
      drawn = action->isVisible();
    } else {
      for (qsizetype j = i + 1; j < actions.size() && !actions[j]->isSeparator() && !drawn; ++j)
        drawn = actions[j]->isVisible();
    }
    if (!drawn) continue;
    if (expected.Lines == 0 && !itemAbove) expected.Leading = true;
    ++expected.Lines;
  }
  return expected;
}

inline bool Differs(QRgb a, QRgb b) { return ColourDistance(a, b) > 12; }

// The rows of the picture in which a line crosses the span: pixels unlike
// the face over at least three quarters of its width (text never covers
// that much of a row). Adjacent rows are one line (a style may draw a dark
// and a light row).
inline QList<int> LineRows(const QImage& image, int left, int right, int top, int bottom) {
  const QRgb face = CommonestColour(image);
  QList<int> lines;
  int previous = -10;
  for (int y = std::max(0, top); y <= std::min(bottom, image.height() - 1); ++y) {
    int unlike = 0;
    for (int x = left; x <= right; ++x) unlike += Differs(image.pixel(x, y), face);
    const bool line = right > left && unlike * 4 >= (right - left + 1) * 3;
    if (line && y > previous + 1) lines << y;
    if (line) previous = y;
  }
  return lines;
}

// Reads the lines of a menu shown on the screen. No item may be highlighted
// (a highlight fills whole rows): the menu's active item is cleared first.
inline MenuLines ReadMenuLines(QMenu* menu) {
  MenuLines result;
  if (menu->activeAction()) {
    menu->setActiveAction(nullptr);
    WaitForRepaint(menu);
  }
  QRect items;
  int firstItemTop = -1;
  for (QAction* action : menu->actions()) {
    if (!action->isVisible()) continue;
    const QRect place = menu->actionGeometry(action);
    items |= place;
    if (action->isSeparator()) {
      ++result.Own;
      if (firstItemTop < 0) result.Leading = true;
    } else if (firstItemTop < 0) {
      firstItemTop = place.top();
    }
  }
  if (items.isEmpty()) return result;
  const QImage shown = ShownPixels(menu);
  // The items' span less a few pixels at each end: the menu's frame is no
  // line, and a style may inset its separators.
  const int inset = std::max(4, items.width() / 10);
  result.Rows = LineRows(shown, items.left() + inset, items.right() - inset, 0, shown.height() - 1);
  // A row of the frame across the menu's top or bottom edge is no separator.
  const int frame = menu->style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, menu);
  result.Rows.removeIf([&](int row) { return row <= frame + 1 || row >= shown.height() - frame - 2; });
  result.Drawn = int(result.Rows.size());
  const int limit = firstItemTop < 0 ? shown.height() : firstItemTop;
  result.LeadingDrawn = !result.Rows.isEmpty() && result.Rows.first() < limit;
  return result;
}

// Where a menu's drawn lines differ from the lines it should draw, as it opens
// at the point (empty when they agree). Menus without a shown item and
// menus that come up elsewhere are left alone.
inline QString MenuLinesFault(QMenu* menu, QPoint at) {
  bool any = false;
  for (const QAction* action : menu->actions()) any = any || (action->isVisible() && !action->isSeparator());
  if (!any || menu->isVisible()) return QString();
  menu->popup(at);
  QString fault;
  if (PumpUntil([menu] { return menu->isVisible(); }, 5000) && WaitExposed(menu) && WaitForRepaint(menu)) {
    // A menu just mapped may reach the screen a paint late: read again after
    // a repaint before a difference counts.
    const ExpectedMenuLines expected = LinesToDraw(menu);
    MenuLines lines = ReadMenuLines(menu);
    for (int again = 0; again < 3 && (lines.Drawn != expected.Lines || expected.Leading != lines.LeadingDrawn);
         ++again) {
      WaitForRepaint(menu);
      lines = ReadMenuLines(menu);
    }
    if (expected.Leading && !lines.LeadingDrawn)
      fault = QStringLiteral("draws no line above its first item");
    else if (!expected.Leading && lines.LeadingDrawn)
      fault = QStringLiteral("draws a line above its first item");
    else if (lines.Drawn != expected.Lines)
      fault = QStringLiteral("draws %1 lines, should draw %2 (holds %3 shown separators)")
                  .arg(lines.Drawn)
                  .arg(expected.Lines)
                  .arg(lines.Own);
  }
  menu->hide();
  QCoreApplication::processEvents();
  return fault;
}

}  // namespace screen
