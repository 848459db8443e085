#pragma once
// "Übertragungsmodus" (TFDevice): which way a device read-out goes, asked
// before reading a device: 0 the HAC4 family, 1 HAC5, 2 Polar devices, 3 GPS
// devices through the outside GPS tool. The choice is kept in the settings
// value "CDev"; without one (or with one out of range) Polar is preselected.

#include <QDialog>
#include <functional>

class QButtonGroup;
class QGroupBox;
class QPushButton;

class TFDevice : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultCancel = 3;
  static constexpr int DefaultDevice = 2;

  explicit TFDevice(QWidget* parent = nullptr);

  // The chosen item (valid after result 1).
  int DeviceIndex = DefaultDevice;

  int ShowModal();
  static void SetShowHook(std::function<void(TFDevice&)> hook);

  void FormShow();
  void Button1Click();
  int SelectedItem() const;
  void SelectItem(int index);

  QGroupBox* RadioGroup1 = nullptr;  // "Gerät"
  QButtonGroup* Items = nullptr;
  QPushButton* Button1 = nullptr;  // "&Ok"
  QPushButton* Button2 = nullptr;  // "&Abbruch"
};

// "CDev" of the main settings key; DefaultDevice when missing or out of range.
int StoredTransferDevice();
