#pragma once
// An editor a page opens in place of one of its controls (the year page's
// legend limits). The tour database window's key filter sees every key of
// the application first; the keys of an open editor so marked are its own
// (Enter takes the value there instead of moving the focus on).

#include <QVariant>
#include <QWidget>

inline constexpr char kInPlaceEditorProperty[] = "inPlaceEditor";

inline void MarkInPlaceEditor(QWidget* editor) { editor->setProperty(kInPlaceEditorProperty, true); }

inline bool IsOpenInPlaceEditor(const QWidget* widget) {
  return widget && widget->isVisible() && widget->property(kInPlaceEditorProperty).toBool();
}
