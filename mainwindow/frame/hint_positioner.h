#pragma once
// Places a control's hint just below the mouse cursor's shape: at the mouse
// position, moved down by the cursor's height less its hot-spot row. Qt's
// own place is a fixed step below the pointer, whatever the cursor looks
// like. Installed for the whole program by the main window.

#include <QObject>
#include <QPoint>
#include <QPointer>

class QCursor;
class QWidget;

// Height of the system's standard cursors, whose pictures Qt does not show.
constexpr int StandardCursorHeight = 32;

// How far below the mouse position a hint stands for this cursor: the
// cursor's height less its hot-spot row.
int HintDropBelowCursor(const QCursor& cursor);

class HintPositioner : public QObject {
  Q_OBJECT

 public:
  explicit HintPositioner(QObject* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place(QWidget* tip);

  QPointer<QWidget> control_;  // the control whose hint is being shown
  QPoint mouse_;               // screen position of the mouse at the hint
  bool placing_ = false;
};
