#pragma once
// The full-screen window: a borderless window one pixel beyond every screen
// edge that shows the chart picture on black. The presentation draws its
// rides into Image1, shows a title page before a playlist and a counter
// during each tour, and steers the ride through the window's keys.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class TFullscreen : public QWidget {
 public:
  explicit TFullscreen(QWidget* parent = nullptr);
  ~TFullscreen() override;

  // (-1, -1) with the screen's size + 3 in both directions.
  static QRect StageGeometry(const QSize& screen);

  // The picture into which rides are drawn (4 pixels smaller than the window).
  QImage Image1;
  // Set by the presentation (1): the window is its stage.
  quint8 PresentationFlag = 0;

  // Places the window at StageGeometry(screen) and sizes Image1 to fit.
  void PlaceOnScreen(const QSize& screen);
  // Copies Chart, scaled down when it does not fit, centred into Image1 on black.
  void ShowChart(const QImage& chart);
  // The white title page: number of tours, title and author.
  void ShowTitlePage(const QString& tours, const QString& title, const QString& author);
  // Writes Text at the top left of the picture.
  void ShowCounter(const QString& text);
  // Shows the window and returns when it was closed (outside a presentation
  // a key or a click closes it).
  void ExecModal();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class QEventLoop* modalLoop_ = nullptr;
};

// The full view of the chart: the window at geometry showing chart, until
// the user closes it.
void ShowFullscreenView(const QRect& geometry, const QImage& chart);

// What a key in the full-screen window does to the ride: any key but the
// space bar, the arrows and the page keys stops it; Down asks for the next
// tour; Right/Page Up and Left/Page Down change FrameRate by 1/10 within
// the limits; Up restores the default frame rate. True when the key changed
// the frame rate (the caller plays the click and redraws the display).
struct FullscreenKeyResult {
  bool StopRide = false;
  bool SkipToNextTour = false;
  bool FrameRateChanged = false;
};
FullscreenKeyResult FullscreenKey(int key);
