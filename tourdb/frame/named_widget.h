#pragma once
// Gives a freshly made widget its object name (tests find widgets by it).

#include <QLatin1String>
#include <QObject>

template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}
