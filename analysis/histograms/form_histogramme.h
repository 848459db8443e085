#pragma once
// "Histogramme" (TFormHistogramme): six bar charts of the loaded recording
// (heart rate, power and climb rate on the left; speed, cadence and slope on
// the right), each one QChartView with one QBarSeries. Rubber-band zoom,
// "Unzoom" resets it; the speed and slope charts switch between shares and
// kilometres by their menus or, with the extended mouse wheel, by the wheel.
// X, C and V typed in the window toggle the shadowed look, the gradient
// background and the gradient bars. The modes live in "HModes", the window's
// geometry under the key "FormHist".

#include "analysis/histograms/histogram_classes.h"
#include "analysis/histograms/histogram_modes.h"

#include <QDialog>
#include <array>
#include <functional>

class QAction;
class QBarSeries;
class QChartView;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

class TFormHistogramme : public QDialog {
 public:
  static constexpr int ResultCancel = 3;

  explicit TFormHistogramme(QWidget* parent = nullptr);
  ~TFormHistogramme() override;

  static void SetShowHook(std::function<void(TFormHistogramme&)> hook);
  int ShowModal();

  void FormShow();
  void FormClose();
  void RebuildCharts();
  void BuildHeartRateChart();
  void BuildPowerChart();
  void BuildCadenceChart();
  void BuildClimbRateChart();
  void BuildSpeedChart();
  void BuildSlopeChart();
  void BuildSlopePerKmChart();
  void SetSlopeMode(int mode);  // the slope menu
  void SetSpeedMode(int mode);  // the speed menu
  // The wheel over the chart under the mouse (WheelTarget).
  void WheelStep(int delta);
  // The hover text of bar Index of chart Chart (1..6), -1 for none.
  void ShowHoverText(int chart, int index);

  int SlopeMode = 1;
  int SpeedMode = 2;
  std::array<int, 4> ModeSlots{1, 1, 1, 1};
  bool View3D = false;
  bool GradientBack = true;
  bool GradientBars = false;
  bool SoftColours = false;
  int WheelTarget = 0;

  // Chart1 .. Chart6 at index 0..5.
  std::array<QChartView*, 6> Charts{};
  QLabel* Label1 = nullptr;
  QMenu* SlopeMenu = nullptr;
  QMenu* SpeedMenu = nullptr;
  QAction* Steigungsprozente1 = nullptr;
  QAction* SteigungsprozenteproKilometer1 = nullptr;
  QAction* Geschwindigkeit1 = nullptr;
  QAction* GeschwindigkeitproKilometer1 = nullptr;
  QPushButton* BitBtn2 = nullptr;  // "&Abbruch"
  QPushButton* BitBtn3 = nullptr;  // "&Hilfe"

  // What the charts show, Chart1 .. Chart6; a chart never built is empty.
  const HistogramChart& Shown(int chart) const { return shown_[size_t(chart - 1)]; }
  QBarSeries* Series(int chart) const;

  static QString PlacementKey();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void done(int result) override;

 private:
  void ShowChart(int chart, const HistogramChart& content);
  HistogramInput Input() const;

  std::array<HistogramChart, 6> shown_;
  QWidget* bottomPanel_ = nullptr;
  bool closed_ = false;
};
