#pragma once
// "Schriftart" (FontDialog1): the font dialog of the chart fonts. Qt's font
// choice has no colour, the chart fonts have one; this dialog puts a colour
// list ("&Farbe") of the sixteen basic colours under Qt's choice. A colour
// outside those sixteen stays selectable as "Benutzerdefiniert".

#include "model/options.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QFontDialog;
class QPushButton;

// The chart font's family, size and style as a QFont (its colour is apart).
QFont ChartFontOf(const ChartFontSetting& setting);

// A font style name ("Bold Italic", "Regular", "SemiBold Condensed") in
// German ("Fett Kursiv", "Standard", "Halbfett Schmal"); words it does not
// know stay as they are.
QString GermanFontStyleName(const QString& styleName);

class TFontColourDialog : public QDialog {
 public:
  TFontColourDialog(const ChartFontSetting& font, QWidget* parent = nullptr);

  // The font as the dialog shows it now.
  ChartFontSetting Chosen() const;

  // Shows the dialog modally; true when confirmed, and font then holds the
  // choice. Headless runs (no widget dialogs, no test hook) show nothing.
  static bool Choose(ChartFontSetting& font, QWidget* parent);
  // Tests take the shown dialog over.
  static void SetShowHook(std::function<void(TFontColourDialog&)> hook);

  QFontDialog* FontChoice = nullptr;
  QComboBox* FontColour = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ChartFontSetting start_;
  QString drawnFamily_;  // the family the system draws the start font with
};
