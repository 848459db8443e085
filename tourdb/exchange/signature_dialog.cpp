/*
 * Builds one dialog that either collects an author's signature for an export or shows the one read
 * from an archive. The constructor creates the controls in a locked state; SetEntryMode then
 * unlocks them, while SetViewMode fills them from a TSignature and hides Button1, the flag by
 * which Edit2Click later recognises view mode. In entry mode TempFolder has to be set before the
 * user acts, because Button1Click writes the signature there and TakePicture the picture.
 * RunSignatureEntry does these steps in the needed order. The picture chooser and the show hook
 * are function objects shared by all dialogs and set from outside.
 */
#include "tourdb/exchange/signature_dialog.h"

#include "model/data_folders.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/string_utils.h"
#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "platform/imaging.h"
#include "platform/main_window_centring.h"
#include "platform/modal_run.h"
#include "platform/shell.h"
#include "tourdb/frame/help_button.h"
#include "tourdb/frame/named_widget.h"
#include "widgets/date_box_typing.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <iterator>

namespace {

// A function-local static is created on the first call, so SetShowHook may be called during static
// initialisation of another unit. SetShowHook writes through the returned reference and ShowModal
// reads it.
std::function<void(TFormSigEin&)>& ShowHook() {
  static std::function<void(TFormSigEin&)> hook;
  return hook;
}

AuthorPictureChooser& Chooser() {
  static AuthorPictureChooser chooser;
  return chooser;
}

// The name is fixed whatever the chosen file is called: "holiday.jpg" is stored as "JVQPic.jpg".
// That is how RemovePicture finds the copy without remembering the source.
QString PicturePath(const QString& folder) { return QDir(folder).filePath(QLatin1String(kAuthorPictureFileName)); }

}  // namespace

void SetAuthorPictureChooser(AuthorPictureChooser chooser) { Chooser() = std::move(chooser); }

QUrl AuthorMailUrl(const QString& address) {
  const QString trimmed = address.trimmed();
  // The empty URL returned here is what Edit2Click tests for before it asks the desktop for
  // anything.
  if (!IsValidEmail(trimmed)) return {};
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  // DecodedMode takes the text literally, so a "%" in the address is not read as the start of an
  // escape sequence.
  url.setPath(trimmed, QUrl::DecodedMode);
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Contact Trailvex-Data Author"));
  url.setQuery(query);
  return url;
}

// Creates all controls, lays them out and leaves the dialog in the state both modes start from.
// SetViewMode relies on the read-only flags set here and does not set them again for Edit1, Edit2
// and Edit5.
TFormSigEin::TFormSigEin(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSigEin"));
  setWindowTitle(QStringLiteral("Signatur einsehen"));
  Edit1 = Named(new QLineEdit(this), "Edit1");
  Edit2 = Named(new QLineEdit(this), "Edit2");
  Edit2->setToolTip(QStringLiteral("Contact the author"));
  Edit3 = Named(new QLineEdit(this), "Edit3");
  Edit5 = Named(new QLineEdit(this), "Edit5");
  DateEdit1 = Named(new QDateEdit(QDate::currentDate(), this), "DateEdit1");
  DateEdit1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  TypeDatesBySection(DateEdit1);
  Memo1 = Named(new QPlainTextEdit(this), "Memo1");
  autpic = Named(new QLabel(this), "autpic");
  autpic->setFixedSize(100, 100);
  autpic->setScaledContents(true);
  Label5 = Named(new QLabel(QStringLiteral("Gegend"), this), "Label5");
  Label6 = Named(new QLabel(QStringLiteral("Support"), this), "Label6");
  Label7 = Named(new QLabel(QStringLiteral("Trailvex"), this), "Label7");
  Label8 = Named(new QLabel(QStringLiteral("Data-Network"), this), "Label8");
  Label9 = Named(new QLabel(QStringLiteral("Optionales JPG-&Bild mitsenden"), this), "Label9");
  Label11 = Named(new QLabel(this), "Label11");
  // Stays hidden in entry mode; only SetViewMode has a text for it.
  Label11->hide();
  Image1 = Named(new QLabel(this), "Image1");
  Image1->setToolTip(QStringLiteral("Visit Trailvex Headquarter Homepage"));
  // The program's logo, as wide as the author picture above it.
  Image1->setPixmap(
      QPixmap::fromImage(LoadResourceBitmap(QStringLiteral("REPLOGO")).scaledToWidth(100, Qt::SmoothTransformation)));
  Image1->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so the mouse release is caught in eventFilter.
  Image1->installEventFilter(this);
  BtnJPG = Named(new QPushButton(QStringLiteral(">>"), this), "BtnJPG");
  Label9->setBuddy(BtnJPG);
  Button1 = Named(new QPushButton(QStringLiteral("&OK"), this), "Button1");
  Button2 = Named(new QPushButton(QStringLiteral("&Abbruch"), this), "Button2");
  BitBtn1 = Named(new QPushButton(QStringLiteral("&Hilfe"), this), "BitBtn1");
  Label9->setBuddy(Edit3);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Autor"), Edit1);
  form->addRow(QStringLiteral("E-Mail"), Edit2);
  form->addRow(QStringLiteral("Erstellt am"), DateEdit1);
  form->addRow(Label5, Edit5);
  form->addRow(QStringLiteral("Kommentar"), Memo1);
  auto* pictureRow = new QHBoxLayout;
  pictureRow->addWidget(Edit3, 1);
  pictureRow->addWidget(BtnJPG);
  form->addRow(Label9, pictureRow);
  auto* side = new QVBoxLayout;
  side->addWidget(autpic);
  side->addWidget(Label6);
  side->addWidget(Label7);
  side->addWidget(Label8);
  side->addWidget(Image1);
  side->addStretch(1);
  side->addWidget(Button1);
  side->addWidget(Button2);
  side->addWidget(BitBtn1);
  ConnectHelpButton(BitBtn1, 507);
  auto* layout = new QGridLayout(this);
  layout->addLayout(form, 0, 0);
  layout->addLayout(side, 0, 1);
  layout->addWidget(Label11, 1, 0, 1, 2);

  // As designed: read only until a caller opens the entry mode.
  Edit1->setReadOnly(true);
  Edit2->setReadOnly(true);
  Edit5->setReadOnly(true);
  DateEdit1->setEnabled(false);
  // The enabled state of this button is more than looks: Edit2Exit reads it to decide whether the
  // address is checked.
  BtnJPG->setEnabled(false);

  // Suggestions for entry mode, the name cut to 50 characters. SetViewMode overwrites both with
  // the archive's values, even with empty ones.
  Edit1->setText(GetWindowsUserName().left(50));
  Edit2->setText(Options.EMailAddress);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { done(ResultAbort); });
  connect(BtnJPG, &QPushButton::clicked, this, [this] { BtnJPGClick(); });
  connect(Edit2, &QLineEdit::editingFinished, this, [this] { Edit2Exit(); });
  Edit2->installEventFilter(this);

  // Enter walks the fields in the order they stand; the comment keeps Enter
  // for its new lines, a button for its click.
  QWidget* const order[] = {Edit1, Edit2, DateEdit1, Edit5, Memo1, Edit3, BtnJPG, Button1, Button2, BitBtn1};
  // setTabOrder links only two widgets at a time, so the ten entries need nine calls, made from
  // front to back: Edit1 to Edit2, Edit2 to DateEdit1, and so on.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  InstallEnterToNextControl(this, true);
}

// Unlocks what the constructor locked and keeps the suggested name, address and date. Without
// picture the ">>" button stays disabled, and with it the address warning in Edit2Exit.
void TFormSigEin::SetEntryMode(bool picture) {
  setWindowTitle(QStringLiteral("Signatur eingeben"));
  Edit1->setReadOnly(false);
  Edit2->setReadOnly(false);
  Edit5->setReadOnly(false);
  DateEdit1->setEnabled(true);
  BtnJPG->setEnabled(picture);
}

// Call it once on a fresh dialog: the archive name is appended to the current window title, so a
// second call would append another one.
void TFormSigEin::SetViewMode(const TSignature& signature, const QString& archiveName, const QString& info,
                              bool singleTour, const QImage& picture) {
  Label11->setText(info);
  Label11->setVisible(true);
  setWindowTitle(windowTitle() + QStringLiteral(" (") + archiveName + QStringLiteral(")"));
  if (singleTour) Label5->setText(QStringLiteral("Ort (einzelnes Höhenprofil)"));
  Edit1->setText(signature.Author);
  Edit2->setText(signature.EMail);
  // DecodeSignature leaves an unparsable date invalid; the box then keeps the current date given
  // by the constructor.
  if (signature.Date.isValid()) DateEdit1->setDate(signature.Date);
  Edit5->setText(signature.Region);
  // Signature() splits at the same line feed, so the list and the box text convert into each
  // other.
  Memo1->setPlainText(signature.Comment.join(QLatin1Char('\n')));
  if (!picture.isNull()) {
    // The author picture takes the place of the support block: the caption above changes and the
    // labels and logo below it disappear.
    ScalePicture(picture);
    Label6->setText(QStringLiteral("Infopic"));
    ShowSupportLabels(false);
  } else if (!singleTour) {
    autpic->setEnabled(false);
  }
  Label9->setEnabled(false);
  Edit3->setEnabled(false);
  Edit2->setCursor(Qt::PointingHandCursor);
  // Hiding OK also switches the mode for Edit2Click. Button2 takes over the OK caption but still
  // closes with ResultAbort.
  Button1->setVisible(false);
  Button2->setText(QStringLiteral("&OK"));
  Memo1->setReadOnly(true);
}

TSignature TFormSigEin::Signature() const {
  TSignature signature;
  signature.Author = Edit1->text();
  signature.EMail = Edit2->text();
  signature.Date = DateEdit1->date();
  signature.Region = Edit5->text();
  QString comment = Memo1->toPlainText();
  // Splitting an empty text would give a list with one empty line, and Button1Click would take the
  // comment as filled in. So "" gives an empty list, while "a\nb" gives two entries.
  signature.Comment = comment.isEmpty() ? QStringList() : comment.split(QLatin1Char('\n'));
  return signature;
}

// Checks, writes and closes in that order, so ResultOk is reached only once the signature file is
// written. A failed step shows its message and leaves the dialog open with the input intact.
bool TFormSigEin::Button1Click() {
  const TSignature signature = Signature();
  if (signature.Author.isEmpty() || signature.EMail.isEmpty() || signature.Comment.isEmpty() ||
      signature.Region.isEmpty()) {
    Dialogs().showMessage(DialogKind::Information, windowTitle(),
                          QStringLiteral("Sämtliche Eingabefelder müssen mit einem Text hinterlegt sein"));
    return false;
  }
  QString error;
  // An empty TempFolder skips the write and leaves error empty; the general text "E/A-Fehler" is
  // shown in that case.
  if (TempFolder.isEmpty() || !WriteSignatureFile(TempFolder, signature, &error)) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          error.isEmpty() ? QStringLiteral("E/A-Fehler") : error);
    return false;
  }
  done(ResultOk);
  return true;
}

// Only warns: the focus moves on and the text stays as typed. Button1Click itself tests the
// address just for being empty.
void TFormSigEin::Edit2Exit() {
  if (!BtnJPG->isEnabled() || Edit2->isReadOnly()) return;
  if (!IsValidEmail(Edit2->text()))
    Dialogs().showMessage(DialogKind::Warning, windowTitle(), QStringLiteral("EMail Adresse ist ungültig!"));
}

bool TFormSigEin::Edit2Click() {
  // isHidden() reports an explicit hide, whereas isVisible() would also be false while the dialog
  // itself is not on screen. In entry mode the click therefore just places the cursor.
  if (!Button1->isHidden()) return false;
  // The failure is told even when it comes after the dialog closed.
  auto notOpened = [title = windowTitle()] {
    Dialogs().showMessage(DialogKind::Information, title, QStringLiteral("\rMail-Client konnte nicht geöffnet werden"));
  };
  const QUrl url = AuthorMailUrl(Edit2->text());
  if (!url.isValid() || url.isEmpty()) {
    notOpened();
    return false;
  }
  // The callback holds its own copy of notOpened, which in turn holds only the title, so it
  // touches no member of the dialog.
  Shell().OpenUrlThen(url, nullptr, [notOpened](bool opened) {
    if (!opened) notOpened();
  });
  return true;
}

bool TFormSigEin::Image1Click() {
  const QString page = Options.UpdateUrl.isEmpty() ? QString::fromLatin1(DefaultUpdateUrl) : Options.UpdateUrl;
  // Nothing is told of a failure here; the window only stays free meanwhile.
  Shell().OpenUrlThen(QUrl(page), this, [](bool) {});
  return true;
}

// A cancelled choice changes nothing. A chosen name is always put into Edit3, but the picture is
// taken only if the name denotes an existing file.
void TFormSigEin::BtnJPGClick() {
  if (!Chooser()) return;
  const AuthorPictureChoice choice = Chooser()(QStringLiteral("Optionales Autoren JPG auswählen"), Edit3->text());
  if (choice.Result == AuthorPictureChoice::Chosen) {
    Edit3->setText(choice.File);
    if (QFileInfo(choice.File).isFile()) TakePicture(choice.File);
  } else if (choice.Result == AuthorPictureChoice::Removed) {
    RemovePicture();
  }
}

// Shows the picture if Qt can decode it, then copies the file itself unchanged; the 100 x 100
// version serves the display only.
bool TFormSigEin::TakePicture(const QString& file) {
  const QImage picture(file);
  if (!picture.isNull()) {
    ScalePicture(picture);
    Label6->setText(QStringLiteral("Picture"));
    ShowSupportLabels(false);
  }
  // A picture chosen earlier is replaced: the archive carries only the last.
  QString error;
  // With an empty TempFolder no copy is tried and error stays empty, hence the fallback text
  // below.
  if (TempFolder.isEmpty() || !CopyFileChecked(file, PicturePath(TempFolder), error)) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          error.isEmpty() ? QStringLiteral("Datei kann nicht kopiert werden") : error);
    return false;
  }
  return true;
}

void TFormSigEin::RemovePicture() {
  Label6->setText(QStringLiteral("Support"));
  ShowSupportLabels(true);
  autpic->clear();
  shown_ = QImage();
  // Only the copy in the temporary folder is deleted, not the author's own file. The test matters
  // because QDir treats an empty path as the current directory, where a file of that name would
  // otherwise be removed.
  if (!TempFolder.isEmpty()) QFile::remove(PicturePath(TempFolder));
}

// Draws into a separate white image and replaces shown_ and the label only after success, so a
// null picture or a failed resampling leaves the earlier display as it was.
void TFormSigEin::ScalePicture(const QImage& picture) {
  if (picture.isNull()) return;
  QImage target(100, 100, QImage::Format_RGB32);
  target.fill(Qt::white);
  try {
    if (!ResampleBitmap(picture, target, ResampleFilter::Lanczos, 3.0f)) return;
  } catch (const std::exception&) {
    return;
  }
  shown_ = target;
  autpic->setPixmap(QPixmap::fromImage(shown_));
}

// Label6 is left out on purpose of this group: it stays visible and its callers change its text
// instead.
void TFormSigEin::ShowSupportLabels(bool visible) {
  Label7->setVisible(visible);
  Label8->setVisible(visible);
  Image1->setVisible(visible);
}

// The release on Edit2 is passed on, since the line edit needs it to finish its own mouse
// handling; the left click on Image1 is consumed. The event type is tested before the cast to
// QMouseEvent.
bool TFormSigEin::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit2 && event->type() == QEvent::MouseButtonRelease) Edit2Click();
  if (watched == Image1 && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    Image1Click();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

int TFormSigEin::ShowModal() {
  // Clears the result of an earlier run. The size is settled before centring, as the position
  // depends on it.
  setResult(0);
  adjustSize();
  CentreOverProgramMainWindow(*this);
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultAbort); });
}

void TFormSigEin::SetShowHook(std::function<void(TFormSigEin&)> hook) { ShowHook() = std::move(hook); }

// TempFolder is set before the dialog runs because OK fails without it. Any result other than
// ResultOk, such as Abbruch, gives false.
bool RunSignatureEntry(const QString& folder, bool picture) {
  TFormSigEin dialog(DialogParentWindow());
  dialog.TempFolder = folder;
  dialog.SetEntryMode(picture);
  return dialog.ShowModal() == TFormSigEin::ResultOk;
}
