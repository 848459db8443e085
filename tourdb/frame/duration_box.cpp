/*
 * Fits a line edit's mask to the width of a duration's hours and reads the duration back, refusing
 * a partly filled box.
 */
#include "tourdb/frame/duration_box.h"

#include <QLineEdit>

#include <algorithm>

// 2 digits or fewer give "90:00:00;_", 3 give "990:00:00;_".
QString DurationBoxMask(int hourDigits) {
  return QString(std::max(hourDigits, 2) - 1, QLatin1Char('9')) + QStringLiteral("0:00:00;_");
}

void SetDurationBoxText(QLineEdit* box, const QString& duration) {
  // "1:02:03" has 7 characters and becomes "01:02:03".
  const QString text = duration.trimmed().size() == 7 ? QLatin1Char('0') + duration.trimmed() : duration;
  const int colon = text.indexOf(QLatin1Char(':'));
  const QString mask = DurationBoxMask(colon < 0 ? 2 : static_cast<int>(text.left(colon).trimmed().size()));
  // The mask comes before the text, because setText fits the text to the mask in force.
  if (box->inputMask() != mask) box->setInputMask(mask);
  box->setText(text);
}

// Reads displayText, as text() would drop the blanks. "_1:02:03" gives "01:02:03"; "1_:02:03" is
// refused and leaves duration unchanged.
bool TakeDurationBox(const QLineEdit* box, QString& duration) {
  QString shown = box->displayText();
  shown.replace(QLatin1Char('_'), QLatin1Char(' '));
  const auto digits = [](const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
  };
  if (std::none_of(shown.begin(), shown.end(), [](QChar c) { return c.isDigit(); })) {
    duration = shown;
    return true;
  }
  QStringList fields = shown.split(QLatin1Char(':'));
  if (fields.size() != 3) return false;
  // The hours stand right in their places, blanks only in front of them, as
  // the program reads a number; minutes and seconds fill both of theirs.
  QString hours = fields[0];
  while (hours.startsWith(QLatin1Char(' '))) hours.remove(0, 1);
  if (!digits(hours) || fields[1].size() != 2 || !digits(fields[1]) || fields[2].size() != 2 || !digits(fields[2]))
    return false;
  if (hours.size() == 1) hours.prepend(QLatin1Char('0'));
  duration = hours + QLatin1Char(':') + fields[1] + QLatin1Char(':') + fields[2];
  return true;
}
