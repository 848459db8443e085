#pragma once
// "Profil-Fotos anfertigen" (TFormPShots): the picture format and size of
// the chart pictures that the photo series saves of many tours. The opener
// presets height and width and reads them and the format after OK.

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Plain C++ overrides and lambdas only: the class needs no meta-object.
class TFormPShots : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultCancel = 3;

  explicit TFormPShots(QWidget* parent = nullptr);

  // 0 "BMP", 1 "JPG", 2 "PNG".
  int FormatIndex() const;
  void SetFormatIndex(int index);
  int PictureHeight() const;
  int PictureWidth() const;
  void SetPictureSize(int height, int width);

  int ShowModal();
  // Tests: called with the shown dialog instead of its event loop; a dialog
  // still open afterwards counts as cancelled. An empty function removes it.
  static void SetShowHook(std::function<void(TFormPShots&)> hook);

  QLabel* RichEdit1 = nullptr;
  QRadioButton* FormatBmp = nullptr;
  QRadioButton* FormatJpg = nullptr;
  QRadioButton* FormatPng = nullptr;
  QGroupBox* GroupBox1 = nullptr;   // "&Skalierung"
  QSpinBox* RxSpinEdit1 = nullptr;  // height
  QSpinBox* RxSpinEdit2 = nullptr;  // width
  QPushButton* PreviewSizeButton = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

 public:
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The group caption stands out while the size is not the chart's.
  void MarkSizeDifference();
};
