/*
 * Lays a report out as bands stacked down pages measured in millimetres, then draws the finished
 * pages into an image or onto a printer. Prepare does the layout: it runs the callbacks, decides
 * the page breaks, keeps a copy of each placed band with its top edge, and logs the placed bands
 * and visible texts. PageImage and Print only set up a target and its scale and leave the drawing
 * to PaintPage, which reads the stored copies. Later changes to a band's items or height therefore
 * show up only after another Prepare, and before the first one there are no pages.
 */
#include "tourdb/reports/band_report.h"

#include "model/maker_libraries.h"
#include "platform/print_service.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace {

// Lengths are held in millimetres and font sizes in points; this converts between millimetres and
// dots per inch.
constexpr double kMmPerInch = 25.4;
// Texts are measured on a fine reference device so that the log does not
// depend on the zoom of a preview.
constexpr double kMeasureDpi = 720;

// Measuring and painting both take their font from here; a different font in either place would
// make the logged extents and the elision disagree with what is drawn.
QFont ReportFont(double pointSize, bool bold) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(pointSize);
  font.setBold(bold);
  return font;
}

// Only the resolution of this image matters, so one pixel is enough. 720 dpi gives 720 / 25.4 *
// 1000, rounded to 28346 dots per metre. It is built on first use and then shared.
const QImage& MeasureDevice() {
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(kMeasureDpi / kMmPerInch * 1000));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
  }();
  return device;
}

// This is the font's line height, so it depends on size and weight but not on the text.
double TextHeightMm(double pointSize, bool bold) {
  QFontMetricsF metrics(ReportFont(pointSize, bold), &MeasureDevice());
  return metrics.height() / kMeasureDpi * kMmPerInch;
}

}  // namespace

// ---- Page source ------------------------------------------------------------------------

QImage ReportPageSource::PageImage(int page, double dpi) const {
  // The pixel size is rounded and kept at least 1 × 1. An A4 page of 210 × 297 mm at 100 dpi
  // becomes 827 × 1169 pixels.
  const QSizeF size = PageSizeMm();
  const double pixelsPerMm = dpi / kMmPerInch;
  QImage image(std::max(1, int(std::lround(size.width() * pixelsPerMm))),
               std::max(1, int(std::lround(size.height() * pixelsPerMm))), QImage::Format_RGB32);
  // Fonts are set in points, so the image must carry the same resolution as pixelsPerMm; otherwise
  // text would scale differently from the boxes around it.
  const int dotsPerMeter = int(std::lround(pixelsPerMm * 1000));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(Qt::white);
  // A page number out of range gives a blank white page of the right size, not a null image.
  if (page < 0 || page >= PageCount()) return image;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  PaintPage(painter, page, pixelsPerMm);
  return image;
}

bool ReportPageSource::Print(QPrinter& printer) const {
  QPainter painter;
  if (!BeginPrintJob(painter, printer)) return false;
  // The pages are laid out on the paper itself; the printer's own margins
  // are not added.
  const double pixelsPerMm = printer.resolution() / kMmPerInch;
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const QRectF pageRect = printer.pageRect(QPrinter::DevicePixel);
  // The painter's origin is the corner of the printable area. With the paper at (0, 0) and the
  // printable area at (100, 100), the shift is (-100, -100), which moves the origin back to the
  // paper's corner.
  const QPointF shift = paper.topLeft() - pageRect.topLeft();
  for (int page = 0; page < PageCount(); ++page) {
    // Beginning the job already opens the first sheet, so a new page is requested only from the
    // second one on.
    if (page > 0 && !printer.newPage()) return false;
    // Saving and restoring around each page keeps the shift from adding up.
    painter.save();
    painter.translate(shift);
    PaintPage(painter, page, pixelsPerMm);
    painter.restore();
  }
  return painter.end();
}

// ---- Items and bands --------------------------------------------------------------------

ReportItem ReportItem::Text(const QString& name, double x, double y, const QString& text, double pointSize, bool bold) {
  // A width of 0 means the text has no field of its own; PaintPage then uses the measured width.
  ReportItem item;
  item.kind = Kind::Text;
  item.name = name;
  item.rect = QRectF(x, y, 0, 0);
  item.text = text;
  item.pointSize = pointSize;
  item.bold = bold;
  return item;
}

ReportItem ReportItem::TextRight(const QString& name, double x, double y, double width, const QString& text,
                                 double pointSize, bool bold) {
  // x is the left edge of the field, so the text ends at x + width.
  ReportItem item = Text(name, x, y, text, pointSize, bold);
  item.rect.setWidth(width);
  item.align = Qt::AlignRight;
  return item;
}

ReportItem ReportItem::Box(const QString& name, const QRectF& rect, const QColor& fill, const QColor& frame) {
  // An invalid colour for fill or frame leaves that part undrawn.
  ReportItem item;
  item.kind = Kind::Rect;
  item.name = name;
  item.rect = rect;
  item.fill = fill;
  item.frame = frame;
  return item;
}

ReportItem ReportItem::Picture(const QString& name, const QRectF& rect, const QImage& image) {
  ReportItem item;
  item.kind = Kind::Image;
  item.name = name;
  item.rect = rect;
  item.image = image;
  return item;
}

ReportItem* ReportBand::Item(const QString& itemName) {
  // Returns the first item of that name, or null. The pointer leads into this band's own list, so
  // it must not be kept once items are added or removed.
  for (ReportItem& item : items)
    if (item.name == itemName) return &item;
  return nullptr;
}

// ---- Layout -----------------------------------------------------------------------------

namespace {

struct PlacedBand {
  ReportBand band;  // as it was after its before-print callback (children dropped)
  double top = 0;   // millimetres from the page's top edge
};

}  // namespace

// The result of one Prepare run. The logs number pages from 1, while the index into pages starts
// at 0.
struct BandReport::Layout {
  QList<QList<PlacedBand>> pages;
  QList<ReportTextLogEntry> texts;
  QList<ReportBandLogEntry> bands;
};

// Starting with an empty layout lets the page count and the logs be read before Prepare. A report
// that was moved from has no layout and must be assigned a new one before use.
BandReport::BandReport() : layout_(std::make_unique<Layout>()) {}
BandReport::~BandReport() = default;
BandReport::BandReport(BandReport&&) noexcept = default;
BandReport& BandReport::operator=(BandReport&&) noexcept = default;

QString BandReport::ElidedText(const QString& text, double widthMm, double pointSize, bool bold) {
  QFontMetricsF metrics(ReportFont(pointSize, bold), &MeasureDevice());
  QString elided = metrics.elidedText(text, Qt::ElideRight, widthMm / kMmPerInch * kMeasureDpi);
  // The metrics' own rounding may leave a hair too much.
  while (!elided.isEmpty() && TextWidthMm(elided, pointSize, bold) > widthMm) {
    // Each pass drops the last letter before the ellipsis: "Abc…" becomes "Ab…". Once only the
    // ellipsis would remain, the result is empty, which also ends the loop.
    elided.chop(elided.endsWith(QChar(0x2026)) ? 2 : 1);
    elided += QChar(0x2026);
    if (elided.size() == 1) return QString();
  }
  return elided;
}

double BandReport::TextWidthMm(const QString& text, double pointSize, bool bold) {
  QFontMetricsF metrics(ReportFont(pointSize, bold), &MeasureDevice());
  return metrics.horizontalAdvance(text) / kMeasureDpi * kMmPerInch;
}

void BandReport::Prepare() {
  *layout_ = Layout{};
  // Runs before any margin, height or band is read, so the callback can still change them for this
  // run.
  if (BeforePrint) BeforePrint();

  Layout& out = *layout_;
  // The footer's space is reserved from its height here, before its own callback runs, and stays
  // reserved even if that callback disables it.
  const double footerHeight = PageFooter.name.isEmpty() ? 0 : PageFooter.height;
  const double bottom = PaperMm.height() - MarginBottom - footerHeight;
  double y = MarginTop;
  bool pageHasRows = false;  // a band other than the headers stands on the page

  auto pageNumber = [&] { return int(out.pages.size()); };

  // Places one band (already prepared) at y on the current page.
  auto put = [&](const ReportBand& band) {
    PlacedBand placed;
    placed.band = band;
    // Children are placed as bands of their own by printBand, so the stored copy does not need
    // them.
    placed.band.children.clear();
    placed.top = y;
    const int page = pageNumber();
    out.bands.append({page, band.name, QRectF(MarginLeft, y, PrintableWidth(), band.height), band.color});
    for (const ReportItem& item : band.items) {
      if (!item.visible || item.kind != ReportItem::Kind::Text || item.text.isEmpty()) continue;
      ReportTextLogEntry entry;
      entry.page = page;
      entry.band = band.name;
      entry.name = item.name;
      entry.text = item.text;
      entry.pointSize = item.pointSize;
      entry.bold = item.bold;
      entry.align = item.align;
      const double width = TextWidthMm(item.text, item.pointSize, item.bold);
      const double height = TextHeightMm(item.pointSize, item.bold);
      const double left = MarginLeft + item.rect.x();
      // field is the declared box, with width 0 for plain text, while rect is the measured extent.
      // A 12 mm text right-aligned in a 30 mm field starting at 20 gets a rect starting at 38.
      entry.field = QRectF(left, y + item.rect.y(), item.rect.width(), height);
      if (item.align & Qt::AlignRight)
        entry.rect = QRectF(left + item.rect.width() - width, y + item.rect.y(), width, height);
      else if (item.align & Qt::AlignHCenter)
        entry.rect = QRectF(left + (item.rect.width() - width) / 2, y + item.rect.y(), width, height);
      else
        entry.rect = QRectF(left, y + item.rect.y(), width, height);
      out.texts.append(entry);
    }
    out.pages.last().append(placed);
    y += band.height;
  };

  // Declared ahead as std::function because the two call each other, and printBand also calls
  // itself for children.
  std::function<void(ReportBand, bool)> printBand;
  std::function<void()> newPage;

  auto finishPage = [&] {
    if (PageFooter.name.isEmpty()) return;
    ReportBand footer = PageFooter;
    if (footer.beforePrint) footer.beforePrint(footer, pageNumber());
    if (!footer.enabled) return;
    // The footer stands at a fixed height however full the page is. y is then no longer the end of
    // the rows, so newPage has to reset it before more rows follow.
    y = bottom;
    put(footer);
  };

  newPage = [&] {
    out.pages.append(QList<PlacedBand>());
    y = MarginTop;
    pageHasRows = false;
    // The title stands above the page header, on the first page only. Passing false keeps these
    // bands from starting a page themselves, which would lead back into newPage.
    if (pageNumber() == 1 && !Title.name.isEmpty()) printBand(Title, false);
    if (!PageHeader.name.isEmpty()) printBand(PageHeader, false);
  };

  // breaks: whether the band may move to a new page when it does not fit.
  printBand = [&](ReportBand band, bool breaks) {
    // The band is a copy, so the callback's changes hold for this printing only. It runs before
    // the fit test because it may change the height or disable the band; a disabled band takes its
    // children with it.
    if (band.beforePrint) band.beforePrint(band, pageNumber());
    if (!band.enabled) return;
    // Requiring a row on the page lets a band taller than the page be placed anyway instead of
    // opening pages forever. The tiny tolerance absorbs rounding in the summed heights: with
    // bottom at 279 and y at 270, a 9 mm band stays and a 10 mm band moves.
    if (breaks && pageHasRows && y + band.height > bottom + 1e-9) {
      finishPage();
      newPage();
    }
    put(band);
    if (breaks) pageHasRows = true;
    // Each child is tested for space separately, so it can land on the page after its parent.
    for (const ReportBand& child : band.children) printBand(child, breaks);
  };

  // The first page is opened unconditionally, so a report without rows still has one page with its
  // headers and footer.
  newPage();
  // NeedData is asked before each row and ends the list by returning false; without it the detail
  // band is printed once.
  if (NeedData) {
    while (NeedData()) printBand(Detail, true);
  } else if (!Detail.name.isEmpty()) {
    printBand(Detail, true);
  }
  if (!Summary.name.isEmpty()) printBand(Summary, true);
  finishPage();
}

int BandReport::PageCount() const { return int(layout_->pages.size()); }

const QList<ReportTextLogEntry>& BandReport::TextLog() const { return layout_->texts; }
const QList<ReportBandLogEntry>& BandReport::BandLog() const { return layout_->bands; }

QList<ReportTextLogEntry> BandReport::FindText(const QString& text) const {
  QList<ReportTextLogEntry> found;
  // Only the whole, exact text matches; results keep the order in which the texts were placed.
  for (const ReportTextLogEntry& entry : layout_->texts)
    if (entry.text == text) found.append(entry);
  return found;
}

QList<ReportTextLogEntry> BandReport::FindName(const QString& name) const {
  QList<ReportTextLogEntry> found;
  for (const ReportTextLogEntry& entry : layout_->texts)
    if (entry.name == name) found.append(entry);
  return found;
}

void BandReport::PaintPage(QPainter& painter, int page, double pixelsPerMm) const {
  if (page < 0 || page >= PageCount()) return;
  auto px = [pixelsPerMm](const QRectF& mm) {
    return QRectF(mm.x() * pixelsPerMm, mm.y() * pixelsPerMm, mm.width() * pixelsPerMm, mm.height() * pixelsPerMm);
  };
  for (const PlacedBand& placed : layout_->pages[page]) {
    const ReportBand& band = placed.band;
    // The left margin and printable width are read now and not from the layout, so they must still
    // be what they were during Prepare for the drawing to match the logs.
    const QPointF origin(MarginLeft, placed.top);
    if (band.color.isValid() && band.color.alpha() > 0)
      painter.fillRect(px(QRectF(origin, QSizeF(PrintableWidth(), band.height))), band.color);
    for (const ReportItem& item : band.items) {
      if (!item.visible) continue;
      const QRectF rect = item.rect.translated(origin);
      switch (item.kind) {
        case ReportItem::Kind::Rect: {
          const QRectF target = px(rect);
          if (item.fill.isValid()) painter.fillRect(target, item.fill);
          if (item.frame.isValid()) {
            painter.save();
            // A pen of width 0 is cosmetic: the frame stays one pixel wide at any resolution.
            painter.setPen(QPen(item.frame, 0));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(target);
            painter.restore();
          }
          break;
        }
        case ReportItem::Kind::Image: {
          if (item.image.isNull()) break;
          QRectF target = px(rect);
          // Keeps the picture's aspect, centred in its box.
          const QSizeF fitted = QSizeF(item.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
          // A square picture in a 40 × 20 box is fitted to 20 × 20 and moved right by 10.
          target = QRectF(target.x() + (target.width() - fitted.width()) / 2,
                          target.y() + (target.height() - fitted.height()) / 2, fitted.width(), fitted.height());
          painter.save();
          painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
          painter.drawImage(target, item.image);
          painter.restore();
          break;
        }
        case ReportItem::Kind::Text: {
          if (item.text.isEmpty()) break;
          painter.save();
          painter.setFont(ReportFont(item.pointSize, item.bold));
          painter.setPen(item.color);
          // The extra millimetre leaves room for rounding between the measuring device and the
          // real one.
          const double width =
              item.rect.width() > 0 ? item.rect.width() : TextWidthMm(item.text, item.pointSize, item.bold) + 1;
          const double height = TextHeightMm(item.pointSize, item.bold) + 1;
          painter.drawText(px(QRectF(rect.x(), rect.y(), width, height)),
                           int(item.align | Qt::AlignTop) | Qt::TextDontClip | Qt::TextSingleLine, item.text);
          painter.restore();
          break;
        }
      }
    }
  }
}

QImage ReportLogo() { return LoadResourceBitmap(QStringLiteral("REPLOGO")); }

ReportBand ReportHeadingBand(const QString& bandName, const QString& title, double printableWidth) {
  // The logo is 187 × 24 points in the program's other layouts.
  constexpr double kLogoWidth = 187 * kMmPerInch / 72;
  constexpr double kLogoHeight = 24 * kMmPerInch / 72;
  ReportBand band;
  band.name = bandName;
  band.height = 15;
  // 187 × 24 points come to about 66 × 8.5 mm. The logo ends at the right edge of the printable
  // width, and starting at 3 mm it stays within the 15 mm band.
  band.items.append(ReportItem::Text(QStringLiteral("QRLabel1"), 0, 2, title, 25, true));
  band.items.append(ReportItem::Picture(QStringLiteral("Image1"),
                                        QRectF(printableWidth - kLogoWidth, 3, kLogoWidth, kLogoHeight), ReportLogo()));
  return band;
}

QColor ListRowColour(int rowNumber, const QColor& previous) {
  const QColor grey(0xE9, 0xE9, 0xE9);
  // The colour alternates from the previous row's colour and not from the row number, so the
  // caller must pass back what it last received: row 1 is white, row 2 grey, row 3 white. Any
  // previous colour other than this grey yields grey.
  if (rowNumber <= 1) return Qt::white;
  return previous == grey ? QColor(Qt::white) : grey;
}
