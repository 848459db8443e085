/*
 * Replaces the spin box's conversions between text and number by the program's own, with the
 * current value as fallback for unreadable text.
 */
#include "widgets/decimal_spin_box.h"

#include "platform/format_settings.h"

#include <limits>

DecimalSpinBox::DecimalSpinBox(int decimals, QWidget* parent) : QDoubleSpinBox(parent) {
  setDecimals(decimals);
  // Qt's default range of 0 to 99.99 would cut values off.
  setRange(-std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
  setKeyboardTracking(true);
}

QString DecimalSpinBox::textFromValue(double value) const {
  QString pattern = QStringLiteral("0");
  // Two decimals give the pattern "0.00".
  if (decimals() > 0) pattern += QLatin1Char('.') + QString(decimals(), QLatin1Char('0'));
  return FormatFloat(pattern, value);
}

double DecimalSpinBox::valueFromText(const QString& text) const {
  double number = 0;
  return TryStrToFloat(text, number) ? number : value();
}

// Never Invalid, so Qt refuses no keystroke: with a minimum of 10, a typed 5 may still become 50.
QValidator::State DecimalSpinBox::validate(QString& text, int&) const {
  double number = 0;
  if (TryStrToFloat(text, number))
    return number >= minimum() && number <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
  return QValidator::Intermediate;
}

void DecimalSpinBox::fixup(QString& text) const {
  double number = 0;
  if (!TryStrToFloat(text, number)) text = textFromValue(value());
}
