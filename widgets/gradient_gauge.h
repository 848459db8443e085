#pragma once
// Tgradgauge: a light horizontal progress bar whose filled part shows a
// vertical colour gradient, with its caption centred over the bar. The
// caption is the raw Progress and "%" (not a share of the range).
//
// The gradient picture is made once at the size the control has when it is
// created (its width, its height less 5) and only stretched afterwards; 256
// bands from Color1 at the top to Color2, band i from row
// MulDiv(i, height, 256) to MulDiv(i + 1, height, 256).
//
// Painting, W x H the control's size:
// - a frame in the button face colour from (1, 1) to (W, H - 2);
// - p = round((Progress - Min) / (Max - Min) * 100) (halves to even), the bar
//   reaching f = (W - 3) * p div 100: the gradient stretched over (2, 2) to
//   (f + 1, H - 2), Backcolor from f + 2 to W - 2 while p is below 100;
// - the caption in the control's font, centred.
// The control has no background of its own: what it leaves shows its parent.

#include "render/gdi_compat.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

// The colour of gradient band 0..255 from Top to Bottom: per channel
// top + MulDiv(band, bottom - top, 255), kept to 8 bits.
QColor GaugeBandColor(int band, const QColor& top, const QColor& bottom);
// The gradient picture of the given size.
QImage GaugeGradientPicture(int width, int height, const QColor& top, const QColor& bottom);

class Tgradgauge : public QWidget {
 public:
  explicit Tgradgauge(QWidget* parent = nullptr);

  int Min() const { return min_; }
  void SetMin(int value);
  int Max() const { return max_; }
  void SetMax(int value);
  int Progress() const { return progress_; }
  // Ignored when equal to Progress or outside Min..Max unless a forced
  // refresh is pending; sets the caption.
  void SetProgress(int value);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  bool Autocaption() const { return autocaption_; }
  void SetAutocaption(bool on);
  QColor Backcolor() const { return backcolor_; }
  void SetBackcolor(const QColor& color);
  QColor Color1() const { return color1_; }
  void SetColor1(const QColor& color);
  QColor Color2() const { return color2_; }
  void SetColor2(const QColor& color);

  // The gradient picture as made at creation or at the last colour change.
  const QImage& Gradient() const { return gradient_; }
  // Draws the control as it paints into a picture of its size; the caption
  // goes to Log when given.
  QImage Picture(TextLog* log = nullptr) const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ForcedRefresh();
  void RebuildGradient();

  int min_ = 1;
  int max_ = 100;
  int progress_ = 1;
  QString caption_ = QStringLiteral("0%");
  bool autocaption_ = false;
  QColor backcolor_{255, 255, 255};
  QColor color1_{255, 255, 255};
  QColor color2_{255, 255, 0};
  QSize gradientSize_;
  QImage gradient_;
};
