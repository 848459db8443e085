#pragma once
// The full-screen window: a borderless window one pixel beyond every screen
// edge that shows the chart picture on black, or a larger one at its own
// size to be dragged with the mouse, and the plot preview (mode 1). The
// presentation draws its rides into Image1, shows a title page before a
// playlist and a counter during each tour, and steers the ride through the
// window's keys. Its menu copies the picture or makes it the wallpaper.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QAction;
class QMenu;
class QScrollArea;
class QTimer;

class TFullscreen : public QWidget {
 public:
  explicit TFullscreen(QWidget* parent = nullptr);
  ~TFullscreen() override;

  // (-1, -1) with the screen's size + 3 in both directions.
  static QRect StageGeometry(const QSize& screen);

  // The picture shown (normally 4 pixels smaller than the window; a chart
  // larger than that is shown at its own size and scrolls). The presentation
  // draws its rides into it.
  QImage Image1;
  // Set by the presentation (1): the window is its stage.
  quint8 PresentationFlag = 0;
  // 0 shows the chart handed to ShowChart, 1 shows Picture (the plot preview).
  quint8 SourceMode = 0;
  // The picture of mode 1, filled by the opener.
  QImage Picture;
  // The smooth resampling has run or must not run any more.
  bool ScaleDone = false;
  // The pending resampling step (a zero-time timer); null when none was started.
  QTimer* ScaleTimer = nullptr;
  // The patch of the picture under the frame-rate display, and its size.
  QImage CounterBackground;
  int CounterWidth = 0;
  int CounterHeight = 0;

  // The scroll box holding the picture, and the picture's menu.
  QScrollArea* ScrollBox1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Kopieren1 = nullptr;
  QAction* DesktopHintergundbild1 = nullptr;

  // Places the window at StageGeometry(screen) and sizes Image1 to fit.
  void PlaceOnScreen(const QSize& screen);
  // Shows Chart (mode 0): centred on black when it fits, else at its own size.
  void ShowChart(const QImage& chart);
  // Shows Picture (mode 1): centred when it is larger than the view in both
  // directions, stretched over the view otherwise, at its own size when the
  // chart does not fit the screen.
  void ShowPicture();
  // The white title page: number of tours, title and author; empty texts
  // are left out.
  void ShowTitlePage(const QString& tours, const QString& title, const QString& author);
  // Shows what was drawn into Image1 inside Area (picture coordinates; all
  // of it when empty). The picture's own view is repainted: the window's
  // update alone does not reach it, the view covering the window whole.
  void RefreshPicture(const QRect& area = QRect());
  // Writes Text at the top left of the picture.
  void ShowCounter(const QString& text);
  // Writes "F: " + the frame rate at the bottom right over the saved
  // background (presentation).
  void ShowFrameRate();
  // The resampling step: replaces the quickly stretched picture of mode 1
  // by a Lanczos3-resampled one, once.
  void ResampleStep();
  // "Kopieren": the shown picture to the clipboard.
  void CopyPicture();
  // "Grafik als Desktop Hintergundbild speichern".
  void SaveAsWallpaper();
  // Shows the window and returns when it was closed (outside a presentation
  // a key closes it; the mouse drags the picture and opens its menu).
  void ExecModal();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  class PictureView;
  friend class PictureView;
  void PictureChanged();
  void SaveCounterBackground();
  void PlaceSource(const QImage& source, QSize chart, bool stretchWhenSmaller);
  QSize ScreenSize() const;

  class ModalLoop* modalLoop_ = nullptr;
  PictureView* view_ = nullptr;
  QSize screen_;
  // Shown stretched: what the resampling step replaces.
  bool stretched_ = false;
};

// The full view of the chart: the window at geometry showing chart, until
// the user closes it.
void ShowFullscreenView(const QRect& geometry, const QImage& chart);
// The plot preview: the window at geometry in mode 1 showing the plot
// picture, until the user closes it.
void ShowPlotPreview(const QRect& geometry, const QImage& plot);
// Installs the plot preview as the print room's preview window.
void RegisterFullscreenWindows();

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
