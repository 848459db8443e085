#pragma once
// One synchronous HTTP GET for the online services: the event loop keeps
// running while it waits (the window repaints, "&Abbruch" can abort it),
// every request ends after a time-out, at most 5 redirects are followed, and
// the request carries the headers the maker's pages and the elevation
// services expect. The proxy comes from Options (ProxyHost, ProxyPort).
// An answer's body is read as it arrives and never beyond kHttpMaxBodyBytes:
// the pages asked for are a few kB, and a longer stream would only fill the
// memory.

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
inline constexpr qint64 kHttpMaxBodyBytes = 1024 * 1024;
inline constexpr const char* kHttpUserAgent = "Mozilla/3.0 (compatible)";
inline constexpr const char* kHttpAccept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";

struct HttpAnswer {
  // A document came: the server answered with a status below 400, or with
  // 401 or 407 (which the client does not count as failure).
  bool Ok = false;
  // The server sent a complete answer head and did not stall afterwards
  // (refused, unknown host, time-out and abort leave it false).
  bool Reached = false;
  bool Aborted = false;
  bool TimedOut = false;
  // The body went beyond kHttpMaxBodyBytes; reading stopped there.
  bool TooLarge = false;
  int StatusCode = 0;
  QString ReasonPhrase;
  QString ContentType;      // as sent; empty when none
  QStringList HeaderLines;  // "Name: value", in the order received
  QByteArray Body;
};

// The text of a body: by the charset the content type declares; without one
// UTF-8 when the bytes are valid UTF-8, else Windows-1252.
QString BodyText(const QByteArray& body, const QString& contentType = QString());
// The lines of a body as a text list reads them: split at LF, a CR before it
// dropped, no empty line for a final line end.
QStringList BodyLines(const QByteArray& body, const QString& contentType = QString());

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
