/*
 * Sends one mail with a file attached, over the permanent line, an open dial-up connection or one
 * dialled through TFormdialer. BitBtn1Click checks the fields, picks the way and calls SendMail,
 * which runs the SMTP transfer and returns whether the mail went out. During the transfer sending_
 * is set, and Escape and "&Abbruch" merely set cancelRequested_, which the sender queries through
 * its Cancelled callback. The window closes when the attempt has ended; ResultSent then says that
 * it is over, and a failure is told by a message before that.
 */
#include "ui/online/send_window.h"

#include "model/options.h"
#include "model/string_utils.h"
#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "platform/dialup.h"
#include "platform/event_receivers.h"
#include "platform/modal_run.h"
#include "ui/online/dialer_window.h"
#include "ui/online/smtp_mail.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

std::function<void(TFormSend&)>& ShowHook() {
  static std::function<void(TFormSend&)> hook;
  return hook;
}

const QString kNotSent = QStringLiteral("\rE-Mail konnte nicht verschickt werden");

const QString kNoDialUp = QStringLiteral(
    "\rVerbindung kann nicht hergestellt werden!\r\r"
    "Entweder ist auf diesem Computer das DFÜ-Netzwerk\r"
    "nicht installiert, oder es wurde noch keine Benutzer- \r"
    "definierte Verbindung eingerichtet.\r\r"
    "Da der in Trailvex integrierte Dialer auf das\r"
    "Windows DFÜ-Netzwerk aufsetzt, muß das DFÜ-Netzwerk \r"
    "installiert sein.\r\r"
    "Näheres entnehmen Sie bitte der Windows Online-Hilfe\r"
    "unter dem Schlagwort DFÜ-Netzwerk.");

}  // namespace

TFormSend::TFormSend(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSend"));
  setWindowTitle(QStringLiteral("KVQData Attachement"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const auto edit = [&](const char* name, const QString& label, int row) {
    auto* field = new QLineEdit(this);
    field->setObjectName(QLatin1String(name));
    auto* caption = new QLabel(label, this);
    // The buddy turns the & in a caption into a shortcut for the field: Alt+E in "&Empfänger" puts
    // the focus into Edit2.
    caption->setBuddy(field);
    grid->addWidget(caption, row, 0);
    grid->addWidget(field, row, 1);
    return field;
  };
  Edit1 = edit("Edit1", QStringLiteral("Absender:"), 0);
  Edit2 = edit("Edit2", QStringLiteral("&Empfänger"), 1);
  Edit3 = edit("Edit3", QStringLiteral("Betreff"), 2);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* memoLabel = new QLabel(QStringLiteral("&Text"), this);
  memoLabel->setBuddy(Memo1);
  grid->addWidget(memoLabel, 3, 0, Qt::AlignTop);
  grid->addWidget(Memo1, 3, 1);
  Edit4 = edit("Edit4", QStringLiteral("SMTP-Server"), 4);
  Edit5 = edit("Edit5", QStringLiteral("Datei"), 5);
  Edit5->setReadOnly(true);
  // Tab passes over the read-only file name, while a click still reaches it, for example to copy
  // the text.
  Edit5->setFocusPolicy(Qt::ClickFocus);
  // The hint always shows the whole file name.
  connect(Edit5, &QLineEdit::textChanged, Edit5, [this](const QString& text) { Edit5->setToolTip(text); });
  layout->addLayout(grid);

  auto* progress = new QHBoxLayout;
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setVisible(false);
  Label7 = new QLabel(this);
  Label7->setObjectName(QStringLiteral("Label7"));
  progress->addWidget(ProgressBar1, 1);
  progress->addWidget(Label7);
  layout->addLayout(progress);

  auto* buttons = new QHBoxLayout;
  CheckBox1 = new QCheckBox(QStringLiteral("Auf&legen"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setToolTip(QStringLiteral("Verbindung nach Datenübertragung trennen"));
  BitBtn1 = new QPushButton(QStringLiteral("&Send"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setFlat(true);
  BitBtn1->setToolTip(QStringLiteral("Attachement auf die Reise schicken"));
  Button1 = new QPushButton(QStringLiteral("&Abbruch"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setFlat(true);
  buttons->addWidget(CheckBox1);
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);
  buttons->addWidget(Button1);
  layout->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  // While the mail goes out, "&Abbruch" cancels it like Escape; the window
  // closes when the attempt has ended.
  connect(Button1, &QPushButton::clicked, this, [this] {
    if (sending_)
      cancelRequested_ = true;
    else
      done(ResultAbort);
  });
  // These filters serve Enter and the address check. The memo has none, so its Enter stays a line
  // break; Escape during a transfer is caught by the filter that SendMail puts on the application.
  for (QWidget* field : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit3),
                         static_cast<QWidget*>(Edit4), static_cast<QWidget*>(Edit5), static_cast<QWidget*>(CheckBox1)})
    field->installEventFilter(this);
}

// SendMail takes its filter off again itself; removing one that is not installed does nothing.
TFormSend::~TFormSend() { qApp->removeEventFilter(this); }

void TFormSend::SetShowHook(std::function<void(TFormSend&)> hook) { ShowHook() = std::move(hook); }

int TFormSend::ShowModal() {
  // Runs before the dialog or the hook, so both find the result cleared and the check box set from
  // the options.
  FormShow();
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultAbort); });
}

void TFormSend::FormShow() {
  CentreOverMainWindow(*this);
  setResult(0);
  // The option is only the starting value. BitBtn1Click reads the box itself, so a change by the
  // user counts for this mail and is not written back here.
  CheckBox1->setChecked(Options.HangUpAfterSend);
}

void TFormSend::reject() {
  // Escape while the mail goes out cancels the mail, not the window.
  if (sending_) {
    cancelRequested_ = true;
    return;
  }
  done(ResultAbort);
}

bool TFormSend::eventFilter(QObject* watched, QEvent* event) {
  if (sending_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // During a transfer the filter sits on the application, so Escape is caught whichever control
    // has the focus. Returning true swallows the key, so that it does not go on to close a dialog
    // as well.
    cancelRequested_ = true;
    return true;
  }
  // Enter in a one-line field moves on (Shift: back), it does not send; the
  // memo takes it as a line break and a button as its click.
  if (!sending_ && event->type() == QEvent::KeyPress && watched != Memo1 &&
      !qobject_cast<QPushButton*>(WidgetReceiving(watched))) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      int code = 13;
      EnterToNextControl(code, this, key->modifiers() & Qt::ShiftModifier);
      // Swallowed in any case: passed on, Enter would reach QDialog, which clicks the default
      // button.
      return true;
    }
  }
  // An address is checked when the user moves to another control of this
  // window; not when the window closes, a message box takes the focus or
  // "&Abbruch" is clicked.
  if (!sending_ && event->type() == QEvent::FocusOut && (watched == Edit1 || watched == Edit2)) {
    // Qt has already switched to the new focus widget when FocusOut arrives, so this is the
    // control the user moves to. It is null when the focus leaves the program.
    QWidget* next = QApplication::focusWidget();
    if (next && next != Button1 && next->window() == this && isVisible())
      CheckAddress(static_cast<QLineEdit*>(watched)->text());
  }
  return QDialog::eventFilter(watched, event);
}

// Tells the user about a bad address itself, so callers need no message of their own. The check on
// leaving a field ignores the result, while BitBtn1Click stops on false.
bool TFormSend::CheckAddress(const QString& text) {
  if (IsPlainMailAddress(text)) return true;
  Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"), QStringLiteral("EMail Adresse ist ungültig!"));
  return false;
}

void TFormSend::ShowInfo(const QString& text) {
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"), text);
}

// Gives true only for a mail that was sent; a cancelled one counts as failed. It shows no message,
// since the fitting text depends on the connection the caller used; the reason is left in
// lastError_.
bool TFormSend::SendMail() {
  MailMessage message;
  message.Sender = Edit1->text();
  message.Recipient = Edit2->text();
  message.Subject = Edit3->text();
  const QString text = Memo1->toPlainText();
  // Splitting an empty text would give one empty line, so an empty memo leaves BodyLines without
  // any.
  if (!text.isEmpty()) message.BodyLines = text.split(QLatin1Char('\n'));
  message.AttachmentPath = Edit5->text();

  SmtpMailSender sender;
  sender.Cancelled = [this] { return cancelRequested_; };
  sender.Progress = [this](int line, int count) {
    ProgressBar1->setMaximum(std::max(0, count - 1));
    ProgressBar1->setValue(std::min(line, std::max(0, count - 1)));
    Label7->setText(QString::number(count > 0 ? qRound(line * 100.0 / count) : 0) + QStringLiteral(" %"));
  };
  // Must be set before Send and cleared after it: the button, reject and the event filter use it
  // to choose between cancelling the mail and closing the window. The old cancel request is
  // cleared too, or it would stop this mail at once.
  sending_ = true;
  cancelRequested_ = false;
  ProgressBar1->setVisible(true);
  qApp->installEventFilter(this);
  const MailSendResult result = sender.Send(Edit4->text(), message);
  qApp->removeEventFilter(this);
  ProgressBar1->setVisible(false);
  Label7->clear();
  sending_ = false;
  // The sender ends with this method, so its error text is kept for the caller.
  lastError_ = sender.LastError();
  return result == MailSendResult::Sent;
}

void TFormSend::BitBtn1Click() {
  // Events handled during a transfer could bring a second click, which must not start another
  // mail.
  if (sending_) return;
  if (Edit4->text().trimmed().isEmpty()) {
    ShowInfo(QStringLiteral("\rKein SMTP-Server angegeben"));
    Edit4->setFocus();
    return;
  }
  if (Edit2->text().trimmed().isEmpty()) {
    ShowInfo(QStringLiteral("\rKein Empfänger angegeben"));
    Edit2->setFocus();
    return;
  }
  // The check on leaving a field only warns; nothing goes out to an address
  // that is not plain.
  for (QLineEdit* field : {Edit1, Edit2}) {
    if (!CheckAddress(field->text())) {
      field->setFocus();
      return;
    }
  }

  if (Options.PermanentLine) {
    if (!SendMail()) {
      // Where dial-up exists, switching the permanent line off is the way
      // out; elsewhere the reason is worth more.
      QStringList entries;
      const bool dialUp = DialUp().RasEnumEntries(entries) == kRasSuccess && !entries.isEmpty();
      ShowInfo(QStringLiteral("\rE-Mail konnte nicht verschickt werden!\r") +
               (dialUp ? QStringLiteral("Deaktivieren Sie bitte die Standleitungsoption.") : lastError_));
    }
    done(ResultSent);
    return;
  }
  // The connection was there before, so it is used and left open. The check box plays no part
  // here: hangup needs the handle that the dialer stores when it dials.
  if (CountDialUpConnections() >= 1) {
    QCoreApplication::processEvents();
    if (!SendMail()) ShowInfo(kNotSent);
    done(ResultSent);
    return;
  }

  TFormdialer dialer(this);
  // The order matters: EnumRas selects the first entry and GetParams needs a selection. With an
  // empty list GetParams returns false, so one message covers both cases. The window stays open,
  // as done is not called.
  if (!dialer.EnumRas() || !dialer.GetParams()) {
    ShowInfo(kNoDialUp);
    return;
  }
  // One dialer serves all attempts, so the entry and the typed name and password are still there
  // when the user repeats. ResultNotConnected is the only answer that leads to the question;
  // anything but Yes ends the loop.
  for (;;) {
    const int answer = dialer.ShowModal();
    if (answer == TFormdialer::ResultConnected) {
      QCoreApplication::processEvents();
      const bool sent = SendMail();
      // Hangs up before the failure message, so that the line does not stay open while the box
      // waits for the user. The check box is read after the mail, so its latest state counts.
      if (CheckBox1->isChecked()) dialer.hangup();
      if (!sent) ShowInfo(kNotSent);
      break;
    }
    if (answer == TFormdialer::ResultAbort) break;
    if (Dialogs().ask(DialogKind::Question, QStringLiteral("Frage"), QStringLiteral("\rWiederholen?"),
                      DialogButtons::YesNo) != DialogAnswer::Yes)
      break;
  }
  // Reached after a sent mail, a failed one and a dialling the user gave up; each of them closes
  // the window with the same result.
  done(ResultSent);
}
