/*
 * Creates the fields, captions and buttons of the calculator dialogs with uniform settings and
 * object names. The widgets get the given parent, which then owns them, but the caller still has
 * to place them in a layout.
 */
#include "analysis/calculators/calculator_widgets.h"

#include "widgets/speed_button.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QLineEdit* CalculatorField(const char* name, const QString& text, QWidget* parent) {
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setReadOnly(true);
  // Without focus the field is skipped by Tab and by mouse clicks; its text changes only through
  // code.
  field->setFocusPolicy(Qt::NoFocus);
  field->setAlignment(Qt::AlignRight);
  return field;
}

QLabel* CalculatorCaption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

QPushButton* CalculatorButton(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  // Push buttons in a QDialog are auto-default unless told otherwise, and would then answer Enter.
  button->setAutoDefault(false);
  return button;
}

TMySpeedButton* CalculatorSpeedButton(const char* name, const QString& text, QWidget* parent) {
  auto* button = new TMySpeedButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(text);
  button->SetFlatButton(true);
  return button;
}

// Sets both pointers before it returns, so the caller can go on to adjust the buttons. The lambda
// holds the dialog by reference; that holds up because the dialog is also the connection's
// context, and the connection ends with it. The returned layout has no parent until the caller
// adds it to one.
QHBoxLayout* ComputeAbortButtons(QDialog& dialog, QPushButton*& compute, QPushButton*& abort, int abortResult,
                                 std::function<void()> computation) {
  auto* buttons = new QHBoxLayout;
  compute = CalculatorButton("FlatButton1", QStringLiteral("&Berechnen"), &dialog);
  compute->setDefault(true);
  abort = CalculatorButton("FlatButton2", QStringLiteral("&Abbruch"), &dialog);
  buttons->addWidget(compute);
  buttons->addWidget(abort);
  QObject::connect(compute, &QPushButton::clicked, &dialog, std::move(computation));
  QObject::connect(abort, &QPushButton::clicked, &dialog, [&dialog, abortResult] { dialog.done(abortResult); });
  return buttons;
}
