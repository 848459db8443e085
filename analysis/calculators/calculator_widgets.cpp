#include "analysis/calculators/calculator_widgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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

QGroupBox* PowerResultsBox(bool withHeartRate, PowerResultFields& fields, QWidget* parent) {
  auto* powers = new QGroupBox(QStringLiteral("Errechnete Leistungswerte"), parent);
  auto* powerGrid = new QGridLayout(powers);
  if (withHeartRate) fields.HeartRate = CalculatorField("edHeartRate", QStringLiteral("0"), powers);
  fields.ClimbPower = CalculatorField("edClimbPower", QStringLiteral("0"), powers);
  fields.AirPower = CalculatorField("edAirPower", QStringLiteral("0"), powers);
  fields.RollingPower = CalculatorField("edRollingPower", QStringLiteral("0"), powers);
  fields.TotalPower = CalculatorField("edTotalPower", QStringLiteral("0"), powers);
  fields.Speed = CalculatorField("edSpeed", QStringLiteral("0"), powers);
  const struct {
    const char* caption;
    QLineEdit* field;
    const char* unit;
  } powerRows[] = {{"\u00f8-Puls", fields.HeartRate, "P/min"},    {"Steigungsleistung", fields.ClimbPower, "Watt"},
                   {"Luftwiderstand", fields.AirPower, "Watt"},   {"Rollwiderstand", fields.RollingPower, "Watt"},
                   {"Gesamtleistung", fields.TotalPower, "Watt"}, {"Durchschnittstempo", fields.Speed, "km/h"}};
  int row = 0;
  for (const auto& r : powerRows) {
    if (!r.field) continue;
    powerGrid->addWidget(CalculatorCaption(QString::fromUtf8(r.caption), powers), row, 0);
    powerGrid->addWidget(r.field, row, 1);
    powerGrid->addWidget(CalculatorCaption(QString::fromLatin1(r.unit), powers), row, 2);
    ++row;
  }
  fields.Kcal = CalculatorField("edKcal", QStringLiteral("0"), powers);
  fields.Kj = CalculatorField("edKj", QStringLiteral("0"), powers);
  powerGrid->addWidget(CalculatorCaption(QString::fromUtf8("gesch\u00e4tzter\nKalorienverbrauch"), powers), row, 0);
  auto* energy = new QHBoxLayout;
  energy->addWidget(fields.Kcal);
  energy->addWidget(CalculatorCaption(QStringLiteral("Kcal"), powers));
  energy->addWidget(fields.Kj);
  energy->addWidget(CalculatorCaption(QStringLiteral("KJ"), powers));
  powerGrid->addLayout(energy, row, 1, 1, 2);
  return powers;
}
