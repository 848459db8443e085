#pragma once
// TMotoMetr: a round dial like a tachometer: a disc with a 270-degree scale
// from 0 to MaxValue, numbered major and unnumbered minor marks, an optional
// red band, a hub, a title and a unit text, and a needle drawn in XOR so that
// it moves without the dial being painted again.
//
// Angles are degrees from the positive x axis with y pointing down (so they
// run clockwise on screen); the scale starts at 135 (lower left), passes 270
// (top) and ends at 405 (lower right). The point at radius r and angle a is
// (round(cx + r cos a), round(cy + r sin a)), halves to even. The dial uses
// R = min(W, H) div 2 - 4 around the control's centre; the needle runs from
// 0.85 R, or from just inside the ring of figures where those reach further
// in, to about 0.15 R at 135 + round(Position * 270 / MaxValue). Title and
// unit stand below the hub, in the quarter the scale leaves open: the needle
// crosses no text. A meter whose MaxValue is not above 0 has no needle.

#include "render/gdi_compat.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

// The point of the dial at Radius and Angle (degrees) around Centre.
QPoint DialPoint(QPointF centre, double radius, double angle);

class TMotoMetr : public QWidget {
 public:
  explicit TMotoMetr(QWidget* parent = nullptr);

  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int value);
  // Moves the needle only; a value above MaxValue is lowered to it when the
  // needle is drawn.
  float Position() const { return position_; }
  void SetPosition(float value);
  int Marks() const { return marks_; }
  void SetMarks(int value);
  QString Title() const { return title_; }
  void SetTitle(const QString& value);
  QString Units() const { return units_; }
  void SetUnits(const QString& value);
  QString FontName() const { return fontName_; }
  void SetFontName(const QString& value);
  bool DangerZone() const { return dangerZone_; }
  void SetDangerZone(bool value);
  float DangerZoneMin() const { return dangerZoneMin_; }
  void SetDangerZoneMin(float value);
  float DangerZoneMax() const { return dangerZoneMax_; }
  void SetDangerZoneMax(float value);
  QColor ColorBack() const { return colorBack_; }
  void SetColorBack(const QColor& value);
  QColor ColorScale() const { return colorScale_; }
  void SetColorScale(const QColor& value);
  QColor ColorFont() const { return colorFont_; }
  void SetColorFont(const QColor& value);
  QColor ColorNeedle() const { return colorNeedle_; }
  void SetColorNeedle(const QColor& value);
  QColor ColorDangerZ() const { return colorDangerZ_; }
  void SetColorDangerZ(const QColor& value);
  QColor ColorBorder() const { return colorBorder_; }
  void SetColorBorder(const QColor& value);
  int BorderThickness() const { return borderThickness_; }
  void SetBorderThickness(int value);  // 0..255

  // Draws the dial and the needle anew at the control's size.
  void Redraw();
  // Draws the needle at Position over the picture (in XOR: a second draw at
  // the same place takes it away).
  void DrawNeedle();
  // The picture shown, and the texts of its last dial.
  const QImage& Picture() const { return picture_; }
  const TextLog& Texts() const { return texts_; }
  // Radius and centre of the last dial.
  int Radius() const { return radius_; }
  QPoint Centre() const { return centre_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void DrawDial(GdiCanvas& canvas);
  void Changed();

  int maxValue_ = 70;
  float position_ = 0;
  int marks_ = 7;
  QString title_ = QStringLiteral("x 100");
  QString units_ = QStringLiteral("1/min");
  QString fontName_ = QStringLiteral("Century Gothic");
  bool dangerZone_ = true;
  float dangerZoneMin_ = 23;
  float dangerZoneMax_ = 35;
  QColor colorBack_{192, 192, 192};
  QColor colorScale_{0, 0, 0};
  QColor colorFont_{255, 255, 255};
  QColor colorNeedle_{255, 128, 0};
  QColor colorDangerZ_{255, 0, 0};
  QColor colorBorder_{128, 128, 128};
  int borderThickness_ = 3;

  int radius_ = 0;
  QPoint centre_;
  double needleReach_ = 0;  // the needle's outer end: inside the figures
  QImage picture_;
  TextLog texts_;
};
