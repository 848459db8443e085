#pragma once
// A colour button of the export pages: it shows its colour as a swatch and
// drops down a menu of the sixteen basic colours and "Weitere Farben...".
// Colours are kept as the settings keep them: 0x00BBGGRR.

#include <QIcon>
#include <QToolButton>
#include <functional>

class QMenu;

// The basic colours in menu order, as 0x00BBGGRR.
inline constexpr int kBasicColourCount = 16;
qint32 BasicColour(int index);
// Its German name ("Schwarz" ... "Weiß"); empty outside the list.
QString BasicColourName(int index);
// A small picture of the colour with a black frame, for menus and lists.
QIcon ColourSwatchIcon(qint32 bgr, int width = 16);

class TColourButton : public QToolButton {
 public:
  TColourButton(const QString& caption, QWidget* parent = nullptr);

  qint32 Colour() const { return colour_; }
  // Shows the colour; OnChange does not run.
  void SetColour(qint32 colour);
  // A colour chosen by the user: shown, then OnChange runs.
  void ChooseColour(qint32 colour);

  QMenu* ColourMenu() const { return menu_; }
  std::function<void(qint32)> OnChange;

 private:
  void ChooseOther();
  void ShowSwatch();

  qint32 colour_ = 0;
  QMenu* menu_ = nullptr;
};
