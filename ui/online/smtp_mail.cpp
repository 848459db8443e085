/*
 * Turns a mail into one MIME text and sends it over SMTP with libcurl, while Qt's events go on
 * running. Send checks both addresses, lets BuildMimeMessage put the whole message together in
 * memory and cuts the result into lines held by an Upload on its own stack. curl pulls these lines
 * through ReadLine, which pauses the transfer after a complete line until the loop in Send resumes
 * it. KeepSocket and KeepReply are curl callbacks too: they leave the connection and the server's
 * replies where Send needs them for a cancel or a failure text.
 */
#include "ui/online/smtp_mail.h"

#include "model/string_utils.h"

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

// Backslashes are doubled before the quotes are escaped; the other way round the backslash added
// for a quote would be doubled as well. The name a"b becomes "a\"b" with its outer quotes. Encoded
// names pass unchanged, since base64 has neither character.
QByteArray QuotedFileName(const QString& name) {
  QByteArray word = HeaderWord(name);
  word.replace('\\', "\\\\").replace('"', "\\\"");
  return '"' + word + '"';
}

// Compared with the UTF-8 bytes of a line without its CR LF; a longer text line makes
// BuildMimeMessage switch the encoding.
constexpr qsizetype kMaxLineOctets = 998;

// The longest run of bytes of one encoded word: 42 bytes give 56 base64
// characters, so that "Subject: " and the framed word stay within 78.
constexpr qsizetype kEncodedWordBytes = 42;

// Control characters count as not ASCII here, so a subject with a tab is sent encoded and a domain
// with one is not used in the Message-ID.
bool IsAscii(const QByteArray& bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

// The reason of a failed transfer in the user's words.
QString CurlErrorText(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
      return QStringLiteral("Keine Verbindung zum Server möglich");
    case CURLE_COULDNT_RESOLVE_HOST:
      return QStringLiteral("Server nicht gefunden");
    case CURLE_OPERATION_TIMEDOUT:
      return QStringLiteral("Zeitüberschreitung");
    case CURLE_LOGIN_DENIED:
      return QStringLiteral("Anmeldung abgelehnt");
    case CURLE_URL_MALFORMAT:
      return QStringLiteral("Ungültige Serveradresse");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return QStringLiteral("Verbindung unterbrochen");
    case CURLE_WEIRD_SERVER_REPLY:
      return QStringLiteral("Unverständliche Antwort des Servers");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
      return QStringLiteral("Sichere Verbindung fehlgeschlagen");
    default:
      return QStringLiteral("Übertragungsfehler (%1)").arg(static_cast<int>(code));
  }
}

// The server's replies as they come, for the failure message: the last one
// with an error code is the reason.
struct ServerReplies {
  QByteArray Last;
  QByteArray LastError;
};

// curl's debug callback. The data has no closing zero, so only size bytes are read, and curl
// expects 0 as the return value. Only incoming protocol lines are kept; sent data and curl's own
// notes are passed over.
int KeepReply(CURL*, curl_infotype type, char* data, size_t size, void* replies) {
  if (type != CURLINFO_HEADER_IN) return 0;
  auto* kept = static_cast<ServerReplies*>(replies);
  const QByteArray line = QByteArray(data, static_cast<qsizetype>(size)).trimmed();
  if (line.isEmpty()) return 0;
  kept->Last = line;
  // The first digit of an SMTP reply gives its class: 4 is a temporary and 5 a permanent failure.
  // "550 No such user" is kept, "250 OK" is not, and a later good reply does not clear the error.
  if (line.size() >= 3 && (line[0] == '4' || line[0] == '5')) kept->LastError = line;
  return 0;
}

struct Upload {
  // Next is the index of the line to hand out; once it equals the size of Lines, the whole message
  // has been given to curl.
  QList<QByteArray> Lines;  // each with its CR LF
  int Next = 0;
  bool Paused = false;                     // one line went out; the loop lets events through
  curl_socket_t Socket = CURL_SOCKET_BAD;  // the connection, for a cancel
};

// curl calls this for a new socket before it connects, so a cancel can already shut the connection
// early. A later socket replaces the earlier one.
int KeepSocket(void* data, curl_socket_t socket, curlsocktype) {
  static_cast<Upload*>(data)->Socket = socket;
  return CURL_SOCKOPT_OK;
}

// curl's read callback; returning 0 tells curl that the message is complete. The end is tested
// before Paused, so no further pause follows the last line. A line larger than the buffer goes out
// in pieces without a pause: with room for 50 bytes, a line of 78 gives 50, keeps the other 28 at
// its front and moves Next on only after those.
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

// curl_global_init has to run before other curl calls and only once per program; the static local
// takes care of both, however often Send is called.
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

// The length counts UTF-16 units, not bytes. Letters beyond ASCII are not refused by the loop;
// isSpace and the category test also catch blanks and control characters outside ASCII, such as
// the no-break space.
bool IsPlainMailAddress(const QString& address) {
  if (address.size() > 254 || !IsValidEmail(address)) return false;
  if (address.count(QLatin1Char('@')) != 1) return false;
  for (const QChar c : address) {
    if (c.unicode() < 0x21 || c.unicode() == 0x7f || c.isSpace() || c.category() == QChar::Other_Control) return false;
    if (QStringLiteral("<>()[]\\,;:\"").contains(c)) return false;
  }
  return true;
}

// The 9 is the length of "Subject: ", so up to 69 ASCII bytes go out plain. Longer or other text
// is cut into encoded words: thirty "ä" of two bytes each give a first word of 21 letters (42
// bytes) and a second of 9. Going by code points keeps a multi-byte character within one word, as
// each word is decoded by itself. The blank before each word also marks the following lines as
// continuations.
QByteArray SubjectHeader(const QString& subject) {
  const QByteArray utf8 = HeaderSafeText(subject).toUtf8();
  if (IsAscii(utf8) && utf8.size() <= 78 - 9) return "Subject: " + utf8 + "\r\n";
  // Encoded words of whole characters, one per line after the first.
  QList<QByteArray> words;
  QByteArray chunk;
  for (const uint code : HeaderSafeText(subject).toUcs4()) {
    const QByteArray character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1).toUtf8();
    if (chunk.size() + character.size() > kEncodedWordBytes) {
      words << chunk;
      chunk.clear();
    }
    chunk += character;
  }
  if (!chunk.isEmpty() || words.isEmpty()) words << chunk;
  QByteArray header = "Subject:";
  for (const QByteArray& word : words) header += " =?UTF-8?B?" + word.toBase64() + "?=\r\n";
  return header;
}

// Bytes outside printable ASCII, and "=" itself, become "=" with two hex digits: "ä" goes out as
// "=C3=A4". The last line gets no line end, so the caller adds it.
QByteArray QuotedPrintable(const QByteArray& text) {
  static const char* const hex = "0123456789ABCDEF";
  QByteArray out;
  const QList<QByteArray> lines = text.split('\n');
  for (qsizetype l = 0; l < lines.size(); ++l) {
    const QByteArray& line = lines[l];
    qsizetype column = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
      const auto byte = static_cast<unsigned char>(line[i]);
      const bool last = i == line.size() - 1;
      QByteArray piece;
      // Blanks at a line's end would be lost on the way.
      if ((byte >= 33 && byte <= 126 && byte != '=') || ((byte == ' ' || byte == '\t') && !last))
        piece = QByteArray(1, static_cast<char>(byte));
      else
        piece = QByteArray("=") + hex[byte >> 4] + hex[byte & 15];
      // The limit is 75 because the "=" of the soft break takes the 76th place. The test comes
      // before the piece is added, so an escape of three characters is never torn apart.
      if (column + piece.size() > 75) {
        out += "=\r\n";  // a soft break
        column = 0;
      }
      out += piece;
      column += piece.size();
    }
    if (l < lines.size() - 1) out += "\r\n";
  }
  return out;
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

// The attachment is read completely before mime is touched, so a file that cannot be opened leaves
// the caller's buffer as it was. The error text is written only when error is not null.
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

  QList<QByteArray> textLines;
  bool longLine = false;
  for (const QString& line : MailBodyLines(message.BodyLines)) {
    // A line break inside a memo line starts a line of its own.
    for (const QString& part : QString(line).remove(QLatin1Char('\r')).split(QLatin1Char('\n'))) {
      textLines << part.toUtf8();
      longLine = longLine || textLines.last().size() > kMaxLineOctets;
    }
  }
  QByteArray body;
  QByteArray textEncoding = "8bit";
  if (longLine) {
    // Soft breaks keep every line short; the reader joins them again.
    textEncoding = "quoted-printable";
    body = QuotedPrintable(textLines.join('\n')) + "\r\n";
  } else {
    for (const QByteArray& line : textLines) body += line + "\r\n";
  }
  // These lines end with the empty line that closes a header block, so they have to come last,
  // directly before the body, both in the plain mail and in the first part of a multipart one.
  const QByteArray textHeaders =
      "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: " + textEncoding + "\r\n\r\n";
  // The identity of the message, under the sender's domain.
  const QString sender = HeaderSafeText(message.Sender);
  // Without an "@" lastIndexOf gives -1 and mid(0) takes the whole sender. An empty or non-ASCII
  // domain is replaced, since the ID is written into the header unencoded.
  QByteArray domain = sender.mid(sender.lastIndexOf(QLatin1Char('@')) + 1).toUtf8();
  if (domain.isEmpty() || !IsAscii(domain)) domain = "trailvex.invalid";
  const QByteArray messageId = "<" + QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 36) + "." +
                               QByteArray::number(QRandomGenerator::global()->generate64(), 36) + "@" + domain + ">";

  mime.clear();
  // The C locale gives the English day and month names the header requires, whatever language the
  // program runs in. The time is converted to UTC first, which is what makes the fixed +0000 true.
  mime += "Date: " +
          QLocale::c()
              .toString(QDateTime::currentDateTime().toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
              .toLatin1() +
          " +0000\r\n";
  mime += "From: <" + HeaderSafeText(message.Sender).toUtf8() + ">\r\n";
  mime += "To: <" + HeaderSafeText(message.Recipient).toUtf8() + ">\r\n";
  mime += SubjectHeader(message.Subject);
  mime += "Message-ID: " + messageId + "\r\n";
  mime += "MIME-Version: 1.0\r\n";
  if (message.AttachmentPath.isEmpty()) {
    mime += textHeaders;
    mime += body;
    return true;
  }
  // The boundary must not occur in the parts. Base64 has no "-", and quoted-printable never yields
  // "=_"; for text sent as 8bit the random 64-bit number makes a match very unlikely.
  const QByteArray boundary = "----=_Trailvex_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
  mime += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  mime += "This is a multi-part message in MIME format.\r\n\r\n";
  mime += "--" + boundary + "\r\n";
  mime += textHeaders;
  mime += body;
  // The line break before the dashes belongs to the boundary, so the text keeps the line end of
  // its own last line.
  mime += "\r\n--" + boundary + "\r\n";
  mime += "Content-Type: application/octet-stream; name=" + QuotedFileName(fileName) + "\r\n";
  mime += "Content-Transfer-Encoding: base64\r\n";
  mime += "Content-Disposition: attachment; filename=" + QuotedFileName(fileName) + "\r\n\r\n";
  const QByteArray encoded = attachment.toBase64();
  // A file of 100 bytes gives 136 base64 characters, sent as lines of 76 and 60. An empty file
  // gives no lines but still its own part.
  for (qsizetype i = 0; i < encoded.size(); i += 76) mime += encoded.mid(i, 76) + "\r\n";
  mime += "--" + boundary + "--\r\n";
  return true;
}

MailSendResult SmtpMailSender::Send(const QString& server, const MailMessage& message) {
  lastError_.clear();
  const QString serverLine = QStringLiteral("Server: ") + HeaderSafeText(server).trimmed();
  // The addresses go into the SMTP commands: only plain ones.
  for (const QString& address : {message.Sender, message.Recipient}) {
    if (!IsPlainMailAddress(address)) {
      lastError_ = QStringLiteral("Ungültige Adresse: \"") + HeaderSafeText(address) + QLatin1Char('"');
      return MailSendResult::Failed;
    }
  }
  QByteArray mime;
  QString fileError;
  if (!BuildMimeMessage(message, mime, &fileError)) {
    lastError_ = QStringLiteral("Die Datei kann nicht gelesen werden: ") + fileError;
    return MailSendResult::Failed;
  }

  Upload upload;
  qsizetype start = 0;
  // Each piece keeps its CR LF, so the lines put together again are exactly mime.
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
    lastError_ = QStringLiteral("Der Mailversand steht nicht zur Verfügung.");
    return MailSendResult::Failed;
  }
  // The greeting names this computer.
  const QByteArray url = (SmtpUrl(server) + QLatin1Char('/') + QHostInfo::localHostName()).toUtf8();
  const QByteArray from = "<" + HeaderSafeText(message.Sender).toUtf8() + ">";
  const QByteArray to = "<" + HeaderSafeText(message.Recipient).toUtf8() + ">";
  // curl does not copy this list, so it is freed only after the handle is gone.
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
  // Connecting may take 20 seconds; later, 60 seconds below one byte per second end the transfer.
  // Both arrive as CURLE_OPERATION_TIMEDOUT.
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 20L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
  ServerReplies replies;
  curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, KeepReply);
  curl_easy_setopt(easy, CURLOPT_DEBUGDATA, &replies);
  // curl calls the debug callback only in verbose mode; without it LastError stays empty and just
  // curl's own error code is left for the message.
  curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
  curl_multi_add_handle(multi, easy);

  MailSendResult result = MailSendResult::Failed;
  bool cancelled = false;
  int running = 1;
  // One round lets curl work, reports progress, runs the waiting events and only then asks for a
  // cancel, so that a key pressed in this round already counts.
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
    // The flag is cleared before curl is resumed; otherwise ReadLine would ask for the next pause
    // at once.
    if (upload.Paused) {
      upload.Paused = false;
      curl_easy_pause(easy, CURLPAUSE_CONT);
    }
    // Waits for the network for at most 10 ms, which keeps the loop from spinning and still lets
    // events through often.
    curl_multi_poll(multi, nullptr, 0, 10, nullptr);
  }
  if (!cancelled) {
    int left = 0;
    // The outcome is read here because running also drops to 0 when a transfer fails. The server's
    // own error reply goes before curl's code, as it tells the user more.
    while (CURLMsg* done = curl_multi_info_read(multi, &left)) {
      if (done->msg != CURLMSG_DONE || done->easy_handle != easy) continue;
      if (done->data.result == CURLE_OK) {
        result = MailSendResult::Sent;
      } else if (!replies.LastError.isEmpty()) {
        lastError_ = serverLine + QStringLiteral("\rAntwort: ") + QString::fromUtf8(replies.LastError);
      } else {
        lastError_ = serverLine + QStringLiteral("\rFehler: ") + CurlErrorText(done->data.result);
      }
    }
  }
  // The handle leaves the multi handle before either is cleaned up, the order libcurl asks for. A
  // cancelled mail passes through here as well.
  curl_multi_remove_handle(multi, easy);
  curl_easy_cleanup(easy);
  curl_multi_cleanup(multi);
  curl_slist_free_all(recipients);
  if (cancelled) {
    lastError_ = QStringLiteral("Der Versand wurde abgebrochen.");
    return MailSendResult::Cancelled;
  }
  return result;
}
