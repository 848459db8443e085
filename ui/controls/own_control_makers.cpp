/*
 * Wraps the program's pie and gauge widgets as the views that the tour database windows create
 * through maker slots. A setter hands its value to the base view first and then to the widget, so
 * the base getters and the picture agree. The pie's two numbers take a detour through
 * ScalePieValues, because they can be larger than the widget's int properties.
 * InstallOwnControlMakers has to run before a window asks for one of these controls, since that
 * call fills the slots.
 */
#include "ui/controls/own_control_makers.h"

#include "platform/format_settings.h"
#include "tourdb/frame/gradient_gauge_interface.h"
#include "widgets/gradient_gauge.h"
#include "widgets/pie3d.h"

#include <QFont>

#include <cmath>
#include <limits>

namespace {

constexpr double kInt32Max = double(std::numeric_limits<int32_t>::max());

// The storage statistics' pie: one value out of a maximum.
class Pie3dView final : public PieChartView {
 public:
  explicit Pie3dView(QWidget* parent) : pie_(new TPie3d(parent)) {}

  void SetValue(double value) override {
    PieChartView::SetValue(value);
    Apply();
  }
  void SetMaxValue(double maxValue) override {
    PieChartView::SetMaxValue(maxValue);
    Apply();
  }
  void SetFreeShadowColor(const QColor& color) override {
    PieChartView::SetFreeShadowColor(color);
    pie_->SetFreeShadowColor(color);
  }
  void SetHint(const QString& hint) override {
    PieChartView::SetHint(hint);
    pie_->setToolTip(hint);
  }
  QWidget* Widget() override { return pie_; }
  TPie3d* Pie() const { return pie_; }

 private:
  // Sends both numbers again even when one has changed: they are halved together, so a new maximum
  // can also change the value the pie must get.
  void Apply() {
    int value = 0;
    int maximum = 0;
    ScalePieValues(Value(), MaxValue(), value, maximum);
    pie_->SetMaximum(maximum);
    pie_->SetValue(1, value);
  }

  TPie3d* pie_;  // owned by the window it is placed on
};

// A zone gauge: 0..100 percent over a white background, bold caption.
class GradientGaugeControlView final : public GradientGaugeView {
 public:
  explicit GradientGaugeControlView(QWidget* parent) : gauge_(new Tgradgauge(parent)) {
    gauge_->SetMin(0);
    gauge_->SetMax(100);
    gauge_->SetProgress(0);
    gauge_->SetBackcolor(Qt::white);
    gauge_->SetAutocaption(false);
    QFont font = gauge_->font();
    font.setBold(true);
    gauge_->setFont(font);
  }
  void SetProgress(int percent) override {
    GradientGaugeView::SetProgress(percent);
    gauge_->SetProgress(percent);
  }
  void SetHint(const QString& hint) override {
    GradientGaugeView::SetHint(hint);
    gauge_->setToolTip(hint);
  }
  QWidget* Widget() override { return gauge_; }

 private:
  Tgradgauge* gauge_;  // owned by the window it is placed on
};

}  // namespace

void ScalePieValues(double value, double maximum, int& scaledValue, int& scaledMaximum) {
  // Infinity would stay infinite however often it is halved and the loop below would not end. NaN
  // would pass the loop and then have no valid int to be cast to.
  if (!std::isfinite(value)) value = 0;
  if (!std::isfinite(maximum)) maximum = 0;
  // With maximum 4294967296 and value 1073741824 the loop runs twice and leaves 1073741824 and
  // 268435456, still a quarter.
  while (std::fabs(maximum) > kInt32Max || std::fabs(value) > kInt32Max) {
    maximum /= 2;
    value /= 2;
  }
  // Rounding comes after the halving: both sizes are at most 2147483647 by now, so the cast to int
  // cannot overflow.
  scaledValue = static_cast<int>(Round(value));
  scaledMaximum = static_cast<int>(Round(maximum));
}

TPie3d* PieControlOf(PieChartView& view) {
  auto* pie = dynamic_cast<Pie3dView*>(&view);
  return pie ? pie->Pie() : nullptr;
}

void InstallOwnControlMakers() {
  SetPieChartMaker(
      [](QWidget* parent) -> std::unique_ptr<PieChartView> { return std::make_unique<Pie3dView>(parent); });
  SetGradientGaugeMaker([](QWidget* parent) -> std::unique_ptr<GradientGaugeView> {
    return std::make_unique<GradientGaugeControlView>(parent);
  });
}
