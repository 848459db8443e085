/*
 * Counts a whole number in a line edit by arrow clicks or the Up and Down keys. Both ways end in
 * Step, which reads the box's text, adds the direction and writes the result back, so the box
 * itself holds the number and no second copy can go stale.
 */
#include "tourdb/frame/up_down_buttons.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

UpDownButtons::UpDownButtons(QLineEdit* box, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), box_(box), minimum_(minimum), maximum_(maximum) {
  setObjectName(box->objectName() + QStringLiteral("UpDown"));
  const auto arrow = [this](Qt::ArrowType type, const char* name, int direction) {
    auto* button = new QToolButton(this);
    button->setObjectName(box_->objectName() + QLatin1String(name));
    button->setArrowType(type);
    button->setAutoRepeat(true);
    // Clicks leave the focus in the box, so its focus-out handling does not run between steps.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedWidth(17);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(button, &QToolButton::clicked, this, [this, direction] { Step(direction); });
    return button;
  };
  Up = arrow(Qt::UpArrow, "Up", 1);
  Down = arrow(Qt::DownArrow, "Down", -1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(Up);
  column->addWidget(Down);
  setFixedHeight(box->sizeHint().height());
  box->installEventFilter(this);
}

void UpDownButtons::Step(int direction) {
  bool number = false;
  const int value = box_->text().trimmed().toInt(&number);
  // With a range of 1 to 12, "40" and a step down give 39, clamped to 12; "abc" gives 1.
  const int next = std::clamp(number ? value + direction : minimum_, minimum_, maximum_);
  if (number && next == value) return;
  box_->setText(QString::number(next));
}

bool UpDownButtons::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Any modifier, the keypad's included, leaves the key to the box.
    if (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
      Step(key->key() == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
