#include "render/gdi_compat.h"

#include "render/text_reach.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>
#include <QRegion>
#include <QTransform>
#include <QVarLengthArray>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <type_traits>
#include <vector>

namespace {

constexpr int kDotsPerMeter96 = 3780;  // 96 dots per inch

QRgb Opaque(QRgb c) { return c | 0xFF000000u; }

// Colours compared and copied as bytes: the same bytes are the same colour,
// and an equal colour in other bytes only costs converting it again.
static_assert(std::is_trivially_copyable_v<QColor>);
bool SameColorBytes(const QColor& a, const QColor& b) { return std::memcmp(&a, &b, sizeof(QColor)) == 0; }
void CopyColorBytes(QColor& to, const QColor& from) { std::memcpy(&to, &from, sizeof(QColor)); }
bool SameRgb(QRgb a, QRgb b) { return (a & 0x00FFFFFFu) == (b & 0x00FFFFFFu); }

// A colour the painter writes exactly as its 8-bit RGB: opaque and without
// rounding between its 16-bit and 8-bit channels.
bool ExactOpaqueColor(const QColor& color) {
  if (color.spec() != QColor::Rgb) return false;
  const QRgba64 c = color.rgba64();
  return c.alpha() == 0xFFFF && c.red() % 257 == 0 && c.green() % 257 == 0 && c.blue() % 257 == 0;
}

// 8 × 8 patterns of the hatch brushes, one byte per row, bit 7 = column 0.
constexpr uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // "\"
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // "/"
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

QImage HatchTexture(BrushStyle style, const QColor& color) {
  QImage tile(8, 8, QImage::Format_ARGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) tile.setPixel(x, y, HatchPixelSet(style, x, y) ? Opaque(color.rgb()) : 0u);
  return tile;
}

}  // namespace

BrushStyle BrushStyleFromNumber(int number) {
  if (number < 0 || number > 7) return BrushStyle::Solid;
  return static_cast<BrushStyle>(number);
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long product = static_cast<long long>(a) * b;
  long long q = product / c;
  const long long r = product % c;
  // Round halves away from zero: compare twice the remainder with the divisor.
  if (std::llabs(r) * 2 >= std::llabs(static_cast<long long>(c))) {
    q += ((product < 0) != (c < 0)) ? -1 : 1;
  }
  return static_cast<int>(q);
}

void SetChartResolution(QImage& image) {
  image.setDotsPerMeterX(kDotsPerMeter96);
  image.setDotsPerMeterY(kDotsPerMeter96);
}

bool ChartImageFits(int width, int height) {
  // A chart side may be up to 65535 pixels, but both at once would be 17 GB
  // that take minutes to fill; a picture of 1 GB is the most a chart gets.
  constexpr double kMostChartPixels = double(1 << 28);
  return double(width) * double(height) <= kMostChartPixels;
}

QImage NewChartImage(int width, int height) {
  if (width <= 0 || height <= 0 || !ChartImageFits(width, height)) return QImage();
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return image;
  image.fill(Qt::white);
  SetChartResolution(image);
  return image;
}

void ResetChartImage(QImage& image, int width, int height) {
  if (width > 0 && height > 0 && image.width() == width && image.height() == height &&
      image.format() == QImage::Format_RGB32 && image.devicePixelRatio() == 1.0 && image.isDetached()) {
    image.fill(Qt::white);
    SetChartResolution(image);
    return;
  }
  if (width <= 0 || height <= 0 || !ChartImageFits(width, height)) {
    image = QImage();
    return;
  }
  constexpr qsizetype kCacheLine = 64;
  const qsizetype stride = (static_cast<qsizetype>(width) * 4 + kCacheLine - 1) / kCacheLine * kCacheLine + kCacheLine;
  void* data = std::aligned_alloc(kCacheLine, static_cast<size_t>(stride) * height);
  if (!data) {
    image = NewChartImage(width, height);
    return;
  }
  image = QImage(
      static_cast<uchar*>(data), width, height, stride, QImage::Format_RGB32, [](void* bits) { std::free(bits); },
      data);
  image.fill(Qt::white);
  SetChartResolution(image);
}

// ---- TextLog -----------------------------------------------------------------

QVector<TextLogEntry> TextLog::Find(const QString& text) const {
  QVector<TextLogEntry> found;
  for (const auto& e : entries_)
    if (e.Text == text) found.append(e);
  return found;
}

const TextLogEntry* TextLog::First(const QString& text) const {
  for (const auto& e : entries_)
    if (e.Text == text) return &e;
  return nullptr;
}

QStringList TextLog::Texts() const {
  QStringList texts;
  for (const auto& e : entries_) texts << e.Text;
  return texts;
}

// ---- Pixel routines ----------------------------------------------------------

void LineDDA(int x1, int y1, int x2, int y2, const std::function<void(int, int)>& plot) {
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  const int sx = x2 >= x1 ? 1 : -1;
  const int sy = y2 >= y1 ? 1 : -1;
  const int steps = std::max(dx, dy);
  int x = x1;
  int y = y1;
  // Bresenham along the major axis; the error term starts at half a step so
  // that the line is symmetric about its middle.
  if (dx >= dy) {
    int err = dx / 2;
    for (int i = 0; i < steps; ++i) {
      plot(x, y);
      x += sx;
      err -= dy;
      if (err < 0) {
        y += sy;
        err += dx;
      }
    }
  } else {
    int err = dy / 2;
    for (int i = 0; i < steps; ++i) {
      plot(x, y);
      y += sy;
      err -= dx;
      if (err < 0) {
        x += sx;
        err += dy;
      }
    }
  }
}

void DrawTransparent(QImage& target, int x, int y, const QImage& source, QRgb key) {
  if (target.isNull() || source.isNull()) return;
  const QImage src = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                         ? source
                         : source.convertToFormat(QImage::Format_RGB32);
  if (target.format() != QImage::Format_RGB32 && target.format() != QImage::Format_ARGB32)
    target = target.convertToFormat(QImage::Format_RGB32);
  const int x0 = std::max(0, -x);
  const int y0 = std::max(0, -y);
  const int x1 = std::min(src.width(), target.width() - x);
  const int y1 = std::min(src.height(), target.height() - y);
  for (int sy = y0; sy < y1; ++sy) {
    const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
    QRgb* out = reinterpret_cast<QRgb*>(target.scanLine(sy + y));
    for (int sx = x0; sx < x1; ++sx) {
      if (!SameRgb(in[sx], key)) out[sx + x] = Opaque(in[sx]);
    }
  }
}

bool HatchPixelSet(BrushStyle style, int x, int y) {
  switch (style) {
    case BrushStyle::Solid:
      return true;
    case BrushStyle::Clear:
      return false;
    default:
      break;
  }
  const int row = ((y % 8) + 8) % 8;
  const int col = ((x % 8) + 8) % 8;
  const int index = static_cast<int>(style) - static_cast<int>(BrushStyle::Horizontal);
  return (kHatch[index][row] >> (7 - col)) & 1;
}

int FloodFillBorder(QImage& image, int x, int y, QRgb border, QColor color, BrushStyle style) {
  return FloodFillBorder(image, QVector<QPoint>{QPoint(x, y)}, border, color, style);
}

int FloodFillBorder(QImage& image, const QVector<QPoint>& seeds, QRgb border, QColor color, BrushStyle style) {
  if (image.isNull()) return 0;
  const int w = image.width();
  const int h = image.height();
  const QRgb borderRgb = border & 0x00FFFFFFu;
  auto usable = [&](const QPoint& p) {
    return p.x() >= 0 && p.y() >= 0 && p.x() < w && p.y() < h && (image.pixel(p) & 0x00FFFFFFu) != borderRgb;
  };
  if (std::none_of(seeds.begin(), seeds.end(), usable)) return 0;
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
    image = image.convertToFormat(QImage::Format_RGB32);
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  auto row = [&](int py) { return reinterpret_cast<QRgb*>(bits + py * stride); };

  // Scanline fill: first mark the regions, then paint them, so that
  // painting with a colour equal to the border cannot cut a region short.
  // The runs are kept; they never overlap (seeds in one region share its
  // marks), so they are painted in any order afterwards.
  struct Run {
    int Y, Left, Right;
  };
  // Where a run lies at least (X to End: pixels inside, all marked or all
  // not), and the run of the row before that found it (Y -1 for the seeds):
  // that run is marked already, so its columns of that row need no second
  // look.
  struct Start {
    int X, End, Y;
    Run From;
  };
  // Kept between fills: a fresh picture-sized buffer costs page faults, and
  // clearing it costs as much as the fill. A pixel is marked when its entry
  // holds this fill's number.
  thread_local std::vector<uint8_t> mark;
  thread_local uint8_t fillNumber = 0;
  thread_local std::vector<Run> runs;
  thread_local std::vector<Start> stack;
  if (mark.size() != static_cast<size_t>(w) * h) {
    mark.assign(static_cast<size_t>(w) * h, 0);
    fillNumber = 0;
  }
  if (++fillNumber == 0) {
    std::fill(mark.begin(), mark.end(), uint8_t{0});
    fillNumber = 1;
  }
  const uint8_t marked = fillNumber;
  runs.clear();
  stack.clear();
  for (const QPoint& seed : seeds)
    if (usable(seed)) stack.push_back({seed.x(), seed.x(), seed.y(), {-1, 0, -1}});
  int count = 0;
  while (!stack.empty()) {
    const Start p = stack.back();
    stack.pop_back();
    const int py = p.Y;
    const QRgb* line = row(py);
    uint8_t* marks = &mark[static_cast<size_t>(py) * w];
    auto inside = [&](int px) { return marks[px] != marked && (line[px] & 0x00FFFFFFu) != borderRgb; };
    // A run reached meanwhile from elsewhere is marked as a whole.
    if (marks[p.X] == marked) continue;
    int left = p.X;
    while (left > 0 && inside(left - 1)) --left;
    int right = p.End;
    while (right + 1 < w && inside(right + 1)) ++right;
    std::fill(marks + left, marks + right + 1, marked);
    const Run found{py, left, right};
    runs.push_back(found);
    count += right - left + 1;
    for (int ny : {py - 1, py + 1}) {
      if (ny < 0 || ny >= h) continue;
      const QRgb* nline = row(ny);
      const uint8_t* nmarks = &mark[static_cast<size_t>(ny) * w];
      auto in = [&](int px) { return nmarks[px] != marked && (nline[px] & 0x00FFFFFFu) != borderRgb; };
      // Each stretch of inside pixels with its extent, so that taking it up
      // later does not walk it again.
      auto scan = [&](int from, int to) {
        int px = from;
        while (px <= to) {
          while (px <= to && !in(px)) ++px;
          if (px > to) break;
          const int start = px;
          while (px <= to && in(px)) ++px;
          stack.push_back({start, px - 1, ny, found});
        }
      };
      if (ny == p.From.Y) {
        scan(left, std::min(right, p.From.Left - 1));
        scan(std::max(left, p.From.Right + 1), right);
      } else {
        scan(left, right);
      }
    }
  }
  if (style == BrushStyle::Clear) return count;
  const QRgb paint = Opaque(color.rgb());
  for (const Run& r : runs) {
    QRgb* out = row(r.Y);
    if (style == BrushStyle::Solid) {
      std::fill(out + r.Left, out + r.Right + 1, paint);
    } else {
      for (int px = r.Left; px <= r.Right; ++px)
        if (HatchPixelSet(style, px, r.Y)) out[px] = paint;
    }
  }
  return count;
}

// ---- GdiCanvas ---------------------------------------------------------------

GdiCanvas::GdiCanvas(QImage& image, TextLog* log) : image_(&image), log_(log) {}

GdiCanvas::~GdiCanvas() { EndPainter(); }

QImage& GdiCanvas::Image() {
  EndPainter();
  return *image_;
}

int GdiCanvas::Width() const { return image_->width(); }
int GdiCanvas::Height() const { return image_->height(); }

void GdiCanvas::EndPainter() {
  // Called before every other use of the picture's pixels, Image() included.
  direct_.Data = nullptr;
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
}

QPainter& GdiCanvas::Painter() {
  direct_.Data = nullptr;
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(image_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    penDirty_ = brushDirty_ = true;
  }
  if (penDirty_) ApplyPen();
  if (brushDirty_) ApplyBrush();
  return *painter_;
}

void GdiCanvas::ApplyPen() {
  penDirty_ = false;
  if (!painter_) return;
  if (penStyle_ == PenStyle::Clear) {
    painter_->setPen(Qt::NoPen);
  } else {
    QPen pen(penColor_);
    pen.setWidth(penWidth_);
    if (penWidth_ > 1) {
      // Wide pens end and join round.
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
    } else {
      pen.setCapStyle(Qt::SquareCap);
      pen.setJoinStyle(Qt::MiterJoin);
    }
    pen.setStyle(penStyle_ == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    painter_->setPen(pen);
  }
  switch (penMode_) {
    case PenMode::Copy:
      painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
      break;
    case PenMode::Xor:
      painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      break;
    case PenMode::NotXor:
      painter_->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
      break;
  }
}

void GdiCanvas::ApplyBrush() {
  brushDirty_ = false;
  if (!painter_) return;
  if (brushStyle_ == BrushStyle::Clear) {
    painter_->setBrush(Qt::NoBrush);
  } else if (brushStyle_ == BrushStyle::Solid) {
    painter_->setBrush(QBrush(brushColor_));
  } else {
    // Our own pattern, so that the hatch lines meet the picture's origin the
    // same way as the flood fill's.
    QBrush brush(HatchTexture(brushStyle_, brushColor_));
    painter_->setBrush(brush);
    painter_->setBrushOrigin(0, 0);
  }
}

// Setters only mark the painter for an update when something changed: the
// profile line sets its colour once per sample.
void GdiCanvas::SetPenColor(const QColor& color) {
  if (SameColorBytes(color, penColor_)) return;
  CopyColorBytes(penColor_, color);
  penDirty_ = true;
  // Colours of one record lie side by side: consecutive slots.
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(&color) / sizeof(QColor);
  PenColorSlot& slot = penColorSlots_[(at ^ (at >> 5)) % penColorSlots_.size()];
  if (slot.Source != &color || !SameColorBytes(slot.Color, color)) {
    slot.Source = &color;
    CopyColorBytes(slot.Color, color);
    slot.Rgb = color.rgb() | 0xFF000000u;
    slot.Stampable = ExactOpaqueColor(color);
  }
  penRgb_ = slot.Rgb;
  penStampable_ = slot.Stampable;
}
void GdiCanvas::SetPenWidth(int width) {
  width = std::max(1, width);
  if (width == penWidth_) return;
  penWidth_ = width;
  penDirty_ = true;
}
void GdiCanvas::SetPenStyle(PenStyle style) {
  if (style == penStyle_) return;
  penStyle_ = style;
  penDirty_ = true;
}
void GdiCanvas::SetPenMode(PenMode mode) {
  if (mode == penMode_) return;
  penMode_ = mode;
  penDirty_ = true;
}

void GdiCanvas::SetBrushColor(const QColor& color) {
  if (color == brushColor_ && brushStyle_ != BrushStyle::Clear) return;
  brushColor_ = color;
  if (brushStyle_ == BrushStyle::Clear) brushStyle_ = BrushStyle::Solid;
  brushDirty_ = true;
}
void GdiCanvas::SetBrushStyle(BrushStyle style) {
  if (style == brushStyle_) return;
  brushStyle_ = style;
  brushDirty_ = true;
}

// ---- Fonts -------------------------------------------------------------------

void GdiCanvas::SetFont(const QFont& font) {
  family_ = font.family();
  if (font.pointSize() > 0) {
    SetFontSize(font.pointSize());
  } else if (font.pixelSize() > 0) {
    SetFontHeight(font.pixelSize());
  }
  bold_ = font.bold();
  italic_ = font.italic();
}

void GdiCanvas::SetFont(const QFont& font, const QColor& color) {
  SetFont(font);
  fontColor_ = color;
}

void GdiCanvas::SetFontName(const QString& family) { family_ = family; }

void GdiCanvas::SetFontSize(int points) {
  pointSize_ = points;
  pixelSize_ = std::max(1, MulDiv(points, 96, 72));
}

void GdiCanvas::SetFontHeight(int pixels) {
  pointSize_ = 0;
  pixelSize_ = std::max(1, pixels);
}

void GdiCanvas::SetFontBold(bool bold) { bold_ = bold; }
void GdiCanvas::SetFontItalic(bool italic) { italic_ = italic; }
void GdiCanvas::SetFontColor(const QColor& color) { fontColor_ = color; }
void GdiCanvas::SetFontAngle(int tenths) { angleTenths_ = tenths; }

int GdiCanvas::FontSize() const { return pointSize_ > 0 ? pointSize_ : MulDiv(pixelSize_, 72, 96); }

QFont GdiCanvas::PaintFont() const {
  QFont font(family_);
  font.setPixelSize(pixelSize_);
  font.setBold(bold_);
  font.setItalic(italic_);
  font.setStyleStrategy(QFont::NoAntialias);
  // Full hinting snaps a bold face's stems to one pixel in some letters and
  // two in others at the chart's small sizes: the word looks half bold.
  font.setHintingPreference(bold_ ? QFont::PreferNoHinting : QFont::PreferFullHinting);
  return font;
}

void GdiCanvas::SetTextAlign(unsigned flags) { align_ = flags; }

int GdiCanvas::TextWidth(const QString& text) const {
  const QFontMetrics m(PaintFont(), image_);
  // Wherever the text is placed in the picture, no more of it than this
  // reaches into it: a wider one counts as that wide.
  const int reach = 2 * (Width() + Height()) + TextReachMargin();
  return m.horizontalAdvance(TextWithinReach(text, m, reach));
}

int GdiCanvas::TextReachMargin() const { return 4 * pixelSize_; }

int GdiCanvas::TextReach(int x, int y) const {
  const double margin = TextReachMargin();
  const double limit = INT_MAX / 4;
  if ((align_ & TA_CENTER) != TA_LEFT) {
    // Where the text starts depends on its width: as far as the farthest
    // corner, whatever the angle.
    const double dx = std::max(std::abs(double(x)), std::abs(double(x) - Width()));
    const double dy = std::max(std::abs(double(y)), std::abs(double(y) - Height()));
    return int(std::min(std::ceil(std::hypot(dx, dy) + margin), limit));
  }
  // The distance along the baseline from (x, y) to where it leaves the
  // picture widened by the margin on every side: a glyph starting beyond
  // lies with all its ink outside (the margin holds a glyph's advance and
  // its height), and a straight line never comes back into a box.
  const double angle = angleTenths_ / 10.0 * std::numbers::pi / 180.0;
  const double along[2] = {std::cos(angle), -std::sin(angle)};
  const double from[2] = {double(x), double(y)};
  const double low[2] = {-margin, -margin};
  const double high[2] = {Width() + margin, Height() + margin};
  double leaves = limit;
  for (int axis = 0; axis < 2; ++axis) {
    if (std::abs(along[axis]) < 1e-9) continue;
    const double edge = along[axis] > 0 ? high[axis] : low[axis];
    leaves = std::min(leaves, (edge - from[axis]) / along[axis]);
  }
  return int(std::clamp(std::ceil(leaves), 0.0, limit));
}

int GdiCanvas::TextHeight(const QString&) const {
  const QFontMetrics m(PaintFont(), image_);
  return m.ascent() + m.descent();
}

int GdiCanvas::TextAscent() const { return QFontMetrics(PaintFont(), image_).ascent(); }

void GdiCanvas::TextOut(int x, int y, const QString& text) {
  const QFont font = PaintFont();
  const QFontMetrics m(font, image_);
  // Laid out up to the characters that start where the baseline has left
  // the picture for good: the rest would never show.
  const int reach = TextReach(x, y);
  const QString drawn = TextWithinReach(text, m, reach);
  const int width = m.horizontalAdvance(drawn);
  const int ascent = m.ascent();
  const int height = ascent + m.descent();

  int left = 0;
  switch (align_ & TA_CENTER) {
    case TA_RIGHT:
      left = -width;
      break;
    case TA_CENTER:
      left = -width / 2;
      break;
    default:
      break;
  }
  int top = 0;
  if ((align_ & TA_BASELINE) == TA_BASELINE) {
    top = -ascent;
  } else if (align_ & TA_BOTTOM) {
    top = -height;
  }

  if (log_) {
    TextLogEntry e;
    e.Text = text;
    e.Drawn = drawn.size();
    e.X = x;
    e.Y = y;
    e.Align = align_;
    e.AngleTenths = angleTenths_;
    e.Family = family_;
    e.PointSize = pointSize_;
    e.PixelSize = pixelSize_;
    e.Bold = bold_;
    e.Italic = italic_;
    e.Color = fontColor_;
    e.Opaque = brushStyle_ != BrushStyle::Clear;
    QTransform turn;
    turn.translate(x, y);
    turn.rotate(-angleTenths_ / 10.0);
    e.Cell = turn.map(QPolygon(QRect(left, top, width, height)));
    log_->Add(e);
  }
  if (text.isEmpty()) return;
  QPainter& p = Painter();
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.translate(x, y);
  if (angleTenths_ != 0) p.rotate(-angleTenths_ / 10.0);  // counter-clockwise
  if (brushStyle_ != BrushStyle::Clear) p.fillRect(QRect(left, top, width, height), brushColor_);
  p.setFont(font);
  p.setPen(fontColor_);
  p.drawText(QPoint(left, top + ascent), drawn);
  p.restore();
}

// ---- Shapes ------------------------------------------------------------------

QRect GdiCanvas::GdiBox(int left, int top, int right, int bottom) const {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  return QRect(left, top, right - left, bottom - top);  // covers left..right-1
}

// The extra curves draw one short segment per sample, several curves in
// turn, so their pens change from segment to segment. Handing each of them
// to the painter costs far more than the few pixels it sets: the pixels of a
// short line depend only on its direction and length and on the pen, so
// each shape is drawn once by the painter into a small picture and copied
// from there, in drawing order, straight into the picture.
struct GdiCanvas::LineStamp {
  // The covered pixels as vertical runs: column and first row as offsets
  // from the start point, and the number of rows.
  struct Run {
    int Dx, Dy, Length;
  };
  // Most shapes are a run or two: kept in the stamp itself, not behind a
  // pointer of their own.
  QVarLengthArray<Run, 4> Runs;
  QRect Extent;
  bool Usable = false;
};

namespace {

constexpr int kStampReachX = 32;    // longest stamped |dx|
constexpr int kStampReachY = 2048;  // longest stamped |dy|
constexpr int kStampMaxWidth = 8;   // widest stamped pen
// Lines whose pixels come closer than this to an edge are left to the
// painter, which clips them.
constexpr int kStampEdgeGuard = kStampMaxWidth + 2;

}  // namespace

const GdiCanvas::LineStamp* GdiCanvas::StampFor(int width, int dx, int dy) {
  if (width < 1 || width > kStampMaxWidth || std::abs(dx) > kStampReachX || std::abs(dy) > kStampReachY) return nullptr;
  // One row of shapes per pen width and dx, made when first needed.
  using Row = std::vector<std::unique_ptr<LineStamp>>;
  thread_local std::vector<std::unique_ptr<Row>> rows(static_cast<size_t>(kStampMaxWidth) * (2 * kStampReachX + 1));
  std::unique_ptr<Row>& row = rows[static_cast<size_t>(width - 1) * (2 * kStampReachX + 1) + (dx + kStampReachX)];
  if (!row) row = std::make_unique<Row>(2 * kStampReachY + 1);
  std::unique_ptr<LineStamp>& slot = (*row)[dy + kStampReachY];
  if (!slot) {
    slot = std::make_unique<LineStamp>();
    const int margin = kStampMaxWidth + 4;
    QImage picture = NewChartImage(std::abs(dx) + 2 * margin + 1, std::abs(dy) + 2 * margin + 1);
    const QPoint start(margin + std::max(0, -dx), margin + std::max(0, -dy));
    {
      GdiCanvas canvas(picture);
      canvas.SetPenWidth(width);
      canvas.SetPenColor(QColor(0, 0, 0));
      canvas.Painter().drawLine(start, start + QPoint(dx, dy));
    }
    bool usable = true;
    const QRgb* pixels = reinterpret_cast<const QRgb*>(picture.constBits());
    const qsizetype pitch = picture.bytesPerLine() / 4;
    const int w = picture.width();
    const int h = picture.height();
    for (int x = 0; x < w; ++x) {
      for (int y = 0; y < h;) {
        const QRgb rgb = pixels[y * pitch + x] & 0x00FFFFFFu;
        if (rgb == 0x00FFFFFFu) {
          ++y;
          continue;
        }
        // Only the pen's colour may appear, and never at the border.
        int end = y;
        while (end < h && (pixels[end * pitch + x] & 0x00FFFFFFu) != 0x00FFFFFFu) {
          if ((pixels[end * pitch + x] & 0x00FFFFFFu) != 0) usable = false;
          ++end;
        }
        if (x == 0 || y == 0 || x == w - 1 || end == h) usable = false;
        slot->Runs.push_back({x - start.x(), y - start.y(), end - y});
        slot->Extent |= QRect(x - start.x(), y - start.y(), 1, end - y);
        y = end;
      }
    }
    slot->Usable = usable;
  }
  return slot->Usable ? slot.get() : nullptr;
}

inline const GdiCanvas::LineStamp* GdiCanvas::RecentStampFor(int width, int dx, int dy) {
  // One unsigned comparison per range (width 1..max, |dx|, |dy| within reach).
  if (static_cast<unsigned>(width - 1) >= static_cast<unsigned>(kStampMaxWidth) ||
      static_cast<unsigned>(dx + kStampReachX) > static_cast<unsigned>(2 * kStampReachX) ||
      static_cast<unsigned>(dy + kStampReachY) > static_cast<unsigned>(2 * kStampReachY))
    return nullptr;
  const int key = ((dy + kStampReachY) * (2 * kStampReachX + 1) + (dx + kStampReachX)) * kStampMaxWidth + (width - 1);
  StampSlot& slot = stampSlots_[(static_cast<uint32_t>(key) * 2654435761u) >> (32 - kStampSlotBits)];
  if (slot.Key != key) {
    slot.Key = key;
    slot.Stamp = StampFor(width, dx, dy);
  }
  return slot.Stamp;
}

inline const GdiCanvas::DirectAccess* GdiCanvas::DirectPixels() {
  // Only stamped lines used the picture since the pixels were looked up: they
  // are where they were as long as the picture holds the same data and
  // nobody shares it (a copy taken meanwhile must keep its pixels).
  if (direct_.Data && direct_.Data == image_->data_ptr() && image_->isDetached()) return &direct_;
  return LookUpDirectPixels();
}

const GdiCanvas::DirectAccess* GdiCanvas::LookUpDirectPixels() {
  direct_ = DirectAccess{};
  const QImage::Format format = image_->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return nullptr;
  // A painter at work on a picture shared with another must keep drawing
  // into the data it began with.
  if (painter_ && !image_->isDetached()) return nullptr;
  // Writing detaches a shared picture, as the painter would.
  uchar* bits = image_->bits();
  direct_ = {image_->data_ptr(), bits, image_->bytesPerLine(), image_->width(), image_->height()};
  return &direct_;
}

// Inlined into LineTo, its only caller: the call costs as much as stamping a
// one-pixel line.
[[gnu::always_inline]] inline bool GdiCanvas::StampLine(QPoint from, QPoint to) {
  if (penStyle_ != PenStyle::Solid || penMode_ != PenMode::Copy || !penStampable_) return false;
  const LineStamp* stamp = RecentStampFor(penWidth_, to.x() - from.x(), to.y() - from.y());
  if (!stamp) return false;
  const DirectAccess* pixels = DirectPixels();
  if (!pixels) return false;
  const QRect extent = stamp->Extent.translated(from);
  if (extent.left() < kStampEdgeGuard || extent.top() < kStampEdgeGuard ||
      extent.right() >= pixels->Width - kStampEdgeGuard || extent.bottom() >= pixels->Height - kStampEdgeGuard)
    return false;
  const QRgb rgb = penRgb_;
  const qsizetype stride = pixels->Stride;
  uchar* const bits = pixels->Bits;
  uchar* const origin = bits + from.y() * stride + from.x() * 4;
  for (const LineStamp::Run& run : stamp->Runs) {
    uchar* at = origin + run.Dy * stride + run.Dx * 4;
    const int length = run.Length;
    for (int k = 0; k < length; ++k, at += stride) *reinterpret_cast<QRgb*>(at) = rgb;
  }
  return true;
}

void GdiCanvas::LineTo(int x, int y) {
  const QPoint to(x, y);
  if (penStyle_ != PenStyle::Clear && !StampLine(penPos_, to)) Painter().drawLine(penPos_, to);
  penPos_ = to;
}

void GdiCanvas::Polyline(const QVector<QPoint>& points) {
  if (points.size() < 2 || penStyle_ == PenStyle::Clear) return;
  Painter().drawPolyline(points.constData(), static_cast<int>(points.size()));
}

void GdiCanvas::Polygon(const QVector<QPoint>& points) {
  if (points.size() < 2) return;
  Painter().drawPolygon(points.constData(), static_cast<int>(points.size()), Qt::OddEvenFill);
}

void GdiCanvas::Rectangle(int left, int top, int right, int bottom) {
  const QRect box = GdiBox(left, top, right, bottom);
  if (box.isEmpty()) return;
  QPainter& p = Painter();
  if (brushStyle_ != BrushStyle::Clear) p.fillRect(box, p.brush());
  if (penStyle_ == PenStyle::Clear) return;
  p.save();
  p.setBrush(Qt::NoBrush);
  // The frame runs on the outermost pixels of the box (right and bottom
  // excluded); wider pens spread around that line.
  p.drawRect(box.adjusted(0, 0, -1, -1));
  p.restore();
}

void GdiCanvas::FillRect(int left, int top, int right, int bottom) {
  const QRect box = GdiBox(left, top, right, bottom);
  if (box.isEmpty() || brushStyle_ == BrushStyle::Clear) return;
  QPainter& p = Painter();
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.fillRect(box, p.brush());
  p.restore();
}

void GdiCanvas::FrameRect(int left, int top, int right, int bottom) {
  const QRect box = GdiBox(left, top, right, bottom);
  if (box.isEmpty()) return;
  QPainter& p = Painter();
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setPen(QPen(brushColor_, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(box.adjusted(0, 0, -1, -1));
  p.restore();
}

void GdiCanvas::Ellipse(int left, int top, int right, int bottom) {
  const QRect box = GdiBox(left, top, right, bottom);
  if (box.isEmpty()) return;
  Painter().drawEllipse(box.adjusted(0, 0, -1, -1));
}

void GdiCanvas::Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  const QRect box = GdiBox(left, top, right, bottom);
  if (box.isEmpty()) return;
  const QRect shape = box.adjusted(0, 0, -1, -1);
  const QPointF centre = QRectF(shape).center();
  // Directions of the rays in degrees, counter-clockwise on screen.
  auto directionOf = [&](int x, int y) { return std::atan2(centre.y() - y, x - centre.x()) * 180.0 / M_PI; };
  const double start = directionOf(x1, y1);
  double sweep = directionOf(x2, y2) - start;
  while (sweep <= 0) sweep += 360.0;
  while (sweep > 360.0) sweep -= 360.0;
  constexpr double kSameRay = 1e-9;
  if (sweep < kSameRay || sweep > 360.0 - kSameRay) {
    Painter().drawEllipse(shape);
    return;
  }
  // The sector is the ellipse as Ellipse draws it, cut by a wedge between
  // the rays, so that sectors of one ellipse meet without a gap in the rim.
  const double reach = 2.0 * (shape.width() + shape.height()) + 16.0;
  auto far = [&](double degrees) {
    const double a = degrees * M_PI / 180.0;
    return QPointF(centre.x() + reach * std::cos(a), centre.y() - reach * std::sin(a));
  };
  QPolygonF wedge;
  wedge << centre;
  constexpr double kStep = 30.0;
  for (double d = 0; d < sweep; d += kStep) wedge << far(start + d);
  wedge << far(start + sweep);
  QPainter& p = Painter();
  p.save();
  p.setClipRegion(QRegion(wedge.toPolygon()));
  p.drawEllipse(shape);
  p.restore();
  if (penStyle_ == PenStyle::Clear) return;
  // The radials from the centre to where the rays cut the ellipse.
  const double rx = std::max(shape.width() / 2.0, 0.5);
  const double ry = std::max(shape.height() / 2.0, 0.5);
  auto rim = [&](int x, int y) {
    const double dx = x - centre.x();
    const double dy = y - centre.y();
    if (dx == 0 && dy == 0) return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    const double scale = 1.0 / std::sqrt((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry));
    return QPoint(static_cast<int>(std::lround(centre.x() + dx * scale)),
                  static_cast<int>(std::lround(centre.y() + dy * scale)));
  };
  const QPoint middle(static_cast<int>(std::lround(centre.x())), static_cast<int>(std::lround(centre.y())));
  for (const QPoint& end : {rim(x1, y1), rim(x2, y2)}) p.drawLine(middle, end);
}

void GdiCanvas::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
  const QRect box = GdiBox(left, top, right, bottom);
  if (box.isEmpty()) return;
  Painter().drawRoundedRect(QRectF(box.adjusted(0, 0, -1, -1)), cornerWidth / 2.0, cornerHeight / 2.0);
}

// ---- Pixels and pictures -----------------------------------------------------

QRgb GdiCanvas::Pixel(int x, int y) {
  EndPainter();
  if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return 0;
  return image_->pixel(x, y);
}

void GdiCanvas::SetPixel(int x, int y, const QColor& color) {
  EndPainter();
  if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return;
  image_->setPixel(x, y, Opaque(color.rgb()));
}

void GdiCanvas::FloodFill(int x, int y, const QColor& border) {
  EndPainter();
  FloodFillBorder(*image_, x, y, border.rgb(), brushColor_, brushStyle_);
}

void GdiCanvas::Draw(int x, int y, const QImage& picture) {
  if (picture.isNull()) return;
  QPainter& p = Painter();
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.drawImage(QPoint(x, y), picture);
  p.restore();
}

void GdiCanvas::StretchDraw(const QRect& box, const QImage& picture, bool smooth) {
  if (picture.isNull() || box.isEmpty()) return;
  const QImage scaled =
      picture.scaled(box.size(), Qt::IgnoreAspectRatio, smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
  Draw(box.left(), box.top(), scaled);
}

void GdiCanvas::DrawTransparent(int x, int y, const QImage& picture, QRgb key) {
  EndPainter();
  ::DrawTransparent(*image_, x, y, picture, key);
}
