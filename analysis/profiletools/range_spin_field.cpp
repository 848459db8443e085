/*
 * Steps the number inside a free-text spin field. A key press, mouse press or wheel turn first
 * stores the Shift state in fine_, then goes to the base class, which calls stepBy where the event
 * means a step. That parses the text, adds the step, writes the result through setText and calls
 * Edited. Text that is no number stays as it is.
 */
#include "analysis/profiletools/range_spin_field.h"

#include "platform/format_settings.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

RangeSpinField::RangeSpinField(QWidget* parent) : QAbstractSpinBox(parent) {
  setToolTip(QStringLiteral("Shift/Maus synchron = Schrittfaktor 0.1"));
  // textEdited reports the user's typing but not setText, so a value set from code raises no
  // Edited.
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
    if (Edited) Edited();
  });
}

void RangeSpinField::setText(const QString& text) {
  if (lineEdit()->text() == text) return;
  lineEdit()->setText(text);
  updateGeometry();
}

QSize RangeSpinField::sizeHint() const {
  ensurePolished();
  const QFontMetrics metrics(fontMetrics());
  // As the spin boxes measure their widest value: the text, a blank, and
  // two pixels for the cursor.
  const QString widest = QStringLiteral("8888,88 ");
  const int width =
      std::max(metrics.horizontalAdvance(widest), metrics.horizontalAdvance(text() + QLatin1Char(' '))) + 2;
  QStyleOptionSpinBox option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(width, lineEdit()->sizeHint().height()), this);
}

QSize RangeSpinField::minimumSizeHint() const { return sizeHint(); }

// The base class, given no value type, would report no step as possible and the arrows would do
// nothing.
QAbstractSpinBox::StepEnabled RangeSpinField::stepEnabled() const { return StepUpEnabled | StepDownEnabled; }

void RangeSpinField::stepBy(int steps) {
  double value = 0;
  if (!TryStrToFloat(text().trimmed(), value)) return;
  if (!minutes_) {
    setText(FormatFloat(QStringLiteral("0.00"), value + steps * (fine_ ? 0.1 : 1.0)));
  } else {
    // Minutes count in tenths, so that ten steps of 0.1 make a whole one.
    const double tenths = std::round(value * 10) + steps * (fine_ ? 1 : 10);
    // From 12.9 one fine step gives 129 + 1 = 130, a multiple of ten, so the text is a plain 13;
    // from 12.3 it gives 124 and one decimal.
    setText(std::fmod(tenths, 10) == 0 ? QString::number(qint64(tenths / 10))
                                       : FormatFloat(QStringLiteral("0.0"), tenths / 10));
  }
  // setText raises no Edited, so the step reports itself.
  if (Edited) Edited();
}

void RangeSpinField::keyPressEvent(QKeyEvent* event) {
  fine_ = event->modifiers().testFlag(Qt::ShiftModifier);
  QAbstractSpinBox::keyPressEvent(event);
}

void RangeSpinField::mousePressEvent(QMouseEvent* event) {
  fine_ = event->modifiers().testFlag(Qt::ShiftModifier);
  QAbstractSpinBox::mousePressEvent(event);
}

void RangeSpinField::wheelEvent(QWheelEvent* event) {
  fine_ = event->modifiers().testFlag(Qt::ShiftModifier);
  QAbstractSpinBox::wheelEvent(event);
}
