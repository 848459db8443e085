#pragma once
// The gradient gauge as the tour database windows use it: a percentage from
// 0 to 100 with its text over the bar, and a hint. The control itself lives
// with the program's own controls and installs its maker; until then a gauge
// keeps its value and shows nothing.

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class GradientGaugeView {
 public:
  virtual ~GradientGaugeView() = default;
  virtual void SetProgress(int percent) { progress_ = percent; }
  virtual void SetHint(const QString& hint) { hint_ = hint; }
  // The widget to place on the window; null for the blank gauge.
  virtual QWidget* Widget() { return nullptr; }

  int Progress() const { return progress_; }
  QString Hint() const { return hint_; }

 private:
  int progress_ = 0;
  QString hint_;
};

using GradientGaugeMaker = std::function<std::unique_ptr<GradientGaugeView>(QWidget* parent)>;

inline GradientGaugeMaker& GradientGaugeMakerSlot() {
  static GradientGaugeMaker maker;
  return maker;
}
// The control's unit installs its maker; empty restores the blank gauge.
inline void SetGradientGaugeMaker(GradientGaugeMaker maker) { GradientGaugeMakerSlot() = std::move(maker); }
inline std::unique_ptr<GradientGaugeView> MakeGradientGauge(QWidget* parent) {
  if (GradientGaugeMakerSlot())
    if (std::unique_ptr<GradientGaugeView> gauge = GradientGaugeMakerSlot()(parent)) return gauge;
  return std::make_unique<GradientGaugeView>();
}
