#pragma once
// A spin edit for numbers with decimals that writes and reads them with the
// program's decimal separator (FormatSettings), never the system locale.
// A text that is no number stays in the field while typing; the value keeps
// its last good number.

#include <QDoubleSpinBox>

class DecimalSpinBox : public QDoubleSpinBox {
 public:
  // decimals digits after the separator; no limits unless set.
  explicit DecimalSpinBox(int decimals, QWidget* parent = nullptr);

  QString textFromValue(double value) const override;
  double valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& position) const override;
  void fixup(QString& text) const override;
};
