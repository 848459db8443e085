#pragma once
// The send window's mail: a MIME message (text and an optional file as
// application/octet-stream attachment) sent over SMTP with libcurl, with
// STARTTLS when the server offers it and no login (the settings hold no
// account). Sending lets the program's events through between lines, so the
// window repaints and Escape can cancel; a cancelled mail is never completed,
// so the server delivers nothing.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

struct MailMessage {
  QString Sender;
  QString Recipient;
  QString Subject;
  QStringList BodyLines;
  QString AttachmentPath;  // empty: no attachment
};

// A header value without line breaks, so that no field can add headers.
QString HeaderSafeText(const QString& text);
// The body as sent: a line of a single "." goes out as ",".
QStringList MailBodyLines(const QStringList& lines);
// The whole message with CR LF line ends; false when the attachment cannot
// be read.
bool BuildMimeMessage(const MailMessage& message, QByteArray& mime, QString* error = nullptr);
// "smtp://" + server unless the server names its own scheme.
QString SmtpUrl(const QString& server);

enum class MailSendResult { Sent, Failed, Cancelled };

class SmtpMailSender {
 public:
  // Asked between lines; true cancels the mail.
  std::function<bool()> Cancelled;
  // The line being sent and the number of lines.
  std::function<void(int line, int lineCount)> Progress;

  MailSendResult Send(const QString& server, const MailMessage& message);
  // The reason of the last failure (for logs).
  QString LastError() const { return lastError_; }

 private:
  QString lastError_;
};
