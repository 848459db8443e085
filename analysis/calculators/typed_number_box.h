#pragma once
// The BMI weight: a decimal spin edit whose text stays as the user typed it
// ("25,99", "-5", "abc") until the computation reads it. Only a step of its
// arrows, keys or wheel writes the text anew; changing the step and leaving
// the field do not.

#include "widgets/decimal_spin_box.h"

class TypedNumberBox : public DecimalSpinBox {
 public:
  using DecimalSpinBox::DecimalSpinBox;

  // The step of arrows, keys and wheel, changed without touching the text.
  void SetStep(double step);

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Runs change and puts the typed text and cursor back.
  template <typename Change>
  void KeepingText(Change change);
};
