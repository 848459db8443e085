#pragma once
// The program's rule for the open list of every combo box: it drops down
// under its box with at most the box's maxVisibleItems rows and a scroll
// bar for the others, and it is wide enough to show its widest item whole
// where the screen right of the box has the room (a wider item is shortened
// in its middle).
// The desktop style's own pop-up opens in place with all items, over the
// whole screen height when a list is long, and ignores the number asked for.

#include <QProxyStyle>

class QComboBox;

class ComboListStyle : public QProxyStyle {
  Q_OBJECT

 public:
  // Wraps the style named key (the application's style when empty).
  explicit ComboListStyle(const QString& key = QString());

  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override;
};

// The width the open list of combo needs to show each of its items whole,
// its frame and scroll bar included.
int ComboListWidth(const QComboBox& combo);

// Puts the rule in force for the whole application (once; a second call
// leaves it as it is). Call it after the application exists and before the
// first window.
void InstallComboListStyle();
