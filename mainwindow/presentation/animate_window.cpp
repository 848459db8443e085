/*
 * A tool window around one label that takes the size of each new picture. It does not take the
 * focus when shown, and a press or release of the mouse hands activation to the window that
 * FocusTarget names, if that one is visible.
 */
#include "mainwindow/presentation/animate_window.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWindow>

TFAnimate::TFAnimate(bool compact, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                          (compact ? Qt::FramelessWindowHint : Qt::WindowFlags())),
      image1_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("GPS-Track"));
  setObjectName(QStringLiteral("FAnimate"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  if (compact) setWindowOpacity(130.0 / 255.0);
  image1_->setObjectName(QStringLiteral("Image1"));
  // The picture takes the mouse as the window's caption would.
  image1_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(image1_);
}

void TFAnimate::SetPicture(const QImage& picture) {
  image1_->setPixmap(QPixmap::fromImage(picture));
  setFixedSize(picture.size());
}

void TFAnimate::ReturnFocus() {
  QWidget* target = FocusTarget ? FocusTarget() : nullptr;
  if (target && target->isVisible()) target->activateWindow();
}

void TFAnimate::mousePressEvent(QMouseEvent* event) {
  // The window system carries out the drag from here on and may keep the release for itself, so
  // the focus goes back on the press already. The handle is null until the native window exists.
  if (event->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
  ReturnFocus();
  QWidget::mousePressEvent(event);
}

void TFAnimate::mouseReleaseEvent(QMouseEvent* event) {
  ReturnFocus();
  QWidget::mouseReleaseEvent(event);
}
