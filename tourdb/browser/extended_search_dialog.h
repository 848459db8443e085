#pragma once
// "Erweiterte Suche" (TFormEWSuche): lower and upper bounds for the values of
// a tour record, the last used bounds ("Letztes") and ten search profiles kept
// in the settings store. OK keeps the bounds as "Letztes", fills the criteria
// and closes with ResultOk; the browser then runs the extended search.

#include "tourdb/browser/record_set_search.h"
#include "tourdb/browser/search_presets.h"

#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormEWSuche : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultAbort = 3;

  explicit TFormEWSuche(QWidget* parent = nullptr);

  // Shows the dialog modally: ResultOk after OK, ResultAbort otherwise.
  int ShowModal();
  // Tests: called with the shown dialog instead of its event loop; a dialog
  // still open afterwards counts as cancelled. Empty removes it.
  static void SetShowHook(std::function<void(TFormEWSuche&)> hook);
  // "&Hilfe" opens the program's help at this context (504); until the
  // program installs a handler the button does nothing.
  static constexpr int HelpContextNumber = 504;
  static void SetHelpHandler(std::function<void(int context)> handler);

  // The preset value named (empty fields when it does not exist).
  void LoadPreset(const QString& valueName);
  // Writes the boxes and lists under the value name.
  void SavePreset(const QString& valueName);
  // Every box empty, every bound list without a choice.
  void ClearFields();

  SearchPreset CurrentPreset() const;
  void ApplyPreset(const SearchPreset& preset);

  // Set by OK: the criteria of the search and the search mode (1 = extended).
  TExtendedSearch Criteria;
  int SearchMode = 0;

  std::array<QLineEdit*, kSearchPresetBoxes> Boxes{};  // in preset order
  std::array<QComboBox*, kSearchPresetLists> Lists{};  // in preset order
  QComboBox* ComboBox5 = nullptr;                      // "Such&profil:"
  QPushButton* FlatButton2 = nullptr;                  // "&Speichern"
  QPushButton* FlatButton1 = nullptr;                  // "&Eingabefelder löschen"
  QPushButton* Button1 = nullptr;                      // "&OK"
  QPushButton* Button2 = nullptr;                      // "&Abbruch"
  QPushButton* BitBtn1 = nullptr;                      // "&Hilfe"

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Confirm();
  void PresetChosen(int item);
  void SaveChosen();
  bool shown_ = false;
};
