#include "ui/online/smtp_mail.h"

#include <curl/curl.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QLocale>
#include <QRandomGenerator>

namespace {

// Non-ASCII header text as one RFC 2047 word.
QByteArray HeaderWord(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x80) return "=?UTF-8?B?" + utf8.toBase64() + "?=";
  return utf8;
}

QByteArray QuotedFileName(const QString& name) {
  QByteArray word = HeaderWord(name);
  word.replace('\\', "\\\\").replace('"', "\\\"");
  return '"' + word + '"';
}

struct Upload {
  QList<QByteArray> Lines;  // each with its CR LF
  int Next = 0;
  bool Paused = false;                     // one line went out; the loop lets events through
  curl_socket_t Socket = CURL_SOCKET_BAD;  // the connection, for a cancel
};

int KeepSocket(void* data, curl_socket_t socket, curlsocktype) {
  static_cast<Upload*>(data)->Socket = socket;
  return CURL_SOCKOPT_OK;
}

size_t ReadLine(char* buffer, size_t size, size_t count, void* data) {
  auto* upload = static_cast<Upload*>(data);
  if (upload->Next >= upload->Lines.size()) return 0;
  if (upload->Paused) return CURL_READFUNC_PAUSE;
  QByteArray& line = upload->Lines[upload->Next];
  const size_t room = size * count;
  const size_t n = std::min(room, static_cast<size_t>(line.size()));
  memcpy(buffer, line.constData(), n);
  if (n < static_cast<size_t>(line.size())) {
    line.remove(0, static_cast<qsizetype>(n));
  } else {
    ++upload->Next;
    upload->Paused = true;
  }
  return n;
}

void EnsureCurl() {
  static const bool done = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  Q_UNUSED(done);
}

}  // namespace

QString HeaderSafeText(const QString& text) {
  QString safe = text;
  safe.remove(QLatin1Char('\r'));
  safe.remove(QLatin1Char('\n'));
  return safe;
}

QStringList MailBodyLines(const QStringList& lines) {
  QStringList out;
  for (const QString& line : lines) out << (line == QLatin1String(".") ? QStringLiteral(",") : line);
  return out;
}

QString SmtpUrl(const QString& server) {
  const QString trimmed = HeaderSafeText(server).trimmed();
  if (trimmed.contains(QStringLiteral("://"))) return trimmed;
  return QStringLiteral("smtp://") + trimmed;
}

bool BuildMimeMessage(const MailMessage& message, QByteArray& mime, QString* error) {
  QByteArray attachment;
  QString fileName;
  if (!message.AttachmentPath.isEmpty()) {
    QFile file(message.AttachmentPath);
    if (!file.open(QIODevice::ReadOnly)) {
      if (error) *error = file.errorString();
      return false;
    }
    attachment = file.readAll();
    fileName = QFileInfo(message.AttachmentPath).fileName();
  }

  QByteArray body;
  for (const QString& line : MailBodyLines(message.BodyLines)) {
    // A line break inside a memo line starts a line of its own.
    for (const QString& part : QString(line).remove(QLatin1Char('\r')).split(QLatin1Char('\n')))
      body += part.toUtf8() + "\r\n";
  }

  mime.clear();
  mime += "Date: " +
          QLocale::c()
              .toString(QDateTime::currentDateTime().toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
              .toLatin1() +
          " +0000\r\n";
  mime += "From: <" + HeaderSafeText(message.Sender).toUtf8() + ">\r\n";
  mime += "To: <" + HeaderSafeText(message.Recipient).toUtf8() + ">\r\n";
  mime += "Subject: " + HeaderWord(HeaderSafeText(message.Subject)) + "\r\n";
  mime += "MIME-Version: 1.0\r\n";
  if (message.AttachmentPath.isEmpty()) {
    mime += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
    mime += body;
    return true;
  }
  const QByteArray boundary = "----=_Trailvex_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
  mime += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  mime += "This is a multi-part message in MIME format.\r\n\r\n";
  mime += "--" + boundary + "\r\n";
  mime += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
  mime += body;
  mime += "\r\n--" + boundary + "\r\n";
  mime += "Content-Type: application/octet-stream; name=" + QuotedFileName(fileName) + "\r\n";
  mime += "Content-Transfer-Encoding: base64\r\n";
  mime += "Content-Disposition: attachment; filename=" + QuotedFileName(fileName) + "\r\n\r\n";
  const QByteArray encoded = attachment.toBase64();
  for (qsizetype i = 0; i < encoded.size(); i += 76) mime += encoded.mid(i, 76) + "\r\n";
  mime += "--" + boundary + "--\r\n";
  return true;
}

MailSendResult SmtpMailSender::Send(const QString& server, const MailMessage& message) {
  lastError_.clear();
  QByteArray mime;
  if (!BuildMimeMessage(message, mime, &lastError_)) return MailSendResult::Failed;

  Upload upload;
  qsizetype start = 0;
  while (start < mime.size()) {
    qsizetype end = mime.indexOf("\r\n", start);
    end = end < 0 ? mime.size() : end + 2;
    upload.Lines << mime.mid(start, end - start);
    start = end;
  }

  EnsureCurl();
  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  if (!easy || !multi) {
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    lastError_ = QStringLiteral("libcurl");
    return MailSendResult::Failed;
  }
  // The greeting names this computer.
  const QByteArray url = (SmtpUrl(server) + QLatin1Char('/') + QHostInfo::localHostName()).toUtf8();
  const QByteArray from = "<" + HeaderSafeText(message.Sender).toUtf8() + ">";
  const QByteArray to = "<" + HeaderSafeText(message.Recipient).toUtf8() + ">";
  curl_slist* recipients = curl_slist_append(nullptr, to.constData());
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(easy, CURLOPT_URL, url.constData());
  curl_easy_setopt(easy, CURLOPT_MAIL_FROM, from.constData());
  curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(easy, CURLOPT_READFUNCTION, ReadLine);
  curl_easy_setopt(easy, CURLOPT_READDATA, &upload);
  curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, KeepSocket);
  curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, &upload);
  curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 20L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
  if (qEnvironmentVariableIsSet("TRAILVEX_CURL_VERBOSE")) curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
  curl_multi_add_handle(multi, easy);

  MailSendResult result = MailSendResult::Failed;
  bool cancelled = false;
  int running = 1;
  while (running) {
    curl_multi_perform(multi, &running);
    if (!running) break;
    if (Progress) Progress(upload.Next, static_cast<int>(upload.Lines.size()));
    QCoreApplication::processEvents();
    if (Cancelled && Cancelled()) {
      // The connection is shut first: removing a running transfer would
      // otherwise send the closing "." and so deliver what went out so far.
      // Without it the server has nothing to deliver.
      if (upload.Socket != CURL_SOCKET_BAD) ::shutdown(upload.Socket, SHUT_RDWR);
      cancelled = true;
      break;
    }
    if (upload.Paused) {
      upload.Paused = false;
      curl_easy_pause(easy, CURLPAUSE_CONT);
    }
    curl_multi_poll(multi, nullptr, 0, 10, nullptr);
  }
  if (!cancelled) {
    int left = 0;
    while (CURLMsg* done = curl_multi_info_read(multi, &left)) {
      if (done->msg != CURLMSG_DONE || done->easy_handle != easy) continue;
      if (done->data.result == CURLE_OK) {
        result = MailSendResult::Sent;
      } else {
        lastError_ = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(done->data.result));
      }
    }
  }
  curl_multi_remove_handle(multi, easy);
  curl_easy_cleanup(easy);
  curl_multi_cleanup(multi);
  curl_slist_free_all(recipients);
  if (cancelled) return MailSendResult::Cancelled;
  return result;
}
