#pragma once
// "DPI-Kalculator" (TFDPICalc): the pixel size of a picture printed at a
// wanted size in centimetres and a resolution in dots per inch. It only
// informs; nothing it computes is taken over.

#include <QDialog>
#include <QSize>
#include <functional>

class DecimalSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

// Pixels of cm centimetres at dpi, rounded half away from zero.
int PixelsAtDpi(double cm, int dpi);

class TFDPICalc : public QDialog {
 public:
  static constexpr int ResultAbort = 4;  // "&Abbruch"

  explicit TFDPICalc(QWidget* parent = nullptr);

  qint32 WidthPx = 0;
  qint32 HeightPx = 0;

  int ShowModal();
  static void SetShowHook(std::function<void(TFDPICalc&)> hook);

  void FormShow();
  void btnCalcClick() { Calculate(); }
  void Calculate();

  DecimalSpinBox* Edit1 = nullptr;  // width, cm
  DecimalSpinBox* Edit2 = nullptr;  // height, cm
  QSpinBox* edDPI = nullptr;
  QLabel* Label2 = nullptr;  // "Empfohlene Pixelgröße: w x h"
  QPushButton* btnCalc = nullptr;
  QPushButton* btnAbort = nullptr;

  void reject() override;
};
