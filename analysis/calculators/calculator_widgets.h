#pragma once
// Small builders the calculator windows share: read-only value fields,
// captions and push buttons with their object names.

#include <QString>
#include <functional>

class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TMySpeedButton;

// A read-only field showing text.
QLineEdit* CalculatorField(const char* name, const QString& text, QWidget* parent);
QLabel* CalculatorCaption(const QString& text, QWidget* parent);
// A button that never takes Enter as its own unless made the default.
QPushButton* CalculatorButton(const char* name, const QString& caption, QWidget* parent);
// A flat picture-less speed button with a short text.
TMySpeedButton* CalculatorSpeedButton(const char* name, const QString& text, QWidget* parent);
// "&Berechnen" (FlatButton1, the default button, runs compute) and
// "&Abbruch" (FlatButton2, closes with abortResult) side by side.
QHBoxLayout* ComputeAbortButtons(QDialog& dialog, QPushButton*& compute, QPushButton*& abort, int abortResult,
                                 std::function<void()> computation);
