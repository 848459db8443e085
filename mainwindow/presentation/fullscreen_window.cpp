#include "mainwindow/presentation/fullscreen_window.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/presentation/presentation.h"
#include "model/options.h"
#include "model/sounds.h"

#include <QEventLoop>
#include <QFont>
#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr int WaveFrameRateClick = 11;
constexpr int StageMargin = 4;
}  // namespace

TFullscreen::TFullscreen(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("Fullscreen"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  setFocusPolicy(Qt::StrongFocus);
}

TFullscreen::~TFullscreen() = default;

QRect TFullscreen::StageGeometry(const QSize& screen) {
  return QRect(-1, -1, screen.width() + 3, screen.height() + 3);
}

void TFullscreen::PlaceOnScreen(const QSize& screen) {
  const QRect geometry = StageGeometry(screen);
  setGeometry(geometry);
  Image1 = QImage(qMax(1, geometry.width() - StageMargin), qMax(1, geometry.height() - StageMargin),
                  QImage::Format_RGB32);
  Image1.fill(Qt::black);
}

void TFullscreen::ShowChart(const QImage& chart) {
  if (Image1.isNull()) Image1 = QImage(qMax(1, width() - StageMargin), qMax(1, height() - StageMargin),
                                       QImage::Format_RGB32);
  Image1.fill(Qt::black);
  if (!chart.isNull()) {
    QImage shown = chart;
    if (chart.width() > Image1.width() || chart.height() > Image1.height())
      shown = chart.scaled(Image1.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&Image1);
    painter.drawImage((Image1.width() - shown.width()) / 2, (Image1.height() - shown.height()) / 2, shown);
  }
  update();
}

void TFullscreen::ShowTitlePage(const QString& tours, const QString& title, const QString& author) {
  if (Image1.isNull()) PlaceOnScreen(size() - QSize(3, 3));
  Image1.fill(Qt::white);
  QPainter painter(&Image1);
  painter.setPen(Qt::black);
  const QRect area = Image1.rect();
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  font.setPointSize(qMax(12, area.height() / 14));
  painter.setFont(font);
  painter.drawText(QRect(0, area.height() / 5, area.width(), area.height() / 4), Qt::AlignCenter,
                   title);
  font.setBold(false);
  font.setPointSize(qMax(10, area.height() / 28));
  painter.setFont(font);
  painter.drawText(QRect(0, area.height() / 2, area.width(), area.height() / 8), Qt::AlignCenter,
                   author);
  painter.drawText(QRect(0, area.height() * 5 / 8, area.width(), area.height() / 8), Qt::AlignCenter,
                   QStringLiteral("Touren: %1").arg(tours));
  update();
}

void TFullscreen::ShowCounter(const QString& text) {
  if (Image1.isNull()) return;
  QPainter painter(&Image1);
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  font.setPointSize(14);
  painter.setFont(font);
  const QRect box = painter.fontMetrics().boundingRect(text).adjusted(-4, -2, 4, 2);
  painter.fillRect(QRect(QPoint(4, 4), box.size()), Qt::black);
  painter.setPen(Qt::white);
  painter.drawText(QRect(QPoint(4, 4), box.size()), Qt::AlignCenter, text);
  update();
}

void TFullscreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (!Image1.isNull()) painter.drawImage(StageMargin / 2, StageMargin / 2, Image1);
}

FullscreenKeyResult FullscreenKey(int key) {
  FullscreenKeyResult result;
  switch (key) {
    case Qt::Key_Space: break;
    case Qt::Key_Down:
      result.SkipToNextTour = true;
      result.StopRide = true;
      break;
    case Qt::Key_Right:
      if (Options.FrameRate < 100) Options.FrameRate += 1;
      result.FrameRateChanged = true;
      break;
    case Qt::Key_PageUp:
      if (Options.FrameRate < 100) Options.FrameRate += 10;
      result.FrameRateChanged = true;
      break;
    case Qt::Key_Left:
      if (Options.FrameRate >= -99) Options.FrameRate -= 1;
      result.FrameRateChanged = true;
      break;
    case Qt::Key_PageDown:
      if (Options.FrameRate >= -99) Options.FrameRate -= 10;
      result.FrameRateChanged = true;
      break;
    case Qt::Key_Up:
      Options.FrameRate = Options.DefaultFrameRate;
      result.FrameRateChanged = true;
      break;
    default: result.StopRide = true; break;
  }
  return result;
}

void TFullscreen::ExecModal() {
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
  setFocus();
  QEventLoop loop;
  modalLoop_ = &loop;
  loop.exec();
  modalLoop_ = nullptr;
}

void TFullscreen::closeEvent(QCloseEvent* event) {
  if (modalLoop_) modalLoop_->quit();
  QWidget::closeEvent(event);
}

void TFullscreen::mousePressEvent(QMouseEvent* event) {
  if (!PresentationFlag) close();
  QWidget::mousePressEvent(event);
}

void ShowFullscreenView(const QRect& geometry, const QImage& chart) {
  TFullscreen window;
  window.setGeometry(geometry);
  window.Image1 = QImage(qMax(1, geometry.width() - StageMargin),
                         qMax(1, geometry.height() - StageMargin), QImage::Format_RGB32);
  window.ShowChart(chart);
  window.ExecModal();
}

void TFullscreen::keyPressEvent(QKeyEvent* event) {
  if (!PresentationFlag) {
    close();
    event->accept();
    return;
  }
  const FullscreenKeyResult result = FullscreenKey(event->key());
  TFormTrailvex* form = FormTrailvex();
  if (result.SkipToNextTour) Presentation().SkipToNextTour = true;
  if (result.StopRide && form) form->AnimationRunning = false;
  if (result.FrameRateChanged) {
    PlayWaveResource(WaveFrameRateClick);
    if (form) form->SetPanelText(10, QStringLiteral("Framerate: %1").arg(Options.FrameRate));
  }
  event->accept();
}
