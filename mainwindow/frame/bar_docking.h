#pragma once
// The user's moves of the main window's bars. A bar dragged by its handle
// to another side of the window (or out of it, or back in) is reported once
// it has settled; a drag that ends where it began is no move.

#include <QObject>
#include <QPointer>
#include <functional>

class QMainWindow;
class QToolBar;

// Thickness of a speed bar or of the docked tool bar across its side.
constexpr int DockedBarThickness = 32;

// Where a bar of a main window stands: its side, and whether it floats as a
// window of its own.
struct BarPlace {
  int Area = 0;  // Qt::ToolBarArea
  bool Floating = false;
  bool operator==(const BarPlace&) const = default;
};
BarPlace PlaceOfBar(const QMainWindow& window, const QToolBar& bar);

class BarMoveWatch : public QObject {
  Q_OBJECT

 public:
  // moved runs after a drag of bar that left it at another place.
  BarMoveWatch(QMainWindow& window, QToolBar& bar, std::function<void()> moved);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMainWindow& window_;
  QPointer<QToolBar> bar_;
  std::function<void()> moved_;
  BarPlace pressedAt_;
  bool pressed_ = false;
};

// Keeps a bar shown exactly while the one widget it carries is shown, so that
// hiding that widget leaves no empty strip (a widget on a bar is otherwise
// shown and hidden by the bar's own action).
class BarFollowsWidget : public QObject {
  Q_OBJECT

 public:
  BarFollowsWidget(QToolBar& bar, QWidget& widget);
  // While set, changes of the widget's visibility are the program moving it
  // between parents, not the user's choice.
  bool Suspended = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QToolBar> bar_;
  QPointer<QWidget> widget_;
};
