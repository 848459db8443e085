#include "ui/online/http_get.h"

#include "model/options.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

int g_timeoutMs = kHttpTimeoutMs;

}  // namespace

QStringList BodyLines(const QByteArray& body) {
  QStringList lines;
  if (body.isEmpty()) return lines;
  const QList<QByteArray> pieces = body.split('\n');
  for (int i = 0; i < pieces.size(); ++i) {
    QByteArray line = pieces[i];
    if (i == pieces.size() - 1 && line.isEmpty()) break;  // the final line end
    if (line.endsWith('\r')) line.chop(1);
    lines << QString::fromUtf8(line);
  }
  return lines;
}

HttpGetter::HttpGetter(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

HttpGetter::~HttpGetter() { Abort(); }

void HttpGetter::SetTimeoutForTests(int milliseconds) {
  g_timeoutMs = milliseconds > 0 ? milliseconds : kHttpTimeoutMs;
}

QString HttpGetter::ProxyLogLine() {
  if (Options.ProxyHost.isEmpty()) return QStringLiteral("Not using proxy");
  return QStringLiteral("Using proxy '") + Options.ProxyHost + QLatin1Char(':') + QString::number(Options.ProxyPort) +
         QLatin1Char('\'');
}

void HttpGetter::Abort() {
  aborted_ = true;
  if (reply_) reply_->abort();
}

HttpAnswer HttpGetter::Get(const QUrl& url) {
  HttpAnswer answer;
  if (busy_) return answer;
  busy_ = true;
  aborted_ = false;

  if (Options.ProxyHost.isEmpty())
    manager_->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  else
    manager_->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, Options.ProxyHost, Options.ProxyPort));

  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(kHttpMaxRedirects);
  request.setRawHeader("User-Agent", kHttpUserAgent);
  request.setRawHeader("Accept", kHttpAccept);
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

  QNetworkReply* reply = manager_->get(request);
  reply_ = reply;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  bool timedOut = false;
  connect(&timer, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    reply->abort();
  });
  connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  timer.start(g_timeoutMs);
  if (!reply->isFinished()) loop.exec();
  timer.stop();

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  answer.Reached = status.isValid();
  answer.StatusCode = status.toInt();
  answer.ReasonPhrase = QString::fromLatin1(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
  answer.TimedOut = timedOut;
  answer.Aborted = aborted_ && !timedOut;
  if (answer.Reached) {
    for (const QNetworkReply::RawHeaderPair& header : reply->rawHeaderPairs())
      answer.HeaderLines << QString::fromLatin1(header.first) + QStringLiteral(": ") +
                                QString::fromLatin1(header.second);
    answer.ContentType = QString::fromLatin1(reply->rawHeader("Content-Type"));
    answer.Body = reply->readAll();
    answer.Ok = !answer.Aborted && !timedOut &&
                (reply->error() == QNetworkReply::NoError || answer.StatusCode == 401 || answer.StatusCode == 407);
  } else if (answer.ReasonPhrase.isEmpty()) {
    answer.ReasonPhrase = timedOut ? QStringLiteral("Zeitüberschreitung") : reply->errorString();
  }
  reply->deleteLater();
  reply_ = nullptr;
  busy_ = false;
  return answer;
}
