#pragma once
// "Farben/Schriften" (tabFarben): the chart colours as palette numbers of
// colour lists, the fill pattern, the three chart fonts, font smoothing and
// the stepped gradient fill. The colour lists and their gradient entries are
// shared with the zone page.

#include "model/options.h"
#include "ui/settings/settings_page.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;

enum class ColourListKind { Plain, Background, Fill };

// Entries of the colour lists: 15 plain colours ("clGray" at 5 and 13), the
// background list adds 11 gradients, the fill lists 12.
QStringList ColourListEntries(ColourListKind kind);
// The plain colour that stands in for a fill gradient in the zone mode (a
// plain index itself stays); -1 for an index outside the fill list.
int PlainColourOfFillEntry(int index);
// A colour list with a swatch per entry.
QComboBox* MakeColourList(QWidget* parent, const QString& name, ColourListKind kind);
// Selects a stored palette number (an index the list does not have selects nothing).
void SelectColour(QComboBox* list, int index);

class ColoursPage : public SettingsPage {
 public:
  explicit ColoursPage(TFormPagesDlg& dialog);

  void getValues() override;
  void setvalues() override;

  // The user chose a profile fill: it is recorded for the zone mode.
  void FProfFChange();
  // The fill pattern takes effect at once.
  void FProfMusterChange();
  // A font edit clicked: the font dialog (when the program's dialogs run).
  void FontEditClick(QLineEdit* edit);
  // Sets an edit's font; white text gets a navy background.
  void SetEditFont(QLineEdit* edit, const ChartFontSetting& font);

  QComboBox* FAchse = nullptr;
  QComboBox* FHMax = nullptr;
  QComboBox* FHL = nullptr;
  QComboBox* FBG = nullptr;
  QComboBox* FTB = nullptr;
  QComboBox* FTBS = nullptr;
  QComboBox* FProfF = nullptr;
  QComboBox* FProfMuster = nullptr;
  QComboBox* FPuls = nullptr;
  QComboBox* FProfK = nullptr;
  QComboBox* FBelagB = nullptr;
  QComboBox* FBelagC = nullptr;
  QComboBox* FBelagD = nullptr;
  QComboBox* FDritt = nullptr;
  QComboBox* FZweit = nullptr;
  QComboBox* Fuellung3D = nullptr;
  QLineEdit* AchsenFont = nullptr;
  QLineEdit* KommentFont = nullptr;
  QLineEdit* TInfoFont = nullptr;
  QCheckBox* CHSmooth = nullptr;
  QCheckBox* BitCheckBox2 = nullptr;

  // The fonts as the edits show them.
  ChartFontSetting AxisFont;
  ChartFontSetting CommentFont;
  ChartFontSetting InfoFont;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The lists of Colors entries 0..14 (7 is the fill pattern).
  QComboBox* ListOfEntry(int entry) const;
};
