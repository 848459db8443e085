#pragma once
// "Touren zusammenführen" (TFormMergeZeitV): how a second tour is merged
// into the loaded one: by clock time or by riding time, shifted by a time
// offset, and which series it hands over.

#include <QDialog>
#include <QSpinBox>
#include <QString>

#include <cstdint>
#include <functional>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;

// A spin edit that always shows its value with at least two digits ("05").
class TwoDigitSpinBox : public QSpinBox {
 public:
  explicit TwoDigitSpinBox(QWidget* parent = nullptr);

 protected:
  QString textFromValue(int value) const override;
};

// Plain C++ overrides and lambdas only: the class needs no meta-object.
class TFormMergeZeitV : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultEscape = 2;
  static constexpr int ResultCancel = 3;  // "&Abbruch"

  explicit TFormMergeZeitV(QWidget* parent = nullptr);

  // Set whenever the dialog closes: 255 = only empty series are replaced;
  // otherwise the bits of the series taken (MergeChannel in
  // model/concatenate_merge.h).
  std::uint8_t MergeChannels = 0;
  // 0 by clock time ("Uhrzeit"), 1 by riding time ("Fahrzeit").
  int RadioGroup1Index() const;

  int ShowModal();
  // Tests: called with the shown dialog instead of its event loop; the hook
  // presses the buttons or keys. A dialog still open afterwards is closed
  // like Escape. An empty function removes it.
  static void SetShowHook(std::function<void(TFormMergeZeitV&)> hook);

  QLabel* RichEdit1 = nullptr;
  QRadioButton* ClockTime = nullptr;   // "Uhrzeit"
  QRadioButton* RidingTime = nullptr;  // "Fahrzeit"
  TwoDigitSpinBox* edH = nullptr;
  TwoDigitSpinBox* edM = nullptr;
  TwoDigitSpinBox* edS = nullptr;
  QCheckBox* chkPuls = nullptr;
  QCheckBox* chkCAD = nullptr;
  QCheckBox* chkTemper = nullptr;
  QCheckBox* chkAlt = nullptr;
  QCheckBox* chkSpeed = nullptr;
  QCheckBox* chkGPS = nullptr;
  QCheckBox* chkAuto = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

 public:
  void done(int result) override;
  // Escape and the close button.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::uint8_t CheckedChannels() const;
};
