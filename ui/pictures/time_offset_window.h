#pragma once
// "Automatische Bilderübernahme" (TFormZeitV): the time offset the automatic
// snapshot assignment allows between a picture's capture time and a sample,
// as hours, minutes and seconds; 00:00:00 means a picture matches a sample
// taken up to ten minutes after it.

#include "ui/smalldialogs/form_merge_options.h"  // TwoDigitSpinBox

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

// hours × 3600 + minutes × 60 + seconds from the three texts, each rounded;
// 0 when one of them is no number.
int TimeOffsetSeconds(const QString& hours, const QString& minutes, const QString& seconds);

class TFormZeitV : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultEscape = 2;

  explicit TFormZeitV(QWidget* parent = nullptr);

  // Set by the opener: "date, start time" and the end time "hh:mm:ss".
  QString PeriodStart;
  QString PeriodEnd;

  int ShowModal();
  static void SetShowHook(std::function<void(TFormZeitV&)> hook);

  void FormShow();
  // The offset of the three fields in seconds (valid after result 1).
  int OffsetSeconds() const;

  QLabel* lblStartTime = nullptr;
  TwoDigitSpinBox* edH = nullptr;  // 0..60
  TwoDigitSpinBox* edM = nullptr;  // 0..59
  TwoDigitSpinBox* edS = nullptr;  // 0..59
  QPushButton* BitBtn1 = nullptr;  // "&OK"

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
