#pragma once
// The main window's key preview: an application event filter that hands
// every key meant for a widget of the main window to the key map before the
// widget sees it. A key the map consumes never reaches the widget.

#include <QObject>
#include <QPointer>

class TFormTrailvex;

class KeyPreviewFilter : public QObject {
 public:
  explicit KeyPreviewFilter(TFormTrailvex& form);
  ~KeyPreviewFilter() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TFormTrailvex& form_;
  // A key a widget leaves alone travels on to its parents: each key event is
  // looked at once, at its first receiver.
  // (The same event object, type and time stamp on an ancestor of the
  // widget that saw it last.)
  const QEvent* lastSeen_ = nullptr;
  int lastType_ = 0;
  quint64 lastTimestamp_ = 0;
  QPointer<QObject> lastReceiver_;
};
