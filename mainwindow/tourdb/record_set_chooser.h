#pragma once
// The small record-set chooser of the main window ("Datensatz", caption
// "Datensatzdatei"): an editable combo box "Dummy" with the names of the
// record sets. Picking a name with the mouse or from the list takes it at
// once; while the user types, a change only follows the text and Enter
// confirms. Escape closes it without a choice. The letter D is an ordinary
// key here: record-set names hold it.

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QFrame;

class TRecordSetChooser : public QDialog {
 public:
  // names as shown (already in list order), current preselected when listed.
  TRecordSetChooser(const QStringList& names, const QString& current, QWidget* parent = nullptr);

  // Shows the window modally: QDialog::Accepted when a set was chosen (then
  // Options.RecordSetName and, unless typed, Options.RecordSetIndex hold it).
  int ShowModal();
  // Tests: called with the shown window instead of its event loop; a window
  // still open afterwards is closed without a choice. Empty removes it.
  static void SetShowHook(std::function<void(TRecordSetChooser&)> hook);

  bool Typing() const { return typing_; }

  QFrame* Panel = nullptr;
  QComboBox* Dummy = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SelectionChanged(int index);
  bool HandleKeyDown(QKeyEvent* key);
  void Confirm();

  bool typing_ = false;
};
