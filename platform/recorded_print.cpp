/*
 * Records the images painted into a printer and paints them later into another one. RecordedPrint
 * gives its Engine the settings of the printer it imitates, so a painter sees the same page size
 * and resolution; begin, newPage and the draw calls then fill a list of pages. Replay takes a copy
 * of that list and draws it into the target. The engine's mutex lets one thread paint while
 * another asks for the state or the pages.
 */
#include "platform/recorded_print.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPageLayout>
#include <QPrintEngine>

#include <climits>

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

// The transform is kept with the image, because the painter may change it between two draws on the
// same page.
struct DrawnImage {
  QTransform Transform;
  QRectF Target;
  QImage Image;
  QRectF Source;
};

using RecordedPage = std::vector<DrawnImage>;

}  // namespace

// Paint and print engine in one, as the printer asks both for its answers.
// The web engine paints images only (its pages come rendered); other
// drawing is not recorded.
class RecordedPrintEngine::Engine final : public QPaintEngine, public QPrintEngine {
 public:
  // QPainter emulates what an engine does not claim; claiming all features lets the calls arrive
  // as they were made.
  Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}

  bool begin(QPaintDevice*) override {
    QMutexLocker lock(&mutex_);
    // Drops an earlier recording and opens the first page, since newPage is called between pages
    // and not before the first.
    pages_.assign(1, RecordedPage());
    state_ = QPrinter::Active;
    return true;
  }
  bool end() override {
    QMutexLocker lock(&mutex_);
    state_ = QPrinter::Idle;
    return true;
  }
  void updateState(const QPaintEngineState& state) override {
    // Just the transform is noted, and Record stamps the latest one on the next image; clip,
    // opacity and other state are not kept.
    if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
  }
  void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override {
    Record(target, pixmap.toImage(), source);
  }
  void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                 Qt::ImageConversionFlags) override {
    Record(target, image, source);
  }
  QPaintEngine::Type type() const override { return QPaintEngine::User; }

  void setProperty(PrintEnginePropertyKey key, const QVariant& value) override {
    QMutexLocker lock(&mutex_);
    properties_[key] = value;
  }
  QVariant property(PrintEnginePropertyKey key) const override {
    QMutexLocker lock(&mutex_);
    return properties_.value(key);
  }
  bool newPage() override {
    QMutexLocker lock(&mutex_);
    pages_.emplace_back();
    return true;
  }
  bool abort() override {
    QMutexLocker lock(&mutex_);
    state_ = QPrinter::Aborted;
    return true;
  }
  int metric(QPaintDevice::PaintDeviceMetric metric) const override {
    QMutexLocker lock(&mutex_);
    // The size follows from the stored layout, not from a device. A portrait Letter sheet (8.5 x
    // 11 inches) at 1200 dpi with full page set gives 10200 x 13200 pixels and a width of 216 mm,
    // rounded from 215.9; without full page the margins are taken off.
    const QPageLayout layout = properties_.value(PPK_QPageLayout).value<QPageLayout>();
    const int resolution = properties_.value(PPK_Resolution, 72).toInt();
    const bool fullPage = properties_.value(PPK_FullPage).toBool();
    const QRect pixels = fullPage ? layout.fullRectPixels(resolution) : layout.paintRectPixels(resolution);
    const QRectF millimetres = fullPage ? layout.fullRect(QPageLayout::Millimeter) : layout.paintRect(QPageLayout::Millimeter);
    switch (metric) {
      case QPaintDevice::PdmWidth:
        return pixels.width();
      case QPaintDevice::PdmHeight:
        return pixels.height();
      case QPaintDevice::PdmWidthMM:
        return qRound(millimetres.width());
      case QPaintDevice::PdmHeightMM:
        return qRound(millimetres.height());
      case QPaintDevice::PdmNumColors:
        return INT_MAX;
      case QPaintDevice::PdmDepth:
        return 32;
      case QPaintDevice::PdmDpiX:
      case QPaintDevice::PdmDpiY:
      case QPaintDevice::PdmPhysicalDpiX:
      case QPaintDevice::PdmPhysicalDpiY:
        return resolution;
      case QPaintDevice::PdmDevicePixelRatio:
        return 1;
      // Qt divides this answer by the same scale, so the scale itself means a ratio of 1.
      case QPaintDevice::PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
      default:
        return 0;
    }
  }
  QPrinter::PrinterState printerState() const override {
    QMutexLocker lock(&mutex_);
    return state_;
  }

  // Returns a copy, so the caller can walk the pages without holding the lock while painting goes
  // on.
  std::vector<RecordedPage> Pages() const {
    QMutexLocker lock(&mutex_);
    return pages_;
  }

 private:
  void Record(const QRectF& target, const QImage& image, const QRectF& source) {
    QMutexLocker lock(&mutex_);
    // Keeps back() valid when something is drawn before begin has opened a page.
    if (pages_.empty()) pages_.emplace_back();
    pages_.back().push_back({transform_, target, image, source});
  }

  mutable QMutex mutex_;
  QHash<int, QVariant> properties_;
  std::vector<RecordedPage> pages_;
  QTransform transform_;
  QPrinter::PrinterState state_ = QPrinter::Idle;
};

// Defined here and not in the header, because the unique_ptr needs the complete Engine to create
// and delete it.
RecordedPrintEngine::RecordedPrintEngine() : engine_(std::make_unique<Engine>()) {}
RecordedPrintEngine::~RecordedPrintEngine() = default;

// The settings go straight into the engine before setEngines, so the printer finds them from its
// first question on.
RecordedPrint::RecordedPrint(const QPrinter& like) : QPrinter(QPrinter::HighResolution) {
  engine_->setProperty(QPrintEngine::PPK_QPageLayout, QVariant::fromValue(like.pageLayout()));
  engine_->setProperty(QPrintEngine::PPK_Resolution, like.resolution());
  engine_->setProperty(QPrintEngine::PPK_FullPage, like.fullPage());
  engine_->setProperty(QPrintEngine::PPK_ColorMode, like.colorMode());
  engine_->setProperty(QPrintEngine::PPK_PageOrder, like.pageOrder());
  // The recording holds a page once; the number of copies stays a matter of the target printer.
  engine_->setProperty(QPrintEngine::PPK_CopyCount, 1);
  engine_->setProperty(QPrintEngine::PPK_CollateCopies, false);
  engine_->setProperty(QPrintEngine::PPK_DocumentName, like.docName());
  // One object plays both roles. The printer does not take ownership; engine_ keeps it.
  setEngines(engine_.get(), engine_.get());
  setFromTo(like.fromPage(), like.toPage());
}

int RecordedPrint::RecordedPages() const {
  int count = 0;
  for (const RecordedPage& page : engine_->Pages()) count += page.empty() ? 0 : 1;
  return count;
}

bool RecordedPrint::Replay(QPrinter& target) const {
  const std::vector<RecordedPage> pages = engine_->Pages();
  // Leaves before the target is started, so an empty recording does not put out a blank sheet.
  if (RecordedPages() == 0) return false;
  QPainter painter;
  if (!painter.begin(&target)) return false;
  bool first = true;
  for (const RecordedPage& page : pages) {
    if (page.empty()) continue;
    // Called between printed pages and not for skipped ones: an empty page followed by two filled
    // ones gives one newPage and two sheets.
    if (!first) target.newPage();
    first = false;
    for (const DrawnImage& drawn : page) {
      // The recorded transform is in pixels of the recording, so the images land in the same place
      // when the target has the same layout and resolution.
      painter.setTransform(drawn.Transform);
      painter.drawImage(drawn.Target, drawn.Image, drawn.Source);
    }
  }
  return painter.end();
}
