/*
 * Shows one picture on black over the whole screen, either as a still view that a key closes or as
 * the stage of a presentation. A chart, a plot or a title page is drawn into Image1, and a child
 * widget in the scroll box paints that image. The window needs its geometry first, since the
 * picture's size and position are worked out from it. A plot appears quickly stretched and is
 * resampled once the window shows. In a presentation the keys steer the frame rate and the ride
 * instead, and the frame rate is written over a saved piece of the picture.
 */
#include "mainwindow/presentation/fullscreen_window.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/fullscreen_state.h"
#include "mainwindow/presentation/presentation.h"
#include "mainwindow/presentation/title_page.h"
#include "mainwindow/print/printing.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/sounds.h"
#include "platform/dialog_service.h"
#include "platform/imaging.h"
#include "platform/modal_loop.h"
#include "platform/shell.h"
#include "render/readable_text_colour.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFont>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
constexpr int WaveFrameRateClick = 11;
constexpr int WaveMenu = 8;
constexpr int StageMargin = 4;
constexpr int CounterFromBottom = 17;
constexpr int CounterFromRight = 5;
const char* const WallpaperFile = "TrailvexBG.bmp";

// The frame-rate display's font: its line fits the 17 rows above the bottom.
QFont CounterFont() { return StageFont(11, true); }

// The colour of the stage's own texts (clip counter, frame rate): the
// canvas font's black, white where the chart behind them is dark.
QColor StageTextColour(const QImage& picture, const QRect& area) {
  // The area is cut to the picture, as pixels outside cannot be read. The test for an empty rest
  // also keeps the division by the pixel count below from dividing by zero.
  const QRect inside = area & picture.rect();
  if (inside.isEmpty()) return QColor(Qt::black);
  // The mean colour of the area stands for the background. The sums need 64 bits to hold for any
  // size: 4000 x 3000 white pixels add up to 3,060,000,000 per channel, more than a 32-bit int
  // takes.
  qint64 red = 0, green = 0, blue = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QRgb pixel = picture.pixel(x, y);
      red += qRed(pixel);
      green += qGreen(pixel);
      blue += qBlue(pixel);
    }
  const qint64 count = qint64(inside.width()) * inside.height();
  return ReadableTextColour(QColor(int(red / count), int(green / count), int(blue / count)), QColor(Qt::black));
}

QImage ResourceJpeg(const char* name) { return QImage::fromData(LoadResourceJpeg(QString::fromLatin1(name))); }

}  // namespace

// The picture inside the scroll box: paints the window's Image1, drags the
// picture with the left button and opens the menu with the right one.
class TFullscreen::PictureView : public QWidget {
 public:
  explicit PictureView(TFullscreen& owner) : QWidget(nullptr), owner_(owner) {
    setObjectName(QStringLiteral("Image1"));
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(0, 0, owner_.Image1);
  }
  // Only keys close the window: every button stays here, so none reaches
  // the window behind the picture.
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    // Global coordinates, because the widget itself moves under the mouse while it scrolls: local
    // ones would shift with each step and make the picture jitter.
    last_ = event->globalPosition().toPoint();
    setCursor(Qt::ClosedHandCursor);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    const QPoint now = event->globalPosition().toPoint();
    const QPoint delta = now - last_;
    last_ = now;
    if (delta.isNull()) return;
    // Like grabbing the picture: it follows the mouse.
    QScrollBar* across = owner_.ScrollBox1->horizontalScrollBar();
    QScrollBar* down = owner_.ScrollBox1->verticalScrollBar();
    // A move of 10 pixels to the right takes the bar from 200 to 190, which shifts the picture 10
    // to the right. The bars keep the value within their range, so a picture that fits stays in
    // place.
    across->setValue(across->value() - delta.x());
    down->setValue(down->value() - delta.y());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !dragging_) return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    unsetCursor();
  }
  void contextMenuEvent(QContextMenuEvent* event) override { owner_.PopupMenu1->exec(event->globalPos()); }

 private:
  TFullscreen& owner_;
  bool dragging_ = false;
  QPoint last_;
};

TFullscreen::TFullscreen(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("Fullscreen"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  setFocusPolicy(Qt::StrongFocus);

  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  ScrollBox1->setAlignment(Qt::AlignCenter);
  ScrollBox1->setWidgetResizable(false);
  // The keys belong to the window (key preview), not to the scroll box.
  ScrollBox1->setFocusPolicy(Qt::NoFocus);
  ScrollBox1->viewport()->setFocusPolicy(Qt::NoFocus);
  ScrollBox1->setPalette(palette);
  ScrollBox1->viewport()->setPalette(palette);
  view_ = new PictureView(*this);
  // The scroll area takes ownership here; the view was made without a parent and must not be
  // deleted by hand.
  ScrollBox1->setWidget(view_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ScrollBox1);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Kopieren1 = PopupMenu1->addAction(QStringLiteral("Kopieren"), this, [this] { CopyPicture(); });
  Kopieren1->setObjectName(QStringLiteral("Kopieren1"));
  DesktopHintergundbild1 = PopupMenu1->addAction(QStringLiteral("Grafik als Desktop Hintergundbild speichern"), this,
                                                 [this] { SaveAsWallpaper(); });
  DesktopHintergundbild1->setObjectName(QStringLiteral("DesktopHintergundbild1"));
}

TFullscreen::~TFullscreen() {
  // A resampling step not run yet must not run on a freed window.
  ScaleDone = true;
  // The shared state is reset only while it still names this scroll box, so that another
  // full-screen window that has entered itself since keeps its entry.
  if (FullScreenView().ScrollBox == ScrollBox1) FullScreenView() = FullScreenState();
}

// The window overlaps the screen on all sides: 1920 x 1080 gives a window of 1923 x 1083 at (-1,
// -1). ScreenSize takes the 3 pixels off again when no screen size was stored.
QRect TFullscreen::StageGeometry(const QSize& screen) { return QRect(-1, -1, screen.width() + 3, screen.height() + 3); }

QSize TFullscreen::ScreenSize() const {
  return screen_.isValid() ? screen_ : QSize(qMax(1, width() - 3), qMax(1, height() - 3));
}

void TFullscreen::PictureChanged() {
  view_->resize(Image1.size());
  view_->update();
  update();
}

// For a caller that has drawn into Image1 without changing its size. The area counts in pixels of
// Image1, since the view paints it from its top left corner; an empty area repaints the whole
// view. A new size needs PictureChanged, which resizes the view as well.
void TFullscreen::RefreshPicture(const QRect& area) {
  if (area.isEmpty())
    view_->update();
  else
    view_->update(area);
}

void TFullscreen::PlaceOnScreen(const QSize& screen) {
  screen_ = screen;
  const QRect geometry = StageGeometry(screen);
  setGeometry(geometry);
  Image1 =
      QImage(qMax(1, geometry.width() - StageMargin), qMax(1, geometry.height() - StageMargin), QImage::Format_RGB32);
  Image1.fill(Qt::black);
  PictureChanged();
}

// Steps of showing a picture: on black, at its own size when the chart does
// not fit (the scroll box scrolls), else centred, or stretched over the view
// when asked for and the picture is not larger than the view.
void TFullscreen::PlaceSource(const QImage& source, QSize chart, bool stretchWhenSmaller) {
  const QSize view(qMax(1, width() - StageMargin), qMax(1, height() - StageMargin));
  stretched_ = false;
  // The picture before may have been shown at its own size, so Image1 first returns to the size of
  // the view. The stretching and centring below both measure against it.
  if (Image1.size() != view) Image1 = QImage(view, QImage::Format_RGB32);
  Image1.fill(Qt::black);
  if (!source.isNull()) {
    // The margin is taken off a second time: a window 1923 wide has a view of 1919, and a chart
    // wider than 1915 already counts as too large. One side is enough. The whole source is then
    // shown, even where it is larger than the chart size given.
    if (Image1.width() - StageMargin < chart.width() || Image1.height() - StageMargin < chart.height()) {
      Image1 = source.convertToFormat(QImage::Format_RGB32);
    } else if (stretchWhenSmaller && !(source.width() > Image1.width() && source.height() > Image1.height())) {
      // A source larger in one direction only is still stretched, and its proportions are not
      // kept. The result has exactly the size of the view, which ResampleStep relies on when it
      // replaces it.
      Image1 = source.scaled(Image1.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                   .convertToFormat(QImage::Format_RGB32);
      stretched_ = true;
    } else {
      // A chart 800 wide in a view of 1919 starts at 959 - 400 = 559. The part of the source
      // beyond the chart size is not drawn.
      const int x = Image1.width() / 2 - chart.width() / 2;
      const int y = Image1.height() / 2 - chart.height() / 2;
      QPainter painter(&Image1);
      painter.drawImage(QPoint(x, y), source, QRect(QPoint(0, 0), chart));
    }
  }
  PictureChanged();
  // The new picture has replaced the pixels kept for the frame rate display. A window not yet
  // visible does this in showEvent instead.
  if (PresentationFlag && isVisible()) SaveCounterBackground();
}

void TFullscreen::ShowChart(const QImage& chart) {
  SourceMode = 0;
  PlaceSource(chart, chart.size(), false);
}

void TFullscreen::ShowPicture() {
  // Mode 1 lets showEvent start the resampling and tells ResampleStep to read Picture, so Picture
  // has to be set before this call.
  SourceMode = 1;
  PlaceSource(Picture, QSize(Options.ChartWidth, Options.ChartHeight), true);
}

void TFullscreen::ShowTitlePage(const QString& tours, const QString& title, const QString& author) {
  // PlaceOnScreen adds the 3 pixels again, so the window keeps its size.
  if (Image1.isNull()) PlaceOnScreen(size() - QSize(3, 3));
  Image1.fill(Qt::white);
  const QImage logo = ResourceJpeg("FLOGO");
  const QImage banner = ResourceJpeg("BANNER");
  const TitlePageLayout layout =
      LayOutTitlePage(Image1.size(), ScreenSize(), logo.size(), banner.size(), tours, title, author);
  QPainter painter(&Image1);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  if (!logo.isNull()) painter.drawImage(layout.LogoAt, logo);
  for (const TitlePageText& text : layout.Texts) {
    painter.setFont(text.Font);
    painter.drawText(text.Area, Qt::AlignLeft | Qt::AlignTop, text.Text);
  }
  if (!banner.isNull()) painter.drawImage(layout.BannerAt, banner);
  painter.end();
  PictureChanged();
  // Paints at once instead of with the next pass of the event loop, so that the page is visible
  // even if the caller goes on working.
  view_->repaint();
}

void TFullscreen::ShowCounter(const QString& text) {
  if (Image1.isNull()) return;
  // Only the letters: the chart shows around them (no box behind).
  QPainter painter(&Image1);
  // The letters become part of Image1 and go when the next picture replaces it. Their colour is
  // taken from the area before anything is written there.
  painter.setFont(CounterFont());
  const QFontMetrics metrics = painter.fontMetrics();
  const QRect area(2, 0, metrics.horizontalAdvance(text) + 1, metrics.height());
  painter.setPen(StageTextColour(Image1, area));
  painter.setBrush(Qt::NoBrush);
  painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, text);
  painter.end();
  PictureChanged();
}

// Has to run before ShowFrameRate writes into a new picture; otherwise the old digits would be
// kept as background. The box is measured with a fixed sample text, so its size does not change
// with the value shown.
void TFullscreen::SaveCounterBackground() {
  if (Image1.isNull()) return;
  const QFontMetrics metrics(CounterFont());
  CounterWidth = metrics.horizontalAdvance(QStringLiteral("F: 2200"));
  CounterHeight = metrics.height();
  CounterBackground =
      Image1.copy(width() - CounterWidth - CounterFromRight, height() - CounterFromBottom, CounterWidth, CounterHeight);
}

void TFullscreen::ShowFrameRate() {
  if (Image1.isNull() || CounterBackground.isNull()) return;
  const QPoint corner(width() - CounterWidth - CounterFromRight, height() - CounterFromBottom);
  QPainter painter(&Image1);
  // Putting the saved pixels back wipes the value written before.
  painter.drawImage(corner, CounterBackground);
  painter.setFont(CounterFont());
  painter.setPen(StageTextColour(CounterBackground, CounterBackground.rect()));
  const QString text = QStringLiteral("F: ") + QString::number(Options.FrameRate);
  const int textWidth = painter.fontMetrics().horizontalAdvance(text);
  // Aligned to the right: a text 40 wide in a window of 1923 starts at 1923 - 5 - 40 = 1878. As
  // the view is 4 narrower than the window, the text ends just inside it.
  painter.drawText(QRect(width() - CounterFromRight - textWidth, corner.y(), textWidth + 1, CounterHeight),
                   Qt::AlignLeft | Qt::AlignTop, text);
  painter.end();
  PictureChanged();
}

void TFullscreen::ResampleStep() {
  // ScaleDone is set on each way out, so the smooth picture is computed at most once per window.
  if (Options.ResampleMode != 0 || ScaleDone) {
    ScaleDone = true;
    return;
  }
  // Only the quickly stretched picture is replaced; one shown at its own
  // size or centred keeps its pixels.
  const QImage source = SourceMode == 1 ? Picture : QImage();
  if (stretched_ && !source.isNull()) {
    // Over the full-screen window too, which covers the main window.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QImage smooth(Image1.size(), QImage::Format_RGB32);
    try {
      if (ResampleBitmap(source, smooth, QStringLiteral("Lanczos3"), 3.0f)) Image1 = smooth;
    } catch (const std::exception&) {
      // The stretched picture stays.
    }
    QApplication::restoreOverrideCursor();
    PictureChanged();
  }
  ScaleDone = true;
}

void TFullscreen::CopyPicture() {
  PlayWaveResource(WaveMenu);
  // Copies Image1 as a whole, with the texts written into it and, for a large picture, the parts
  // scrolled out of view.
  QApplication::clipboard()->setImage(Image1);
}

void TFullscreen::SaveAsWallpaper() {
  PlayWaveResource(WaveMenu);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString folder = Options.WorkFolder.isEmpty() ? QDir::homePath() : Options.WorkFolder;
  const QString path =
      QDir::cleanPath(QDir(QDir::fromNativeSeparators(folder)).filePath(QString::fromLatin1(WallpaperFile)));
  // Written to a side file first: a wallpaper in use is never left half written.
  QSaveFile file(path);
  // Each step runs only when the one before succeeded. Without the commit the side file is dropped
  // and an existing wallpaper file stays as it was. The format is named because a device, unlike a
  // file name, has no extension to tell it.
  const bool saved = file.open(QIODevice::WriteOnly) && Image1.save(&file, "BMP") && file.commit();
  if (!saved) {
    // The wait cursor goes before the dialog opens, or it would stay over the message.
    QApplication::restoreOverrideCursor();
    Dialogs().showMessage(
        DialogKind::Error, QStringLiteral("Fehler"),
        QStringLiteral("Das Hintergrundbild konnte nicht gespeichert werden:\n") + QDir::toNativeSeparators(path));
    return;
  }
  bool set = false;
  const QString gsettings = Shell().FindExecutable(QStringLiteral("gsettings"));
  if (!gsettings.isEmpty()) {
    const QString uri = QUrl::fromLocalFile(path).toString();
    const QString schema = QStringLiteral("org.gnome.desktop.background");
    set = Shell().StartDetached(gsettings, {QStringLiteral("set"), schema, QStringLiteral("picture-uri"), uri});
    // Desktops with a dark style read a key of their own.
    if (set) Shell().StartDetached(gsettings, {QStringLiteral("set"), schema, QStringLiteral("picture-uri-dark"), uri});
  }
  QApplication::restoreOverrideCursor();
  // The file itself has been written by now, hence an information and not an error.
  if (!set)
    Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                          QStringLiteral("Die Grafik wurde als ") + QDir::toNativeSeparators(path) +
                              QStringLiteral(" gespeichert. Der Desktop-Hintergrund kann hier nicht "
                                             "gesetzt werden: bitte das Bild in den Einstellungen "
                                             "des Desktops auswählen."));
}

void TFullscreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
}

void TFullscreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The snapshot preview opens over the view while it is shown.
  FullScreenView() = FullScreenState{true, ScrollBox1};
  if (PresentationFlag) {
    // The place of the display is worked out from the window's size, and PlaceSource skips this
    // step while the window is hidden.
    SaveCounterBackground();
  } else if (SourceMode == 1 && Options.ResampleMode == 0 && !ScaleTimer && !ScaleDone) {
    // The quick picture first; the smooth one replaces it once the window shows.
    ScaleTimer = new QTimer(this);
    ScaleTimer->setSingleShot(true);
    ScaleTimer->setInterval(0);
    QObject::connect(ScaleTimer, &QTimer::timeout, this, [this] { ResampleStep(); });
    ScaleTimer->start();
  }
}

void TFullscreen::hideEvent(QHideEvent* event) {
  if (FullScreenView().ScrollBox == ScrollBox1) FullScreenView() = FullScreenState();
  QWidget::hideEvent(event);
}

FullscreenKeyResult FullscreenKey(int key) {
  FullscreenKeyResult result;
  switch (key) {
    // The space bar has a case of its own so that it does not fall under the default, which stops
    // the ride.
    case Qt::Key_Space:
      break;
    case Qt::Key_Down:
      result.SkipToNextTour = true;
      result.StopRide = true;
      break;
    case Qt::Key_Right:
      if (Options.FrameRate < 100) Options.FrameRate += 1;
      result.FrameRateChanged = true;
      break;
    case Qt::Key_PageUp:
      // The limit is tested before the step, so the value can pass it: 95 becomes 105, while from
      // 100 on it stays. The change is reported in both cases, so the display is redrawn anyway.
      // Downwards, -99 can still become -109.
      if (Options.FrameRate < 100) Options.FrameRate += 10;
      result.FrameRateChanged = true;
      break;
    case Qt::Key_Left:
      if (Options.FrameRate >= -99) Options.FrameRate -= 1;
      result.FrameRateChanged = true;
      break;
    case Qt::Key_PageDown:
      if (Options.FrameRate >= -99) Options.FrameRate -= 10;
      result.FrameRateChanged = true;
      break;
    case Qt::Key_Up:
      Options.FrameRate = Options.DefaultFrameRate;
      result.FrameRateChanged = true;
      break;
    default:
      result.StopRide = true;
      break;
  }
  return result;
}

void TFullscreen::ExecModal() {
  // The modality has to be set before the window is shown to take effect.
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
  setFocus();
  // Hidden by any path, the view has ended as its close ends it.
  ModalLoop run(*this);
  // The loop object lives on this stack frame. The pointer lets closeEvent end it and is cleared
  // afterwards, so that a later close does not reach a destroyed loop.
  modalLoop_ = &run;
  run.Exec(0, QEventLoop::AllEvents);
  modalLoop_ = nullptr;
}

void TFullscreen::closeEvent(QCloseEvent* event) {
  // Its menu goes with the window instead of floating over the next one.
  PopupMenu1->close();
  if (modalLoop_) modalLoop_->End(0);
  QWidget::closeEvent(event);
}

void TFullscreen::mousePressEvent(QMouseEvent* event) {
  // The view closes by a key only; a click is no way out.
  event->accept();
}

void ShowFullscreenView(const QRect& geometry, const QImage& chart) {
  TFullscreen window;
  // The geometry comes before the picture, because PlaceSource measures the window. ExecModal
  // returns when the view has ended, and the window goes with this function.
  window.setGeometry(geometry);
  window.ShowChart(chart);
  window.ExecModal();
}

void ShowPlotPreview(const QRect& geometry, const QImage& plot) {
  TFullscreen window;
  window.setGeometry(geometry);
  window.Picture = plot;
  window.ShowPicture();
  window.ExecModal();
}

void RegisterFullscreenWindows() { SetPlotPreviewWindow(ShowPlotPreview); }

void TFullscreen::keyPressEvent(QKeyEvent* event) {
  if (!PresentationFlag) {
    close();
    event->accept();
    return;
  }
  const FullscreenKeyResult result = FullscreenKey(event->key());
  TFormTrailvex* form = FormTrailvex();
  // The down key stops the running ride but leaves StopRequested alone, so the presentation can go
  // on with the next tour. Another stopping key, such as Escape, sets StopRequested while a
  // presentation is active.
  if (result.SkipToNextTour) Presentation().SkipToNextTour = true;
  if (result.StopRide && form) form->AnimationRunning = false;
  if (result.StopRide && !result.SkipToNextTour && Presentation().Active) Presentation().StopRequested = true;
  if (result.FrameRateChanged) {
    PlayWaveResource(WaveFrameRateClick);
    if (form) form->SetPanelText(10, QStringLiteral("Framerate: %1").arg(Options.FrameRate));
    ShowFrameRate();
  }
  event->accept();
}
