#include "analysis/calculators/calculator_widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QLineEdit* CalculatorField(const char* name, const QString& text, QWidget* parent) {
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setReadOnly(true);
  field->setFocusPolicy(Qt::NoFocus);
  field->setAlignment(Qt::AlignRight);
  return field;
}

QLabel* CalculatorCaption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

QPushButton* CalculatorButton(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}
