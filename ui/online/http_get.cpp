/*
 * Fetches one address and waits for it in a nested event loop, then offers the bytes as text or
 * lines. Get starts the request and collects the body while signals arrive; the time-out, the size
 * limit and Abort() each abort the reply, whose finished signal ends the loop. Flags set before
 * the abort tell these cases apart when the answer is filled in. Since other code runs during the
 * wait, busy_ keeps a second Get out and reply_ lets Abort() reach the request.
 */
#include "ui/online/http_get.h"

#include "model/options.h"
#include "platform/cp1252.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

namespace {

int g_timeoutMs = kHttpTimeoutMs;

// For text/html; Charset="UTF-8" this gives utf-8: the quotes are left out and the name is lowered
// for the comparisons in BodyText. Without a charset the capture is empty.
QString DeclaredCharset(const QString& contentType) {
  static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
  return charset.match(contentType).captured(1).toLower();
}

// Why a request that reached no server failed, in the log's words.
QString NetworkErrorText(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
      return QStringLiteral("Verbindung abgelehnt");
    case QNetworkReply::RemoteHostClosedError:
      return QStringLiteral("Verbindung vom Server getrennt");
    case QNetworkReply::HostNotFoundError:
      return QStringLiteral("Server nicht gefunden");
    case QNetworkReply::TimeoutError:
      return QStringLiteral("Zeitüberschreitung");
    case QNetworkReply::OperationCanceledError:
      return QStringLiteral("Abgebrochen");
    case QNetworkReply::SslHandshakeFailedError:
      return QStringLiteral("Sichere Verbindung fehlgeschlagen");
    case QNetworkReply::TooManyRedirectsError:
      return QStringLiteral("Zu viele Weiterleitungen");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
      return QStringLiteral("Proxy nicht erreichbar");
    default:
      return QStringLiteral("Netzwerkfehler (%1)").arg(static_cast<int>(error));
  }
}

QString TooLargeText() { return QStringLiteral("Antwort zu groß (mehr als %1 KB)").arg(kHttpMaxBodyBytes / 1024); }

}  // namespace

QString BodyText(const QByteArray& body, const QString& contentType) {
  const QString charset = DeclaredCharset(contentType);
  if (charset == QLatin1String("utf-8") || charset == QLatin1String("utf8")) return QString::fromUtf8(body);
  // Pages that say Latin-1 or ASCII are Windows-1252 in practice, as browsers
  // read them.
  if (charset == QLatin1String("windows-1252") || charset == QLatin1String("cp1252") ||
      charset == QLatin1String("iso-8859-1") || charset == QLatin1String("latin1") ||
      charset == QLatin1String("us-ascii"))
    return Cp1252ToUnicode(body);
  if (!charset.isEmpty()) {
    // A charset name that Qt does not know gives an invalid decoder; the bytes then go to the
    // UTF-8 or Windows-1252 choice below, as if no charset had been declared.
    QStringDecoder decoder(charset.toLatin1().constData());
    if (decoder.isValid()) return QString(decoder.decode(body));
  }
  return Utf8OrCp1252ToUnicode(body);
}

QStringList BodyLines(const QByteArray& body, const QString& contentType) {
  QStringList lines;
  if (body.isEmpty()) return lines;
  // "a\r\nb\n" splits into "a\r", "b" and "", and gives the lines a and b. Only the last empty
  // piece is dropped, so "a\n\n" keeps its empty second line.
  const QStringList pieces = BodyText(body, contentType).split(QLatin1Char('\n'));
  for (int i = 0; i < pieces.size(); ++i) {
    QString line = pieces[i];
    if (i == pieces.size() - 1 && line.isEmpty()) break;  // the final line end
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    lines << line;
  }
  return lines;
}

HttpGetter::HttpGetter(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

HttpGetter::~HttpGetter() { Abort(); }

// The value is shared by all getters and read when a request starts its timer; a request already
// waiting keeps its old limit.
void HttpGetter::SetTimeoutForTests(int milliseconds) {
  g_timeoutMs = milliseconds > 0 ? milliseconds : kHttpTimeoutMs;
}

QString HttpGetter::ProxyLogLine() {
  if (Options.ProxyHost.isEmpty()) return QStringLiteral("Not using proxy");
  return QStringLiteral("Using proxy '") + Options.ProxyHost + QLatin1Char(':') + QString::number(Options.ProxyPort) +
         QLatin1Char('\'');
}

void HttpGetter::Abort() {
  // Set even when no request runs; that does no harm to the next one, because Get clears it at the
  // start.
  aborted_ = true;
  if (reply_) reply_->abort();
}

HttpAnswer HttpGetter::Get(const QUrl& url) {
  HttpAnswer answer;
  // The event loop below delivers clicks and timers, which may call Get again. Such a call gets an
  // answer with Ok and Reached false and no reason phrase.
  if (busy_) return answer;
  busy_ = true;
  aborted_ = false;

  // Set for each request, so a changed option counts from the next one on. NoProxy is given
  // explicitly because a manager without a proxy of its own would use the application-wide one.
  if (Options.ProxyHost.isEmpty())
    manager_->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  else
    manager_->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, Options.ProxyHost, Options.ProxyPort));

  QNetworkRequest request(url);
  // Redirects are followed, but not from https to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(kHttpMaxRedirects);
  request.setRawHeader("User-Agent", kHttpUserAgent);
  request.setRawHeader("Accept", kHttpAccept);
  // HTTP/2 has no reason phrase; with HTTP/1.1 the status line can supply the one copied into the
  // answer.
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

  QNetworkReply* reply = manager_->get(request);
  reply_ = reply;
  // The client keeps no more than this unread; the body is taken as it comes.
  reply->setReadBufferSize(256 * 1024);
  // The loop is also the context object of the connections below. They end with it, so a late
  // signal of the reply cannot touch the local variables after Get has returned.
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  bool timedOut = false;
  bool tooLarge = false;
  QByteArray body;
  connect(&timer, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    reply->abort();
  });
  // A declared length beyond the limit ends the request before any body.
  connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // The signal can come more than once, for instance when redirects are followed; the flag keeps
    // the abort to a single call.
    if (length.isValid() && length.toLongLong() > kHttpMaxBodyBytes && !tooLarge) {
      tooLarge = true;
      reply->abort();
    }
  });
  // The body as it comes, so that nothing beyond the limit is ever kept.
  connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    if (tooLarge || timedOut) return;
    // Reads up to one byte beyond the limit, to tell a full body from one that is too long. With
    // 1048000 bytes collected at most 577 more are read: 1048576 in all is accepted, 1048577 is
    // too large.
    body += reply->read(kHttpMaxBodyBytes + 1 - body.size());
    if (body.size() > kHttpMaxBodyBytes) {
      tooLarge = true;
      body.clear();
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // Started once and not renewed by arriving data, so it limits the whole request, redirects
  // included, and not just a silence.
  timer.start(g_timeoutMs);
  // A reply that has already finished sends no second finished signal, and the loop would then
  // have nothing to end it.
  if (!reply->isFinished()) loop.exec();
  timer.stop();

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  answer.TimedOut = timedOut;
  answer.TooLarge = tooLarge;
  // When the time-out or the size limit has struck as well, that is reported instead of the abort.
  answer.Aborted = aborted_ && !timedOut && !tooLarge;
  // A time-out or an abort after the headers leaves an answer that never
  // came whole: the request counts as failed, not as reached.
  answer.Reached = status.isValid() && !timedOut && !answer.Aborted;
  // An answer that is too large still gets in here if a status came: status code and headers are
  // filled, Body stays empty and the reason phrase is replaced.
  if (answer.Reached) {
    answer.StatusCode = status.toInt();
    answer.ReasonPhrase =
        QString::fromLatin1(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    for (const QNetworkReply::RawHeaderPair& header : reply->rawHeaderPairs())
      answer.HeaderLines << QString::fromLatin1(header.first) + QStringLiteral(": ") +
                                QString::fromLatin1(header.second);
    answer.ContentType = QString::fromLatin1(reply->rawHeader("Content-Type"));
    if (!tooLarge) {
      // Bytes may still lie unread when the reply finishes. They are fetched under the same limit,
      // so the size has to be tested once more.
      body += reply->read(kHttpMaxBodyBytes + 1 - body.size());
      tooLarge = body.size() > kHttpMaxBodyBytes;
      answer.TooLarge = tooLarge;
    }
    if (tooLarge) {
      answer.ReasonPhrase = TooLargeText();
    } else {
      answer.Body = body;
      answer.Ok = reply->error() == QNetworkReply::NoError || answer.StatusCode == 401 || answer.StatusCode == 407;
    }
  } else if (timedOut) {
    answer.ReasonPhrase = QStringLiteral("Zeitüberschreitung");
  } else if (tooLarge) {
    answer.ReasonPhrase = TooLargeText();
  } else {
    // An abort by the user ends here too, even after the headers: the reply then carries
    // OperationCanceledError, which gives "Abgebrochen".
    answer.ReasonPhrase = NetworkErrorText(reply->error());
  }
  // deleteLater rather than delete, because Qt may still have events under way for the reply.
  // Clearing reply_ and busy_ makes the getter ready for the next Get.
  reply->deleteLater();
  reply_ = nullptr;
  busy_ = false;
  return answer;
}
