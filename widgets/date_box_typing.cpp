/*
 * Filters the events of a date box and its line edit so that clicks and arrow keys work on whole
 * sections. A digit key leaves a note of the section it was typed in, and the next key compares
 * that with the current section to tell whether the box has moved on by itself. Mouse presses and
 * focus changes drop the note.
 */
#include "widgets/date_box_typing.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

bool IsSectionSeparator(const QString& text) {
  // The size test comes first because arrow and modifier keys carry an empty text.
  return text.size() == 1 && QStringLiteral(".,/-:").contains(text.at(0));
}

bool IsDigit(const QString& text) { return text.size() == 1 && text.at(0).isDigit(); }

class SectionTyping : public QObject {
 public:
  SectionTyping(QDateTimeEdit* box, QLineEdit* edit) : QObject(box), box_(box), edit_(edit) {
    box->installEventFilter(this);
    if (edit) edit->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == box_ && event->type() == QEvent::KeyPress) return KeyPressed(*static_cast<QKeyEvent*>(event));
    // A click or a change of focus starts afresh: the next Right counts.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn ||
        event->type() == QEvent::FocusOut)
      afterDigit_ = false;
    if (watched == edit_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !edit_->hasSelectedText())
      // A drag keeps what it selected; a click takes the whole section.
      box_->setSelectedSection(box_->currentSection());
    return QObject::eventFilter(watched, event);
  }

 private:
  // True when the key was taken here.
  bool KeyPressed(const QKeyEvent& key) {
    // The filter sees a digit before the box does, so digitSection_ is the section before any
    // jump. After "12" in dd.MM.yyyy the box stands in section 1 while the note says 0, and a "."
    // is swallowed; after "1" alone both are 0 and the "." goes through.
    const bool movedOn = afterDigit_ && box_->currentSectionIndex() != digitSection_;
    // The note serves one key only, so a second Right steps again.
    afterDigit_ = false;
    // Arrows of the numeric keypad count as plain ones; with Shift or Ctrl they are left to Qt.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool right = key.key() == Qt::Key_Right && modifiers == Qt::NoModifier;
    const bool left = key.key() == Qt::Key_Left && modifiers == Qt::NoModifier;
    if (movedOn && (right || IsSectionSeparator(key.text()))) return true;
    if (right || left) {
      Step(right ? 1 : -1);
      return true;
    }
    if (IsDigit(key.text())) {
      afterDigit_ = true;
      digitSection_ = box_->currentSectionIndex();
    }
    return false;
  }

  void Step(int by) {
    // At either end the step stays put and selects the same section again.
    const int index = qBound(0, box_->currentSectionIndex() + by, box_->sectionCount() - 1);
    box_->setCurrentSectionIndex(index);
    box_->setSelectedSection(box_->sectionAt(index));
  }

  QDateTimeEdit* box_;
  QLineEdit* edit_;
  bool afterDigit_ = false;
  int digitSection_ = -1;
};

}  // namespace

void TypeDatesBySection(QDateTimeEdit* Box) {
  if (Box) new SectionTyping(Box, Box->findChild<QLineEdit*>());
}
