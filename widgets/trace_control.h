#pragma once
// TraceControl: a scrolling trace like an oscilloscope's. Every Interval
// milliseconds while Active it asks its owner for the present value
// (OnUpdate, which sets Position) and adds it at the right edge; older
// values move left one step per tick, the grid with them.
//
// Heights are percent of the drawing height: the base line lies BaseLine
// percent above the bottom, and a value sits Position x Scale percent above
// the base line (negative values below it), clipped to the control. Scale
// (1 unless set) lets an owner fit the range its values take into the box.

#include "render/gdi_compat.h"

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <functional>

class TraceControl : public QWidget {
 public:
  explicit TraceControl(QWidget* parent = nullptr);

  QColor Color() const { return color_; }
  void SetColor(const QColor& color);
  QColor TraceColor() const { return traceColor_; }
  void SetTraceColor(const QColor& color);
  QColor GridColor() const { return gridColor_; }
  void SetGridColor(const QColor& color);
  QColor BaseLineColor() const { return baseLineColor_; }
  void SetBaseLineColor(const QColor& color);
  int BaseLine() const { return baseLine_; }
  void SetBaseLine(int percent);
  // Distance of the grid lines in pixels; 0 draws no grid.
  int GridSize() const { return gridSize_; }
  void SetGridSize(int pixels);
  int PenWidth() const { return penWidth_; }
  void SetPenWidth(int pixels);
  int Interval() const { return timer_.interval(); }
  void SetInterval(int milliseconds);
  double Scale() const { return scale_; }
  void SetScale(double percentPerUnit);
  int Position() const { return position_; }
  void SetPosition(int percent) { position_ = percent; }
  bool Active() const { return timer_.isActive(); }
  void SetActive(bool on);

  // Called at each tick before the position is taken.
  std::function<void()> OnUpdate;
  // Called for a mouse press on the trace.
  std::function<void(QMouseEvent*)> OnMouseDown;

  // One tick: OnUpdate, then the position added at the right edge.
  void Tick();
  // Forgets the values drawn so far.
  void Clear();
  // The values, oldest first (at most one per pixel column).
  const QVector<int>& Values() const { return values_; }
  // The row of a height given in percent above the bottom.
  int RowOf(double percentAboveBottom) const;
  // The picture as it paints.
  QImage Picture() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QColor color_{0, 0, 0};
  QColor traceColor_{255, 255, 0};
  QColor gridColor_{128, 128, 128};
  QColor baseLineColor_{255, 0, 0};
  int baseLine_ = 50;
  int gridSize_ = 16;
  int penWidth_ = 1;
  int position_ = 0;
  double scale_ = 1.0;
  int scrolled_ = 0;  // ticks so far, for the grid's phase
  QVector<int> values_;
  QTimer timer_;
};
