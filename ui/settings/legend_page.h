#pragma once
// "Legende" (tabLegend): surface and symbol names, the symbol pictures of
// the eight symbol slots (chosen in a list of pictures under the picture),
// the info box switches and the overlay colour file (extended mode).

#include "ui/settings/settings_page.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The pictures Image1..Image8 carry a tag 1..8; each shows one symbol slot
// (1-based). The two maps are each other's inverse.
int SymbolSlotOfTag(int tag);
int SymbolTagOfSlot(int slot);

class LegendPage : public SettingsPage {
 public:
  explicit LegendPage(TFormPagesDlg& dialog);

  void getValues() override;
  void setvalues() override;

  // A mouse button pressed on picture Image<tag>: the picture list opens under it.
  void ImageMouseDown(int tag);
  // An entry of the picture list chosen: the slot takes its number.
  void ComboBox1Choose(int itemIndex);
  // Escape in the picture list: it hides and the dialog stays open once.
  void ComboBox1Escape();
  // Draws symbol number into picture Image<tag> (TFormPagesDlg.setimage2).
  void setimage2(int symbolNumber, int tag);
  void btnBenImagesClick();
  void btnTTQVClick();
  void InfostransClick();

  std::array<QLineEdit*, 4> SurfaceEdits{};  // Edit19..Edit22
  std::array<QLabel*, 4> SurfacePanels{};    // Edit8, Edit9, Edit17, Edit18
  QCheckBox* Belag1 = nullptr;
  QPushButton* btnTTQV = nullptr;
  std::array<QLineEdit*, 8> SymbolEdits{};  // Edit23..Edit30
  std::array<QLabel*, 8> Images{};          // Image1..Image8, by tag - 1
  QCheckBox* chkImage = nullptr;
  QPushButton* btnBenImages = nullptr;
  QCheckBox* Ueberschrift1 = nullptr;
  QCheckBox* Infostrans = nullptr;
  QCheckBox* Nettofahrzeit2 = nullptr;
  QLabel* lblAus = nullptr;
  QComboBox* cboAusrichtung = nullptr;
  QComboBox* ComboBox1 = nullptr;  // the picture list

  // The slots as chosen in this showing (1-based slot n at n - 1).
  std::array<quint16, 8> Slots{};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RenewUserSymbolCaption();
  int comboTag_ = 0;
};
