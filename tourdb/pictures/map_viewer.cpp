/*
 * Shows a picture in a scrolling, maximized dialog, changes its size on screen, turns it by
 * quarter turns and stamps symbols into it by drag and drop. Zooming and fitting touch only the
 * size of the label Image1, while stamping and rotating replace picture_ itself after keeping the
 * old one in undo_. lampTag_ links the two: symbols are taken only while it is 0, and the zoom,
 * fit and restore commands set it before ProofImageSize decides about the palette. changeCount_
 * and rotated_ record unsaved work, which drives the buttons and the question on closing.
 */
#include "tourdb/pictures/map_viewer.h"

#include "model/main_window_services.h"
#include "model/options.h"
#include "model/sounds.h"
#include "model/user_symbols.h"
#include "platform/dialog_service.h"
#include "platform/modal_run.h"
#include "render/image_lists.h"
#include "tourdb/pictures/map_page.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cstring>
#include <stdexcept>

namespace {

constexpr int kWaveDrop = 18;
constexpr int kWaveSize = 9;
constexpr int kWaveSaved = 8;

// A static inside the function is built at the first call, so the hook can be set at any point of
// the program's start.
std::function<void(TFormBildviewer&)>& ShowHook() {
  static std::function<void(TFormBildviewer&)> hook;
  return hook;
}

// Whole bytes per pixel, so that RotateBitmap90 can move a pixel with one memcpy. 0 stands for
// formats it does not move, among them the 1-bit ones, whose pixels share a byte.
int BytesPerPixel(QImage::Format format) {
  switch (format) {
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8:
      return 1;
    case QImage::Format_RGB555:
    case QImage::Format_RGB16:
    case QImage::Format_RGB444:
    case QImage::Format_ARGB4444_Premultiplied:
      return 2;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
      return 3;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
      return 4;
    default:
      return 0;
  }
}

// Adding 0.5 before the cut rounds positive sides to the nearest pixel: 106 * 1.1 = 116.6 gives
// 117. It also keeps zooming out from reaching 0, since a side of 5 becomes 4.55 and rounds back
// to 5.
int ScaleSide(int value, double factor) { return static_cast<int>(value * factor + 0.5); }

}  // namespace

// With a source 3 wide and 2 high, the top left pixel lands clockwise in row 0, column 1 and
// counter-clockwise in row 2, column 0 of a picture 2 wide and 3 high. The result is built apart
// and assigned last, so source and destination may be the same image.
bool RotateBitmap90(const QImage& source, QImage& destination, bool clockwise) {
  const int bytes = BytesPerPixel(source.format());
  if (bytes == 0) throw std::runtime_error("Pixelformat nicht unterstützt");
  const int w = source.width(), h = source.height();
  QImage turned(h, w, source.format());
  turned.setColorTable(source.colorTable());
  // The axes change places, so their resolutions do too; otherwise a picture with unequal
  // resolutions would change its physical shape.
  turned.setDotsPerMeterX(source.dotsPerMeterY());
  turned.setDotsPerMeterY(source.dotsPerMeterX());
  for (int y = 0; y < h; ++y) {
    const uchar* row = source.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      const int toRow = clockwise ? x : w - 1 - x;
      const int toColumn = clockwise ? h - 1 - y : y;
      // Rows are addressed through scanLine because QImage pads them to 4 bytes: three 24-bit
      // pixels use 9 bytes but take 12.
      std::memcpy(turned.scanLine(toRow) + toColumn * bytes, row + x * bytes, size_t(bytes));
    }
  }
  destination = turned;
  return true;
}

void TFormBildviewer::SetShowHook(std::function<void(TFormBildviewer&)> hook) { ShowHook() = std::move(hook); }

TFormBildviewer::TFormBildviewer(const QImage& picture, const QString& mapFile,
                                 std::function<void(const QImage&)> saved, QWidget* parent)
    : QDialog(parent), picture_(picture), mapFile_(mapFile), saved_(std::move(saved)) {
  setObjectName(QStringLiteral("FormBildviewer"));
  setWindowTitle(QStringLiteral("Kartenviewer"));

  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  // Were the widget resizable, the scroll area would stretch the label to its viewport and
  // override the sizes set by SetShownSize.
  ScrollBox1->setWidgetResizable(false);
  Image1 = new QLabel;
  Image1->setObjectName(QStringLiteral("Image1"));
  // The label stretches its pixmap to its own size, so a zoom step needs no new pixmap.
  Image1->setScaledContents(true);
  // With tracking on, moves arrive without a pressed button too, which keeps lastMouse_ current
  // between drags.
  Image1->setMouseTracking(true);
  Image1->installEventFilter(this);
  ScrollBox1->setWidget(Image1);
  // Drops go to the viewport, as the label lying on it does not accept any. The event filter there
  // turns them into DropData calls.
  ScrollBox1->viewport()->setAcceptDrops(true);
  ScrollBox1->viewport()->installEventFilter(this);

  auto button = [this](const char* name, const QString& text, const QString& hint) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    // A button without focus cannot be pressed again by a later space key, and the shortcut keys
    // stay with the dialog after a click.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  RxSpeedButton1 = button("RxSpeedButton1", QStringLiteral("S"), QStringLiteral("Bildgröße anpassen (Taste S)"));
  RxSpeedButton2 = button("RxSpeedButton2", QStringLiteral("D"), QStringLiteral("Originalgröße (Taste D)"));
  RxSpeedButton3 = button("RxSpeedButton3", QStringLiteral("Undo"), QStringLiteral("Letzte Änderung widerrufen"));
  RxSpeedButton4 = button("RxSpeedButton4", QStringLiteral("Save"), QStringLiteral("Änderungen speichern"));
  RxSpeedButton5 = button("RxSpeedButton5", QStringLiteral("↺"), QStringLiteral("Bild um 90° drehen"));
  RxSpeedButton6 = button("RxSpeedButton6", QStringLiteral("↻"), QStringLiteral("Bild um 90° drehen"));
  RxSpeedButton3->setEnabled(false);
  RxSpeedButton4->setEnabled(false);
  auto* column = new QVBoxLayout;
  for (QPushButton* b :
       {RxSpeedButton1, RxSpeedButton2, RxSpeedButton3, RxSpeedButton4, RxSpeedButton5, RxSpeedButton6})
    column->addWidget(b);
  column->addStretch(1);

  BottomPanel = new QWidget(this);
  BottomPanel->setObjectName(QStringLiteral("Panel2"));
  AHMLed1 = new QLabel(BottomPanel);
  AHMLed1->setObjectName(QStringLiteral("AHMLed1"));
  AHMLed1->setFixedSize(14, 14);
  AHMLed1->installEventFilter(this);
  Panel3 = new QWidget(BottomPanel);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  auto* palette = new QHBoxLayout(Panel3);
  palette->setContentsMargins(0, 0, 0, 0);
  palette->setSpacing(2);

  // The palette: icons 0..38 in Image2..Image17 and Image19..Image41, 39..41
  // in Image44, Image43, Image42, then user symbols 0..13 in Image45..Image58.
  const QVector<QImage> builtIn = BuiltInSymbolList();
  QList<QPair<int, QImage>> cells;
  for (int icon = 0; icon <= 38; ++icon) cells << qMakePair(icon < 16 ? icon + 2 : icon + 3, builtIn.value(icon));
  cells << qMakePair(44, builtIn.value(39)) << qMakePair(43, builtIn.value(40)) << qMakePair(42, builtIn.value(41));
  // User symbols that do not exist give an empty image instead of a gap, so the palette has 39 + 3
  // + 14 = 56 cells whatever imgBen holds.
  for (int user = 0; user < 14; ++user)
    cells << qMakePair(45 + user, user < imgBen.Count() ? imgBen.Symbol(user) : QImage());
  for (const auto& [number, symbol] : cells) {
    auto* image = new TSymbolImage(Panel3);
    image->setObjectName(QStringLiteral("Image%1").arg(number));
    image->SetSymbol(symbol);
    // Asked through the symbol itself: a drag is refused while lampTag_ is not 0, because
    // DropSymbol would turn the symbol down at the end of it anyway.
    image->CanDrag = [this] {
      if (lampTag_ == 0) return true;
      Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                            QStringLiteral("Symbolzuweisungen sind nur möglich, wenn\rdas Bild in "
                                           "Originalgröße dargestellt wird"));
      return false;
    };
    palette->addWidget(image);
    Images << image;
  }
  palette->addStretch(1);
  auto* bottom = new QHBoxLayout(BottomPanel);
  bottom->setContentsMargins(2, 2, 2, 2);
  bottom->addWidget(AHMLed1);
  bottom->addWidget(Panel3, 1);

  auto* top = new QHBoxLayout;
  top->addWidget(ScrollBox1, 1);
  top->addLayout(column);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(BottomPanel);

  connect(RxSpeedButton1, &QPushButton::clicked, this, [this] { Fit(); });
  connect(RxSpeedButton2, &QPushButton::clicked, this, [this] { Restore(); });
  connect(RxSpeedButton3, &QPushButton::clicked, this, [this] { Undo(); });
  connect(RxSpeedButton4, &QPushButton::clicked, this, [this] { Save(); });
  connect(RxSpeedButton5, &QPushButton::clicked, this, [this] { RotatePicture(0); });
  connect(RxSpeedButton6, &QPushButton::clicked, this, [this] { RotatePicture(1); });

  // undo_ starts as a copy of the picture, so it holds a valid image before the first change.
  undo_ = picture_;
  SetLamp(0);
  ShowPicture();
  shownWidth_ = picture_.width();
  shownHeight_ = picture_.height();
  SetShownSize(picture_.size());
  BottomPanel->setFixedHeight(48);
}

TFormBildviewer::~TFormBildviewer() = default;

int TFormBildviewer::ShowModal() {
  return ExecOrHook(*this, ShowHook(), [this] {
    // Set before closing, and QDialog::done is called directly, so this way out passes MayClose
    // and its question by.
    closing_ = true;
    QDialog::done(QDialog::Rejected);
  });
}

void TFormBildviewer::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  changeCount_ = 0;
  // The size the label has now becomes the one Restore returns to and ProofImageSize compares
  // with.
  shownWidth_ = Image1->width();
  shownHeight_ = Image1->height();
  setWindowState(windowState() | Qt::WindowMaximized);
}

void TFormBildviewer::ShowPicture() { Image1->setPixmap(QPixmap::fromImage(picture_)); }

QSize TFormBildviewer::ShownSize() const { return Image1->size(); }

void TFormBildviewer::SetShownSize(const QSize& size) { Image1->resize(size); }

// The tag is state and not just a colour: DropSymbol and the palette's CanDrag read it. 0 shows
// green and lets symbols in, other values show red and block them.
void TFormBildviewer::SetLamp(int tag) {
  lampTag_ = tag;
  AHMLed1->setStyleSheet(tag == 0 ? QStringLiteral("background: #00c000; border-radius: 7px;")
                                  : QStringLiteral("background: #e00000; border-radius: 7px;"));
}

// Steps build on the current size, so they multiply: 1000 becomes 1100, then 1210. The lamp must
// be set to 1 before ProofImageSize, which can set it back to 0 but not to 1.
void TFormBildviewer::ZoomIn() {
  SetShownSize(QSize(ScaleSide(Image1->width(), 1.1), ScaleSide(Image1->height(), 1.1)));
  SetLamp(1);
  ProofImageSize();
}

void TFormBildviewer::ZoomOut() {
  SetShownSize(QSize(ScaleSide(Image1->width(), 1 / 1.1), ScaleSide(Image1->height(), 1 / 1.1)));
  SetLamp(1);
  ProofImageSize();
}

// The frame is the height of title bar and borders. A window of 1000 × 700 with a frame of 30
// gives 963 × 650; the sides are set apart from each other, so proportions are not kept. qMax
// holds a tiny window at 1 pixel.
void TFormBildviewer::Fit() {
  const int frame = frameGeometry().height() - geometry().height();
  SetShownSize(QSize(qMax(1, width() - 37), qMax(1, height() - frame - 20)));
  PlayWaveResource(kWaveSize);
  SetLamp(1);
  ProofImageSize();
}

void TFormBildviewer::Restore() {
  SetShownSize(QSize(shownWidth_, shownHeight_));
  PlayWaveResource(kWaveSize);
  SetLamp(0);
  ProofImageSize();
}

// Couples the palette to the lamp. At the stored size the bottom strip is 48 pixels high and shows
// the symbols; otherwise it shrinks to 20, just enough for the 14-pixel lamp and its margins, and
// a click on that lamp leads back through Restore.
void TFormBildviewer::ProofImageSize() {
  if (Image1->height() == shownHeight_ || Image1->width() == shownWidth_) {
    PlayWaveResource(kWaveSize);
    SetLamp(0);
    Panel3->setVisible(true);
    BottomPanel->setFixedHeight(48);
  } else {
    Panel3->setVisible(false);
    BottomPanel->setFixedHeight(20);
  }
}

// Must run before picture_ is replaced. QImage shares its pixels between copies until one of them
// is written to, so keeping the old picture costs little.
void TFormBildviewer::SaveUndoCopy() { undo_ = picture_; }

bool TFormBildviewer::DropData(const QMimeData* data, const QPoint& viewportPoint) {
  const QImage symbol = SymbolFromMime(data);
  return !symbol.isNull() && DropSymbol(symbol, viewportPoint);
}

bool TFormBildviewer::DropSymbol(const QImage& symbol, const QPoint& viewportPoint) {
  if (symbol.isNull() || lampTag_ != 0) return false;
  PlayWaveResource(kWaveDrop);
  SaveUndoCopy();
  RxSpeedButton3->setEnabled(true);
  ++changeCount_;
  RxSpeedButton4->setEnabled(true);
  // The drop point counts from the viewport, the stamp from the picture: scrolled 300 to the
  // right, a drop at x = 50 lands at x = 350. The sum holds only while one label pixel is one
  // picture pixel, hence the lamp check above.
  const QPoint scroll(ScrollBox1->horizontalScrollBar()->value(), ScrollBox1->verticalScrollBar()->value());
  picture_ = StampSymbol(picture_, symbol, viewportPoint + scroll);
  ShowPicture();
  return true;
}

void TFormBildviewer::Undo() {
  PlayWaveResource(kWaveDrop);
  picture_ = undo_;
  ShowPicture();
  // The check keeps the counter from going below 0 when Undo is called without a counted change.
  if (changeCount_ > 0) --changeCount_;
  if (changeCount_ == 0) {
    RxSpeedButton3->setEnabled(false);
    // A rotation is not part of changeCount_, so saving stays possible while rotated_ is set, even
    // when the counter is back at 0.
    if (!rotated_) RxSpeedButton4->setEnabled(false);
  }
}

bool TFormBildviewer::RotatePicture(int direction) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QImage turned;
  bool done = false;
  try {
    // The conversion to three bytes per pixel makes sure that RotateBitmap90 can move the pixels,
    // whatever format the picture came in.
    done = RotateBitmap90(picture_.convertToFormat(QImage::Format_RGB888), turned, direction == 1);
  } catch (const std::runtime_error& error) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), QString::fromUtf8(error.what()));
  }
  if (done) {
    PlayWaveResource(kWaveSize);
    rotated_ = true;
    // Order matters: the undo copy has to take the old picture before the turned one replaces it.
    SaveUndoCopy();
    RxSpeedButton4->setEnabled(true);
    picture_ = turned;
    ShowPicture();
    // Swapping the label's sides keeps the zoom: 800 × 600 on screen becomes 600 × 800.
    SetShownSize(QSize(Image1->height(), Image1->width()));
  }
  QApplication::restoreOverrideCursor();
  return done;
}

bool TFormBildviewer::Save() {
  // Back to the picture's real size, which after a rotation is that of the turned picture, so lamp
  // 0 is true again.
  SetShownSize(picture_.size());
  SetLamp(0);
  rotated_ = false;
  changeCount_ = 0;
  RxSpeedButton4->setEnabled(false);
  RxSpeedButton3->setEnabled(false);
  // The callback may be empty, and calling an empty std::function would throw.
  if (saved_) saved_(picture_);
  const bool written = SaveMapJpeg(picture_, mapFile_);
  if (!written)
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Die Kartengrafik konnte nicht gespeichert werden."));
  else
    PlayWaveResource(kWaveSaved);
  return written;
}

// Cancel keeps the viewer open; No closes it and drops the changes.
bool TFormBildviewer::MayClose() {
  if (changeCount_ <= 0 && !rotated_) return true;
  const DialogAnswer answer =
      Dialogs().ask(DialogKind::Question, QStringLiteral("Bestätigung"),
                    QStringLiteral("\rSollen die Änderungen gespeichert werden?"), DialogButtons::YesNoCancel);
  if (answer == DialogAnswer::Cancel) return false;
  if (answer == DialogAnswer::Yes) Save();
  return true;
}

// Keys and the window's close button both end here, since QDialog routes closing through reject to
// done. Returning without the base call leaves the dialog open, and closing_ stops a second call
// from asking again.
void TFormBildviewer::done(int result) {
  if (!closing_ && !MayClose()) return;
  closing_ = true;
  QDialog::done(result);
}

void TFormBildviewer::keyPressEvent(QKeyEvent* event) {
  // The typed text is compared rather than the key code, so plus and minus work on the main keys
  // as well as on the keypad.
  const QString text = event->text();
  if (text == QLatin1String("+")) {
    ZoomIn();
  } else if (text == QLatin1String("-")) {
    ZoomOut();
  } else if (text.compare(QLatin1String("s"), Qt::CaseInsensitive) == 0) {
    Fit();
  } else if (text.compare(QLatin1String("d"), Qt::CaseInsensitive) == 0 || text == QLatin1String("*")) {
    Restore();
  } else if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Handled here so that Escape, too, takes the way through the question about unsaved changes.
    done(QDialog::Accepted);
  } else {
    QDialog::keyPressEvent(event);
  }
}

bool TFormBildviewer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ScrollBox1->viewport()) {
    if (TakeSymbolDragEvent(event, [this](const QMimeData* data, const QPoint& at) { DropData(data, at); }))
      return true;
  } else if (watched == AHMLed1 && event->type() == QEvent::MouseButtonPress) {
    Restore();
    return true;
  } else if (watched == Image1) {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        lastMouse_ = mouse->globalPosition().toPoint();
        if (mouse->modifiers() & Qt::ControlModifier) {
          if (mouse->button() == Qt::LeftButton) ZoomIn();
          if (mouse->button() == Qt::RightButton) ZoomOut();
        } else {
          // Pushed on the application's cursor stack; the release below has to take it off again.
          QApplication::setOverrideCursor(Qt::ClosedHandCursor);
        }
        return true;
      }
      case QEvent::MouseButtonRelease:
        // A Control click pushed no cursor, so the stack may be empty here.
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        return true;
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint now = mouse->globalPosition().toPoint();
        if (mouse->buttons() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier) {
          // The picture follows the hand: moving the mouse from x = 200 to 180 raises the scroll
          // value by 20. Global positions are used because the label itself moves while it is
          // scrolled.
          ScrollBox1->horizontalScrollBar()->setValue(ScrollBox1->horizontalScrollBar()->value() + lastMouse_.x() -
                                                      now.x());
          ScrollBox1->verticalScrollBar()->setValue(ScrollBox1->verticalScrollBar()->value() + lastMouse_.y() -
                                                    now.y());
        }
        lastMouse_ = now;
        return false;
      }
      case QEvent::Wheel: {
        // With the wheel switched off the event is still swallowed, so it does not scroll the area
        // either.
        if (!Options.MouseWheel) return true;
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->angleDelta().y() == 120)
          ZoomOut();
        else
          ZoomIn();
        return true;
      }
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}
