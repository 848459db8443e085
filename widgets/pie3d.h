#pragma once
// TPie3d: up to five whole values drawn as slices of a flat cylinder seen
// slightly from above: an elliptic top face cut into coloured sectors and a
// front wall whose visible part shows the used and the free share of the
// circumference. Callers only set properties; every change redraws at once.
// DrawTo lays the finished picture over another one.
//
// The drawing, with W, H the control's size and D the wall's depth:
// - a value of more than 100 in total, while none is above 100 (the literal
//   100, whatever the maximum), loses 1 on its first non-zero value; the
//   lowered value is kept;
// - each slice's angle is trunc(value / maximum * 360 + 0.5) whole degrees,
//   added up from the left end of the top ellipse clockwise on screen;
// - the lower ellipse (the wall's bottom) first, in the free shadow colour;
// - the free part of the top face, then the whole used part in the fifth
//   slice's colour when that value is above 0;
// - the wall: when the used part ends on the front half, a seam there and
//   the free and used shadow filled left and right of it, else all of it in
//   the free shadow; every fill stops at outline pixels;
// - the slices 4 down to 1, each from its end back to the left end, so that
//   each later one covers the earlier ones up to its own end.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>

// The slice angle of Value out of Maximum in whole degrees.
int64_t PieSliceAngle(int value, int maximum);
// The point on the top ellipse at the cumulative angle Angle (0 the left
// end, 90 the top, 180 the right end) for a control of Width x Height with a
// wall of Depth pixels.
QPoint PieEllipsePoint(int64_t angle, int width, int height, int depth);

class TPie3d : public QWidget {
 public:
  explicit TPie3d(QWidget* parent = nullptr);

  // Value1 .. Value5 (index 1..5); negative values are ignored, values above
  // Maximum are accepted.
  int Value(int index) const;
  void SetValue(int index, int value);
  int Maximum() const { return maximum_; }
  void SetMaximum(int maximum);  // below 1 ignored
  int Depth() const { return depth_; }
  void SetDepth(int depth);  // negative ignored

  QColor UsedColor(int index) const;
  void SetUsedColor(int index, const QColor& color);
  QColor UsedShadowColor() const { return usedShadow_; }
  void SetUsedShadowColor(const QColor& color);
  QColor FreeColor() const { return free_; }
  void SetFreeColor(const QColor& color);
  QColor FreeShadowColor() const { return freeShadow_; }
  void SetFreeShadowColor(const QColor& color);
  QColor LineColor() const { return line_; }
  void SetLineColor(const QColor& color);
  // The picture's background.
  QColor Color() const { return color_; }
  void SetColor(const QColor& color);

  // Draws the picture anew at the control's present size.
  void Redraw();
  // The picture of the last redraw.
  const QImage& Picture() const { return picture_; }
  // Copies the picture to (0, 0) of Target, leaving Target's pixels where the
  // picture is teal (RGB 0, 128, 128): a pie on a teal Color lies over
  // Target without a background.
  void DrawTo(QImage& target) const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Changed();

  std::array<int, 5> values_{80, 0, 0, 0, 0};
  int maximum_ = 100;
  int depth_ = 10;
  std::array<QColor, 5> used_;
  QColor usedShadow_;
  QColor free_;
  QColor freeShadow_;
  QColor line_;
  QColor color_;
  QImage picture_;
};
