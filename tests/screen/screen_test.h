#pragma once
// The screen tier's common ground: the tests run on a real X server (Xvfb,
// platform xcb) and read back what the screen shows, not what the code drew
// into its pictures. ShownPixels reads the screen itself, so a window that
// was never repainted shows its old pixels.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace screen {

// How long a wait for the screen may last before it counts as a hang: far
// beyond what a busy machine needs, so that only a window that never comes
// fails.
constexpr int kHangMs = 120000;

// Runs the event loop for about ms milliseconds.
inline void Pump(int ms) {
  QElapsedTimer clock;
  clock.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  } while (clock.elapsed() < ms);
}

// Runs the event loop until done() holds; false when it still does not after
// kHangMs.
template <typename Done>
bool PumpUntil(Done done, int timeoutMs = kHangMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Waits until the window is mapped and exposed on the X server.
inline bool WaitExposed(QWidget* window) { return QTest::qWaitForWindowExposed(window, kHangMs); }

// The window is shown and exposed on the X server now.
inline bool Exposed(const QWidget* window) {
  return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

// Counts the paint events a widget and its children receive (a widget that
// its opaque children cover gets none of its own).
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) {
    watched_ << widget;
    for (QWidget* child : widget->findChildren<QWidget*>()) watched_ << child;
    for (const QPointer<QWidget>& each : std::as_const(watched_)) each->installEventFilter(this);
  }
  ~PaintCounter() override {
    for (const QPointer<QWidget>& each : std::as_const(watched_))
      if (each) each->removeEventFilter(this);
  }
  int Count() const { return count_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count_;
    return false;
  }

 private:
  QList<QPointer<QWidget>> watched_;
  int count_ = 0;
};

// Waits for the paint the widget gets anyway (a page just shown, a window
// just exposed), without asking for one, then lets the pixels reach the X
// server. Use it where a missing repaint is what a test looks for.
inline bool WaitForOwnPaint(PaintCounter& counter) {
  const bool painted = PumpUntil([&counter] { return counter.Count() > 0; });
  QCoreApplication::processEvents();
  return painted;
}

// Asks the widget and its children for a repaint and waits until it is
// done and on the screen. Each child is asked itself: a widget that opaque
// children cover whole (a full-screen view's scroll box) paints nothing of
// its own on update(), and its children are not painted for it.
inline bool WaitForRepaint(QWidget* widget) {
  PaintCounter counter(widget);
  widget->update();
  for (QWidget* child : widget->findChildren<QWidget*>())
    if (child->isVisible()) child->update();
  return WaitForOwnPaint(counter);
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

// A rectangle as "x,y widthxheight", for failure messages.
inline std::string RectText(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The window's centre stands on the other's, within the half pixel an odd
// size leaves to either side.
inline void ExpectCentredOver(const QRect& window, const QRect& over) {
  SCOPED_TRACE("window " + RectText(window) + " over " + RectText(over));
  EXPECT_LE(std::abs(window.center().x() - over.center().x()), 1);
  EXPECT_LE(std::abs(window.center().y() - over.center().y()), 1);
}

// The colour covering most of a picture: the face a control is drawn on.
inline QRgb CommonestColour(const QImage& image) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  QRgb commonest = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) {
      most = it.value();
      commonest = it.key();
    }
  return commonest;
}

// How far two colours lie apart: the sum of their channels' differences.
inline int ColourDistance(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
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
