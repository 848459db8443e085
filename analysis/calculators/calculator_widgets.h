#pragma once
// Small builders the calculator windows share: read-only value fields,
// captions and push buttons with their object names.

#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// A read-only field showing text.
QLineEdit* CalculatorField(const char* name, const QString& text, QWidget* parent);
QLabel* CalculatorCaption(const QString& text, QWidget* parent);
// A button that never takes Enter as its own unless made the default.
QPushButton* CalculatorButton(const char* name, const QString& caption, QWidget* parent);

// The fields of the "Errechnete Leistungswerte" box of both climbing-power
// windows; HeartRate stays null where the box has no heart-rate row.
struct PowerResultFields {
  QLineEdit* HeartRate = nullptr;
  QLineEdit* ClimbPower = nullptr;
  QLineEdit* AirPower = nullptr;
  QLineEdit* RollingPower = nullptr;
  QLineEdit* TotalPower = nullptr;
  QLineEdit* Speed = nullptr;
  QLineEdit* Kcal = nullptr;
  QLineEdit* Kj = nullptr;
};
QGroupBox* PowerResultsBox(bool withHeartRate, PowerResultFields& fields, QWidget* parent);
