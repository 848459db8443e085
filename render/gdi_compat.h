#pragma once
// The drawing vocabulary the chart and track code was designed against,
// carried over to QPainter on QImage (Format_RGB32):
// - shapes and text are drawn aliased, so the two marker colours (the teal
//   outline that bounds fills and the key colour that stays transparent)
//   come out exactly;
// - boxes (left, top, right, bottom) exclude their right and bottom edge;
// - text is placed by the alignment flags below, by default its top-left
//   corner; positive angles turn counter-clockwise;
// - giving a clear brush a colour makes it solid (the drawing code relies
//   on it);
// - flood fill, LineDDA and the key-colour copy are our own, pixel-exact.
// Every text drawn can be written to a TextLog, which tests assert on instead
// of glyph pixels.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPolygon>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QPainter;

// The colour left transparent when a chart or texture is laid over a
// background, and the outline colour every profile fill stops at.
inline constexpr QRgb KeyColorRgb = 0xFFFF8080;     // RGB(255, 128, 128)
inline constexpr QRgb OutlineTealRgb = 0xFF008080;  // RGB(0, 128, 128)
inline QColor KeyColor() { return QColor::fromRgb(KeyColorRgb); }
inline QColor OutlineTeal() { return QColor::fromRgb(OutlineTealRgb); }

// Text alignment flags, same values as the Windows ones so that combined
// flags read as in the drawing descriptions.
inline constexpr unsigned TA_LEFT = 0;
inline constexpr unsigned TA_RIGHT = 2;
inline constexpr unsigned TA_CENTER = 6;
inline constexpr unsigned TA_TOP = 0;
inline constexpr unsigned TA_BOTTOM = 8;
inline constexpr unsigned TA_BASELINE = 24;

// Brush styles 0..7, numbered as the profile fill setting stores them.
enum class BrushStyle : int {
  Solid = 0,
  Clear = 1,
  Horizontal = 2,
  Vertical = 3,
  FDiagonal = 4,  // "\" lines
  BDiagonal = 5,  // "/" lines
  Cross = 6,
  DiagCross = 7,
};
// Out-of-range numbers give Solid.
BrushStyle BrushStyleFromNumber(int number);

enum class PenStyle { Solid, Dot, Clear };
// Copy draws the pen colour; Xor and NotXor combine it with the picture.
enum class PenMode { Copy, Xor, NotXor };

// Integer a × b / c rounded to the nearest integer, halves away from zero;
// -1 when c is 0.
int MulDiv(int a, int b, int c);

// Chart pictures: Format_RGB32 at 96 dots per inch, filled white. A size of 0
// or less, or one of more pixels than ChartImageFits allows, gives a null
// picture (as a failed allocation does).
QImage NewChartImage(int width, int height);
bool ChartImageFits(int width, int height);
// Makes Image such a picture, filled white: the one it holds when that has
// the size and format already and no other QImage shares it (a picture of
// 1920 x 1080 made anew for every drawing costs its page faults each time),
// else a new one whose rows are one cache line longer than their pixels: a
// vertical line through rows of 7,680 bytes falls into a handful of cache
// sets and misses the cache on nearly every pixel.
void ResetChartImage(QImage& image, int width, int height);
// Sets 96 dots per inch on an existing picture (point sizes of fonts then
// match the original program's pixel sizes).
void SetChartResolution(QImage& image);

// One text as it was drawn.
struct TextLogEntry {
  QString Text;
  // The characters of Text laid out and drawn: all of them but for a text
  // that reaches far beyond the picture (its start does).
  qsizetype Drawn = 0;
  int X = 0;  // the reference point handed to TextOut
  int Y = 0;
  unsigned Align = 0;   // TA_* flags in force
  int AngleTenths = 0;  // escapement in tenths of a degree, counter-clockwise
  QString Family;       // the family asked for ("Arial"), not the one resolved
  int PointSize = 0;    // 0 when the font was given by pixel height
  int PixelSize = 0;    // character height in pixels
  bool Bold = false;
  bool Italic = false;
  QColor Color;
  bool Opaque = false;  // the text cell was painted in the brush colour
  // The cell the text covers in the picture (width by ascent plus descent,
  // placed by the alignment and turned with the text).
  QPolygon Cell;
};

class TextLog {
 public:
  void Add(const TextLogEntry& entry) { entries_.append(entry); }
  void Clear() { entries_.clear(); }
  const QVector<TextLogEntry>& Entries() const { return entries_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  // Entries whose text equals Text.
  QVector<TextLogEntry> Find(const QString& text) const;
  // The first entry whose text equals Text, nullptr when none.
  const TextLogEntry* First(const QString& text) const;
  // The texts in drawing order.
  QStringList Texts() const;

 private:
  QVector<TextLogEntry> entries_;
};

// Calls Plot for every point of the line from (x1, y1) to (x2, y2): the start
// point included, the end point excluded (nothing for a zero-length line).
void LineDDA(int x1, int y1, int x2, int y2, const std::function<void(int x, int y)>& plot);

// Copies Source onto Target with its top-left corner at (x, y), leaving out
// every pixel whose RGB equals Key; clipped to Target.
void DrawTransparent(QImage& target, int x, int y, const QImage& source, QRgb key = KeyColorRgb);

// Fills the 4-connected region around (x, y) of pixels whose RGB differs from
// Border. Solid: every pixel takes Color; hatch styles: only the pattern's
// pixels (8 × 8 cells aligned to the picture's origin), the gaps stay; Clear
// paints nothing. Nothing when the seed is outside or has the border colour.
// Returns the number of pixels in the region.
int FloodFillBorder(QImage& image, int x, int y, QRgb border, QColor color, BrushStyle style);
// The same for the regions around several seeds at once: each region is
// filled once however many seeds lie in it; seeds outside the picture or on
// the border are left out. Returns the number of pixels filled.
int FloodFillBorder(QImage& image, const QVector<QPoint>& seeds, QRgb border, QColor color, BrushStyle style);
// True when pixel (x, y) belongs to the 8 × 8 pattern of Style (Solid: always,
// Clear: never).
bool HatchPixelSet(BrushStyle style, int x, int y);

// A drawing surface with the pen, brush, font and alignment state of a
// Windows canvas. The picture must outlive the canvas. Calls that change
// pixels directly (flood fill, SetPixel, PlotDDA) end the painter first, so
// mixing them with shapes is safe.
class GdiCanvas {
 public:
  explicit GdiCanvas(QImage& image, TextLog* log = nullptr);
  ~GdiCanvas();
  GdiCanvas(const GdiCanvas&) = delete;
  GdiCanvas& operator=(const GdiCanvas&) = delete;

  // The picture with everything drawn so far; use it (not a separate
  // reference to the picture) for direct pixel work between drawing calls.
  QImage& Image();
  int Width() const;
  int Height() const;
  void SetTextLog(TextLog* log) { log_ = log; }
  TextLog* Log() const { return log_; }

  // ---- Pen ----------------------------------------------------------------
  void SetPenColor(const QColor& color);
  QColor PenColor() const { return penColor_; }
  void SetPenWidth(int width);  // below 1 counts as 1
  int PenWidth() const { return penWidth_; }
  void SetPenStyle(PenStyle style);
  PenStyle GetPenStyle() const { return penStyle_; }
  void SetPenMode(PenMode mode);
  PenMode GetPenMode() const { return penMode_; }

  // ---- Brush --------------------------------------------------------------
  // A clear brush given a colour becomes solid.
  void SetBrushColor(const QColor& color);
  QColor BrushColor() const { return brushColor_; }
  void SetBrushStyle(BrushStyle style);
  BrushStyle GetBrushStyle() const { return brushStyle_; }

  // ---- Font and text ------------------------------------------------------
  void SetFont(const QFont& font);  // family, size, bold, italic
  void SetFont(const QFont& font, const QColor& color);
  void SetFontName(const QString& family);
  void SetFontSize(int points);    // character height MulDiv(points, 96, 72)
  void SetFontHeight(int pixels);  // character height in pixels
  void SetFontBold(bool bold);
  void SetFontItalic(bool italic);
  void SetFontColor(const QColor& color);
  // Escapement of following texts in tenths of a degree, counter-clockwise.
  void SetFontAngle(int tenths);
  QString FontName() const { return family_; }
  int FontSize() const;  // points (derived when set by height)
  int FontPixelHeight() const { return pixelSize_; }
  bool FontBold() const { return bold_; }
  bool FontItalic() const { return italic_; }
  QColor FontColor() const { return fontColor_; }
  int FontAngle() const { return angleTenths_; }
  // The font as a QFont with the pixel size, aliased.
  QFont PaintFont() const;

  void SetTextAlign(unsigned flags);
  unsigned TextAlign() const { return align_; }
  // A text is laid out only as far as it can reach into the picture (see
  // render/text_reach.h): TextOut draws the start of a longer one (placed
  // by the alignment as that start alone), and TextWidth counts a text wider
  // than twice the picture's width and height as that wide (and a bit).
  void TextOut(int x, int y, const QString& text);
  int TextWidth(const QString& text) const;
  int TextHeight(const QString& text) const;  // ascent + descent of the font
  int TextAscent() const;

  // ---- Shapes -------------------------------------------------------------
  void MoveTo(int x, int y) { penPos_ = QPoint(x, y); }
  void LineTo(int x, int y);
  QPoint PenPos() const { return penPos_; }
  void Polyline(const QVector<QPoint>& points);
  void Polygon(const QVector<QPoint>& points);  // pen outline, brush inside
  void Rectangle(int left, int top, int right, int bottom);
  void FillRect(int left, int top, int right, int bottom);  // brush only
  void FillRect(const QRect& rect) { FillRect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1); }
  void Ellipse(int left, int top, int right, int bottom);
  // The sector of the ellipse in the box from the ray through (x1, y1)
  // counter-clockwise on screen to the ray through (x2, y2), both rays from
  // the box's centre: outline in the pen, inside in the brush. Points on one
  // ray (equal points) give the whole ellipse.
  void Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
  void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
  void FrameRect(int left, int top, int right, int bottom);  // 1-pixel frame in the brush colour

  // ---- Pixels and pictures ------------------------------------------------
  QRgb Pixel(int x, int y);  // 0 outside the picture
  void SetPixel(int x, int y, const QColor& color);
  // Flood fill with the current brush, bounded by Border.
  void FloodFill(int x, int y, const QColor& border);
  // Draws Picture with its top-left corner at (x, y), honouring its alpha.
  void Draw(int x, int y, const QImage& picture);
  // Stretches Picture over the box (right and bottom excluded).
  void StretchDraw(const QRect& box, const QImage& picture, bool smooth = false);
  // Copies Picture leaving out the key-colour pixels.
  void DrawTransparent(int x, int y, const QImage& picture, QRgb key = KeyColorRgb);

  // The painter with pen, brush and font applied; begun when needed. For
  // the rare drawing that the canvas does not cover; do not keep it.
  QPainter& Painter();

 private:
  struct LineStamp;
  struct DirectAccess;
  // The pixels a line from (0, 0) to (Dx, Dy) covers with a solid pen of
  // Width, as the painter draws it; nullptr when out of reach.
  static const LineStamp* StampFor(int width, int dx, int dy);
  // StampFor through a small table of the shapes this canvas used last:
  // the extra curves ask for the same few shapes sample after sample.
  const LineStamp* RecentStampFor(int width, int dx, int dy);
  // Writes the line's pixels straight into the picture when the pen allows
  // it (solid, copied, opaque, narrow) and the line is short and clear of
  // the picture's edges; false when the painter has to draw it.
  bool StampLine(QPoint from, QPoint to);
  // The picture's pixels for writing them directly: null when the format is
  // not a 32-bit RGB one, or when a painter is at work on a picture another
  // QImage shares.
  const DirectAccess* DirectPixels();
  const DirectAccess* LookUpDirectPixels();

  void EndPainter();
  // Pixels a text's ink may reach beyond its advance and before its start.
  int TextReachMargin() const;
  // How far along its baseline a text drawn at (x, y) may still show.
  int TextReach(int x, int y) const;
  void ApplyPen();
  void ApplyBrush();
  QRect GdiBox(int left, int top, int right, int bottom) const;

  QImage* image_;
  TextLog* log_;
  std::unique_ptr<QPainter> painter_;
  bool penDirty_ = true;
  bool brushDirty_ = true;

  QColor penColor_{0, 0, 0};
  // The pen colour as the painter writes it, and whether lines may be
  // stamped in it (see StampLine).
  QRgb penRgb_ = 0xFF000000u;
  bool penStampable_ = true;
  // What SetPenColor derived from the colours it was given last, by the
  // address of the colour handed in: the extra curves switch between a few
  // colours on every segment, and comparing and converting QColor values
  // costs more than stamping a short line.
  struct PenColorSlot {
    const QColor* Source = nullptr;
    QColor Color;
    QRgb Rgb = 0;
    bool Stampable = false;
  };
  std::array<PenColorSlot, 16> penColorSlots_{};
  // The picture's pixels as stamped lines write them, kept from the first
  // stamped line after any other use of the picture up to the next one (see
  // DirectPixels): asking the picture for them costs several library calls,
  // about as much as stamping a short line.
  struct DirectAccess {
    QImage::DataPtr Data = nullptr;  // null: look them up again
    uchar* Bits = nullptr;
    qsizetype Stride = 0;
    int Width = 0;
    int Height = 0;
  };
  DirectAccess direct_;
  struct StampSlot {
    int Key = -1;
    const LineStamp* Stamp = nullptr;
  };
  static constexpr int kStampSlotBits = 8;
  std::array<StampSlot, 1 << kStampSlotBits> stampSlots_{};
  int penWidth_ = 1;
  PenStyle penStyle_ = PenStyle::Solid;
  PenMode penMode_ = PenMode::Copy;
  QColor brushColor_{255, 255, 255};
  BrushStyle brushStyle_ = BrushStyle::Solid;

  QString family_ = QStringLiteral("Arial");
  int pointSize_ = 8;  // 0 when set by pixel height
  int pixelSize_ = 11;
  bool bold_ = false;
  bool italic_ = false;
  QColor fontColor_{0, 0, 0};
  int angleTenths_ = 0;
  unsigned align_ = TA_LEFT | TA_TOP;
  QPoint penPos_{0, 0};
};
