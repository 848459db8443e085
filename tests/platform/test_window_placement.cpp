// Keeping windows inside the screen's available area: a window that fits is
// only moved in (as every centred window always was), one larger than the
// area is shrunk along the side that does not fit, never below its minimum;
// a stored placement is restored and kept inside when the window is shown.

#include "platform/modal_run.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The cases are built relative to this rectangle because it depends on the screen and need not
// begin at 0,0.
QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Rectangles are compared as text, so a failure shows position and size in readable form.
QString Text(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

// QRect::bottomRight lies one pixel inside the edge, hence the added (1, 1). In an area of 800 ×
// 600 at 0,0 it is 799,599, and a 300 × 200 window moved in ends up at 500,400. In the last case
// the minimum wins over the area: the width stays and only the left edge is moved.
TEST(WindowPlacement, KeepInsideScreenMovesAFittingWindowInAndShrinksOnlyWhereItCannotFit) {
  const QRect area = Area();
  const struct {
    const char* name;
    QRect placed;
    QSize minimum;
    QRect expected;
  } cases[] = {
      {"inside stays", QRect(area.topLeft() + QPoint(10, 20), QSize(200, 150)), QSize(),
       QRect(area.topLeft() + QPoint(10, 20), QSize(200, 150))},
      {"off the right and bottom: moved in, same size",
       QRect(area.bottomRight() - QPoint(100, 50), QSize(300, 200)), QSize(),
       QRect(area.bottomRight() + QPoint(1, 1) - QPoint(300, 200), QSize(300, 200))},
      {"off the left and top: moved in", QRect(area.topLeft() - QPoint(40, 30), QSize(300, 200)), QSize(),
       QRect(area.topLeft(), QSize(300, 200))},
      {"wider than the area: as wide as the area, height kept",
       QRect(area.topLeft() + QPoint(100, 10), QSize(area.width() + 200, 200)), QSize(),
       QRect(area.topLeft() + QPoint(0, 10), QSize(area.width(), 200))},
      {"higher than the area: as high as the area",
       QRect(area.topLeft() + QPoint(10, 100), QSize(200, area.height() + 50)), QSize(),
       QRect(area.topLeft() + QPoint(10, 0), QSize(200, area.height()))},
      {"a minimum wider than the area: top-left corner in it",
       QRect(area.topLeft() + QPoint(50, 10), QSize(area.width() + 100, 200)), QSize(area.width() + 100, 100),
       QRect(area.topLeft() + QPoint(0, 10), QSize(area.width() + 100, 200))},
  };
  for (const auto& c : cases) {
    QWidget window;
    // A default QSize is -1 × -1 and so invalid, which stands for a case without a minimum.
    if (c.minimum.isValid()) window.setMinimumSize(c.minimum);
    window.setGeometry(c.placed);
    KeepInsideScreen(window);
    EXPECT_EQ(Text(window.frameGeometry()).toStdString(), Text(c.expected).toStdString()) << c.name;
  }
}

TEST(WindowPlacement, AStoredPlacementOffTheAreaOpensInsideIt) {
  const QRect area = Area();
  QByteArray stored;
  {
    QWidget left;
    // At most 500 wide and 20 less than the area, the window would fit, but it starts 150 pixels
    // from the right edge and sticks out. Opening it may therefore move it but not shrink it.
    left.setGeometry(QRect(area.right() - 150, area.top() + 40, std::min(area.width() - 20, 500), 300));
    stored = left.saveGeometry();
  }
  QWidget window;
  ASSERT_TRUE(RestorePlacement(window, stored));
  window.show();
  // The window is measured after show and a round of events, because the placement is brought
  // inside when the window appears.
  QApplication::processEvents();
  EXPECT_TRUE(area.contains(window.frameGeometry())) << Text(window.frameGeometry()).toStdString();
  EXPECT_EQ(window.width(), std::min(area.width() - 20, 500));
  window.hide();

  QWidget nothing;
  // Empty data, as before anything was stored, is reported as not restored.
  EXPECT_FALSE(RestorePlacement(nothing, QByteArray()));
}
