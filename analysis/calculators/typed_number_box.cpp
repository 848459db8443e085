/*
 * Lets the base spin box reformat its line edit during a step change or focus loss, then restores
 * the typed text and cursor if the text changed meanwhile.
 */
#include "analysis/calculators/typed_number_box.h"

#include <QLineEdit>

template <typename Change>
void TypedNumberBox::KeepingText(Change change) {
  const QString typed = lineEdit()->text();
  const int cursor = lineEdit()->cursorPosition();
  change();
  if (lineEdit()->text() == typed) return;
  lineEdit()->setText(typed);
  lineEdit()->setCursorPosition(cursor);
}

void TypedNumberBox::SetStep(double step) {
  if (step == singleStep()) return;
  KeepingText([&] { setSingleStep(step); });
}

void TypedNumberBox::focusOutEvent(QFocusEvent* event) {
  KeepingText([&] { DecimalSpinBox::focusOutEvent(event); });
}
