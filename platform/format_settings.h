#pragma once
// The program-wide number format: decimal comma, no digit grouping. Readers and
// writers of decimal-point formats switch the separator to "." with a
// DecimalPointGuard, which puts the previous one back on every way out.
// Formatting and parsing never use the system locale.

#include <QChar>
#include <QString>
#include <cstdint>

namespace FormatSettings {
QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);
// Digit-grouping character for patterns that ask for grouping ("#,##0.00");
// '.' as on a German system.
QChar ThousandSeparator();
void SetThousandSeparator(QChar separator);
}  // namespace FormatSettings

class DecimalPointGuard {
 public:
  explicit DecimalPointGuard(QChar separator = QLatin1Char('.'));
  ~DecimalPointGuard();
  DecimalPointGuard(const DecimalPointGuard&) = delete;
  DecimalPointGuard& operator=(const DecimalPointGuard&) = delete;

 private:
  QChar previous_;
};

// Rounds to the nearest integer, halves to the even neighbour (Delphi's Round).
int64_t Round(double value);
// Truncates toward zero.
int64_t Trunc(double value);

// Formats a number with a Delphi format pattern ("0.00", "0.0", "00", "0.#",
// ".0#", "#,##0.00"...), using the current decimal separator; ties are rounded
// half away from zero on the decimal value.
QString FormatFloat(const QString& pattern, double value);
// Shortest text of a double with up to 15 significant digits (FloatToStr).
QString FloatToStr(double value);
// Integer to text (IntToStr).
QString IntToStr(int64_t value);

// Parsing with the current decimal separator; surrounding blanks are allowed,
// nothing else. False when the text is no number.
bool TryStrToFloat(const QString& text, double& value);
double StrToFloatDef(const QString& text, double fallback);
// Decimal integers with optional sign, or "$"/"0x" hexadecimal (Delphi StrToInt).
bool TryStrToInt(const QString& text, int& value);
int StrToIntDef(const QString& text, int fallback);
