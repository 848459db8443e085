#pragma once
// Notes an Escape press anywhere in the program while a long piece of work
// runs; the work sees it when it lets messages through. A watch that
// consumes the key keeps it from the window under the work.

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

class EscapeWatch : public QObject {
 public:
  explicit EscapeWatch(bool consumeKey = false) : consumeKey_(consumeKey) {
    if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
  }
  bool Pressed() const { return pressed_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
    pressed_ = true;
    return consumeKey_;
  }

 private:
  const bool consumeKey_;
  bool pressed_ = false;
};
