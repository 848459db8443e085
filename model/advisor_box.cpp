/*
 * Shows a message or a yes/no question and turns the way it was closed into one of the kAdvisor
 * codes. TMassi::Execute splits the text at CR and either asks an installed dialog service or
 * fills a TAssi and runs it modally. In the window, the buttons and Escape end in done() with a
 * modal result, which Execute maps to the answer. Added lines are scanned for web addresses, and a
 * click on one passes the scheme check of OpenAdvisorLink before the desktop gets it.
 */
#include "model/advisor_box.h"

#include "platform/dialog_service.h"
#include "platform/modal_loop.h"
#include "platform/shell.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>

namespace {

constexpr int kClientWidth = 403;
constexpr int kClientHeight = 284;
constexpr int kButtonTop = 250;
constexpr int kPanel2Height = 176;
constexpr int kMemoInset = 24;  // Memo1 is this much lower than Panel2

// Web addresses the way a rich edit marks them, without trailing punctuation.
const QRegularExpression& AddressPattern() {
  // The middle part is greedy but the last character must not be punctuation, so matching backs
  // up: a closing bracket and full stop after an address stay plain text.
  static const QRegularExpression pattern(QStringLiteral(R"((?:https?://|www\.)[^\s<>"]*[^\s<>".,;:!?)\]'])"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

// A line feed directly after the split CR is the second half of a CR LF
// pair and shows nothing; any other stays in its paragraph as a soft break.
QString DisplayText(const QString& text) {
  QString shown = text;
  if (shown.startsWith(QLatin1Char('\n'))) shown.remove(0, 1);
  shown.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
  return shown;
}

void InsertLine(QTextCursor& cursor, const QString& line) {
  const QString text = DisplayText(line);
  // Passed along with each plain piece, because text inserted after a link would otherwise take on
  // the link's format.
  const QTextCharFormat plain;
  qsizetype done = 0;
  auto matches = AddressPattern().globalMatch(text);
  while (matches.hasNext()) {
    const auto match = matches.next();
    cursor.insertText(text.mid(done, match.capturedStart() - done), plain);
    QString href = match.captured();
    // Without a scheme OpenAdvisorLink would refuse the address; the shown text keeps its www
    // form.
    if (href.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) href.prepend(QStringLiteral("http://"));
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(href);
    link.setForeground(QColor(0, 0, 255));
    link.setFontUnderline(true);
    cursor.insertText(match.captured(), link);
    done = match.capturedEnd();
  }
  cursor.insertText(text.mid(done), plain);
}

std::uint8_t AnswerFromDialog(DialogAnswer answer, bool yesNo) {
  switch (answer) {
    case DialogAnswer::Ok:
    case DialogAnswer::Yes:
      return kAdvisorOk;
    case DialogAnswer::No:
      return kAdvisorNo;
    case DialogAnswer::Cancel:
    case DialogAnswer::Abort:
      // Without YesNo the one button also answers Escape.
      return yesNo ? kAdvisorEscape : kAdvisorOk;
    case DialogAnswer::All:  // the advisor offers no "Alle"
      break;
  }
  return kAdvisorOther;
}

}  // namespace

// Empty parts are kept, so two CRs in a row give an empty line between.
QStringList SplitAdvisorLines(const QString& Text) { return Text.split(QLatin1Char('\r')); }

bool OpenAdvisorLink(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return false;
  return Shell().OpenUrl(url);
}

TAssi::TAssi(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("Ratgeber"));
  setFixedSize(kClientWidth, kClientHeight);

  Panel1 = new QFrame(this);
  Panel1->setGeometry(0, 0, kClientWidth, 65);
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Raised);
  Panel1->setAutoFillBackground(true);
  QPalette windowColour = Panel1->palette();
  windowColour.setColor(QPalette::Window, windowColour.color(QPalette::Base));
  Panel1->setPalette(windowColour);

  Image1 = new QLabel(Panel1);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(40, 40));
  Image1->setGeometry(24, 6, 48, 48);
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  Label1 = new QLabel(Panel1);
  Label1->move(72, 26);

  Panel2 = new QFrame(this);
  Panel2->setGeometry(0, 65, kClientWidth, kPanel2Height);
  Panel2->setFrameShape(QFrame::NoFrame);

  Memo1 = new QTextBrowser(Panel2);
  Memo1->setGeometry(25, 11, 352, kPanel2Height - kMemoInset);
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The text browser must not follow links by itself; anchorClicked still fires, and
  // OpenAdvisorLink decides.
  Memo1->setOpenLinks(false);
  Memo1->setOpenExternalLinks(false);
  QPalette buttonFace = Memo1->palette();
  buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
  Memo1->setPalette(buttonFace);
  QFont arial(QStringLiteral("Arial"));
  arial.setPixelSize(11);
  Memo1->setFont(arial);
  Memo1->document()->setDefaultFont(arial);
  connect(Memo1, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { OpenAdvisorLink(url); });

  Bevel1 = new QFrame(this);
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(8, 241, kClientWidth - 16, 2);

  Button1 = new QPushButton(QStringLiteral("&OK"), this);
  Button1->setGeometry(214, kButtonTop, 80, 26);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, [this] { done(mrOk); });

  Button2 = new QPushButton(QStringLiteral("&Nein"), this);
  Button2->setGeometry(306, kButtonTop, 80, 26);
  connect(Button2, &QPushButton::clicked, this, [this] { done(mrNo); });

  // Escape is seen first by the window, wherever the focus is.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

  Button1->setFocus();
}

// Centres with the size the window has now, so SetFormHeight has to come before showing. The move
// precedes the base call because QDialog leaves an explicitly placed window where it is.
void TAssi::showEvent(QShowEvent* event) {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (screen) move(screen->availableGeometry().center() - rect().center());
  QDialog::showEvent(event);
}

void TAssi::AddLine(const QString& line) {
  QTextCursor cursor(Memo1->document());
  cursor.movePosition(QTextCursor::End);
  // An empty document already has one block, so only the second and later lines open a new one;
  // lines_ grows last because of this test.
  if (!lines_.isEmpty()) cursor.insertBlock();
  InsertLine(cursor, line);
  lines_ << line;
}

void TAssi::SetYesNo(bool yesNo) {
  yesNo_ = yesNo;
  if (yesNo) {
    Button1->setText(QStringLiteral("&Ja"));
    Button2->show();
  } else {
    Button2->hide();
    Button1->move(300, Button1->y());
  }
}

// Lays out from the bottom edge: with 340 the buttons go to y 274, Panel2 becomes 200 high and
// Memo1 176.
void TAssi::SetFormHeight(int height) {
  if (height <= 0) return;
  setFixedHeight(height);
  Button1->move(Button1->x(), height - 66);
  Button2->move(Button2->x(), height - 66);
  Panel2->resize(Panel2->width(), height - 140);
  Memo1->resize(Memo1->width(), Panel2->height() - kMemoInset);
}

// A question ends with mrAbort, so Execute can tell Escape from No; with one button, Escape counts
// as a click on it.
void TAssi::Escape() {
  if (yesNo_) {
    done(mrAbort);
  } else {
    Button1->click();
  }
}

// QDialog would close on Escape with result 0, which matches no case in Execute, so the key is
// taken here first.
void TAssi::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    Escape();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Sees the key presses of the child widgets, since a focused child could use up Escape before the
// window's keyPressEvent; returning true stops the key there, so Escape() runs once.
bool TAssi::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
      Escape();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

TMassi::TMassi() = default;

void TMassi::SetGlyph(const QImage& glyph) {
  glyph_ = glyph;
  // A null image has no pixel to read, so the former TransparentColor stays.
  if (!glyph_.isNull()) TransparentColor = glyph_.pixelColor(0, 0);
}

std::uint8_t TMassi::Execute(const QString& Text, bool YesNo) {
  const QStringList lines = SplitAdvisorLines(Text);
  // Any service but the widget one gets the bare text; heading, font and height matter only to the
  // window below.
  if (&Dialogs() != WidgetDialogService()) {
    const DialogAnswer answer =
        Dialogs().ask(YesNo ? DialogKind::Question : DialogKind::Information, QStringLiteral("Ratgeber"),
                      lines.join(QLatin1Char('\n')), YesNo ? DialogButtons::YesNo : DialogButtons::Ok);
    return AnswerFromDialog(answer, YesNo);
  }

  TAssi window(QApplication::activeWindow());
  window.SetFormHeight(FormHeight);
  window.Label1->setFont(HintFont);
  window.Label1->setText(HintText);
  // The label takes its size from font and text, so both are set before.
  window.Label1->adjustSize();
  window.SetYesNo(YesNo);
  for (const QString& line : lines) window.AddLine(line);

  switch (RunDialog(window)) {
    case TAssi::mrOk:
      return kAdvisorOk;
    case TAssi::mrAbort:
      return kAdvisorEscape;
    case TAssi::mrNo:
      return kAdvisorNo;
    default:
      return kAdvisorOther;
  }
}
