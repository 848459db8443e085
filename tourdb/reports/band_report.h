#pragma once
// A small band report engine on QPainter. A report is made of bands laid out
// from the top of an A4 page (units: millimetres): a title band printed once
// on the first page, a page header printed on every page, detail rows driven
// by a need-data callback, a summary after the last row and a page footer at
// the bottom of every page. Every band may have child bands, printed right
// after it, and a before-print callback that sets its colour and texts.
//
// Prepare() runs the callbacks once and places every item on its page; the
// pages can then be painted any number of times (preview, printer, pictures)
// without running the callbacks again. The engine keeps a log of the texts
// it placed with their page and position, so that the layout can be checked
// without looking at glyph pixels.

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;

// The pages of a finished report, as the preview window and the exports see
// them.
class ReportPageSource {
 public:
  virtual ~ReportPageSource() = default;
  virtual int PageCount() const = 0;
  // The paper size in millimetres (the same for every page).
  virtual QSizeF PageSizeMm() const = 0;
  // Paints page (0-based) with the page's top-left corner at the painter's
  // origin; pixelsPerMm: the scale of the painter's device.
  virtual void PaintPage(QPainter& painter, int page, double pixelsPerMm) const = 0;

  // One page as a picture of dpi dots per inch on a white background.
  QImage PageImage(int page, double dpi) const;
  // Prints every page on printer (a page break between them). False when the
  // printer could not be started.
  bool Print(QPrinter& printer) const;
};

// One printed thing of a band. Positions are millimetres from the band's
// left edge (the left page margin) and top edge.
struct ReportItem {
  enum class Kind { Text, Rect, Image };
  Kind kind = Kind::Text;
  QString name;  // the label's name, e.g. "QRLabel3"
  QRectF rect;   // text: x, y and (for right alignment) the field width
  QString text;
  double pointSize = 8;
  bool bold = false;
  Qt::Alignment align = Qt::AlignLeft;
  QColor color = Qt::black;  // text colour
  QColor fill;               // rectangle fill (invalid: none)
  QColor frame;              // rectangle outline (invalid: none)
  QImage image;              // picture stretched into rect keeping its aspect
  bool visible = true;

  static ReportItem Text(const QString& name, double x, double y, const QString& text, double pointSize,
                         bool bold = false);
  // A text right-aligned in the field [x, x + width].
  static ReportItem TextRight(const QString& name, double x, double y, double width, const QString& text,
                              double pointSize, bool bold = false);
  static ReportItem Box(const QString& name, const QRectF& rect, const QColor& fill, const QColor& frame = QColor());
  static ReportItem Picture(const QString& name, const QRectF& rect, const QImage& image);
};

struct ReportBand;
// Called right before a band is placed; pageNumber counts from 1.
using BandCallback = std::function<void(ReportBand& band, int pageNumber)>;

struct ReportBand {
  QString name;       // e.g. "QRBand3"
  double height = 0;  // millimetres
  QColor color;       // background across the printable width; invalid: none
  QList<ReportItem> items;
  QList<ReportBand> children;
  BandCallback beforePrint;
  bool enabled = true;  // a disabled band (and its children) is not printed

  // The item of that name, or nullptr.
  ReportItem* Item(const QString& itemName);
};

// A text as it was placed: page (1-based), the band it belongs to, the
// label name, and its rectangle on the page in millimetres from the page's
// top-left corner (the text's own extent, measured with the report font),
// and the field it was given (width 0 for a text placed at a point).
struct ReportTextLogEntry {
  int page = 0;
  QString band;
  QString name;
  QString text;
  QRectF rect;
  QRectF field;
  double pointSize = 0;
  bool bold = false;
  Qt::Alignment align = Qt::AlignLeft;
};

// A band as it was placed (page 1-based, rectangle in millimetres on the page).
struct ReportBandLogEntry {
  int page = 0;
  QString name;
  QRectF rect;
  QColor color;
};

class BandReport : public ReportPageSource {
 public:
  BandReport();
  ~BandReport() override;
  // Movable; callbacks that captured the old object's address must be set
  // anew by the owner.
  BandReport(BandReport&&) noexcept;
  BandReport& operator=(BandReport&&) noexcept;

  QString Caption;  // the report's caption (shown in nothing but logs)
  QSizeF PaperMm{210, 297};
  double MarginLeft = 10;
  double MarginTop = 10;
  double MarginRight = 10;
  double MarginBottom = 10;

  ReportBand Title;       // once, on the first page (empty name: none)
  ReportBand PageHeader;  // on every page (empty name: none)
  ReportBand Detail;      // per row
  ReportBand Summary;     // once after the rows (empty name: none)
  ReportBand PageFooter;  // at the bottom of every page (empty name: none)

  // Runs before the layout starts (the report's before-print handler).
  std::function<void()> BeforePrint;
  // More rows? Called before each detail row; unset: the detail prints once.
  std::function<bool()> NeedData;

  // Lays the report out; runs every callback. Prepare again to start over.
  void Prepare();

  int PageCount() const override;
  QSizeF PageSizeMm() const override { return PaperMm; }
  void PaintPage(QPainter& painter, int page, double pixelsPerMm) const override;

  // The width of the printable area in millimetres.
  double PrintableWidth() const { return PaperMm.width() - MarginLeft - MarginRight; }

  const QList<ReportTextLogEntry>& TextLog() const;
  const QList<ReportBandLogEntry>& BandLog() const;
  // The log entries of the texts equal to text (in placing order).
  QList<ReportTextLogEntry> FindText(const QString& text) const;
  // The log entries of the texts of the label name.
  QList<ReportTextLogEntry> FindName(const QString& name) const;

  // The width of text in millimetres as the engine measures it.
  static double TextWidthMm(const QString& text, double pointSize, bool bold);
  // text, cut at the end with "…" so that it is at most widthMm wide.
  static QString ElidedText(const QString& text, double widthMm, double pointSize, bool bold);

 private:
  struct Layout;
  std::unique_ptr<Layout> layout_;
};

// The heading band of the program's reports: title (Arial 25 pt bold) on the
// left, the report logo on the right of the printable width.
ReportBand ReportHeadingBand(const QString& bandName, const QString& title, double printableWidth);

// The program's report logo (the resource bitmap "REPLOGO"); a null picture
// when the resource library has none.
QImage ReportLogo();

// Striped list rows: the first row white, every later one flips between
// white and $E9E9E9 from the colour of the row before.
QColor ListRowColour(int rowNumber, const QColor& previous);
