#include "mainwindow/export/send_data.h"
#include "mainwindow/frame/form_trailvex.h"

#include "model/options.h"
#include "platform/dialog_service.h"
#include "platform/mail_client.h"

#include <utility>

namespace {

SendWindowHook& SendWindow() {
  static SendWindowHook hook;
  return hook;
}

// Without an installed mail window nothing is shown and nothing is sent.
bool ShowSendWindow(const SendWindowFields& fields) {
  if (!SendWindow()) return false;
  SendWindow()(fields);
  return true;
}

bool SendThroughClient(const QString& data, int mode) {
  int result = 0;
  if (mode == 0 && data.isEmpty()) {
    // No file in hand: nothing the client could attach.
    result = 11;
  } else {
    const ClientMailMessage message = BuildClientMailMessage(data, mode);
    QList<MailClientRecipient> recipients;
    for (const ClientMailMessage::Recipient& r : message.Recipients)
      recipients << MailClientRecipient{r.Name, r.Address};
    const QStringList arguments = MailClientArguments(message.Subject, message.NoteText, message.Files, recipients);
    result = MailResultFromClientExit(MailClient().Run(arguments));
  }
  const QString text = MailResultMessage(result);
  if (text.isEmpty()) return true;
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), text);
  return false;
}

}  // namespace

void SetSendWindowHook(SendWindowHook hook) { SendWindow() = std::move(hook); }

SendWindowFields BuildSendWindowFields(const QString& data, int mode) {
  SendWindowFields fields;
  fields.Sender = Options.EMailAddress;
  fields.SmtpServer = Options.SmtpServer;
  if (mode == 0) {
    // The window's own caption stays; "Attachement" is how the window spells it.
    fields.Caption = QStringLiteral("KVQData Attachement");
    fields.Subject = QStringLiteral("Trailvex KVQData-Attachement");
    fields.FileName = data;
    fields.AddedLines << QStringLiteral("Join the Trailvex-Data-Ring");
  } else {
    fields.Caption = QStringLiteral("Trailvex BugReport");
    fields.Subject = QStringLiteral("Trailvex BugReport");
    fields.AddedLines << data;
  }
  return fields;
}

ClientMailMessage BuildClientMailMessage(const QString& data, int mode) {
  ClientMailMessage message;
  if (mode == 0) {
    message.Subject = QStringLiteral("Trailvex KVQData-Attachment");
    message.NoteText = QStringLiteral("Join the Trailvex-Data-Ring");
    message.Files << data;  // no recipient: the user chooses one in the client
  } else {
    message.Subject = QStringLiteral("Trailvex BugReport");
    message.NoteText = data;
    message.Recipients << ClientMailMessage::Recipient{QString::fromLatin1(kSupportMailName),
                                                       QString::fromLatin1(kSupportMailAddress)};
  }
  return message;
}

int MailResultFromClientExit(int exitCode) {
  switch (exitCode) {
    case MailClientSuccess:
      return 0;
    case MailClientNoMethod:
    case MailClientNotStarted:
      return 1;
    case MailClientFileMissing:
      return 11;
    case MailClientNoReadPermission:
      return 12;
    // A syntax error, a failed action, a crash or a code xdg-email does not
    // define: a failure all the same, never shown as success.
    default:
      return 2;
  }
}

QString MailResultMessage(int result) {
  switch (result) {
    case 1:
      return QStringLiteral("Benutzer hat Senden abgebrochen oder MAPI nicht installiert.");
    case 2:
      return QStringLiteral("Unbekannter Fehler.");
    case 3:
      return QStringLiteral("Benutzerlogin (z.B. bei Outlook) fehlgeschlagen.");
    case 5:
      return QStringLiteral("Nicht genug Speicher.");
    case 9:
      return QStringLiteral("Zu viele Dateien zum Anhängen.");
    case 10:
      return QStringLiteral("Zu viele Empfänger angegeben.");
    case 11:
      return QStringLiteral("Datei zum Anhängen nicht gefunden");
    case 12:
      return QStringLiteral("Datei zum Anhängen konnte nicht geöffnet werden.");
    case 14:
      return QStringLiteral(
          "Empfänger nicht in Adressbuch gefunden. (Nur möglich, wenn Emailadresse nicht angegeben.)");
    case 15:
      return QStringLiteral("Empfängertyp nicht MAPI_TO, MAPI_CC oder MAPI_BCC.");
    case 18:
      return QStringLiteral("Text zu groß.");
    case 21:
      return QStringLiteral("Empfänger nicht eindeutig. (Nur möglich, wenn Emailadresse nicht angegeben.)");
    default:
      return QString();
  }
}

bool SendData(const QString& data, int mode) {
  if (mode != 0 && mode != 1) return false;
  if (Options.InternalMail) {
    // The window reports its own sending problems.
    return ShowSendWindow(BuildSendWindowFields(data, mode));
  }
  return SendThroughClient(data, mode);
}

// The mail service as the main window offers it to the windows below it.
bool TFormTrailvex::SendData(const QString& data, int mode) { return ::SendData(data, mode); }
