#pragma once
// The 3D pie control as the tour database windows use it: a value out of a
// maximum, a hint and the colour of the free shadow. The control itself lives
// with the program's own controls and installs its maker; until then a pie
// keeps its values and draws nothing.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class PieChartView {
 public:
  virtual ~PieChartView() = default;
  virtual void SetValue(double value) { value_ = value; }
  virtual void SetMaxValue(double maxValue) { maxValue_ = maxValue; }
  virtual void SetFreeShadowColor(const QColor& color) { freeShadow_ = color; }
  virtual void SetHint(const QString& hint) { hint_ = hint; }
  // The widget to place on the window; null for the blank pie.
  virtual QWidget* Widget() { return nullptr; }

  double Value() const { return value_; }
  double MaxValue() const { return maxValue_; }
  QColor FreeShadowColor() const { return freeShadow_; }
  QString Hint() const { return hint_; }

 private:
  double value_ = 0;
  double maxValue_ = 100;
  QColor freeShadow_;
  QString hint_;
};

using PieChartMaker = std::function<std::unique_ptr<PieChartView>(QWidget* parent)>;

inline PieChartMaker& PieChartMakerSlot() {
  static PieChartMaker maker;
  return maker;
}
// The control's unit installs its maker; empty restores the blank pie.
inline void SetPieChartMaker(PieChartMaker maker) { PieChartMakerSlot() = std::move(maker); }
inline std::unique_ptr<PieChartView> MakePieChart(QWidget* parent) {
  if (PieChartMakerSlot())
    if (std::unique_ptr<PieChartView> pie = PieChartMakerSlot()(parent)) return pie;
  return std::make_unique<PieChartView>();
}
