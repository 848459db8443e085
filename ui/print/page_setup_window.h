#pragma once
// "Seiteneinrichtung" (TFormSeitensetup): places the chart on the printer
// page. The print area (top, left, height, width in cm) is edited on a copy
// and written to the settings only by "&OK"; orientation and printer
// changes go to the printer at once. A preview at 5 pixels per centimetre
// shows the page with the main window's chart picture in the area.
//
// The opener hands in the printer, the chart picture and what "&Bildgröße
// anpassen" has the main window do after the chart size was set.

#include "ui/print/print_area.h"

#include <QDialog>
#include <QImage>
#include <functional>

class DecimalSpinBox;
class QCheckBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;

class TFormSeitensetup : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultCancel = 2;

  // FormCreate: the area from the settings, then the page and the preview.
  TFormSeitensetup(QPrinter& printer, const QImage* chart, QWidget* parent = nullptr);

  // Redraws the main window's chart at Options.ChartWidth × ChartHeight
  // (its size panel included). Unset: only the settings change.
  std::function<void()> RedrawChart;

  quint16 PageHeightCm = 0, PageWidthCm = 0;
  double AreaTop = 0, AreaLeft = 0, AreaHeight = 0, AreaWidth = 0;
  double SavedTop = 0, SavedLeft = 0;
  qint32 PictureHeightPx = 0, PictureWidthPx = 0;

  int ShowModal();
  static void SetShowHook(std::function<void(TFormSeitensetup&)> hook);

  void FormShow();
  void GetPageDatas();
  void GetPrintDatas();
  void DefineBitmap();
  void ShowPreview();
  void defineparameters();
  void ShowPictureSize();
  void RadioButton1Click();
  void RadioButton2Click();
  void CheckBox1Click();
  void CheckBox2Click();
  void PrinterHoeheChange();
  void PrinterBreiteChange();
  void PrinterTopChange();
  void PrinterLeftChange();
  void BDefaultClick();
  void Button1Click();  // "D&rucker..."
  void Button2Click();  // "&Bildgröße anpassen"
  void BitBtn1Click();  // "&OK"

  // The preview picture as drawn last.
  const QImage& PreviewPicture() const { return preview_; }

  QLabel* Label10 = nullptr;  // paper size
  QLabel* Label12 = nullptr;  // printer resolution
  QLabel* Label16 = nullptr;  // recommended picture size
  QLabel* Label17 = nullptr;  // plot scaling factor
  QPushButton* Button2 = nullptr;
  DecimalSpinBox* PrinterHoehe = nullptr;
  DecimalSpinBox* PrinterBreite = nullptr;
  DecimalSpinBox* PrinterTop = nullptr;
  DecimalSpinBox* PrinterLeft = nullptr;
  QRadioButton* RadioButton1 = nullptr;  // "Ho&chformat"
  QRadioButton* RadioButton2 = nullptr;  // "&Querformat"
  QCheckBox* CheckBox1 = nullptr;        // "&Ganze Seite"
  QCheckBox* CheckBox2 = nullptr;        // "&Zentriert"
  QPushButton* BDefault = nullptr;       // "&Defaultwerte"
  QLabel* Preview = nullptr;
  QPushButton* BitBtn1 = nullptr;  // "&OK"
  QPushButton* BitBtn2 = nullptr;  // "&Abbruch"
  QPushButton* Button1 = nullptr;  // "D&rucker..."
  QPushButton* BitBtn3 = nullptr;  // "&Hilfe"

  void reject() override;

 private:
  PrintArea Area() const;
  void SetArea(const PrintArea& area);
  QSize PageCm() const { return QSize(PageWidthCm, PageHeightCm); }
  void SetOrientation(bool landscape);
  // Puts the area in the middle of the page (margins kept aside only when
  // "&Zentriert" is ticked by the user).
  void Centre();
  void SetMarginEditsEnabled(bool enabled);

  QPrinter& printer_;
  const QImage* chart_;
  QImage preview_;
};
