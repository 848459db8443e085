#pragma once
// One synchronous HTTP GET for the online services: the event loop keeps
// running while it waits (the window repaints, "&Abbruch" can abort it),
// every request ends after a time-out, at most 5 redirects are followed, and
// the request carries the headers the maker's pages and the elevation
// services expect. The proxy comes from Options (ProxyHost, ProxyPort).

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

inline constexpr int kHttpTimeoutMs = 20000;
inline constexpr int kHttpMaxRedirects = 5;
inline constexpr const char* kHttpUserAgent = "Mozilla/3.0 (compatible)";
inline constexpr const char* kHttpAccept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";

struct HttpAnswer {
  // A document came: the server answered with a status below 400, or with
  // 401 or 407 (which the client does not count as failure).
  bool Ok = false;
  // The server sent any answer at all (refused, unknown host, time-out and
  // abort leave it false).
  bool Reached = false;
  bool Aborted = false;
  bool TimedOut = false;
  int StatusCode = 0;
  QString ReasonPhrase;
  QString ContentType;      // as sent; empty when none
  QStringList HeaderLines;  // "Name: value", in the order received
  QByteArray Body;
};

// The lines of a body as a text list reads them: split at LF, a CR before it
// dropped, no empty line for a final line end.
QStringList BodyLines(const QByteArray& body);

class HttpGetter : public QObject {
 public:
  explicit HttpGetter(QObject* parent = nullptr);
  ~HttpGetter() override;

  // "Using proxy 'host:port'" or "Not using proxy", for the request log.
  static QString ProxyLogLine();

  // Sends the GET and waits for its end; another Get while one waits
  // answers at once with a failure.
  HttpAnswer Get(const QUrl& url);
  bool Busy() const { return busy_; }
  // Aborts the request in progress (nothing when none).
  void Abort();

  // The time-out of every request; tests shorten it (0 or less restores
  // kHttpTimeoutMs).
  static void SetTimeoutForTests(int milliseconds);

 private:
  QNetworkAccessManager* manager_ = nullptr;
  QPointer<QNetworkReply> reply_;
  bool busy_ = false;
  bool aborted_ = false;
};
