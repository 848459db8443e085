#include "render/gdi_compat.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kDotsPerMeter96 = 3780;  // 96 dots per inch

QRgb Opaque(QRgb c) { return c | 0xFF000000u; }
bool SameRgb(QRgb a, QRgb b) { return (a & 0x00FFFFFFu) == (b & 0x00FFFFFFu); }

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
    for (int x = 0; x < 8; ++x)
      tile.setPixel(x, y, HatchPixelSet(style, x, y) ? Opaque(color.rgb()) : 0u);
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

QImage NewChartImage(int width, int height) {
  if (width <= 0 || height <= 0) return QImage();
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return image;
  image.fill(Qt::white);
  SetChartResolution(image);
  return image;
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
  if (image.isNull() || x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0;
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
    image = image.convertToFormat(QImage::Format_RGB32);
  const int w = image.width();
  const int h = image.height();
  auto at = [&](int px, int py) -> QRgb& { return reinterpret_cast<QRgb*>(image.scanLine(py))[px]; };
  if (SameRgb(at(x, y), border)) return 0;

  // Scanline fill: first mark the region, then paint it, so that painting
  // with a colour equal to the border cannot cut the region short.
  std::vector<uint8_t> mark(static_cast<size_t>(w) * h, 0);
  auto inside = [&](int px, int py) {
    return !mark[static_cast<size_t>(py) * w + px] && !SameRgb(at(px, py), border);
  };
  std::vector<QPoint> stack;
  stack.emplace_back(x, y);
  int count = 0;
  while (!stack.empty()) {
    const QPoint p = stack.back();
    stack.pop_back();
    const int py = p.y();
    if (!inside(p.x(), py)) continue;
    int left = p.x();
    while (left > 0 && inside(left - 1, py)) --left;
    int right = p.x();
    while (right + 1 < w && inside(right + 1, py)) ++right;
    for (int px = left; px <= right; ++px) mark[static_cast<size_t>(py) * w + px] = 1;
    count += right - left + 1;
    for (int ny : {py - 1, py + 1}) {
      if (ny < 0 || ny >= h) continue;
      bool inRun = false;
      for (int px = left; px <= right; ++px) {
        const bool in = inside(px, ny);
        if (in && !inRun) stack.emplace_back(px, ny);
        inRun = in;
      }
    }
  }
  if (style == BrushStyle::Clear) return count;
  const QRgb paint = Opaque(color.rgb());
  for (int py = 0; py < h; ++py) {
    const uint8_t* row = &mark[static_cast<size_t>(py) * w];
    QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(py));
    for (int px = 0; px < w; ++px)
      if (row[px] && HatchPixelSet(style, px, py)) out[px] = paint;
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
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
}

QPainter& GdiCanvas::Painter() {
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
  if (color == penColor_) return;
  penColor_ = color;
  penDirty_ = true;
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

int GdiCanvas::FontSize() const {
  return pointSize_ > 0 ? pointSize_ : MulDiv(pixelSize_, 72, 96);
}

QFont GdiCanvas::PaintFont() const {
  QFont font(family_);
  font.setPixelSize(pixelSize_);
  font.setBold(bold_);
  font.setItalic(italic_);
  font.setStyleStrategy(QFont::NoAntialias);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

void GdiCanvas::SetTextAlign(unsigned flags) { align_ = flags; }

int GdiCanvas::TextWidth(const QString& text) const {
  return QFontMetrics(PaintFont(), image_).horizontalAdvance(text);
}

int GdiCanvas::TextHeight(const QString&) const {
  const QFontMetrics m(PaintFont(), image_);
  return m.ascent() + m.descent();
}

int GdiCanvas::TextAscent() const { return QFontMetrics(PaintFont(), image_).ascent(); }

void GdiCanvas::TextOut(int x, int y, const QString& text) {
  if (log_) {
    TextLogEntry e;
    e.Text = text;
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
    log_->Add(e);
  }
  if (text.isEmpty()) return;
  QPainter& p = Painter();
  const QFont font = PaintFont();
  const QFontMetrics m(font, image_);
  const int width = m.horizontalAdvance(text);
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

  p.save();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.translate(x, y);
  if (angleTenths_ != 0) p.rotate(-angleTenths_ / 10.0);  // counter-clockwise
  if (brushStyle_ != BrushStyle::Clear) p.fillRect(QRect(left, top, width, height), brushColor_);
  p.setFont(font);
  p.setPen(fontColor_);
  p.drawText(QPoint(left, top + ascent), text);
  p.restore();
}

// ---- Shapes ------------------------------------------------------------------

QRect GdiCanvas::GdiBox(int left, int top, int right, int bottom) const {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  return QRect(left, top, right - left, bottom - top);  // covers left..right-1
}

void GdiCanvas::MoveTo(int x, int y) { penPos_ = QPoint(x, y); }

void GdiCanvas::LineTo(int x, int y) {
  const QPoint to(x, y);
  if (penStyle_ != PenStyle::Clear) Painter().drawLine(penPos_, to);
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

void GdiCanvas::RoundRect(int left, int top, int right, int bottom, int cornerWidth,
                          int cornerHeight) {
  const QRect box = GdiBox(left, top, right, bottom);
  if (box.isEmpty()) return;
  Painter().drawRoundedRect(QRectF(box.adjusted(0, 0, -1, -1)), cornerWidth / 2.0,
                            cornerHeight / 2.0);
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
  const QImage scaled = picture.scaled(box.size(), Qt::IgnoreAspectRatio,
                                       smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
  Draw(box.left(), box.top(), scaled);
}

void GdiCanvas::DrawTransparent(int x, int y, const QImage& picture, QRgb key) {
  EndPainter();
  ::DrawTransparent(*image_, x, y, picture, key);
}
