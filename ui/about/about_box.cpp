/*
 * Builds the frameless about dialog, fills it with version and system data, and runs its fades,
 * links and scrolling credits. The constructor creates the widgets and ends with FormCreate, which
 * reads the system record; ShowModal then calls FormShow before the dialog runs. Window activation
 * leads through event to FormActivate, and the ways of closing handled here meet in done, which
 * runs FormClose once per showing. The flag closing_ ties these together: FormShow clears it and
 * done sets it. The show hook and the record source are static, so they apply to every box.
 */
#include "ui/about/about_box.h"

#include "model/main_window_services.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/sounds.h"
#include "model/ui_services.h"
#include "platform/modal_run.h"
#include "platform/shell.h"
#include "ui/about/credits_panel.h"
#include "ui/about/plain_profile.h"
#include "ui/about/version_report.h"
#include "ui/about/version_report_window.h"
#include "widgets/eyes.h"
#include "widgets/mouse_leave_label.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The function-local static is created on the first call, so the hook can be set before any box
// exists and from any other static initialiser.
std::function<void(TFormAboutBox&)>& ShowHook() {
  static std::function<void(TFormAboutBox&)> hook;
  return hook;
}

std::function<SystemInfo()>& InfoSource() {
  static std::function<SystemInfo()> source;
  return source;
}

// The web sites of the companies the links name.
const char* const kPolarAddress = "https://www.polar.com";
const char* const kAdobeAddress = "https://www.adobe.com";
const char* const kCiclosportAddress = "https://www.ciclosport.de";

// Used twice: as the colour OnWhite replaces and as the eye colour of Eyes1.
const QColor kSilver(192, 192, 192);

// A picture of the resource library on white, in the size of its place:
// silver is its transparent colour.
QPixmap OnWhite(QImage picture, QSize size = QSize()) {
  // A picture that could not be loaded gives a null pixmap, so its label simply stays empty.
  if (picture.isNull()) return {};
  // The default QSize() is invalid and keeps the picture's own size, as for Image1. Otherwise the
  // aspect ratio is kept, so the result may be smaller than its place: 100 x 100 put into 228 x 29
  // becomes 29 x 29.
  if (size.isValid() && picture.size() != size)
    picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // The loop below reads each scan line as 32-bit QRgb values, which holds only after this
  // conversion; a palette or 24-bit picture has another pixel layout.
  picture = picture.convertToFormat(QImage::Format_RGB32);
  const QRgb silver = kSilver.rgb();
  // The mask drops the top byte, so only red, green and blue are compared: 0xFFC0C0C0 and
  // 0x00C0C0C0 both match silver and turn white, while 0xC0C0C1 stays.
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x)
      if ((line[x] & 0xFFFFFF) == (silver & 0xFFFFFF)) line[x] = qRgb(255, 255, 255);
  }
  return QPixmap::fromImage(picture);
}

// One entry is one row of the scrolling panel; an empty string takes a full row and so makes the
// gaps between the blocks.
QStringList CreditsLines() {
  return {QStringLiteral("Trailvex"),
          QString(),
          QStringLiteral("Orvexsoft"),
          QString(),
          QStringLiteral("Mit Dank an"),
          QStringLiteral("Qt"),
          QStringLiteral("zlib und QuaZip"),
          QStringLiteral("libharu"),
          QStringLiteral("ImageMagick"),
          QStringLiteral("libcurl"),
          QStringLiteral("libxlsxwriter"),
          QStringLiteral("libnova"),
          QStringLiteral("Leaflet"),
          QStringLiteral("Tabler Icons und Maki"),
          QStringLiteral("GPSBabel"),
          QString(),
          QStringLiteral("und alle Radfahrer, Läufer und Wanderer,"),
          QStringLiteral("die ihre Touren mit uns teilen.")};
}

// Makes only the look of a link. The click is recognised in eventFilter, so a new link also needs
// linkRow in the constructor and a branch there.
TMouseLeaveLabel* LinkLabel(const QString& name, const QString& text, const QString& hint, QWidget* parent) {
  auto* label = new TMouseLeaveLabel(parent);
  label->setObjectName(name);
  label->setText(text);
  label->setToolTip(hint);
  label->setCursor(Qt::PointingHandCursor);
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, Qt::blue);
  label->setPalette(colours);
  return label;
}

QLabel* TextLabel(const QString& name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

// Ends at 252, the value the fade-out starts from, so the opacity does not jump between the two.
QList<int> AboutFadeInSteps() {
  QList<int> steps;
  for (int alpha = 4; alpha <= 252; alpha += 4) steps << alpha;
  return steps;
}

// One step longer than the fade-in, 64 values against 63, because it goes down to 0.
QList<int> AboutFadeOutSteps() {
  QList<int> steps;
  for (int alpha = 252; alpha >= 0; alpha -= 4) steps << alpha;
  return steps;
}

// Creates the widgets as children of Panel1 or of the dialog, so Qt's parent ownership deletes
// them. FormCreate must stay the last call, because it writes into Image1, Image3, Image5, Label6,
// Label12 and Version.
TFormAboutBox::TFormAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("Info"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAutoFillBackground(true);
  QPalette white = Panel1->palette();
  white.setColor(QPalette::Window, Qt::white);
  Panel1->setPalette(white);
  outer->addWidget(Panel1);

  auto* layout = new QVBoxLayout(Panel1);
  auto* head = new QHBoxLayout;
  Image5 = TextLabel(QStringLiteral("Image5"), QString(), Panel1);
  Image5->setFixedSize(228, 29);
  Image3 = TextLabel(QStringLiteral("Image3"), QString(), Panel1);
  Image3->setFixedSize(16, 16);
  head->addWidget(Image5);
  head->addStretch();
  head->addWidget(Image3);
  layout->addLayout(head);

  auto* title = new QHBoxLayout;
  auto* titleText = new QVBoxLayout;
  ProductName = TextLabel(QStringLiteral("ProductName"), QStringLiteral("Trailvex"), Panel1);
  QFont big = ProductName->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  ProductName->setFont(big);
  Version = TextLabel(QStringLiteral("Version"), QString(), Panel1);
  Copyright =
      TextLabel(QStringLiteral("Copyright"), QString::fromUtf8("© Orvexsoft. Alle Rechte vorbehalten."), Panel1);
  titleText->addWidget(ProductName);
  titleText->addWidget(Version);
  titleText->addWidget(Copyright);
  title->addLayout(titleText);
  title->addStretch();
  Image1 = TextLabel(QStringLiteral("Image1"), QString(), Panel1);
  Image1->setToolTip(QStringLiteral("Push Button for Credits-List"));
  Image1->setCursor(Qt::PointingHandCursor);
  // A plain QLabel has no clicked signal, so the dialog watches its mouse events itself.
  Image1->installEventFilter(this);
  title->addWidget(Image1);
  layout->addLayout(title);

  auto* grid = new QGridLayout;
  Label3 = TextLabel(QStringLiteral("Label3"), QStringLiteral("Betriebssystem:"), Panel1);
  Label12 = TextLabel(QStringLiteral("Label12"), QString(), Panel1);
  Label2 = TextLabel(QStringLiteral("Label2"), QString::fromUtf8("Verfügbarer Arbeitsspeicher:"), Panel1);
  Label4 = TextLabel(QStringLiteral("Label4"), QString(), Panel1);
  grid->addWidget(Label3, 0, 0);
  grid->addWidget(Label12, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(Label4, 1, 1);
  layout->addLayout(grid);

  Label9 = TextLabel(QStringLiteral("Label9"), QStringLiteral("Copyrights:"), Panel1);
  Label10 = TextLabel(QStringLiteral("Label10"),
                      QStringLiteral("Windows 95, 98, ME and Windows NT, 2000, XP, Vista are\n"
                                     "registered trademarks of Microsoft Corporation."),
                      Panel1);
  layout->addWidget(Label9);
  layout->addWidget(Label10);

  // Puts an optional text and its link into one row and wires the link. A null text gives a row
  // with the link alone, as for Label1 and Label6. The inner handlers copy the link pointer, so
  // they stay valid after the constructor has returned.
  auto linkRow = [this, layout](QLabel* text, TMouseLeaveLabel* link) {
    auto* row = new QHBoxLayout;
    if (text) row->addWidget(text);
    row->addWidget(link);
    row->addStretch();
    layout->addLayout(row);
    link->OnMouseEnter = [this, link] { Label11MouseEnter(link); };
    link->OnMouseExit = [this, link] { Label11MouseExit(link); };
    link->installEventFilter(this);
  };
  Label7 = TextLabel(QStringLiteral("Label7"), QStringLiteral("Polar logotype is a registered trademark of "), Panel1);
  Label11 = LinkLabel(QStringLiteral("Label11"), QStringLiteral("Polar Electro Oy"),
                      QStringLiteral("Visit Polar's Webpage"), Panel1);
  linkRow(Label7, Label11);
  Label8 = TextLabel(QStringLiteral("Label8"), QStringLiteral("The PDF-Format is copyrighted by"), Panel1);
  MouseLeaveLabel2 = LinkLabel(QStringLiteral("MouseLeaveLabel2"), QStringLiteral("Adobe Systems Incorporated"),
                               QStringLiteral("Visit Adobe's Webpage"), Panel1);
  linkRow(Label8, MouseLeaveLabel2);
  Label13 = TextLabel(QStringLiteral("Label13"), QStringLiteral("For HAC(x) and CMxyM Support visit:"), Panel1);
  MouseLeaveLabel1 = LinkLabel(QStringLiteral("MouseLeaveLabel1"), QStringLiteral("CicloSport"), QString(), Panel1);
  linkRow(Label13, MouseLeaveLabel1);
  Label1 = LinkLabel(QStringLiteral("Label1"), QString(), QStringLiteral("Send E-Mail"), Panel1);
  linkRow(nullptr, Label1);
  Label6 = LinkLabel(QStringLiteral("Label6"), QString(), QStringLiteral("Visit my homepage"), Panel1);
  linkRow(nullptr, Label6);

  auto* bottom = new QHBoxLayout;
  Eyes1 = new TEyes(Panel1);
  Eyes1->setObjectName(QStringLiteral("Eyes1"));
  Eyes1->setFixedSize(48, 32);
  Eyes1->SetEyeColor(kSilver);
  Eyes1->SetActive(false);
  bottom->addWidget(Eyes1);
  bottom->addStretch();
  Button1 = new QPushButton(QStringLiteral("&Credits"), Panel1);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(QStringLiteral("&Version"), Panel1);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button3 = new QPushButton(QStringLiteral("&History"), Panel1);
  Button3->setObjectName(QStringLiteral("Button3"));
  OKButton = new QPushButton(QStringLiteral("&OK"), Panel1);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  for (QPushButton* button : {Button1, Button2, Button3, OKButton}) bottom->addWidget(button);
  layout->addLayout(bottom);

  // Not added to any layout: the panel floats over the other widgets, and Button1Click gives it
  // its place.
  SecretPanel1 = new TSecretPanel(Panel1);
  SecretPanel1->setObjectName(QStringLiteral("SecretPanel1"));
  SecretPanel1->setToolTip(QStringLiteral("Push Button to stop"));
  SecretPanel1->Lines = CreditsLines();
  SecretPanel1->OnStopPlay = [this] { SecretPanel1StopPlay(); };
  SecretPanel1->OnMouseDown = [this] { SecretPanel1MouseDown(); };
  // Without this the child would appear together with the dialog, before the credits are asked
  // for.
  SecretPanel1->hide();

  // The modifier keys are read at the moment of the click, since the clicked signal does not carry
  // them.
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(QGuiApplication::keyboardModifiers()); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(OKButton, &QPushButton::clicked, this, [this] { done(ResultOk); });
  FormCreate();
}

TFormAboutBox::~TFormAboutBox() = default;

void TFormAboutBox::SetShowHook(std::function<void(TFormAboutBox&)> hook) { ShowHook() = std::move(hook); }

// Has to be set before a box is constructed: FormCreate asks the source once, inside the
// constructor, and the box keeps that record.
void TFormAboutBox::SetSystemInfoSource(std::function<SystemInfo()> source) { InfoSource() = std::move(source); }

// Until this is called Label1 has no text. The address is kept apart from the label because
// Label1Click builds the mail link from it.
void TFormAboutBox::SetMailAddress(const QString& address) {
  mailAddress_ = address;
  Label1->setText(address);
}

int TFormAboutBox::ShowModal() {
  FormShow();
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultOk); });
}

void TFormAboutBox::FormCreate() {
  // Changing window flags hides a widget in Qt, so this belongs here, before the dialog is shown.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  info_ = InfoSource() ? InfoSource()() : ReadSystemInfo();
  Image5->setPixmap(OnWhite(QImage::fromData(LoadResourceJpeg(QStringLiteral("BANNER"))), Image5->size()));
  Image3->setPixmap(OnWhite(LoadResourceBitmap(QStringLiteral("SMILI")), Image3->size()));
  Image1->setPixmap(OnWhite(LoadResourceBitmap(QStringLiteral("STAR"))));
  Label12->setText(AboutSystemText(info_, Options.SmallScreen));
  Version->setText(AboutVersionText(info_));
  Label6->setText(HomePageAddress());
  // Starts just below the first fade-in step of 4, so the window does not appear at full opacity
  // before the fade begins.
  if (IsWin2000OrLater()) SetWindowAlpha(this, 1);
}

// Prepares each showing. Clearing closing_ lets a box that was closed before fade in and close
// properly again; the size is settled before centring, which depends on it.
void TFormAboutBox::FormShow() {
  closing_ = false;
  adjustSize();
  CentreOverMainWindow(*this);
  FixFormUiState(this);
  Label4->setText(AboutMemoryText(info_.TotalPhysical));
}

// Runs on every activation, so returning from another window, such as the version report, fades
// the box in again. The eyes start only after the fade, which blocks until its last step.
void TFormAboutBox::FormActivate() {
  if (IsWin2000OrLater()) Fade(AboutFadeInSteps());
  Eyes1->SetActive(true);
}

// Sound, eyes and credits are stopped first, so nothing keeps running while the window fades out.
void TFormAboutBox::FormClose() {
  StopWaveResources();
  Eyes1->SetActive(false);
  SecretPanel1->Stop();
  if (IsWin2000OrLater()) Fade(AboutFadeOutSteps());
}

// Runs synchronously without returning to the event loop. The trace is cleared first and so holds
// the steps of the last fade only.
void TFormAboutBox::Fade(const QList<int>& steps) {
  fadeTrace_.clear();
  for (int alpha : steps) {
    SetWindowAlpha(this, alpha);
    fadeTrace_ << alpha;
    // An update() would only queue a paint event until the loop is over; repaint() draws at once.
    repaint();
  }
}

// Shared by the button and a click on Image1. With Shift held it returns without playing the
// credits, even when no recording is loaded and nothing is written.
void TFormAboutBox::Button1Click(Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::ShiftModifier) {
    if (Options.RecordingLoaded) WriteProfileAsPlainText(Options.ProfilePath);
    return;
  }
  PlayWaveResource(2);
  // Leaves a margin of 8 around the credits and keeps the button row free: with a panel 400 high
  // and buttons 24 high, the bottom edge moves up by 40 and the height becomes 352. This comes
  // before Play, which takes its starting position from the panel's height.
  SecretPanel1->setGeometry(Panel1->rect().adjusted(8, 8, -8, -8 - OKButton->height() - 8));
  SecretPanel1->raise();
  SecretPanel1->show();
  SecretPanel1->Play();
}

void TFormAboutBox::Button2Click() {
  TVersionkontrolle report(this);
  report.ShowModal();
}

void TFormAboutBox::Button3Click() { MainWindow().ShowHelp(HistoryHelpContext); }

// The panel has already stopped its timer when it calls this, so hiding it is enough.
void TFormAboutBox::SecretPanel1StopPlay() { SecretPanel1->hide(); }

// A click comes while the text may still be scrolling, so the timer has to be stopped here too.
// Stop does not call OnStopPlay, so SecretPanel1StopPlay does not follow.
void TFormAboutBox::SecretPanel1MouseDown() {
  SecretPanel1->hide();
  SecretPanel1->Stop();
}

// Serves all five links, not just Label11; linkRow passes the link concerned.
void TFormAboutBox::Label11MouseEnter(TMouseLeaveLabel* label) {
  PlayWaveResource(11);
  QFont font = label->font();
  font.setBold(true);
  font.setUnderline(true);
  label->setFont(font);
}

void TFormAboutBox::Label11MouseExit(TMouseLeaveLabel* label) {
  QFont font = label->font();
  font.setBold(false);
  font.setUnderline(true);
  label->setFont(font);
}

void TFormAboutBox::OpenAddress(const QString& address) { Shell().OpenUrl(QUrl(address)); }

// The subject is set as the query of the URL, and QUrl encodes its spaces.
void TFormAboutBox::Label1Click() {
  QUrl mail(QStringLiteral("mailto:") + mailAddress_);
  mail.setQuery(QStringLiteral("subject=Some words about Trailvex"));
  Shell().OpenUrl(mail);
}

// The maker's pages, as the version check finds them: the built-in address
// when the setting is empty.
QString TFormAboutBox::HomePageAddress() {
  // Trimming makes a setting of blanks only count as empty, so it too falls back to the built-in
  // address.
  const QString address = Options.UpdateUrl.trimmed();
  return address.isEmpty() ? QString::fromLatin1(DefaultUpdateUrl) : address;
}

void TFormAboutBox::Label6Click() { OpenAddress(HomePageAddress()); }
void TFormAboutBox::Label11Click() { OpenAddress(QString::fromLatin1(kPolarAddress)); }
void TFormAboutBox::MouseLeaveLabel1Click() { OpenAddress(QString::fromLatin1(kCiclosportAddress)); }
void TFormAboutBox::MouseLeaveLabel2Click() { OpenAddress(QString::fromLatin1(kAdobeAddress)); }

// The base class handles the event first. The closing_ test keeps an activation that arrives
// during closing from starting a fade-in.
bool TFormAboutBox::event(QEvent* event) {
  const bool handled = QDialog::event(event);
  if (event->type() == QEvent::WindowActivate && !closing_) FormActivate();
  return handled;
}

bool TFormAboutBox::eventFilter(QObject* watched, QEvent* event) {
  // The type is tested before the cast, because only then is the event a QMouseEvent. Other mouse
  // buttons do nothing.
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == Image1)
      Button1Click(QGuiApplication::keyboardModifiers());
    else if (watched == Label1)
      Label1Click();
    else if (watched == Label6)
      Label6Click();
    else if (watched == Label11)
      Label11Click();
    else if (watched == MouseLeaveLabel1)
      MouseLeaveLabel1Click();
    else if (watched == MouseLeaveLabel2)
      MouseLeaveLabel2Click();
  }
  // The event is passed on even after a click was handled, so the labels keep their own mouse
  // handling.
  return QDialog::eventFilter(watched, event);
}

// Escape reaches the dialog as reject; sending it through done gives it the same result and
// fade-out as the OK button.
void TFormAboutBox::reject() { done(ResultOk); }

// The flag is set before FormClose, so a second call during the fade-out does not start the
// closing steps again. QDialog::done comes last because it hides the window, and the fade needs it
// visible.
void TFormAboutBox::done(int result) {
  if (!closing_) {
    closing_ = true;
    FormClose();
  }
  QDialog::done(result);
}
