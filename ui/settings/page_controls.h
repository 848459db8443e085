#pragma once
// Controls of the settings pages, made with the object name the dialog, its
// openers and the tests find them by, and an optional hint.

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <QWidget>

inline QCheckBox* NewCheckBox(QWidget* parent, const char* name, const QString& caption, const QString& hint = {}) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  if (!hint.isEmpty()) box->setToolTip(hint);
  return box;
}

inline QRadioButton* NewRadio(QWidget* parent, const char* name, const QString& caption) {
  auto* radio = new QRadioButton(caption, parent);
  radio->setObjectName(QLatin1String(name));
  return radio;
}

inline QLineEdit* NewField(QWidget* parent, const char* name, const QString& hint = {}) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QLatin1String(name));
  if (!hint.isEmpty()) field->setToolTip(hint);
  return field;
}
