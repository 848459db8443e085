#pragma once
// The screen tier's common ground: the tests run on a real X server (Xvfb,
// platform xcb) and read back what the screen shows, not what the code drew
// into its pictures. ShownPixels reads the screen itself, so a window that
// was never repainted shows its old pixels.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace screen {

// Runs the event loop for about ms milliseconds.
inline void Pump(int ms) {
  QElapsedTimer clock;
  clock.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  } while (clock.elapsed() < ms);
}

// Runs the event loop until done() or the time-out; true when done.
template <typename Done>
bool PumpUntil(Done done, int timeoutMs = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// The screen's pixels under a widget's area (the whole widget when area is
// empty), as the X server holds them.
inline QImage ShownPixels(const QWidget* widget, QRect area = QRect()) {
  if (area.isNull()) area = widget->rect();
  const QPoint global = widget->mapToGlobal(area.topLeft());
  QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
  const QPoint origin = screen->geometry().topLeft();
  return screen->grabWindow(0, global.x() - origin.x(), global.y() - origin.y(), area.width(), area.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// The number of pixels that differ between two pictures of one size.
inline int ChangedPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int changed = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++changed;
  return changed;
}

// The screen the run was started for ("1400x1000" by the wrapper).
inline QSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize();
}

// Every test of the tier needs the X server; on another platform it would
// read nothing real.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "the screen tests run on an X server: tools/run_screen_tests.sh";
  }
};

}  // namespace screen
