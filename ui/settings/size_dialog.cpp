/*
 * Lets the user choose a snapshot size by sizing the window itself. Dragging an edge and picking a
 * menu preset both lead to resizeEvent, which rewrites the width and height shown over the
 * picture. A left click on the picture closes with ResultOk, Escape and the close button with
 * ResultCancel. The size is neither copied nor restored here, so the opener has to check the
 * result before it takes the window's width and height.
 */
#include "ui/settings/size_dialog.h"

#include "model/maker_libraries.h"
#include "platform/modal_run.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// As a function-local static the hook is constructed on first use, so it can be set even while
// other files initialise their statics. All instances share it.
std::function<void(TFormSize&)>& ShowHook() {
  static std::function<void(TFormSize&)> hook;
  return hook;
}

struct SizePreset {
  int Tag;
  int Width;
  int Height;
};
// N300x2001Click looks a size up by its tag. The menu gets a separator before tag 4, which parts
// the wider sizes from the square ones.
constexpr SizePreset kPresets[] = {{1, 300, 200}, {2, 350, 250}, {3, 400, 300},
                                   {4, 200, 200}, {5, 250, 250}, {6, 300, 300}};

}  // namespace

TFormSize::TFormSize(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSize"));
  setWindowTitle(QString::fromUtf8("Snapshotgröße zuweisen"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setMinimumSize(50, 50);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setScaledContents(true);
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->setToolTip(QString::fromUtf8("Übernehmen mit Mausklick"));
  // The tiny minimum and the ignored size hint keep the picture from holding the window at its own
  // size, so it can shrink to 50 x 50.
  Image1->setMinimumSize(1, 1);
  Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  const QImage picture = LoadResourceBitmap(QStringLiteral("SPL"));
  if (!picture.isNull()) Image1->setPixmap(QPixmap::fromImage(picture));
  Image1->installEventFilter(this);
  layout->addWidget(Image1);
  // Label1 is left out of the layout so that it floats over the picture at a fixed spot.
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAttribute(Qt::WA_TranslucentBackground);
  Label1->move(6, 6);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  for (const SizePreset& preset : kPresets) {
    if (preset.Tag == 4) PopupMenu1->addSeparator();
    QAction* item = PopupMenu1->addAction(QStringLiteral("%1 x %2").arg(preset.Width).arg(preset.Height));
    const int tag = preset.Tag;
    connect(item, &QAction::triggered, this, [this, tag] { N300x2001Click(tag); });
  }
  Image1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Image1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(Image1->mapToGlobal(at)); });
  resize(300, 200);
  // A window that is still hidden gets its resize event only before it is shown, so the text is
  // set once by hand.
  ShowSizeLabel();
}

void TFormSize::N300x2001Click(int tag) {
  for (const SizePreset& preset : kPresets)
    if (preset.Tag == tag) resize(preset.Width, preset.Height);
}

void TFormSize::ShowSizeLabel() {
  Label1->setText(QString::number(width()) + QStringLiteral(" x ") + QString::number(height()));
  Label1->adjustSize();
  Label1->raise();
}

void TFormSize::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ShowSizeLabel();
}

// A left click is consumed here; a right click passes on and can still open the preset menu.
bool TFormSize::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    Image1Click();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TFormSize::SetShowHook(std::function<void(TFormSize&)> hook) { ShowHook() = std::move(hook); }

int TFormSize::ShowModal() {
  CentreOverMainWindow(*this);
  // Clears the result of an earlier run of the same dialog object.
  setResult(0);
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultCancel); });
}
