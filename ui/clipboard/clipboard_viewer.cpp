/*
 * Shows the clipboard's content in a window of its own, either as read-only text or as a picture
 * that can be zoomed and dragged. The constructor builds both views, and FormShow loads the
 * content and reveals the one that TextMode selects. The size of the picture label is the whole
 * zoom state: the tools resize that label, and the size noted on loading is the way back. Keys are
 * routed through the tool buttons, so both obey the same enabled state, while mouse actions on the
 * picture arrive through an event filter. The stay-on-top choice is kept in Options and applied
 * again at the next opening.
 */
#include "ui/clipboard/clipboard_viewer.h"

#include "model/options.h"
#include "model/string_utils.h"
#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/shell.h"
#include "render/command_icons.h"
#include "render/image_lists.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr double kZoomInFactor = 1.1;
// The reciprocal of 1.1, so that zooming out undoes zooming in: 200 becomes 220 and then 200
// again, apart from rounding.
constexpr double kZoomOutFactor = 0.9090909090909090909;
constexpr int kOpaque = 255;
constexpr int kSeeThrough = 190;
// Room the tool column and the frame take beside and below the picture.
constexpr int kFitWidthMargin = 37;
constexpr int kWindowMargin = 45;
constexpr int kEditorGlyph = 32;

// The object name is also part of the icon's key, as in "Zwischenablage.RxSpeedButton1". Renaming
// a button therefore loses its picture, here and in ShowOnTopState, which builds the same key.
QToolButton* ToolButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  // Its picture; its letter only where no picture exists.
  const QIcon icon = CommandIcon(QStringLiteral("Zwischenablage.") + button->objectName());
  if (icon.isNull())
    button->setText(text);
  else
    button->setIcon(icon);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setFixedSize(25, 25);
  return button;
}

}  // namespace

// Each side is rounded to whole pixels on its own, so repeated zooming can shift the proportions
// slightly. Very small sides stop growing: 4 * 1.1 = 4.4 goes back to 4.
int ZoomedSide(int side, double factor) { return static_cast<int>(Round(side * factor)); }

// Qt::Window makes this a separate top-level window even when it has a parent; the parent still
// owns it.
TZwischenablage::TZwischenablage(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Zwischenablage"));
  setWindowTitle(QStringLiteral("Zwischenablage-Viewer"));
  resize(800, 323);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFixedWidth(27);
  auto* tools = new QVBoxLayout(Panel2);
  tools->setContentsMargins(1, 1, 1, 1);
  tools->setSpacing(1);
  RxSpeedButton1 =
      ToolButton(Panel2, "RxSpeedButton1", QStringLiteral("A"), QString::fromUtf8("Bildgröße anpassen (Taste A)"));
  RxSpeedButton2 =
      ToolButton(Panel2, "RxSpeedButton2", QStringLiteral("D"), QString::fromUtf8("Originalgröße (Taste D)"));
  RxSpeedButton5 =
      ToolButton(Panel2, "RxSpeedButton5", QStringLiteral("F"), QString::fromUtf8("Fenstergröße anpassen (Taste F)"));
  RxSpeedButton6 = ToolButton(Panel2, "RxSpeedButton6", QStringLiteral("M"), QStringLiteral("Maximieren"));
  RxSpeedButton3 =
      ToolButton(Panel2, "RxSpeedButton3", QStringLiteral("+"), QString::fromUtf8("Grafik vergrößern (Taste +)"));
  RxSpeedButton4 =
      ToolButton(Panel2, "RxSpeedButton4", QStringLiteral("-"), QString::fromUtf8("Grafik verkleinern (Taste -)"));
  RxSpeedButton7 =
      ToolButton(Panel2, "RxSpeedButton7", QStringLiteral("V"), QStringLiteral("Viewer immer im Vordergrund"));
  RxSpeedButton8 = ToolButton(Panel2, "RxSpeedButton8", QStringLiteral("H"), QStringLiteral("Viewer im Hintergrund"));
  RxSpeedButton9 =
      ToolButton(Panel2, "RxSpeedButton9", QStringLiteral("T"), QStringLiteral("Fenstertransparenz ein/aus"));
  RxSpeedButton10 = ToolButton(Panel2, "RxSpeedButton10", QStringLiteral("B"), QString());
  for (QToolButton* button : {RxSpeedButton1, RxSpeedButton2, RxSpeedButton5, RxSpeedButton6, RxSpeedButton3,
                              RxSpeedButton4, RxSpeedButton7, RxSpeedButton8, RxSpeedButton9, RxSpeedButton10})
    tools->addWidget(button);
  tools->addStretch(1);
  layout->addWidget(Panel2);

  RichEdit1 = new QPlainTextEdit(this);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->setReadOnly(true);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Replaces the editor's built-in context menu: the right click now arrives as a signal, which
  // opens PopupMenu1.
  RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
  RichEdit1->hide();
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  PopupMenu1->addAction(QStringLiteral("Alles markieren"), RichEdit1, &QPlainTextEdit::selectAll)
      ->setObjectName(QStringLiteral("AllesMarkieren1"));
  PopupMenu1
      ->addAction(QStringLiteral("Kopieren"), this,
                  [this] {
                    // selectedText() separates paragraphs with U+2029 instead of a newline.
                    // Without the replacement other programs would not get ordinary line breaks
                    // when the text is pasted.
                    const QString selected =
                        RichEdit1->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n'));
                    QGuiApplication::clipboard()->setText(selected);
                  })
      ->setObjectName(QStringLiteral("TextKopieren1"));
  connect(RichEdit1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(RichEdit1->mapToGlobal(at)); });
  layout->addWidget(RichEdit1, 1);

  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setBackgroundRole(QPalette::Base);
  QPalette white = ScrollBox1->palette();
  white.setColor(QPalette::Base, Qt::white);
  white.setColor(QPalette::Window, Qt::white);
  ScrollBox1->setPalette(white);
  // The label must keep the size that SetPictureSize gives it; a resizable widget would be
  // stretched to the viewport and the zoom lost.
  ScrollBox1->setWidgetResizable(false);
  Image1 = new QLabel;
  Image1->setObjectName(QStringLiteral("Image1"));
  // The pixmap is stretched to the label when painted. Zooming therefore changes the label alone,
  // and the original pixels survive any number of steps.
  Image1->setScaledContents(true);
  Image1->installEventFilter(this);
  // The scroll area takes ownership of the label, which is why it was created without a parent.
  ScrollBox1->setWidget(Image1);
  layout->addWidget(ScrollBox1, 1);

  connect(RxSpeedButton1, &QToolButton::clicked, this, [this] { FitPicture(); });
  connect(RxSpeedButton2, &QToolButton::clicked, this, [this] { RestoreStartSize(); });
  connect(RxSpeedButton5, &QToolButton::clicked, this, [this] { FitWindow(); });
  connect(RxSpeedButton6, &QToolButton::clicked, this, [this] { ToggleMaximized(); });
  connect(RxSpeedButton3, &QToolButton::clicked, this, [this] { ZoomIn(); });
  connect(RxSpeedButton4, &QToolButton::clicked, this, [this] { ZoomOut(); });
  connect(RxSpeedButton7, &QToolButton::clicked, this, [this] { SetOnTop(true); });
  connect(RxSpeedButton8, &QToolButton::clicked, this, [this] { SetOnTop(false); });
  connect(RxSpeedButton9, &QToolButton::clicked, this, [this] { ToggleTransparency(); });
  connect(RxSpeedButton10, &QToolButton::clicked, this, [this] { StartImageEditor(); });

  // FormCreate: opaque; transparency only where the system offers it.
  transparent_ = false;
  RxSpeedButton9->setEnabled(IsWin2000OrLater());
  const QVector<QImage> glyphs = GlyphList();
  // The index is checked against the list, so a shorter list or an empty glyph leaves the button
  // with the icon or letter it got from ToolButton.
  if (kEditorGlyph < glyphs.size() && !glyphs[kEditorGlyph].isNull()) {
    RxSpeedButton10->setIcon(QIcon(QPixmap::fromImage(glyphs[kEditorGlyph])));
    RxSpeedButton10->setText(QString());
  }
  RxSpeedButton10->hide();
  // Sets the look of the two buttons only; the window flag itself follows in FormShow or SetOnTop.
  ShowOnTopState(Options.ClipboardViewMode != 0);
}

// The clipboard is read only when the window is opened. A viewer that is already visible comes to
// the front with the content it has.
void TZwischenablage::ShowViewer() {
  if (!isVisible()) {
    FormShow();
    show();
  }
  raise();
  activateWindow();
}

void TZwischenablage::FormShow() {
  // The clipboard owns this object and may replace it when its content changes, so the pointer is
  // used within this call and not kept.
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  const bool picture = data && data->hasImage();
  // The editor works on a picture only.
  RxSpeedButton10->setVisible(picture);
  RichEdit1->setVisible(TextMode);
  ScrollBox1->setVisible(!TextMode);
  // Switches off the tools that work on the picture's size. Their keys go dead as well, because
  // keyPressEvent checks the button. Maximising stays available for text.
  for (QToolButton* button : {RxSpeedButton1, RxSpeedButton2, RxSpeedButton5, RxSpeedButton3, RxSpeedButton4})
    button->setEnabled(!TextMode);
  if (TextMode) {
    RichEdit1->setPlainText(data ? data->text() : QString());
  } else {
    // Without a picture this is a null image of size 0 x 0, which empties the label and makes the
    // start size 0 as well.
    const QImage image = picture ? qvariant_cast<QImage>(data->imageData()) : QImage();
    Image1->setPixmap(QPixmap::fromImage(image));
    Image1->resize(image.size());
  }
  // Must come after the label has been resized to the new picture, or RestoreStartSize would
  // return to the previous picture's size.
  StartWidth = Image1->width();
  StartHeight = Image1->height();
  const bool onTop = Options.ClipboardViewMode != 0;
  ShowOnTopState(onTop);
  // Has to happen before the window is shown, since changing the flag hides a visible window;
  // ShowViewer calls show() after this method.
  if (onTop) setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

QSize TZwischenablage::PictureSize() const { return Image1->size(); }

// Negative sides are raised to 0. They can arise in FitPicture: a window 30 wide would give 30 -
// 37 = -7.
void TZwischenablage::SetPictureSize(const QSize& size) { Image1->resize(size.expandedTo(QSize(0, 0))); }

// Stretches the picture to the window in both directions independently, so its proportions are not
// kept. At the initial width of 800 the picture becomes 763 wide.
void TZwischenablage::FitPicture() {
  const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
  SetPictureSize(QSize(width() - kFitWidthMargin, height() - frame));
}

void TZwischenablage::RestoreStartSize() { SetPictureSize(QSize(StartWidth, StartHeight)); }

// The reverse of FitPicture: the window adapts to the picture at its current zoom. A picture of
// 400 x 300 gives a window of 445 x 345.
void TZwischenablage::FitWindow() { resize(Image1->width() + kWindowMargin, Image1->height() + kWindowMargin); }

void TZwischenablage::ToggleMaximized() {
  if (isMaximized())
    showNormal();
  else
    showMaximized();
}

void TZwischenablage::ZoomIn() {
  SetPictureSize(QSize(ZoomedSide(Image1->width(), kZoomInFactor), ZoomedSide(Image1->height(), kZoomInFactor)));
}

void TZwischenablage::ZoomOut() {
  SetPictureSize(QSize(ZoomedSide(Image1->width(), kZoomOutFactor), ZoomedSide(Image1->height(), kZoomOutFactor)));
}

void TZwischenablage::ShowOnTopState(bool onTop) {
  // The button whose state is in force is drawn normally, the other one
  // greyed; both stay clickable, the greyed one is the way to switch.
  for (QToolButton* button : {RxSpeedButton7, RxSpeedButton8}) {
    // True for RxSpeedButton7 when onTop is set and for RxSpeedButton8 when it is not: for the
    // latter with onTop false, false == false holds.
    const bool inForce = (button == RxSpeedButton7) == onTop;
    // Fetched anew instead of taken from the button, which may carry just the greyed pixmap from
    // an earlier call and could not be drawn normally again.
    const QIcon icon = CommandIcon(QStringLiteral("Zwischenablage.") + button->objectName());
    if (!icon.isNull())
      button->setIcon(inForce ? icon : QIcon(icon.pixmap(button->iconSize(), QIcon::Disabled)));
    QPalette colours = button->palette();
    // Both colour groups are set, because Qt uses Inactive while the window lacks the focus. The
    // colours come from the window's palette, so a grey set on the button earlier is not carried
    // on.
    colours.setColor(QPalette::Active, QPalette::ButtonText,
                     palette().color(inForce ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    colours.setColor(QPalette::Inactive, QPalette::ButtonText,
                     palette().color(inForce ? QPalette::Inactive : QPalette::Disabled, QPalette::ButtonText));
    button->setPalette(colours);
  }
}

void TZwischenablage::SetOnTop(bool onTop) {
  Options.ClipboardViewMode = onTop ? 1 : 0;
  ShowOnTopState(onTop);
  // Must be read before the flag changes, because afterwards the window counts as hidden and would
  // not be shown again.
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  // Changing the flag hides a shown window.
  if (shown) show();
}

void TZwischenablage::ToggleTransparency() {
  transparent_ = !transparent_;
  // 190 of 255 leaves the window about three quarters opaque.
  SetWindowAlpha(this, transparent_ ? kSeeThrough : kOpaque);
}

// Starts the editor without arguments, so the picture is not handed over; it stays on the
// clipboard for pasting. An empty setting and a failed start both show the same message and return
// false.
bool TZwischenablage::StartImageEditor() {
  // Quotes around the path are removed because the program is passed separately from its
  // arguments, so a path with spaces needs none.
  const QString program = WithoutSurroundingQuotes(Options.ImageEditor);
  if (program.trimmed().isEmpty() || !Shell().StartDetached(program, QStringList())) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Bildbearbeitungsprogramm konnte nicht aufgerufen werden"));
    return false;
  }
  return true;
}

void TZwischenablage::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    close();
    return;
  }
  QToolButton* button = nullptr;
  // Comparing the typed text rather than the key code lets the plus and minus of the number pad
  // work too, and upper case makes "a" and "A" equal.
  const QString text = event->text().toUpper();
  if (text == QLatin1String("A"))
    button = RxSpeedButton1;
  else if (text == QLatin1String("D"))
    button = RxSpeedButton2;
  else if (text == QLatin1String("F"))
    button = RxSpeedButton5;
  else if (text == QLatin1String("M"))
    button = RxSpeedButton6;
  else if (text == QLatin1String("+"))
    button = RxSpeedButton3;
  else if (text == QLatin1String("-"))
    button = RxSpeedButton4;
  if (button) {
    // A key does what its button does, and nothing while the button is off.
    if (button->isEnabled()) button->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

// The tooltip is changed here and not in ToggleMaximized, so it also follows when the window is
// maximised from its title bar.
void TZwischenablage::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange)
    RxSpeedButton6->setToolTip(isMaximized() ? QStringLiteral("Wiederherstellen") : QStringLiteral("Maximieren"));
  QWidget::changeEvent(event);
}

// Dragging is measured in window coordinates, which stay put while the picture scrolls. Positions
// relative to the label would shift with every scroll step and disturb the movement.
QPoint TZwischenablage::ClientPosition(const QPoint& globalPosition) const { return mapFromGlobal(globalPosition); }

bool TZwischenablage::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Image1) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Gives the first move after the press a starting point; otherwise the picture would jump by
      // the distance from the last drag's end.
      dragLast_ = ClientPosition(mouse->globalPosition().toPoint());
      if (mouse->modifiers().testFlag(Qt::ControlModifier) && mouse->button() == Qt::LeftButton) {
        Image1->setCursor(Qt::CrossCursor);
        ZoomIn();
      } else if (mouse->modifiers().testFlag(Qt::ControlModifier) && mouse->button() == Qt::RightButton) {
        Image1->setCursor(Qt::CrossCursor);
        ZoomOut();
      } else {
        Image1->setCursor(Qt::ClosedHandCursor);
      }
      return true;
    }
    case QEvent::MouseButtonRelease:
      Image1->unsetCursor();
      return true;
    case QEvent::MouseMove: {
      // The picture follows the mouse: moving left scrolls right, and so on.
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = ClientPosition(mouse->globalPosition().toPoint());
      // Requires the left button alone and no modifier, so holding Ctrl after a zoom click does
      // not scroll.
      if (mouse->buttons() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier) {
        QScrollBar* horizontal = ScrollBox1->horizontalScrollBar();
        QScrollBar* vertical = ScrollBox1->verticalScrollBar();
        // Moving from x = 200 to x = 190 adds 10 to the scroll value. The scroll bar limits the
        // result to its range, so dragging stops at the picture's edge.
        horizontal->setValue(horizontal->value() + (dragLast_.x() - at.x()));
        vertical->setValue(vertical->value() + (dragLast_.y() - at.y()));
      }
      // Updated even when nothing scrolls, so that releasing Ctrl in mid-movement continues from
      // the current position without a jump.
      dragLast_ = at;
      return true;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}
