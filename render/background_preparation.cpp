#include "render/background_preparation.h"

#include "model/file_utils.h"
#include "model/options.h"
#include "model/pictures.h"
#include "platform/imaging.h"
#include "platform/path_lookup.h"
#include "render/gdi_compat.h"
#include "render/gradients.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <exception>

namespace {

QPointer<QWidget> PreviewWindow;

// The part of Profil's picture the chart covers (ChartWidth x ChartHeight
// from the top-left corner, less where Profil is smaller); null without it.
QImage ProfilPart(const RenderContext& context) {
  if (!context.Profil || context.Profil->isNull()) return {};
  const QRect part = QRect(0, 0, Options.ChartWidth, Options.ChartHeight) & context.Profil->rect();
  if (part.isEmpty()) return {};
  return context.Profil->copy(part).convertToFormat(QImage::Format_RGB32);
}

void CopyProfilInto(const RenderContext& context, QImage& target) {
  const QImage part = ProfilPart(context);
  if (part.isNull() || target.isNull()) return;
  if (&target == &ChartBitmap && ChartDrawingActive()) {
    // The chart's canvas may hold a painter on the picture; draw through it.
    ChartCanvas().Draw(0, 0, part);
    return;
  }
  QPainter painter(&target);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, part);
}

// Step 1 of both variants: the background style's gradient, for styles above
// 14 only.
void PrepareGradientBackground() {
  if (Options.Colors[3] <= 14) return;
  BackgroundBitmap = NewChartImage(Options.ChartWidth, Options.ChartHeight);
  BackgroundBitmapMade = true;
  DrawGradientBackground(BackgroundBitmap);
}

void PrepareBackgroundFromProfil(const RenderContext& context) {
  BackgroundBitmap = NewChartImage(Options.ChartWidth, Options.ChartHeight);
  CopyProfilInto(context, BackgroundBitmap);
}

// Keeps the cursor an hourglass while a picture is scaled.
class WaitCursor {
 public:
  WaitCursor() : active_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (active_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (active_) QGuiApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool active_ = false;
};

// The picture in the size the preview shows it: stretched by the window for
// scaling 0, scaled beforehand for 2 (smooth stretch) and 4 (resampler).
QImage PreviewPicture(const QImage& picture, QSize size) {
  const int scaling = Options.SnapshotScaling;
  if (scaling != 2 && scaling != 4) return picture;
  WaitCursor wait;
  if (scaling == 4) {
    QImage target(size, QImage::Format_RGB32);
    try {
      if (ResampleBitmap(picture, target, DefaultResampleFilter(), DefaultResampleSupport())) return target;
    } catch (const std::exception&) {
      // Falls back to the plain smooth stretch below.
    }
  }
  return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QWidget* PreviewParent(const RenderContext& context, bool inMapView) {
  if (inMapView)
    if (QWidget* map = context.MapViewWindow()) return map;
  if (context.FullScreenShown())
    if (QWidget* box = context.FullScreenScrollBox()) return box;
  return context.ProfilScroll();
}

QWidget* OpenPreviewWindow(RenderContext& context, const QImage& picture, const QString& link, int index,
                           bool inMapView) {
  QWidget* parent = PreviewParent(context, inMapView);
  // A tool window of its own, kept over the chart's window; Qt cannot give
  // a child widget a caption and a sizeable frame.
  auto* window = new QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint);
  window->setObjectName(QStringLiteral("PreviewForm"));
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  window->setWindowTitle(index == -1 ? QStringLiteral("(") + BareFileName(link) + QStringLiteral(")")
                                     : QStringLiteral("Snapshot (%1)").arg(index + 1));

  const QSize size = SnapshotPreviewSize(picture.width(), picture.height());
  const QImage shown = PreviewPicture(picture, size);

  auto* panel = new QFrame(window);
  panel->setObjectName(QStringLiteral("Panel"));
  panel->setFrameShape(QFrame::NoFrame);
  panel->setAutoFillBackground(true);
  panel->setBackgroundRole(QPalette::Window);
  auto* image = new QLabel(panel);
  image->setObjectName(QStringLiteral("Image"));
  image->setScaledContents(true);
  image->setMinimumSize(1, 1);
  image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  image->setPixmap(QPixmap::fromImage(shown));
  for (auto [owner, child] : {std::pair<QWidget*, QWidget*>{window, panel}, {panel, image}}) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
  }

  window->resize(size);
  if (parent) {
    const QPoint corner = parent->mapToGlobal(QPoint(0, 0));
    window->move(corner.x(), corner.y());
  }
  context.ProcessEvents();
  window->show();
  return window;
}

}  // namespace

void PrepareBackground2D(RenderContext& Context) {
  BackgroundBitmap = QImage();  // one left by an unfinished drawing
  if (!Context.View.BackgroundPicture) {
    PrepareGradientBackground();
    return;
  }
  if (Options.FillStyle != 1 && Options.Colors[6] > 14) {
    // A gradient or layer picture under the profile: the chart is laid over
    // the picture afterwards, with its surroundings in the key colour.
    PrepareBackgroundFromProfil(Context);
    return;
  }
  CopyProfilInto(Context, ChartBitmap);
}

void PrepareBackground3D(RenderContext& Context) {
  BackgroundBitmap = QImage();
  if (!Context.View.BackgroundPicture) {
    PrepareGradientBackground();
    return;
  }
  PrepareBackgroundFromProfil(Context);
}

bool ResolvePicturePath(QString& Path) {
  const QString native = NormalizeDataPath(Path);
  if (!native.isEmpty()) {
    if (const QString found = ExistingFileAnyCase(native); !found.isEmpty()) {
      Path = found;
      return true;
    }
  }
  const QString name = BareFileName(native);
  if (name.isEmpty()) return false;
  QStringList folders;
  // An empty folder would mean the current folder; it is not a place of ours.
  if (!Options.BaseFolder.trimmed().isEmpty()) folders << IncludeBackslash(Options.BaseFolder) + QStringLiteral("temp");
  folders << Options.PictureFolder;
  folders += SnapshotFolders;
  for (const QString& folder : folders) {
    if (folder.trimmed().isEmpty()) continue;
    const QString found = ExistingFileAnyCase(IncludeBackslash(NormalizeDataPath(folder)) + name);
    if (!found.isEmpty()) {
      Path = found;
      return true;
    }
  }
  return false;
}

QSize SnapshotPreviewSize(int PictureWidth, int PictureHeight) {
  const QSize stored(Options.SnapshotWidth, Options.SnapshotHeight);
  const int scaling = Options.SnapshotScaling;
  if (scaling != 2 && scaling != 4) return stored;
  const int side = qMax(stored.width(), stored.height());
  int width = PictureWidth;
  int height = PictureHeight;
  ShrinkToFit(width, height, side, side);
  return QSize(qMax(width, 1), qMax(height, 1));
}

bool ShowSnapshotPreview(RenderContext& Context, const QString& Link, int Index, int /*Y*/, bool InMapView) {
  QString path = Link;
  if (!ResolvePicturePath(path)) return false;

  // By content, so that a picture is read whatever its extension says.
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  const QImage picture = reader.read();
  if (picture.isNull()) return false;

  QWidget* old = PreviewWindow.data();
  QWidget* locked = nullptr;
  if (old) {
    locked = PreviewParent(Context, InMapView);
    if (locked) locked = locked->window();
    if (locked) locked->setUpdatesEnabled(false);
    PreviewWindow = nullptr;
    delete old;
    if (Index == -1) Context.RefreshProfil();
  }
  QWidget* opened = nullptr;
  try {
    opened = OpenPreviewWindow(Context, picture, Link, Index, InMapView);
  } catch (...) {
    // The old preview is gone already; without a new one the caller hears
    // that nothing is shown.
  }
  if (locked) locked->setUpdatesEnabled(true);
  if (!opened) return false;
  PreviewWindow = opened;

  const bool waitsForKey = Options.SnapshotMode == 2 || Options.SnapshotMode == 8;
  if (Index == -1 || (!waitsForKey && Options.SnapshotSeconds > 0)) Context.StartSnapshotTimer();
  return true;
}

bool ShowSnapshotPreview(const QString& Link, int Index, int Y, bool InMapView) {
  return ShowSnapshotPreview(CurrentRenderContext(), Link, Index, Y, InMapView);
}

QWidget* SnapshotPreviewWindow() { return PreviewWindow.data(); }

void CloseSnapshotPreview() {
  if (QWidget* window = PreviewWindow.data()) {
    PreviewWindow = nullptr;
    delete window;
  }
}
