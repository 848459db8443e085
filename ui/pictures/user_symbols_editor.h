#pragma once
// "Benutzerdefinierte Symbole" (TFormBenImg): edits the user symbols imgBen
// in place: add a picture, import a folder, remove one or all, reorder by
// dragging, back them up into a zip archive of 16-bit bitmaps and restore
// such an archive. OK writes "Trailvex.sym" when something changed;
// "&Abbruch" and Escape put the list back as it was; closing by the title
// bar does neither.

#include "model/user_symbols.h"

#include <QDialog>
#include <functional>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

class TFormBenImg : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultClosed = 2;
  static constexpr int ResultAbort = 3;

  explicit TFormBenImg(QWidget* parent = nullptr);
  ~TFormBenImg() override;

  int ShowModal();
  static void SetShowHook(std::function<void(TFormBenImg&)> hook);

  bool Modified() const { return modified_; }
  // The symbol numbers (1-based) of the items in view order.
  QList<int> ItemNumbers() const;
  void SelectItem(int index);

  void btnAddClick();
  void btnImportClick();
  void Button2Click();  // remove the selected symbol
  void Button3Click();  // remove all
  // A drag of the item at from dropped on the item at to (-1: empty space).
  void MoveItem(int from, int to);
  void BitBtn1Click();     // OK
  void BitBtn2Click();     // Abbruch
  void btnexportClick();   // backup
  void btnimport2Click();  // restore

  QListWidget* ListView1 = nullptr;
  QLabel* Image1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* btnImport = nullptr;
  QPushButton* btnexport = nullptr;
  QPushButton* btnimport2 = nullptr;

  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void RebuildView();
  void ShowSelected();
  void UpdateButtons();
  // imgBen in the order of the view, the items numbered 1..n again.
  void ApplyViewOrder();

  SymbolImageList saved_;
  bool modified_ = false;
};

// The symbol file's path: the base folder + "Trailvex.sym".
QString SymbolFilePath();
