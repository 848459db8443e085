#pragma once
// "Kurvenskalierung" (TFormKurven): the axis settings of the profile chart:
// heart-rate and speed axis ranges and grids, x grid and visible range
// (distance or time), altitude grid, start altitude and the section grid;
// "&Unzoom" returns the view to the whole recording. The main window
// redraws after the dialog closed.

#include "analysis/profiletools/curve_scaling.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QGroupBox;
class QPushButton;
class QSlider;
class RangeSpinField;
class TBMSpinEdit;

class TFormKurven : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultCancel = 3;

  explicit TFormKurven(QWidget* parent = nullptr);
  ~TFormKurven() override;

  int ShowModal();
  static void SetShowHook(std::function<void(TFormKurven&)> hook);

  void FormCreate();
  void FormShow();
  void Button1Click();  // "&OK"
  void Button3Click();  // "&Hilfe"
  void Button4Click();  // "&Unzoom"
  void Edit1Change();
  void Edit2change();
  void RxSlider1Change();
  void ComboBox7Change();
  void StarthoeheeditExit();
  void StarthoeheeditDblClick();

  // The controls as box texts, and back.
  CurveScalingBoxes Boxes() const;
  void ShowBoxes(const CurveScalingBoxes& boxes);

  bool OkPressed = false;

  QComboBox* ComboBox1 = nullptr;   // "&Pulsachse" "Hoch"
  QComboBox* ComboBox2 = nullptr;   // "Nieder"
  QComboBox* ComboBox3 = nullptr;   // "Raster"
  QComboBox* ComboBox4 = nullptr;   // "&KM/H-Achse" "Hoch"
  QComboBox* ComboBox5 = nullptr;   // "Nieder"
  QComboBox* ComboBox6 = nullptr;   // "Raster"
  QComboBox* ComboBox7 = nullptr;   // "&X-Achse" "Raster"
  RangeSpinField* Edit1 = nullptr;  // "Hoch"
  RangeSpinField* Edit2 = nullptr;  // "Nieder"
  QComboBox* ComboBox8 = nullptr;   // "&Y-Achse" "Raster"
  TBMSpinEdit* Starthoeheedit = nullptr;
  QGroupBox* GroupBox5 = nullptr;  // "&Sezier-Raster"
  QComboBox* ComboBox9 = nullptr;
  QSlider* RxSlider1 = nullptr;    // "Feinrasterung"
  QPushButton* Button1 = nullptr;  // "&OK"
  QPushButton* Button2 = nullptr;  // "&Abbruch"
  QPushButton* Button3 = nullptr;  // "&Hilfe"
  QPushButton* Button4 = nullptr;  // "&Unzoom"

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CurveScalingView View() const;
  void SetText(QComboBox* box, const QString& text);
  void SetText(RangeSpinField* box, const QString& text);
  bool updating_ = false;
};
