#pragma once
// The send window's mail: a MIME message (text and an optional file as
// application/octet-stream attachment) sent over SMTP with libcurl, with
// STARTTLS when the server offers it and no login (the settings hold no
// account). Sending lets the program's events through between lines, so the
// window repaints and Escape can cancel; a cancelled mail is never completed,
// so the server delivers nothing. No line of the message is longer than the
// 998 octets SMTP allows: long headers are folded, and a text with a longer
// line goes out as quoted-printable.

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
// A plain address "local@domain" that passes IsValidEmail and carries no
// angle brackets, blanks, control characters or other characters that could
// reach into the SMTP commands; at most 254 characters.
bool IsPlainMailAddress(const QString& address);
// The "Subject" header line(s): plain when short ASCII, else encoded words
// folded onto continuation lines; CR LF after each line.
QByteArray SubjectHeader(const QString& subject);
// Text bytes as quoted-printable with soft line breaks (lines of at most 76
// characters); the lines of text are separated by LF.
QByteArray QuotedPrintable(const QByteArray& text);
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
  // The reason of the last failure, in German: the server and its answer or
  // what went wrong on the way.
  QString LastError() const { return lastError_; }

 private:
  QString lastError_;
};
