#pragma once
// The point editor's keys, mouse and pop-up list. It looks at every key
// before the focused control of the editor (the grid, its cell editor or the
// pop-up list) gets it, as the window's key preview did; F12's release is
// caught while the window is hidden. Works the window through its interface
// (point_editor_window.h).

#include <QObject>
#include <QString>

class QPoint;
class QWidget;
class TFormDatenEingabe;

class PointEditorKeys : public QObject {
 public:
  explicit PointEditorKeys(TFormDatenEingabe& window);

  // True when the key was taken. text: the typed character(s).
  bool PunktelistKeyDown(int key, Qt::KeyboardModifiers modifiers, const QString& text = QString());
  void PunktelistKeyUp(int key, Qt::KeyboardModifiers modifiers);
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void FormKeyUp(int key, Qt::KeyboardModifiers modifiers);
  // The grid's click handler: cursor label, context menu, side buttons.
  void PunktelistClick();
  // "Cursor: Spalte c, Zeile r" for the current cell.
  void ShowCursorPosition();
  // The screen cursor over a cell of the grid (over: its viewport or its
  // header's).
  void PunktelistMouseMove(QWidget* over, const QPoint& at);
  void MSWheel1WheelEvent(int delta);

  // The pop-up list over the current cell (columns 6 to 8).
  void OpenCombo();
  // Enter in the pop-up list (with Shift: the editor's OK).
  void ComboBox1Enter(bool shift);
  void ComboBox1Exit();
  void HideCombo();
  // The column the pop-up list is open for; -1 when it is closed.
  int ComboColumn() const { return comboColumn_; }
  // The user picked or typed something in the list.
  void NoteComboChoice() { comboChosen_ = true; }
  // The picture chooser for the current row (the snapshot column's
  // drop-down and keys). Whatever it answers, the cursor then goes to the
  // comment column, and the grid has the focus: the list's focus goes back
  // to it unless Enter closed the list, which gave it the focus already.
  void ChooseSnapshot();
  QString SavedComment;
  // Enter closed the pop-up list in the snapshot column; the picture chooser
  // that key starts leaves the focus where Enter put it.
  bool ComboEnterPending = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MoveOn(bool enterKey, bool backwards);
  void UpdateRangeLabel(bool shift);
  void UpdateSlopeOfCurrentRow();
  bool GridReceives(QObject* watched) const;
  bool ComboReceives(QObject* watched) const;
  void PasteIntoEmptyCell();

  TFormDatenEingabe& w_;
  int comboColumn_ = -1;
  bool comboChosen_ = false;
};
