/*
 * Centres a small non-modal window over its owner and fills its bar and three labels from the
 * values passed to Step. The constructor fixes size, places and the bar's range, so Show only has
 * to position the window and Step only has to write values.
 */
#include "tourdb/frame/progress_window.h"

#include "platform/dialog_service.h"

#include <QLabel>
#include <QProgressBar>

TFormBProgress::TFormBProgress(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("FormBProgress"));
  setWindowTitle(QStringLiteral("Fortschritt"));
  setModal(false);
  setFixedSize(269, 77);

  lblstate = new QLabel(this);
  lblstate->setObjectName(QStringLiteral("lblstate"));
  lblstate->setGeometry(8, 4, 253, 16);
  lblProg = new QLabel(this);
  lblProg->setObjectName(QStringLiteral("lblProg"));
  lblProg->setGeometry(8, 52, 120, 16);
  lblPerc = new QLabel(this);
  lblPerc->setObjectName(QStringLiteral("lblPerc"));
  lblPerc->setGeometry(141, 52, 120, 16);
  lblPerc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  BergProg1 = new QProgressBar(this);
  BergProg1->setObjectName(QStringLiteral("BergProg1"));
  BergProg1->setGeometry(8, 24, 253, 22);
  BergProg1->setRange(0, 100);
  BergProg1->setValue(0);
  BergProg1->setTextVisible(false);
}

void TFormBProgress::Show() {
  QWidget* owner = ProgressOwner ? ProgressOwner.data() : DialogParentWindow();
  // An owner destroyed meanwhile reads as null in the QPointer, and the dialog parent window takes
  // its place. Without any owner the window keeps its position.
  if (owner && owner != this) {
    const QRect area = owner->geometry();
    // Truncating division, as every window centres itself.
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
  }
  show();
}

void TFormBProgress::Step(int Percent, const QString& PercentText, const QString& State, const QString& Counter) {
  // QProgressBar ignores values outside its range, so 104 has to become 100 for the bar to move at
  // all.
  BergProg1->setValue(qBound(0, Percent, 100));
  lblPerc->setText(PercentText);
  lblstate->setText(State);
  lblProg->setText(Counter);
  raise();
}
