#pragma once
// "Herzzonenkalkulator" (THerzzonenkalkulator): training heart rates for
// 100 .. 10 percent by the Karvonen and the age formula in a table, and the
// zone chart with the curve of one of them. Takes nothing from the loaded
// recording or the settings.

#include "analysis/calculators/heart_rate_zones.h"

#include <QDialog>
#include <QImage>
#include <functional>
#include <optional>

class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QWidget;

class THerzzonenkalkulator : public QDialog {
 public:
  static constexpr int ResultCancel = 2;  // "&Abbruch", Escape

  explicit THerzzonenkalkulator(QWidget* parent = nullptr);

  int ShowModal();
  static void SetShowHook(std::function<void(THerzzonenkalkulator&)> hook);

  void FormShow();
  void BitBtn1Click();        // "&Berechnen": fills the table
  void PageControl1Change();  // any page change computes too
  void TabSet1Click();        // the other method's curve
  void Copy1Click();          // the chart to the clipboard
  // The chart as it is drawn now.
  const QImage& Chart() const { return chart_; }
  void PaintBox1Paint();
  bool Computed() const { return table_.has_value(); }

  QTabWidget* PageControl1 = nullptr;
  QSpinBox* MHF = nullptr;  // maximum heart rate
  QSpinBox* RHF = nullptr;  // resting heart rate
  QSpinBox* Alter = nullptr;
  QRadioButton* Female = nullptr;  // "weiblich"
  QRadioButton* Male = nullptr;    // "männlich"
  QTableWidget* StringGrid1 = nullptr;
  QWidget* PaintBox1 = nullptr;
  QMenu* PopupMenu1 = nullptr;     // "Copy"
  QTabBar* TabSet1 = nullptr;      // "Altersformel", "Karvonenformel"
  QPushButton* BitBtn1 = nullptr;  // "&Berechnen"
  QPushButton* BitBtn2 = nullptr;  // "&Abbruch"
  QPushButton* BitBtn3 = nullptr;  // "&Hilfe"

  void reject() override;

 private:
  void ColourTable();
  std::optional<HeartRateZoneTable> table_;
  QImage chart_;
};
